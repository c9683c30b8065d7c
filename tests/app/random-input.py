#!/usr/bin/python3
"""Random input on the built program, to look for crashes a planned test does not reach.

Runs on the display in DISPLAY (a private Xvfb: run it under tests/support/with-xvfb.sh and
dbus-run-session), starts openbox and the program with an empty HOME, makes a project of a few
slides with a note each by the keys a user would press, then sends random clicks, double
clicks, right clicks, drags and keys inside the program's windows for the given minutes. The
same seed gives the same choices as long as the same windows are shown; each action is logged
with its number before it is sent, so a crash names the action that met it. A --spot is a tool
clicked after every start and now and then (the timeline's All Slides at 183,948 on a
1920x1080 screen), for the state a plain random click seldom reaches. The program's stderr (sanitizer reports, toolkit
criticals) is kept beside the log, and a crash or exit starts the program again on the saved
project.

  tests/support/with-xvfb.sh dbus-run-session -- tests/app/random-input.py \
      --program build/test/bin/Pellora --seed 3141 --minutes 5 --spot 183,948 --out /tmp/random-3141

The program needs its shipped files beside it: build Pellora, kxhtmlrenderer,
pellora_shipped_library, pellora_icons and pellora_help.

Exit status 1 when the program crashed or a sanitizer reported, 0 otherwise.
"""
import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import time

# Keys that end the session or leave it waiting on something outside (quit, close, print) are
# not sent: the run is about what a user meets while working on the project.
KEYS = [
    "F2", "F2", "F2", "Escape", "Escape", "Return", "Tab", "shift+Tab", "Left", "Right", "Up",
    "Down", "ctrl+Right", "ctrl+Down", "Delete", "BackSpace", "ctrl+z", "ctrl+y", "ctrl+a",
    "ctrl+c", "ctrl+v", "ctrl+x", "ctrl+d", "Home", "End", "Page_Down", "Page_Up", "shift+F10",
    "Menu", "ctrl+s", "space", "a", "b", "1", "ctrl+b", "ctrl+i", "shift+Right", "ctrl+End",
]
FAULTS = re.compile(r"ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer|Gtk-CRITICAL|"
                    r"GLib-GObject-CRITICAL|GLib-CRITICAL|Atk-CRITICAL|Gdk-CRITICAL|SIGSEGV|"
                    r"SUMMARY: (Address|Undefined)")


def run(args, timeout=20):
    try:
        return subprocess.run(args, capture_output=True, text=True, timeout=timeout).stdout.strip()
    except subprocess.TimeoutExpired:
        return ""


def xdo(*args):
    return run(["xdotool", *[str(a) for a in args]])


class Session:
    def __init__(self, opts):
        self.opts = opts
        self.out = opts.out
        self.home = os.path.join(self.out, "home")
        self.project = os.path.join(self.out, "Random.lwproj")
        self.log = open(os.path.join(self.out, "actions.log"), "a", buffering=1)
        self.proc = None
        self.starts = 0
        self.crashes = []

    def note(self, text):
        self.log.write(f"{time.strftime('%H:%M:%S')} {text}\n")

    def start(self, with_project):
        self.starts += 1
        os.makedirs(self.home, exist_ok=True)
        env = dict(os.environ, HOME=self.home)
        env.pop("NO_AT_BRIDGE", None)
        err = open(os.path.join(self.out, f"stderr-{self.starts}.txt"), "w")
        args = [self.opts.program] + ([self.project] if with_project else [])
        self.proc = subprocess.Popen(args, env=env, stdout=err, stderr=subprocess.STDOUT)
        self.note(f"start {self.starts} pid {self.proc.pid} {' '.join(args)}")
        return self.wait_window(r"Pellora$", 300)

    def windows(self):
        if not self.proc:
            return []
        ids = xdo("search", "--onlyvisible", "--pid", self.proc.pid, "--name", ".").split()
        return [int(i) for i in ids]

    def wait_window(self, pattern, seconds):
        end = time.time() + seconds
        while time.time() < end:
            if self.proc.poll() is not None:
                return False
            active = xdo("getactivewindow", "getwindowname")
            if re.search(pattern, active):
                return True
            time.sleep(0.5)
        return False

    def keys(self, *keys):
        xdo("key", "--delay", "80", *keys)

    def menu(self, letter, entry):
        self.keys(f"alt+{letter}")
        time.sleep(self.opts.settle)
        self.keys(entry)
        time.sleep(self.opts.settle)

    def make_project(self):
        self.menu("p", "b")
        if not self.wait_window("Create Blank Project", 120):
            return False
        self.keys("ctrl+a")
        xdo("type", "--delay", "40", "Random")
        self.keys("Tab", "ctrl+a")
        xdo("type", "--delay", "20", self.project)
        self.keys("Return")
        if not self.wait_window(r"Random\.lwproj", 120):
            return False
        for i in range(self.opts.slides):
            self.menu("s", "b")
            self.menu("a", "t")
            self.keys("F2")
            time.sleep(self.opts.settle)
            xdo("type", "--delay", "30", f"Note {i + 1}")
            self.keys("Escape")
            time.sleep(self.opts.settle)
        self.keys("ctrl+s")
        time.sleep(self.opts.settle)
        return os.path.exists(self.project)

    def geometry(self, window):
        text = xdo("getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in text.splitlines() if "=" in line)
        try:
            return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
        except (KeyError, ValueError):
            return None

    def check(self, number):
        """Notes a crash or an exit; True when the program still runs."""
        if self.proc.poll() is None:
            return True
        code = self.proc.returncode
        self.note(f"exit {code} after action {number}")
        if code != 0:
            self.crashes.append((self.starts, number, code))
        return False

    def click_spots(self):
        for spot in self.opts.spot:
            self.note(f"spot {spot}")
            x, y = spot.split(",")
            xdo("mousemove", x, y, "click", 1)
            time.sleep(self.opts.settle)

    def act(self, rng, number):
        if self.opts.spot and rng.random() < 0.02:
            spot = rng.choice(self.opts.spot)
            self.note(f"{number} spot {spot}")
            x, y = spot.split(",")
            xdo("mousemove", x, y, "click", 1)
            return
        windows = self.windows()
        if not windows:
            self.note(f"{number} no window")
            time.sleep(1)
            return
        # Mostly the largest window (the project window), now and then a dialog or popup.
        rects = [(w, self.geometry(w)) for w in windows]
        rects = [(w, r) for w, r in rects if r and r[2] > 20 and r[3] > 20]
        if not rects:
            time.sleep(0.5)
            return
        rects.sort(key=lambda wr: wr[1][2] * wr[1][3], reverse=True)
        window, (x, y, w, h) = rects[0] if rng.random() < 0.7 or len(rects) == 1 else rng.choice(rects[1:])
        px, py = x + rng.randrange(w), y + rng.randrange(h)
        kind = rng.choices(["click", "double", "right", "drag", "key", "type"], [45, 10, 6, 12, 22, 5])[0]
        if kind == "click":
            self.note(f"{number} click {px} {py}")
            xdo("mousemove", px, py, "click", 1)
        elif kind == "double":
            self.note(f"{number} double {px} {py}")
            xdo("mousemove", px, py, "click", "--repeat", 2, "--delay", 60, 1)
        elif kind == "right":
            self.note(f"{number} right {px} {py}")
            xdo("mousemove", px, py, "click", 3)
        elif kind == "drag":
            qx, qy = x + rng.randrange(w), y + rng.randrange(h)
            self.note(f"{number} drag {px} {py} {qx} {qy}")
            xdo("mousemove", px, py, "mousedown", 1, "mousemove", (px + qx) // 2, (py + qy) // 2,
                "mousemove", qx, qy, "mouseup", 1)
        elif kind == "key":
            key = rng.choice(KEYS)
            self.note(f"{number} key {key}")
            self.keys(key)
        else:
            text = "".join(rng.choice("abc xyz 123") for _ in range(rng.randrange(1, 12)))
            self.note(f"{number} type {text!r}")
            xdo("type", "--delay", "20", text)
        time.sleep(rng.uniform(0.02, self.opts.pause))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True)
    parser.add_argument("--seed", type=int, required=True)
    parser.add_argument("--minutes", type=float, default=5)
    parser.add_argument("--out", required=True)
    parser.add_argument("--slides", type=int, default=4)
    parser.add_argument("--settle", type=float, default=1.5, help="seconds after each setup step")
    parser.add_argument("--spot", action="append", default=[], metavar="X,Y",
                        help="a point (a tool such as the timeline's All Slides) clicked after each start "
                             "and now and then among the random actions")
    parser.add_argument("--pause", type=float, default=0.4, help="longest pause after an action")
    opts = parser.parse_args()
    if os.path.exists(opts.out):
        shutil.rmtree(opts.out)
    os.makedirs(opts.out)

    wm = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(2)
    session = Session(opts)
    rng = random.Random(opts.seed)
    session.note(f"seed {opts.seed} minutes {opts.minutes} load {os.getloadavg()[0]:.1f}")
    if not session.start(False) or not session.make_project():
        session.note("setup failed")
        print("setup failed; see", opts.out, file=sys.stderr)
    session.click_spots()
    run(["import", "-window", "root", os.path.join(opts.out, "setup.png")], 60)
    end = time.time() + opts.minutes * 60
    number = 0
    while time.time() < end:
        if not session.check(number):
            if not session.start(os.path.exists(session.project)):
                session.check(number)
            else:
                time.sleep(5)
                session.click_spots()
            continue
        number += 1
        session.act(rng, number)
    session.note(f"end after {number} actions load {os.getloadavg()[0]:.1f}")
    if session.proc and session.proc.poll() is None:
        session.proc.terminate()
        try:
            session.proc.wait(60)
        except subprocess.TimeoutExpired:
            session.proc.kill()
    wm.terminate()

    faults = []
    for name in sorted(os.listdir(opts.out)):
        if name.startswith("stderr-"):
            with open(os.path.join(opts.out, name), errors="replace") as f:
                faults += [f"{name}: {line.rstrip()}" for line in f if FAULTS.search(line)]
    print(f"seed {opts.seed}: {number} actions, {session.starts} starts, crashes {session.crashes}")
    for line in faults:
        print(line)
    return 1 if session.crashes or any("Sanitizer" in l or "runtime error" in l for l in faults) else 0


if __name__ == "__main__":
    sys.exit(main())
