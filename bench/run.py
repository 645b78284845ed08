#!/usr/bin/env python3
"""Runs every benchmark in one go, on loopback only, and prints one table.

usage: run.py BUILD_DIR [--markdown FILE] [--row 7|8|9]
       run.py --help

BUILD_DIR is a release build with -DBUILD_BENCHMARKS=ON (scripts/bench makes it). Everything runs
in a private network with loopback only (unshare -n) where the system allows one. The whole
program is driven on a private desktop (Xvfb, openbox, trayer, xdotool) with the end-to-end
test's own helpers; without those tools its rows are left out. Every ratio compares two figures
measured in the same run; a handled rate runs from the first to the last line written to the run
log, by the file's modification time, however fast the log is read back.

  --markdown FILE  also writes the table to FILE
  --row 7          row 7 alone: the largest datagrams from one and from four senders, and the storm
  --row 8          row 8 alone: long lines and eight senders against the recvmmsg loop
  --row 9          row 9 alone: 1,000 and 4,000-byte lines from four senders
"""

import contextlib
import json
import os
import platform
import re
import shlex
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(SOURCE, "tests", "e2e"))

FLOOD = 100_000
DATAGRAM_BYTES = 60
SENDER = "127.0.0.2"
CORE_PORT = 47000
IDLE_SECONDS = 10.0
TIMEOUT_SECONDS = 120
# The multi-sender floods: four senders at once, each handing the kernel 64 datagrams per call.
BURST = 1_000_000
SENDERS = 4
MULTI_PORT = 47010
# The bare loop's port while the program holds its own.
BARE_PORT = 47020
# The burst rows measured three times each: long lines, and twice the senders.
LONG_LINE_BYTES = 500
MANY_SENDERS = 8
REPEATS = 3
# A burst that loses datagrams in the kernel never reaches its count: this pause ends it.
BURST_IDLE_SECONDS = 2.0
# The join against the bare sends of its datagrams: on loopback each datagram is delivered to its
# receiver within the sender's own system call, which both pay alike and batching does not make
# cheaper; the join's own work (the request, the roster, the log line) may add a tenth.
JOIN_RATIO = 1.1
# Every throughput row: at least this share of the bare loop's rate in the same run.
TARGET_RATIO = 0.8
# The eight-sender rows: this share of the loop's rate.
EIGHT_SENDER_RATIO = 0.9
# Row 9: line sizes and the datagrams of a burst (a gigabyte of run log each).
LONGEST_LINES = ((1000, 1_000_000), (4000, 250_000))
# The memory flood: the largest datagrams as fast as one sender goes, for this long.
LARGEST = 65507
MEMORY_FLOOD_SECONDS = 20
# Its targets: the resident size at the peak, and SETTLE_SECONDS after.
PEAK_MB = 250
SETTLED_MB = 150
SETTLE_SECONDS = 5


class Row:
    def __init__(self, number, measure, result, baseline="", ratio=None, target="", met=None):
        self.cells = [number, measure, result, baseline,
                      "" if ratio is None else f"{ratio:.2f}", target,
                      "" if met is None else ("yes" if met else "NO")]


def ratio_row(number_, measure, rate, baseline_name, baseline, least):
    """A rate against a baseline of the same run, met at `least` times the baseline or more."""
    ratio = rate / baseline if baseline else 0.0
    return Row(number_, measure, f"{number(rate)} datagrams/s",
               f"{baseline_name}: {number(baseline)}/s", ratio, f"≥ {least}", ratio >= least)


def build_path(build, name):
    return os.path.join(build, "bench", name)


def run(argv, **kwargs):
    return subprocess.run(argv, check=True, capture_output=True, text=True,
                          timeout=TIMEOUT_SECONDS, **kwargs).stdout


def progress(text):
    print(f"bench: {text}", file=sys.stderr, flush=True)


def number(value, digits=0):
    return f"{value:,.{digits}f}"


# --- Google Benchmark -----------------------------------------------------------------------

def google_benchmark(binary):
    """Median real time in microseconds of each benchmark over five repetitions, by name."""
    out = run([binary, "--benchmark_format=json", "--benchmark_min_time=0.5",
               "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true"])
    times = {}
    for bench in json.loads(out)["benchmarks"]:
        if bench.get("error_occurred"):
            raise RuntimeError(f"{bench['name']}: {bench.get('error_message')}")
        if bench.get("aggregate_name") != "median":
            continue
        scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[bench["time_unit"]]
        times[bench["run_name"].split("/")[0]] = bench["real_time"] * scale
    return times


def join_rows(build):
    times = google_benchmark(build_path(build, "bench_join"))
    join, bare = times["BM_Join1000Members"], times["BM_BareSends2001"]
    ratio = join / bare
    return [Row("3", "Join with 1,000 members: request handled to the last of its 2,001 datagrams, "
                "median of 5",
                f"{number(join / 1000, 2)} ms", f"2,001 bare sends: {number(bare / 1000, 2)} ms",
                ratio, f"≤ {JOIN_RATIO}", ratio <= JOIN_RATIO)]


def searchip_rows(build):
    times = google_benchmark(build_path(build, "bench_searchip"))
    read = times["BM_ReadFile"]
    rows = []
    for name, label in (("BM_SearchIP_Absent", "absent"),
                        ("BM_SearchIP_AtRecord998", "at record 998")):
        ratio = times[name] / read
        rows.append(Row("4", f"`SearchIP` on a full file of 998 records, address {label}, median of 5",
                        f"{number(times[name], 1)} µs", f"one read of the file: {number(read, 1)} µs",
                        ratio, "≤ 2", ratio <= 2))
    return rows


# --- Floods -----------------------------------------------------------------------------------

def flood_command(port):
    return [build_path(BUILD, "bench_flood"), SENDER, str(port), str(FLOOD), str(DATAGRAM_BYTES)]


def flood(port):
    out = run(flood_command(port))
    return float(re.search(r"seconds ([\d.]+)", out).group(1))


def multi_flood_command(port, size=DATAGRAM_BYTES, senders=SENDERS, count=BURST):
    return [build_path(BUILD, "bench_multi_flood"), str(port), str(count), str(size),
            str(senders)]


def receiver(argv):
    """Starts a receiving program and waits until it says it is ready."""
    process = subprocess.Popen(argv, stdout=subprocess.PIPE, text=True)
    if process.stdout.readline().strip() != "ready":
        process.kill()
        raise RuntimeError(f"{argv[0]} did not start")
    return process


def finish(process):
    out, _ = process.communicate(timeout=TIMEOUT_SECONDS)
    return out


def bare_rate(port):
    """Datagrams per second that the bare receive loop takes from one flood."""
    process = receiver([build_path(BUILD, "bench_bare_receive"), str(port), str(FLOOD),
                        str(int(IDLE_SECONDS * 1000))])
    flood(port)
    match = re.search(r"received (\d+) seconds ([\d.]+)", finish(process))
    received, seconds = int(match.group(1)), float(match.group(2))
    return received / seconds, received


def batch_rate(port, size=DATAGRAM_BYTES, senders=SENDERS, idle=IDLE_SECONDS, count=BURST):
    """Datagrams per second that the recvmmsg loop takes from one multi-sender burst."""
    process = receiver([build_path(BUILD, "bench_batch_receive"), str(port), str(count),
                        str(int(idle * 1000))])
    run(multi_flood_command(port, size, senders, count))
    match = re.search(r"received (\d+) seconds ([\d.]+)", finish(process))
    received, seconds = int(match.group(1)), float(match.group(2))
    return received / seconds, received


def memory_now(pid):
    with open(f"/proc/{pid}/status") as status:
        text = status.read()
    return (int(re.search(r"VmRSS:\s+(\d+) kB", text).group(1)) / 1024,
            int(re.search(r"VmHWM:\s+(\d+) kB", text).group(1)) / 1024)


LOSS_RECORD = re.compile(rb"Datagrams Lost = \d+ \.  Queue Full = (\d+) / "
                         rb"Receive Buffer Full = (\d+) /")


def loss_records(log_path):
    """The run log's records of lost datagrams, for the progress output."""
    try:
        with open(log_path, "rb") as log:
            return [line.decode("latin-1").strip() for line in log if b"Datagrams Lost" in line]
    except FileNotFoundError:
        return []


def settled_resident(pid):
    """Resident size SETTLE_SECONDS after a flood."""
    time.sleep(SETTLE_SECONDS)
    return memory_now(pid)[0]


class BurstCase:
    """One kind of multi-sender burst against a running program, measured REPEATS times, each
    time against the bare recvmmsg loop under the same burst just before it."""

    def __init__(self, label, size, senders, count=BURST, target=TARGET_RATIO):
        self.label = label
        self.size = size
        self.senders = senders
        self.count = count
        # None: the rate is shown against the loop's, but only the losses are a target.
        self.target = target
        self.ratios, self.rates, self.bares = [], [], []
        self.handled = self.queue_full = self.kernel = self.missing = 0

    def measure(self, watch, port):
        for _ in range(REPEATS):
            self.bares.append(batch_rate(BARE_PORT, self.size, self.senders,
                                         BURST_IDLE_SECONDS, self.count)[0])
            queue_before, kernel_before = watch.losses
            lines, seconds = watch.flood(port, self.count,
                                         multi_flood_command(port, self.size, self.senders,
                                                             self.count),
                                         BURST_IDLE_SECONDS)
            # A loss is recorded within a second of the burst's end.
            deadline = time.monotonic() + 3
            while True:
                watch.poll()
                queue, kernel = watch.losses[0] - queue_before, watch.losses[1] - kernel_before
                if lines + queue + kernel >= self.count or time.monotonic() > deadline:
                    break
                time.sleep(0.05)
            rate = lines / seconds if seconds else 0.0
            self.rates.append(rate)
            self.ratios.append(rate / self.bares[-1] if self.bares[-1] else 0.0)
            self.handled += lines
            self.queue_full += queue
            self.kernel += kernel
            self.missing += max(0, self.count - lines - queue - kernel)
            progress(f"{self.label}: {lines} lines in {seconds:.3f} s, ratio "
                     f"{self.ratios[-1]:.2f}, queue full {queue}, receive buffer full {kernel}")
        return self

    def rows(self, number_):
        ratio = statistics.median(self.ratios)
        total = REPEATS * self.count
        spread = f"{min(self.ratios):.2f} to {max(self.ratios):.2f}"
        return [
            Row(number_, f"{self.label}: handled rate, median of {REPEATS} (ratios {spread})",
                f"{number(statistics.median(self.rates))} datagrams/s",
                f"recvmmsg loop: {number(statistics.median(self.bares))}/s", ratio,
                "" if self.target is None else f"≥ {self.target}",
                None if self.target is None else ratio >= self.target),
            Row(number_, f"{self.label}: loss in the program's own queue; in the kernel "
                "(counted and recorded); without a record",
                f"{number(self.queue_full)}; {number(self.kernel)}; {number(self.missing)} "
                f"of {number(total)}", "", None, "0; recorded; 0",
                self.queue_full == 0 and self.missing == 0),
        ]


def burst_cases(prefix):
    """Row 8."""
    return [BurstCase(f"{prefix}, {LONG_LINE_BYTES}-byte lines", LONG_LINE_BYTES, SENDERS),
            BurstCase(f"{prefix}, {MANY_SENDERS} senders", DATAGRAM_BYTES, MANY_SENDERS,
                      target=EIGHT_SENDER_RATIO),
            BurstCase(f"{prefix}, {MANY_SENDERS} senders, {LONG_LINE_BYTES}-byte lines",
                      LONG_LINE_BYTES, MANY_SENDERS, target=EIGHT_SENDER_RATIO)]


def longest_line_cases(prefix):
    """Row 9: lines the event thread takes longer over than the receiving threads; what waits
    must wait in the kernel's buffer, never be dropped from the program's own queue."""
    return [BurstCase(f"{prefix}, {size:,}-byte lines", size, SENDERS, count, target=None)
            for size, count in LONGEST_LINES]


def case_rows(only):
    """The burst cases of rows 8 and 9, or of the one row `only` names, by their row."""
    return [(row, cases) for row, cases in (("8", burst_cases), ("9", longest_line_cases))
            if only in (None, row)]


def console_rows(binary, batch, only=None):
    """The console server, output to /dev/null, under the multi-sender bursts; only the burst
    cases of row `only` when given."""
    cases_only = only is not None
    work = tempfile.mkdtemp(prefix="tavrik-console-")
    # Standard input stays open and empty: the console then waits for commands.
    feeder = subprocess.Popen(["sleep", str(TIMEOUT_SECONDS * 20)], stdout=subprocess.PIPE)
    server = subprocess.Popen([binary, "--console", "--handle", "Bob", "--port", str(MULTI_PORT)],
                              cwd=work, stdin=feeder.stdout, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    try:
        watch = LogWatch(os.path.join(work, "Log1.Log"))
        deadline = time.monotonic() + 30
        while not os.path.exists(watch.path) and time.monotonic() < deadline:
            time.sleep(0.01)
        # The caption line of the start; the server is bound once the log has its first lines
        # or at the latest shortly after the log exists.
        time.sleep(0.5)
        if not cases_only:
            lines, seconds = watch.flood(MULTI_PORT, BURST, multi_flood_command(MULTI_PORT))
            _, peak = memory_now(server.pid)
            after = settled_resident(server.pid)
        cases = [(row, case.measure(watch, MULTI_PORT)) for row, make in case_rows(only)
                 for case in make("Console server")]
    finally:
        server.terminate()
        server.wait(timeout=30)
        feeder.kill()
        feeder.wait()
    for record in loss_records(os.path.join(work, "Log1.Log")):
        progress(f"console: {record}")
    shutil.rmtree(work, ignore_errors=True)
    if cases_only:
        return [line for row, case in cases for line in case.rows(row)]
    rate = lines / seconds if seconds else 0.0
    progress(f"console: {lines} lines in {seconds:.3f} s, peak {peak:.0f} MB, after {after:.0f} MB")
    rows = [
        ratio_row("6", "Multi-sender burst, console server (output to /dev/null): handled rate",
                  rate, "recvmmsg loop", batch, TARGET_RATIO),
        Row("6", "Multi-sender burst, console server: loss",
            f"{number(BURST - lines)} of {number(BURST)} not in the run log", "", None, "0",
            lines == BURST),
        Row("6", "Multi-sender burst, console server: resident size at the peak, and "
            f"{SETTLE_SECONDS} s after", f"{peak:.0f} MB, {after:.0f} MB", "", None,
            "≤ 300 MB, ≤ 150 MB", peak <= 300 and after <= 150),
    ]
    for row, case in cases:
        rows += case.rows(row)
    return rows


def core_rows():
    rates, bare = [], []
    for _ in range(3):
        bare.append(bare_rate(CORE_PORT)[0])
        process = receiver([build_path(BUILD, "bench_core_chat"), str(CORE_PORT), str(FLOOD),
                            str(int(IDLE_SECONDS * 1000))])
        flood(CORE_PORT)
        match = re.search(r"handled (\d+) seconds ([\d.]+) logged (\d+)", finish(process))
        handled, seconds, logged = int(match.group(1)), float(match.group(2)), int(match.group(3))
        rates.append((handled / seconds, logged))
    rate = statistics.median(r for r, _ in rates)
    base = statistics.median(bare)
    lost = FLOOD - min(logged for _, logged in rates)
    return [
        Row("1", "Chat throughput of the chat core alone (recording view, run log on), median of 3",
            f"{number(rate)} datagrams/s", f"bare receive loop: {number(base)}/s",
            rate / base, f"≥ {TARGET_RATIO}", rate / base >= TARGET_RATIO),
        Row("2", "Loss of the chat core alone, worst of 3 floods",
            f"{lost} of {number(FLOOD)} not in the run log", "", None, "0", lost == 0),
    ]


# --- The whole program on a private desktop ---------------------------------------------------

class LogWatch:
    """Counts the lines of a growing run log, and when they came."""

    def __init__(self, path):
        self.path = path
        self.offset = 0
        self.lines = 0
        # Queue Full and Receive Buffer Full as the last loss record read counts them, and what
        # was read of a line not yet whole.
        self.losses = (0, 0)
        self.rest = b""
        # When the last bytes read were written: the file's modification time as the read began.
        self.written = 0.0

    def poll(self):
        try:
            with open(self.path, "rb") as log:
                log.seek(self.offset)
                written = os.fstat(log.fileno()).st_mtime_ns / 1e9
                chunk = log.read()
        except FileNotFoundError:
            return self.lines
        self.offset += len(chunk)
        if chunk:
            self.written = written
        # Line feeds, not CR LF pairs: a read may end between the two bytes of a line's end. A
        # record of lost datagrams is no handled datagram (the kernel's count of an earlier
        # flood comes with the next datagram, so such a record may stand amid a later flood).
        self.lines += chunk.count(b"\n") - chunk.count(b"Datagrams Lost")
        text = self.rest + chunk
        whole = text.rfind(b"\n") + 1
        for queue, kernel in LOSS_RECORD.findall(text, 0, whole):
            self.losses = (int(queue), int(kernel))
        self.rest = text[whole:]
        return self.lines

    def flood(self, port, expected=FLOOD, command=None, idle=IDLE_SECONDS):
        """Floods the port and follows the log until `expected` more lines are there, or none
        has come for `idle` seconds; gives the lines added and the seconds from the first to the
        last."""
        base = self.poll()
        sender = subprocess.Popen(command or flood_command(port), stdout=subprocess.DEVNULL)
        lines, seconds = self.follow(base, expected, idle=idle)
        if sender.wait(timeout=TIMEOUT_SECONDS) != 0:
            raise RuntimeError("the flood could not be sent")
        return lines, seconds

    def follow(self, base, expected, sample=None, idle=IDLE_SECONDS):
        """`sample`, when given, is called at every look at the log (a memory reading). The
        seconds run from the first line to the last by the log's own modification times, so
        that reading a long log back late does not stretch them."""
        first = last = None
        seen = None
        waiting_since = time.monotonic()
        while self.lines - base < expected:
            before = self.lines
            now = time.monotonic()
            if sample:
                sample()
            if self.poll() > before:
                first = first or self.written
                last = self.written
                seen = now
            elif now - (seen or waiting_since) > idle:
                break
            time.sleep(0.0005)
        # What the last read brought may have been written after it began.
        if first is not None:
            last = max(last, os.stat(self.path).st_mtime_ns / 1e9) if self.lines - base >= \
                expected else last
        return self.lines - base, (last - first) if first else 0.0


def managed_window(desktop, title):
    """A window of that title that the window manager has mapped; xdotool's view of what is
    visible lags behind at times."""
    for line in desktop.run("wmctrl", "-l").splitlines():
        fields = line.split(None, 3)
        if len(fields) == 4 and fields[3] == title:
            return int(fields[0], 16)
    return None


def resident_mb(pid):
    with open(f"/proc/{pid}/status") as status:
        return int(re.search(r"VmRSS:\s+(\d+) kB", status.read()).group(1)) / 1024


def start_up_seconds(e2e, desktop, binary, log_dir, runs=5):
    """Launch to tray icon, over fresh working folders; the program is ended with TERM."""
    times = []
    for run_number in range(runs):
        work = tempfile.mkdtemp(prefix="start-", dir=log_dir)
        began = time.monotonic()
        process = desktop.start(f"start-{run_number}", [binary], cwd=work)
        e2e.wait_for("the tray icon", desktop.tray_icon_now, seconds=30)
        times.append(time.monotonic() - began)
        process.terminate()
        process.wait(timeout=30)
        e2e.wait_for("the icon to go", lambda: desktop.tray_icon_now() is None)
    return times


def quiet_mode(e2e, desktop, window):
    """Inform mode 2, so that arrivals leave a hidden window hidden."""
    settings = desktop.open_settings(window)
    desktop.activate(settings)
    # The middle of "Not Inform You When Get Message", at 780,1440 twips, 1815 by 420.
    x, y = round((780 + 1815 / 2) / 15), round((1440 + 420 / 2) / 15)
    desktop.run("xdotool", "mousemove", "--window", str(settings), str(x), str(y), "click", "1")
    time.sleep(0.2)
    desktop.run("wmctrl", "-i", "-c", hex(settings))
    e2e.wait_for("the settings window to close", lambda: desktop.visible_window("Setting") is None)


@contextlib.contextmanager
def desktop_session(e2e, prefix):
    """A private desktop for one session of the program: its folder is removed when the session
    went well, and kept for its logs when it failed."""
    log_dir = tempfile.mkdtemp(prefix=prefix)
    desktop = e2e.Desktop(log_dir)
    try:
        desktop.open()
        yield desktop, log_dir
    except Exception:
        progress(f"the desktop session failed; its logs are in {log_dir}")
        raise
    finally:
        desktop.close()
    shutil.rmtree(log_dir, ignore_errors=True)


def hide_quietly(e2e, desktop, window):
    """Inform mode 2, then the window hidden with Ctrl+Q."""
    quiet_mode(e2e, desktop, window)
    desktop.activate(window)
    desktop.key("ctrl+q")
    e2e.wait_for("the window to hide",
                 lambda: desktop.visible_window(e2e.STARTED_CAPTION) is None)


def start_session(e2e, desktop, log_dir, binary, listed=None):
    """The program started in a fresh folder, `listed` on its admission list: the folder, the
    process, its window and a watch on its run log."""
    work = os.path.join(log_dir, "work")
    os.mkdir(work)
    if listed:
        with open(os.path.join(work, "Entry.ZQV"), "wb") as entries:
            entries.write(e2e.admission_record(listed))
    server = desktop.start("tavrik-server", [binary], cwd=work)
    window = e2e.start_server(desktop, desktop.tray_icon())
    return work, server, window, LogWatch(os.path.join(work, "Log1.Log"))


def program_rows(e2e, binary, bare):
    port = e2e.SERVER_PORT
    log_dir = tempfile.mkdtemp(prefix="tavrik-bench-")
    desktop = e2e.Desktop(log_dir)
    rows = []
    try:
        desktop.open()
        starts = start_up_seconds(e2e, desktop, binary, log_dir)
        progress("start-up: " + ", ".join(f"{t:.3f} s" for t in starts))

        work, server, window, watch = start_session(e2e, desktop, log_dir, binary)

        # Inform mode 1: the window stays up and its transcript fills, then drops its oldest lines.
        desktop.activate(window)
        shown_lines, shown_seconds = watch.flood(port)
        resident = resident_mb(server.pid)
        progress(f"window shown: {shown_lines} lines in {shown_seconds:.3f} s, {resident:.0f} MB")
        full_lines, full_seconds = watch.flood(port)
        full_resident = resident_mb(server.pid)
        progress(f"window shown, transcript full: {full_lines} lines in {full_seconds:.3f} s, "
                 f"{full_resident:.0f} MB")

        hide_quietly(e2e, desktop, window)
        hidden_lines, hidden_seconds = watch.flood(port)
        progress(f"window hidden: {hidden_lines} lines in {hidden_seconds:.3f} s")

        # A join without an entry raises "Error 04"; the burst arrives while it is open, and is
        # handled without waiting for it.
        client = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        client.bind((SENDER, 0))
        client.sendto(b"StartByteAnn", ("127.0.0.1", port))
        box = e2e.wait_for("the Error 04 box", lambda: managed_window(desktop, "Error 04"))
        during_box, _ = watch.flood(port)
        base = watch.poll()
        desktop.activate(box)
        desktop.key("Return")
        after_box, _ = watch.follow(base, FLOOD - during_box)
        box_lines = during_box + after_box

        progress(f"Error 04 box: {during_box} lines while open, {after_box} after")


        server.terminate()
        server.wait(timeout=30)
    except Exception:
        shot = os.path.join(log_dir, "screen.png")
        if shutil.which("import"):
            subprocess.run(["import", "-window", "root", shot], env=desktop.env,
                           capture_output=True, timeout=30)
        progress(f"the desktop session failed; its logs are in {log_dir}")
        raise
    finally:
        desktop.close()
    shutil.rmtree(log_dir, ignore_errors=True)

    def rate(lines, seconds):
        return lines / seconds if seconds else 0.0
    hidden_rate = rate(hidden_lines, hidden_seconds)
    shown_rate = rate(shown_lines, shown_seconds)
    full_rate = rate(full_lines, full_seconds)
    start = statistics.median(starts)
    rows += [
        Row("1", "Chat throughput of the program, window hidden, run log on",
            f"{number(hidden_rate)} datagrams/s", f"bare receive loop: {number(bare)}/s",
            hidden_rate / bare, f"≥ {TARGET_RATIO}", hidden_rate / bare >= TARGET_RATIO),
        Row("1", "Chat throughput of the program, window shown, transcript filling",
            f"{number(shown_rate)} datagrams/s", f"bare receive loop: {number(bare)}/s",
            shown_rate / bare, f"≥ {TARGET_RATIO}", shown_rate / bare >= TARGET_RATIO),
        Row("1", "Chat throughput of the program, window shown, transcript full (each line drops "
            "the oldest)", f"{number(full_rate)} datagrams/s", f"bare receive loop: {number(bare)}/s",
            full_rate / bare, f"≥ {TARGET_RATIO}", full_rate / bare >= TARGET_RATIO),
        Row("2", "Loss of the program, window hidden",
            f"{FLOOD - hidden_lines} of {number(FLOOD)} not in the run log", "", None, "0",
            hidden_lines == FLOOD),
        Row("2", "Loss of the program, window shown, both floods",
            f"{2 * FLOOD - shown_lines - full_lines} of {number(2 * FLOOD)} not in the run log", "",
            None, "0", shown_lines + full_lines == 2 * FLOOD),
        Row("2", "Loss of the program, \"Error 04\" box open during the burst",
            f"{FLOOD - box_lines} of {number(FLOOD)} not in the run log "
            f"({number(during_box)} handled while the box was open)", "", None,
            "0, all while open", box_lines == FLOOD and during_box == FLOOD),
        Row("5", "Resident size after 100,000 transcript lines", f"{resident:.0f} MB", "", None,
            "≤ 150 MB", resident <= 150),
        Row("5", "Resident size after 200,000 (the transcript keeps 100,000)",
            f"{full_resident:.0f} MB", "", None, "≤ 150 MB", full_resident <= 150),
        Row("5", "Start-up, launch to tray icon, median of 5",
            f"{start:.3f} s (range {min(starts):.3f} to {max(starts):.3f} s)", "", None,
            "< 0.5 s", start < 0.5),
    ]
    return rows


class MemoryWatch:
    """The largest datagrams from one sender as fast as it goes, run after run, while the
    program's resident size is sampled; gives the largest sample."""

    RUN = 5_000

    def __init__(self, pid, port, log_path):
        self.pid = pid
        self.port = port
        self.log_path = log_path

    def flood(self, senders=1, seconds=MEMORY_FLOOD_SECONDS):
        command = ([build_path(BUILD, "bench_flood"), SENDER, str(self.port), str(self.RUN),
                    str(LARGEST)] if senders == 1 else
                   multi_flood_command(self.port, LARGEST, senders, self.RUN))
        peak = 0.0
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            sender = subprocess.Popen(command, stdout=subprocess.DEVNULL)
            while sender.poll() is None:
                peak = max(peak, memory_now(self.pid)[0])
                time.sleep(0.05)
            # Every datagram is a line of the run log, gigabytes a second: the blocks written are
            # given back (the program writes on where it was, into a file with a hole before).
            os.truncate(self.log_path, 0)
        return peak


def storm_count(work, port):
    """Two joins that name the server's own address and port, from that address: how many
    datagrams the server sends itself in the two seconds after, by its run log's lines."""
    watch = LogWatch(os.path.join(work, "Log1.Log"))
    # Only what comes from now on: the floods before have made the log a few gigabytes long.
    watch.offset = os.path.getsize(watch.path)
    base = watch.poll()
    client = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    client.bind(("127.0.0.1", 0))
    request = f"StartByteStartByteX/127.0.0.1/{port}".encode("ascii")
    client.sendto(request, ("127.0.0.1", port))
    client.sendto(request, ("127.0.0.1", port))
    client.close()
    time.sleep(2)
    # Two lines for the two joins themselves; every other line is a datagram to itself.
    return max(0, watch.poll() - base - 2)


def multi_program_rows(e2e, binary, batch):
    """The whole program under the multi-sender burst: shown with the transcript filling and
    full, hidden."""
    port = e2e.SERVER_PORT
    with desktop_session(e2e, "tavrik-bench-multi-") as (desktop, log_dir):
        _, server, window, watch = start_session(e2e, desktop, log_dir, binary)
        multi = multi_flood_command(port)

        desktop.activate(window)
        filling = watch.flood(port, BURST, multi)
        progress(f"multi, window shown, filling: {filling[0]} lines in {filling[1]:.3f} s")
        full = watch.flood(port, BURST, multi)
        progress(f"multi, window shown, full: {full[0]} lines in {full[1]:.3f} s")

        hide_quietly(e2e, desktop, window)
        before_hidden = memory_now(server.pid)[0]
        peak = [0.0]

        def sample_memory():
            peak[0] = max(peak[0], memory_now(server.pid)[0])

        # The log is followed while the burst is sent: a hidden window handles it as it comes.
        base = watch.poll()
        sender = subprocess.Popen(multi, stdout=subprocess.DEVNULL)
        hidden = watch.follow(base, BURST, sample_memory)
        if sender.wait(timeout=TIMEOUT_SECONDS) != 0:
            raise RuntimeError("the flood could not be sent")
        sample_memory()
        hidden_peak_sample = peak[0]
        hidden_after = settled_resident(server.pid)
        progress(f"multi, window hidden: {hidden[0]} lines in {hidden[1]:.3f} s, "
                 f"{before_hidden:.0f} MB before, {hidden_peak_sample:.0f} MB at the peak, "
                 f"{hidden_after:.0f} MB after")
        server.terminate()
        server.wait(timeout=30)
        for record in loss_records(watch.path):
            progress(f"multi: {record}")

    def rate(result):
        return result[0] / result[1] if result[1] else 0.0
    hidden_rate, filling_rate, full_rate = rate(hidden), rate(filling), rate(full)
    lost = 3 * BURST - hidden[0] - filling[0] - full[0]
    return [
        ratio_row("6", "Multi-sender burst, window hidden: handled rate", hidden_rate,
                  "recvmmsg loop", batch, TARGET_RATIO),
        ratio_row("6", "Multi-sender burst, window shown, transcript filling: handled rate",
                  filling_rate, "recvmmsg loop", batch, TARGET_RATIO),
        ratio_row("6", "Multi-sender burst, window shown, transcript full: handled rate",
                  full_rate, "transcript filling", filling_rate, 0.8),
        Row("6", "Multi-sender bursts, the three desktop rows: loss",
            f"{number(lost)} of {number(3 * BURST)} not in the run log", "", None, "0", lost == 0),
        Row("6", "Multi-sender burst, window hidden: resident size at the peak, and "
            f"{SETTLE_SECONDS} s after", f"{hidden_peak_sample:.0f} MB, {hidden_after:.0f} MB", "",
            None, "≤ 300 MB, ≤ 150 MB", hidden_peak_sample <= 300 and hidden_after <= 150),
    ]


def memory_rows(e2e, binary):
    """Row 7: the desktop under the largest datagrams from one and from four senders, shown and
    hidden, then the storm; a session of its own."""
    port = e2e.SERVER_PORT
    with desktop_session(e2e, "tavrik-bench-memory-") as (desktop, log_dir):
        # The operator's own address on the admission list: the storm's condition.
        work, server, window, watch = start_session(e2e, desktop, log_dir, binary, "127.0.0.1")
        memory = MemoryWatch(server.pid, port, watch.path)
        figures = {}
        desktop.activate(window)
        for view in ("shown", "hidden"):
            if view == "hidden":
                hide_quietly(e2e, desktop, window)
            for senders in (1, SENDERS):
                peak = memory.flood(senders)
                after = settled_resident(server.pid)
                figures[view, senders] = (peak, after)
                progress(f"largest datagrams, window {view}, {senders} sender(s): {peak:.0f} MB, "
                         f"after {after:.0f} MB")
        storm = storm_count(work, port)
        progress(f"storm: {storm} datagrams to itself in 2 s")
        server.terminate()
        server.wait(timeout=30)
    rows = []
    for senders in (1, SENDERS):
        (shown_peak, shown_after), (hidden_peak, hidden_after) = (figures["shown", senders],
                                                                  figures["hidden", senders])
        who = "one sender" if senders == 1 else f"{senders} senders"
        rows.append(Row(
            "7", f"Desktop under {MEMORY_FLOOD_SECONDS} s of 65,507-byte datagrams from {who}, "
            f"shown / hidden: resident size at the peak, and {SETTLE_SECONDS} s after",
            f"{shown_peak:.0f} / {hidden_peak:.0f} MB, {shown_after:.0f} / {hidden_after:.0f} MB",
            "", None, f"< {PEAK_MB} MB, < {SETTLED_MB} MB",
            max(shown_peak, hidden_peak) < PEAK_MB and max(shown_after, hidden_after) < SETTLED_MB))
    rows.append(Row("7", "Storm: datagrams the server sends itself in 2 s after two joins "
                    "StartByteStartByteX/<own address>/<own port>, own address listed",
                    number(storm), "", None, "≤ 2 (the refusals)", storm <= 2))
    return rows


def burst_case_rows(e2e, binary, only=None):
    """The bursts of rows 8 and 9 (or of row `only`) against the whole program, in a session of
    their own: window shown in inform mode 1, then inform mode 2 and hidden."""
    port = e2e.SERVER_PORT
    with desktop_session(e2e, "tavrik-bench-cases-") as (desktop, log_dir):
        _, _, window, watch = start_session(e2e, desktop, log_dir, binary)
        desktop.activate(window)
        shown = [(row, case.measure(watch, port)) for row, make in case_rows(only)
                 for case in make("Desktop, window shown")]
        hide_quietly(e2e, desktop, window)
        hidden = [(row, case.measure(watch, port)) for row, make in case_rows(only)
                  for case in make("Desktop, window hidden")]
    return [line for row, case in shown + hidden for line in case.rows(row)]


def desktop_tools():
    return all(shutil.which(tool) for tool in
               ("Xvfb", "openbox", "trayer", "xdotool", "wmctrl", "xwininfo", "xprop"))


# --- The table ----------------------------------------------------------------------------------

def machine():
    cpu = "unknown processor"
    with open("/proc/cpuinfo") as info:
        for line in info:
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    with open("/proc/meminfo") as info:
        memory = int(re.search(r"MemTotal:\s+(\d+)", info.read()).group(1)) / 1024 / 1024
    qt = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "qt6-base-dev"],
                        capture_output=True, text=True).stdout or "unknown"
    compiler = subprocess.run(["c++", "--version"], capture_output=True,
                              text=True).stdout.splitlines()[0]
    return (f"{cpu}, {os.cpu_count()} logical processors, {memory:.0f} GB; "
            f"Linux {platform.release()}; Qt {qt}; {compiler}; "
            f"net.core.rmem_max {open('/proc/sys/net/core/rmem_max').read().strip()}")


def table(rows):
    header = ["#", "Measure", "Result", "Baseline (same run)", "Ratio", "Target", "Met"]
    lines = ["| " + " | ".join(header) + " |", "|" + "|".join("---" for _ in header) + "|"]
    lines += ["| " + " | ".join(row.cells) + " |" for row in rows]
    return "\n".join(lines)


def inside(build, markdown, row=None):
    global BUILD
    BUILD = build
    binary = os.path.join(build, "src", "app", "tavrik-server")
    if row in ("8", "9"):
        import desktop_session as e2e
        rows = console_rows(binary, None, row) + burst_case_rows(e2e, binary, row)
    elif row == "7":
        import desktop_session as e2e
        rows = memory_rows(e2e, binary)
    if row:
        print(table(rows))
        if markdown:
            with open(markdown, "w") as out:
                out.write(table(rows) + "\n")
        return 0 if all(row.cells[-1] != "NO" for row in rows) else 1
    # The short, quiet measures first, before the floods have filled the page cache.
    rows = join_rows(build) + searchip_rows(build)
    rows += core_rows()
    notes = []
    batch = statistics.median(batch_rate(MULTI_PORT)[0] for _ in range(3))
    if os.path.exists(binary):
        rows += console_rows(binary, batch)
    if desktop_tools() and os.path.exists(binary):
        import desktop_session as e2e
        bare = statistics.median(bare_rate(e2e.SERVER_PORT)[0] for _ in range(3))
        rows += program_rows(e2e, binary, bare)
        rows += multi_program_rows(e2e, binary, batch)
        rows += memory_rows(e2e, binary)
        rows += burst_case_rows(e2e, binary)
    else:
        notes.append("The whole program's rows are missing: no desktop tools or no program.")
    rows.sort(key=lambda row: row.cells[0])

    text = "\n".join([
        f"Machine: {machine()}",
        f"Floods: {number(FLOOD)} chat datagrams of {DATAGRAM_BYTES} bytes from {SENDER}, "
        "sent as fast as one sender can (rows 1 to 5); "
        f"{number(BURST)} of {DATAGRAM_BYTES} bytes from {SENDERS} senders at once "
        f"(127.0.0.2 upwards, sendmmsg, 64 a call; row 6); row 7 (the largest datagrams, one and "
        f"{SENDERS} senders), row 8 ({LONG_LINE_BYTES}-byte lines, {MANY_SENDERS} senders, both) "
        f"and row 9 (1,000 and 4,000-byte lines), {REPEATS} times each.",
        "",
        table(rows),
        *notes,
    ])
    print(text)
    if markdown:
        with open(markdown, "w") as out:
            out.write(text + "\n")
    return 0 if all(row.cells[-1] != "NO" for row in rows) else 1


ALONE = ("7", "8", "9")


def main():
    args = sys.argv[1:]
    if "-h" in args or "--help" in args:
        print(__doc__.strip())
        return 0
    markdown = None
    if "--markdown" in args:
        at = args.index("--markdown")
        markdown = os.path.abspath(args[at + 1])
        del args[at:at + 2]
    row = None
    if "--row" in args:
        at = args.index("--row")
        if at + 1 == len(args):
            print(__doc__.strip(), file=sys.stderr)
            return 2
        row = args[at + 1]
        del args[at:at + 2]
        if row not in ALONE:
            print(f"Only rows {', '.join(ALONE)} run alone.", file=sys.stderr)
            return 2
    if len(args) == 2 and args[0] == "--inside":
        return inside(args[1], markdown, row)
    if len(args) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    build = os.path.abspath(args[0])
    if subprocess.run(["unshare", "-n", "true"], capture_output=True).returncode != 0:
        print("No private network (unshare -n) here: running on the host's loopback.",
              file=sys.stderr)
        return inside(build, markdown, row)
    argv = [sys.executable, os.path.abspath(__file__), "--inside", build]
    if row:
        argv += ["--row", row]
    if markdown:
        argv += ["--markdown", markdown]
    return subprocess.run(["unshare", "-n", "sh", "-c",
                           "ip link set lo up && exec " + shlex.join(argv)]).returncode


if __name__ == "__main__":
    sys.exit(main())
