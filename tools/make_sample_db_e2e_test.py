"""End-to-end test of make-sample-db: the three modes, the data files beside the tables, and the
refusals (bad arguments, a directory that already holds the database)."""
import os
import subprocess
import sys
import tempfile
import unittest

TOOL = None
DATA_DIR = None


def run(*args):
    return subprocess.run([TOOL, *args], capture_output=True, timeout=120)


def record_count(path):
    with open(path, "rb") as f:
        header = f.read(8)
    return int.from_bytes(header[4:8], "little")


class MakeSampleDbTest(unittest.TestCase):
    def test_modes(self):
        cases = [
            ([], "CURTVEN.DBF", lambda n: n >= 30),
            (["--central-update"], "CURTVEN.DBF", lambda n: n >= 30),
            (["--large", "250"], "CURBG1EN.DBF", lambda n: n == 250),
        ]
        counts = {}
        for args, table, count_ok in cases:
            with self.subTest(args=args), tempfile.TemporaryDirectory() as d:
                target = os.path.join(d, "db")
                result = run(*args, target)
                self.assertEqual(result.returncode, 0, result.stderr)
                files = os.listdir(target)
                self.assertIn("BGS.DBF", files)
                self.assertFalse([f for f in files if f.upper().endswith(".MDX")])
                for data_file in os.listdir(DATA_DIR):
                    if data_file in ("sym_EN.cwa", "SYS$ERR.DTA", "intro_EN.txt"):
                        self.assertIn(data_file, files)
                n = record_count(os.path.join(target, table))
                self.assertTrue(count_ok(n), n)
                counts[tuple(args)] = n
        self.assertLess(counts[("--central-update",)], counts[()])

    def test_refusals(self):
        with tempfile.TemporaryDirectory() as d:
            self.assertEqual(run(d).returncode, 0)
            again = run(d)
            self.assertEqual(again.returncode, 1)
            self.assertIn(b"make-sample-db: %s already holds a database (BGS.DBF)" % d.encode(), again.stderr)
        for args in ([], ["--large"], ["--large", "x", "d"], ["--large", "0", "d"], ["a", "b"], ["--bogus", "d", "e"]):
            with self.subTest(args=args):
                result = run(*args)
                self.assertEqual(result.returncode, 2)
                self.assertIn(b"Usage:", result.stderr)


if __name__ == "__main__":
    TOOL = os.path.abspath(sys.argv.pop(1))
    DATA_DIR = os.path.abspath(sys.argv.pop(1))
    unittest.main()
