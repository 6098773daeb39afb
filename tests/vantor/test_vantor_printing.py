"""Vantor's printing on the sample database, in a pseudo-terminal: the printing entries of the main
menu, the print selection, the reports of the product-group list and of a preselected group, the
single record of both record viewers, and what the user is told when the printer is missing or a
print fails.

The printer is a file (DOS_PRN) or a spool command, and the clock is fixed with libfaketime. The
expected printer output is laid out here from the tables themselves, page by page, so every
report is compared byte for byte.
"""

import os
import unittest

import dbfread

import fixed_clock
import screen_harness
from test_vantor_screens import (MENU_ROW, ROAD_CATEGORY, ROAD_CODE, ROAD_GROUP, ROAD_IDENTIFIER,
                                 ROAD_SYMPTOM, VANTOR, VIEWER_CAPTION_ROW, SampleDatabase, ScreenTest,
                                 menu_entries, replace_field, run_plain)

FAKE_CLOCK = "2026-12-26 14:05:00"
PRINT_DATE = "Sat Dec 26 14:05 2026"
BODY_LINES = 59

# One identifier of the washing machines is renamed "All", the text of the entry for all
# identifiers: it must still print its own report.
RENAMED = "WF-816"
ALL_TEXT = "All"


def table_path(directory, name):
    return os.path.join(directory, next(e for e in os.listdir(directory) if e.upper() == name.upper() + ".DBF"))


def stored_records(directory, name):
    """The records of table NAME in record order, character fields blank-padded to their width as
    the table stores them."""
    table = dbfread.DBF(table_path(directory, name), encoding="cp437", char_decode_errors="strict")
    widths = {field.name: field.length for field in table.fields if field.type == "C"}
    records = []
    for record in table:
        # Memo texts come with the NUL padding of their last block.
        records.append({name: (value or "").ljust(widths[name]) if name in widths
                        else value.rstrip("\0") if isinstance(value, str) else value
                        for name, value in record.items()})
    return records


class Pages:
    """The page layout of a report, laid out from the rules: a header line and an empty line, 59
    body lines, an empty line, the footer and a form feed."""

    def __init__(self, group_text, footer, kind):
        self.group_text, self.footer, self.kind = group_text, footer, kind
        self.identifier = ""
        self.page, self.line, self.out = 1, 0, ""

    def header(self):
        if self.kind == "report":
            return "%-20s %-20s %24s %7d\n\n" % (self.group_text, self.identifier, PRINT_DATE, self.page)
        if self.kind == "contents":
            numerals = "i ii iii iv v vi vii viii ix x xi xii xiii xiv xv xvi xvii xviii xix xx".split()
            return "%-41s %24s %7.7s\n\n" % (self.group_text, PRINT_DATE, numerals[min(self.page, 20) - 1])
        return "%-41s %24s %7d\n\n" % (self.group_text, PRINT_DATE, self.page)

    def body(self, text, kind="report"):
        self.kind = kind
        if self.line == BODY_LINES:
            self.end_page()
        self._write(("        " if kind == "list" else "   ") + text)

    def _write(self, line):
        if self.line == 0:
            self.out += self.header()
        self.out += line + "\n"
        self.line += 1

    def end_page(self):
        while self.line < BODY_LINES:
            self._write("   ")
        self.out += "\n%s\n\x0c" % self.footer
        self.page, self.line = self.page + 1, 0

    def printed(self):
        return self.out.replace("\n", "\r\n").encode("cp437")


class Tables:
    """The tables of one group of the sample database, read the way the reports read them."""

    def __init__(self, directory, group):
        read = lambda family: stored_records(directory, family + group + "EN")
        self.pairs = stored_records(directory, "PRDID" + group)
        self.categories = stored_records(directory, "CATEN")
        self.symptoms, self.cures, self.infos = read("SYM"), read("CUR"), read("INF")
        self.cure_links, self.info_links, self.restrictions = read("SCD"), read("IND"), read("RST")

    def links(self, kind, identifier):
        """(link, via_secondary) of the identifier, in the order of the link table's tag."""
        first_pair = {}
        for pair in self.pairs:
            first_pair.setdefault(pair["S_PRD_ID"], pair["P_PRD_ID"])
        if kind == "cure":
            rows = sorted(enumerate(self.cure_links), key=lambda e: (e[1]["CAT_ID"] + e[1]["SYMPTOM_ID"], e[0]))
        else:
            rows = sorted(enumerate(self.info_links), key=lambda e: (e[1]["PRODUCT_ID"], e[0]))
        for _, link in rows:
            if link["PRODUCT_ID"].rstrip() == identifier:
                yield link, False
            elif first_pair.get(link["PRODUCT_ID"], "").rstrip() == identifier:
                yield link, True

    @staticmethod
    def first(records, **key):
        return next((r for r in records if all(r[k] == v for k, v in key.items())), None)


def cure_section(pages, tables, identifier):
    pages.identifier = identifier
    category = symptom = None
    for link, via in tables.links("cure", identifier):
        cure = tables.first(tables.cures, CURE_ID=link["CURE_ID"])
        if cure is None:
            continue
        if link["CAT_ID"][0] != category:
            if pages.line > 51:
                pages.end_page()
            pages.body("")
            found = tables.first(tables.categories, CAT_ID=link["CAT_ID"][0] + "  ")
            text = found["DESCR"] if found else ""
            pages.body("\u250c" + "\u2500" * 31 + "\u2510")
            pages.body("\u2502" + text[:31].ljust(31) + "\u2502")
            pages.body("\u2514" + "\u2500" * 31 + "\u2518")
            category, symptom = link["CAT_ID"][0], None
        if symptom != link["SYMPTOM_ID"]:
            if pages.line > 53:
                pages.end_page()
            elif symptom is not None:
                pages.body("")
            found = tables.first(tables.symptoms, CAT_ID=category + "  ", SYMPTOM_ID=link["SYMPTOM_ID"])
            pages.body("   " + (found["DESCR"] if found else ""))
            pages.body("")
            symptom = link["SYMPTOM_ID"]
        if pages.line > 55:
            pages.end_page()
        record_heading(pages, "Cure", link["CURE_ID"], link, via)
        restriction = tables.first(tables.restrictions, CURE_ID=link["CURE_ID"])
        if restriction is not None:
            pages.body("      Restriction: " + restriction["DESCR"])
        record_text(pages, cure["DESCR"])
    pages.end_page()


def info_section(pages, tables, identifier):
    pages.identifier = identifier
    for link, via in tables.links("info", identifier):
        info = tables.first(tables.infos, INFO_ID=link["INFO_ID"])
        if info is None:
            continue
        if pages.line > 55:
            pages.end_page()
        pages.body("")
        record_heading(pages, "Info", link["INFO_ID"], link, via)
        record_text(pages, info["DESCR"])
    pages.end_page()


def record_heading(pages, kind, number, link, via):
    heading = "      <%s number %s>" % (kind, number.rstrip())
    pages.body(heading)
    pages.body(" " * 6 + "\u2500" * (len(heading) - 6))
    if via:
        pages.body("      Restricted to typenumber: " + link["PRODUCT_ID"])


def record_text(pages, text):
    for line in (text or "").replace("\r", " ").split("\n"):
        pages.body("      " + line)


def contents(pages, identifiers, first_pages):
    pages.page = 1
    for text in ("", "", "         CONTENTS", ""):
        pages.body(text, "contents")
    for identifier, first in zip(identifiers, first_pages):
        pages.body("         %-15s .........................%7d" % (identifier, first), "contents")
    pages.end_page()


class Printing(ScreenTest):
    @classmethod
    def setUpClass(cls):
        cls.db = SampleDatabase()
        for family, field in (("PICWMEN", "P_PRD_ID"), ("PIIWMEN", "P_PRD_ID"), ("PRDIDWM", "P_PRD_ID"),
                              ("SCDWMEN", "PRODUCT_ID"), ("INDWMEN", "PRODUCT_ID")):
            for number, record in enumerate(stored_records(cls.db.path, family)):
                if record[field].rstrip() == RENAMED:
                    replace_field(cls.db.path, family, number, field, ALL_TEXT.ljust(20).encode())
        run_plain(["/B", "ZZ"], cls.db.path)  # the first start makes the index files

    def setUp(self):
        super().setUp()
        self.env = {}
        self.printer = os.path.join(self.db.root, "printer.out")
        if os.path.exists(self.printer):
            os.remove(self.printer)

    def start(self, *args):
        """Starts vantor under the fixed clock, printing into self.printer unless self.env names
        another printer."""
        self.menu = menu_entries(args)
        environment = {"CWMOUSE": "NO", "DOS_PRN": self.printer}
        environment.update(fixed_clock.environment(FAKE_CLOCK))
        environment.update(self.env)
        self.term = screen_harness.start([VANTOR] + list(args), cwd=self.db.path, env=environment)
        self.term.wait_for("Last central update")
        return self.term

    def printed(self):
        with open(self.printer, "rb") as output:
            return output.read()

    def pages(self, group_text, kind="report"):
        return Pages(group_text, self.db.message(6), kind)

    def wait_for_box(self, message):
        """Waits for the message box of MESSAGE at row 5, column 40, and closes it with a key."""
        self.term.wait_for(self.db.message(message), row=6)
        self.term.send("Enter")

    def print_selection(self, command, group=ROAD_GROUP):
        """From the main menu: the print selection of COMMAND (0x23 cures, 0x24 informations)."""
        self.choose(command)
        self.term.wait_for("Product groups")
        self.pick(group, wait_for="Model")

    def set_date(self, date):
        self.choose(0x32)
        self.term.wait_for("SELECTION DATE")
        self.term.send(date, "Enter")
        self.wait_for_menu()

    def selection_rows(self, rows):
        """The entries shown in the print selection box (screen rows from 8, columns from 23)."""
        return [self.term.text(8 + row, 23, 13).rstrip() for row in range(rows)]

    def print_identifiers(self, date):
        """The informations' print selection of the washing machines under the selection date."""
        records = stored_records(self.db.path, "PII" + ROAD_CODE + "EN")
        return sorted({r["P_PRD_ID"].rstrip() for r in records
                       if r["P_CLASS"] <= "A" and r["P_DATE"] is not None and r["P_DATE"].isoformat() >= date},
                      key=str.lower)

    def test_the_identifier_list_from_the_group_list_and_from_a_preselected_group(self):
        for args, group, code in (((), ROAD_GROUP, ROAD_CODE), (("/B", "DSH"), "Dishwashers", "DSH")):
            with self.subTest(group=group):
                if os.path.exists(self.printer):
                    os.remove(self.printer)
                term = self.main_menu(*args)
                self.choose(0x25)
                if not args:
                    term.wait_for("Product groups")
                    self.pick(group)
                    term.wait_for("Product groups")  # printed: the group list again
                    term.send("Esc")
                self.wait_for_menu()
                expected = self.pages(group, "list")
                for pair in sorted(enumerate(stored_records(self.db.path, "PRDID" + code)),
                                   key=lambda e: (e[1]["S_PRD_ID"], e[0])):
                    expected.body("%-20.20s %-20.20s" % (pair[1]["S_PRD_ID"], pair[1]["P_PRD_ID"]), "list")
                expected.end_page()
                self.wait_for_file()
                self.assertEqual(self.printed(), expected.printed())
                term.send("Esc")
                self.leave(0)
                term.close()

    def wait_for_file(self):
        for _ in range(50):
            if os.path.exists(self.printer) and self.printed().endswith(b"\x0c"):
                return
            self.term.pump(0.1)
        self.fail("nothing printed")

    def reword_the_entry_for_all(self, text):
        """Gives application message 0x28 another text in the library file for this test."""
        library = os.path.join(self.db.path, "sym_EN.cwa")
        with open(library, encoding="utf-8") as original:
            kept = original.read()
        self.addCleanup(lambda: open(library, "w", encoding="utf-8").write(kept))
        with open(library, "w", encoding="utf-8") as changed:
            changed.write(kept.replace('message 0x28 "All"', 'message 0x28 "%s"' % text))

    def test_print_selection_with_three_identifiers_prints_all_with_the_contents(self):
        dates = sorted({r["P_DATE"].isoformat() for r in stored_records(self.db.path, "PIIWMEN") if r["P_DATE"]})
        date = next(d for d in dates if len(self.print_identifiers(d)) == 3)
        identifiers = self.print_identifiers(date)
        # The entry for all identifiers is the first, whatever the library file calls it.
        self.reword_the_entry_for_all("Every one")
        term = self.main_menu()
        self.set_date(date)
        self.print_selection(0x24)
        # Four entries in a box of three rows: the entry for all identifiers first.
        self.assertEqual(self.selection_rows(3), ["Every one"] + identifiers[:2])
        self.assertEqual(term.text(11, 22, 1), "\u2514")
        term.send("Enter")
        self.wait_for_file()
        tables = Tables(self.db.path, ROAD_CODE)
        expected = self.pages(ROAD_GROUP)
        first_pages = []
        for identifier in identifiers:
            first_pages.append(expected.page)
            info_section(expected, tables, identifier)
        contents(expected, identifiers, first_pages)
        self.assertEqual(self.printed(), expected.printed())

    def test_an_identifier_whose_text_is_all_prints_its_own_report(self):
        term = self.main_menu()
        self.print_selection(0x23)
        self.assertEqual(self.selection_rows(2), [self.db.message(0x28), ALL_TEXT])
        term.send("Down", "Enter")
        self.wait_for_file()
        expected = self.pages(ROAD_GROUP)
        cure_section(expected, Tables(self.db.path, ROAD_CODE), ALL_TEXT)
        self.assertEqual(self.printed(), expected.printed())
        # Alone in the list (no entry for all identifiers), it prints its own report as well.
        dates = sorted({r["P_DATE"].isoformat() for r in stored_records(self.db.path, "PIIWMEN") if r["P_DATE"]})
        date = next(d for d in dates if self.print_identifiers(d) == [ALL_TEXT])
        os.remove(self.printer)
        term.send("Esc", "Esc")
        self.wait_for_menu()
        self.set_date(date)
        self.print_selection(0x24)
        self.assertEqual(self.selection_rows(1), [ALL_TEXT])
        self.assertEqual(self.term.text(9, 22, 1), "\u2514")  # a box of one row
        term.send("Enter")
        self.wait_for_file()
        expected = self.pages(ROAD_GROUP)
        info_section(expected, Tables(self.db.path, ROAD_CODE), ALL_TEXT)
        self.assertEqual(self.printed(), expected.printed())

    def walk_to_cure_viewer(self, *args):
        term = self.main_menu(*args)
        self.choose(0x21)
        term.wait_for("Product groups")
        self.pick(ROAD_GROUP, wait_for=ROAD_IDENTIFIER)
        self.pick(ROAD_IDENTIFIER, wait_for="Categories")
        self.pick(self.db.category_text(ROAD_CATEGORY), wait_for="Symptoms")
        self.pick(self.db.symptom_text(ROAD_CODE, ROAD_CATEGORY, ROAD_SYMPTOM), wait_for="Cures")
        return term

    def test_shift_f7_prints_the_record_shown_in_both_viewers(self):
        term = self.walk_to_cure_viewer()
        term.send("PgDn", "ShiftF7")
        self.wait_for_file()
        number, _, text, restriction = self.db.cures(ROAD_CODE, ROAD_IDENTIFIER, ROAD_CATEGORY, ROAD_SYMPTOM)[1]
        text = text.rstrip("\0")
        category = self.db.category_text(ROAD_CATEGORY)
        symptom = self.db.symptom_text(ROAD_CODE, ROAD_CATEGORY, ROAD_SYMPTOM)
        header = "\n" + "".join(line.ljust(76) + "\n" for line in (
            " " * 29 + "%30.30s  %-14.14s " % (self.db.message(0x21), ROAD_GROUP),
            " %-8.8s = %.20s" % ("Model", ROAD_IDENTIFIER),
            " Symptom : %.30s  /" % category,
            " %.70s" % symptom)) + "\n"
        stored_restriction = Tables.first(stored_records(self.db.path, "RSTWMEN"), CURE_ID=number)
        restriction_line = "Restriction: %s\n\n" % stored_restriction["DESCR"] if restriction else ""
        expected = (header + " --- Cure Number : %s %s\n\n" % (number, "-" * 50) + restriction_line +
                    text.replace("\r", " ") + "\n\x0c")
        self.assertEqual(self.printed(), expected.replace("\n", "\r\n").encode("cp437"))
        # The information viewer reached by Tab prints the information form, without category and
        # symptom.
        os.remove(self.printer)
        term.send("Tab")
        term.wait_for("Informations", row=VIEWER_CAPTION_ROW)
        term.send("ShiftF7")
        self.wait_for_file()
        info_number, info_text = self.db.infos(ROAD_CODE, ROAD_IDENTIFIER)[0]
        info_text = info_text.rstrip("\0")
        header = "\n" + "".join(line.ljust(76) + "\n" for line in (
            " " * 29 + "%30.30s  %-14.14s " % (self.db.message(0x21), ROAD_GROUP),
            " %-8.8s = %.20s" % ("Model", ROAD_IDENTIFIER), "", "")) + "\n"
        expected = header + " --- Info Number : %s %s\n\n" % (info_number, "-" * 50) + info_text.replace("\r", " ") + "\n\x0c"
        self.assertEqual(self.printed(), expected.replace("\n", "\r\n").encode("cp437"))

    def test_without_printing_shift_f7_does_nothing(self):
        term = self.walk_to_cure_viewer("/P")
        term.send("ShiftF7")
        term.pump(0.5)
        self.assertFalse(os.path.exists(self.printer))
        self.assertIn("Cures", term.row(VIEWER_CAPTION_ROW))

    def test_the_user_is_told_when_there_is_no_printer_or_the_print_fails(self):
        cases = [
            ("no printer", {"DOS_PRN": "", "PATH": "/nonexistent"}, 5),
            ("a path that cannot be opened", {"DOS_PRN": "/nonexistent/printer"}, 5),
            ("a device that fails on write", {"DOS_PRN": "/dev/full"}, 0x30),
            ("a spool command that fails", {"DOS_PRN": "|cat >/dev/null; exit 2"}, 0x30),
        ]
        for name, env, message in cases:
            with self.subTest(name):
                self.env = env
                term = self.main_menu()
                self.choose(0x25)
                term.wait_for("Product groups")
                self.pick(ROAD_GROUP)
                self.wait_for_box(message)
                term.wait_for("Product groups")
                term.send("Esc", "Esc")
                self.leave(0)
                term.close()
                # And the record viewer's print.
                term = self.walk_to_cure_viewer()
                term.send("ShiftF7")
                self.wait_for_box(message)
                self.assertIn("Cures", term.row(VIEWER_CAPTION_ROW))
                term.close()

    def test_a_report_through_a_spool_command(self):
        spooled = os.path.join(self.db.root, "spooled.out")
        # A slow spool command: the print waits for it to end, under the printing notice.
        self.env = {"DOS_PRN": "|sleep 1; cat > '%s'" % spooled}
        term = self.main_menu()
        self.print_selection(0x23)
        self.pick(ROAD_IDENTIFIER, wait_for=self.db.message(7))
        for _ in range(50):
            if self.db.message(7) not in "\n".join(term.rows()):
                break
            term.pump(0.1)
        self.assertNotIn(self.db.message(7), "\n".join(term.rows()))  # closed once printed
        for _ in range(50):
            if os.path.exists(spooled) and open(spooled, "rb").read().endswith(b"\x0c"):
                break
            term.pump(0.1)
        expected = self.pages(ROAD_GROUP)
        cure_section(expected, Tables(self.db.path, ROAD_CODE), ROAD_IDENTIFIER)
        with open(spooled, "rb") as output:
            self.assertEqual(output.read(), expected.printed())


if __name__ == "__main__":
    unittest.main()
