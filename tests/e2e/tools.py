"""tools.py: the programs, modules and locales an end-to-end test needs. A test that
lacks a tool is skipped with its reason (exit code 77, ctest's SKIP_RETURN_CODE), or
fails where every tool must be there (TRINERO_NO_SKIP=1, as the test command sets);
a locale the machine lacks is built in the test's folder.
"""
import glob
import importlib.util
import os
import shutil
import subprocess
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


def locale_folder(work, locale_name):
    """A folder holding the locale, built here when the machine lacks it (with
    localedef, which the test needs then); None when the machine has it."""
    have = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    wanted = locale_name.lower().replace("utf-8", "utf8")
    if any(name.lower() == wanted for name in have):
        return None
    folder = os.path.join(work, "locale")
    os.makedirs(folder, exist_ok=True)
    language, charset = locale_name.split(".")
    subprocess.run(["localedef", "-i", language, "-f", charset.upper(),
                    os.path.join(folder, locale_name)], check=True, capture_output=True)
    return folder
