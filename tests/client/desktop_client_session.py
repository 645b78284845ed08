#!/usr/bin/env python3
"""The desktop program with two real tavrik-client programs, on a private desktop in a private
network. Ann and Cy join and see each other, Ann talks to the server, the operator selects both
in the roster list and talks to them, Eve is refused, Cy leaves and Ann sees it, and closing the
main window ends both sessions.

    desktop_client_session.py SERVER_BINARY    with TAVRIK_CLIENT naming the client binary
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from desktop_session import (SERVER_ENTRY, Failure, admission_record, die_with_parent,  # noqa: E402
                             expect, expect_end, run_private_desktop_session, start_server,
                             wait_for)


class ClientProgram:
    """A running tavrik-client: lines typed into it, its output read piece after piece."""

    def __init__(self, handle, address):
        self.process = subprocess.Popen(
            [os.environ["TAVRIK_CLIENT"], "--server", "127.0.0.1:5000", "--handle", handle,
             "--address", address],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
            preexec_fn=die_with_parent)
        os.set_blocking(self.process.stdout.fileno(), False)
        self.handle = handle
        self.output = b""
        self.seen = 0

    def type(self, line):
        self.process.stdin.write((line + "\n").encode())
        self.process.stdin.flush()

    def expect(self, text):
        """Waits until `text` appears behind what was expected before."""
        wanted = text.encode()

        def found():
            chunk = self.process.stdout.read()
            if chunk:
                self.output += chunk
            at = self.output.find(wanted, self.seen)
            return at + 1 if at >= 0 else None
        at = wait_for(f"{text!r} from {self.handle}", found) - 1
        self.seen = at + len(wanted)

    def entry(self):
        """The own entry, from the line that announces the join."""
        self.expect(f"-- Joined the server {SERVER_ENTRY} .")
        first = self.output.decode().split("\n", 1)[0]
        return first.split(" as ", 1)[1].rstrip(" .")

    def exit_status(self):
        return self.process.wait(timeout=20)

    def end(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def run_log(work_dir):
    with open(os.path.join(work_dir, "Log1.Log"), "rb") as log:
        return log.read().decode("cp932")


def session(binary, work_dir, desktop):
    with open(os.path.join(work_dir, "Entry.ZQV"), "wb") as entries:
        entries.write(admission_record("127.0.0.2") + admission_record("127.0.0.3", 2))
    server = desktop.start("tavrik-server", [binary], cwd=work_dir)
    window = start_server(desktop, desktop.tray_icon())
    clients = []
    try:
        ann = ClientProgram("Ann", "127.0.0.2")
        clients.append(ann)
        ann_entry = ann.entry()
        cy = ClientProgram("Cy", "127.0.0.3")
        clients.append(cy)
        cy_entry = cy.entry()
        cy.expect(f"-- {ann_entry} is here .")
        ann.expect(f"-- {cy_entry} is here .")

        # To the server only: its run log shows the line.
        ann.type("/unselect 1")
        ann.type("hello Bob")
        wait_for("Ann's line in the run log", lambda: "From Ann >> hello Bob" in run_log(work_dir))

        # Over the Go button and the transcript to the roster list; Ann and Cy (the second and
        # third lines) selected with the space bar; back to the message box.
        desktop.activate(window)
        desktop.key("Tab", "Tab", "Tab", "Down", "space", "Down", "space", "Tab")
        desktop.type("Hi all")
        desktop.key("Return")
        ann.expect("From Bob >> Hi all\n")
        cy.expect("From Bob >> Hi all\n")

        eve = ClientProgram("Eve", "127.0.0.4")
        clients.append(eve)
        eve.expect("tavrik-client: the server refused to let you in: "
                   "×××You Were Refused Conection .\n")
        expect("Eve's exit status", eve.exit_status(), 1)

        cy.type("/quit")
        expect("Cy's exit status", cy.exit_status(), 0)
        ann.expect(f"-- {cy_entry} has left .")

        desktop.run("wmctrl", "-i", "-c", hex(window))
        expect_end(server, "when its window was closed")
        ann.expect(f"-- The server {SERVER_ENTRY} has ended .\n")
        expect("Ann's exit status", ann.exit_status(), 0)
    except subprocess.TimeoutExpired:
        raise Failure("a client did not end")
    finally:
        for client in clients:
            client.end()


if __name__ == "__main__":
    sys.exit(run_private_desktop_session(__file__, sys.argv, __doc__, session, "client-desktop",
                                         "The desktop session with two clients passed."))
