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


class EditorTest(ProbeTest):
    def area(self, t, row, length=20):
        return t.text(row, 2, length)

    def cursor(self, t):
        return (t.screen.cursor.y, t.screen.cursor.x)

    def test_typing_split_join_scrolling_store_and_drop(self):
        t = self.start("editor")
        t.wait_for("line 13", row=20)
        self.assertIn("F10=store the text  Esc=drop the changes", t.row(23))
        self.assertEqual(t.text(7, 0, 10), "░" * 10)          # around the area: what was there
        self.assertEqual(t.text(8, 73, 7), "░" * 7)
        self.assertEqual(self.cursor(t), (8, 2))
        t.send("Hi ", "End", "Enter", "new")                 # typing, then a split at the end
        self.assertEqual(self.area(t, 8), "Hi line 1           ")
        self.assertEqual(self.area(t, 9), "new                 ")
        self.assertEqual(self.area(t, 10), "line 2              ")
        t.send("Home", "Backspace")                           # joined back
        self.assertEqual(self.area(t, 8), "Hi line 1new        ")
        self.assertEqual(self.cursor(t), (8, 11))
        t.send("End", "Del")                                  # join with the next line
        self.assertEqual(self.area(t, 8), "Hi line 1newline 2  ")
        t.send("PgDn", "PgDn")                                # scrolled down
        t.wait_for("line 20", row=19)
        self.assertEqual(self.area(t, 20, 71), "-" * 71)      # the long line, cut at the edge
        t.send("Down", "End")                                 # sideways to its end
        self.assertEqual(t.text(20, 2, 71).rstrip(), "-" * 67 + "END")
        self.assertEqual(self.cursor(t), (20, 72))
        t.send("Home")
        self.assertEqual(self.area(t, 20, 71), "-" * 71)
        t.send("PgUp", "PgUp", "Up")                          # back up to the top
        self.assertEqual(self.area(t, 8), "Hi line 1newline 2  ")
        t.send("F10")                                         # stored
        t.wait_for("EDITED 1 ", row=24)
        self.assertIn("[Hi line 1newline 2|line 3|line 4|", t.row(24))
        self.assertEqual(t.text(8, 0, 80), "░" * 80)          # the area put back

        t.send("Enter")
        t.wait_for("Hi line 1newline 2", row=8)
        t.send("xyz", "Enter", "Esc")                         # dropped
        t.wait_for("EDITED 0 ", row=24)
        self.assertIn("[Hi line 1newline 2|line 3|", t.row(24))

    def test_view_only_buffer_bound_and_a_text_too_long(self):
        t = self.start("editor")
        for _ in range(2):
            t.wait_for("line 13", row=20)
            t.send("F10")
            t.wait_for("EDITED 1", row=24)
            t.send("Enter")
        t.wait_for("line 13", row=20)                         # view only
        t.send("abc", "Enter", "Del", "Down", "Down")
        self.assertEqual(self.area(t, 8), "line 3              ")
        t.send("PgDn", "PgDn")
        self.assertEqual(self.area(t, 20, 3), "---")
        t.send("Right", "Right")
        t.send("Esc")
        t.wait_for("EDITED 0 ", row=24)
        self.assertIn("[line 1|line 2|", t.row(24))

        t.send("Enter")
        t.wait_for("12345", row=8)
        t.send("End", "abcdef", "F10")                        # at most 8 bytes
        t.wait_for("SMALL 1 [12345abc]", row=24)
        t.send("Enter")
        t.wait_for("This text is too long for the editor")
        t.send("Enter")
        t.wait_for("LONG 0", row=24)
        t.send("Enter")
        self.assertEqual(t.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
