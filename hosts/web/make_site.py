#!/usr/bin/env python3
"""Assembles the web site: the page, the program (marblewick.js, .wasm) and
the game's files in two bundles, the first screens' (downloaded before the
start, with the progress bar) and the rest (downloaded in the background while
the splash shows), and site.json, which lists them with their sizes.

    make_site.py --page DIR --program DIR --assets DIR --out SITE
"""
import argparse
import fnmatch
import json
import os
import shutil
import sys

# What the launch, the splash and the home screen with its overlays (options,
# rate prompt, banner) load, and every sound, which the game preloads at its
# launch. The rest (the quit dialog's pictures, the level select, the play
# screens, help, the art at one pixel per point) follows while the splash shows.
HOME = [
    "splash.png", "ResourcesMapping.plist", "gameitemposition.plist",
    "homePageItems.*", "commonItems.*", "ratePageItems.*", "*.ogg",
]
PAGE_FILES = ["index.html", "page.js"]
PROGRAM_FILES = ["marblewick.wasm", "marblewick.js"]


def is_home(name):
    return "/" not in name and any(fnmatch.fnmatch(name, pattern) for pattern in HOME)


def write_bundle(path, root, names):
    files = []
    offset = 0
    with open(path, "wb") as out:
        for name in names:
            with open(os.path.join(root, name), "rb") as f:
                data = f.read()
            out.write(data)
            files.append([name, offset, len(data)])
            offset += len(data)
    return {"file": os.path.basename(path), "bytes": offset, "files": files}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--assets", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.assets, "ResourcesMapping.plist")):
        sys.exit("make_site: %s holds no game assets (build them natively first)" % args.assets)

    # The site holds nothing else: what an older build left goes.
    if os.path.isdir(args.out):
        shutil.rmtree(args.out)
    os.makedirs(args.out)
    for name in PAGE_FILES:
        shutil.copyfile(os.path.join(args.page, name), os.path.join(args.out, name))
    program = []
    for name in PROGRAM_FILES:
        shutil.copyfile(os.path.join(args.program, name), os.path.join(args.out, name))
        program.append({"file": name, "bytes": os.path.getsize(os.path.join(args.out, name))})

    names = []
    for folder, _, files in os.walk(args.assets):
        for f in files:
            names.append(os.path.relpath(os.path.join(folder, f), args.assets).replace(os.sep, "/"))
    names.sort()
    home = [n for n in names if is_home(n)]
    rest = [n for n in names if not is_home(n)]
    bundles = [write_bundle(os.path.join(args.out, "home.bundle"), args.assets, home),
               write_bundle(os.path.join(args.out, "rest.bundle"), args.assets, rest)]
    with open(os.path.join(args.out, "site.json"), "w") as f:
        json.dump({"program": program, "bundles": bundles}, f, separators=(",", ":"))


if __name__ == "__main__":
    main()
