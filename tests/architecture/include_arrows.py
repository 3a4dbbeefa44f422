#!/usr/bin/env python3
"""Holds the include arrows between the source folders to the table in
docs/ARCHITECTURE.md ("Allowed arrows"): every #include in engine/ and Classes/
that names a header of another folder must be an arrow the table allows.

  include_arrows.py [--root DIR]   check the tree at DIR (default: this checkout)
  include_arrows.py --self-test    show that a forbidden arrow fails the check

Exits 1 and lists every forbidden include, or when the table cannot be read.
"""

import argparse
import pathlib
import re
import shutil
import sys
import tempfile

TABLE_HEADING = "## Allowed arrows"
GAME_FOLDERS = ("app", "saves", "playfield", "scenery", "screens", "assets", "promo")
INCLUDE = re.compile(r'^\s*#\s*include\s*["<]([^">]+)[">]')
FOLDER = re.compile(r"`([^`]+)`")


def node_of_source(relative):
    """The table's name for the folder a source file lives in, or None."""
    parts = relative.parts
    if parts[0] == "engine":
        return "engine/platform/" if len(parts) > 2 and parts[1] == "platform" else "engine/"
    if parts[0] == "Classes" and len(parts) > 2 and parts[1] in GAME_FOLDERS:
        return parts[1] + "/"
    return None


def node_of_include(name, including):
    """The table's name for the folder an included header lives in; None for
    headers outside the checked folders (libraries, the system)."""
    parts = pathlib.PurePosixPath(name).parts
    if len(parts) == 1:
        return node_of_source(including)  # beside the including file
    if parts[0] == "engine":
        return "engine/platform/" if len(parts) > 2 and parts[1] == "platform" else "engine/"
    if parts[0] in GAME_FOLDERS:
        return parts[0] + "/"
    if parts[0] == "Classes" and len(parts) > 1 and parts[1] in GAME_FOLDERS:
        return parts[1] + "/"
    return None


def read_table(document):
    """{from folder: set of folders it may include}, from the table under
    TABLE_HEADING; a folder may always include itself."""
    allowed = {}
    lines = document.read_text(encoding="utf-8").splitlines()
    try:
        start = lines.index(TABLE_HEADING)
    except ValueError:
        sys.exit(f"{document}: no '{TABLE_HEADING}' section")
    for line in lines[start + 1:]:
        if line.startswith("## "):
            break
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if len(cells) < 2 or not FOLDER.fullmatch(cells[0]):
            continue
        source = FOLDER.fullmatch(cells[0]).group(1)
        allowed[source] = set(FOLDER.findall(cells[1])) | {source}
    if not allowed:
        sys.exit(f"{document}: the '{TABLE_HEADING}' table has no rows")
    return allowed


def forbidden_includes(root):
    allowed = read_table(root / "docs" / "ARCHITECTURE.md")
    faults = []
    for top in ("engine", "Classes"):
        for path in sorted((root / top).rglob("*")):
            if path.suffix not in (".h", ".cpp") or not path.is_file():
                continue
            relative = path.relative_to(root)
            source = node_of_source(relative)
            if source is None:
                faults.append(f"{relative}: lies in no folder of the table")
                continue
            for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                target = match and node_of_include(match.group(1), relative)
                if target and target not in allowed.get(source, {source}):
                    faults.append(f"{relative}:{number}: {source} -> {target} ({match.group(1)}) is no allowed arrow")
    return faults


def self_test(root):
    """A copy of the table and two files: one allowed arrow, one forbidden."""
    with tempfile.TemporaryDirectory(prefix="mw-arrows-") as scratch:
        tree = pathlib.Path(scratch)
        (tree / "docs").mkdir()
        shutil.copy(root / "docs" / "ARCHITECTURE.md", tree / "docs")
        (tree / "engine" / "base").mkdir(parents=True)
        (tree / "engine" / "base" / "Ref.h").write_text("#pragma once\n#include <atomic>\n")
        (tree / "Classes" / "saves").mkdir(parents=True)
        (tree / "Classes" / "saves" / "Good.cpp").write_text('#include "engine/base/Ref.h"\n#include "Good.h"\n')
        (tree / "Classes" / "saves" / "Bad.cpp").write_text('#include "saves/Good.h"\n #include "app/GameApp.h"\n')
        faults = forbidden_includes(tree)
        expected = ["Classes/saves/Bad.cpp:2: saves/ -> app/ (app/GameApp.h) is no allowed arrow"]
        if faults != expected:
            print("the check found", faults, "instead of", expected)
            return 1
    print("a forbidden arrow fails the check, allowed ones pass")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=pathlib.Path, default=pathlib.Path(__file__).resolve().parents[2])
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    if args.self_test:
        return self_test(args.root)
    faults = forbidden_includes(args.root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the table in docs/ARCHITECTURE.md")
        return 1
    print("every include follows the allowed arrows")
    return 0


if __name__ == "__main__":
    sys.exit(main())
