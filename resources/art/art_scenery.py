"""The eight sceneries behind the play field and their animated pieces.

Four places, each by day and by night: a garden, a kitchen, an attic and a
workshop. A day picture is opaque except for its sky or window openings, behind
which the clouds frame and the falling leaves show; its light frame is a soft
glow laid over it. A night picture is opaque; its stars and flies are sprites
drawn over it. Every picture is 320 x 480 points, y down from the top here
(design y = 480 - svg y).

The floor runs along the bottom of every picture so that the table of the play
field (top at design y 24.8, legs down to the bottom edge) stands on it; the
busy details keep to the edges, away from the pieces on the table and the HUD
buttons along the top.
"""

import math
import random

from make_art import OUT, circle, ellipse, fmt, line, path, svg_doc, write

W, H = 320.0, 480.0
FLOOR_Y = 456.0      # svg y where the floor starts (design y 24)
SKIRTING = 10.0      # height of the skirting board above the floor
FAN_AT = (233.0, 480.0 - 431.0)


# ---------------------------------------------------------------- colour

def _rgb(c):
    return tuple(int(c[i:i + 2], 16) for i in (1, 3, 5))


def _hex(rgb):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v)))) for v in rgb)


def mix(a, b, t):
    ra, rb = _rgb(a), _rgb(b)
    return _hex([ra[i] + (rb[i] - ra[i]) * t for i in range(3)])


class Palette:
    """Day colours as they are; night colours moved towards a moonlit blue."""

    def __init__(self, night):
        self.night = night

    def __call__(self, c):
        if not self.night:
            return c
        r, g, b = _rgb(c)
        lum = 0.3 * r + 0.55 * g + 0.15 * b
        return _hex((r * 0.22 + lum * 0.08 + 10, g * 0.25 + lum * 0.08 + 14, b * 0.38 + lum * 0.14 + 40))


def rect(x, y, w, h, fill, stroke=None, sw=None, rx=0, extra=""):
    s = '<rect x="%s" y="%s" width="%s" height="%s" fill="%s"' % (fmt(x), fmt(y), fmt(w), fmt(h), fill)
    if rx:
        s += ' rx="%s"' % fmt(rx)
    if stroke:
        s += ' stroke="%s" stroke-width="%s" stroke-linejoin="round"' % (stroke, fmt(sw))
    return s + extra + "/>\n"


def vgrad(gid, stops):
    s = '<linearGradient id="%s" x1="0" y1="0" x2="0" y2="1">' % gid
    for off, col, op in stops:
        s += '<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (fmt(off), col, fmt(op))
    return s + "</linearGradient>\n"


def rgrad(gid, col, op=1.0):
    return ('<radialGradient id="%s"><stop offset="0" stop-color="%s" stop-opacity="%s"/>'
            '<stop offset="0.45" stop-color="%s" stop-opacity="%s"/>'
            '<stop offset="1" stop-color="%s" stop-opacity="0"/></radialGradient>\n'
            % (gid, col, fmt(op), col, fmt(op * 0.45), col))


def opening(x, y, w, h):
    """A hole in the picture: even-odd against the full canvas."""
    return "M%s,%s h%s v%s h%s Z" % (fmt(x), fmt(y), fmt(w), fmt(h), fmt(-w))


def wall_with_holes(fill, holes, extra=""):
    d = "M0,0 H%s V%s H0 Z " % (fmt(W), fmt(H)) + " ".join(holes)
    return path(d, fill=fill, extra=' fill-rule="evenodd"' + extra)


# ---------------------------------------------------------------- shared pieces

def sky(defs, gid, night):
    """The whole canvas as sky; at night with faint far stars, which whatever
    is drawn later covers outside the openings."""
    if not night:
        defs.append(vgrad(gid, [(0, "#6fc0ef", 1), (0.7, "#bfe8fa", 1), (1, "#e6f7fc", 1)]))
        return rect(0, 0, W, H, "url(#%s)" % gid)
    defs.append(vgrad(gid, [(0, "#141a3e", 1), (0.6, "#2a2f66", 1), (1, "#3d3f78", 1)]))
    s = rect(0, 0, W, H, "url(#%s)" % gid)
    rng = random.Random(gid)
    for _ in range(70):
        s += circle(rng.uniform(0, W), rng.uniform(0, 300), rng.uniform(0.5, 1.0), "#dfe6ff",
                    extra=' opacity="%s"' % fmt(rng.uniform(0.3, 0.7)))
    return s


def cloud(x, y, k, fill="#ffffff", op=0.95):
    c = circle(0, 0, 14, fill) + circle(16, 3, 11, fill) + circle(-15, 4, 10, fill)
    c += rect(-24, 3, 50, 11, fill, rx=5.5)
    return '<g transform="translate(%s %s) scale(%s)" opacity="%s">\n%s</g>\n' % (fmt(x), fmt(y), fmt(k), fmt(op), c)


def moon(x, y, r):
    s = circle(x, y, r * 2.2, "#fff6c9", extra=' opacity="0.12"')
    s += circle(x, y, r * 1.5, "#fff6c9", extra=' opacity="0.18"')
    s += circle(x, y, r, "#fff4c4", OUT, 1.6)
    s += circle(x - r * 0.3, y - r * 0.2, r * 0.22, "#efe0a6")
    s += circle(x + r * 0.35, y + r * 0.3, r * 0.15, "#efe0a6")
    return s


def floor_boards(p, y0, base, seam):
    s = rect(0, y0, W, H - y0, p(base))
    for k, x in enumerate(range(-20, 340, 58)):
        off = 0 if k % 2 else 24
        s += line(x + off, y0 + 3, x + off, H, p(seam), 1.0, ' opacity="0.7"')
    s += line(0, y0 + 12, W, y0 + 12, p(seam), 0.9, ' opacity="0.5"')
    s += line(0, y0 + 0.6, W, y0 + 0.6, p(OUT), 1.6)
    return s


def skirting(p, colour):
    y = FLOOR_Y - SKIRTING
    s = rect(-2, y, W + 4, SKIRTING, p(colour), p(OUT), 1.4)
    s += line(0, y + 2.6, W, y + 2.6, p(mix(colour, "#ffffff", 0.35)), 1.0)
    return s


def window_frame(p, x, y, w, h, colour, bars_x=(), bars_y=(), t=7.0):
    """The frame of an opening at (x, y, w, h): outer frame, bars and a sill."""
    s = path("M%s,%s h%s v%s h%s Z M%s,%s v%s h%s v%s Z" % (
        fmt(x - t), fmt(y - t), fmt(w + 2 * t), fmt(h + 2 * t), fmt(-w - 2 * t),
        fmt(x), fmt(y), fmt(h), fmt(w), fmt(-h)), fill=p(colour), stroke=p(OUT), sw=1.8,
        extra=' fill-rule="evenodd"')
    for bx in bars_x:
        s += rect(bx - 2.5, y, 5, h, p(colour), p(OUT), 1.4)
    for by in bars_y:
        s += rect(x, by - 2.5, w, 5, p(colour), p(OUT), 1.4)
    s += rect(x - t - 6, y + h + t - 1, w + 2 * t + 12, 7, p(mix(colour, OUT, 0.12)), p(OUT), 1.8, rx=2)
    return s


def curtain(p, x, y, w, h, colour, side):
    """A curtain hanging from y, gathered by a tie-back away from the window.

    side -1: the curtain is left of the window (its inner edge at x + w);
    side 1: right of it (inner edge at x)."""
    inner = x + w if side < 0 else x
    outer = x if side < 0 else x + w
    tie = y + h * 0.62
    waist = inner + side * w * 0.55
    d = "M%s,%s L%s,%s Q%s,%s %s,%s Q%s,%s %s,%s L%s,%s Z" % (
        fmt(outer), fmt(y), fmt(inner), fmt(y), fmt(inner), fmt(tie - 40),
        fmt(waist), fmt(tie), fmt(waist - side * w * 0.2), fmt(tie + 30),
        fmt(inner + side * w * 0.1), fmt(y + h), fmt(outer), fmt(y + h))
    s = path(d, fill=p(colour), stroke=p(OUT), sw=1.6)
    for k in (0.3, 0.6):
        fx = outer + (waist - outer) * k
        s += path("M%s,%s Q%s,%s %s,%s" % (fmt(fx), fmt(y + 4), fmt(fx), fmt(tie), fmt(fx), fmt(y + h - 4)),
                  stroke=p(mix(colour, OUT, 0.35)), sw=1.0, extra=' opacity="0.7"')
    s += rect(min(waist, outer) - 2, tie - 3, abs(waist - outer) + 4, 6, p(mix(colour, OUT, 0.25)), p(OUT), 1.2,
              rx=3)
    return s


def rail(p, x0, x1, y):
    s = rect(x0, y - 3, x1 - x0, 6, p("#8b5a3c"), p(OUT), 1.4, rx=3)
    for x in (x0, x1):
        s += circle(x, y, 5, p("#a96f47"), p(OUT), 1.4)
    return s


def pendant_lamp(p, x, y, lit):
    """A kitchen lamp hanging from the top edge, its shade's rim at y."""
    s = line(x, -2, x, y - 18, p("#3b2a22"), 1.6)
    s += rect(x - 4, y - 20, 8, 5, p("#6d5a4f"), p(OUT), 1.2, rx=1.5)
    shade = "M%s,%s Q%s,%s %s,%s Z" % (fmt(x - 22), fmt(y), fmt(x), fmt(y - 36), fmt(x + 22), fmt(y))
    s += path(shade, fill=p("#e5533d"), stroke=p(OUT), sw=1.8)
    s += path("M%s,%s Q%s,%s %s,%s" % (fmt(x - 14), fmt(y - 8), fmt(x - 6), fmt(y - 20), fmt(x + 2), fmt(y - 19)),
              stroke=p("#ff9a7f"), sw=1.6)
    s += circle(x, y + 3, 5.5, "#fff2b0" if lit else p("#e9e2c8"), p(OUT), 1.4)
    if lit:
        s = circle(x, y + 14, 46, "url(#lampglow)") + s
    return s


def hanging_lantern(p, x, y, lit):
    """A garden lantern hanging by a rope, its body's bottom at y."""
    s = line(x, y - 44, x, y - 26, p("#6b4a2c"), 1.6)
    s += path("M%s,%s h12 l-2,-5 h-8 Z" % (fmt(x - 6), fmt(y - 26)), fill=p("#3f4b5a"), stroke=p(OUT), sw=1.4)
    s += rect(x - 7, y - 26, 14, 22, "#ffdf7a" if lit else p("#cfe3ea"), p(OUT), 1.6, rx=2)
    s += line(x, y - 25, x, y - 5, p("#3f4b5a"), 1.4)
    s += rect(x - 9, y - 5, 18, 5, p("#3f4b5a"), p(OUT), 1.4, rx=1.5)
    if lit:
        s = circle(x, y - 14, 48, "url(#lampglow)") + s
    return s


def fan_housing(p, x, y):
    s = circle(x, y, 24, p("#8794a1"), p(OUT), 2.0)
    s += circle(x, y, 19.5, p("#2e3440"), p(OUT), 1.2)
    for a in (45, 135, 225, 315):
        r = math.radians(a)
        s += circle(x + math.cos(r) * 21.8, y + math.sin(r) * 21.8, 1.2, p("#c7d0d9"), p(OUT), 0.6)
    return s


def fan_blades(p):
    s = ""
    for k in range(4):
        s += path("M0,-2.5 C5,-6 16,-7 17.5,-1.5 C18,2.5 8,3.5 0,2.5 Z", fill=p("#d6dde4"), stroke=p(OUT), sw=1.2,
                  extra=' transform="rotate(%d)"' % (k * 90 + 20))
    return s


def fan_grille(p):
    s = circle(0, 0, 19.5, "none", p("#b9c3cc"), 1.4)
    s += circle(0, 0, 12.5, "none", p("#b9c3cc"), 1.0, ' opacity="0.8"')
    for a in range(0, 180, 45):
        r = math.radians(a)
        s += line(-math.cos(r) * 19, -math.sin(r) * 19, math.cos(r) * 19, math.sin(r) * 19, p("#b9c3cc"), 0.9,
                  ' opacity="0.85"')
    s += circle(0, 0, 4.6, p("#e5483b"), p(OUT), 1.3)
    s += circle(-1.3, -1.3, 1.3, p("#ff9d8f"))
    return s


def at(content, x, y):
    return '<g transform="translate(%s %s)">\n%s</g>\n' % (fmt(x), fmt(y), content)


def defs_text(defs):
    return "".join(defs)


def lamp_glow_defs(defs):
    defs.append(rgrad("lampglow", "#ffd77a", 0.55))


# ---------------------------------------------------------------- the garden (one)

def tree_canopy(p, blobs, fill, dark):
    s = ""
    for (x, y, r) in blobs:
        s += circle(x, y, r + 1.8, p(OUT))
    for (x, y, r) in blobs:
        s += circle(x, y, r, p(fill))
    for (x, y, r) in blobs:
        s += path("M%s,%s a%s,%s 0 0,0 %s,0" % (fmt(x - r * 0.7), fmt(y + r * 0.35), fmt(r * 0.7), fmt(r * 0.6),
                                               fmt(r * 1.4)), stroke=p(dark), sw=1.4, extra=' opacity="0.6"')
    return s


def garden(night):
    p = Palette(night)
    defs = []
    lamp_glow_defs(defs)
    s = ""
    horizon = 300.0
    if night:
        s += sky(defs, "gsky", True)
        s += moon(178, 52, 13)
    # Far hills, then the hedge across the garden.
    hills = "M-5,%s Q60,%s 130,%s T260,%s T330,%s V%s H-5 Z" % (
        fmt(horizon), fmt(horizon - 48), fmt(horizon - 18), fmt(horizon - 30), fmt(horizon - 12), fmt(H))
    s += path(hills, fill=p("#a8dc8a"))
    hills2 = "M-5,%s Q90,%s 180,%s T330,%s V%s H-5 Z" % (
        fmt(horizon + 40), fmt(horizon + 5), fmt(horizon + 30), fmt(horizon + 18), fmt(H))
    s += path(hills2, fill=p("#8fcf6e"))
    hedge = "M-5,452 V392"
    for k in range(9):
        x0 = -5 + k * 37.5
        hedge += " Q%s,%s %s,%s" % (fmt(x0 + 18.75), fmt(370 + (k % 2) * 6), fmt(x0 + 37.5), fmt(392))
    hedge += " V452 Z"
    s += path(hedge, fill=p("#5fae4d"), stroke=p(OUT), sw=1.6)
    for k in range(9):
        x0 = -5 + k * 37.5 + 18.75
        s += path("M%s,%s q6,-4 12,0" % (fmt(x0 - 10), fmt(398 + (k % 3) * 8)), stroke=p("#4b9440"), sw=1.3)
    # Left tree: trunk at the edge, a branch out to the lantern.
    s += path("M-4,458 V120 Q6,80 26,60 L34,66 Q20,88 22,130 V458 Z", fill=p("#8a5a3a"), stroke=p(OUT), sw=1.8)
    s += path("M20,70 Q80,34 150,30 L152,38 Q84,44 26,82 Z", fill=p("#8a5a3a"), stroke=p(OUT), sw=1.6)
    s += line(6, 200, 10, 260, p("#6b432a"), 1.2)
    s += line(12, 330, 9, 380, p("#6b432a"), 1.2)
    s += tree_canopy(p, [(-6, 40, 44), (40, 14, 34), (92, 6, 28), (10, 92, 26), (126, -2, 24)], "#6cbf55", "#4f9b40")
    s += hanging_lantern(p, 130, 82, night)
    # Right tree's crown hanging in from the top corner; the leaves fall from under it.
    s += tree_canopy(p, [(300, 10, 40), (252, 0, 30), (330, 52, 30), (268, 34, 22)], "#7ac95e", "#58a646")
    # Flowers by the path, clear of the table.
    for (x, c) in ((8, "#f2718b"), (22, "#ffd35c"), (298, "#ffd35c"), (312, "#f2718b")):
        s += line(x, 452, x, 436, p("#3f8a36"), 1.6)
        s += circle(x, 433, 4.4, p(c), p(OUT), 1.2)
        s += circle(x, 433, 1.5, p("#fff3c4"))
    # Lawn floor.
    s += rect(-2, FLOOR_Y - 6, W + 4, H - FLOOR_Y + 8, p("#79c35a"), p(OUT), 1.6)
    s += rect(0, FLOOR_Y + 6, W, H - FLOOR_Y, p("#6aae4d"))
    for x in range(6, 320, 14):
        s += path("M%s,%s l2,-5 l2,5" % (fmt(x), fmt(FLOOR_Y - 1)), stroke=p("#5a9c42"), sw=1.1)
    # By day the sky above the hills is left open for the clouds frame behind.
    return svg_doc(W, H, s, defs_text(defs))


# ---------------------------------------------------------------- the kitchen (two)

KITCHEN_WIN = (146.0, 44.0, 180.0, 108.0)   # glass: x, y, w, h (runs off the right edge)


def kitchen(night):
    p = Palette(night)
    defs = []
    lamp_glow_defs(defs)
    x, y, w, h = KITCHEN_WIN
    s = ""
    if night:
        s += sky(defs, "ksky", True)
        s += moon(186, 70, 10)
        s += rooftops(p, y + h)
        s += wall_with_holes(p("#cfe8d8"), [opening(x, y, w, h)])
    else:
        s += wall_with_holes(p("#cfe8d8"), [opening(x, y, w, h)])
    # Tiled band low on the wall, behind the table.
    s += rect(-2, 330, W + 4, FLOOR_Y - 330, p("#e9f4ee"), p(OUT), 1.2)
    for ty in range(342, int(FLOOR_Y), 16):
        s += line(0, ty, W, ty, p("#b7d6c6"), 1.0)
    for k, ty in enumerate(range(330, int(FLOOR_Y), 16)):
        for tx in range(8 * (k % 2), 330, 16):
            s += line(tx, ty, tx, min(ty + 16, FLOOR_Y), p("#b7d6c6"), 1.0)
    s += window_frame(p, x, y, w, h, "#fbf6ea", bars_x=(238,), bars_y=(96,))
    s += rail(p, 104, 330, 34)
    s += curtain(p, 104, 30, 38, 150, "#f0a63c", -1)
    # Shelf with jars at the left edge.
    s += rect(-4, 196, 46, 6, p("#b97a4b"), p(OUT), 1.4, rx=1.5)
    for (jx, jh, c) in ((4, 20, "#f2718b"), (18, 15, "#ffd35c"), (31, 18, "#8fd36a")):
        s += rect(jx - 5, 196 - jh, 10, jh, p("#e8f4f8"), p(OUT), 1.3, rx=2)
        s += rect(jx - 4, 196 - jh * 0.6, 8, jh * 0.55, p(c))
        s += rect(jx - 5.5, 196 - jh - 3, 11, 4, p("#c9453a"), p(OUT), 1.1, rx=1)
    # A pot plant on the sill.
    s += path("M292,%s h20 l-3,16 h-14 Z" % fmt(y + h + 7 - 14), fill=p("#d8743e"), stroke=p(OUT), sw=1.4)
    for a in (-35, -10, 15, 40):
        s += ellipse(302 + a * 0.15, y + h - 14, 4, 10, p("#5fae4d"), p(OUT), 1.2,
                     ' transform="rotate(%d 302 %s)"' % (a, fmt(y + h - 7)))
    s += pendant_lamp(p, 50, 86, night)
    s += skirting(p, "#9bc7b0")
    # Checked tile floor.
    s += rect(0, FLOOR_Y, W, H - FLOOR_Y, p("#f3e3c6"))
    for k, tx in enumerate(range(0, 330, 16)):
        s += rect(tx, FLOOR_Y + (8 if k % 2 else 0), 16, 8, p("#d98a5e"))
        s += rect(tx, FLOOR_Y + (24 if k % 2 else 16), 16, 8, p("#d98a5e"))
    s += line(0, FLOOR_Y + 0.6, W, FLOOR_Y + 0.6, p(OUT), 1.6)
    return svg_doc(W, H, s, defs_text(defs))


def rooftops(p, base):
    """Houses across the street, seen through a window whose bottom is base."""
    s = ""
    for (x, w, h, roof) in ((140, 40, 10, "#b0504a"), (184, 50, 14, "#6f7fae"), (238, 40, 8, "#b0504a"),
                            (280, 48, 12, "#7f6aa6")):
        top = base - h
        s += rect(x, top, w, h + 4, p("#d8c6a8"), p(OUT), 1.2)
        s += path("M%s,%s L%s,%s L%s,%s Z" % (fmt(x - 3), fmt(top), fmt(x + w / 2), fmt(top - 8), fmt(x + w + 3),
                                             fmt(top)), fill=p(roof), stroke=p(OUT), sw=1.2)
        s += rect(x + w / 2 - 3, top + 3, 6, 5, "#ffd77a" if (x // 2) % 2 else p("#51577f"), p(OUT), 0.8)
    return s


def clip_to(content, x, y, w, h):
    """Content cut to a box: what lies outside is never seen behind an opening."""
    return ('<clipPath id="box"><rect x="%s" y="%s" width="%s" height="%s"/></clipPath>\n'
            '<g clip-path="url(#box)">\n%s</g>\n' % (fmt(x), fmt(y), fmt(w), fmt(h), content))


# ---------------------------------------------------------------- the attic (three)

ATTIC_WIN = (76.0, 46.0, 188.0, 112.0)


def attic(night):
    p = Palette(night)
    defs = []
    x, y, w, h = ATTIC_WIN
    s = ""
    if night:
        s += sky(defs, "asky", True)
        s += moon(218, 74, 12)
    s += wall_with_holes(p("#cfc7e0"), [opening(x, y, w, h)])
    # Sloping roof at both top corners, with its rafters.
    s += path("M-2,-2 H52 L-2,150 Z", fill=p("#a79dc4"), stroke=p(OUT), sw=1.6)
    s += path("M322,-2 H280 L322,150 Z", fill=p("#a79dc4"), stroke=p(OUT), sw=1.6)
    s += path("M52,-2 L-2,150", stroke=p("#6e4a34"), sw=8)
    s += path("M52,-2 L-2,150", stroke=p(OUT), sw=1.4, extra=' transform="translate(4.5,1.5)"')
    s += path("M280,-2 L322,150", stroke=p("#6e4a34"), sw=8)
    s += path("M280,-2 L322,150", stroke=p(OUT), sw=1.4, extra=' transform="translate(-4.5,1.5)"')
    s += window_frame(p, x, y, w, h, "#7a5a4a", bars_x=(x + w / 2,), bars_y=(94,))
    # Boards low on the wall, then a trunk and a stack of books by the walls.
    s += rect(-2, 352, W + 4, FLOOR_Y - 352, p("#b9b0d0"), p(OUT), 1.2)
    for bx in range(10, 330, 20):
        s += line(bx, 354, bx, FLOOR_Y - SKIRTING, p("#9d93ba"), 1.0)
    s += rect(-6, 410, 40, 36, p("#5a7ea6"), p(OUT), 1.8, rx=4)
    s += rect(-6, 404, 42, 12, p("#6f94bd"), p(OUT), 1.8, rx=4)
    s += rect(12, 414, 8, 8, p("#e8c15a"), p(OUT), 1.2, rx=1.5)
    for (bx, by, bw, c) in ((288, 434, 34, "#c9453a"), (291, 424, 30, "#4f8f5a"), (286, 414, 34, "#e8a23c")):
        s += rect(bx, by, bw, 10, p(c), p(OUT), 1.4, rx=1.5)
        s += line(bx + 3, by + 5, bx + bw - 3, by + 5, p("#ffffff"), 0.8, ' opacity="0.6"')
    s += skirting(p, "#8f86ad")
    s += floor_boards(p, FLOOR_Y, "#a98d76", "#6e5646")
    return svg_doc(W, H, s, defs_text(defs))


# ---------------------------------------------------------------- the workshop (four)

SHOP_WIN = (-4.0, 48.0, 202.0, 110.0)


def workshop(night):
    p = Palette(night)
    defs = []
    x, y, w, h = SHOP_WIN
    s = ""
    if night:
        s += sky(defs, "wsky", True)
        s += moon(125, 68, 11)
        s += factory(p, y + h)
    s += wall_with_holes(p("#a9bccb"), [opening(x, y, w, h)])
    # Brick panel low on the wall.
    s += rect(-2, 364, W + 4, FLOOR_Y - 364, p("#b9c7d2"), p(OUT), 1.2)
    for k, by in enumerate(range(364, int(FLOOR_Y), 12)):
        s += line(0, by, W, by, p("#93a5b4"), 1.0)
        for bx in range(12 * (k % 2), 330, 24):
            s += line(bx, by, bx, min(by + 12, FLOOR_Y), p("#93a5b4"), 1.0)
    s += window_frame(p, x, y, w, h, "#5f8f6e", bars_x=(55, 160), bars_y=(92,))
    # By day the fan is a turning sprite; by night it stands still, painted in.
    s += fan_housing(p, *FAN_AT)
    if night:
        s += at(fan_blades(p) + fan_grille(p), *FAN_AT)
    # Pegboard of tools at the right edge.
    s += rect(282, 150, 44, 150, p("#d9b98a"), p(OUT), 1.6, rx=2)
    for py in range(160, 300, 12):
        for px in range(290, 322, 12):
            s += circle(px, py, 1.1, p("#a7845a"))
    s += path("M296,170 v40 M290,166 h12 v8 h-12 Z", fill=p("#8a96a3"), stroke=p(OUT), sw=1.4)
    s += rect(292, 222, 8, 34, p("#c9453a"), p(OUT), 1.3, rx=2)
    s += line(296, 256, 296, 284, p("#8a96a3"), 3.0)
    s += path("M310,172 q8,10 0,24 q-8,-10 0,-24 Z", fill=p("#8a96a3"), stroke=p(OUT), sw=1.3)
    s += line(310, 196, 310, 240, p("#6b4a2c"), 3.2)
    # A tool box by the left wall.
    s += rect(-4, 420, 36, 26, p("#d9483b"), p(OUT), 1.8, rx=3)
    s += path("M4,420 v-6 h16 v6", stroke=p(OUT), sw=2.2)
    s += line(-4, 430, 32, 430, p(OUT), 1.2)
    s += skirting(p, "#7f93a3")
    s += rect(0, FLOOR_Y, W, H - FLOOR_Y, p("#9aa0a6"))
    for (sx, sy) in ((14, 466), (300, 470), (60, 474), (262, 463)):
        s += path("M%s,%s q3,-3 6,0 q-3,2 -6,0 Z" % (fmt(sx), fmt(sy)), fill=p("#e8c98f"), stroke=p("#b08a52"), sw=0.6)
    s += line(0, FLOOR_Y + 0.6, W, FLOOR_Y + 0.6, p(OUT), 1.6)
    return svg_doc(W, H, s, defs_text(defs))


def factory(p, base):
    """Chimneys and a water tower seen through the workshop window, base its bottom."""
    s = ""
    s += rect(172, base - 62, 12, 50, p("#a0646a"), p(OUT), 1.2)
    s += rect(170, base - 66, 16, 6, p("#8a545a"), p(OUT), 1.2)
    for (x, w, h) in ((-4, 60, 14), (52, 46, 20), (100, 70, 12), (160, 44, 18)):
        s += path("M%s,%s v%s l%s,-6 v6 l%s,-6 v6 l%s,-6 V%s Z" % (
            fmt(x), fmt(base + 4), fmt(-h - 4), fmt(w / 3), fmt(w / 3), fmt(w / 3), fmt(base + 4)),
            fill=p("#8d7e9a"), stroke=p(OUT), sw=1.2)
    return s


def day_sky(gid, view, clouds, box):
    """The sky frame of a day picture: sky, what lies under it (view), clouds as
    (x, y, scale), all cut to box (x, y, w, h) around the picture's openings."""
    defs = []
    s = sky(defs, gid, False) + view
    for (cx, cy, k) in clouds:
        s += cloud(cx, cy, k)
    return svg_doc(W, H, clip_to(s, *box), defs_text(defs))


def garden_sky():
    sun = circle(178, 52, 30, "#fff6c9", extra=' opacity="0.85"') + circle(178, 52, 21, "#ffe27a", OUT, 1.4)
    return day_sky("gsky", sun, ((230, 120, 0.9), (70, 190, 0.8), (200, 215, 0.6), (300, 175, 0.7)), (0, 0, W, 320))


def kitchen_sky():
    town = rooftops(Palette(False), KITCHEN_WIN[1] + KITCHEN_WIN[3])
    return day_sky("ksky", town, ((200, 62, 0.8), (292, 82, 0.65)), (130, 30, 200, 140))


def attic_sky():
    hill = path("M60,170 Q120,120 180,140 T300,128 V200 H60 Z", fill="#9fd77f")
    return day_sky("asky", hill, ((120, 72, 0.8), (226, 96, 0.7)), (60, 30, 220, 150))


def workshop_sky():
    chimneys = factory(Palette(False), SHOP_WIN[1] + SHOP_WIN[3])
    return day_sky("wsky", chimneys, ((60, 74, 0.8), (150, 96, 0.6)), (0, 30, 220, 140))


# ---------------------------------------------------------------- light over the day sceneries

def light_frame(gid, beams, glow):
    """Soft beams (quadrilaterals, fading along their length) and a round glow."""
    defs = [vgrad(gid, [(0, "#fff4c8", 0.55), (1, "#fff4c8", 0)])]
    defs.append(rgrad(gid + "g", "#fff0b8", 0.5))
    s = ""
    for pts in beams:
        s += path("M" + " L".join("%s,%s" % (fmt(a), fmt(b)) for a, b in pts) + " Z", fill="url(#%s)" % gid)
    gx, gy, gr = glow
    s += circle(gx, gy, gr, "url(#%sg)" % (gid))
    return svg_doc(W, H, s, defs_text(defs))


# ---------------------------------------------------------------- items

def leaf():
    s = path("M2,6 C5,0 14,0 18,5 C14,10 6,11 2,6 Z", fill="#8fcf4e", stroke=OUT, sw=1.3)
    s += path("M3,6 Q10,4.5 17,5", stroke="#5f9b33", sw=0.9)
    s += line(0.6, 7, 2.6, 6, OUT, 1.2)
    return svg_doc(20, 12, s)


def fly(frame):
    s = ""
    wing = "#eef8ff"
    if frame == 1:
        s += ellipse(5.5, 3.4, 3.6, 2.1, wing, OUT, 0.8, ' opacity="0.9" transform="rotate(-25 5.5 3.4)"')
        s += ellipse(10.5, 3.4, 3.6, 2.1, wing, OUT, 0.8, ' opacity="0.9" transform="rotate(25 10.5 3.4)"')
    else:
        s += ellipse(5.2, 5.6, 3.6, 1.8, wing, OUT, 0.8, ' opacity="0.9" transform="rotate(15 5.2 5.6)"')
        s += ellipse(10.8, 5.6, 3.6, 1.8, wing, OUT, 0.8, ' opacity="0.9" transform="rotate(-15 10.8 5.6)"')
    s += ellipse(8, 7.6, 2.8, 3.4, "#3b3344", OUT, 0.9)
    s += circle(8, 4.2, 1.9, "#3b3344", OUT, 0.8)
    s += circle(7.3, 3.8, 0.6, "#ffd35c")
    return svg_doc(16, 12, s)


def star(kind, frame):
    S = 14.0
    c = S / 2
    if kind == 1:
        size = {1: 4.0, 2: 6.8, 3: 5.2}[frame]
        d = "M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s Q%s,%s %s,%s Q%s,%s %s,%s Z" % (
            fmt(c), fmt(c - size), fmt(c), fmt(c), fmt(c + size), fmt(c),
            fmt(c), fmt(c), fmt(c), fmt(c + size),
            fmt(c), fmt(c), fmt(c - size), fmt(c),
            fmt(c), fmt(c), fmt(c), fmt(c - size))
        s = circle(c, c, size * 0.9, "#fff6c9", extra=' opacity="0.25"')
        s += path(d, fill="#fff6c9", stroke="#ffe07a", sw=0.6)
    else:
        r = {1: 1.8, 2: 3.0, 3: 2.3}[frame]
        s = circle(c, c, r * 2.2, "#cfe4ff", extra=' opacity="0.25"')
        s += circle(c, c, r, "#eaf4ff", "#bcd8ff", 0.5)
    return svg_doc(S, S, s)


def fan_part(part, night):
    p = Palette(night)
    S = 52.0
    c = S / 2
    if part == 1:
        return svg_doc(S, S, fan_housing(p, c, c))
    if part == 2:
        return svg_doc(S, S, at(fan_blades(p), c, c))
    return svg_doc(S, S, at(fan_grille(p), c, c))


# ---------------------------------------------------------------- writing

# Each place: its picture (day or night), its sky by day, and the beams and
# glow of its daylight.
PLACES = [
    (garden, garden_sky,
     [[(160, 40), (200, 40), (120, 470), (40, 470)], [(196, 50), (214, 50), (250, 470), (200, 470)]], (178, 52, 70)),
    (kitchen, kitchen_sky,
     [[(150, 48), (232, 48), (140, 470), (20, 470)], [(244, 48), (320, 48), (260, 470), (150, 470)]], (240, 96, 80)),
    (attic, attic_sky,
     [[(80, 60), (168, 60), (150, 470), (30, 470)], [(172, 60), (262, 60), (300, 470), (170, 470)]], (170, 100, 90)),
    (workshop, workshop_sky,
     [[(0, 50), (100, 50), (230, 470), (60, 470)], [(110, 50), (196, 50), (320, 440), (250, 470)]], (90, 100, 80)),
]


def main():
    for n, (picture, day_sky, beams, glow) in enumerate(PLACES, 1):
        day, night = "playDayScene%d" % n, "playNightScene%d" % n
        write(day, "play_bg_day_%d" % n, picture(False))
        write(day, "play_cloudy_day_%d" % n, day_sky())
        write(day, "play_light_day_%d" % n, light_frame("l%d" % n, beams, glow))
        write(night, "play_bg_night_%d" % n, picture(True))

    write("playDaySceneItems", "play_day_leaves_1", leaf())
    for part in (1, 2, 3):
        write("playDaySceneItems", "play_day_4_fan_%d" % part, fan_part(part, False))
        write("playNightSceneItems", "play_night_4_fan_%d" % part, fan_part(part, True))
    for frame in (1, 2):
        write("playNightSceneItems", "play_night_fly_%d" % frame, fly(frame))
    for kind in (1, 2):
        for frame in (1, 2, 3):
            write("playNightSceneItems", "play_star_%d_%d" % (kind, frame), star(kind, frame))
