"""tools.py: the programs and modules an end-to-end test needs. A test that lacks
one is skipped with its reason (exit code 77, ctest's SKIP_RETURN_CODE), or fails
where every tool must be there (TRINERO_NO_SKIP=1, as the test command sets).
"""
import glob
import importlib.util
import os
import shutil
import sys

from waiting import fail

SKIPPED = 77  # ctest's SKIP_RETURN_CODE for every end-to-end test


def skip(reason):
    """Skips the test for want of `reason`, a tool."""
    if os.environ.get("TRINERO_NO_SKIP") == "1":
        fail(f"needs {reason}, and TRINERO_NO_SKIP=1 allows no skip")
    print(f"SKIP: needs {reason}")
    sys.exit(SKIPPED)


def need_programs(*names):
    """Skips unless every program is on PATH (or given by its full path)."""
    for name in names:
        if not (os.access(name, os.X_OK) if os.path.isabs(name) else shutil.which(name)):
            skip(name)


def need_module(name, package):
    """Skips unless Python can import the module (looked for, not imported)."""
    if importlib.util.find_spec(name) is None:
        skip(f"{package} (the Python module {name})")


def faketime_library():
    """libfaketime's library, or a skip."""
    found = sorted(glob.glob("/usr/lib/*/faketime/libfaketimeMT.so.1"))
    if not found:
        skip("faketime's library (libfaketime)")
    return found[0]
