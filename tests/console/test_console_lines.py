"""The command-line programs and Vantor's database start in a pseudo-terminal: each progress text
reaches the terminal while the program runs, the engine's error display comes after it and waits
for a key only when standard input and its own stream are terminals.

An engine error in the middle of the work holds the program at the display's key wait, so that
the test reads what the terminal shows at that moment, before the program ends.
"""

import os
import shutil
import subprocess
import tempfile
import unittest

import pexpect

TAGSMITH = os.environ["TAGSMITH"]
STASHWICK = os.environ["STASHWICK"]
VANTOR = os.environ["VANTOR"]
MAKE_SAMPLE_DB = os.environ["MAKE_SAMPLE_DB"]


class Database:
    """A fresh sample database (without index files) in a temporary directory."""

    def __init__(self, test):
        root = tempfile.mkdtemp(prefix="console-lines-")
        test.addCleanup(shutil.rmtree, root, True)
        self.path = os.path.join(root, "db")
        subprocess.run([MAKE_SAMPLE_DB, self.path], check=True, stdout=subprocess.DEVNULL)

    def remove_table(self, name):
        for entry in os.listdir(self.path):
            if entry.upper() == name + ".DBF":
                os.remove(os.path.join(self.path, entry))
                return
        raise AssertionError("no table " + name)

    def make_indexes(self):
        subprocess.run([TAGSMITH], cwd=self.path, check=True, stdout=subprocess.DEVNULL)


class ProgressBeforeTheEnd(unittest.TestCase):
    def run_until_the_key_wait(self, db, program):
        """Starts the program in a pseudo-terminal and returns what the terminal shows up to the
        error display's key request, while the program still waits there."""
        child = pexpect.spawn(program, [], cwd=db.path, env=dict(os.environ, TERM="xterm"), timeout=20)
        self.addCleanup(child.close, True)
        child.expect_exact("Press a key ...")
        self.assertTrue(child.isalive())
        shown = child.before.decode("cp437")
        child.send("x")
        child.expect(pexpect.EOF)
        return shown

    def test_each_program_shows_its_step_before_the_error_display(self):
        # The index creation opens every group table; the save pass opens a group's restriction
        # table as it makes the group's local tables.
        cases = [
            ("Tagsmith", TAGSMITH, "SYMTVEN", False, "Making indexes ..."),
            ("Vantor", VANTOR, "SYMTVEN", False, "Verifying/Making indexes; please wait ..."),
            ("Stashwick", STASHWICK, "RSTTVEN", True, "TV Creating L_files"),
        ]
        for name, program, missing, indexed, step in cases:
            with self.subTest(name):
                db = Database(self)
                if indexed:
                    db.make_indexes()
                db.remove_table(missing)
                shown = self.run_until_the_key_wait(db, program)
                self.assertIn(step + "\r\nError -60: Opening File\r\n", shown)

    def test_no_key_wait_when_the_display_goes_elsewhere(self):
        db = Database(self)
        db.remove_table("SYMTVEN")
        errors = os.path.join(db.path, "errors.txt")
        child = pexpect.spawn("/bin/sh", ["-c", 'exec "$0" 2>errors.txt', TAGSMITH], cwd=db.path, timeout=20)
        self.addCleanup(child.close, True)
        child.expect(pexpect.EOF)  # ends without a key
        self.assertIn("Making indexes ...", child.before.decode("cp437"))
        with open(errors, encoding="cp437") as display:
            self.assertIn("Press a key ...", display.read())


if __name__ == "__main__":
    unittest.main()
