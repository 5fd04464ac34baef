"""check_layers.py: every source folder of the game is one layer, and a file
includes only from its own layer and the layers below it. The rules, the
computer player and the file formats are standard C++ alone.
  check_layers.py SOURCE_FOLDER"""
import pathlib
import re
import sys

# Each layer with the layers its files may include from.
LAYERS = {
    "game": {"game"},
    "cpu": {"cpu", "game"},
    "formats": {"formats"},
    "files": {"files", "formats"},
    "audio": {"audio", "files", "formats"},
    "ui": {"ui", "audio", "files", "formats", "cpu", "game"},
}
STANDARD_ONLY = {"game", "cpu", "formats"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)


def faults(root):
    found = []
    for layer, allowed in LAYERS.items():
        for path in sorted((root / layer).glob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            for bracket, name in INCLUDE.findall(path.read_text(encoding="utf-8")):
                where = f"{path.relative_to(root)} includes {name}"
                if bracket == '"':
                    above = name.split("/")[0]
                    if "/" not in name or above not in LAYERS:
                        found.append(f"{where}: name the layer's folder")
                    elif above not in allowed:
                        found.append(f"{where}: {above}/ is not below {layer}/")
                elif layer in STANDARD_ONLY and not re.fullmatch(r"[a-z_]+", name):
                    found.append(f"{where}: {layer}/ is standard C++ alone")
    return found


def main():
    root = pathlib.Path(sys.argv[1])
    missing = [layer for layer in LAYERS if not (root / layer).is_dir()]
    problems = [f"no folder {layer}/" for layer in missing] + faults(root)
    for problem in problems:
        print(problem)
    if not problems:
        print(f"{len(LAYERS)} layers, every include goes down")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
