#!/usr/bin/env python3
"""Writes the game's SVG art sources: one file per atlas frame or stand-alone image.

Every SVG is authored in points (one grid unit = 40 x 40 points); the atlas packer
renders it at two pixels per point. Physics sprites are drawn over exactly the
polygon or circle of their body, centred on the canvas centre (the body origin),
with the canvas equal to the shape's bounding box.

Run it from anywhere: `python3 resources/art/make_art.py`. Text is turned into
outlines with fontTools (Debian: python3-fonttools) from DejaVu Sans Bold, so the
written files need no font at render time.
"""

import importlib
import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

UNIT = 40.0  # points per grid unit
HALF = UNIT / 2

# Palette
OUT = "#4a2a14"        # soft dark-brown outline
WOOD = "#dc9a48"
WOOD_L = "#f2bd6c"
WOOD_D = "#b9762f"
GRAIN = "#96561f"
CRATE = "#e9bd72"
CRATE_D = "#c98f45"
METAL = "#a7b2be"
METAL_L = "#d3dbe3"
METAL_D = "#77828f"
TIN = "#c3ccd5"
TIN_L = "#e2e8ee"
TIN_D = "#929eab"
BAR = "#56606e"
BAR_L = "#9aa6b4"
CAGE_BACK = "#fbe8c0"
CAGE_BACK_D = "#efd29b"
CHEEK = "#ff8f8f"
MOUTH = "#7a2418"
TONGUE = "#f0677a"

KINDS = {
    "plain": {"prefix": "play_bimble", "size": 40, "r": 12.5, "skin": "#96d46b", "skin_d": "#6fae48"},
    "boy": {"prefix": "play_bimbleboy", "size": 34, "r": 11.0, "skin": "#72b9ec", "skin_d": "#4c93c8"},
    "girl": {"prefix": "play_bimblegirl", "size": 38, "r": 12.0, "skin": "#f7a1c4", "skin_d": "#d9769f"},
}

# Faces inside each cage: (kind, offsets in points from the cage centre, y up).
CAGE_FACES = {
    (1, 1): ("plain", [(0, 0)]),
    (1, 2): ("plain", [(0, 18), (0, -20)]),
    (1, 3): ("plain", [(0, 40), (0, -2), (0, -40)]),
    (1, 4): ("plain", [(0, 60), (0, 18), (0, -24), (0, -62)]),
    (2, 1): ("plain", [(-20, 0), (20, 0)]),
    (3, 1): ("plain", [(-38, 0), (0, 0), (38, 0)]),
    (4, 1): ("plain", [(-62, 0), (-20, 0), (20, 0), (62, 0)]),
    (2, 2): ("plain", [(-20, -20), (20, -20), (-20, 20)]),
    (3, 2): ("plain", [(-40, -20), (0, -20), (40, -20), (0, 18)]),
    (3, 3): ("boy", [(0, -6)]),
    (4, 4): ("girl", [(0, 0)]),
    (2, 3): (None, []),
}

# Block sizes drawn: every size whose body has a shape and that fits a level.
BOX_LENGTHS = range(1, 8)


def fmt(v):
    s = ("%.2f" % v).rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


# ---------------------------------------------------------------- geometry

def body_shape(w, h, kind="wood"):
    """The body outline in SVG points (origin top-left, y down) and the canvas size.

    Returns ("circle", (cx, cy, r), (W, H)) or ("poly", [points], (W, H)) or None
    when the size has no body shape. Body vertices are given y up around the
    body origin; they are mirrored and moved to the canvas centre here.
    """
    u = HALF
    if w * h == 16:
        return ("circle", (u, u, u), (2 * u, 2 * u))
    if w == 1 or h == 1:
        W, H = w * UNIT, h * UNIT
        return ("poly", [(0, 0), (W, 0), (W, H), (0, H)], (W, H))
    if (w, h) == (3, 3):
        verts = [(0, u), (-2 * u, -u), (2 * u, -u)]
    elif (w, h) == (3, 2) or (kind == "cage" and (w, h) == (2, 3)):
        # T: a bar w*u each side of the origin and h*u below it, a cap u each
        # side and h*u above it.
        verts = [(-w * u, 0), (-u, 0), (-u, h * u), (u, h * u), (u, 0), (w * u, 0),
                 (w * u, -h * u), (-w * u, -h * u)]
    elif (w, h) == (2, 2):
        # L: a column left of the origin, full height, and a foot right of it below.
        verts = [(-2 * u, 2 * u), (0, 2 * u), (0, 0), (2 * u, 0), (2 * u, -2 * u),
                 (-2 * u, -2 * u)]
    else:
        return None
    xs = [p[0] for p in verts]
    ys = [p[1] for p in verts]
    W, H = max(xs) - min(xs), max(ys) - min(ys)
    # The body origin must be the canvas centre: every shape above is symmetric
    # in its bounding box around the origin.
    assert abs(max(xs) + min(xs)) < 1e-9 and abs(max(ys) + min(ys)) < 1e-9
    pts = [(x + W / 2, H / 2 - y) for x, y in verts]
    return ("poly", pts, (W, H))


def signed_area(pts):
    a = 0.0
    for i in range(len(pts)):
        x1, y1 = pts[i]
        x2, y2 = pts[(i + 1) % len(pts)]
        a += x1 * y2 - x2 * y1
    return a / 2


def inset(pts, d):
    """Offsets a simple polygon inwards by d (mitred corners)."""
    ccw = signed_area(pts) > 0
    lines = []
    n = len(pts)
    for i in range(n):
        ax, ay = pts[i]
        bx, by = pts[(i + 1) % n]
        ex, ey = bx - ax, by - ay
        ln = math.hypot(ex, ey)
        ex, ey = ex / ln, ey / ln
        nx, ny = (-ey, ex) if ccw else (ey, -ex)
        lines.append(((ax + nx * d, ay + ny * d), (ex, ey)))
    out = []
    for i in range(n):
        (p1, d1) = lines[i - 1]
        (p2, d2) = lines[i]
        den = d1[0] * d2[1] - d1[1] * d2[0]
        if abs(den) < 1e-9:
            out.append(p2)
            continue
        t = ((p2[0] - p1[0]) * d2[1] - (p2[1] - p1[1]) * d2[0]) / den
        out.append((p1[0] + d1[0] * t, p1[1] + d1[1] * t))
    return out


def convex_flags(pts):
    ccw = signed_area(pts) > 0
    flags = []
    n = len(pts)
    for i in range(n):
        px, py = pts[i - 1]
        cx, cy = pts[i]
        nx, ny = pts[(i + 1) % n]
        cross = (cx - px) * (ny - cy) - (cy - py) * (nx - cx)
        flags.append((cross > 0) == ccw)
    return flags


def rounded_path(pts, r):
    """A closed path through pts with convex corners rounded by r (concave ones sharp)."""
    flags = convex_flags(pts)
    n = len(pts)
    parts = []
    for i in range(n):
        px, py = pts[i - 1]
        cx, cy = pts[i]
        nx, ny = pts[(i + 1) % n]
        if not flags[i] or r <= 0:
            parts.append(("L", (cx, cy)))
            continue
        l1 = math.hypot(px - cx, py - cy)
        l2 = math.hypot(nx - cx, ny - cy)
        rr = min(r, l1 / 2, l2 / 2)
        a = (cx + (px - cx) / l1 * rr, cy + (py - cy) / l1 * rr)
        b = (cx + (nx - cx) / l2 * rr, cy + (ny - cy) / l2 * rr)
        parts.append(("C", a, (cx, cy), b))
    d = []
    for j, p in enumerate(parts):
        if p[0] == "L":
            d.append(("M" if j == 0 else "L") + "%s,%s" % (fmt(p[1][0]), fmt(p[1][1])))
        else:
            a, c, b = p[1], p[2], p[3]
            d.append(("M" if j == 0 else "L") + "%s,%s" % (fmt(a[0]), fmt(a[1])))
            d.append("Q%s,%s %s,%s" % (fmt(c[0]), fmt(c[1]), fmt(b[0]), fmt(b[1])))
    return " ".join(d) + " Z"


def shape_path(shape, grow, r):
    """Path of a body shape moved inwards by grow (negative grows it)."""
    kind, geo, _ = shape
    if kind == "circle":
        cx, cy, rad = geo
        rr = rad - grow
        return "M%s,%s a%s,%s 0 1,0 %s,0 a%s,%s 0 1,0 %s,0 Z" % (
            fmt(cx - rr), fmt(cy), fmt(rr), fmt(rr), fmt(2 * rr), fmt(rr), fmt(rr), fmt(-2 * rr))
    pts = inset(geo, grow) if grow else geo
    return rounded_path(pts, r)


# ---------------------------------------------------------------- svg output

def svg_doc(w, h, body, defs=""):
    head = ('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">\n'
            % (fmt(w), fmt(h), fmt(w), fmt(h)))
    if defs:
        head += "<defs>\n" + defs + "</defs>\n"
    return head + body + "</svg>\n"


def write(package, name, content):
    folder = os.path.join(HERE, package)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name + ".svg"), "w") as f:
        f.write(content)


def path(d, fill="none", stroke=None, sw=None, extra=""):
    s = '<path d="%s" fill="%s"' % (d, fill)
    if stroke:
        s += ' stroke="%s" stroke-width="%s" stroke-linecap="round" stroke-linejoin="round"' % (stroke, fmt(sw))
    return s + extra + "/>\n"


def circle(cx, cy, r, fill, stroke=None, sw=None, extra=""):
    s = '<circle cx="%s" cy="%s" r="%s" fill="%s"' % (fmt(cx), fmt(cy), fmt(r), fill)
    if stroke:
        s += ' stroke="%s" stroke-width="%s"' % (stroke, fmt(sw))
    return s + extra + "/>\n"


def ellipse(cx, cy, rx, ry, fill, stroke=None, sw=None, extra=""):
    s = '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"' % (fmt(cx), fmt(cy), fmt(rx), fmt(ry), fill)
    if stroke:
        s += ' stroke="%s" stroke-width="%s"' % (stroke, fmt(sw))
    return s + extra + "/>\n"


def line(x1, y1, x2, y2, stroke, sw, extra=""):
    return ('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="%s" stroke-linecap="round"%s/>\n'
            % (fmt(x1), fmt(y1), fmt(x2), fmt(y2), stroke, fmt(sw), extra))


def group(content, transform=None, clip=None, opacity=None):
    attrs = ""
    if transform:
        attrs += ' transform="%s"' % transform
    if clip:
        attrs += ' clip-path="url(#%s)"' % clip
    if opacity is not None:
        attrs += ' opacity="%s"' % fmt(opacity)
    return "<g%s>\n%s</g>\n" % (attrs, content)


def clip_def(cid, d):
    return '<clipPath id="%s"><path d="%s"/></clipPath>\n' % (cid, d)


# ---------------------------------------------------------------- text as outlines

_font = None


def _load_font():
    global _font
    if _font is None:
        from fontTools.ttLib import TTFont
        _font = TTFont(FONT_PATH)
    return _font


def text_path(text, size, x, y, anchor="middle", tracking=0.0):
    """Outline path of text at font size `size` (points), baseline at y.

    anchor: "start", "middle" or "end" on x. Returns (d, width).
    """
    from fontTools.pens.svgPathPen import SVGPathPen
    from fontTools.pens.transformPen import TransformPen
    font = _load_font()
    gs = font.getGlyphSet()
    cmap = font.getBestCmap()
    scale = size / font["head"].unitsPerEm
    names = [cmap[ord(c)] for c in text]
    width = sum(gs[n].width * scale for n in names) + tracking * (len(names) - 1)
    start = {"start": x, "middle": x - width / 2, "end": x - width}[anchor]
    pen = SVGPathPen(gs, ntos=fmt)
    cur = start
    for n in names:
        tp = TransformPen(pen, (scale, 0, 0, -scale, cur, y))
        gs[n].draw(tp)
        cur += gs[n].width * scale + tracking
    return pen.getCommands(), width


def glyph_bounds(ch, size):
    from fontTools.pens.boundsPen import BoundsPen
    font = _load_font()
    gs = font.getGlyphSet()
    pen = BoundsPen(gs)
    gs[font.getBestCmap()[ord(ch)]].draw(pen)
    scale = size / font["head"].unitsPerEm
    x0, y0, x1, y1 = pen.bounds
    return x0 * scale, y0 * scale, x1 * scale, y1 * scale


def outlined_text(text, size, x, y, fill, outline=OUT, ow=2.0, anchor="middle", tracking=0.0, shadow=None):
    d, width = text_path(text, size, x, y, anchor, tracking)
    s = ""
    if shadow:
        s += path(d, fill=shadow, stroke=shadow, sw=ow * 2, extra=' transform="translate(0,%s)"' % fmt(ow * 0.9))
    s += path(d, fill=outline, stroke=outline, sw=ow * 2)
    s += path(d, fill=fill)
    return s, width


def fitted_size(text, size, room, tracking=0.0):
    """The font size, at most size, at which text is no wider than room points."""
    _, width = text_path(text, size, 0, 0, "start", tracking)
    return min(size, size * room / width) if width > 0 else size


# ---------------------------------------------------------------- wood surfaces

def grain_lines(rng, x0, y0, x1, y1, horizontal, spacing=5.5, colour=GRAIN, sw=0.8, opacity=0.55):
    """Wavy grain lines filling a box, running along one axis."""
    s = ""
    if horizontal:
        length, across, a0, l0 = x1 - x0, y1 - y0, y0, x0
    else:
        length, across, a0, l0 = y1 - y0, x1 - x0, x0, y0
    n = max(1, int(across / spacing))
    for i in range(n):
        a = a0 + (i + 0.5 + rng.uniform(-0.25, 0.25)) * across / n
        seg = []
        steps = max(2, int(length / 14))
        amp = rng.uniform(0.4, 1.3)
        phase = rng.uniform(0, 6.28)
        start = l0 + rng.uniform(-4, length * 0.35)
        end = l0 + length - rng.uniform(-4, length * 0.35)
        if end - start < 10:
            start, end = l0, l0 + length
        for k in range(steps + 1):
            t = start + (end - start) * k / steps
            off = a + amp * math.sin(phase + k * 1.3)
            seg.append((t, off) if horizontal else (off, t))
        d = "M%s,%s" % (fmt(seg[0][0]), fmt(seg[0][1]))
        for k in range(1, len(seg)):
            mx = (seg[k - 1][0] + seg[k][0]) / 2
            my = (seg[k - 1][1] + seg[k][1]) / 2
            d += " Q%s,%s %s,%s" % (fmt(seg[k - 1][0]), fmt(seg[k - 1][1]), fmt(mx), fmt(my))
        d += " L%s,%s" % (fmt(seg[-1][0]), fmt(seg[-1][1]))
        s += path(d, stroke=colour, sw=sw, extra=' opacity="%s"' % fmt(opacity))
    return s


def knot(cx, cy, rx, ry, horizontal):
    rot = 0 if horizontal else 90
    s = ellipse(cx, cy, rx * 1.9, ry * 1.6, "none", GRAIN, 0.7, ' opacity="0.45" transform="rotate(%d %s %s)"' % (rot, fmt(cx), fmt(cy)))
    s += ellipse(cx, cy, rx, ry, WOOD_D, GRAIN, 0.8, ' transform="rotate(%d %s %s)"' % (rot, fmt(cx), fmt(cy)))
    return s


def wood_body(shape, name, seed, base=WOOD, light=WOOD_L, dark=WOOD_D, with_knots=True):
    """A wooden piece over exactly its body shape: outline, bevel, grain."""
    rng = random.Random(seed)
    _, geo, (W, H) = shape
    cid = "c_" + name
    inner = shape_path(shape, 1.6, 2.2)
    defs = clip_def(cid, inner)
    s = path(shape_path(shape, 0, 3.2), fill=OUT)
    s += path(inner, fill=dark)
    body = ""
    # Face: the inner shape lifted a little, so a darker lip shows along the bottom.
    body += path(shape_path(shape, 2.0, 2.0), fill=base, extra=' transform="translate(0,-1.1)"')
    horizontal = W >= H
    for (x0, y0, x1, y1) in grain_boxes(shape):
        body += grain_lines(rng, x0, y0, x1, y1, (x1 - x0) >= (y1 - y0))
    if with_knots and max(W, H) >= 80:
        count = 1 + int(max(W, H) / 140)
        for _ in range(count):
            kx = rng.uniform(W * 0.2, W * 0.8)
            ky = rng.uniform(H * 0.3, H * 0.7)
            if inside(shape, kx, ky, 6):
                body += knot(kx, ky, 2.6 if horizontal else 1.6, 1.6 if horizontal else 2.6, horizontal)
    # Top-left bevel highlight.
    body += path(shape_path(shape, 3.4, 1.6), stroke=light, sw=1.1,
                 extra=' opacity="0.9"')
    s += group(body, clip=cid)
    return s, defs


def grain_boxes(shape):
    """Boxes whose grain runs along their long side: one per fixture of a T or L."""
    _, geo, (W, H) = shape
    if shape[0] == "poly" and len(geo) == 8:      # T: cap on top of the bar
        return [(0, H / 2, W, H), (W / 2 - HALF, 0, W / 2 + HALF, H / 2)]
    if shape[0] == "poly" and len(geo) == 6:      # L: column on the left, foot at the bottom right
        return [(0, 0, W / 2, H), (W / 2, H / 2, W, H)]
    return [(0, 0, W, H)]


def inside(shape, x, y, margin):
    kind, geo, _ = shape
    if kind == "circle":
        cx, cy, r = geo
        return math.hypot(x - cx, y - cy) < r - margin
    pts = inset(geo, margin)
    c = False
    n = len(pts)
    for i in range(n):
        x1, y1 = pts[i]
        x2, y2 = pts[(i + 1) % n]
        if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
            c = not c
    return c


def log_end(shape, name):
    """The 4 x 4 block: a round log seen end-on."""
    cx, cy, r = shape[1]
    s = circle(cx, cy, r, OUT)
    s += circle(cx, cy, r - 1.5, "#8a5226")             # bark
    s += circle(cx, cy, r - 4.2, WOOD_D)
    s += circle(cx, cy - 0.6, r - 5.0, "#e8ad5e")       # end grain
    for k, rr in enumerate((11.2, 7.6, 4.2)):
        s += circle(cx + 0.4 * k, cy - 0.3 * k, rr, "none", GRAIN, 0.8, ' opacity="0.6"')
    s += circle(cx + 1.0, cy - 0.8, 1.5, GRAIN)
    s += path("M%s,%s l4.5,-5.2" % (fmt(cx + 3), fmt(cy - 2.5)), stroke=GRAIN, sw=0.9)
    s += path("M%s,%s l-3.6,6.8" % (fmt(cx - 2.5), fmt(cy + 3.5)), stroke=GRAIN, sw=0.9)
    # Bark texture ticks.
    for k in range(12):
        a = k * math.pi / 6 + 0.2
        s += line(cx + math.cos(a) * (r - 1.6), cy + math.sin(a) * (r - 1.6),
                  cx + math.cos(a) * (r - 3.6), cy + math.sin(a) * (r - 3.6), "#5e3517", 0.9)
    s += path("M%s,%s a%s,%s 0 0,1 %s,%s" % (fmt(cx - 10), fmt(cy - 9), "13.5", "13.5", "15", "-4"),
              stroke="#f7cc85", sw=1.2, extra=' opacity="0.9"')
    return s, ""


def little_box(shape, name):
    """wood_1_1_2: a light wooden crate."""
    W, H = shape[2]
    s = path(shape_path(shape, 0, 3.2), fill=OUT)
    s += path(shape_path(shape, 1.6, 2.2), fill=CRATE_D)
    cid = "c_" + name
    defs = clip_def(cid, shape_path(shape, 1.6, 2.2))
    body = ""
    # Boards inside the frame.
    for i in range(3):
        y0 = 6.5 + i * 9
        body += '<rect x="6.5" y="%s" width="%s" height="8.2" fill="%s" stroke="%s" stroke-width="0.7"/>\n' % (
            fmt(y0), fmt(W - 13), CRATE, OUT)
    body += grain_lines(random.Random(7), 6.5, 6.5, W - 6.5, H - 6.5, True, spacing=4.5, opacity=0.35)
    # Diagonal brace.
    body += path("M7,%s L%s,7 L%s,12 L12,%s Z" % (fmt(H - 12), fmt(W - 12), fmt(W - 7), fmt(H - 7)),
                 fill=CRATE_D, stroke=OUT, sw=0.9)
    # Frame.
    frame = "M1.6,1.6 H%s V%s H1.6 Z M6.5,6.5 V%s H%s V6.5 Z" % (fmt(W - 1.6), fmt(H - 1.6), fmt(H - 6.5), fmt(W - 6.5))
    body += path(frame, fill=CRATE, extra=' fill-rule="evenodd"')
    body += path("M6.5,6.5 V%s H%s V6.5 Z" % (fmt(H - 6.5), fmt(W - 6.5)), stroke=OUT, sw=0.9)
    body += line(3.4, 3.2, W - 3.4, 3.2, "#fbdca2", 1.0)
    for x, y in ((4.2, 4.2), (W - 4.2, 4.2), (4.2, H - 4.2), (W - 4.2, H - 4.2)):
        body += circle(x, y, 1.1, "#6b4a2c")
    s += group(body, clip=cid)
    return s, defs


def metal_box(shape, name):
    """wood_1_1_3: a thin tin box with a lid and a crimped seam.

    It weighs what the wooden box and the crate weigh, so it is drawn as light
    pressed sheet: pale tin, thin lines, a rib, a lid and a side seam, and no
    rivets or heavy frame that would make it read as a fixed steel block.
    """
    W, H = shape[2]
    s = path(shape_path(shape, 0, 3.2), fill=OUT)
    s += path(shape_path(shape, 1.6, 2.2), fill=TIN_D)
    cid = "c_" + name
    defs = clip_def(cid, shape_path(shape, 1.6, 2.2))
    body = path(shape_path(shape, 2.0, 2.0), fill=TIN, extra=' transform="translate(0,-1.1)"')
    lid = 11.0
    # A pressed rib across the sheet: a bright edge over a shaded one.
    rib = lid + 13.0
    body += line(0, rib, W, rib, TIN_D, 1.1, ' opacity="0.8"')
    body += line(0, rib - 1.0, W, rib - 1.0, TIN_L, 0.9)
    # A glint down the left of the sheet.
    body += line(6.0, lid + 3.5, 6.0, H - 6.0, "#ffffff", 1.4, ' opacity="0.6"')
    # Seam: the sheet's folded edge down one side, crimped shut, from the lid
    # to the bottom.
    sx = W * 0.7
    body += '<rect x="%s" y="%s" width="2.6" height="%s" fill="%s" stroke="%s" stroke-width="0.6"/>\n' % (
        fmt(sx - 1.3), fmt(lid), fmt(H - lid), TIN_L, TIN_D)
    for y in frange(lid + 2.5, H - 2.0, 3.0):
        body += line(sx - 1.0, y, sx + 1.0, y + 0.8, TIN_D, 0.6)
    # Lid: a paler band over the top whose rim casts a thin shadow on the sheet.
    body += line(0, lid + 1.1, W, lid + 1.1, TIN_D, 1.4)
    body += '<rect x="0" y="0" width="%s" height="%s" fill="%s"/>\n' % (fmt(W), fmt(lid), TIN_L)
    body += line(0, 4.2, W, 4.2, "#ffffff", 1.0, ' opacity="0.8"')
    body += line(0, lid, W, lid, OUT, 0.8)
    s += group(body, clip=cid)
    return s, defs


def make_blocks():
    sizes = set()
    for n in BOX_LENGTHS:
        sizes.add((1, n))
        sizes.add((n, 1))
    sizes |= {(4, 4), (3, 3), (3, 2), (2, 2)}
    for (w, h) in sorted(sizes):
        name = "wood_%d_%d" % (w, h)
        shape = body_shape(w, h)
        if shape[0] == "circle":
            body, defs = log_end(shape, name)
        else:
            body, defs = wood_body(shape, name, seed=w * 31 + h)
            if (w, h) in ((3, 2), (2, 2)):
                body += seam(w, h)
        W, H = shape[2]
        write("playComItem", name, svg_doc(W, H, body, defs))
    shape = body_shape(1, 1)
    body, defs = little_box(shape, "wood_1_1_2")
    write("playComItem", "wood_1_1_2", svg_doc(UNIT, UNIT, body, defs))
    body, defs = metal_box(shape, "wood_1_1_3")
    write("playComItem", "wood_1_1_3", svg_doc(UNIT, UNIT, body, defs))


def seam(w, h):
    """The glue line where the two pieces of a T or L block meet."""
    if (w, h) == (3, 2):
        return line(41.5, 40, 78.5, 40, OUT, 0.9, ' opacity="0.7"')
    return line(40, 41.5, 40, 78.5, OUT, 0.9, ' opacity="0.7"')


# ---------------------------------------------------------------- table

def make_table():
    """The play field's table: the top plank over the body, an apron and two legs.

    Centred on its body at design y 8, the image's lower 13 points fall below
    the screen: the legs end 0.4 points above the bottom edge (y 28.6 here),
    so their feet stand on the floor every scenery draws along the bottom.
    """
    W, H = 248.0, 42.0
    top = 0.1 * H  # the body's solid top is 4.2 points below the image's top edge
    front = 14.0   # bottom of the top plank
    foot = 28.6
    rng = random.Random(248)
    s = ""
    # Legs, slightly tapered, with a darker foot.
    for x in (9.0, W - 27.0):
        leg = [(x, front - 1), (x + 18, front - 1), (x + 16.5, foot), (x + 1.5, foot)]
        s += path(rounded_path(leg, 1.5), fill=WOOD_D, stroke=OUT, sw=1.6)
        s += line(x + 5.5, front + 2.5, x + 6, foot - 4, GRAIN, 0.8, ' opacity="0.6"')
        s += line(x + 3.2, front + 1.6, x + 3.4, foot - 2, WOOD_L, 1.0, ' opacity="0.7"')
        s += '<rect x="%s" y="%s" width="15" height="3" rx="1" fill="%s" stroke="%s" stroke-width="1.2"/>\n' % (
            fmt(x + 1.5), fmt(foot - 3), "#8a5226", OUT)
    # Apron between the legs.
    s += '<rect x="26" y="%s" width="%s" height="8" fill="%s" stroke="%s" stroke-width="1.6"/>\n' % (
        fmt(front - 1), fmt(W - 52), "#b9762f", OUT)
    s += line(28, front + 1.6, W - 28, front + 1.6, WOOD, 1.0, ' opacity="0.8"')
    # Top plank: top surface and front edge.
    s += path(rounded_path([(0, top), (W, top), (W, front), (0, front)], 3.0), fill=OUT)
    inner = [(1.6, top + 1.6), (W - 1.6, top + 1.6), (W - 1.6, front - 1.6), (1.6, front - 1.6)]
    s += path(rounded_path(inner, 1.8), fill=WOOD)
    defs = clip_def("c_plank", rounded_path(inner, 1.8))
    body = '<rect x="0" y="%s" width="%s" height="2.6" fill="%s"/>\n' % (fmt(top + 1.6), fmt(W), WOOD_L)
    body += line(0, top + 4.4, W, top + 4.4, WOOD_D, 0.9)
    body += grain_lines(rng, 0, top + 5.0, W, front - 2.0, True, spacing=2.6, opacity=0.5)
    body += '<rect x="0" y="%s" width="%s" height="1.6" fill="%s"/>\n' % (fmt(front - 3.0), fmt(W), WOOD_D)
    for kx in (58, 196):
        body += knot(kx, top + 6.6, 2.6, 1.2, True)
    for x in (5, W - 5):
        body += circle(x, top + 6.4, 1.0, "#6b4a2c")
    s += group(body, clip="c_plank")
    return svg_doc(W, H, s, defs)


# ---------------------------------------------------------------- characters

def face(kind, eyes="open", mouth="smile", tilt=0.0, dx=0.0, dy=0.0, hands=(), brows=None,
         sweat=False, squash=1.0, pupils=(0.0, 0.0)):
    k = KINDS[kind]
    S = k["size"]
    r = k["r"]
    c = S / 2
    s = ""
    # Hands behind the head edge: (x, y) offsets from the head centre.
    hand_s = ""
    for hx, hy in hands:
        hand_s += circle(hx, hy, 3.1, k["skin"], OUT, 1.2)
    head = ""
    if kind == "plain":
        head += path("M-2,%s q-1.5,-4.5 -4.5,-5.2 M0.5,%s q0.5,-5 3.5,-6.5" % (fmt(-r + 1.5), fmt(-r + 1)),
                     stroke=OUT, sw=1.4)
    if kind == "girl":
        for side in (-1, 1):
            head += circle(side * (r - 0.5), -r * 0.35, 4.4, k["skin"], OUT, 1.3)
    head += ellipse(0, 0, r, r * squash, k["skin"], OUT, 1.5)
    # Shade: a crescent along the bottom of the head.
    rs = r - 0.75
    y0 = 0.436 * rs * squash
    head += path("M%s,%s A%s,%s 0 0,0 %s,%s A%s,%s 0 0,1 %s,%s Z" % (
        fmt(-0.9 * rs), fmt(y0), fmt(rs), fmt(rs * squash), fmt(0.9 * rs), fmt(y0),
        fmt(1.35 * rs), fmt(1.35 * rs * squash), fmt(-0.9 * rs), fmt(y0)), fill=k["skin_d"], extra=' opacity="0.45"')
    head += path("M%s,%s a%s,%s 0 0,1 %s,%s" % (fmt(-r * 0.62), fmt(-r * 0.5), fmt(r * 0.8), fmt(r * 0.8),
                                                fmt(r * 0.55), fmt(-r * 0.3)),
                 stroke="#ffffff", sw=1.6, extra=' opacity="0.6"')
    if kind == "boy":
        # Red cap with a brim to the right.
        head += path("M%s,%s a%s,%s 0 0,1 %s,0 Z" % (fmt(-r + 0.5), fmt(-r * 0.38), fmt(r - 0.5), fmt(r * 0.78),
                                                   fmt(2 * (r - 0.5))), fill="#e5483b", stroke=OUT, sw=1.3)
        head += path("M%s,%s q6,-2.2 %s,1.4 q-4,1.8 -9,0.4 Z" % (fmt(r * 0.2), fmt(-r * 0.38), fmt(r * 0.95)),
                     fill="#c23328", stroke=OUT, sw=1.2)
        head += circle(0, -r * 1.13, 1.5, "#ffd35c", OUT, 0.9)
        head += path("M%s,%s a%s,%s 0 0,1 %s,%s" % (fmt(-r * 0.55), fmt(-r * 0.55), "6", "6", fmt(r * 0.5), fmt(-r * 0.35)),
                     stroke="#ff8a7e", sw=1.1)
    if kind == "girl":
        # A bow on top.
        head += path("M0,%s l-5.5,-3.2 v6.6 Z M0,%s l5.5,-3.2 v6.6 Z" % (fmt(-r + 0.8), fmt(-r + 0.8)),
                     fill="#ffcf3f", stroke=OUT, sw=1.1, extra=' transform="rotate(-12 0 %s)"' % fmt(-r))
        head += circle(0, -r + 0.8, 1.9, "#ffb31f", OUT, 1.0, ' transform="rotate(-12 0 %s)"' % fmt(-r))
    ex = r * 0.42
    ey = -r * 0.12
    erx, ery = r * 0.30, r * 0.36
    if kind == "boy":
        ey = -r * 0.02
    px, py = pupils
    for side in (-1, 1):
        x = side * ex
        if eyes == "open" or eyes == "worried":
            head += ellipse(x, ey, erx, ery, "#ffffff", OUT, 1.1)
            head += circle(x + px + side * 0.3, ey + py + 0.6, erx * 0.62, "#2b1a10")
            head += circle(x + px + side * 0.3 - 0.9, ey + py - 0.5, erx * 0.24, "#ffffff")
            if kind == "girl":
                head += path("M%s,%s l%s,-2.2" % (fmt(x + side * erx * 0.7), fmt(ey - ery * 0.7), fmt(side * 2)),
                             stroke=OUT, sw=1.0)
        elif eyes == "half":
            head += path("M%s,%s a%s,%s 0 0,0 %s,0 Z" % (fmt(x - erx), fmt(ey), fmt(erx), fmt(ery), fmt(2 * erx)),
                         fill="#ffffff", stroke=OUT, sw=1.1)
            head += path("M%s,%s a%s,%s 0 0,0 %s,0 Z" % (fmt(x - erx * 0.55 + px), fmt(ey + 0.2),
                                                      fmt(erx * 0.55), fmt(erx * 0.55), fmt(erx * 1.1)),
                         fill="#2b1a10")
            head += line(x - erx - 0.4, ey, x + erx + 0.4, ey, OUT, 1.4)
        elif eyes == "closed":
            head += path("M%s,%s q%s,%s %s,0" % (fmt(x - erx), fmt(ey + 0.8), fmt(erx), fmt(ery * 0.7), fmt(2 * erx)),
                         stroke=OUT, sw=1.5)
        elif eyes == "squeeze":
            # > <
            head += path("M%s,%s l%s,%s l%s,%s" % (fmt(x - side * erx), fmt(ey - ery * 0.8), fmt(side * 2 * erx),
                                                  fmt(ery * 0.8), fmt(-side * 2 * erx), fmt(ery * 0.8)),
                         stroke=OUT, sw=1.6)
    if brows == "worried":
        for side in (-1, 1):
            x = side * ex
            head += path("M%s,%s l%s,%s" % (fmt(x + side * erx * 0.9), fmt(ey - ery - 1.2), fmt(-side * erx * 1.5),
                                           fmt(-1.8)), stroke=OUT, sw=1.3)
    elif brows == "cross":
        for side in (-1, 1):
            x = side * ex
            head += path("M%s,%s l%s,%s" % (fmt(x + side * erx), fmt(ey - ery - 2.6), fmt(-side * erx * 1.6),
                                           fmt(1.8)), stroke=OUT, sw=1.3)
    cheek_y = ey + ery + 1.8
    for side in (-1, 1):
        head += ellipse(side * (ex + 2.4), cheek_y, 2.1, 1.3, CHEEK, extra=' opacity="0.75"')
    my = r * 0.48
    if mouth == "smile":
        head += path("M-3.2,%s q3.2,3 6.4,0" % fmt(my - 0.6), stroke=OUT, sw=1.4)
    elif mouth == "o":
        head += ellipse(0, my, 1.9, 2.3, MOUTH, OUT, 1.1)
    elif mouth == "open":
        head += ellipse(0, my, 3.0, 3.2, MOUTH, OUT, 1.2)
        head += ellipse(0, my + 1.6, 1.8, 1.1, TONGUE)
    elif mouth == "wide":
        head += path("M-4.2,%s q4.2,-1.2 8.4,0 q-0.4,6.6 -4.2,6.6 q-3.8,0 -4.2,-6.6 Z" % fmt(my - 2.0),
                     fill=MOUTH, stroke=OUT, sw=1.2)
        head += ellipse(0, my + 3.0, 2.2, 1.3, TONGUE)
    elif mouth == "grit":
        head += '<rect x="-4.2" y="%s" width="8.4" height="4" rx="1.6" fill="#ffffff" stroke="%s" stroke-width="1.1"/>\n' % (
            fmt(my - 1.6), OUT)
        head += line(-3.6, my + 0.4, 3.6, my + 0.4, OUT, 0.7)
        head += line(0, my - 1.4, 0, my + 2.2, OUT, 0.7)
    elif mouth == "wobble":
        head += path("M-4,%s l2,-1.4 l2,1.4 l2,-1.4 l2,1.4" % fmt(my), stroke=OUT, sw=1.3)
    if sweat:
        head += path("M%s,%s q2.2,3 0,4.2 q-2.2,-1.2 0,-4.2 Z" % (fmt(r * 0.78), fmt(-r * 0.55)),
                     fill="#8fd8ff", stroke=OUT, sw=0.9)
    inner = hand_s + head
    tf = "translate(%s %s) rotate(%s)" % (fmt(c + dx), fmt(c + dy), fmt(tilt))
    s += group(inner, transform=tf)
    return svg_doc(S, S, s)


def make_characters():
    for kind, k in KINDS.items():
        pre = k["prefix"]
        r = k["r"]
        for i, eyes in enumerate(("open", "half", "closed"), 1):
            write("playComItem", "%s_Blink_%d" % (pre, i), face(kind, eyes=eyes))
        # Calling for help: a hand waves above the head while the mouth calls.
        wave = [
            (dict(mouth="o", hands=[(r * 0.95, -r * 0.35)], dy=0.4)),
            (dict(mouth="open", hands=[(r * 0.98, -r * 0.75)], dy=-0.3)),
            (dict(mouth="wide", hands=[(r * 0.78, -r * 0.92)], dy=0.2, tilt=-4)),
            (dict(mouth="open", hands=[(r * 1.02, -r * 0.7)], dy=-0.3)),
            (dict(mouth="wide", hands=[(r * 0.78, -r * 0.92)], dy=0.2, tilt=-4)),
            (dict(mouth="o", hands=[(r * 0.95, -r * 0.35)], dy=0.4)),
        ]
        for i, opts in enumerate(wave, 1):
            write("playComItem", "%s_Forhelp_%d" % (pre, i),
                  face(kind, eyes="worried", brows="worried", pupils=(0, -0.6), **opts))
        # Struggling: the head wriggles from side to side, hands pushing.
        wriggle = [
            dict(tilt=-9, dx=-0.8, eyes="squeeze", mouth="grit", hands=[(-r * 0.95, r * 0.45), (r * 0.95, r * 0.1)]),
            dict(tilt=-3, dx=-0.3, eyes="worried", mouth="wobble", brows="cross",
                 hands=[(-r * 0.98, r * 0.2), (r * 0.95, r * 0.4)], sweat=True),
            dict(tilt=6, dx=0.5, eyes="squeeze", mouth="grit", hands=[(-r * 0.95, r * 0.1), (r * 0.95, r * 0.45)],
                 squash=0.95),
            dict(tilt=10, dx=0.9, eyes="squeeze", mouth="open", hands=[(-r * 0.9, r * 0.45), (r * 0.98, r * 0.15)],
                 sweat=True),
            dict(tilt=3, dx=0.3, eyes="worried", mouth="wobble", brows="cross",
                 hands=[(-r * 0.95, r * 0.4), (r * 0.98, r * 0.2)]),
            dict(tilt=-6, dx=-0.5, eyes="squeeze", mouth="grit", hands=[(-r * 0.98, r * 0.15), (r * 0.92, r * 0.45)],
                 squash=0.95),
        ]
        for i, opts in enumerate(wriggle, 1):
            write("playComItem", "%s_Struggle_%d" % (pre, i), face(kind, **opts))


# ---------------------------------------------------------------- cages

def cage_frames(w, h):
    shape = body_shape(w, h, "cage")
    kind, faces = CAGE_FACES[(w, h)]
    W, H = shape[2]
    name = "%d_%d" % (w, h)
    # Back panel, drawn beneath the faces.
    cid = "cb_" + name
    inner = shape_path(shape, 1.6, 2.2)
    defs = clip_def(cid, inner)
    back = path(shape_path(shape, 0, 3.2), fill=OUT)
    back += path(inner, fill=CAGE_BACK_D)
    panel = path(shape_path(shape, 3.0, 1.5), fill=CAGE_BACK, extra=' transform="translate(0,1.2)"')
    back += group(panel, clip=cid)
    write("playComItem", "cage_" + name, svg_doc(W, H, back, defs))

    # Overlay: one frame round the whole shape and bars that run its full
    # length, with nothing across them between the faces, so that a cage of
    # several friends reads as one cage upright and lying on its side.
    pts = [(W / 2 + fx, H / 2 - fy) for fx, fy in faces]
    bar_xs = []
    for x in sorted(set(p[0] for p in pts)):
        bar_xs += [x - 10.5, x + 10.5]
    xs = sorted(set(p[0] for p in pts))
    for a, b in zip(xs, xs[1:]):
        if b - a > 30:
            bar_xs.append((a + b) / 2)
    for x in sorted(set(p[0] for p in pts)):
        for extra in (x - 21, x + 21):
            if all(abs(extra - b) > 5 for b in bar_xs):
                bar_xs.append(extra)
    if not pts:
        bar_xs = [x + 0.5 for x in frange(10, W, 10)]
    bar_xs = sorted(set(round(x, 2) for x in bar_xs))

    fid = "cf_" + name
    frame_w = 3.6
    inner2 = shape_path(shape, frame_w, 1.2)
    defs = clip_def(fid, inner2)
    bars = ""
    for x in bar_xs:
        if x < frame_w + 1 or x > W - frame_w - 1:
            continue
        bars += '<rect x="%s" y="-2" width="2.4" height="%s" fill="%s" stroke="%s" stroke-width="0.7"/>\n' % (
            fmt(x - 1.2), fmt(H + 4), BAR, OUT)
        bars += line(x - 0.35, 0, x - 0.35, H, BAR_L, 0.6)
    over = group(bars, clip=fid)
    # Frame ring (even-odd hole).
    ring = shape_path(shape, 0, 3.2) + " " + shape_path(shape, frame_w, 1.2)
    over += path(ring, fill=OUT, extra=' fill-rule="evenodd"')
    ring2 = shape_path(shape, 1.3, 2.2) + " " + shape_path(shape, frame_w - 1.0, 1.0)
    over += path(ring2, fill=WOOD, extra=' fill-rule="evenodd"')
    over += path(shape_path(shape, 2.0, 1.8), stroke=WOOD_L, sw=0.7, extra=' opacity="0.9"')
    # Rivets on the convex corners.
    if shape[0] == "poly":
        rp = inset(shape[1], 2.4)
        for (x, y), convex in zip(rp, convex_flags(shape[1])):
            if convex:
                over += circle(x, y, 1.0, METAL_L, OUT, 0.5)
    else:
        cx, cy, rad = shape[1]
        for a in (-90, 30, 150):
            t = math.radians(a)
            over += circle(cx + math.cos(t) * (rad - 2.4), cy + math.sin(t) * (rad - 2.4), 1.0, METAL_L, OUT, 0.5)
    write("playComItem", "bimble_" + name, svg_doc(W, H, over, defs))


def frange(a, b, step):
    x = a
    while x < b:
        yield x
        x += step


def make_cages():
    for (w, h) in CAGE_FACES:
        cage_frames(w, h)


# ---------------------------------------------------------------- bomb

def make_bomb():
    shape = body_shape(4, 4)
    cx, cy, r = shape[1]
    s = circle(cx, cy, r, OUT)
    s += circle(cx, cy, r - 1.6, "#2f3442")
    s += circle(cx - 1.5, cy + 1.5, r - 4.5, "#3c4253")
    s += path("M%s,%s a12,12 0 0,1 9,-6" % (fmt(cx - 11), fmt(cy - 1)), stroke="#7d8597", sw=2.4)
    s += circle(cx - 9.5, cy - 6.5, 1.4, "#c4cad6")
    # Fuse socket and fuse, kept inside the round body.
    s += '<rect x="%s" y="%s" width="10" height="6" rx="1.5" fill="#c9a13c" stroke="%s" stroke-width="1.2"/>\n' % (
        fmt(cx - 5), fmt(cy - r + 2.2), OUT)
    s += line(cx - 3, cy - r + 4, cx + 3, cy - r + 4, "#f2d57a", 0.9)
    fuse = "M%s,%s q1.4,-2.2 3.2,-1.2 q1.4,0.8 1.8,2.6" % (fmt(cx + 4), fmt(cy - r + 5))
    s += path(fuse, stroke=OUT, sw=2.6)
    s += path(fuse, stroke="#d8b077", sw=1.2)
    sx, sy = cx + 9, cy - r + 7.5
    s += path(star_path(sx, sy, 3.6, 1.7, 8), fill="#ffd23f", stroke="#e8571f", sw=0.9)
    s += circle(sx, sy, 1.2, "#fff6c4")
    # Skull-free warning mark.
    s += path("M%s,%s l4.8,8.4 h-9.6 Z" % (fmt(cx), fmt(cy + 1.2)), fill="#ffcf3f", stroke=OUT, sw=1.1)
    s += line(cx, cy + 4.2, cx, cy + 6.6, OUT, 1.3)
    s += circle(cx, cy + 8.3, 0.65, OUT)
    write("playComItem", "bomp_4_4", svg_doc(2 * r, 2 * r, s))


def star_path(cx, cy, ro, ri, n, rot=-90):
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180.0 / n)
        rr = ro if i % 2 == 0 else ri
        pts.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr))
    return "M" + " L".join("%s,%s" % (fmt(x), fmt(y)) for x, y in pts) + " Z"


# ---------------------------------------------------------------- debris

def poly_d(pts):
    return "M" + " L".join("%s,%s" % (fmt(x), fmt(y)) for x, y in pts) + " Z"


def shard(rng, size, n=5, spread=0.45):
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n + rng.uniform(-0.3, 0.3)
        rr = size / 2 * rng.uniform(1 - spread, 1.0)
        pts.append((math.cos(a) * rr, math.sin(a) * rr))
    return pts


def debris_svg(content, S):
    C = S + 3  # room for the outline and the random corners
    return svg_doc(C, C, group(content, transform="translate(%s %s)" % (fmt(C / 2), fmt(C / 2))))


def make_debris():
    rng = random.Random(2024)
    # Wooden chips and splinters.
    for i in range(1, 9):
        S = 8 + (i % 4) * 2
        if i % 3 == 0:
            L, T = S - 1.5, 2.6
            d = poly_d([(-L / 2, -T / 2), (L / 2 - 2, -T / 2 - 0.4), (L / 2, 0.3), (L / 2 - 1.5, T / 2), (-L / 2 + 1, T / 2 + 0.3)])
            c = path(d, fill=WOOD, stroke=OUT, sw=1.0, extra=' transform="rotate(%d)"' % rng.randint(-60, 60))
        else:
            pts = shard(rng, S - 1.6, n=rng.choice((4, 5, 6)))
            c = path(poly_d(pts), fill=[WOOD, WOOD_L, WOOD_D][i % 3], stroke=OUT, sw=1.0)
            c += path("M%s,%s L%s,%s" % (fmt(pts[0][0] * 0.5), fmt(pts[0][1] * 0.5), fmt(pts[2][0] * 0.4), fmt(pts[2][1] * 0.4)),
                      stroke=GRAIN, sw=0.6)
        write("particlesItems", "particle_wood_%d" % i, debris_svg(c, S))
    # Crate boards and nails.
    for i in range(1, 7):
        S = 9 + (i % 3) * 2
        if i == 6:
            c = line(-3, -3, 2.5, 2.5, "#6b7280", 1.4) + circle(-3, -3, 1.4, "#9aa3ad", OUT, 0.6)
        elif i % 2 == 0:
            L, T = S - 1.5, 3.2
            d = poly_d([(-L / 2, -T / 2), (L / 2, -T / 2 - 0.6), (L / 2 - 1.2, T / 2), (-L / 2 + 0.8, T / 2 + 0.4)])
            c = path(d, fill=CRATE, stroke=OUT, sw=1.0, extra=' transform="rotate(%d)"' % rng.randint(-50, 50))
        else:
            pts = shard(rng, S - 1.6, n=5)
            c = path(poly_d(pts), fill=CRATE if i % 3 else CRATE_D, stroke=OUT, sw=1.0)
        write("particlesItems", "particle_little_wood_box_%d" % i, debris_svg(c, S))
    # Steel shards, bolts and rivets.
    for i in range(1, 8):
        S = 8 + (i % 3) * 2
        if i in (3, 7):
            c = '<polygon points="%s" fill="%s" stroke="%s" stroke-width="0.9"/>\n' % (
                " ".join("%s,%s" % (fmt(math.cos(math.radians(60 * k)) * 3), fmt(math.sin(math.radians(60 * k)) * 3))
                         for k in range(6)), METAL, OUT)
            c += circle(0, 0, 1.1, METAL_D)
        else:
            pts = shard(rng, S - 1.6, n=rng.choice((3, 4, 5)), spread=0.35)
            c = path(poly_d(pts), fill=[METAL, METAL_L, METAL_D][i % 3], stroke=OUT, sw=1.0)
            c += line(pts[0][0] * 0.3, pts[0][1] * 0.3, pts[1][0] * 0.3, pts[1][1] * 0.3, "#ffffff", 0.8, ' opacity="0.7"')
        write("particlesItems", "particle_metal_box_%d" % i, debris_svg(c, S))
    # Bomb burst: flames, sparks, smoke puffs and casing shards.
    for i in range(7, 17):
        kind = i % 4
        S = 10 + (i % 3) * 3
        if kind == 0:
            c = path(star_path(0, 0, S / 2 - 0.8, S / 4.5, 5, rng.randint(0, 70)), fill="#ffcf3f", stroke="#e8571f", sw=1.0)
            c += circle(0, 0, S / 9, "#fff6c4")
        elif kind == 1:
            c = ""
            for (x, y, rr) in ((-S * 0.15, S * 0.05, S * 0.28), (S * 0.17, S * 0.1, S * 0.24), (0, -S * 0.14, S * 0.26)):
                c += circle(x, y, rr, "#b9b2aa", "#6e645c", 0.9)
            c += circle(-S * 0.05, -S * 0.15, S * 0.12, "#dcd6cf")
        elif kind == 2:
            c = path("M0,%s C%s,%s %s,%s 0,%s C%s,%s %s,%s 0,%s Z" % (
                fmt(-S / 2 + 0.8), fmt(S * 0.35), fmt(-S * 0.05), fmt(S * 0.3), fmt(S * 0.42), fmt(S / 2 - 0.8),
                fmt(-S * 0.3), fmt(S * 0.42), fmt(-S * 0.35), fmt(-S * 0.05), fmt(-S / 2 + 0.8)),
                fill="#ff8a2a", stroke="#c9381b", sw=1.0)
            c += ellipse(0, S * 0.12, S * 0.14, S * 0.22, "#ffd84a")
        else:
            pts = shard(rng, S - 2, n=4, spread=0.4)
            c = path(poly_d(pts), fill="#363b49", stroke=OUT, sw=1.0)
            c += line(pts[0][0] * 0.4, pts[0][1] * 0.4, pts[1][0] * 0.4, pts[1][1] * 0.4, "#8a92a3", 0.8)
        write("particlesItems", "particle_bomp_%d" % i, debris_svg(c, S))


# ---------------------------------------------------------------- tutorial guides

def make_demo():
    # Pointing hand, index finger down (the tip at the bottom centre).
    W, H = 40.0, 54.0
    skin, skin_d, skin_l = "#ffd9b3", "#e2a474", "#fff0dc"
    hand = '<rect x="9" y="1.5" width="22" height="9" rx="3" fill="#6fb7ea" stroke="%s" stroke-width="2"/>\n' % OUT
    hand += line(13, 6, 27, 6, "#a9d8f7", 1.4)
    # Fist: back of the hand with three curled fingers along its bottom.
    hand += path("M7,19 q0,-8 8,-8.5 h10 q8,0.5 8,8.5 v9 q0,4 -3,6 h-20 q-3,-2 -3,-6 Z",
                 fill=skin, stroke=OUT, sw=2)
    for x in (9.5, 16.5, 23.5):
        hand += path("M%s,30 q0,6 3.5,6 q3.5,0 3.5,-6" % fmt(x), fill=skin, stroke=OUT, sw=1.6)
    hand += path("M29,22 q5,0 4.5,5 q-0.5,4 -5,3.5", fill=skin, stroke=OUT, sw=1.6)      # thumb
    # Index finger pointing down.
    hand += path("M15.5,26 V48 q0,4.5 4.5,4.5 q4.5,0 4.5,-4.5 V26 Z", fill=skin, stroke=OUT, sw=2)
    hand += path("M17.4,47.5 q2.6,2.4 5.2,0 v2.2 q-2.6,1.6 -5.2,0 Z", fill="#ffeede", stroke=skin_d, sw=0.8)
    hand += path("M17.5,36 q2.5,1.5 5,0", stroke=skin_d, sw=1.1)
    hand += path("M10,16 q5,-3 10,-1.5", stroke=skin_l, sw=1.8)
    write("demoItems", "demo_finger", svg_doc(W, H, hand))

    def arrow(rot, W, H):
        d = "M-7,-15 h14 v12 h8 l-15,17 l-15,-17 h8 Z"
        a = path(d, fill=OUT, stroke=OUT, sw=3.2)
        a += path(d, fill="#ffcf3f")
        a += path("M-4.5,-13.5 v11", stroke="#fff3b0", sw=2.0)
        a += path("M-10.5,-1 l10.5,12", stroke="#e89a1c", sw=1.6, extra=' transform="translate(2.2,-0.6)"')
        return svg_doc(W, H, group(a, transform="translate(%s %s) rotate(%d)" % (fmt(W / 2), fmt(H / 2), rot)))
    write("demoItems", "demo_arrow", arrow(0, 38, 38))
    write("demoItems", "demo_arrow_1", arrow(90, 38, 38))

    # Tip: "Don't tap the cage!" in a speech bubble.
    size = 13.0
    _, tw = text_path("Don't tap the cage!", size, 0, 0)
    W, H = 46.0 + tw + 12, 58.0
    b = path("M12,2 H%s q10,0 10,10 V34 q0,10 -10,10 H48 l-12,10 l1,-10 H12 q-10,0 -10,-10 V12 q0,-10 10,-10 Z"
             % fmt(W - 12), fill="#fffaf0", stroke=OUT, sw=2.4)
    b += circle(22, 23, 10, "#e5483b", OUT, 1.6)
    b += line(16, 23, 28, 23, "#ffffff", 3.2)
    d, _ = text_path("Don't tap the cage!", size, 40, 28, anchor="start")
    b += path(d, fill="#c7352a")
    write("demoItems", "demo_tip", svg_doc(W, H, b))

    # Tutorial done: a wooden sign button.
    W, H = 176.0, 78.0
    s = path(rounded_path([(0, 0), (W, 0), (W, H), (0, H)], 10), fill=OUT)
    s += path(rounded_path([(2.5, 2.5), (W - 2.5, 2.5), (W - 2.5, H - 2.5), (2.5, H - 2.5)], 8), fill=WOOD_D)
    s += path(rounded_path([(3.5, 2.5), (W - 3.5, 2.5), (W - 3.5, H - 5.5), (3.5, H - 5.5)], 7.5), fill=WOOD)
    defs = clip_def("c_sign", rounded_path([(3.5, 2.5), (W - 3.5, 2.5), (W - 3.5, H - 5.5), (3.5, H - 5.5)], 7.5))
    s += group(grain_lines(random.Random(5), 0, 0, W, H, True, spacing=6.5, opacity=0.35), clip="c_sign")
    s += path(rounded_path([(7, 6), (W - 7, 6), (W - 7, H - 9), (7, H - 9)], 5), stroke=WOOD_L, sw=1.2)
    t, _ = outlined_text("Well done!", 22, W / 2, 32, "#fff3c4", ow=1.8, shadow="#8a4a1a")
    s += t
    t, tw = outlined_text("Now play", 15, W / 2 - 9, 56, "#ffffff", ow=1.5)
    s += t
    px = W / 2 - 9 + tw / 2 + 8
    s += path("M%s,45.5 l10,6 l-10,6 Z" % fmt(px), fill="#8fd36a", stroke=OUT, sw=1.6)
    write("demoItems", "demo_complete", svg_doc(W, H, s, defs))


# ---------------------------------------------------------------- stand-alone images

DIGIT_CELL = (15, 25)


def make_digits():
    """The level number on the play field: cream digits in a dark outline, so
    they read over the table's wood and over any scenery's floor alike."""
    cw, ch = DIGIT_CELL
    size = 16.0
    stretch = 1.25  # tall, narrow digits
    s = ""
    for i in range(10):
        x0, y0, x1, y1 = glyph_bounds(str(i), size)
        cx = i * cw + cw / 2
        d, _ = text_path(str(i), size, cx, (y1 + y0) / 2)  # ink centred on y = 0
        tf = "translate(0,%s) scale(1,%s)" % (fmt(ch / 2), fmt(stretch))
        s += group(path(d, fill="#2e1708", stroke="#2e1708", sw=3.4), transform="translate(0,0.8) " + tf)
        s += group(path(d, fill=OUT, stroke=OUT, sw=3.0), transform=tf)
        s += group(path(d, fill="#fff1cf"), transform=tf)
    write("images", "play_number_inside", svg_doc(cw * 10, ch, s))


def make_splash():
    W, H = 320.0, 480.0
    defs = ('<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#79c7f0"/><stop offset="0.62" stop-color="#cdeefa"/>'
            '<stop offset="1" stop-color="#fff1cf"/></linearGradient>\n'
            '<linearGradient id="ttl" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#ffe08a"/><stop offset="1" stop-color="#f1a43d"/></linearGradient>\n')
    s = '<rect width="320" height="480" fill="url(#sky)"/>\n'
    s += circle(262, 78, 30, "#fff6c9", extra=' opacity="0.9"')
    s += circle(262, 78, 22, "#ffe27a")
    for (x, y, k) in ((60, 190, 1.0), (250, 220, 0.8), (150, 150, 0.6)):
        s += group(circle(0, 0, 14, "#ffffff") + circle(16, 3, 11, "#ffffff") + circle(-15, 4, 10, "#ffffff")
                   + '<rect x="-24" y="3" width="50" height="11" rx="5.5" fill="#ffffff"/>\n',
                   transform="translate(%s %s) scale(%s)" % (fmt(x), fmt(y), fmt(k)), opacity=0.9)
    s += path("M0,360 Q70,318 150,344 T320,330 V480 H0 Z", fill="#9fd77f")
    s += path("M0,392 Q90,360 180,384 T320,376 V480 H0 Z", fill="#7fc35f")
    s += '<rect y="440" width="320" height="40" fill="#6aae4d"/>\n'
    # Table, at the size the play field uses, standing a little higher.
    table = make_table().split(">", 1)[1].rsplit("</svg>", 1)[0]
    table = table.replace('id="c_plank"', 'id="c_plank_s"').replace("url(#c_plank)", "url(#c_plank_s)")
    s += group(table, transform="translate(36 408)")
    surface = 412.2
    # Blocks and a cage of friends on the table.
    blk = []
    b, d = wood_body(body_shape(1, 2), "s_a", seed=3)
    blk.append((b, d, 52, surface - 80))
    b, d = wood_body(body_shape(1, 2), "s_b", seed=4)
    blk.append((b, d, 228, surface - 80))
    b, d = wood_body(body_shape(6, 1), "s_c", seed=5)
    blk.append((b, d, 40, surface - 120))
    for b, d, x, y in blk:
        defs += d
        s += group(b, transform="translate(%s %s)" % (fmt(x), fmt(y)))
    b, d = wood_body(body_shape(2, 2), "s_l", seed=6)
    defs += d
    s += group(b, transform="translate(92 %s)" % fmt(surface - 80))
    b, d = little_box(body_shape(1, 1), "s_box")
    defs += d
    s += group(b, transform="translate(188 %s)" % fmt(surface - 40))
    b, d = metal_box(body_shape(1, 1), "s_met")
    defs += d
    s += group(b, transform="translate(188 %s)" % fmt(surface - 80))
    # The 3 x 1 cage, lying on the plank, with a plain, a boy and a girl.
    cx, cy = 160, surface - 120 - 28
    s += splash_cage(cx, cy)
    # Title.
    t, _ = outlined_text("Marblewick", 45, W / 2, 112, "url(#ttl)", ow=3.2, tracking=-1.0, shadow="#7a3f12")
    s += group(t, transform="rotate(-4 160 96)")
    t, _ = outlined_text("Save the Bimbles!", 17, W / 2, 146, "#ffffff", ow=2.0)
    s += t
    return svg_doc(W, H, s, defs)


def splash_cage(cx, cy):
    """The 3 x 1 cage drawn big (x1.4) with three friends inside."""
    k = 1.4
    files = [os.path.join(HERE, "playComItem", n + ".svg") for n in ("cage_3_1", "bimble_3_1")]
    parts = []
    for f in files:
        with open(f) as fh:
            txt = fh.read()
        txt = txt.split(">", 1)[1].rsplit("</svg>", 1)[0]
        parts.append(txt.replace('id="c', 'id="s_c').replace("url(#c", "url(#s_c"))
    faces = ""
    for (kind, fx) in (("plain", -38), ("boy", 0), ("girl", 38)):
        fs = face(kind, eyes="open", mouth="open" if kind == "boy" else "smile",
                  hands=[(KINDS[kind]["r"] * 0.98, -KINDS[kind]["r"] * 0.75)] if kind == "boy" else ())
        S = KINDS[kind]["size"]
        inner = fs.split(">", 1)[1].rsplit("</svg>", 1)[0]
        faces += group(inner, transform="translate(%s %s)" % (fmt(60 + fx - S / 2), fmt(20 - S / 2)))
    content = parts[0] + faces + parts[1]
    return group(content, transform="translate(%s %s) scale(%s) translate(-60 -20)" % (fmt(cx), fmt(cy), fmt(k)))


def main():
    make_blocks()
    write("playComItem", "play_platform", make_table())
    make_characters()
    make_cages()
    make_bomb()
    make_debris()
    make_demo()
    make_digits()
    write("images", "splash", make_splash())
    # Each screen's art lives in its own art_<screens>.py beside this file,
    # built on the helpers here; each module's main() writes its packages.
    for module in sorted(f[:-3] for f in os.listdir(HERE) if f.startswith("art_") and f.endswith(".py")):
        importlib.import_module(module).main()


if __name__ == "__main__":
    main()
