#!/usr/bin/env python3
"""Every include under src/ points down.

Reads each `#include "folder/..."` line of the sources and fails, naming the file and the line,
when the folder is not one that the including folder may use. A folder may always include its
own headers. The README's "Development" section describes the same floors.

    check_includes.py [SRC]       (SRC defaults to the src folder beside tests/)
"""

import pathlib
import re
import sys

# What each folder may include besides itself, from the bottom up. A folder that does not exist
# (yet) is simply not checked; a folder that is missing here is a fault of its own.
ALLOWED = {
    "text": set(),
    "net": {"text"},
    "log": {"text"},
    "admission": {"text"},
    "desktop": {"text"},
    "readiness": {"text"},
    "core": {"admission", "log", "net", "text"},
    "console": {"core", "admission", "log", "net", "text"},
    "cli": {"admission", "log", "text"},
    "client": {"net", "text"},
    "chat": {"client", "desktop", "net", "text"},
    "ui": {"core", "admission", "log", "net", "desktop", "text"},
    "app": {"ui", "console", "cli", "readiness", "core", "admission", "log", "net", "desktop", "text"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"/]+)/')
SOURCES = {".h", ".hpp", ".cpp", ".cc"}


def faults(src: pathlib.Path):
    for path in sorted(src.rglob("*")):
        if path.suffix not in SOURCES or not path.is_file():
            continue
        relative = path.relative_to(src)
        if len(relative.parts) < 2:
            continue
        folder = relative.parts[0]
        allowed = ALLOWED.get(folder)
        lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
        for number, line in enumerate(lines, start=1):
            match = INCLUDE.match(line)
            if not match or match.group(1) == folder:
                continue
            target = match.group(1)
            if allowed is None:
                yield f"src/{relative}:{number}: folder {folder} has no floor in {__file__}"
            elif target not in allowed:
                yield (f"src/{relative}:{number}: {folder} may not include {target} "
                       f"({line.strip()}); it may include {', '.join(sorted(allowed)) or 'nothing'}")


def main() -> int:
    src = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else (
        pathlib.Path(__file__).resolve().parents[2] / "src")
    if not src.is_dir():
        print(f"no folder {src}", file=sys.stderr)
        return 2
    found = list(faults(src))
    for fault in found:
        print(fault, file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
