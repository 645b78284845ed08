#!/usr/bin/env python3
"""The whole desktop program, unattended, against what any host on the LAN can send it.

On the end-to-end test's private desktop in a private network (its helpers are reused), with
the main window shown and nobody to click a box:
  - ten join requests without an entry open one "Error 04" box, and a join behind them is
    answered while it is open;
  - a client joining again and again is answered each time and stands in the roster once; an
    entry longer than any client's is malformed; the seventeenth entry from one address
    is refused;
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


def accessed(client):
    return (f"{client.handle} Accessed This Server .  UserIP = {client.address} / "
            f"UserPort = {client.port}")


def refused(handle, address, port):
    return (f"Anybody Accessed This Server .  Handle Name = {handle} / UserIP = {address} / "
            f"UserPort = {port}")


def join(client, datagrams):
    """Sends the client's join request and waits for `datagrams` more datagrams."""
    before = len(client.received)
    client.send("StartByte" + client.entry)
    client.wait_for(before + datagrams)
    return client.received[before:]


def session(binary, work_dir, desktop):
    ann = e2e.Client("Ann", "127.0.0.2")
    eve = e2e.Client("Eve", "127.0.0.4")
    write_admission_file(work_dir, [e2e.admission_record(ann.address, 1),
                                    e2e.admission_record("127.0.0.1", 2),
                                    e2e.admission_record(eve.address, 3)])
    server = desktop.start("tavrik-server", [binary], cwd=work_dir)
    e2e.start_server(desktop, desktop.tray_icon())
    logged = []

    # Mallory at 127.0.0.5 (not listed) sends ten join requests without an entry.
    mallory = e2e.Client("Mallory", "127.0.0.5")
    for _ in range(10):
        mallory.send("StartByte")
    e2e.wait_for("the Error 04 box", lambda: boxes(desktop, "Error 04"))
    e2e.expect("what Ann received while the box was open", join(ann, 1), [b"Server" + SERVER_ENTRY])
    e2e.expect("the Error 04 boxes on the screen", len(boxes(desktop, "Error 04")), 1)
    logged.append(accessed(ann))

    # Ann joins again and again: she is answered each time, and stands in the roster once.
    for _ in range(20):
        e2e.expect("what Ann received at a join again", join(ann, 2),
                   [b"Server" + SERVER_ENTRY, b"Up" + ann.entry.encode()])
        logged.append(accessed(ann))
    # An entry longer than any client's is a malformed one: no answer, no log line, no box more.
    mallory.send("StartByte" + "M" * 300 + f"/127.0.0.5/{mallory.port}")
    # Fifteen more clients at Ann's address are admitted; a seventeenth entry from there is
    # refused.
    at_ann = [e2e.Client(f"P{n}", ann.address) for n in range(1, 17)]
    for count, client in enumerate(at_ann[:15], start=2):
        e2e.expect(f"the first of what {client.handle} received", join(client, count)[0],
                   b"Server" + SERVER_ENTRY)
        logged.append(accessed(client))
    e2e.expect("what the seventeenth entry from one address received", join(at_ann[15], 1),
               [REFUSAL])
    logged.append(refused("P16", ann.address, at_ann[15].port))
    members = [ann] + at_ann[:15]
    e2e.expect("what Eve received", join(eve, 1 + len(members)),
               [b"Server" + SERVER_ENTRY] + [b"Up" + m.entry.encode() for m in members])
    logged.append(accessed(eve))
    members.append(eve)
    e2e.expect("the Error 04 boxes on the screen", len(boxes(desktop, "Error 04")), 1)
    mallory.collect()
    e2e.expect("what Mallory received", mallory.received, [])

    # A client on this host asks twice to admit the server's own socket.
    storm = e2e.Client("Storm", "127.0.0.1")
    for _ in range(2):
        storm.send(f"StartByteStartByteX/127.0.0.1/{e2e.SERVER_PORT}")
        logged.append(refused("StartByteX", "127.0.0.1", e2e.SERVER_PORT))
    # Only each host's own datagrams keep their order: the chat goes once the refusals are in.
    e2e.wait_for("the refusals in the run log", lambda: e2e.log_lines(work_dir) >= len(logged))
    ann.send("after the storm")
    logged.append("after the storm")
    e2e.wait_for("the chat behind the storm in the run log",
                 lambda: e2e.log_lines(work_dir) >= len(logged))

    # Cy at 127.0.0.3, with the admission file full.
    write_admission_file(work_dir, full_admission_file())
    cy = e2e.Client("Cy", "127.0.0.3")
    for _ in range(3):
        e2e.expect("what Cy received", join(cy, 1), [REFUSAL])
        logged.append(refused("Cy", cy.address, cy.port))
    e2e.expect("the Caution boxes on the screen", len(boxes(desktop, "Caution")), 1)
    e2e.expect("the Error 04 boxes on the screen", len(boxes(desktop, "Error 04")), 1)

    for member in members:
        member.collect()
        member.received.clear()
    server.send_signal(signal.SIGTERM)
    e2e.expect_end(server, "on TERM with both boxes open")
    for member in members:
        member.wait_for(1)
        e2e.expect(f"what {member.handle} received at the end", member.received,
                   [b"Kill" + SERVER_ENTRY])
    storm.collect()
    e2e.expect("what the client on this host received", storm.received, [])

    with open(os.path.join(work_dir, "Log1.Log"), "rb") as log:
        text = log.read().decode("cp932")
    e2e.expect("the end of the run log", text[-2:], "\r\n")
    lines = text.split("\r\n")[:-1]
    for number, line in enumerate(lines, start=1):
        e2e.expect(f"the number of run log line {number}", line.split(" ", 1)[0], str(number))
    e2e.expect("the run log's texts", [line.split(" ", 3)[-1] for line in lines], logged)


if __name__ == "__main__":
    sys.exit(e2e.run_private_desktop_session(__file__, sys.argv, __doc__, session, "unattended",
                                             "The unattended session passed."))
