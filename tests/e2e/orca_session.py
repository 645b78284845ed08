#!/usr/bin/python3
"""Both windowed programs as a blind operator hears them: the real screen reader Orca, speaking
through speech-dispatcher's silent module, on the X11 desktop of the end-to-end test with the
accessibility bus, driven by keys alone. What counts is what Orca decided to say: the
`SPEECH OUTPUT:` lines of its debug file.

The server's window: six lines within a second while the focus is in the message box are each
spoken, or counted. The desktop client: a line that arrives while the focus is in the message
line is spoken; a member row says whether it is ticked, and Space ticks it; the menu bar leads
to Leave and to Quit.

Orca looks for other Orcas of the same user machine-wide at its start, and speech-dispatcher and
Orca want a user of their own: as root the test makes the user `tavrik-e2e` (once), copies the
programs and these scripts into a folder that user can read, and runs the desktop as that user
in private network, process and mount namespaces (`unshare -n -p -f --mount-proc`).

    orca_session.py SERVER_BINARY CHAT_BINARY    (exit 77 when Orca can not start here)
"""

import os
import pty
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import threading

import desktop_session as harness
from accessibility_session import AccessibleDesktop
from desktop_session import SKIP, Failure, admission_record, expect, wait_for

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "chat"))
from chat_desktop_session import Server, join_by_keys  # noqa: E402

TOOLS = ("orca", "speech-dispatcher", "Xvfb", "openbox", "trayer", "xdotool", "dbus-daemon",
         "unshare")
SESSION_SECONDS = 280
CHAT_WINDOW = "Ann at 127.0.0.1:5000"
JOIN_DIALOG = "Join a Tavrik chat"
# Each entry of Orca's debug file begins with its time of day.
STAMP = re.compile(r"\d\d:\d\d:\d\d\.\d+ - ")
STAMPED_END = "00:00:00.0 - end"
TICKED = r"(?<!not )\bchecked\b"
CLEARED = r"\bnot checked\b"
SPEECHD_CONF = """AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
"""


class OrcaUnavailable(Exception):
    """Orca or its speech can not start on this machine: the test is skipped, saying why."""


class Speech:
    """What Orca says, line by line as it writes its debug file into a pseudo-terminal."""

    def __init__(self, log_path):
        self.lines = []
        self.log = open(log_path, "w", encoding="utf-8")
        self.lock = threading.Lock()
        self.master, self.slave = pty.openpty()
        # The terminal passes lines as written: no echo, no CR added.
        subprocess.run(["stty", "-F", os.ttyname(self.slave), "raw", "-echo"], check=True)
        self.path = os.ttyname(self.slave)
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        pending = b""
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                return
            if not chunk:
                return
            pending += chunk
            *complete, pending = pending.split(b"\n")
            with self.lock:
                for line in complete:
                    text = line.decode("utf-8", errors="replace")
                    self.log.write(text + "\n")
                    self.lines.append(text)
                self.log.flush()

    def mark(self):
        with self.lock:
            return len(self.lines)

    def since(self, mark):
        with self.lock:
            return list(self.lines[mark:])

    def spoken(self, mark=0):
        """What Orca said since `mark`, one string per `SPEECH OUTPUT:` entry. An entry of
        several lines goes on in lines without a time stamp: they are joined by blanks."""
        said = []
        entry = None
        for line in self.since(mark) + [STAMPED_END]:
            if STAMP.match(line):
                if entry is not None:
                    said.append(re.sub(r"'\s*(\{.*\}|role=.*)?$", "", entry))
                found = re.search(r"SPEECH OUTPUT: '(.*)$", line)
                entry = found.group(1) if found else None
            elif entry is not None:
                entry += " " + line.strip()
        return said

    def wait_said(self, what, mark, condition):
        """Waits until `condition(spoken)` holds for what was said since `mark`."""
        try:
            return wait_for(what, lambda: condition(self.spoken(mark)))
        except Failure as failure:
            raise Failure(f"{failure}; Orca said since: {self.spoken(mark)!r}")

    def locus(self):
        """(role, name) of where Orca believes the focus is, as it last wrote it."""
        for line in reversed(self.since(0)):
            found = re.search(r"locusOfFocus: \[([^|\]]*) \| ([^\]]*)\]", line)
            if found:
                return found.group(1), found.group(2)
        return None

    def wait_locus(self, what, role, name):
        """Waits until Orca has the focus at the object `role` named `name`: where a burst of
        focus changes ends on an object it had already, Orca moves there without a word."""
        try:
            return wait_for(what, lambda: self.locus() == (role, name))
        except Failure as failure:
            raise Failure(f"{failure}; Orca's focus is at {self.locus()!r}")

    def wait_text(self, what, text, mark=0):
        """Waits until some line of the debug file since `mark` holds `text`."""
        return wait_for(what, lambda: any(text in line for line in self.since(mark)))


class OrcaDesktop(AccessibleDesktop):
    """The desktop with the accessibility bus, speech-dispatcher on its dummy module and Orca."""

    def open(self):
        super().open()
        try:
            self.speech = self.start_orca()
        except Failure as failure:
            raise OrcaUnavailable(str(failure))

    def start_orca(self):
        conf = os.path.join(self.log_dir, "speechd")
        os.mkdir(conf)
        with open(os.path.join(conf, "speechd.conf"), "w", encoding="ascii") as file:
            file.write(SPEECHD_CONF)
        speechd_logs = os.path.join(self.log_dir, "speechd-logs")
        os.mkdir(speechd_logs)
        self.start("speech-dispatcher", ["speech-dispatcher", "-s", "-t", "0", "-C", conf,
                                         "-L", speechd_logs])
        socket_path = os.path.join(self.env["XDG_RUNTIME_DIR"], "speech-dispatcher",
                                   "speechd.sock")
        wait_for("speech-dispatcher's socket", lambda: os.path.exists(socket_path))
        speech = Speech(os.path.join(self.log_dir, "orca-debug.log"))
        settings = os.path.join(self.log_dir, "orca-settings")
        os.mkdir(settings)
        # Orca is no Qt program: the bridge switch is not for it; GTK's own bridge stays on.
        self.start("orca", ["orca", "-u", settings, "--debug-file", speech.path])
        speech.wait_text("Orca to say that it is on", "Screen reader on.")
        return speech

    def key(self, *keys):
        # One at a time, each heard before the next: Orca speaks what each one did.
        for key in keys:
            self.run("xdotool", "key", "--clearmodifiers", key)


def server_window(binary, work_dir, desktop):
    """Six lines within a second while the focus is in "Send String": every line is spoken, or
    the count of those left out."""
    speech = desktop.speech
    server = desktop.start("tavrik-server", [binary], cwd=work_dir)
    window = harness.start_server(desktop, desktop.tray_icon())
    speech.wait_locus("Orca in the message box", "text", "Send String")

    ann = harness.Client("Ann", "127.0.0.2")
    mark = speech.mark()
    lines = [f"Ann >> line {number}" for number in range(1, 7)]
    for line in lines:
        ann.send(line)

    def told(said):
        heard = " ".join(said)
        counted = sum(int(count) for count in re.findall(r"\band (\d+) more lines?\b", heard))
        return len([line for line in lines if line not in heard]) == counted
    speech.wait_said("every line spoken or counted", mark, told)
    heard = " ".join(speech.spoken(mark))
    expect("the first line spoken", lines[0] in heard, True)
    desktop.run("wmctrl", "-i", "-c", hex(window))
    harness.expect_end(server, "when its window was closed")


def chat_window(server_binary, chat_binary, work_dir, desktop):
    speech = desktop.speech
    desktop.program = "tavrik-chat"
    with open(os.path.join(work_dir, "Entry.ZQV"), "wb") as entries:
        entries.write(admission_record("127.0.0.2") + admission_record("127.0.0.3", 2))
    server = Server(desktop, server_binary, work_dir, "console-server")
    wait_for("the console server", lambda: str(harness.SERVER_PORT) in server.output())
    cy = harness.Client("Cy", "127.0.0.3")
    cy.send("StartByte" + cy.entry)
    cy.wait_for(1)

    desktop.env["XDG_CONFIG_HOME"] = os.path.join(desktop.log_dir, "config")
    program = desktop.start("tavrik-chat", [chat_binary])
    join_by_keys(desktop, wait_for("the join dialog", lambda: desktop.visible_window(JOIN_DIALOG)))
    wait_for("the chat window", lambda: desktop.visible_window(CHAT_WINDOW))
    speech.wait_locus("Orca in the message line", "text", "Message")

    # A line while the focus is in the message line.
    mark = speech.mark()
    server.type("/select 1 2")
    server.type("are you there, Ann?")
    speech.wait_said("the arriving line spoken", mark,
                     lambda said: any("are you there, Ann?" in line for line in said))

    # The member list: each row says whether it is ticked, and Space that it changed: Cy,
    # ticked at the join, is cleared, then read again from the server's row.
    desktop.key("alt+m")
    speech.wait_locus("Orca in the member list", "list", "Members")
    cy_row = f"Cy ({cy.address}:{cy.port})"
    # Down to Cy's row, below the server's (and the own entry's, where the list shows it).
    for _ in range(3):
        said = said_after(desktop, "Down", "a row spoken", r"\bcheck box\b")
        if cy_row in said[0]:
            break
    expect("the row reached", cy_row in said[0], True)
    expect(f"Cy's row, ticked, spoken as {said[0]!r}", re.search(TICKED, said[0]) is not None,
           True)
    said_after(desktop, "space", "Cy's row cleared", CLEARED)
    said_after(desktop, "Up", "the server's row spoken", r"Bob \(the server")
    said_after(desktop, "Down", "Cy's row spoken cleared", re.escape(cy_row) + ".*" + CLEARED)

    # Leave from the menu bar: Alt+C opens "Chat", whose first item, while joined, is Leave.
    said_after(desktop, "alt+c", "Leave spoken in the Chat menu", r"\bLeave\b")
    mark = speech.mark()
    desktop.key("Return")
    left = b"Kill" + ann_entry(cy).encode()
    wait_for("Ann's leave notice at Cy", lambda: cy.collect() or left in cy.received)
    # As a blind operator does, the next key once the last one is heard to have worked: the
    # focus on "Join again".
    speech.wait_said("the focus on Join again", mark,
                     lambda said: any("Join again" in line for line in said))

    # Quit: at the end of the same menu.
    said_after(desktop, "alt+c", "Join spoken in the Chat menu once left", r"\bJoin\b")
    said_after(desktop, "Up", "Quit spoken in the Chat menu", r"\bQuit\b")
    desktop.key("Return")
    try:
        expect("the client's exit status", program.wait(timeout=harness.WAIT_SECONDS), 0)
    except subprocess.TimeoutExpired:
        raise Failure("the client did not end on Quit")
    server.type("/quit")


def said_after(desktop, key, what, pattern):
    """Presses `key`, then waits until Orca says something that `pattern` finds; gives what."""
    mark = desktop.speech.mark()
    desktop.key(key)
    return desktop.speech.wait_said(what, mark, lambda said: [
        line for line in said if re.search(pattern, line)])


def ann_entry(cy):
    """Ann's entry as the server told Cy of her join."""
    cy.collect()
    for datagram in cy.received:
        if datagram.startswith(b"UpAnn/"):
            return datagram[2:].decode()
    raise Failure(f"Cy was not told of Ann's join: {cy.received!r}")


def session(server_binary, chat_binary, work_dir, desktop):
    server_window(server_binary, work_dir, desktop)
    chat_window(server_binary, chat_binary, work_dir, desktop)


def inside(server_binary, chat_binary):
    try:
        return harness.inside(
            server_binary,
            lambda binary, work_dir, desktop: session(binary, chat_binary, work_dir, desktop),
            "orca", "The screen reader session passed.", make_desktop=OrcaDesktop)
    except OrcaUnavailable as why:
        print(f"Skipped: Orca could not start here ({why}).")
        return SKIP


def outside(binaries):
    missing = [tool for tool in TOOLS if not shutil.which(tool)]
    if missing:
        print(f"Skipped: {', '.join(missing)} not installed (scripts/setup installs them).")
        return SKIP
    if subprocess.run(["unshare", "-n", "-p", "-f", "--mount-proc", "true"],
                      capture_output=True).returncode != 0:
        print("Skipped: no private network and process namespaces (unshare -n -p) here.")
        return SKIP
    # The user is made by the Wayland test's helper, the same user.
    from wayland_session import ordinary_user
    user = ordinary_user()
    stage = tempfile.mkdtemp(prefix="tavrik-orca-stage-")
    try:
        # The scripts keep their folders: each finds the others beside its own.
        tests = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
        for folder in ("e2e", "chat", "client"):
            shutil.copytree(os.path.join(tests, folder), os.path.join(stage, "tests", folder),
                            ignore=shutil.ignore_patterns("__pycache__"))
        for binary in binaries:
            shutil.copy(binary, stage)
        for folder, _, _ in os.walk(stage):
            os.chmod(folder, 0o755)
        as_user = ["runuser", "-u", user, "--"] if user else []
        inner = "ip link set lo up && exec " + shlex.join(
            as_user + ["/usr/bin/python3", os.path.join(stage, "tests", "e2e", "orca_session.py"),
                       "--inside"] +
            [os.path.join(stage, os.path.basename(binary)) for binary in binaries])
        return subprocess.run(["unshare", "-n", "-p", "-f", "--mount-proc", "sh", "-c", inner],
                              timeout=SESSION_SECONDS).returncode
    except subprocess.TimeoutExpired:
        print("FAILED: the session took longer than its time", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(stage, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "--inside":
        sys.exit(inside(sys.argv[2], sys.argv[3]))
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(outside([os.path.abspath(path) for path in sys.argv[1:]]))
