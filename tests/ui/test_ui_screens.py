"""Screen tests of the user-interface library: ui_probe in a pseudo-terminal, cells read back."""

import os
import re
import shutil
import signal
import tempfile
import time
import unittest

import screen_harness

PROBE = os.environ["UI_PROBE"]
DATA_DIR = os.environ["DATA_DIR"]

# Colours of the shipped palettes as the terminal shows them: (fg, bg, bold).
TEXT = ("white", "blue", True)           # palette 0, role 0 (1F)
CHOSEN = ("black", "white", False)       # palette 0, role 1 (70)
MARKS = ("brown", "blue", True)          # palette 0, role 2 (1E)
MARKED = ("green", "blue", True)         # palette 0, role 6 (1A)
MARKED_CHOSEN = ("green", "white", False)  # palette 0, role 7 (72)
SHADE = ("white", "blue", False)         # palette 1, role 0 (17)
NOTICE = ("black", "white", False)       # palette 2, role 0 (70)


def colours(cell):
    return (cell.fg, cell.bg, cell.bold)


class ProbeTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="ui-screen-")
        for name in os.listdir(DATA_DIR):
            shutil.copy(os.path.join(DATA_DIR, name), self.dir)
        self.terms = []

    def tearDown(self):
        for term in self.terms:
            term.close()
        shutil.rmtree(self.dir, ignore_errors=True)

    def start(self, *args, env=None, rows=25, columns=80, command=None):
        term = screen_harness.start(command or [PROBE, *args], cwd=self.dir, env=env, rows=rows,
                                    columns=columns)
        self.terms.append(term)
        return term

    def assertRowStarts(self, term, row, text, column=0):
        self.assertEqual(term.text(row, column, len(text)), text, term.dump())


class WindowTest(ProbeTest):
    def test_windows_frames_captions_and_what_is_put_back(self):
        t = self.start("windows")
        t.wait_for("STEP 1", row=24)
        self.assertRowStarts(t, 2, "..┌─First───")
        self.assertRowStarts(t, 3, "..│in the first window, cut at │...")  # cut at the edge
        self.assertRowStarts(t, 4, "100% literal", 3)                      # shown literally
        self.assertEqual(colours(t.cell(4, 3)), MARKS)
        self.assertEqual(colours(t.cell(5, 3)), TEXT)

        t.send("Enter")
        t.wait_for("STEP 2", row=24)
        self.assertRowStarts(t, 5, "╔═══════════Second═══════════╗", 10)  # double frame, centred
        self.assertRowStarts(t, 6, "║ a text wrapped at the edge ║", 10)
        self.assertRowStarts(t, 7, "║ of the second window       ║", 10)
        self.assertRowStarts(t, 6, "DIRECT    ║")                          # over the first window

        t.send("Enter")  # the first window closes under the second
        t.wait_for("STEP 3 current=1", row=24)
        self.assertEqual(t.row(3), "." * 80)
        self.assertRowStarts(t, 6, "DI........║ a text")
        self.assertRowStarts(t, 11, "..........║" + " " * 28 + "║....")
        self.assertRowStarts(t, 12, "..........╚═══")

        t.send("Enter")
        t.wait_for("STEP 4", row=24)
        self.assertRowStarts(t, 5, "╔══════════Renamed═══════════╗", 10)
        self.assertRowStarts(t, 6, "║" + "░" * 28 + "║", 10)
        self.assertEqual(colours(t.cell(6, 11)), SHADE)

        t.send("Enter")
        t.wait_for("STEP 5", row=24)
        self.assertEqual(t.row(6), "DI" + "." * 78)
        for row in (2, 5, 11, 12, 23):
            self.assertEqual(t.row(row), "." * 80, t.dump())
        t.send("Enter")
        self.assertEqual(t.wait_exit(), 0)

    def test_without_utf8_lines_and_shades_show_as_plain_characters(self):
        t = self.start("windows", env={"LANG": "C", "LC_ALL": "C"})
        t.wait_for("STEP 1", row=24)
        self.assertRowStarts(t, 2, "..+-First---")
        self.assertRowStarts(t, 3, "..|in the first")
        t.send("Enter", "Enter", "Enter")
        t.wait_for("STEP 4", row=24)
        self.assertRowStarts(t, 5, "+----------Renamed-----------+", 10)
        self.assertRowStarts(t, 6, "|" + "#" * 28 + "|", 10)
        t.send("Enter", "Enter")
        self.assertEqual(t.wait_exit(), 0)

    def test_code_page_437_shown_as_unicode(self):
        t = self.start("charset")
        t.wait_for("CHARSET", row=24)
        graphic_low = {0x01: "☺", 0x0A: "◙", 0x18: "↑", 0x19: "↓", 0x1E: "▲", 0x1F: "▼", 0x7F: "⌂"}
        for byte in range(1, 256):
            if byte in graphic_low:
                expected = graphic_low[byte]
            elif 0x20 <= byte < 0x7F or byte >= 0x80:
                expected = bytes([byte]).decode("cp437")
            else:
                continue
            with self.subTest(byte=hex(byte)):
                self.assertEqual(t.cell(2 + byte // 32, 4 + byte % 32).char, expected)


class PickListTest(ProbeTest):
    # The probe's 20 entries, as compare_text orders them.
    SORTED = ["apple", "blender", "cooker", "drill", "Dryer", "Echo", "fan", "grill", "heater",
              "iron", "juicer", "kettle", "lamp", "mixer", "oven", "quartz", "radio", "Stop",
              "toaster", "washer"]

    def shown(self, t, first_row=4, rows=5, column=11, width=18):
        return [t.text(first_row + r, column, width).rstrip() for r in range(rows)]

    def test_order_moves_search_marks_hot_key_and_actions(self):
        t = self.start("pick")
        t.wait_for("Product groups")
        self.assertEqual(self.shown(t), self.SORTED[:5])
        self.assertRowStarts(t, 3, "╔═Product groups═", 10)
        self.assertEqual(t.cell(4, 29).char, "║")   # nothing above
        self.assertEqual(t.cell(8, 29).char, "▼")   # more below, the mark set to 0x1F
        self.assertEqual(colours(t.cell(8, 29)), MARKS)
        self.assertEqual(colours(t.cell(4, 11)), CHOSEN)

        t.send("End")
        self.assertEqual(self.shown(t), self.SORTED[15:])
        self.assertEqual(t.cell(4, 29).char, "▲")
        self.assertEqual(t.cell(8, 29).char, "║")

        t.send("Home", "j", "u", "Enter")          # typed prefix, then the action keeps the list
        t.wait_for("CHOSE juicer 10 key=16 data=juicer-data", row=24)
        t.send("Tab", "F4")                          # not in the key flags: nothing happens
        self.assertRowStarts(t, 24, "CHOSE juicer 10")
        t.send("F5")                                 # key flag 0x100: F5 marks
        self.assertEqual(colours(t.cell(8, 11)), MARKED_CHOSEN, t.dump())
        t.send("Home", "ShiftF5", "ShiftF5")         # the hot key queues F5 and Down
        self.assertEqual(colours(t.cell(4, 11)), MARKED)
        self.assertEqual(colours(t.cell(5, 11)), MARKED)
        self.assertEqual(colours(t.cell(6, 11)), CHOSEN)
        t.send("z", "z")                             # no entry begins with z: the cursor stays
        self.assertEqual(colours(t.cell(6, 11)), CHOSEN)
        t.send("Backspace", "Backspace", "S", "T", "Enter")   # the action ends the list with 7
        t.wait_for("RESULT 7 MARKED apple blender juicer", row=24)
        self.assertRowStarts(t, 4, "." * 40)         # the box put back what it covered

        t.send("Enter")                              # second list: no title, queued Down
        t.wait_for("apple")
        self.assertRowStarts(t, 3, "┌" + "─" * 18 + "┐", 40)
        self.assertEqual(colours(t.cell(5, 41)), MARKED_CHOSEN)  # blender keeps its mark
        t.send("ShiftF5", "F5")                      # hot key removed, F5 not in these flags
        self.assertEqual(colours(t.cell(5, 41)), MARKED_CHOSEN)
        self.assertEqual(colours(t.cell(6, 41)), TEXT)
        t.send("Enter")
        t.wait_for("CHOSE blender 1", row=24)
        t.send("Esc")
        t.wait_for("AGAIN 1 MARKED apple blender juicer", row=24)
        t.send("Enter")
        self.assertEqual(t.wait_exit(), 0)


class BoxTest(ProbeTest):
    def test_message_box_notice_busy_notice_and_error_report(self):
        t = self.start("boxes")
        t.wait_for("There is nothing to show.")
        self.assertRowStarts(t, 5, "┌", 40)
        self.assertRowStarts(t, 6, "│ There is nothing to show. │", 40)
        t.send("Enter")
        t.wait_for("BOX CLOSED", row=24)
        self.assertEqual(t.row(6), "." * 80)

        t.send("Enter")
        t.wait_for("NOTICE SHOWN", row=24)
        self.assertRowStarts(t, 12, "│ Printing ... │", 50)   # centred on the rows
        self.assertEqual(colours(t.cell(12, 52)), NOTICE)

        t.send("Enter")
        t.wait_for("BUSY SHOWN", row=24)
        self.assertRowStarts(t, 7, "│ Please wait ... │", 6)
        self.assertEqual(t.row(12), "." * 80)                   # the notice is gone

        t.send("Enter")                                         # a message box replaces it
        t.wait_for("Cure Number 900001 will be deleted.")
        self.assertRowStarts(t, 13, "│ Cure Number 900001 will be deleted. │", 27)
        self.assertRowStarts(t, 14, "│ Are you sure?", 27)
        self.assertEqual(t.row(7), "." * 80)
        t.send("Enter")
        t.wait_for("BUSY REPLACED", row=24)

        t.send("Enter")
        t.wait_for(" Yes    No ")
        t.send("Enter")
        t.wait_for("YESNO 1", row=24)

        t.send("Enter")
        t.wait_for("restriction?")
        t.send("Down", "Enter")
        t.wait_for("FORM 1", row=24)

        t.send("Enter")
        t.wait_for("Error -60: Opening File")
        t.wait_for("CURABEN.DBF")
        t.wait_for("Press a key ...")
        t.send("Esc")
        t.wait_for("REPORTED", row=24)
        t.send("Enter")
        self.assertEqual(t.wait_exit(), 0)

    def test_yes_no_and_form_answers(self):
        yes_no = [  # keys, answer
            (["Enter"], 1), (["Right", "Enter"], 0), (["Tab", "Tab", "Enter"], 1),
            (["Esc"], 0), (["n"], 0), (["Y"], 1), (["x", "Right", "Right", "Enter"], 0),
            (["Right", "Left", "Enter"], 1),
        ]
        forms = [  # yes, no, "Later" with hot key L
            (["Enter"], 1), (["Down", "Enter"], 0), (["Esc"], 0), (["l"], 5),
            (["Up", "Enter"], 5), (["Tab", "Tab", "Tab", "Enter"], 1),
        ]
        t = self.start("answers")
        # F10 after the last answer of a kind goes on to the next kind.
        for question, result, cases in (("Copy cure number 900001 to AB-100 ?", "YESNO", yes_no),
                                        ("Save this?", "FORM", forms)):
            for number, (keys, answer) in enumerate(cases):
                with self.subTest(question=question, keys=keys):
                    t.wait_for(question)
                    t.send(*keys)
                    t.wait_for("%s %d" % (result, answer), row=24)
                    t.send("F10" if number == len(cases) - 1 else "Enter")
        self.assertEqual(t.wait_exit(), 0)


class KeyTest(ProbeTest):
    KEYS = [  # key name, logical key
        ("Esc", 0), ("Enter", 7), ("F5", 9), ("Tab", 10), ("ShiftTab", 11), ("Up", 12),
        ("Down", 13), ("Left", 14), ("Right", 15), ("Home", 16), ("End", 17), ("Ins", 18),
        ("Del", 19), ("PgUp", 20), ("PgDn", 21), ("Backspace", 22), ("ShiftF5", 28),
        ("ShiftF7", 30), ("a", 0x161), ("é", 0x182), ("░", 0x1B0),
    ]

    def check_keys(self, t, keys):
        t.wait_for("READY", row=24)
        for name, code in keys:
            with self.subTest(key=name):
                t.send(name)
                t.wait_for("KEY %d " % code, row=24)
                t.send("F2")  # a different key between two equal results
                t.wait_for("KEY 2 ", row=24)

    def test_xterm_keys(self):
        self.check_keys(self.start("keys"), self.KEYS)

    def test_linux_console_forms(self):
        t = self.start("keys", env={"TERM": "linux"})
        self.check_keys(t, [("ShiftF5", 28), ("ShiftF7", 30), ("F5", 9), ("Up", 12)])
        t.send("AltF10")
        t.wait_for("Leave the program?")

    def test_a_character_outside_code_page_437_is_refused(self):
        t = self.start("keys")
        t.wait_for("READY", row=24)
        t.send("€", "b")
        t.wait_for("KEY %d " % 0x162, row=24)

    def test_confirm_exit_answers(self):
        for keys, answer in ((["Enter"], 1), (["Esc"], 0)):
            with self.subTest(keys=keys):
                t = self.start("keys")
                t.wait_for("READY", row=24)
                t.send("F10")
                t.wait_for("Do you really want to leave Vantora II?")
                t.send(*keys)
                t.wait_for("CONFIRM %d" % answer, row=24)
                t.send("Enter")
                self.assertEqual(t.wait_exit(), 0)
                self.assertFalse(os.path.exists(os.path.join(self.dir, "exit-handler-ran")))

    def test_alt_f10_refused_then_confirmed(self):
        t = self.start("keys")
        t.wait_for("READY", row=24)
        t.send("AltF10")
        t.wait_for("Leave the program?")
        t.wait_for("Do you really want to leave Vantora II?")
        t.send("Right", "Enter")                  # No: the wait goes on
        t.send("Up")
        t.wait_for("KEY 12 ", row=24)
        self.assertNotIn("Leave the program?", "\n".join(t.rows()))
        t.send("AltF10")
        t.wait_for("Leave the program?")
        t.send("Enter")                           # Yes: exit handler, status 0
        self.assertEqual(t.wait_exit(), 0)
        with open(os.path.join(self.dir, "exit-handler-ran")) as f:
            self.assertEqual(f.read(), "yes\n")


class TerminalTest(ProbeTest):
    def run_in_shell(self, scenario):
        script = "%s %s; echo STATUS=$?; stty -a; echo END" % (PROBE, scenario)
        return self.start(command=["/bin/sh", "-c", script])

    def assert_restored(self, t, status):
        deadline = time.monotonic() + 5
        while b"END" not in t.output and time.monotonic() < deadline:
            t.pump()
        text = t.output.decode("utf-8", "replace")
        self.assertIn("STATUS=%d" % status, text)
        modes = text[text.index("STATUS="):]
        self.assertRegex(modes, r"(?<!-)icanon")
        self.assertRegex(modes, r"(?<![-\w])echo\b")
        self.assertRegex(modes, r"(?<!-)icrnl")

    def test_restored_after_exit_without_shutdown(self):
        t = self.run_in_shell("exit")
        t.wait_for("EXITING", row=24)
        t.send("Enter")
        self.assert_restored(t, 3)

    def test_restored_after_a_signal(self):
        for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGQUIT, signal.SIGUSR1,
                       signal.SIGUSR2, signal.SIGALRM):
            with self.subTest(signal=number):
                t = self.run_in_shell("wait")
                t.wait_for("WAITING", row=24)
                with open(os.path.join(self.dir, "probe.pid")) as f:
                    os.kill(int(f.read()), number)
                self.assert_restored(t, 128 + number)

    def test_mouse_reports_are_switched_off_on_every_way_out(self):
        # Without an XM capability (screen, tmux, linux) ncurses switches on the plain mode 1000;
        # with one (xterm) the capability's own form. Each is switched off as it was switched on.
        for term, on, off in (("screen", b"\x1b[?1000h", b"\x1b[?1000l"),
                              ("tmux-256color", b"\x1b[?1000h", b"\x1b[?1000l"),
                              ("linux", b"\x1b[?1000h", b"\x1b[?1000l"),
                              ("xterm", b"\x1b[?1006;1000h", b"\x1b[?1006;1000l")):
            for way_out in ("signal", "exit"):
                with self.subTest(term=term, way_out=way_out):
                    t = self.start("wait" if way_out == "signal" else "exit", env={"TERM": term})
                    t.wait_for("WAITING" if way_out == "signal" else "EXITING", row=24)
                    self.assertIn(on, t.output)
                    if way_out == "signal":
                        with open(os.path.join(self.dir, "probe.pid")) as f:
                            os.kill(int(f.read()), signal.SIGTERM)
                    else:
                        t.send("Enter")
                    t.wait_exit()
                    self.assertIn(off, t.output[t.output.rindex(on):])

    def test_a_burst_of_bytes_that_are_no_characters_is_dropped(self):
        t = self.start("keys")
        t.wait_for("READY", row=24)
        t.child.send(b"\xff" * 150)
        t.send("F2")
        t.wait_for("KEY 2 ", row=24)
        self.assertTrue(t.child.isalive())

    def test_a_terminal_that_cannot_place_the_cursor_is_refused(self):
        t = self.start("windows", env={"TERM": "dumb"})
        self.assertEqual(t.wait_exit(), 1)
        self.assertIn('the terminal type "dumb" cannot place the cursor', t.output.decode())

    def test_too_small_a_terminal_stops_the_start(self):
        t = self.start("windows", rows=24, columns=80)
        self.assertEqual(t.wait_exit(), 1)
        text = t.output.decode()
        self.assertIn("The screen cannot be started", text)
        self.assertIn("the terminal has 80 columns and 24 rows", text)
        self.assertIn("at least 80 columns and 25 rows", text)

    def test_a_bad_library_file_stops_the_start(self):
        cases = [  # file text, what the message says
            (None, "nothing.cwa: the file cannot be opened"),
            ('message 1 "Symptoms"\nmessage 0x02 Hint\n', "nothing.cwa line 2: expected a quoted text"),
        ]
        for text, expected in cases:
            with self.subTest(expected=expected):
                path = os.path.join(self.dir, "nothing.cwa")
                if text is not None:
                    with open(path, "w") as f:
                        f.write(text)
                t = self.start("windows", "nothing.cwa")
                self.assertEqual(t.wait_exit(), 1)
                self.assertIn(expected, t.output.decode())

    def test_error_texts_are_found_along_the_path(self):
        os.remove(os.path.join(self.dir, "SYS$ERR.DTA"))
        cases = [  # PATH, the lead of the message
            (DATA_DIR + ":/usr/bin:/bin", "The library file cannot be read: nothing.cwa"),
            ("/usr/bin:/bin", "User-interface library error 1: nothing.cwa"),
        ]
        for path, expected in cases:
            with self.subTest(path=path):
                t = self.start("windows", "nothing.cwa", env={"PATH": path})
                self.assertEqual(t.wait_exit(), 1)
                self.assertIn(expected, t.output.decode())

    def test_a_resized_terminal_is_redrawn(self):
        t = self.start("windows")
        t.wait_for("STEP 1", row=24)
        t.child.setwinsize(30, 100)
        t.screen.resize(30, 100)
        t.screen.reset()
        t.wait_for("in the first window")
        self.assertRowStarts(t, 2, "..┌─First───")


if __name__ == "__main__":
    unittest.main()
