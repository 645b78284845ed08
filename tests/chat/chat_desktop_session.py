#!/usr/bin/python3
"""The desktop client as a person drives it, on a private X11 desktop (Xvfb, openbox, trayer) with
a session bus, a real notification daemon (dunst) and the accessibility bus, in a private network,
against the real server in its console and the terminal client Cy as the other member.

Ann is refused, then admitted and joins through the dialog; members come and go, one with the
longest entry the server admits; chat goes both
ways and client to client; lines that come while the window is in the tray raise one notification,
replaced, and a click on it brings the window back; "Do not disturb" silences them; the window
closes to the tray and comes back from the icon; the server ends and "Join again" joins the next
one, after no answer while it did not run yet; Quit from the tray menu sends the leave notice. What the window says is read as a screen
reader reads it.

    chat_desktop_session.py SERVER_BINARY   with TAVRIK_CLIENT and TAVRIK_CHAT naming the clients
"""

import os
import socket
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, os.path.join(HERE, "..", "client"))

from desktop_client_session import ClientProgram  # noqa: E402
from desktop_session import (SERVER_ENTRY, Failure, admission_record, die_with_parent,  # noqa: E402
                             expect, run_private_desktop_session, wait_for)

SESSION_BUS_CONFIG = os.path.join(HERE, "..", "desktop", "session-bus.conf")
DIALOG = "Join a Tavrik chat"
WINDOW = "Ann at 127.0.0.1:5000"


class ChatDesktop:
    """The private desktop with what a person's desktop adds for the client: a session bus, the
    accessibility bus, dunst, and a record of every notification call."""

    def __init__(self, desktop):
        self.desktop = desktop
        desktop.program = "tavrik-chat"
        reader, writer = os.pipe()
        desktop.start("dbus", ["dbus-daemon", f"--config-file={SESSION_BUS_CONFIG}", "--nofork",
                               f"--print-address={writer}"], pass_fds=(writer,))
        os.close(writer)
        with os.fdopen(reader) as announced:
            address = announced.readline().strip()
        if not address:
            raise Failure("the session bus did not start")
        desktop.env["DBUS_SESSION_BUS_ADDRESS"] = address
        desktop.start("at-spi", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        desktop.start("dunst", ["dunst"])
        wait_for("dunst", lambda: desktop.succeeds("dunstctl", "count"))
        self.monitor_log = record_notifications(desktop)

    def notifications(self):
        return notify_calls(self.monitor_log)

    def displayed(self):
        return int(self.desktop.run("dunstctl", "count", "displayed").strip() or 0)

    def screen(self):
        """What a screen reader finds of the client: role, name, states and text per object."""
        found = subprocess.run(["/usr/bin/python3", os.path.join(HERE, "atspi_dump.py"),
                                "tavrik-chat"], env=self.desktop.env, capture_output=True,
                               text=True, timeout=30)
        return found.stdout if found.returncode == 0 else ""

    def says(self, what, text):
        """Waits until a screen reader finds `text` in the client."""
        return wait_for(what, lambda: text in self.screen())

    def visible(self, title):
        """The client's visible window whose title begins with `title`, or None."""
        found = self.desktop.run("xdotool", "search", "--onlyvisible", "--name", f"^{title}")
        ids = found.split()
        return int(ids[0]) if ids else None

    def window(self, title):
        return wait_for(f"the window {title!r}", lambda: self.visible(title))

    def close_to_tray(self, window, title):
        self.desktop.run("wmctrl", "-i", "-c", hex(window))
        wait_for("the window in the tray", lambda: self.visible(title) is None)


class Server:
    """tavrik-server --console, its input a pipe that this test types into."""

    def __init__(self, desktop, binary, work_dir, name):
        log = open(os.path.join(desktop.log_dir, f"{name}.log"), "wb")
        self.process = subprocess.Popen(
            [binary, "--console", "--handle", "Bob", "--port", "5000"], cwd=work_dir,
            env=desktop.env, stdin=subprocess.PIPE, stdout=log, stderr=subprocess.STDOUT,
            preexec_fn=die_with_parent)
        log.close()
        desktop.processes.append(self.process)
        self.log = os.path.join(desktop.log_dir, f"{name}.log")

    def type(self, line):
        self.process.stdin.write((line + "\n").encode())
        self.process.stdin.flush()

    def output(self):
        with open(self.log, "rb") as log:
            return log.read().decode("utf-8", errors="replace")


def record_notifications(desktop):
    """Every call and signal of org.freedesktop.Notifications on the session bus, recorded into
    a file of the log folder: its path."""
    log = os.path.join(desktop.log_dir, "notifications.log")
    desktop.start("dbus-monitor", ["sh", "-c", "exec dbus-monitor --session "
                                   "\"interface='org.freedesktop.Notifications'\" > " + log])
    return log


def notify_calls(log):
    """The Notify calls recorded so far, as the monitor printed them."""
    with open(log, encoding="utf-8", errors="replace") as calls:
        return [call for call in calls.read().split("method call") if "member=Notify" in call]


def server_with_member(desktop, binary, work_dir, admitted, clients):
    """The server in its console, `admitted` on its admission list, and the terminal client Cy
    joined from 127.0.0.3 (added to `clients`)."""
    with open(os.path.join(work_dir, "Entry.ZQV"), "wb") as entries:
        entries.write(b"".join(admission_record(address, number + 1)
                               for number, address in enumerate(admitted)))
    server = Server(desktop, binary, work_dir, "server")
    wait_for("the server", lambda: "5000" in server.output())
    cy = ClientProgram("Cy", "127.0.0.3")
    clients.append(cy)
    cy.entry()
    return server, cy


def session(binary, work_dir, desktop):
    chat = ChatDesktop(desktop)
    clients = []
    try:
        server, cy = server_with_member(desktop, binary, work_dir, ["127.0.0.3"], clients)

        # The dialog, by the keyboard: refused first, from an address the list lacks.
        desktop.env.update(QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                           XDG_CONFIG_HOME=os.path.join(desktop.log_dir, "config"))
        program = desktop.start("tavrik-chat", [os.environ["TAVRIK_CHAT"]])
        dialog = chat.window(DIALOG)
        join_by_keys(desktop, dialog)
        chat.says("the refusal", "this address is not on the server's admission list (127.0.0.2)")

        # Admitted, "Try again" (it has the focus) joins.
        server.type("/entry 127.0.0.2")
        wait_for("the admission", lambda: "127.0.0.2" in server.output())
        desktop.activate(dialog)
        desktop.key("Return")
        window = chat.window(WINDOW)
        chat.says("the join", f"-- Joined the server {SERVER_ENTRY}.")
        cy.expect("-- Ann/127.0.0.2/")
        screen = chat.screen()
        # Rows are check boxes to a reader, ticked at the join; your own is no member to tick.
        expect("the server's row",
               "check box\tBob (the server, 127.0.0.1:5000)\tchecked," in screen, True)
        expect("Cy's row", "check box\tCy (127.0.0.3:" in screen, True)
        expect("Ann's own row", "\tAnn (you, 127.0.0.2:" in screen, True)

        # Chat both ways: to the server and to Cy straight; from Cy straight to Ann.
        desktop.activate(window)
        desktop.type("hello all")
        desktop.key("Return")
        cy.expect("From Ann >> hello all\n")
        wait_for("Ann's line at the server", lambda: "From Ann >> hello all" in server.output())
        chat.says("Ann's own line", "To everybody> hello all")
        cy.type("hi Ann")
        chat.says("Cy's line in the transcript", "From Cy >> hi Ann")
        wait_for("the newest line in the status bar", lambda: any(
            line.startswith("label\t") and line.split("\t")[1].endswith(" From Cy >> hi Ann")
            for line in chat.screen().splitlines()))

        # The keyboard's ways: the Menu key opens the window's actions where the focus is, Ctrl+F
        # the find bar, which Escape closes.
        shown = set(desktop.program_windows())
        desktop.key("Menu")
        wait_for("the keyboard's menu", lambda: set(desktop.program_windows()) - shown)
        desktop.key("Escape")
        wait_for("the menu closed", lambda: set(desktop.program_windows()) == shown)
        desktop.key("ctrl+f")
        chat.says("the find bar", "\tFind in the transcript\tshowing")
        desktop.type("nowhere")
        desktop.key("Return")
        chat.says("the search", "Not found: nowhere")
        desktop.key("Escape")
        wait_for("the find bar closed",
                 lambda: "\tFind in the transcript\tshowing" not in chat.screen())
        desktop.key("alt+e")

        # Members that come and go.
        dee = ClientProgram("Dee", "127.0.0.3")
        clients.append(dee)
        dee_entry = dee.entry()
        chat.says("Dee's arrival", f"-- {dee_entry} is here .")
        dee.type("/quit")
        expect("Dee's exit status", dee.exit_status(), 0)
        chat.says("Dee's leaving", f"-- {dee_entry} has left .")

        # A member with the longest entry the server admits, from a client that allows long
        # handles: listed, and written to.
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as long_one:
            long_one.bind(("127.0.0.3", 0))
            long_one.settimeout(20)
            tail = f"/127.0.0.3/{long_one.getsockname()[1]}"
            long_handle = "L" * (256 - len(tail))
            long_one.sendto(f"StartByte{long_handle}{tail}".encode("cp932"), ("127.0.0.1", 5000))
            chat.says("the long entry's row", f"check box\t{long_handle} (127.0.0.3:")
            desktop.activate(window)
            desktop.type("to the long one")
            desktop.key("Return")
            wait_for("Ann's line at the long entry",
                     lambda: received_chat(long_one) == "From Ann >> to the long one")
            long_one.sendto(f"EndByte{long_handle}{tail}".encode("cp932"), ("127.0.0.1", 5000))
            chat.says("the long entry's leaving", f"-- {long_handle}{tail} has left .")

        # Closed to the tray: lines raise one notification, replaced, and a click brings it back.
        chat.close_to_tray(window, WINDOW)
        before = len(chat.notifications())
        cy.type("are you there")
        wait_for("a notification", lambda: len(chat.notifications()) > before)
        latest = chat.notifications()[-1]
        expect("the summary", 'string "Cy"' in latest, True)
        expect("the body", 'string "are you there"' in latest, True)
        expect("the icon", 'string "tavrik-chat"' in latest, True)
        cy.type("still there?")
        wait_for("the second line's notification",
                 lambda: 'string "still there?"' in chat.notifications()[-1])
        wait_for("one notification on the screen", lambda: chat.displayed() == 1)
        desktop.run("dunstctl", "action", "0")
        window = chat.window(WINDOW)

        # Do not disturb, from the tray's menu: the line is in the transcript only.
        icon = desktop.tray_icon()
        menu_item(desktop, icon, "d")
        chat.close_to_tray(window, WINDOW)
        cy.type("quiet please")
        # Back from the icon after closing to the tray.
        desktop.run("xdotool", "mousemove", str(icon[0]), str(icon[1]), "click", "1")
        window = chat.window(WINDOW)
        chat.says("the quiet line in the transcript", "From Cy >> quiet please")
        expect("a notification of the quiet line",
               any("quiet please" in call for call in chat.notifications()), False)

        # The server ends; "Join again" joins the next one.
        server.type("/quit")
        expect("the server's exit status", server.process.wait(timeout=20), 0)
        chat.says("the server's end", f"The server {SERVER_ENTRY} has ended the chat.")
        cy.expect(f"-- The server {SERVER_ENTRY} has ended .\n")
        # Joined again before the next server runs: no answer, said in the dialog.
        desktop.activate(window)
        desktop.key("alt+j")
        chat.says("no answer", "No answer from the server at 127.0.0.1:5000 within 5 seconds. "
                  "The server may not run, or a firewall may block UDP port 5000")
        server = Server(desktop, binary, work_dir, "second-server")
        wait_for("the second server", lambda: "5000" in server.output())
        desktop.activate(chat.window(DIALOG))
        desktop.key("Return")
        wait_for("the second join", lambda: "Ann Accessed This Server" in run_log(work_dir, 2))
        window = chat.window(WINDOW)

        # Quit from the tray menu: the leave notice, once, and the program ends.
        menu_item(desktop, icon, "q")
        expect_left_once(program, work_dir, 2)
    except subprocess.TimeoutExpired:
        raise Failure("a program did not end")
    finally:
        for client in clients:
            client.end()


def received_chat(sock):
    """The next datagram on `sock` that is not about the roster, decoded."""
    while True:
        text = sock.recv(2048).decode("cp932")
        if not text.startswith(("Server", "Up", "Kill")):
            return text


def join_by_keys(desktop, dialog):
    """Fills the join dialog by the keyboard, Ann from 127.0.0.2 to the server at 127.0.0.1, and
    presses Enter."""
    desktop.activate(dialog)
    desktop.type("127.0.0.1")
    desktop.key("Tab", "Tab")
    desktop.type("Ann")
    desktop.key("Tab", "ctrl+a")
    desktop.type("127.0.0.2")
    desktop.key("Return")


def menu_item(desktop, icon, key):
    """Chooses the item of the tray icon's menu whose underlined letter is `key`."""
    shown = set(desktop.program_windows())
    desktop.run("xdotool", "mousemove", str(icon[0]), str(icon[1]), "click", "3")
    wait_for("the tray menu", lambda: set(desktop.program_windows()) - shown)
    desktop.key(key)


def expect_left_once(program, work_dir, run):
    """The client has ended, and the server's run `run` logged its leave notice once."""
    expect("the client's exit status", program.wait(timeout=20), 0)
    wait_for("the leave notice", lambda: "Ann Cut Off This Conection" in run_log(work_dir, run))
    expect("leave notices", run_log(work_dir, run).count("Ann Cut Off This Conection"), 1)


def run_log(work_dir, run):
    with open(os.path.join(work_dir, f"Log{run}.Log"), "rb") as log:
        return log.read().decode("cp932")


if __name__ == "__main__":
    sys.exit(run_private_desktop_session(__file__, sys.argv, __doc__, session, "chat-desktop",
                                         "The desktop client's session passed."))
