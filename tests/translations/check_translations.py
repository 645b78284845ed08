#!/usr/bin/env python3
"""Every translatable text of a program group has its translation.

Runs lupdate over the group's sources into a copy of each of its .ts files, keeping what the
sources no longer have, and fails, naming the text, on any entry that is new (not in the .ts
yet), unfinished, vanished from the sources, empty, or whose translation lacks a placeholder
(%1, %n …) or the keyboard accelerator (&X) of its source text.

    check_translations.py LUPDATE SRC TS_FILE FOLDER… [-- LUPDATE_OPTION…]
"""

import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

PLACEHOLDER = re.compile(r"%(?:n|L?\d+)")
# A single & before a character; && is a literal ampersand.
ACCELERATOR = re.compile(r"(?<!&)&(?!&)\S")


def text_of(element):
    """The element's text, with the control characters lupdate writes as <byte value="xd"/>."""
    if element is None:
        return ""
    text = element.text or ""
    for child in element:
        if child.tag == "byte":
            value = child.get("value")
            text += chr(int(value[1:], 16) if value.startswith("x") else int(value))
        text += child.tail or ""
    return text


def translations(message):
    element = message.find("translation")
    forms = element.findall("numerusform")
    texts = [text_of(form) for form in forms] if forms else [text_of(element)]
    return element.get("type"), texts


def faults_of(message):
    source = text_of(message.find("source"))
    kind, texts = translations(message)
    if kind in ("unfinished", "vanished", "obsolete"):
        yield {"unfinished": "no translation yet",
               "vanished": "no longer in the sources (refresh the .ts files)",
               "obsolete": "no longer in the sources (refresh the .ts files)"}[kind]
        return
    for text in texts:
        if not text:
            yield "empty translation"
        missing = set(PLACEHOLDER.findall(source)) - set(PLACEHOLDER.findall(text))
        if missing:
            yield "translation lacks " + ", ".join(sorted(missing))
        if ACCELERATOR.search(source) and not ACCELERATOR.search(text):
            yield "translation lacks the accelerator (&X) of " + repr(source)


def check(ts_file: pathlib.Path):
    faults = []
    for context in ElementTree.parse(ts_file).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            for fault in faults_of(message):
                faults.append(f"{ts_file.name}: {name}: {text_of(message.find('source'))!r}: {fault}")
    return faults


def main(argv):
    split = argv.index("--") if "--" in argv else len(argv)
    lupdate, src, ts_file, *folders = argv[:split]
    options = argv[split + 1:]
    src = pathlib.Path(src)
    ts_file = pathlib.Path(ts_file)
    # Without -no-obsolete: a text gone from the sources stays in the copy, marked vanished.
    options = [option for option in options if option != "-no-obsolete"]
    with tempfile.TemporaryDirectory() as folder:
        copy = pathlib.Path(folder) / ts_file.name
        shutil.copyfile(ts_file, copy)
        run = subprocess.run([lupdate, *options, *[str(src / f) for f in folders], "-ts", str(copy)],
                             capture_output=True, text=True)
        if run.returncode != 0:
            print(run.stdout, run.stderr, sep="\n", file=sys.stderr)
            return 1
        faults = check(copy)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} fault(s) in {ts_file}: refresh it with "
              "`cmake --build BUILD --target update_translations`, then translate the new "
              "texts (README, Development)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
