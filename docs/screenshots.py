#!/usr/bin/env python3
"""Makes the README's pictures: the main window with a short chat, the settings window's two
pages and the tray icon's menu, on a private desktop in a private network (the end-to-end test's
harness).

    docs/screenshots.py BINARY      writes docs/main-window.png, docs/settings-*.png, docs/tray.png
"""

import os
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "e2e"))
from desktop_session import (STARTED_CAPTION, Client, admission_record,  # noqa: E402
                             run_private_desktop_session, start_server, wait_for)

SCREEN_WIDTH, SCREEN_HEIGHT = 1280, 800


def shoot(desktop, window, name):
    """The window with its frame, as a small PNG."""
    path = os.path.join(here, name)
    desktop.run("import", "-frame", "-window", str(window), path)
    subprocess.run(["convert", path, "-strip", "-colors", "256", f"PNG8:{path}"], check=True)
    print(f"wrote {path}")


def shoot_corner(desktop, width, height, name):
    path = os.path.join(here, name)
    desktop.run("import", "-window", "root", "-crop",
                f"{width}x{height}+{SCREEN_WIDTH - width}+{SCREEN_HEIGHT - height}", path)
    # The bare root window is black: a desktop-like colour behind the panel and the menu.
    subprocess.run(["convert", path, "+repage", "-fill", "#6d8fa8", "-draw", "color 0,0 floodfill",
                    "-strip", "-colors", "256", f"PNG8:{path}"], check=True)
    print(f"wrote {path}")


def pictures(binary, work_dir, desktop):
    with open(os.path.join(work_dir, "Entry.ZQV"), "wb") as entries:
        entries.write(admission_record("127.0.0.2") + admission_record("127.0.0.3", 2))
    desktop.start("tavrik-server", [binary], cwd=work_dir)
    icon = wait_for("the tray icon", desktop.tray_icon)
    window = start_server(desktop, icon)

    ann = Client("Ann", "127.0.0.2")
    cy = Client("Cy", "127.0.0.3")
    ann.send("StartByte" + ann.entry)
    ann.wait_for(1)
    cy.send("StartByte" + cy.entry)
    cy.wait_for(2)
    ann.send("Ann >> こんにちは、Bob")
    cy.send("Cy >> Hello everybody")
    # Ann's line in the roster selected, then a message to her.
    desktop.activate(window)
    desktop.key("Tab", "Tab", "Tab", "Down", "space", "Tab")
    desktop.type("Hi Ann")
    desktop.key("Return")
    ann.wait_for(3)
    desktop.key("Tab", "Tab", "Tab")
    shoot(desktop, window, "main-window.png")

    # The settings window from the window's pop-up menu.
    settings = desktop.open_settings(window)
    desktop.activate(settings)
    shoot(desktop, settings, "settings-inform.png")
    desktop.key("Right", "Tab")
    desktop.type("127.0.0.4")
    shoot(desktop, settings, "settings-database.png")
    desktop.key("ctrl+a", "BackSpace")
    desktop.run("wmctrl", "-i", "-c", hex(settings))
    wait_for("the settings window to close", lambda: desktop.visible_window("Setting") is None)

    # Hidden to the tray; the icon's menu.
    desktop.activate(window)
    desktop.key("ctrl+q")
    wait_for("the window to hide", lambda: desktop.visible_window(STARTED_CAPTION) is None)
    desktop.run("xdotool", "mousemove", str(icon[0]), str(icon[1]), "click", "3")
    wait_for("the icon menu", lambda: desktop.program_windows())
    shoot_corner(desktop, 260, 150, "tray.png")
    desktop.key("Escape")


if __name__ == "__main__":
    sys.exit(run_private_desktop_session(__file__, sys.argv, __doc__, pictures, "screens", None))
