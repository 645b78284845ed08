#!/usr/bin/env python3
"""The Debian package under a real systemd, as an administrator tries it.

A Debian 12 container (systemd-nspawn --boot, loopback only) gets the package built from BUILD
installed with apt; then the service is started, broken, restarted, killed, upgraded, rebooted,
removed, installed again and purged, and a client joins it from 127.0.0.2; last, the units of
installs under the prefixes /usr/local and ~/.local are started. The steps run in order on one
container and each says what it found; a failed step does not stop the ones after it.

Needs root; skipped (status 77) where this machine cannot boot a container, saying why.

Usage: systemd_test.py BUILD
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import container  # noqa: E402

BUILD = sys.argv[1]
SKIPPED = 77
UNIT = "tavrik-server"
STATE = "/var/lib/private/tavrik-server"
SETTINGS = "/etc/default/tavrik-server"
PACKAGE = "/root/tavrik-server.deb"
# The clients' package, for the client that joins from inside the container.
CLIENT_PACKAGE = "/root/tavrik-client.deb"
# The server as `cmake --install --prefix PREFIX` puts it, staged in these folders inside the
# container: under /usr/local, and in root's home folder.
STAGED = {"/usr/local": "/root/staged-usr-local", "/root/.local": "/root/staged-home"}
# The unit's RestartSec, and a margin for a loaded machine; every wait ends once it holds.
RESTART_WAIT = 10 + 30

def build_packages(work):
    """The server's package and the clients', as CPack makes them."""
    out = os.path.join(work, "package")
    subprocess.run(["cpack", "-G", "DEB", "-B", out], cwd=BUILD, check=True,
                   stdout=subprocess.DEVNULL, timeout=300)

    def named(prefix):
        debs = [name for name in os.listdir(out) if name.startswith(prefix)
                and name.endswith(".deb")]
        assert len(debs) == 1, debs
        return os.path.join(out, debs[0])
    return named("tavrik-server_"), named("tavrik-client_")


def stage_install(prefix, tree):
    """The server's part of the build installed for `prefix`, in the folder `tree` (DESTDIR)."""
    subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix, "--component", "server"],
                   env=dict(os.environ, DESTDIR=tree), check=True, stdout=subprocess.DEVNULL,
                   timeout=300)


def check(condition, text):
    if not condition:
        raise AssertionError(text)


class Administrator:
    """What an administrator does in the container, and what they look at."""

    def __init__(self, box):
        self.box = box
        self.since = int(time.time())

    def begin_step(self):
        self.since = int(time.time())

    def systemctl(self, *arguments, check_status=True):
        return self.box.run(["systemctl"] + list(arguments), check=check_status, timeout=120)

    def show(self, name):
        return self.systemctl("show", "-P", name, UNIT).stdout.strip()

    def status(self):
        return self.systemctl("status", "--no-pager", "--lines=20", UNIT,
                              check_status=False).stdout

    def journal(self, priority="debug"):
        """The unit's journal since the step began, its lines at `priority` or more urgent."""
        return self.box.run(["journalctl", "-u", UNIT, "--no-pager", "-o", "cat", "-p", priority,
                             "--since", f"@{self.since}"]).stdout

    def is_enabled(self):
        return self.systemctl("is-enabled", UNIT, check_status=False).stdout.strip()

    def set_setting(self, name, value):
        self.box.run(["sed", "-i", f"s|^{name}=.*|{name}={value}|", SETTINGS])

    def restore_settings(self):
        self.box.run(["cp", "/root/settings", SETTINGS])

    def wait_until(self, condition, what, deadline=RESTART_WAIT):
        end = time.monotonic() + deadline
        while not condition():
            check(time.monotonic() < end, f"not within {deadline} s: {what}")
            time.sleep(0.2)

    def is_active(self):
        return self.show("ActiveState") == "active"

    def main_pid(self):
        return self.show("MainPID")

    def counter(self):
        """The run counter, Log.ZQV: a 16-bit number."""
        data = self.box.run(["od", "-An", "-tu2", f"{STATE}/Log.ZQV"]).stdout
        return int(data.split()[0])

    def join(self, text):
        """A client at 127.0.0.2 joins, says `text` and leaves: its status and output."""
        done = self.box.run(["tavrik-client", "--server", "127.0.0.1:5000", "--handle", "Ann",
                             "--address", "127.0.0.2"], check=False, input=text + "\n")
        return done.returncode, done.stdout + done.stderr

    def start_fails(self, reason):
        """`systemctl start` fails before the service is ready, and `status` says why."""
        started = self.systemctl("start", UNIT, check_status=False)
        check(started.returncode != 0, f"systemctl start returned 0: {self.status()}")
        # The service's own lines reach the journal on a stream of their own, a moment later.
        self.wait_until(lambda: reason in self.status(), f"{reason!r} in the status",
                        deadline=20)


def steps(admin):
    box = admin.box

    def install_leaves_the_unit_disabled():
        box.run(["apt-get", "install", "-y", PACKAGE, CLIENT_PACKAGE], timeout=300)
        enabled = admin.systemctl("is-enabled", UNIT, check_status=False).stdout.strip()
        check(enabled == "disabled", f"is-enabled says {enabled!r}")
        check(admin.show("ActiveState") == "inactive", "the service started on install")
        box.run(["cp", SETTINGS, "/root/settings"])
        # The folder is where systemd keeps a dynamic user's state, before the first start too.
        link = box.run(["readlink", "/var/lib/tavrik-server"], check=False).stdout.strip()
        check(link == "private/tavrik-server", f"/var/lib/tavrik-server links to {link!r}")
        box.run(["tavrik-server", "admit", "127.0.0.2", "--data-dir", "/var/lib/tavrik-server"])

    def start_is_ready_and_a_client_chats():
        admin.systemctl("start", UNIT)
        # Ready means listening: the port is open when systemctl start returns.
        listening = box.run(["ss", "-Hulnp", "sport", "= :5000"]).stdout
        check("tavrik-server" in listening, f"nothing listens on 5000: {listening!r}")
        status_text = admin.show("StatusText")
        check(status_text == "Listening on UDP port 5000; the server's own entry is "
              "127.0.0.1/5000", f"status text {status_text!r}")
        status, output = admin.join("hello from Ann")
        check(status == 0 and "Joined the server Server/127.0.0.1/5000" in output, output)
        admin.wait_until(lambda: "From Ann >> hello from Ann" in admin.journal(),
                         "the chat in the journal", deadline=20)
        # The chat and the join are information, not warnings.
        check("hello from Ann" not in admin.journal("notice"), admin.journal("notice"))
        check("Accessed" not in admin.journal("notice"), admin.journal("notice"))
        admin.systemctl("stop", UNIT)
        check(admin.show("Result") == "success", f"stopped with {admin.show('Result')}")
        check(admin.show("ActiveState") == "inactive", "still running after stop")
        # The admission list made before the first start is where systemd looks for it.
        for migration in ("Found pre-existing public StateDirectory",
                          "Apparently, service previously had DynamicUser= turned off"):
            check(migration not in admin.journal(), f"systemd migrated: {admin.journal()}")

    def bad_setting_fails_the_start_without_restarts():
        admin.set_setting("TAVRIK_PORT", "99999")
        try:
            reason = ("--port (TAVRIK_PORT in /etc/default/tavrik-server) takes a number from 0 "
                      "to 65535, not 99999")
            admin.start_fails(reason)
            check(reason in admin.journal("err"), f"not an error: {admin.journal()}")
            check("--help" not in admin.journal(), f"sent to --help: {admin.journal()}")
            check("Not started (exit status 2)" in admin.show("StatusText"),
                  f"status text {admin.show('StatusText')!r}")
            check(admin.show("ExecMainStatus") == "2", f"status {admin.show('ExecMainStatus')}")
            # Failed for good at once: no restart is waiting.
            check(admin.show("SubState") == "failed", f"sub-state {admin.show('SubState')}")
            check(admin.show("NRestarts") == "0", f"restarts {admin.show('NRestarts')}")
        finally:
            admin.restore_settings()
            admin.systemctl("reset-failed", UNIT, check_status=False)

    def handle_with_a_slash_fails_the_start():
        admin.set_setting("TAVRIK_HANDLE", "A/B")
        try:
            admin.start_fails("A/B")
            check(admin.show("ExecMainStatus") == "2", f"status {admin.show('ExecMainStatus')}")
        finally:
            admin.restore_settings()
            admin.systemctl("stop", UNIT, check_status=False)
            admin.systemctl("reset-failed", UNIT, check_status=False)

    def port_in_use_fails_the_start_and_the_restart_brings_it_up():
        # Another server holds the port; it too says when it is ready.
        box.run(["systemd-run", "--unit=port-holder", "--service-type=notify",
                 "/usr/bin/tavrik-server", "--serve", "--handle", "Holder", "--port", "5000",
                 "--data-dir", "/tmp/port-holder"], timeout=60)
        try:
            admin.start_fails("Port 5000 Could Not Be Opened")
            check("Port 5000 Could Not Be Opened" in admin.journal("err"),
                  f"not an error: {admin.journal()}")
            check(admin.show("ExecMainStatus") == "1", f"status {admin.show('ExecMainStatus')}")
            check(admin.show("SubState") == "auto-restart", f"sub-state {admin.show('SubState')}")
        finally:
            admin.systemctl("stop", "port-holder", check_status=False)
        admin.wait_until(admin.is_active, "restarted once the port is free")

    def restarts_by_hand_never_lock_the_unit():
        before = admin.counter()
        for number in range(1, 9):
            restarted = admin.systemctl("restart", UNIT, check_status=False)
            check(restarted.returncode == 0,
                  f"restart {number} failed: {restarted.stderr}{admin.status()}")
        check(admin.is_active(), "not running after the restarts")
        check(admin.counter() == before + 8, f"counter {before} -> {admin.counter()}")

    def killed_service_is_restarted():
        killed = admin.main_pid()
        box.run(["kill", "-9", killed])
        admin.wait_until(lambda: admin.is_active() and admin.main_pid() not in ("0", killed),
                         "restarted after kill -9")

    def admit_with_umask_027_while_running():
        box.run(["rm", f"{STATE}/Entry.ZQV"])
        box.shell("umask 027; tavrik-server admit 127.0.0.2 --data-dir /var/lib/tavrik-server")
        try:
            status, output = admin.join("admitted while running")
            check(status == 0 and "Joined the server" in output, output)
        finally:
            # Readable to the service for the steps after this one, whatever admit did.
            box.run(["chown", f"--reference={STATE}", f"{STATE}/Entry.ZQV"])
            box.run(["chmod", "644", f"{STATE}/Entry.ZQV"])

    def unreadable_admission_file_is_refused_and_reported():
        box.run(["chmod", "000", f"{STATE}/Entry.ZQV"])
        try:
            status, output = admin.join("nobody reads this")
            check(status == 1 and "refused" in output, f"the client: {status} {output}")
            # A fault while the service runs is a warning.
            journal = admin.journal("warning")
            check("Entry.ZQV cannot be read: Permission denied" in journal,
                  f"no reason among the warnings: {admin.journal()}")
            check("Error 04" in journal, f"the box is no warning: {admin.journal()}")
        finally:
            box.run(["chmod", "644", f"{STATE}/Entry.ZQV"])

    def upgrade_restarts_the_running_service_on_the_new_program():
        old = admin.main_pid()
        check(admin.is_active(), "not running before the upgrade")
        box.run(["apt-get", "install", "--reinstall", "-y", PACKAGE], timeout=300)
        new = admin.main_pid()
        check(admin.is_active() and new not in ("0", old), f"main PID {old} -> {new}")
        program = box.run(["readlink", f"/proc/{new}/exe"]).stdout.strip()
        check(program == "/usr/bin/tavrik-server", f"the service runs {program!r}")
        enabled = admin.systemctl("is-enabled", UNIT, check_status=False).stdout.strip()
        check(enabled == "disabled", f"is-enabled says {enabled!r} after the upgrade")

    def reboot_keeps_the_counter_and_the_list():
        admin.systemctl("enable", UNIT)
        before = admin.counter()
        box.poweroff()
        box.boot()
        admin.begin_step()
        check(admin.is_active(), f"not started at boot: {admin.status()}")
        check(admin.counter() == before + 1, f"counter {before} -> {admin.counter()}")
        entries = box.run(["tavrik-server", "entries", "--data-dir",
                           "/var/lib/tavrik-server"]).stdout
        check("127.0.0.2" in entries, f"the list after the reboot: {entries!r}")
        # An enabled unit stays loaded once stopped, and its status line says why it stopped
        # (systemd unloads a disabled one, and its status with it).
        admin.systemctl("stop", UNIT)
        status_text = admin.show("StatusText")
        check(status_text == "Stopped by SIGTERM: every member was told, the run log is closed",
              f"status text after the stop {status_text!r}: {admin.status()}")
        admin.systemctl("start", UNIT)

    def remove_stops_the_service_and_masks_it():
        check(admin.is_active(), "not running before the removal")
        box.run(["apt-get", "remove", "-y", UNIT], timeout=300)
        running = box.run(["pgrep", "-x", "tavrik-server"], check=False).stdout
        check(running == "", f"still running: {running}")
        check(admin.is_enabled() == "masked", f"is-enabled says {admin.is_enabled()!r}")
        check(box.run(["test", "-d", STATE], check=False).returncode == 0,
              "remove took the service's files")

    def install_after_remove_comes_back_as_it_was():
        box.run(["apt-get", "install", "-y", PACKAGE], timeout=300)
        check(admin.is_enabled() == "enabled", f"enabled, removed, installed: {admin.is_enabled()}")
        admin.systemctl("disable", UNIT)
        box.run(["apt-get", "remove", "-y", UNIT], timeout=300)
        check(admin.is_enabled() == "masked", f"is-enabled says {admin.is_enabled()!r}")
        box.run(["apt-get", "install", "-y", PACKAGE], timeout=300)
        check(admin.is_enabled() == "disabled",
              f"disabled, removed, installed: {admin.is_enabled()}")
        entries = box.run(["tavrik-server", "entries", "--data-dir",
                           "/var/lib/tavrik-server"]).stdout
        check("127.0.0.2" in entries, f"the list after the install: {entries!r}")

    def purge_removes_the_state():
        box.run(["apt-get", "purge", "-y", UNIT], timeout=300)
        for path in (STATE, "/var/lib/tavrik-server", SETTINGS, f"/etc/systemd/system/{UNIT}.service",
                     "/var/lib/systemd/deb-systemd-helper-enabled/tavrik-server.service.dsh-also"):
            check(box.run(["test", "-e", path], check=False).returncode != 0,
                  f"{path} is left after the purge")

    def starts_installed_under(prefix, link):
        box.shell(f"cp -a {STAGED[prefix]}/. /")
        if link:
            admin.systemctl("link", f"{prefix}/lib/systemd/system/{UNIT}.service")
        admin.systemctl("daemon-reload")
        files = admin.show("EnvironmentFiles")
        check(files.startswith(f"{prefix}/etc/default/tavrik-server "), f"reads {files!r}")
        admin.systemctl("start", UNIT)
        program = box.run(["readlink", f"/proc/{admin.main_pid()}/exe"]).stdout.strip()
        check(program == f"{prefix}/bin/tavrik-server", f"the service runs {program!r}")
        status_text = admin.show("StatusText")
        check(status_text.startswith("Listening on UDP port 5000"), f"status text {status_text!r}")
        admin.systemctl("stop", UNIT)

    def usr_local_install_starts():
        # Its unit comes before the package's in systemd's search path; the package is gone.
        starts_installed_under("/usr/local", link=False)

    def home_install_starts():
        # Linked by hand; the sandbox hides the home folders but for the program.
        starts_installed_under("/root/.local", link=True)

    return [install_leaves_the_unit_disabled, start_is_ready_and_a_client_chats,
            bad_setting_fails_the_start_without_restarts, handle_with_a_slash_fails_the_start,
            port_in_use_fails_the_start_and_the_restart_brings_it_up,
            restarts_by_hand_never_lock_the_unit, killed_service_is_restarted,
            admit_with_umask_027_while_running, unreadable_admission_file_is_refused_and_reported,
            upgrade_restarts_the_running_service_on_the_new_program,
            reboot_keeps_the_counter_and_the_list,
            remove_stops_the_service_and_masks_it, install_after_remove_comes_back_as_it_was,
            purge_removes_the_state, usr_local_install_starts, home_install_starts]


def run_steps(admin):
    failed = []
    for step in steps(admin):
        name = step.__name__
        admin.begin_step()
        started = time.monotonic()
        try:
            step()
            outcome = None
        except (AssertionError, subprocess.SubprocessError, container.CannotBoot) as error:
            outcome = str(error)
        took = f"{time.monotonic() - started:.1f} s"
        if outcome:
            print(f"FAIL {name} ({took}): {outcome}")
            failed.append(name)
        else:
            print(f"ok   {name} ({took})")
        sys.stdout.flush()
    return failed


def main():
    if os.geteuid() != 0:
        print("booting a container needs root: skipped")
        return SKIPPED
    for tool in ("systemd-nspawn", "mmdebstrap", "nsenter", "cpack"):
        if not shutil.which(tool):
            print(f"{tool} is missing (scripts/setup installs it)")
            return 1
    started = time.monotonic()
    work = tempfile.mkdtemp(prefix="container-", dir=BUILD)
    box = None
    try:
        packages = build_packages(work)
        depends = "\n".join(
            subprocess.run(["dpkg-deb", "-f", package, "Depends"], check=True,
                           capture_output=True, text=True).stdout.strip()
            for package in packages)
        root, made = container.cached_root(os.path.join(BUILD, "container-root"), packages,
                                           depends)
        print(f"root {'made' if made else 'cached'} ({time.monotonic() - started:.1f} s)")
        copy = os.path.join(work, "root")
        subprocess.run(["cp", "-a", root, copy], check=True)
        for package, into in zip(packages, (PACKAGE, CLIENT_PACKAGE)):
            shutil.copy(package, os.path.join(copy, into.lstrip("/")))
        for prefix, staged in STAGED.items():
            stage_install(prefix, os.path.join(copy, staged.lstrip("/")))
        box = container.Container(copy, os.path.join(work, "nspawn.log"))
        try:
            box.boot()
        except container.CannotBoot as reason:
            print(f"this machine cannot boot a container: {reason}\nskipped")
            return SKIPPED
        failed = run_steps(Administrator(box))
        print(f"{len(failed)} failed; {time.monotonic() - started:.1f} s in all")
        return 1 if failed else 0
    finally:
        if box:
            box.poweroff()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
