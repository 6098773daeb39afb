"""Vantor's edits that span several identifiers, in a pseudo-terminal: a changed text that holds
for the identifiers the user marks, deleting a record through the number list, new product
identifiers, and the symptom menu. Each test works on its own copy of a sample database to which
the fixture below adds local records linked to three and to twelve identifiers, and checks the
tables afterwards (dbfread).
"""

import datetime
import os
import shutil
import subprocess
import tempfile
import time
import unittest

import screen_harness
from test_vantor_screens import SampleDatabase, read_table, text_of

VANTOR = os.environ["VANTOR"]
TABLE_APPEND = os.environ["TABLE_APPEND"]

TODAY = datetime.date.today().strftime("%Y%m%d")

# Television sets: two identifier types (Model, Chassis). The three identifiers of cure and
# information 900010 mix both kinds; cure 900011 has twelve.
THREE = ["CH-14", "OR-3200", "VT-3240"]
TWELVE = ["CH-11A", "CH-30", "LX-5500", "LX-5510", "LX-6502", "OR-2801", "OR-3200", "VT-3210", "VT-3240",
          "VT-3260", "VT-4255", "VT-4260"]
OLD_TEXT = "Local cure for three identifiers.\nSecond line of it."
LONG_SYMPTOM = "Picture shrinks to a narrow band after an hour use"  # 50 characters

FIXTURE = {
    "CURTVEN": ["900010|%s|A|20250201|" % OLD_TEXT.replace("\n", "\\n"),
                "900011|Local cure for twelve identifiers.|A|20250201|",
                "900012|Local cure under a symptom of its own.|A|20250201|",
                "900013|First cure of the green line.|A|20250201|",
                "900014|Second cure of the green line.|A|20250201|",
                "900015|Local cure of an identifier the change log lacks.|A|20250201|"],
    "INFTVEN": ["900010|Local information for three identifiers.|A|20250201|"],
    "SCDTVEN": ["%s|B|0010|900010" % i for i in THREE]
               + ["%s|B|0020|900011" % i for i in TWELVE]
               + ["VT-4260|B|9000|900012", "LX-5500|B|9001|900013", "VT-3210|B|9001|900014",
                  "VT-3240|B|0030|900015", "XX-999|B|0030|900015"],
    "INDTVEN": ["%s|900010" % i for i in THREE],
    "RSTTVEN": ["900012|Only sets built in 2024"],
    "SYMTVEN": ["9000|B|Picture flickers after warm-up", "9001|B|Thin green line on the screen",
                "9002|B|%s" % LONG_SYMPTOM, "9000|F|Stand wobbles on the table"],
    # The chassis as a local identifier of its own, so the edit lists offer it.
    "PICTVEN": ["|CH-14||A||20250201||Y"],
    # The information's primary identifiers in its change log.
    "PIITVEN": ["VT-3240|CH-11B|A||20250201||Y|", "OR-3200|CH-30|A||20250201||Y|"],
    "SCDWMEN": ["WF-999|D|901|900002"],
}


class EditDatabase:
    """The sample database with the fixture, its index files made by a first start; each test
    takes a copy."""

    template = None

    @classmethod
    def make_template(cls):
        if cls.template is None:
            cls.template = SampleDatabase()
            for table, rows in FIXTURE.items():
                subprocess.run([TABLE_APPEND, table], input="\n".join(rows) + "\n", text=True,
                               cwd=cls.template.path, check=True)
            subprocess.run([VANTOR, "/B", "ZZ"], cwd=cls.template.path, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
        return cls.template

    def __init__(self):
        template = self.make_template()
        self.root = tempfile.mkdtemp(prefix="vantor-edits-")
        self.path = os.path.join(self.root, "db")
        shutil.copytree(template.path, self.path)
        self.message = template.message

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def table(self, name):
        return read_table(self.path, name)

    def links(self, group, number, family="SCD"):
        """The identifiers linked to the record NUMBER, sorted."""
        field = "CURE_ID" if family == "SCD" else "INFO_ID"
        return sorted(text_of(r["PRODUCT_ID"]) for r in self.table(family + group + "EN") if r[field] == number)

    def record_texts(self, group, family="CUR"):
        field = "CURE_ID" if family == "CUR" else "INFO_ID"
        return {r[field]: memo(r["DESCR"]) for r in self.table(family + group + "EN")}

    def record(self, group, number, family="CUR"):
        field = "CURE_ID" if family == "CUR" else "INFO_ID"
        return next((r for r in self.table(family + group + "EN") if r[field] == number), None)


def memo(value):
    return (value or "").rstrip("\x00\x1a")


class EditTest(unittest.TestCase):
    def setUp(self):
        self.db = EditDatabase()
        self.term = None

    def tearDown(self):
        if self.term is not None:
            self.term.close()
        self.db.remove()

    def fresh_database(self):
        self.db.remove()
        self.db = EditDatabase()

    # --- the road --------------------------------------------------------------------------

    def start(self):
        self.term = screen_harness.start([VANTOR], cwd=self.db.path, env={"CWMOUSE": "NO"})
        self.term.wait_for("Last central update")
        self.term.send("Enter")
        self.term.wait_for(self.db.message(0x21))
        return self.term

    def pick(self, text, wait_for=None):
        """Chooses the entry of the shown list that begins with TEXT (typed-prefix search)."""
        self.term.send(text, "Enter")
        if wait_for:
            self.term.wait_for(wait_for)

    def command(self, message, group):
        """Runs a main-menu command for a group."""
        self.start()
        self.pick(self.db.message(message), wait_for="Product groups")
        self.pick(group)

    def edit_menu(self, message, entry, group="Television sets"):
        self.command(message, group)
        self.back_in_edit_menu()
        self.pick(self.db.message(entry))

    def edit_cure_text_by_number(self, number, typed="X"):
        """Edit via cure number: the cure's text with TYPED in front, stored with F10."""
        self.edit_menu(0x38, 0x3f)
        self.term.wait_for(self.db.message(0x47))
        self.pick(number, wait_for=self.db.message(0x5d))
        self.pick(self.db.message(0x5d))
        self.store_in_editor(typed)

    def store_in_editor(self, typed):
        self.term.wait_for(self.db.message(0x4f).strip(), row=24)
        self.term.send(typed, "F10")

    def back_in_edit_menu(self):
        """Waits until the flow has ended and the edit menu shows again."""
        self.term.wait_for(self.db.message(0x3d))

    def wait_gone(self, text, timeout=5.0):
        deadline = time.monotonic() + timeout
        while text in "\n".join(self.term.rows()):
            if time.monotonic() > deadline:
                raise AssertionError("%r stayed on the screen:\n%s" % (text, self.term.dump()))
            self.term.pump()

    def shows(self, text, timeout):
        deadline = time.monotonic() + timeout
        while text not in "\n".join(self.term.rows()):
            if time.monotonic() > deadline:
                return False
            self.term.pump()
        return True

    def leave(self):
        """Escape back to the main menu and leave the program. Each Escape goes one level up; one
        that comes after the exit question answers it with no, and the next asks it again."""
        for _ in range(12):
            self.term.send("Esc")
            if self.shows("Leave the program?", 0.4):
                break
        self.term.wait_for("Leave the program?")
        self.term.send("Y")
        self.assertEqual(self.term.wait_exit(), 0)

    # --- the identifier list ---------------------------------------------------------------

    def list_entry(self, index):
        """Entry INDEX of the identifier list ("ALL" is 0), as shown."""
        return self.term.text(9 + index, 51, 14).rstrip()

    def wait_for_identifier_list(self, lead):
        self.term.wait_for(lead, row=8)

    def answer_form(self, yes):
        """The confirmation form: Yes is its first choice."""
        self.term.wait_for(self.db.message(0x8051))
        self.term.send(*(["Enter"] if yes else ["Down", "Enter"]))

    def answer_box(self, yes):
        self.term.wait_for("Are you sure?")
        self.term.send("Y" if yes else "N")


class EditedText(EditTest):
    LEAD_CURE = " Just edited cure number 900010 is hooked "  # the formatted line cut at 42

    def edit_three(self):
        self.edit_cure_text_by_number("900010")
        self.wait_for_identifier_list(self.LEAD_CURE)

    def test_one_identifier_asks_only_the_confirmation(self):
        original = self.db.record_texts("TV")["900003"]
        for yes in (False, True):
            with self.subTest(yes=yes):
                self.edit_cure_text_by_number("900003")
                self.answer_form(yes)
                self.back_in_edit_menu()
                self.leave()
                texts = self.db.record_texts("TV")
                self.assertEqual(texts["900003"], "X" + original if yes else original)
                self.assertNotIn("900016", texts)

    def test_explaining_lines_and_list(self):
        self.edit_three()
        self.assertEqual(self.term.text(8, 4, 43), self.LEAD_CURE + "\u2591")
        self.assertEqual(self.term.text(9, 4, 42), " up to the listed product identifiers.   ".ljust(42))
        self.assertEqual(self.term.text(12, 4, 42), " " * 42)
        self.assertEqual(self.term.text(18, 4, 42), " Press ESC to cancel action.             ".ljust(42))
        # The cure's first link is a chassis: the record's detail makes "****" the secondary
        # identifier, and the list is titled with its label.
        self.assertIn("Chassis", self.term.text(8, 50, 16))
        self.assertEqual([self.list_entry(i) for i in range(4)], ["ALL"] + THREE)
        self.term.send("Esc")
        self.leave()

    def test_two_of_three_marked_move_to_a_new_record(self):
        self.edit_three()
        self.term.send("Down", "F5", "Down", "F5", "Enter")
        self.back_in_edit_menu()
        self.leave()
        texts = self.db.record_texts("TV")
        self.assertEqual(texts["900010"], OLD_TEXT)
        self.assertEqual(texts["900016"], "X" + OLD_TEXT)
        self.assertEqual(self.db.links("TV", "900010"), ["VT-3240"])
        self.assertEqual(self.db.links("TV", "900016"), ["CH-14", "OR-3200"])
        new = self.db.record("TV", "900016")
        self.assertEqual(text_of(new["EXP_STATUS"]), "A")
        self.assertEqual(text_of(new["CHANGE_DAT"]), TODAY)
        # The secondary identifier was linked as a secondary one: its side of the change log.
        chassis = [r for r in self.db.table("PICTVEN") if text_of(r["S_PRD_ID"]) == "CH-14"]
        self.assertIn(TODAY, [text_of(r["S_DATE"]) for r in chassis])
        self.assertFalse([r for r in self.db.table("PICTVEN") if text_of(r["P_PRD_ID"]) == "CH-14"])

    def test_every_identifier_or_all_replaces_the_text(self):
        for name, keys in (("one by one", ["Down", "F5", "Down", "F5", "Down", "F5"]), ("ALL", ["F5"])):
            with self.subTest(name):
                self.fresh_database()
                self.edit_three()
                self.term.send(*keys, "Enter")
                self.back_in_edit_menu()
                self.leave()
                texts = self.db.record_texts("TV")
                self.assertEqual(texts["900010"], "X" + OLD_TEXT)
                self.assertNotIn("900016", texts)
                self.assertEqual(self.db.links("TV", "900010"), THREE)
                self.assertEqual(text_of(self.db.record("TV", "900010")["EXP_STATUS"]), "E")

    def test_all_with_others_is_refused_and_clears_the_marks(self):
        self.edit_three()
        self.term.send("F5", "Down", "F5", "Enter")
        self.term.wait_for(self.db.message(0x44))
        self.term.send("Enter")
        self.wait_for_identifier_list(self.LEAD_CURE)
        self.term.send("Enter")  # the marks are gone: nothing is stored
        self.back_in_edit_menu()
        self.leave()
        self.assertEqual(self.db.record_texts("TV")["900010"], OLD_TEXT)
        self.assertEqual(self.db.links("TV", "900010"), THREE)

    def test_shift_f5_marks_and_moves_on_and_f5_unmarks(self):
        self.edit_three()
        self.term.send("Down", "ShiftF5", "ShiftF5", "Up", "F5", "Enter")
        self.back_in_edit_menu()
        self.leave()
        self.assertEqual(self.db.links("TV", "900010"), ["OR-3200", "VT-3240"])
        self.assertEqual(self.db.links("TV", "900016"), ["CH-14"])

    def test_escape_and_enter_without_marks_store_nothing(self):
        before = self.db.table("CURTVEN")
        for keys in (["Esc"], ["Enter"]):
            with self.subTest(keys=keys):
                self.edit_three()
                self.term.send(*keys)
                self.back_in_edit_menu()
                self.leave()
                self.assertEqual(self.db.table("CURTVEN"), before)
                self.assertEqual(self.db.links("TV", "900010"), THREE)

    def test_twelve_identifiers_beyond_the_rows_of_the_box(self):
        for marked, kept in ((12, None), (9, TWELVE[9:])):
            with self.subTest(marked=marked):
                self.edit_cure_text_by_number("900011")
                self.wait_for_identifier_list(" Just edited cure number 900011 is hooked ")
                self.assertEqual(self.list_entry(9), TWELVE[8])  # ten rows: ALL and nine
                self.term.send("Down", *["ShiftF5"] * marked, "Enter")
                self.back_in_edit_menu()
                self.leave()
                texts = self.db.record_texts("TV")
                if kept is None:
                    self.assertEqual(texts["900011"], "XLocal cure for twelve identifiers.")
                    self.assertEqual(self.db.links("TV", "900011"), TWELVE)
                else:
                    self.assertEqual(self.db.links("TV", "900011"), kept)
                    self.assertEqual(self.db.links("TV", "900016"), TWELVE[:9])
                    self.assertEqual(texts["900016"], "XXLocal cure for twelve identifiers.")

    def test_a_secondary_identifier_current(self):
        self.edit_menu(0x38, 0x3e)
        self.pick("Chassis", wait_for="Chassis\u2500")
        self.pick("CH-14", wait_for="Categories")
        self.pick("Picture", wait_for=self.db.message(0x01))
        self.pick("No picture", wait_for=self.db.message(0x47))
        self.pick("900010", wait_for=self.db.message(0x5d))
        self.pick(self.db.message(0x5d))
        self.store_in_editor("X")
        self.wait_for_identifier_list(self.LEAD_CURE)
        self.assertIn("Chassis", self.term.text(8, 50, 16))
        self.term.send("Down", "F5", "Down", "Down", "F5", "Enter")
        self.wait_gone(self.LEAD_CURE)
        self.leave()
        self.assertEqual(self.db.links("TV", "900010"), ["OR-3200"])
        self.assertEqual(self.db.links("TV", "900016"), ["CH-14", "VT-3240"])
        models = [r for r in self.db.table("PICTVEN") if text_of(r["P_PRD_ID"]) == "VT-3240"]
        self.assertTrue(models)
        self.assertTrue(all(text_of(r["P_DATE"]) == TODAY for r in models))

    def test_an_information_for_some_identifiers(self):
        self.edit_menu(0x39, 0x40)
        self.term.wait_for(self.db.message(0x45))
        self.pick("900010")
        self.store_in_editor("X")
        self.wait_for_identifier_list(" Just edited info number 900010 is hooked ")
        self.term.send("End", "F5", "Enter")
        self.back_in_edit_menu()
        self.leave()
        self.assertEqual(self.db.links("TV", "900010", "IND"), ["CH-14", "OR-3200"])
        self.assertEqual(self.db.links("TV", "900011", "IND"), ["VT-3240"])
        self.assertEqual(self.db.record_texts("TV", "INF")["900011"], "XLocal information for three identifiers.")


class DeleteByNumber(EditTest):
    def delete_cure(self, number, group="Television sets"):
        self.edit_menu(0x38, 0x42, group)
        self.term.wait_for(self.db.message(0x47))
        self.pick(number, wait_for=self.db.message(0x5a))
        self.pick(self.db.message(0x5a))

    def test_one_identifier_takes_record_restriction_and_symptom(self):
        for yes in (False, True):
            with self.subTest(yes=yes):
                self.delete_cure("900012")
                self.term.wait_for("Cure Number 900012 and its restriction will be deleted.")
                self.answer_box(yes)
                self.back_in_edit_menu()
                self.leave()
                gone = not yes
                self.assertEqual(self.db.record("TV", "900012") is not None, gone)
                self.assertEqual(self.db.links("TV", "900012"), [] if yes else ["VT-4260"])
                self.assertEqual(any(r["CURE_ID"] == "900012" for r in self.db.table("RSTTVEN")), gone)
                symptoms = [(r["CAT_ID"], r["SYMPTOM_ID"]) for r in self.db.table("SYMTVEN")]
                self.assertEqual(("B", "9000") in symptoms, gone)

    def test_two_of_three_lose_their_links(self):
        self.delete_cure("900010")
        self.term.wait_for(" Selected cure number 900010 is hooked    ", row=8)
        self.assertEqual(self.term.text(11, 4, 42), " the cure is to be deleted.              ".ljust(42))
        self.term.send("Down", "F5", "Down", "F5", "Enter")
        self.back_in_edit_menu()
        self.leave()
        self.assertEqual(self.db.links("TV", "900010"), ["VT-3240"])
        self.assertEqual(self.db.record_texts("TV")["900010"], OLD_TEXT)

    def test_all_twelve_one_by_one_delete_the_record(self):
        self.delete_cure("900011")
        self.term.wait_for(" Selected cure number 900011 is hooked    ", row=8)
        self.term.send("Down", *["ShiftF5"] * 12, "Enter")
        self.back_in_edit_menu()
        self.leave()
        self.assertIsNone(self.db.record("TV", "900011"))
        self.assertEqual(self.db.links("TV", "900011"), [])
        self.assertIn(("B", "0020"), [(r["CAT_ID"], r["SYMPTOM_ID"]) for r in self.db.table("SYMTVEN")])

    def test_an_information_through_all(self):
        self.edit_menu(0x39, 0x43)
        self.term.wait_for(self.db.message(0x45))
        self.pick("900010", wait_for=self.db.message(0x5b))
        self.pick(self.db.message(0x5b))
        self.term.wait_for(" Selected info number 900010 is hooked    ", row=8)
        self.term.send("F5", "Enter")
        self.back_in_edit_menu()
        self.leave()
        self.assertIsNone(self.db.record("TV", "900010", "INF"))
        self.assertEqual(self.db.links("TV", "900010", "IND"), [])

    def test_an_identifier_missing_from_the_change_log_is_skipped(self):
        self.delete_cure("900015")
        self.term.wait_for(" Selected cure number 900015 is hooked    ", row=8)
        self.term.send("F5", "Enter")
        self.term.wait_for(self.db.message(0x6c))
        self.assertIn("XX-999", "\n".join(self.term.rows()))
        self.term.send("Enter")
        self.back_in_edit_menu()
        self.leave()
        self.assertEqual(self.db.links("TV", "900015"), ["XX-999"])
        self.assertIsNotNone(self.db.record("TV", "900015"))

    def test_one_identifier_type_unlinks_without_a_lookup(self):
        # WF-999, linked to cure 900002 beside WX-1400 and WF-714S, has no change-log row: with one
        # identifier type it is unlinked as a primary identifier all the same.
        self.delete_cure("900002", group="Washing machines")
        self.term.wait_for(" Selected cure number 900002 is hooked    ", row=8)
        self.term.send("F5", "Enter")
        self.back_in_edit_menu()
        self.leave()
        self.assertIsNone(self.db.record("WM", "900002"))
        self.assertEqual(self.db.links("WM", "900002"), [])


class IdentifierEntry(EditTest):
    def pairs(self, group):
        return [(text_of(r["P_PRD_ID"]), text_of(r["S_PRD_ID"])) for r in self.db.table("PRDID" + group)]

    def field(self, row):
        return self.term.text(row, 2, 35)

    def test_one_identifier_type(self):
        before = self.pairs("WM")
        self.command(0x4b, "Washing machines")
        self.term.wait_for(" Model : ", row=7)
        self.term.send("WF-900", "Enter")
        self.answer_form(True)
        self.term.wait_for(" Model : " + " " * 26, row=7)  # emptied for the next one
        self.term.send("WF-901", "Enter")
        self.answer_form(False)
        self.term.wait_for(" Model : WF-901", row=7)  # kept
        self.term.send("Esc")
        self.leave()
        self.assertEqual(self.pairs("WM"), before + [("WF-900", "")])

    def test_existing_and_empty_identifiers_are_refused(self):
        before = self.pairs("WM")
        self.command(0x4b, "Washing machines")
        self.term.wait_for(" Model : ", row=7)
        for typed, message in (("WF-612", 0x52), ("", 0x6b), ("   ", 0x6b)):
            with self.subTest(typed=typed):
                self.term.send(typed, "Enter")
                self.term.wait_for(self.db.message(message))
                self.term.send("Enter")
                self.term.wait_for(" Model : " + typed, row=7)
                self.term.send(*["Backspace"] * len(typed))
        self.term.send("Esc")
        self.leave()
        self.assertEqual(self.pairs("WM"), before)

    def test_two_identifier_types(self):
        before = self.pairs("TV")
        self.command(0x4b, "Television sets")
        self.term.wait_for(" Chassis : ", row=7)
        self.term.send("CH-99", "Enter")
        self.term.wait_for(" Model : ", row=12)
        self.term.send("Ins")
        self.term.wait_for("Model\u2500")
        primaries = sorted({p for p, _ in before}, key=str.lower)
        shown = [self.term.text(8 + i, 51, 12).rstrip() for i in range(min(len(primaries), 11))]
        self.assertEqual(shown, primaries[:11])
        self.pick("OR-3")
        self.term.wait_for(" Model : OR-3200", row=12)
        self.term.send("Enter")
        self.answer_form(True)
        self.term.wait_for(" Chassis : " + " " * 24, row=7)
        # An empty part of the pair is refused; Escape in the primary field ends the dialog.
        self.term.send("CH-98", "Enter")
        self.term.wait_for(" Model : ", row=12)
        self.term.send("Enter")
        self.term.wait_for(self.db.message(0x6b))
        self.term.send("Enter")
        self.term.wait_for(" Chassis : CH-98", row=7)
        self.term.send("Enter")
        self.term.wait_for(" Model : ", row=12)
        self.term.send("Esc")
        self.term.wait_for("Product groups")
        self.leave()
        self.assertEqual(self.pairs("TV"), before + [("OR-3200", "CH-99")])


class SymptomMenu(EditTest):
    def symptom_menu(self, category, symptom):
        self.command(0x4c, "Television sets")
        self.term.wait_for("Categories")
        self.pick(category, wait_for=self.db.message(0x01))
        self.pick(symptom, wait_for="Merge Symptoms")

    def symptoms(self):
        return {(r["CAT_ID"], r["SYMPTOM_ID"]): text_of(r["DESCR"]) for r in self.db.table("SYMTVEN")}

    def test_edit_symptom_text(self):
        self.symptom_menu("Picture", "Thin green")
        self.pick("Edit Symptom")
        self.term.wait_for("Thin green line on the screen", row=20)
        self.term.send("Esc")  # the menu stays
        self.pick("Edit Symptom")
        self.term.wait_for("Thin green line on the screen", row=20)
        self.term.send(" (new)", "Enter")
        self.answer_form(True)
        self.wait_gone("Merge Symptoms")
        self.leave()
        self.assertEqual(self.symptoms()[("B", "9001")], "Thin green line on the screen (new)")
        for number in ("900013", "900014"):
            record = self.db.record("TV", number)
            self.assertEqual(text_of(record["EXP_STATUS"]), "S")
            self.assertEqual(text_of(record["CHANGE_DAT"]), TODAY)

    def merge_window_columns(self):
        """The first and last column of the merge window: the corners of the frame row that holds
        its caption."""
        for row in range(25):
            line = self.term.row(row)
            at = line.find("   Merge Symptoms   ")
            if at >= 0:
                left = max(line.rfind(corner, 0, at) for corner in "\u2554\u2552\u2553\u250c")
                right = min(i for i in (line.find(corner, at) for corner in "\u2557\u2555\u2556\u2510") if i >= 0)
                return left, right
        raise AssertionError("no merge window:\n" + self.term.dump())

    def test_merge_into_another_symptom(self):
        self.symptom_menu("Picture", "Thin green")
        self.pick("Merge Symptoms", wait_for="Picture flickers")
        self.pick("Picture flickers", wait_for="will be transferred to Symptom:")
        self.assertEqual(self.merge_window_columns(), (20, 59))  # 40 columns, centred
        self.term.send("Y")
        self.wait_gone("will be transferred to Symptom:")
        self.leave()
        self.assertNotIn(("B", "9001"), self.symptoms())
        rows = [(r["CURE_ID"], r["SYMPTOM_ID"]) for r in self.db.table("SCDTVEN") if r["CAT_ID"] == "B"]
        self.assertEqual(sorted(c for c, s in rows if s == "9000"), ["900012", "900013", "900014"])
        self.assertFalse([c for c, s in rows if s == "9001"])

    def test_merge_window_of_a_long_text_and_a_declined_merge(self):
        self.symptom_menu("Picture", "Picture shrinks")
        self.pick("Merge Symptoms", wait_for="Picture flickers")
        self.pick("Picture flickers", wait_for="will be transferred to Symptom:")
        self.assertEqual(self.merge_window_columns(), (12, 67))  # 56 columns
        self.assertIn(LONG_SYMPTOM, "\n".join(self.term.rows()))
        before = self.symptoms()
        self.term.send("N")  # the list stays for another choice
        self.wait_gone("will be transferred to Symptom:")
        self.term.wait_for("Picture flickers")
        self.term.send("Esc")
        self.leave()
        self.assertEqual(self.symptoms(), before)

    def test_merge_into_itself_and_without_other_symptoms(self):
        before = self.symptoms()
        self.symptom_menu("Picture", "Thin green")
        self.pick("Merge Symptoms", wait_for="Picture flickers")
        self.pick("Thin green", wait_for="will be transferred to Symptom:")
        self.term.send("Y")  # nothing is merged; back in the symptom list
        self.wait_gone("Merge Symptoms")
        self.term.send("Esc")
        self.wait_gone("Thin green")
        self.pick("Door", wait_for="Stand wobbles")
        self.pick("Stand wobbles", wait_for="Merge Symptoms")
        self.pick("Merge Symptoms", wait_for=self.db.message(0x53))
        self.term.send("Enter")
        self.leave()
        self.assertEqual(self.symptoms(), before)


if __name__ == "__main__":
    unittest.main()
