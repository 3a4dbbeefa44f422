"""The level-select screen's art: the menuItems and msgBoxItem packages and the digit strips.

menuItems: the sky backdrop ("menu_bg"), the wooden board the list scrolls on
("menu_level_bg", the list area 50..270 x 70..440 inside its frame), the level
boxes (open, "menu_box_bg", and padlocked, "menu_box_lock", both 60 x 52 so that
the rows of two and three centre on the screen), the shelf that closes a group
("menu_level_wood": its top half is empty, because the layout centres it on the
bottom edge of the group's lower row, so the boxes stand on the board), the star
slots and the character that scrolls the list while it is held.

msgBoxItem: the locked-level panel and the panel that says a level could not be
loaded (the same wood); the number (of stars, or the level's) is drawn on it by
the game at the panel's "message_box_number" spot (POPUP_NUMBER below, in the
panel's own points, y up).

images: digit strips "0" to "9" in equal cells, read by the game's number
images: dark and light level numbers (20 x 32), popup digits (13 x 26) and the
level-complete digits (16 x 28).
"""

import random

from make_art import (CAGE_BACK, CAGE_BACK_D, CRATE, CRATE_D, GRAIN, METAL, METAL_D, METAL_L, OUT, WOOD, WOOD_D,
                      WOOD_L, circle, clip_def, ellipse, face, fmt, glyph_bounds, grain_lines, group, line,
                      outlined_text, path, rounded_path, star_path, svg_doc, text_path, write, KINDS)

SCREEN = (320.0, 480.0)
BOX = (60.0, 52.0)
SHELF = (220.0, 36.0)       # frame; the board fills its lower half
STAR = 13.5                 # three slots centre on the box: 60 / 6 + 1.5 * 13.5 = 30.25
CHARACTER = 56.0
PANEL = (250.0, 196.0)
POPUP_NUMBER = (150.0, 104.0)   # centre of the number on the panel, panel points with y up
CREAM = "#fff6dc"
STAR_ON = ("#ffd23f", "#ffe98a")
STAR_OFF = "#d8b27a"
SKY = ("#79c7f0", "#cdeefa", "#fff1cf")
GRASS = ("#9fd77f", "#7fc35f", "#6aae4d")


def rect_pts(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def inner_svg(doc):
    """The content of an svg document without its <svg> element."""
    return doc.split(">", 1)[1].rsplit("</svg>", 1)[0]


# ---------------------------------------------------------------- backdrop and board

def cloud(x, y, k):
    c = circle(0, 0, 14, "#ffffff") + circle(16, 3, 11, "#ffffff") + circle(-15, 4, 10, "#ffffff")
    c += '<rect x="-24" y="3" width="50" height="11" rx="5.5" fill="#ffffff"/>\n'
    return group(c, transform="translate(%s %s) scale(%s)" % (fmt(x), fmt(y), fmt(k)), opacity=0.9)


def make_menu_bg():
    W, H = SCREEN
    defs = ('<linearGradient id="ms_sky" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="%s"/><stop offset="0.6" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient>\n' % SKY)
    s = '<rect width="%s" height="%s" fill="url(#ms_sky)"/>\n' % (fmt(W), fmt(H))
    s += circle(286, 40, 26, "#fff6c9", extra=' opacity="0.9"')
    s += circle(286, 40, 19, "#ffe27a")
    for x, y, k in ((22, 120, 0.7), (300, 210, 0.6), (14, 330, 0.55), (306, 380, 0.7)):
        s += cloud(x, y, k)
    # Hills and the grass strip the back button and the character stand on.
    s += path("M0,392 Q80,362 160,380 T320,372 V480 H0 Z", fill=GRASS[0])
    s += path("M0,418 Q100,396 190,412 T320,404 V480 H0 Z", fill=GRASS[1])
    s += '<rect y="452" width="%s" height="28" fill="%s"/>\n' % (fmt(W), GRASS[2])
    rng = random.Random(31)
    for _ in range(26):
        x = rng.uniform(4, W - 4)
        y = rng.uniform(424, 474)
        s += path("M%s,%s l-2,-5 M%s,%s l1.5,-6 M%s,%s l3,-4.5" % (
            fmt(x), fmt(y), fmt(x + 1.5), fmt(y), fmt(x + 3), fmt(y)), stroke="#5c9d40", sw=1.0)
    return svg_doc(W, H, s, defs)


def make_menu_level_bg():
    """The board behind the list: a wooden frame round a cream field, and the title sign on top."""
    W, H = SCREEN
    x0, y0, x1, y1 = 37.0, 30.0, 283.0, 421.0         # frame, svg points (design y 59..450)
    fx0, fy0, fx1, fy1 = 45.0, 38.0, 275.0, 413.0     # field (design y 67..442)
    s = path(rounded_path(rect_pts(x0 + 2, y0 + 4, x1 + 2, y1 + 4), 12), fill="#3a2210", extra=' opacity="0.25"')
    s += path(rounded_path(rect_pts(x0, y0, x1, y1), 12), fill=OUT)
    s += path(rounded_path(rect_pts(x0 + 2, y0 + 2, x1 - 2, y1 - 2), 10), fill=WOOD_D)
    s += path(rounded_path(rect_pts(x0 + 2.5, y0 + 2, x1 - 2.5, y1 - 3.5), 9.5), fill=WOOD)
    defs = clip_def("ms_frame", rounded_path(rect_pts(x0 + 2.5, y0 + 2, x1 - 2.5, y1 - 3.5), 9.5))
    s += group(grain_lines(random.Random(12), x0, y0, x1, y1, False, spacing=6, opacity=0.35), clip="ms_frame")
    s += path(rounded_path(rect_pts(x0 + 4.5, y0 + 4, x1 - 4.5, y1 - 6), 8), stroke=WOOD_L, sw=1.2)
    # The field, sunk into the frame: a dark lip, then cream boards.
    s += path(rounded_path(rect_pts(fx0 - 1.5, fy0 - 1.5, fx1 + 1.5, fy1 + 1.5), 6), fill=OUT)
    s += path(rounded_path(rect_pts(fx0, fy0, fx1, fy1), 5), fill=CAGE_BACK_D)
    field = rounded_path(rect_pts(fx0, fy0 + 3, fx1, fy1), 5)
    defs += clip_def("ms_field", field)
    boards = '<rect x="%s" y="%s" width="%s" height="%s" fill="%s"/>\n' % (
        fmt(fx0), fmt(fy0 + 3), fmt(fx1 - fx0), fmt(fy1 - fy0 - 3), CAGE_BACK)
    for x in range(int(fx0) + 46, int(fx1), 46):
        boards += line(x, fy0, x, fy1, CAGE_BACK_D, 1.2)
    boards += grain_lines(random.Random(13), fx0, fy0, fx1, fy1, False, spacing=9, colour=CRATE_D, opacity=0.25)
    s += group(boards, clip="ms_field")
    for x, y in ((x0 + 7, y0 + 7), (x1 - 7, y0 + 7), (x0 + 7, y1 - 8), (x1 - 7, y1 - 8)):
        s += circle(x, y, 1.6, METAL_L, OUT, 0.8)
    # Title sign across the top of the frame.
    sx0, sx1, sy0, sy1 = 92.0, 228.0, 4.0, 38.0
    s += path(rounded_path(rect_pts(sx0, sy0, sx1, sy1), 8), fill=OUT)
    s += path(rounded_path(rect_pts(sx0 + 2.2, sy0 + 2.2, sx1 - 2.2, sy1 - 2.2), 6), fill=WOOD_D)
    s += path(rounded_path(rect_pts(sx0 + 2.8, sy0 + 2.2, sx1 - 2.8, sy1 - 4.4), 5.5), fill=WOOD)
    s += line(sx0 + 8, sy0 + 5, sx1 - 8, sy0 + 5, WOOD_L, 1.2)
    t, _ = outlined_text("Levels", 19, 160, 28, CREAM, ow=1.8, shadow="#8a4a1a")
    s += t
    for x in (sx0 + 7, sx1 - 7):
        s += circle(x, (sy0 + sy1) / 2 - 1, 1.5, METAL_L, OUT, 0.7)
    return svg_doc(W, H, s, defs)


# ---------------------------------------------------------------- level boxes and shelf

def box_frame(name, frame, frame_d, frame_l, panel, panel_d):
    """A square-cornered wooden box: a frame of boards round a flat panel that carries the number."""
    W, H = BOX
    s = path(rounded_path(rect_pts(0, 0, W, H), 5), fill=OUT)
    s += path(rounded_path(rect_pts(1.8, 1.8, W - 1.8, H - 1.8), 3.6), fill=frame_d)
    s += path(rounded_path(rect_pts(1.8, 1.8, W - 1.8, H - 3.6), 3.6), fill=frame)
    cid = "c_" + name
    defs = clip_def(cid, rounded_path(rect_pts(1.8, 1.8, W - 1.8, H - 3.6), 3.6))
    s += group(grain_lines(random.Random(len(name)), 0, 0, W, H, True, spacing=5, opacity=0.35), clip=cid)
    s += line(4.5, 4, W - 4.5, 4, frame_l, 1.2)
    # The panel, set into the frame.
    px0, py0, px1, py1 = 6.0, 6.0, W - 6.0, H - 8.0
    s += path(rounded_path(rect_pts(px0, py0, px1, py1), 2.5), fill=OUT)
    s += path(rounded_path(rect_pts(px0 + 1.2, py0 + 1.2, px1 - 1.2, py1 - 1.2), 1.8), fill=panel_d)
    s += path(rounded_path(rect_pts(px0 + 1.2, py0 + 2.6, px1 - 1.2, py1 - 1.2), 1.8), fill=panel)
    for x, y in ((3.9, 3.9), (W - 3.9, 3.9), (3.9, H - 5.6), (W - 3.9, H - 5.6)):
        s += circle(x, y, 1.1, "#6b4a2c")
    return s, defs


def padlock(cx, cy, k):
    """A steel padlock with its shackle closed, body centre (cx, cy), k times 1 (about 22 x 28 points)."""
    def t(x, y):
        return "%s,%s" % (fmt(cx + x * k), fmt(cy + y * k))
    shackle = "M%s V%s A%s,%s 0 0,1 %s V%s" % (t(-6.5, -4), fmt(cy - 9 * k), fmt(6.5 * k), fmt(6.5 * k),
                                               t(6.5, -9), fmt(cy - 4 * k))
    s = path(shackle, stroke=OUT, sw=6.4 * k)
    s += path(shackle, stroke=METAL, sw=3.4 * k)
    s += path(shackle, stroke=METAL_L, sw=1.0 * k, extra=' transform="translate(%s,0)"' % fmt(-0.8 * k))
    body = rounded_path([(cx - 11 * k, cy - 4 * k), (cx + 11 * k, cy - 4 * k), (cx + 11 * k, cy + 12 * k),
                         (cx - 11 * k, cy + 12 * k)], 3 * k)
    s += path(body, fill="#f2b63a", stroke=OUT, sw=2.0 * k)
    s += line(cx - 8 * k, cy - 1.2 * k, cx + 8 * k, cy - 1.2 * k, "#ffe08a", 1.4 * k)
    s += line(cx - 8 * k, cy + 9.6 * k, cx + 8 * k, cy + 9.6 * k, "#c9861f", 1.4 * k)
    s += circle(cx, cy + 3.4 * k, 2.4 * k, OUT)
    s += path("M%s L%s L%s Z" % (t(-1.3, 4), t(1.3, 4), t(0, 8.6)), fill=OUT)
    return s


def make_box_bg():
    s, defs = box_frame("box_bg", WOOD, WOOD_D, WOOD_L, CRATE, CRATE_D)
    return svg_doc(BOX[0], BOX[1], s, defs)


def make_box_lock():
    s, defs = box_frame("box_lock", "#b58a62", "#8c6646", "#d2ad86", "#cdb49a", "#a88e74")
    s += padlock(BOX[0] / 2, BOX[1] / 2 - 2.5, 1.0)
    return svg_doc(BOX[0], BOX[1], s, defs)


def make_shelf():
    W, H = SHELF
    top = H / 2                                         # the board's top edge: the boxes' bottom edge
    s = path(rounded_path(rect_pts(0, top, W, H - 0.5), 3.2), fill=OUT)
    inner = rect_pts(1.6, top + 1.6, W - 1.6, H - 2.1)
    s += path(rounded_path(inner, 2.0), fill=WOOD_D)
    face_pts = rect_pts(1.6, top + 1.6, W - 1.6, H - 4.6)
    s += path(rounded_path(face_pts, 2.0), fill=WOOD)
    defs = clip_def("c_shelf", rounded_path(face_pts, 2.0))
    body = '<rect x="0" y="%s" width="%s" height="3" fill="%s"/>\n' % (fmt(top + 1.6), fmt(W), WOOD_L)
    body += grain_lines(random.Random(220), 0, top + 4.6, W, H - 4.6, True, spacing=3.4, opacity=0.5)
    s += group(body, clip="c_shelf")
    for x in (6, W - 6):
        s += circle(x, top + 8, 1.2, "#6b4a2c")
    return svg_doc(W, H, s, defs)


def make_star(on):
    c = STAR / 2
    d = star_path(c, c + 0.4, c - 0.9, (c - 0.9) * 0.48, 5)
    if on:
        s = path(d, fill=STAR_ON[0], stroke=OUT, sw=1.5)
        s += path(star_path(c - 0.8, c - 0.3, (c - 0.9) * 0.42, (c - 0.9) * 0.2, 5), fill=STAR_ON[1])
    else:
        s = path(d, fill=STAR_OFF, stroke=OUT, sw=1.3, extra=' stroke-opacity="0.75"')
    return svg_doc(STAR, STAR, s)


# ---------------------------------------------------------------- the character that scrolls the list

def down_arrow(cx, top, k=1.0):
    d = "M%s,%s h%s v%s h%s l%s,%s l%s,%s h%s Z" % (
        fmt(cx - 5.5 * k), fmt(top), fmt(11 * k), fmt(8 * k), fmt(6 * k), fmt(-11.5 * k), fmt(11 * k),
        fmt(-11.5 * k), fmt(-11 * k), fmt(6 * k))
    s = path(d, fill=OUT, stroke=OUT, sw=3.0 * k)
    s += path(d, fill="#ffcf3f")
    s += line(cx - 3 * k, top + 1.5 * k, cx - 3 * k, top + 7 * k, "#fff3b0", 1.6 * k)
    return s


def make_character(frame):
    """A Bimble holding a down arrow: frame 1 looks down, frame 2 pushes the arrow further down."""
    S = CHARACTER
    r = KINDS["plain"]["r"]
    k = 1.2
    push = frame == 2
    s = ellipse(S / 2, S - 2.5, 12, 2.2, "#3a2210", extra=' opacity="0.18"')
    s += down_arrow(S / 2, 33.0 + (2.5 if push else 0.0), 0.9)
    head = face("plain", eyes="open", mouth="open" if push else "smile", pupils=(0, 1.2),
                hands=[(-r * 0.75, r * (1.05 if push else 0.9)), (r * 0.75, r * (1.05 if push else 0.9))],
                dy=1.0 if push else 0.0)
    size = KINDS["plain"]["size"]
    s += group(inner_svg(head), transform="translate(%s %s) scale(%s)" % (
        fmt(S / 2 - size * k / 2), fmt(23 - size * k / 2), fmt(k)))
    return svg_doc(S, S, s)


# ---------------------------------------------------------------- locked-level panel

def msg_panel(clip_id):
    """The message box's wooden panel with its cage-coloured field; (svg, defs)."""
    W, H = PANEL
    # Darker wood than the board beneath, so the panel stands out from the list.
    s = path(rounded_path(rect_pts(3, 5, W, H), 16), fill="#3a2210", extra=' opacity="0.35"')
    s += path(rounded_path(rect_pts(0, 0, W - 3, H - 5), 16), fill=OUT)
    s += path(rounded_path(rect_pts(2.4, 2.4, W - 5.4, H - 7.4), 14), fill="#8a5226")
    frame = rounded_path(rect_pts(3, 2.4, W - 6, H - 10), 13.5)
    s += path(frame, fill=WOOD_D)
    defs = clip_def(clip_id, frame)
    s += group(grain_lines(random.Random(250), 0, 0, W, H, True, spacing=6, opacity=0.3), clip=clip_id)
    fx0, fy0, fx1, fy1 = 11.0, 40.0, W - 14.0, H - 18.0
    s += path(rounded_path(rect_pts(fx0 - 1.5, fy0 - 1.5, fx1 + 1.5, fy1 + 1.5), 9), fill=OUT)
    s += path(rounded_path(rect_pts(fx0, fy0, fx1, fy1), 8), fill=CAGE_BACK_D)
    s += path(rounded_path(rect_pts(fx0, fy0 + 2.5, fx1, fy1), 8), fill=CAGE_BACK)
    return s, defs


def number_badge(nx, ny):
    """The white badge the game draws a number on, centred at (nx, ny)."""
    return path(rounded_path(rect_pts(nx - 22, ny - 17, nx + 22, ny + 17), 8), fill="#fffdf6", stroke=OUT, sw=2.0)


def broken_crate(cx, cy, k):
    """A little crate split in two by a jagged crack, centre (cx, cy), k times about 30 points."""
    def t(x, y):
        return (cx + x * k, cy + y * k)
    crack = [(-2, -15), (2, -7), (-3, 0), (3, 6), (-1, 15)]
    left = [t(-15, -15)] + [t(x - 2.2, y) for x, y in crack] + [t(-15, 15)]
    right = [t(x + 2.2, y) for x, y in crack] + [t(15, 15), t(15, -15)]
    s = ""
    for half, shift in ((left, -2.5), (right, 2.5)):
        d = "M" + " L".join("%s,%s" % (fmt(x + shift * k), fmt(y)) for x, y in half) + " Z"
        s += path(d, fill=CRATE, stroke=OUT, sw=2.2 * k)
    for y in (-7.5, 7.5):
        s += line(cx - 14 * k, cy + y * k, cx - 6 * k, cy + y * k, CRATE_D, 1.6 * k)
        s += line(cx + 7 * k, cy + y * k, cx + 15 * k, cy + y * k, CRATE_D, 1.6 * k)
    return s


def message_panel(clip_id, title, icon, label, label_x, beside_badge, lines):
    """A message box panel: the title, an icon on the left, a label above the badge the game draws a number
    on (label_x: the label's centre, panel points), what stands beside the badge, and two lines below."""
    W, H = PANEL
    s, defs = msg_panel(clip_id)
    t, _ = outlined_text(title, 22, (W - 3) / 2, 30, CREAM, ow=2.0, shadow="#8a4a1a")
    s += t
    s += icon
    nx, ny = POPUP_NUMBER[0], H - POPUP_NUMBER[1]
    d, _ = text_path(label, 15, label_x, 66)
    s += path(d, fill="#7a4a24")
    s += number_badge(nx, ny)
    s += beside_badge(nx, ny)
    for i, text in enumerate(lines):
        d, _ = text_path(text, 13, (W - 3) / 2, 148 + i * 17)
        s += path(d, fill="#7a4a24")
    return svg_doc(W, H, s, defs)


def make_msg_damaged():
    """The panel that says a level could not be loaded: "Level [6] could not be loaded." (the level's number)."""
    return message_panel("c_msg_damaged", "Oh no!", broken_crate(52, 92, 1.3), "Level", POPUP_NUMBER[0],
                         lambda nx, ny: "", ("could not be loaded.", "Tap to go back."))


def make_msg_lock():
    """The padlock, and what opens it: "Collect [13] ★ / in the previous five levels / to open the next five."."""
    def star(nx, ny):
        return (path(star_path(nx + 44, ny + 0.5, 16, 7.6, 5), fill=STAR_ON[0], stroke=OUT, sw=2.2) +
                path(star_path(nx + 42, ny - 2, 6.5, 3.2, 5), fill=STAR_ON[1]))
    return message_panel("c_msg", "Locked!", padlock(52, 92, 1.7), "Collect", POPUP_NUMBER[0] + 10, star,
                         ("in the previous five levels", "to open the next five."))


# ---------------------------------------------------------------- digit strips

def digit_strip(cell, size, stretch, fill, outline, ow, shadow=None):
    """Glyphs 0 to 9 in equal cells, each centred in its cell and stretched vertically by stretch."""
    cw, ch = cell
    s = ""
    for i in range(10):
        x0, y0, x1, y1 = glyph_bounds(str(i), size)
        cx = i * cw + cw / 2
        # Ink centred in the cell both ways (glyph bounds are y up, the baseline at 0).
        d, _ = text_path(str(i), size, cx - (x0 + x1) / 2, (y1 + y0) / 2, anchor="start")
        tf = "translate(0,%s) scale(1,%s)" % (fmt(ch / 2), fmt(stretch))
        if shadow:
            s += group(path(d, fill=shadow, stroke=shadow, sw=ow * 2), transform="translate(0,%s) %s" % (
                fmt(ow * 0.6), tf))
        s += group(path(d, fill=outline, stroke=outline, sw=ow * 2), transform=tf)
        s += group(path(d, fill=fill), transform=tf)
    return svg_doc(cw * 10, ch, s)


def make_digits():
    write("images", "menu_number_light", digit_strip((20, 32), 24, 1.2, CREAM, OUT, 2.0, shadow="#8a4a1a"))
    write("images", "menu_number_dark", digit_strip((20, 32), 22, 1.2, "#5a2f12", "#fff3c4", 1.3))
    write("images", "menu_number_popup", digit_strip((13, 26), 16, 1.5, "#e5483b", OUT, 1.4))
    write("images", "level_complete_label_number", digit_strip((16, 28), 18, 1.3, CREAM, OUT, 1.8, shadow="#8a4a1a"))


def main():
    write("menuItems", "menu_bg", make_menu_bg())
    write("menuItems", "menu_level_bg", make_menu_level_bg())
    write("menuItems", "menu_box_bg", make_box_bg())
    write("menuItems", "menu_box_lock", make_box_lock())
    write("menuItems", "menu_level_wood", make_shelf())
    write("menuItems", "menu_star_on", make_star(True))
    write("menuItems", "menu_star_empty", make_star(False))
    for frame in (1, 2):
        write("menuItems", "menu_btn_bimble_%02d" % frame, make_character(frame))
    write("msgBoxItem", "msg_bg_lock", make_msg_lock())
    write("msgBoxItem", "msg_bg_damaged", make_msg_damaged())
    make_digits()
