#!/usr/bin/env python3
"""The game's content tool: draws the pictures and makes the sounds listed in
tools/content/content.json into data/.

Every picture is made from simple shapes (polygons, circles, lines) over an optional vertical
gradient, with edges smoothed by 4 x 4 supersampling, and written as an RGBA PNG (zlib only, no
other library). Sounds are sums of tones with soft starts and ends, written as 16-bit PCM WAV
files at 22,050 Hz; music is encoded to MP3 with the `lame` encoder (scripts/install-deps.sh
content), which only regenerating needs: the files are kept in data/. Run it from the repository;
`--check` only verifies that every listed file exists and (for pictures and WAV files) is current.
"""
import json
import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "data")
SAMPLES = 4


def colour(text):
    text = text.lstrip("#")
    r, g, b = int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16)
    a = int(text[6:8], 16) if len(text) == 8 else 255
    return (r, g, b, a)


def inside_polygon(x, y, points):
    hit = False
    j = len(points) - 1
    for i in range(len(points)):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def distance_to_segment(x, y, a, b):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length))
    return math.hypot(x - (ax + t * dx), y - (ay + t * dy))


def coverage(shape, x, y):
    """(fill covered, outline covered) at the sample point."""
    width = shape.get("width", 1) / 2.0
    if "polygon" in shape:
        points = shape["polygon"]
        on_edge = any(distance_to_segment(x, y, points[i], points[i - 1]) <= width for i in range(len(points)))
        return inside_polygon(x, y, points), on_edge
    if "circle" in shape:
        cx, cy, r = shape["circle"]
        d = math.hypot(x - cx, y - cy)
        return d <= r, abs(d - r) <= width
    if "line" in shape:
        a, b = shape["line"]
        return False, distance_to_segment(x, y, a, b) <= width
    raise ValueError("unknown shape: %r" % shape)


def blend(under, over, amount):
    """`over` with its alpha scaled by `amount`, over `under` (straight alpha)."""
    oa = over[3] / 255.0 * amount
    ua = under[3] / 255.0
    out_a = oa + ua * (1 - oa)
    if out_a == 0:
        return (0, 0, 0, 0)
    rgb = [(over[i] * oa + under[i] * ua * (1 - oa)) / out_a for i in range(3)]
    return tuple(int(round(c)) for c in rgb) + (int(round(out_a * 255)),)


def bounds(shape, w, h):
    """The pixels a shape can touch: its points' box grown by the outline."""
    grow = shape.get("width", 1) / 2.0 + 1
    if "polygon" in shape:
        xs = [p[0] for p in shape["polygon"]]
        ys = [p[1] for p in shape["polygon"]]
    elif "circle" in shape:
        cx, cy, r = shape["circle"]
        xs, ys = [cx - r, cx + r], [cy - r, cy + r]
    else:
        (ax, ay), (bx, by) = shape["line"]
        xs, ys = [ax, bx], [ay, by]
    x0 = max(0, int(math.floor(min(xs) - grow)))
    y0 = max(0, int(math.floor(min(ys) - grow)))
    x1 = min(w, int(math.ceil(max(xs) + grow)) + 1)
    y1 = min(h, int(math.ceil(max(ys) + grow)) + 1)
    return x0, y0, x1, y1


def background(image, w, h):
    if "gradient" not in image:
        return [[(0, 0, 0, 0)] * w for _ in range(h)]
    top, bottom = (colour(c) for c in image["gradient"])
    rows = []
    for py in range(h):
        t = py / max(1, h - 1)
        rows.append([tuple(int(round(top[i] + (bottom[i] - top[i]) * t)) for i in range(4))] * w)
    return rows


def draw(image):
    w, h = image["size"]
    pixels = background(image, w, h)
    for shape in image["shapes"]:
        fill = colour(shape["fill"]) if "fill" in shape else None
        outline = colour(shape["outline"]) if "outline" in shape else None
        x0, y0, x1, y1 = bounds(shape, w, h)
        for py in range(y0, y1):
            for px in range(x0, x1):
                filled = edged = 0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        f, e = coverage(shape, px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
                        filled += f
                        edged += e
                n = SAMPLES * SAMPLES
                if fill and filled:
                    pixels[py][px] = blend(pixels[py][px], fill, filled / n)
                if outline and edged:
                    pixels[py][px] = blend(pixels[py][px], outline, edged / n)
    return w, h, pixels


def png_bytes(w, h, pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in pixels)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


RATE = 22050


def tone_samples(sound):
    """Stereo 16-bit frames of the sound's tones: each [start s, length s, frequency Hz, level]."""
    frames = int(round(sound["seconds"] * RATE))
    mix = [0.0] * frames
    fade = int(0.01 * RATE)
    for start, length, freq, level in sound["tones"]:
        first = int(round(start * RATE))
        count = int(round(length * RATE))
        for i in range(count):
            at = first + i
            if at >= frames:
                break
            # A soft start and end so that no tone clicks; a loop ends where it begins.
            envelope = min(1.0, i / fade if fade else 1.0, (count - i) / fade if fade else 1.0)
            decay = math.exp(-i / (count * sound.get("decay", 1.0) + 1))
            mix[at] += level * envelope * decay * (math.sin(2 * math.pi * freq * i / RATE)
                                                   + 0.3 * math.sin(4 * math.pi * freq * i / RATE))
    out = bytearray()
    for value in mix:
        v = max(-32767, min(32767, int(round(value * 32767))))
        out += struct.pack("<hh", v, v)
    return bytes(out)


def wav_bytes(frames):
    fmt = struct.pack("<HHIIHH", 1, 2, RATE, RATE * 4, 4, 16)
    return (b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(frames)) + b"WAVE"
            + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(frames)) + frames)


def make_sound(sound, path, check):
    """True when the file is (now) current."""
    data = wav_bytes(tone_samples(sound))
    if path.upper().endswith(".WAV"):
        current = os.path.exists(path) and open(path, "rb").read() == data
        if not current and not check:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as out:
                out.write(data)
        return current or not check
    # Music: the encoder's output is kept, so a check only asks that it is there.
    if check:
        return os.path.exists(path)
    import shutil
    import subprocess
    import tempfile
    if shutil.which("lame") is None:
        print("error: the MP3 encoder 'lame' is missing (scripts/install-deps.sh content)", file=sys.stderr)
        return False
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with tempfile.TemporaryDirectory() as folder:
        wav = os.path.join(folder, "music.wav")
        with open(wav, "wb") as out:
            out.write(data)
        subprocess.run(["lame", "--quiet", "-b", "64", "-m", "j", wav, path], check=True)
    return True


def main(argv):
    with open(os.path.join(HERE, "content.json"), encoding="utf-8") as f:
        description = json.load(f)
    stale = []
    only = [a for a in argv if not a.startswith("--")]
    for sound in description.get("sounds", []):
        if only and sound["file"] not in only:
            continue
        if not make_sound(sound, os.path.join(ROOT, sound["file"]), "--check" in argv):
            stale.append(sound["file"])
    for image in description["images"]:
        if only and image["file"] not in only:
            continue
        data = png_bytes(*draw(image))
        path = os.path.join(ROOT, image["file"])
        current = os.path.exists(path) and open(path, "rb").read() == data
        if "--check" in argv:
            if not current:
                stale.append(image["file"])
            continue
        if not current:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as out:
                out.write(data)
    for name in stale:
        print("error: %s is missing or out of date (run tools/content/make_content.py)" % name, file=sys.stderr)
    if not stale:
        print("content: %d images, %d sounds" % (len(description["images"]), len(description.get("sounds", []))))
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
