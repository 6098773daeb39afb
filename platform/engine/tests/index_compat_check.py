#!/usr/bin/python3
"""Index files the engine writes, read by Perl XBase.

usage: index_compat_check.py INDEX_COMPAT_TOOL

The tool writes tables with their index files (built, then changed) and our walk of every tag
(BASE.TAG.ours.txt). Perl XBase's index_dump must walk each tag to exactly the same entries, and
they must be in ascending (key, record number) order.
"""
import glob
import os
import subprocess
import sys
import tempfile

TOOL = sys.argv[1]
failures = []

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
        print(f"{base} {tag}: {len(entries)} entries")

for message in failures:
    print("FAIL:", message)
sys.exit(1 if failures else 0)
