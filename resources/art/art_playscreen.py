"""Art of the play screen's HUD, the pause overlay and the level-complete overlay.

Writes the HUD buttons into `playComItem`, the overlays' panels, titles, stars
and character frames into `pauseWinLose`, and the sparkle particle
`images/level_complete_star`. Everything in points (320 x 480 design screen).
"""

import random

from make_art import (OUT, WOOD, WOOD_D, WOOD_L, CAGE_BACK, CAGE_BACK_D, KINDS, circle, clip_def, face, fmt,
                      grain_lines, group, outlined_text, path, rounded_path, star_path, svg_doc, write)

ICON = "#fff8e6"
GOLD = "#ffcf3f"
GOLD_L = "#fff0a0"
GOLD_D = "#e89a1c"
SLOT = "#d9b57a"
SLOT_D = "#b98d4e"

HUD = 46.0         # HUD buttons, square, points
STAR = 52.0        # big stars and their slots
SPARKLE = 16.0     # the particle image


def rect(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def inner(svg):
    """The body of an svg document, to be placed inside another."""
    return svg.split(">", 1)[1].rsplit("</svg>", 1)[0]


# ---------------------------------------------------------------- HUD buttons

def hud_icon(kind, c):
    """White icon with a dark outline, centred on (c, c)."""
    if kind == "pause":
        d = "M%s,%s h5.6 v16 h-5.6 Z M%s,%s h5.6 v16 h-5.6 Z" % (fmt(c - 8), fmt(c - 8), fmt(c + 2.4), fmt(c - 8))
        return path(d, fill=OUT, stroke=OUT, sw=4.4) + path(d, fill=ICON)
    if kind == "next":
        d = "M%s,%s l11,8 l-11,8 Z M%s,%s h4.4 v16 h-4.4 Z" % (fmt(c - 8), fmt(c - 8), fmt(c + 4.2), fmt(c - 8))
        return path(d, fill=OUT, stroke=OUT, sw=4.4) + path(d, fill=ICON)
    if kind == "retry":
        # Three quarters of a ring, clockwise from the top to the left, with
        # an arrow head carrying on upwards at its end.
        r = 7.0
        cy = c + 1.5
        arc = "M%s,%s A%s,%s 0 1,1 %s,%s" % (fmt(c), fmt(cy - r), fmt(r), fmt(r), fmt(c - r), fmt(cy))
        head = "M%s,%s h10 l-5,-7 Z" % (fmt(c - r - 5), fmt(cy + 1))
        s = path(arc, stroke=OUT, sw=8.0) + path(head, fill=OUT, stroke=OUT, sw=4.0)
        s += path(arc, stroke=ICON, sw=3.6) + path(head, fill=ICON)
        return s
    if kind == "help":
        t, _ = outlined_text("?", 24, c, c + 8.6, ICON, ow=2.2)
        return t
    raise ValueError(kind)


def hud_button(kind, pressed):
    """A square wooden sign with rounded corners; pressed sinks and darkens."""
    W = HUD
    dy = 1.6 if pressed else 0.0
    face_col, lip = (WOOD_D, "#9a5f26") if pressed else (WOOD, WOOD_D)
    s = path(rounded_path(rect(1, 2.5, W - 1, W - 1), 10), fill=OUT)
    s += path(rounded_path(rect(2.8, 4.3 + dy, W - 2.8, W - 2.8), 8.5), fill=lip)
    top = rect(2.8, 1 + dy, W - 2.8, W - 6.5 + dy)
    s += path(rounded_path(top, 8.5), fill=OUT)
    face_r = rect(4.4, 2.6 + dy, W - 4.4, W - 8.1 + dy)
    s += path(rounded_path(face_r, 7.2), fill=face_col)
    cid = "c_hud_%s_%d" % (kind, pressed)
    defs = clip_def(cid, rounded_path(face_r, 7.2))
    s += group(grain_lines(random.Random(len(kind)), 0, 0, W, W, True, spacing=6.0, opacity=0.35), clip=cid)
    if not pressed:
        s += path(rounded_path(rect(7.5, 5.6, W - 7.5, W - 11.2), 5), stroke=WOOD_L, sw=1.1, extra=' opacity="0.9"')
    s += group(hud_icon(kind, W / 2), transform="translate(0 %s)" % fmt(dy - 2.6))
    return svg_doc(W, W, s, defs)


def make_hud():
    for kind in ("pause", "retry", "next", "help"):
        write("playComItem", "play_btn_%s_normal" % kind, hud_button(kind, False))
        write("playComItem", "play_btn_%s_selected" % kind, hud_button(kind, True))


# ---------------------------------------------------------------- panels

def board(W, H, name, paper=CAGE_BACK, paper_d=CAGE_BACK_D, wood=WOOD, wood_d=WOOD_D, wood_l=WOOD_L, seed=1):
    """A wooden frame around a paper sheet: (svg body, defs)."""
    frame = rect(0, 0, W, H)
    s = path(rounded_path(rect(0, 3, W, H), 18), fill=OUT)
    s += path(rounded_path(frame, 18), fill=OUT)
    face_r = rect(2.6, 2.6, W - 2.6, H - 5.4)
    s += path(rounded_path(rect(2.6, 4.6, W - 2.6, H - 2.6), 16), fill=wood_d)
    s += path(rounded_path(face_r, 16), fill=wood)
    cid = "c_" + name
    defs = clip_def(cid, rounded_path(face_r, 16))
    s += group(grain_lines(random.Random(seed), 0, 0, W, H, True, spacing=7.0, opacity=0.4), clip=cid)
    s += path(rounded_path(rect(6.5, 6, W - 6.5, H - 9.5), 12.5), stroke=wood_l, sw=1.3, extra=' opacity="0.85"')
    sheet = rect(15, 15, W - 15, H - 18)
    s += path(rounded_path(sheet, 10), fill=OUT)
    s += path(rounded_path(rect(17, 17, W - 17, H - 20), 8.5), fill=paper)
    s += path(rounded_path(rect(17, H - 30, W - 17, H - 20), 4), fill=paper_d, extra=' opacity="0.6"')
    for x, y in ((9, 9), (W - 9, 9), (9, H - 12), (W - 9, H - 12)):
        s += circle(x, y, 1.7, "#6b4a2c")
    return s, defs


def plaque(cx, cy, w, h, fill="#f3d79e"):
    """A rounded strip on the sheet where a number or a row of stars sits."""
    pts = rect(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2)
    return path(rounded_path(pts, h / 2), fill=fill, stroke=SLOT_D, sw=1.4)


# Panel sizes and the design positions (y up) of what stands on them, so the
# sheet's decorations sit under the screen's items.
PAUSE_W, PAUSE_H = 264.0, 270.0
COMPLETE_W, COMPLETE_H = 280.0, 300.0
CENTRE = (160.0, 240.0)


def to_panel(x, y, W, H):
    """Design point (y up) to a point of a panel centred on the screen (y down)."""
    return x - (CENTRE[0] - W / 2), (CENTRE[1] + H / 2) - y


def make_pause():
    W, H = PAUSE_W, PAUSE_H
    s, defs = board(W, H, "pause", seed=11)
    x, y = to_panel(160, 334, W, H)
    t, _ = outlined_text("Paused", 30, x, y + 11, "#fff3c4", ow=2.4, shadow="#8a4a1a")
    s += t
    # A strip behind the three toggles and one behind the two buttons.
    x, y = to_panel(160, 272, W, H)
    s += plaque(x, y, 204, 70)
    x, y = to_panel(160, 176, W, H)
    s += plaque(x, y, 168, 70)
    write("pauseWinLose", "pause_bg", svg_doc(W, H, s, defs))


def make_complete_panels():
    W, H = COMPLETE_W, COMPLETE_H
    # Win: warm wood, gold rays behind the character on the sheet.
    s, defs = board(W, H, "win", seed=21)
    cx, cy = to_panel(160, 388, W, H)
    rays = ""
    for i in range(12):
        rays += path("M%s,%s l-9,-80 h18 Z" % (fmt(cx), fmt(cy)), fill=GOLD_L,
                     extra=' opacity="0.55" transform="rotate(%d %s %s)"' % (i * 30, fmt(cx), fmt(cy)))
    defs += clip_def("c_win_sheet", rounded_path(rect(17, 17, W - 17, H - 20), 8.5))
    s += group(rays, clip="c_win_sheet")
    x, y = to_panel(160, 222, W, H)
    s += plaque(x, y, 186, 64)
    write("pauseWinLose", "level_complete_bg_win", svg_doc(W, H, s, defs))

    # Fail: the same board in a duller, cooler wood.
    s, defs = board(W, H, "fail", paper="#efe4cf", paper_d="#ddcfb3", wood="#c89a67", wood_d="#a0754a",
                    wood_l="#dfb888", seed=22)
    x, y = to_panel(160, 206, W, H)
    t, _ = outlined_text("Tap retry to try again", 15, x, y + 5, "#8a5a32", outline="#efe4cf", ow=1.0)
    s += t
    write("pauseWinLose", "level_complete_bg_fail", svg_doc(W, H, s, defs))


def make_titles():
    for name, text, fill in (("win", "Level Clear!", "#fff3c4"), ("last", "All Saved!", "#ffe27a"),
                             ("fail", "Oh no!", "#ffd2c4")):
        size = 30
        t, w = outlined_text(text, size, 0, 0, fill, ow=2.6, shadow="#8a4a1a")
        W, H = w + 14, 42.0
        body = group(t, transform="translate(%s 31)" % fmt(W / 2))
        write("pauseWinLose", "level_complete_label_%s" % name, svg_doc(W, H, body))


# ---------------------------------------------------------------- stars

def big_star(filled):
    S = STAR
    c = S / 2
    d = star_path(c, c + 1, 24, 11, 5)
    if filled:
        s = path(d, fill=OUT, stroke=OUT, sw=4.4)
        s += path(d, fill=GOLD)
        s += path(star_path(c, c + 3.5, 17, 8, 5), fill=GOLD_D, extra=' opacity="0.35"')
        s += path(star_path(c - 1, c - 0.5, 14, 6.5, 5), fill=GOLD_L, extra=' opacity="0.7"')
        s += circle(c - 8, c - 6, 2.2, "#ffffff", extra=' opacity="0.9"')
    else:
        s = path(d, fill=SLOT_D, stroke=SLOT_D, sw=4.0)
        s += path(star_path(c, c + 2, 21, 9.6, 5), fill=SLOT)
    return svg_doc(S, S, s)


def make_stars():
    write("pauseWinLose", "level_complete_big_star_empty", big_star(False))
    write("pauseWinLose", "level_complete_big_star_yellow", big_star(True))
    S = SPARKLE
    c = S / 2
    s = circle(c, c, 3.6, "#fff6c9", extra=' opacity="0.8"')
    s += path(star_path(c, c, 7.8, 1.8, 4, rot=-90), fill="#fff3b0")
    s += path(star_path(c, c, 4.2, 1.0, 4, rot=-45), fill="#ffffff")
    write("images", "level_complete_star", svg_doc(S, S, s))


# ---------------------------------------------------------------- the character

BIMBLE_SCALE = 2.4


def big_bimble(mood, frame):
    """The green Bimble of the play field, drawn big: happy (win) or sad (fail)."""
    r = KINDS["plain"]["r"]
    if mood == "win":
        opts = [dict(eyes="closed", mouth="wide", hands=[(-r * 1.05, -r * 0.55), (r * 1.05, -r * 0.55)], dy=0.6),
                dict(eyes="open", mouth="open", hands=[(-r * 1.0, -r * 0.95), (r * 1.0, -r * 0.95)], dy=-1.2,
                     tilt=4)][frame]
    else:
        opts = [dict(eyes="worried", brows="worried", mouth="wobble", pupils=(0, 0.8), dy=0.4),
                dict(eyes="closed", brows="worried", mouth="o", sweat=True, dy=0.9, tilt=-3)][frame]
    S = KINDS["plain"]["size"]
    body = inner(face("plain", **opts))
    W = H = S * BIMBLE_SCALE
    # The character, then any tears.
    s = group(body, transform="scale(%s)" % fmt(BIMBLE_SCALE))
    if mood == "fail" and frame == 1:
        for side in (-1, 1):
            s += path("M%s,%s q3,4.5 0,6.4 q-3,-1.9 0,-6.4 Z" % (fmt(W / 2 + side * 16), fmt(W / 2 + 2)),
                      fill="#8fd8ff", stroke=OUT, sw=1.2)
    return svg_doc(W, H, s)


def make_bimbles():
    for mood in ("win", "fail"):
        for frame in (0, 1):
            write("pauseWinLose", "level_complete_bimble_%s_%02d" % (mood, frame + 1), big_bimble(mood, frame))


def main():
    make_hud()
    make_pause()
    make_complete_panels()
    make_titles()
    make_stars()
    make_bimbles()


if __name__ == "__main__":
    main()
