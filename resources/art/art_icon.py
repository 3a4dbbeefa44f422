"""The application icon: the caged plain Bimble on the table plank, on the
splash screen's sky, in a rounded square.

Authored at 128 x 128 points; the build renders it at the usual icon sizes.
It is not an atlas frame, so it is written beside the desktop launcher, not
into a package folder.
"""

import os

import make_art as art

SIZE = 128.0
ICON_FILE = os.path.join(art.HERE, "..", "..", "hosts", "desktop", "install", "marblewick.svg")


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


def make_icon():
    defs = ('<linearGradient id="i_sky" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#79c7f0"/><stop offset="1" stop-color="#fff1cf"/></linearGradient>\n')
    tile = [(6, 6), (SIZE - 6, 6), (SIZE - 6, SIZE - 6), (6, SIZE - 6)]
    inner = [(10, 10), (SIZE - 10, 10), (SIZE - 10, SIZE - 10), (10, SIZE - 10)]
    defs += art.clip_def("i_tile", art.rounded_path(inner, 20))
    s = art.path(art.rounded_path(tile, 24), fill=art.OUT)
    scene = '<rect width="%s" height="%s" fill="url(#i_sky)"/>\n' % (art.fmt(SIZE), art.fmt(SIZE))
    scene += art.circle(98, 32, 11, "#ffe27a")
    # The table plank, running off both sides of the tile.
    top = 98.0
    scene += '<rect x="0" y="%s" width="%s" height="40" fill="%s"/>\n' % (art.fmt(top), art.fmt(SIZE), art.OUT)
    scene += '<rect x="0" y="%s" width="%s" height="10" fill="%s"/>\n' % (art.fmt(top + 3), art.fmt(SIZE), art.WOOD)
    scene += '<rect x="0" y="%s" width="%s" height="3" fill="%s"/>\n' % (art.fmt(top + 3), art.fmt(SIZE), art.WOOD_L)
    scene += '<rect x="0" y="%s" width="%s" height="3" fill="%s"/>\n' % (art.fmt(top + 10), art.fmt(SIZE), art.WOOD_D)
    scene += '<rect x="0" y="%s" width="%s" height="30" fill="%s"/>\n' % (art.fmt(top + 14), art.fmt(SIZE), "#a9682a")
    scene += caged_bimble(SIZE / 2, top + 1, 1.85)
    s += art.group(scene, clip="i_tile")
    return art.svg_doc(SIZE, SIZE, s, defs)


def main():
    with open(os.path.normpath(ICON_FILE), "w") as f:
        f.write(make_icon())


if __name__ == "__main__":
    main()
