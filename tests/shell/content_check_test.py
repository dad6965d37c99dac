#!/usr/bin/env python3
"""The content check of tools/content/make_content.py fails when a file no longer matches its
description: a changed picture, sound or music entry, or a music file that is no MP3 (the music
is compared through the samples it was encoded from, so a check that never looked at it would
pass). Run by CTest; each case checks only the files it changes."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
TOOL = os.path.join(ROOT, "tools", "content", "make_content.py")
DESCRIPTION = os.path.join(ROOT, "tools", "content", "content.json")


def run_check(*args):
    result = subprocess.run([sys.executable, TOOL, "--check"] + list(args), capture_output=True, text=True)
    return result.returncode, result.stderr


class ContentCheckTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        with open(DESCRIPTION, encoding="utf-8") as f:
            self.description = json.load(f)

    def tearDown(self):
        shutil.rmtree(self.folder)

    def entry(self, name):
        return next(e for e in self.description["images"] + self.description["sounds"] if e["file"] == name)

    def changed_description(self):
        path = os.path.join(self.folder, "content.json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump(self.description, f)
        return path

    def test_the_files_as_described_pass(self):
        self.assertEqual(run_check("GRAPHICS/SYSTEM/ICONSMALL.PNG", "SOUNDS/UI/001.WAV"), (0, ""))

    def test_a_changed_entry_fails_and_names_its_file(self):
        changes = [
            ("GRAPHICS/SYSTEM/ICONSMALL.PNG", lambda e: e["shapes"][1].update(fill="#E8B84B")),
            ("SOUNDS/UI/001.WAV", lambda e: e["params"].update(pitch=1047.0)),
            ("SOUNDS/Military/017.WAV", lambda e: e["params"].update(seed=171)),
            ("SOUNDS/Music/00.mp3", lambda e: e["music"].update(tempo=91)),
        ]
        for name, change in changes:
            change(self.entry(name))
        code, errors = run_check("--description", self.changed_description(), *[name for name, _ in changes])
        self.assertEqual(code, 1)
        for name, _ in changes:
            self.assertIn(name + " is missing or out of date", errors)

    def test_music_that_is_missing_or_no_mp3_fails(self):
        data = os.path.join(self.folder, "data")
        music = os.path.join(data, "SOUNDS", "Music")
        os.makedirs(music)
        with open(os.path.join(music, "00.mp3"), "wb") as f:
            f.write(b"RIFF not music")
        code, errors = run_check("--data", data, "SOUNDS/Music/00.mp3", "SOUNDS/Music/01.mp3")
        self.assertEqual(code, 1)
        self.assertIn("SOUNDS/Music/00.mp3 is missing", errors)
        self.assertIn("SOUNDS/Music/01.mp3 is missing", errors)

    def test_an_unknown_file_is_an_error(self):
        self.assertEqual(run_check("SOUNDS/UI/064.WAV")[0], 2)


if __name__ == "__main__":
    unittest.main()
