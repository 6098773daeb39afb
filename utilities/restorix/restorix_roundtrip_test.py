#!/usr/bin/python3
"""Round trip on the sample database: the site saves its local records, a central update replaces
the main tables, the index files are made again, and restorix brings the local records back.

Every local cure, information, link, restriction, symptom and identifier of the site must be back
field by field (local symptoms with their four-digit numbers), and every record marked for export
must be in the export file with its mark cleared.

Usage: restorix_roundtrip_test.py RESTORIX STASHWICK TAGSMITH MAKE_SAMPLE_DB
"""
import collections
import os
import shutil
import subprocess
import sys
import tempfile

from dbfread import DBF

RESTORIX, STASHWICK, TAGSMITH, MAKE_SAMPLE_DB = sys.argv[1:5]
LOCAL_PREFIXES = ("LBGS", "LPRD", "LSCD", "LCUR", "LRST", "LSYM", "LIND", "LINF")
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def run(command, cwd, env=None):
    result = subprocess.run(command, cwd=cwd, env=env, capture_output=True, timeout=300)
    if result.returncode != 0:
        sys.exit(f"{command} in {cwd} ended with {result.returncode}:\n"
                 f"{result.stdout!r}\n{result.stderr!r}")
    return result.stdout


def table_path(directory, name):
    for entry in os.listdir(directory):
        if entry.upper() == name.upper() + ".DBF":
            return os.path.join(directory, entry)
    return None


def rows(directory, name):
    """The records of a table as tuples of texts, trailing blanks cut, dates as CCYYMMDD."""
    table = DBF(table_path(directory, name), encoding="cp437", char_decode_errors="strict")
    result = []
    for record in table:
        values = []
        for value in record.values():
            if value is None:
                values.append("")
            elif hasattr(value, "strftime"):
                values.append(value.strftime("%Y%m%d"))
            else:
                values.append(str(value).rstrip())
        result.append(tuple(values))
    return result


def moved_symptom(number):
    """The four-digit number that a symptom of the older three-digit numbering gets."""
    return str(int(number) + 8100) if number.isdigit() and len(number) == 3 and int(number) >= 900 else number


def is_local(number):
    return number.isdigit() and int(number) >= 900000


def groups_and_language(directory):
    language = next(e[3:-4].upper() for e in sorted(os.listdir(directory))
                    if e.upper().startswith("CAT") and e.upper().endswith(".DBF"))
    return [row[1] for row in rows(directory, "BGS")], language


def expected_local_records(full, bg, lang):
    """What the site's own records look like once restored: by table, a multiset of rows."""
    expected = {}
    cures = [r for r in rows(full, f"CUR{bg}{lang}") if is_local(r[0])]
    expected[f"CUR{bg}{lang}"] = [(r[0], r[1], "", r[3], "") for r in cures]
    infos = [r for r in rows(full, f"INF{bg}{lang}") if is_local(r[0])]
    expected[f"INF{bg}{lang}"] = [(r[0], r[1], "", r[3], "") for r in infos]
    links = [r for r in rows(full, f"SCD{bg}{lang}") if is_local(r[3])]
    expected[f"SCD{bg}{lang}"] = [(r[0], r[1], moved_symptom(r[2]), r[3], "", "") for r in links]
    info_links = [r for r in rows(full, f"IND{bg}{lang}") if is_local(r[1])]
    expected[f"IND{bg}{lang}"] = [(r[0], r[1], "", "") for r in info_links]
    local_numbers = {r[0] for r in cures}
    first_restriction = {}
    for r in rows(full, f"RST{bg}{lang}"):
        if r[0] in local_numbers:
            first_restriction.setdefault(r[0], r)
    expected[f"RST{bg}{lang}"] = list(first_restriction.values())
    return expected


def restored_rows(site, table):
    """The rows of the site's table that stand for the expected local rows."""
    if table.startswith("CUR") or table.startswith("INF"):
        return [r for r in rows(site, table) if is_local(r[0])]
    if table.startswith("SCD") or table.startswith("RST"):
        key = 3 if table.startswith("SCD") else 0
        return [r for r in rows(site, table) if is_local(r[key])]
    return [r for r in rows(site, table) if is_local(r[1])]


def main():
    with tempfile.TemporaryDirectory() as tmp:
        full = os.path.join(tmp, "full")
        site = os.path.join(tmp, "site")
        central = os.path.join(tmp, "central")
        diskette = os.path.join(tmp, "diskette")
        os.mkdir(diskette)
        run([MAKE_SAMPLE_DB, full], tmp)
        run([TAGSMITH], full)
        shutil.copytree(full, site)
        run([MAKE_SAMPLE_DB, "--central-update", central], tmp)
        check(b"Local data saved." in run([STASHWICK], site), "stashwick did not finish")

        # The central update: every main table and index file replaced, the local tables kept.
        for entry in os.listdir(site):
            upper = entry.upper()
            if upper.endswith((".DBF", ".DBT", ".MDX")) and not upper.startswith(LOCAL_PREFIXES):
                os.remove(os.path.join(site, entry))
        for entry in os.listdir(central):
            if entry.upper().endswith((".DBF", ".DBT")):
                shutil.copy(os.path.join(central, entry), site)
        run([TAGSMITH], site)

        env = dict(os.environ, DOS_DRIVE_A=diskette)
        console = run([RESTORIX], site, env)
        check(b"Local data restored.\n" in console and console.endswith(b"Local data exported.\n"),
              f"console: {console!r}")

        groups, lang = groups_and_language(full)
        marked = collections.Counter()
        marked_numbers = []
        for bg in groups:
            for table, expected in expected_local_records(full, bg, lang).items():
                got = restored_rows(site, table)
                check(collections.Counter(got) == collections.Counter(expected),
                      f"{table}: restored {sorted(got)} expected {sorted(expected)}")
            # Local symptoms come back with their new numbers; central ones stay as they are.
            want_symptoms = {(moved_symptom(r[0]),) + r[1:] for r in rows(full, f"SYM{bg}{lang}")}
            check(set(rows(site, f"SYM{bg}{lang}")) == want_symptoms, f"SYM{bg}{lang} differs")
            check(set(rows(site, f"PRDID{bg}")) == set(rows(full, f"PRDID{bg}")), f"PRDID{bg} differs")
            # Every identifier with local links has its local flag again (a secondary identifier
            # on its first change record).
            for table in (f"PIC{bg}{lang}", f"PII{bg}{lang}"):
                def flagged(records):
                    return ({("P", r[0]) for r in records if r[6] == "Y"} |
                            {("S", r[1]) for r in records if r[7] == "Y"})
                check(flagged(rows(full, table)) <= flagged(rows(site, table)), f"{table} flags")
            for family in ("CUR", "INF"):
                for r in rows(full, f"{family}{bg}{lang}"):
                    if r[4] in ("A", "C", "E", "R", "S"):
                        marked[family] += 1
                        head = b"LOCAL CURE NUMBER : " if family == "CUR" else b"LOCAL INFO NUMBER : "
                        marked_numbers.append(head + r[0].encode() + b"\r\n\r\nSTATUS : ")
                for r in rows(site, f"{family}{bg}{lang}"):
                    check(r[4] == "", f"{family}{bg}{lang} {r[0]} keeps its mark {r[4]!r}")

        with open(os.path.join(diskette, f"EXP_{lang}.000"), "rb") as f:
            exported = f.read()
        check(b"\n" not in exported.replace(b"\r\n", b""), "export file has a bare line feed")
        for entry_head in marked_numbers:
            check(entry_head in exported, f"no export entry {entry_head!r}")
        check(exported.count(b"LOCAL CURE NUMBER : ") == marked["CUR"], "cure entries")
        check(exported.count(b"LOCAL INFO NUMBER : ") == marked["INF"], "information entries")
        check(marked["CUR"] > 0 and marked["INF"] > 0, "the sample database has marked records")
        check(not any(e.upper().startswith(LOCAL_PREFIXES) for e in os.listdir(site)),
              "local tables left behind")
        check(os.path.exists(os.path.join(site, "LOCAL.FLG")), "LOCAL.FLG not created")

    if failures:
        sys.exit("\n".join(failures))


main()
