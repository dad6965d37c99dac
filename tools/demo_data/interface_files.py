"""The interface's files (styles, layouts, fonts) and the data folder's read-me.

Written by tools/make_demo_data.py, which runs every writer in turn."""

import os

from demo_data.world_plan import LANGUAGE, MAP_NAME, MAP_PLAN
from demo_data.data_files import DataFile, Hex, Raw, positional
from demo_data.map_description import IMAGE_MAP
from demo_data.interface_kit import BITMAPS, BITMAP_COUNT, LAYOUTS, STYLES, STYLE_COUNT, bitmap_row


def write_layout_file(name, screens):
    f = DataFile("HAPS/%s.HAPX" % name)
    f.comment("Layouts written by tools/make_demo_data.py from its LAYOUTS table; the layout\n"
              "editor rewrites them in its own form.")
    for hapname, notes, root, *screen_keys in screens:
        keys = {"autorefresh": 0, "bpopupmenu": 0, **(screen_keys[0] if screen_keys else {})}
        f.blank()
        f.header("HAPS", 0)
        f.key("hapname", hapname)
        f.key("autorefresh", keys["autorefresh"])
        f.key("bpopupmenu", keys["bpopupmenu"])
        for k in ("defaultparhap", "defaultparob"):
            if keys.get(k):
                f.key(k, keys[k])
        f.key("buildnotes", notes)
        order = []

        def number(o, parent):
            order.append((o, len(order) + 1, parent))
            mine = len(order)
            for child in o["children"]:
                number(child, mine)
        number(root, 0)
        for o, sysuse, syspar in order:
            f.blank()
            f.header("HAPOB", o["type"])
            f.key("obName", o["name"])
            f.key("obSysuse", sysuse)
            f.key("obFlags", Hex(o["flags"]))
            f.key("obState", Hex(o["state"]))
            f.key("obStyle", o["style"])
            f.key("obUdef", o["udef"])
            f.key("obAction", o["action"])
            f.key("obData", o["data"])
            if o.get("fmt"):
                f.key("obDatafmt", o["fmt"])
            if o.get("xc"):
                f.key("obUdefxc", *o["xc"])
            f.key("obRect", *o["rect"])
            f.key("obSyspar", syspar)
            f.key("hapname", hapname)
            for k, v in o["keys"].items():
                if isinstance(v, tuple):
                    f.key(k, *v)
                else:
                    f.key(k, v if v != "" else Raw('""'))
    f.write()


def write_interface():
    f = DataFile("INI/Styles.CSV")
    f.comment("Interface styles: fill kind, three frame thicknesses, nine colour words (ARGB), font slot.\n"
              "Then the bitmap table: texture page, three values, four rectangles.\n"
              "Written by tools/make_demo_data.py.")
    positional(f, "OBSTYLES", [STYLES.get(i, STYLES[0]) for i in range(STYLE_COUNT)])
    positional(f, "BITMAPS", [bitmap_row(BITMAPS.get(i, (0, 0, 0, 0))) for i in range(BITMAP_COUNT)])
    f.write()

    for name, screens in LAYOUTS.items():
        write_layout_file(name, screens)
    # The cache preloads its layouts once; each game's start and end empties the layout registry,
    # after which a cached layout is found again by reading its own file.
    for entry in LAYOUTS["HAPCACHE"]:
        if entry[0] not in LAYOUTS:
            write_layout_file(entry[0], [entry])

    f = DataFile("Localize/%s/FONTS/FONTINFO.FONT" % LANGUAGE)
    f.comment("Bitmap fonts: slot 0 the body font, slot 1 the title font, slot 2 the body font's image\n"
              "again (it shares slot 0's texture). FONTWIDTH gives the rectangle of each byte's glyph\n"
              "(x, y, width, height in image pixels; glyph 0's height is the line height). The images\n"
              "and the rectangles come from one layout (tools/content: font_glyphs.txt, the \"font\"\n"
              "entries of content.json). Written by tools/make_demo_data.py.")
    for slot, image, name in FONTS:
        font = font_entry(image)
        rects = font_glyph_rects(font)
        f.blank()
        f.header("FONTS", slot)
        f.key("fontimage", image)
        f.key("fontname", name)
        f.key("fontheight", font["cell"][1])
        f.key("fontflags", Hex(0))
        f.key("fonttexwidth", font["size"][0])
        f.key("fonttexheight", font["size"][1])
        f.key("fonttexscale", 1.0)
        f.key("fonttexoffsetx", 0.0)
        f.key("fonttexoffsety", 0.0)
        f.end()
        positional(f, "FONTWIDTH", rects, slot)
    f.write()


# The font slots: (slot, image, name). The images are drawn by the content tool.
FONTS = ((0, "FONTBODY", "Reach Sans"), (1, "FONTTITLE", "Reach Sans Display"), (2, "FONTBODY", "Reach Sans Labels"))
FONT_GLYPH_LINES = 256


def content_tool():
    """The content tool as a module: the font images and the glyph rectangles share its layout."""
    import importlib.util
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "make_content.py")
    spec = importlib.util.spec_from_file_location("make_content", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def font_entry(image):
    """The "font" parameters of the content tool's picture of a font image, with its size."""
    import json
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "content.json")
    with open(path, encoding="utf-8") as f:
        images = json.load(f)["images"]
    want = "Localize/%s/FONTS/%s.PNG" % (LANGUAGE, image)
    entry = next(e for e in images if e["file"] == want)
    return dict(entry["font"], size=entry["size"])


def font_glyph_rects(font):
    """The 256 FONTWIDTH lines (x, y, width, height) of a font; bytes without a glyph are empty."""
    layout = content_tool().font_layout(font)
    rects = []
    for code in range(FONT_GLYPH_LINES):
        x, y, w, h = layout[code][:4] if code in layout else (0, 0, 0, 0)
        rects.append((float(x), float(y), float(w), float(h)))
    return rects


def write_readme():
    f = DataFile("MAPS/README.txt")
    f.lines = [
        "MAPS holds the maps of the game: <name>.MAPX (the hex map, written by the map editor or",
        "by the map generator in tools/) and <name>.OOF (its facility list).",
        "",
        "Solvane.MAPX, the demo map (%d x %d hexes, two continents, six regions), is written by" % (MAP_PLAN["width"], MAP_PLAN["height"]),
        "the map generator tools/make_demo_map.cpp from Solvane.mapdesc, which",
        "tools/make_demo_data.py writes from MAP_PLAN and MAP_DETAIL. After changing either, run",
        "the script, then the generator (build/<preset>/bin/make-demo-map).",
    ] + image_map_readme_lines()
    f.write()


def image_map_readme_lines():
    return [
        "",
        "%s.MAPX is the same map with its ground drawn from imagery (header flag bit 0:" % IMAGE_MAP,
        "GRAPHICS\\Imagery\\%s.PNG and the tiles W<column><row>.JPG beside it), written by the same" % IMAGE_MAP,
        "run of the generator (the description's variant line). Run it with --hexes",
        "tools/content/imagery/%s.hexes to list each hex's terrain too, then" % MAP_NAME,
        "tools/content/make_content.py, which draws that imagery from the list.",
    ]


# ---------------------------------------------------------------------------------------------
