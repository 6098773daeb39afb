#!/usr/bin/python3
"""A kill after each write of the engine: the files then open, take more changes and read as the
model says, through the engine and the independent readers (dbfread, Perl XBase's index_dump).

usage: crash_check.py CRASH_TOOL [--seeds N] [--ops N] [--readers-every N] [--after-operations]

For each seed, `CRASH_TOOL run SEED OPS` is run once under strace to count its pwrite64 calls,
then once for each count N with strace killing it (SIGKILL) right after its N-th pwrite64. Then
`CRASH_TOOL check SEED OPS DONE` opens what was left (DONE: the last operation the run reported
done), checks it against the model, writes again and leaves what the readers must find; every
N-th kill point (and the last) is also read by dbfread and index_dump. The defaults keep the
suite's run to seconds; more seeds and operations search further.

With --after-operations the kill points are instead the ends of the operations: the run kills
itself right after operation N returned (for each N from 0, the setup, to OPS), and what it left
must be exactly what N operations give, changes that reach the files without a write call
(through a shared mapping) included.
"""
import argparse
import os
import subprocess
import sys
import tempfile

import dbfread

parser = argparse.ArgumentParser()
parser.add_argument("tool")
parser.add_argument("--seeds", type=int, default=2)
parser.add_argument("--ops", type=int, default=30)
parser.add_argument("--readers-every", type=int, default=15)
parser.add_argument("--after-operations", action="store_true")
args = parser.parse_args()
args.tool = os.path.abspath(args.tool)
failures = []


def fail(message):
    failures.append(message)
    print("FAIL:", message)


def count_writes(work, seed):
    log = os.path.join(work, "strace.log")
    subprocess.run(["strace", "-f", "-qq", "-o", log, "-e", "trace=pwrite64",
                    args.tool, "run", str(seed), str(args.ops)],
                   cwd=work, check=True, stdout=subprocess.DEVNULL)
    with open(log) as f:
        count = sum(1 for line in f if "pwrite64(" in line)
    os.remove(log)
    return count


def killed_run(work, seed, n):
    """The last operation reported done by a run killed after its n-th write, or None when the
    kill came before the setup was done."""
    run = subprocess.run(["strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=pwrite64",
                          "-e", f"inject=pwrite64:signal=KILL:when={n}",
                          args.tool, "run", str(seed), str(args.ops)],
                         cwd=work, capture_output=True, text=True)
    done = [int(line.split()[1]) for line in run.stdout.splitlines() if line.startswith("done ")]
    return done[-1] if done else None


def read_wanted(work):
    rows = []
    with open(os.path.join(work, "CR.want.txt")) as f:
        for line in f:
            recno, deleted, *fields = line.split(" ")
            rows.append((int(recno), deleted == "1", *(bytes.fromhex(x) for x in fields)))
    return rows


def check_readers(work, where):
    want = read_wanted(work)
    path = os.path.join(work, "CR.DBF")
    raw = dbfread.DBF(path, raw=True, load=True)
    texts = dbfread.DBF(path, load=True, encoding="latin-1")
    found = ([(False, r, t) for r, t in zip(raw.records, texts.records)] +
             [(True, r, t) for r, t in zip(raw.deleted, texts.deleted)])
    expected = [w for w in want if not w[1]] + [w for w in want if w[1]]
    if len(found) != len(expected):
        fail(f"{where}: dbfread found {len(found)} records, not {len(expected)}")
        return
    for (deleted, record, text), (recno, want_deleted, rid, key, note) in zip(found, expected):
        memo = (text["NOTE"] or "").encode("latin-1")
        # dbfread reads 8 bytes past a dBASE IV memo's text (whatever follows it in the file).
        if (deleted != want_deleted or record["ID"] != rid or record["KEY"] != key or
                not memo.startswith(note) or len(memo) > len(note) + 8):
            fail(f"{where}: dbfread's record {recno} is not the model's")
            return
    for tag in ("BYKEY", "BYKEYID"):
        theirs = subprocess.run(["index_dump", "CR.MDX", tag], cwd=work, check=True,
                                capture_output=True).stdout
        with open(os.path.join(work, f"CR.{tag}.want.txt"), "rb") as f:
            if theirs != f.read():
                fail(f"{where}: index_dump's walk of {tag} is not the model's")


def killed_after_operations(seed):
    for n in range(0, args.ops + 1):
        with tempfile.TemporaryDirectory() as work:
            run = subprocess.run([args.tool, "run", str(seed), str(args.ops), str(n)],
                                 cwd=work, capture_output=True, text=True)
            where = f"seed {seed}, killed after operation {n}"
            if run.returncode != -9:
                fail(f"{where}: the run ended with status {run.returncode}, not by its kill")
                continue
            checked = subprocess.run([args.tool, "check", str(seed), str(args.ops), str(n),
                                      "exact"], cwd=work, capture_output=True, text=True)
            if checked.returncode != 0:
                fail(f"{where}: {checked.stderr.strip()}")
                continue
            if n % args.readers_every == 0 or n == args.ops:
                check_readers(work, where)


for seed in range(1, args.seeds + 1):
    if args.after_operations:
        killed_after_operations(seed)
        continue
    with tempfile.TemporaryDirectory() as work:
        writes = count_writes(work, seed)
    if writes < args.ops:
        fail(f"seed {seed}: only {writes} writes counted")
    for n in range(1, writes + 1):
        with tempfile.TemporaryDirectory() as work:
            done = killed_run(work, seed, n)
            if done is None:
                continue  # the kill fell into the creation of the files
            where = f"seed {seed}, killed after write {n} of {writes} (operation {done} done)"
            checked = subprocess.run([args.tool, "check", str(seed), str(args.ops), str(done)],
                                     cwd=work, capture_output=True, text=True)
            if checked.returncode != 0:
                fail(f"{where}: {checked.stderr.strip()}")
                continue
            if n % args.readers_every == 0 or n == writes:
                check_readers(work, where)

if failures:
    print(f"{len(failures)} failures")
    sys.exit(1)
print("every kill point recovered")
