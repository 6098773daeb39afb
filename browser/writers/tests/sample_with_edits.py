#!/usr/bin/python3
"""The sample database with a site's edits made through the writers, for the compatibility checks
that make their own sample database.

usage: sample_with_edits.py DIR                    the sample database in DIR, index files made,
                                                   then the edits (as make-sample-db DIR would)
       sample_with_edits.py --central-update DIR   make-sample-db's central update, unchanged
       sample_with_edits.py                        in the current directory: the edited sample
                                                   database, every table read by dbfread, and our
                                                   walk of every tag (BASE.TAG.ours.txt)

The programs come from the environment: MAKE_SAMPLE_DB, TAGSMITH and WRITER_EDITS.
"""
import os
import subprocess
import sys

from dbfread import DBF

MAKE_SAMPLE_DB = os.environ["MAKE_SAMPLE_DB"]
TAGSMITH = os.environ["TAGSMITH"]
WRITER_EDITS = os.environ["WRITER_EDITS"]


def edited_sample(directory, *edit_options):
    subprocess.run([MAKE_SAMPLE_DB, directory], check=True, stdout=subprocess.DEVNULL)
    subprocess.run([TAGSMITH], cwd=directory, check=True, stdout=subprocess.DEVNULL)
    subprocess.run([WRITER_EDITS, *edit_options], cwd=directory, check=True)


if sys.argv[1:2] == ["--central-update"]:
    sys.exit(subprocess.run([MAKE_SAMPLE_DB, *sys.argv[1:]]).returncode)
if len(sys.argv) == 2:
    edited_sample(sys.argv[1])
    sys.exit(0)

edited_sample(os.getcwd(), "--tag-walks")
for entry in sorted(os.listdir(".")):
    if entry.upper().endswith(".DBF"):
        table = DBF(entry, encoding="cp437", char_decode_errors="strict")
        records = list(table)
        if len(records) != len(table):
            sys.exit(f"dbfread read {len(records)} of the {len(table)} records of {entry}")
