#!/usr/bin/env python3
"""The program as a screen reader and a keyboard-only operator meet it, through the accessibility
bus (AT-SPI) on the X11 desktop of the end-to-end test.

The desktop gets a session bus and the accessibility bus on it; only the program registers there
(the window manager and the tray run without the bridge). The operator starts the server with
keys alone; then the windows, boxes, lists and pages are read as a screen reader reads them, a
chat line that arrives while the focus is in the message box is announced, one that arrives
while the focus is in the transcript comes as the transcript's own inserted text, and the
settings are opened with Shift+F10, switched to "DataBase", given an address and closed with
Escape; the Menu key opens the menu too.

    accessibility_session.py BINARY      run the session (exit 77 when no network namespace is
                                         allowed)
"""

import os
import select
import sys

import desktop_session as harness
from desktop_session import Failure, expect, expect_end

CAPTION = harness.CAPTION
STARTED_CAPTION = harness.STARTED_CAPTION
SERVER_PORT = harness.SERVER_PORT
# Every focusable object a screen reader can stop at says what it is.
NAMED_BOXES = {("text", "Handle Name"), ("text", "Server Port"), ("text", "Send String"),
               ("text", "Transcript"), ("list", "Roster")}


class AccessibleDesktop(harness.Desktop):
    """The X11 desktop with a session bus that holds the accessibility bus."""

    def open(self):
        reader, writer = os.pipe()
        self.start("dbus", ["dbus-daemon", "--session", "--nofork", f"--print-address={writer}"],
                   pass_fds=(writer,))
        os.close(writer)
        with os.fdopen(reader) as announced:
            if not select.select([announced], [], [], harness.WAIT_SECONDS)[0]:
                raise Failure("timed out waiting for the session bus")
            self.env["DBUS_SESSION_BUS_ADDRESS"] = announced.readline().strip()
        # Only the program on the accessibility bus.
        self.env["NO_AT_BRIDGE"] = "1"
        super().open()
        del self.env["NO_AT_BRIDGE"]
        self.start("at-spi-bus-launcher",
                   ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        # The launcher names the bus on the screen's root window once it is up.
        harness.wait_for("the accessibility bus",
                         lambda: "AT_SPI_BUS(" in self.run("xprop", "-root", "AT_SPI_BUS"))
        self.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"


class Reader:
    """What a screen reader gets: the tree of the program's objects, and the events it listens
    to, registered before the program starts so that the program's bridge sends them from the
    first on."""

    EVENTS = ("object:state-changed:showing", "object:state-changed:focused")

    def __init__(self, desktop):
        # The reader's own connection finds the bus through this session and this screen.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = desktop.env["DBUS_SESSION_BUS_ADDRESS"]
        os.environ["DISPLAY"] = desktop.env["DISPLAY"]
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi, GLib
        self.atspi = Atspi
        self.glib = GLib
        self.context = GLib.MainContext.default()
        self.events = []
        self.listener = Atspi.EventListener.new(self.heard)
        for event in self.EVENTS:
            self.listener.register(event)

    def heard(self, event):
        source = event.source
        try:
            role = source.get_role_name()
            texts = [source.get_name()]
            if role == "notification":
                # What a reader speaks of a notification: the labels inside it.
                texts += [source.get_child_at_index(i).get_name()
                          for i in range(source.get_child_count())]
        except self.glib.Error:
            # Gone by the time it is asked, as a closed menu is.
            return
        self.events.append((event.type, role, event.detail1, texts, source))

    def spin(self):
        while self.context.iteration(False):
            pass

    def wait_for(self, what, condition):
        def spun():
            self.spin()
            return condition()
        return harness.wait_for(what, spun)

    def application(self):
        desktop = self.atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == CAPTION:
                app.set_cache_mask(self.atspi.Cache.NONE)
                return app
        return None

    def windows(self, role, name=None):
        app = self.application()
        if app is None:
            return []
        found = [app.get_child_at_index(i) for i in range(app.get_child_count())]
        return [window for window in found if window is not None and
                window.get_role_name() == role and (name is None or window.get_name() == name)]

    def window(self, role, name):
        found = self.wait_for(f"the {role} {name!r}", lambda: self.windows(role, name))
        return found[0]

    STATES = ("active", "checked", "focusable", "focused", "selected", "showing", "multi-line")

    def states(self, accessible):
        state_set = accessible.get_state_set()
        return {nick for nick in self.STATES if state_set.contains(
            getattr(self.atspi.StateType, nick.upper().replace("-", "_")))}

    def descendants(self, root):
        """Every object below `root` as (object, role, name)."""
        found = []
        for i in range(root.get_child_count()):
            child = root.get_child_at_index(i)
            if child is not None:
                found.append((child, child.get_role_name(), child.get_name()))
                found += self.descendants(child)
        return found

    def find(self, root, role, name=None):
        for accessible, found_role, found_name in self.descendants(root):
            if found_role == role and (name is None or found_name == name):
                return accessible
        return None

    def focused(self, root):
        """(role, name) of the object that has the focus inside `root`."""
        for accessible, role, name in self.descendants(root):
            if "focused" in self.states(accessible) and role not in ("filler", "layered pane"):
                return role, name
        return None

    def nameless_stops(self, root):
        return [role for accessible, role, name in self.descendants(root)
                if not name and "focusable" in self.states(accessible) and
                "showing" in self.states(accessible) and role not in ("filler", "list item")]

    def announced(self, line):
        return [event for event in self.events if event[0].startswith(
            "object:state-changed:showing") and event[1] == "notification" and event[2] == 1 and
                all(line in text for text in event[3])]

    def text(self, accessible):
        return self.atspi.Text.get_text(accessible, 0, self.atspi.Text.get_character_count(
            accessible))


def read_main_window(reader, desktop):
    frame = reader.window("frame", STARTED_CAPTION)
    boxes = {(role, name) for _, role, name in reader.descendants(frame)
             if role in ("text", "list")}
    expect("the named boxes and lists", boxes, NAMED_BOXES)
    expect("the controls without a name", reader.nameless_stops(frame), [])
    transcript = reader.find(frame, "text", "Transcript")
    expect("the transcript's states", "multi-line" in reader.states(transcript), True)
    return frame


def announcements(reader, desktop, frame):
    """A line arriving while the focus is in the message box is announced; one arriving while
    the transcript has the focus is left to the reader, which speaks the focused transcript's
    inserted text, and is not announced as well."""
    ann = harness.Client("Ann", "127.0.0.2")
    reader.wait_for("the focus in the message box",
                    lambda: reader.focused(frame) == ("text", "Send String"))
    first = "Ann >> can you hear me?"
    ann.send(first)
    reader.wait_for("the announcement of the first line", lambda: reader.announced(first))
    expect("the focus during the announcement", reader.focused(frame), ("text", "Send String"))

    desktop.key("Tab", "Tab")
    reader.wait_for("the focus in the transcript",
                    lambda: reader.focused(frame) == ("text", "Transcript"))
    second = "Ann >> and now?"
    ann.send(second)
    # An announcement would go out before the text goes in: once it is in, none came.
    transcript = reader.find(frame, "text", "Transcript")
    reader.wait_for("the second line in the transcript",
                    lambda: second in reader.text(transcript))
    reader.spin()
    expect("announcements of a line the transcript speaks", reader.announced(second), [])
    desktop.key("shift+Tab", "shift+Tab")
    reader.wait_for("the focus back in the message box",
                    lambda: reader.focused(frame) == ("text", "Send String"))


def open_menu(reader, desktop, key, frame):
    """`key` opens the window's menu at the focused control, with its item chosen. A menu is no
    child of the program's windows: a reader meets it as its item gets the focus."""
    at = reader.find(frame, "text", "Send String")
    heard = len(reader.events)
    desktop.key(key)
    chosen = reader.wait_for(f"the item chosen in the menu from {key}", lambda: [
        event[4] for event in reader.events[heard:] if event[0].startswith(
            "object:state-changed:focused") and event[1:4] == ("menu item", 1, ["Setting"])])
    menu = chosen[0].get_parent()
    expect(f"what {key} opened", menu.get_role_name(), "popup menu")
    box = reader.atspi.Component.get_extents(at, reader.atspi.CoordType.SCREEN)
    corner = reader.atspi.Component.get_extents(menu, reader.atspi.CoordType.SCREEN)
    if not (box.x <= corner.x <= box.x + box.width and box.y <= corner.y <= box.y + box.height):
        raise Failure(f"the menu from {key} opened at {corner.x},{corner.y}, outside the focused "
                      f"box at {box.x},{box.y} {box.width}x{box.height}")


def settings_by_keys(reader, desktop, work_dir, frame):
    """Shift+F10, Enter on "Setting"; the "DataBase" page with the arrow key, an address and
    Enter; Escape closes the window."""
    open_menu(reader, desktop, "shift+F10", frame)
    desktop.key("Return")
    dialog = reader.window("dialog", "Setting")
    reader.wait_for("the settings window active", lambda: "active" in reader.states(dialog))
    tabs = {name: reader.find(dialog, "page tab", name) for name in ("Inform", "DataBase")}
    expect("the page tabs", None not in tabs.values(), True)
    expect("the current page", [name for name, tab in tabs.items()
                                if "selected" in reader.states(tab)], ["Inform"])
    expect("the controls without a name on the Inform page", reader.nameless_stops(dialog), [])
    expect("the option of the mode", "checked" in reader.states(
        reader.find(dialog, "radio button", "Inform You When Get Message")), True)

    desktop.key("Right")
    reader.wait_for("the DataBase page selected", lambda: [
        name for name, tab in tabs.items() if "selected" in reader.states(tab)] == ["DataBase"])
    desktop.key("Tab")
    reader.wait_for("the focus in the address box",
                    lambda: reader.focused(dialog) == ("text", "Client IP address"))
    expect("the controls without a name on the DataBase page", reader.nameless_stops(dialog), [])
    button = reader.find(dialog, "push button")
    expect("the button's name while its caption is empty",
           button.get_name().startswith("Entry or Delete"), True)
    desktop.type("127.0.0.4")
    reader.wait_for("the button named for entering the address",
                    lambda: button.get_name().startswith("Entry: "))
    desktop.key("Return")
    entries = os.path.join(work_dir, "Entry.ZQV")
    reader.wait_for("the address in the admission file", lambda: os.path.exists(entries) and
                    open(entries, "rb").read() == harness.admission_record("127.0.0.4"))

    desktop.key("Escape")
    reader.wait_for("the settings window to close", lambda: not reader.windows("dialog"))
    reader.wait_for("the main window active again", lambda: "active" in reader.states(frame))


def session(binary, work_dir, desktop):
    reader = Reader(desktop)
    server = desktop.start("tavrik-server", [binary], cwd=work_dir)
    window = harness.start_server(desktop, desktop.tray_icon())
    frame = read_main_window(reader, desktop)
    announcements(reader, desktop, frame)
    settings_by_keys(reader, desktop, work_dir, frame)

    # The Menu key too, without a second menu of the message box's own: one Escape leaves none.
    reader.wait_for("the focus back in the message box",
                    lambda: reader.focused(frame) == ("text", "Send String"))
    shown = sorted(desktop.program_windows())
    open_menu(reader, desktop, "Menu", frame)
    desktop.key("Escape")
    harness.wait_for("the menu to close", lambda: sorted(desktop.program_windows()) == shown)

    desktop.run("wmctrl", "-i", "-c", hex(window))
    expect_end(server, "when its window was closed")


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--inside":
        sys.exit(harness.inside(os.path.abspath(sys.argv[2]), session, "access",
                                "The accessibility session passed.",
                                make_desktop=AccessibleDesktop))
    sys.exit(harness.run_private_desktop_session(__file__, sys.argv, __doc__, session, "access",
                                                 "The accessibility session passed."))
