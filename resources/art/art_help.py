"""The helpPageItems package: three full-screen help pages (320 x 480 points).

Each page is a sheet of paper in a wooden frame: a sign with the page's title,
a picture of real play built from the play-field frames (playComItem,
demoItems, particlesItems), a few lines of outlined text and three page dots.
The bottom corners stay clear for the back / go / close buttons at (56, 56) and
(264, 56) on the screen.
"""

import random

from make_art import (OUT, WOOD, WOOD_D, WOOD_L, circle, clip_def, fitted_size, fmt, grain_lines, group, outlined_text,
                      path, rounded_path, star_path, svg_doc, write)
from art_common import embed

PKG = "helpPageItems"
W, H = 320.0, 480.0
PAPER = "#fdf1d6"
INK = "#6b3a17"
RED = "#e0412f"
GOLD = "#ffcf3f"

# The picture window, SVG coordinates (y down).
PIC = (20.0, 86.0, 300.0, 300.0)
TABLE_TOP = 262.0   # y of the table's walking surface in the picture


def frame_and_paper():
    s = path(rounded_path([(0, 0), (W, 0), (W, H), (0, H)], 0), fill=WOOD_D)
    s += group(grain_lines(random.Random(3), 0, 0, W, H, True, spacing=7, opacity=0.35))
    paper = [(9, 9), (W - 9, 9), (W - 9, H - 9), (9, H - 9)]
    s += path(rounded_path(paper, 10), fill=PAPER, stroke=OUT, sw=2.4)
    return s


def sign(text):
    w = 210.0
    x0 = (W - w) / 2
    s = path(rounded_path([(x0, 18), (x0 + w, 18), (x0 + w, 70), (x0, 70)], 10), fill=OUT)
    s += path(rounded_path([(x0 + 2.5, 20.5), (x0 + w - 2.5, 20.5), (x0 + w - 2.5, 67.5), (x0 + 2.5, 67.5)], 8),
              fill=WOOD_D)
    s += path(rounded_path([(x0 + 2.5, 20.5), (x0 + w - 2.5, 20.5), (x0 + w - 2.5, 64.5), (x0 + 2.5, 64.5)], 8),
              fill=WOOD)
    s += path(rounded_path([(x0 + 7, 25), (x0 + w - 7, 25), (x0 + w - 7, 60), (x0 + 7, 60)], 5), stroke=WOOD_L, sw=1.1)
    # Inside the sign's inner line, with the outline and a little air at both ends.
    size = fitted_size(text, 22, w - 2 * 7 - 2 * 2.0 - 12)
    t, _ = outlined_text(text, size, W / 2, 52, "#fff3c4", ow=2.0, shadow="#8a4a1a")
    return s + t


def picture(content, pid):
    """The play picture: a day sky over grass, content drawn inside, clipped to the window."""
    x0, y0, x1, y1 = PIC
    window = rounded_path([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], 12)
    defs = clip_def("c_" + pid, window)
    defs += ('<linearGradient id="g_%s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#79c7f0"/>'
             '<stop offset="1" stop-color="#dff4fb"/></linearGradient>\n' % pid)
    inside = '<rect x="%s" y="%s" width="%s" height="%s" fill="url(#g_%s)"/>\n' % (
        fmt(x0), fmt(y0), fmt(x1 - x0), fmt(y1 - y0), pid)
    inside += path("M%s,%s Q100,262 170,276 T%s,270 V%s H%s Z" % (fmt(x0), fmt(280), fmt(x1), fmt(y1), fmt(x0)),
                   fill="#9fd77f")
    inside += content
    s = group(inside, clip="c_" + pid)
    s += path(window, stroke=OUT, sw=2.6)
    return s, defs


def table(cx):
    """The play table with its walking surface at TABLE_TOP (its image top is 4.2 points higher)."""
    return embed("playComItem", "play_platform", cx, TABLE_TOP - 4.2 + 21)


def caption(lines, y0=334.0, size=17.0, step=25.0):
    s = ""
    for i, text in enumerate(lines):
        t, _ = outlined_text(text, size, W / 2, y0 + i * step, "#ffffff", outline=INK, ow=1.8)
        s += t
    return s


def dots(page):
    s = ""
    for i in range(3):
        x = W / 2 + (i - 1) * 18
        s += circle(x, 424, 5.5, GOLD if i == page - 1 else "#e3cfa7", OUT, 1.8)
    return s


def cage(w, h, x, y, faces, frame="play_bimble_Blink_1", rotate=0.0):
    """A cage of the play field with its little characters, centre at (x, y)."""
    s = embed("playComItem", "cage_%d_%d" % (w, h), 0, 0)
    for fx, fy in faces:
        s += embed("playComItem", frame, fx, -fy)
    s += embed("playComItem", "bimble_%d_%d" % (w, h), 0, 0)
    return group(s, transform="translate(%s %s) rotate(%s)" % (fmt(x), fmt(y), fmt(rotate)))


def finger(tip_x, tip_y):
    """The tutorial's pointing hand with its fingertip at the given point."""
    return embed("demoItems", "demo_finger", tip_x, tip_y - 27 + 1.5)


def burst(x, y, r, colour="#ffd23f", edge="#e8571f"):
    return path(star_path(x, y, r, r * 0.55, 10), fill=colour, stroke=edge, sw=1.6, extra=' opacity="0.95"')


def heart(x, y, k=1.0, fill=RED):
    d = "M0,5 C-9,-2 -7,-10 0,-6 C7,-10 9,-2 0,5 Z"
    return group(path(d, fill=fill, stroke=OUT, sw=1.6 / k), transform="translate(%s %s) scale(%s)" % (
        fmt(x), fmt(y), fmt(k)))


def big_star(x, y, r, on=True):
    s = path(star_path(x, y, r, r * 0.5, 5), fill=GOLD if on else "#d9ccb5", stroke=OUT, sw=2.2)
    if on:
        s += path(star_path(x - r * 0.12, y - r * 0.12, r * 0.45, r * 0.22, 5), fill="#fff3b0", extra=' opacity="0.8"')
    return s


def no_sign(x, y, r=13):
    s = circle(x, y, r, "#ffffff", RED, 4.2)
    s += path("M%s,%s L%s,%s" % (fmt(x - r * 0.7), fmt(y - r * 0.7), fmt(x + r * 0.7), fmt(y + r * 0.7)),
              stroke=RED, sw=4.2)
    return s


def page(number, title, content, lines):
    pid = "p%d" % number
    pic, defs = picture(content, pid)
    s = frame_and_paper() + sign(title) + pic + caption(lines) + dots(number)
    return svg_doc(W, H, s, defs)


def page1():
    # Left: a finger taps the top block of a little stack; chips fly off it.
    c = table(160)
    # The long block's left end stays clear of the picture's frame.
    c += embed("playComItem", "wood_3_1", 84, TABLE_TOP - 20)
    c += embed("playComItem", "wood_1_2", 58, TABLE_TOP - 80)
    c += embed("playComItem", "wood_1_1", 100, TABLE_TOP - 60, rotate=0)
    c += burst(100, TABLE_TOP - 60, 16, colour="#fff3c4", edge=WOOD_D)
    for (dx, dy, n, a) in ((-22, -10, 1, 20), (20, -18, 2, -30), (-14, -30, 5, 60), (24, 8, 3, 10), (6, -36, 7, 80)):
        c += embed("particlesItems", "particle_wood_%d" % n, 100 + dx, TABLE_TOP - 60 + dy, rotate=a)
    c += finger(104, TABLE_TOP - 58)
    # Right: a tapped bomb bursts and throws a crate away.
    c += burst(232, TABLE_TOP - 24, 34)
    c += burst(232, TABLE_TOP - 24, 20, colour="#fff6c4", edge="#ff8a2a")
    for (dx, dy, n, a) in ((-36, -30, 8, 0), (32, -38, 10, 30), (4, -54, 12, 0), (42, -8, 9, 0), (-40, -4, 14, 0)):
        c += embed("particlesItems", "particle_bomp_%d" % n, 232 + dx, TABLE_TOP - 24 + dy, rotate=a)
    c += embed("playComItem", "bomp_4_4", 232, TABLE_TOP - 20)
    # The turned crate's corners stay clear of the picture's frame.
    c += embed("playComItem", "wood_1_1_2", 262, TABLE_TOP - 100, rotate=28)
    c += path("M246,%s Q256,%s 258,%s" % (fmt(TABLE_TOP - 50), fmt(TABLE_TOP - 70), fmt(TABLE_TOP - 80)),
              stroke=OUT, sw=3.0, extra=' stroke-dasharray="2 6"')
    c += finger(236, TABLE_TOP - 34)
    return page(1, "Tap to clear!", c, ["Tap the wooden blocks", "and the bombs to", "remove them all."])


def page2():
    c = table(140)
    # Safe: a cage resting on the table, its friend smiling.
    c += cage(2, 1, 82, TABLE_TOP - 20, [(-20, 0), (20, 0)])
    c += embed("playComItem", "wood_1_1", 140, TABLE_TOP - 20)
    # Never tap a cage.
    c += finger(92, TABLE_TOP - 38)
    c += no_sign(124, TABLE_TOP - 82)
    # A cage tumbling off the table's edge, calling for help; its turned corners
    # stay clear of the picture's frame.
    c += cage(1, 1, 266, TABLE_TOP + 4, [(0, 0)], frame="play_bimble_Forhelp_3", rotate=32)
    c += path("M220,196 Q248,192 261,222", stroke=OUT, sw=3.0, extra=' stroke-dasharray="2 6"')
    c += embed("playComItem", "wood_2_1", 200, TABLE_TOP - 20)
    # Lives lost.
    for i in range(2):
        c += heart(236 + i * 22, 118, 1.3, fill="#d9ccb5")
    c += heart(214, 118, 1.3)
    t, _ = outlined_text("-2", 18, 284, 124, "#ffffff", outline=RED, ow=1.8)
    c += t
    return page(2, "Keep them safe!", c, ["Keep the cages on the table.", "A tapped or fallen cage", "costs lives!"])


def page3():
    c = table(160)
    c += cage(3, 1, 160, TABLE_TOP - 20, [(-38, 0), (0, 0), (38, 0)])
    # Three lives at the start ...
    for i in range(3):
        c += heart(88 + i * 24, 116, 1.3)
    c += path("M170,116 H196 M188,108 L196,116 L188,124", stroke=OUT, sw=3.2)
    # ... are three stars at the end.
    for i, (dx, dy) in enumerate(((-28, 8), (0, -2), (28, 8))):
        c += big_star(236 + dx, 118 + dy, 13)
    c += big_star(70, 200, 7) + big_star(258, 196, 6)
    return page(3, "Earn stars!", c, ["You start with 3 lives.", "The lives you have left", "are the stars you earn."])


def main():
    write(PKG, "help_page_bg1", page1())
    write(PKG, "help_page_bg2", page2())
    write(PKG, "help_page_bg3", page3())


if __name__ == "__main__":
    main()
