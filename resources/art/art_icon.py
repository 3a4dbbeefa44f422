"""The application icon: the caged plain Bimble on the table plank, on the
splash screen's sky, in a rounded square.

Authored at 128 x 128 points; the build renders it at the usual icon sizes.
It is not an atlas frame, so it is written beside the desktop launcher, not
into a package folder. The Android launcher's round icon and the two layers
of its adaptive icon are drawn from the same parts into proj.android/icon/.
"""

import os

import make_art as art

SIZE = 128.0
ICON_FILE = os.path.join(art.HERE, "..", "..", "hosts", "desktop", "install", "marblewick.svg")
# The Android launcher's own pictures: the round icon and the adaptive icon's layers.
ANDROID_ICON_DIR = os.path.join(art.HERE, "..", "..", "proj.android", "icon")


def inner_svg(text):
    """The content of a written SVG document, with its ids made the icon's own."""
    body = text.split(">", 1)[1].rsplit("</svg>", 1)[0]
    return body.replace('id="c', 'id="i_c').replace("url(#c", "url(#i_c")


def caged_bimble(cx, bottom, scale):
    """The 1 x 1 cage with its Bimble, scale times its play size, standing on bottom."""
    parts = []
    for name in ("cage_1_1", "bimble_1_1"):
        with open(os.path.join(art.HERE, "playComItem", name + ".svg")) as f:
            parts.append(inner_svg(f.read()))
    S = art.KINDS["plain"]["size"]
    face = inner_svg(art.face("plain", eyes="open", mouth="smile"))
    content = parts[0] + art.group(face, transform="translate(%s %s)" % (art.fmt(20 - S / 2), art.fmt(20 - S / 2)))
    content += parts[1]
    return art.group(content, transform="translate(%s %s) scale(%s) translate(-20 -40)" % (
        art.fmt(cx), art.fmt(bottom), art.fmt(scale)))


SKY = ('<linearGradient id="i_sky" x1="0" y1="0" x2="0" y2="1">'
       '<stop offset="0" stop-color="#79c7f0"/><stop offset="1" stop-color="#fff1cf"/></linearGradient>\n')


def backdrop(size, top, sun):
    """The splash screen's sky over size x size points, the sun (cx, cy, r), and the
    table plank from top down, running off both sides."""
    scene = '<rect width="%s" height="%s" fill="url(#i_sky)"/>\n' % (art.fmt(size), art.fmt(size))
    scene += art.circle(sun[0], sun[1], sun[2], "#ffe27a")
    scene += '<rect x="0" y="%s" width="%s" height="40" fill="%s"/>\n' % (art.fmt(top), art.fmt(size), art.OUT)
    scene += '<rect x="0" y="%s" width="%s" height="10" fill="%s"/>\n' % (art.fmt(top + 3), art.fmt(size), art.WOOD)
    scene += '<rect x="0" y="%s" width="%s" height="3" fill="%s"/>\n' % (art.fmt(top + 3), art.fmt(size), art.WOOD_L)
    scene += '<rect x="0" y="%s" width="%s" height="3" fill="%s"/>\n' % (art.fmt(top + 10), art.fmt(size), art.WOOD_D)
    scene += '<rect x="0" y="%s" width="%s" height="30" fill="%s"/>\n' % (art.fmt(top + 14), art.fmt(size), "#a9682a")
    return scene


def icon_scene():
    """The icon's picture over SIZE x SIZE points: the caged Bimble on the plank."""
    top = 98.0
    return backdrop(SIZE, top, (98, 32, 11)) + caged_bimble(SIZE / 2, top + 1, 1.85)


def make_icon():
    tile = [(6, 6), (SIZE - 6, 6), (SIZE - 6, SIZE - 6), (6, SIZE - 6)]
    inner = [(10, 10), (SIZE - 10, 10), (SIZE - 10, SIZE - 10), (10, SIZE - 10)]
    defs = SKY + art.clip_def("i_tile", art.rounded_path(inner, 20))
    s = art.path(art.rounded_path(tile, 24), fill=art.OUT)
    s += art.group(icon_scene(), clip="i_tile")
    return art.svg_doc(SIZE, SIZE, s, defs)


def make_round_icon():
    """The same picture in a circle, for launchers that ask for a round icon (Android 7.1)."""
    c = SIZE / 2
    defs = SKY + '<clipPath id="i_round">%s</clipPath>\n' % art.circle(c, c, c - 10, "#000")
    s = art.circle(c, c, c - 6, art.OUT)
    s += art.group(icon_scene(), clip="i_round")
    return art.svg_doc(SIZE, SIZE, s, defs)


# Android's adaptive icon: two layers of 108 x 108 points, of which the
# launcher shows the middle 72 x 72 masked to its own shape; whatever must be
# seen lies inside the middle circle of diameter 66.
LAYER = 108.0
LAYER_PLANK_TOP = 75.0


def make_layer_background():
    """The sky, the sun and the plank, filling the whole layer."""
    return art.svg_doc(LAYER, LAYER, backdrop(LAYER, LAYER_PLANK_TOP, (74, 36, 7)), SKY)


def make_layer_foreground():
    """The caged Bimble standing on the background's plank, inside the middle circle."""
    return art.svg_doc(LAYER, LAYER, caged_bimble(LAYER / 2, LAYER_PLANK_TOP + 1, 1.1))


def main():
    outputs = [(ICON_FILE, make_icon()), (os.path.join(ANDROID_ICON_DIR, "ic_launcher_round.svg"), make_round_icon()),
               (os.path.join(ANDROID_ICON_DIR, "ic_launcher_background.svg"), make_layer_background()),
               (os.path.join(ANDROID_ICON_DIR, "ic_launcher_foreground.svg"), make_layer_foreground())]
    for name, content in outputs:
        with open(os.path.normpath(name), "w") as f:
            f.write(content)


if __name__ == "__main__":
    main()
