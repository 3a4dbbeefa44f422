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
import http.server
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
from PIL import ImageStat  # noqa: E402
from browser import Browser, Native, SiteServer, TestFailure, check, design_box, difference, tour  # noqa: E402

# A picture of the browser against the desktop's: the mean difference of the
# channels (0-255) and the share of blocks that differ visibly. The two draw
# the same frame with different rasterisers (WebGL on SwiftShader, the
# desktop's software renderer): edges and blending round apart.
SAME_MEAN = 4.0
SAME_SHARE = 0.01
# A star of the level-complete panel is won when its box's mean colour is a
# won star's on the desktop's panel (the stars' pop may leave them a little
# larger or smaller): an empty slot is paler by some 90 in blue.
STAR_COLOUR = 8

# The three stars of the level-complete panel: their centres and a box around each (design points).
STAR_START = browser.POSITIONS["complete_item_star_start"]
STAR_MARGIN = browser.POSITIONS["complete_item_star_margin"]
STAR_SIZE = 44
DESKTOP_FRAME = (480, 720)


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
        return Browser(tempfile.mkdtemp(dir=self.scratch, prefix="c-"), feed_url)


def same_picture(what, web, desktop, box=None):
    mean, share = difference(web, desktop, box)
    check(mean <= SAME_MEAN and share <= SAME_SHARE,
          "%s differs from the desktop's: mean %.2f (at most %.1f), %.1f %% of the blocks (at most %.0f %%)"
          % (what, mean, SAME_MEAN, 100 * share, 100 * SAME_SHARE))
    return mean, share


# Where the screens' buttons are, which must be still before a tap (the sky above moves on).
BELOW_SKY = design_box(160, 180, 320, 360)
FIELD = design_box(160, 190, 320, 380)
PANEL = design_box(160, 240, 280, 300)


def home(page, url):
    """Opens the site and waits for the home screen, taking touches (all the game's files in)."""
    page.open(url)
    page.wait_layer("KBLMainScene")
    page.wait("all the game's files", lambda: page.state().get("rest"))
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


def star_boxes(frame=browser.FRAME):
    return [design_box(STAR_START[0] + i * STAR_MARGIN[0], STAR_START[1] + i * STAR_MARGIN[1], STAR_SIZE, STAR_SIZE,
                       frame) for i in range(3)]


def win_level_2(context, page, url):
    """Home, level select, level 2 by taps; its stored solution; three stars on the panel as on the desktop's."""
    home(page, url)
    context.save(to_level(page, 2), "level-2")
    panel = play_solution(page, 2)
    context.save(panel, "level-2-won")
    # The desktop's own frame: the stars' colours, not their pixels, are compared, and it draws fast.
    desktop = context.reference("level-2-won", tour.to_level(2) + [tour.solution(2)] + tour.on("KBLCompleteScene", 180),
                                frame=DESKTOP_FRAME)
    for i, (box, desktop_box) in enumerate(zip(star_boxes(), star_boxes(DESKTOP_FRAME))):
        web, won = ImageStat.Stat(panel.crop(box)).mean, ImageStat.Stat(desktop.crop(desktop_box)).mean
        check(max(abs(a - b) for a, b in zip(web, won)) <= STAR_COLOUR,
              "star %d of the level-complete panel is not a won star: its colour %s, a won star's %s"
              % (i + 1, [round(v) for v in web], [round(v) for v in won]))


def saved_stars(context, page, name):
    """The page's save folder copied out, and the stars marblewick-save reads in it."""
    folder = os.path.join(context.scratch, name)
    page.saves(folder)
    return folder, context.native.stars(folder)[0]


LAUNCHES = "game_states_play_count"
# Every write to IndexedDB from now on fails as a full quota fails it: its transaction is aborted.
REFUSE_WRITES = """
const put = IDBObjectStore.prototype.put;
IDBObjectStore.prototype.put = function (...args) {
  const request = put.apply(this, args);
  this.transaction.abort();
  return request;
};"""


# The options panel, open, is centred on home_page_plante_nomal and measures
# 116 x 85 points; its switches sit at their keys' points inside it.
PANEL_OPEN = browser.POSITIONS["home_page_plante_nomal"]
SOUND_SWITCH = (PANEL_OPEN[0] - 58 + browser.POSITIONS["home_page_plante_btn_voice"][0],
                PANEL_OPEN[1] - 42.5 + browser.POSITIONS["home_page_plante_btn_voice"][1])


def toggle_sound(page):
    """From the home screen: options, then the sound switch, a setting the game saves at once;
    the options closed again."""
    page.tap_button("home_page_btn_options")
    page.wait_still("the options", BELOW_SKY)
    page.tap(*SOUND_SWITCH)
    page.wait_still("the options after the sound switch", BELOW_SKY)
    page.tap_button("home_page_btn_options")
    page.wait_still("the options closed", BELOW_SKY)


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

        home(page, site.url)
        folder, stars = saved_stars(context, page, "after-reload")
        check(stars.get(2) == 3, "after a reload the save holds %s stars for level 2, not 3" % stars.get(2))
        page.tap_button("home_page_btn_play")
        page.wait_layer("KBLMenuScene")
        page.wait_still("the level select", BELOW_SKY)
        # Level 2's stars, level 3 open: the desktop's level select over the same save.
        frozen_against_desktop(context, page, "level-select-after-reload", saves=folder)
        # The sound switch is saved at once here, in the tab that holds the saves.
        page.tap_button("menu_btn_back")
        page.wait_layer("KBLMainScene")
        page.wait_still("the home screen", BELOW_SKY)
        written = page.state().get("savesWritten", 0)
        toggle_sound(page)
        page.wait("the sound switch saved", lambda: page.state().get("savesWritten", 0) > written)
        folder = os.path.join(context.scratch, "after-sound-switch")
        page.saves(folder)
        before = context.native.values(folder)

        # A second tab plays without saving, and says so.
        first = page.driver.current_window_handle
        page.new_tab()
        home(page, site.url)
        check(page.state().get("saving") is False, "the second tab saves")
        check(page.js("return !document.getElementById('notice').hidden;"),
              "the second tab does not say that it plays without saving")
        context.save(page.page_picture(), "second-tab")
        toggle_sound(page)
        check(page.state().get("savesWritten", 0) == 0, "the second tab wrote the saves")
        page.driver.close()

        # A full quota: the browser refuses the write (emulated: Chromium's quota override does not
        # hold back IndexedDB's writes), the page says so, and the last good save stays.
        page.driver.switch_to.window(first)
        page.js(REFUSE_WRITES)
        page.logs()
        toggle_sound(page)
        page.wait("a refused write", lambda: page.state().get("saveErrors", 0) > 0)
        check(any("storage is full" in line for line in page.logs()), "no console line says the storage is full")
        page.open(site.url)
        page.wait_layer("KBLMainScene")
        folder, stars = saved_stars(context, page, "after-full-quota")
        check(stars.get(2) == 3, "after the full quota the save holds %s stars for level 2, not 3" % stars.get(2))
        # Every value as before the second tab, but the count of launches (this one's too).
        after = context.native.values(folder)
        changed = sorted(key for key in set(before) | set(after)
                         if key != LAUNCHES and before.get(key) != after.get(key))
        check(not changed, "values tapped in the second tab or under the full quota were kept: %s" % changed)


def test_offline(context):
    """The site installs as an app; after one visit its service worker starts the game with no
    server and a level plays; a new build's files replace the old ones at the next visit."""
    site_copy = os.path.join(context.scratch, "site")
    shutil.copytree(context.site, site_copy)
    with Page(context) as page:
        with Served(site_copy) as site:
            home(page, site.url)
            cache = page.wait("the service worker's copy of the site", lambda: page.js(OFFLINE_COPY), 120)
            # An app the browser can put on the home screen: its manifest whole, nothing missing.
            manifest = page.cdp("Page.getAppManifest")
            check(not manifest["errors"], "the manifest's errors: %s" % manifest["errors"])
            check(manifest["manifest"]["orientation"] == "PORTRAIT" and len(manifest["manifest"]["icons"]) == 3,
                  "the manifest: %s" % manifest["manifest"])
            problems = page.cdp("Page.getInstallabilityErrors")["installabilityErrors"]
            check(not problems, "the site cannot be installed: %s" % problems)
        # The server is gone: the game comes from the worker's cache alone.
        home(page, site.url)
        context.save(page.page_picture(), "offline-home")
        to_level(page, 2)
        context.save(play_solution(page, 2), "offline-level-2-won")

        # A new build on the same address: the next visit after its worker is ready shows it whole.
        with open(os.path.join(site_copy, "index.html"), "a") as f:
            f.write("<!-- the next build -->\n")
        subprocess.run(["/usr/bin/python3", PWA_MAKER, site_copy], check=True)
        with Served(site_copy, port=site.port) as again:
            page.open(again.url)
            page.wait_layer("KBLMainScene")
            page.wait("the new build's worker", lambda: page.js(NEW_WORKER_WAITING), 120)
            page.open(again.url)
            page.wait("the new build's page", lambda: page.js(NEXT_BUILD_PAGE))
            page.wait_layer("KBLMainScene")
            names = page.driver.execute_async_script("caches.keys().then(arguments[0]);")
            check(len(names) == 1 and names[0] != cache, "the caches after the new build: %s (the old one: %s)"
                  % (names, cache))


# The name of the worker's cache once the worker runs and its cache holds every file the site.json lists.
OFFLINE_COPY = """
return (async () => {
  const registration = await navigator.serviceWorker.getRegistration();
  if (!registration || !registration.active || registration.active.state !== 'activated') { return null; }
  const names = await caches.keys();
  if (names.length !== 1) { return null; }
  const cache = await caches.open(names[0]);
  const site = await (await fetch('site.json')).json();
  const files = ['index.html', 'page.js', 'manifest.webmanifest', 'site.json'].concat(
    site.program.map((f) => f.file), site.bundles.map((b) => b.file));
  for (const file of files) { if (!(await cache.match(file))) { return null; } }
  return names[0];
})();"""
# The page is the new build's: its index.html ends with the comment added to it.
NEXT_BUILD_PAGE = """
return !!window.marblewick && Array.from(document.childNodes).concat(Array.from(document.documentElement.childNodes))
  .some((node) => node.nodeType === Node.COMMENT_NODE && node.data.includes('the next build'));"""
NEW_WORKER_WAITING = """
return navigator.serviceWorker.getRegistration().then((r) => !!(r && r.waiting && r.waiting.state === 'installed'));"""
PWA_MAKER = os.path.join(browser.ROOT, "hosts", "web", "pwa", "make_pwa.py")

FEED_SERVER = os.path.join(browser.ROOT, "tools", "feed-server", "serve-feed.py")
FEED_PATH = "/recommend/more_android.json"
# The banner sits in the top-left corner: what a feed may change lies within this box (pixels).
BANNER_AREA = (0, 0, browser.FRAME[0] // 2, browser.FRAME[1] // 4)


class FeedServer:
    """tools/feed-server/serve-feed.py with its example feed on a free port of 127.0.0.1, and the pictures it served."""

    def __enter__(self):
        probe = socket.socket()
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
        probe.close()
        self.process = subprocess.Popen(["/usr/bin/python3", FEED_SERVER, "--port", str(port)],
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        check("Serving" in self.process.stdout.readline(), "the feed server did not start")
        self.url = "http://127.0.0.1:%d%s" % (port, FEED_PATH)
        self.requests = []
        threading.Thread(target=self.read_log, daemon=True).start()
        return self

    def read_log(self):
        for line in self.process.stderr:
            self.requests.append(line)

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait(timeout=10)


def banner_against(web, desktop):
    """(whether the banner's corner of web differs from the desktop's picture, which fetches no
    feed, and whether everything outside that corner is the same)."""
    banner = difference(web, desktop, BANNER_AREA)
    outside = web.copy()
    outside.paste(desktop.crop(BANNER_AREA), BANNER_AREA[:2])
    same = difference(outside, desktop)
    return banner[1] > 0.05, same[0] <= SAME_MEAN and same[1] <= SAME_SHARE


def frozen_home(context, page, name):
    """The home screen's picture at a tick at which the game is stopped: (the tick, the picture)."""
    tick = page.freeze()
    web = page.picture()
    context.save(web, name)
    page.set_hidden(False)
    return tick, web


def test_feed(context):
    """A feed from a local server that allows the page's origin (CORS) shows its picture in the banner."""
    with Served(context.site) as site, FeedServer() as feed, Page(context, feed.url) as page:
        home(page, site.url)
        page.wait("a picture of the feed served", lambda: any(".png" in line and " 200 " in line
                                                               for line in feed.requests))
        end = time.monotonic() + browser.SCREEN_SECONDS
        while True:
            tick, web = frozen_home(context, page, "feed-banner")
            banner, same = banner_against(web, context.native.pictures([tick], context.scratch)[0])
            check(same, "the feed changed the home screen outside the banner")
            if banner:
                break
            check(time.monotonic() < end, "the banner shows no picture of the feed")
        context.save(page.page_picture(), "feed-page")


class HostileFeed(http.server.BaseHTTPRequestHandler):
    """Feeds that must change nothing: /huge (past the feed's cap), /slow (a trickle that never ends),
    /error (HTTP 500), /no-cors (a good feed that does not allow the page's origin)."""
    asked = set()
    stop = threading.Event()

    def do_GET(self):
        HostileFeed.asked.add(self.path)
        cors = self.path != "/no-cors"
        self.send_response(500 if self.path == "/error" else 200)
        self.send_header("Content-Type", "application/json")
        if cors:
            self.send_header("Access-Control-Allow-Origin", "*")
        self.end_headers()
        if self.path == "/huge":
            chunk = b" " * 65536
            for _ in range(64):  # 4 MiB
                self.wfile.write(chunk)
            self.wfile.write(b"{}")
        elif self.path == "/slow":
            self.wfile.write(b'{"apps": [')
            self.wfile.flush()
            while not HostileFeed.stop.wait(0.5):
                pass
        elif self.path == "/no-cors":
            with open(os.path.join(os.path.dirname(FEED_SERVER), "example", "feed.json"), "rb") as f:
                base = "http://%s:%d" % self.server.server_address[:2]
                self.wfile.write(f.read().replace(b"{base}", base.encode()))

    def log_message(self, *args):
        pass


HOSTILE = ["/huge", "/slow", "/error", "/no-cors"]


def test_feed_hostile(context):
    """A huge, slow, failing or CORS-less feed leaves the home screen as the desktop's with no feed."""
    hostile = http.server.ThreadingHTTPServer(("127.0.0.1", 0), HostileFeed)
    hostile.daemon_threads = True
    threading.Thread(target=hostile.serve_forever, daemon=True).start()
    base = "http://127.0.0.1:%d" % hostile.server_address[1]
    try:
        with Served(context.site) as site, Page(context) as page:
            shots = {}
            for path in HOSTILE:
                page.set_feed(base + path)
                home(page, site.url)
                page.wait("the feed " + path + " asked for", lambda: path in HostileFeed.asked)
                shots[path] = frozen_home(context, page, "feed" + path.replace("/", "-"))
        desktop = context.native.pictures([tick for tick, _ in shots.values()], context.scratch)
        for (path, (_, web)), reference in zip(shots.items(), desktop):
            banner, same = banner_against(web, reference)
            check(same and not banner, "the feed %s changed the home screen" % path)
    finally:
        HostileFeed.stop.set()
        hostile.shutdown()
        hostile.server_close()


def test_context_lost(context):
    """A lost WebGL context comes back and the game draws the home screen again, as the desktop does."""
    with Served(context.site) as site, Page(context) as page:
        home(page, site.url)
        page.logs()
        page.js("window.mwLoseContext = document.getElementById('canvas').getContext('webgl')"
                ".getExtension('WEBGL_lose_context'); window.mwLoseContext.loseContext();")
        page.wait("the game told of the lost context", lambda: any("context was lost" in line for line in page.logs()))
        page.js("window.mwLoseContext.restoreContext();")
        page.wait("the game told of the context back", lambda: any("context is back" in line for line in page.logs()))
        page.next_frames(4)
        frozen_against_desktop(context, page, "home-after-lost-context")


AUDIO_RUNNING = "return (window.mwAudioContexts || []).some((c) => c.state === 'running');"


def test_sound(context):
    """No sound before the first touch; after it an AudioContext runs; the page hidden, none runs."""
    with Served(context.site) as site, Page(context) as page:
        home(page, site.url)
        check(not page.js(AUDIO_RUNNING), "sound runs before the first touch")
        page.tap(160, 460)  # the sky: nothing there to tap
        page.wait("a running AudioContext after the first touch (the page's sound)",
                  lambda: page.js(AUDIO_RUNNING), 15)
        page.set_hidden(True)
        page.wait("every AudioContext stopped while the page is hidden", lambda: not page.js(AUDIO_RUNNING), 15)


class Served:
    """with Served(folder) as site: the folder on 127.0.0.1 (site.url) for the block."""

    def __init__(self, folder, handler=None, port=0):
        self.folder = folder
        self.handler = handler
        self.port = port

    def __enter__(self):
        self.server = SiteServer(self.folder, self.handler, self.port)
        self.url = self.server.url
        self.port = self.server.port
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
    with tempfile.TemporaryDirectory(prefix="mw-web-") as scratch:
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
