"""Vantor on the sample database, in a pseudo-terminal: the start-up refusals and their exit
statuses, the introduction, the main menu, the cure view road and the information view.

Expected texts are read from the sample database itself (dbfread), so the tests follow its
contents rather than repeat them.
"""

import os
import shutil
import subprocess
import tempfile
import unittest

import dbfread

import screen_harness

VANTOR = os.environ["VANTOR"]
MAKE_SAMPLE_DB = os.environ["MAKE_SAMPLE_DB"]

# Where the screens stand: the main window's interior starts at screen row 1, column 1.
INTRO_ROW, INTRO_COLUMN = 3, 7
VIEWER_TOP = 7               # the viewer's frame, screen rows 7 to 23
VIEWER_TEXT_ROW = 8          # its first page line
VIEWER_STATUS_ROW = 8 + 12   # interior row 12
USAGE = ("Usage:\n  vantor [/B bg (up to 10)] [/L language] [/M mode] [/N] [/P] [/T target]\n"
         "To print version:\n  vantor /V\n")


def read_table(directory, name):
    """The records of a table whose file name matches NAME case-blind."""
    for entry in os.listdir(directory):
        if entry.upper() == name.upper() + ".DBF":
            return list(dbfread.DBF(os.path.join(directory, entry), encoding="cp437",
                                    char_decode_errors="replace"))
    raise AssertionError("no table " + name)


def as_text(value):
    if value is None:
        return ""
    if hasattr(value, "strftime"):
        return value.strftime("%Y%m%d")
    return str(value).rstrip()


class SampleDatabase:
    """One sample database for a test class; vantor's first start there makes its index files."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="vantor-screens-")
        self.path = os.path.join(self.root, "db")
        subprocess.run([MAKE_SAMPLE_DB, self.path], check=True, stdout=subprocess.DEVNULL)

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def groups(self):
        return sorted(((as_text(r["BG_DESCR"]), as_text(r["BG_CODE"])) for r in read_table(self.path, "BGS")),
                      key=lambda group: group[0].lower())

    def last_update(self, language="EN"):
        for record in read_table(self.path, "LASTUPD"):
            if as_text(record["LG_ID"]) == language:
                day = as_text(record["LASTUPD"])
                return "%s-%s-%s" % (day[0:4], day[4:6], day[6:8]) if day else ""
        return ""


def run_plain(args, cwd):
    """Runs vantor without a terminal; its exit status and standard output."""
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
        eleven = ["/B"] + list("abcdefghijk")
        cases = [
            ("version", ["/V"], 0, "Vantor V2.4.5 dBase (native dBASE IV engine)\n"),
            ("unknown option", ["/X"], 1, USAGE),
            ("option C", ["/C", "A"], 1, USAGE),
            ("bare argument before a group", ["xyz"], 1, USAGE),
            ("value option without its value", ["/B", "TV", "/L"], 1, USAGE),
            ("too many groups", eleven, 1, "Too many bg arguments (max. 10)\n"),
            ("unknown mode", ["/M", "foo"], 1, "Unknown mode: foo\n"),
            ("version before the mode check", ["/M", "foo", "/V"], 0,
             "Vantor V2.4.5 dBase (native dBASE IV engine)\n"),
            ("missing library file", ["/L", "de"], 1, "\nLanguage version DE not available.\n"),
            ("language that names no file", ["/L", "../EN"], 1, "\nLanguage version ../EN not available.\n"),
        ]
        for name, args, status, text in cases:
            with self.subTest(name):
                got_status, output = run_plain(args, self.db.path)
                self.assertEqual(got_status, status)
                self.assertEqual(output, text)

    def test_unknown_group(self):
        status, output = run_plain(["/B", "ZZ"], self.db.path)
        self.assertEqual(status, 1)
        self.assertTrue(output.startswith("Initializing Vantora II .....\n"), output)
        self.assertTrue(output.endswith("\nUnknown bg: ZZ\n"), output)

    def test_language_refused_before_any_file_is_touched(self):
        before = sorted(os.listdir(self.db.path))
        run_plain(["/L", "DE"], self.db.path)
        self.assertEqual(sorted(os.listdir(self.db.path)), before)


class VantorScreens(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.db = SampleDatabase()
        # The first start makes the missing index files, before the screen comes up.
        status, output = run_plain(["/B", "ZZ"], cls.db.path)
        assert "Verifying/Making indexes; please wait ..." in output, output

    @classmethod
    def tearDownClass(cls):
        cls.db.remove()

    def setUp(self):
        self.term = None

    def tearDown(self):
        if self.term is not None:
            self.term.close()

    def start(self, *args):
        self.term = screen_harness.start([VANTOR] + list(args), cwd=self.db.path, env={"CWMOUSE": "NO"})
        self.term.wait_for("Last central update")
        return self.term

    def enter_main_menu(self, *args):
        term = self.start(*args)
        term.send("Enter")
        term.wait_for("Information view")
        return term

    def leave(self, expected_status=0):
        self.term.wait_for("Leave the program?")
        self.term.send("Y")
        self.assertEqual(self.term.wait_exit(), expected_status)

    def pick_group(self, description):
        term = self.term
        term.wait_for("Product groups")
        for _ in range(self.position_of(description)):
            term.send("Down")
        term.send("Enter")

    def position_of(self, description):
        return [text for text, _ in self.db.groups()].index(description)

    # --- introduction and exit ----------------------------------------------------------------

    def test_introduction_and_last_update_line(self):
        term = self.start()
        with open(os.path.join(self.db.path, "intro_EN.txt"), encoding="cp437") as intro:
            lines = intro.read().split("\n")[:17]
        for number, line in enumerate(lines):
            with self.subTest(line=number):
                self.assertEqual(term.text(INTRO_ROW + number, INTRO_COLUMN, 66), line[:66].ljust(66))
        update = " Last central update: %10.10s " % self.db.last_update()
        self.assertEqual(term.text(21, 7, len(update)), update)
        beside = " Enter=start  Esc=leave "
        self.assertEqual(term.text(21, 73 - len(beside), len(beside)), beside)

    def test_escape_at_the_introduction_then_yes_ends_with_status_one(self):
        self.start()
        self.term.send("Esc")
        self.leave(expected_status=1)

    def test_refused_exit_at_the_introduction_keeps_it(self):
        term = self.start()
        term.send("Esc")
        term.wait_for("Leave the program?")
        term.send("N")
        term.send("Enter")
        term.wait_for("Information view")

    def test_main_menu_holds_three_entries_and_escape_asks_to_leave(self):
        term = self.enter_main_menu()
        self.assertEqual(term.text(3, 3, 14), "Selection date")
        self.assertEqual(term.text(4, 3, 9), "Cure view")
        self.assertEqual(term.text(5, 3, 16), "Information view")
        self.assertNotIn("Print", "\n".join(term.rows()))
        self.assertNotIn("Edit", "\n".join(term.rows()))
        term.send("Esc")
        term.wait_for("Leave the program?")
        term.send("N")
        term.wait_for("Information view")
        term.send("Esc")
        self.leave(expected_status=0)

    # --- the cure view road ---------------------------------------------------------------------

    def test_group_list_sorted_by_description(self):
        term = self.enter_main_menu()
        term.send("Down", "Enter")
        term.wait_for("Product groups")
        groups = self.db.groups()
        width = max(len(text) for text, _ in groups) + 2
        for number, (text, _) in enumerate(groups):
            with self.subTest(group=text):
                self.assertEqual(term.text(8 + number, 3, len(text)), text)
        self.assertIn("Cure view", term.row(1)[31:61])
        self.assertEqual(term.row(1)[31:61].strip(), "Cure view")
        self.assertTrue(width >= 15)

    def test_cure_view_road(self):
        term = self.enter_main_menu()
        term.send("Down", "Enter")
        self.pick_group("Television sets")
        term.wait_for("Identifier type")
        self.assertIn("Television sets", term.row(1))
        # The identifier types sorted by label: Chassis, Model.
        term.send("Down", "Enter")
        term.wait_for("Model")
        term.send("Enter")
        term.wait_for("Categories")
        identifier = term.row(2)[2:].split("=")[1].strip()
        self.assertTrue(identifier, term.dump())
        self.assertTrue(term.row(2).startswith("   Model    = "), term.dump())
        term.send("Enter")
        term.wait_for("Symptoms")
        self.assertTrue(term.row(4).startswith("   Symptom : "), term.dump())
        term.send("Enter")
        term.wait_for("Cures")
        self.check_viewer(term)
        # Escape goes back up the chain, one list at a time.
        term.send("Esc")
        term.wait_for("Symptoms")
        self.assertEqual(term.row(5)[2:78].strip(), "")
        term.send("Esc", "Esc", "Esc", "Esc", "Esc")
        term.wait_for("Information view")
        term.send("Esc")
        self.leave()

    def check_viewer(self, term):
        status = term.row(VIEWER_STATUS_ROW)
        self.assertIn("( 1/", status, term.dump())
        count = int(status.split("( 1/")[1].split(")")[0])
        caption = term.row(VIEWER_TOP)
        self.assertIn("Cures", caption)
        if count > 1:
            term.send("PgDn")
            self.assertIn("( 2/%d )" % count, term.row(VIEWER_STATUS_ROW))
            term.send("PgUp")
            self.assertIn("( 1/%d )" % count, term.row(VIEWER_STATUS_ROW))
            term.send("PgUp")
            self.assertIn("( 1/%d )" % count, term.row(VIEWER_STATUS_ROW))
        else:
            self.assertEqual(status[3:3 + 74].rstrip(), (" ( 1/1 ) ").rjust(74).rstrip())
