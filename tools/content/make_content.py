#!/usr/bin/env python3
"""The game's content tool: draws the pictures listed in tools/content/content.json into data/.

Every picture is made from simple shapes (polygons, circles, lines) with edges smoothed by
4 x 4 supersampling, and written as an RGBA PNG (zlib only, no other library). Run it from the
repository; `--check` only verifies that every listed file exists and is current.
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


def draw(image):
    w, h = image["size"]
    pixels = [[(0, 0, 0, 0)] * w for _ in range(h)]
    for shape in image["shapes"]:
        fill = colour(shape["fill"]) if "fill" in shape else None
        outline = colour(shape["outline"]) if "outline" in shape else None
        for py in range(h):
            for px in range(w):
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


def main(argv):
    with open(os.path.join(HERE, "content.json"), encoding="utf-8") as f:
        description = json.load(f)
    stale = []
    for image in description["images"]:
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
        print("content: %d images" % len(description["images"]))
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
