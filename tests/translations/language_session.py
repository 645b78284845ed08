#!/usr/bin/env python3
"""The programs speak the user's language, and only their own texts change.

Runs the built programs under Japanese, other and C locales (no generated locale is needed: the
programs read LANGUAGE, LC_ALL, LC_MESSAGES and LANG themselves) and checks that Japanese texts
come under Japanese, English under every other, and that the texts the Windows server shows
stay as they are.

    language_session.py TAVRIK_SERVER TAVRIK_CLIENT TAVRIK_CHAT
"""

import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

SERVER, CLIENT, CHAT = sys.argv[1:4]
del sys.argv[1:4]

LOCALE_VARIABLES = ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG")


def environment(**variables):
    env = {k: v for k, v in os.environ.items() if k not in LOCALE_VARIABLES}
    env.update(variables, QT_QPA_PLATFORM="offscreen")
    return env


JAPANESE = environment(LANG="ja_JP.UTF-8")
# The subcommands write in the terminal's encoding, which the C library takes from LC_CTYPE: this
# machine need not have ja_JP.UTF-8 generated, and C.UTF-8 is always there.
JAPANESE_TERMINAL = dict(JAPANESE, LC_CTYPE="C.UTF-8")


def run(command, env, stdin=""):
    with tempfile.TemporaryDirectory() as folder:
        done = subprocess.run(command, env=env, cwd=folder, input=stdin, capture_output=True,
                              text=True, timeout=60)
    return done.stdout, done.stderr


class Help(unittest.TestCase):
    """--help and command-line mistakes of all three programs."""

    def test_japanese_help(self):
        for program, line in ((SERVER, "モード"), (CLIENT, "終了ステータス"), (CHAT, "ダイアログ")):
            with self.subTest(program=os.path.basename(program)):
                out, _ = run([program, "--help"], JAPANESE)
                self.assertTrue(out.startswith("使い方: "), out)
                self.assertIn(line, out)

    def test_japanese_mistakes(self):
        for command, text in (([SERVER, "--bogus"], "不明なオプションです: --bogus"),
                              ([CLIENT, "--server", "x"], "ドット区切りの IPv4 アドレスではありません"),
                              ([CHAT, "--server", "x"], "ドット区切りの IPv4 アドレスではありません")):
            with self.subTest(program=os.path.basename(command[0])):
                _, err = run(command, JAPANESE)
                self.assertIn(text, err)
                self.assertIn("--help", err)

    def test_english_otherwise(self):
        cases = {
            "no locale": environment(),
            "C": environment(LANG="C.UTF-8"),
            # As with gettext, LC_ALL=C wins over LANGUAGE and LANG.
            "LC_ALL=C over ja": environment(LANGUAGE="ja", LANG="ja_JP.UTF-8", LC_ALL="C"),
            "a language without a translation": environment(LANG="fr_FR.UTF-8"),
        }
        for name, env in cases.items():
            with self.subTest(name):
                out, _ = run([CLIENT, "--help"], env)
                self.assertTrue(out.startswith("Usage: tavrik-client"), out)

    def test_language_chosen_as_the_c_library_does(self):
        cases = {
            "LANGUAGE first": environment(LANGUAGE="fr:ja", LANG="en_US.UTF-8"),
            "LC_MESSAGES over LANG": environment(LC_MESSAGES="ja_JP.UTF-8", LANG="en_US.UTF-8"),
            "LC_ALL over LC_MESSAGES": environment(LC_ALL="ja_JP.UTF-8", LC_MESSAGES="C"),
        }
        for name, env in cases.items():
            with self.subTest(name):
                out, _ = run([SERVER, "--help"], env)
                self.assertTrue(out.startswith("使い方: "), out)


class Console(unittest.TestCase):
    """The console and the subcommands under Japanese: our texts in Japanese, the Windows
    server's texts and the files as they are."""

    def test_console(self):
        out, _ = run([SERVER, "--console", "--handle", "Op", "--port", "0"], JAPANESE,
                     stdin="/help\n/bogus\n/quit\n")
        self.assertIn("[Server Start] This Server Starts .\n", out)
        self.assertIn("== Tavrik Server Edition 1.06", out)
        self.assertIn("-- /help             この一覧\n", out)
        self.assertIn("-- 不明なコマンドです: /bogus", out)

    def test_admission_file_is_the_same(self):
        files = {}
        for name, env in (("C", environment(LANG="C.UTF-8")), ("ja", JAPANESE_TERMINAL)):
            with tempfile.TemporaryDirectory() as folder:
                said = subprocess.run([SERVER, "admit", "127.0.0.2", "--data-dir", folder],
                                      env=env, capture_output=True, text=True, timeout=60)
                files[name] = (pathlib.Path(folder) / "Entry.ZQV").read_bytes()
            self.assertEqual(said.returncode, 0, said.stderr)
            if name == "ja":
                self.assertIn("127.0.0.2 を登録しました。", said.stdout)
        self.assertEqual(files["ja"], files["C"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
