"""Drives the audio test page (built into the folder given) in headless
Chromium: no sound before a gesture, the first click starts the AudioContext
and the page pulls frames, a hidden page is suspended and not pulled, a
visible one runs again, and a closed output leaves the page silent. Serves
the folder on 127.0.0.1 itself. Prints what failed and exits 1 on failure."""

import functools
import http.server
import os
import shutil
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def wait_for(driver, script, what, seconds=15.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if driver.execute_script(script):
            return
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


def set_hidden(driver, hidden):
    driver.execute_script(
        "Object.defineProperty(document, 'hidden', {value: arguments[0], configurable: true});"
        "document.dispatchEvent(new Event('visibilitychange'));", hidden)


def check(driver, url):
    driver.get(url)
    wait_for(driver, "return typeof Module !== 'undefined' && Module.calledRun === true", "the program to start")
    state = driver.execute_script("return window.marblewickAudio.state()")
    assert state == "none", "an AudioContext before any gesture: " + state
    assert not driver.execute_script("return window.marblewickAudio.isRunning()")
    assert driver.execute_script("return Module._running()") == 0

    driver.find_element(By.ID, "target").click()
    wait_for(driver, "return window.marblewickAudio.isRunning()", "the first click to start the sound")
    assert driver.execute_script("return Module._running()") == 1, "WebAudioOutput::isRunning disagrees"
    wait_for(driver, "return Module._pulls() > 1", "the page to pull frames")
    frames = driver.execute_script("return Module._lastFrames()")
    assert frames == 2048, "pulled %d frames, not 2048" % frames
    rate = driver.execute_script("return Module._outputRate()")
    context_rate = driver.execute_script("return window.marblewickAudio.rate()")
    assert rate == context_rate, "the source plays at %d, the context at %d" % (rate, context_rate)

    set_hidden(driver, True)
    wait_for(driver, "return window.marblewickAudio.state() === 'suspended'", "a hidden page to suspend")
    time.sleep(0.2)
    before = driver.execute_script("return Module._pulls()")
    time.sleep(0.5)
    after = driver.execute_script("return Module._pulls()")
    assert after == before, "pulled %d times while hidden" % (after - before)
    assert driver.execute_script("return Module._running()") == 0

    set_hidden(driver, False)
    wait_for(driver, "return window.marblewickAudio.isRunning()", "a visible page to run again")
    wait_for(driver, "return Module._pulls() > %d" % after, "pulls after the page is visible again")

    driver.execute_script("Module._closeOutput()")
    assert driver.execute_script("return window.marblewickAudio.state()") == "none"
    driver.find_element(By.ID, "target").click()
    assert driver.execute_script("return window.marblewickAudio.state()") == "none", \
        "a click after the output closed made sound again"


def main():
    folder = sys.argv[1]
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    options = Options()
    options.binary_location = "/usr/bin/chromium"
    # The browser's profile, settings, caches and sockets go into a folder of
    # its own, removed after: none into the home, runtime or temporary
    # folders. Short, as its socket's path must be.
    private = tempfile.mkdtemp(prefix="mw-browser-")
    environment = dict(os.environ)
    for name, place in [("HOME", "home"), ("XDG_CONFIG_HOME", "home/.config"), ("XDG_CACHE_HOME", "home/.cache"),
                        ("XDG_DATA_HOME", "home/.local/share"), ("XDG_RUNTIME_DIR", "runtime"), ("TMPDIR", "tmp")]:
        environment[name] = os.path.join(private, place)
        os.makedirs(environment[name], mode=0o700, exist_ok=True)
    for argument in ["--headless=new", "--no-sandbox", "--autoplay-policy=user-gesture-required",
                     "--disable-gpu", "--mute-audio", "--user-data-dir=" + os.path.join(private, "profile")]:
        options.add_argument(argument)
    try:
        driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver", env=environment), options=options)
        try:
            check(driver, "http://127.0.0.1:%d/index.html" % server.server_address[1])
        except AssertionError as error:
            print("FAILED: %s" % error)
            for entry in driver.get_log("browser"):
                print(entry)
            return 1
        finally:
            driver.quit()
    finally:
        server.shutdown()
        shutil.rmtree(private, ignore_errors=True)
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
