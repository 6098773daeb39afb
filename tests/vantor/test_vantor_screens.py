"""Vantor on the sample database, in a pseudo-terminal: the start-up refusals and their exit
statuses, the introduction, the main menu, the cure view road, the information view and the
option-selected modes.

Expected texts are read from the sample database itself (dbfread) and from its library file, so
the tests follow the data rather than repeat it.
"""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

import dbfread

import screen_harness

VANTOR = os.environ["VANTOR"]
MAKE_SAMPLE_DB = os.environ["MAKE_SAMPLE_DB"]

# The main window's interior starts at screen row 1, column 1; the introduction at its row 2,
# column 6. The viewer's frame covers screen rows 7 to 23 and columns 2 to 77, so its interior
# starts at row 8, column 3: page lines on rows 8 to 19 from column 4, the scroll marks in
# column 75, the status row on row 20.
INTRO_ROW, INTRO_COLUMN = 3, 7
VIEWER_CAPTION_ROW = 7
PAGE_ROW, PAGE_COLUMN = 8, 4
MARK_COLUMN = 3 + 72
STATUS_ROW, STATUS_COLUMN = 8 + 12, 3
UP_MARK, DOWN_MARK = "\u25b2", "\u25bc"   # CP437 0x1E and 0x1F as the terminal shows them

USAGE = ("Usage:\n  vantor [/B bg (up to 10)] [/L language] [/M mode] [/N] [/P] [/T target]\n"
         "To print version:\n  vantor /V\n")
VERSION = "Vantor V2.4.5 dBase (native dBASE IV engine)\n"

# A road through the sample database with three cures under one symptom: the first with a
# restriction, the second longer than one page.
ROAD_GROUP = "Washing machines"
ROAD_CODE = "WM"
ROAD_IDENTIFIER = "WF-714"
ROAD_CATEGORY = "D"
ROAD_SYMPTOM = "0020"

# The main menu's entries (application messages), in order, from screen row 3; /P leaves out
# the printing entries, /N the editing entries.
MENU = [0x32, 0x21, 0x22, 0x23, 0x24, 0x25, 0x38, 0x39, 0x4c, 0x4b]
PRINTING_ENTRIES = [0x23, 0x24, 0x25]
EDITING_ENTRIES = [0x38, 0x39, 0x4c, 0x4b]
MENU_ROW = 3


def menu_entries(args):
    """The main menu's entries with the options ARGS."""
    return [entry for entry in MENU if not ("/P" in args and entry in PRINTING_ENTRIES)
            and not ("/N" in args and entry in EDITING_ENTRIES)]


def read_table(directory, name):
    """The records of the table NAME (its file found whatever its case), in record order."""
    for entry in os.listdir(directory):
        if entry.upper() == name.upper() + ".DBF":
            return list(dbfread.DBF(os.path.join(directory, entry), encoding="cp437"))
    raise AssertionError("no table " + name)


def text_of(value):
    if value is None:
        return ""
    if hasattr(value, "strftime"):
        return value.strftime("%Y%m%d")
    return str(value).rstrip()


class SampleDatabase:
    """A fresh sample database in a temporary directory."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="vantor-screens-")
        self.path = os.path.join(self.root, "db")
        subprocess.run([MAKE_SAMPLE_DB, self.path], check=True, stdout=subprocess.DEVNULL)

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def table(self, name):
        return read_table(self.path, name)

    def groups(self):
        """(description, code) in the order of the group list: by description, case-blind."""
        groups = [(text_of(r["BG_DESCR"]), text_of(r["BG_CODE"])) for r in self.table("BGS")]
        return sorted(groups, key=lambda group: group[0].lower())

    def last_update(self, language="EN"):
        for record in self.table("LASTUPD"):
            if text_of(record["LG_ID"]) == language:
                day = text_of(record["LASTUPD"])
                return "%s-%s-%s" % (day[0:4], day[4:6], day[6:8]) if day else ""
        return ""

    def category_text(self, category):
        return next(text_of(r["DESCR"]) for r in self.table("CATEN") if r["CAT_ID"] == category)

    def symptom_text(self, group, category, symptom):
        return next(text_of(r["DESCR"]) for r in self.table("SYM%sEN" % group)
                    if r["CAT_ID"] == category and r["SYMPTOM_ID"] == symptom)

    def cures(self, group, identifier, category, symptom):
        """(number, reference, text, restriction) of the symptom's cures, in link order."""
        texts = {r["CURE_ID"]: r["DESCR"] for r in self.table("CUR%sEN" % group)}
        restrictions = {}
        for r in self.table("RST%sEN" % group):
            restrictions.setdefault(r["CURE_ID"], text_of(r["DESCR"]))
        return [(r["CURE_ID"], text_of(r["SC_REF"]), texts[r["CURE_ID"]], restrictions.get(r["CURE_ID"]))
                for r in self.table("SCD%sEN" % group)
                if text_of(r["PRODUCT_ID"]) == identifier and r["CAT_ID"] == category
                and r["SYMPTOM_ID"] == symptom and r["CURE_ID"] in texts]

    def infos(self, group, identifier):
        texts = {r["INFO_ID"]: r["DESCR"] for r in self.table("INF%sEN" % group)}
        return [(r["INFO_ID"], texts[r["INFO_ID"]]) for r in self.table("IND%sEN" % group)
                if text_of(r["PRODUCT_ID"]) == identifier and r["INFO_ID"] in texts]

    def message(self, number):
        """An application message of the library file."""
        with open(os.path.join(self.path, "sym_EN.cwa"), encoding="utf-8") as library:
            for line in library:
                match = re.match(r'message\s+(0x[0-9a-fA-F]+)\s+"(.*)"\s*$', line)
                if match and int(match.group(1), 16) == number:
                    return match.group(2).replace('\\"', '"').replace("\\\\", "\\")
        raise AssertionError("no message %#x" % number)


def run_plain(args, cwd):
    """Runs vantor without a terminal: its exit status and standard output."""
    done = subprocess.run([VANTOR] + args, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          stdin=subprocess.DEVNULL, timeout=60)
    return done.returncode, done.stdout.decode("cp437")


class StartUpRefusals(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.db = SampleDatabase()

    @classmethod
    def tearDownClass(cls):
        cls.db.remove()

    def test_exit_statuses_and_texts(self):
        cases = [
            ("version", ["/V"], 0, VERSION),
            ("unknown option", ["/X"], 1, USAGE),
            ("option C", ["/C", "A"], 1, USAGE),
            ("bare argument before a group", ["xyz"], 1, USAGE),
            ("value option without its value", ["/B", "DSH", "/L"], 1, USAGE),
            ("too many groups", ["/B"] + list("abcdefghijk"), 1, "Too many bg arguments (max. 10)\n"),
            ("unknown mode", ["/M", "foo"], 1, "Unknown mode: foo\n"),
            ("version acts during the scan", ["/M", "foo", "/V"], 0, VERSION),
            ("missing library file", ["/L", "de"], 1, "\nLanguage version DE not available.\n"),
            ("language that is no file-name part", ["/L", "../EN"], 1, "\nLanguage version ../EN not available.\n"),
        ]
        for name, args, status, text in cases:
            with self.subTest(name):
                self.assertEqual(run_plain(args, self.db.path), (status, text))

    def test_refusals_before_the_database_touch_no_file(self):
        before = sorted(os.listdir(self.db.path))
        for args in (["/L", "DE"], ["/X"], ["/M", "foo"]):
            with self.subTest(args=args):
                run_plain(args, self.db.path)
                self.assertEqual(sorted(os.listdir(self.db.path)), before)

    def test_unknown_group(self):
        # A two-character code does not match the blank-padded code BGS stores.
        for code in ("ZZ", ROAD_CODE):
            with self.subTest(code=code):
                status, output = run_plain(["/B", code], self.db.path)
                self.assertEqual(status, 1)
                self.assertTrue(output.startswith("Initializing Vantora II .....\n"), output)
                self.assertTrue(output.endswith("\nUnknown bg: %s\n" % code), output)


class ScreenTest(unittest.TestCase):
    """A sample database for the class, on which the first start has made the index files."""

    @classmethod
    def setUpClass(cls):
        cls.db = SampleDatabase()
        status, output = run_plain(["/B", "ZZ"], cls.db.path)
        assert "Verifying/Making indexes; please wait ..." in output, output
        assert any(name.upper().endswith(".MDX") for name in os.listdir(cls.db.path))

    @classmethod
    def tearDownClass(cls):
        cls.db.remove()

    def setUp(self):
        self.term = None

    def tearDown(self):
        if self.term is not None:
            self.term.close()

    def start(self, *args):
        self.menu = menu_entries(args)
        self.term = screen_harness.start([VANTOR] + list(args), cwd=self.db.path, env={"CWMOUSE": "NO"})
        self.term.wait_for("Last central update")
        return self.term

    def main_menu(self, *args):
        term = self.start(*args)
        term.send("Enter")
        self.wait_for_menu()
        return term

    def wait_for_menu(self):
        last = len(self.menu) - 1
        self.term.wait_for(self.db.message(self.menu[last]), row=MENU_ROW + last)

    def choose(self, message):
        """Chooses a main-menu entry (the menu keeps its cursor where the last choice left it)."""
        self.term.send("Home", *["Down"] * self.menu.index(message), "Enter")

    def answer_exit_question(self, answer):
        self.term.wait_for("Leave the program?")
        self.term.send(answer)

    def leave(self, expected_status):
        self.answer_exit_question("Y")
        self.assertEqual(self.term.wait_exit(), expected_status)

    def pick(self, text, wait_for=None):
        """Chooses the entry of the shown pick list that begins with TEXT (typed-prefix search)."""
        self.term.send(text, "Enter")
        if wait_for:
            self.term.wait_for(wait_for)

    def header(self, row):
        """Header row 1 to 5 (screen rows 1 to 5, columns 2 to 77)."""
        return self.term.text(row, 2, 76)

    def viewer_status(self):
        return self.term.text(STATUS_ROW, STATUS_COLUMN, 74)

    def page_line(self, line):
        return self.term.text(PAGE_ROW + line, PAGE_COLUMN, 71)

    def marks(self):
        return self.term.text(PAGE_ROW, MARK_COLUMN, 1), self.term.text(PAGE_ROW + 11, MARK_COLUMN, 1)


class IntroductionAndExit(ScreenTest):
    def test_introduction_and_last_update_line(self):
        term = self.start()
        with open(os.path.join(self.db.path, "intro_EN.txt"), encoding="utf-8") as intro:
            lines = intro.read().split("\n")
        self.assertGreaterEqual(len(lines), 17)
        for number, line in enumerate(lines[:17]):
            with self.subTest(line=number):
                self.assertEqual(term.text(INTRO_ROW + number, INTRO_COLUMN, 66), line[:66].ljust(66))
        label = self.db.message(0x20)
        update = " %s: %10.10s " % (label, self.db.last_update())
        self.assertEqual(term.text(21, 7, len(update)), update)
        beside = " %s " % self.db.message(0x27)
        self.assertEqual(term.text(21, 73 - len(beside), len(beside)), beside)
        self.assertEqual(term.row(24).rstrip(), self.db.message(2).rstrip())

    def test_escape_at_the_introduction(self):
        term = self.start()
        term.send("Esc")
        self.answer_exit_question("N")
        term.send("Enter")
        self.wait_for_menu()
        term.send("Esc")
        self.leave(0)

    def test_leaving_at_the_introduction_ends_with_status_one(self):
        self.start().send("Esc")
        self.leave(1)
        # The console line before the screen is ended, so the shell's line after it starts clean.
        before_the_screen = self.term.output.split(b"\x1b[?1049h")[0]
        self.assertTrue(before_the_screen.endswith(b"please wait ...\r\n"), before_the_screen)

    def test_main_menu_entries(self):
        cases = (((), ()), (("/P",), ("Print",)), (("/N",), ("Edit", "Add a product")),
                 (("/P", "/N"), ("Print", "Edit", "identifier")))
        for args, absent in cases:
            with self.subTest(args=args):
                term = self.main_menu(*args)
                texts = [self.db.message(number) for number in self.menu]
                width = max(len(text) for text in texts) + 1
                entries = [term.text(MENU_ROW + row, 3, width).rstrip() for row in range(len(self.menu))]
                self.assertEqual(entries, texts)
                # The box holds the entries and no more: its bottom frame follows them.
                self.assertEqual(term.text(MENU_ROW + len(self.menu), 2, 1), "\u2514")
                for word in absent:
                    self.assertNotIn(word, "\n".join(term.rows()))
                term.send("Esc")
                self.answer_exit_question("N")
                self.wait_for_menu()  # a refused exit shows the menu again
                term.send("Esc")
                self.leave(0)
                term.close()


class CureView(ScreenTest):
    def walk_to_group_list(self):
        term = self.main_menu()
        self.choose(0x21)
        term.wait_for("Product groups")
        return term

    def test_group_and_identifier_type_lists(self):
        term = self.walk_to_group_list()
        groups = self.db.groups()
        widest = max(len(text) for text, _ in groups)
        for number, (text, _) in enumerate(groups):
            with self.subTest(group=text):
                # The box is as wide as the widest description, in description order.
                self.assertEqual(term.text(8 + number, 3, widest + 1), text.ljust(widest) + "\u2502")
        self.assertEqual(term.text(1, 31, 30), "Cure view".rjust(30))
        self.pick("Television sets", wait_for="Chassis")
        self.assertEqual(self.header(1)[29:], "%30.30s  %-14.14s " % ("Cure view", "Television sets"))
        # The identifier types sorted by label, below the group list.
        self.assertEqual(term.text(17, 3, 7), "Chassis")
        self.assertEqual(term.text(18, 3, 5), "Model")
        # Escape goes back: to the group list, whose group is no longer current.
        term.send("Esc")
        term.wait_for(" " * 20, row=1)
        self.assertEqual(self.header(1).strip(), "Cure view")

    def test_secondary_identifier_in_the_header(self):
        term = self.walk_to_group_list()
        self.pick("Television sets", wait_for="Chassis")
        self.pick("Chassis", wait_for="Chassis\u2500")
        term.send("Enter")
        term.wait_for("Categories")
        row = self.header(2)
        self.assertTrue(re.match(r" Chassis  = \S+ +  Model    = \S+ ", row), row)

    def test_the_cure_view_road(self):
        term = self.walk_to_group_list()
        self.pick(ROAD_GROUP, wait_for=ROAD_IDENTIFIER)  # one identifier type: straight to the identifiers
        self.pick(ROAD_IDENTIFIER, wait_for="Categories")
        self.assertEqual(self.header(2).rstrip(), " Model    = " + ROAD_IDENTIFIER)
        category = self.db.category_text(ROAD_CATEGORY)
        self.pick(category, wait_for="Symptoms")
        self.assertEqual(self.header(4).rstrip(), " Symptom : %.30s  /" % category)
        self.assertEqual(term.row(24).rstrip(), self.db.message(0x10).rstrip())
        symptom = self.db.symptom_text(ROAD_CODE, ROAD_CATEGORY, ROAD_SYMPTOM)
        self.pick(symptom, wait_for="Cures")
        self.assertEqual(self.header(5).rstrip(), " " + symptom)
        self.check_viewer(self.db.cures(ROAD_CODE, ROAD_IDENTIFIER, ROAD_CATEGORY, ROAD_SYMPTOM))
        # Escape up the chain, one link at a time.
        term.send("Esc")
        term.wait_for(" " * 76, row=5)
        self.assertEqual(self.header(3).strip(), "")  # the restriction row is blank again
        term.send("Esc")
        term.wait_for(" " * 76, row=4)
        term.send("Esc")
        term.wait_for(" " * 76, row=2)
        self.assertEqual(term.row(24).rstrip(), self.db.message(2).rstrip())
        term.send("Esc", "Esc")
        self.wait_for_menu()
        term.send("Esc")
        self.leave(0)

    def check_viewer(self, cures):
        term = self.term
        self.assertEqual(len(cures), 3, "the road needs three cures under its symptom")
        hints = [self.db.message(n) for n in range(0x61, 0x66)]
        full = " %s / %s %s %s / %s " % tuple(hints)

        def check_record(index):
            number, reference, text, restriction = cures[index]
            status = self.viewer_status()
            counter = " ( %d/3 ) " % (index + 1)
            self.assertEqual(status[74 - len(counter):], counter)
            shown = {0: (0, 2, 3), 1: (0, 1, 2, 3, 4), 2: (1, 2, 4)}[index]
            for hint in range(5):
                column = full.index(hints[hint])
                present = status[column:column + len(hints[hint])] == hints[hint]
                self.assertEqual(present, hint in shown, "hint %d of record %d: %r" % (hint, index + 1, status))
            caption = term.text(VIEWER_CAPTION_ROW, 4, 72)
            # The reference as the link stores it, blank-padded to its 20 characters.
            self.assertEqual(caption, "%-30.30s %20.20s %20.20s" % ("Cures", reference.ljust(20), number))
            self.assertEqual(self.page_line(0).rstrip(), text.split("\n")[0].replace("\r", " ")[:71].rstrip())
            expected_restriction = (" Restriction: %-50.50s " % restriction).ljust(76) if restriction else " " * 76
            self.assertEqual(self.header(3), expected_restriction)

        check_record(0)
        term.send("PgUp")  # nothing before the first
        check_record(0)
        term.send("PgDn")
        check_record(1)
        lines = cures[1][2].split("\n")
        self.assertGreater(len(lines), 12, "the middle cure must be longer than a page")
        self.assertEqual(self.marks(), (" ", DOWN_MARK))
        term.send("Up")  # nothing above the first line
        self.assertEqual(self.marks(), (" ", DOWN_MARK))
        for _ in range(len(lines) - 12):
            term.send("Down")
        self.assertEqual(self.marks(), (UP_MARK, " "))
        self.assertEqual(self.page_line(0).rstrip(), lines[len(lines) - 12].rstrip()[:71])
        term.send("Down")  # nothing below the last line
        self.assertEqual(self.page_line(0).rstrip(), lines[len(lines) - 12].rstrip()[:71])
        term.send("Up")
        self.assertEqual(self.marks(), (UP_MARK if len(lines) > 13 else " ", DOWN_MARK))
        term.send("PgDn")
        check_record(2)
        term.send("PgDn")  # nothing after the last
        check_record(2)
        # Tab: the identifier's informations, once; Tab there does nothing; Escape comes back.
        infos = self.db.infos(ROAD_CODE, ROAD_IDENTIFIER)
        term.send("Tab")
        term.wait_for("Informations", row=VIEWER_CAPTION_ROW)
        self.assertEqual(term.row(24).rstrip(), self.db.message(3).rstrip())
        self.assertIn("( 1/%d )" % len(infos), self.viewer_status())
        self.assertEqual(self.header(3), " " * 76)  # informations have no restriction row
        term.send("Tab")
        self.assertIn("Informations", term.row(VIEWER_CAPTION_ROW))
        term.send("Esc")
        term.wait_for("Cures", row=VIEWER_CAPTION_ROW)
        self.assertEqual(term.row(24).rstrip(), self.db.message(0x10).rstrip())
        term.send("Tab")
        term.wait_for("Informations", row=VIEWER_CAPTION_ROW)
        term.send("Esc")
        term.wait_for("Cures", row=VIEWER_CAPTION_ROW)

    def test_alt_f10_leaves_from_the_viewer(self):
        term = self.walk_to_group_list()
        self.pick(ROAD_GROUP, wait_for=ROAD_IDENTIFIER)
        self.pick(ROAD_IDENTIFIER, wait_for="Categories")
        self.pick(self.db.category_text(ROAD_CATEGORY), wait_for="Symptoms")
        term.send("Enter")
        term.wait_for("Cures", row=VIEWER_CAPTION_ROW)
        term.send("AltF10")
        self.answer_exit_question("N")
        term.wait_for("Cures", row=VIEWER_CAPTION_ROW)  # a refused question leaves the viewer as it was
        term.send("AltF10")
        self.leave(0)

    def test_tab_on_a_symptom_shows_the_informations(self):
        term = self.walk_to_group_list()
        self.pick(ROAD_GROUP, wait_for=ROAD_IDENTIFIER)
        self.pick(ROAD_IDENTIFIER, wait_for="Categories")
        self.pick(self.db.category_text(ROAD_CATEGORY), wait_for="Symptoms")
        term.send("Tab")
        term.wait_for("Informations", row=VIEWER_CAPTION_ROW)
        self.assertEqual(term.row(24).rstrip(), self.db.message(3).rstrip())
        term.send("Esc")
        term.wait_for("Symptoms")
        self.assertEqual(term.row(24).rstrip(), self.db.message(0x10).rstrip())
        term.send("Tab")
        term.wait_for("Informations", row=VIEWER_CAPTION_ROW)


class InformationView(ScreenTest):
    def test_information_view_and_tab_to_the_cures(self):
        term = self.main_menu()
        self.choose(0x22)
        term.wait_for("Product groups")
        self.pick(ROAD_GROUP, wait_for=ROAD_IDENTIFIER)
        self.pick(ROAD_IDENTIFIER, wait_for="Informations")
        infos = self.db.infos(ROAD_CODE, ROAD_IDENTIFIER)
        self.assertEqual(self.viewer_status()[-len(" ( 1/%d ) " % len(infos)):], " ( 1/%d ) " % len(infos))
        self.assertEqual(term.row(24).rstrip(), self.db.message(0x11).rstrip())
        self.assertEqual(self.header(1).strip(), "Information view  " + ROAD_GROUP[:14])
        # Tab: the identifier's categories, symptoms and cures; Tab on a symptom there opens cures.
        term.send("Tab")
        term.wait_for("Categories")
        self.pick(self.db.category_text(ROAD_CATEGORY), wait_for="Symptoms")
        self.assertEqual(term.row(24).rstrip(), self.db.message(3).rstrip())
        term.send(self.db.symptom_text(ROAD_CODE, ROAD_CATEGORY, ROAD_SYMPTOM), "Tab")
        term.wait_for("Cures", row=VIEWER_CAPTION_ROW)
        term.send("Tab")  # the switch never nests
        self.assertIn("Cures", term.row(VIEWER_CAPTION_ROW))
        term.send("Esc", "Esc", "Esc")
        term.wait_for("Informations", row=VIEWER_CAPTION_ROW)
        self.assertEqual(term.row(24).rstrip(), self.db.message(0x11).rstrip())


def replace_field(directory, name, record, field, value):
    """Writes VALUE over FIELD of record number RECORD (from 0) of the table NAME: a same-width
    change in place, made before any index file of the table exists."""
    entry = next(e for e in os.listdir(directory) if e.upper() == name.upper() + ".DBF")
    path = os.path.join(directory, entry)
    with open(path, "r+b") as table:
        data = bytearray(table.read())
        header = int.from_bytes(data[8:10], "little")
        size = int.from_bytes(data[10:12], "little")
        offset, at = 1, 32
        while data[at:at + 11].rstrip(b"\0").decode() != field:
            offset += data[at + 16]
            at += 32
        start = header + record * size + offset
        assert len(value) == data[at + 16]
        table.seek(start)
        table.write(value)


def open_group_list(test, db):
    """Starts vantor on DB (closed when TEST ends) and walks to the group list of the cure view."""
    term = screen_harness.start([VANTOR], cwd=db.path, env={"CWMOUSE": "NO"})
    test.addCleanup(term.close)
    term.wait_for("Last central update")
    term.send("Enter", "Home", *["Down"] * MENU.index(0x21), "Enter")
    term.wait_for("Dishwashers", row=8)
    return term


class ConsoleLines(unittest.TestCase):
    def test_missing_symptom_lines_over_the_screen(self):
        # A link whose symptom SYM lacks, with shift-out and escape bytes in its symptom number:
        # the list shows the console lines over the screen and waits for a key.
        db = SampleDatabase()
        self.addCleanup(db.remove)
        missing = b"\x0e\x1b[m"
        links = db.table("SCD%sEN" % ROAD_CODE)
        linked = next(number for number, r in enumerate(links)
                      if text_of(r["PRODUCT_ID"]) == ROAD_IDENTIFIER and r["CAT_ID"] == ROAD_CATEGORY)
        replace_field(db.path, "SCD%sEN" % ROAD_CODE, linked, "SYMPTOM_ID", missing)
        run_plain(["/B", "ZZ"], db.path)  # makes the index files
        term = open_group_list(self, db)
        term.send(ROAD_GROUP, "Enter")
        term.wait_for(ROAD_IDENTIFIER)
        term.send(ROAD_IDENTIFIER, "Enter")
        term.wait_for("Categories")
        term.send(db.category_text(ROAD_CATEGORY), "Enter")
        term.wait_for("Press any key to continue.")
        header = term.row(4)
        shown = "\n".join(term.rows())
        symptom = "\u266b\u2190[m"  # the bytes as their CP437 characters
        line = "  Cat_id: %s Symptom_id: %s not found in SYM%sEN.DBF" % (ROAD_CATEGORY.ljust(3), symptom, ROAD_CODE)
        self.assertIn(line, shown)
        self.assertNotIn(b"\x0e", term.output)  # the shift-out of the data never reaches the terminal
        self.assertNotIn("Symptoms", shown)
        term.send("Enter")
        term.wait_for("Symptoms")
        self.assertEqual(term.row(4), header)  # the rows below the lines are as they were
        term.send("Esc")
        term.wait_for(" " * 76, row=4)
        term.send("Esc", "Esc", "Esc", "Esc")
        self.answer_exit(term)

    def answer_exit(self, term):
        term.wait_for("Leave the program?")
        term.send("Y")
        self.assertEqual(term.wait_exit(), 0)


class EngineErrors(unittest.TestCase):
    def test_missing_table_on_the_screen_ends_with_the_engine_status(self):
        db = SampleDatabase()
        self.addCleanup(db.remove)
        run_plain(["/B", "ZZ"], db.path)  # makes the index files
        os.remove(os.path.join(db.path, "IDTYP%s.DBF" % ROAD_CODE))
        term = open_group_list(self, db)
        term.send(ROAD_GROUP, "Enter")
        term.wait_for("Error -60")
        term.wait_for("IDTYP%s.DBF" % ROAD_CODE)
        term.send("Enter")
        self.assertEqual(term.wait_exit(), 196)
        self.assertIn(b"\x1b[?1049l", term.output)  # the terminal's own screen is given back


class SelectionDate(ScreenTest):
    INPUT_ROW, INPUT_COLUMN = 13, 50

    def set_date(self, typed, *more_keys):
        term = self.term
        self.choose(0x32)
        term.wait_for("SELECTION DATE")
        term.send(typed, "Enter", *more_keys)

    def group_header_after_choosing_the_cure_view(self):
        term = self.term
        self.choose(0x21)
        term.wait_for("Dishwashers", row=8)
        header = self.header(1)
        term.send("Esc")
        self.wait_for_menu()
        return header

    def test_accepted_date_shows_in_header_row_one(self):
        self.main_menu()
        self.assertTrue(self.term.screen.cursor.hidden)
        self.choose(0x32)
        self.term.wait_for("SELECTION DATE")
        self.assertFalse(self.term.screen.cursor.hidden)  # visible where a text is typed
        self.term.send("2024-01-05", "Enter")
        self.wait_for_menu()
        self.assertTrue(self.term.screen.cursor.hidden)
        self.assertEqual(self.group_header_after_choosing_the_cure_view(),
                         (" Selection date: 2024-01-05  %30.30s " % self.db.message(0x21)).ljust(76))
        # The dialog opens with the date set so far; Escape leaves the selection without a date.
        self.choose(0x32)
        self.term.wait_for("2024-01-05", row=self.INPUT_ROW)
        self.term.send("Esc")
        self.wait_for_menu()
        self.assertEqual(self.group_header_after_choosing_the_cure_view(),
                         (" " * 29 + "%30.30s " % self.db.message(0x21)).ljust(76))

    def test_refused_dates_are_asked_again(self):
        term = self.main_menu()
        for typed in ("2024-2-5", "2024/02/05", "2024-13-01"):
            with self.subTest(typed=typed):
                self.set_date(typed)
                term.wait_for(self.db.message(0x33))
                term.send("Enter")
                # The input again, with the text as typed.
                term.wait_for(typed, row=self.INPUT_ROW)
                self.assertNotIn(self.db.message(0x33), "\n".join(term.rows()))
                term.send("Esc")
                self.wait_for_menu()
        self.assertNotIn("Selection date:", self.group_header_after_choosing_the_cure_view())

    def test_a_date_after_every_change_leaves_the_lists_empty(self):
        term = self.main_menu()
        self.set_date("2099-01-01")
        self.wait_for_menu()
        self.choose(0x21)
        self.pick(ROAD_GROUP)
        term.wait_for(self.db.message(0x37))
        term.send("Enter")
        term.wait_for("Dishwashers", row=8)
        # An empty date clears it again: the same group lists its identifiers.
        term.send("Esc")
        self.wait_for_menu()
        self.choose(0x32)
        term.wait_for("2099-01-01", row=self.INPUT_ROW)
        term.send(*["Del"] * 10, "Enter")  # the input starts with the cursor on the first character
        self.wait_for_menu()
        self.choose(0x21)
        self.pick(ROAD_GROUP, wait_for=ROAD_IDENTIFIER)


class OptionSelectedModes(ScreenTest):
    def test_mode_with_one_group_starts_at_the_identifier_type_list(self):
        for mode, viewer_title in (("SC", "Categories"), ("ZEP", "Informations")):
            with self.subTest(mode=mode):
                term = self.start("/M", mode.lower(), "/B", "dsh")
                term.send("Enter")
                term.wait_for("Variant")
                self.assertEqual(term.text(8, 3, 5), "Model")  # the type list at row 7, column 2
                self.assertEqual(self.header(1).strip(),
                                 "%s  %s" % (self.db.message(0x21 if mode == "SC" else 0x22), "Dishwashers"))
                self.pick("Model", wait_for="Model\u2500")
                term.send("Enter")
                term.wait_for(viewer_title)
                term.send("Esc", "Esc", "Esc")
                self.answer_exit_question("N")
                term.wait_for("Variant")  # the mode comes back after a refused exit
                term.send("Esc")
                self.leave(0)
                self.term = None

    def test_one_group_skips_the_group_list(self):
        term = self.main_menu("/B", "DSH")
        self.choose(0x21)
        term.wait_for("Variant", row=9)  # the type list where the group list would stand
        self.assertNotIn("Product groups", "\n".join(term.rows()))
        self.assertEqual(self.header(1).rstrip()[-11:], "Dishwashers")
        term.send("Esc")
        self.wait_for_menu()
        self.assertEqual(self.header(1).strip(), "")  # the menu's main window has no header rows
        term.send("Esc")
        self.leave(0)

    def test_two_groups(self):
        term = self.main_menu("/B", "DSH", "DSHX")
        self.choose(0x21)
        term.wait_for("Dishwashers", row=8)
        # Each code gives the first group whose code agrees in its first three characters.
        self.assertEqual(term.text(8, 3, 11), "Dishwashers")
        self.assertEqual(term.text(9, 3, 11), "Dishwashers")
        self.assertEqual(term.text(10, 2, 13), "\u2514" + "\u2500" * 11 + "\u2518")
        term.send("Esc", "Esc")
        self.leave(0)

    def test_unknown_second_group_ends_when_the_group_list_is_built(self):
        term = self.main_menu("/B", "DSH", "ZZ")
        self.choose(0x21)
        self.assertEqual(term.wait_exit(), 1)
        self.assertIn(b"Unknown bg: ZZ", term.output)


if __name__ == "__main__":
    unittest.main()
