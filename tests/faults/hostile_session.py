#!/usr/bin/env python3
"""The whole program against spoofed datagrams and a termination signal.

On the end-to-end test's private desktop in a private network (its helpers are reused):
  - a host sends the leave notice of another host's member: nothing changes, nothing is sent,
    nothing is logged;
  - a host sends a join request naming a third host: the refusal goes back to the sender's
    address, never to the third host;
  - TERM while members are present: every member gets its "Kill", the program ends with 0 and
    the run log holds every line of the run, each one whole.

    hostile_session.py BINARY      (exit 77 when no network namespace is allowed)
"""

import os
import signal
import socket
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import desktop_session as e2e  # noqa: E402

REFUSAL = "×××You Were Refused Conection .".encode("cp932")
SERVER_ENTRY = e2e.SERVER_ENTRY.encode()


def client_on_port(handle, address, port):
    """A client bound to a given port, to catch what is sent to that port of its address."""
    client = e2e.Client.__new__(e2e.Client)
    client.socket = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    client.socket.bind((address, port))
    client.socket.setblocking(False)
    client.address, client.port, client.handle, client.received = address, port, handle, []
    return client


def flush(clients, marker_from):
    """Waits until everything the server sent so far has arrived: `marker_from` sends a join
    request that is refused, and the refusal comes back behind all that went before it."""
    before = len(marker_from.received)
    marker_from.send("StartByteProbe/127.0.0.9/" + str(marker_from.port))
    marker_from.wait_for(before + 1)
    marker_from.received.pop()
    for client in clients:
        client.collect()


def session(binary, work_dir, desktop):
    members = [e2e.Client("Ann", "127.0.0.2"), e2e.Client("Cy", "127.0.0.3"),
               e2e.Client("Dee", "127.0.0.4")]
    with open(os.path.join(work_dir, "Entry.ZQV"), "wb") as entries:
        for position, member in enumerate(members, start=1):
            entries.write(e2e.admission_record(member.address, position))
    server = desktop.start("tavrik-server", [binary], cwd=work_dir)
    e2e.start_server(desktop, desktop.tray_icon())
    for count, member in enumerate(members, start=1):
        member.send("StartByte" + member.entry)
        member.wait_for(count)
    for member in members:
        member.collect()
        member.received.clear()

    # Mallory at 127.0.0.5 (not listed) tries to throw Ann out and to aim a refusal at Vic.
    vic = e2e.Client("Vic", "127.0.0.6")
    mallory = client_on_port("Mallory", "127.0.0.5", vic.port)
    mallory.send("EndByte" + members[0].entry)
    mallory.send("StartByte" + vic.entry)
    mallory.wait_for(1)
    e2e.expect("what Mallory received", mallory.received, [REFUSAL])
    flush(members + [vic], mallory)
    e2e.expect("what Vic received", vic.received, [])
    for member in members:
        e2e.expect(f"what {member.handle} received after the spoofed leave", member.received, [])

    # Ann is still a member: she hears of Eve.
    eve = e2e.Client("Eve", "127.0.0.2")
    eve.send("StartByte" + eve.entry)
    eve.wait_for(1 + len(members))
    members[0].wait_for(1)
    e2e.expect("what Ann heard of Eve", members[0].received, [b"Up" + eve.entry.encode()])
    members.append(eve)
    for member in members:
        member.collect()
        member.received.clear()

    members[1].send("Cy >> last words")
    server.send_signal(signal.SIGTERM)
    try:
        server.wait(timeout=e2e.WAIT_SECONDS)
    except subprocess.TimeoutExpired:
        raise e2e.Failure("the program did not end on TERM")
    e2e.expect("the exit code after TERM", server.returncode, 0)
    for member in members:
        member.wait_for(1)
        received = [datagram for datagram in member.received if not datagram.startswith(b"Up")]
        e2e.expect(f"what {member.handle} received at the end", received,
                   [b"Kill" + SERVER_ENTRY])

    with open(os.path.join(work_dir, "Log1.Log"), "rb") as log:
        text = log.read().decode("cp932")
    e2e.expect("the end of the run log", text[-2:], "\r\n")
    lines = text.split("\r\n")[:-1]
    expected = [f"{m.handle} Accessed This Server .  UserIP = {m.address} / UserPort = {m.port}"
                for m in members[:3]]
    expected.append("Anybody Accessed This Server .  Handle Name = Vic / UserIP = 127.0.0.6 / "
                    f"UserPort = {vic.port}")
    expected.append("Anybody Accessed This Server .  Handle Name = Probe / UserIP = 127.0.0.9 / "
                    f"UserPort = {mallory.port}")
    expected.append(f"Eve Accessed This Server .  UserIP = 127.0.0.2 / UserPort = {eve.port}")
    # Whatever arrived before TERM is logged; the last chat line may have come after it.
    texts = [line.split(" ", 3)[-1] for line in lines]
    if texts[-1] == "Cy >> last words":
        texts.pop()
    e2e.expect("the run log's texts", texts, expected)
    for number, line in enumerate(lines, start=1):
        e2e.expect(f"the number of run log line {number}", line.split(" ", 1)[0], str(number))


if __name__ == "__main__":
    sys.exit(e2e.run_private_desktop_session(__file__, sys.argv, __doc__, session, "hostile",
                                             "The hostile session passed."))
