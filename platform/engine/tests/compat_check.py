#!/usr/bin/python3
"""Compatibility both ways between the engine and two independent dBASE readers.

usage: compat_check.py ENGINE_COMPAT_TOOL EXPECTED_PL

1. The engine writes its test tables; Perl XBase (through EXPECTED_PL, which writes the records
   files of the reference data) and dbfread must read the records and memo texts it was given.
2. python3-dbf writes a dBASE III table with memos; the engine must read what Perl XBase reads.
"""
import datetime
import os
import subprocess
import sys
import tempfile

import dbf
import dbfread

TOOL, EXPECTED_PL = sys.argv[1], sys.argv[2]
failures = []


def fail(message):
    failures.append(message)
    print("FAIL:", message)


def unescape(text):
    out, i = bytearray(), 0
    simple = {"r": b"\r", "n": b"\n", "t": b"\t"}
    while i < len(text):
        c = text[i]
        if c == "\\":
            e = text[i + 1]
            if e == "x":
                out.append(int(text[i + 2:i + 4], 16))
                i += 4
                continue
            out += simple.get(e, e.encode("latin-1"))
            i += 2
            continue
        out += c.encode("latin-1")
        i += 1
    return bytes(out)


def split_record(line):
    """A records-file line split at unescaped '|' into unescaped byte strings."""
    parts, current, i = [], "", 0
    while i < len(line):
        if line[i] == "\\":
            current += line[i:i + 2]
            i += 2
        elif line[i] == "|":
            parts.append(current)
            current = ""
            i += 1
        else:
            current += line[i]
            i += 1
    parts.append(current)
    return [unescape(p) for p in parts]


def read_records(path):
    with open(path, encoding="latin-1", newline="") as f:
        return [split_record(l.rstrip("\n")) for l in f if l.strip() and not l.startswith("#")]


def perl_records(base):
    subprocess.run(["perl", EXPECTED_PL, base], check=True)
    return read_records(base + ".records.txt")


def dbfread_text(value, stored):
    """A dbfread raw field value in the records-file form."""
    if value is None:
        return b""
    text = value.rstrip(b" ")
    return text if stored == "C" else text.lstrip(b" ")


def check_with_dbfread(base, want):
    raw = dbfread.DBF(base + ".DBF", raw=True, load=True)
    parsed = dbfread.DBF(base + ".DBF", load=True, encoding="latin-1", char_decode_errors="strict")
    types = [f.type for f in raw.fields]
    names = [f.name for f in raw.fields]
    live_raw, live = list(raw.records), list(parsed.records)
    dead_raw, dead = list(raw.deleted), list(parsed.deleted)
    rows = [r for r in want if r[1] == b"0"]
    gone = [r for r in want if r[1] == b"1"]
    if len(rows) != len(live) or len(gone) != len(dead):
        fail(f"{base}: dbfread found {len(live)} live and {len(dead)} deleted records")
        return
    for wanted, raw_rec, rec in list(zip(rows, live_raw, live)) + list(zip(gone, dead_raw, dead)):
        for i, (name, kind) in enumerate(zip(names, types)):
            expected = wanted[2 + i]
            if kind == "M":
                memo = (rec[name] or "").encode("latin-1")
                # dbfread reads 8 bytes past the text (whatever follows it in the file).
                if not memo.startswith(expected) or len(memo) > len(expected) + 8:
                    fail(f"{base} record {wanted[0]!r} {name}: dbfread memo {memo[:40]!r}...")
            elif dbfread_text(raw_rec[name], kind) != expected:
                fail(f"{base} record {wanted[0]!r} {name}: dbfread {raw_rec[name]!r}")


def engine_writes_readers_read(workdir):
    os.chdir(workdir)
    subprocess.run([TOOL, "write"], check=True)
    bases = sorted(n[:-len(".want.txt")] for n in os.listdir(".") if n.endswith(".want.txt"))
    if not bases:
        fail("the engine wrote no table")
    for base in bases:
        want = read_records(base + ".want.txt")
        got = perl_records(base)
        if got != want:
            fail(f"{base}: Perl XBase reads\n{got}\nwhere the engine was given\n{want}")
        info = subprocess.run(["dbf_dump", "--info", base + ".DBF"], check=True,
                              capture_output=True, text=True).stdout
        version = "0x8b" if os.path.exists(base + ".DBT") else "0x03"
        if f"Version:\t{version}" not in info:
            fail(f"{base}: dbf_dump --info says\n{info}")
        check_with_dbfread(base, want)


def readers_write_engine_reads(workdir):
    os.chdir(workdir)
    table = dbf.Table("PYMEMO", "CURE_ID C(6); DESCR M; PRICE N(8,2); DONE L; CHANGE_DAT D",
                      dbf_type="db3")
    table.open(dbf.READ_WRITE)
    table.append(("C00001", "first memo\r\nline two", 1.5, True, datetime.date(2024, 3, 9)))
    table.append(("C00002", "", 0, False, None))
    table.append(("C00003", "x" * 1500, 22.25, None, datetime.date(1999, 12, 31)))
    table.close()
    base = [n for n in os.listdir(".") if n.lower() == "pymemo.dbf"][0][:-4]
    want = perl_records(base)
    dump = subprocess.run([TOOL, "dump", base], check=True, capture_output=True).stdout
    got = [split_record(l) for l in dump.decode("latin-1").splitlines() if not l.startswith("#")]
    if got != want:
        fail(f"python3-dbf table: the engine reads\n{got}\nwhere Perl XBase reads\n{want}")


with tempfile.TemporaryDirectory() as written, tempfile.TemporaryDirectory() as foreign:
    engine_writes_readers_read(written)
    readers_write_engine_reads(foreign)
    os.chdir("/")
sys.exit(1 if failures else 0)
