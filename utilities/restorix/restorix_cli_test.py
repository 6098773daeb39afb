"""End-to-end tests of the restorix program itself: its command line, the exit statuses of a run
that cannot start, and the LOCAL.FLG line of a run on a fixed day (faketime).

Usage: restorix_cli_test.py RESTORIX MAKE_SAMPLE_DB"""
import os
import subprocess
import sys
import tempfile
import unittest

import fixed_clock

PROGRAM = None
MAKE_SAMPLE_DB = None


def run(directory, args=(), argv0=None, env=None, day=None):
    command = [PROGRAM, *args]
    if argv0 is not None:
        command = ["bash", "-c", 'exec -a "$0" "$@"', argv0, PROGRAM, *args]
    environment = dict(os.environ, **(env or {}))
    if day is not None:
        environment.update(fixed_clock.environment(day))
    return subprocess.run(command, cwd=directory, capture_output=True, timeout=60,
                          env=environment, stdin=subprocess.DEVNULL)


class CommandLineTest(unittest.TestCase):
    def test_version_and_usage_lines(self):
        cases = [
            (["/V"], None, b"Restorix V2.4.2\n"),
            (["/v", "/b"], None, b"Restorix V2.4.2\n"),
            (["/b", "/Verbose"], None, b"Restorix V2.4.2\n"),
            (["/x"], "/opt/tools/restorix.exe", b"Usage: restorix [/drive_letter] [/V]\n"),
            (["b"], "C:\\UTIL\\RESTORIX.EXE", b"Usage: RESTORIX [/drive_letter] [/V]\n"),
        ]
        for args, argv0, line in cases:
            with self.subTest(args=args), tempfile.TemporaryDirectory() as d:
                result = run(d, args, argv0)
                self.assertEqual(result.returncode, 0)
                self.assertEqual(result.stdout, line)
                self.assertEqual(os.listdir(d), [])  # no file is touched

    def test_runs_that_cannot_start(self):
        with tempfile.TemporaryDirectory() as d:
            result = run(d)
            self.assertEqual(result.returncode, 1)
            self.assertEqual(result.stdout, b"No category table (cat*.dbf) in the current directory\n")
        with tempfile.TemporaryDirectory() as d:
            # The sample database has no LBGS.DBF until the local data is saved.
            subprocess.run([MAKE_SAMPLE_DB, d], check=True, capture_output=True)
            diskette = os.path.join(d, "diskette")
            os.mkdir(diskette)
            # Nothing to restore: the export file of an earlier run stays as it was.
            with open(os.path.join(diskette, "EXP_EN.000"), "wb") as f:
                f.write(b"LOCAL CURE NUMBER : 900001\r\n")
            result = run(d, env={"DOS_DRIVE_A": diskette})
            self.assertEqual(result.returncode, 196)
            self.assertIn(b"opening file\nlbgs.dbf", result.stderr.lower())
            self.assertEqual(os.listdir(diskette), ["EXP_EN.000"])
            with open(os.path.join(diskette, "EXP_EN.000"), "rb") as f:
                self.assertEqual(f.read(), b"LOCAL CURE NUMBER : 900001\r\n")

    def test_local_flag_of_a_run_on_a_fixed_day(self):
        with tempfile.TemporaryDirectory() as d:
            subprocess.run([MAKE_SAMPLE_DB, d], check=True, capture_output=True)
            # An empty LBGS: nothing to restore, and the run still ends normally.
            subprocess.run(["/usr/bin/python3", "-c",
                            "import dbf; t = dbf.Table('LBGS.DBF', 'BG_DESCR C(30); BG_CODE C(3)',"
                            " dbf_type='db3'); t.open(dbf.READ_WRITE); t.close()"],
                           cwd=d, check=True)
            with open(os.path.join(d, "LOCAL.TXT"), "w") as f:
                f.write("site notes\n")
            diskette = os.path.join(d, "diskette")
            os.mkdir(diskette)
            result = run(d, ["/a"], env={"DOS_DRIVE_A": diskette}, day="2024-03-09 12:00:00")
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertTrue(result.stdout.endswith(b"Local data exported.\n"))
            with open(os.path.join(d, "LOCAL.FLG"), "rb") as f:
                self.assertEqual(f.read(), b"Local symptoms moved at 2024-03-09\r\n")
            self.assertEqual(os.stat(os.path.join(d, "LOCAL.TXT")).st_mode & 0o222, 0)
            self.assertFalse(os.path.exists(os.path.join(d, "LBGS.DBF")))
            with open(os.path.join(diskette, "EXP_EN.000"), "rb") as f:
                self.assertEqual(f.read(), b"")


if __name__ == "__main__":
    PROGRAM, MAKE_SAMPLE_DB = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1])
