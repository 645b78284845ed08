"""A Debian 12 root with systemd, booted with systemd-nspawn, and commands run inside it.

The root is made once with mmdebstrap from the archive that the machine's own apt uses (its
address read from the apt sources each time, never kept in a file of ours) and cached; every run
boots a fresh copy. The container has a network of its own with only loopback in it.
"""

import glob
import hashlib
import os
import shutil
import subprocess
import time

# What the container needs besides the package's own dependencies.
INCLUDES = "systemd,systemd-sysv,dbus,libnss-systemd,iproute2,procps"
HOSTNAME = "tavrik-test"


class CannotBoot(Exception):
    """The machine cannot boot a container: the test is skipped, saying why."""


def archive_address():
    """The URI of the bookworm entry of the machine's apt sources."""
    for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
        with open(path, encoding="utf-8") as sources:
            for stanza in sources.read().split("\n\n"):
                fields = {}
                for line in stanza.splitlines():
                    key, colon, value = line.partition(":")
                    if colon and not line.startswith("#"):
                        fields[key.strip().lower()] = value.split()
                if "bookworm" in fields.get("suites", []) and "deb" in fields.get("types", []):
                    return fields["uris"][0]
    if os.path.exists("/etc/apt/sources.list"):
        with open("/etc/apt/sources.list", encoding="utf-8") as sources:
            for line in sources:
                words = [w for w in line.split() if not w.startswith("[")]
                if len(words) >= 3 and words[0] == "deb" and words[2] == "bookworm":
                    return words[1]
    raise RuntimeError("no bookworm entry in the apt sources")


def cached_root(cache, packages, depends):
    """The cached root for packages with these dependencies; made when missing or stale."""
    key = hashlib.sha256(f"{INCLUDES}\n{depends}".encode()).hexdigest()[:16]
    root = os.path.join(cache, key)
    if os.path.isdir(root):
        return root, False
    if os.path.isdir(cache):
        shutil.rmtree(cache)
    os.makedirs(cache)
    building = root + ".new"
    names = [os.path.basename(package) for package in packages]
    inside = " ".join(f"/tmp/{name}" for name in names)
    # Installing and purging the packages once brings their run-time dependencies in.
    subprocess.run(
        ["mmdebstrap", "--variant=minbase", f"--include={INCLUDES}",
         *[f"--customize-hook=copy-in {package} /tmp" for package in packages],
         f'--customize-hook=chroot "$1" apt-get install -y {inside}',
         '--customize-hook=chroot "$1" dpkg --purge tavrik-server tavrik-client',
         f'--customize-hook=cd "$1/tmp" && rm {" ".join(names)}',
         "bookworm", building, archive_address()],
        check=True, stdin=subprocess.DEVNULL, timeout=900)
    # mmdebstrap copies the host's name and writes the archive's address: neither stays.
    with open(os.path.join(building, "etc/hostname"), "w", encoding="utf-8") as hostname:
        hostname.write(HOSTNAME + "\n")
    for sources in [os.path.join(building, "etc/apt/sources.list")] + glob.glob(
            os.path.join(building, "etc/apt/sources.list.d/*")):
        open(sources, "w", encoding="utf-8").close()
    os.rename(building, root)
    return root, True


class Container:
    """One boot of a copy of the root."""

    def __init__(self, root, log_path):
        self.root = root
        self.log_path = log_path
        self.nspawn = None
        self.leader = None
        # The host keeps a folder per machine name: one of our own beside other containers.
        self.name = f"{HOSTNAME}-{os.getpid()}"

    def boot(self, deadline=120):
        log = open(self.log_path, "ab")
        self.nspawn = subprocess.Popen(
            ["systemd-nspawn", "--boot", "-D", self.root, "-M", self.name, "--private-network",
             "--register=no", "--keep-unit", "--console=passive"],
            stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        log.close()
        end = time.monotonic() + deadline
        children = f"/proc/{self.nspawn.pid}/task/{self.nspawn.pid}/children"
        while not self.leader:
            if self.nspawn.poll() is not None:
                raise CannotBoot(f"systemd-nspawn ended with {self.nspawn.returncode}: "
                                 f"{self.log_tail()}")
            if time.monotonic() > end:
                raise CannotBoot(f"no container came up in {deadline} s: {self.log_tail()}")
            try:
                with open(children, encoding="utf-8") as f:
                    words = f.read().split()
            except FileNotFoundError:
                words = []
            # The child becomes the container's PID 1 once it has executed systemd.
            if words and self.comm(words[0]) == "systemd":
                self.leader = words[0]
            else:
                time.sleep(0.1)
        # systemctl reaches PID 1 once it has opened its socket, a moment after it started.
        # Until then is-system-running says so on standard error, or only "offline" (it prints
        # that, and nothing else, when it cannot connect at all).
        while True:
            state = self.run(["systemctl", "is-system-running", "--wait"], check=False,
                             timeout=max(end - time.monotonic(), 1))
            unreachable = ("Failed to connect to bus" in state.stderr
                           or state.stdout.strip() == "offline")
            if not unreachable or time.monotonic() > end:
                break
            time.sleep(0.1)
        if state.stdout.strip() not in ("running", "degraded"):
            raise CannotBoot(f"the container's systemd is {state.stdout.strip()!r} "
                             f"{state.stderr.strip()}: {self.log_tail()}")

    @staticmethod
    def comm(pid):
        try:
            with open(f"/proc/{pid}/comm", encoding="utf-8") as f:
                return f.read().strip()
        except FileNotFoundError:
            return None

    def log_tail(self):
        with open(self.log_path, "rb") as log:
            return log.read()[-2000:].decode(errors="replace")

    def run(self, command, check=True, timeout=60, input=None):
        """A command inside, as root; its output as text."""
        done = subprocess.run(["nsenter", "-t", self.leader, "-a", "--"] + command,
                              input=input, capture_output=True, text=True, timeout=timeout)
        if check and done.returncode != 0:
            raise AssertionError(f"{' '.join(command)} ended with {done.returncode}: "
                                 f"{done.stdout}{done.stderr}")
        return done

    def shell(self, script, check=True, timeout=60):
        return self.run(["sh", "-c", script], check=check, timeout=timeout)

    def poweroff(self, deadline=60):
        if self.nspawn is None or self.nspawn.poll() is not None:
            return
        try:
            self.run(["systemctl", "poweroff"], check=False, timeout=deadline)
            self.nspawn.wait(timeout=deadline)
        except subprocess.TimeoutExpired:
            self.nspawn.kill()
            self.nspawn.wait()
        finally:
            self.leader = None
