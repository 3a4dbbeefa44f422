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
the table and fails when a picture does not show the screen it names. At the
end it reports the longest frame of any run and the most resident memory.

    docs/tour.py [--build build] [--out docs/tour] [--check] [--only NAME ...] [--jobs N]

Exit status 1 when a run fails (or, with --check, a picture is wrong).
"""

import argparse
import concurrent.futures
import os
import plistlib
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
POSITIONS = os.path.join(ROOT, "resources", "gameitemposition.plist")

# Ticks (1/60 s) the splash takes to hand over to the home screen, and the
# time given to a screen to come on (transitions, sliding panels).
HOME = 560
SETTLE = 120

# Centres of the level buttons on the level-select screen, design points:
# the screen's own layout (first group: two buttons above three).
LEVEL_BUTTONS = {
    3: (95, 324),
    5: (225, 324),
    2: (195, 390),
    6: (125, 234),
}


def wait(ticks):
    return ("wait", ticks)


def tap(key):
    """A tap on the button at a position key of gameitemposition.plist."""
    return ("tap", key)


def tap_at(x, y):
    return ("tap_at", (x, y))


def level(number):
    """A tap on a level button of the level-select screen."""
    return ("tap_at", LEVEL_BUTTONS[number])


def back():
    return ("back", None)


# From the home screen to level n's play field.
def to_level(n):
    return [wait(HOME), tap("home_page_btn_play"), wait(SETTLE), level(n), wait(SETTLE)]


# name: the picture's file name; steps: what to do before the picture;
# save: settings written into the save folder before the launch;
# seed: the run's seed (the play screen's scenery is chosen at random);
# scene / layers: the class names the picture must show (every name in
# layers must be one of the scene's layers or a game layer inside one).
SCREENS = [
    dict(name="splash", steps=[wait(1)], layers=["SplashScene"]),
    dict(name="home", steps=[wait(HOME)], layers=["KBLMainScene"]),
    dict(name="help-1", steps=[wait(HOME), tap("home_page_btn_help"), wait(SETTLE)], layers=["KBLHelpScene"]),
    dict(name="help-2", steps=[wait(HOME), tap("home_page_btn_help"), wait(SETTLE), tap("help_page_btn_go"),
                               wait(30)], layers=["KBLHelpScene"]),
    dict(name="help-3", steps=[wait(HOME), tap("home_page_btn_help"), wait(SETTLE), tap("help_page_btn_go"),
                               wait(30), tap("help_page_btn_go"), wait(30)], layers=["KBLHelpScene"]),
    dict(name="options", steps=[wait(HOME), tap("home_page_btn_options"), wait(60)], layers=["KBLMainScene"]),
    dict(name="level-select", steps=[wait(HOME), tap("home_page_btn_play"), wait(SETTLE)], layers=["KBLMenuScene"]),
    dict(name="message-box", steps=[wait(HOME), tap("home_page_btn_play"), wait(SETTLE), level(6), wait(60)],
         layers=["KBLMenuScene", "MessageBoxSceen"]),
    dict(name="level-day", seed=1, steps=to_level(2), layers=["KBLPlayScene", "BackgroundScene", "LevelScene"]),
    dict(name="level-night", seed=2, steps=to_level(2), layers=["KBLPlayScene", "BackgroundScene", "LevelScene"]),
    dict(name="pause", steps=to_level(2) + [tap("play_btn_pause"), wait(60)],
         layers=["KBLPlayScene", "KBLPauseScene"]),
    # Level 3 is won with one tap on its bomb; its only cage keeps all three lives.
    dict(name="win", steps=to_level(3) + [tap_at(200, 45), wait(900)],
         layers=["KBLPlayScene", "KBLCompleteScene"]),
    # Level 5's heavy cage costs more lives than there are.
    dict(name="fail", steps=to_level(5) + [tap_at(160, 105), wait(240)],
         layers=["KBLPlayScene", "KBLCompleteScene"]),
    # The fifth launch offers the rate prompt.
    dict(name="rate", save={"game_states_play_count": "4"}, steps=[wait(HOME)],
         layers=["KBLMainScene", "KBLRateScene"]),
]

SHOT_LINE = re.compile(r"screenshot (\S+): (.*)$")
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
        if action == "tap":
            x, y = places[arg]
            lines.append("%d tap %g %g" % (tick, x, y))
        elif action == "tap_at":
            lines.append("%d tap %g %g" % (tick, arg[0], arg[1]))
        elif action == "back":
            lines.append("%d back" % tick)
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
    """Runs one screen; returns (stage text or None, run stats or None, problems)."""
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
            return None, None, problems + ["the game did not end within 300 s"]
    if done.returncode != 0:
        problems.append("the game exited with status %d" % done.returncode)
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
    return stage, stats, problems


def check(screen, stage):
    scene, names = parse_stage(stage or "")
    problems = []
    if scene != screen.get("scene", "mw::Scene"):
        problems.append("scene %s, not %s" % (scene, screen.get("scene", "mw::Scene")))
    missing = [name for name in screen["layers"] if name not in names]
    if missing:
        problems.append("no %s" % " ".join(missing))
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
    for screen, (stage, stats, problems) in zip(screens, runs):
        if args.check:
            problems += check(screen, stage)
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
