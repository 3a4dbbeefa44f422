"""The commonItems package: the full-screen dimmer and the round buttons every screen shares.

A button is a 56 x 56-point disc: a dark-brown outline, a darker rim below the
face (its thickness), the coloured face with a light arc at the top left, and a
cream icon outlined in brown. The pressed look ("selected") sinks the face into
the rim and darkens it a little. A toggle's "off" look is greyed with a red
stroke across the icon. `round_button` is shared with the other screens' modules.
"""

import math

from make_art import OUT, circle, fmt, group, path, svg_doc, write

SIZE = 56.0
ICON = "#fff6dc"       # cream icon fill
RIM_DROP = 3.0         # how far the rim shows below the face, points
OFF_FACE = ("#b8b0a6", "#8d857b")
CROSS = "#e0412f"

# Face colour and the darker rim under it, per button.
FACES = {
    "back": ("#6cbcea", "#3f8cc0"),
    "go": ("#8fd36a", "#5ea23f"),
    "menu": ("#f2bd6c", "#b9762f"),
    "next": ("#8fd36a", "#5ea23f"),
    "retry": ("#ffb347", "#d9822a"),
    "ok": ("#8fd36a", "#5ea23f"),
    "cancel": ("#f07a63", "#c44b36"),
    "sound": ("#6cbcea", "#3f8cc0"),
    "bimblesound": ("#96d46b", "#6fae48"),
    "vibration": ("#f7a1c4", "#d9769f"),
}


def darker(colour, k=0.85):
    r, g, b = (int(colour[i:i + 2], 16) for i in (1, 3, 5))
    return "#%02x%02x%02x" % (int(r * k), int(g * k), int(b * k))


def icon_path(d, sw=2.2):
    """A cream shape with the brown outline drawn under it, so the outline stays outside."""
    return path(d, fill=OUT, stroke=OUT, sw=sw * 2) + path(d, fill=ICON)


def icon_stroke(d, width):
    """A cream stroke with a brown edge on both sides."""
    return path(d, stroke=OUT, sw=width + 4.4) + path(d, stroke=ICON, sw=width)


# Icons are drawn around (0, 0), about 30 points across.

def arrow_left():
    return icon_path("M-13,0 L1,-12 V-5 H12 V5 H1 V12 Z")


def arrow_right():
    return icon_path("M13,0 L-1,-12 V-5 H-12 V5 H-1 V12 Z")


def menu_icon():
    s = ""
    for y in (-8, 0, 8):
        s += icon_path("M-11,%s H11 V%s H-11 Z" % (fmt(y - 2.4), fmt(y + 2.4)), sw=1.8)
    return s


def next_icon():
    return icon_path("M3,0 L-10,-11 V11 Z M3,-11 H9 V11 H3 Z", sw=2.0)


def retry_icon():
    """A circular arrow running clockwise, its head at the end of the arc."""
    r = 9.5
    a0, a1 = math.radians(-50), math.radians(215)
    x0, y0 = r * math.cos(a0), r * math.sin(a0)
    x1, y1 = r * math.cos(a1), r * math.sin(a1)
    arc = "M%s,%s A%s,%s 0 1,1 %s,%s" % (fmt(x0), fmt(y0), fmt(r), fmt(r), fmt(x1), fmt(y1))
    tx, ty = -math.sin(a1), math.cos(a1)      # direction of travel at the end (y down)
    nx, ny = math.cos(a1), math.sin(a1)       # outwards from the centre
    tip = (x1 + tx * 7, y1 + ty * 7)
    left = (x1 + nx * 6.5 - tx * 1.5, y1 + ny * 6.5 - ty * 1.5)
    right = (x1 - nx * 6.5 - tx * 1.5, y1 - ny * 6.5 - ty * 1.5)
    head = "M%s,%s L%s,%s L%s,%s Z" % tuple(fmt(v) for p in (tip, left, right) for v in p)
    return icon_stroke(arc, 4.2) + icon_path(head, sw=1.8)


def ok_icon():
    return icon_stroke("M-10,1 L-3,8 L11,-7", 5.0)


def cancel_icon():
    return icon_stroke("M-8,-8 L8,8 M8,-8 L-8,8", 5.0)


def speaker_icon():
    s = icon_path("M-12,-5 H-6 L2,-12 V12 L-6,5 H-12 Z", sw=1.8)
    s += icon_stroke("M6,-5 Q9,0 6,5", 2.2)
    s += icon_stroke("M9.5,-9.5 Q15,0 9.5,9.5", 2.2)
    return s


def bimble_icon():
    """A little character's face with a speech bubble: the characters' voices."""
    s = circle(-3, 2, 10.5, OUT)
    s += circle(-3, 2, 8.6, "#96d46b")
    s += circle(-6.5, 0, 1.7, OUT) + circle(0.5, 0, 1.7, OUT)
    s += path("M-7,5 Q-3,8.5 1,5", stroke=OUT, sw=1.4)
    s += icon_path("M5,-14 H14 Q16,-14 16,-12 V-6 Q16,-4 14,-4 H10 L7,-1 V-4 H5 Q3,-4 3,-6 V-12 Q3,-14 5,-14 Z",
                   sw=1.5)
    return s


def vibration_icon():
    s = icon_path("M-6,-12 H6 Q8,-12 8,-10 V10 Q8,12 6,12 H-6 Q-8,12 -8,10 V-10 Q-8,-12 -6,-12 Z", sw=1.8)
    s += path("M-5,-8 H5 V6 H-5 Z", fill="#7fc7ee", stroke=OUT, sw=0.9)
    s += circle(0, 9, 1.1, OUT)
    for side in (-1, 1):
        x = side * 12
        s += icon_stroke("M%s,-7 L%s,-3 L%s,1 L%s,5" % (fmt(x), fmt(x + side * 3), fmt(x), fmt(x + side * 3)), 1.6)
    return s


ICONS = {
    "back": arrow_left,
    "go": arrow_right,
    "menu": menu_icon,
    "next": next_icon,
    "retry": retry_icon,
    "ok": ok_icon,
    "cancel": cancel_icon,
    "sound": speaker_icon,
    "bimblesound": bimble_icon,
    "vibration": vibration_icon,
}


def round_button(face, rim, icon, pressed=False, off=False, size=SIZE):
    """A round button of `size` points: the icon (drawn for 56 points around (0, 0)) on a coloured disc."""
    c = size / 2
    r = c - 1.0
    k = size / SIZE
    if off:
        face, rim = OFF_FACE
    if pressed:
        face, rim = darker(face), darker(rim)
    drop = 1.0 if pressed else RIM_DROP
    s = circle(c, c, r, OUT)
    s += circle(c, c + 0.6, r - 2.6, rim)
    fr = r - 2.6 - RIM_DROP / 2
    fy = c - RIM_DROP / 2 + (RIM_DROP - drop)
    s += circle(c, fy, fr, face)
    s += path("M%s,%s A%s,%s 0 0,1 %s,%s" % (fmt(c - fr * 0.72), fmt(fy - fr * 0.1), fmt(fr * 0.78), fmt(fr * 0.78),
                                             fmt(c + fr * 0.05), fmt(fy - fr * 0.72)),
              stroke="#ffffff", sw=2.6 * k, extra=' opacity="0.55"')
    art = icon()
    if off:
        art = group(art, opacity=0.75)
        art += path("M-14,14 L14,-14", stroke=OUT, sw=7.4) + path("M-14,14 L14,-14", stroke=CROSS, sw=3.6)
    s += group(art, transform="translate(%s %s) scale(%s)" % (fmt(c), fmt(fy), fmt(k)))
    return svg_doc(size, size, s)


def make_mask():
    s = '<rect width="320" height="480" fill="#1e0f06" fill-opacity="0.55"/>\n'
    write("commonItems", "common_bg_mask", svg_doc(320, 480, s))


def main():
    make_mask()
    for name in ("back", "go", "menu", "next", "retry", "ok", "cancel"):
        face, rim = FACES[name]
        write("commonItems", "common_btn_%s_normal" % name, round_button(face, rim, ICONS[name]))
        write("commonItems", "common_btn_%s_selected" % name, round_button(face, rim, ICONS[name], pressed=True))
    for name in ("bimblesound", "sound", "vibration"):
        face, rim = FACES[name]
        write("commonItems", "common_btn_%s_normal" % name, round_button(face, rim, ICONS[name]))
        write("commonItems", "common_btn_%s_off" % name, round_button(face, rim, ICONS[name], off=True))


if __name__ == "__main__":
    main()
