"""The ratePageItems package: the rate prompt's panel.

The panel (284 x 280 points) stands at the centre of the screen, tall enough to
cover the home screen's title; its lower band is kept clear for the OK and
cancel buttons, which the screen places at (112, 170) and (208, 170), that is
70 points above the panel's bottom edge.
"""

import random

from make_art import (OUT, WOOD, WOOD_D, WOOD_L, fitted_size, grain_lines, group, outlined_text, path, rounded_path,
                      star_path, svg_doc, write)
from art_common import embed

PKG = "ratePageItems"
W, H = 284.0, 280.0
PAPER = "#fdf1d6"
INK = "#6b3a17"


def panel():
    s = path(rounded_path([(0, 0), (W, 0), (W, H), (0, H)], 18), fill=OUT)
    s += path(rounded_path([(3, 3), (W - 3, 3), (W - 3, H - 3), (3, H - 3)], 16), fill=WOOD_D)
    s += path(rounded_path([(3, 3), (W - 3, 3), (W - 3, H - 7), (3, H - 7)], 16), fill=WOOD)
    s += group(grain_lines(random.Random(11), 6, 6, W - 6, H - 10, True, spacing=7, opacity=0.3))
    paper = [(14, 14), (W - 14, 14), (W - 14, H - 112), (14, H - 112)]
    s += path(rounded_path(paper, 10), fill=PAPER, stroke=OUT, sw=2.2)
    s += path(rounded_path([(18, 18), (W - 18, 18), (W - 18, H - 116), (18, H - 116)], 7), stroke=WOOD_L, sw=1.0)
    # Inside the paper's inner line, with the outline and some air at both ends.
    title = "Enjoying Marblewick?"
    t, _ = outlined_text(title, fitted_size(title, 19, W - 2 * 18 - 2 * 1.8 - 16), W / 2, 50, "#fff3c4", outline=INK,
                         ow=1.8)
    s += t
    t, _ = outlined_text("Please rate it in the store!", 14, W / 2, 76, "#ffffff", outline=INK, ow=1.5)
    s += t
    for i in range(5):
        x = W / 2 + (i - 2) * 30
        s += path(star_path(x, 116, 13, 6.5, 5), fill="#ffcf3f", stroke=OUT, sw=2.0)
        s += path(star_path(x - 1.5, 114.5, 5.5, 2.7, 5), fill="#fff3b0", extra=' opacity="0.8"')
    # A happy little character peeking over the paper's edge.
    s += embed("playComItem", "play_bimble_Blink_1", 40, 148, scale=0.9)
    s += embed("playComItem", "play_bimblegirl_Blink_1", W - 40, 148, scale=0.9)
    return svg_doc(W, H, s)


def main():
    write(PKG, "rate_page_bg", panel())


if __name__ == "__main__":
    main()
