#!/usr/bin/env python3
"""The long options each program's --help lists are the ones its manual page lists.

The manual page's options are those of its SYNOPSIS, MODES and OPTIONS sections; the rest of the
page may name other programs' options (systemctl enable --now) in its examples.

Usage: manual_options_test.py PROGRAM PAGE [PROGRAM PAGE ...]
"""

import os
import re
import subprocess
import sys

SECTIONS = ("SYNOPSIS", "MODES", "OPTIONS")
OPTION = re.compile(r"(?<![\w-])--[a-z][a-z-]*")


def help_options(program):
    environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    done = subprocess.run([program, "--help"], capture_output=True, text=True, timeout=60,
                          env=environment, check=True)
    return set(OPTION.findall(done.stdout))


def page_options(page):
    with open(page, encoding="utf-8") as source:
        text = source.read()
    options = set()
    for section in re.split(r"^\.SH ", text, flags=re.MULTILINE):
        name = section.split("\n", 1)[0].strip().strip('"')
        if name in SECTIONS:
            options |= set(OPTION.findall(section.replace("\\-", "-")))
    return options


def main(arguments):
    failures = []
    for program, page in zip(arguments[::2], arguments[1::2]):
        told, listed = help_options(program), page_options(page)
        name = os.path.basename(program)
        if told != listed:
            failures.append(f"{name}: only --help has {sorted(told - listed)}, "
                            f"only {os.path.basename(page)} has {sorted(listed - told)}")
        else:
            print(f"{name}: {' '.join(sorted(told))}")
    for failure in failures:
        print(f"FAIL {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
