#!/usr/bin/env python3
"""The desktop client on a private Wayland desktop: sway with waybar as its StatusNotifierItem
panel and mako as the notification daemon, in a private D-Bus session and a private network, as
an ordinary user, against the real server in its console and the terminal client Cy.

Ann joins through the dialog (typed with wtype); chat goes both ways; in the tray, a line raises
one notification (read with makoctl), replaced by the next, and invoking it brings the window up;
with the window on a workspace not shown, a click on the notification and a second start ask sway
for its activation (marked urgent by sway's default, focused with `focus_on_window_activation
focus`);
"Do not disturb" from the panel's menu silences them; a click on the item brings the window back;
a flood of 100,000 lines comes in while the panel asks the item for its title every 100 ms, and
every answer comes within a second; the server ends, the menu offers "Join" and it joins the next
one; "Quit" sends the leave notice once.

    chat_wayland_session.py SERVER_BINARY   with TAVRIK_CLIENT and TAVRIK_CHAT naming the clients
"""

import json
import os
import socket
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
for folder in ("e2e", "client", "chat"):
    sys.path.insert(0, os.path.join(HERE, "..", folder))

from chat_desktop_session import (Server, expect_left_once, notify_calls,  # noqa: E402
                                  record_notifications, run_log, server_with_member)
from desktop_session import Failure, expect, wait_for  # noqa: E402
from wayland_session import Item, run_private_wayland_session  # noqa: E402

DIALOG = "Join a Tavrik chat"
WINDOW = "Ann at 127.0.0.1:5000"
FLOOD_LINES = 100000
# The panel's question while the flood lasts; an answer later than this is a window that hangs.
PING_SECONDS = 0.1
MOST_ANSWER_SECONDS = 1.0


def titled(desktop, title):
    """The sway container of the client's window whose title begins with `title`, or None."""
    for container, _, name, _, _, _ in desktop.windows():
        if name.startswith(title):
            return container
    return None


def window(desktop, title):
    return wait_for(f"the window {title!r}", lambda: titled(desktop, title))


def close_to_tray(desktop, container, title):
    desktop.run("swaymsg", f"[con_id={container}]", "kill")
    wait_for("the window in the tray", lambda: titled(desktop, title) is None)


def urgent_or_focused(desktop, pid, title):
    """(urgent, focused) of the client's window whose title begins with `title`."""
    for container, owner, name, focused, _, _ in desktop.windows():
        if owner == pid and name.startswith(title):
            return desktop.marks(pid)[name][1], focused
    return None


def activation_session(desktop, chat_binary, program, cy, setting):
    """The window on a workspace not shown: a click on the line's notification asks sway for its
    activation with mako's token, and a second start with its own; sway's
    `focus_on_window_activation` decides (by default `urgent`: marked, not focused)."""
    desktop.run("swaymsg", "focus_on_window_activation", setting)
    wanted = (False, True) if setting == "focus" else (True, False)
    for how in ("notification", "second start"):
        desktop.run("swaymsg", "workspace", "2")
        wait_for("the window on a workspace not shown",
                 lambda: urgent_or_focused(desktop, program.pid, WINDOW) == (False, False))
        if how == "notification":
            cy.type(f"over here ({setting})")
            note = wait_for("the notification", lambda: [n for n in notifications(desktop)
                                                         if n[3] == f"over here ({setting})"])
            desktop.run("makoctl", "invoke", "-n", str(note[0][0]), "default")
        else:
            second = desktop.start(f"tavrik-chat-{setting}", [chat_binary])
            expect("the second start's exit status", second.wait(timeout=20), 0)
        wait_for(f"the window {'focused' if wanted[1] else 'urgent'} after the {how} "
                 f"({setting})", lambda: urgent_or_focused(desktop, program.pid, WINDOW) == wanted)
        desktop.run("swaymsg", "workspace", "1")
        desktop.run("swaymsg", f"[pid={program.pid}] focus")
        wait_for("the window focused again",
                 lambda: urgent_or_focused(desktop, program.pid, WINDOW) == (False, True))


def notifications(desktop):
    """What mako shows: (id, app name, summary, body) per notification."""
    listed = json.loads(desktop.run("makoctl", "list"))
    return [(item["id"]["data"], item["app-name"]["data"], item["summary"]["data"],
             item["body"]["data"]) for item in listed["data"][0]]


class ChatItem(Item):
    """The client's item; its menu's labels without the underline marks ("_Quit")."""

    def menu(self):
        return {label.replace("_", ""): number for label, number in super().menu().items()}


def our_item(desktop, pid):
    def found():
        for address in desktop.items():
            service = address.split("/", 1)[0]
            owner = desktop.bus("call", "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                "org.freedesktop.DBus", "GetConnectionUnixProcessID", "s",
                                service)["data"][0]
            if owner == pid:
                return ChatItem(desktop, address)
        return None
    return wait_for("the client's tray item", found)


def flood_with_pings(desktop, item, port):
    """FLOOD_LINES chat lines to the client, in bursts, while the panel asks for the item's
    title: the longest answer, in seconds."""
    done = threading.Event()

    def flood():
        sender = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        sender.bind(("127.0.0.3", 0))
        for line in range(FLOOD_LINES):
            sender.sendto(f"From Cy >> flood line {line}".encode(), ("127.0.0.2", port))
            if line % 500 == 499:
                time.sleep(0.002)
        done.set()
    thread = threading.Thread(target=flood)
    longest = 0.0
    thread.start()
    while not done.is_set():
        asked = time.monotonic()
        expect("the item's title", item.property("Title"), "tavrik-chat")
        longest = max(longest, time.monotonic() - asked)
        time.sleep(PING_SECONDS)
    thread.join()
    return longest


def session(binary, work_dir, desktop):
    os.environ["TAVRIK_CLIENT"] = os.path.join(HERE, "tavrik-client")
    chat_binary = os.path.join(HERE, "tavrik-chat")
    desktop.start("mako", ["mako"])
    monitor_log = record_notifications(desktop)
    wait_for("mako", lambda: subprocess.run(["makoctl", "list"], env=desktop.env,
                                            capture_output=True).returncode == 0)
    clients = []
    try:
        server, cy = server_with_member(desktop, binary, work_dir, ["127.0.0.2", "127.0.0.3"],
                                        clients)

        desktop.env["XDG_CONFIG_HOME"] = os.path.join(desktop.log_dir, "config")
        program = desktop.start("tavrik-chat", [chat_binary])
        window(desktop, DIALOG)
        desktop.keys("127.0.0.1", "-k Tab", "-k Tab", "Ann", "-k Tab", "-M ctrl", "a",
                     "-m ctrl", "127.0.0.2", "-k Return")
        container = window(desktop, WINDOW)
        cy.expect("-- Ann/127.0.0.2/")
        item = our_item(desktop, program.pid)
        expect("the item's icon", item.property("IconName"), "tavrik-chat")

        # Chat both ways.
        desktop.keys("hello all", "-k Return")
        cy.expect("From Ann >> hello all\n")
        wait_for("Ann's line at the server", lambda: "From Ann >> hello all" in server.output())

        # In the tray: one notification, replaced; invoking it brings the window up.
        close_to_tray(desktop, container, WINDOW)
        cy.type("are you there")
        wait_for("the notification", lambda: [n[2:] for n in notifications(desktop)] ==
                 [("Cy", "are you there")])
        expect("the app name", notifications(desktop)[0][1], "Tavrik Chat")
        cy.type("still there?")
        wait_for("the replaced notification", lambda: [n[2:] for n in notifications(desktop)] ==
                 [("Cy", "still there?")])
        desktop.run("makoctl", "invoke", "-n", str(notifications(desktop)[0][0]), "default")
        container = window(desktop, WINDOW)
        for setting in ("urgent", "focus"):
            activation_session(desktop, chat_binary, program, cy, setting)
        desktop.run("swaymsg", "focus_on_window_activation", "urgent")

        # Do not disturb, from the panel's menu: no notification; back by a click on the item.
        item.choose("Do not disturb")
        close_to_tray(desktop, container, WINDOW)
        cy.type("quiet please")
        wait_for("the quiet line at the server", lambda: "quiet please" in server.output())
        item.call("Activate")
        container = window(desktop, WINDOW)
        expect("a notification of the quiet line",
               any("quiet please" in call for call in notify_calls(monitor_log)), False)
        item.choose("Do not disturb")

        # A flood while the panel keeps asking: every answer within a second.
        port = int(cy.output.decode().split("-- Ann/127.0.0.2/", 1)[1].split(" ", 1)[0])
        longest = flood_with_pings(desktop, item, port)
        print(f"the longest answer during the flood: {longest * 1000:.0f} ms")
        if longest > MOST_ANSWER_SECONDS:
            raise Failure(f"the window hung for {longest:.1f} s during the flood")
        # A flood drops what the client can not keep: a line after it, sent until its
        # notification shows, says that the client has caught up (the server's end that follows
        # must not be dropped with the flood).
        close_to_tray(desktop, container, WINDOW)
        after = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        after.bind(("127.0.0.3", 0))

        def caught_up():
            after.sendto(b"From Cy >> after the flood", ("127.0.0.2", port))
            return ("Cy", "after the flood") in [n[2:] for n in notifications(desktop)]
        wait_for("the line after the flood", caught_up)

        # The server ends: the menu offers Join, which joins the next one.
        server.type("/quit")
        expect("the server's exit status", server.process.wait(timeout=20), 0)
        wait_for("Join in the menu", lambda: "Join" in item.menu())
        server = Server(desktop, binary, work_dir, "second-server")
        wait_for("the second server", lambda: "5000" in server.output())
        item.choose("Join")
        wait_for("the second join", lambda: "Ann Accessed This Server" in run_log(work_dir, 2))
        wait_for("Leave in the menu", lambda: "Leave" in item.menu())

        # Quit: the leave notice, once, and the program ends.
        item.choose("Quit")
        expect_left_once(program, work_dir, 2)
    except subprocess.TimeoutExpired:
        raise Failure("a program did not end")
    finally:
        for client in clients:
            client.end()


if __name__ == "__main__":
    extra = [os.path.join(HERE, name) for name in ("chat_desktop_session.py",
                                                   "../client/desktop_client_session.py")]
    extra += [os.environ.get("TAVRIK_CLIENT", ""), os.environ.get("TAVRIK_CHAT", "")]
    sys.exit(run_private_wayland_session(__file__, sys.argv, __doc__, session,
                                         "The desktop client's Wayland session passed.",
                                         extra=[path for path in extra if path]))
