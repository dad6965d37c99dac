#!/usr/bin/env python3
"""The game's content tool: draws the pictures and makes the sounds listed in
tools/content/content.json into data/, and lists what it made in tools/content/manifest.txt.

Pictures are made from simple shapes (polygons, circles, lines) over an optional vertical
gradient, with edges smoothed by 4 x 4 supersampling (worked out a row at a time, the same as
testing every sample), and written as RGBA PNG files (zlib only, no other library), or, for a
name ending in .dds, as a DDS texture of DXT1 or DXT5 blocks (our own block writer). Map sheets
list "cells": families (terrain tiles, border cells, path pieces, hex markers, effect frames,
road and rail pieces, flags, class icons, clock frames) that place their shapes at the cell positions the map
view and the interface cut. Meshes are text .X files (frames, meshes, texture coordinates, a
material a part with its texture name) built from flat quads, hexes and boxes. The imagery of an
image map (its map picture and its JPEG tiles, encoded by `cjpeg`, which like `lame` only
regenerating needs) is drawn from the terrain of every hex that the map generator lists.

Sounds are our own synthesis, 16-bit PCM at 22,050 Hz: voices of sine partials, triangle, square
or saw waves or white noise, with pitch sweeps, one- and two-pole filters, attack-decay-sustain-
release envelopes and exponential decays, layered. Numbered effects (mono WAV files) name a
family (clicks, confirmations, refusals, alerts, chimes, gunfire, guns, explosions, engines,
launches, sirens, ...) and the parameters that make them their own; music is a loop of a few
instruments playing patterns over a chord sequence, encoded to MP3 by `lame`
(scripts/install-deps.sh content), which only regenerating needs: the files are kept in data/.
The same description always gives the same samples (noise comes from our own generator).

    tools/content/make_content.py                 # make what changed (and the manifest)
    tools/content/make_content.py --check         # exit 1 when a file is not what it describes
    tools/content/make_content.py --index [FOLDER]  # the listening index and the contact sheet (build/content-index)

The check compares the bytes of every picture and WAV file and, since encoders differ between
versions, the samples behind every MP3 (their hash and length in the manifest).
"""
import argparse
import array
import functools
import hashlib
import html
import itertools
import json
import math
import multiprocessing
import operator
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import urllib.request
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "data")
SAMPLES = 4


def colour(text):
    text = text.lstrip("#")
    r, g, b = int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16)
    a = int(text[6:8], 16) if len(text) == 8 else 255
    return (r, g, b, a)


def distance_to_segment(x, y, a, b):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length))
    return math.hypot(x - (ax + t * dx), y - (ay + t * dy))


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


def sample_x(k):
    """The x of sample column k (pixel k // SAMPLES); the same value as px + (sx + 0.5) / SAMPLES."""
    return (k + 0.5) / SAMPLES


def exact_interval(test, low, high, kmin, kmax):
    """The sample columns in [kmin, kmax) where `test(x)` holds, for a test that holds on one
    interval whose ends are near `low` and `high` (computed in closed form, so possibly off by a
    rounding): the ends are settled by the test itself, so the result is what testing every
    sample would give."""
    if high < low:
        return None
    a = max(kmin, min(kmax, int(math.floor(low * SAMPLES - 0.5)) - 1))
    limit = max(kmin, min(kmax, int(math.ceil(high * SAMPLES - 0.5)) + 2))
    while a < limit and not test(sample_x(a)):
        a += 1
    if a >= limit:
        return None
    while a > kmin and test(sample_x(a - 1)):
        a -= 1
    b = max(a + 1, min(kmax, int(math.ceil(high * SAMPLES - 0.5)) + 2))
    while b > a + 1 and not test(sample_x(b - 1)):
        b -= 1
    while b < kmax and test(sample_x(b)):
        b += 1
    return (a, b)


def polygon_fill(points, y, kmin, kmax):
    """The inside sample columns of row y by the even-odd rule: a sample is inside when an odd
    number of the polygon's edges cross its row to its right."""
    thresholds = []
    j = len(points) - 1
    for i in range(len(points)):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > y) != (yj > y):
            c = (xj - xi) * (y - yi) / (yj - yi) + xi
            # The first column whose x is not left of the crossing.
            t = int(math.ceil(c * SAMPLES - 0.5))
            while sample_x(t - 1) >= c:
                t -= 1
            while sample_x(t) < c:
                t += 1
            thresholds.append(t)
        j = i
    thresholds.sort()
    runs = []
    m = len(thresholds)
    previous = kmin
    for i, t in enumerate(thresholds):
        # Columns below t (and at or above the previous threshold) lie left of m - i crossings.
        if (m - i) % 2 == 1:
            a, b = max(previous, kmin), min(t, kmax)
            if a < b:
                runs.append((a, b))
        previous = max(previous, t)
    return runs


def capsule_span(y, a, b, width):
    """Where row y meets the points within `width` of segment ab (closed form, approximate)."""
    (ax, ay), (bx, by) = a, b
    lows, highs = [], []
    for px, py in (a, b):
        if abs(y - py) <= width:
            half = math.sqrt(max(0.0, width * width - (y - py) ** 2))
            lows.append(px - half)
            highs.append(px + half)
    dx, dy = bx - ax, by - ay
    length = math.hypot(dx, dy)
    if length > 0:
        if dy == 0:
            if abs(y - ay) <= width:
                lows.append(min(ax, bx))
                highs.append(max(ax, bx))
        else:
            u = sorted((ax + ((y - ay) * dx - width * length) / dy, ax + ((y - ay) * dx + width * length) / dy))
            if dx != 0:
                v = sorted((ax - (y - ay) * dy / dx, ax + (length * length - (y - ay) * dy) / dx))
                u = [max(u[0], v[0]), min(u[1], v[1])]
            elif not 0 <= (y - ay) * dy <= length * length:
                u = [1, 0]  # a vertical segment that does not reach the row
            if u[0] <= u[1]:
                lows.append(u[0])
                highs.append(u[1])
    if not lows:
        return None
    return min(lows), max(highs)


def segment_run(y, a, b, width, kmin, kmax):
    """The sample columns of row y within `width` of segment ab, or None."""
    span = capsule_span(y, a, b, width)
    if not span:
        return None
    return exact_interval(lambda x: distance_to_segment(x, y, a, b) <= width, span[0], span[1], kmin, kmax)


def shape_runs(shape, y, kmin, kmax):
    """(fill, outline) sample-column intervals of row y."""
    width = shape.get("width", 1) / 2.0
    fill, edge = [], []
    if "polygon" in shape:
        points = shape["polygon"]
        fill = polygon_fill(points, y, kmin, kmax)
        for i in range(len(points)):
            run = segment_run(y, points[i], points[i - 1], width, kmin, kmax)
            if run:
                edge.append(run)
    elif "circle" in shape:
        cx, cy, r = shape["circle"]
        dy = abs(y - cy)

        def half(radius):
            return math.sqrt(radius * radius - dy * dy) if radius >= 0 and dy <= radius else None
        h = half(r)
        if h is not None:
            run = exact_interval(lambda x: math.hypot(x - cx, y - cy) <= r, cx - h, cx + h, kmin, kmax)
            if run:
                fill.append(run)
        # The ring |d - r| <= width is the disc d - r <= width less the disc d - r < -width (each
        # one interval of a row, where the ring itself may be two with a gap too narrow to search).
        outer, inner = half(r + width), half(r - width)
        if outer is not None:
            run = exact_interval(lambda x: math.hypot(x - cx, y - cy) - r <= width, cx - outer, cx + outer, kmin, kmax)
            hole = None
            if run and inner is not None:
                hole = exact_interval(lambda x: math.hypot(x - cx, y - cy) - r < -width, cx - inner, cx + inner,
                                      kmin, kmax)
            if run and hole:
                edge += [piece for piece in ((run[0], hole[0]), (hole[1], run[1])) if piece[0] < piece[1]]
            elif run:
                edge.append(run)
    elif "line" in shape:
        run = segment_run(y, shape["line"][0], shape["line"][1], width, kmin, kmax)
        if run:
            edge.append(run)
    else:
        raise ValueError("unknown shape: %r" % shape)
    return fill, edge


def pixel_counts(rows, x0, x1):
    """Runs (first pixel, end pixel, samples covered) of a pixel row from the covered sample
    intervals of its sub-rows; a run's pixels all have the same count."""
    cuts = {x0, x1}
    for runs in rows:
        for a, b in runs:
            for k in (a, b):
                p = k // SAMPLES
                cuts.update((p, p + 1))
    cuts = sorted(c for c in cuts if x0 <= c <= x1)
    out = []
    for p, q in zip(cuts, cuts[1:]):
        lo, hi = p * SAMPLES, p * SAMPLES + SAMPLES
        count = 0
        for runs in rows:
            # Sub-row intervals may overlap (outlines of several edges): count each sample once.
            covered = sorted((max(a, lo), min(b, hi)) for a, b in runs if a < hi and b > lo)
            end = lo
            for a, b in covered:
                if b > end:
                    count += b - max(a, end)
                    end = b
        if count:
            out.append((p, q, count))
    return out


def paint(row, runs, paint_colour, cache):
    n = SAMPLES * SAMPLES
    for p, q, count in runs:
        at = p
        for under, group in itertools.groupby(row[p:q]):
            size = len(list(group))
            key = (under, paint_colour, count)
            result = cache.get(key)
            if result is None:
                result = cache[key] = blend(under, paint_colour, count / n)
            row[at:at + size] = [result] * size
            at += size


def draw(image):
    w, h = image["size"]
    pixels = background(image, w, h)
    cache = {}
    for shape in all_shapes(image):
        fill = colour(shape["fill"]) if "fill" in shape else None
        outline = colour(shape["outline"]) if "outline" in shape else None
        x0, y0, x1, y1 = bounds(shape, w, h)
        kmin, kmax = x0 * SAMPLES, x1 * SAMPLES
        for py in range(y0, y1):
            fills, edges = [], []
            for sy in range(SAMPLES):
                f, e = shape_runs(shape, py + (sy + 0.5) / SAMPLES, kmin, kmax)
                fills.append(f)
                edges.append(e)
            if fill:
                paint(pixels[py], pixel_counts(fills, x0, x1), fill, cache)
            if outline:
                paint(pixels[py], pixel_counts(edges, x0, x1), outline, cache)
    if "font" in image:
        paint_font(image["font"], pixels)
    return w, h, pixels


# ---------------------------------------------------------------------------------------------
# Bitmap fonts: the glyphs of tools/content/font_glyphs.txt set into a grid of cells, 16 a row,
# byte c in cell c (bytes 0x80..0x9F in the unused cells of the control bytes 0x00..0x1F, bytes
# 0xA0..0xBF in the ten rows' last two, cells 128..159). The same layout gives the glyph
# rectangles of the font description (tools/make_demo_data.py).
# ---------------------------------------------------------------------------------------------

FONT_COLUMNS = 16


def read_glyphs(path):
    """{byte: rows} of a glyph file ("//" starts a comment line): rows of "#" (lit) and "."
    (clear), top first."""
    glyphs = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split()
            if not words or words[0] == "//" or line.startswith("//"):
                continue
            name, rows = words[0], words[1:]
            code = 32 if name == "space" else int(name, 16) if name.startswith("0x") else ord(name)
            glyphs[code] = rows
    return glyphs


def font_layout(font):
    """The glyphs of a "font" entry ({"glyphs": file, "cell": [w, h], "top": rows above the cap
    height, "scale": pixels a glyph pixel}): {byte: (x, y, width, height, rows)} in image pixels,
    the width with the clear column after the glyph. Byte 0 holds the line height."""
    glyphs = read_glyphs(os.path.join(HERE, font["glyphs"]))
    cw, ch = font["cell"]
    scale = font.get("scale", 1)
    layout = {0: (0, 0, 0, ch, [])}
    for code, rows in sorted(glyphs.items()):
        cell = code - 0x80 if 0x80 <= code < 0xA0 else code - 0x20 if 0xA0 <= code < 0xC0 else code
        x, y = (cell % FONT_COLUMNS) * cw, (cell // FONT_COLUMNS) * ch
        width = (max(len(r) for r in rows) + 1) * scale
        layout[code] = (x, y, min(width, cw), ch, rows)
    return layout


def paint_font(font, pixels):
    ink = colour(font.get("ink", "#FFFFFF"))
    scale = font.get("scale", 1)
    top = font.get("top", 0)
    for x, y, _, _, rows in font_layout(font).values():
        for ry, row in enumerate(rows):
            for rx, lit in enumerate(row):
                if lit != "#":
                    continue
                for py in range(y + (top + ry) * scale, y + (top + ry + 1) * scale):
                    pixels[py][x + rx * scale:x + (rx + 1) * scale] = [ink] * scale


def png_bytes(w, h, pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(itertools.chain.from_iterable(row)) for row in pixels)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# ---------------------------------------------------------------------------------------------
# Map art: sheets drawn cell by cell. An image's "cells" lists families with their parameters;
# each family places simple shapes at the cell positions the map view reads, drawn before the
# image's own "shapes".
# ---------------------------------------------------------------------------------------------

def hex_colour(rgba):
    return "#%02X%02X%02X%02X" % tuple(rgba)


def with_alpha(text, alpha):
    r, g, b, _ = colour(text)
    return hex_colour((r, g, b, max(0, min(255, int(round(alpha))))))


# A hex as the map draws it: flat-topped, 24 x 22 world units. The corners (in half-widths and
# half-heights from the middle) from east round by south, and the two corners of each side by
# direction (0 north-west, 1 north, 2 north-east, 3 south-west, 4 south, 5 south-east).
HEX_CORNERS = [(1, 0), (0.5, 1), (-0.5, 1), (-1, 0), (-0.5, -1), (0.5, -1)]
HEX_SIDES = [((-1, 0), (-0.5, -1)), ((-0.5, -1), (0.5, -1)), ((0.5, -1), (1, 0)),
             ((-1, 0), (-0.5, 1)), ((-0.5, 1), (0.5, 1)), ((0.5, 1), (1, 0))]


def hex_shape(cx, cy, rx, ry):
    return [[cx + fx * rx, cy + fy * ry] for fx, fy in HEX_CORNERS]


def side_middle(d, cx, cy, rx, ry):
    (ax, ay), (bx, by) = HEX_SIDES[d]
    return [cx + (ax + bx) / 2 * rx, cy + (ay + by) / 2 * ry]


def quad_hex(at, cell, quad):
    """The hex of a 30-unit hex sprite quad drawn on a square cell: its middle and half sizes."""
    k = cell / float(quad)
    return at[0] + cell / 2.0, at[1] + cell / 2.0, 12 * k, 11 * k


# The region-border table: for each edge mask 1..63, the cell that draws it and whether the cell
# is mirrored left-right (X) or top-bottom (Y).
BORDER_TABLE = (
    "1:0 2:1 3:2 4:0X 5:10 6:2X 7:4 8:0Y 9:3 10:19 11:5 12:11X 13:13 14:12X 15:6 16:1Y 17:19Y 18:16 19:17 "
    "20:19XY 21:20Y 22:17X 23:14 24:2Y 25:5Y 26:17Y 27:7 28:12Y 29:15Y 30:21 31:8 32:0XY 33:11 34:19X 35:12 "
    "36:3X 37:13X 38:5X 39:6X 40:10Y 41:13Y 42:20 43:15 44:13XY 45:22Y 46:15X 47:9 48:2XY 49:12XY 50:17XY "
    "51:21X 52:5XY 53:15XY 54:7X 55:8X 56:4Y 57:6Y 58:14Y 59:8Y 60:6XY 61:9Y 62:8XY 63:18")


def mirror_mask(mask, x, y):
    """The edge mask seen through a mirror: left-right swaps north-west and north-east, south-west
    and south-east; top-bottom swaps each northern side with its southern one."""
    out = 0
    for d in range(6):
        if mask & (1 << d):
            e = d
            if x:
                e = {0: 2, 2: 0, 3: 5, 5: 3}.get(e, e)
            if y:
                e = {0: 3, 3: 0, 1: 4, 4: 1, 2: 5, 5: 2}[e]
            out |= 1 << e
    return out


def border_cell_masks():
    """The edges each border cell draws in its own orientation, from the table."""
    cells = {}
    for item in BORDER_TABLE.split():
        mask, rest = item.split(":")
        cell = int(rest.rstrip("XY"))
        cells.setdefault(cell, mirror_mask(int(mask), "X" in rest, "Y" in rest))
    return cells


# The path pieces' turn table: the column of the two-direction piece for each pair of sides.
TURN_TABLE = {(0, 1): 0, (0, 2): 1, (0, 5): 2, (0, 4): 3, (0, 3): 4, (1, 2): 5, (1, 5): 6, (1, 4): 7, (1, 3): 8,
              (2, 5): 9, (2, 4): 10, (2, 3): 11, (4, 5): 12, (3, 5): 13, (3, 4): 14}


def family_border_cells(c):
    """The 23 region-border cells: 64 x 64, 16 to a row from `at`; each draws its table edges on
    the 32-unit border quad (the hex in its middle, so that mirroring keeps the edges in place)."""
    left, top = c.get("at", [0, 512])
    width, ink = c.get("width", 4), c.get("colour", "#FFFFFF")
    shapes = []
    for cell, mask in sorted(border_cell_masks().items()):
        cx, cy, rx, ry = quad_hex([left + (cell % 16) * 64, top + (cell // 16) * 64], 64, 32)
        for d in range(6):
            if mask & (1 << d):
                (ax, ay), (bx, by) = HEX_SIDES[d]
                shapes.append({"line": [[cx + ax * rx, cy + ay * ry], [cx + bx * rx, cy + by * ry]],
                               "outline": ink, "width": width})
    return shapes


def family_path_pieces(c):
    """Path pieces of each style: its first row holds the six stubs from the middle to side d
    (columns 0-5), its second row the fifteen pieces joining two sides (turn-table columns)."""
    width, ink = c.get("width", 6), c.get("colour", "#FFFFFF")
    shapes = []
    for left, top in c["styles"]:
        for d in range(6):
            cx, cy, rx, ry = quad_hex([left + d * 64, top], 64, 30)
            shapes.append({"line": [[cx, cy], side_middle(d, cx, cy, rx, ry)], "outline": ink, "width": width})
            shapes.append({"circle": [cx, cy, width * 0.75], "fill": ink})
        for (a, b), column in sorted(TURN_TABLE.items(), key=lambda item: item[1]):
            cx, cy, rx, ry = quad_hex([left + column * 64, top + 64], 64, 30)
            for d in (a, b):
                shapes.append({"line": [[cx, cy], side_middle(d, cx, cy, rx, ry)], "outline": ink, "width": width})
            shapes.append({"circle": [cx, cy, width / 2.0], "fill": ink})
    return shapes


def family_hex_marker(c):
    """A hex of the 30-unit sprite quad on a 64-pixel cell: filled, outlined or both."""
    cx, cy, rx, ry = quad_hex(c["at"], c.get("cell", 64), 30)
    inset = c.get("inset", 0)
    shape = {"polygon": hex_shape(cx, cy, rx - inset, ry - inset * 11 / 12.0), "width": c.get("width", 2)}
    for key in ("fill", "outline"):
        if key in c:
            shape[key] = c[key]
    return [shape]


# Terrain motifs in a cell's own units (0..1), drawn in the tile's ink.
MOTIFS = {
    "waves": [{"line": [[x0, y], [x0 + 0.12, y - 0.06]]} for y in (0.3, 0.7) for x0 in (0.1, 0.34, 0.58)]
    + [{"line": [[x0 + 0.12, y - 0.06], [x0 + 0.24, y]]} for y in (0.3, 0.7) for x0 in (0.1, 0.34, 0.58)],
    "ripples": [{"line": [[0.15, y], [0.85, y]]} for y in (0.3, 0.5, 0.7)],
    "furrows": [{"line": [[0.1, y], [0.9, y - 0.2]]} for y in (0.45, 0.65, 0.85)],
    "trees": [{"polygon": [[x, y - 0.22], [x - 0.12, y + 0.08], [x + 0.12, y + 0.08]], "fill": True}
              for x, y in ((0.3, 0.35), (0.7, 0.4), (0.5, 0.75))],
    "pines": [{"polygon": [[x, y - 0.28], [x - 0.08, y + 0.1], [x + 0.08, y + 0.1]], "fill": True}
              for x, y in ((0.25, 0.4), (0.5, 0.35), (0.75, 0.4), (0.38, 0.78), (0.64, 0.78))],
    "reeds": [{"line": [[x, 0.45], [x + 0.03, 0.8]]} for x in (0.2, 0.35, 0.5, 0.65, 0.8)],
    "dots": [{"circle": [x, y, 0.05], "fill": True} for x, y in ((0.25, 0.3), (0.7, 0.25), (0.5, 0.55), (0.3, 0.78),
                                                                 (0.75, 0.75))],
    "blocks": [{"polygon": [[x, y], [x + 0.28, y], [x + 0.28, y + 0.28], [x, y + 0.28]], "fill": True}
               for x, y in ((0.12, 0.12), (0.56, 0.12), (0.12, 0.56), (0.56, 0.56))],
    "dunes": [{"line": [[0.1, y], [0.5, y - 0.15]]} for y in (0.45, 0.8)]
    + [{"line": [[0.5, y - 0.15], [0.9, y]]} for y in (0.45, 0.8)],
    "cracks": [{"line": [[0.2, 0.3], [0.5, 0.5]]}, {"line": [[0.5, 0.5], [0.8, 0.35]]},
               {"line": [[0.5, 0.5], [0.45, 0.85]]}],
    "rocks": [{"circle": [x, y, r], "fill": True} for x, y, r in ((0.3, 0.35, 0.1), (0.68, 0.55, 0.13), (0.35, 0.75, 0.08))],
    "hills": [{"line": [[0.1, y], [0.35, y - 0.25]]} for y in (0.5, 0.9)]
    + [{"line": [[0.35, y - 0.25], [0.6, y]]} for y in (0.5, 0.9)] + [{"line": [[0.5, 0.7], [0.7, 0.5]]},
                                                                       {"line": [[0.7, 0.5], [0.9, 0.7]]}],
    "peaks": [{"polygon": [[0.3, 0.15], [0.05, 0.85], [0.55, 0.85]], "fill": True},
              {"polygon": [[0.68, 0.3], [0.45, 0.85], [0.95, 0.85]], "fill": True}],
}


def family_terrain_tiles(c):
    """The terrain sheet: tile i fills cell i (columns of `cell` pixels, `columns` to a row) with
    its ground colour and its motif."""
    size, columns = c.get("cell", 32), c.get("columns", 16)
    shapes = []
    for tile in c["tiles"]:
        x0, y0 = size * (tile["index"] % columns), size * (tile["index"] // columns)
        shapes.append({"polygon": [[x0, y0], [x0 + size, y0], [x0 + size, y0 + size], [x0, y0 + size]],
                       "fill": tile["ground"]})
        for motif in MOTIFS[tile["motif"]]:
            shape = {"width": tile.get("width", 1.5)}
            if "polygon" in motif:
                shape["polygon"] = [[x0 + x * size, y0 + y * size] for x, y in motif["polygon"]]
            elif "circle" in motif:
                x, y, r = motif["circle"]
                shape["circle"] = [x0 + x * size, y0 + y * size, r * size]
            else:
                shape["line"] = [[x0 + x * size, y0 + y * size] for x, y in motif["line"]]
            shape["fill" if motif.get("fill") else "outline"] = tile["ink"]
            shapes.append(shape)
    return shapes


def family_effect_frames(c):
    """Frames `first` .. `first + count - 1` of an effects sheet (64-pixel cells, eight to a row):
    a burst (a hot core in a growing, fading ball), a ring spreading out, or a flash that fades."""
    shapes = []
    count, kind = c["count"], c["kind"]
    for i in range(count):
        frame = c["first"] + i
        cx, cy = (frame % 8) * 64 + 32, (frame // 8) * 64 + 32
        t = i / float(max(1, count - 1))
        if kind == "burst":
            shapes.append({"circle": [cx, cy, 6 + 22 * t], "fill": with_alpha(c["outer"], 255 * (1 - 0.8 * t))})
            shapes.append({"circle": [cx, cy, max(1.5, 12 * (1 - t))], "fill": with_alpha(c["inner"], 255 * (1 - t))})
        elif kind == "ring":
            shapes.append({"circle": [cx, cy, 6 + 22 * t], "outline": with_alpha(c["colour"], 255 * (1 - 0.75 * t)),
                           "width": 4})
        elif kind == "flash":
            r = 20 + 8 * t
            shapes.append({"polygon": [[cx, cy - r], [cx + r / 4, cy - r / 4], [cx + r, cy], [cx + r / 4, cy + r / 4],
                                       [cx, cy + r], [cx - r / 4, cy + r / 4], [cx - r, cy], [cx - r / 4, cy - r / 4]],
                           "fill": with_alpha(c["colour"], 255 * (1 - 0.85 * t))})
        else:
            raise ValueError("unknown effect kind %r" % kind)
    return shapes


# The flat hex mesh stands with a side toward -x (its corners north and south): every yaw the map
# gives it is an odd multiple of 30 degrees, which turns it into the map's hex with flat top and
# bottom. A piece texture's base end is that western side; the yaw of rotation d (pi/6, pi/2,
# 5 pi/6, -pi/6, -pi/2, -5 pi/6) carries it onto side d, and the other ends follow from the
# piece tables: the wide curve's second end lies 120 degrees counter-clockwise of east (60), the
# sharp curve's at 120, the straight piece's at 0.
PIECE_ENDS = {0: (180, 0), 1: (180, 60), 2: (180, 120), 3: (180, None)}


def pointed_side(angle, cx, cy, r):
    """The middle of the side at `angle` degrees (counter-clockwise from east, north up) of a hex
    with corners north and south, `r` from its middle to a corner."""
    a = math.radians(angle)
    k = r * math.cos(math.pi / 6)
    return [cx + k * math.cos(a), cy - k * math.sin(a)]


def family_road_piece(c):
    """A road or rail piece on the flat hex's texture square (kinds 0 straight, 1 wide curve, 2
    sharp curve, 3 stub from the middle): a band with a dark edge, rails with sleepers."""
    size = c.get("size", 64)
    cx = cy = r = size / 2.0
    first, second = PIECE_ENDS[c["kind"]]
    points = [pointed_side(first, cx, cy, r), [cx, cy]]
    if second is not None:
        points.append(pointed_side(second, cx, cy, r))
    shapes = []
    for width, ink in ((c.get("width", 8) + 3, c.get("edge", "#202020")), (c.get("width", 8), c["colour"])):
        for p, q in zip(points, points[1:]):
            shapes.append({"line": [p, q], "outline": ink, "width": width})
        shapes.append({"circle": [cx, cy, width / 2.0], "fill": ink})
    if c.get("sleepers"):
        for p, q in zip(points, points[1:]):
            dx, dy = q[0] - p[0], q[1] - p[1]
            n = math.hypot(dx, dy) or 1.0
            ox, oy = -dy / n * 5, dx / n * 5
            for k in range(1, 4):
                mx, my = p[0] + dx * k / 4.0, p[1] + dy * k / 4.0
                shapes.append({"line": [[mx - ox, my - oy], [mx + ox, my + oy]], "outline": c["sleepers"], "width": 2})
    return shapes


def star_points(cx, cy, outer, inner, points=5):
    """A star's outline, its first point straight up."""
    out = []
    for k in range(2 * points):
        r = outer if k % 2 == 0 else inner
        a = math.pi * k / points
        out.append([round(cx + r * math.sin(a), 4), round(cy - r * math.cos(a), 4)])
    return out


def flag_shapes(flag, x0, y0, w, h):
    """One flag on the w x h rectangle at (x0, y0): a field, bands across or down, and an emblem
    (a star, a disc, a cross, a saltire, a triangle at the hoist or a diamond)."""
    box = lambda ax, ay, bx, by: [[x0 + ax, y0 + ay], [x0 + bx, y0 + ay], [x0 + bx, y0 + by], [x0 + ax, y0 + by]]
    shapes = [{"polygon": box(0, 0, w, h), "fill": flag["field"]}]
    bands = flag.get("bands", [])
    for i, ink in enumerate(bands):
        if flag.get("down"):
            shapes.append({"polygon": box(w * i / len(bands), 0, w * (i + 1) / len(bands), h), "fill": ink})
        else:
            shapes.append({"polygon": box(0, h * i / len(bands), w, h * (i + 1) / len(bands)), "fill": ink})
    emblem = flag.get("emblem")
    if emblem:
        kind, ink = emblem["kind"], emblem["colour"]
        cx, cy = x0 + w * emblem.get("x", 0.5), y0 + h / 2.0
        size = h * emblem.get("size", 0.35)
        if kind == "star":
            shapes.append({"polygon": star_points(cx, cy, size, size * 0.42), "fill": ink})
        elif kind == "disc":
            shapes.append({"circle": [cx, cy, size], "fill": ink})
        elif kind == "cross":
            # On whole pixels, toward the hoist.
            t, mx, my = max(1, h // 10), int(round(w * 0.36)), h // 2
            shapes.append({"polygon": box(0, my - t, w, my + t), "fill": ink})
            shapes.append({"polygon": box(mx - t, 0, mx + t, h), "fill": ink})
        elif kind == "saltire":
            # Two bands corner to corner, cut at the flag's edge.
            dx, dy = w * 0.1, h * 0.1
            for a in ([[0, 0], [dx, 0], [w, h - dy], [w, h], [w - dx, h], [0, dy]],
                      [[0, h], [0, h - dy], [w - dx, 0], [w, 0], [w, dy], [dx, h]]):
                shapes.append({"polygon": [[x0 + x, y0 + y] for x, y in a], "fill": ink})
        elif kind == "triangle":
            shapes.append({"polygon": [[x0, y0], [x0 + w * 0.45, y0 + h / 2.0], [x0, y0 + h]], "fill": ink})
        elif kind == "diamond":
            shapes.append({"polygon": [[cx, cy - size], [cx + size * 1.4, cy], [cx, cy + size], [cx - size * 1.4, cy]],
                           "fill": ink})
        else:
            raise ValueError("unknown flag emblem %r" % kind)
    if "outline" in flag:
        shapes.append({"polygon": box(0.5, 0.5, w - 0.5, h - 0.5), "outline": flag["outline"], "width": 1})
    return shapes


def family_flag_cells(c):
    """A flag sheet: icons 160 x `sheet` .. 160 x `sheet` + 159 as frames of the flag bitmap
    record (`cell` pixels each, 2 apart, `columns` to a row). A flag the description lists by its
    icon number is drawn as it says; every other frame holds the blank flag."""
    w, h = c.get("cell", [30, 20])
    columns, per_sheet = c.get("columns", 16), c.get("count", 160)
    flags = c.get("flags", {})
    shapes = []
    for frame in range(per_sheet):
        icon = c["sheet"] * per_sheet + frame
        x0, y0 = (frame % columns) * (w + 2), (frame // columns) * (h + 2)
        shapes += flag_shapes(flags.get(str(icon), c["blank"]), x0, y0, w, h)
    return shapes


def family_clock_frames(c):
    """The clock of the game screens: `count` frames of `cell` pixels (2 apart, `columns` to a
    row, from `origin`), frame f the time 2f hours into the day. A round dial, night below its
    horizon and day above, and the sun (above the horizon) or a crescent moon (below) turning a
    twelfth of the way round a frame: midnight at the bottom, noon at the top. A dial of 12 + 1
    frames shows the second day's times with its frames mirrored, which keeps every position."""
    size, columns = c.get("cell", 32), c.get("columns", 7)
    ox, oy = c["origin"]
    dial, orbit = size / 2.0 - 1.5, size / 2.0 - 7.0
    shapes = []
    for frame in range(c["count"]):
        cx = ox + (frame % columns) * (size + 2) + size / 2.0
        cy = oy + (frame // columns) * (size + 2) + size / 2.0
        shapes.append({"circle": [cx, cy, dial], "fill": c["night"]})
        sky = [[cx + dial * math.cos(math.pi * k / 16.0), cy - dial * math.sin(math.pi * k / 16.0)] for k in range(17)]
        shapes.append({"polygon": [[round(x, 4), round(y, 4)] for x, y in sky], "fill": c["day"]})
        shapes.append({"line": [[cx - dial, cy], [cx + dial, cy]], "outline": c["rim"], "width": 1})
        shapes.append({"circle": [cx, cy, dial], "outline": c["rim"], "width": 1.5})
        a = 2.0 * math.pi * (frame % 12) / 12.0
        mx, my = round(cx - orbit * math.sin(a), 4), round(cy + orbit * math.cos(a), 4)
        if my < cy - 0.5:
            shapes.append({"circle": [mx, my, 4.5], "fill": c["sun"], "outline": c["rim"], "width": 1})
        else:
            shapes.append({"circle": [mx, my, 4.5], "fill": c["moon"]})
            shapes.append({"circle": [mx + 2.2, my - 1.2, 3.8], "fill": c["night"]})
    return shapes


# The meshes and pictures of the description by file, for the families that draw a model and the
# imagery's colours (set by main()).
MESHES = {}
IMAGES = {}


def family_model_icons(c):
    """Class icons: the model of picture p seen from above in cell p & 0xFF (`cell` pixels, 16 to
    a row) of the sheet that holds it, filling the cell, its boxes drawn lowest first, the body in `body` and the
    dark fittings in `fittings`."""
    size, columns = c.get("cell", 64), c.get("columns", 16)
    inks = [c.get("body", "#C8CCBE"), c.get("fittings", "#303030")]
    shapes = []
    for icon in c["icons"]:
        frame = icon["picture"] & 0xFF
        boxes = []
        for mesh_file in icon["meshes"]:
            boxes += [p for p in MESHES[mesh_file]["parts"] if p["kind"] == "box"]
        # The model fills the cell less a margin, its middle on the cell's.
        xs = [p[k][0] for p in boxes for k in ("from", "to")]
        ys = [p[k][1] for p in boxes for k in ("from", "to")]
        scale = (size - 2 * c.get("margin", 5)) / max(max(xs) - min(xs), max(ys) - min(ys))
        mx, my = (max(xs) + min(xs)) / 2.0, (max(ys) + min(ys)) / 2.0
        cx, cy = (frame % columns) * size + size / 2.0, (frame // columns) * size + size / 2.0
        for part in sorted(boxes, key=lambda p: -min(p["from"][2], p["to"][2])):
            (x0, y0, _), (x1, y1, _) = part["from"], part["to"]
            corners = [[cx + (x - mx) * scale, cy - (y - my) * scale] for x, y in ((x0, y0), (x1, y0), (x1, y1), (x0, y1))]
            shapes.append({"polygon": corners, "fill": inks[min(part.get("material", 0), 1)],
                           "outline": c.get("edge", "#101010"), "width": 1})
    return shapes


SHEET_FAMILIES = {"border_cells": family_border_cells, "path_pieces": family_path_pieces,
                  "hex_marker": family_hex_marker, "terrain_tiles": family_terrain_tiles,
                  "effect_frames": family_effect_frames, "road_piece": family_road_piece,
                  "flag_cells": family_flag_cells, "model_icons": family_model_icons,
                  "clock_frames": family_clock_frames}


def all_shapes(image):
    shapes = []
    for cell in image.get("cells", []):
        shapes += SHEET_FAMILIES[cell["family"]](cell)
    return shapes + image.get("shapes", [])


# ---------------------------------------------------------------------------------------------
# DDS textures: DXT1 or DXT5 blocks, colour ends from the block's two most distant colours
# (enough for flat art), one level.
# ---------------------------------------------------------------------------------------------

def pack565(c):
    return ((c[0] * 31 + 127) // 255) << 11 | ((c[1] * 63 + 127) // 255) << 5 | ((c[2] * 31 + 127) // 255)


def unpack565(v):
    r, g, b = (v >> 11) & 31, (v >> 5) & 63, v & 31
    return ((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2))


def nearest(palette, value, distance):
    return min(range(len(palette)), key=lambda i: distance(palette[i], value))


def colour_block(block, dxt1):
    """The 8 bytes of a block's colours. A DXT1 block with transparent pixels uses the three-
    colour form (first end not above the second, index 3 transparent)."""
    see_through = dxt1 and any(p[3] < 128 for p in block)
    solid = sorted({p[:3] for p in block if not see_through or p[3] >= 128}) or [(0, 0, 0)]
    d2 = lambda a, b: sum((a[k] - b[k]) ** 2 for k in range(3))
    far = max(((a, b) for a in solid for b in solid), key=lambda pair: d2(*pair))
    c0, c1 = pack565(far[0]), pack565(far[1])
    if see_through:
        c0, c1 = min(c0, c1), max(c0, c1)
    elif c0 < c1:
        c0, c1 = c1, c0
    p0, p1 = unpack565(c0), unpack565(c1)
    if see_through or (dxt1 and c0 == c1):
        palette = [p0, p1, tuple((p0[k] + p1[k]) // 2 for k in range(3))]
    else:
        palette = [p0, p1, tuple((2 * p0[k] + p1[k]) // 3 for k in range(3)),
                   tuple((p0[k] + 2 * p1[k]) // 3 for k in range(3))]
    bits = 0
    for i, p in enumerate(block):
        index = 3 if see_through and p[3] < 128 else nearest(palette, p[:3], d2)
        bits |= index << (2 * i)
    return struct.pack("<HHI", c0, c1, bits)


def alpha_block(block):
    """The 8 bytes of a DXT5 block's alpha: ends at its largest and smallest alpha, eight steps."""
    alphas = [p[3] for p in block]
    a0, a1 = max(alphas), min(alphas)
    if a0 == a1:
        return struct.pack("<BB", a0, a1) + bytes(6)
    palette = [a0, a1] + [((7 - k) * a0 + k * a1) // 7 for k in range(1, 7)]
    bits = 0
    for i, a in enumerate(alphas):
        bits |= nearest(palette, a, lambda x, y: abs(x - y)) << (3 * i)
    return struct.pack("<BB", a0, a1) + bits.to_bytes(6, "little")


def dds_bytes(w, h, pixels, fmt):
    if fmt not in ("DXT1", "DXT5"):
        raise ValueError("unknown texture format %r" % fmt)
    dxt1 = fmt == "DXT1"
    blocks = []
    for by in range(0, h, 4):
        for bx in range(0, w, 4):
            # Pixels past the edge repeat the last row or column.
            block = [pixels[min(h - 1, by + y)][min(w - 1, bx + x)] for y in range(4) for x in range(4)]
            blocks.append(colour_block(block, True) if dxt1 else alpha_block(block) + colour_block(block, False))
    data = b"".join(blocks)
    caps, height_flags = 0x1000, 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000  # caps, height, width, format, size
    header = struct.pack("<7I", 124, height_flags, h, w, len(data), 0, 0) + bytes(44)
    header += struct.pack("<2I4s5I", 32, 0x4, fmt.encode("ascii"), 0, 0, 0, 0, 0)
    header += struct.pack("<5I", caps, 0, 0, 0, 0)
    return b"DDS " + header + data


# ---------------------------------------------------------------------------------------------
# Text .X meshes: a frame holding meshes, each with texture coordinates and a material list whose
# materials name their texture file (only what the game's reader takes).
# ---------------------------------------------------------------------------------------------

def number(v):
    text = ("%.6f" % v).rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def mesh_parts(mesh):
    """The parts of a mesh description: each a list of vertices [x, y, z, u, v], faces (lists of
    vertex indexes) and a material index. Consecutive parts naming the same "mesh" make one Mesh
    block of the file (the game's reader makes a subset of each block's material)."""
    parts, groups = [], []
    for part in mesh["parts"]:
        kind = part["kind"]
        # Flat meshes lie in the map plane (x east, y north, z up); the texture's top is north.
        if kind == "quad":
            sx, sy = part["size"]
            z = part.get("height", 0.0)
            vertices = [[-sx / 2, sy / 2, z, 0, 0], [sx / 2, sy / 2, z, 1, 0], [sx / 2, -sy / 2, z, 1, 1],
                        [-sx / 2, -sy / 2, z, 0, 1]]
            faces = [[0, 1, 2], [0, 2, 3]]
        elif kind == "hex":
            # The flat hex: its middle and six corners (north first, then clockwise), `radius`
            # from the middle; its texture square holds the hex corner to corner.
            r = part["radius"]
            corners = [(math.sin(k * math.pi / 3), math.cos(k * math.pi / 3)) for k in range(6)]
            vertices = [[0, 0, 0, 0.5, 0.5]] + [[round(fx * r, 6), round(fy * r, 6), 0, round(0.5 + fx / 2, 6),
                                                  round(0.5 - fy / 2, 6)] for fx, fy in corners]
            faces = [[0, 1 + i, 1 + (i + 1) % 6] for i in range(6)]
        elif kind == "box":
            # A box standing on y = base; each side textured with the whole texture.
            (x0, y0, z0), (x1, y1, z1) = part["from"], part["to"]
            corners = [(x0, y0, z0), (x1, y0, z0), (x1, y1, z0), (x0, y1, z0),
                       (x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)]
            vertices, faces = [], []
            for side in ((0, 3, 2, 1), (4, 5, 6, 7), (0, 4, 7, 3), (1, 2, 6, 5), (3, 7, 6, 2), (0, 1, 5, 4)):
                base = len(vertices)
                for (x, y, z), (u, v) in zip((corners[k] for k in side), ((0, 1), (0, 0), (1, 0), (1, 1))):
                    vertices.append([x, y, z, u, v])
                faces += [[base, base + 1, base + 2], [base, base + 2, base + 3]]
        else:
            raise ValueError("unknown mesh part %r" % kind)
        group = part.get("mesh")
        if group is not None and parts and groups[-1] == group:
            # A part of the same mesh as the one before: one Mesh block, so one subset.
            name, before, before_faces, material = parts[-1]
            if material != part.get("material", 0):
                raise ValueError("the parts of mesh %r have different materials" % group)
            before_faces += [[k + len(before) for k in f] for f in faces]
            before += vertices
            continue
        parts.append((group or part.get("name", "part%d" % len(parts)), vertices, faces, part.get("material", 0)))
        groups.append(group)
    return parts


# The game draws a mesh eight times its file size and turns it upright first (its y axis up, its
# z axis north): the descriptions are written in world units on the map plane (x east, y north,
# height toward -z), so the file holds each vertex (x, y, z) as (x, -z, y) / 8.
MESH_FILE_SCALE = 8.0


def file_vertex(v):
    """A description vertex [x, y, z, ...] as the file holds it: upright and an eighth the size."""
    return [v[0] / MESH_FILE_SCALE, -v[2] / MESH_FILE_SCALE, v[1] / MESH_FILE_SCALE]


def x_text(mesh):
    """The .X text of a mesh description."""
    materials = mesh["materials"]
    out = ["xof 0303txt 0032", "", "Frame Root {", "  FrameTransformMatrix {",
           "    1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;;", "  }"]
    for name, vertices, faces, material in mesh_parts(mesh):
        out.append("  Mesh %s {" % name)
        out.append("    %d;" % len(vertices))
        out += ["    %s;%s;%s;%s" % (tuple(number(c) for c in file_vertex(v)) + ("," if i + 1 < len(vertices) else ";",))
                for i, v in enumerate(vertices)]
        out.append("    %d;" % len(faces))
        out += ["    %d;%s;%s" % (len(f), ",".join(str(k) for k in f), "," if i + 1 < len(faces) else ";")
                for i, f in enumerate(faces)]
        out.append("    MeshTextureCoords {")
        out.append("      %d;" % len(vertices))
        out += ["      %s;%s;%s" % (number(v[3]), number(v[4]), "," if i + 1 < len(vertices) else ";")
                for i, v in enumerate(vertices)]
        out.append("    }")
        m = materials[material]
        r, g, b, a = (c / 255.0 for c in colour(m.get("colour", "#FFFFFF")))
        out += ["    MeshMaterialList {", "      1;", "      1;", "      0;;",
                "      Material {",
                "        %s;%s;%s;%s;;" % (number(r), number(g), number(b), number(a)),
                "        0.0;", "        0.0;0.0;0.0;;", "        0.0;0.0;0.0;;"]
        if m.get("texture"):
            texture = m["texture"]
            if os.path.basename(texture) != texture or "\\" in texture or '"' in texture:
                raise ValueError("a mesh texture must be a plain file name: %r" % texture)
            out.append('        TextureFilename { "%s"; }' % texture)
        out += ["      }", "    }", "  }"]
    out.append("}")
    return ("\n".join(out) + "\n").encode("ascii")


# ---------------------------------------------------------------------------------------------
# Imagery of an image map: its map picture (PNG) and the imagery tiles (JPEG, 1024 x 1024, ten
# times finer: tile (c, r) holds the picture's pixels from 102 c, 102 r, 102.4 wide and high),
# drawn from the terrain of every hex (the map generator's --hexes list) in the terrain sheet's
# ground colours, with a speckle of each tile's ink. A picture pixel is `scale` world units and a
# tile texel a tenth of that; the picture is 4 pixels wider than the world (the overlap of its
# 256-pixel textures). Like music, a tile is judged by the pixels it was encoded from.
# ---------------------------------------------------------------------------------------------

TILE = 1024
TILE_STEP = 1020  # tenth-pixels from one tile to the next
PHASES = 16       # rows of speckle before the pattern repeats


def read_hexes(path):
    """The terrain list of a map: (width, height, rows of base-32 digits)."""
    with open(path, encoding="ascii") as f:
        lines = f.read().split()
    if len(lines) < 3 or lines[0] != "hexes":
        raise ValueError("%s is not a terrain list of hexes" % path)
    w, h = int(lines[1]), int(lines[2])
    rows = lines[3:]
    if len(rows) != h or any(len(r) != w for r in rows):
        raise ValueError("%s does not hold %d rows of %d hexes" % (path, h, w))
    return w, h, [[int(c, 32) for c in r] for r in rows]


def imagery_palette(entry):
    """The ground and ink of each terrain, from the terrain sheet's description."""
    sheet = IMAGES[entry["palette"]]
    tiles = [t for c in sheet.get("cells", []) if c["family"] == "terrain_tiles" for t in c["tiles"]]
    return {t["index"]: (colour(t["ground"])[:3], colour(t["ink"])[:3]) for t in tiles}


@functools.lru_cache(maxsize=None)
def speckled_rows(ground, ink, length):
    """PHASES rows of `length` texels (RGB bytes) of a terrain: its ground, in blocks of 4 x 4
    texels one in eight a little darker, one in sixteen a third of the way to its ink."""
    table = noise_table()
    rows = []
    for k in range(PHASES):
        row = bytearray()
        for u in range(length):
            n = table[((k // 4) * 4099 + (u // 4) * 13) % NOISE_SIZE]
            if n > 0.875:
                c = tuple((2 * g + i) // 3 for g, i in zip(ground, ink))
            elif n < -0.75:
                c = tuple(g * 15 // 16 for g in ground)
            else:
                c = ground
            row += bytes(c)
        rows.append(bytes(row))
    return rows


def hex_runs(grid, y, x0, step, count):
    """(first texel, end texel, terrain) along a row at world y, texel u at world x0 + (u + 0.5)
    step. Flat-topped hexes 24 x 22, columns 18 apart, the even columns half a row higher: the
    hex of column c holding y spans 18 c + 12 -/+ (12 - 6 |dy| / 11) across."""
    w, h, rows = grid
    runs = []
    first = int(math.floor((x0 - 24) / 18.0)) - 1
    last = int(math.ceil((x0 + step * count) / 18.0)) + 1
    for c in range(first, last + 1):
        even = 1 if c % 2 == 0 else 0
        r = int(math.floor((y + 11 * even) / 22.0))
        cy = 22 * r + 11 - 11 * even
        half = 12 - 6 * abs(y - cy) / 11.0
        a, b = 18 * c + 12 - half, 18 * c + 12 + half
        u0 = max(0, min(count, int(math.ceil((a - x0) / step - 0.5))))
        u1 = max(0, min(count, int(math.ceil((b - x0) / step - 0.5))))
        if u1 > u0:
            terrain = rows[max(0, min(h - 1, r))][max(0, min(w - 1, c))]
            runs.append((u0, u1, terrain))
    return runs


def imagery_pixels(grid, textures, x0, y0, step, width, height):
    """Rows of RGB bytes: pixel (u, v) shows the hex at world (x0 + (u + 0.5) step, y0 + (v + 0.5)
    step)."""
    out = []
    for v in range(height):
        y = y0 + (v + 0.5) * step
        row = bytearray(3 * width)
        for u0, u1, terrain in hex_runs(grid, y, x0, step, width):
            row[3 * u0:3 * u1] = textures[terrain][v % PHASES][3 * u0:3 * u1]
        out.append(bytes(row))
    return out


def imagery_layout(entry):
    """The map's terrain list, the picture's size and the tiles (column, row) that cover it."""
    grid = read_hexes(os.path.join(HERE, entry["hexes"]))
    scale = entry["scale"]
    width = int(round(grid[0] * 18 / scale)) + 4
    height = int(round(grid[1] * 22 / scale))
    columns = -(-(width - 4) * 10 // TILE_STEP)
    rows = -(-height * 10 // TILE_STEP)
    return grid, (width, height), [(c, r) for r in range(rows) for c in range(columns)]


def imagery_jobs(entry):
    _, _, tiles = imagery_layout(entry)
    jobs = [{"file": entry["picture"], "imagery": entry}]
    jobs += [{"file": entry["tiles"] % (c, r), "imagery": entry, "tile": [c, r]} for c, r in tiles]
    return jobs


def make_imagery(job, want_thumb):
    entry = job["imagery"]
    grid, (width, height), _ = imagery_layout(entry)
    palette = imagery_palette(entry)
    terrains = {t for row in grid[2] for t in row}
    missing = terrains - set(palette)
    if missing:
        raise ValueError("the terrain sheet has no colour for terrain %s" % ", ".join(str(t) for t in sorted(missing)))
    scale = float(entry["scale"])
    if "tile" not in job:
        textures = {t: speckled_rows(g, i, width) for t, (g, i) in palette.items() if t in terrains}
        rows = imagery_pixels(grid, textures, 0.0, 0.0, scale, width, height)
        pixels = [[tuple(r[3 * x:3 * x + 3]) + (255,) for x in range(width)] for r in rows]
        data = png_bytes(width, height, pixels)
        result = {"file": job["file"], "kind": "image", "data": data,
                  "line": "%s\timage\t%dx%d\t%s" % (job["file"], width, height, hashlib.sha256(data).hexdigest())}
        if want_thumb:
            result["thumb"] = thumbnail(width, height, pixels)
        return result
    c, r = job["tile"]
    step = scale / 10.0
    textures = {t: speckled_rows(g, i, TILE) for t, (g, i) in palette.items() if t in terrains}
    rows = imagery_pixels(grid, textures, TILE_STEP * c * step, TILE_STEP * r * step, step, TILE, TILE)
    raw = b"".join(rows)
    quality = entry.get("quality", 75)
    # The quality is hashed with the pixels: a new quality encodes the tiles again.
    digest = hashlib.sha256(b"quality %d\n" % quality + raw).hexdigest()
    return {"file": job["file"], "kind": "imagery", "data": raw, "quality": quality,
            "line": "%s\timagery\t%dx%d\t%s" % (job["file"], TILE, TILE, digest)}


def looks_like_jpeg(data):
    return bool(data) and data[:3] == b"\xff\xd8\xff"


def encode_jpeg(result, path):
    if shutil.which("cjpeg") is None:
        print("error: the JPEG encoder 'cjpeg' is missing (scripts/install-deps.sh content)", file=sys.stderr)
        return False
    ppm = b"P6\n%d %d\n255\n" % (TILE, TILE) + result["data"]
    os.makedirs(os.path.dirname(path), exist_ok=True)
    jpeg = subprocess.run(["cjpeg", "-quality", str(result["quality"]), "-optimize"], input=ppm,
                          stdout=subprocess.PIPE, check=True).stdout
    write_file(path, jpeg)
    return True


# ---------------------------------------------------------------------------------------------
# Sounds
# ---------------------------------------------------------------------------------------------

RATE = 22050
TWO_PI = 2 * math.pi


NOISE_SIZE = 1 << 16
_noise = []


def noise_table():
    """White noise in -1..1 from a 32-bit xorshift generator, made once: a voice reads it from an
    offset given by its seed, so the same seed gives the same noise (the table is longer than
    any noise a sound holds)."""
    if not _noise:
        x = 2463534242
        for _ in range(NOISE_SIZE):
            x ^= (x << 13) & 0xFFFFFFFF
            x ^= x >> 17
            x ^= (x << 5) & 0xFFFFFFFF
            _noise.append(x / 2147483648.0 - 1.0)
    return _noise


def noise(seed, count):
    table = noise_table()
    first = (seed * 7919) % NOISE_SIZE
    out = []
    while len(out) < count:
        out += table[first:first + count - len(out)]
        first = 0
    return out


def powers(k, count):
    """k ** i for i in 0..count-1, by repeated multiplication."""
    return list(itertools.accumulate(itertools.repeat(k, count - 1), operator.mul, initial=1.0)) if count else []


def glide(start, end, count):
    """The per-sample factor of an exponential glide from `start` to `end` over `count` samples."""
    if count <= 1 or start <= 0 or end <= 0 or start == end:
        return 1.0
    return (end / start) ** (1.0 / count)


def phases(freq, step, vibrato, count):
    """The oscillator's phase (in cycles) at every sample: a pitch gliding by `step` a sample,
    with an optional vibrato [rate Hz, depth]."""
    if vibrato:
        rate, depth = vibrato
        out = [0.0] * count
        phase, f = 0.0, freq
        w = TWO_PI * rate / RATE
        for i in range(count):
            out[i] = phase
            phase += f * (1.0 + depth * math.sin(w * i)) / RATE
            f *= step
        return out
    if step == 1.0:
        c = freq / RATE
        return [c * i for i in range(count)]
    # The sum of a geometric run of pitches, in closed form.
    c = freq / RATE / (step - 1.0)
    return [c * (g - 1.0) for g in powers(step, count)]


def render_voice(v, count):
    """One voice of a sound: `count` samples of an oscillator (or noise), swept in pitch, shaped
    by an optional filter, an attack-decay-sustain-release envelope and an exponential decay.

    Keys: wave (sine, triangle, square, saw, noise), freq and to (Hz, an exponential sweep),
    harmonics (levels of the partials of a sine, 1 = the fundamental), partials (free ratios
    [ratio, level] for bells), vibrato [rate Hz, depth as a fraction of the pitch], tremolo
    [rate Hz, depth 0..1], filter {kind: low, high (one pole), low2, band (two poles), cutoff,
    to (Hz), q}, adsr [attack s, decay s, sustain level, release s], decay (s, the time to fall
    to 1/e), level and seed."""
    wave = v.get("wave", "sine")
    if wave == "noise":
        out = noise(v.get("seed", 1), count)
    else:
        freq = float(v.get("freq", 440.0))
        ph = phases(freq, glide(freq, float(v.get("to", freq)), count), v.get("vibrato"), count)
        floor = math.floor
        if wave == "sine":
            sin = math.sin
            partials = v.get("partials") or [[i + 1, a] for i, a in enumerate(v.get("harmonics", [1.0]))]
            out = [0.0] * count
            for ratio, level in partials:
                if level:
                    k = TWO_PI * ratio
                    out = [o + level * sin(k * p) for o, p in zip(out, ph)]
        elif wave == "square":
            out = [1.0 if p - floor(p) < 0.5 else -1.0 for p in ph]
        elif wave == "saw":
            out = [2.0 * (p - floor(p)) - 1.0 for p in ph]
        elif wave == "triangle":
            out = [1.0 - 4.0 * abs(p - floor(p) - 0.5) for p in ph]
        else:
            raise ValueError("unknown wave %r" % wave)
    if "filter" in v:
        out = apply_filter(out, v["filter"])
    out = [x * e for x, e in zip(out, envelope(v, count))]
    if v.get("tremolo"):
        rate, depth = v["tremolo"]
        w = TWO_PI * rate / RATE
        sin = math.sin
        out = [x * (1.0 - depth * (0.5 + 0.5 * sin(w * i))) for i, x in enumerate(out)]
    return out


def apply_filter(samples, spec):
    kind = spec.get("kind", "low")
    cutoff = float(spec.get("cutoff", 1000.0))
    count = len(samples)
    step = glide(cutoff, float(spec.get("to", cutoff)), count)
    damping = 1.0 / float(spec.get("q", 0.7))
    out = []
    put = out.append
    low = band = 0.0
    for block in range(0, count, 32):
        # The coefficient follows the sweep every 32 samples.
        fc = min(cutoff * step ** block, RATE / 6.0)
        part = samples[block:block + 32]
        if kind in ("low", "high"):
            a = 1.0 - math.exp(-TWO_PI * fc / RATE)
            if kind == "low":
                for x in part:
                    low += a * (x - low)
                    put(low)
            else:
                for x in part:
                    low += a * (x - low)
                    put(x - low)
        else:
            # A state-variable filter: two poles, with a resonance.
            f = 2.0 * math.sin(math.pi * fc / RATE)
            low2 = kind == "low2"
            for x in part:
                low += f * band
                band += f * (x - low - damping * band)
                put(low if low2 else band)
    return out


def envelope(v, count):
    """The voice's gain at every sample: linear attack, decay to the sustain level, release to 0
    at the end, times the exponential decay and the level."""
    attack, decay, sustain, release = v.get("adsr", [0.005, 0.0, 1.0, 0.01])
    a = min(count, int(attack * RATE))
    d = min(count - a, int(decay * RATE))
    r = min(count, int(release * RATE))
    env = [i / a for i in range(a)] + [1.0 - (1.0 - sustain) * i / d for i in range(d)]
    env += [sustain] * (count - len(env))
    for i in range(count - r, count):
        env[i] *= (count - i) / r
    level = float(v.get("level", 1.0))
    if v.get("decay"):
        return [e * level * g for e, g in zip(env, powers(math.exp(-1.0 / (v["decay"] * RATE)), count))]
    return [e * level for e in env]


def mix_voices(seconds, voices):
    total = int(round(seconds * RATE))
    mix = [0.0] * total
    for v in voices:
        first = int(round(v.get("start", 0.0) * RATE))
        count = min(int(round(v.get("length", seconds) * RATE)), total - first)
        if count <= 0:
            continue
        mix[first:first + count] = map(operator.add, mix[first:first + count], render_voice(v, count))
    return mix


def normalise(mix, peak):
    """Scaled so that the loudest sample is at `peak` (a sound's loudness is set in the description)."""
    top = max((abs(x) for x in mix), default=0.0)
    if top == 0:
        return mix
    k = peak / top
    return [x * k for x in mix]


# Families: a numbered sound names its family and the parameters that make it its own. Each
# family gives (seconds, voices); `p` is the entry's "params" (every parameter has a default).

def family_click(p):
    pitch = p.get("pitch", 1800.0)
    return 0.06, [
        {"wave": "noise", "length": 0.03, "filter": {"kind": "band", "cutoff": pitch, "q": 3.0},
         "adsr": [0.001, 0.0, 1.0, 0.02], "decay": 0.008, "seed": p.get("seed", 1)},
        {"wave": "sine", "freq": pitch / 2, "length": 0.05, "adsr": [0.001, 0.0, 1.0, 0.03], "decay": 0.012,
         "level": 0.6}]


def family_confirm(p):
    pitch = p.get("pitch", 660.0)
    notes = p.get("notes", [1.0, 1.5])
    gap = p.get("gap", 0.09)
    voices = [{"wave": "sine", "freq": pitch * n, "start": i * gap, "length": 0.22, "harmonics": [1.0, 0.25, 0.1],
               "adsr": [0.004, 0.05, 0.6, 0.12], "level": 0.8} for i, n in enumerate(notes)]
    return gap * (len(notes) - 1) + 0.24, voices


def family_refuse(p):
    pitch = p.get("pitch", 220.0)
    return 0.32, [
        {"wave": "square", "freq": pitch, "length": 0.14, "filter": {"kind": "low", "cutoff": 1400.0},
         "adsr": [0.003, 0.02, 0.8, 0.03]},
        {"wave": "square", "freq": pitch * 0.84, "start": 0.16, "length": 0.16,
         "filter": {"kind": "low", "cutoff": 1200.0}, "adsr": [0.003, 0.02, 0.8, 0.06]}]


def family_alert(p):
    pitch = p.get("pitch", 988.0)
    beeps = p.get("beeps", 3)
    return 0.13 * beeps + 0.05, [
        {"wave": "triangle", "freq": pitch, "start": 0.13 * i, "length": 0.09, "adsr": [0.003, 0.0, 1.0, 0.03]}
        for i in range(beeps)]


def family_chime(p):
    """A struck bell: partials at the ratios of a small bell, falling away."""
    pitch = p.get("pitch", 1320.0)
    notes = p.get("notes", [1.0])
    bell = [[1.0, 1.0], [2.76, 0.45], [5.40, 0.25], [8.93, 0.1]]
    voices = [{"wave": "sine", "freq": pitch * n, "start": 0.12 * i, "length": 0.4, "partials": bell,
               "adsr": [0.002, 0.0, 1.0, 0.08], "decay": 0.12} for i, n in enumerate(notes)]
    return 0.12 * (len(notes) - 1) + 0.42, voices


def family_fanfare(p):
    """Loud news: three brass notes, the last held."""
    pitch = p.get("pitch", 392.0)
    notes = p.get("notes", [1.0, 1.0, 1.5])
    voices = []
    for i, n in enumerate(notes):
        last = i == len(notes) - 1
        voices.append({"wave": "saw", "freq": pitch * n, "start": 0.14 * i, "length": 0.34 if last else 0.12,
                       "filter": {"kind": "low2", "cutoff": 2400.0, "to": 1200.0, "q": 1.2},
                       "adsr": [0.01, 0.03, 0.8, 0.08 if last else 0.03], "vibrato": [5.5, 0.004]})
    return 0.14 * (len(notes) - 1) + 0.36, voices


def family_order(p):
    """Something ordered: a low knock and a short confirming note."""
    pitch = p.get("pitch", 523.25)
    return 0.3, [
        {"wave": "noise", "length": 0.08, "filter": {"kind": "low", "cutoff": 500.0}, "adsr": [0.001, 0.0, 1.0, 0.05],
         "decay": 0.03, "level": 1.6, "seed": 7},
        {"wave": "sine", "freq": 90.0, "to": 60.0, "length": 0.12, "adsr": [0.001, 0.0, 1.0, 0.08], "decay": 0.05},
        {"wave": "sine", "freq": pitch, "start": 0.08, "length": 0.2, "harmonics": [1.0, 0.3],
         "adsr": [0.004, 0.04, 0.6, 0.1], "level": 0.7}]


def family_drumroll(p):
    """Mobilisation: a snare roll rising under a horn call."""
    pitch = p.get("pitch", 196.0)
    voices = [{"wave": "noise", "start": 0.05 * i, "length": 0.06, "filter": {"kind": "band", "cutoff": 2200.0, "q": 1.0},
               "adsr": [0.001, 0.0, 1.0, 0.03], "decay": 0.02, "level": 0.4 + 0.04 * i, "seed": 20 + i}
              for i in range(12)]
    voices += [{"wave": "saw", "freq": pitch * n, "start": 0.3 + 0.18 * i, "length": 0.2 if i < 2 else 0.35,
                "filter": {"kind": "low2", "cutoff": 1600.0, "q": 1.0}, "adsr": [0.015, 0.03, 0.8, 0.06],
                "level": 0.6} for i, n in enumerate([1.0, 1.5, 2.0])]
    return 0.95, voices


def family_gunfire(p):
    """Small arms: sharp cracks with a short tail; `shots` rounds `gap` s apart."""
    shots, gap = p.get("shots", 4), p.get("gap", 0.07)
    tone = p.get("pitch", 1500.0)
    voices = []
    for i in range(shots):
        voices.append({"wave": "noise", "start": gap * i, "length": 0.12,
                       "filter": {"kind": "band", "cutoff": tone * (1.0 + 0.1 * (i % 3)), "to": tone * 0.5, "q": 0.8},
                       "adsr": [0.0005, 0.0, 1.0, 0.05], "decay": 0.025, "seed": p.get("seed", 3) + i})
    return gap * (shots - 1) + 0.14, voices


def family_cannon(p):
    """A heavy gun: a blast of falling noise over a low thump."""
    low = p.get("pitch", 70.0)
    length = p.get("seconds", 0.7)
    return length, [
        {"wave": "noise", "length": length, "filter": {"kind": "low", "cutoff": 3500.0, "to": 250.0},
         "adsr": [0.001, 0.0, 1.0, 0.2], "decay": length / 4, "level": 1.2, "seed": p.get("seed", 5)},
        {"wave": "sine", "freq": low * 1.6, "to": low * 0.6, "length": length * 0.7, "adsr": [0.001, 0.0, 1.0, 0.1],
         "decay": length / 5}]


def family_artillery(p):
    """A gun far off: a dull boom that rolls on."""
    length = p.get("seconds", 1.0)
    return length, [
        {"wave": "noise", "length": length, "filter": {"kind": "low2", "cutoff": 700.0, "to": 120.0, "q": 0.8},
         "adsr": [0.004, 0.0, 1.0, 0.3], "decay": length / 3, "level": 2.0, "seed": p.get("seed", 9)},
        {"wave": "sine", "freq": p.get("pitch", 55.0), "to": 35.0, "length": length * 0.8,
         "adsr": [0.003, 0.0, 1.0, 0.2], "decay": length / 4, "level": 0.8}]


def family_explosion(p):
    """A blast: bright noise falling to a low rumble, a sinking thump, and (with `debris`) a
    scatter of small cracks."""
    length = p.get("seconds", 0.9)
    seed = p.get("seed", 11)
    voices = [
        {"wave": "noise", "length": length, "filter": {"kind": "low", "cutoff": p.get("bright", 4000.0), "to": 150.0},
         "adsr": [0.002, 0.0, 1.0, length * 0.4], "decay": length / 3, "level": 1.4, "seed": seed},
        {"wave": "sine", "freq": p.get("pitch", 90.0), "to": 28.0, "length": length * 0.8,
         "adsr": [0.002, 0.0, 1.0, 0.2], "decay": length / 4}]
    for i in range(p.get("debris", 0)):
        voices.append({"wave": "noise", "start": 0.12 + 0.07 * i + 0.013 * (i * 7 % 5), "length": 0.05,
                       "filter": {"kind": "band", "cutoff": 2500.0 + 300 * (i % 4), "q": 2.0},
                       "adsr": [0.001, 0.0, 1.0, 0.03], "decay": 0.015, "level": 0.3, "seed": seed + 10 + i})
    falling = p.get("falling")
    if falling:
        # Something falls before it strikes: a whine that sinks, then the blast.
        for v in voices:
            v["start"] = v.get("start", 0.0) + falling
        voices.append({"wave": "sine", "freq": p.get("whine", 1400.0), "to": p.get("whine", 1400.0) * 0.45,
                       "length": falling + 0.02, "harmonics": [1.0, 0.2], "adsr": [0.05, 0.0, 1.0, 0.03],
                       "level": 0.35})
        length += falling
    return length, voices


def family_engine(p):
    """A motor that passes: a buzzing saw through a low filter, pulsing, with road or wake noise;
    `kind` land (tracks), sea (a slow deep hull) or rotor (blades chopping the air)."""
    kind = p.get("kind", "land")
    length = p.get("seconds", 0.9)
    pitch = p.get("pitch", {"land": 48.0, "sea": 34.0, "rotor": 60.0}[kind])
    pulse = p.get("pulse", {"land": 9.0, "sea": 1.5, "rotor": 13.0}[kind])
    fade = [0.2, 0.0, 1.0, 0.25]
    return length, [
        {"wave": "saw", "freq": pitch, "to": pitch * p.get("rise", 1.1), "length": length,
         "filter": {"kind": "low", "cutoff": pitch * 8}, "adsr": fade, "tremolo": [pulse, 0.5], "level": 1.0},
        {"wave": "noise", "length": length, "filter": {"kind": "low2", "cutoff": 600.0 if kind != "rotor" else 900.0, "q": 0.9},
         "adsr": fade, "tremolo": [pulse, 0.8 if kind == "rotor" else 0.3], "level": 0.8, "seed": p.get("seed", 13)}]


def family_jet(p):
    """A jet passing over: a rushing roar that swells and falls, with a turbine whine gliding down."""
    length = p.get("seconds", 1.2)
    pitch = p.get("pitch", 2400.0)
    return length, [
        {"wave": "noise", "length": length, "filter": {"kind": "band", "cutoff": 1800.0, "to": 500.0, "q": 0.6},
         "adsr": [length * 0.45, 0.0, 1.0, length * 0.5], "level": 1.2, "seed": p.get("seed", 17)},
        {"wave": "sine", "freq": pitch, "to": pitch * 0.6, "length": length, "adsr": [length * 0.4, 0.0, 1.0, length * 0.5],
         "level": 0.15}]


def family_launch(p):
    """A missile leaving its rail: an ignition crack, then a rising rush of exhaust."""
    length = p.get("seconds", 1.1)
    return length, [
        {"wave": "noise", "length": 0.1, "filter": {"kind": "low", "cutoff": 3000.0}, "adsr": [0.001, 0.0, 1.0, 0.06],
         "decay": 0.04, "level": 1.2, "seed": p.get("seed", 19)},
        {"wave": "noise", "start": 0.03, "length": length - 0.03,
         "filter": {"kind": "band", "cutoff": p.get("pitch", 400.0), "to": p.get("pitch", 400.0) * 5, "q": 0.7},
         "adsr": [0.08, 0.0, 1.0, length * 0.5], "level": 1.5, "seed": p.get("seed", 19) + 1}]


def family_torpedo(p):
    """A torpedo away: a muffled thud and the whirr of its screw through water."""
    length = p.get("seconds", 0.9)
    return length, [
        {"wave": "noise", "length": 0.2, "filter": {"kind": "low", "cutoff": 300.0}, "adsr": [0.002, 0.0, 1.0, 0.1],
         "decay": 0.08, "level": 3.0, "seed": p.get("seed", 23)},
        {"wave": "saw", "freq": p.get("pitch", 140.0), "to": p.get("pitch", 140.0) * 1.3, "start": 0.1, "length": length - 0.1,
         "filter": {"kind": "low", "cutoff": 500.0}, "tremolo": [28.0, 0.6], "adsr": [0.1, 0.0, 1.0, 0.3], "level": 0.8}]


def family_siren(p):
    """A siren winding up and down."""
    length = p.get("seconds", 1.4)
    pitch = p.get("pitch", 600.0)
    return length, [{"wave": "triangle", "freq": pitch, "length": length, "vibrato": [p.get("rate", 0.8), 0.25],
                     "filter": {"kind": "low", "cutoff": 2500.0}, "adsr": [0.15, 0.0, 1.0, 0.3]}]


FAMILIES = {
    "click": family_click, "confirm": family_confirm, "refuse": family_refuse, "alert": family_alert,
    "chime": family_chime, "fanfare": family_fanfare, "order": family_order, "drumroll": family_drumroll,
    "gunfire": family_gunfire, "cannon": family_cannon, "artillery": family_artillery,
    "explosion": family_explosion, "engine": family_engine, "jet": family_jet, "launch": family_launch,
    "torpedo": family_torpedo, "siren": family_siren,
}


def effect_samples(sound):
    """The mono samples (floats) of an effect: its family's voices, or voices of its own."""
    if "family" in sound:
        if sound["family"] not in FAMILIES:
            raise ValueError("%s: unknown family %r" % (sound["file"], sound["family"]))
        seconds, voices = FAMILIES[sound["family"]](sound.get("params", {}))
    else:
        seconds, voices = sound["seconds"], sound["voices"]
    return normalise(mix_voices(seconds, voices), sound.get("peak", 0.7))


def tone_samples(sound):
    """The first sounds' simple form: `tones` of [start s, length s, frequency Hz, level], each a
    sine and its second harmonic with soft ends and an exponential decay, not rescaled."""
    frames = int(round(sound["seconds"] * RATE))
    mix = [0.0] * frames
    fade = int(0.01 * RATE)
    sin, exp, pi = math.sin, math.exp, math.pi
    for start, length, freq, level in sound["tones"]:
        first = int(round(start * RATE))
        count = min(int(round(length * RATE)), frames - first)
        full = int(round(length * RATE))
        decay = full * sound.get("decay", 1.0) + 1
        # A soft start and end so that no tone clicks; a loop ends where it begins.
        tone = [level * min(1.0, i / fade if fade else 1.0, (full - i) / fade if fade else 1.0) * exp(-i / decay)
                * (sin(2 * pi * freq * i / RATE) + 0.3 * sin(4 * pi * freq * i / RATE)) for i in range(max(0, count))]
        mix[first:first + len(tone)] = map(operator.add, mix[first:first + len(tone)], tone)
    return mix


# ---------------------------------------------------------------------------------------------
# Music: loops of a few instruments playing patterns over a chord sequence
# ---------------------------------------------------------------------------------------------

SCALES = {
    "major": [0, 2, 4, 5, 7, 9, 11],
    "minor": [0, 2, 3, 5, 7, 8, 10],
    "dorian": [0, 2, 3, 5, 7, 9, 10],
    "mixolydian": [0, 2, 4, 5, 7, 9, 10],
}


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def instrument_voices(name, note, seconds, seed):
    """The voices of one note of an instrument (a drum's note is ignored)."""
    f = midi_hz(note)
    if name == "pad":
        return [{"wave": "triangle", "freq": f, "length": seconds,
                 "adsr": [min(0.4, seconds / 3), 0.2, 0.8, min(0.5, seconds / 3)]}]
    if name == "organ":
        return [{"wave": "sine", "freq": f, "length": seconds, "harmonics": [1.0, 0.5, 0.3, 0.0, 0.15],
                 "adsr": [0.05, 0.1, 0.8, min(0.3, seconds / 3)], "vibrato": [5.0, 0.003]}]
    if name == "bass":
        return [{"wave": "triangle", "freq": f, "length": seconds, "adsr": [0.005, 0.1, 0.7, 0.05]},
                {"wave": "sine", "freq": f, "length": seconds, "adsr": [0.005, 0.1, 0.7, 0.05], "level": 0.6}]
    if name == "pluck":
        return [{"wave": "square", "freq": f, "length": seconds,
                 "filter": {"kind": "low", "cutoff": f * 6, "to": f * 1.5}, "adsr": [0.002, 0.0, 1.0, 0.05],
                 "decay": 0.25, "level": 0.6}]
    if name == "bell":
        return [{"wave": "sine", "freq": f, "length": seconds, "partials": [[1.0, 1.0], [2.0, 0.3], [3.01, 0.15], [4.2, 0.08]],
                 "adsr": [0.002, 0.0, 1.0, 0.1], "decay": 0.4, "level": 0.7}]
    if name == "flute":
        return [{"wave": "sine", "freq": f, "length": seconds, "harmonics": [1.0, 0.15, 0.05],
                 "adsr": [0.06, 0.05, 0.85, 0.08], "vibrato": [5.0, 0.006]},
                {"wave": "noise", "length": seconds, "filter": {"kind": "band", "cutoff": f * 2, "q": 4.0},
                 "adsr": [0.04, 0.05, 0.5, 0.08], "level": 0.08, "seed": seed}]
    if name == "kick":
        return [{"wave": "sine", "freq": 130.0, "to": 42.0, "length": 0.25, "adsr": [0.001, 0.0, 1.0, 0.08], "decay": 0.1}]
    if name == "snare":
        return [{"wave": "noise", "length": 0.18, "filter": {"kind": "band", "cutoff": 1800.0, "q": 0.8},
                 "adsr": [0.001, 0.0, 1.0, 0.06], "decay": 0.05, "seed": seed},
                {"wave": "sine", "freq": 190.0, "length": 0.1, "adsr": [0.001, 0.0, 1.0, 0.05], "decay": 0.04, "level": 0.5}]
    if name == "hat":
        return [{"wave": "noise", "length": 0.06, "filter": {"kind": "high", "cutoff": 6000.0},
                 "adsr": [0.001, 0.0, 1.0, 0.03], "decay": 0.015, "level": 0.5, "seed": seed}]
    if name == "drum":  # a deep hand drum
        return [{"wave": "sine", "freq": 95.0, "to": 70.0, "length": 0.35, "harmonics": [1.0, 0.2],
                 "adsr": [0.002, 0.0, 1.0, 0.1], "decay": 0.12},
                {"wave": "noise", "length": 0.05, "filter": {"kind": "low", "cutoff": 900.0}, "adsr": [0.001, 0.0, 1.0, 0.03],
                 "decay": 0.02, "level": 0.6, "seed": seed}]
    raise ValueError("unknown instrument %r" % name)


def music_samples(music):
    """A loop: `bars` bars of `beats` beats at `tempo` beats a minute, over `chords` (scale degrees,
    one a bar) of the `scale` on MIDI note `root`. Each part plays an instrument:
      chord  the bar's triad held (`octave` above the root, in semitones);
      bass   [beat, beats, chord tone] notes repeated every bar;
      arp    chord tones, one every `step` beats, repeated every bar;
      melody [beat, beats, scale degree] notes over the whole loop;
      drums  one character a step (x a hit, . a rest), every `step` beats, repeated every bar.
    Notes that ring past the end sound again at the start, so the loop joins without a seam."""
    beat = 60.0 / music["tempo"]
    beats = music.get("beats", 4)
    bars = len(music["chords"])
    total = int(round(bars * beats * beat * RATE))
    mix = [0.0] * total
    scale = SCALES[music.get("scale", "major")]
    root = music["root"]
    rendered = {}

    def degree(d):
        return root + scale[d % len(scale)] + 12 * (d // len(scale))

    def chord_tone(bar, index):
        d = music["chords"][bar]
        return degree(d + 2 * (index % 3)) + 12 * (index // 3)

    def play(instrument, note, at_beats, length_beats, level, seed):
        seconds = length_beats * beat
        key = (instrument, note, seconds, seed)
        if key not in rendered:
            count = int(round(seconds * RATE)) if instrument not in ("kick", "snare", "hat", "drum") else int(0.4 * RATE)
            voices = instrument_voices(instrument, note, seconds, seed)
            rendered[key] = mix_voices(count / RATE, voices)
        first = int(round(at_beats * beat * RATE)) % total
        note = [x * level for x in rendered[key]]
        while note:
            piece, note = note[:total - first], note[total - first:]
            mix[first:first + len(piece)] = map(operator.add, mix[first:first + len(piece)], piece)
            first = 0

    for n, part in enumerate(music["parts"]):
        kind, instrument, level = part["kind"], part["instrument"], part.get("level", 0.3)
        octave = part.get("octave", 0)
        seed = 31 + n
        for bar in range(bars):
            start = bar * beats
            if kind == "chord":
                for index in range(3):
                    play(instrument, chord_tone(bar, index) + octave, start, beats, level, seed)
            elif kind == "bass":
                for at, length, index in part["notes"]:
                    play(instrument, chord_tone(bar, index) + octave, start + at, length, level, seed)
            elif kind == "arp":
                step = part.get("step", 0.5)
                for i, index in enumerate(part["tones"]):
                    play(instrument, chord_tone(bar, index) + octave, start + i * step, step * 1.5, level, seed)
            elif kind == "drums":
                step = part.get("step", 0.5)
                for i, c in enumerate(part["pattern"]):
                    if c == "x":
                        play(instrument, 0, start + i * step, step, level, seed + i)
            elif kind == "melody":
                if bar == 0:
                    for at, length, d in part["notes"]:
                        play(instrument, degree(d) + octave, at, length, level, seed)
            else:
                raise ValueError("unknown part kind %r" % kind)
    return normalise(mix, music.get("peak", 0.6))


# ---------------------------------------------------------------------------------------------
# Files, the manifest, the check and the listening index
# ---------------------------------------------------------------------------------------------

MANIFEST = os.path.join(HERE, "manifest.txt")
THUMB = (256, 192)  # a cell of the contact sheet (with a line of label below)


def image_kind(image):
    """Pictures are PNG files ("image"), or DDS textures ("texture") by their name."""
    return "texture" if image["file"].lower().endswith(".dds") else "image"


def sound_kind(sound):
    return "music" if sound["file"].lower().endswith(".mp3") else "sound"


def sound_floats(sound):
    """(channels, samples) of a sound; the samples of several channels are the same."""
    if "tones" in sound:
        return sound.get("channels", 2), tone_samples(sound)
    if "music" in sound:
        return 1, music_samples(sound["music"])
    return 1, effect_samples(sound)


def pcm_bytes(samples, channels):
    values = [round(x * 32767) for x in samples]
    if values and (max(values) > 32767 or min(values) < -32767):
        values = [max(-32767, min(32767, x)) for x in values]
    if channels == 2:
        values = [x for x in values for _ in (0, 1)]
    values = array.array("h", values)
    if sys.byteorder == "big":
        values.byteswap()
    return values.tobytes()


def wav_bytes(pcm, channels):
    fmt = struct.pack("<HHIIHH", 1, channels, RATE, RATE * 2 * channels, 2 * channels, 16)
    return (b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(pcm)) + b"WAVE"
            + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(pcm)) + pcm)


def level_db(samples):
    """(peak, RMS) in decibels below full scale."""
    if not samples:
        return -120.0, -120.0
    peak = max(abs(x) for x in samples)
    rms = math.sqrt(sum(x * x for x in samples) / len(samples))
    to_db = lambda v: 20 * math.log10(v) if v > 0 else -120.0
    return round(to_db(peak), 1), round(to_db(rms), 1)


def thumbnail(w, h, pixels):
    """The picture fitted into a cell of the contact sheet: every n-th pixel of a large one, a
    small one (a cursor, an icon) enlarged up to four times, pixel by pixel."""
    grow = max(1, min(4, THUMB[0] // w, THUMB[1] // h))
    if grow > 1:
        return [[p for p in pixels[y // grow] for _ in range(grow)] for y in range(h * grow)]
    scale = max(1, int(math.ceil(max(w / THUMB[0], h / THUMB[1]))))
    return [[pixels[y][x] for x in range(0, w, scale)] for y in range(0, h, scale)]


def make_entry(job):
    """Makes one file of the description in memory (run in a worker): its bytes (pictures and
    WAV files), its PCM (music, encoded later) and its manifest line."""
    kind, entry, want_thumb = job
    if kind == "imagery":
        return make_imagery(entry, want_thumb)
    if kind == "mesh":
        data = x_text(entry)
        parts = mesh_parts(entry)
        size = (sum(len(p[1]) for p in parts), sum(len(p[2]) for p in parts))
        return {"file": entry["file"], "kind": "mesh", "data": data,
                "line": "%s\tmesh\t%dx%d\t%s" % (entry["file"], size[0], size[1], hashlib.sha256(data).hexdigest())}
    if kind == "image":
        w, h, pixels = draw(entry)
        kind = image_kind(entry)
        data = dds_bytes(w, h, pixels, entry.get("format", "DXT5")) if kind == "texture" else png_bytes(w, h, pixels)
        result = {"file": entry["file"], "kind": kind, "data": data,
                  "line": "%s\t%s\t%dx%d\t%s" % (entry["file"], kind, w, h, hashlib.sha256(data).hexdigest())}
        if want_thumb:
            result["thumb"] = thumbnail(w, h, pixels)
        return result
    channels, samples = sound_floats(entry)
    pcm = pcm_bytes(samples, channels)
    frames = len(samples)
    result = {"file": entry["file"], "kind": sound_kind(entry), "channels": channels, "frames": frames,
              "line": "%s\t%s\t%dx%d\t%s" % (entry["file"], sound_kind(entry), channels, frames,
                                             hashlib.sha256(pcm).hexdigest()),
              "levels": level_db(samples)}
    result["data"] = wav_bytes(pcm, channels)
    return result


def read_file(path):
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return f.read()


def write_file(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


def read_manifest():
    lines = {}
    for line in (read_file(MANIFEST) or b"").decode("utf-8").splitlines():
        if line and not line.startswith("#"):
            lines[line.split("\t", 1)[0]] = line
    return lines


def looks_like_mp3(data):
    return bool(data) and (data[:3] == b"ID3" or (data[0] == 0xFF and data[1] & 0xE0 == 0xE0))


def encode_mp3(result, entry, path):
    if shutil.which("lame") is None:
        print("error: the MP3 encoder 'lame' is missing (scripts/install-deps.sh content)", file=sys.stderr)
        return False
    mode = "m" if result["channels"] == 1 else "j"
    bitrate = str(entry.get("bitrate", 48 if result["channels"] == 1 else 64))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with tempfile.TemporaryDirectory() as folder:
        wav = os.path.join(folder, "music.wav")
        write_file(wav, result["data"])
        subprocess.run(["lame", "--quiet", "-b", bitrate, "-m", mode, wav, path], check=True)
    return True


def music_up_to_date(r, manifest, on_disk):
    """Whether a music file holds what its entry makes now: encoders differ between versions, so
    this compares the samples the music was encoded from (kept in the manifest) and that the file
    is an MP3 at all."""
    return looks_like_mp3(on_disk) and manifest.get(r["file"]) == r["line"]


def imagery_up_to_date(r, manifest, on_disk):
    """Whether an imagery tile holds what its entry makes now: like music, by the pixels it was
    encoded from (kept in the manifest) and that the file is a JPEG at all."""
    return looks_like_jpeg(on_disk) and manifest.get(r["file"]) == r["line"]


def check(results, manifest, root):
    """The names of the files that differ from what the description makes now."""
    stale = []
    for r in results:
        path = os.path.join(root, r["file"])
        on_disk = read_file(path)
        if r["kind"] == "music":
            ok = music_up_to_date(r, manifest, on_disk)
        elif r["kind"] == "imagery":
            ok = imagery_up_to_date(r, manifest, on_disk)
        else:
            ok = on_disk == r["data"] and manifest.get(r["file"]) == r["line"]
        if not ok:
            stale.append(r["file"])
    return stale


def write(results, entries, manifest, root, complete):
    for r in results:
        path = os.path.join(root, r["file"])
        if r["kind"] == "music":
            if music_up_to_date(r, manifest, read_file(path)):
                continue  # the same samples: keep the encoded file as it is
            if not encode_mp3(r, entries[r["file"]], path):
                return False
        elif r["kind"] == "imagery":
            if not imagery_up_to_date(r, manifest, read_file(path)) and not encode_jpeg(r, path):
                return False
        elif read_file(path) != r["data"]:
            write_file(path, r["data"])
    lines = {} if complete else dict(manifest)
    lines.update((r["file"], r["line"]) for r in results)
    text = ("# Written by tools/content/make_content.py: one line a file of content.json: the file, its\n"
            "# kind, its size (pictures and textures: width x height; meshes: vertices x faces; sounds:\n"
            "# channels x frames) and the SHA-256 of the file or of the 16-bit samples the sound holds or\n"
            "# (music) was encoded from, or (imagery tiles) of the JPEG quality and the RGB pixels.\n"
            + "".join(lines[k] + "\n" for k in sorted(lines)))
    if read_file(MANIFEST) != text.encode("utf-8"):
        write_file(MANIFEST, text.encode("utf-8"))
    return True


# A 3 x 5 pixel font for the contact sheet's labels: each glyph five rows, one octal digit a row
# (4 the left pixel, 1 the right).
GLYPHS = dict(zip("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ./_-", (
    "75557 26227 71747 71717 55711 74717 74757 71222 75757 75717 "
    "25755 65656 74447 65556 74647 74644 74557 55755 72227 11157 55655 44447 57555 65555 75557 "
    "75744 75563 75655 74717 72222 55557 55552 55575 55255 55222 71247 00002 11244 00007 00700").split()))


def draw_text(sheet, x, y, text, ink=(240, 240, 240, 255)):
    """Text in the 3 x 5 font with its top left at (x, y), four pixels a character (upper case;
    characters without a glyph leave a gap)."""
    for ch in text.upper():
        for ry, digit in enumerate(GLYPHS.get(ch, "00000")):
            for rx in range(3):
                if int(digit) & (4 >> rx) and 0 <= y + ry < len(sheet) and 0 <= x + rx < len(sheet[0]):
                    sheet[y + ry][x + rx] = ink
        x += 4


def write_index(folder, results, entries, root):
    """The listening index (index.html) and the contact sheet of the pictures (contact_sheet.png)."""
    os.makedirs(folder, exist_ok=True)
    thumbs = [r for r in results if r["kind"] in ("image", "texture")]
    columns = 4
    rows = max(1, (len(thumbs) + columns - 1) // columns)
    pad, label = 8, 8
    sheet_w, sheet_h = columns * (THUMB[0] + pad) + pad, rows * (THUMB[1] + pad + label) + pad
    sheet = [[(48, 48, 48, 255)] * sheet_w for _ in range(sheet_h)]
    for i, r in enumerate(thumbs):
        ox = pad + (i % columns) * (THUMB[0] + pad)
        oy = pad + (i // columns) * (THUMB[1] + pad + label)
        for y, row in enumerate(r["thumb"]):
            for x, p in enumerate(row):
                # Transparent parts show on a checker pattern.
                under = (96, 96, 96, 255) if ((x // 8) + (y // 8)) % 2 else (160, 160, 160, 255)
                sheet[oy + y][ox + x] = blend(under, p, 1.0)
        # A sheet's cell grid (its "grid": cell width and height), with the cell numbers where
        # the cells are large enough to hold them.
        entry = entries[r["file"]]
        if "grid" in entry and r["thumb"]:
            k = len(r["thumb"][0]) / float(entry["size"][0])
            cw, ch = entry["grid"]
            across, down = entry["size"][0] // cw, entry["size"][1] // ch
            tw, th = len(r["thumb"][0]), len(r["thumb"])
            for c in range(across + 1):
                x = min(tw - 1, int(c * cw * k))
                for y in range(th):
                    sheet[oy + y][ox + x] = (255, 64, 160, 255)
            for c in range(down + 1):
                y = min(th - 1, int(c * ch * k))
                for x in range(tw):
                    sheet[oy + y][ox + x] = (255, 64, 160, 255)
            if cw * k >= 14 and ch * k >= 8:
                for n in range(across * down):
                    draw_text(sheet, ox + int((n % across) * cw * k) + 2, oy + int((n // across) * ch * k) + 2, str(n),
                              (255, 255, 255, 255))
        draw_text(sheet, ox, oy + THUMB[1] + 2, os.path.basename(r["file"]))
    write_file(os.path.join(folder, "contact_sheet.png"), png_bytes(sheet_w, sheet_h, sheet))

    def cell(text):
        return "<td>%s</td>" % html.escape(str(text))
    out = ["<!DOCTYPE html><html><head><meta charset='utf-8'><title>Vantorel content</title>",
           "<style>body{font-family:sans-serif}td,th{padding:2px 8px;text-align:left}"
           "tr:nth-child(even){background:#eee}</style></head><body>",
           "<h1>The game's content</h1><p>Made by tools/content/make_content.py from tools/content/content.json."
           " Levels are in dB below full scale.</p>",
           "<h2>Pictures</h2><p><img src='contact_sheet.png' alt='contact sheet'></p><ol>"]
    out += ["<li>%s (%s)</li>" % (html.escape(r["file"]), html.escape(r["line"].split("\t")[2])) for r in thumbs]
    out.append("</ol>")
    groups = {}
    for r in results:
        if r["kind"] in ("sound", "music"):
            groups.setdefault(os.path.dirname(r["file"]), []).append(r)
    for group in sorted(groups):
        out.append("<h2>%s</h2><table><tr><th>file</th><th>family</th><th>seconds</th><th>peak</th><th>RMS</th>"
                   "<th>use</th><th>listen</th></tr>" % html.escape(group))
        for r in sorted(groups[group], key=lambda r: r["file"]):
            e = entries[r["file"]]
            family = e.get("family") or ("music" if "music" in e else "tones")
            link = "file://" + urllib.request.pathname2url(os.path.abspath(os.path.join(root, r["file"])))
            out.append("<tr>" + cell(os.path.basename(r["file"])) + cell(family) + cell("%.2f" % (r["frames"] / RATE))
                       + cell(r["levels"][0]) + cell(r["levels"][1]) + cell(e.get("comment", ""))
                       + "<td><audio controls preload='none' src='%s'></audio></td></tr>" % html.escape(link))
        out.append("</table>")
    out.append("</body></html>\n")
    write_file(os.path.join(folder, "index.html"), "\n".join(out).encode("utf-8"))
    print("index: %s" % os.path.join(folder, "index.html"))


def job_kind(job):
    kind, entry, _ = job
    if kind == "imagery":
        return "imagery" if "tile" in entry else "image"
    return image_kind(entry) if kind == "image" else "mesh" if kind == "mesh" else sound_kind(entry)


def main(argv):
    parser = argparse.ArgumentParser(description="Makes the game's pictures and sounds from their description.")
    parser.add_argument("files", nargs="*", help="only these files of the description")
    parser.add_argument("--check", action="store_true", help="only compare: exit 1 when a file is out of date")
    parser.add_argument("--description", default=os.path.join(HERE, "content.json"))
    parser.add_argument("--data", default=ROOT, help="the data folder (default: the repository's data/)")
    parser.add_argument("--index", metavar="FOLDER", nargs="?", const=os.path.join(HERE, "..", "..", "build", "content-index"),
                        help="write the listening index and contact sheet there (default: build/content-index,"
                             " which git ignores)")
    parser.add_argument("--kind", choices=["image", "texture", "mesh", "sound", "music", "imagery"],
                        help="only the PNG pictures, the DDS textures, the meshes, the WAV sounds, the music or"
                             " the imagery tiles (the check in parts)")
    args = parser.parse_args(argv)
    with open(args.description, encoding="utf-8") as f:
        description = json.load(f)
    entries = {e["file"]: e for e in description.get("sounds", []) + description["images"] + description.get("meshes", [])}
    MESHES.update((e["file"], e) for e in description.get("meshes", []))
    IMAGES.update((e["file"], e) for e in description["images"])
    imagery = [job for e in description.get("imagery", []) for job in imagery_jobs(e)]
    entries.update((job["file"], job) for job in imagery)
    unknown = [name for name in args.files if name not in entries]
    if unknown:
        print("error: not in the description: %s" % ", ".join(unknown), file=sys.stderr)
        return 2
    outside = [name for name in entries if os.path.isabs(name) or os.path.normpath(name).startswith("..")]
    if outside:
        print("error: files outside the data folder: %s" % ", ".join(outside), file=sys.stderr)
        return 2
    wanted = set(args.files)
    jobs = [("image", e, bool(args.index)) for e in description["images"] if not wanted or e["file"] in wanted]
    jobs += [("sound", e, False) for e in description.get("sounds", []) if not wanted or e["file"] in wanted]
    jobs += [("mesh", e, False) for e in description.get("meshes", []) if not wanted or e["file"] in wanted]
    jobs += [("imagery", e, bool(args.index)) for e in imagery if not wanted or e["file"] in wanted]
    if args.kind:
        jobs = [j for j in jobs if job_kind(j) == args.kind]
    unreadable = []
    if args.check:
        # Music that is missing or no MP3 is out of date whatever its samples: not made again.
        unreadable = [j[1]["file"] for j in jobs if j[0] == "sound" and sound_kind(j[1]) == "music"
                      and not looks_like_mp3(read_file(os.path.join(args.data, j[1]["file"])))]
        jobs = [j for j in jobs if j[1]["file"] not in unreadable]
    # The long jobs first, spread over a few processes.
    jobs.sort(key=lambda j: -(j[1]["size"][0] * j[1]["size"][1] / 20000 if j[0] == "image"
                              else 50 if j[0] == "imagery" else 1))
    try:
        if len(jobs) > 1:
            with multiprocessing.get_context("fork").Pool(min(4, os.cpu_count() or 1)) as pool:
                results = pool.map(make_entry, jobs, chunksize=1)
        else:
            results = [make_entry(j) for j in jobs]
    except (KeyError, TypeError, ValueError, IndexError, OSError) as e:
        # A description entry that lacks a key or holds a value of the wrong kind.
        print("error: the description cannot be made: %s: %s" % (type(e).__name__, e), file=sys.stderr)
        return 2
    manifest = read_manifest()
    if args.index:
        write_index(args.index, results, entries, args.data)
        return 0
    if args.check:
        stale = unreadable + check(results, manifest, args.data)
        if not wanted:
            # A manifest line that the description no longer makes is stale too.
            listed = {r["file"] for r in results} | set(unreadable)
            kind_of = lambda line: line.split("\t")[1] if line.count("\t") >= 3 else None
            stale += sorted(name for name, line in manifest.items()
                            if name not in listed and (not args.kind or kind_of(line) == args.kind))
        for name in stale:
            print("error: %s is missing or out of date (run tools/content/make_content.py)" % name, file=sys.stderr)
        if stale:
            return 1
    elif not write(results, entries, manifest, args.data, not wanted and not args.kind):
        return 1
    count = lambda *kinds: sum(1 for r in results if r["kind"] in kinds)
    print("content: %d images, %d textures, %d meshes, %d sounds, %d imagery tiles"
          % (count("image"), count("texture"), count("mesh"), count("sound", "music"), count("imagery")))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
