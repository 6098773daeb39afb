"""A fixed clock for the end-to-end tests: libfaketime preloaded, starting at a given moment.

The faketime wrapper is not used: it keeps a semaphore and a shared-memory segment named after its
process id, and those of a killed run make a later wrapper that gets the same id fail at start."""
import glob


def environment(moment):
    """The variables under which a program sees the clock start at MOMENT ("YYYY-MM-DD HH:MM:SS")
    and run on from there."""
    libraries = glob.glob("/usr/lib/*/faketime/libfaketime.so.1")
    if not libraries:
        raise RuntimeError("libfaketime is missing: tools/install-deps installs faketime")
    return {"LD_PRELOAD": libraries[0], "FAKETIME": "@" + moment}
