"""Drives a full-screen program in a real pseudo-terminal and reads its 80x25 cells.

    from screen_harness import start
    term = start([program, "arg"], cwd=directory, env={"CWMOUSE": "NO"})
    term.wait_for("Product groups")       # text anywhere on the screen
    term.send("Down", "Down", "Enter")     # keys by name (KEY_NAMES), or plain text
    term.row(24)                           # one row as text
    term.cell(7, 2)                        # Cell(char, fg, bg, bold, reverse)
    print(term.dump())                     # the whole screen, for a failure message
    status = term.wait_exit()              # exit status (or -signal)

Key sequences come from the terminal description of TERM (xterm-256color unless env says
otherwise), as the program's ncurses reads them. Needs /usr/bin/python3 with pexpect and pyte.
"""

import collections
import functools
import os
import subprocess
import time

import pexpect
import pyte

ROWS, COLUMNS = 25, 80
DEFAULT_TERM = "xterm-256color"

Cell = collections.namedtuple("Cell", "char fg bg bold reverse")

# Key names and the terminfo capability (or literal sequence) each one sends.
_CAPABILITIES = {
    "Up": "kcuu1", "Down": "kcud1", "Left": "kcub1", "Right": "kcuf1",
    "Home": "khome", "End": "kend", "PgUp": "kpp", "PgDn": "knp",
    "Ins": "kich1", "Del": "kdch1", "ShiftTab": "kcbt",
    **{"F%d" % n: "kf%d" % n for n in range(1, 13)},
}
_LITERAL = {
    "Esc": "\x1b", "Enter": "\r", "Tab": "\t", "Backspace": "\x7f",
    "Ctrl-C": "\x03",
}
# Shifted and Alt function keys as xterm sends them; the Linux console sends its own forms.
_XTERM_FORMS = {"ShiftF5": "\x1b[15;2~", "ShiftF7": "\x1b[18;2~", "AltF10": "\x1b[21;3~"}
_LINUX_FORMS = {"ShiftF5": "\x1b[28~", "ShiftF7": "\x1b[31~", "AltF10": "\x1b\x1b[21~"}

KEY_NAMES = sorted(set(_CAPABILITIES) | set(_LITERAL) | set(_XTERM_FORMS))


@functools.lru_cache(maxsize=None)
def _capability(term, name):
    # tput, not curses.setupterm: Python sets up only the first terminal type it is given.
    done = subprocess.run(["tput", "-T" + term, name], capture_output=True)
    return done.stdout.decode("latin-1") if done.returncode == 0 else ""


def key_sequences(term):
    """Maps every key name to what a terminal of type `term` sends for it."""
    keys = dict(_LITERAL)
    for name, capability in _CAPABILITIES.items():
        value = _capability(term, capability)
        if value:
            keys[name] = value
    keys.update(_LINUX_FORMS if term.startswith("linux") else _XTERM_FORMS)
    return keys


class _Screen(pyte.Screen):
    """pyte's screen with REP (repeat the last character) and SU/SD (scroll the region by several
    lines), which ncurses uses, and an erase of the display that colours every cell (pyte's own
    skips the cells never written)."""

    def __init__(self, columns, lines):
        super().__init__(columns, lines)
        self._last_char = " "

    def draw(self, data):
        super().draw(data)
        if data:
            self._last_char = data[-1]

    def repeat_last(self, count=1, *args, **kwargs):
        super().draw(self._last_char * max(count, 1))

    def _scroll(self, count, at_edge, step):
        """Moves the scrolling region `count` lines with the cursor parked on its edge, as the
        one-line index and reverse index do, and puts the cursor back."""
        top, bottom = self.margins or (0, self.lines - 1)
        row = self.cursor.y
        for _ in range(max(count, 1)):
            self.cursor.y = bottom if at_edge == "bottom" else top
            step()
        self.cursor.y = row

    def scroll_up(self, count=1, *args, **kwargs):
        self._scroll(count, "bottom", self.index)

    def scroll_down(self, count=1, *args, **kwargs):
        self._scroll(count, "top", self.reverse_index)

    def erase_in_display(self, how=0, *args, **kwargs):
        rows = {0: range(self.cursor.y + 1, self.lines), 1: range(self.cursor.y)}.get(how, range(self.lines))
        self.dirty.update(rows)
        for y in rows:
            for x in range(self.columns):
                self.buffer[y][x] = self.cursor.attrs
        if how in (0, 1):
            self.erase_in_line(how)


class _Stream(pyte.ByteStream):
    csi = dict(pyte.ByteStream.csi, b="repeat_last", S="scroll_up", T="scroll_down")


class Terminal:
    def __init__(self, child, term):
        self.child = child
        self.screen = _Screen(COLUMNS, ROWS)
        self.stream = _Stream(self.screen)
        self.keys = key_sequences(term)
        self.output = b""

    # --- reading ------------------------------------------------------------------------------

    def pump(self, timeout=0.05):
        """Feeds whatever the program wrote within `timeout` seconds into the screen."""
        try:
            while True:
                data = self.child.read_nonblocking(65536, timeout=timeout)
                self.output += data
                self.stream.feed(data)
                timeout = 0.02
        except pexpect.TIMEOUT:
            pass
        except pexpect.EOF:
            pass

    def wait_for(self, text, timeout=5.0, row=None):
        """Waits until `text` shows (on `row`, or anywhere); fails with the screen dump."""
        deadline = time.monotonic() + timeout
        while True:
            self.pump()
            shown = self.row(row) if row is not None else "\n".join(self.rows())
            if text in shown:
                return
            if time.monotonic() > deadline or not self.child.isalive() and not self._pending():
                raise AssertionError("%r did not appear on the screen:\n%s" % (text, self.dump()))

    def _pending(self):
        try:
            data = self.child.read_nonblocking(65536, timeout=0.05)
        except (pexpect.TIMEOUT, pexpect.EOF):
            return False
        self.output += data
        self.stream.feed(data)
        return True

    def rows(self):
        return [self.row(r) for r in range(ROWS)]

    def row(self, r):
        return "".join(self.screen.buffer[r][c].data for c in range(COLUMNS))

    def text(self, r, c, length):
        return self.row(r)[c:c + length]

    def cell(self, r, c):
        ch = self.screen.buffer[r][c]
        return Cell(ch.data, ch.fg, ch.bg, ch.bold, ch.reverse)

    def dump(self):
        lines = ["%2d|%s|" % (r, line) for r, line in enumerate(self.rows())]
        return "\n".join(lines)

    # --- writing ------------------------------------------------------------------------------

    def send(self, *keys, pause=0.08):
        """Sends keys by name (see KEY_NAMES) or, for other strings, the text itself."""
        for key in keys:
            self.child.send(self.keys.get(key, key))
            time.sleep(pause)
            self.pump(0.02)

    # --- ending -------------------------------------------------------------------------------

    def wait_exit(self, timeout=5.0):
        """Waits for the program to end; its exit status, or minus the signal that ended it."""
        deadline = time.monotonic() + timeout
        while self.child.isalive():
            self.pump()
            if time.monotonic() > deadline:
                raise AssertionError("the program did not end:\n" + self.dump())
        self.pump()
        self.child.close()
        if self.child.signalstatus is not None:
            return -self.child.signalstatus
        return self.child.exitstatus

    def close(self):
        if self.child.isalive():
            self.child.terminate(force=True)


def start(command, cwd=None, env=None, rows=ROWS, columns=COLUMNS):
    """Starts `command` (a list) in a pseudo-terminal of rows x columns."""
    environment = dict(os.environ)
    environment.setdefault("TERM", DEFAULT_TERM)
    environment["LANG"] = environment["LC_ALL"] = "C.UTF-8"
    environment.update(env or {})
    child = pexpect.spawn(command[0], list(command[1:]), cwd=cwd, env=environment,
                          dimensions=(rows, columns))
    terminal = Terminal(child, environment["TERM"])
    terminal.pump(0.2)
    return terminal
