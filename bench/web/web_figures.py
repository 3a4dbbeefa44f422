#!/usr/bin/python3
"""Figures of the web version, each against its baseline in the same run:

- the bytes a first visit downloads before the game's first frame (over a
  phone's line of 1.5 MB/s, emulated) and before the home screen, and the
  whole site's, as served (raw) and gzipped (level 6, what a static
  host's compression gives), against the goals of 2.5 MB and 6 MB;
- the time from navigation to the game's first frame (the splash) and to the
  home screen on 127.0.0.1, in a fresh Chromium profile each run (the median
  of --runs), against a bare WebAssembly page that clears one WebGL frame
  (bare_webgl_frame.c, built here with emcc);
- the level tool's simulate of every stored solution under node against the
  native tool (goal: at most 1.5 times as long).

    bench/web/web_figures.py --web BUILD-WEB --native BUILD [--runs N]

A benchmark, not a test: it prints the figures and whether each goal holds.
"""
import argparse
import glob
import gzip
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "hosts", "web"))
import browser  # noqa: E402

MB = 1000.0 * 1000.0
HOME_GOAL = 2.5 * MB
ALL_GOAL = 6.0 * MB
SIMULATE_GOAL = 1.5

# Records, in the page, when the game drew its first frame and when the home screen came.
TIMES = """(() => {
  const watch = () => {
    const state = window.marblewick && window.marblewick.state;
    if (state && state.frames > 0 && window.mwFirstFrameAt === undefined) { window.mwFirstFrameAt = performance.now(); }
    if (state && (state.layers || []).includes('KBLMainScene')) { window.mwHomeAt = performance.now(); return; }
    requestAnimationFrame(watch);
  };
  requestAnimationFrame(watch);
})();"""
# The site's own files that had arrived by a time (the page's clock): [name, ...].
ARRIVED = """const by = arguments[0];
const name = (u) => new URL(u).pathname.replace(/^\\//, '') || 'index.html';
const page = performance.getEntriesByType('navigation')[0];
return [page].concat(performance.getEntriesByType('resource'))
    .filter((e) => e.name.startsWith(location.origin) && e.responseEnd <= by).map((e) => name(e.name));"""


def gzipped(path):
    with open(path, "rb") as f:
        return len(gzip.compress(f.read(), compresslevel=6))


def sizes(site, names):
    names = sorted(set(names))
    raw = sum(os.path.getsize(os.path.join(site, n)) for n in names)
    return raw, sum(gzipped(os.path.join(site, n)) for n in names)


# A phone's line for the bytes' figures: on 127.0.0.1 the files the first frame
# does not wait for may arrive before it all the same.
PHONE_LINE = {"offline": False, "latency": 40, "downloadThroughput": 1500000, "uploadThroughput": 750000}


def timed_visit(scratch, url, done_script, line=None):
    """Opens url in a fresh profile (over line, network conditions, if given); returns what
    done_script gives once it is not null (a list of times), and for each of those times the files
    that had arrived by then."""
    page = browser.Browser(tempfile.mkdtemp(dir=scratch))
    try:
        page.cdp("Page.addScriptToEvaluateOnNewDocument", source=TIMES)
        if line:
            page.cdp("Network.enable")
            page.cdp("Network.emulateNetworkConditions", **line)
        page.driver.get(url)
        value = page.wait("the page's figures", lambda: page.js(done_script), 120)
        return value, [page.js(ARRIVED, at) for at in value]
    finally:
        page.quit()


def bare_page(scratch):
    folder = os.path.join(scratch, "bare")
    os.makedirs(folder)
    subprocess.run(["emcc", "-O2", os.path.join(HERE, "bare_webgl_frame.c"), "-o", os.path.join(folder, "bare.js"),
                    "-sENVIRONMENT=web"], check=True, env=dict(os.environ, NODE_PATH="/usr/share/nodejs"))
    with open(os.path.join(folder, "index.html"), "w") as f:
        f.write('<!DOCTYPE html><html><body><canvas id="canvas" width="390" height="585"></canvas>'
                '<script src="bare.js"></script></body></html>\n')
    return folder


def simulate_all(command, levels, resources):
    """Seconds to simulate every stored solution with command (a list), one process each."""
    start = time.monotonic()
    for taps_file in sorted(glob.glob(os.path.join(levels, "solutions", "*.taps"))):
        number = os.path.basename(taps_file)[:-len(".taps")]
        with open(taps_file) as f:
            taps = f.read().strip()
        done = subprocess.run(command + ["simulate", os.path.join(levels, number + ".txt"), "--taps", taps, "--json",
                                         "--resources", resources], capture_output=True, text=True)
        if done.returncode != 0 or '"stars": 3' not in done.stdout.replace('"stars":3', '"stars": 3'):
            sys.exit("level %s did not win three stars: %s %s" % (number, done.stdout, done.stderr))
    return time.monotonic() - start


def starts(command, count):
    """Seconds for count starts of command that do no work (--help)."""
    start = time.monotonic()
    for _ in range(count):
        subprocess.run(command + ["--help"], capture_output=True, check=True)
    return time.monotonic() - start


def verdict(ok):
    return "goal met" if ok else "GOAL MISSED"


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--web", default=os.path.join(ROOT, "build-web"), help="the web build (its site/ and tools/)")
    parser.add_argument("--native", default=os.path.join(ROOT, "build-release"), help="a native build")
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args(argv)
    site = os.path.join(args.web, "site")
    levels = os.path.join(ROOT, "resources", "levels")
    resources = os.path.join(args.native, "assets")

    with tempfile.TemporaryDirectory(prefix="marblewick-web-figures-") as scratch:
        served = browser.SiteServer(site)
        bare = bare_page(scratch)
        bare_served = browser.SiteServer(bare)
        try:
            game_times = ("return window.mwHomeAt === undefined ? null : "
                          "[window.mwFirstFrameAt, window.mwHomeAt];")
            _, arrived = timed_visit(scratch, served.url, game_times, PHONE_LINE)
            game, bare_times = [], []
            for _ in range(args.runs):
                times, _ = timed_visit(scratch, served.url, game_times)
                game.append(times)
                bare_at, _ = timed_visit(scratch, bare_served.url,
                                         "return window.bareFrameAt ? [window.bareFrameAt] : null;")
                bare_times.append(bare_at[0])
        finally:
            served.stop()
            bare_served.stop()

    everything = [os.path.relpath(os.path.join(d, f), site) for d, _, files in os.walk(site) for f in files]
    # The first frame waits for what the home screen needs; the rest of the game's files arrive
    # in the background during the splash, before the home screen shows.
    first_raw, first_gz = sizes(site, [n for n in arrived[0] if os.path.isfile(os.path.join(site, n))])
    home_raw, home_gz = sizes(site, [n for n in arrived[1] if os.path.isfile(os.path.join(site, n))])
    all_raw, all_gz = sizes(site, everything)
    first = statistics.median(t[0] for t in game)
    home = statistics.median(t[1] for t in game)
    bare_ms = statistics.median(bare_times)
    print("over a line of 1.5 MB/s:")
    print("bytes to the first frame (all the home screen needs): %.2f MB raw, %.2f MB gzip (%s raw, %s gzip; "
          "goal at most 2.5 MB)" % (first_raw / MB, first_gz / MB, verdict(first_raw <= HOME_GOAL),
                                    verdict(first_gz <= HOME_GOAL)))
    print("bytes arrived by the home screen (the rest loads during the splash): %.2f MB raw, %.2f MB gzip"
          % (home_raw / MB, home_gz / MB))
    print("bytes of the whole game:  %.2f MB raw, %.2f MB gzip (%s; goal at most 6 MB)"
          % (all_raw / MB, all_gz / MB, verdict(all_raw <= ALL_GOAL)))
    print("navigation to the first frame (splash): %.0f ms; to the home screen: %.0f ms; "
          "bare WebAssembly page, one cleared WebGL frame: %.0f ms (medians of %d runs)"
          % (first, home, bare_ms, args.runs))

    node_tool = os.path.join(args.web, "tools", "marblewick-level.js")
    native_tool = os.path.join(args.native, "tools", "level", "marblewick-level")
    for tool in (node_tool, native_tool):
        if not os.path.isfile(tool):
            sys.exit("missing: " + tool)
    node = "/usr/bin/node"  # Debian's, which the tool was built for
    count = len(glob.glob(os.path.join(levels, "solutions", "*.taps")))
    native_s = simulate_all([native_tool], levels, resources)
    node_s = simulate_all([node, node_tool], levels, resources)
    native_start = starts([native_tool], count)
    node_start = starts([node, node_tool], count)
    ratio = node_s / native_s
    work_ratio = (node_s - node_start) / max(1e-6, native_s - native_start)
    print("simulate of the %d stored solutions, one process each: node %.2f s, native %.2f s, ratio %.2f (%s; "
          "goal at most 1.5)" % (count, node_s, native_s, ratio, verdict(ratio <= SIMULATE_GOAL)))
    print("  of which the programs' starts (--help): node %.2f s, native %.2f s; the simulations alone: node %.2f s, "
          "native %.2f s, ratio %.2f (%s)" % (node_start, native_start, node_s - node_start, native_s - native_start,
                                              work_ratio, verdict(work_ratio <= SIMULATE_GOAL)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
