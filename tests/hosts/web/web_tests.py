#!/usr/bin/python3
"""The game in a real browser: Debian's Chromium headless as a phone, the
site served on 127.0.0.1 by the test itself, taps as touch events, each
screen awaited through the page's test hook. Pictures of each test's key
moments go to --out.

    web_tests.py --site SITE --native BUILD --out DIR TEST

TEST is one of the functions below named test_*, without the prefix. The
exit status is 0 when it passed; a missing tool or program fails it.
"""
import argparse
import functools
import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
from browser import Browser, Native, SiteServer, TestFailure, check, design_box, difference, tour  # noqa: E402

# A picture of the browser against the desktop's: the mean difference of the
# channels (0-255) and the share of pixels that differ visibly. The two draw
# the same frame with different rasterisers (WebGL on SwiftShader, the
# desktop's software renderer): edges and blending round apart.
SAME_MEAN = 4.0
SAME_SHARE = 0.005
# A still picture that moved: anything past this mean counts as changed.
CHANGED_MEAN = 2.0

HOME_STEPS = tour.HOME_UP
LEVEL_SELECT_STEPS = HOME_STEPS + [tour.tap("home_page_btn_play")] + tour.on("KBLMenuScene")
# The three stars of the level-complete panel: their centres and a box around each (design points).
STAR_START = browser.POSITIONS["complete_item_star_start"]
STAR_MARGIN = browser.POSITIONS["complete_item_star_margin"]
STAR_SIZE = 44


class Context:
    def __init__(self, args, scratch):
        self.site = args.site
        self.native = Native(args.native)
        self.out = args.out
        self.scratch = scratch
        self.references = {}

    def save(self, picture, name):
        picture.save(os.path.join(self.out, name + ".png"))

    def reference(self, name, steps, **options):
        """The desktop's picture at the end of steps (made once per test run)."""
        if name not in self.references:
            self.references[name] = self.native.picture(steps, self.scratch, **options)
            self.save(self.references[name], "desktop-" + name)
        return self.references[name]

    def browser(self, feed_url=""):
        return Browser(tempfile.mkdtemp(dir=self.scratch, prefix="chromium-"), feed_url)


def same_picture(what, web, desktop, box=None):
    mean, share = difference(web, desktop, box)
    check(mean <= SAME_MEAN and share <= SAME_SHARE,
          "%s differs from the desktop's: mean %.2f (at most %.1f), %.1f %% of the pixels (at most %.0f %%)"
          % (what, mean, SAME_MEAN, 100 * share, 100 * SAME_SHARE))
    return mean, share


# Where the screens' buttons are, which must be still before a tap (the sky above moves on).
BELOW_SKY = design_box(160, 180, 320, 360)
FIELD = design_box(160, 190, 320, 380)
PANEL = design_box(160, 240, 280, 300)


def home(page, url):
    """Opens the site and waits for the home screen."""
    page.open(url)
    page.wait_layer("KBLMainScene")
    page.wait_still("the home screen", BELOW_SKY)


def frozen_against_desktop(context, page, name, saves=None):
    """Stops the game at a tick, and holds its picture against the desktop's at that tick after the same taps."""
    tick = page.freeze()
    web = page.picture()
    context.save(web, name)
    mean, share = same_picture(name, web, context.native.picture(page.as_steps(tick), context.scratch, saves=saves))
    print("%s against the desktop's: mean %.2f, %.2f %% of the blocks" % (name, mean, 100 * share))
    page.set_hidden(False)
    return web


def to_level(page, number):
    """From the home screen to level number's play field at rest, by taps."""
    page.tap_button("home_page_btn_play")
    page.wait_layer("KBLMenuScene")
    page.wait_still("the level select", BELOW_SKY)
    page.tap(*tour.level_button(number))
    page.wait_layer("LevelScene")
    return page.wait_still("level %d" % number, FIELD)


def solution_taps(number):
    """The stored solution's taps (design points), in order."""
    _, taps = tour.solution(number)
    return [(x, y) for _, x, y in taps]


def play_solution(page, number):
    """Each tap of the stored solution, the field at rest before it, then the complete panel at rest."""
    for x, y in solution_taps(number):
        page.wait_still("the field before the tap at %g, %g" % (x, y), FIELD)
        page.tap(x, y)
    page.wait_layer("KBLCompleteScene")
    return page.wait_still("the level-complete panel", PANEL)


def star_boxes():
    return [design_box(STAR_START[0] + i * STAR_MARGIN[0], STAR_START[1] + i * STAR_MARGIN[1], STAR_SIZE, STAR_SIZE)
            for i in range(3)]


def win_level_2(context, page, url):
    """Home, level select, level 2 by taps; its stored solution; three stars on the panel as on the desktop's."""
    home(page, url)
    context.save(to_level(page, 2), "level-2")
    panel = play_solution(page, 2)
    context.save(panel, "level-2-won")
    desktop = context.reference("level-2-won", tour.to_level(2) + [tour.solution(2)] + tour.on("KBLCompleteScene", 180))
    for i, box in enumerate(star_boxes()):
        same_picture("star %d of the level-complete panel" % (i + 1), panel, desktop, box)


def saved_stars(context, page, name):
    """The page's save folder copied out, and the stars marblewick-save reads in it."""
    folder = os.path.join(context.scratch, name)
    page.saves(folder)
    return folder, context.native.stars(folder)[0]


def toggle_sound(page):
    """Options, then the sound switch: a setting the game saves at once."""
    page.tap_button("home_page_btn_options")
    page.wait_still("the options", BELOW_SKY)
    page.tap_button("home_page_plante_btn_voice")
    page.wait_still("the options after the sound switch", BELOW_SKY)


# --- the tests -------------------------------------------------------------

def test_home_screen(context):
    """The home screen appears at the phone's size and matches the desktop's picture of the same tick."""
    with Served(context.site) as site, Page(context) as page:
        home(page, site.url)
        check(tuple(page.picture().size) == browser.FRAME,
              "the canvas draws %s pixels, not %s" % (page.picture().size, browser.FRAME))
        frozen_against_desktop(context, page, "home")
        context.save(page.page_picture(), "home-page")


def test_touch_play(context):
    """Taps go home, level select, level 2; the stored solution's taps win it with three stars on the panel."""
    with Served(context.site) as site, Page(context) as page:
        win_level_2(context, page, site.url)


def test_saves(context):
    """A reload keeps level 2's stars; a second tab saves nothing; a full quota keeps the last good save."""
    with Served(context.site) as site, Page(context) as page:
        win_level_2(context, page, site.url)
        page.wait("the saves written", lambda: page.state().get("savesWritten", 0) > 0)

        page.open(site.url)
        page.wait_layer("KBLMainScene")
        folder, stars = saved_stars(context, page, "after-reload")
        check(stars.get(2) == 3, "after a reload the save holds %s stars for level 2, not 3" % stars.get(2))
        page.wait_still("the home screen", BELOW_SKY)
        page.tap_button("home_page_btn_play")
        page.wait_layer("KBLMenuScene")
        page.wait_still("the level select", BELOW_SKY)
        # Level 2's stars, level 3 open: the desktop's level select over the same save.
        frozen_against_desktop(context, page, "level-select-after-reload", saves=folder)
        music = context.native.get(folder, "game_states_ismusic")

        # A second tab plays without saving, and says so.
        first = page.driver.current_window_handle
        page.driver.switch_to.new_window("tab")
        page.prepare_tab()
        home(page, site.url)
        check(page.state().get("saving") is False, "the second tab saves")
        check(page.js("return !document.getElementById('notice').hidden;"),
              "the second tab does not say that it plays without saving")
        context.save(page.page_picture(), "second-tab")
        toggle_sound(page)
        check(page.state().get("savesWritten", 0) == 0, "the second tab wrote the saves")
        page.driver.close()
        page.driver.switch_to.window(first)

        # A full quota: the write is refused and said; the last good save stays.
        origin = site.url.rstrip("/")
        page.cdp("Storage.overrideQuotaForOrigin", origin=origin, quotaSize=1)
        home(page, site.url)
        page.logs()
        toggle_sound(page)
        page.wait("a refused write", lambda: page.state().get("saveErrors", 0) > 0)
        check(any("storage is full" in line for line in page.logs()), "no console line says the storage is full")
        page.cdp("Storage.overrideQuotaForOrigin", origin=origin)
        page.open(site.url)
        page.wait_layer("KBLMainScene")
        folder, stars = saved_stars(context, page, "after-full-quota")
        check(stars.get(2) == 3, "after the full quota the save holds %s stars for level 2, not 3" % stars.get(2))
        check(context.native.get(folder, "game_states_ismusic") == music,
              "the sound switch tapped in the second tab or under the full quota was kept")


class Served:
    """with Served(folder) as site: the folder on 127.0.0.1 (site.url) for the block."""

    def __init__(self, folder, handler=None):
        self.folder = folder
        self.handler = handler

    def __enter__(self):
        self.server = SiteServer(self.folder, self.handler)
        self.url = self.server.url
        return self

    def __exit__(self, *exc):
        self.server.stop()


class Page:
    """with Page(context, feed_url) as page: a phone's browser for the block."""

    def __init__(self, context, feed_url=""):
        self.context = context
        self.feed_url = feed_url

    def __enter__(self):
        self.page = self.context.browser(self.feed_url)
        return self.page

    def __exit__(self, kind, value, trace):
        if kind is not None:
            try:
                self.context.save(self.page.page_picture(), "failed")
                for line in self.page.logs():
                    print("console: " + line)
            except Exception:  # the browser may be gone: the failure itself is what matters
                pass
        self.page.quit()


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--native", required=True, help="a native build (its marblewick and marblewick-save)")
    parser.add_argument("--out", required=True, help="where the pictures go")
    parser.add_argument("test")
    args = parser.parse_args(argv)
    test = globals().get("test_" + args.test)
    if test is None:
        sys.exit("no test %s" % args.test)
    browser.require(os.path.join(args.site, "index.html"), "the site (scripts/build-web.sh makes it)")
    args.out = os.path.join(args.out, args.test)
    shutil.rmtree(args.out, ignore_errors=True)
    os.makedirs(args.out)
    started = time.monotonic()
    with tempfile.TemporaryDirectory(prefix="marblewick-web-") as scratch:
        try:
            test(Context(args, scratch))
        except TestFailure as failure:
            print("FAILED %s: %s (pictures in %s)" % (args.test, failure, args.out))
            return 1
        except Exception:
            traceback.print_exc()
            print("FAILED %s (pictures in %s)" % (args.test, args.out))
            return 1
    print("passed %s in %.1f s (pictures in %s)" % (args.test, time.monotonic() - started, args.out))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
