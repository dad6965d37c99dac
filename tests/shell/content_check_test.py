#!/usr/bin/env python3
"""The content check of tools/content/make_content.py fails when a file no longer matches its
description: a changed picture, sound or music entry, or a music file that is no MP3 (the music
is compared through the samples it was encoded from, so a check that never looked at it would
pass); and the tool draws pictures as the sample-by-sample definition of its shapes does. Run by
CTest; each case checks only the files it changes."""
import json
import math
import os
import random
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
TOOL = os.path.join(ROOT, "tools", "content", "make_content.py")
DESCRIPTION = os.path.join(ROOT, "tools", "content", "content.json")
sys.path.insert(0, os.path.dirname(TOOL))
import make_content  # noqa: E402


def run_check(*args):
    result = subprocess.run([sys.executable, TOOL, "--check"] + list(args), capture_output=True, text=True)
    return result.returncode, result.stderr


def covered(shape, x, y):
    """(fill, outline) of one sample, by definition: the even-odd rule and the distances."""
    width = shape.get("width", 1) / 2.0
    near = make_content.distance_to_segment
    if "polygon" in shape:
        points, inside = shape["polygon"], False
        for i in range(len(points)):
            (xi, yi), (xj, yj) = points[i], points[i - 1]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                inside = not inside
        return inside, any(near(x, y, points[i], points[i - 1]) <= width for i in range(len(points)))
    if "circle" in shape:
        cx, cy, r = shape["circle"]
        d = math.hypot(x - cx, y - cy)
        return d <= r, abs(d - r) <= width
    return False, near(x, y, shape["line"][0], shape["line"][1]) <= width


def draw_by_samples(image):
    """The picture with every one of the 4 x 4 samples of every pixel tested on its own."""
    w, h = image["size"]
    pixels = make_content.background(image, w, h)
    n = make_content.SAMPLES
    for shape in image["shapes"]:
        for py in range(h):
            for px in range(w):
                hits = [covered(shape, px + (sx + 0.5) / n, py + (sy + 0.5) / n) for sy in range(n) for sx in range(n)]
                for which, key in ((0, "fill"), (1, "outline")):
                    count = sum(hit[which] for hit in hits)
                    if key in shape and count:
                        pixels[py][px] = make_content.blend(pixels[py][px], make_content.colour(shape[key]), count / n / n)
    return pixels


class ContentCheckTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        with open(DESCRIPTION, encoding="utf-8") as f:
            self.description = json.load(f)

    def tearDown(self):
        shutil.rmtree(self.folder)

    def entry(self, name):
        return next(e for e in self.description["images"] + self.description["sounds"] + self.description["meshes"]
                    if e["file"] == name)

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
            ("GRAPHICS/MESHES/ColTx.dds", lambda e: e["shapes"][1].update(fill="#FF8000")),
            ("GRAPHICS/UGBITS0.PNG", lambda e: e["cells"][0].update(width=3)),
            ("GRAPHICS/MESHES/TER000.x", lambda e: e["materials"][0].update(texture="HexMask.bmp")),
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

    def test_imagery_tiles_that_are_missing_or_no_jpeg_fail(self):
        data = os.path.join(self.folder, "data")
        imagery = os.path.join(data, "GRAPHICS", "Imagery")
        os.makedirs(imagery)
        with open(os.path.join(imagery, "W000000.JPG"), "wb") as f:
            f.write(b"\x89PNG not a JPEG")
        code, errors = run_check("--data", data, "GRAPHICS/Imagery/W000000.JPG", "GRAPHICS/Imagery/W001000.JPG")
        self.assertEqual(code, 1)
        self.assertIn("GRAPHICS/Imagery/W000000.JPG is missing", errors)
        self.assertIn("GRAPHICS/Imagery/W001000.JPG is missing", errors)

    def test_a_changed_hex_changes_the_map_picture_and_the_tile_that_shows_it(self):
        entry = self.description["imagery"][0]
        with open(os.path.join(os.path.dirname(TOOL), entry["hexes"]), encoding="ascii") as f:
            lines = f.read().split("\n")
        row = lines[1 + 10]
        lines[1 + 10] = row[:10] + ("1" if row[10] != "1" else "3") + row[11:]
        hexes = os.path.join(self.folder, "changed.hexes")
        with open(hexes, "w", encoding="ascii") as f:
            f.write("\n".join(lines))
        entry["hexes"] = hexes
        # Hex (10, 10) is at world (192, 220): picture pixel (48, 55), tile column 0, row 0.
        names = ["GRAPHICS/Imagery/SolvaneImage.PNG", "GRAPHICS/Imagery/W000000.JPG", "GRAPHICS/Imagery/W004003.JPG"]
        code, errors = run_check("--description", self.changed_description(), *names)
        self.assertEqual(code, 1)
        self.assertIn(names[0] + " is missing or out of date", errors)
        self.assertIn(names[1] + " is missing or out of date", errors)
        self.assertNotIn(names[2], errors)

    def test_pictures_are_drawn_as_testing_every_sample_would(self):
        # The tool works a row at a time; shapes at odd places, thin rings and lines off the
        # picture must come out as the sample-by-sample definition gives.
        rnd = random.Random(7)
        point = lambda: [round(rnd.uniform(-4, 28), rnd.choice([0, 1, 2])), round(rnd.uniform(-4, 28), rnd.choice([0, 1, 2]))]
        for case in range(40):
            shapes = []
            for _ in range(rnd.randint(1, 3)):
                kind = rnd.choice(["polygon", "circle", "line"])
                shape = {"polygon": {"polygon": [point() for _ in range(rnd.randint(3, 6))]},
                         "circle": {"circle": [rnd.uniform(0, 24), rnd.uniform(0, 24), rnd.choice([0.5, 3, 7.5, 12])]},
                         "line": {"line": [point(), point()]}}[kind]
                if kind != "line":
                    shape["fill"] = "#%02X%02X%02X%02X" % tuple(rnd.randrange(256) for _ in range(4))
                shape["outline"] = "#%02X%02X%02X" % tuple(rnd.randrange(256) for _ in range(3))
                shape["width"] = rnd.choice([0.5, 1, 2, 5])
                shapes.append(shape)
            image = {"size": [24, 24], "shapes": shapes}
            self.assertEqual(make_content.draw(image)[2], draw_by_samples(image), "case %d: %r" % (case, shapes))

    def test_a_mesh_texture_that_is_no_plain_file_name_is_an_error(self):
        self.entry("GRAPHICS/MESHES/HUD.x")["materials"][0]["texture"] = "..\\HUD.tga"
        code, errors = run_check("--description", self.changed_description(), "GRAPHICS/MESHES/HUD.x")
        self.assertEqual(code, 2)
        self.assertIn("plain file name", errors)

    def test_an_unknown_file_is_an_error(self):
        self.assertEqual(run_check("SOUNDS/UI/064.WAV")[0], 2)


if __name__ == "__main__":
    unittest.main()
