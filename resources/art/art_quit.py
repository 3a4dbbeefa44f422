"""The quit dialog's stand-alone images: its panel, its three buttons and the
picture of the maker's default game; and the example feed's pictures.

The dialog stretches its panel 1.4 x 1.2 on screen and keeps the picture and
the buttons in their own proportions, so the panel is drawn squeezed by the
same factors and comes out right.
"""

import os

import make_art as art
from make_art import OUT, fmt, group, outlined_text, path, svg_doc, write

STRETCH_X, STRETCH_Y = 1.4, 1.2
PANEL_W, PANEL_H = 214.0, 192.0  # the panel's own points; 300 x 230 on screen
BUTTON_W, BUTTON_H = 76.0, 46.0

CREAM = "#fff4dc"
CREAM_D = "#f3dcb0"


def rounded_rect(x, y, w, h, r):
    return art.rounded_path([(x, y), (x + w, y), (x + w, y + h), (x, y + h)], r)


def panel():
    # Drawn in on-screen points, then squeezed into the panel's own points.
    W, H = PANEL_W * STRETCH_X, PANEL_H * STRETCH_Y
    s = path(rounded_rect(3, 6, W - 6, H - 8, 22), fill="#3b210f", extra=' opacity="0.35"')
    s += path(rounded_rect(3, 3, W - 6, H - 8, 22), fill=art.WOOD, stroke=OUT, sw=3.5)
    s += path(rounded_rect(14, 46, W - 28, H - 58, 14), fill=CREAM, stroke=OUT, sw=2.5)
    s += path(rounded_rect(14, 46, W - 28, 10, 5), fill=CREAM_D)
    for x in (12, W - 12):
        for y in (16, H - 16):
            s += art.circle(x, y, 3.2, art.WOOD_D, stroke=OUT, sw=1.2)
    t, _ = outlined_text("Leave the game?", 22, W / 2, 34, "#ffffff", ow=2.4)
    s += t
    return svg_doc(PANEL_W, PANEL_H, group(s, transform="scale(%s %s)" % (fmt(1 / STRETCH_X), fmt(1 / STRETCH_Y))))


BUTTONS = {
    "exit": ("Exit", "#e96a5a", "#c24a3d"),
    "try": ("Try it!", "#7cc95a", "#58a33b"),
    "cancel": ("Stay", "#f2bd6c", "#cf9445"),
}


def button(label, face, shade, pressed):
    W, H = BUTTON_W, BUTTON_H
    dy = 3 if pressed else 0
    s = path(rounded_rect(2, 5, W - 4, H - 6, 14), fill="#3b210f", extra=' opacity="0.35"')
    s += path(rounded_rect(2, 2 + dy, W - 4, H - 7, 14), fill=shade if pressed else face, stroke=OUT, sw=3)
    if not pressed:
        s += path(rounded_rect(9, 6, W - 18, 9, 4.5), fill="#ffffff", extra=' opacity="0.35"')
    t, _ = outlined_text(label, 17, W / 2, H / 2 + 5 + dy, "#ffffff", ow=2.0)
    return svg_doc(W, H, s + t)


def landscape(W, H, title, sky, hill, hill2, accent, uid):
    """A small poster of a game: sky, hills, a lake or a tower, and its name."""
    defs = ('<linearGradient id="%s_sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="#fff3d6"/></linearGradient>\n'
            '<clipPath id="%s_clip"><path d="%s"/></clipPath>\n' % (uid, sky, uid, rounded_rect(2, 2, W - 4, H - 4, 12)))
    s = '<rect width="%s" height="%s" fill="url(#%s_sky)"/>\n' % (fmt(W), fmt(H), uid)
    s += art.circle(W * 0.8, H * 0.26, H * 0.11, "#fff0a8")
    s += path("M0,%s L%s,%s L%s,%s L%s,%s L%s,%s V%s H0 Z" % (
        fmt(H * 0.72), fmt(W * 0.22), fmt(H * 0.32), fmt(W * 0.42), fmt(H * 0.62), fmt(W * 0.62), fmt(H * 0.24),
        fmt(W), fmt(H * 0.7), fmt(H)), fill=hill, stroke=OUT, sw=2.2)
    s += path("M%s,%s L%s,%s L%s,%s Z" % (fmt(W * 0.62), fmt(H * 0.24), fmt(W * 0.55), fmt(H * 0.36), fmt(W * 0.69),
                                        fmt(H * 0.35)), fill="#ffffff")
    s += path("M0,%s Q%s,%s %s,%s T%s,%s V%s H0 Z" % (fmt(H * 0.8), fmt(W * 0.25), fmt(H * 0.7), fmt(W * 0.5),
                                                     fmt(H * 0.8), fmt(W), fmt(H * 0.78), fmt(H)),
              fill=hill2, stroke=OUT, sw=2.2)
    s += path("M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s Z" % (fmt(W * 0.3), fmt(H * 0.86), fmt(W * 0.5), fmt(H * 0.8),
                                                     fmt(W * 0.72), fmt(H * 0.86), fmt(W * 0.5), fmt(H * 0.95),
                                                     fmt(W * 0.3), fmt(H * 0.86)), fill=accent, stroke=OUT, sw=1.8)
    t, _ = outlined_text(title, H * 0.2, W / 2, H * 0.22, "#ffffff", ow=max(1.6, H * 0.022))
    body = group(s + t, clip="%s_clip" % uid)
    frame = path(rounded_rect(2, 2, W - 4, H - 4, 12), fill="none", stroke=OUT, sw=3)
    return svg_doc(W, H, body + frame, defs)


def banner(W, H, title, colour, emblem, uid):
    """A small banner: an emblem on the left, the game's name and a play tag."""
    s = path(rounded_rect(1.5, 1.5, W - 3, H - 3, 8), fill=colour, stroke=OUT, sw=2)
    s += path(rounded_rect(5, 5, W - 10, (H - 10) * 0.45, 4), fill="#ffffff", extra=' opacity="0.25"')
    r = H * 0.34
    s += art.circle(H * 0.5, H * 0.5, r, emblem, stroke=OUT, sw=1.6)
    s += art.circle(H * 0.5 - r * 0.3, H * 0.5 - r * 0.3, r * 0.3, "#ffffff", extra=' opacity="0.6"')
    t, _ = outlined_text(title, H * 0.36, H + (W - H) / 2 - 2, H * 0.5 + H * 0.13, "#ffffff", ow=1.4)
    s += t
    return svg_doc(W, H, s)


def main():
    write("images", "quit_bg", panel())
    for name, (label, face, shade) in BUTTONS.items():
        write("images", "quit_button_" + name, button(label, face, shade, False))
        write("images", "quit_button_" + name + "_on", button(label, face, shade, True))
    # 346 x 200 pixels on a screen of 2 pixels per point, as the feed's pictures.
    write("images", "quit_bg_quitGame", landscape(173, 100, "Tarnfell", "#8fd0f2", "#8a9bb0", "#7fc35f", "#62b6e8", "tf"))
    # The example feed's two apps: a banner picture and a large one each.
    example = os.path.join(art.HERE, "..", "..", "tools", "feed-server", "example")
    os.makedirs(example, exist_ok=True)
    posters = {
        "pebblebrook": ("Pebblebrook", "#9ad8ff", "#b49a7a", "#8fcf6a", "#5aa9e0", "#4f9fd8"),
        "lanternhill": ("Lantern Hill", "#f2a66a", "#9b7bb3", "#6fa85a", "#f7d35c", "#8c63b0"),
    }
    for name, (title, sky, hill, hill2, accent, colour) in posters.items():
        with open(os.path.join(example, name + "_icon.svg"), "w") as f:
            f.write(banner(120, 36, title, colour, accent, name[:2]))
        with open(os.path.join(example, name + "_large.svg"), "w") as f:
            f.write(landscape(173, 100, title, sky, hill, hill2, accent, name[:2]))
