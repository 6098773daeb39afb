"""One writer at a time: while another program holds the database's writer lock, every program
that writes the database is refused at once with status 1 and changes no file.

Usage: writer_lock_test.py MAKE_SAMPLE_DB TAGSMITH STASHWICK RESTORIX FLAGWRIGHT VANTOR"""
import fcntl
import os
import subprocess
import sys
import tempfile
import unittest

MAKE_SAMPLE_DB = None
PROGRAMS = {}
REFUSAL = b"The database is being changed by another program; try again when it has ended.\n"


def snapshot(directory):
    files = {}
    for root, _, names in os.walk(directory):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, directory)] = f.read()
    return files


class WriterLockTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.db = self.tmp.name
        subprocess.run([MAKE_SAMPLE_DB, self.db], check=True, capture_output=True)
        self.diskette = os.path.join(self.db, "diskette")
        os.mkdir(self.diskette)
        with open(os.path.join(self.diskette, "EXP_EN.000"), "wb") as f:
            f.write(b"an export of an earlier run\r\n")
        self.env = dict(os.environ, DOS_DRIVE_A=self.diskette, TERM="xterm")

    def tearDown(self):
        self.tmp.cleanup()

    def run_program(self, name):
        return subprocess.run([PROGRAMS[name]], cwd=self.db, capture_output=True, timeout=120,
                              env=self.env, stdin=subprocess.DEVNULL)

    def test_every_writer_is_refused_while_another_holds_the_lock(self):
        # Tagsmith and Stashwick run first, so that Restorix finds local tables to restore.
        self.assertEqual(self.run_program("tagsmith").returncode, 0)
        self.assertEqual(self.run_program("stashwick").returncode, 0)
        for index in os.listdir(self.db):
            if index.upper().endswith(".MDX"):
                os.remove(os.path.join(self.db, index))  # Vantor's start has indexes to make
        before = snapshot(self.db)
        with open(os.path.join(self.db, "BGS.DBF"), "rb") as held:
            fcntl.flock(held, fcntl.LOCK_EX)
            for name in ("tagsmith", "stashwick", "restorix", "flagwright", "vantor"):
                with self.subTest(program=name):
                    result = self.run_program(name)
                    self.assertEqual(result.returncode, 1, result.stdout)
                    self.assertTrue(result.stdout.endswith(REFUSAL), result.stdout)
                    self.assertEqual(snapshot(self.db), before)
        # Once the lock is free, the next writer goes ahead.
        result = self.run_program("tagsmith")
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertTrue(result.stdout.endswith(b"Indexes made.\n"))

    def test_browsing_start_needs_no_lock(self):
        self.assertEqual(self.run_program("tagsmith").returncode, 0)
        with open(os.path.join(self.db, "BGS.DBF"), "rb") as held:
            fcntl.flock(held, fcntl.LOCK_EX)
            # With every index file there, Vantor's start writes nothing and goes on to the
            # screen; without a terminal the screen cannot start, which is not the refusal.
            result = self.run_program("vantor")
            self.assertNotIn(REFUSAL, result.stdout)
            self.assertIn(b"Verifying/Making indexes; please wait ...", result.stdout)


if __name__ == "__main__":
    MAKE_SAMPLE_DB = sys.argv[1]
    PROGRAMS = dict(zip(("tagsmith", "stashwick", "restorix", "flagwright", "vantor"), sys.argv[2:7]))
    unittest.main(argv=sys.argv[:1])
