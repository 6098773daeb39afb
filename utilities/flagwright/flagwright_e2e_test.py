"""End-to-end tests of flagwright: run the program in a fresh directory and check LOCAL.FLG,
the console and the exit status. Dates are fixed with faketime."""
import os
import stat
import subprocess
import sys
import tempfile
import unittest

import fixed_clock

PROGRAM = None
FAKE_DAY = "2024-03-09 12:00:00"
CREATED_LINE = b"LOCAL.FLG file created 2024-03-09\r\n"


def run(directory, args=(), argv0=None):
    command = [PROGRAM, *args]
    if argv0 is not None:
        # argv[0] as DOS would pass it: exec through a small shell so the name reaches main.
        command = ["bash", "-c", 'exec -a "$0" "$@"', argv0, PROGRAM, *args]
    return subprocess.run(command, cwd=directory, capture_output=True, timeout=20,
                          env=dict(os.environ, **fixed_clock.environment(FAKE_DAY)))


def writable(path):
    return os.stat(path).st_mode & (stat.S_IWUSR | stat.S_IWGRP | stat.S_IWOTH) != 0


class FlagwrightTest(unittest.TestCase):
    def test_absent_flag_is_created_read_only_and_silently(self):
        with tempfile.TemporaryDirectory() as d:
            result = run(d)
            self.assertEqual(result.returncode, 0)
            self.assertEqual(result.stdout, b"")
            self.assertEqual(result.stderr, b"")
            path = os.path.join(d, "LOCAL.FLG")
            with open(path, "rb") as f:
                self.assertEqual(f.read(), CREATED_LINE)
            self.assertFalse(writable(path))
            self.assertEqual(os.listdir(d), ["LOCAL.FLG"])

            # A second run finds the flag and changes nothing.
            before = os.stat(path)
            again = run(d)
            self.assertEqual((again.returncode, again.stdout, again.stderr), (0, b"", b""))
            self.assertEqual(os.stat(path).st_mtime_ns, before.st_mtime_ns)

    def test_present_flag_is_left_alone(self):
        cases = [
            ("LOCAL.FLG", b"written by someone else\r\n", 0o644),
            ("LOCAL.FLG", b"", 0o444),
            ("local.flg", b"lower case name\n", 0o644),
        ]
        for name, content, mode in cases:
            with self.subTest(name=name, mode=oct(mode)), tempfile.TemporaryDirectory() as d:
                path = os.path.join(d, name)
                with open(path, "wb") as f:
                    f.write(content)
                os.chmod(path, mode)
                result = run(d)
                self.assertEqual((result.returncode, result.stdout, result.stderr), (0, b"", b""))
                self.assertEqual(os.listdir(d), [name])
                with open(path, "rb") as f:
                    self.assertEqual(f.read(), content)
                self.assertEqual(stat.S_IMODE(os.stat(path).st_mode), mode)

    def test_arguments_print_version_or_usage_and_create_nothing(self):
        cases = [
            (["/V"], None, b"Flagwright V2.4.1\n"),
            (["/v"], None, b"Flagwright V2.4.1\n"),
            (["/version"], None, b"Flagwright V2.4.1\n"),
            (["/V", "/x"], None, b"Flagwright V2.4.1\n"),
            (["/x"], None, b"Usage: flagwright [/V]\n"),
            (["v"], None, b"Usage: flagwright [/V]\n"),
            (["/"], None, b"Usage: flagwright [/V]\n"),
            ([""], None, b"Usage: flagwright [/V]\n"),
            (["/x", "/V"], None, b"Usage: flagwright [/V]\n"),
            (["/a"], "C:\\UTIL\\FLAGWR.EXE", b"Usage: FLAGWR [/V]\n"),
            (["/a"], "/opt/tools/flagwright.bin", b"Usage: flagwright [/V]\n"),
        ]
        for args, argv0, output in cases:
            with self.subTest(args=args, argv0=argv0), tempfile.TemporaryDirectory() as d:
                result = run(d, args, argv0)
                self.assertEqual(result.returncode, 0)
                self.assertEqual(result.stdout, output)
                self.assertEqual(os.listdir(d), [])

    def test_flag_that_cannot_be_created(self):
        # The flag is made as a new file, never through a link, so a link is never followed to
        # create its target.
        for setup in ("directory", "dangling link", "link into another directory"):
            with self.subTest(setup=setup), tempfile.TemporaryDirectory() as d:
                path = os.path.join(d, "LOCAL.FLG")
                os.mkdir(os.path.join(d, "elsewhere"))
                target = os.path.join(d, "elsewhere", "flag")
                if setup == "directory":
                    os.mkdir(path)
                elif setup == "dangling link":
                    os.symlink(os.path.join(d, "missing", "flag"), path)
                else:
                    os.symlink(target, path)
                result = run(d)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stdout, b"Can not open LOCAL.FLG file (File exists)\n")
                self.assertEqual(result.stderr, b"")
                self.assertFalse(os.path.exists(target))


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main()
