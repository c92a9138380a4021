#!/usr/bin/env python3
"""The desktop program on a real X server: each case starts its own Xvfb, the openbox window
manager and the real tarnwick binary in a temporary home, drives it with xdotool as a person
would (keys, clicks, drags) and checks what a person would see or keep: the window, the files
written, screenshot pixels. Every process it starts is ended on every path.

    desktop_test.py --list               the case names
    desktop_test.py CASE TARNWICK CLI    runs one case

TARNWICK_DESKTOP_ATTEMPTS (default 2) is how many fresh desktops a failing case gets;
TARNWICK_DESKTOP_KEEP keeps a screenshot of each failure.
"""

import os
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.parse

MAIN_TITLE_SUFFIX = " - Tarnwick"
SCREEN = (1280, 1024)


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def poll(what, probe, timeout=20.0, interval=0.05):
    """Calls probe until it returns something true; its value, or Failure after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(interval)


def unused_loopback_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Desktop:
    """Xvfb, openbox and one run of the program, in a temporary home."""

    def __init__(self, tarnwick, cli, settings="", args=(), animate=False):
        self.tarnwick = tarnwick
        self.cli = cli
        self.settings = settings
        self.args = list(args)
        self.animate = animate
        self.procs = []
        self.app = None
        self.home = tempfile.mkdtemp(prefix="tarnwick-desktop-")
        self.display = None

    # --- lifetime -------------------------------------------------------------------------

    def __enter__(self):
        try:
            self._start_x()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def _spawn(self, argv, env=None, log=None):
        out = open(os.path.join(self.home, log), "wb") if log else subprocess.DEVNULL
        p = subprocess.Popen(argv, env=env, stdout=out, stderr=subprocess.STDOUT,
                             stdin=subprocess.DEVNULL, start_new_session=True)
        self.procs.append(p)
        return p

    def _start_x(self):
        read_fd, write_fd = os.pipe()
        try:
            xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                 "%dx%dx24" % SCREEN, "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                stdin=subprocess.DEVNULL, start_new_session=True)
            self.procs.append(xvfb)
            os.close(write_fd)
            write_fd = -1
            text = b""
            deadline = time.monotonic() + 20
            while not text.endswith(b"\n"):
                left = deadline - time.monotonic()
                check(left > 0 and xvfb.poll() is None, "Xvfb did not start")
                ready, _, _ = select.select([read_fd], [], [], left)
                if ready:
                    chunk = os.read(read_fd, 64)
                    check(chunk, "Xvfb did not name its display")
                    text += chunk
        finally:
            os.close(read_fd)
            if write_fd >= 0:
                os.close(write_fd)
        self.display = ":" + text.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.display)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        # openbox runs its start-up command once it is fully set up, key bindings included;
        # a key sent before that would be lost.
        ready = os.path.join(self.home, "openbox-ready")
        wm = self._spawn(["openbox", "--sm-disable", "--startup", "touch " + ready],
                         env=self.env, log="openbox.log")
        poll("the window manager", lambda: wm.poll() is None and os.path.exists(ready))

    def close(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                try:
                    os.killpg(p.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for p in reversed(self.procs):
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(p.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                p.wait()
            # The web engine's helpers are in the program's group and may outlive it.
            try:
                os.killpg(p.pid, signal.SIGKILL)
            except (ProcessLookupError, PermissionError):
                pass
        self.procs = []
        if os.environ.get("TARNWICK_DESKTOP_KEEP"):
            print("kept", self.home)
        else:
            shutil.rmtree(self.home, ignore_errors=True)

    # --- the program ------------------------------------------------------------------------

    def path(self, name):
        return os.path.join(self.home, name)

    def config_path(self):
        return os.path.join(self.home, "config", "Tarnwick", "Tarnwick.conf")

    def start(self, wait_window=True, keep_settings=False):
        """keep_settings: the run starts on the settings file an earlier run left."""
        os.makedirs(os.path.dirname(self.config_path()), exist_ok=True)
        if not keep_settings:
            with open(self.config_path(), "w") as f:
                # Nothing of a run leaves the machine: the vendor server is a closed local
                # port, or one the case started on loopback.
                server = getattr(self, "server", None) or (
                    "http://127.0.0.1:%d/" % unused_loopback_port())
                f.write("[Online]\nServer=%s\nPingHosts=127.0.0.1\n" % server)
                f.write("[size]\nanimate=%d\n" % (1 if self.animate else 0))
                f.write(self.settings)
        env = dict(self.env, HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                   TARNWICK_SPLASH_MS="50", XDG_RUNTIME_DIR=self.home)
        if os.geteuid() == 0:
            # As root the web engine only starts without its sandbox.
            env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
        self.app = self._spawn([self.tarnwick] + self.args, env=env, log="tarnwick.log")
        if not wait_window:
            return None
        self.window = poll("the main window", lambda: self.find_window(MAIN_TITLE_SUFFIX),
                           timeout=30)
        self.wait_mapped(self.window)
        return self.window

    def log(self):
        try:
            with open(self.path("tarnwick.log"), "rb") as f:
                return f.read().decode(errors="replace")[-3000:]
        except OSError:
            return ""

    def cli_run(self, *args):
        subprocess.run([self.cli] + list(args), check=True, stdout=subprocess.DEVNULL,
                       timeout=60)

    def wait_exit(self, timeout=15):
        try:
            return self.app.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end")

    def running(self):
        return self.app.poll() is None

    # --- X --------------------------------------------------------------------------------

    def x(self, argv, check_rc=True):
        r = subprocess.run(argv, env=self.env, stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, timeout=20)
        if check_rc and r.returncode != 0:
            raise Failure("%s failed" % " ".join(argv))
        return r.stdout

    def xdotool(self, *args, check_rc=True):
        return self.x(["xdotool"] + [str(a) for a in args], check_rc).decode()

    def visible_windows(self, name_regex):
        out = self.xdotool("search", "--onlyvisible", "--name", name_regex, check_rc=False)
        return [w for w in out.split() if w]

    def window_name(self, window):
        return self.xdotool("getwindowname", window, check_rc=False).strip()

    def find_window(self, suffix):
        for w in self.visible_windows(".*"):
            if self.window_name(w).endswith(suffix):
                return w
        return None

    def wait_mapped(self, window):
        poll("the window to be mapped",
             lambda: b"IsViewable" in self.x(["xwininfo", "-id", window], check_rc=False))

    def geometry(self, window):
        """The client's position on the screen and its size."""
        values = {}
        for line in self.x(["xwininfo", "-id", window]).decode().splitlines():
            if ":" in line:
                k, v = line.split(":", 1)
                values[k.strip()] = v.strip()
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                int(values["Width"]), int(values["Height"]))

    def wm_state(self, window):
        return self.x(["xprop", "-id", window, "_NET_WM_STATE"], check_rc=False).decode()

    def focus(self, window=None):
        window = window or self.window
        self.xdotool("windowactivate", "--sync", window, check_rc=False)
        poll("focus", lambda: self.xdotool("getactivewindow", check_rc=False).strip() == window)

    def key(self, *keys, window=None):
        self.focus(window)
        for k in keys:
            self.xdotool("key", "--clearmodifiers", k)

    def click(self, x, y, button=1):
        self.xdotool("mousemove", "--sync", x, y)
        self.xdotool("click", button)

    def screenshot(self, name="shot.png"):
        target = self.path(name)
        self.x(["import", "-display", self.display, "-window", "root", target])
        return target

    def pixels(self, x, y, w, h):
        """Rows of (r, g, b) of a screen rectangle, read through ImageMagick."""
        out = self.x(["import", "-display", self.display, "-window", "root", "-crop",
                      "%dx%d+%d+%d" % (w, h, x, y), "-depth", "8", "rgb:-"])
        check(len(out) == w * h * 3, "the screenshot has the wrong size")
        return [[tuple(out[(r * w + c) * 3:(r * w + c) * 3 + 3]) for c in range(w)]
                for r in range(h)]

    def is_dialog(self, window):
        kind = self.x(["xprop", "-id", window, "_NET_WM_WINDOW_TYPE"], check_rc=False)
        return b"_NET_WM_WINDOW_TYPE_DIALOG" in kind

    def find_dialog(self, title):
        for w in self.visible_windows(".*"):
            if self.window_name(w) == title and self.is_dialog(w):
                return w
        return None

    def modal(self, title="Tarnwick", timeout=10):
        """The dialog of that title (the splash screen has the same name, but is no dialog)."""
        return poll("the %r dialog" % title, lambda: self.find_dialog(title), timeout=timeout)

    def settings_value(self, group, key):
        current = None
        with open(self.config_path()) as f:
            for line in f:
                line = line.strip()
                if line.startswith("[") and line.endswith("]"):
                    current = urllib.parse.unquote(line[1:-1])
                elif current == group and line.startswith(key + "="):
                    return line.split("=", 1)[1]
        return None


# --- the cases ---------------------------------------------------------------------------------

def small_template(d, name="small.qlt", extra=()):
    """A template of 6 x 5 box cells, not grown, that fills part of the page."""
    target = d.path(name)
    d.cli_run("make", "--style", "box", "--cells", "6x5", "--seed", "1", "-o", d.path("made.qlt"))
    d.cli_run("clear", d.path("made.qlt"), "-o", target, *extra)
    return target


def case_starts_maximized(d):
    w = d.start()
    check(d.window_name(w) == "Untitled" + MAIN_TITLE_SUFFIX, "title: " + d.window_name(w))
    poll("the maximized state", lambda: "MAXIMIZED_VERT" in d.wm_state(w)
         and "MAXIMIZED_HORZ" in d.wm_state(w))
    _, _, width, height = d.geometry(w)
    check(width >= SCREEN[0] - 10 and height >= SCREEN[1] - 80,
          "not maximized: %dx%d" % (width, height))


def close_button(d):
    x, y, width, _ = d.geometry(d.window)
    # openbox's title bar lies above the client; its close button is the rightmost one.
    d.click(x + width - 10, max(2, y // 2))


QUIT_WAYS = {
    "close_button": close_button,
    "alt_f4": lambda d: d.key("alt+F4"),
    "file_exit": lambda d: d.key("alt+f", "x"),
    "ctrl_q": lambda d: d.key("ctrl+q"),
}


def panel_drawn(d):
    """The panel's local welcome page has drawn its dark green heading (the web view's first
    page is when its GL drawing starts)."""
    x, y, width, height = d.geometry(d.window)
    strip = d.pixels(x + 300, y + height - 220, 1, 200)
    return any(g > r + 25 and g < 130 and b < g for (r, g, b), in strip)


def quit_case(way, panel=False):
    def run(d):
        path = small_template(d)
        d.args = [path]
        if panel:
            d.settings = "[Ads]\nVISIBLE=1\n"
        d.start()
        if panel:
            poll("the panel's first page", lambda: panel_drawn(d), timeout=30)
            check("MAXIMIZED_VERT" in d.wm_state(d.window), "the window is no longer maximized")
        QUIT_WAYS[way](d)
        check(d.wait_exit() == 0, "the program did not end cleanly")
        # Written on open, and again with the exit's settings.
        check(d.settings_value("Recent File List", "File1") == path,
              "the recent-file list was not kept")
    return run


def open_through_dialog(d, path, what):
    """File Open from the keyboard: the path typed into the Open dialog, then Return; waits for
    the window's title to name the file."""
    d.key("ctrl+o")
    dialog = d.modal("Open")
    d.key("ctrl+a", window=dialog)
    d.xdotool("type", "--delay", "2", path)
    d.key("Return", window=dialog)
    name = os.path.basename(path)
    poll(what, lambda: d.window_name(d.window).startswith(name))


def make_modified(d):
    """Opens a small template and blackens a cell of it with the Blacken tool."""
    path = small_template(d)
    d.args = [path]
    w = d.start()
    with open(path, "rb") as f:
        original = f.read()
    d.key("alt+b")
    x, y, width, height = d.geometry(w)
    # The template sits at the page's top left; its cells are at least a fifth of an inch.
    d.click(x + 120, y + 140)
    poll("the modified marker", lambda: d.window_name(w) == "small.qlt*" + MAIN_TITLE_SUFFIX,
         timeout=5)
    return path, original


def check_centred(d, box, over):
    """box's middle within a few pixels of the middle of the rectangle over."""
    bx, by, bw, bh = d.geometry(box)
    ox, oy, ow, oh = over
    dx, dy = abs(bx + bw / 2 - (ox + ow / 2)), abs(by + bh / 2 - (oy + oh / 2))
    check(dx < 60 and dy < 60, "the message box is off the middle by %d, %d" % (dx, dy))


def case_asks_to_save_modified(d):
    path, original = make_modified(d)
    d.key("ctrl+q")
    box = d.modal()
    check_centred(d, box, d.geometry(d.window))
    d.key("Escape", window=box)  # Cancel
    poll("the question to go", lambda: d.find_dialog("Tarnwick") is None, timeout=5)
    time.sleep(0.5)  # a close that went through would end the program within this
    check(d.running(), "Cancel ended the program")
    check(d.find_window(MAIN_TITLE_SUFFIX), "Cancel hid the window")
    close_button(d)
    box = d.modal()
    d.key("alt+n", window=box)
    check(d.wait_exit() == 0, "No did not end the program")
    with open(path, "rb") as f:
        check(f.read() == original, "No changed the file")


def inked_pixels(d, x, y, w, h):
    """Pixels of a screen rectangle that are not white (the caption's small text is grey)."""
    return sum(1 for row in d.pixels(x, y, w, h) for p in row if min(p) < 200)


def scroll_to_the_foot_shows_it(d, how):
    """Wheels the maze to its end: the page's foot, with the caption under the last row of
    cells, comes into view. The band probed lies inside the middle column of cells, clear of
    their walls."""
    x, y, width, height = d.geometry(d.window)
    band = (x + 340, y + height - 100, 200, 60)
    # The walls between the columns of cells show once the page is drawn.
    poll(how + ": the page drawn", lambda: inked_pixels(d, x + 290, y + 400, 500, 1) >= 2,
         timeout=5)
    poll(how + ": the page's top in view", lambda: inked_pixels(d, *band) == 0, timeout=5)
    d.xdotool("mousemove", "--sync", x + 400, y + 300)
    d.xdotool("click", "--repeat", "60", "--delay", "5", "5")
    poll(how + ": the page's foot in view", lambda: inked_pixels(d, *band) > 5, timeout=5)


def tall_page(d, name):
    """Three by two cells on a page far taller than the screen; STOP is the bottom right."""
    target = d.path(name)
    d.cli_run("make", "--style", "box", "--cells", "3x2", "--page", "8000x22000", "--no-fit",
              "--seed", "1", "-o", d.path("made-" + name))
    d.cli_run("clear", d.path("made-" + name), "-o", target)
    return target


def case_scroll_reaches_the_foot_after_open_and_new(d):
    d.settings = "x=8000\ny=22000\ncellx=3\ncelly=2\n"
    first = tall_page(d, "first.qlt")
    second = tall_page(d, "second.qlt")
    d.args = [first]
    d.start()
    # Open over an open document, the name typed into the file dialog.
    open_through_dialog(d, second, "the second document")
    scroll_to_the_foot_shows_it(d, "after Open")
    # File New lays out the settings' page (the Maze Setup sheet answered with OK).
    d.key("ctrl+n")
    sheet = d.modal("Tarnwick Settings")
    d.key("Return", window=sheet)
    poll("the new document", lambda: d.window_name(d.window).startswith("Untitled"))
    scroll_to_the_foot_shows_it(d, "after File New")


def make_and_save(d, path, escape):
    """Opens path, runs Make Maze from its menu, then saves with Ctrl+S; with escape, Escape
    comes first. Returns the saved bytes."""
    with open(path, "rb") as f:
        before = f.read()
    d.args = [path]
    d.start()
    # Maze Options: Maze Setup, Set Printing Pen Width, Apply BMP Mask, Show Mask Gallery,
    # Make Maze.
    d.key("alt+m")
    poll("the Maze Options menu", lambda: d.visible_windows("^$"), timeout=5)
    d.key("Down", "Down", "Down", "Down", "Return")
    if escape:
        d.key("Escape")
    d.key("ctrl+s")

    def saved():
        with open(path, "rb") as f:
            data = f.read()
        return data if data != before else None
    # Shorter than the replay's five seconds (a wall-clock timer, never faster): only Escape
    # lets Save through this soon.
    data = poll("the grown maze saved", saved, timeout=4.5)
    info = subprocess.run([d.cli, "info", path], stdout=subprocess.PIPE, timeout=60).stdout
    check(b'"open": 0' not in info, "no maze was grown")
    d.key("ctrl+q")
    check(d.wait_exit() == 0, "the program did not end")
    return data


def case_escape_finishes_an_animated_make_with_the_same_bytes(d):
    made = d.path("made.qlt")
    d.cli_run("make", "--style", "hex", "--cells", "40x40", "--seed", "7", "-o", made)
    for name in ("animated.qlt", "plain.qlt"):
        d.cli_run("clear", made, "-o", d.path(name))
    d.animate = True
    animated = make_and_save(d, d.path("animated.qlt"), escape=True)
    d.animate = False
    plain = make_and_save(d, d.path("plain.qlt"), escape=False)
    check(animated == plain, "the animated growth saved other bytes than the plain one")


def case_missing_file_at_start_is_said_in_the_middle(d):
    d.args = [d.path("missing.qlt")]
    d.start(wait_window=False)
    box = d.modal(timeout=30)
    check_centred(d, box, (0, 0) + SCREEN)
    d.key("Return", window=box)
    check(d.wait_exit() == 1, "a start-up open that failed should end with status 1")

OWN_PAGE = (246, 243, 234)  # the background of the panel's own page for a missing one


def case_online_command_without_server_keeps_the_maze(d):
    """Check For Program Updates with the server down: the panel's own page says so in a band
    at the bottom, and the maze above stays in view, at once and a few seconds later."""
    path = small_template(d)
    d.args = [path]
    w = d.start()
    time.sleep(1)
    d.key("alt+h")
    time.sleep(0.3)
    d.key("Down", "Down", "Down", "Return")  # About, User Manual, Home Page, Check For...
    poll("the maximized state", lambda: "MAXIMIZED_VERT" in d.wm_state(w))
    time.sleep(0.5)
    x, y, width, height = d.geometry(w)
    height = min(height, SCREEN[1] - y)

    def band():
        rows = d.pixels(x + width // 2, y, 1, height)
        own = [i for i, row in enumerate(rows) if row[0] == OWN_PAGE]
        return own if len(own) > 60 else None

    own = poll("our own page in the panel", band, timeout=20)
    top = min(own)
    check(top > height // 2, "the page covers the maze: it starts at %d of %d" % (top, height))
    time.sleep(3)
    own = band()
    check(own and min(own) > height // 2, "the page grew over the maze")
    # The maze's template is still there above it.
    maze = d.pixels(x + 100, y + 100, 200, 100)
    check(any(px == (0, 0, 0) for row in maze for px in row), "no maze walls in view")


def case_undo_restores_the_template(d):
    """Blacken five cells in one drag, apply a mask, Make Maze, undo three times: the window
    shows the template again and Save writes its bytes."""
    path = small_template(d)
    mask = d.path("mask.bmp")
    # Grey keeps cells, black blackens them: the left quarter goes, the rest can grow.
    d.x(["convert", "-size", "8x8", "xc:gray50", "-fill", "black", "-draw",
         "rectangle 0,0 1,7", "BMP3:" + mask])
    d.args = [path]
    w = d.start()
    with open(path, "rb") as f:
        original = f.read()
    x, y, width, height = d.geometry(w)

    def maze_pixels():
        # Right of the tool bar, whose brush buttons show the chosen tool's state.
        return d.pixels(x + 80, y + 100, min(width, 900) - 80, 400)

    time.sleep(0.5)
    before = maze_pixels()
    d.screenshot("template.png")

    d.key("alt+b")
    row = y + 200
    d.xdotool("mousemove", "--sync", x + 120, row)
    d.xdotool("mousedown", 1)
    # Five of the six columns, a fifth of an inch and more each.
    for step in range(1, 17):
        d.xdotool("mousemove", "--sync", x + 120 + step * 32, row)
    d.xdotool("mouseup", 1)
    poll("the modified marker", lambda: d.window_name(w) == "small.qlt*" + MAIN_TITLE_SUFFIX,
         timeout=5)
    d.screenshot("blackened.png")

    d.key("alt+a")
    dialog = poll("the mask's file dialog", lambda: d.visible_windows("^Open$"), timeout=10)[0]
    time.sleep(0.5)
    d.focus(dialog)
    d.xdotool("type", "--delay", "20", mask)
    # The first Return may only take the completer's suggestion.
    for _ in range(3):
        if not d.visible_windows("^Open$"):
            break
        d.xdotool("key", "--clearmodifiers", "Return")
        time.sleep(0.7)
    time.sleep(0.5)
    d.xdotool("key", "--clearmodifiers", "Return")  # the mask options, as they are
    time.sleep(1.0)
    d.screenshot("masked.png")

    d.focus(w)
    d.key("alt+m")
    time.sleep(0.5)
    d.screenshot("menu.png")
    for _ in range(4):
        d.key("Down")
    d.key("Return")
    time.sleep(1.0)
    d.screenshot("grown.png")
    check(maze_pixels() != before, "Make Maze showed nothing")

    for _ in range(3):
        d.key("ctrl+z")
        time.sleep(0.3)
    poll("the clean title", lambda: d.window_name(w) == "small.qlt" + MAIN_TITLE_SUFFIX,
         timeout=5)
    time.sleep(0.5)
    d.screenshot("undone.png")
    after = maze_pixels()
    check(after == before, "the window does not show the template again")
    d.key("ctrl+s")
    time.sleep(0.5)
    with open(path, "rb") as f:
        check(f.read() == original, "Save did not write the template's bytes")


CURSOR_BLUE = (0, 120, 215)  # the cell cursor's dashes


def dark(p):
    return max(p) < 60


def case_the_keyboard_cursor_reaches_the_squares_between_octagons(d):
    """Octagon-Box cells an inch wide: the arrows walk from the first octagon onto the square
    at its right and Space blackens that square, the small cell, not an octagon. Zoomed in, the
    arrows scroll the cursor into view."""
    target = d.path("octagons.qlt")
    d.cli_run("make", "--style", "octagon-box", "--cells", "4x3", "--no-fit", "--scale", "1000",
              "--seed", "1", "-o", d.path("made.qlt"))
    d.cli_run("clear", d.path("made.qlt"), "-o", target)
    d.args = [target]
    w = d.start()
    x, y, width, height = d.geometry(w)
    time.sleep(0.5)
    d.key("alt+b")
    d.key("Right", "Right")  # shown, then onto the square
    time.sleep(0.3)
    area = (x + 60, y + 60, min(width, 700) - 60, 500)
    before = d.pixels(*area)
    d.key("space")
    poll("the modified marker", lambda: d.window_name(w) == "octagons.qlt*" + MAIN_TITLE_SUFFIX,
         timeout=5)
    time.sleep(0.3)
    d.screenshot("square.png")
    after = d.pixels(*area)
    changed = [(c, r) for r, (a, b) in enumerate(zip(before, after))
               for c, (p, q) in enumerate(zip(a, b)) if dark(q) and not dark(p)]
    check(changed, "Space blackened nothing")
    cols = [c for c, _ in changed]
    rows = [r for _, r in changed]
    # A square is 0.29 of a step across, an octagon 0.71 (about 48 by 80 and 120 by 200
    # pixels on this page).
    wide, tall = max(cols) - min(cols), max(rows) - min(rows)
    check(15 < wide < 75 and 15 < tall < 120 and min(cols) > 60,
          "blackened %dx%d pixels at %d, not the square" % (wide, tall, min(cols)))

    for _ in range(4):
        d.key("ctrl+plus")
    time.sleep(0.3)
    for _ in range(12):
        d.key("Down")
    for _ in range(12):
        d.key("Right")
    time.sleep(0.5)
    d.screenshot("zoomed.png")
    shot = d.pixels(x, y, width, height)
    check(any(p == CURSOR_BLUE for row in shot for p in row), "the cursor is out of view")


def type_into_file_dialog(d, title, path):
    """Types path into the file dialog of that title and presses Return until it goes (the
    first Return may only take the completer's suggestion)."""
    dialog = poll("the %s dialog" % title, lambda: d.visible_windows("^%s$" % title),
                  timeout=10)[0]
    time.sleep(0.5)
    d.focus(dialog)
    d.xdotool("type", "--delay", "20", path)
    for _ in range(4):
        if not d.visible_windows("^%s$" % title):
            return
        d.xdotool("key", "--clearmodifiers", "Return")
        time.sleep(0.7)
    check(not d.visible_windows("^%s$" % title), "the %s dialog stayed open" % title)


def case_export_folder_and_mask_options_outlive_the_run(d):
    """A first run exports into a folder of its own and applies a mask with Invert ticked,
    then quits; the second run's Export writes a bare name into that folder and its Apply
    Mask, confirmed as offered, inverts: the black picture erases the cells."""
    path = small_template(d)
    picture = d.path("black.png")
    d.x(["convert", "-size", "8x8", "xc:black", picture])
    out = d.path("out")
    os.makedirs(out)
    d.args = [path]
    w = d.start()
    d.key("ctrl+shift+e")
    type_into_file_dialog(d, "Export", os.path.join(out, "first.svg"))
    poll("the first export", lambda: os.path.exists(os.path.join(out, "first.svg")))
    d.key("alt+a")
    type_into_file_dialog(d, "Open", picture)
    options = d.modal("Apply Mask")
    time.sleep(0.5)  # a mnemonic before the dialog is ready is lost
    d.key("alt+i", window=options)
    time.sleep(0.5)
    d.key("Return", window=options)
    poll("the masked template", lambda: d.window_name(w) == "small.qlt*" + MAIN_TITLE_SUFFIX,
         timeout=5)
    d.key("ctrl+z")
    poll("the template again", lambda: d.window_name(w) == "small.qlt" + MAIN_TITLE_SUFFIX,
         timeout=5)
    d.key("ctrl+q")
    check(d.wait_exit() == 0, "the first run did not end well")
    check(d.settings_value("Export", "Folder") == out, "Folder=%s" % d.settings_value(
        "Export", "Folder"))
    check(d.settings_value("Mask", "Invert") == "1", "Invert not kept")

    w = d.start(keep_settings=True)
    d.key("ctrl+shift+e")
    type_into_file_dialog(d, "Export", "second.svg")
    poll("the second export in the kept folder",
         lambda: os.path.exists(os.path.join(out, "second.svg")))
    d.key("alt+a")
    type_into_file_dialog(d, "Open", picture)
    options = d.modal("Apply Mask")
    time.sleep(0.5)
    d.screenshot("offered.png")
    d.key("Return", window=options)
    poll("the masked template", lambda: d.window_name(w) == "small.qlt*" + MAIN_TITLE_SUFFIX,
         timeout=5)
    d.key("ctrl+s")
    poll("the saved template", lambda: d.window_name(w) == "small.qlt" + MAIN_TITLE_SUFFIX,
         timeout=5)
    info = subprocess.run([d.cli, "info", path], stdout=subprocess.PIPE, check=True,
                          timeout=30).stdout.decode()
    check('"blackened": 0' in info and '"erased": 0' not in info, "not inverted: " + info)


def case_a_wide_pen_on_small_cells_reads_at_the_actual_size(d):
    """A printing pen of 0.06 inch on Hex cells of about a tenth of an inch: at the actual
    size the window thins the walls to a third of a cell, so the maze is no black square."""
    d.settings = "penwidth=60\n"
    target = d.path("hex.qlt")
    d.cli_run("make", "--style", "hex", "--cells", "60x60", "--seed", "3", "-o", target)
    d.args = [target]
    w = d.start()
    x, y, _, _ = d.geometry(w)
    box = (x + 120, y + 120, 300, 300)
    poll("the maze drawn", lambda: inked_pixels(d, *box) > 300 * 300 * 0.2, timeout=10)
    d.screenshot("actual-size.png")
    ink = inked_pixels(d, *box) / (300 * 300)
    check(ink < 0.7, "%d %% of the maze is ink" % (ink * 100))


def case_a_poster_template_opened_with_fit_off_shows_and_scrolls(d):
    """With Fit To Page off, File Open of a template on a poster page (90 inches square, more
    pixels than a buffer of the whole page may hold), then the wheel down and back up: the
    cells show at each step, never a blank page."""
    d.settings = "Fittopage=0\n"
    target = d.path("poster.qlt")
    d.cli_run("make", "--style", "box", "--cells", "220x220", "--page", "90000x90000",
              "--no-fit", "--scale", "400", "--seed", "1", "-o", d.path("made.qlt"))
    d.cli_run("clear", d.path("made.qlt"), "-o", target)
    w = d.start()
    open_through_dialog(d, target, "the poster")
    x, y, width, height = d.geometry(w)
    box = (x + 100, y + 100, 400, 300)
    poll("the cells at the top", lambda: inked_pixels(d, *box) > 500, timeout=10)
    d.xdotool("mousemove", "--sync", x + width // 2, y + height // 2)
    for button, clicks in (("5", 20), ("5", 60), ("4", 30)):
        d.xdotool("click", "--repeat", clicks, "--delay", "5", button)
        poll("the cells after %s wheel steps" % clicks,
             lambda: inked_pixels(d, *box) > 500, timeout=10)
    d.screenshot("scrolled.png")


def case_a_fitted_template_opened_with_fit_off_shows_all_its_cells(d):
    """With Fit To Page off, File Open of a Hex template laid out to fit its letter page at a
    scale wider than the page (the scale of the settings it was made with): the page shows
    its cells, before and after the wheel takes it to its foot, and Save writes the template's
    own bytes (with the page's scale its cells would have been cut to none)."""
    d.settings = "Fittopage=0\nscale=400\n"
    target = d.path("fitted.qlt")
    d.cli_run("make", "--style", "hex", "--cells", "30x40", "--scale", "9000", "--seed", "1",
              "-o", d.path("made.qlt"))
    d.cli_run("clear", d.path("made.qlt"), "-o", target)
    with open(target, "rb") as f:
        original = f.read()
    w = d.start()
    open_through_dialog(d, target, "the template")
    x, y, width, height = d.geometry(w)
    box = (x + 100, y + 100, 400, 300)
    poll("the cells at the top", lambda: inked_pixels(d, *box) > 500, timeout=10)
    d.xdotool("mousemove", "--sync", x + width // 2, y + height // 2)
    d.xdotool("click", "--repeat", "10", "--delay", "5", "5")
    poll("the cells further down", lambda: inked_pixels(d, *box) > 500, timeout=10)
    d.screenshot("scrolled.png")
    d.key("ctrl+s")
    time.sleep(1.0)
    with open(target, "rb") as f:
        check(f.read() == original, "Save did not write the template's bytes")


GALLERY_HEADER = (47, 93, 80)  # tools/vendor-server's header colour


def case_gallery_template_opens_untitled(d):
    """A changed, saved template; a real click on a template of tools/vendor-server's gallery:
    the question, then the save question (No), and the template opens untitled with the maze in
    view and the news panel at its height; Save asks for a name and the file stays as it was."""
    server = d._spawn([sys.executable, os.path.join(os.path.dirname(__file__), "..", "..",
                                                    "tools", "vendor-server"),
                       "--port", "0", "--cli", d.cli], log="vendor.log")
    d.server = poll("the vendor server", lambda: vendor_address(d), timeout=60)
    check(server.poll() is None, "the vendor server ended")
    d.settings = "[Ads]\nVISIBLE=1\n"
    path, original = make_modified(d)
    w = d.window
    d.key("alt+f")
    time.sleep(0.3)
    d.key("Down", "Down", "Down", "Down", "Return")  # New, Open, Save, Save As, the gallery
    x, y, width, height = d.geometry(w)
    height = min(height, SCREEN[1] - y)

    def header_top():
        column = [row[0] for row in d.pixels(x + width // 2, y, 1, height // 2)]
        return next((i for i, px in enumerate(column) if px == GALLERY_HEADER), None)

    top = poll("the gallery over the window", header_top, timeout=20)
    check(top < 120, "the gallery does not take the window: its header is at %d" % top)
    time.sleep(0.5)
    row = d.pixels(x, y + top + 5, width, 1)[0]
    left = next(i for i, px in enumerate(row) if px == GALLERY_HEADER)
    # The second card's link, "Honeycomb": cards 190 pixels wide, 14 apart, 18 from the left.
    d.click(x + left + 18 + 190 + 14 + 94, y + top + 261)
    question = d.modal()
    d.key("alt+y", window=question)  # Use TEMPLATE as current maze?

    def save_question():
        box = d.find_dialog("Tarnwick")
        return box if box and box != question else None

    d.key("alt+n", window=poll("the save question", save_question, timeout=20))
    poll("the untitled template", lambda: d.window_name(w) == "Untitled*" + MAIN_TITLE_SUFFIX,
         timeout=20)
    poll("the maze back in view", lambda: header_top() is None, timeout=20)
    d.key("ctrl+s")
    d.key("Escape", window=d.modal("Save As"))
    with open(path, "rb") as f:
        check(f.read() == original, "the user's file was changed")


def vendor_address(d):
    try:
        with open(d.path("vendor.log")) as f:
            line = f.readline()
    except OSError:
        return None
    return line.split()[-1] if line.startswith("listening on ") else None


def case_a_key_pressed_during_a_growth_is_refused(d):
    """Ctrl+N pressed while a large Make Maze (no animation) holds the program is refused like
    any command during an operation, not run once it is over."""
    made = d.path("made.qlt")
    d.cli_run("make", "--style", "hex", "--cells", "1000x1000", "--seed", "5", "-o", made)
    path = d.path("large.qlt")
    d.cli_run("clear", made, "-o", path)
    d.args = [path]
    w = d.start()
    d.key("alt+m")
    poll("the Maze Options menu", lambda: d.visible_windows("^$"), timeout=5)
    d.key("Down", "Down", "Down", "Down")
    # Ctrl+N follows Make Maze by a few hundredths of a second, inside the growth.
    d.xdotool("key", "--delay", "30", "Return", "ctrl+n")
    poll("the grown maze", lambda: d.window_name(w) == "large.qlt*" + MAIN_TITLE_SUFFIX,
         timeout=30)
    deadline = time.monotonic() + 1.5
    while time.monotonic() < deadline:
        check(d.find_dialog("Tarnwick") is None and d.find_dialog("Tarnwick Settings") is None,
              "Ctrl+N pressed during the growth ran after it")
        time.sleep(0.1)
    d.key("ctrl+n")  # once it is over, the key works
    box = d.modal()
    d.key("Escape", window=box)


CASES = {
    "gallery_template_opens_untitled": case_gallery_template_opens_untitled,
    "a_key_pressed_during_a_growth_is_refused": case_a_key_pressed_during_a_growth_is_refused,
    "missing_file_at_start_is_said_in_the_middle": case_missing_file_at_start_is_said_in_the_middle,
    "escape_finishes_an_animated_make_with_the_same_bytes":
        case_escape_finishes_an_animated_make_with_the_same_bytes,
    "scroll_reaches_the_foot_after_open_and_new": case_scroll_reaches_the_foot_after_open_and_new,
    "starts_maximized": case_starts_maximized,
    "undo_restores_the_template": case_undo_restores_the_template,
    "a_wide_pen_on_small_cells_reads_at_the_actual_size":
        case_a_wide_pen_on_small_cells_reads_at_the_actual_size,
    "a_fitted_template_opened_with_fit_off_shows_all_its_cells":
        case_a_fitted_template_opened_with_fit_off_shows_all_its_cells,
    "a_poster_template_opened_with_fit_off_shows_and_scrolls":
        case_a_poster_template_opened_with_fit_off_shows_and_scrolls,
    "export_folder_and_mask_options_outlive_the_run":
        case_export_folder_and_mask_options_outlive_the_run,
    "the_keyboard_cursor_reaches_the_squares_between_octagons":
        case_the_keyboard_cursor_reaches_the_squares_between_octagons,
    "online_command_without_server_keeps_the_maze":
        case_online_command_without_server_keeps_the_maze,
    "asks_to_save_modified": case_asks_to_save_modified,
}
for _way in QUIT_WAYS:
    CASES["ends_on_" + _way] = quit_case(_way)
# The web panel on screen: its first page must not bring a closed window back either.
CASES["ends_on_close_button_with_the_panel_shown"] = quit_case("close_button", panel=True)


def main(argv):
    if len(argv) == 2 and argv[1] == "--list":
        print(";".join(sorted(CASES)))
        return 0
    if len(argv) != 4 or argv[1] not in CASES:
        print(__doc__, file=sys.stderr)
        return 2
    for tool in ("Xvfb", "openbox", "xdotool", "xprop", "xwininfo", "import"):
        if not shutil.which(tool):
            print("missing %s: run scripts/install-deps" % tool, file=sys.stderr)
            return 1
    name, tarnwick, cli = argv[1], argv[2], argv[3]
    # A real X server, window manager and program share the machine with every other test:
    # under a heavy load a key can reach a desktop that is not ready for it. A case gets a
    # second run on a fresh desktop; the first failure stays in the log.
    attempts = max(1, int(os.environ.get("TARNWICK_DESKTOP_ATTEMPTS", "2")))
    for attempt in range(1, attempts + 1):
        with Desktop(tarnwick, cli) as d:
            try:
                CASES[name](d)
            except Failure as e:
                print("FAIL %s (run %d of %d): %s" % (name, attempt, attempts, e),
                      file=sys.stderr)
                if os.environ.get("TARNWICK_DESKTOP_KEEP"):
                    d.screenshot("failure.png")
                if d.app is not None:
                    print("--- program output ---\n" + d.log(), file=sys.stderr)
                continue
        print("ok", name if attempt == 1 else "%s (on run %d)" % (name, attempt))
        return 0
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
