#!/usr/bin/python3
"""Prints what a screen reader finds of one application on the accessibility bus: one line per
object, "role<TAB>name<TAB>states<TAB>text", depth first.

    atspi_dump.py APPLICATION_NAME     (exit 3 while the application is not there)
"""

import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

# Far more than the windows hold: a flood of members can not make the walk endless.
MOST_OBJECTS = 5000


def text_of(accessible):
    try:
        text = accessible.get_text_iface()
        if text is None:
            return ""
        return Atspi.Text.get_text(accessible, 0, Atspi.Text.get_character_count(accessible))
    except Exception:
        return ""


def walk(accessible, lines):
    if len(lines) >= MOST_OBJECTS:
        return
    states = accessible.get_state_set()
    marks = [name for name, state in (("checked", Atspi.StateType.CHECKED),
                                      ("showing", Atspi.StateType.SHOWING),
                                      ("focused", Atspi.StateType.FOCUSED),
                                      ("enabled", Atspi.StateType.ENABLED))
             if states.contains(state)]
    flat = text_of(accessible).replace("\n", "\\n").replace("\t", " ")
    lines.append("\t".join((accessible.get_role_name(), (accessible.get_name() or "")
                            .replace("\n", " "), ",".join(marks), flat)))
    for index in range(accessible.get_child_count()):
        child = accessible.get_child_at_index(index)
        if child is not None:
            walk(child, lines)


def main():
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        application = desktop.get_child_at_index(index)
        if application is not None and application.get_name() == sys.argv[1]:
            lines = []
            walk(application, lines)
            print("\n".join(lines))
            return 0
    return 3


if __name__ == "__main__":
    sys.exit(main())
