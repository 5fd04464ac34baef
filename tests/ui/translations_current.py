#!/usr/bin/python3
"""translations_current.py: every word the game tells a screen reader has its
translation, and each .ts file holds exactly the words the code has.

lupdate reads the code into a copy of each translation file, as the
update_translations target does; the copy must come out the same as the file, and
no word may wait for its translation.

    translations_current.py LUPDATE UI_FOLDER
"""
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree


def main():
    lupdate, ui = sys.argv[1], sys.argv[2]
    folder = os.path.join(ui, "translations")
    sources = sorted(os.path.join(ui, name) for name in os.listdir(ui) if name.endswith(".cpp"))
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
            with open(committed, encoding="utf-8") as a, open(copy, encoding="utf-8") as b:
                if a.read() != b.read():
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
