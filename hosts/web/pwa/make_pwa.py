#!/usr/bin/env python3
"""Makes the site installable and playable offline: writes into SITE the web
app manifest (manifest.webmanifest), its icons rendered from the desktop's
icon art with rsvg-convert (192 and 512 pixels, and a maskable one whose tile
stays inside the safe zone), and the service worker (sw.js, from sw.js.in
beside this script) that keeps every file of the site in a cache named after
the build's fingerprint, a hash of those files.

    make_pwa.py SITE

Run over a finished site (scripts/build-web.sh does, as its last step); run
again, it makes the same files, and the same fingerprint for the same site.
"""
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
ICON_ART = os.path.join(ROOT, "hosts", "desktop", "install", "marblewick.svg")
WORKER_TEMPLATE = os.path.join(HERE, "sw.js.in")
WORKER = "sw.js"

# The page is black around the picture; the maskable icon's ground is the tile's own dark wooden frame.
THEME = "#000000"
MASK_GROUND = "#4a2a14"
ICON_SIZES = (192, 512)
MASKABLE_SIZE = 512
# The maskable icon's tile spans this share of the picture: its rounded
# corners then stay inside the safe zone, the centred circle of 80 % of the
# width that every launcher's mask leaves visible.
MASKABLE_TILE = 0.64


def render(svg_text, size, out):
    """Renders SVG text to a size x size PNG at out with rsvg-convert."""
    rsvg = shutil.which("rsvg-convert")
    if rsvg is None:
        sys.exit("make_pwa: rsvg-convert is missing (Debian's librsvg2-bin; scripts/build-web.sh installs it)")
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as f:
        f.write(svg_text)
        source = f.name
    try:
        subprocess.run([rsvg, "--width", str(size), "--height", str(size), "--keep-aspect-ratio",
                        "--output", out, source], check=True)
    finally:
        os.unlink(source)


def maskable(art):
    """The icon art centred on a full-bleed ground, scaled to MASKABLE_TILE."""
    view_box = re.search(r'viewBox="([^"]+)"', art).group(1)
    inner = art[art.index(">", art.index("<svg")) + 1:art.rindex("</svg>")]
    offset = (1 - MASKABLE_TILE) / 2 * 100
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">'
            '<rect width="100" height="100" fill="%s"/>'
            '<svg x="%g" y="%g" width="%g" height="%g" viewBox="%s">%s</svg></svg>'
            % (MASK_GROUND, offset, offset, MASKABLE_TILE * 100, MASKABLE_TILE * 100, view_box, inner))


def write_icons(site):
    with open(ICON_ART) as f:
        art = f.read()
    icons = []
    for size in ICON_SIZES:
        name = "icon-%d.png" % size
        render(art, size, os.path.join(site, name))
        icons.append({"src": name, "sizes": "%dx%d" % (size, size), "type": "image/png", "purpose": "any"})
    name = "icon-maskable-%d.png" % MASKABLE_SIZE
    render(maskable(art), MASKABLE_SIZE, os.path.join(site, name))
    icons.append({"src": name, "sizes": "%dx%d" % (MASKABLE_SIZE, MASKABLE_SIZE), "type": "image/png",
                  "purpose": "maskable"})
    return icons


def write_manifest(site, icons):
    manifest = {
        "name": "Marblewick",
        "short_name": "Marblewick",
        "description": "Tap the wooden blocks away and bring the caged Bimbles safely to rest",
        "start_url": "./",
        "scope": "./",
        "display": "fullscreen",
        "display_override": ["fullscreen", "standalone"],
        "orientation": "portrait",
        "theme_color": THEME,
        "background_color": THEME,
        "categories": ["games"],
        "icons": icons,
    }
    with open(os.path.join(site, "manifest.webmanifest"), "w") as f:
        json.dump(manifest, f, indent=1)
        f.write("\n")


def site_files(site):
    """Every file of the site but the worker itself, as paths relative to it, sorted."""
    names = []
    for folder, _, files in os.walk(site):
        for f in files:
            name = os.path.relpath(os.path.join(folder, f), site).replace(os.sep, "/")
            if name != WORKER:
                names.append(name)
    return sorted(names)


def fingerprint(site, names):
    """A hash of the files' names and contents."""
    digest = hashlib.sha256()
    for name in names:
        with open(os.path.join(site, name), "rb") as f:
            content = hashlib.sha256(f.read()).hexdigest()
        digest.update(("%s %s\n" % (name, content)).encode())
    return digest.hexdigest()[:16]


def write_worker(site, names):
    with open(WORKER_TEMPLATE) as f:
        template = f.read()
    text = (template.replace("@CACHE@", json.dumps("marblewick-" + fingerprint(site, names)))
            .replace("@FILES@", json.dumps(names)))
    with open(os.path.join(site, WORKER), "w") as f:
        f.write(text)


def main(argv):
    if len(argv) != 1 or not os.path.isfile(os.path.join(argv[0], "index.html")):
        sys.exit("usage: make_pwa.py SITE (a folder holding the site's index.html)")
    site = argv[0]
    write_manifest(site, write_icons(site))
    write_worker(site, site_files(site))


if __name__ == "__main__":
    main(sys.argv[1:])
