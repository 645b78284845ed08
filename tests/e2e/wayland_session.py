#!/usr/bin/env python3
"""The whole program on a private Wayland desktop, driven exactly as its panel drives it.

sway (headless) with waybar as the StatusNotifierItem host, in a private D-Bus session, in a
private network (unshare -n, loopback only), as an ordinary user: sway refuses to run as root, so
as root the test makes the user `tavrik-e2e` (once) and copies the program and these scripts into
a temporary folder that user can read. The panel's own D-Bus calls open the window (`Activate`),
ask for a menu (`ContextMenu`) and choose items of the exported menu (`com.canonical.dbusmenu`
`Event` "clicked"); wtype types into the focused window; swaymsg reads the windows. On a failure
the logs and a grim screenshot are kept.

    wayland_session.py BINARY      run the session (exit 77 when sway, waybar, wtype, grim,
                                   dbus-run-session or a network namespace are missing)
"""

import json
import os
import pwd
import shlex
import shutil
import subprocess
import sys
import tempfile

from desktop_session import (CAPTION, SERVER_ENTRY, SERVER_PORT, SKIP, STARTED_CAPTION,
                             WAIT_SECONDS, Client, Failure, Session, admission_record,
                             desktop_entry, expect, expect_end, inside, log_lines, wait_for)

TOOLS = ("sway", "swaymsg", "waybar", "wtype", "grim", "dbus-run-session", "busctl", "mako",
         "makoctl")
USER = "tavrik-e2e"
SESSION_SECONDS = 240
SCREEN = "output HEADLESS-1 resolution 1280x800\n"
PANEL = {"layer": "top", "position": "bottom", "modules-right": ["tray"],
         "tray": {"icon-size": 16}}
ITEM_INTERFACE = "org.kde.StatusNotifierItem"
MENU_INTERFACE = "com.canonical.dbusmenu"
ICON_MENU = ["Window Show", "Setting", "Hide", "End"]
# Client areas in pixels at 96 dpi (sway's headless output): 7995 x 3375 and 3300 x 2670 twips.
MAIN_SIZE = (533, 225)
SETTINGS_SIZE = (220, 178)


class WaylandDesktop(Session):
    """sway and waybar on the private session bus this script runs in. What a script makes for
    keeps goes into `out_dir`."""

    def __init__(self, log_dir, out_dir):
        super().__init__(log_dir, ("DISPLAY", "WAYLAND_DISPLAY", "SWAYSOCK"),
                         WLR_BACKENDS="headless", WLR_RENDERER="pixman",
                         WLR_LIBINPUT_NO_DEVICES="1", NO_AT_BRIDGE="1",
                         QT_QPA_PLATFORM="wayland")
        self.out_dir = out_dir

    def run(self, *argv):
        result = subprocess.run(argv, env=self.env, capture_output=True, text=True,
                                timeout=WAIT_SECONDS)
        if result.returncode != 0:
            raise Failure(f"{shlex.join(argv)}: {result.stderr.strip()}")
        return result.stdout

    def open(self):
        config = os.path.join(self.log_dir, "sway.conf")
        with open(config, "w") as out:
            out.write(SCREEN)
        runtime = self.env["XDG_RUNTIME_DIR"]
        sway = self.start("sway", ["sway", "-c", config])

        def sockets():
            if sway.poll() is not None:
                raise Failure("sway ended at its start")
            names = os.listdir(runtime)
            display = [name for name in names if name.startswith("wayland-")
                       and not name.endswith(".lock")]
            ipc = [name for name in names if name.startswith("sway-ipc.")]
            return (display[0], ipc[0]) if display and ipc else None
        display, ipc = wait_for("sway", sockets)
        self.env.update(WAYLAND_DISPLAY=display, SWAYSOCK=os.path.join(runtime, ipc))
        # A keyboard for the whole session, as a desktop has: without one, each wtype's own
        # keyboard leaving takes the seat's keyboard away, and with it the program's focus.
        self.start("keyboard", ["wtype", "-s", str(SESSION_SECONDS * 1000), "-k", "F24"])
        wait_for("the session's keyboard", lambda: "keyboard" in self.run(
            "swaymsg", "-t", "get_inputs", "-r"))
        panel = os.path.join(self.log_dir, "bar.json")
        with open(panel, "w") as out:
            json.dump(PANEL, out)
        self.start("waybar", ["waybar", "-c", panel])
        wait_for("the panel's StatusNotifierWatcher", lambda: self.watcher_has_host())
        self.start("mako", ["mako"])
        wait_for("the notification daemon", lambda: self.notifications() == [])

    # The panel's side of D-Bus.

    def bus(self, *argv):
        return json.loads(self.run("busctl", "--user", "--json=short", "--", *argv) or "null")

    def watcher_has_host(self):
        try:
            return self.bus("get-property", "org.kde.StatusNotifierWatcher",
                            "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
                            "IsStatusNotifierHostRegistered")["data"]
        except Failure:
            return False

    def items(self):
        return self.bus("get-property", "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                        "org.kde.StatusNotifierWatcher",
                        "RegisteredStatusNotifierItems")["data"]

    def windows(self):
        """Every window sway shows, as (container id, pid, title, focused, floating, size)."""
        found = []

        def walk(node, floating):
            if node.get("pid"):
                rect = node["window_rect"]
                found.append((node["id"], node["pid"], node["name"], node["focused"], floating,
                              (rect["width"], rect["height"])))
            for child in node.get("nodes", []):
                walk(child, floating)
            for child in node.get("floating_nodes", []):
                walk(child, True)
        walk(json.loads(self.run("swaymsg", "-t", "get_tree", "-r")), False)
        return found

    def notifications(self):
        """What the notification daemon shows, as [(app name, summary, id)]; None before it
        answers."""
        try:
            shown = json.loads(self.run("makoctl", "list"))["data"][0]
        except Failure:
            return None
        return [(note["app-name"]["data"], note["summary"]["data"], note["id"]["data"])
                for note in shown]

    def marks(self, pid):
        """The app id and the urgent mark of each window of the process `pid`, by title."""
        found = {}

        def walk(node):
            if node.get("pid") == pid:
                found[node["name"]] = (node.get("app_id"), node.get("urgent"))
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)
        walk(json.loads(self.run("swaymsg", "-t", "get_tree", "-r")))
        return found

    def screenshot(self):
        if "WAYLAND_DISPLAY" not in self.env:
            return False
        shot = os.path.join(self.log_dir, "screen.png")
        subprocess.run(["grim", shot], env=self.env, capture_output=True, timeout=WAIT_SECONDS)
        return os.path.exists(shot)

    def keys(self, *steps):
        """Types into the focused window, in one go: each step is text to type, a key name after
        "-k", or wtype's other options ("-M ctrl", "-m ctrl" hold and release a modifier).
        Each wtype brings a keymap of its own, and the program misses the first key that comes
        with a new keymap: a Shift press and release goes first, which costs nothing when it
        is the one missed."""
        words = [word for step in steps for word in step.split(" ", 1)]
        self.run("wtype", "-d", "20", "-k", "F24", *words)


class Item:
    """The program's StatusNotifierItem, reached as the panel reaches it."""

    def __init__(self, desktop, address):
        self.desktop = desktop
        self.service, self.path = address.split("/", 1)
        self.path = "/" + self.path

    def property(self, name):
        return self.desktop.bus("get-property", self.service, self.path, ITEM_INTERFACE,
                                name)["data"]

    def call(self, method):
        self.desktop.bus("call", self.service, self.path, ITEM_INTERFACE, method, "ii", "0", "0")

    def menu(self):
        """The exported menu's visible items, as {label: id}."""
        layout = self.desktop.bus("call", self.service, self.property("Menu"), MENU_INTERFACE,
                                  "GetLayout", "iias", "0", "-1", "0")["data"]
        items = {}
        for child in layout[1][2]:
            item_id, properties, _ = child["data"]
            if properties.get("visible", {"data": True})["data"]:
                items[properties.get("label", {"data": ""})["data"]] = item_id
        return items

    def choose(self, label):
        items = self.menu()
        if label not in items:
            raise Failure(f"{label!r} is not in the panel's menu {list(items)}")
        self.desktop.bus("call", self.service, self.property("Menu"), MENU_INTERFACE, "Event",
                         "isvu", str(items[label]), "clicked", "s", "", "0")


def session(binary, work_dir, desktop):
    with open(os.path.join(work_dir, "Entry.ZQV"), "wb") as entries:
        entries.write(admission_record("127.0.0.2"))
    server = desktop.start("tavrik-server", [binary], cwd=work_dir)

    def program_windows():
        return [window for window in desktop.windows() if window[1] == server.pid]

    def focused(title):
        """The program's window `title`, once it has the focus."""
        def found():
            shown = [window for window in program_windows() if window[2] == title and window[3]]
            return shown[0] if shown else None
        return wait_for(f"{title!r} focused", found)

    def titles():
        return [window[2] for window in program_windows()]

    def none_shown(what):
        wait_for(what, lambda: not program_windows())

    item = Item(desktop, wait_for("the program's item in the panel", desktop.items)[0])
    expect("the item's title", item.property("Title"), CAPTION)
    expect("the item's icon name", item.property("IconName"), "tavrik-server")
    expect("the item's tool tip title", item.property("ToolTip")[2], CAPTION)
    if not item.property("IconPixmap"):
        raise Failure("the item carries no pictures")
    wait_for("the icon menu offered", lambda: list(item.menu()) == ICON_MENU)
    expect("the program's windows after the load step", program_windows(), [])

    # The panel draws the menu itself: a ContextMenu call brings no window of the program's own,
    # so the next window is the main window alone. A click (Activate) opens it.
    item.call("ContextMenu")
    item.call("Activate")
    window = focused(CAPTION)
    expect("the program's windows after ContextMenu and Activate", titles(), [CAPTION])
    expect("the main window floats at its fixed size", window[4:], (True, MAIN_SIZE))
    wait_for("the icon menu withdrawn", lambda: item.menu() == {})

    desktop.keys("Bob", "-k Return", str(SERVER_PORT), "-k Return")
    box = focused("Server Start")
    expect("the Server Start box floats", box[4], True)
    desktop.keys("-k Return")
    window = focused(STARTED_CAPTION)

    ann = Client("Ann", "127.0.0.2")
    cy = Client("Cy", "127.0.0.3")
    ann.send("StartByte" + ann.entry)
    ann.wait_for(1)
    cy.send("StartByte" + cy.entry)
    cy.wait_for(1)
    ann.send("Ann >> こんにちは、Bob")
    wait_for("Ann's chat in the run log", lambda: log_lines(work_dir) >= 3)
    # The focus is in the message box since the start: to the roster list, Ann's line (the
    # second) selected, back to the box, and a message to her.
    desktop.keys("-k Tab", "-k Tab", "-k Tab", "-k Down", "-k space", "-k Tab", "Hi Ann",
                 "-k Return")
    ann.wait_for(2)

    entry_name = desktop_entry()[0]

    def expect_app_id(title):
        expect(f"the app id of {title!r}", desktop.marks(server.pid)[title][0], entry_name)
    expect_app_id(STARTED_CAPTION)

    # Ctrl+Q hides the window; a click on the icon brings it back.
    desktop.keys("-M ctrl", "q", "-m ctrl")
    none_shown("the window to hide")
    wait_for("the icon menu offered again", lambda: list(item.menu()) == ICON_MENU)
    item.call("Activate")
    focused(STARTED_CAPTION)

    def our_notifications():
        return [note for note in desktop.notifications() if note[0] == CAPTION]

    def not_active_then_back(workspace, by_notification):
        """On another workspace the window is on the screen but not active: a chat line in
        inform mode 1 asks sway for its activation with a token of the program's own, which
        sway's default (`focus_on_window_activation urgent`) answers with the urgent mark, and
        one notification tells (its summary is the caption); the icon answers, its menu and its
        click. The click (or one on the notification) brings the window up focused, and the
        notification goes."""
        desktop.run("swaymsg", "workspace", workspace)
        wait_for("the window not focused", lambda: not any(w[3] for w in program_windows()))
        # The program hears of the lost focus after sway has moved it: the icon's menu, offered
        # once it has, says that it knows, so that the line below finds the window inactive.
        wait_for("the icon menu offered over the inactive window",
                 lambda: list(item.menu()) == ICON_MENU)
        ann.send(f"Ann >> over on workspace {workspace}?")
        wait_for("the urgent mark", lambda: desktop.marks(server.pid)[STARTED_CAPTION][1])
        told = wait_for("the notification", our_notifications)
        expect("the notifications shown", [note[1] for note in told], [STARTED_CAPTION])
        if by_notification:
            desktop.run("makoctl", "invoke", "-n", str(told[0][2]), "default")
        else:
            item.call("Activate")
        focused(STARTED_CAPTION)
        wait_for("the icon menu withdrawn again", lambda: item.menu() == {})
        wait_for("the notification withdrawn", lambda: not our_notifications())
    not_active_then_back("2", by_notification=False)

    # A box while the window is on a workspace not shown: "Error 04" comes up as a window of its
    # own where the operator is, and once it is answered the icon's menu is offered again.
    desktop.run("swaymsg", "workspace", "4")
    wait_for("the window not focused before the box",
             lambda: not any(w[3] for w in program_windows()))
    wait_for("the icon menu offered before the box", lambda: list(item.menu()) == ICON_MENU)
    other_entry = Client("B" * 300, "127.0.0.2")
    other_entry.send("StartByte" + other_entry.entry)
    focused("Error 04")
    desktop.keys("-k Return")
    wait_for("the box to close", lambda: "Error 04" not in titles())
    wait_for("the icon menu offered after the box", lambda: list(item.menu()) == ICON_MENU)

    # A second start brings the window up where the operator is.
    second = desktop.start("tavrik-server-2", [binary], cwd=work_dir)
    expect("the second start's exit status", second.wait(timeout=WAIT_SECONDS), 0)
    focused(STARTED_CAPTION)
    wait_for("the icon menu withdrawn after the second start", lambda: item.menu() == {})

    # Hidden, a join with an entry too long brings the window back and raises "Error 04"; once
    # the box is answered, the icon answers as it did before the box.
    desktop.keys("-M ctrl", "q", "-m ctrl")
    none_shown("the window to hide before Error 04")
    long_entry = Client("A" * 300, "127.0.0.2")
    long_entry.send("StartByte" + long_entry.entry)
    focused("Error 04")
    expect_app_id("Error 04")
    desktop.keys("-k Return")
    wait_for("the Error 04 box to close", lambda: "Error 04" not in titles())
    focused(STARTED_CAPTION)
    wait_for("no icon menu with the window in front", lambda: item.menu() == {})
    not_active_then_back("3", by_notification=True)
    desktop.keys("-M ctrl", "q", "-m ctrl")
    none_shown("the window to hide again")

    # "Setting" from the panel's menu, while the window is hidden: the DataBase page enters Cy's
    # address, the Inform page turns the bringing forward off.
    wait_for("the icon menu offered again", lambda: list(item.menu()) == ICON_MENU)
    item.choose("Setting")
    settings = focused("Setting")
    expect_app_id("Setting")
    expect("the program's windows with the settings window open", titles(), ["Setting"])
    expect("the settings window floats at its fixed size", settings[4:], (True, SETTINGS_SIZE))
    desktop.keys("-k Right", "-k Tab", cy.address, "-k Return")
    entries = os.path.join(work_dir, "Entry.ZQV")
    expected = admission_record("127.0.0.2") + admission_record(cy.address, 2)

    def admission_file():
        with open(entries, "rb") as file:
            return file.read()
    wait_for("Cy's address in the admission file", lambda: admission_file() == expected)
    desktop.keys("-M shift", "-k Tab", "-m shift", "-k Left", "-k Tab", "-k Down")
    desktop.run("swaymsg", f"[con_id={settings[0]}] kill")
    none_shown("the settings window to close")

    # Not brought forward now; Cy is admitted.
    ann.send("Ann >> anybody there?")
    cy.send("StartByte" + cy.entry)
    cy.wait_for(3)
    ann.wait_for(3)
    expect("the program's windows in the second inform mode", program_windows(), [])

    # "End" from the panel's menu asks first, members being present; the box comes up on its
    # own, in front; Enter is its default, Yes.
    item.choose("End")
    question = focused("Please Wait !")
    expect("the program's windows with the question open", titles(), ["Please Wait !"])
    expect("the question floats", question[4], True)
    desktop.keys("-k Return")
    expect_end(server, "after End and Yes")
    ann.wait_for(4)
    cy.wait_for(4)
    for client in (ann, cy):
        client.collect()
    expect("what Ann received", ann.received, [
        b"Server" + SERVER_ENTRY.encode(),
        b"From Bob >> Hi Ann",
        b"Up" + cy.entry.encode(),
        b"Kill" + SERVER_ENTRY.encode(),
    ])
    expect("what Cy received", cy.received, [
        "×××You Were Refused Conection .".encode("cp932"),
        b"Server" + SERVER_ENTRY.encode(),
        b"Up" + ann.entry.encode(),
        b"Kill" + SERVER_ENTRY.encode(),
    ])
    expect("the run log's lines", log_lines(work_dir), 8)


def ordinary_user():
    """As root, the user the desktop runs as (made once); otherwise none is needed."""
    if os.geteuid() != 0:
        return None
    try:
        pwd.getpwnam(USER)
    except KeyError:
        # Another run may make the user at the same moment: only its absence afterwards counts.
        subprocess.run(["useradd", "--create-home", "--shell", "/usr/sbin/nologin", USER],
                       capture_output=True)
        pwd.getpwnam(USER)
    return USER


def outside(script, binary, collect_into, extra=(), tools=TOOLS, namespaces=("-n",)):
    """Runs the staged `script --inside BINARY OUT_DIR` as an ordinary user in a private network
    (and the other `namespaces`, unshare's options) and session bus; exit 77 when one of `tools`
    is missing."""
    tools += ("runuser", "useradd") if os.geteuid() == 0 else ()
    missing = [tool for tool in tools if not shutil.which(tool)]
    if missing:
        print(f"Skipped: {', '.join(missing)} not installed (scripts/setup installs them).")
        return SKIP
    if subprocess.run(["unshare", *namespaces, "true"], capture_output=True).returncode != 0:
        print(f"Skipped: no private namespaces (unshare {' '.join(namespaces)}) are allowed here.")
        return SKIP
    user = ordinary_user()
    # The build folder may be out of the user's reach (root's home): the program and the scripts
    # go to a folder of their own, readable by the user, with a folder the user writes into.
    stage = tempfile.mkdtemp(prefix="tavrik-wayland-stage-")
    out_dir = os.path.join(stage, "out")
    try:
        here = os.path.dirname(os.path.abspath(__file__))
        for copied in {os.path.join(here, "wayland_session.py"),
                       os.path.join(here, "desktop_session.py"), os.path.abspath(script), binary,
                       os.path.join(here, "..", "..", "packaging", "tavrik-server.desktop"),
                       *extra}:
            shutil.copy(copied, stage)
        os.chmod(stage, 0o755)
        os.mkdir(out_dir)
        os.chmod(out_dir, 0o777)
        as_user = ["runuser", "-u", user, "--"] if user else []
        # The system's interpreter: one under root's home is out of the user's reach too.
        python = shutil.which("python3", path="/usr/local/bin:/usr/bin:/bin") or sys.executable
        inner = "ip link set lo up && exec " + shlex.join(
            as_user + ["dbus-run-session", "--", python,
                       os.path.join(stage, os.path.basename(script)), "--inside",
                       os.path.join(stage, os.path.basename(binary)), out_dir])
        result = subprocess.run(["unshare", *namespaces, "sh", "-c", inner],
                                timeout=SESSION_SECONDS).returncode
        for made in os.listdir(out_dir) if collect_into else []:
            shutil.copy(os.path.join(out_dir, made), collect_into)
            print(f"wrote {os.path.join(collect_into, made)}")
        return result
    except subprocess.TimeoutExpired:
        print("FAILED: the session took longer than four minutes", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(stage, ignore_errors=True)


def run_private_wayland_session(script, argv, usage, body, passed, collect_into=None, extra=()):
    """Runs `script BINARY`: `body(binary, work_dir, desktop)` on a private Wayland desktop, as
    an ordinary user, in a private network (the script runs again there as
    `script --inside BINARY OUT_DIR`). The files `extra` (other programs, scripts) are copied
    beside the script. What the body writes into `desktop.out_dir` is copied into
    `collect_into`. Prints `passed` on success; on a failure keeps the logs and the last
    screen."""
    if len(argv) == 4 and argv[1] == "--inside":
        return inside(argv[2], body, "wayland", passed,
                      lambda log_dir: WaylandDesktop(log_dir, argv[3]))
    if len(argv) != 2:
        print(usage, file=sys.stderr)
        return 2
    return outside(script, os.path.abspath(argv[1]), collect_into, extra)


if __name__ == "__main__":
    sys.exit(run_private_wayland_session(__file__, sys.argv, __doc__, session,
                                         "The Wayland session passed."))
