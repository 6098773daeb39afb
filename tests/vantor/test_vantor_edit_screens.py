"""Vantor's edit flows on the sample database, in a pseudo-terminal: new cures with new symptoms,
new informations, copies to another identifier, restriction edits, deletions, the list of local
numbers. Every test works on a database of its own and ends by reading the tables back with
dbfread, as another dBASE reader sees them.
"""

import datetime
import time
import unittest

from test_vantor_screens import SampleDatabase, ScreenTest, run_plain, text_of

GROUP = "Washing machines"
CODE = "WM"
CATEGORY = "D"

# The edit menu's entries (application messages) for cures and for informations, in order; the
# menu's box stands at row 11, column 32, its entries from row 12.
CURE_MODES = [0x3c, 0x3d, 0x3e, 0x3f, 0x41, 0x42]
INFO_MODES = [0x3c, 0x3d, 0x3e, 0x40, 0x41, 0x43]
EDIT_MENU_ROW = 12

NEW_SYMPTOM_ROW = 19
RESTRICTION_ROW = 20
EDITOR_LABEL_ROW = 7


def today():
    return datetime.date.today().strftime("%Y%m%d")


def memo(value):
    """A memo text as dbfread gives it: it reads 8 bytes past a dBASE IV memo, the length of the
    block header that the stored length counts."""
    return value.rstrip("\x00")


class EditScreenTest(ScreenTest):
    """Each test on a fresh sample database whose index files the first start has made."""

    @classmethod
    def setUpClass(cls):
        pass

    @classmethod
    def tearDownClass(cls):
        pass

    def setUp(self):
        super().setUp()
        self.db = SampleDatabase()
        self.addCleanup(self.db.remove)
        run_plain(["/B", "ZZ"], self.db.path)

    # --- reading the tables back -------------------------------------------------------------

    def rows(self, family):
        return self.db.table(family + CODE + "EN")

    def cure(self, number):
        found = [r for r in self.rows("CUR") if r["CURE_ID"] == number]
        return found[0] if found else None

    def links(self, family, number):
        field = "CURE_ID" if family == "SCD" else "INFO_ID"
        return sorted(text_of(r["PRODUCT_ID"]) for r in self.rows(family) if r[field] == number)

    def restrictions(self, number):
        return [text_of(r["DESCR"]) for r in self.rows("RST") if r["CURE_ID"] == number]

    def numbers(self, family):
        field = "CURE_ID" if family == "CUR" else "INFO_ID"
        return sorted(r[field] for r in self.rows(family))

    def change_rows(self, family, identifier):
        return [r for r in self.rows(family) if text_of(r["P_PRD_ID"]) == identifier]

    # --- walking to the flows ----------------------------------------------------------------

    def edit_menu(self, command, *args):
        """Main menu, COMMAND (0x38 edit cures, 0x39 edit informations), the group: the edit menu."""
        term = self.main_menu(*args)
        self.choose(command)
        term.wait_for("Product groups")
        self.pick(GROUP, wait_for=self.db.message(0x3a))
        return term

    def wait_until(self, shown, what):
        """Waits until SHOWN() holds for the screen; fails with the screen dump."""
        deadline = time.monotonic() + 5
        while not shown():
            if time.monotonic() > deadline:
                raise AssertionError("%s did not happen:\n%s" % (what, self.term.dump()))
            self.term.pump()

    def wait_for_edit_menu(self):
        """Waits until the edit menu is the top list: no list right of the group list on row 7."""
        self.wait_until(lambda: self.term.text(7, 20, 58) == "\u2591" * 58, "back in the edit menu")

    def choose_mode(self, mode, modes=CURE_MODES):
        self.term.send("Home", *["Down"] * modes.index(mode), "Enter")

    def walk_to_symptom(self, identifier, symptom_text, wait_for):
        self.pick(identifier, wait_for="Categories")
        self.pick(self.db.category_text(CATEGORY), wait_for="Symptoms")
        self.pick(symptom_text, wait_for=wait_for)

    def answer_form(self, second):
        """Chooses the first or the SECOND choice of a two-choice form."""
        self.term.send(*(["Down"] if second else []), "Enter")

    def type_in_editor(self, text):
        self.term.wait_for("F10", row=24)
        for line_number, line in enumerate(text.split("\n")):
            if line_number:
                self.term.send("Enter")
            self.term.send(line)
        self.term.send("F10")

    def new_cure(self, text, restriction=None):
        """In the new-symptom field with the symptom accepted: writes the cure and answers the
        restriction question."""
        self.type_in_editor(text)
        self.term.wait_for("restriction?")  # the question's last word, as the narrow form wraps it
        if restriction is None:
            self.answer_form(second=False)
        else:
            self.answer_form(second=True)
            self.term.wait_for(self.db.message(0x49), row=RESTRICTION_ROW)
            self.term.send(restriction, "Enter")
        self.term.wait_for(self.db.message(0x48), row=NEW_SYMPTOM_ROW)

    def start_new_cures(self, identifier, symptom_text):
        """Edit cures, New, the identifier and category, SYMPTOM_TEXT typed into the field."""
        term = self.edit_menu(0x38)
        self.choose_mode(0x3c)
        term.wait_for("WF-714")
        self.pick(identifier, wait_for="Categories")
        self.pick(self.db.category_text(CATEGORY), wait_for=self.db.message(0x48))
        term.send(symptom_text, "Enter")
        return term

    def local_symptom(self, text):
        found = [r for r in self.rows("SYM") if r["CAT_ID"].strip() == CATEGORY and text_of(r["DESCR"]) == text]
        return found[0]["SYMPTOM_ID"] if found else None


class NewCures(EditScreenTest):
    def test_new_cure_with_a_new_symptom_and_a_further_cure(self):
        symptom = "Door seal leaks after the hot wash"
        long_line = "x" * 75  # no blank to break at: a line feed after the 70th character
        before = self.numbers("CUR")
        term = self.start_new_cures("WF-714", symptom)
        # A text the category does not hold: the confirmation first.
        term.wait_for("Save this?")
        self.answer_form(second=False)
        term.wait_for(" " + self.db.message(0x6a) + " ", row=EDITOR_LABEL_ROW)
        self.assertIn(symptom, self.header(5))
        self.new_cure("Replace the door seal.\n" + long_line, restriction="Only the 2024 models")
        # Enter again on the same text: the symptom exists now, the editor opens at once.
        self.assertIn(symptom, term.row(NEW_SYMPTOM_ROW))
        term.send("Enter")
        term.wait_for(" " + self.db.message(0x6a) + " ", row=EDITOR_LABEL_ROW)
        self.new_cure("Clean the seal groove.")
        term.send("Esc")
        term.wait_for("Categories")
        term.send("Esc", "Esc", "Esc", "Esc", "Esc")
        self.leave(0)

        symptom_id = self.local_symptom(symptom)
        self.assertEqual(symptom_id, "9000")
        added = sorted(set(self.numbers("CUR")) - set(before))
        self.assertEqual(added, ["900004", "900005"])
        first, second = self.cure("900004"), self.cure("900005")
        self.assertEqual(memo(first["DESCR"]), "Replace the door seal.\n" + "x" * 70 + "\n" + "x" * 5)
        self.assertEqual(memo(second["DESCR"]), "Clean the seal groove.")
        for cure in (first, second):
            self.assertEqual((text_of(cure["CHANGE_DAT"]), cure["EXP_STATUS"]), (today(), "A"))
        for number in added:
            links = [(text_of(r["PRODUCT_ID"]), r["CAT_ID"].strip(), r["SYMPTOM_ID"]) for r in self.rows("SCD")
                     if r["CURE_ID"] == number]
            self.assertEqual(links, [("WF-714", CATEGORY, "9000")])
        self.assertEqual(self.restrictions("900004"), ["Only the 2024 models"])
        self.assertEqual(self.restrictions("900005"), [])
        change = self.change_rows("PIC", "WF-714")
        self.assertEqual([(text_of(r["P_DATE"]), r["P_LOCAL"]) for r in change], [(today(), "Y")])

    def test_declined_symptom_and_dropped_cure_write_nothing(self):
        symptom = "Drum squeaks when turned by hand"
        before = {family: self.rows(family) for family in ("SYM", "CUR", "SCD")}
        term = self.start_new_cures("WF-714", symptom)
        term.wait_for("Save this?")
        term.send("Esc")  # a form left without a choice answers no
        term.wait_for(self.db.message(0x48), row=NEW_SYMPTOM_ROW)
        self.assertIn(symptom, term.row(NEW_SYMPTOM_ROW))  # the field keeps the typed text
        term.send("Enter")
        term.wait_for("Save this?")
        self.answer_form(second=True)  # no
        term.wait_for(self.db.message(0x48), row=NEW_SYMPTOM_ROW)
        # An existing symptom, picked with Insert, goes to the editor without a question; Escape
        # in the editor stores nothing.
        term.send("Home", *["Del"] * len(symptom), "Ins")
        term.wait_for("Symptoms")
        existing = self.db.symptom_text(CODE, CATEGORY, "0020")
        self.pick(existing)
        term.wait_for(existing, row=NEW_SYMPTOM_ROW)
        term.send("Enter")
        term.wait_for(" " + self.db.message(0x6a) + " ", row=EDITOR_LABEL_ROW)
        term.send("Some text", "Esc")
        term.wait_for(self.db.message(0x48), row=NEW_SYMPTOM_ROW)
        self.assertNotIn("restriction?", "\n".join(term.rows()))
        term.send("Esc", "Esc", "Esc", "Esc", "Esc", "Esc")
        self.leave(0)
        for family, rows in before.items():
            self.assertEqual(self.rows(family), rows, family)

    def test_a_confirmed_symptom_stays_when_its_first_cure_is_dropped(self):
        before = self.rows("CUR")
        term = self.start_new_cures("WF-714", "Drum light stays on")
        term.wait_for("Save this?")
        self.answer_form(second=False)
        term.wait_for(" " + self.db.message(0x6a) + " ", row=EDITOR_LABEL_ROW)
        term.send("Not stored", "Esc")
        term.wait_for(self.db.message(0x48), row=NEW_SYMPTOM_ROW)
        term.send("Esc", "Esc", "Esc", "Esc", "Esc")
        self.wait_for_menu()
        term.send("Esc")
        self.leave(0)
        self.assertEqual(self.local_symptom("Drum light stays on"), "9000")
        self.assertEqual(self.rows("CUR"), before)


class NewInformations(EditScreenTest):
    def test_new_information_declined_then_stored(self):
        before = self.numbers("INF")
        term = self.edit_menu(0x39)
        self.choose_mode(0x3c, INFO_MODES)
        term.wait_for("WF-714")
        self.pick("WF-612", wait_for=" New Info ")
        self.type_in_editor("Dropped text")
        term.wait_for("Save this?")
        self.answer_form(second=True)
        term.wait_for("WF-714E")  # one run of the editor: back in the identifier list
        self.pick("WF-612", wait_for=" New Info ")
        self.type_in_editor("Workshop note\nThe pump spanner is in drawer 4.")
        term.wait_for("Save this?")
        self.answer_form(second=False)
        term.wait_for("WF-714E")
        term.send("Esc", "Esc", "Esc", "Esc")
        self.leave(0)
        added = sorted(set(self.numbers("INF")) - set(before))
        self.assertEqual(added, ["900002"])
        info = [r for r in self.rows("INF") if r["INFO_ID"] == "900002"][0]
        self.assertEqual(memo(info["DESCR"]), "Workshop note\nThe pump spanner is in drawer 4.")
        self.assertEqual((text_of(info["CHANGE_DAT"]), info["EXP_STATUS"]), (today(), "A"))
        self.assertEqual(self.links("IND", "900002"), ["WF-612"])
        change = self.change_rows("PII", "WF-612")
        self.assertEqual([(text_of(r["P_DATE"]), r["P_LOCAL"]) for r in change], [(today(), "Y")])


class Copies(EditScreenTest):
    def test_copy_a_cure_to_a_target_and_the_refused_second_copy(self):
        term = self.edit_menu(0x38)
        self.choose_mode(0x3d)
        term.wait_for(self.db.message(0x66))
        self.pick("WF-612", wait_for=self.db.message(0x67))  # the target, then the source
        symptom = self.old_local_symptom()
        self.walk_to_symptom("WF-714", symptom, wait_for=self.db.message(0x47))
        for attempt in range(2):
            term.send("Enter")
            term.wait_for(self.db.message(0x58))
            self.assertIn(self.db.message(0x5f), "\n".join(term.rows()))
            term.send("End", "Enter")
            if attempt == 0:
                term.wait_for("Copy cure number 900001 to WF-612")
                term.send("Y")
                term.wait_for(self.db.message(0x47))  # the list again, rebuilt
            else:
                term.wait_for(self.db.message(0x4d))
                term.send("Enter")
                term.wait_for(self.db.message(0x58))  # the menu stays
                term.send("Esc")
        term.send("Esc", "Esc", "Esc", "Esc", "Esc", "Esc", "Esc", "Esc")
        self.leave(0)
        self.assertEqual(self.links("SCD", "900001"), ["WF-612", "WF-714", "WF-714E"])
        copied = [r for r in self.rows("SCD") if r["CURE_ID"] == "900001" and text_of(r["PRODUCT_ID"]) == "WF-612"]
        self.assertEqual((copied[0]["CAT_ID"].strip(), copied[0]["SYMPTOM_ID"].strip()), (CATEGORY, "901"))
        cure = self.cure("900001")
        self.assertEqual((text_of(cure["CHANGE_DAT"]), cure["EXP_STATUS"]), (today(), "A"))

    def test_copy_an_information_and_the_refused_second_copy(self):
        term = self.edit_menu(0x39)
        self.choose_mode(0x3d, INFO_MODES)
        term.wait_for(self.db.message(0x66))
        self.pick("WF-612", wait_for=self.db.message(0x67))
        self.pick("WF-816", wait_for=self.db.message(0x45))
        for attempt in range(2):
            term.send("Enter")
            term.wait_for(self.db.message(0x59))
            term.send("End", "Enter")
            if attempt == 0:
                term.wait_for("Info Number 900001 will be copied to WF-612")
                term.send("Y")
                term.wait_for(self.db.message(0x45))
            else:
                term.wait_for(self.db.message(0x46))
                term.send("Enter", "Esc")
        term.send("Esc", "Esc", "Esc", "Esc", "Esc", "Esc")
        self.leave(0)
        self.assertEqual(self.links("IND", "900001"), ["WF-612", "WF-816"])
        info = [r for r in self.rows("INF") if r["INFO_ID"] == "900001"][0]
        self.assertEqual((text_of(info["CHANGE_DAT"]), info["EXP_STATUS"]), (today(), "C"))

    def old_local_symptom(self):
        return next(text_of(r["DESCR"]) for r in self.rows("SYM") if r["SYMPTOM_ID"].strip() == "901")


class TextEdits(EditScreenTest):
    def edit_text(self, added):
        """In the cure action menu: edits the text, adding ADDED to its first line, and confirms."""
        term = self.term
        term.send("Home", "Enter")
        term.wait_for(" %s : 900003 " % self.db.message(0x68), row=EDITOR_LABEL_ROW)
        term.send("End", added, "F10")
        term.wait_for("Save this?")  # one identifier: the text changes in place after the question
        self.answer_form(second=False)

    def test_edit_a_cure_text_through_an_identifier_and_through_the_number_list(self):
        original = memo(self.cure("900003")["DESCR"])
        term = self.edit_menu(0x38)
        self.choose_mode(0x3e)
        term.wait_for("WF-612")
        self.walk_to_symptom("WF-612", self.db.symptom_text(CODE, CATEGORY, "0010"), wait_for=self.db.message(0x47))
        term.send("Enter")
        term.wait_for(self.db.message(0x5d))
        self.edit_text(" First.")
        term.wait_for(self.db.message(0x47))  # the list again after the change
        term.send("Esc", "Esc", "Esc", "Esc")
        self.wait_for_edit_menu()
        self.choose_mode(0x3f)
        term.wait_for(self.db.message(0x47))
        self.pick("900003", wait_for=self.db.message(0x5d))
        self.edit_text(" Second.")
        self.wait_for_edit_menu()
        term.send("Esc", "Esc", "Esc")
        self.leave(0)
        # The first edit fills the first line to 70 columns; the second makes it longer, and the
        # store breaks it at its last blank within them.
        self.assertEqual(original, "Drain pump hums but does not pump: check for a coin in the pump\n"
                                   "housing before you order a new pump.")
        cure = self.cure("900003")
        self.assertEqual(memo(cure["DESCR"]), "Drain pump hums but does not pump: check for a coin in the pump First.\n"
                                              "Second.\nhousing before you order a new pump.")
        self.assertEqual((text_of(cure["CHANGE_DAT"]), cure["EXP_STATUS"]), (today(), "R"))
        self.assertEqual(self.links("SCD", "900003"), ["WF-612"])


class LongTexts(EditScreenTest):
    def test_a_text_grown_past_the_editor_by_the_wrap_is_shown_whole_and_never_cut(self):
        # The editor takes 8192 characters; the line feeds of the wrap make the stored text longer.
        typed = "y" * 8192
        stored = "\n".join(typed[i:i + 70] for i in range(0, len(typed), 70))
        term = self.start_new_cures("WF-714", "Panel flickers")
        term.wait_for("Save this?")
        self.answer_form(second=False)
        term.wait_for(" " + self.db.message(0x6a) + " ", row=EDITOR_LABEL_ROW)
        for start in range(0, len(typed) + 1, 512):
            term.send(typed[start:start + 512] + ("z" if start + 512 > len(typed) else ""))
        term.send("F10")
        term.wait_for("restriction?", timeout=20)
        self.answer_form(second=False)
        term.wait_for(self.db.message(0x48), row=NEW_SYMPTOM_ROW)
        term.send("Esc", "Esc", "Esc")
        self.wait_for_edit_menu()
        self.assertEqual(memo(self.cure("900004")["DESCR"]), stored)
        # Viewing shows the whole stored text; editing refuses it and changes nothing.
        self.choose_mode(0x3d)
        term.wait_for(self.db.message(0x66))
        self.pick("WF-612", wait_for=self.db.message(0x67))
        self.walk_to_symptom("WF-714", "Panel flickers", wait_for=self.db.message(0x47))
        term.send("Enter")
        term.wait_for(self.db.message(0x5f))
        term.send("Home", "Enter")
        term.wait_for(" Cure Number : 900004 ", row=EDITOR_LABEL_ROW)
        term.wait_for("y" * 70, row=8)
        self.assertNotIn("too long", "\n".join(term.rows()))
        term.send("Esc")
        term.wait_for(self.db.message(0x5f))
        term.send("Esc", "Esc", "Esc", "Esc", "Esc", "Esc")
        self.wait_for_edit_menu()
        self.choose_mode(0x3e)
        term.wait_for("WF-714")
        self.walk_to_symptom("WF-714", "Panel flickers", wait_for=self.db.message(0x47))
        term.send("Enter")
        term.wait_for(self.db.message(0x5d))
        term.send("Home", "Enter")
        term.wait_for("too long")  # the editor's refusal, system message 0x8060
        term.send("Enter")
        term.wait_for(self.db.message(0x5d))
        term.send("Esc", "Esc", "Esc", "Esc", "Esc", "Esc", "Esc")
        self.wait_for_menu()
        term.send("Esc")
        self.leave(0)
        self.assertEqual(memo(self.cure("900004")["DESCR"]), stored)


class InformationTextEdits(EditScreenTest):
    def test_edit_an_information_through_an_identifier_and_through_the_number_list(self):
        original = memo(next(r["DESCR"] for r in self.rows("INF") if r["INFO_ID"] == "900001"))
        term = self.edit_menu(0x39)
        self.choose_mode(0x3e, INFO_MODES)
        term.wait_for("WF-816")
        self.pick("WF-816", wait_for=self.db.message(0x45))
        # Straight to the editor: informations have no action menu for edits.
        term.send("Enter")
        term.wait_for(" Info Number : 900001 ", row=EDITOR_LABEL_ROW)
        term.send("PgDn", "End", " Ask for it.", "F10")
        term.wait_for("Save this?")
        self.answer_form(second=False)
        term.wait_for(self.db.message(0x45))
        term.send("Esc", "Esc")
        self.wait_for_edit_menu()
        self.choose_mode(0x40, INFO_MODES)
        term.wait_for(self.db.message(0x45))
        self.pick("900001", wait_for=" Info Number : 900001 ")
        term.send("Esc")  # dropped: nothing is stored, the number list stays
        term.wait_for(self.db.message(0x45))
        term.send("Esc")
        self.wait_for_edit_menu()
        term.send("Esc", "Esc", "Esc")
        self.leave(0)
        info = next(r for r in self.rows("INF") if r["INFO_ID"] == "900001")
        self.assertEqual(memo(info["DESCR"]), original + " Ask for it.")
        self.assertEqual((text_of(info["CHANGE_DAT"]), info["EXP_STATUS"]), (today(), "E"))


class SecondaryIdentifiers(EditScreenTest):
    GROUP = "Dishwashers"

    def edit_menu(self, command, *args):
        term = self.main_menu(*args)
        self.choose(command)
        term.wait_for("Product groups")
        self.pick(self.GROUP, wait_for=self.db.message(0x3a))
        return term

    def rows(self, family):
        return self.db.table(family + "DSHEN")

    def test_a_new_cure_and_a_copy_through_secondary_identifiers(self):
        term = self.edit_menu(0x38)
        self.choose_mode(0x3c)
        self.pick("Variant", wait_for="Variant\u2500")
        self.pick("V-310", wait_for="Categories")
        self.pick(self.db.category_text("E"), wait_for=self.db.message(0x48))
        term.send("Rinse aid light blinks", "Enter")
        term.wait_for("Save this?")
        self.answer_form(second=False)
        self.new_cure("Replace the rinse aid sensor.")
        term.send("Esc", "Esc", "Esc", "Esc")
        self.wait_for_edit_menu()
        # Copy: the first identifier chosen gives the target, the primary of its pair.
        self.choose_mode(0x3d)
        self.pick("Variant", wait_for=self.db.message(0x66))
        self.pick("V-310", wait_for=self.db.message(0x67))
        self.pick("V-300", wait_for="Categories")
        self.pick(self.db.category_text("E"), wait_for="Symptoms")
        self.pick(self.db.symptom_text("DSH", "E", "0020"), wait_for=self.db.message(0x47))
        term.send("Enter")
        term.wait_for(self.db.message(0x58))
        term.send("End", "Enter")
        term.wait_for("Copy cure number 900002 to DW-6030")
        term.send("Y")
        term.wait_for(self.db.message(0x47))
        term.send("Esc", "Esc", "Esc", "Esc", "Esc", "Esc", "Esc", "Esc")
        self.wait_for_menu()
        term.send("Esc")
        self.leave(0)
        new = [(text_of(r["PRODUCT_ID"]), r["CAT_ID"].strip(), r["SYMPTOM_ID"]) for r in self.rows("SCD")
               if r["CURE_ID"] == "900003"]
        self.assertEqual(new, [("V-310", "E", "9000")])
        secondary_rows = [r for r in self.rows("PIC") if text_of(r["S_PRD_ID"]) == "V-310"]
        self.assertEqual([(text_of(r["S_DATE"]), r["S_LOCAL"]) for r in secondary_rows], [(today(), "Y")])
        copied = sorted(text_of(r["PRODUCT_ID"]) for r in self.rows("SCD") if r["CURE_ID"] == "900002")
        self.assertEqual(copied, ["DW-6030", "V-300", "V-310"])


class Restrictions(EditScreenTest):
    def test_edit_a_restriction_through_an_identifier_and_add_one_through_the_number_list(self):
        term = self.edit_menu(0x38)
        self.choose_mode(0x3e)
        term.wait_for("WF-612")
        self.walk_to_symptom("WF-612", self.db.symptom_text(CODE, CATEGORY, "0010"), wait_for=self.db.message(0x47))
        term.send("Enter")
        term.wait_for(self.db.message(0x5e))
        self.assertEqual(self.header(3).strip(), "Restriction: Not for the washer-dryer models")
        term.send("End", "Enter")
        # The input starts with the restriction; a changed one is stored after the confirmation.
        term.wait_for("Not for the washer-dryer models", row=RESTRICTION_ROW)
        term.send(" and dryers", "Enter")
        term.wait_for("Save this?")
        self.answer_form(second=False)
        term.wait_for(self.db.message(0x47))
        term.send("Esc", "Esc", "Esc", "Esc")
        self.wait_for_edit_menu()
        # Through the number list: a cure without restriction gets one without a question.
        self.choose_mode(0x3f)
        term.wait_for(self.db.message(0x47))
        self.pick("900001", wait_for=self.db.message(0x5e))
        self.assertEqual(self.header(2).rstrip(), " Model    = ****")  # a cure with two identifiers
        term.send("End", "Enter")
        term.wait_for(self.db.message(0x49), row=RESTRICTION_ROW)
        # The field takes 70 characters: the rest of what is typed is refused.
        term.send("Only with the hose guide".ljust(70, ".") + "refused", "Enter")
        self.wait_for_edit_menu()  # after a change: back in the edit menu
        term.send("Esc", "Esc", "Esc")
        self.leave(0)
        self.assertEqual(self.restrictions("900003"), ["Not for the washer-dryer models and dryers"])
        self.assertEqual(self.restrictions("900001"), ["Only with the hose guide".ljust(70, ".")])
        for number, status in (("900003", "R"), ("900001", "A")):
            cure = self.cure(number)
            self.assertEqual((text_of(cure["CHANGE_DAT"]), cure["EXP_STATUS"]), (today(), status))
        for identifier in ("WF-612", "WF-714", "WF-714E"):
            self.assertEqual([text_of(r["P_DATE"]) for r in self.change_rows("PIC", identifier)], [today()])

    def test_delete_a_restriction_and_the_notice_for_a_cure_without_one(self):
        term = self.edit_menu(0x38)
        self.choose_mode(0x41)
        term.wait_for("WF-612")
        self.walk_to_symptom("WF-612", self.db.symptom_text(CODE, CATEGORY, "0010"), wait_for=self.db.message(0x47))
        term.send("Enter")
        term.wait_for(self.db.message(0x5c))
        term.send("End", "Enter")
        term.wait_for("Restriction to Cure Number 900003 will be deleted.")
        term.send("N")  # no: the menu stays and nothing changes
        term.wait_for(self.db.message(0x5c))
        self.assertEqual(self.restrictions("900003"), ["Not for the washer-dryer models"])
        term.send("End", "Enter")
        term.wait_for("Restriction to Cure Number 900003 will be deleted.")
        term.send("Y")
        term.wait_for(self.db.message(0x47))
        term.send("Enter")
        term.wait_for(self.db.message(0x5c))
        self.assertEqual(self.header(3).strip(), "")
        term.send("End", "Enter")
        term.wait_for(self.db.message(0x4e))
        term.send("Enter")
        term.wait_for(self.db.message(0x5c))
        term.send("Esc", "Esc", "Esc", "Esc", "Esc", "Esc", "Esc", "Esc")
        self.leave(0)
        self.assertEqual(self.restrictions("900003"), [])
        cure = self.cure("900003")
        self.assertEqual((text_of(cure["CHANGE_DAT"]), cure["EXP_STATUS"]), (today(), "R"))


class Deletions(EditScreenTest):
    def delete_through_identifier(self, identifier, symptom_text, confirmation):
        term = self.term
        self.choose_mode(0x41)
        term.wait_for(identifier)
        self.walk_to_symptom(identifier, symptom_text, wait_for=self.db.message(0x47))
        term.send("Enter")
        term.wait_for(self.db.message(0x5a))
        term.send("Home", "Down", "Enter")
        term.wait_for(confirmation)
        term.send("Y")

    def test_delete_through_an_identifier(self):
        term = self.start_new_cures("WF-612", "Lid hinge creaks")
        term.wait_for("Save this?")
        self.answer_form(second=False)
        self.new_cure("Grease the hinge.")
        term.send("Esc", "Esc", "Esc")
        self.wait_for_edit_menu()
        self.assertEqual(self.local_symptom("Lid hinge creaks"), "9000")
        # The only link of the only cure under the symptom: cure and symptom go; the list of
        # the symptom's cures is empty then, and the symptom list ends.
        self.delete_through_identifier("WF-612", "Lid hinge creaks", "Cure Number 900004 will be deleted.")
        term.wait_for("Categories")
        self.assertNotIn("Symptoms", "\n".join(term.rows()))
        term.send("Esc", "Esc")
        self.wait_for_edit_menu()
        # A cure with a further identifier keeps it, and its symptom stays in use.
        self.delete_through_identifier("WF-714", self.old_local_symptom(), "Cure Number 900001 will be deleted.")
        term.wait_for("Categories")
        term.send("Esc", "Esc", "Esc", "Esc", "Esc")
        self.leave(0)
        self.assertIsNone(self.cure("900004"))
        self.assertEqual(self.links("SCD", "900004"), [])
        self.assertIsNone(self.local_symptom("Lid hinge creaks"))
        self.assertEqual(self.links("SCD", "900001"), ["WF-714E"])
        self.assertIsNotNone(self.cure("900001"))
        self.assertIsNotNone(self.old_local_symptom())
        # WF-714 has no local cure left: its change record loses the local flag.
        self.assertEqual([r["P_LOCAL"].strip() for r in self.change_rows("PIC", "WF-714")], [""])
        self.assertEqual([r["P_LOCAL"] for r in self.change_rows("PIC", "WF-612")], ["Y"])

    def old_local_symptom(self):
        found = [text_of(r["DESCR"]) for r in self.rows("SYM") if r["SYMPTOM_ID"].strip() == "901"]
        return found[0] if found else None

    def test_an_empty_number_list(self):
        term = self.edit_menu(0x39)
        self.choose_mode(0x41, INFO_MODES)
        term.wait_for("WF-816")
        self.pick("WF-816", wait_for=self.db.message(0x45))
        term.send("Enter")
        term.wait_for(self.db.message(0x5b))
        term.send("End", "Enter")
        term.wait_for("Info Number 900001 will be deleted.")
        term.send("Y")
        # No local information left: the list is not shown again, the identifier list is.
        self.wait_until(lambda: self.db.message(0x45) not in "\n".join(term.rows()), "the information list closing")
        term.wait_for("WF-816", row=8)
        term.send("Esc")
        self.wait_for_edit_menu()
        self.choose_mode(0x40, INFO_MODES)
        term.wait_for(self.db.message(0x3b))
        term.send("Enter")
        self.wait_for_edit_menu()
        term.send("Esc", "Esc", "Esc")
        self.leave(0)
        self.assertEqual(self.numbers("INF"), [r for r in self.numbers("INF") if r < "900000"])
        self.assertEqual(self.links("IND", "900001"), [])


class LongLists(EditScreenTest):
    def test_more_local_numbers_and_records_than_the_boxes_show(self):
        symptom = "Display shows random letters"
        term = self.start_new_cures("WF-714", symptom)
        term.wait_for("Save this?")
        self.answer_form(second=False)
        for n in range(11):
            if n:
                term.send("Enter")
            self.new_cure("Cure number %d" % n, restriction="Restriction of cure %d" % n if n in (0, 10) else None)
        term.send("Esc", "Esc", "Esc")
        self.wait_for_edit_menu()
        # 14 local numbers in a box of 10 rows: the last one reached by scrolling.
        self.choose_mode(0x3f)
        term.wait_for(self.db.message(0x47))
        self.assertEqual(term.text(9, 4, 6), "900001")
        self.assertEqual(term.text(18, 4, 6), "900010")
        self.assertEqual(term.text(19, 3, 1), "\u255a")
        term.send("End", "Enter")
        term.wait_for(self.db.message(0x5e))
        self.assertEqual(self.header(3).strip(), "Restriction: Restriction of cure 10")
        term.send("Esc", "Esc")
        self.wait_for_edit_menu()
        # 11 cures of the identifier under the symptom in a box of 9 rows.
        self.choose_mode(0x3e)
        term.wait_for("WF-714")
        self.walk_to_symptom("WF-714", symptom, wait_for=self.db.message(0x47))
        self.assertEqual(term.text(9, 6, 6), "900004")
        self.assertEqual(term.text(17, 6, 6), "900012")
        self.assertEqual(term.text(18, 5, 1), "\u255a")
        term.send("End", "Enter")
        term.wait_for(self.db.message(0x5e))
        self.assertEqual(self.header(3).strip(), "Restriction: Restriction of cure 10")
        term.send("End", "Enter")
        term.wait_for("Restriction of cure 10", row=RESTRICTION_ROW)
        term.send("Esc")
        term.wait_for(self.db.message(0x5e))
        term.send("Esc", "Home", "Enter")
        term.wait_for(self.db.message(0x5e))
        self.assertEqual(self.header(3).strip(), "Restriction: Restriction of cure 0")
        term.send("Esc", "Esc", "Esc", "Esc", "Esc", "Esc", "Esc", "Esc")
        self.leave(0)
        self.assertEqual(self.restrictions("900014"), ["Restriction of cure 10"])
        self.assertEqual(len([r for r in self.rows("SCD") if r["CURE_ID"] >= "900004"]), 11)


class SymptomAndIdentifierCommands(EditScreenTest):
    def test_local_symptom_lists_and_the_identifier_entry(self):
        term = self.main_menu()
        # Three-digit local symptoms are not among the symptoms to edit: no category to offer.
        self.choose(0x4c)
        term.wait_for("Product groups")
        self.pick(GROUP, wait_for=self.db.message(0x3b))
        term.send("Enter", "Esc")
        self.wait_for_menu()
        self.choose(0x38)
        self.pick(GROUP, wait_for=self.db.message(0x3a))
        self.choose_mode(0x3c)
        term.wait_for("WF-714")
        self.pick("WF-714", wait_for="Categories")
        self.pick(self.db.category_text(CATEGORY), wait_for=self.db.message(0x48))
        term.send("Pump rattles", "Enter")
        term.wait_for("Save this?")
        self.answer_form(second=False)
        self.new_cure("Tighten the pump screws.")
        term.send("Esc", "Esc", "Esc", "Esc", "Esc")
        self.wait_for_menu()
        # The new local symptom: its category, then it alone, then its menu.
        self.choose(0x4c)
        self.pick(GROUP, wait_for="Categories")
        self.assertEqual(term.text(8, 3, 33).rstrip(), self.db.category_text(CATEGORY))
        self.assertEqual(term.text(9, 2, 1), "\u255a")
        self.pick(self.db.category_text(CATEGORY), wait_for="Symptoms")
        self.assertIn("Pump rattles", term.row(8))
        self.assertEqual(term.text(9, 41, 1), "\u255a")
        term.send("Enter")
        term.wait_for("Edit Symptom")
        term.send("Esc", "Esc", "Esc", "Esc")
        self.wait_for_menu()
        # Adding an identifier starts with the field of the group's one identifier type.
        self.choose(0x4b)
        self.pick(GROUP, wait_for=" Model : ")
        term.send("Esc", "Esc")
        self.wait_for_menu()
        term.send("Esc")
        self.leave(0)
        self.assertEqual(self.local_symptom("Pump rattles"), "9000")


if __name__ == "__main__":
    unittest.main()
