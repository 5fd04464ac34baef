#!/usr/bin/python3
"""translations_current.py: every word the game tells a screen reader has its
translation, and each .ts file holds exactly the words the code has.

lupdate reads the code into a copy of each translation file, as the
update_translations target does; the copy must hold the same words, each with the
same translation, as the file (compared by what they say, not byte for byte: each
Qt's lupdate lays a file out its own way), and no word may wait for its translation.

    translations_current.py LUPDATE UI_FOLDER
"""
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree


def words(path):
    """What a translation file says: (context, source, translation, kind) of each
    message, in any order."""
    said = []
    for context in ElementTree.parse(path).iter("context"):
        for message in context.iter("message"):
            translation = message.find("translation")
            said.append((context.findtext("name"), message.findtext("source"),
                         translation.text, translation.get("type")))
    return sorted(said, key=repr)


def main():
    lupdate, ui = sys.argv[1], sys.argv[2]
    folder = os.path.join(ui, "translations")
    sources = sorted(os.path.join(ui, name) for name in os.listdir(ui)
                     if name.endswith((".cpp", ".h")))
    failures = []
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".ts"):
            continue
        committed = os.path.join(folder, name)
        with tempfile.TemporaryDirectory() as work:
            copy = os.path.join(work, name)
            shutil.copyfile(committed, copy)
            subprocess.run([lupdate, "-silent", "-locations", "none", "-no-obsolete", *sources,
                            "-ts", copy], check=True)
            if words(committed) != words(copy):
                failures.append(f"{name} is not what the code says: run "
                                "cmake --build --preset dev --target update_translations")
        for message in ElementTree.parse(committed).iter("message"):
            translation = message.find("translation")
            if translation.get("type") == "unfinished" or not (translation.text or "").strip():
                failures.append(f"{name}: no translation of {message.findtext('source')!r}")
    for failure in failures:
        print(failure, file=sys.stderr)
    print("every translation file is current and whole" if not failures else "")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
