#!/usr/bin/python3
"""Makes the README's pictures of the desktop client: its window with a short chat, and one of
its notifications, on a private X11 desktop in a private network (the end-to-end test's harness),
with the real server in its console and the terminal client Cy.

    docs/chat_screenshots.py SERVER_BINARY    with TAVRIK_CLIENT and TAVRIK_CHAT naming the
                                              clients; writes docs/chat-window.png and
                                              docs/chat-notification.png
"""

import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "e2e"))
sys.path.insert(0, os.path.join(here, "..", "tests", "client"))
sys.path.insert(0, os.path.join(here, "..", "tests", "chat"))
from chat_desktop_session import WINDOW, ChatDesktop, server_with_member  # noqa: E402
from desktop_session import run_private_desktop_session, wait_for  # noqa: E402
from screenshots import shoot  # noqa: E402


def pictures(binary, work_dir, desktop):
    chat = ChatDesktop(desktop)
    clients = []
    try:
        server, cy = server_with_member(desktop, binary, work_dir, ["127.0.0.2", "127.0.0.3"],
                                        clients)
        desktop.env.update(QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                           XDG_CONFIG_HOME=os.path.join(desktop.log_dir, "config"))
        desktop.start("tavrik-chat", [os.environ["TAVRIK_CHAT"], "--server", "127.0.0.1",
                                      "--handle", "Ann", "--address", "127.0.0.2"])
        window = chat.window(WINDOW)
        cy.expect("-- Ann/127.0.0.2/")
        cy.type("こんにちは、Ann")
        desktop.activate(window)
        desktop.type("Hi Cy, the build is green")
        desktop.key("Return")
        cy.expect("From Ann >> Hi Cy, the build is green\n")
        server.type("/select 1 2")
        server.type("Lunch at noon, everybody?")
        cy.expect("From Bob >> Lunch at noon")
        desktop.type("Count me in")
        chat.says("the message typed", "Count me in")
        chat.says("Bob's line", "From Bob >> Lunch at noon, everybody?")
        shoot(desktop, window, "chat-window.png")

        chat.close_to_tray(window, WINDOW)
        cy.type("see you at the door")
        bubble = wait_for("the notification",
                          lambda: desktop.run("xdotool", "search", "--onlyvisible", "--name",
                                              "^Dunst$").split())
        shoot(desktop, int(bubble[0]), "chat-notification.png")
    finally:
        for client in clients:
            client.end()


if __name__ == "__main__":
    sys.exit(run_private_desktop_session(__file__, sys.argv, __doc__, pictures,
                                         "chat-screenshots", None))
