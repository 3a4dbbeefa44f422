"""What the browser tests share: the site served on 127.0.0.1, Debian's
Chromium headless as a phone (390 x 844 CSS pixels at a pixel ratio of 3,
touch) driven through chromedriver and the DevTools protocol, the screens the
page's test hook (window.marblewick.state) reports, pictures of the canvas,
and the desktop's pictures of the same screens from the native headless game
(docs/tour.py's steps and script lines).

Runs under /usr/bin/python3 (Debian's python3-selenium and python3-pil).
"""
import base64
import functools
import http.server
import io
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from xml.etree import ElementTree

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
sys.path.insert(0, os.path.join(ROOT, "docs"))
sys.path.insert(0, os.path.join(ROOT, "hosts", "web"))
import serve  # noqa: E402  the site's own server (its file types, no-cache)
import tour  # noqa: E402  the steps, buttons and script lines of the desktop's screenshot tour

try:
    from PIL import Image, ImageChops, ImageStat
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
except ImportError as missing:
    sys.exit("browser tests: %s (install Debian's python3-selenium and python3-pil; run with /usr/bin/python3)"
             % missing)

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
# A phone: CSS pixels and the device pixel ratio.
PHONE = {"width": 390, "height": 844, "pixelRatio": 3.0, "touch": True, "mobile": True}
# The picture the canvas draws at that size: 390 x 585 CSS pixels, letterboxed.
FRAME = (1170, 1755)
DESIGN = (320.0, 480.0)
BLOCK = 10
# The share of blocks that may change between two pictures of a screen at rest.
STILL_SHARE = 0.004
# How long a screen may take to come (the splash alone is about 9 s of game time; CI may be slow).
SCREEN_SECONDS = 90
POSITIONS = tour.positions()


# Keeps every AudioContext the page makes, to read their states.
AUDIO_CONTEXTS = """(() => {
  const Original = window.AudioContext || window.webkitAudioContext;
  window.mwAudioContexts = [];
  if (!Original) { return; }
  const Kept = function (...args) { const context = new Original(...args); window.mwAudioContexts.push(context); return context; };
  Kept.prototype = Original.prototype;
  window.AudioContext = Kept;
  window.webkitAudioContext = Kept;
})();"""


class TestFailure(Exception):
    pass


def check(condition, text):
    if not condition:
        raise TestFailure(text)


class SiteServer:
    """A folder served on 127.0.0.1 on a free port, in a thread, until stop()."""

    def __init__(self, folder, handler=None, port=0):
        handler = handler or functools.partial(serve.Handler, directory=folder)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        self.server.daemon_threads = True
        self.port = self.server.server_address[1]
        self.url = "http://127.0.0.1:%d/" % self.port
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        if self.server is not None:
            self.server.shutdown()
            self.server.server_close()
            self.server = None


def require(path, what):
    if not os.path.exists(path):
        raise TestFailure("%s is missing: %s" % (what, path))


class Browser:
    """Chromium headless as a phone, with a profile of its own in scratch (kept across reloads and tabs)."""

    def __init__(self, scratch, feed_url=""):
        require(CHROMIUM, "Chromium (Debian's chromium)")
        require(CHROMEDRIVER, "chromedriver (Debian's chromium-driver)")
        self.scratch = scratch
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for argument in ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox",
                         "--user-data-dir=" + os.path.join(scratch, "profile"), "--no-first-run",
                         "--no-default-browser-check", "--disable-background-networking", "--disable-sync",
                         "--disable-component-update", "--disable-default-apps", "--disable-extensions",
                         "--disable-dev-shm-usage", "--disable-renderer-backgrounding",
                         "--disable-background-timer-throttling", "--disable-backgrounding-occluded-windows",
                         # Nothing but this machine is reached, whatever a page names.
                         "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1"]:
            options.add_argument(argument)
        options.add_experimental_option("mobileEmulation", {"deviceMetrics": PHONE})
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        # Chromium's own files (its scratch, its certificate store in the home
        # folder, its sockets) go where the test cleans up. Its scratch holds
        # a Unix socket, whose path may have at most 107 characters: a short
        # folder of its own below /tmp, removed with the browser.
        self.socket_folder = tempfile.mkdtemp(prefix="mw-", dir="/tmp")
        environment = dict(os.environ, TMPDIR=self.socket_folder)
        for variable, name in [("HOME", "home"), ("XDG_CONFIG_HOME", "config"), ("XDG_CACHE_HOME", "cache"),
                               ("XDG_DATA_HOME", "data"), ("XDG_RUNTIME_DIR", "runtime")]:
            environment[variable] = os.path.join(scratch, name)
            os.makedirs(environment[variable], mode=0o700)
        service = Service(CHROMEDRIVER, log_path=os.path.join(scratch, "chromedriver.log"), env=environment)
        try:
            self.driver = webdriver.Chrome(service=service, options=options)
        except Exception:
            shutil.rmtree(self.socket_folder, ignore_errors=True)
            raise
        self.driver.set_script_timeout(30)
        self.feed_url = feed_url
        self.scripts = {}  # each tab's scripts run before its pages' own
        self.prepare_tab()
        self.console = []
        self.taps = []

    def prepare_tab(self):
        """Before the scripts of every page of this tab: the feed the site asks for ("" asks for none),
        and a list of the page's AudioContexts (window.mwAudioContexts)."""
        tab = self.driver.current_window_handle
        for identifier in self.scripts.get(tab, []):
            self.cdp("Page.removeScriptToEvaluateOnNewDocument", identifier=identifier)
        self.scripts[tab] = [self.cdp("Page.addScriptToEvaluateOnNewDocument", source=source)["identifier"] for source in (
            "try { localStorage.setItem('marblewick.feedUrl', %s); } catch (e) {}" % repr_js(self.feed_url),
            AUDIO_CONTEXTS)]

    def new_tab(self):
        """Opens another tab of this browser (the same profile and site storage) and turns to it."""
        self.driver.switch_to.new_window("tab")
        self.prepare_tab()

    def set_feed(self, url):
        """The feed the next pages of this tab ask for."""
        self.feed_url = url
        self.prepare_tab()

    def cdp(self, command, **params):
        return self.driver.execute_cdp_cmd(command, params)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def quit(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.socket_folder, ignore_errors=True)

    def open(self, url):
        """Opens url afresh: the game starts from its launch."""
        self.driver.get(url)
        self.taps = []

    def state(self):
        return self.js("return window.marblewick ? window.marblewick.state : null;") or {}

    def logs(self):
        """The console lines since the last call (kept in self.console too)."""
        lines = [entry["message"] for entry in self.driver.get_log("browser")]
        self.console += lines
        return lines

    def wait(self, what, condition, seconds=SCREEN_SECONDS):
        """Polls condition() until it is true; fails naming what did not come and what the page shows."""
        end = time.monotonic() + seconds
        while True:
            value = condition()
            if value:
                return value
            if time.monotonic() > end:
                state = self.state()
                raise TestFailure("%s did not come within %d s (the stage: %s)" % (what, seconds, state.get("stage")))
            time.sleep(0.05)

    def wait_layer(self, name, seconds=SCREEN_SECONDS):
        """Until a layer of class name is on the stage."""
        self.wait("the layer " + name, lambda: name in (self.state().get("layers") or []), seconds)

    def frames(self):
        return self.state().get("frames", 0)

    def next_frames(self, count=2):
        """Until the page has drawn count more frames (input in between lands in separate frames)."""
        start = self.frames()
        self.wait("%d more frames" % count, lambda: self.frames() >= start + count)

    def canvas_box(self):
        """The canvas's box in CSS pixels: left, top, width, height."""
        return self.js("const r = document.getElementById('canvas').getBoundingClientRect();"
                       "return [r.left, r.top, r.width, r.height];")

    def page_point(self, x, y):
        """A design point (320 x 480, origin bottom left) in the page's CSS pixels."""
        left, top, width, height = self.canvas_box()
        return left + x / DESIGN[0] * width, top + (1 - y / DESIGN[1]) * height

    def tap(self, x, y):
        """A finger's tap at a design point, as touch events; kept in self.taps with the game's tick at its end."""
        px, py = self.page_point(x, y)
        self.cdp("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": px, "y": py}])
        self.next_frames(2)
        self.taps.append((self.state().get("ticks", 0), x, y))
        self.cdp("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        self.next_frames(2)

    def set_hidden(self, hidden):
        """The page hidden or shown, as the browser says it when the phone switches apps."""
        self.js("""const hidden = arguments[0];
            Object.defineProperty(document, 'hidden', {configurable: true, get: () => hidden});
            Object.defineProperty(document, 'visibilityState', {configurable: true,
                                                                get: () => (hidden ? 'hidden' : 'visible')});
            document.dispatchEvent(new Event('visibilitychange'));""", hidden)

    def freeze(self):
        """Hides the page, so that the game stops at a tick (the picture stays): that tick."""
        self.set_hidden(True)
        self.next_frames(3)
        return self.state().get("ticks", 0)

    def as_steps(self, last_tick):
        """The taps of this page so far as docs/tour.py steps that end at the game's tick last_tick,
        for the desktop's picture of the same moment."""
        steps, at = [], 0
        for tick, x, y in self.taps:
            steps += [tour.wait(tick - at), tour.tap_at(x, y)]
            at = tick + 1
        return steps + [tour.wait(max(0, last_tick - 1 - at))]

    def tap_button(self, key):
        self.tap(*POSITIONS[key])

    def picture(self):
        """The canvas as the page shows it, in device pixels (RGB)."""
        left, top, width, height = self.canvas_box()
        shot = self.cdp("Page.captureScreenshot", format="png",
                        clip={"x": left, "y": top, "width": width, "height": height, "scale": 1})
        return Image.open(io.BytesIO(base64.b64decode(shot["data"]))).convert("RGB")

    def page_picture(self):
        """The whole page (device pixels, RGB)."""
        shot = self.cdp("Page.captureScreenshot", format="png")
        return Image.open(io.BytesIO(base64.b64decode(shot["data"]))).convert("RGB")

    def wait_still(self, what, box=None, seconds=SCREEN_SECONDS):
        """Until pictures some frames apart stay the same inside box (pixels; default all) twice running:
        what moves on the screen has come to rest. Small things that never stop (a leaf falling, a
        cloud drifting, a star twinkling) change too few blocks to count."""
        previous = self.picture()
        end = time.monotonic() + seconds
        calm = 0
        while True:
            self.next_frames(8)
            current = self.picture()
            calm = calm + 1 if difference(previous, current, box)[1] <= STILL_SHARE else 0
            if calm >= 2:
                return current
            if time.monotonic() > end:
                raise TestFailure("%s did not come to rest within %d s" % (what, seconds))
            previous = current

    def saves(self, folder):
        """Copies the game's save folder (/saves, as the game sees it) into folder; the names copied."""
        files = self.js("""
            const fs = window.Module.marblewickPage.fs;
            const out = {};
            for (const name of fs.readdir('/saves')) {
              const path = '/saves/' + name;
              if (fs.isFile(fs.stat(path).mode)) {
                let text = '';
                for (const byte of fs.readFile(path)) { text += String.fromCharCode(byte); }
                out[name] = btoa(text);
              }
            }
            return out;""")
        os.makedirs(folder, exist_ok=True)
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(base64.b64decode(data))
        return sorted(files)


def repr_js(text):
    return "'" + text.replace("\\", "\\\\").replace("'", "\\'") + "'"


def difference(a, b, box=None):
    """(mean difference of the channels on 0-255, share of the picture's blocks of 10 x 10 pixels
    whose mean differs by more than 24 in some channel). Edges that two rasterisers filter apart
    weigh little in a block; a thing missing, moved or cut off makes whole blocks differ."""
    check(a.size == b.size, "pictures of %s and %s pixels" % (a.size, b.size))
    if box is not None:
        a, b = a.crop(box), b.crop(box)
    mean = sum(ImageStat.Stat(ImageChops.difference(a, b)).mean) / 3.0
    blocks = (max(1, a.size[0] // BLOCK), max(1, a.size[1] // BLOCK))
    diff = ImageChops.difference(a.resize(blocks, Image.BOX), b.resize(blocks, Image.BOX))
    channels = diff.split()
    strongest = ImageChops.lighter(ImageChops.lighter(channels[0], channels[1]), channels[2])
    share = strongest.point(lambda v: 255 if v > 24 else 0).histogram()[255] / float(blocks[0] * blocks[1])
    return mean, share


def design_box(x, y, width, height, frame=FRAME):
    """A box of design points centred on x, y, in a frame's pixels (left, top, right, bottom)."""
    sx, sy = frame[0] / DESIGN[0], frame[1] / DESIGN[1]
    return (int((x - width / 2) * sx), int((DESIGN[1] - y - height / 2) * sy),
            int((x + width / 2) * sx), int((DESIGN[1] - y + height / 2) * sy))


class Native:
    """The desktop game of a native build, headless, for the pictures the web ones are held against."""

    def __init__(self, build):
        self.build = build
        self.program = os.path.join(build, "hosts", "desktop", "marblewick")
        self.save_tool = os.path.join(build, "tools", "save", "marblewick-save")
        require(self.program, "the native game (a native build's hosts/desktop/marblewick)")
        require(self.save_tool, "the native save tool (a native build's tools/save/marblewick-save)")

    def picture(self, steps, scratch, saves=None, seed=1, frame=FRAME):
        """The picture at the end of docs/tour.py steps, from a copy of saves (a folder) or a fresh save."""
        with tempfile.TemporaryDirectory(dir=scratch) as run:
            shot = os.path.join(run, "shot.png")
            script = tour.script_for({"steps": steps}, POSITIONS, shot)
            return self.run(script, [shot], run, saves, seed, frame)[0]

    def pictures(self, ticks, scratch, seed=1, frame=FRAME):
        """Pictures of one untouched run from a fresh save, after each of ticks (as the page counts them)."""
        with tempfile.TemporaryDirectory(dir=scratch) as run:
            shots = [os.path.join(run, "shot-%d.png" % i) for i in range(len(ticks))]
            lines = sorted((max(0, tick - 1), shot) for tick, shot in zip(ticks, shots))
            script = "".join("%d screenshot %s\n" % line for line in lines) + "%d quit\n" % lines[-1][0]
            return self.run(script, shots, run, None, seed, frame)

    def run(self, script_text, shots, run, saves, seed, frame):
        folder = os.path.join(run, "saves")
        os.makedirs(folder)
        for name in os.listdir(saves) if saves else []:
            shutil.copyfile(os.path.join(saves, name), os.path.join(folder, name))
        script = os.path.join(run, "run.script")
        with open(script, "w") as f:
            f.write(script_text)
        done = subprocess.run([self.program, "--headless", "--frame", "%dx%d" % frame, "--writable-dir", folder,
                               "--script", script, "--seed", str(seed), "--log", "warn"],
                              capture_output=True, text=True, timeout=300, env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
        check(done.returncode == 0 and all(os.path.isfile(shot) for shot in shots),
              "the native game did not take its pictures (status %d): %s" % (done.returncode, done.stderr[-2000:]))
        pictures = []
        for shot in shots:
            with Image.open(shot) as image:
                pictures.append(image.convert("RGB"))
        return pictures

    def stars(self, saves):
        """{level: stars} and the locked levels a save folder holds, as marblewick-save reads them."""
        done = subprocess.run([self.save_tool, "--dir", saves, "stars"], capture_output=True, text=True, timeout=60)
        check(done.returncode == 0, "marblewick-save stars failed: " + done.stderr)
        stars, locked = {}, set()
        for line in done.stdout.splitlines():
            found = tour.STARS_LINE.match(line)
            if found:
                stars[int(found.group(1))] = int(found.group(2))
                if "locked" in line:
                    locked.add(int(found.group(1)))
        return stars, locked

    def values(self, saves):
        """{key: value} of the document a save folder holds, as marblewick-save dumps it."""
        done = subprocess.run([self.save_tool, "--dir", saves, "dump"], capture_output=True, text=True, timeout=60)
        check(done.returncode == 0, "marblewick-save dump failed: " + done.stderr)
        return {element.tag: element.text for element in ElementTree.fromstring(done.stdout)}
