#!/usr/bin/env python3
"""Each manual page has a Japanese version that keeps up with it.

The Japanese page of packaging/NAME.1 is packaging/ja/NAME.1. Both must have as many sections
(.SH) and tagged paragraphs (.TP), and name the same options and keys: a page that gained an
option, a key or a section in English fails here until its Japanese version has it too.

    manual_pages.py PACKAGING_FOLDER
"""

import pathlib
import re
import sys
import unittest

FOLDER = pathlib.Path(sys.argv.pop(1))
NAMED = re.compile(r"\\-\\-[a-z][a-z-]*|(?:Alt|Ctrl|Shift)\+[A-Z0-9]+|\bF[0-9]+\b")


def outline(page):
    lines = page.read_text(encoding="utf-8").splitlines()
    return {
        "sections": sum(line.startswith(".SH ") for line in lines),
        "tagged paragraphs": sum(line == ".TP" for line in lines),
        "options and keys": sorted(set(NAMED.findall("\n".join(lines)))),
    }


class JapanesePages(unittest.TestCase):
    def test_each_page_has_a_japanese_one_that_keeps_up(self):
        pages = sorted(FOLDER.glob("*.1"))
        self.assertTrue(pages)
        for page in pages:
            with self.subTest(page.name):
                japanese = FOLDER / "ja" / page.name
                self.assertTrue(japanese.is_file(), f"no Japanese version {japanese}")
                english, translated = outline(page), outline(japanese)
                for what in english:
                    self.assertEqual(translated[what], english[what],
                                     f"{japanese.name}: {what} differ from {page.name}'s")


if __name__ == "__main__":
    unittest.main(verbosity=2)
