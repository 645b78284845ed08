#!/usr/bin/env python3
"""The console server ended by TERM in the middle of a burst: nothing lost without a record.

In a private network (private_network.sh): Ann at 127.0.0.2 joins; 127.0.0.3 sends a burst of
numbered chat datagrams, and TERM follows straight after the last of them. What had been received
is handled before Ann hears that the server ends, the rest is counted: the run log holds the chat
lines in the order sent, then, if anything was not handled, the record of the loss, and the chat
lines and the record's count add up to the burst. Ann's "Kill" is the last she receives.

    drain_session.py BINARY
"""

import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import desktop_session as e2e  # noqa: E402

PORT = e2e.SERVER_PORT
BURST = 50_000
OWN_ENTRY = f"Bob/127.0.0.1/{PORT}".encode()


def main():
    binary = sys.argv[1]
    work = tempfile.mkdtemp(prefix="tavrik-drain-")
    with open(os.path.join(work, "Entry.ZQV"), "wb") as entries:
        entries.write(e2e.admission_record("127.0.0.2"))
    # Standard input stays open and empty; the output goes to a file, as a service's would.
    feeder = subprocess.Popen(["sleep", "300"], stdout=subprocess.PIPE)
    with open(os.path.join(work, "console.txt"), "wb") as output:
        server = subprocess.Popen([binary, "--console", "--handle", "Bob", "--port", str(PORT)],
                                  cwd=work, stdin=feeder.stdout, stdout=output,
                                  stderr=subprocess.STDOUT)
    try:
        # The server is up once the console shows the started caption.
        e2e.wait_for("the started caption", lambda: started(work))
        ann = e2e.Client("Ann", "127.0.0.2")
        ann.send("StartByte" + ann.entry)
        ann.wait_for(1)
        sender = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        sender.bind(("127.0.0.3", 0))
        for number in range(BURST):
            sender.sendto(b"chat %06d" % number, ("127.0.0.1", PORT))
        server.send_signal(signal.SIGTERM)
        server.wait(timeout=60)
        ann.wait_for(2)
        e2e.expect("what Ann received", ann.received,
                   [b"Server" + OWN_ENTRY, b"Kill" + OWN_ENTRY])
    finally:
        if server.poll() is None:
            server.kill()
            server.wait()
        feeder.kill()
        feeder.wait()

    with open(os.path.join(work, "Log1.Log"), "rb") as log:
        texts = [line.split(b" ", 3)[3] for line in log.read().split(b"\r\n") if line]
    chat = [text for text in texts if text.startswith(b"chat ")]
    records = [text for text in texts if text.startswith(b"Datagrams Lost = ")]
    lost = int(re.match(rb"Datagrams Lost = (\d+) ", records[-1]).group(1)) if records else 0
    e2e.expect("the chat lines in the order sent", chat, sorted(chat))
    e2e.expect("the chat lines and the recorded loss", len(chat) + lost, BURST)
    if records:
        e2e.expect("the last line", texts[-1], records[-1])
    print(f"drain: {len(chat)} handled, {lost} recorded as lost")
    # Kept only when a check failed, to be looked at.
    shutil.rmtree(work, ignore_errors=True)
    return 0


def started(work):
    with open(os.path.join(work, "console.txt"), "rb") as output:
        return f"(127.0.0.1/{PORT})".encode() in output.read()


if __name__ == "__main__":
    sys.exit(main())
