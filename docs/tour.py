#!/usr/bin/env python3
"""Screenshot tour: drives the headless game through every screen and writes
one picture of each into docs/tour/.

Each screen is one headless run of build/hosts/desktop/marblewick from a fresh
throw-away save folder (prepared with marblewick-save where the screen needs a
state), driven by a script built from the SCREENS table below. Buttons are
tapped at their positions in resources/gameitemposition.plist; the level
buttons, which the level-select screen lays out itself, at the points in
LEVEL_BUTTONS.

The host logs what each picture shows ("screenshot FILE: scene CLASS layers
CLASS ... inside PARENT>CLASS ..."); with --check the tour compares that with
the table, and the stars the save holds after the run and whether the
picture's sky is a day or a night one, and fails when a picture does not show
the screen it names. At the
end it reports the longest frame of any run and the most resident memory.

    docs/tour.py [--build build] [--out docs/tour] [--check] [--only NAME ...] [--jobs N]

Exit status 1 when a run fails (or, with --check, a picture is wrong).
"""

import argparse
import concurrent.futures
import os
import plistlib
import re
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
POSITIONS = os.path.join(ROOT, "resources", "gameitemposition.plist")
SOLUTIONS = os.path.join(ROOT, "resources", "levels", "solutions")

# Ticks (1/60 s) the splash takes to hand over to the home screen, and the
# time a screen is given, once it is on the stage, for what moves in on it
# (sliding panels, the level-select list). A step that needs a screen waits
# for it (await) instead of counting on a tick.
HOME = 560
SETTLE = 120

# The level-select screen's layout (design points): the list's area starts
# at x 50 and its top at y 440; each group is two buttons above three, then a
# plank. Buttons are 60 x 52, the plank 36 high.
LIST_LEFT, LIST_TOP = 50, 440
BUTTON_W, BUTTON_H, PLANK_H = 60, 52, 36
GROUP_TOP, ROW_GAP = 20, 6
ROW_ONE_LEFT, ROW_ONE_GAP = 45, 10
ROW_TWO_LEFT, ROW_TWO_GAP = 15, 5
LEVELS_PER_GROUP = 5
# Groups one and two are on the screen before any scrolling.
FIRST_SCREEN_LEVELS = 10


def level_button(number):
    """Centre of level number's button on the unscrolled level-select screen."""
    if not 1 <= number <= FIRST_SCREEN_LEVELS:
        raise ValueError("level %d is not on the first screen of the level select" % number)
    group, place = divmod(number - 1, LEVELS_PER_GROUP)
    group_height = GROUP_TOP + 2 * BUTTON_H + ROW_GAP + PLANK_H
    first_row = LIST_TOP - group * group_height - GROUP_TOP - BUTTON_H / 2
    if place < 2:
        x = LIST_LEFT + ROW_ONE_LEFT + BUTTON_W / 2 + place * (BUTTON_W + ROW_ONE_GAP)
        return (x, first_row)
    x = LIST_LEFT + ROW_TWO_LEFT + BUTTON_W / 2 + (place - 2) * (BUTTON_W + ROW_TWO_GAP)
    return (x, first_row - BUTTON_H - ROW_GAP)


def wait(ticks):
    return ("wait", ticks)


def await_screen(name):
    """Holds the script until a layer of class name is on the stage (after any
    transition into it), however long the game takes to get there."""
    return ("await", name)


def on(name, ticks=SETTLE):
    """The screen name on the stage and settled for ticks."""
    return [await_screen(name), wait(ticks)]


# The home screen up and taking taps.
HOME_UP = [wait(HOME)] + on("KBLMainScene", 0)


def tap(key):
    """A tap on the button at a position key of gameitemposition.plist."""
    return ("tap", key)


def tap_at(x, y):
    return ("tap_at", (x, y))


def level(number):
    """A tap on a level button of the level-select screen."""
    return ("tap_at", level_button(number))


def back():
    return ("back", None)


def solution(number):
    """The stored solution of level number (resources/levels/solutions/N.taps),
    its ticks counted from this step: "TICK:X,Y" taps, design points."""
    with open(os.path.join(SOLUTIONS, "%d.taps" % number)) as f:
        taps = []
        for word in f.read().split():
            # Every tap is played at its tick here, as a timed solution wants.
            if word == "timed":
                continue
            tick, point = word.split(":")
            x, y = point.split(",")
            taps.append((int(tick), float(x), float(y)))
    return ("taps", taps)


# From the home screen to level n's play field, the level on the stage and at rest.
def to_level(n):
    return HOME_UP + [tap("home_page_btn_play")] + on("KBLMenuScene") + [level(n)] + on("LevelScene")


# Three tries of level 4: the first taps a cage, then plays the solution (two
# stars); the second taps a cage and is given up with the HUD's retry; the
# third shows the guide at the solution's first piece.
LEFT_CAGE = tap_at(60, 45)
HINT_TRY_1 = to_level(4) + [LEFT_CAGE, solution(4)] + on("KBLCompleteScene", 180)
HINT_TRY_2 = HINT_TRY_1 + [tap("complete_btn_retry"), wait(SETTLE), LEFT_CAGE, wait(60)]
HINT_TRY_3 = HINT_TRY_2 + [tap("play_btn_retry"), wait(60)]


# name: the picture's file name; steps: what to do before the picture;
# save: settings written into the save folder before the launch;
# seed: the run's seed (the play screen's scenery is chosen at random);
# scene / layers: the class names the picture must show (every name in
# layers must be one of the scene's layers or a game layer inside one);
# sky: "day" or "night", what the top of the picture must look like;
# stars: {level: stars} the save must hold after the run;
# guide: whether the log must (True) or must not (False) say that the hint's
# guide points at a piece.
SCREENS = [
    dict(name="splash", steps=[wait(1)], layers=["SplashScene"]),
    dict(name="home", steps=HOME_UP, layers=["KBLMainScene"]),
    dict(name="help-1", steps=HOME_UP + [tap("home_page_btn_help")] + on("KBLHelpScene"), layers=["KBLHelpScene"]),
    dict(name="help-2", steps=HOME_UP + [tap("home_page_btn_help")] + on("KBLHelpScene") +
         [tap("help_page_btn_go"), wait(30)], layers=["KBLHelpScene"]),
    dict(name="help-3", steps=HOME_UP + [tap("home_page_btn_help")] + on("KBLHelpScene") +
         [tap("help_page_btn_go"), wait(30), tap("help_page_btn_go"), wait(30)], layers=["KBLHelpScene"]),
    dict(name="options", steps=HOME_UP + [tap("home_page_btn_options"), wait(60)], layers=["KBLMainScene"]),
    # A fresh save: the first group open, every later group behind padlocks.
    dict(name="level-select", steps=HOME_UP + [tap("home_page_btn_play")] + on("KBLMenuScene"),
         layers=["KBLMenuScene"]),
    dict(name="message-box", steps=HOME_UP + [tap("home_page_btn_play")] + on("KBLMenuScene") +
         [level(6)] + on("MessageBoxSceen", 60), layers=["KBLMenuScene", "MessageBoxSceen"]),
    # The seed draws the scenery: 2 a day one, 4 a night one.
    dict(name="play-day", seed=2, steps=to_level(2), layers=["KBLPlayScene", "BackgroundScene", "LevelScene"],
         sky="day"),
    dict(name="play-night", seed=4, steps=to_level(4), layers=["KBLPlayScene", "BackgroundScene", "LevelScene"],
         sky="night"),
    dict(name="pause", seed=2, steps=to_level(2) + [tap("play_btn_pause")] + on("KBLPauseScene", 60),
         layers=["KBLPlayScene", "KBLPauseScene"]),
    # Level 3 played by its stored solution keeps all three lives; the stars
    # fly in within a second and a half of the panel.
    dict(name="win", seed=2, steps=to_level(3) + [solution(3)] + on("KBLCompleteScene", 180),
         layers=["KBLPlayScene", "KBLCompleteScene"], stars={3: 3}),
    # Level 5's heavy cage costs more lives than there are.
    dict(name="fail", steps=to_level(5) + [tap_at(160, 105)] + on("KBLCompleteScene", 60),
         layers=["KBLPlayScene", "KBLCompleteScene"], stars={5: 0}),
    dict(name="hint-try-1", steps=HINT_TRY_1, layers=["KBLPlayScene", "KBLCompleteScene"], stars={4: 2},
         guide=False),
    dict(name="hint-try-2", steps=HINT_TRY_2, layers=["KBLPlayScene", "LevelScene"], guide=False),
    dict(name="hint-try-3", steps=HINT_TRY_3, layers=["KBLPlayScene", "LevelScene"], guide=True),
    # The fifth launch offers the rate prompt.
    dict(name="rate", save={"game_states_play_count": "4"}, steps=HOME_UP + on("KBLRateScene", 30),
         layers=["KBLMainScene", "KBLRateScene"]),
    # Back on the home screen asks whether to leave.
    dict(name="quit", steps=HOME_UP + [back()] + on("QuitLayer", 30), layers=["KBLMainScene", "QuitLayer"]),
]

STARS_LINE = re.compile(r"level (\d+): (\d+)")
# Mean brightness of a picture's top half (0-255) from which its sky counts as
# a day one: the night sceneries stay below 90 (the lit ones), the day ones above 170.
SKY_THRESHOLD = 130

SHOT_LINE = re.compile(r"screenshot (\S+): (.*)$")
GUIDE_LINE = re.compile(r"hint: level \d+ tap \d+ of \d+ at ")
RUN_LINE = re.compile(r"run: (\d+) ticks, longest frame ([\d.]+) ms \(tick (-?\d+)\)"
                      r"(?:, resident memory ([\d.]+) MB(?: \(peak ([\d.]+) MB\))?)?")


def positions():
    with open(POSITIONS, "rb") as f:
        table = plistlib.load(f)
    out = {}
    for key, value in table.items():
        x, y = value.split(",")
        out[key] = (float(x), float(y))
    return out


def script_for(screen, places, picture):
    """The host script of a screen: its steps, then the picture and the end."""
    tick = 0
    lines = []
    for action, arg in screen["steps"]:
        if action == "wait":
            tick += arg
            continue
        if action == "await":
            # Checked before the input of its tick: the next step comes after it.
            lines.append("%d await %s" % (tick, arg))
            continue
        if action == "tap":
            x, y = places[arg]
            lines.append("%d tap %g %g" % (tick, x, y))
        elif action == "tap_at":
            lines.append("%d tap %g %g" % (tick, arg[0], arg[1]))
        elif action == "back":
            lines.append("%d back" % tick)
        elif action == "taps":
            for at, x, y in arg:
                lines.append("%d tap %g %g" % (tick + at, x, y))
            tick += arg[-1][0] if arg else 0
        tick += 1
    lines.append("%d screenshot %s" % (tick, picture))
    lines.append("%d quit" % tick)
    return "\n".join(lines) + "\n"


def parse_stage(text):
    """'scene S layers A B inside A>C' -> (S, {A, B, C})."""
    words = text.split()
    if len(words) < 3 or words[0] != "scene" or words[2] != "layers":
        return None, set()
    names = set()
    for word in words[3:]:
        if word == "inside":
            continue
        names.add(word.split(">")[-1])
    return words[1], names


def run_screen(screen, places, build, out):
    """Runs one screen; returns (stage text or None, run stats or None, problems,
    {level: stars} the save holds afterwards when the screen names any,
    whether the log says the hint's guide pointed at a piece)."""
    program = os.path.join(build, "hosts", "desktop", "marblewick")
    save_tool = os.path.join(build, "tools", "save", "marblewick-save")
    picture = os.path.join(out, screen["name"] + ".png")
    problems = []
    with tempfile.TemporaryDirectory(prefix="marblewick-tour-") as saves:
        for key, value in screen.get("save", {}).items():
            done = subprocess.run([save_tool, "--dir", saves, "set", key, value], capture_output=True, text=True,
                                  timeout=60)
            if done.returncode != 0:
                problems.append("cannot set %s: %s" % (key, done.stderr.strip()))
        script = os.path.join(saves, "tour.script")
        with open(script, "w") as f:
            f.write(script_for(screen, places, picture))
        command = [program, "--headless", "--writable-dir", saves, "--script", script, "--log", "info",
                   "--seed", str(screen.get("seed", 1))]
        try:
            done = subprocess.run(command, capture_output=True, text=True, timeout=300,
                                  env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
        except subprocess.TimeoutExpired:
            return None, None, problems + ["the game did not end within 300 s"], {}, False
        stars = {}
        if screen.get("stars"):
            listed = subprocess.run([save_tool, "--dir", saves, "stars"], capture_output=True, text=True, timeout=60)
            for line in listed.stdout.splitlines():
                found = STARS_LINE.match(line)
                if found:
                    stars[int(found.group(1))] = int(found.group(2))
    if done.returncode != 0:
        errors = [line for line in done.stderr.splitlines() if " E: " in line]
        problems.append("the game exited with status %d%s" % (done.returncode, ": " + errors[-1] if errors else ""))
    stage = None
    stats = None
    for line in done.stderr.splitlines():
        shot = SHOT_LINE.search(line)
        if shot and shot.group(1) == picture:
            stage = shot.group(2)
        run = RUN_LINE.search(line)
        if run:
            stats = run
    if stage is None:
        problems.append("no picture was taken")
    return stage, stats, problems, stars, GUIDE_LINE.search(done.stderr) is not None


def png_rows(path):
    """The rows of an 8-bit RGBA, non-interlaced PNG (what the host writes) as
    bytes objects, and its width."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    at, width, height, packed = 8, 0, 0, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if (depth, colour, interlace) != (8, 6, 0):
                raise ValueError("not 8-bit RGBA without interlacing")
        elif kind == b"IDAT":
            packed += body
        at += 12 + length
    raw = zlib.decompress(packed)
    stride = width * 4
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for i in range(stride):
            left = row[i - 4] if i >= 4 else 0
            up = previous[i]
            corner = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                row[i] = (row[i] + left) & 255
            elif kind == 2:
                row[i] = (row[i] + up) & 255
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                row[i] = (row[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(row))
        previous = row
    return rows, width


def sky_of(path):
    """"day" or "night": the mean brightness of the picture's top half, on 0-255."""
    rows, width = png_rows(path)
    top = rows[:len(rows) // 2]
    total = sum(sum(row[0::4]) + sum(row[1::4]) + sum(row[2::4]) for row in top)
    return "day" if total / (3 * width * len(top)) >= SKY_THRESHOLD else "night"


def check(screen, stage, stars, guide, picture):
    scene, names = parse_stage(stage or "")
    problems = []
    if scene != screen.get("scene", "mw::Scene"):
        problems.append("scene %s, not %s" % (scene, screen.get("scene", "mw::Scene")))
    missing = [name for name in screen["layers"] if name not in names]
    if missing:
        problems.append("no %s" % " ".join(missing))
    for number, wanted in screen.get("stars", {}).items():
        if stars.get(number) != wanted:
            problems.append("level %d holds %s stars, not %d" % (number, stars.get(number, "no"), wanted))
    if "guide" in screen and guide != screen["guide"]:
        problems.append("the guide %s" % ("did not show" if screen["guide"] else "showed"))
    if screen.get("sky") and stage is not None:
        sky = sky_of(picture)
        if sky != screen["sky"]:
            problems.append("a %s sky, not a %s one" % (sky, screen["sky"]))
    return problems


def main(argv):
    parser = argparse.ArgumentParser(description="Screenshots of every screen of the headless game.")
    parser.add_argument("--build", default=os.path.join(ROOT, "build"), help="the build folder")
    parser.add_argument("--out", default=os.path.join(ROOT, "docs", "tour"), help="where the pictures go")
    parser.add_argument("--check", action="store_true", help="fail when a picture does not show its screen")
    parser.add_argument("--only", nargs="*", help="only these screens")
    parser.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1), help="runs at once")
    args = parser.parse_args(argv)

    os.makedirs(args.out, exist_ok=True)
    places = positions()
    screens = [s for s in SCREENS if not args.only or s["name"] in args.only]
    failed = []
    longest = (0.0, None, None)
    memory = 0.0
    build = os.path.abspath(args.build)
    out = os.path.abspath(args.out)
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        runs = list(pool.map(lambda screen: run_screen(screen, places, build, out), screens))
    for screen, (stage, stats, problems, stars, guide) in zip(screens, runs):
        if args.check:
            problems += check(screen, stage, stars, guide, os.path.join(out, screen["name"] + ".png"))
        print("%-13s %s%s" % (screen["name"], stage or "-", "" if not problems else "  <- " + "; ".join(problems)))
        if problems:
            failed.append(screen["name"])
        if stats:
            if float(stats.group(2)) > longest[0]:
                longest = (float(stats.group(2)), screen["name"], stats.group(3))
            memory = max(memory, float(stats.group(5) or stats.group(4) or 0))
    if longest[1]:
        print("longest frame: %.1f ms (%s, tick %s)" % longest)
    if memory:
        print("resident memory: %.1f MB at most" % memory)
    if failed:
        print("failed: %s" % " ".join(failed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
