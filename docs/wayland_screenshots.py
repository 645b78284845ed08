#!/usr/bin/env python3
"""Makes the README's picture of a Wayland desktop: sway with waybar, the program hidden in the
panel, and the panel's menu of its icon open after a right click. The Wayland end-to-end test's
harness runs it (a private desktop, an ordinary user, a private network).

    docs/wayland_screenshots.py BINARY     writes docs/wayland-panel-menu.png
"""

import os
import socket
import struct
import subprocess
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "e2e"))
from desktop_session import Failure, wait_for  # noqa: E402
from wayland_session import ICON_MENU, Item, run_private_wayland_session  # noqa: E402

SCREEN_WIDTH, SCREEN_HEIGHT = 1280, 800
# The panel's tray at the lower right corner, and the part of the screen the picture shows.
ICON = (1262, 791)
PICTURE = (SCREEN_WIDTH - 420, SCREEN_HEIGHT - 220, 420, 220)
BTN_RIGHT = 0x111


class VirtualPointer:
    """A pointer made with the compositor's virtual-pointer protocol, spoken directly on the
    Wayland socket: the headless desktop has no pointer of its own, and waybar answers only a
    pointer's buttons."""

    def __init__(self, env):
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.socket.connect(os.path.join(env["XDG_RUNTIME_DIR"], env["WAYLAND_DISPLAY"]))
        self.buffer = b""
        self.last_id = 1
        registry = self.new_id()
        self.send(1, 1, struct.pack("<I", registry))  # wl_display.get_registry
        globals_ = {}
        for opcode, body in self.roundtrip(registry):
            if opcode == 0:  # wl_registry.global: name, interface, version
                name, = struct.unpack_from("<I", body)
                length, = struct.unpack_from("<I", body, 4)
                globals_[body[8:8 + length - 1].decode()] = name
        interface = "zwlr_virtual_pointer_manager_v1"
        if interface not in globals_:
            raise Failure("the compositor offers no virtual pointer")
        manager = self.new_id()
        self.send(registry, 0, struct.pack("<I", globals_[interface]) + self.string(interface)
                  + struct.pack("<II", 1, manager))  # wl_registry.bind
        self.pointer = self.new_id()
        # create_virtual_pointer, on the default seat
        self.send(manager, 0, struct.pack("<II", 0, self.pointer))
        self.roundtrip()

    def press(self, x, y, button):
        stamp = int(time.monotonic() * 1000) & 0xFFFFFFFF
        self.send(self.pointer, 1, struct.pack("<IIIII", stamp, x, y, SCREEN_WIDTH,
                                               SCREEN_HEIGHT))  # motion_absolute
        self.send(self.pointer, 4, b"")  # frame
        self.send(self.pointer, 2, struct.pack("<III", stamp, button, 1))  # button, pressed
        self.send(self.pointer, 4, b"")
        self.roundtrip()

    def new_id(self):
        self.last_id += 1
        return self.last_id

    @staticmethod
    def string(text):
        data = text.encode() + b"\0"
        return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)

    def send(self, target, opcode, body):
        self.socket.sendall(struct.pack("<II", target, (8 + len(body)) << 16 | opcode) + body)

    def roundtrip(self, watched=None):
        """Waits until the compositor has handled everything sent; gives the events that came
        for `watched` meanwhile."""
        done = self.new_id()
        self.send(1, 0, struct.pack("<I", done))  # wl_display.sync
        seen = []
        while True:
            while len(self.buffer) < 8 or len(self.buffer) < struct.unpack_from(
                    "<II", self.buffer)[1] >> 16:
                chunk = self.socket.recv(65536)
                if not chunk:
                    raise Failure("the compositor closed the connection")
                self.buffer += chunk
            target, word = struct.unpack_from("<II", self.buffer)
            size, opcode = word >> 16, word & 0xFFFF
            body, self.buffer = self.buffer[8:size], self.buffer[size:]
            if target == 1 and opcode == 0:
                raise Failure(f"the compositor refused a request: {body!r}")
            if target == done:
                return seen
            if target == watched:
                seen.append((opcode, body))


def picture(binary, work_dir, desktop):
    desktop.start("tavrik-server", [binary], cwd=work_dir)
    item = Item(desktop, wait_for("the program's item in the panel", desktop.items)[0])
    wait_for("the icon menu offered", lambda: list(item.menu()) == ICON_MENU)
    region = "{},{} {}x{}".format(*PICTURE)
    before = os.path.join(work_dir, "before.png")
    subprocess.run(["grim", "-g", region, before], env=desktop.env, check=True)
    pointer = VirtualPointer(desktop.env)
    pointer.press(*ICON, BTN_RIGHT)

    # The menu is a pop-up of the panel's, in no window list: it is there once the picture
    # changes (grim writes the same picture byte for byte for the same screen).
    shot = os.path.join(desktop.out_dir, "wayland-panel-menu.png")

    def menu_drawn():
        subprocess.run(["grim", "-g", region, shot], env=desktop.env, check=True)
        with open(before, "rb") as old, open(shot, "rb") as new:
            return old.read() != new.read()
    wait_for("the panel's menu", menu_drawn)


if __name__ == "__main__":
    sys.exit(run_private_wayland_session(__file__, sys.argv, __doc__, picture,
                                         "The picture is made.", collect_into=here))
