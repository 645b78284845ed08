#!/usr/bin/env python3
"""The service as systemd would run it, without systemd as PID 1.

The command line and the environment come from the shipped unit and its settings file:
ExecStart with %S and ${VAR} expanded the way systemd does, the variables of EnvironmentFile,
a clean environment, the state directory in a temporary folder. Runs in a private network
(private_network.sh), where the server's address is 127.0.0.1 and port 5000 is ours alone. As
root, the service runs as nobody, the way DynamicUser gives it a user of its own, in a state
directory that belongs to that user, as StateDirectory makes it.

Usage: service_test.py PROGRAM UNIT SETTINGS
"""

import os
import re
import shutil
import select
import shlex
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

PROGRAM, UNIT, SETTINGS = sys.argv[1:4]
# Long enough for a loaded machine; every wait ends as soon as its condition holds.
DEADLINE = 20.0
# The unprivileged user the service runs as, when the test runs as root.
SERVICE_USER = 65534


def unit_entries(path):
    """The unit's Key=Value lines, as a dict of lists (a key may repeat)."""
    entries = {}
    with open(path, encoding="utf-8") as unit:
        for line in unit:
            line = line.strip()
            if line and not line.startswith(("#", ";", "[")):
                key, _, value = line.partition("=")
                entries.setdefault(key.strip(), []).append(value.strip())
    return entries


def environment_file(path):
    """KEY=VALUE lines; comments and blank lines skipped, quotes taken off."""
    variables = {}
    with open(path, encoding="utf-8") as settings:
        for line in settings:
            line = line.strip()
            if line and not line.startswith(("#", ";")):
                key, _, value = line.partition("=")
                words = shlex.split(value) if value.strip() else [""]
                variables[key.strip()] = " ".join(words)
    return variables


def expand_exec_start(command, variables, state_root):
    """systemd's rules: %S is the state root; a word that is ${VAR} alone becomes exactly one
    argument (also when empty); ${VAR} inside a word is replaced in place."""
    arguments = []
    for word in shlex.split(command.replace("%S", state_root)):
        whole = re.fullmatch(r"\$\{(\w+)\}", word)
        if whole:
            arguments.append(variables.get(whole.group(1), ""))
        else:
            arguments.append(
                re.sub(r"\$\{(\w+)\}", lambda m: variables.get(m.group(1), ""), word))
    return arguments


class Service:
    """One run of the unit's ExecStart."""

    def __init__(self, work, settings=None, state_directory=True):
        entries = unit_entries(UNIT)
        self.work = work
        self.state_root = os.path.join(work, "state")
        os.makedirs(self.state_root)
        env_file = entries["EnvironmentFile"][0].lstrip("-")
        assert env_file == "/etc/default/tavrik-server", env_file
        self.variables = dict(value.split("=", 1) for value in entries.get("Environment", []))
        self.variables.update(environment_file(SETTINGS))
        self.variables.update(settings or {})
        self.state_dir = os.path.join(self.state_root, entries["StateDirectory"][0])
        if state_directory:
            os.mkdir(self.state_dir, int(entries["StateDirectoryMode"][0], 8))
            if os.geteuid() == 0:
                os.chown(self.state_dir, SERVICE_USER, SERVICE_USER)
        self.arguments = expand_exec_start(entries["ExecStart"][0], self.variables,
                                           self.state_root)
        assert self.arguments[0] == "/usr/bin/tavrik-server", self.arguments
        self.arguments[0] = PROGRAM
        if os.geteuid() == 0:
            # Where the service user can reach it, as it reaches /usr/bin.
            for folder in (work, self.state_root):
                os.chmod(folder, 0o755)
            self.arguments[0] = shutil.copy(PROGRAM, os.path.join(work, "tavrik-server"))
            self.arguments[:0] = ["setpriv", f"--reuid={SERVICE_USER}",
                                  f"--regid={SERVICE_USER}", "--clear-groups"]
        self.process = None
        self.output = b""
        # Where systemd would listen for the service's notices (Type=notify), when set.
        self.notify_socket = None

    def environment(self):
        env = {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8"}
        env.update(self.variables)
        if self.notify_socket:
            env["NOTIFY_SOCKET"] = self.notify_socket
        return env

    def start(self):
        # Standard input stays open and holds a command: the service must never read it.
        self.process = subprocess.Popen(self.arguments, cwd="/", env=self.environment(),
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE)
        self.process.stdin.write(b"/quit\n")
        self.process.stdin.flush()

    def run(self):
        """Runs to its end; gives the exit status, standard output and standard error."""
        done = subprocess.run(self.arguments, cwd="/", env=self.environment(),
                              stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=DEADLINE)
        return done.returncode, done.stdout.decode(), done.stderr.decode()

    def expect(self, text):
        wanted = text.encode()
        end = time.monotonic() + DEADLINE
        while wanted not in self.output:
            left = end - time.monotonic()
            ready, _, _ = select.select([self.process.stdout], [], [], max(left, 0))
            if not ready:
                raise AssertionError(f"no {text!r} in {self.output!r}")
            chunk = os.read(self.process.stdout.fileno(), 65536)
            if not chunk:
                raise AssertionError(f"output ended without {text!r}: {self.output!r}")
            self.output += chunk

    def finish(self):
        """Exit status and the rest of the output, once the program has ended."""
        rest, errors = self.process.communicate(timeout=DEADLINE)
        self.output += rest
        return self.process.returncode, errors.decode()

    def kill(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.communicate()

    def file(self, name):
        with open(os.path.join(self.state_dir, name), "rb") as f:
            return f.read()


class NotifySocket:
    """The datagram socket that systemd gives a Type=notify service in $NOTIFY_SOCKET."""

    def __init__(self, folder):
        self.path = os.path.join(folder, "notify")
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
        self.socket.bind(self.path)
        # The service may run as another user.
        os.chmod(self.path, 0o666)

    def receive(self):
        self.socket.settimeout(DEADLINE)
        return self.socket.recv(4096).decode()

    def pending(self):
        """The notices that arrived and were not taken yet."""
        self.socket.setblocking(False)
        notices = []
        while True:
            try:
                notices.append(self.socket.recv(4096).decode())
            except BlockingIOError:
                return notices

    def close(self):
        self.socket.close()


class Client:
    def __init__(self, address):
        self.socket = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.socket.bind((address, 0))
        self.address = address
        self.port = self.socket.getsockname()[1]

    def entry(self, handle):
        return f"{handle}/{self.address}/{self.port}"

    def send(self, text, port):
        self.socket.sendto(text.encode("cp932"), ("127.0.0.1", port))

    def receive(self):
        self.socket.settimeout(DEADLINE)
        return self.socket.recv(65536).decode("cp932")

    def close(self):
        self.socket.close()


class ServiceTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.TemporaryDirectory()
        self.service = Service(self.work.name)

    def tearDown(self):
        self.service.kill()
        self.work.cleanup()

    def admit(self, address):
        done = subprocess.run([PROGRAM, "admit", address, "--data-dir", self.service.state_dir],
                              capture_output=True, timeout=DEADLINE)
        self.assertEqual(done.returncode, 0, done.stderr)

    def test_runs_the_chat_and_ends_on_each_termination_signal(self):
        handle = self.service.variables["TAVRIK_HANDLE"]
        port = int(self.service.variables["TAVRIK_PORT"])
        own_entry = f"{handle}/127.0.0.1/{port}"
        for number, name in enumerate(("SIGTERM", "SIGINT", "SIGHUP"), start=1):
            with self.subTest(signal=name):
                if number == 1:
                    self.admit("127.0.0.2")
                service = self.service
                service.output = b""
                service.start()
                service.expect("This Server Starts .\n")
                ann = Client("127.0.0.2")
                try:
                    ann.send("StartByte" + ann.entry("Ann"), port)
                    self.assertEqual(ann.receive(), "Server" + own_entry)
                    ann.send("hello こんにちは", port)
                    service.expect("hello こんにちは\n")
                    self.assertIsNone(service.process.poll(), "the service read its input")
                    service.process.send_signal(getattr(signal, name))
                    self.assertEqual(ann.receive(), "Kill" + own_entry)
                finally:
                    ann.close()
                status, errors = service.finish()
                self.assertEqual(status, 0, errors)
                self.assertEqual(errors, "")
                output = service.output.decode()
                self.assertNotIn("Handle Name:", output)
                self.assertNotIn("Server Port:", output)
                self.assertIn(f"== Tavrik Server Edition 1.06(127.0.0.1/{port})\n", output)
                # One run per start, each with its own log in the state directory.
                self.assertEqual(service.file("Log.ZQV"), bytes([number, 0]))
                if os.geteuid() == 0:
                    owner = os.stat(os.path.join(service.state_dir, "Log.ZQV")).st_uid
                    self.assertEqual(owner, SERVICE_USER)
                log = service.file(f"Log{number}.Log").decode("cp932")
                self.assertIn("Ann Accessed This Server .  UserIP = 127.0.0.2", log)
                self.assertIn("hello こんにちは\r\n", log)

    def test_port_in_use_ends_with_status_1_and_the_box_on_standard_error(self):
        port = int(self.service.variables["TAVRIK_PORT"])
        holder = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        holder.bind(("0.0.0.0", port))
        try:
            status, output, errors = self.service.run()
        finally:
            holder.close()
        self.assertEqual(status, 1, output + errors)
        self.assertIn(f"[Server Start] Port {port} Could Not Be Opened .\n", errors)
        self.assertNotIn("Could Not Be Opened", output)

    def test_tells_systemd_it_is_ready_once_it_listens_and_when_it_stops(self):
        self.assertEqual(unit_entries(UNIT)["Type"], ["notify"])
        port = int(self.service.variables["TAVRIK_PORT"])
        notify = NotifySocket(self.work.name)
        try:
            # The status line names the signal that stopped the service.
            for name in ("SIGTERM", "SIGINT", "SIGHUP"):
                with self.subTest(signal=name):
                    self.service.output = b""
                    self.service.notify_socket = notify.path
                    self.service.start()
                    self.service.expect("This Server Starts .\n")
                    self.assertEqual(
                        notify.receive(),
                        f"READY=1\nSTATUS=Listening on UDP port {port}; "
                        f"the server's own entry is 127.0.0.1/{port}")
                    self.service.process.send_signal(getattr(signal, name))
                    status, errors = self.service.finish()
                    self.assertEqual(status, 0, errors)
                    self.assertEqual(notify.pending(), [
                        f"STOPPING=1\nSTATUS=Stopped by {name}: every member was told, the run "
                        "log is closed"])
        finally:
            notify.close()

    def test_port_in_use_ends_before_it_is_ready_and_says_why(self):
        port = int(self.service.variables["TAVRIK_PORT"])
        notify = NotifySocket(self.work.name)
        holder = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        holder.bind(("0.0.0.0", port))
        try:
            self.service.notify_socket = notify.path
            status, output, errors = self.service.run()
            self.assertEqual(status, 1, output + errors)
            self.assertIn(f"[Server Start] Port {port} Could Not Be Opened .\n", errors)
            # Not ready; the reason stays in `systemctl status` while the start is retried.
            self.assertEqual(notify.pending(),
                             [f"STATUS=Not started (exit status 1): [Server Start] Port {port} "
                              "Could Not Be Opened . [Server Start] Address already in use ."])
        finally:
            holder.close()
            notify.close()

    def test_bad_settings_end_with_status_2_and_write_nothing(self):
        for name, settings in [("PortNotANumber", {"TAVRIK_PORT": "abc"}),
                               ("PortTooLarge", {"TAVRIK_PORT": "65536"}),
                               ("PortEmpty", {"TAVRIK_PORT": ""}),
                               ("AddressNotDotted", {"TAVRIK_ADDRESS": "localhost"}),
                               ("AddressNotOfThisHost", {"TAVRIK_ADDRESS": "192.0.2.1"}),
                               ("HandleWithASlash", {"TAVRIK_HANDLE": "A/B"}),
                               ("HandleEmpty", {"TAVRIK_HANDLE": ""})]:
            with self.subTest(name):
                with tempfile.TemporaryDirectory() as work:
                    service = Service(work, settings)
                    status, output, errors = service.run()
                    self.assertEqual(status, 2, output + errors)
                    # The administrator edits the settings file, not the command line.
                    variable = next(iter(settings))
                    option = "--" + variable[len("TAVRIK_"):].lower()
                    self.assertIn(f"{option} ({variable} in /etc/default/tavrik-server)",
                                  errors)
                    self.assertNotIn("--help", errors)
                    self.assertEqual(os.listdir(service.state_dir), [])

    def test_journal_keeps_failures_as_errors_and_warnings_and_the_chat_as_information(self):
        """Output and error on one stream, named in JOURNAL_STREAM, as systemd connects them:
        every line begins with its priority."""
        port = int(self.service.variables["TAVRIK_PORT"])

        def on_journal(service, feed=None):
            reader, writer = os.pipe()
            named = os.fstat(writer)
            environment = service.environment()
            environment["JOURNAL_STREAM"] = f"{named.st_dev}:{named.st_ino}"
            process = subprocess.Popen(service.arguments, cwd="/", env=environment,
                                       stdin=subprocess.DEVNULL, stdout=writer, stderr=writer)
            os.close(writer)
            with os.fdopen(reader, "rb") as journal:
                if feed:
                    feed(journal, process)
                output = journal.read().decode()
            self.assertNotEqual(process.wait(timeout=DEADLINE), None)
            return process.returncode, output

        def read_until(journal, text, seen):
            while text not in seen:
                chunk = os.read(journal.fileno(), 65536)
                self.assertTrue(chunk, f"the output ended without {text!r}: {seen!r}")
                seen += chunk
            return seen

        def chat(journal, process):
            seen = read_until(journal, b"This Server Starts", b"")
            ann = Client("127.0.0.2")
            try:
                ann.send("StartByte" + ann.entry("Ann"), port)
                ann.receive()
                # Text from the network that would pass for a priority of its own.
                ann.send("<0>forged emergency", port)
                ann.send("StartByteAnn", port)
                ann.send("last line", port)
                seen = read_until(journal, b"last line", seen)
            finally:
                ann.close()
            process.send_signal(signal.SIGTERM)
            self.seen = seen

        self.admit("127.0.0.2")
        status, rest = on_journal(self.service, chat)
        self.assertEqual(status, 0, rest)
        lines = (self.seen.decode() + rest).splitlines()
        self.assertTrue(all(re.match(r"<[346]>", line) for line in lines), lines)
        self.assertIn("<6><0>forged emergency", lines)
        self.assertTrue(any(line.startswith("<6>-- Ann Accessed This Server .") for line in lines),
                        lines)
        errors = [line for line in lines if "Error 04" in line]
        self.assertTrue(errors and all(line.startswith("<4>") for line in errors), lines)
        # The start is no fault.
        self.assertIn("<6>[Server Start] This Server Starts .", lines)

        holder = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        holder.bind(("0.0.0.0", port))
        try:
            status, output = on_journal(self.service)
        finally:
            holder.close()
        self.assertEqual(status, 1, output)
        self.assertIn(f"<3>[Server Start] Port {port} Could Not Be Opened .\n", output)

        with tempfile.TemporaryDirectory() as work:
            status, output = on_journal(Service(work, {"TAVRIK_PORT": "70000"}))
        self.assertEqual(status, 2, output)
        self.assertEqual(output, "<3>tavrik-server: --port (TAVRIK_PORT in "
                         "/etc/default/tavrik-server) takes a number from 0 to 65535, not 70000\n")

    def test_given_address_names_the_servers_own_entry(self):
        service = self.service = Service(os.path.join(self.work.name, "other"),
                                         {"TAVRIK_ADDRESS": "127.0.0.1", "TAVRIK_PORT": "0"})
        service.start()
        service.expect("This Server Starts .\n")
        service.process.send_signal(signal.SIGTERM)
        status, errors = service.finish()
        self.assertEqual(status, 0, errors)
        self.assertRegex(service.output.decode(), r"\[Server Start\] IP:127\.0\.0\.1/Port:\d+ \.")

    def test_unusable_data_folder_ends_with_status_1(self):
        service = Service(os.path.join(self.work.name, "other"), state_directory=False)
        with open(service.state_dir, "w", encoding="utf-8") as blocker:
            blocker.write("a file where the folder should be\n")
        status, output, errors = service.run()
        self.assertEqual(status, 1, output + errors)
        self.assertIn(service.state_dir, errors)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
