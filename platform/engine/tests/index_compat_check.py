#!/usr/bin/python3
"""Index files the engine writes, read by Perl XBase.

usage: index_compat_check.py INDEX_COMPAT_TOOL

The tool writes tables with their index files (built, then changed) and our walk of every tag
(BASE.TAG.ours.txt). Perl XBase's index_dump must walk each tag to exactly the same entries, in
ascending (key, record number) order, and each entry's key must be the key that the record (as
Perl XBase reads it) gives under the tag's expression: the named fields at their full widths. A
tag that keeps duplicates holds every record once; a unique tag holds each key once.
"""
import glob
import os
import subprocess
import sys
import tempfile

TOOL = sys.argv[1]
failures = []

# Every record of a table as Perl XBase reads it: its fields, blank-padded to their widths.
RECORDS_PL = r'''
use XBase;
my $t = XBase->new($ARGV[0]) or die XBase->errstr;
my @names = $t->field_names;
my @lengths = $t->field_lengths;
for my $i (0 .. $t->last_record) {
  my ($deleted, @values) = $t->get_record($i);
  print join("\t", $i + 1, map { unpack("H*", sprintf("%-*s", $lengths[$_], $values[$_] // "")) } 0 .. $#names), "\n";
}
print "#", join("\t", @names), "\n";
'''


def read_records(work, base):
    out = subprocess.run(["perl", "-e", RECORDS_PL, base + ".DBF"], cwd=work, check=True,
                         capture_output=True, text=True).stdout.splitlines()
    names = out[-1][1:].split("\t")
    records = {}
    for line in out[:-1]:
        parts = line.split("\t")
        records[int(parts[0])] = dict(zip(names, (bytes.fromhex(p) for p in parts[1:])))
    return records


def tag_expressions(path):
    """Tag name -> (expression, unique) read from the file's tag table and tag headers."""
    with open(path, "rb") as f:
        data = f.read()
    tags = {}
    for i in range(int.from_bytes(data[28:30], "little")):
        entry = data[544 + 32 * i:576 + 32 * i]
        header = int.from_bytes(entry[0:4], "little") * 512
        name = entry[4:15].split(b"\0")[0].decode()
        expression = data[header + 24:header + 245].split(b"\0")[0].decode()
        tags[name] = (expression, data[header + 23] != 0)
    return tags

with tempfile.TemporaryDirectory() as work:
    subprocess.run([TOOL], cwd=work, check=True)
    ours_files = sorted(glob.glob(os.path.join(work, "*.ours.txt")))
    if not ours_files:
        failures.append("the tool wrote no tag walks")
    for ours_path in ours_files:
        base, tag = os.path.basename(ours_path).split(".")[:2]
        with open(ours_path, "rb") as f:
            ours = f.read()
        theirs = subprocess.run(["index_dump", base + ".MDX", tag], cwd=work,
                                check=True, capture_output=True).stdout
        if theirs != ours:
            failures.append(f"{base} {tag}: index_dump's walk differs from ours")
        entries = []
        for line in ours.splitlines():
            key, recno = line.rsplit(b" ", 1)
            entries.append((key, int(recno)))
        if entries != sorted(entries):
            failures.append(f"{base} {tag}: entries out of (key, record) order")
        if not entries:
            failures.append(f"{base} {tag}: no entries")
        records = read_records(work, base)
        expression, unique = tag_expressions(os.path.join(work, base + ".MDX"))[tag]
        fields = [name.strip().upper() for name in expression.split("+")]
        wrong = [(key, recno) for key, recno in entries
                 if recno not in records or b"".join(records[recno][f] for f in fields) != key]
        if wrong:
            failures.append(f"{base} {tag}: {len(wrong)} keys differ from their records, "
                            f"first {wrong[0]}")
        if unique:
            if len({key for key, _ in entries}) != len(entries):
                failures.append(f"{base} {tag}: a unique tag holds a key twice")
        elif sorted(recno for _, recno in entries) != sorted(records):
            failures.append(f"{base} {tag}: not every record is in the tag once")
        print(f"{base} {tag}: {len(entries)} entries")

for message in failures:
    print("FAIL:", message)
sys.exit(1 if failures else 0)
