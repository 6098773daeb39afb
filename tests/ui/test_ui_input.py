"""Screen tests of the library's input side: the one-line prompt, the text editor, help and the
mouse, through ui_probe in a pseudo-terminal."""

import os
import signal
import time
import unittest

from test_ui_screens import CHOSEN, TEXT, ProbeTest, colours

EMPHASIS = ("white", "cyan", True)   # palette 0, role 5 (3F)

MOUSE_ON = b"\x1b[?1006;1000h"        # what ncurses sends an xterm to ask for mouse reports
MOUSE_OFF = b"\x1b[?1006;1000l"


def click(row, column, button=0):
    """A press and release of the left button (or the given one) at a cell, as xterm reports it."""
    return "\x1b[<%d;%d;%dM\x1b[<%d;%d;%dm" % (button, column + 1, row + 1, button, column + 1, row + 1)


def wheel(row, column, down):
    return "\x1b[<%d;%d;%dM" % (65 if down else 64, column + 1, row + 1)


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
        t.send("é", "€", "Enter")        # a CP437 letter goes in, a character CP437 lacks does not
        t.wait_for("DONE 1 [Drum noisyé]", row=24)      # done returns -1: type on
        t.send("Backspace", "\x1bOk")                  # keypad plus: the list procedure again
        t.wait_for("No power")
        t.send("Esc", "!", "Enter")
        t.wait_for("DONE 2 [Drum noisy!]", row=24)
        t.send("Backspace", "?", "Enter")
        t.wait_for("DONE 3 [Drum noisy?]", row=24)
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
        t.send(wheel(12, 10, down=True))                      # the wheel: three lines a notch
        t.wait_for("line 6 ", row=8)
        t.send(wheel(12, 10, down=False), wheel(12, 10, down=False))
        t.wait_for("line 1 ", row=8)
        t.send("Down", "Down")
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


class HelpTest(ProbeTest):
    def test_f1_shows_the_help_of_the_screen_or_the_general_help(self):
        t = self.start("editor")
        t.wait_for("line 13", row=20)
        t.send("F1")
        t.wait_for("Editing a text")
        self.assertIn("F10                     store the text", "\n".join(t.rows()))
        self.assertIn("═ Help ═", "\n".join(t.rows()))
        t.send("abc", "Enter")                        # keys go to the help, not the text
        self.assertIn("Editing a text", "\n".join(t.rows()))
        t.send("Esc")
        self.assertNotIn("Editing a text", "\n".join(t.rows()))
        self.assertEqual(t.text(8, 2, 10), "line 1    ")
        t.send("F10")
        t.wait_for("EDITED 1 ", row=24)
        self.assertIn("[line 1|line 2|", t.row(24))

        t.send("F1")                                   # a plain wait: the general help
        t.wait_for("Alt+F10                 leave the program")
        t.send("Esc")
        t.send("Enter")
        t.wait_for("line 13", row=20)
        t.send("Esc")
        t.wait_for("EDITED 0", row=24)
        t.send("Enter")
        t.wait_for("line 13", row=20)                  # view only: its own help
        t.send("F1")
        t.wait_for("Reading a text")
        t.send("Esc")
        t.wait_for("line 1", row=8)
        self.assertNotIn("Reading a text", "\n".join(t.rows()))

    def test_help_in_the_prompt(self):
        t = self.start("prompt")
        t.wait_for("2024-05-07", row=13)
        t.send("F1")
        t.wait_for("Typing a line")
        t.send("Esc", "Enter")
        t.wait_for("DATE 1 [2024-05-07]", row=24)


class MouseTest(ProbeTest):
    def cursor_row(self, t, rows=range(4, 9)):
        """The row of the list box whose entry shows as chosen."""
        chosen = [r for r in rows if colours(t.cell(r, 11)) == CHOSEN]
        self.assertEqual(len(chosen), 1, t.dump())
        return chosen[0]

    def assertCursorRow(self, t, row):
        # A click shows only once the double-click interval has passed.
        deadline = time.monotonic() + 2
        while self.cursor_row(t) != row and time.monotonic() < deadline:
            t.pump(0.05)
        self.assertEqual(self.cursor_row(t), row, t.dump())

    def test_clicks_double_clicks_and_the_wheel(self):
        t = self.start("mouse")
        t.wait_for("READY", row=24)
        self.assertIn(MOUSE_ON, t.output)
        t.send(click(6, 12))                           # a click moves to the entry
        self.assertCursorRow(t, 6)
        # Outside the box and on its frame: nothing (two of them in a row make a double click
        # there, which does nothing either).
        for row, column in ((15, 50), (3, 12), (6, 29), (6, 9)):
            t.send(click(row, column))
        t.pump(0.4)
        self.assertEqual(self.cursor_row(t), 6)
        t.send(wheel(5, 12, down=True))                # the wheel scrolls the entries
        t.wait_for("entry 11", row=4)
        self.assertCursorRow(t, 4)
        self.assertEqual(colours(t.cell(6, 11)), TEXT)
        t.send(wheel(5, 12, down=False))
        self.assertEqual(t.text(4, 11, 8), "entry 0 ")
        t.send(click(5, 12) + click(5, 12))            # a double click chooses as Enter does
        t.wait_for("CHOSE entry 1", row=24)
        self.assertEqual(t.row(5), "." * 80)

        t.send("Enter")
        t.wait_for("ANY 1", row=24)
        t.send(click(10, 20))
        t.wait_for("MOUSE 10 20 1", row=24)
        t.send(wheel(2, 3, down=True))
        t.wait_for("MOUSE 2 3 8", row=24)
        t.send("Tab")
        t.wait_for("KEY 10", row=24)
        t.send("F10")
        t.wait_for("KEYS", row=24)
        t.send(click(10, 20), wheel(2, 3, down=False))  # the click is passed over
        t.wait_for("KEY 12", row=24)
        t.send(wheel(2, 3, down=True))
        t.wait_for("KEY 13", row=24)
        t.send("F10")
        t.wait_for("There is nothing to show.")
        t.send(click(6, 45), click(20, 5) + click(20, 5), wheel(6, 45, down=True))
        self.assertIn("There is nothing to show.", t.row(6))   # a modal box ignores the mouse
        t.send("Enter")
        t.wait_for("BOX CLOSED", row=24)
        t.send("Enter")
        self.assertEqual(t.wait_exit(), 0)
        self.assertIn(MOUSE_OFF, t.output[t.output.index(b"BOX CLOSED"):])

    def test_no_mouse_reports_with_cwmouse_no(self):
        t = self.start("mouse", env={"CWMOUSE": "NO"})
        t.wait_for("READY", row=24)
        t.send(click(6, 12), wheel(5, 12, down=True), click(5, 12) + click(5, 12), pause=0.3)
        self.assertEqual(self.cursor_row(t), 4)
        self.assertEqual(t.text(4, 11, 8), "entry 0 ")
        t.send("Enter")
        t.wait_for("CHOSE entry 0", row=24)
        t.send("Enter")
        t.wait_for("ANY 1", row=24)
        t.send(click(10, 20), "Tab")
        t.wait_for("KEY 10", row=24)
        self.assertNotIn(b"MOUSE", t.output)
        self.assertNotIn(b"\x1b[?1000h", t.output)
        self.assertNotIn(MOUSE_ON, t.output)

    def test_mouse_reports_end_with_a_signal(self):
        t = self.start(command=["/bin/sh", "-c", "%s wait; echo STATUS=$?" % os.environ["UI_PROBE"]])
        t.wait_for("WAITING", row=24)
        self.assertIn(MOUSE_ON, t.output)
        with open(os.path.join(self.dir, "probe.pid")) as f:
            os.kill(int(f.read()), signal.SIGTERM)
        deadline = time.monotonic() + 5
        while b"STATUS=" not in t.output and time.monotonic() < deadline:
            t.pump()
        self.assertIn(MOUSE_OFF, t.output[t.output.index(MOUSE_ON):])


if __name__ == "__main__":
    unittest.main()
