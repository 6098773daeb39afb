#!/usr/bin/python3
"""A kill at any writing system call: each writing program is run on the sample database and
killed (SIGKILL, through strace's fault injection) at a chosen call of one kind (a pwrite64, a
write, a rename, an unlink, an ftruncate, an fsync); then the same program is run again to its end, and what
the two runs leave must be what one clean run leaves:

- the same files in the database directory, nothing half made left beside them;
- every table the same, record for record (order aside, as appends of two runs may come in
  another order), read through the engine and through dbfread (memo texts included);
- every index file the same bytes, or else every tag holding, in key order, an entry for each
  record with its key, as Perl XBase's index_dump walks it;
- the export files on the drive, joined in the order they were written (EXP_EN.001, ..., then
  EXP_EN.000), byte for byte the clean run's one export file.

Tagsmith and Vantor are also interrupted (SIGINT) during their index creation: the run ends by the
signal between two index files, leaving no half-made file, and the second run makes the rest.

Vantor's writers are tried through one edit each (EDITS: a new local cure or information, a
further link of a cure or information, made by the writer_edits driver on a primary identifier
with two pairs and no change-log row yet; the deletion of a local cure or information from both
its identifiers, below a later local record; a text edit and a first restriction of that later
record; a text edit of the deleted record for one of its identifiers, and the merge of its cure's
symptom into another); the second run starts as vantor does, finishing what a killed deletion or
change left, and is the user making the same edit again, which the driver skips once the edit is
visible.

usage: crash_test.py BIN_DIR TOOLS_DIR [--points N] [--programs NAME ...]

BIN_DIR holds the programs and make-sample-db; TOOLS_DIR the engine's engine_compat_tool and
writer_edits.
--points is the number of kill points taken, spread evenly, from the calls of each kind of a
clean run (all of them when there are fewer). The suite runs a small number; tools/crash-test
runs more.
"""
import argparse
import collections
import os
import shutil
import subprocess
import sys
import tempfile

import dbfread

EDITS = ("add-cure", "add-info", "hook-cure", "hook-info", "delete-cure", "delete-info",
         "text-cure", "text-info", "restriction-cure", "text-some-cure", "text-some-info",
         "merge-cure")
PROGRAMS = ("tagsmith", "vantor", "stashwick", "restorix") + tuple("edit-" + e for e in EDITS)
KINDS = ("pwrite64", "write", "rename", "renameat2", "unlink", "unlinkat", "ftruncate", "fsync")

parser = argparse.ArgumentParser()
parser.add_argument("bin_dir")
parser.add_argument("tools_dir")
parser.add_argument("--points", type=int, default=4)
parser.add_argument("--programs", nargs="+", default=list(PROGRAMS), choices=PROGRAMS)
args = parser.parse_args()
BIN = os.path.abspath(args.bin_dir)
COMPAT_TOOL = os.path.join(os.path.abspath(args.tools_dir), "engine_compat_tool")
WRITER_EDITS = os.path.join(os.path.abspath(args.tools_dir), "writer_edits")


def program_env(work):
    return dict(os.environ, DOS_DRIVE_A=os.path.join(work, "diskette"), TERM="xterm",
                CWMOUSE="NO")


def run(work, name, strace=()):
    if name.startswith("edit-"):
        command = [*strace, WRITER_EDITS, "--single", name[len("edit-"):]]
    else:
        command = [*strace, os.path.join(BIN, name)]
    return subprocess.run(command, cwd=os.path.join(work, "db"), env=program_env(work),
                          stdin=subprocess.DEVNULL, capture_output=True, timeout=300)


def prepared(template, name):
    """The database as the program finds it: the sample database, with its index files made
    for Stashwick, Restorix and the edits (with the edited identifier's pairs), and the local tables saved and an earlier export on the diskette
    for Restorix."""
    db = os.path.join(template, "db")
    subprocess.run([os.path.join(BIN, "make-sample-db"), db], check=True, capture_output=True)
    os.mkdir(os.path.join(template, "diskette"))
    if name in ("stashwick", "restorix") or name.startswith("edit-"):
        assert run(template, "tagsmith").returncode == 0
    if name.startswith("edit-"):
        assert run(template, "edit-prepare").returncode == 0
    if name == "restorix":
        assert run(template, "stashwick").returncode == 0
        # The export of an earlier update is still on the diskette: it is kept, never emptied.
        with open(os.path.join(template, "diskette", "EXP_EN.000"), "wb") as f:
            f.write(b"LOCAL INFO NUMBER : 900001\r\n\r\nINFORMATION END\r\n\r\n")


def copy_of(template, work):
    for part in ("db", "diskette"):
        shutil.copytree(os.path.join(template, part), os.path.join(work, part), symlinks=True)


def call_counts(template, name):
    with tempfile.TemporaryDirectory() as work:
        copy_of(template, work)
        log = os.path.join(work, "calls.txt")
        run(work, name, ["strace", "-f", "-qq", "-c", "-o", log, "-e", "trace=" + ",".join(KINDS)])
        counts = {}
        with open(log) as f:
            for line in f:
                fields = line.split()
                if fields and fields[-1] in KINDS:
                    counts[fields[-1]] = int(fields[3])
        return counts


def spread(count, points):
    if count <= points:
        return list(range(1, count + 1))
    return sorted({1 + round(i * (count - 1) / (points - 1)) for i in range(points)})


def mdx_tags(data):
    """The tag names of an index file, from its header's tag table."""
    tags = []
    for i in range(data[28]):
        at = 544 + 32 * i
        tags.append(data[at + 4:at + 15].split(b"\0")[0].decode("ascii"))
    return tags


def dbf_records(path):
    table = dbfread.DBF(path, load=True, char_decode_errors="replace", ignore_missing_memofile=False)
    fields = [f.name for f in table.fields]
    return fields, [tuple(str(r[f]) for f in fields) for r in table.records]


def engine_dump(db, base):
    out = subprocess.run([COMPAT_TOOL, "dump", base], cwd=db, capture_output=True, check=True).stdout
    # Without the record number: the appends of two runs may come in another order.
    return sorted(line.split(b"|", 1)[1] for line in out.splitlines() if not line.startswith(b"#"))


def tag_entries(db, index_file, records):
    """Per tag: the keys in the order index_dump walks them, and the sorted (key, record) pairs."""
    with open(os.path.join(db, index_file), "rb") as f:
        tags = mdx_tags(f.read())
    walked = {}
    for tag in tags:
        out = subprocess.run(["index_dump", index_file, tag], cwd=db, capture_output=True,
                             check=True, text=True, errors="replace").stdout
        keys, pairs = [], []
        for line in out.splitlines():
            if line.startswith("Index corrupt"):
                raise ValueError(line)
            key, recno = line.rsplit(None, 1)
            keys.append(key)
            pairs.append((key, records[int(recno) - 1]))
        walked[tag] = (keys, sorted(pairs))
    return walked


def exports(diskette):
    names = sorted(n for n in os.listdir(diskette) if n.upper() != "EXP_EN.000")
    names += [n for n in os.listdir(diskette) if n.upper() == "EXP_EN.000"]
    joined = b""
    for name in names:
        with open(os.path.join(diskette, name), "rb") as f:
            joined += f.read()
    return joined


def files_of(db):
    contents = {}
    for name in os.listdir(db):
        with open(os.path.join(db, name), "rb") as f:
            contents[name] = f.read()
    return contents


def differences(work, clean):
    """What the killed and the second run left that one clean run does not."""
    db = os.path.join(work, "db")
    clean_db = os.path.join(clean, "db")
    found = []
    ours, theirs = files_of(db), files_of(clean_db)
    if sorted(ours) != sorted(theirs):
        found.append("files: %s more, %s missing" % (sorted(set(ours) - set(theirs)),
                                                    sorted(set(theirs) - set(ours))))
    for name in sorted(set(ours) & set(theirs)):
        if ours[name] == theirs[name]:
            continue
        base, extension = os.path.splitext(name)
        extension = extension.upper()
        if extension == ".DBT" and (base + ".DBF") in ours:
            continue  # its texts are compared with its table's records
        if extension == ".DBF":
            if engine_dump(db, base) != engine_dump(clean_db, base):
                found.append(f"{name}: the engine reads other records")
            a, b = dbf_records(os.path.join(db, name)), dbf_records(os.path.join(clean_db, name))
            if a[0] != b[0] or sorted(a[1]) != sorted(b[1]):
                found.append(f"{name}: dbfread reads other records")
        elif extension == ".MDX":
            table = next((n for n in ours if n.upper() == (base + ".DBF").upper()), None)
            if table is None:
                found.append(f"{name}: no table beside it")
                continue
            try:
                a = tag_entries(db, name, dbf_records(os.path.join(db, table))[1])
            except (subprocess.CalledProcessError, ValueError):
                found.append(f"{name}: index_dump cannot walk its tags")
                continue
            b = tag_entries(clean_db, name, dbf_records(os.path.join(clean_db, table))[1])
            if a != b:
                found.append(f"{name}: its tags hold other entries")
        else:
            found.append(f"{name}: other bytes")
    if exports(os.path.join(work, "diskette")) != exports(os.path.join(clean, "diskette")):
        found.append("export files: other entries")
    return found


def trial(template, clean, clean_status, name, kind, n):
    with tempfile.TemporaryDirectory() as work:
        copy_of(template, work)
        killed = run(work, name, ["strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + kind,
                                  "-e", f"inject={kind}:signal=KILL:when={n}"])
        if killed.returncode != -9 and killed.returncode != 128 + 9:
            return None  # the run ended before the kill point: not a trial
        found = []
        if name == "stashwick" and os.path.exists(os.path.join(work, "db", "LBGS.DBF")):
            # Killed after its tables were in place: the save is done, and a second save is
            # refused until Restorix has run, as after any finished save.
            return differences(work, clean)
        second = run(work, name)
        if second.returncode != clean_status:
            found.append(f"second run ended with status {second.returncode}: "
                         + second.stdout.decode(errors="replace")[-200:]
                         + second.stderr.decode(errors="replace")[-200:])
        found += differences(work, clean)
        return found


def interrupted_trial(template, clean, clean_status, name, n):
    """Ctrl-C during the index creation: the signal takes effect between two index files, so the
    run ends by it with no half-made file; the second run makes the rest."""
    with tempfile.TemporaryDirectory() as work:
        copy_of(template, work)
        stopped = run(work, name, ["strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=pwrite64",
                                   "-e", f"inject=pwrite64:signal=INT:when={n}"])
        if stopped.returncode != -2:
            return None
        db = os.path.join(work, "db")
        found = [f"{file}: left by the interrupted run" for file in os.listdir(db)
                 if file.upper().endswith(".TMP")]
        clean_files = files_of(os.path.join(clean, "db"))
        for file, data in files_of(db).items():
            if file.upper().endswith(".MDX") and data != clean_files.get(file):
                found.append(f"{file}: not as a clean run makes it")
        second = run(work, name)
        if second.returncode != clean_status:
            found.append(f"second run ended with status {second.returncode}")
        return found + differences(work, clean)


failures = []
for name in args.programs:
    with tempfile.TemporaryDirectory() as template, tempfile.TemporaryDirectory() as clean:
        prepared(template, name)
        copy_of(template, clean)
        clean_status = run(clean, name).returncode
        counts = call_counts(template, name)
        # (what the trial is, the trial) for every kill point, then every interrupt point.
        plan = [(f"killed at {kind} {n} of {counts[kind]}",
                 lambda kind=kind, n=n: trial(template, clean, clean_status, name, kind, n))
                for kind in KINDS for n in spread(counts.get(kind, 0), args.points)]
        if name in ("tagsmith", "vantor"):
            plan += [(f"interrupted at pwrite64 {n}",
                      lambda n=n: interrupted_trial(template, clean, clean_status, name, n))
                     for n in spread(counts.get("pwrite64", 0), args.points)]
        trials = ends_clean = 0
        for label, attempt in plan:
            found = attempt()
            if found is None:
                continue  # the run ended before that point
            trials += 1
            if found:
                failures.append(f"{name}, {label}: " + "; ".join(found))
                print("FAIL:", failures[-1], flush=True)
            else:
                ends_clean += 1
        print(f"{name}: {trials} trials, {ends_clean} end as a clean run (calls: {counts})",
              flush=True)
        if trials == 0:
            failures.append(f"{name}: no kill point fell inside the run")

sys.exit(1 if failures else 0)
