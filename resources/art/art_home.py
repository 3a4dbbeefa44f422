"""The homePageItems package: the home screen's sky, clouds, hills, title, help hint,
settings plant and buttons.

Positions on the screen are the values in gameitemposition.plist; the sizes
here are chosen to fit them (see the layout notes beside each frame).
"""

import math
import random

from make_art import (OUT, WOOD, WOOD_D, WOOD_L, circle, clip_def, fmt, grain_lines, group, outlined_text, path,
                      rounded_path, svg_doc, write)
from art_common import FACES, ICON, icon_path, icon_stroke, round_button, speaker_icon, vibration_icon

PKG = "homePageItems"
W, H = 320.0, 480.0
GRASS = "#8fd36a"
GRASS_D = "#6aae4d"
LEAF = "#7cc35a"
LEAF_D = "#4f9236"


# ---------------------------------------------------------------- sky and hills

def sky():
    defs = ('<linearGradient id="hsky" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#5fb8ec"/><stop offset="0.55" stop-color="#bfe8fa"/>'
            '<stop offset="1" stop-color="#fff1cf"/></linearGradient>\n')
    s = '<rect width="320" height="480" fill="url(#hsky)"/>\n'
    # Sun low on the left, with soft rays.
    for k in range(12):
        a = math.radians(k * 30 + 8)
        s += path("M%s,%s L%s,%s L%s,%s Z" % (
            fmt(48 + math.cos(a - 0.09) * 34), fmt(250 + math.sin(a - 0.09) * 34),
            fmt(48 + math.cos(a) * 58), fmt(250 + math.sin(a) * 58),
            fmt(48 + math.cos(a + 0.09) * 34), fmt(250 + math.sin(a + 0.09) * 34)),
            fill="#fff6c9", extra=' opacity="0.7"')
    s += circle(48, 250, 30, "#fff6c9", extra=' opacity="0.9"')
    s += circle(48, 250, 23, "#ffe27a")
    # Far hills, pale with distance.
    s += path("M0,330 Q60,300 120,318 T240,306 T320,300 V480 H0 Z", fill="#bfe3a4")
    return svg_doc(W, H, s, defs)


def flower(x, y, colour, r=2.6):
    s = line_stem(x, y)
    for k in range(5):
        a = math.radians(k * 72 - 90)
        s += circle(x + math.cos(a) * r, y - 6 + math.sin(a) * r, r * 0.8, colour, OUT, 0.7)
    s += circle(x, y - 6, r * 0.6, "#ffe27a", OUT, 0.6)
    return s


def line_stem(x, y):
    return path("M%s,%s q1.5,-3 0,-6" % (fmt(x), fmt(y)), stroke=LEAF_D, sw=1.2)


def bush(x, y, k):
    s = ""
    for (dx, dy, r) in ((-12, 0, 11), (0, -6, 13), (13, 0, 10)):
        s += circle(x + dx * k, y + dy * k, r * k + 1.6, OUT)
    for (dx, dy, r) in ((-12, 0, 11), (0, -6, 13), (13, 0, 10)):
        s += circle(x + dx * k, y + dy * k, r * k, LEAF)
    s += circle(x - 3 * k, y - 11 * k, 4 * k, "#a6e07f")
    return s


def hills():
    """The mask over the clouds: the near hills and meadow, clear above them."""
    rng = random.Random(55)
    s = path("M0,360 Q70,320 160,342 T320,330 V480 H0 Z", fill=GRASS, stroke=OUT, sw=2.2)
    s += path("M0,394 Q90,364 180,386 T320,378 V480 H0 Z", fill="#7fc35f", stroke=OUT, sw=2.2)
    s += path("M0,436 Q100,420 200,432 T320,428 V480 H0 Z", fill=GRASS_D, stroke=OUT, sw=2.2)
    s += bush(22, 372, 0.9) + bush(300, 352, 0.8) + bush(176, 430, 0.7)
    # Tufts of grass and flowers on the meadow.
    for _ in range(26):
        x = rng.uniform(8, 312)
        y = rng.uniform(400, 476)
        s += path("M%s,%s l-2,-5 M%s,%s l0,-6 M%s,%s l2,-5" % (fmt(x - 2), fmt(y), fmt(x), fmt(y), fmt(x + 2), fmt(y)),
                  stroke=LEAF_D, sw=1.1)
    for (x, y, c) in ((70, 412, "#ff8fb0"), (118, 452, "#ffffff"), (236, 406, "#ffcf3f"), (262, 458, "#ff8fb0"),
                      (30, 462, "#ffcf3f"), (206, 470, "#ffffff")):
        s += flower(x, y, c)
    return svg_doc(W, H, s)


# ---------------------------------------------------------------- clouds

def cloud_svg(w, h, colour="#ffffff", shade="#dcefff", outline=OUT):
    """A puffy cloud filling w x h points: puffs along a flat bottom. Every puff,
    outline included, stays inside the picture, so none is cut flat at its edge."""
    s = ""
    b = h - 3.0
    puffs = [(0.22, 0.6, 0.26), (0.45, 0.48, 0.3), (0.7, 0.55, 0.28), (0.86, 0.72, 0.16), (0.12, 0.76, 0.14)]
    for (fx, fy, fr) in puffs:
        s += circle(fx * w, fy * h, fr * h * 1.25 + 1.8, outline)
    s += '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"/>\n' % (
        fmt(1.2), fmt(h * 0.5), fmt(w - 2.4), fmt(b - h * 0.5 + 1.8), fmt(h * 0.22), outline)
    for (fx, fy, fr) in puffs:
        s += circle(fx * w, fy * h, fr * h * 1.25, colour)
    s += '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"/>\n' % (
        fmt(3), fmt(h * 0.5 + 1.8), fmt(w - 6), fmt(b - h * 0.5 - 1.8), fmt(h * 0.18), colour)
    s += path("M%s,%s H%s" % (fmt(w * 0.2), fmt(b - 3), fmt(w * 0.8)), stroke=shade, sw=3)
    s += circle(w * 0.4, h * 0.34, h * 0.1, "#ffffff", extra=' opacity="0.8"')
    return svg_doc(w, h, s)


def dark_cloud():
    w, h = 92.0, 56.0
    body = cloud_svg(w, 40, colour="#7d8597", shade="#5f6676").split(">", 1)[1].rsplit("</svg>", 1)[0]
    s = group(body)
    # Rain drops under it.
    for (x, y) in ((24, 44), (40, 50), (56, 45), (70, 51)):
        s += path("M%s,%s q-2.4,3.4 0,4.6 q2.4,-1.2 0,-4.6 Z" % (fmt(x), fmt(y)), fill="#7fc7ee", stroke=OUT, sw=0.9)
    # A small lightning bolt.
    s += path("M46,30 l-6,9 h5 l-3,8 l9,-11 h-5 l3,-6 Z", fill="#ffd23f", stroke=OUT, sw=1.1)
    return svg_doc(w, h, s)


# ---------------------------------------------------------------- title

def title():
    """The game's name; the screen stretches it by 1.1 horizontally."""
    h = 74.0
    defs = ('<linearGradient id="htitle" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#ffe08a"/><stop offset="1" stop-color="#f1a43d"/></linearGradient>\n')
    _, text_w = outlined_text("Marblewick", 40, 0, 50, "none", ow=3.0, tracking=-1.0)
    # Room for the outline on both ends and the tilt, so that no letter is cut.
    w = math.ceil(text_w + 2 * 3.0 + 8)
    t, _ = outlined_text("Marblewick", 40, w / 2, 50, "url(#htitle)", ow=3.0, tracking=-1.0, shadow="#7a3f12")
    s = group(t, transform="rotate(-3 %s %s)" % (fmt(w / 2), fmt(h / 2)))
    return svg_doc(w, h, s, defs)


# ---------------------------------------------------------------- help hint

def help_hint(frame):
    """A speech bubble with a question mark, pointing down at the help button; two frames of a bob."""
    w, h = 48.0, 44.0
    dy = 0.0 if frame == 1 else 3.0
    tilt = -6 if frame == 1 else 6
    b = path("M10,%s H38 q8,0 8,8 V%s q0,8 -8,8 H29 l-5,7 l-5,-7 H10 q-8,0 -8,-8 V%s q0,-8 8,-8 Z" % (
        fmt(2 + dy), fmt(26 + dy), fmt(10 + dy)), fill="#fffaf0", stroke=OUT, sw=2.2)
    t, _ = outlined_text("?", 24, 24, 28 + dy, "#3f8cc0", ow=1.6)
    s = b + group(t, transform="rotate(%d 24 %s)" % (tilt, fmt(20 + dy)))
    return svg_doc(w, h, s)


# ---------------------------------------------------------------- settings plant

PLANT_W, PLANT_H = 116.0, 86.0


def plant():
    """A vine growing in from the right edge, holding a wooden board for two 48-point toggles.

    In the frame's own space (origin bottom left, y up) the toggles sit at (30, 42)
    and (80, 42): the board spans x 4 to 106 and y 14 to 70.
    """
    w, h = PLANT_W, PLANT_H
    rng = random.Random(8)
    s = ""
    # The vine: from the right edge, under and up behind the board.
    vine = "M%s,36 C104,40 112,78 94,80 C84,81 86,70 92,70" % fmt(w)
    s += path(vine, stroke=OUT, sw=7.4) + path(vine, stroke=LEAF_D, sw=4.2)
    # Board (SVG y down: 86 - 70 = 16 to 86 - 14 = 72).
    board = [(4, 16), (106, 16), (106, 72), (4, 72)]
    s += path(rounded_path(board, 9), fill=OUT)
    inner = [(6.5, 18.5), (103.5, 18.5), (103.5, 69.5), (6.5, 69.5)]
    s += path(rounded_path(inner, 7), fill=WOOD_D)
    face = [(6.5, 18.5), (103.5, 18.5), (103.5, 66.5), (6.5, 66.5)]
    s += path(rounded_path(face, 7), fill=WOOD)
    defs = clip_def("c_plant", rounded_path(face, 7))
    s += group(grain_lines(rng, 6, 18, 104, 66, True, spacing=6.0, opacity=0.35), clip="c_plant")
    s += path(rounded_path([(10, 22), (100, 22), (100, 62), (10, 62)], 5), stroke=WOOD_L, sw=1.1)
    # Leaves along the vine and on the board's corners; those on the corners
    # point up and inwards so that the frame's edges cut none of them.
    for (x, y, a, k) in ((108, 52, -30, 1.0), (112, 70, 40, 0.9), (98, 17, -55, 0.85), (8, 18, -75, 0.8),
                         (86, 80, 150, 0.8)):
        s += leaf(x, y, a, k)
    return svg_doc(w, h, s, defs)


def leaf(x, y, angle, k):
    d = "M0,0 C4,-6 14,-7 20,0 C14,7 4,6 0,0 Z"
    s = path(d, fill=LEAF, stroke=OUT, sw=1.6 / k)
    s += path("M1,0 H16", stroke=LEAF_D, sw=1.0 / k)
    return group(s, transform="translate(%s %s) rotate(%d) scale(%s)" % (fmt(x), fmt(y), angle, fmt(k)))


# ---------------------------------------------------------------- buttons and plates

def plate(size=74.0):
    """A sawn log end under a round button."""
    c = size / 2
    s = circle(c, c + 2, c - 1, OUT)
    s += circle(c, c + 2, c - 3, "#8a5226")
    s += circle(c, c, c - 2.4, OUT)
    s += circle(c, c, c - 4.2, "#e8ad5e")
    for rr in (c - 9, c - 15, c - 21):
        s += circle(c, c, rr, "none", "#b9762f", 1.0, ' opacity="0.6"')
    return svg_doc(size, size + 2, s)


def play_icon():
    return icon_path("M-9,-14 L15,0 L-9,14 Z", sw=2.4)


def question_icon():
    t, _ = outlined_text("?", 30, 0, 11, ICON, ow=2.0)
    return t


def gear_icon():
    pts = []
    for k in range(16):
        a = math.radians(k * 22.5)
        r = 13 if k % 2 == 0 else 9.5
        pts.append((math.cos(a) * r, math.sin(a) * r))
    d = "M" + " L".join("%s,%s" % (fmt(x), fmt(y)) for x, y in pts) + " Z"
    return icon_path(d, sw=1.8) + circle(0, 0, 4.2, FACES["retry"][0], OUT, 1.8)


def more_icon():
    s = ""
    for (x, y) in ((-7, -7), (7, -7), (-7, 7)):
        s += icon_path(rounded_path([(x - 5, y - 5), (x + 5, y - 5), (x + 5, y + 5), (x - 5, y + 5)], 2), sw=1.6)
    s += icon_stroke("M7,2 V12 M2,7 H12", 2.6)
    return s


def buttons():
    green, green_d = FACES["go"]
    blue, blue_d = FACES["back"]
    orange, orange_d = FACES["retry"]
    pink, pink_d = FACES["vibration"]
    for name, face, rim, icon, size in (("play", green, green_d, play_icon, 112.0),
                                        ("help", blue, blue_d, question_icon, 56.0),
                                        ("options", orange, orange_d, gear_icon, 56.0),
                                        ("more", pink, pink_d, more_icon, 60.0)):
        write(PKG, "home_page_btn_%s_normal" % name, round_button(face, rim, icon, size=size))
        write(PKG, "home_page_btn_%s_selected" % name, round_button(face, rim, icon, pressed=True, size=size))
    for name, face, rim, icon in (("voice", blue, blue_d, speaker_icon), ("vibration", pink, pink_d, vibration_icon)):
        write(PKG, "home_page_btn_%s_normal" % name, round_button(face, rim, icon, size=48.0))
        write(PKG, "home_page_btn_%s_selected" % name, round_button(face, rim, icon, off=True, size=48.0))


def main():
    write(PKG, "home_page_bg", sky())
    write(PKG, "home_page_bg_mask", hills())
    for n, (w, h) in enumerate(((96, 44), (72, 32), (62, 28), (82, 36)), start=1):
        write(PKG, "home_page_item_cloud_%d" % n, cloud_svg(w, h))
    write(PKG, "home_page_item_blackcloud", dark_cloud())
    write(PKG, "home_page_item_title", title())
    write(PKG, "home_page_item_help1", help_hint(1))
    write(PKG, "home_page_item_help2", help_hint(2))
    write(PKG, "home_page_item_menu_plante", plant())
    write(PKG, "home_page_btn_help_bg", plate())
    write(PKG, "home_page_btn_options_bg", plate())
    buttons()


if __name__ == "__main__":
    main()
