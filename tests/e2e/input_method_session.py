#!/usr/bin/env python3
"""Both windowed programs as a Japanese operator types into them: through a real input method
(fcitx5 with mozc, Qt's fcitx5 front end), on a private X11 desktop with a session bus, in a
private network, as an ordinary user (mozc's server refuses root).

The server runs in its window as Bob; Cy is a raw socket on 127.0.0.3, Ann the desktop client on
127.0.0.2. With the input method on, こんにちは (converted with Space) and みなさん are committed one
after the other into "Send String" and into the client's line: each commit's Enter is taken by
the input method, and only the Enter after them sends the one line, which Cy reads as code page
932 bytes and the run log records. A character code page 932 lacks (U+1F600 through fcitx5's
Unicode input) is refused by both programs, with nothing on the wire. An address typed with the
input method on in the "DataBase" box (１２７．０．０．９) lands in the admission file as the
ASCII record.

    input_method_session.py SERVER_BINARY    with TAVRIK_CHAT naming the desktop client
                                             (exit 77 when the input method can not start)
"""

import glob
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
for folder in (".", "../chat", "../client"):
    sys.path.insert(0, os.path.join(HERE, folder))

from desktop_session import (SERVER_ENTRY, SKIP, Client, Desktop, Failure,  # noqa: E402
                             Skipped, admission_record, expect, expect_end, inside, start_server,
                             wait_for)
from chat_desktop_session import join_by_keys  # noqa: E402
from wayland_session import outside  # noqa: E402

TOOLS = ("Xvfb", "openbox", "trayer", "xdotool", "wmctrl", "xwininfo", "xprop", "xdpyinfo",
         "dbus-run-session", "busctl", "dunst", "/usr/libexec/at-spi-bus-launcher", "fcitx5",
         "fcitx5-remote", "/usr/lib/mozc/mozc_server")
QT_FRONT_END = "/usr/lib/*/qt6/plugins/platforminputcontexts/libfcitx5platforminputcontextplugin.so"
# The keyboard layout first (the input method off in every new window), mozc second.
PROFILE = """[Groups/0]
Name=Default
Default Layout=us
DefaultIM=mozc

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=mozc
Layout=

[GroupOrder]
0=Default
"""
# fcitx5-remote's answer for the focused window: the input method off, on.
IM_OFF, IM_ON = "1", "2"
# The capability a Qt program gives an input context while no box that takes text has the focus.
CAPABILITY_DISABLE = 1 << 40
# Asked without activating the bus's own fcitx5 service, which would be a second one.
CONTROLLER = ["busctl", "--user", "--auto-start=no", "call", "org.fcitx.Fcitx5", "/controller",
              "org.fcitx.Fcitx.Controller1"]
DIALOG = "Join a Tavrik chat"
CHAT_WINDOW = "Ann at 127.0.0.1:5000"
HELLO = "こんにちは"
HELLO_BYTES = bytes.fromhex("82B182F182C982BF82CD")
GREETING = HELLO + "みなさん"
OUTSIDE_CODE_PAGE = "\U0001F600"


class InputMethodDesktop(Desktop):
    """The private desktop with what a Japanese operator's desktop adds: the session bus this
    script runs in, the accessibility bus, a notification daemon, and fcitx5 with mozc, which
    every Qt program uses."""

    def __init__(self, log_dir):
        super().__init__(log_dir)
        self.env.update(DBUS_SESSION_BUS_ADDRESS=os.environ["DBUS_SESSION_BUS_ADDRESS"],
                        XDG_CONFIG_HOME=os.path.join(log_dir, ".config"), QT_IM_MODULE="fcitx",
                        XMODIFIERS="@im=fcitx", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.debug_info = ""

    def open(self):
        super().open()
        self.start("at-spi", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        self.start("dunst", ["dunst"])
        wait_for("dunst", lambda: self.succeeds(
            "busctl", "--user", "--auto-start=no", "call", "org.freedesktop.Notifications",
            "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
            "GetServerInformation"))
        profile = os.path.join(self.env["XDG_CONFIG_HOME"], "fcitx5", "profile")
        os.makedirs(os.path.dirname(profile))
        with open(profile, "w") as out:
            out.write(PROFILE)
        fcitx5 = self.start("fcitx5", ["fcitx5", "--disable=notificationitem,wayland,waylandim"])

        def up():
            if fcitx5.poll() is not None:
                raise Skipped(f"fcitx5 ended at its start: {self.log_tail('fcitx5')}")
            return self.succeeds(*CONTROLLER, "CurrentUI")
        try:
            wait_for("fcitx5 on the session bus", up)
        except Failure:
            raise Skipped(f"fcitx5 did not start: {self.log_tail('fcitx5')}")
        if '"mozc"' not in self.run(*CONTROLLER, "AvailableInputMethods"):
            raise Skipped("fcitx5 offers no mozc (fcitx5-mozc)")

    def log_tail(self, name):
        with open(os.path.join(self.log_dir, f"{name}.log"), errors="replace") as log:
            return " / ".join(log.read().splitlines()[-3:])

    # The input method, as fcitx5 tells it. Each window of a Qt program gets an input context of
    # its own when it first has the focus; keys typed before the program has it pass the input
    # method by. Once it has it, every key the program hands to fcitx5 focuses it first. fcitx5's
    # own focus is no condition to wait for: with notices of two programs crossing, it was seen
    # on no context at all while a window of one had the focus, until the next key.

    def contexts(self, program):
        """The input contexts of `program` as (id, capabilities, in the display's focus group)."""
        self.debug_info = self.run(*CONTROLLER, "DebugInfo")
        grouped, _, ungrouped = self.debug_info.partition("Input Context without group")
        pattern = r"IC \[(\w+)\] program:(\S*) frontend:\S+ cap:(\w+)"
        return [(context, int(capabilities, 16), part is grouped)
                for part in (grouped, ungrouped)
                for context, name, capabilities in re.findall(pattern, part) if name == program]

    def typing_context(self, program, others=()):
        """The input context of the window just activated (none of `others`, those of the
        program's other windows), once it is ready to type into: the program has it (it has given
        its capabilities), a box that takes text has the focus (not disabled), and fcitx5 has put
        it into the display's focus group."""
        def ready():
            found = [context for context, capabilities, grouped in self.contexts(program)
                     if context not in others and grouped and capabilities
                     and not capabilities & CAPABILITY_DISABLE]
            return found[0] if len(found) == 1 else None
        try:
            return wait_for(f"the input context of {program}'s window", ready)
        except Failure as failure:
            raise Failure(f"{failure}; fcitx5 has {self.debug_info}")

    def switch_input_method(self, state):
        """Ctrl+Space, as the operator toggles the input method; waits until fcitx5 has it."""
        self.key("ctrl+space")
        wait_for(f"the input method state {state}",
                 lambda: self.run("fcitx5-remote").strip() == state)

    def compose(self, *steps):
        """Types each romaji step and commits it with Enter; a step ending in a space is
        converted first."""
        for step in steps:
            self.type(step.rstrip(" "))
            if step.endswith(" "):
                self.key("space")
            self.key("Return")

    def unicode_input(self, character):
        """fcitx5's Unicode input: Ctrl+Alt+Shift+U, the code point, Enter."""
        self.key("ctrl+alt+shift+u")
        self.type(f"U+{ord(character):X}")
        self.key("Return")

    def screen_of(self, program):
        """What a screen reader finds of `program`: role, name, states and text per object."""
        found = subprocess.run(["/usr/bin/python3", os.path.join(HERE, "atspi_dump.py"),
                                program], env=self.env, capture_output=True, text=True,
                               timeout=30)
        return found.stdout.splitlines() if found.returncode == 0 else []


class Operators:
    """The server in its window as Bob, Cy a raw socket on 127.0.0.3, Ann the desktop client on
    127.0.0.2."""

    def __init__(self, binary, work_dir, desktop):
        self.work_dir = work_dir
        self.desktop = desktop
        with open(self.admission_path(), "wb") as entries:
            entries.write(self.admitted)
        self.server = desktop.start("tavrik-server", [binary], cwd=work_dir)
        self.window = start_server(desktop, desktop.tray_icon())
        desktop.typing_context("tavrik-server")
        # The second choice of the "Inform" page: an arrival would otherwise bring the server's
        # window forward, and the keys typed into the client's window would follow it.
        settings = desktop.open_settings(self.window)
        desktop.activate(settings)
        desktop.key("Tab", "Down")
        close(desktop, settings)
        self.cy = Client("Cy", "127.0.0.3")
        self.cy.send("StartByte" + self.cy.entry)
        expect("the server's greeting", self.next_at_cy("the server's greeting"),
               b"Server" + SERVER_ENTRY.encode())

        # Ann joins from the client's dialog, the input method off.
        desktop.start("tavrik-chat", [os.path.join(HERE, "tavrik-chat")])
        dialog = wait_for("the join dialog", lambda: titled(desktop, DIALOG))
        desktop.activate(dialog)
        dialog_context = desktop.typing_context("tavrik-chat")
        join_by_keys(desktop, dialog)
        arrival = self.next_at_cy("Ann's arrival")
        if not arrival.startswith(b"UpAnn/127.0.0.2/"):
            raise Failure(f"Cy heard {arrival!r} instead of Ann's arrival")
        self.chat_window = wait_for("the client's window", lambda: titled(desktop, CHAT_WINDOW))
        desktop.activate(self.chat_window)
        desktop.typing_context("tavrik-chat", (dialog_context,))

        # Cy's row selected (under the server's own), back in "Send String".
        self.to_server()
        desktop.key("Tab", "Tab", "Tab", "Down", "space", "Tab")

    admitted = admission_record("127.0.0.2") + admission_record("127.0.0.3", 2)

    def to_server(self):
        self.desktop.activate(self.window)

    def to_client(self):
        self.desktop.activate(self.chat_window)

    def next_at_cy(self, what):
        """The datagram that comes to Cy after those it has."""
        count = len(self.cy.received) + 1

        def arrived():
            self.cy.collect()
            return len(self.cy.received) >= count
        wait_for(what, arrived)
        return self.cy.received[count - 1]

    def run_log(self):
        with open(os.path.join(self.work_dir, "Log1.Log"), "rb") as log:
            return log.read()

    def admission_path(self):
        return os.path.join(self.work_dir, "Entry.ZQV")

    def admission_file(self):
        with open(self.admission_path(), "rb") as file:
            return file.read()

    def greeting(self, handle):
        """こんにちは, converted with Space, and みなさん committed with the input method on: the
        Enter of each commit is the input method's, and only the Enter after them sends, one
        line, which Cy gets in code page 932. Had a commit's Enter sent, Cy would get the line
        in two."""
        self.desktop.switch_input_method(IM_ON)
        self.desktop.compose("konnnichiha ", "minasann")
        self.desktop.key("Return")
        prefix = f"From {handle} >> ".encode()
        line = self.next_at_cy(f"{handle}'s line")
        expect(f"{handle}'s line at Cy", line, prefix + GREETING.encode("cp932"))
        expect("こんにちは in code page 932", line[len(prefix):][:len(HELLO_BYTES)], HELLO_BYTES)

    def sends_next(self, handle):
        """The line emptied, the input method off, "ok" sent: the next thing Cy gets, so that
        nothing went out before it."""
        self.desktop.key("ctrl+a", "BackSpace")
        self.desktop.switch_input_method(IM_OFF)
        self.desktop.type("ok")
        self.desktop.key("Return")
        expect(f"what Cy gets after {handle}'s refused line",
               self.next_at_cy(f"{handle}'s next line"), f"From {handle} >> ok".encode())


def client_refuses(operators):
    """The client names the character in a line under the field, and Enter sends nothing."""
    desktop = operators.desktop
    desktop.unicode_input(OUTSIDE_CODE_PAGE)
    wait_for("the line under the field that names the character",
             lambda: [row for row in desktop.screen_of("tavrik-chat")
                      if row.startswith("label\t") and OUTSIDE_CODE_PAGE in row])
    desktop.key("Return")


def server_refuses(operators):
    """The server window refuses the line in a modal box; Escape closes it."""
    desktop = operators.desktop
    shown = set(desktop.program_windows())
    desktop.unicode_input(OUTSIDE_CODE_PAGE)
    desktop.key("Return")
    box = int(min(wait_for("the box that refuses the line",
                           lambda: set(desktop.program_windows()) - shown)))
    expect("the box is modal", "_NET_WM_STATE_MODAL" in desktop.run(
        "xprop", "-id", str(box), "_NET_WM_STATE"), True)
    desktop.activate(box)
    desktop.key("Escape")
    wait_for("the box to close", lambda: set(desktop.program_windows()) == shown)
    operators.to_server()


def database_box(operators):
    """The address typed with the input method on (１２７．０．０．９, committed in two) on the
    "DataBase" page: the ASCII record."""
    desktop = operators.desktop
    before = [context for context, _, _ in desktop.contexts("tavrik-server")]
    settings = desktop.open_settings(operators.window)
    desktop.activate(settings)
    desktop.key("Right", "Tab")
    desktop.typing_context("tavrik-server", before)
    desktop.switch_input_method(IM_ON)
    desktop.compose("127.", "0.0.9")
    desktop.key("Return")
    expected = operators.admitted + admission_record("127.0.0.9", 3)
    wait_for("the ASCII record in the admission file",
             lambda: operators.admission_file() == expected)
    close(desktop, settings)


def session(binary, work_dir, desktop):
    operators = Operators(binary, work_dir, desktop)
    operators.greeting("Bob")

    # Ann sends her line to Cy herself, and to the server, whose run log records it.
    operators.to_client()
    operators.greeting("Ann")
    logged = b"From Ann >> " + GREETING.encode("cp932") + b"\r\n"
    wait_for("Ann's line in the run log", lambda: logged in operators.run_log())
    client_refuses(operators)
    operators.sends_next("Ann")

    operators.to_server()
    server_refuses(operators)
    operators.sends_next("Bob")
    database_box(operators)

    # Nothing else went out, and the run log holds each sent line once, as sent.
    desktop.run("wmctrl", "-i", "-c", hex(operators.window))
    expect_end(operators.server, "when its window was closed")
    expect("Cy's last datagram", operators.next_at_cy("the server's end"),
           b"Kill" + SERVER_ENTRY.encode())
    expect("what Cy heard in all", len(operators.cy.received), 7)
    log = operators.run_log()
    for sent in (b"From Bob >> " + GREETING.encode("cp932"), b"From Bob >> ok",
                 b"From Ann >> " + GREETING.encode("cp932"), b"From Ann >> ok"):
        expect(f"{sent!r} in the run log", log.count(sent + b"\r\n"), 1)
    expect("chat lines with '?' in the run log",
           [row for row in log.split(b"\r\n") if b">> " in row and b"?" in row], [])


def close(desktop, settings):
    desktop.run("wmctrl", "-i", "-c", hex(settings))
    wait_for("the settings window to close", lambda: desktop.visible_window("Setting") is None)


def titled(desktop, title):
    """The visible window whose title begins with `title`, or None."""
    found = desktop.run("xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(title)}")
    return int(found.split()[0]) if found.split() else None


def main(argv):
    if len(argv) == 4 and argv[1] == "--inside":
        return inside(argv[2], session, "input-method", "The input method session passed.",
                      InputMethodDesktop)
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    if not glob.glob(QT_FRONT_END):
        print("Skipped: fcitx5's front end for Qt 6 is not installed (scripts/setup installs "
              "fcitx5-frontend-qt6).")
        return SKIP
    extra = [os.path.join(HERE, "..", "chat", name) for name in ("atspi_dump.py",
                                                                  "chat_desktop_session.py")]
    extra += [os.path.join(HERE, "..", "client", "desktop_client_session.py"),
              os.environ["TAVRIK_CHAT"]]
    # mozc's server leaves the input method that starts it: in a process namespace of its own it
    # ends with the session.
    return outside(__file__, os.path.abspath(argv[1]), None, extra, TOOLS,
                   ("-n", "-p", "-f", "--mount-proc"))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
