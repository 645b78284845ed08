#!/usr/bin/env python3
"""A second start of the desktop program while one runs.

On a private desktop (Xvfb, openbox, trayer) the program is started as the desktop entry starts
it, with --data-home; it goes to the tray. A second start must end at once and bring the first
one's main window up, in the normal state and active, without touching the run counter.

    second_start.py BINARY
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from desktop_session import (CAPTION, WAIT_SECONDS, Failure, expect,  # noqa: E402
                             run_private_desktop_session, wait_for)


def second_start(binary, work_dir, desktop):
    data_home = os.path.join(work_dir, "data")
    desktop.env["XDG_DATA_HOME"] = data_home
    first = desktop.start("first", [binary, "--data-home"], cwd=work_dir)
    wait_for("the tray icon", desktop.tray_icon)
    expect("a window after the load step", desktop.visible_window(CAPTION), None)

    second = subprocess.run([binary, "--data-home"], cwd=work_dir, env=desktop.env,
                            capture_output=True, timeout=WAIT_SECONDS)
    expect("the second start's exit code", second.returncode, 0)
    window = wait_for("the first one's main window", lambda: desktop.visible_window(CAPTION))
    wait_for("the main window in the normal state", lambda: desktop.wm_state(window) == "Normal")
    wait_for("the main window to be active", lambda: desktop.active_window() == window)
    expect("the first program still running", first.poll(), None)

    folder = os.path.join(data_home, "tavrik-server")
    with open(os.path.join(folder, "Log.ZQV"), "rb") as counter:
        expect("the run counter", counter.read(), b"\x01\x00")
    expect("the files in the data folder", sorted(os.listdir(folder)), ["Log.ZQV", "Log1.Log"])

    desktop.run("wmctrl", "-i", "-c", hex(window))
    try:
        first.wait(timeout=WAIT_SECONDS)
    except subprocess.TimeoutExpired:
        raise Failure("the program did not end when its window was closed")


if __name__ == "__main__":
    # Nothing here goes over the network, so this runs where no network namespace is allowed too.
    sys.exit(run_private_desktop_session(__file__, sys.argv, __doc__, second_start, "second-start",
                                         "The second start brought the first one's window up.",
                                         private_network=False))
