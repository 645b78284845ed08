#!/usr/bin/env python3
"""The whole desktop program, unattended, against what any host on the LAN can send it.

On the end-to-end test's private desktop in a private network (its helpers are reused), with
the main window shown and nobody to click a box:
  - ten join requests without an entry open one "Error 04" box, and a join behind them is
    answered while it is open;
  - with the server's own address on the admission list, two join requests naming the server's
    own address and port are refused, and nothing comes back to the server: the chat behind them
    is the next thing it logs;
  - with a full admission file, three join requests open one "Caution" box and are each refused
    at once;
  - TERM with both boxes open ends the program normally: every member is told, the run log
    holds every line of the run, whole.

    unattended_session.py BINARY      (exit 77 when no network namespace is allowed)
"""

import os
import signal
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import desktop_session as e2e  # noqa: E402

REFUSAL = "×××You Were Refused Conection .".encode("cp932")
SERVER_ENTRY = e2e.SERVER_ENTRY.encode()
CAPACITY = 998


def write_admission_file(work_dir, records):
    with open(os.path.join(work_dir, "Entry.ZQV"), "wb") as entries:
        entries.write(b"".join(records))


def full_admission_file():
    """Every record in use, none of them for a loopback address."""
    return [e2e.admission_record(f"10.9.{n // 256}.{n % 256}", n) for n in range(1, CAPACITY + 1)]


def boxes(desktop, title):
    return desktop.run("xdotool", "search", "--onlyvisible", "--name", f"^{title}$").split()


def session(binary, work_dir, desktop):
    ann = e2e.Client("Ann", "127.0.0.2")
    write_admission_file(work_dir, [e2e.admission_record(ann.address, 1),
                                    e2e.admission_record("127.0.0.1", 2)])
    server = desktop.start("tavrik-server", [binary], cwd=work_dir)
    e2e.start_server(desktop, desktop.tray_icon())

    # Mallory at 127.0.0.5 (not listed) sends ten join requests without an entry.
    mallory = e2e.Client("Mallory", "127.0.0.5")
    for _ in range(10):
        mallory.send("StartByte")
    e2e.wait_for("the Error 04 box", lambda: boxes(desktop, "Error 04"))
    ann.send("StartByte" + ann.entry)
    ann.wait_for(1)
    e2e.expect("what Ann received while the box was open", ann.received, [b"Server" + SERVER_ENTRY])
    e2e.expect("the Error 04 boxes on the screen", len(boxes(desktop, "Error 04")), 1)

    # A client on this host asks twice to admit the server's own socket.
    storm = e2e.Client("Storm", "127.0.0.1")
    for _ in range(2):
        storm.send(f"StartByteStartByteX/127.0.0.1/{e2e.SERVER_PORT}")
    ann.send("after the storm")
    e2e.wait_for("the chat behind the storm in the run log", lambda: e2e.log_lines(work_dir) >= 4)

    # Cy at 127.0.0.3, with the admission file full.
    write_admission_file(work_dir, full_admission_file())
    cy = e2e.Client("Cy", "127.0.0.3")
    for count in range(1, 4):
        cy.send("StartByte" + cy.entry)
        cy.wait_for(count)
    e2e.expect("what Cy received", cy.received, [REFUSAL] * 3)
    e2e.expect("the Caution boxes on the screen", len(boxes(desktop, "Caution")), 1)
    e2e.expect("the Error 04 boxes on the screen", len(boxes(desktop, "Error 04")), 1)

    server.send_signal(signal.SIGTERM)
    e2e.expect_end(server, "on TERM with both boxes open")
    ann.wait_for(2)
    e2e.expect("what Ann received at the end", ann.received[1:], [b"Kill" + SERVER_ENTRY])
    storm.collect()
    e2e.expect("what the client on this host received", storm.received, [])

    with open(os.path.join(work_dir, "Log1.Log"), "rb") as log:
        text = log.read().decode("cp932")
    e2e.expect("the end of the run log", text[-2:], "\r\n")
    lines = text.split("\r\n")[:-1]
    for number, line in enumerate(lines, start=1):
        e2e.expect(f"the number of run log line {number}", line.split(" ", 1)[0], str(number))
    storm_line = ("Anybody Accessed This Server .  Handle Name = StartByteX / UserIP = 127.0.0.1 / "
                  f"UserPort = {e2e.SERVER_PORT}")
    cy_line = ("Anybody Accessed This Server .  Handle Name = Cy / UserIP = 127.0.0.3 / "
               f"UserPort = {cy.port}")
    e2e.expect("the run log's texts", [line.split(" ", 3)[-1] for line in lines], [
        f"Ann Accessed This Server .  UserIP = 127.0.0.2 / UserPort = {ann.port}",
        storm_line, storm_line, "after the storm", cy_line, cy_line, cy_line])


if __name__ == "__main__":
    sys.exit(e2e.run_private_desktop_session(__file__, sys.argv, __doc__, session, "unattended",
                                             "The unattended session passed."))
