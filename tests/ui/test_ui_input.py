"""Screen tests of the library's input side: the one-line prompt, the text editor, help and the
mouse, through ui_probe in a pseudo-terminal."""

import unittest

from test_ui_screens import CHOSEN, ProbeTest, colours

EMPHASIS = ("white", "cyan", True)   # palette 0, role 5 (3F)


class PromptTest(ProbeTest):
    def cursor(self, t):
        return (t.screen.cursor.y, t.screen.cursor.x)

    def test_date_field_replaced_edited_bounded_and_cancelled(self):
        t = self.start("prompt")
        t.wait_for("2024-05-07", row=13)
        self.assertRowStarts(t, 13, "..........", 40)
        self.assertRowStarts(t, 13, "2024-05-07 ", 50)
        self.assertEqual(colours(t.cell(13, 50)), EMPHASIS)   # typing replaces it
        self.assertEqual(self.cursor(t), (13, 50))              # cursor on the first character
        t.send("2023-01-019999")                                # never past 10 characters
        self.assertRowStarts(t, 13, "2023-01-01 ", 50)
        self.assertEqual(colours(t.cell(13, 50)), CHOSEN)
        t.send("Home", "Right", "Right", "Right", "5", "Enter")  # overwrite mode
        t.wait_for("DATE 1 [2025-01-01]", row=24)
        self.assertRowStarts(t, 13, "." * 30, 50)               # the field put back what it covered

        t.send("Enter")
        t.wait_for("2024-05-07", row=13)
        t.send("End", "Backspace", "Backspace", "Left", "Ins", "12", "Esc")  # insert mode now
        t.wait_for("DATE 2 [2024-0512-]", row=24)

    def test_symptom_field_with_list_and_done_procedures(self):
        t = self.start("prompt")
        t.wait_for("2024-05-07", row=13)
        t.send("Enter")
        t.wait_for("DATE 1", row=24)
        t.send("Enter")
        t.wait_for("2024-05-07", row=13)
        t.send("Esc")
        t.wait_for("DATE 2", row=24)
        t.send("Enter")
        t.wait_for("Symptom (Ins=list):", row=19)
        self.assertRowStarts(t, 19, "Symptom (Ins=list): ", 2)
        self.assertEqual(self.cursor(t), (19, 22))
        t.send("Washer")
        self.assertEqual(self.cursor(t), (19, 28))
        t.send("Ins")                                           # the list procedure
        t.wait_for("No power")
        self.assertRowStarts(t, 8, "Door stuck", 41)            # the list, sorted
        t.send("Down", "Enter")
        t.wait_for("Drum noisy", row=19)
        self.assertNotIn("No power", "\n".join(t.rows()))
        t.send("!", "Enter")                                    # done returns -1: type on
        t.wait_for("DONE 1 [Drum noisy!]", row=24)
        t.send("Backspace", "?", "Enter")
        t.wait_for("DONE 2 [Drum noisy?]", row=24)
        t.send("x" * 65)              # a long text scrolls sideways; at most 71 characters
        self.assertRowStarts(t, 19, "Symptom (Ins=list): " + "x" * 49 + " ", 2)
        self.assertEqual(self.cursor(t), (19, 71))
        t.send("Home")
        self.assertRowStarts(t, 19, "Symptom (Ins=list): Drum noisy?xxx", 2)
        t.send("Esc")
        t.wait_for("SYMPTOM 2 71 [Drum noisy?xxxxx", row=24)
        t.send("Enter")
        self.assertEqual(t.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
