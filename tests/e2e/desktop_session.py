#!/usr/bin/env python3
"""The whole program as an operator drives it.

A private network (unshare -n, loopback only) holds a private desktop: Xvfb, openbox and a real
notification area (trayer). The operator opens the window from the tray icon, starts the server,
clients on loopback join, are refused, chat and leave, the operator sends to a selected member,
hides the window and brings it back from the icon many times over, and closes it. Then the bytes
each client received and the run log's lines are checked. Further runs edit the admission list in
the settings window (also minimised from its title bar), end on a termination signal, hide the
window in each of three ways for a chat line to bring it back, and start at every scale (1, 1.25,
1.5 and 2, by Qt's factor and by the desktop's font resolution).

    desktop_session.py BINARY      run the session (exit 77 when no network namespace is allowed)
"""

import ctypes
import os
import random
import re
import shlex
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

SKIP = 77
CAPTION = "Tavrik Server Edition 1.06"
SERVER_PORT = 5000
SERVER_ENTRY = f"Bob/127.0.0.1/{SERVER_PORT}"
WAIT_SECONDS = 20.0
# The private desktop's screen, in its own pixels.
SCREEN = (1280, 800)
# Hides to the tray and shows from the icon in a row: a late answer of the window manager to one
# of them shows up within a few.
HIDE_SHOW_CYCLES = 30
PR_SET_PDEATHSIG = 1


class Failure(Exception):
    pass


class Skipped(Exception):
    """What this machine lacks for the session (not a fault of the program)."""


def desktop_entry():
    """The installed desktop entry's name (its file name without ".desktop") and its keys: from
    the source tree, or beside this script where a test copied it."""
    name = "tavrik-server"
    here = os.path.dirname(os.path.abspath(__file__))
    for folder in (here, os.path.join(here, "..", "..", "packaging")):
        path = os.path.join(folder, f"{name}.desktop")
        if os.path.exists(path):
            with open(path, encoding="utf-8") as entry:
                keys = dict(line.rstrip("\n").split("=", 1) for line in entry
                            if "=" in line and not line.startswith("#"))
            return name, keys
    raise Failure("no desktop entry to compare with")


def wait_for(what, condition, seconds=WAIT_SECONDS):
    """Polls `condition` until it gives something true, at most `seconds`."""
    deadline = time.monotonic() + seconds
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure(f"timed out waiting for {what}")
        time.sleep(0.05)


def die_with_parent():
    # Nothing started here outlives this script, even when it is killed.
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


class Session:
    """The processes of one private desktop: one environment without the host's desktop (a
    private runtime folder, the log folder as home), each process's output in the log folder,
    each ended by its pid."""

    def __init__(self, log_dir, drop, **settings):
        self.log_dir = log_dir
        self.processes = []
        self.env = dict(os.environ)
        for name in drop + ("SESSION_MANAGER",):
            self.env.pop(name, None)
        runtime = tempfile.mkdtemp(prefix="runtime-", dir=log_dir)
        os.chmod(runtime, 0o700)
        self.env.update(XDG_RUNTIME_DIR=runtime, LC_ALL="C.UTF-8", HOME=log_dir, **settings)

    def start(self, name, argv, cwd=None, pass_fds=()):
        log = open(os.path.join(self.log_dir, f"{name}.log"), "wb")
        process = subprocess.Popen(argv, cwd=cwd, env=self.env, stdout=log,
                                   stderr=subprocess.STDOUT, preexec_fn=die_with_parent,
                                   pass_fds=pass_fds)
        log.close()
        self.processes.append(process)
        return process

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait(timeout=5)


class Desktop(Session):
    """Xvfb, a window manager and a tray."""

    # The program whose windows and tray icon are looked for.
    program = "tavrik-server"

    def __init__(self, log_dir, screen=SCREEN):
        super().__init__(log_dir, ("WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"),
                         QT_QPA_PLATFORM="xcb")
        self.screen = screen

    def run(self, *argv):
        return subprocess.run(argv, env=self.env, capture_output=True, text=True,
                              timeout=WAIT_SECONDS).stdout

    def succeeds(self, *argv):
        return subprocess.run(argv, env=self.env, capture_output=True,
                              timeout=WAIT_SECONDS).returncode == 0

    def open(self):
        self.env["DISPLAY"] = self.start_xvfb()
        # Without openbox's animation a window shown from the tray or minimised stands where it
        # goes as soon as it is mapped: animated, it slides there for a while, visible and
        # active, and a click aimed at it on the way lands elsewhere.
        config = os.path.join(self.log_dir, "openbox-rc.xml")
        with open(config, "w", encoding="utf-8") as rc:
            rc.write('<openbox_config xmlns="http://openbox.org/3.4/rc">'
                     "<theme><animateIconify>no</animateIconify></theme></openbox_config>\n")
        self.start("openbox", ["openbox", "--config-file", config])
        wait_for("the window manager", lambda: self.succeeds("wmctrl", "-m"))
        self.start("trayer", ["trayer", "--edge", "bottom", "--align", "right", "--widthtype",
                              "pixel", "--width", "200", "--height", "32"])
        wait_for("the tray", lambda: '"panel"' in self.run("xwininfo", "-root", "-tree"))

    def start_xvfb(self):
        """Xvfb on a display number of its own; returns the display's name.

        Only Xvfb's lock file (/tmp/.X<n>-lock) keeps two servers off one number: each private
        network has abstract sockets of its own, so binding them proves nothing, and with
        -displayfd Xvfb takes no lock at all. Two servers on one number then share the file
        their keymap is compiled into, and one of them dies of it. So the number is named, from a
        random start, and a number whose lock another server holds is passed over."""
        first = random.randrange(100, 30000)
        for number in range(first, first + 100):
            display = f":{number}"
            xvfb = self.start("xvfb", ["Xvfb", display, "-noreset", "-screen", "0",
                                       f"{self.screen[0]}x{self.screen[1]}x24", "-nolisten",
                                       "tcp"])
            wait_for("Xvfb", lambda: xvfb.poll() is not None
                     or self.succeeds("xdpyinfo", "-display", display))
            if xvfb.poll() is None:
                return display
        raise Failure("Xvfb found no free display number")

    def screenshot(self):
        """The whole screen into the log folder, where a display and ImageMagick are there."""
        if not shutil.which("import") or "DISPLAY" not in self.env:
            return False
        shot = os.path.join(self.log_dir, "screen.png")
        subprocess.run(["import", "-window", "root", shot], env=self.env, capture_output=True,
                       timeout=WAIT_SECONDS)
        return os.path.exists(shot)

    def describe(self):
        """The program's windows as the window manager sees them, and the active one: what a
        failure left on the desktop."""
        lines = [f"active window: {self.active_window()}"]
        for window in self.run("xdotool", "search", "--classname", f"^{self.program}$").split():
            info = self.run("xwininfo", "-id", window)
            name = re.search(r'xwininfo: Window id: \S+ (.*)', info)
            mapped = re.search(r"Map State: (\w+)", info)
            net_state = self.run("xprop", "-id", window, "_NET_WM_STATE").strip()
            lines.append(f"window {window} {name.group(1) if name else ''}: "
                         f"{mapped.group(1) if mapped else '?'}, WM_STATE "
                         f"{self.wm_state(int(window))}, {net_state}")
        return "\n".join(lines)

    # Windows and input.

    def visible_window(self, title):
        found = self.run("xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(title)}$")
        ids = found.split()
        return int(ids[0]) if ids else None

    def wm_state(self, window):
        state = self.run("xprop", "-id", str(window), "WM_STATE")
        match = re.search(r"window state: (\w+)", state)
        return match.group(1) if match else "Withdrawn"

    def tray_icon(self):
        """The centre of the program's icon in trayer's panel, once the panel has laid it out:
        the same place at two looks in a row."""
        places = []

        def settled():
            places.append(self.tray_icon_now())
            return places[-1] if len(places) > 1 and places[-1] == places[-2] else None
        return wait_for("the tray icon", settled)

    def tray_icon_now(self):
        """The centre of the program's icon inside trayer's panel, or None."""
        tree = self.run("xwininfo", "-root", "-tree").splitlines()
        for i, line in enumerate(tree):
            if '"panel"' not in line:
                continue
            depth = len(line) - len(line.lstrip())
            for child in tree[i + 1:]:
                if len(child) - len(child.lstrip()) <= depth:
                    break
                match = re.search(f'"{self.program}"' +
                                  r'.*?(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)', child)
                # Clicks reach the icon only once the tray has mapped it.
                if match and "IsViewable" in self.run("xwininfo", "-id", child.split()[0]):
                    width, height, left, top = map(int, match.groups())
                    return left + width // 2, top + height // 2
        return None

    def frame_origin(self, window):
        """The top-left corner of the window's outer frame, on the screen."""
        return self.frame(window)[:2]

    def frame(self, window):
        """Left, top, width and height of the window's outer frame, on the screen."""
        left, top, width, height = self.geometry(window)
        extents = self.run("xprop", "-id", str(window), "_NET_FRAME_EXTENTS")
        frame = re.search(r"= (\d+), (\d+), (\d+), (\d+)", extents)
        if frame:
            sides = [int(side) for side in frame.groups()]
            return (left - sides[0], top - sides[2], width + sides[0] + sides[1],
                    height + sides[2] + sides[3])
        return left, top, width, height

    def expect_identity(self, window, what):
        """The window names the installed desktop entry as task managers look for it: WM_CLASS's
        class is the entry's StartupWMClass (or, without one, the entry's name), and
        _KDE_NET_WM_DESKTOP_FILE the entry's name."""
        name, keys = desktop_entry()
        wm_class = re.findall(r'"([^"]*)"', self.run("xprop", "-id", str(window), "WM_CLASS"))
        expect(f"the WM_CLASS of {what}", wm_class, [name, keys.get("StartupWMClass", name)])
        desktop_file = self.run("xprop", "-id", str(window), "_KDE_NET_WM_DESKTOP_FILE")
        expect(f"the desktop file of {what}", re.findall(r'"([^"]*)"', desktop_file), [name])

    def program_windows(self):
        return self.run("xdotool", "search", "--onlyvisible", "--classname",
                        f"^{self.program}$").split()

    def choose_from_menu(self, item, pointing, chosen, row=0, rows=1):
        """Right-clicks where `pointing` (xdotool's mousemove arguments) points, then clicks the
        menu's item `row` of `rows` (by default the first); gives what `chosen` gives once it
        took."""
        shown = set(self.program_windows())
        self.run("xdotool", *pointing, "click", "3")
        menu = wait_for("the menu", lambda: set(self.program_windows()) - shown)
        left, top, width, height = self.geometry(int(min(menu)))
        y = top + 10 if rows == 1 else top + height * (2 * row + 1) // (2 * rows)
        self.run("xdotool", "mousemove", str(left + width // 2), str(y), "click", "1")
        return wait_for(item, chosen)

    def geometry(self, window):
        """Left, top, width and height of a window on the screen."""
        info = self.run("xwininfo", "-id", str(window))
        return tuple(int(re.search(pattern + r":\s+(-?\d+)", info).group(1)) for pattern in
                     ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))

    def open_settings(self, window):
        """The settings window, from the pop-up menu of a right-click on a free part of the main
        window, between the handle and the message rows."""
        geometry = self.run("xdotool", "getwindowgeometry", str(window))
        width = int(re.search(r"Geometry: (\d+)x", geometry).group(1))
        free = (round(600 * width / 7995), round(470 * width / 7995))
        return self.choose_from_menu(
            "Setting", ["mousemove", "--window", str(window), str(free[0]), str(free[1])],
            lambda: self.visible_window("Setting"))

    def double_click(self, point):
        self.run("xdotool", "mousemove", str(point[0]), str(point[1]), "click", "--repeat", "2",
                 "--delay", "80", "1")

    def key(self, *keys):
        self.run("xdotool", "key", "--clearmodifiers", *keys)

    def type(self, text):
        self.run("xdotool", "type", "--delay", "30", text)

    def activate(self, window):
        self.run("xdotool", "windowactivate", "--sync", str(window))

    def active_window(self):
        active = self.run("xdotool", "getactivewindow").strip()
        return int(active) if active else None


class Client:
    """A chat client on a loopback address of its own that records the raw bytes it gets."""

    def __init__(self, handle, address):
        self.socket = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.socket.bind((address, 0))
        self.socket.setblocking(False)
        self.address = address
        self.port = self.socket.getsockname()[1]
        self.handle = handle
        self.received = []

    @property
    def entry(self):
        return f"{self.handle}/{self.address}/{self.port}"

    def send(self, text):
        self.socket.sendto(text.encode("cp932"), ("127.0.0.1", SERVER_PORT))

    def collect(self):
        while True:
            try:
                self.received.append(self.socket.recv(65536))
            except BlockingIOError:
                return

    def wait_for(self, count):
        def arrived():
            self.collect()
            return len(self.received) >= count
        wait_for(f"{count} datagrams at {self.handle}", arrived)


def admission_record(address, position=1):
    # A live record: its position as a little-endian 16-bit number, the address in 15 bytes, "/".
    return position.to_bytes(2, "little") + address.encode("ascii").ljust(15, b" ") + b"/"


def log_lines(work_dir):
    with open(os.path.join(work_dir, "Log1.Log"), "rb") as log:
        return log.read().count(b"\r\n")


def expect(what, actual, expected):
    if actual != expected:
        raise Failure(f"{what}:\n  expected {expected!r}\n  actual   {actual!r}")


def expect_end(server, how):
    """The program ends, and normally."""
    try:
        server.wait(timeout=WAIT_SECONDS)
    except subprocess.TimeoutExpired:
        raise Failure(f"the program did not end {how}")
    expect(f"the exit code {how}", server.returncode, 0)


STARTED_CAPTION = f"{CAPTION}(127.0.0.1/{SERVER_PORT})"


def start_server(desktop, icon):
    """Brings the main window up from the tray icon and starts the server as Bob; gives the
    window."""
    desktop.double_click(icon)
    window = wait_for("the main window", lambda: desktop.visible_window(CAPTION))
    wait_for("the main window in the normal state", lambda: desktop.wm_state(window) == "Normal")
    wait_for("the main window to be active", lambda: desktop.active_window() == window)

    # Enter in the handle box moves on to the port box; Enter there starts the server.
    desktop.type("Bob")
    desktop.key("Return")
    desktop.type(str(SERVER_PORT))
    desktop.key("Return")
    box = wait_for("the Server Start box", lambda: desktop.visible_window("Server Start"))
    desktop.activate(box)
    desktop.key("Return")
    wait_for("the Server Start box to close", lambda: desktop.visible_window("Server Start") is None)
    return wait_for("the started caption", lambda: desktop.visible_window(STARTED_CAPTION))


def hide_and_show_cycles(desktop, window, icon):
    """Ctrl+Q, then the double-click on the icon, over and over: each time the window comes back
    normal and active."""
    for cycle in range(1, HIDE_SHOW_CYCLES + 1):
        desktop.key("ctrl+q")
        wait_for(f"the window to hide ({cycle})", lambda: desktop.visible_window(STARTED_CAPTION)
                 is None)
        desktop.double_click(icon)
        wait_for(f"the window back ({cycle})", lambda: desktop.visible_window(STARTED_CAPTION)
                 == window)
        wait_for(f"the window normal ({cycle})", lambda: desktop.wm_state(window) == "Normal")
        wait_for(f"the window active ({cycle})", lambda: desktop.active_window() == window)


def session(binary, work_dir, desktop):
    with open(os.path.join(work_dir, "Entry.ZQV"), "wb") as entries:
        entries.write(admission_record("127.0.0.2"))
    server = desktop.start("tavrik-server", [binary], cwd=work_dir)

    # The load step ends in the tray: an icon, and no window on the screen.
    icon = desktop.tray_icon()
    expect("a window after the load step", desktop.visible_window(CAPTION), None)

    window = start_server(desktop, icon)
    desktop.expect_identity(window, "the main window")

    ann = Client("Ann", "127.0.0.2")
    dan = Client("Dan", "127.0.0.2")
    cy = Client("Cy", "127.0.0.3")
    ann.send("StartByte" + ann.entry)
    ann.wait_for(1)
    cy.send("StartByte" + cy.entry)
    cy.wait_for(1)
    dan.send("StartByte" + dan.entry)
    dan.wait_for(2)
    ann.wait_for(2)
    chat = "Ann >> こんにちは、Bob"
    ann.send(chat)
    dan.send("EndByte" + dan.entry)
    ann.wait_for(3)

    # The focus is in the message box since the start: over the Go button and the transcript to
    # the roster list, Ann's line (the second) selected with the space bar, back to the box.
    desktop.activate(window)
    desktop.key("Tab", "Tab", "Tab", "Down", "space", "Tab")
    desktop.type("Hi Ann")
    desktop.key("Return")
    ann.wait_for(4)
    hide_and_show_cycles(desktop, window, icon)

    # Ctrl+Q hides the window; a datagram brings it back, still minimised (off the screen:
    # trayer is no taskbar), and the icon's double-click brings it up from there.
    desktop.key("ctrl+q")
    wait_for("the window to hide", lambda: desktop.visible_window(STARTED_CAPTION) is None)
    ann.send("Anybody there?")
    wait_for("the window in the taskbar", lambda: desktop.wm_state(window) == "Iconic")
    desktop.double_click(icon)
    wait_for("the window up from minimised", lambda: desktop.wm_state(window) == "Normal")
    wait_for("the window active again", lambda: desktop.active_window() == window)

    # The same after a box: hidden, a join with an entry too long brings the window back
    # minimised and raises "Error 04", a window of its own; once it is answered, the
    # double-click brings the window up as it did before the box.
    desktop.key("ctrl+q")
    wait_for("the window to hide", lambda: desktop.visible_window(STARTED_CAPTION) is None)
    long_entry = Client("A" * 300, "127.0.0.2")
    long_entry.send("StartByte" + long_entry.entry)
    box = wait_for("the Error 04 box", lambda: desktop.visible_window("Error 04"))
    desktop.expect_identity(box, "the Error 04 box")
    wait_for("the window minimised behind the box", lambda: desktop.wm_state(window) == "Iconic")
    # The icon's menu opens while the box is open, and Escape closes it again.
    shown = set(desktop.program_windows())
    desktop.run("xdotool", "mousemove", str(icon[0]), str(icon[1]), "click", "3")
    wait_for("the icon's menu over the box", lambda: set(desktop.program_windows()) - shown)
    desktop.key("Escape")
    wait_for("the icon's menu to close", lambda: set(desktop.program_windows()) == shown)
    desktop.activate(box)
    desktop.key("Return")
    wait_for("the Error 04 box to close", lambda: desktop.visible_window("Error 04") is None)
    desktop.double_click(icon)
    wait_for("the window up after the box", lambda: desktop.wm_state(window) == "Normal")
    wait_for("the window active after the box", lambda: desktop.active_window() == window)
    ann.send("Still there?")
    wait_for("the second chat line in the run log", lambda: log_lines(work_dir) >= 8)

    # Hidden again, and shown by the icon menu's first item. (Openbox focuses every window that
    # appears, so where the focus goes is not checked.)
    desktop.key("ctrl+q")
    wait_for("the window to hide", lambda: desktop.visible_window(STARTED_CAPTION) is None)
    desktop.choose_from_menu("Window Show", ["mousemove", str(icon[0]), str(icon[1])],
                             lambda: desktop.visible_window(STARTED_CAPTION) == window)
    wait_for("the window in the normal state", lambda: desktop.wm_state(window) == "Normal")

    desktop.run("wmctrl", "-i", "-c", hex(window))
    expect_end(server, "when its window was closed")
    ann.wait_for(5)
    for client in (ann, dan, cy):
        client.collect()

    expect("what Ann received", ann.received, [
        b"Server" + SERVER_ENTRY.encode(),
        b"Up" + dan.entry.encode(),
        b"Kill" + dan.entry.encode(),
        b"From Bob >> Hi Ann",
        b"Kill" + SERVER_ENTRY.encode(),
    ])
    expect("what Dan received", dan.received, [
        b"Server" + SERVER_ENTRY.encode(),
        b"Up" + ann.entry.encode(),
    ])
    expect("what Cy received", cy.received, ["×××You Were Refused Conection .".encode("cp932")])

    with open(os.path.join(work_dir, "Log.ZQV"), "rb") as counter:
        expect("the run counter", counter.read(), b"\x01\x00")
    with open(os.path.join(work_dir, "Log1.Log"), "rb") as log:
        lines = log.read().decode("cp932").split("\r\n")
    expect("the end of the run log", lines[-1], "")
    texts = []
    for number, line in enumerate(lines[:-1], start=1):
        # Line number, blank, date and time of day (C locale), blank, text.
        match = re.fullmatch(r"(\d+) (\d\d/\d\d/\d\d(?: \d\d:\d\d:\d\d)?) (.*)", line)
        if not match or int(match.group(1)) != number:
            raise Failure(f"run log line {number} reads {line!r}")
        texts.append(match.group(3))
    expect("the run log's texts", texts, [
        f"Ann Accessed This Server .  UserIP = 127.0.0.2 / UserPort = {ann.port}",
        f"Anybody Accessed This Server .  Handle Name = Cy / UserIP = 127.0.0.3 / UserPort = {cy.port}",
        f"Dan Accessed This Server .  UserIP = 127.0.0.2 / UserPort = {dan.port}",
        chat,
        f"Dan Cut Off This Conection .  UserIP = 127.0.0.2 / UserPort = {dan.port}",
        "From Bob >> Hi Ann",
        "Anybody there?",
        "Still there?",
    ])


# The admission list edited on the settings window's "DataBase" page, in a second run.

def admission_edit_session(binary, work_dir, desktop):
    """Eve at 127.0.0.4 is refused; the operator opens "Setting" from the window's pop-up menu and
    enters her address on the "DataBase" page; her next join, while the settings window is still
    open, is admitted."""
    server = desktop.start("tavrik-server-2", [binary], cwd=work_dir)
    window = start_server(desktop, desktop.tray_icon())
    eve = Client("Eve", "127.0.0.4")
    eve.send("StartByte" + eve.entry)
    eve.wait_for(1)

    # Moved away from where both windows first stand, so that the settings window must follow.
    desktop.run("xdotool", "windowmove", "--sync", str(window), "100", "60")
    settings = desktop.open_settings(window)
    desktop.activate(settings)
    desktop.expect_identity(settings, "the settings window")
    expect("the settings window's corner", desktop.frame_origin(settings),
           desktop.frame_origin(window))

    # The tab strip has the focus: on to "DataBase", then over the hidden option buttons into
    # the address box, where Enter enters the address.
    desktop.key("Right", "Tab")
    desktop.type(eve.address)
    desktop.key("Return")
    entries = os.path.join(work_dir, "Entry.ZQV")

    def admission_file():
        with open(entries, "rb") as file:
            return file.read()
    expected = admission_record("127.0.0.2") + admission_record(eve.address, 2)
    wait_for("the entry in the admission file", lambda: admission_file() == expected)

    eve.send("StartByte" + eve.entry)
    eve.wait_for(2)

    # Minimised from its title bar (openbox gives it the button whatever the program asks), the
    # modal window comes back: left minimised it would block the main window for good.
    desktop.run("xdotool", "windowminimize", str(settings))
    wait_for("the settings window back", lambda: desktop.visible_window("Setting") == settings
             and desktop.wm_state(settings) == "Normal")
    desktop.run("wmctrl", "-i", "-c", hex(settings))
    wait_for("the settings window to close", lambda: desktop.visible_window("Setting") is None)

    desktop.run("wmctrl", "-i", "-c", hex(window))
    expect_end(server, "when the second run's window was closed")
    eve.wait_for(3)
    expect("what Eve received", eve.received, [
        "×××You Were Refused Conection .".encode("cp932"),
        b"Server" + SERVER_ENTRY.encode(),
        b"Kill" + SERVER_ENTRY.encode(),
    ])


# A termination signal ends the program as closing its window does, in a third run.

def termination_session(binary, work_dir, desktop):
    """Ann joins; the program gets SIGTERM while its window is hidden in the tray."""
    server = desktop.start("tavrik-server-3", [binary], cwd=work_dir)
    window = start_server(desktop, desktop.tray_icon())
    desktop.key("ctrl+q")
    wait_for("the window to hide", lambda: desktop.visible_window(STARTED_CAPTION) is None)
    ann = Client("Ann", "127.0.0.2")
    ann.send("StartByte" + ann.entry)
    ann.wait_for(1)
    # Joined in inform mode 1: the window is back, minimised in the taskbar. Without a taskbar
    # the icon's menu is the way back: it opens over the minimised window too.
    wait_for("the window in the taskbar", lambda: desktop.wm_state(window) == "Iconic")
    icon = desktop.tray_icon()
    desktop.choose_from_menu("Window Show", ["mousemove", str(icon[0]), str(icon[1])],
                             lambda: desktop.wm_state(window) == "Normal")

    server.send_signal(signal.SIGTERM)
    expect_end(server, "on SIGTERM")
    ann.wait_for(2)
    expect("what Ann received before SIGTERM and after", ann.received, [
        b"Server" + SERVER_ENTRY.encode(),
        b"Kill" + SERVER_ENTRY.encode(),
    ])


# However the window went to the tray, inform mode 1 brings it back the same way, in a fifth run.

def hide_routes_session(binary, work_dir, desktop):
    """Hidden by Ctrl+Q, by the icon menu's Hide over the window minimised from its title bar, and
    by the same Hide over the window a chat line brought back minimised: each time the next line
    brings it back minimised (in the taskbar's state; trayer is none) and leaves the focus where
    it was, and the icon's double-click brings it up normal and focused."""
    # Another program holds the focus while the lines come.
    desktop.start("xlogo", ["xlogo", "-geometry", "100x100+0+0"])
    other = wait_for("the other program's window", lambda: desktop.visible_window("xlogo"))
    server = desktop.start("tavrik-server-5", [binary], cwd=work_dir)
    icon = desktop.tray_icon()
    window = start_server(desktop, icon)
    ann = Client("Ann", "127.0.0.2")
    ann.send("StartByte" + ann.entry)
    ann.wait_for(1)

    def hide_from_menu():
        desktop.choose_from_menu("the window hidden by Hide",
                                 ["mousemove", str(icon[0]), str(icon[1])],
                                 lambda: desktop.wm_state(window) == "Withdrawn", row=2, rows=4)

    def minimised_then_hidden():
        desktop.run("xdotool", "windowminimize", str(window))
        wait_for("the window minimised", lambda: desktop.wm_state(window) == "Iconic")
        hide_from_menu()

    def brought_back_then_hidden():
        desktop.key("ctrl+q")
        wait_for("the window hidden", lambda: desktop.wm_state(window) == "Withdrawn")
        ann.send("Ann >> bringing it back")
        wait_for("the window back minimised", lambda: desktop.wm_state(window) == "Iconic")
        hide_from_menu()

    routes = [("Ctrl+Q", lambda: desktop.key("ctrl+q")),
              ("Hide over the minimised window", minimised_then_hidden),
              ("Hide over the window a line brought back", brought_back_then_hidden)]
    for route, hide in routes:
        hide()
        wait_for(f"the window hidden ({route})", lambda: desktop.wm_state(window) == "Withdrawn")
        desktop.activate(other)
        ann.send(f"Ann >> after {route}")
        wait_for(f"the window back minimised ({route})",
                 lambda: desktop.wm_state(window) == "Iconic")
        expect(f"the active window after the line ({route})", desktop.active_window(), other)
        desktop.double_click(icon)
        wait_for(f"the window up ({route})", lambda: desktop.wm_state(window) == "Normal")
        wait_for(f"the window active ({route})", lambda: desktop.active_window() == window)
    desktop.run("wmctrl", "-i", "-c", hex(window))
    expect_end(server, "when the fifth run's window was closed")


# Starts at every scale, each on a desktop of its own.

# (scale, how it is set, the screen): Qt's own factor, or the font resolution the desktop sets
# (Xft.dpi), from which Qt takes the same factor. The small screen puts the windows against its
# edges, where rounding shows; at 2 the main window (1066 pixels wide) needs a larger one.
SCALES = [(scale, how, (1024, 768) if scale < 2 else (1280, 800))
          for scale in (1, 1.25, 1.5, 2) for how in ("QT_SCALE_FACTOR", "Xft.dpi")]


def scale_session(binary, work_dir, desktop, scale, how):
    """At a large scale the twip positions would put the windows partly under the screen's lower
    right edge: the whole frame of the main window and of the settings window stands on the
    screen instead, to the last pixel (the frame measured in the screen's own pixels, the window
    placed in Qt's scaled ones)."""
    if how == "Xft.dpi":
        desktop.run("xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER",
                    f"Xft.dpi:\t{round(96 * scale)}\n")
    else:
        desktop.env["QT_SCALE_FACTOR"] = str(scale)

    def on_screen(window):
        left, top, width, height = desktop.frame(window)
        return (left >= 0 and top >= 0 and left + width <= desktop.screen[0]
                and top + height <= desktop.screen[1])
    server = desktop.start("tavrik-server", [binary], cwd=work_dir)
    desktop.double_click(desktop.tray_icon())
    window = wait_for("the main window", lambda: desktop.visible_window(CAPTION))
    # First mapped where it would fit without a frame, it moves in once the window manager has
    # framed it.
    wait_for(f"the main window's whole frame on the screen at {how} {scale}",
             lambda: on_screen(window))
    if (scale, how) == (1.5, "Xft.dpi"):
        expect("the window's width at 144 dpi", desktop.geometry(window)[2], 800)
    settings = desktop.open_settings(window)
    wait_for(f"the settings window's whole frame on the screen at {how} {scale}",
             lambda: on_screen(settings))
    desktop.run("wmctrl", "-i", "-c", hex(settings))
    wait_for("the settings window to close", lambda: desktop.visible_window("Setting") is None)
    desktop.run("wmctrl", "-i", "-c", hex(window))
    expect_end(server, f"when the window at {how} {scale} was closed")


def scale_sessions(binary, work_dir, desktop):
    """Each row of SCALES on a desktop of its own, beside the one the other sessions ran on."""
    for scale, how, screen in SCALES:
        row = Desktop(tempfile.mkdtemp(prefix=f"scale-{how}-{scale}-", dir=desktop.log_dir),
                      screen)
        try:
            row.open()
            scale_session(binary, work_dir, row, scale, how)
        finally:
            row.close()


def all_sessions(binary, work_dir, desktop):
    session(binary, work_dir, desktop)
    admission_edit_session(binary, work_dir, desktop)
    termination_session(binary, work_dir, desktop)
    hide_routes_session(binary, work_dir, desktop)
    scale_sessions(binary, work_dir, desktop)


# The start of every script that drives the program on this desktop.

SESSION_SECONDS = 240


def run_private_desktop_session(script, argv, usage, body, name, passed, private_network=True):
    """Runs `script BINARY`: `body(binary, work_dir, desktop)` on a private desktop, in a private
    network with loopback only (the script runs again there as `script --inside BINARY`; exit 77
    when no network namespace is allowed), or on the host's network when `private_network` is
    false. Prints `passed` on success; on a failure keeps the logs and the last screen."""
    if len(argv) == 3 and argv[1] == "--inside":
        return inside(os.path.abspath(argv[2]), body, name, passed)
    if len(argv) != 2:
        print(usage, file=sys.stderr)
        return 2
    binary = os.path.abspath(argv[1])
    if not private_network:
        return inside(binary, body, name, passed)
    if subprocess.run(["unshare", "-n", "true"], capture_output=True).returncode != 0:
        print("Skipped: no private network namespace (unshare -n) is allowed here.")
        return SKIP
    inner = "ip link set lo up && exec " + shlex.join(
        [sys.executable, os.path.abspath(script), "--inside", binary])
    try:
        return subprocess.run(["unshare", "-n", "sh", "-c", inner],
                              timeout=SESSION_SECONDS).returncode
    except subprocess.TimeoutExpired:
        print("FAILED: the session took longer than four minutes", file=sys.stderr)
        return 1


def udp_drops():
    """The kernel's count of datagrams it dropped in this network: a test that waits for a
    datagram the kernel dropped says so (a full receive buffer, or the machine's memory for UDP,
    shared by every network, used up)."""
    with open("/proc/net/snmp") as snmp:
        rows = [line.split()[1:] for line in snmp if line.startswith("Udp:")]
    counts = dict(zip(*rows))
    return ("UDP in this network: " +
            ", ".join(f"{key} {counts.get(key)}" for key in ("InDatagrams", "RcvbufErrors",
                                                                "MemErrors", "InErrors")))


def inside(binary, body, name, passed, make_desktop=Desktop):
    """`body(binary, work_dir, desktop)` on a desktop that `make_desktop(log_dir)` makes."""
    log_dir = tempfile.mkdtemp(prefix=f"tavrik-{name}-")
    work_dir = os.path.join(log_dir, "work")
    os.mkdir(work_dir)
    desktop = make_desktop(log_dir)
    try:
        desktop.open()
        body(binary, work_dir, desktop)
    except Skipped as lack:
        print(f"Skipped: {lack}")
        return SKIP
    except (Failure, subprocess.TimeoutExpired) as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        print(udp_drops(), file=sys.stderr)
        if "DISPLAY" in desktop.env and hasattr(desktop, "describe"):
            try:
                print(desktop.describe(), file=sys.stderr)
            except (subprocess.SubprocessError, OSError) as gone:
                print(f"No look at the desktop: {gone}", file=sys.stderr)
        kept = "Logs and the last screen are" if desktop.screenshot() else "Logs are"
        print(f"{kept} in {log_dir}", file=sys.stderr)
        return 1
    finally:
        desktop.close()
    shutil.rmtree(log_dir, ignore_errors=True)
    if passed:
        print(passed)
    return 0


if __name__ == "__main__":
    sys.exit(run_private_desktop_session(__file__, sys.argv, __doc__, all_sessions, "e2e",
                                         "The desktop session passed."))
