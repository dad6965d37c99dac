#!/usr/bin/env python3
"""Writes the demo world in data/: the Solvane Reach, a small invented archipelago.

The game reads the files this script writes (they are committed); nobody needs to run it. Run it
after changing the world here; it rewrites every file it owns and then checks them:

    tools/make_demo_data.py            # write data/ and check it
    tools/make_demo_data.py --check    # only check the files already in data/

The check parses the written files the way the game's sectioned reader does and verifies, for every
positional section, that each line holds exactly the section's leading values and columns, that
every value fits its column type, and that keyed sections use only known keys with no more values
than the key takes. It also checks the references between tables (classes, techs, spotting rows,
regions, news templates) and the ranges the record handlers enforce.

The world (also importable by other tools, such as the map generator, from WORLD and MAP_PLAN):

    The Solvane Reach: a western continent (Solvane Main) and an eastern chain of islands (the
    Ostrel Isles) across a sound. Six regions plus the world organisation:

    id    slot  name                  continent  theatre  capital
    0     0     Concord of the Reach  -          -        -             (world organisation)
    101   1     Velmora               1          1        Asterhold     (18, 28)
    102   2     Drunmark              1          1        Brannoch      (30, 12)
    103   3     Quessaly              1          1        Tirn Ammar    (28, 46)
    104   4     Ostrel                2          2        Marrowport    (58, 26)
    105   5     Yarrowind             2          2        Fennick Reach (74, 46)
    106   6     Skellan Isles         2          2        Corvale       (83, 12)   (colony of 104)

    Slots follow increasing region id, so the ids above get slots 1 to 6 in a new game.
"""

import os
import sys
import textwrap

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data"))

# ---------------------------------------------------------------------------------------------
# The world plan
# ---------------------------------------------------------------------------------------------

MAP_NAME = "Solvane"          # MAPS\Solvane.MAPX (made by the map generator), MAPS\Solvane.OOF
DATA_SET = "Solvane"          # INI\Solvane.INI, named by inclfile: and re-read after a saved game
WORLD_FILE = "SolvaneWorld"   # INI\SolvaneWorld.INI, the world's fixed tables, read once per load
TEXT_FILE = "SolvaneText"     # Localize\LOCALEN\SolvaneText.CSV, the world's English texts
SCENARIO = "Solvane"          # SCENARIO\VESKAR\Solvane.Scenario
LANGUAGE = "LOCALEN"          # the default language folder

START = (2031, 4, 1)          # the scenario's start date
TUTORIAL_WORLD = "Brennoch"   # the tutorials' world: its prepared game is copied to Cache\Brennoch
TUTORIAL_START = (2019, 12, 31)
SPRINT = "SolvaneSprint"       # the demo's world with its term ending a week on: a whole game in days
SPRINT_END = (2031, 4, 8)
# Victory condition 4: when the end date comes (50 years on, gamelength 0), the highest total
# score wins; its news template is 1612 + 4.
VICTORY_CONDITION = 4
VICTORY_NEWS_BASE = 1612
LEADER_OPENING_NEWS = 499
YEAR0 = 1900                  # class and tech years are counted from here

# Map plan for the map generator: a 96 x 64 hex map that does not wrap east-west, in offset
# coordinates (x column, y row). Land is the union of the ellipses (centre x, centre y, radius x,
# radius y): hex (x, y) is land when ((x - cx) / rx)^2 + ((y - cy) / ry)^2 < 1 for one of them
# (is_land below). A land hex belongs to the region whose capital or city on the same continent
# is nearest, and its theatre is its continent's. Capitals and cities are urban hexes. Every hex
# named below (capitals, cities, facility and unit hexes) is land of its region, and the hexes of
# dockyards touch the sea (the check verifies both).
MAP_PLAN = {
    "width": 96,
    "height": 64,
    "hexScale": 16,
    "continents": {
        1: {"name": "Solvane Main", "theatre": 1,
            "land": [(26, 30, 17, 24), (16, 22, 9, 10), (32, 46, 12, 9), (30, 12, 12, 7)]},
        2: {"name": "Ostrel Isles", "theatre": 2,
            "land": [(66, 25, 9, 7), (74, 46, 8, 6), (86, 12, 4, 3), (90, 20, 3, 2)]},
    },
    # High ground (terrain 16..18) and other features inside the land.
    "uplands": [(30, 24, 6, 5), (68, 23, 3, 2)],
    "mountains": [(31, 24, 3, 2)],
    "woodland": [(12, 36, 5, 4), (38, 14, 4, 3), (76, 44, 3, 2)],
    "wetland": [(22, 54, 5, 2)],
    "lakes": [(22, 34, 2, 1)],
}

# Regions of the scenario. Fields named as the CVP keys they fill.
REGIONS = [
    {"id": 101, "name": "Velmora", "prefix": "Republic of", "alt": ["Velmoran Republic", "Velmora", "Free Velmora"],
     "continent": 1, "theatre": 1, "govtype": 1, "flag": 1, "color": 0xFF2E7D4F,
     "capital": ("Asterhold", 18, 28), "cities": [("Lusk Ferry", 12, 34), ("Orrin Gate", 20, 20)],
     "pop": 14.2, "treasury": 2200.0, "debt": 0.45, "tech": 131.0, "gdpc": 31000.0,
     "civ": 0.62, "mil": 0.55, "politic": 0.2, "avail": "AB", "sphere": 0.5, "civsphere": 0.4,
     "influence": [(1, 0.6), (3, 0.3), (4, 0.5)], "defcon": 1, "wm": 1,
     "adjective": "Velmoran", "people": "Velmorans",
     "about": "A river republic on the western plains of Solvane Main, proud of its courts and its harvests.",
     "motto": "Law before the river"},
    {"id": 102, "name": "Drunmark", "prefix": "Kingdom of", "alt": ["Drunmark Crown", "Drunmark", "Northern Marches"],
     "continent": 1, "theatre": 1, "govtype": 2, "flag": 2, "color": 0xFF8C2F39,
     "capital": ("Brannoch", 30, 12), "cities": [("Harl", 22, 14), ("Stannow", 38, 10)],
     "pop": 11.6, "treasury": 1400.0, "debt": 0.62, "tech": 127.0, "gdpc": 24500.0,
     "civ": 0.51, "mil": 0.68, "politic": -0.3, "avail": "AB", "sphere": -0.5, "civsphere": -0.2,
     "influence": [(1, 0.4), (3, 0.7)], "defcon": 2, "wm": 1,
     "adjective": "Drunmarker", "people": "Drunmarkers",
     "about": "A northern crown of mines and fortresses whose kings still ride the border every spring.",
     "motto": "Iron keeps the hearth"},
    {"id": 103, "name": "Quessaly", "prefix": "Commonwealth of", "alt": ["Quessalian Commonwealth", "Quessaly", "Southern Shore"],
     "continent": 1, "theatre": 1, "govtype": 1, "flag": 3, "color": 0xFFD9A441,
     "capital": ("Tirn Ammar", 28, 46), "cities": [("Ossery", 36, 42), ("Wend", 22, 52)],
     "pop": 9.3, "treasury": 950.0, "debt": 0.38, "tech": 124.0, "gdpc": 19800.0,
     "civ": 0.58, "mil": 0.47, "politic": 0.1, "avail": "AB", "sphere": 0.35, "civsphere": 0.3,
     "influence": [(1, 0.5), (4, 0.6)], "defcon": 1, "wm": 1,
     "adjective": "Quessalian", "people": "Quessalians",
     "about": "Orchards, oil wells and a long southern shore; Quessaly trades with everyone and trusts no one.",
     "motto": "The harvest is shared"},
    {"id": 104, "name": "Ostrel", "prefix": "Federation of", "alt": ["Ostrel Commonwealth", "Ostrel", "The Sound Isles"],
     "continent": 2, "theatre": 2, "govtype": 3, "flag": 4, "color": 0xFF2F5C9E,
     "capital": ("Marrowport", 58, 26), "cities": [("Keeve", 70, 22)],
     "pop": 7.8, "treasury": 1800.0, "debt": 0.51, "tech": 133.0, "gdpc": 33500.0,
     "civ": 0.60, "mil": 0.58, "politic": 0.3, "avail": "AC", "sphere": 0.6, "civsphere": 0.5,
     "influence": [(2, 0.8), (4, 0.4)], "defcon": 1, "wm": 1,
     "adjective": "Ostreline", "people": "Ostrelines",
     "about": "A seafaring federation whose dockyards build the fastest hulls of the Reach.",
     "motto": "The tide answers"},
    {"id": 105, "name": "Yarrowind", "prefix": "Free State of", "alt": ["Yarrowind Free State", "Yarrowind", "Windward Isle"],
     "continent": 2, "theatre": 2, "govtype": 5, "flag": 5, "color": 0xFF7A4C9A,
     "capital": ("Fennick Reach", 74, 46), "cities": [("Calder Bay", 67, 48)],
     "pop": 4.1, "treasury": 420.0, "debt": 0.71, "tech": 121.0, "gdpc": 15200.0,
     "civ": 0.44, "mil": 0.61, "politic": -0.4, "avail": "AC", "sphere": -0.3, "civsphere": -0.1,
     "influence": [(2, 0.6), (3, -0.4)], "defcon": 2, "wm": 0,
     "adjective": "Yarrowinder", "people": "Yarrowinders",
     "about": "A windswept island of fishing towns, ruled by a council that remembers every old quarrel.",
     "motto": "Hold fast"},
    {"id": 106, "name": "Skellan Isles", "prefix": "the", "alt": ["Skellan Protectorate", "Skellan Isles", "The Skerries"],
     "continent": 2, "theatre": 2, "govtype": 6, "flag": 6, "color": 0xFF4FA3A5,
     "capital": ("Corvale", 83, 12), "cities": [],
     "pop": 0.9, "treasury": 60.0, "debt": 0.2, "tech": 120.0, "gdpc": 21000.0,
     "civ": 0.55, "mil": 0.40, "politic": 0.0, "avail": "AC", "sphere": 0.4, "civsphere": 0.3,
     "influence": [(2, 0.7)], "defcon": 1, "wm": 1, "parent": 104,
     "adjective": "Skellish", "people": "Skellanders",
     "about": "Rocky isles of lighthouses and seabirds, governed from Marrowport since the Compact of the Sound.",
     "motto": "Light for the lost"},
]

WORLD = {"map": MAP_PLAN, "regions": REGIONS, "start": START}


def is_land(x, y):
    for cont in MAP_PLAN["continents"].values():
        for cx, cy, rx, ry in cont["land"]:
            if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 < 1.0:
                return True
    return False


def neighbours(x, y):
    """The six neighbours of an offset hex (columns of odd x sit half a hex lower)."""
    dx = (-1, 0, 1, -1, 0, 1)
    dy_even = (-1, -1, -1, 0, 1, 0)
    dy_odd = (0, -1, 0, 1, 1, 1)
    dy = dy_odd if x % 2 else dy_even
    return [(x + dx[d], y + dy[d]) for d in range(6)]


def continent_of(x, y):
    for number, cont in MAP_PLAN["continents"].items():
        for cx, cy, rx, ry in cont["land"]:
            if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 < 1.0:
                return number
    return 0


def owner_of(x, y):
    """The region a land hex belongs to under the plan (nearest capital or city seed)."""
    cont = continent_of(x, y)
    best, best_d = 0, None
    for r in REGIONS:
        if r["continent"] != cont:
            continue
        for _name, sx, sy in [r["capital"]] + r["cities"]:
            d = (sx - x) ** 2 + (sy - y) ** 2
            if best_d is None or d < best_d:
                best, best_d = r["id"], d
    return best

CONTINENTS = [(1, "Solvane Main", 1), (2, "Ostrel Isles", 2)]

# Theatres: index, name, second name, city-class base, reference hex, ordering value.
CITY_CLASS_BASE = 20000
THEATRES = [
    (1, "Solvane Main", "Western theatre", CITY_CLASS_BASE, (28, 30), 1),
    (2, "Ostrel Sound", "Eastern theatre", CITY_CLASS_BASE, (66, 25), 2),
]

# The eleven products (0..10); their English names are in Variables.INI.
PRODUCTS = ["Grain", "Timber", "Stone", "Petroleum", "Coal", "Ore", "Alloys", "Electricity",
            "Consumer goods", "Machinery", "Military supplies"]

# ---------------------------------------------------------------------------------------------
# Value formatting
# ---------------------------------------------------------------------------------------------


class Hex(int):
    """An unsigned value written as 0x..., as the game writes hex fields."""


class Raw(str):
    """Text written as it stands (an empty field, for instance)."""


def fmt_float(x):
    s = "%.6f" % float(x)
    s = s.rstrip("0")
    return s + "0" if s.endswith(".") else s


def fmt(v):
    if isinstance(v, Raw):
        return str(v)
    if isinstance(v, str):
        if '"' in v or "\n" in v or "\r" in v:
            raise ValueError("text may not hold quotes or line breaks: %r" % v)
        return '"%s"' % v
    if isinstance(v, Hex):
        return "0x%X" % int(v)
    if isinstance(v, bool):
        return "1" if v else "0"
    if isinstance(v, int):
        return str(v)
    if isinstance(v, float):
        return fmt_float(v)
    raise TypeError(v)


def row(*values):
    return ", ".join(fmt(v) for v in values)


class DataFile:
    """One sectioned text file, built line by line."""

    def __init__(self, path):
        self.path = path
        self.lines = []

    def comment(self, text=""):
        for line in text.split("\n"):
            indent = line[:len(line) - len(line.lstrip())]
            for part in textwrap.wrap(line, 92, subsequent_indent=indent + "  ") or [""]:
                self.lines.append(("// " + part).rstrip())

    def blank(self):
        self.lines.append("")

    def header(self, name, number=None):
        self.lines.append("&&%s" % name if number is None else "&&%s %d" % (name, number))

    def end(self):
        # Closes the open section, so that comments and blank lines after it are not read as
        # lines of a positional section.
        self.lines.append("&&END")

    def key(self, key, *values):
        self.lines.append("%s\t%s" % (key, row(*values)) if values else key)

    def line(self, *values):
        self.lines.append(row(*values))

    def raw(self, text):
        self.lines.append(text)

    def write(self):
        full = os.path.join(ROOT, self.path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", newline="\n", encoding="ascii") as f:
            f.write("\n".join(self.lines) + "\n")


def positional(f, name, rows, number=None, notes=None):
    """A positional section whose every line is a record. Only sections whose leading id rejects
    a comment line (COMMENT_SAFE) may carry notes: one comment line before each row."""
    f.header(name, number)
    for i, r in enumerate(rows):
        if notes:
            assert name in COMMENT_SAFE, name
            f.comment(notes[i])
        f.line(*r)
    f.end()


# ---------------------------------------------------------------------------------------------
# Unit classes
# ---------------------------------------------------------------------------------------------

# UNITS descriptors in order: (field, type, count). Types: s text, b byte, u16, i16, i int,
# h hex, f float, bit (one column per mask of the given list).
CLASS_FLAG_MASKS = [0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x100, 0x400, 0x800, 0x2000,
                    0x10000, 0x20000, 0x40000, 0x80000, 0x100000, 0x200000, 0x400000, 0x800000,
                    0x1000000, 0x2000000, 0x4000000, 0x8000000, 0x10000000, 0x20000000,
                    0x40000000, 0x80000000]
CLASS_FLAG2_MASKS = [0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800,
                     0x1000, 0x2000, 0x10000, 0x20000, 0x40000, 0x80000, 0x100000, 0x1000000,
                     0x2000000, 0x4000000, 0x8000000, 0x10000000]

UNIT_FIELDS = [
    ("name", "s", 1), ("kind", "b", 1), ("picture", "u16", 1), ("intro", "b", 1),
    ("retire", "b", 1), ("rarity", "b", 1), ("unitType", "b", 1), ("group", "b", 1),
    ("reaction", "b", 1), ("signature", "b", 1), ("hosting", "b", 1), ("avail", "s", 1),
    ("baseQuantity", "u16", 1), ("personnel", "u16", 1), ("successor", "u16", 1),
    ("successor2", "u16", 1), ("d16", "u16", 1), ("d17", "u16", 1), ("speed", "u16", 1),
    ("cargo", "u16", 1), ("sensors", "u16", 2), ("prereqs", "u16", 2), ("buildTime", "f", 1),
    ("baseCost", "f", 1), ("materialA", "f", 1), ("product6Cost", "f", 1), ("materialB", "f", 1),
    ("levelWeight", "f", 1), ("lift", "f", 1), ("range", "f", 1), ("warhead", "f", 1),
    ("fuel", "f", 1), ("supplyUse", "f", 1), ("supplies", "f", 1), ("attack", "u16", 9),
    ("defence", "u16", 4), ("ranges", "f", 4), ("flags", "bit", CLASS_FLAG_MASKS),
    ("flags2", "bit", CLASS_FLAG2_MASKS), ("carrierMask", "b", 1), ("cargoWeight", "b", 1),
    ("popThreshold", "f", 1), ("complexKinds", "b", 1), ("facilityRole", "b", 1),
    ("fortification", "b", 1), ("d95", "b", 1), ("outputEffect", "b", 1),
    ("garrisonSize", "b", 1), ("d98", "b", 1), ("d99", "b", 1), ("passage", "b", 1),
    ("railPassage", "b", 1), ("inputMask", "u16", 1), ("linked", "u16", 2),
    ("hostedTypes", "h", 1), ("sounds", "b", 6), ("d106", "b", 4),
]

# Class flag bits used below.
CF_FACILITY, CF_MISSILE, CF_AREA_FIRE = 0x1, 0x2, 0x4
CF_AIR_BASE = 0x100            # an air base when a facility
CF_AMPHIBIOUS = 0x400000       # moves at the lower of its own and class 14 values; takes landing craft 20305
CF_ENGINEER = 0x8000000
CF_LANDS_ON_CARRIERS = 0x100000
CF2_OUTPUT, CF2_NO_LEND, CF2_PORT, CF2_BASE = 0x1, 0x2, 0x8, 0x10
CF2_INDUSTRY, CF2_CITY, CF2_LINEAR, CF2_LINEAR_MARK = 0x20, 0x40, 0x80, 0x100
CF2_COMPLEX, CF2_ONE_PER_HEX = 0x1000, 0x2000
CF2_LONG_RANGE, CF2_NOT_ORDERABLE, CF2_START_DESIGN, CF2_NO_RESEARCH = 0x100000, 0x1000000, 0x2000000, 0x4000000

# Military classes (UnitClass::kind, 0..21) and unit types (0..7: 0..2 army, 3..5 air, 6 navy,
# 7 submarine). The kind groups follow the AI's branch masks: land 0..6, air 7 and 9..14,
# missiles 8, sea 15..20.
KINDS = ["Infantry", "Armour", "Artillery", "Reconnaissance", "Engineers", "Air defence",
         "Land transport", "Attack helicopters", "Missiles", "Fighters", "Bombers", "Multirole aircraft",
         "Drones", "Maritime patrol", "Air transport", "Frigates", "Destroyers", "Cruisers",
         "Carriers", "Submarines", "Transport ships", "Special forces"]
# Default strength of a unit of each kind (WMDATA battstrdefault).
KIND_STRENGTH = [600, 45, 24, 30, 300, 18, 60, 12, 1, 12, 8, 12, 10, 4, 6, 1, 1, 1, 1, 1, 1, 60]
LAND_KINDS, AIR_KINDS, SEA_KINDS, MISSILE_KINDS = 0x7F, 0x7E80, 0x1F8000, 0x100

# Movement classes (UnitClass::group, the columns of TerrainType::classValues). Some columns have
# rules of their own in the game: 10 moves by sea (ships and submarines: sea access, the harbours'
# rail values, the sea level flood), 12 and 13 fly over water nobody owns whatever their access,
# 14 holds the values a coastal mover (class flag 0x400000) may take instead of its own and the
# road values of the level flood, 15 takes every passage value a facility lends. The others are
# land movers alike.
MOVE = {"foot": 0, "wheeled": 1, "tracked": 2, "hover": 3, "landing": 8, "ship": 10,
        "fixedwing": 12, "rotary": 13, "coastal": 14, "road": 15}

# Spotting rows (SPOTTING): index, name, range in map units (16 per hex), strength.
SPOTTING = [
    (1, "Eyes and binoculars", 40.0, 10),
    (2, "Field optics", 64.0, 20),
    (3, "Ground surveillance radar", 128.0, 30),
    (4, "Air search radar", 480.0, 40),
    (5, "Hull sonar", 80.0, 30),
    (6, "Towed sonar array", 160.0, 40),
    (7, "Surface search radar", 320.0, 35),
    (8, "Signals intercept", 640.0, 15),
    # Fire-control sets of the design panels' classes: their value above 200 is the reach figure.
    (9, "Fire-control radar", 96.0, 400),
    (10, "Targeting pod", 48.0, 320),
]


# Class speeds below are written as road speeds in km/h; the UNITS column holds them times
# SPEED_SCALE. The game moves a unit's marker at speed x 12 / hexScale hexes a day (times the
# lengthFactor, 1 on the 16-unit hexes of our maps) and divides that by the step minutes of the hex
# it leaves, so a step takes its face-value minutes at a column speed of 1,920 (48 km/h here) and
# proportionally longer for slower classes: an armoured regiment (26 km/h) crosses lowland (40)
# in 74 minutes and a forest (110) in 203; a line infantry brigade (12 km/h) crosses lowland (60)
# in 4 hours. At the raw km/h every step took 40 times as long (armour two days a hex). The speed
# changes nothing else: a class without a range column uses no fuel on the move, and one with a
# range burns fuel in proportion to its speed, so its range in hexes stays.
SPEED_SCALE = 40


class UnitClassRow:
    def __init__(self, cid, name, description, **values):
        self.id = cid
        self.description = description
        self.v = {f: ([0] * c if isinstance(c, int) and c > 1 else 0) for f, t, c in UNIT_FIELDS}
        self.v.update(name=name, avail="*")
        for k, val in values.items():
            if k not in self.v:
                raise KeyError("unknown UNITS field %s" % k)
            self.v[k] = val
        self.v["speed"] *= SPEED_SCALE

    def columns(self):
        out = []
        for field, typ, count in UNIT_FIELDS:
            val = self.v[field]
            if typ == "bit":
                unknown = val & ~sum(count)
                if unknown:
                    raise ValueError("class %d: flag bits 0x%X have no column" % (self.id, unknown))
                out += [1 if val & m else 0 for m in count]
            elif count > 1:
                if len(val) != count:
                    raise ValueError("class %d: %s takes %d values" % (self.id, field, count))
                out += [float(x) if typ == "f" else x for x in val]
            elif typ == "f":
                out.append(float(val))
            elif typ == "h":
                out.append(Hex(val))
            else:
                out.append(val)
        return out


def year(y):
    return y - YEAR0


def combat(name, cid, kind, unit_type, group, description, **v):
    base = dict(kind=kind, unitType=unit_type, group=group, baseQuantity=KIND_STRENGTH[kind],
                flags2=CF2_START_DESIGN)
    base.update(v)
    return UnitClassRow(cid, name, description, **base)


def facility(name, cid, description, flags=0, flags2=0, **v):
    base = dict(kind=0, unitType=0, baseQuantity=1, flags=CF_FACILITY | flags,
                flags2=flags2, avail="*")
    base.update(v)
    return UnitClassRow(cid, name, description, **base)


# Unit models (PICNUMS): picture p draws mesh "GRAPHICS\\MESHES\\UNIT%03d.x" number p, as one part
# (every subset, the pair's first texture) or in the parts of MODEL_PARTS, textured by
# "UNIT%03d.tga" (the file UNIT%03d.DDS of the meshes folder) or by the region skins
# UNIT%03d<letter>.DDS, which every part of the picture takes, its second mesh's too; the content tool
# (tools/content/content.json) makes the meshes, textures and skins of the same numbers. A unit's
# drawn size is its kind's scale x the picture scale x 30; a facility's has no factor 30.
# (picture, what it shows, picture scale)
MODELS = [(1, "infantry", 0.8), (2, "armour", 0.8), (3, "gun", 0.8), (4, "helicopter", 0.8),
          (5, "aircraft", 0.8), (6, "missile", 0.8), (7, "ship", 5.0), (8, "submarine", 5.0),
          (9, "facility", 4.0), (10, "city", 12.0)]
KIND_PICTURES = {0: 1, 4: 1, 21: 1, 1: 2, 3: 2, 6: 2, 2: 3, 5: 3, 7: 4, 8: 6, 19: 8}


def class_picture(c):
    """The picture a class is drawn with: by its kind, facilities as buildings or cities."""
    if c.v["flags"] & CF_FACILITY:
        return 10 if c.v["flags2"] & (CF2_CITY | CF2_COMPLEX) else 9
    kind = c.v["kind"]
    if kind in KIND_PICTURES:
        return KIND_PICTURES[kind]
    return 7 if kind >= 15 else 5


# Pictures of several parts: (mesh subset or 15 for all, part flags, second flags, part kind) a
# part, with the picture's second mesh and its texture (the third texture name; the first stays
# UNIT%03d.tga). Part flags: 0x80 the part is drawn, 0x40 it is of the second mesh, 0x20 it turns
# by the unit's heading as well; second flags: 0x10 drawn only while the camera is tilted. A part
# that turns stands on the model's middle, as the turn is about it. The subsets are the Mesh
# blocks of the model's file, in order (tools/content/content.json).
PART, SECOND_MESH, TURNS = 0x80, 0x40, 0x20
TILTED_ONLY = 0x10
MODEL_PARTS = {
    2: ([(0, PART, 0, 0), (1, PART, 0, 0), (2, PART | TURNS, 0, 0), (3, PART | TURNS, 0, 0)], 0),  # tracks, hull, turret, barrel
    3: ([(0, PART, 0, 0), (1, PART | TURNS, 0, 0), (2, PART | TURNS, 0, 0)], 0),  # carriage, body, barrel
    4: ([(15, PART, 0, 0), (15, PART | SECOND_MESH, 0, 0)], 101),  # cabin and tail, rotor
    7: ([(0, PART, 0, 0), (1, PART, 0, 0), (2, PART, TILTED_ONLY, 0),
         (15, PART | SECOND_MESH | TURNS, 0, 0)], 102),  # hull, bridge, mast, gun turret
    9: ([(0, PART, 0, 0), (1, PART, 0, 0), (2, PART, TILTED_ONLY, 0)], 0),  # hall, roof, chimney
}


def part_flag_bits(flags):
    """A picture's part flag word as its row writes it: bit 7 of parts 0 to 3, then bit 6, 5, 4."""
    return [1 if flags[part] & (1 << bit) else 0 for bit in (7, 6, 5, 4) for part in range(4)]


def picnums_rows():
    rows = []
    for picture, _, scale in MODELS:
        parts, mesh_b = MODEL_PARTS.get(picture, ([(15, PART, 0, 0)], 0))
        parts = parts + [(0, 0, 0, 0)] * (4 - len(parts))
        subsets, flags, flags2, kinds = ([p[k] for p in parts] for k in range(4))
        textures = ["UNIT%03d.tga" % picture, "", "UNIT%03d.tga" % mesh_b if mesh_b else "", ""]
        rows.append([picture] + subsets + part_flag_bits(flags) + kinds + part_flag_bits(flags2)
                    + [picture, mesh_b] + textures + [scale])
    return rows


def build_unit_classes():
    a = "A"
    classes = [
        # Army.
        combat("Line infantry brigade", 1001, 0, 0, MOVE["foot"],
               "Rifle battalions with light support weapons; the backbone of every army in the Reach.",
               intro=year(1995), personnel=1, reaction=4, signature=6, avail=a, speed=12,
               sensors=[1, 2], buildTime=0.05, baseCost=0.012, materialA=0.001, materialB=0.004,
               fuel=0.002, supplyUse=0.5, supplies=0.02, successor=1002,
               attack=[30, 8, 20, 4, 2, 0, 0, 0, 25], defence=[28, 18, 10, 20],
               ranges=[16.0, 12.0, 0.0, 0.0], sounds=[1, 0, 0, 2, 0, 0]),
        combat("Mechanised infantry brigade", 1002, 0, 0, MOVE["wheeled"],
               "Infantry carried in armoured wheeled vehicles, quick along roads.",
               intro=year(2012), personnel=1, reaction=5, signature=8, avail=a, speed=30,
               sensors=[1, 3], prereqs=[2, 0], buildTime=0.08, baseCost=0.03, materialA=0.002,
               materialB=0.01, fuel=0.01, supplyUse=0.5, supplies=0.03,
               attack=[38, 16, 24, 6, 3, 0, 0, 0, 32], defence=[34, 24, 14, 22],
               ranges=[16.0, 16.0, 0.0, 0.0], sounds=[1, 0, 0, 2, 0, 0]),
        combat("Armoured regiment", 1101, 1, 1, MOVE["tracked"],
               "Main battle tanks with their own recovery and fuel trains.",
               intro=year(2008), personnel=4, reaction=6, signature=14, avail="B", speed=26,
               sensors=[2, 3], prereqs=[6, 0], buildTime=1.2, baseCost=4.5, materialA=0.4,
               materialB=0.6, product6Cost=0.2, fuel=0.3, supplyUse=2.0, supplies=0.4,
               attack=[60, 70, 45, 4, 2, 0, 0, 0, 65], defence=[60, 70, 30, 40],
               ranges=[32.0, 32.0, 0.0, 0.0], sounds=[3, 0, 0, 4, 0, 0]),
        combat("Field artillery battalion", 1102, 2, 2, MOVE["tracked"],
               "Self-propelled howitzers firing over the horizon.",
               intro=year(2004), personnel=6, reaction=3, signature=10, avail=a, speed=22,
               sensors=[2, 0], buildTime=0.9, baseCost=3.0, materialA=0.3, materialB=0.5,
               fuel=0.2, supplyUse=1.0, supplies=0.6, flags=CF_AREA_FIRE,
               attack=[55, 30, 50, 0, 0, 0, 20, 0, 10], defence=[12, 8, 6, 10],
               ranges=[96.0, 96.0, 0.0, 64.0], sounds=[5, 5, 0, 4, 0, 0]),
        combat("Coastal engineers", 1103, 4, 0, MOVE["wheeled"],
               "Bridging and harbour engineers who fortify the ground around them and land from the sea.",
               intro=year(2001), personnel=1, reaction=3, signature=6, avail="C", speed=20,
               sensors=[1, 0], buildTime=0.06, baseCost=0.02, materialA=0.002, materialB=0.006,
               fuel=0.004, supplyUse=0.5, supplies=0.02, flags=CF_ENGINEER | CF_AMPHIBIOUS,
               attack=[14, 4, 6, 0, 0, 0, 0, 0, 12], defence=[20, 12, 8, 12],
               ranges=[12.0, 0.0, 0.0, 0.0], sounds=[1, 0, 0, 2, 0, 0]),
        combat("Air defence battery", 1104, 5, 2, MOVE["wheeled"],
               "Radar-guided surface-to-air missiles on lorries.",
               intro=year(2010), personnel=8, reaction=7, signature=9, avail=a, speed=24,
               sensors=[4, 0], prereqs=[8, 0], buildTime=1.0, baseCost=6.0, materialA=0.3,
               materialB=0.4, fuel=0.1, supplyUse=2.0, supplies=0.5,
               attack=[2, 0, 0, 55, 50, 45, 0, 0, 0], defence=[10, 8, 6, 8],
               ranges=[0.0, 160.0, 0.0, 0.0], sounds=[6, 0, 6, 4, 0, 0]),
        combat("Lorry column", 1105, 6, 0, MOVE["road"],
               "Trucks that carry troops and supplies along the roads.",
               intro=year(1998), personnel=2, reaction=1, signature=8, avail=a, speed=40,
               buildTime=0.1, baseCost=0.15, materialA=0.05, materialB=0.1, lift=12.0, fuel=0.05,
               attack=[0] * 9, defence=[4, 2, 2, 2]),
        # Air.
        combat("Attack helicopter squadron", 2001, 7, 5, MOVE["rotary"],
               "Gunships that hunt armour along valleys and coasts.",
               intro=year(2006), personnel=3, reaction=8, signature=10, avail=a, speed=220,
               sensors=[2, 3], buildTime=1.5, baseCost=22.0, materialA=0.6, materialB=0.4,
               fuel=1.2, supplyUse=2.0, supplies=1.0, range=480.0,
               attack=[40, 55, 35, 6, 0, 10, 12, 0, 20], defence=[10, 8, 12, 6],
               ranges=[48.0, 32.0, 0.0, 0.0], sounds=[7, 0, 7, 8, 0, 0]),
        combat("Fighter wing", 2101, 9, 3, MOVE["fixedwing"],
               "Single-seat interceptors that guard the sky over their bases.",
               intro=year(2009), personnel=3, reaction=9, signature=12, avail=a, speed=900,
               sensors=[4, 0], prereqs=[7, 0], buildTime=2.0, baseCost=48.0, materialA=1.2,
               materialB=0.8, product6Cost=0.4, fuel=4.0, supplyUse=4.0, supplies=2.0,
               range=1600.0,
               attack=[4, 2, 2, 70, 60, 55, 4, 0, 0], defence=[20, 40, 30, 20],
               ranges=[0.0, 96.0, 0.0, 0.0], sounds=[9, 0, 9, 10, 0, 0]),
        combat("Strike bomber wing", 2102, 10, 4, MOVE["fixedwing"],
               "Two-seat bombers that carry guided bombs deep behind the front.",
               intro=year(2005), personnel=2, reaction=6, signature=16, avail="B", speed=800,
               sensors=[4, 0], prereqs=[10, 0], buildTime=2.5, baseCost=70.0, materialA=1.6,
               materialB=1.2, fuel=6.0, supplyUse=3.0, supplies=3.0, range=2400.0,
               flags=CF_AREA_FIRE,
               attack=[45, 40, 45, 0, 0, 0, 35, 10, 0], defence=[12, 20, 20, 12],
               ranges=[32.0, 0.0, 32.0, 32.0], sounds=[11, 11, 0, 10, 0, 0]),
        combat("Maritime patrol squadron", 2103, 13, 5, MOVE["fixedwing"],
               "Long-range patrol aircraft with sonobuoys and anti-ship missiles.",
               intro=year(2003), personnel=12, reaction=5, signature=18, avail="C", speed=600,
               sensors=[7, 6], buildTime=3.0, baseCost=90.0, materialA=2.0, materialB=1.5,
               fuel=8.0, supplyUse=2.0, supplies=2.0, range=3200.0,
               attack=[0, 0, 0, 2, 0, 0, 40, 45, 0], defence=[8, 12, 10, 8],
               ranges=[0.0, 0.0, 96.0, 64.0], sounds=[11, 0, 0, 10, 0, 0]),
        combat("Air transport squadron", 2104, 14, 5, MOVE["fixedwing"],
               "Four-engine transports for troops and supplies.",
               intro=year(1999), personnel=5, reaction=2, signature=20, avail=a, speed=650,
               buildTime=2.0, baseCost=60.0, materialA=1.5, materialB=1.5, lift=20.0, fuel=6.0,
               range=4000.0, attack=[0] * 9, defence=[2, 4, 2, 2], sounds=[11, 0, 0, 10, 0, 0]),
        # Navy.
        combat("Patrol frigate", 3001, 15, 6, MOVE["ship"],
               "A general-purpose frigate with a helicopter deck and a towed sonar.",
               intro=year(2007), personnel=180, reaction=6, signature=20, avail="C", speed=52,
               sensors=[7, 6], prereqs=[5, 0], buildTime=60.0, baseCost=420.0, materialA=25.0,
               materialB=30.0, product6Cost=20.0, fuel=60.0, supplyUse=6.0, supplies=30.0,
               attack=[10, 8, 10, 30, 25, 25, 45, 40, 10], defence=[40, 30, 35, 30],
               ranges=[64.0, 96.0, 96.0, 48.0], sounds=[12, 12, 12, 13, 0, 0]),
        combat("Sound destroyer", 3002, 16, 6, MOVE["ship"],
               "A large air-defence destroyer built in the Marrowport yards.",
               intro=year(2016), personnel=240, reaction=7, signature=24, avail="C", speed=56,
               sensors=[4, 7], prereqs=[5, 8], buildTime=90.0, baseCost=900.0, materialA=40.0,
               materialB=45.0, product6Cost=30.0, fuel=90.0, supplyUse=8.0, supplies=40.0,
               attack=[12, 10, 14, 60, 55, 50, 50, 30, 12], defence=[55, 45, 50, 40],
               ranges=[64.0, 192.0, 128.0, 48.0], sounds=[12, 12, 12, 13, 0, 0]),
        combat("Coastal submarine", 4001, 19, 7, MOVE["ship"],
               "A quiet diesel boat for the shallow seas of the Sound.",
               intro=year(2011), personnel=45, reaction=6, signature=4, avail=a, speed=36,
               sensors=[5, 6], prereqs=[9, 0], buildTime=80.0, baseCost=500.0, materialA=30.0,
               materialB=25.0, fuel=40.0, supplyUse=6.0, supplies=20.0,
               attack=[0, 0, 0, 0, 0, 0, 65, 50, 0], defence=[20, 10, 15, 25],
               ranges=[0.0, 0.0, 96.0, 96.0], sounds=[14, 0, 0, 15, 0, 0]),
        combat("Fleet carrier", 3003, 18, 6, MOVE["ship"],
               "A flat-top with a hangar for a carrier fighter squadron; it launches sorties far from land.",
               intro=year(2014), personnel=900, reaction=4, signature=30, avail="C", speed=48,
               hosting=24, cargo=24, sensors=[4, 7], prereqs=[5, 8], buildTime=150.0, baseCost=2400.0,
               materialA=90.0, materialB=110.0, product6Cost=60.0, fuel=120.0, supplyUse=10.0,
               supplies=60.0, flags=CF_AIR_BASE,
               attack=[4, 2, 2, 20, 15, 15, 10, 0, 0], defence=[60, 50, 40, 40],
               ranges=[0.0, 64.0, 32.0, 0.0], sounds=[12, 12, 12, 13, 0, 0]),
        combat("Missile cruiser", 3004, 17, 6, MOVE["ship"],
               "A cruiser whose vertical launch cells carry cruise missiles to sea.",
               intro=year(2012), personnel=330, reaction=6, signature=26, avail="C", speed=54,
               cargo=8, sensors=[4, 7], prereqs=[5, 10], buildTime=110.0, baseCost=1300.0,
               materialA=55.0, materialB=60.0, product6Cost=35.0, fuel=100.0, supplyUse=9.0,
               supplies=45.0, attack=[14, 10, 16, 50, 45, 40, 45, 30, 14], defence=[55, 45, 45, 40],
               ranges=[64.0, 160.0, 128.0, 48.0], sounds=[12, 12, 12, 13, 0, 0]),
        combat("Carrier fighter squadron", 2105, 9, 3, MOVE["fixedwing"],
               "Navalised fighters with folding wings and arrester hooks, launched from fleet carriers.",
               intro=year(2014), personnel=3, reaction=9, signature=12, avail="C", speed=880,
               sensors=[4, 0], prereqs=[7, 0], buildTime=2.2, baseCost=55.0, materialA=1.3,
               materialB=0.9, product6Cost=0.4, fuel=4.0, supplyUse=4.0, supplies=2.0,
               range=1400.0, flags=CF_LANDS_ON_CARRIERS, carrierMask=0x4, cargoWeight=1,
               attack=[20, 18, 30, 65, 55, 50, 35, 0, 0], defence=[20, 40, 30, 20],
               ranges=[16.0, 96.0, 32.0, 0.0], sounds=[9, 0, 9, 10, 0, 0]),
        # Missile.
        combat("Cruise missile", 5001, 8, 2, MOVE["fixedwing"],
               "A subsonic land-attack missile launched from ships and coastal batteries.",
               intro=year(2010), personnel=0, reaction=5, signature=3, avail="A", speed=850,
               prereqs=[10, 0], buildTime=5.0, baseCost=2.5, materialA=0.2, materialB=0.3,
               range=1800.0, warhead=0.45, fuel=1.0, supplyUse=1.0, supplies=1.0,
               flags=CF_MISSILE | CF_AREA_FIRE, flags2=CF2_START_DESIGN,
               carrierMask=0x10 | 0x4, cargoWeight=1,
               attack=[40, 30, 50, 0, 0, 0, 45, 0, 0], defence=[0, 0, 0, 0],
               sounds=[16, 16, 0, 17, 0, 0]),
        # Command unit (placed at a capital when a region spawns one).
        combat("Field headquarters", 6001, 0, 0, MOVE["wheeled"],
               "The commander's staff, signals and escort. Lose it and the nation's will falters.",
               intro=year(1990), personnel=1, reaction=5, signature=8, avail="*", speed=30,
               baseQuantity=1, sensors=[3, 8], buildTime=5.0, baseCost=5.0, materialB=0.5,
               fuel=0.5, supplyUse=1.0, supplies=0.5, flags2=0,
               attack=[10, 4, 4, 2, 0, 0, 0, 0, 5], defence=[20, 15, 10, 15],
               ranges=[16.0, 8.0, 0.0, 0.0]),
        # Classes the rules name by number.
        combat("Special operations team", 349, 21, 0, MOVE["foot"],
               "Covert operatives; never a target in open combat.",
               intro=year(1990), personnel=1, reaction=9, signature=1, avail="*", speed=14,
               sensors=[2, 8], buildTime=0.5, baseCost=0.2, materialB=0.002, supplies=0.01,
               flags2=0, attack=[12, 6, 10, 0, 0, 0, 0, 0, 15], defence=[8, 4, 4, 6],
               ranges=[16.0, 0.0, 0.0, 0.0]),
        combat("Garrison militia", 352, 0, 0, MOVE["foot"],
               "Local volunteers who man the walls of a town; stored at its complex between alarms.",
               intro=year(1960), personnel=1, reaction=2, signature=6, avail="*", speed=8,
               baseQuantity=300, sensors=[1, 0], buildTime=0.02, baseCost=0.004,
               materialB=0.002, supplies=0.01, flags2=0,
               attack=[18, 4, 8, 2, 0, 0, 0, 0, 12], defence=[24, 12, 8, 16],
               ranges=[12.0, 8.0, 0.0, 0.0]),
        combat("Partisan band", 353, 0, 0, MOVE["foot"],
               "Irregular fighters raised by a claimant region on contested ground.",
               intro=year(1960), personnel=1, reaction=4, signature=3, avail="*", speed=12,
               baseQuantity=200, sensors=[1, 0], buildTime=0.02, baseCost=0.003,
               materialB=0.001, supplies=0.01, flags2=0,
               attack=[16, 2, 6, 0, 0, 0, 0, 0, 14], defence=[14, 6, 4, 8],
               ranges=[12.0, 0.0, 0.0, 0.0]),
        combat("Irregular company", 354, 0, 0, MOVE["foot"],
               "Armed townsfolk who rise when a claimant seizes their complex.",
               intro=year(1960), personnel=1, reaction=3, signature=4, avail="*", speed=10,
               baseQuantity=150, sensors=[1, 0], buildTime=0.02, baseCost=0.003,
               materialB=0.001, supplies=0.01, flags2=0,
               attack=[14, 2, 4, 0, 0, 0, 0, 0, 12], defence=[16, 6, 4, 8],
               ranges=[12.0, 0.0, 0.0, 0.0]),
        # Transports that carry land units over water.
        combat("Troop transport", 20301, 20, 6, MOVE["ship"],
               "A requisitioned ferry that carries land units across open water.",
               intro=year(1980), personnel=40, reaction=1, signature=22, avail="*", speed=40,
               baseQuantity=1, sensors=[1, 0], buildTime=20.0, baseCost=60.0, materialA=8.0,
               materialB=10.0, lift=4000.0, fuel=20.0, flags2=0,
               attack=[0] * 9, defence=[6, 4, 4, 4]),
        combat("Landing craft", 20305, 20, 6, MOVE["landing"],
               "Shallow-draught craft that put amphibious troops straight onto a beach.",
               intro=year(1985), personnel=20, reaction=2, signature=12, avail="*", speed=30,
               baseQuantity=1, sensors=[1, 0], buildTime=12.0, baseCost=30.0, materialA=4.0,
               materialB=6.0, lift=2500.0, fuel=10.0, flags2=0,
               attack=[0] * 9, defence=[6, 4, 4, 4]),
    ]

    # Producing facilities, each with an output table (RAWPROD).
    def producer(cid, name, description, complex_kinds, inputs, effect, level):
        return facility(name, cid, description, flags2=CF2_OUTPUT | CF2_INDUSTRY,
                        complexKinds=complex_kinds, inputMask=inputs, outputEffect=effect,
                        levelWeight=level, buildTime=40.0, baseCost=120.0, materialA=6.0,
                        materialB=4.0, defence=[30, 20, 20, 40], intro=year(1970))

    classes += [
        producer(21010, "Grain cooperative", "Fields, silos and mills of a farming district.", 0x1, 0x0, 0, 2.0),
        producer(21011, "Oil field", "Wells, pumps and a gathering station.", 0x2, 0x80, 0, 3.0),
        producer(21012, "Alloy foundry", "Smelters that turn ore and coal into alloys.", 0x2, 0x30, 0, 3.0),
        producer(21013, "Power station", "Turbines that feed the regional grid.", 0x4, 0x18, 0, 4.0),
        producer(21014, "Munitions works", "Factories for shells, spares and rations.", 0x2, 0x2C0, 0, 4.0),
    ]

    # Bases: units are based and built there.
    classes += [
        facility("Army garrison base", 21020, "Barracks, depots and training grounds.",
                 flags2=CF2_BASE, hosting=24, garrisonSize=6, hostedTypes=LAND_KINDS | 0x200000,
                 complexKinds=0xF, levelWeight=1.0, buildTime=30.0, baseCost=80.0, materialA=3.0,
                 materialB=3.0, defence=[40, 30, 30, 50], intro=year(1950)),
        facility("Air station", 21021, "Runways, hardened shelters and fuel farms.",
                 flags=CF_AIR_BASE, flags2=CF2_BASE, hosting=36, garrisonSize=4,
                 hostedTypes=AIR_KINDS | MISSILE_KINDS, complexKinds=0xF, levelWeight=1.0,
                 buildTime=45.0, baseCost=150.0, materialA=5.0, materialB=5.0,
                 defence=[30, 30, 40, 40], intro=year(1955)),
        facility("Naval dockyard", 21022, "Dry docks, quays and a sheltered anchorage.",
                 flags2=CF2_BASE | CF2_PORT, hosting=12, garrisonSize=4, hostedTypes=SEA_KINDS,
                 complexKinds=0x8, levelWeight=1.5, buildTime=60.0, baseCost=220.0,
                 materialA=8.0, materialB=8.0, defence=[40, 30, 40, 50], intro=year(1950)),
        facility("Research institute", 21030, "Laboratories and test ranges.",
                 flags2=CF2_BASE, facilityRole=1, complexKinds=0x1 | 0x2, levelWeight=1.0, buildTime=40.0,
                 baseCost=200.0, materialA=2.0, materialB=1.0, defence=[10, 10, 10, 20],
                 intro=year(1960)),
        facility("Signals station", 21031, "Listening masts and a staff of analysts.",
                 flags2=CF2_BASE, facilityRole=4, garrisonSize=3, complexKinds=0xF, levelWeight=0.5,
                 sensors=[8, 0], buildTime=25.0, baseCost=90.0, materialA=1.0, materialB=1.0,
                 defence=[10, 10, 10, 20], intro=year(1965)),
        facility("Coastal missile battery", 21032, "Launch rails and magazines for cruise missiles.",
                 facilityRole=3, hosting=8, complexKinds=0x8, levelWeight=0.5,
                 hostedTypes=MISSILE_KINDS, buildTime=30.0, baseCost=110.0, materialA=2.0,
                 materialB=2.0, defence=[20, 20, 20, 30], intro=year(1990)),
    ]

    # Complexes: the kind of complex a new facility orders on an empty hex, and the minimal
    # complex under links.
    def complex_class(cid, name, description, kinds):
        return facility(name, cid, description, flags2=CF2_COMPLEX | CF2_ONE_PER_HEX | CF2_NOT_ORDERABLE,
                        complexKinds=kinds, levelWeight=0.5, buildTime=10.0, baseCost=20.0,
                        materialA=1.0, materialB=1.0, passage=30, defence=[20, 15, 15, 30],
                        intro=year(1900))

    classes += [
        complex_class(21002, "Rural depot", "The sheds and yards of a farming district.", 0x1),
        complex_class(21003, "Industrial estate", "Workshops and warehouses around a rail spur.", 0x2),
        complex_class(21004, "Harbour works", "Quays and cranes on a working waterfront.", 0x8),
        complex_class(21006, "Energy park", "Substations, tanks and pipelines.", 0x4),
        complex_class(21902, "Junction yard", "The yard that grows where roads and rails meet.", 0x0),
    ]

    # Classes that lend their values to hexes: built-up districts, roads and railways.
    classes += [
        facility("Built-up district", 21901, "Streets and houses; any hex marked built-up moves like this.",
                 flags2=CF2_NOT_ORDERABLE | CF2_NO_RESEARCH, passage=20, intro=year(1900)),
        facility("Road", 21903, "A metalled road; one segment per hex side.",
                 flags2=CF2_LINEAR | CF2_NOT_ORDERABLE, passage=18, buildTime=4.0, baseCost=2.0,
                 materialA=0.1, materialB=0.2, intro=year(1900)),
        facility("Railway", 21904, "A double-track line; one segment per hex side.",
                 flags2=CF2_LINEAR | CF2_LINEAR_MARK | CF2_NOT_ORDERABLE, passage=24,
                 railPassage=6, buildTime=8.0, baseCost=6.0, materialA=0.4, materialB=0.4,
                 intro=year(1900)),
    ]

    # City classes: three tiers of ten from the theatres' base. Within a tier the class is chosen
    # by the population of the hex (thousands of people, populationThreshold); +9 is the capital.
    sizes = [("hamlet", 0.0), ("village", 2.0), ("market town", 8.0), ("town", 20.0),
             ("large town", 45.0), ("city", 90.0), ("large city", 250.0), ("metropolis", 700.0),
             ("conurbation", 1500.0)]
    tiers = ["Traditional", "Modern", "Advanced"]
    for tier, word in enumerate(tiers):
        for i, (size, threshold) in enumerate(sizes + [("capital", 0.0)]):
            cid = CITY_CLASS_BASE + 10 * tier + i
            level = (1.0 + i) * (1.0 + 0.5 * tier) if size != "capital" else 12.0 * (1.0 + 0.5 * tier)
            if size == "capital":
                reach = "the seat of government"
            elif threshold == 0.0:
                reach = "the smallest settlement"
            else:
                reach = "from %g thousand people" % threshold
            classes.append(facility(
                "%s %s" % (word, size), cid,
                "A %s, tier %d of 3 (%s building): %s." % (size, tier + 1, word.lower(), reach),
                flags2=CF2_CITY | CF2_COMPLEX | CF2_ONE_PER_HEX | CF2_NOT_ORDERABLE,
                complexKinds=0x3, popThreshold=threshold, levelWeight=level, passage=20,
                garrisonSize=2 + tier + i // 3, defence=[40 + 5 * i, 30, 30, 60 + 10 * tier],
                intro=year(1900 + 50 * tier), fortification=10 + 5 * tier))
    arm_border_facilities(classes)
    arm_carried_missiles(classes)
    classes += supply_depot_classes()
    classes += facility_page_classes()
    rail_launchers(classes)
    classes += planner_facility_classes()
    classes += design_panel_classes()
    for c in classes:
        c.v["picture"] = class_picture(c)
    return classes


# Armed facilities on the Harl march: the coastal missile battery carries its own guns, reaching six
# map hexes against army units and ships, and Velmora keeps one beside its air station at (20, 20),
# within reach of Drunmark's border units, so that a facility has a foe in range from the first day
# of the border war. Kept in its own block: the class's arms are set here, the battery's row joins
# the facility list. Its magazines (supplies per unit of strength, and the salvos a full load fires)
# are what lets it fire at all: a facility with neither stores nor cargo space never engages.
BATTERY_ARMS = {21032: dict(ranges=[96.0, 0.0, 96.0, 0.0], attack=[40, 50, 0, 0, 0, 0, 30, 20, 0],
                            supplies=4.0, supplyUse=40.0)}
BORDER_FACILITIES = [(21032, 20, 20, 2, 101)]


def arm_border_facilities(classes):
    for row in classes:
        for field, value in BATTERY_ARMS.get(row.id, {}).items():
            row.v[field] = value


# A supply depot behind the Harl march: Velmora keeps one at Orrin Gate (20, 20), among the units it
# holds on the border. The depot fills its own fuel, supplies and stores (lift: stores per unit of
# strength) from Velmora's stocks, and hands its stores out to the friendly units on its hex and the
# six around it as the fighting uses up their supplies. Kept in its own block: the class joins the
# class list, the depot's row the facility list.
SUPPLY_DEPOT_CLASS = 21033
DEPOT_FACILITIES = [(SUPPLY_DEPOT_CLASS, 20, 20, 3, 101)]


def supply_depot_classes():
    return [facility("Supply depot", SUPPLY_DEPOT_CLASS, "Fuel tanks, ammunition bunkers and ration stores.",
                     complexKinds=0xF, levelWeight=0.5, buildTime=20.0, baseCost=60.0, materialA=1.0,
                     materialB=1.0, lift=40.0, fuel=20.0, supplies=10.0, defence=[20, 20, 20, 30],
                     intro=year(1950))]


# Facilities that round out the land department's sixteen facility pages: a base that only hosts
# units (no garrison to build), a logistics office, a launch complex and a radar station. None is
# ordered or researched, so no region builds one and the demo's economy is as before; they are
# there for the pages (and the map editor) to show. Kept in its own block.
FACILITY_PAGE_CLASSES = [21034, 21035, 21036, 21037]


def facility_page_classes():
    common = dict(flags2=CF2_BASE | CF2_NOT_ORDERABLE | CF2_NO_RESEARCH, complexKinds=0xF, levelWeight=0.5,
                  buildTime=20.0, baseCost=50.0, materialA=1.0, materialB=1.0, defence=[20, 20, 20, 30],
                  intro=year(1950))
    return [
        facility("Heliport", 21034, "Pads and hangars for rotary-wing units; it builds none.",
                 hosting=8, hostedTypes=AIR_KINDS, **common),
        facility("Logistics office", 21035, "Planners and clerks who route the region's freight.",
                 facilityRole=2, **common),
        facility("Launch complex", 21036, "Gantries and bunkers from which rockets leave for orbit.",
                 facilityRole=3, **common),
        facility("Radar station", 21037, "Long-range radar domes and a plotting room.",
                 sensors=[8, 0], **common),
    ]


# What the computer players' build planner builds at its complexes: two base extensions (the first
# beside a garrison base, the second beside an air station; a town district takes one of them too)
# and a production facility for each product its two tables name, each with its output row
# (PLANNER_RAWPROD) and the complex kinds it may join (0x1 rural, 0x2 industrial, 0x4 energy,
# 0x8 harbour). Kept in its own block: the planner's class numbers are its own.
PLANNER_RAWPROD = {
    21015: {1: 40.0},    # timber
    21017: {3: 50.0},    # petroleum
    21019: {3: 40.0},
    21025: {4: 60.0},    # coal
    21028: {5: 50.0},    # ore
    21029: {5: 40.0},
    21042: {7: 80.0},    # electricity
    21050: {8: 30.0},    # consumer goods
    21055: {9: 20.0},    # machinery
    21060: {10: 20.0},   # military supplies
}
# The coastal missile battery (21032) stands in the planner's first table as product 6's facility
# and keeps no output row: one would change the demo's economy, which the demo's own checks follow.


def planner_facility_classes():
    def producer(cid, name, description, complex_kinds, inputs, level):
        return facility(name, cid, description, flags2=CF2_OUTPUT | CF2_INDUSTRY,
                        complexKinds=complex_kinds, inputMask=inputs, outputEffect=0,
                        levelWeight=level, buildTime=40.0, baseCost=120.0, materialA=6.0,
                        materialB=4.0, defence=[30, 20, 20, 40], intro=year(1970))

    return [
        facility("Garrison annex", 21210, "More barracks and motor pools beside a garrison base.",
                 flags2=CF2_BASE, hosting=12, garrisonSize=2, hostedTypes=LAND_KINDS,
                 complexKinds=0xF, levelWeight=0.5, buildTime=25.0, baseCost=60.0, materialA=2.0,
                 materialB=2.0, defence=[30, 20, 20, 40], intro=year(1950)),
        facility("Airfield annex", 21211, "A second runway with dispersal pads and fuel bowsers.",
                 flags=CF_AIR_BASE, flags2=CF2_BASE, hosting=12, garrisonSize=2,
                 hostedTypes=AIR_KINDS, complexKinds=0xF, levelWeight=0.5, buildTime=30.0,
                 baseCost=90.0, materialA=3.0, materialB=3.0, defence=[20, 20, 30, 30],
                 intro=year(1955)),
        producer(21015, "Sawmill", "Log yards, saws and drying kilns.", 0x1, 0x0, 2.0),
        producer(21017, "Oil refinery", "Crackers, tank farms and a loading jetty.", 0x4, 0x0, 3.0),
        producer(21019, "Offshore platform", "A drilling rig over a shallow field.", 0x8, 0x0, 3.0),
        producer(21025, "Coal mine", "Shafts, a washery and a rail loop.", 0x2 | 0x4, 0x0, 3.0),
        producer(21028, "Ore mine", "An open pit with crushers and conveyors.", 0x2, 0x0, 3.0),
        producer(21029, "Ore dressing plant", "Mills that concentrate low-grade ore.", 0x2, 0x0, 2.0),
        producer(21042, "Hydro dam", "A dam, its lake and a turbine hall.", 0x4, 0x0, 4.0),
        producer(21050, "Consumer goods plant", "Assembly lines for household goods.", 0x2, 0x60, 3.0),
        producer(21055, "Machine works", "Lathes, presses and a test shop.", 0x2, 0x60, 4.0),
        producer(21060, "Arsenal", "Workshops that fill shells and pack field rations.", 0x2, 0x40, 4.0),
    ]


# Designs the design panels and unit sheets show beside the scenario's own: the military classes no
# other row covers (reconnaissance, multirole aircraft, drones), the headquarters compound whose
# icon the operations panel shows, a radar post and the garrison compound that completes the four
# complex icons. No region knows them or can research them, so the game plays as before.
def design_panel_classes():
    hidden = CF2_NO_RESEARCH
    return [
        combat("Reconnaissance squadron", 1106, 3, 1, MOVE["wheeled"],
               "Armoured cars and scouts that find the enemy before he finds the army.",
               intro=year(2010), personnel=1, reaction=8, signature=5, avail="*", speed=60,
               sensors=[3, 9], buildTime=0.4, baseCost=1.2, materialA=0.1, materialB=0.15,
               fuel=0.08, supplyUse=0.5, supplies=0.1, flags2=hidden,
               attack=[20, 18, 10, 2, 0, 0, 0, 0, 15], defence=[18, 14, 8, 12],
               ranges=[24.0, 24.0, 0.0, 0.0]),
        combat("Multirole strike wing", 2106, 11, 3, MOVE["fixedwing"],
               "Fighters that carry bombs as readily as air-to-air missiles.",
               intro=year(2018), personnel=3, reaction=8, signature=12, avail="*", speed=950,
               sensors=[4, 10], buildTime=2.4, baseCost=62.0, materialA=1.4, materialB=0.9,
               product6Cost=0.5, fuel=4.5, supplyUse=4.0, supplies=2.2, range=1700.0,
               flags=CF_AREA_FIRE, flags2=hidden,
               attack=[35, 40, 30, 60, 55, 50, 30, 0, 0], defence=[18, 36, 28, 18],
               ranges=[32.0, 80.0, 32.0, 0.0]),
        combat("Drone flight", 2107, 12, 4, MOVE["fixedwing"],
               "Unmanned aircraft that loiter over the front and strike what they find.",
               intro=year(2020), personnel=1, reaction=6, signature=4, avail="*", speed=300,
               sensors=[3, 10], buildTime=0.8, baseCost=8.0, materialA=0.3, materialB=0.2,
               fuel=0.6, supplyUse=1.0, supplies=0.4, range=1200.0, flags2=hidden,
               attack=[25, 30, 20, 0, 0, 0, 10, 0, 0], defence=[4, 10, 6, 4],
               ranges=[16.0, 0.0, 16.0, 0.0]),
        facility("Headquarters compound", 21100, "The staff offices, signals masts and bunkers of a command.",
                 flags2=CF2_NOT_ORDERABLE | CF2_NO_RESEARCH, levelWeight=0.5, buildTime=20.0,
                 baseCost=40.0, materialA=1.0, materialB=1.0, defence=[30, 20, 20, 40],
                 intro=year(1950)),
        facility("Radar post", 21152, "A radar dome and its generators on a hilltop.",
                 flags2=CF2_NOT_ORDERABLE | CF2_NO_RESEARCH, sensors=[4, 0], levelWeight=0.5,
                 buildTime=15.0, baseCost=30.0, materialA=1.0, materialB=0.5,
                 defence=[10, 10, 10, 20], intro=year(1960)),
        facility("Garrison compound", 21225, "Walled barracks and stores at the heart of a military district.",
                 flags2=CF2_COMPLEX | CF2_ONE_PER_HEX | CF2_NOT_ORDERABLE | CF2_NO_RESEARCH,
                 levelWeight=0.5, buildTime=10.0, baseCost=20.0, materialA=1.0, materialB=1.0,
                 passage=30, defence=[20, 15, 15, 30], intro=year(1900)),
    ]


def all_rawprod():
    """Every output row: the producers' and the planner's."""
    return {**RAWPROD, **PLANNER_RAWPROD}


# Launch rails on the Sound: the coastal missile battery takes missiles from its region's stock,
# one per update, while a stock offers them by its deploy order. Its class gets twelve missile
# places per unit of strength (the four cruise missiles beside Ostrel's battery at (70, 22) go
# aboard when the game starts), and Ostrel keeps a second stock of cruise missiles in its reserve.
# A stock of a region not led by a human player stands under the automatic deploy order, so the
# battery fills up from it over the first days. Kept in its own block: the class's places are set
# here, the stock's row joins the orders of battle.
LAUNCHER_PLACES = {21032: 12}
LAUNCHER_STOCK_OOB = {
    104: [(5001, 0, 0, 6.0, 1, "Sound magazine")],
}


# Missiles on the Harl march: Drunmark, led by the computer and at war with Velmora, keeps a coastal
# missile battery at Harl (22, 14) and a stock of cruise missiles in its reserve. The stock stands
# under the automatic deploy order of a computer region, the battery fills from it one missile per
# update, and each missile aboard waits out its readiness, searches from the battery's hex and is
# launched at the Velmoran units at Orrin Gate. Kept in its own block: the battery's row joins the
# facility list, the stock's the orders of battle.
FRONT_LAUNCHER_FACILITIES = [(21032, 22, 14, 3, 102)]
FRONT_LAUNCHER_STOCK_OOB = {
    102: [(5001, 0, 0, 6.0, 1, "Harl magazine")],
}


def rail_launchers(classes):
    for row in classes:
        if row.id in LAUNCHER_PLACES:
            row.v["cargo"] = LAUNCHER_PLACES[row.id]


# Output per day of one producing facility at full strength, by product (RAWPROD).
RAWPROD = {
    21010: {0: 40.0, 1: 6.0},
    21011: {3: 60.0},
    21012: {6: 18.0},
    21013: {7: 120.0},
    21014: {10: 25.0, 8: 5.0},
}

# ---------------------------------------------------------------------------------------------
# Terrain
# ---------------------------------------------------------------------------------------------

T_WATER, T_WOOD, T_WET, T_URBAN, T_LAKE = 0x1, 0x2, 0x4, 0x8, 0x10


def move_values(**by_class):
    values = [0] * 16
    for k, v in by_class.items():
        values[MOVE[k]] = v
    return values


def land_moves(foot, wheeled, tracked, road=30, coastal=None):
    return move_values(foot=foot, wheeled=wheeled, tracked=tracked, hover=max(wheeled, 40),
                       landing=0, fixedwing=8, rotary=12, coastal=foot if coastal is None else coastal,
                       road=road)


WATER = dict(hover=30, fixedwing=8, rotary=12)
# (index, name, description, six bytes, move values, defence factors, three ints, flags)
# The six bytes and two of the three ints carry no rule yet; the third int is the level up to
# which army units dig in. Indices 16 and up are high ground.
TERRAIN = [
    (0, "Open sea", "Deep water beyond the shelf.", [0] * 6,
     move_values(ship=20, landing=60, **WATER), [1.0, 1.0, 1.0, 1.0], [0, 0, 0], T_WATER),
    (1, "Shallows", "Coastal waters over the shelf.", [0] * 6,
     move_values(ship=30, landing=25, coastal=60, **WATER), [1.0, 1.0, 1.0, 1.0], [0, 0, 0], T_WATER),
    (2, "Lake", "Inland fresh water.", [0] * 6,
     move_values(landing=30, coastal=60, **WATER), [1.0, 1.0, 1.0, 1.0], [0, 0, 0], T_WATER | T_LAKE),
    (3, "Lowland", "Open rolling country.", [3, 2, 1, 0, 0, 0],
     land_moves(60, 35, 40), [1.0, 1.0, 1.0, 1.0], [0, 0, 20], 0),
    (4, "Farmland", "Fields, hedges and farm lanes.", [5, 2, 1, 0, 0, 0],
     land_moves(60, 40, 45), [1.1, 1.0, 1.0, 1.0], [0, 0, 25], 0),
    (5, "Woodland", "Broadleaf forest.", [1, 4, 1, 0, 0, 0],
     land_moves(90, 120, 110), [1.5, 1.3, 1.4, 1.2], [0, 0, 40], T_WOOD),
    (6, "Wetland", "Reed beds and slow channels.", [1, 1, 0, 0, 0, 0],
     land_moves(120, 180, 200), [1.2, 1.0, 1.1, 1.0], [0, 0, 15], T_WET),
    (7, "Heath", "Open moor of heather and gorse.", [1, 1, 1, 0, 0, 0],
     land_moves(70, 50, 55), [1.0, 1.0, 1.0, 1.0], [0, 0, 20], 0),
    (8, "Urban", "Streets, blocks and yards.", [8, 1, 2, 0, 0, 0],
     land_moves(60, 30, 60, road=20), [2.0, 1.6, 1.8, 1.5], [0, 0, 60], T_URBAN),
    (9, "Dunes", "Shifting sand behind the beaches.", [0, 0, 1, 0, 0, 0],
     land_moves(90, 120, 90), [1.1, 1.0, 1.0, 1.0], [0, 0, 20], 0),
    (10, "Scrubland", "Thorn and dry grass.", [1, 1, 1, 0, 0, 0],
     land_moves(70, 50, 50), [1.1, 1.0, 1.0, 1.0], [0, 0, 20], 0),
    (11, "Orchards", "Terraced orchards and vineyards.", [4, 3, 1, 0, 0, 0],
     land_moves(75, 60, 70), [1.3, 1.1, 1.2, 1.0], [0, 0, 30], T_WOOD),
    (12, "Pine forest", "Dark conifer forest.", [0, 5, 1, 0, 0, 0],
     land_moves(100, 140, 120), [1.6, 1.4, 1.5, 1.3], [0, 0, 45], T_WOOD),
    (13, "Salt flats", "Dry white pans near the southern shore.", [0, 0, 3, 0, 0, 0],
     land_moves(60, 30, 35), [0.9, 1.0, 1.0, 1.0], [0, 0, 10], 0),
    (14, "Rocky shore", "Cliffs and boulder beaches.", [0, 0, 3, 0, 0, 0],
     land_moves(110, 160, 150), [1.4, 1.2, 1.2, 1.2], [0, 0, 35], 0),
    (15, "Floodplain", "Rich wet meadows along the great rivers.", [4, 1, 0, 0, 0, 0],
     land_moves(80, 70, 90), [1.0, 1.0, 1.0, 1.0], [0, 0, 15], T_WET),
    (16, "Uplands", "Rolling hills and high pasture.", [2, 2, 2, 0, 0, 0],
     land_moves(80, 70, 75), [1.4, 1.3, 1.3, 1.3], [0, 0, 40], 0),
    (17, "Upland forest", "Wooded hills.", [1, 4, 2, 0, 0, 0],
     land_moves(110, 150, 140), [1.7, 1.5, 1.6, 1.5], [0, 0, 55], T_WOOD),
    (18, "Mountains", "Bare peaks and high passes.", [0, 1, 5, 0, 0, 0],
     land_moves(160, 240, 0, road=60), [2.2, 1.8, 2.0, 2.0], [0, 0, 80], 0),
]


def terrain_columns(index, name, bytes6, moves, defence, ints3, flags):
    cols = [name] + list(bytes6) + list(moves) + [float(x) for x in defence] + list(ints3)
    cols += [1 if flags & m else 0 for m in (0x1, 0x2, 0x4, 0x8, 0x10, 0x20)]
    cols += [32 * (index % 16), 32 * (index // 16), 32, 32]   # atlas cell: x, y, width, height
    # 16 looks of two layers each. Look 0: layer A the ground decal of this terrain (decal
    # index + 1), layer B its terrain object where it has one. Looks 13 (units on the hex) and 14
    # (a road or rail) keep the decal without the object; look 15 (a complex) paves the ground
    # with the urban decal. The content tool makes the decals TER001.DDS... and the objects.
    obj = TERRAIN_OBJECTS.get(index, 0)
    for group in range(16):
        decal, layer_b = 0, obj if group == 0 else 0
        if group == 0 or (group in (13, 14) and obj) or (group == 14 and index == 8):
            decal = index + 1
        elif group == 15 and index in PAVED_BY_COMPLEX:
            decal = 8 + 1
        cols += [decal, 1.0 if decal else 0.0, 0, 1 if decal else 0, 0, 0.0, 0, 0,
                 0, 0, 0.0, 1.0 if decal else 0.0, 0, 0, layer_b, layer_b, 1.0 if layer_b else 0.0,
                 1.0 if layer_b else 0.0, 0, 0]
    return cols


# Terrain objects (mesh and texture n of "GRAPHICS\\MESHES\\TER%03d.x" and ".DDS") by terrain
# type: 20 broadleaf trees, 21 pines, 22 a peak.
TERRAIN_OBJECTS = {5: 20, 11: 20, 12: 21, 17: 21, 18: 22}
# Terrain types whose look 15 (a complex on the hex) is the urban ground.
PAVED_BY_COMPLEX = (3, 4, 7, 10)


# ---------------------------------------------------------------------------------------------
# Technologies, people, training, government tables
# ---------------------------------------------------------------------------------------------

# Tech effect codes: 1..127 multiply TechEffect k by (1 + value); 200..231 set tech flag bits.
EFFECTS = {8: "Training standards", 17: "Urban development", 122: "Guided weapon range",
           124: "Signature management", 126: "Gun range", 30: "Agricultural yield",
           31: "Industrial output", 32: "Grid efficiency", 40: "Naval construction"}

# (index, name, description, category 2..6, year, prerequisites, effects [(code, value)],
#  days, cost in millions, granted by level at load)
TECHS = [
    (1, "Coastal survey", "Charts of every reef and channel of the Reach.", 5, 1985, (0, 0), [(40, 0.05)], 60, 20, True),
    (2, "Wheeled armour", "Light armoured vehicles on common lorry chassis.", 2, 2000, (0, 0), [(126, 0.05)], 120, 60, True),
    (3, "Urban planning", "Zoning, sewers and tramways for growing towns.", 4, 1998, (0, 0), [(17, 0.5)], 150, 80, True),
    (4, "Mass transit", "Commuter railways that knit a city to its suburbs.", 4, 2018, (3, 0), [(17, 0.4), (31, 0.05)], 240, 160, False),
    (5, "Deep-water ports", "Dredged harbours for ocean-going hulls.", 5, 2002, (1, 0), [(40, 0.1)], 180, 120, True),
    (6, "Composite armour", "Layered ceramic armour for heavy vehicles.", 2, 2006, (2, 0), [(126, 0.05)], 200, 150, True),
    (7, "Turbofan engines", "Efficient engines for fast jets.", 3, 2007, (0, 0), [(126, 0.05)], 220, 180, True),
    (8, "Phased-array radar", "Radars that steer their beams without moving.", 3, 2012, (7, 0), [(122, 0.1)], 260, 220, True),
    (9, "Quiet propulsion", "Air-independent engines for submarines.", 5, 2010, (5, 0), [(124, 0.1)], 260, 200, True),
    (10, "Guided munitions", "Bombs and missiles that find their own targets.", 3, 2008, (7, 0), [(122, 0.15)], 240, 200, True),
    (11, "Precision farming", "Soil sensors and seed drills guided from the air.", 6, 2014, (0, 0), [(30, 0.08)], 180, 90, False),
    (12, "Grid storage", "Great batteries that hold the night's wind for the morning.", 6, 2020, (0, 0), [(32, 0.1)], 220, 140, False),
    (13, "Tidal arrays", "Turbines moored in the racing tides of the Sound.", 6, 2026, (12, 0), [(32, 0.12)], 300, 260, False),
    (14, "Professional cadres", "Long-service instructors for every regiment.", 2, 1996, (0, 0), [(8, 0.1)], 120, 50, True),
    (15, "Autonomous logistics", "Convoys that drive themselves along marked roads.", 2, 2027, (2, 12), [(31, 0.04)], 320, 280, False),
    # The satellite programme: effect codes 205 to 207 open satellite types 0 to 2; the tech levels
    # give Velmora and Ostrel all three, Drunmark the first two and the others the first.
    (16, "Survey satellites", "Cameras in orbit that chart every coast and field of the Reach.", 3, 2001, (1, 0), [(205, 1.0)], 200, 150, True),
    (17, "Relay satellites", "Orbiting relays that carry a fleet's signals past the horizon.", 3, 2011, (16, 0), [(206, 1.0)], 240, 200, True),
    (18, "Watch satellites", "Satellites that keep a constant eye on the harbours of the Sound.", 3, 2016, (17, 0), [(207, 1.0)], 300, 260, True),
]

# The research pages' marks of a Tech (flag columns 13 and 15 of TTR, 0x4 and 0x10), which no rule
# of the game reads: the marked Techs and their two bits.
TECH_MARKS = {8: (1, 0), 10: (1, 1), 13: (0, 1)}

# The orders table (ORDERS, ORDERSTEXT): id, name, mission bits (merged into a unit's order word),
# extra bits (merged into its mission flags). Order 1 is the move that carriers and partners are sent
# with; the others show a patrol, a meeting with a partner and an attack.
ORDERS = [
    (1, "Move", 0x10000, 0),
    (2, "Patrol", 0x100000, 0),
    (3, "Meet transport", 0x10000000 | 0x10000, 0),
    (4, "Attack", 0x80000 | 0x100, 0),
    # The computer players' own moves: a redeployment to another theatre, a loaded transport's
    # delivery of its cargo, and a garrison taking up its post.
    (22, "Redeploy", 0x10000, 0),
    (34, "Deliver cargo", 0x10000, 0),
    (41, "Garrison", 0x10000, 0),
    # The orders of the map's clicks and the unit panels: an attack on one unit seen on the hex (9)
    # or on the hex itself when several are (11), the standing missions of land units (46) and of
    # the others (48), the cancel of every order (250) and the order line to a hex still to pick
    # (251).
    (9, "Attack unit", 0x80000 | 0x100, 0),
    (11, "Attack area", 0x80000 | 0x100, 0),
    (46, "Hold ground", 0, 0),
    (48, "Stand by", 0, 0),
    (250, "Cancel orders", 0, 0),
    (251, "Order line", 0, 0),
]

# What the screens read of an order (ORDERS first bit block and permission bytes): the flag word
# (bit 2 the order is given at a hex clicked on the map, bit 31 it may take a target there) and
# three groups of permission bytes by relation (own, allied, neutral, at war): of the hex's owner,
# of the owner of a hex that holds a complex, and of the units seen on the hex. Orders not listed
# are the computer players' own and offer nothing to the screens.
ORDER_ON_MAP, ORDER_TAKES_TARGET = 0x4, 0x80000000
ANY_HEX, NOWHERE = (1, 1, 1, 1), (0, 0, 0, 0)
AT_WAR = (0, 0, 0, 1)
ORDER_SCREEN_FIELDS = {
    1: (ORDER_ON_MAP, ANY_HEX, NOWHERE, NOWHERE),
    2: (ORDER_ON_MAP, ANY_HEX, NOWHERE, NOWHERE),
    3: (ORDER_ON_MAP | ORDER_TAKES_TARGET, (1, 1, 1, 0), NOWHERE, (1, 1, 0, 0)),
    4: (ORDER_ON_MAP | ORDER_TAKES_TARGET, ANY_HEX, AT_WAR, AT_WAR),
    9: (ORDER_ON_MAP | ORDER_TAKES_TARGET, ANY_HEX, AT_WAR, AT_WAR),
    11: (ORDER_ON_MAP, (0, 0, 1, 1), NOWHERE, NOWHERE),
    46: (0, ANY_HEX, NOWHERE, NOWHERE),
    48: (0, ANY_HEX, NOWHERE, NOWHERE),
    250: (0, ANY_HEX, NOWHERE, NOWHERE),
    251: (ORDER_ON_MAP, ANY_HEX, NOWHERE, NOWHERE),
}


# The order lists of the unit panels: the lists that offer an order (bit 0x1 the target pop-up's,
# 0x2 the units department's, 0x4 given at once on a double-click) and the categories (army, air
# force, navy, submarines) whose units may receive it. The covert teams' operations are theirs
# alone (flag 0x20000), which also puts them in the region lists' standing orders.
ORDER_LISTS = {
    1: (0x3, (1, 1, 1, 1)),
    2: (0x3, (0, 1, 1, 1)),
    3: (0x3, (1, 0, 0, 0)),
    4: (0x3, (1, 1, 1, 1)),
    9: (0x3, (1, 1, 1, 1)),
    11: (0x3, (0, 1, 1, 1)),
    46: (0x3, (1, 0, 0, 0)),
    48: (0x3, (0, 1, 1, 1)),
    250: (0x3, (1, 1, 1, 1)),
    251: (0x6, (1, 1, 1, 1)),
    61: (0x3, (1, 1, 1, 1)),
    62: (0x3, (1, 1, 1, 1)),
    64: (0x3, (1, 1, 1, 1)),
}
COVERT_ONLY = 0x20000
for _order in (61, 62, 64):
    ORDER_SCREEN_FIELDS[_order] = (COVERT_ONLY, ANY_HEX, NOWHERE, NOWHERE)


def order_list_columns(order):
    """The menu mask and the four category bytes of an order row."""
    mask, categories = ORDER_LISTS.get(order, (0, (0, 0, 0, 0)))
    return [Hex(mask)] + list(categories)


def order_screen_columns(order):
    """The first bit block and the twelve permission bytes of an order row."""
    flags, hexes, complexes, units = ORDER_SCREEN_FIELDS.get(order, (0, NOWHERE, NOWHERE, NOWHERE))
    return bits32(flags) + list(hexes) + list(complexes) + list(units)


# The unit kinds that answer each region event kind, as (flags, unit kind): garrisons (0), captured
# hexes (1, 8, 12-15), combats (2, 7), lifts wanted (3, 6), threatened places (4, 5) and the air
# and sea events (9-11).
AI_RESPONSES = {
    0: [(0, 0), (0, 0), (0, 2)],
    1: [(0x1, 0), (0, 1), (0, 0), (0, 7)],
    2: [(0, 1), (0, 0), (0, 2), (0, 7), (0, 10), (0, 0)],
    3: [(0x2, 14), (0x2, 6)],
    4: [(0, 0), (0, 5), (0, 9), (0, 1)],
    5: [(0, 0), (0, 9)],
    6: [(0x2, 16), (0x2, 18)],
    7: [(0, 0), (0, 1), (0, 2), (0, 9)],
    8: [(0, 0), (0, 1)],
    9: [(0, 9), (0, 10)],
    10: [(0, 16), (0, 19)],
    11: [(0x1, 13), (0, 16)],
    12: [(0, 0), (0, 1), (0, 2), (0, 0)],
    13: [(0, 0), (0, 1), (0, 2), (0, 0)],
    14: [(0, 0), (0, 1), (0, 2), (0, 0)],
    15: [(0, 0), (0, 1)],
}


def ai_response_row(kind):
    entries = AI_RESPONSES[kind] + [(0, -1)] * (8 - len(AI_RESPONSES[kind]))
    return [n for flags, unit_kind in entries for n in (flags, 0, unit_kind)]


def bits32(word):
    return [1 if word >> i & 1 else 0 for i in range(32)]


# Training programmes (TRAINING): index, name, description, fee per unit of strength a day (money,
# as unit costs count it), days, branches that may take it (bit 1 << branch: 1 army, 2 air force,
# 4 navy, 8 submarines), experience gained over the programme (hundredths), skill points gained
# over it (whole points, given out evenly a day: at least one a day). Programmes 1 to 4 leave a
# training grade on the unit. Army fees are per soldier; air and sea fees per aircraft or ship.
TRAINING = [
    (1, "Basic training", "Four weeks of drill and fieldcraft.", 40.0, 28.0, 0x1, 10.0, 28.0),
    (2, "Unit exercises", "Two weeks of manoeuvres with live firing.", 90.0, 14.0, 0x1, 8.0, 28.0),
    (3, "Combined arms school", "Three weeks beside armour, artillery and air support.", 150.0, 21.0, 0x1,
     15.0, 42.0),
    (4, "Special operations course", "Six weeks of selection and training for covert work.", 300.0, 42.0, 0x1,
     25.0, 84.0),
    (5, "Fleet and squadron work-up", "A month of sorties and sea trials before deployment.", 25000.0, 30.0, 0xE,
     12.0, 30.0),
    # The programmes the units and intelligence panels show beside the first five (rows 6 to 8).
    (6, "Air combat school", "Three weeks of dogfights, strike runs and night flying.", 18000.0, 21.0, 0x2,
     14.0, 21.0),
    (7, "Gunnery and damage control", "Two weeks at sea drilling the guns and the repair parties.", 9000.0, 14.0,
     0x4, 9.0, 28.0),
    (8, "Silent running patrol", "Five weeks submerged on a practice patrol.", 30000.0, 35.0, 0x8, 18.0, 35.0),
]

# Treaty types (RTREATIES): index, name, description, parent, two bytes, weight.
TREATIES = [
    (1, "Mutual defence pact", "Each side goes to war when the other is attacked.", 0, 1, 0, 3.0),
    (2, "Embassy exchange", "Ambassadors and consulates in each other's capital.", 0, 0, 0, 0.5),
    (3, "Truce", "The guns fall silent while the two sides talk; the war resumes if it ends.", 0, 0, 1, 1.0),
    (4, "Peace accord", "An end to a war and a return of prisoners.", 0, 0, 0, 2.0),
    (5, "Non-aggression pact", "A promise not to attack.", 2, 0, 0, 1.5),
    (6, "Research sharing", "Joint laboratories and shared patents.", 2, 0, 1, 1.0),
    (7, "Military access", "Armed forces may cross each other's ground.", 5, 1, 0, 1.5),
    (10, "Friendship accord", "A standing friendship: each treats the other as an associate.", 2, 0, 0, 2.0),
    (12, "Security guarantee", "A pledge to stand by the other's independence.", 5, 0, 0, 1.5),
    (13, "Land passage", "Troops may cross the granting nation's ground.", 7, 0, 0, 0.8),
    (14, "Open skies", "Aircraft may overfly the granting nation's territory.", 5, 0, 0, 0.8),
    (15, "Sound neutrality", "A pledge of neutrality towards every nation.", 0, 0, 0, 1.0),
    (18, "Arms embargo", "No arms are sold to the other nation.", 0, 0, 0, 0.5),
    (21, "Trade embargo", "No goods are traded with the other nation.", 0, 0, 0, 0.8),
    (24, "Travel ban", "No travel to or from the other nation.", 0, 0, 0, 0.3),
    (30, "Intelligence sharing", "What one side's forces see, the other's see too.", 10, 0, 0, 1.0),
    (84, "Close ties", "Long-standing warmth between the two nations.", 0, 0, 0, 0.5),
    (90, "Cordial ties", "Fair relations between the two nations.", 84, 0, 0, 0.3),
]

# World organisation treaties (WTREATIES) and votes (WMVOTES).
W_TREATIES = [
    (1, "Charter of the Concord", "Membership of the Concord of the Reach.", 0, 1, 1.0),
    (2, "Sound fisheries convention", "Shared quotas for the fishing grounds of the Sound.", 0, 0, 0.5),
    (3, "Convention on missiles", "Limits on the number of long-range missiles.", 1, 0, 0.8),
]
VOTES = [
    (0, "Admit a new member", "Should the applicant join the Concord?"),
    (1, "Impose sanctions", "Should members stop trading with the offender?"),
    (2, "Send peacekeepers", "Should the Concord send forces to keep the peace?"),
]

# Cabinet groups 0..5 and their priorities (CABPRIORITIES) and concerns (CABCONCERNS).
CABINET_GROUPS = ["Defence", "Finance", "Foreign affairs", "Interior", "Trade", "Research"]
CAB_PRIORITIES = [
    # group, entry, weight, flagged, shift; name, short name, description, prompt
    (0, 1, 3, 1, 2, "Secure the borders", "Borders", "Keep enough units at home to hold every border hex.", "Our borders are thinly held."),
    (0, 2, 2, 1, 3, "Modern equipment", "Equipment", "Replace obsolete designs with modern ones.", "Our forces use old equipment."),
    (1, 1, 3, 1, 1, "Balanced budget", "Budget", "Spend no more than the treasury takes in.", "The budget is in deficit."),
    (1, 2, 2, 1, 4, "Low debt", "Debt", "Keep the national debt below half of the GDP.", "The national debt is too high."),
    (2, 1, 2, 1, 2, "Good neighbours", "Neighbours", "Keep friendly relations with every neighbour.", "A neighbour distrusts us."),
    (2, 2, 1, 1, 5, "Concord standing", "Concord", "Stand well with the Concord of the Reach.", "The Concord frowns on us."),
    (3, 1, 3, 1, 0, "Public order", "Order", "Keep crime and unrest low.", "Unrest is growing."),
    (3, 2, 2, 1, 3, "Full employment", "Jobs", "Keep unemployment below six per cent.", "Too many are out of work."),
    (4, 1, 2, 1, 2, "Export surplus", "Exports", "Sell more abroad than we buy.", "We import more than we export."),
    (4, 2, 1, 1, 6, "Secure fuel", "Fuel", "Hold a month's petroleum in store.", "Our fuel stocks are low."),
    (5, 1, 2, 1, 1, "Research programme", "Research", "Keep at least three projects running.", "Our laboratories stand idle."),
    (5, 2, 1, 1, 4, "New designs", "Designs", "Bring new unit designs into service.", "Our designs are falling behind."),
]
CAB_CONCERNS = {0: [(1, 0x3), (2, 0x4)], 1: [(1, 0x1), (2, 0x6)], 2: [(1, 0x2)],
                3: [(1, 0x1), (2, 0x2)], 4: [(1, 0x1)], 5: [(1, 0x3)]}

# People (PEOPLE): id, region id, first name, last name, title, office, role (1 head of state),
# age, politic, race, cabinet trait, cabinet seat mask.
PEOPLE = [
    (1, 0, "Ysolde", "Kerrin", "Secretary-General", "Concord of the Reach", 1, 58, 0.0, 0, 0.5, 0x0),
    (2, 0, "Auberon", "Quayle", "Deputy Secretary", "Concord of the Reach", 0, 51, 0.1, 0, 0.4, 0x0),
    (3, 101, "Ansel", "Varrow", "President", "Party of the River", 1, 61, 0.2, 1, 0.6, 0x1),
    (4, 101, "Mirela", "Quist", "Minister of Defence", "Party of the River", 0, 49, 0.3, 1, 0.4, 0x20),
    (5, 101, "Tobin", "Hale", "Minister of Finance", "Civic League", 0, 55, -0.1, 1, 0.5, 0x4),
    (6, 102, "Orrik", "Stannard", "Chancellor", "Crown Party", 1, 64, -0.4, 1, 0.7, 0x1),
    (7, 102, "Helva", "Brune", "Marshal of the Marches", "Crown Party", 0, 57, -0.5, 1, 0.8, 0x20),
    (8, 102, "Casimir", "Dunlow", "Treasurer", "Miners' Union", 0, 46, 0.1, 1, 0.2, 0x4),
    (9, 103, "Lio", "Farrant", "First Speaker", "Harvest Alliance", 1, 53, 0.1, 1, 0.5, 0x1),
    (10, 103, "Sabine", "Orrel", "Warden of the Shore", "Harvest Alliance", 0, 44, 0.2, 1, 0.3, 0x20),
    (11, 103, "Denner", "Coyle", "Minister of Trade", "Oilmen's Circle", 0, 59, -0.2, 1, 0.7, 0x1),
    (12, 104, "Maren", "Teague", "Premier", "Tidewater Party", 1, 50, 0.3, 2, 0.6, 0x1),
    (13, 104, "Pell", "Aubrey", "First Sea Lord", "Tidewater Party", 0, 56, 0.2, 2, 0.6, 0x20),
    (14, 104, "Isolde", "Varne", "Chancellor of the Exchequer", "Shipwrights' Guild", 0, 47, 0.4, 2, 0.3, 0x4),
    (15, 105, "Corin", "Ashby", "Council Chair", "Windward Council", 1, 66, -0.4, 2, 0.6, 0x1),
    (16, 105, "Tamsin", "Rooke", "Captain of the Militia", "Windward Council", 0, 41, -0.5, 2, 0.7, 0x20),
    (17, 105, "Gideon", "Pryce", "Keeper of the Purse", "Fishers' Brotherhood", 0, 52, -0.2, 2, 0.2, 0x4),
    (18, 106, "Fenna", "Lusk", "Governor", "Compact of the Sound", 1, 48, 0.1, 2, 0.5, 0x1),
    (19, 106, "Bram", "Oakes", "Harbourmaster", "Compact of the Sound", 0, 60, 0.0, 2, 0.5, 0x1),
    # The rest of each cabinet: trade (seat mask 0x1), research (0x2), finance (0x4), foreign
    # affairs (0x8), morale (0x10) and defence (0x20), each nation's holders of differing temper.
    (20, 101, "Hester", "Lowe", "Minister of Trade", "Civic League", 0, 52, 0.0, 1, 0.3, 0x1),
    (21, 101, "Emric", "Dane", "Minister of Learning", "Party of the River", 0, 45, 0.3, 1, 0.7, 0x2),
    (22, 101, "Oona", "Fell", "Foreign Minister", "Party of the River", 0, 58, 0.2, 1, 0.5, 0x8),
    (23, 101, "Radley", "Cobb", "Minister of the Army", "Civic League", 0, 50, 0.1, 1, 0.4, 0x10),
    (24, 102, "Wendel", "Marr", "Master of Trade", "Crown Party", 0, 61, -0.3, 1, 0.4, 0x1),
    (25, 102, "Agathe", "Strom", "Master of Learning", "Miners' Union", 0, 49, 0.0, 1, 0.3, 0x2),
    (26, 102, "Ludo", "Kessler", "Envoy of the Crown", "Crown Party", 0, 55, -0.4, 1, 0.5, 0x8),
    (27, 102, "Britta", "Hallam", "Master of Arms", "Crown Party", 0, 43, -0.5, 1, 0.6, 0x10),
    (28, 103, "Perrin", "Ash", "Minister of Learning", "Harvest Alliance", 0, 48, 0.1, 1, 0.6, 0x2),
    (29, 103, "Nella", "Goss", "Minister of Finance", "Oilmen's Circle", 0, 63, -0.1, 1, 0.8, 0x4),
    (30, 103, "Tully", "Brand", "Foreign Speaker", "Harvest Alliance", 0, 51, 0.2, 1, 0.4, 0x8),
    (31, 103, "Ives", "Rand", "Warden of the Levies", "Harvest Alliance", 0, 46, 0.0, 1, 0.5, 0x10),
    (32, 104, "Cora", "Penhale", "Secretary of Trade", "Shipwrights' Guild", 0, 54, 0.4, 2, 0.8, 0x1),
    (33, 104, "Silas", "Wren", "Secretary of Science", "Tidewater Party", 0, 42, 0.3, 2, 0.4, 0x2),
    (34, 104, "Marit", "Eld", "Foreign Secretary", "Tidewater Party", 0, 59, 0.2, 2, 0.6, 0x8),
    (35, 104, "Joss", "Harrow", "Secretary of the Forces", "Tidewater Party", 0, 50, 0.3, 2, 0.5, 0x10),
    (36, 105, "Ulla", "Vance", "Keeper of the Markets", "Fishers' Brotherhood", 0, 57, -0.3, 2, 0.3, 0x1),
    (37, 105, "Aric", "Sollen", "Keeper of the Schools", "Windward Council", 0, 44, -0.1, 2, 0.5, 0x2),
    (38, 105, "Petra", "Dunmore", "Voice Abroad", "Windward Council", 0, 62, -0.4, 2, 0.4, 0x8),
    (39, 105, "Garth", "Tolley", "Keeper of the Watch", "Windward Council", 0, 47, -0.5, 2, 0.6, 0x10),
    (40, 106, "Linnea", "Shaw", "Secretary of the Sound", "Compact of the Sound", 0, 46, 0.1, 2, 0.6, 0x2),
    (41, 106, "Osric", "Pell", "Purser of the Compact", "Compact of the Sound", 0, 53, 0.0, 2, 0.7, 0x4),
    (42, 106, "Maud", "Tarrant", "Envoy of the Compact", "Compact of the Sound", 0, 50, 0.2, 2, 0.3, 0x8),
    (43, 106, "Edwy", "Crane", "Captain of the Guard", "Compact of the Sound", 0, 58, -0.1, 2, 0.4, 0x10),
    (44, 106, "Ros", "Varley", "Commander of the Guard", "Compact of the Sound", 0, 49, 0.0, 2, 0.2, 0x20),
]

# ---------------------------------------------------------------------------------------------
# News templates and scenario events
# ---------------------------------------------------------------------------------------------

# Template flags: 0x1 e-mail, 0x2 news, 0x4 pop-up, 0x8 objective, 0x10 briefing.
# Parameter kinds: 1 region, 2 product, 3 whole number, 4 money, 6 unit, 14 unit class, 15 treaty
# type, 24 and 25 percentages, 31 map location. Category 3 is the region's own government reporting.
# (id, flags, category, reporter seat, priority, param kinds, title, short format, body, labels)
NEWS = [
    (1, 0x10 | 0x4, 1, 0, 90, [1, 0, 0, 0], "Welcome to the Solvane Reach",
     "Briefing: %s", "You lead %s. Six nations share the Reach; keep yours prosperous and safe.", ["Close", "", "", ""]),
    (2, 0x2 | 0x4, 1, 0, 80, [1, 1, 0, 0], "War declared",
     "%s declares war on %s", "%s has declared war on %s.", ["", "", "", ""]),
    (3, 0x2, 1, 0, 50, [1, 1, 0, 0], "The Sound opens to trade",
     "%s and %s trade", "%s and %s open their harbours to each other's merchants.", ["", "", "", ""]),
    (4, 0x2 | 0x4, 1, 2, 95, [1, 1, 0, 0], "War declared",
     "%s declares war", "After the recent incidents, %s has declared war on us. Reserves are being called up.",
     ["", "", "", ""]),
    (5, 0x8, 3, 0, 80, [1, 0, 0, 0], "Hold the Reach together",
     "Objective: keep %s at peace", "Keep %s at peace with its neighbours until the year is out.",
     ["Understood", "", "", ""]),
    # The tutorial world's objectives (kind bit 3; 10 is a briefing as well, kind bit 4).
    (9, 0x8, 3, 0, 30, [1, 0, 0, 0], "Learn the ropes",
     "Objective: steer %s through its first days", "Open each department of %s once and see what it shows.",
     ["Understood", "", "", ""]),
    (10, 0x8 | 0x10, 3, 0, 60, [1, 0, 0, 0], "Keep the treasury full",
     "Objective: keep %s out of debt", "Keep the treasury of %s above zero through the first week.",
     ["Understood", "", "", ""]),
    (6, 0x2, 1, 0, 60, [1, 1, 0, 0], "A friend faces war",
     "War on %s", "Our friend %s faces a declaration of war from %s.", ["", "", "", ""]),
    (7, 0x2 | 0x4, 1, 0, 85, [1, 1, 0, 0], "An alliance broken by war",
     "%s turns on %s", "%s has declared war on its own ally %s.", ["", "", "", ""]),
    (8, 0x2 | 0x4, 1, 0, 80, [1, 1, 0, 0], "A peace broken",
     "%s breaks the peace", "%s has broken its peace with %s and declared war.", ["", "", "", ""]),
    (50, 0x1, 1, 4, 60, [1, 1, 0, 0], "Our ally goes to war",
     "%s answers %s", "Our ally %s has declared war on %s, whose forces attacked it.", ["Noted", "", "", ""]),
    (51, 0x1, 1, 4, 70, [1, 1, 0, 0], "We answer the attacks",
     "War with %s", "After the attacks of %s we are at war with %s.", ["Noted", "", "", ""]),
    (52, 0x1, 1, 4, 60, [1, 1, 0, 0], "A friend is attacked",
     "%s attacks %s", "%s has attacked our friend %s. Our envoys await your instructions.", ["Noted", "", "", ""]),
    (53, 0x2, 1, 0, 70, [1, 1, 0, 0], "Attacks answered with war",
     "%s answers %s", "%s has answered the attacks of %s with a declaration of war.", ["", "", "", ""]),
    (54, 0x2, 1, 0, 70, [1, 1, 0, 0], "War in answer",
     "%s fights back", "%s has declared war on %s, who struck first.", ["", "", "", ""]),
    (55, 0x2, 1, 0, 30, [1, 0, 0, 0], "New territory",
     "%s gains ground", "The borders of %s have grown since yesterday.", ["", "", "", ""]),
    (105, 0x2, 1, 0, 30, [1, 0, 0, 0], "Territory lost",
     "%s loses ground", "The borders of %s have shrunk since yesterday.", ["", "", "", ""]),
    (94, 0x2, 1, 0, 50, [1, 0, 0, 0], "A member leaves the Concord",
     "%s leaves the Concord", "%s has left the Concord of the Reach.", ["", "", "", ""]),
    (95, 0x2, 1, 0, 50, [1, 0, 0, 0], "A new member of the Concord",
     "%s joins the Concord", "%s has joined the Concord of the Reach and paid its dues.", ["", "", "", ""]),
    (59, 0x2, 1, 0, 30, [1, 3, 29, 3], "DEFCON changed",
     "%s at DEFCON %s", "%s goes to DEFCON %s (%s), from DEFCON %s.", ["", "", "", ""]),
    (110, 0x2, 1, 0, 25, [1, 2, 0, 0], "Shortage",
     "%s low on %s", "%s runs low on %s; prices rise in its markets.", ["", "", "", ""]),
    (111, 0x2, 1, 0, 35, [1, 2, 0, 0], "Severe shortage",
     "%s short of %s", "%s has run short of %s; merchants cannot meet the demand.",
     ["", "", "", ""]),
    (112, 0x1 | 0x4, 3, 3, 55, [2, 3, 2, 25], "Our stocks are running out",
     "Shortage of %s", "We lack %s: %s units a day go unmet. Our %s stocks cover only %s of our needs.",
     ["Noted", "", "", ""]),
    (128, 0x1 | 0x4, 1, 2, 85, [1, 14, 31, 0], "Our base is threatened",
     "Forces of %s near our base", "Forces of %s are closing on our %s near %s. Its reserves are called out.",
     ["Noted", "", "", ""]),
    (140, 0x1 | 0x4, 3, 5, 80, [1, 4, 0, 0], "Spoils of war",
     "The treasury of %s seized", "Our forces have seized the treasury of %s: %s is ours.", ["Noted", "", "", ""]),
    (141, 0x1 | 0x4, 3, 5, 90, [4, 1, 0, 0], "Our treasury lost",
     "%s lost", "The state coffers are gone: %s fell into the hands of %s with the capital.", ["Noted", "", "", ""]),
    (149, 0x2, 1, 0, 50, [1, 15, 1, 0], "Treaty cancelled",
     "%s ends a %s", "%s has cancelled its %s with %s.", ["", "", "", ""]),
    (150, 0x2 | 0x4, 1, 0, 90, [1, 31, 0, 0], "A capital falls",
     "%s loses its capital", "The capital of %s at %s has fallen to enemy forces.", ["", "", "", ""]),
    (162, 0x2, 1, 0, 60, [1, 0, 0, 0], "A nation loses the world's trust",
     "%s loses the world's trust", "The nations no longer trust the word of %s.", ["", "", "", ""]),
    (167, 0x1 | 0x4, 1, 2, 99, [1, 31, 0, 0], "Our capital has fallen",
     "The capital is lost", "Forces of %s have taken our capital at %s. The government has fled.",
     ["Noted", "", "", ""]),
    (169, 0x1 | 0x4, 1, 4, 90, [1, 1, 0, 0], "Our attacks answered",
     "%s declares war", "%s has answered the attacks of our forces by declaring war on us.", ["Noted", "", "", ""]),
    (210, 0x1, 1, 4, 40, [0, 0, 0, 0], "Travel rules changed",
     "Travel rules changed", "Our rules on travel to and from abroad have changed.", ["Noted", "", "", ""]),
    (212, 0x1, 1, 4, 40, [0, 0, 0, 0], "Trade embargo changed",
     "Trade embargo changed", "Our trade embargo has changed.", ["Noted", "", "", ""]),
    (218, 0x1, 1, 4, 40, [0, 0, 0, 0], "Arms embargo changed",
     "Arms embargo changed", "Our embargo on the arms trade has changed.", ["Noted", "", "", ""]),
    (225, 0x1, 1, 5, 50, [0, 0, 0, 0], "The Concord warns us",
     "The Concord warns us", "The Concord's envoys warn us: our standing among the nations is failing.",
     ["Noted", "", "", ""]),
    (226, 0x1, 1, 5, 50, [0, 0, 0, 0], "Unrest noticed abroad",
     "Our unrest is noticed", "Foreign envoys note the unrest at home and doubt the word of our government.",
     ["Noted", "", "", ""]),
    (227, 0x1, 1, 5, 50, [0, 0, 0, 0], "Our wars cost us standing",
     "The world turns from us", "Our wars cost us the trust of the nations.", ["Noted", "", "", ""]),
    (228, 0x1, 1, 5, 50, [0, 0, 0, 0], "Our credit doubted",
     "Lenders doubt us", "Lenders abroad doubt that we will pay our debts; our word counts for less.",
     ["Noted", "", "", ""]),
    (246, 0x1 | 0x4, 1, 4, 70, [1, 1, 0, 0], "Ties cut",
     "%s cuts its ties", "%s has cut every tie with %s.", ["Noted", "", "", ""]),
    (248, 0x2, 1, 0, 50, [1, 1, 0, 0], "Treaties ended",
     "%s ends its treaties", "%s has ended all its treaties with %s.", ["", "", "", ""]),
    (275, 0x1, 1, 4, 60, [1, 15, 0, 0], "A treaty cancelled",
     "%s cancels a %s", "%s has cancelled its %s with us.", ["Noted", "", "", ""]),
    (276, 0x1, 1, 4, 50, [1, 15, 0, 0], "A treaty withdrawn",
     "%s withdraws a %s", "As we asked, %s has withdrawn from its %s with us.", ["Noted", "", "", ""]),
    (281, 0x1, 1, 2, 70, [1, 31, 0, 0], "Partisans rise",
     "Partisans of %s", "Partisans loyal to %s have risen near %s.", ["Noted", "", "", ""]),
    (284, 0x2, 1, 0, 50, [1, 1, 31, 0], "Uprising reported",
     "%s stirs an uprising", "Fighters for %s are in arms against %s near %s.", ["", "", "", ""]),
    (285, 0x1, 1, 2, 70, [6, 31, 0, 0], "Irregulars attack",
     "Irregulars attack %s", "Armed townsfolk have turned on %s near %s.", ["Noted", "", "", ""]),
    (286, 0x2, 1, 0, 50, [1, 6, 31, 0], "Irregulars in action",
     "Irregulars fight %s", "Irregulars fight the forces of %s (%s) near %s.", ["", "", "", ""]),
    (283, 0x1, 3, 0, 30, [2, 0, 0, 0], "Prices too high",
     "%s priced out", "Our %s costs more than our people will pay; demand falls away.", ["Noted", "", "", ""]),
    (287, 0x1, 3, 0, 40, [1, 2, 0, 0], "An ally runs short",
     "%s short of %s", "Our ally %s has run short of %s; its envoys ask for our help.", ["Noted", "", "", ""]),
    (288, 0x1, 1, 2, 70, [14, 31, 0, 0], "Complex seized",
     "%s seized", "Irregulars have seized our %s near %s.", ["Noted", "", "", ""]),
    (289, 0x2, 1, 0, 50, [1, 14, 31, 0], "Complex seized abroad",
     "Seizure in %s", "In %s, irregulars have seized a %s near %s.", ["", "", "", ""]),
    (133, 0x1, 3, 2, 30, [14, 31, 0, 0], "Construction ordered",
     "%s ordered", "Work has begun on a %s near %s.", ["Noted", "", "", ""]),
    (291, 0x1, 3, 2, 40, [14, 31, 0, 0], "Industry completed",
     "%s completed", "Our new %s near %s has been completed and is at work.", ["Noted", "", "", ""]),
    (293, 0x1, 3, 2, 40, [14, 31, 0, 0], "Base completed",
     "%s ready", "Our new %s near %s is complete and manned.", ["Noted", "", "", ""]),
    (294, 0x1, 3, 2, 40, [14, 31, 0, 0], "Base completed, unmanned",
     "%s awaits crews", "Our new %s near %s is complete but waits for crews to man it.", ["Noted", "", "", ""]),
    (387, 0x2, 1, 0, 30, [1, 14, 0, 0], "A new base abroad",
     "%s builds a %s", "%s has completed a new %s.", ["", "", "", ""]),
    (300, 0x2, 1, 0, 40, [1, 1, 0, 0], "Peace agreed",
     "%s makes peace", "%s and %s have made peace.", ["", "", "", ""]),
    (301, 0x2, 1, 0, 60, [1, 1, 0, 0], "Alliance signed",
     "%s allies with %s", "%s and %s have signed a mutual defence pact.", ["", "", "", ""]),
    (323, 0x2, 3, 0, 40, [3, 1, 4, 0], "Bonds issued",
     "Bonds of %s year(s)", "Bonds of %s year(s) issued by %s raise %s.", ["", "", "", ""]),
    (325, 0x1, 3, 5, 45, [3, 4, 24, 0], "Bonds rolled over",
     "Bonds rolled over", "Bonds we could not repay were rolled over for %s year(s): %s at %s interest.",
     ["Noted", "", "", ""]),
    (328, 0x2, 1, 0, 50, [1, 31, 31, 0], "A new capital",
     "%s moves its capital", "%s has moved its capital to %s from %s.", ["", "", "", ""]),
    (336, 0x2, 1, 0, 70, [1, 1, 31, 0], "A capital threatened",
     "%s at the gates", "Forces of %s stand at the gates of the capital of %s at %s.", ["", "", "", ""]),
    (337, 0x2, 1, 0, 60, [1, 1, 14, 31], "A base taken",
     "%s takes a base", "%s has taken a %s of %s near %s.", ["", "", "", ""]),
    (381, 0x2 | 0x4, 1, 2, 95, [1, 1, 0, 0], "War declared on us",
     "%s declares war", "%s has declared war on us. Reserves are being called up.", ["", "", "", ""]),
    (397, 0x2, 1, 0, 60, [1, 14, 31, 1], "A city taken",
     "A city of %s falls", "The %s of %s at %s has fallen to %s.", ["", "", "", ""]),
    (398, 0x1, 3, 3, 60, [1, 14, 31, 1], "Industry lost",
     "Our industry lost", "Our %s near %s is in the hands of %s.", ["Noted", "", "", ""]),
    (446, 0x1, 1, 2, 40, [1, 0, 0, 0], "Border land lost",
     "Land lost on the border", "Enemy settlers and patrols have taken a border district from %s.",
     ["Noted", "", "", ""]),
    (476, 0x1 | 0x4, 1, 5, 80, [0, 0, 0, 0], "Our word counts for nothing",
     "The world's trust lost", "The nations no longer trust our word; the Concord may expel us.",
     ["Noted", "", "", ""]),
    (503, 0x2 | 0x4, 3, 0, 50, [3, 2, 0, 0], "New reserves",
     "%s units of %s found", "Prospectors report new reserves: %s units of %s.", ["", "", "", ""]),
    (504, 0x2 | 0x4, 3, 0, 50, [3, 2, 0, 0], "Stocks lost",
     "%s units of %s lost", "Spoilage and pilfering have cost our stocks %s units of %s.", ["", "", "", ""]),
    (507, 0x2, 3, 0, 50, [4, 0, 0, 0], "Windfall",
     "A windfall of %s", "Trade and tourism bring the treasury an unexpected %s.", ["", "", "", ""]),
    (509, 0x2, 3, 0, 40, [24, 0, 0, 0], "Confidence in our alliances",
     "Confidence grows", "Our allies stand by us: confidence at home rises by %s.", ["", "", "", ""]),
    (575, 0x2, 1, 0, 60, [3, 0, 0, 0], "The world grows tense",
     "World alert at %s", "The great powers raise their alert to level %s.", ["", "", "", ""]),
    (576, 0x2, 1, 0, 50, [3, 0, 0, 0], "The world breathes again",
     "World alert at %s", "The great powers lower their alert to level %s.", ["", "", "", ""]),
    (929, 0x1, 1, 4, 30, [1, 1, 0, 0], "Alliance report",
     "%s and %s ally", "Our envoys report that %s and %s have signed a mutual defence pact.", ["Noted", "", "", ""]),
    (930, 0x1, 1, 4, 30, [1, 1, 0, 0], "War report",
     "%s at war with %s", "Our envoys report that %s has declared war on %s.", ["Noted", "", "", ""]),
    (999, 0x1 | 0x4, 3, 5, 60, [1, 31, 0, 0], "Empty coffers",
     "Nothing to seize", "The treasury of %s was empty when we entered its capital at %s.", ["Noted", "", "", ""]),
    (990, 0x1, 1, 4, 60, [1, 1, 0, 0], "Allies at war",
     "%s and %s at war", "Two of our allies are at war: %s, whom we hold a grudge against, and %s.",
     ["Noted", "", "", ""]),
    (991, 0x1, 1, 4, 60, [1, 1, 0, 0], "Allies at war",
     "%s and %s at war", "Two of our allies, %s and %s, are at war with each other.", ["Noted", "", "", ""]),
    (1000, 0x2, 1, 0, 60, [1, 14, 31, 1], "A city regained",
     "A city returns", "%s has lost the %s at %s to %s, who claims it as its own.", ["", "", "", ""]),
    # The cabinet's advisors: reporter seat 2 + post (trade 2, research 3, finance 4, defence 6).
    (15, 0x1, 3, 4, 25, [0, 0, 0, 0], "Social services neglected",
     "Services neglected", "Schools and hospitals are falling behind, and spending on them is kept low.",
     ["Noted", "", "", ""]),
    (16, 0x1, 3, 3, 25, [0, 0, 0, 0], "Research neglected",
     "Research neglected", "Our laboratories fall behind: research spending is too low to keep up.",
     ["Noted", "", "", ""]),
    (68, 0x1, 3, 6, 25, [0, 0, 0, 0], "Missile places free",
     "Missile places free", "Our launch sites have room for more missiles than we hold.", ["Noted", "", "", ""]),
    (102, 0x1, 3, 4, 25, [24, 0, 0, 0], "Finance report",
     "Approval at %s", "The finance ministry reports civil approval at %s.", ["Noted", "", "", ""]),
    (118, 0x1, 3, 6, 25, [3, 0, 0, 0], "Base places free",
     "%s base places free", "Our bases have room for %s more units.", ["Noted", "", "", ""]),
    (176, 0x1, 3, 4, 40, [0, 0, 0, 0], "Unrest",
     "Unrest spreads", "Approval has fallen so low that unrest spreads through the towns.", ["Noted", "", "", ""]),
    (260, 0x1, 3, 4, 30, [0, 0, 0, 0], "Bonds wanted",
     "Bonds wanted", "The treasury needs money: the finance minister would issue bonds if allowed.",
     ["Noted", "", "", ""]),
    (307, 0x1, 3, 2, 25, [0, 0, 0, 0], "Supplies for the forces",
     "Supplies wanted", "The defence ministry asks the trade ministry to secure supplies for the forces.",
     ["Noted", "", "", ""]),
    (310, 0x1, 3, 2, 30, [2, 0, 0, 0], "Shortage",
     "Shortage of %s", "Our people and industry run short of %s, and the shops are empty.", ["Noted", "", "", ""]),
    (315, 0x1, 3, 2, 30, [2, 0, 0, 0], "Shortage",
     "Shortage of %s", "Our industry runs short of %s.", ["Noted", "", "", ""]),
    (444, 0x1, 3, 6, 40, [0, 0, 0, 0], "Discontent in the forces",
     "Forces discontented", "With approval low and the forces on alert, the officers grumble.",
     ["Noted", "", "", ""]),
    (304, 0x1, 3, 6, 35, [0, 0, 0, 0], "Reserves exhausted",
     "Reserves exhausted", "We have no trained reserves left to man new units; they wait in the depots.",
     ["Noted", "", "", ""]),
    (460, 0x1, 3, 6, 30, [6, 0, 0, 0], "Unit completed",
     "%s completed", "%s has left the yards and joined the reserve.", ["Noted", "", "", ""]),
    (461, 0x1, 3, 6, 30, [6, 0, 0, 0], "Unit commissioned",
     "%s commissioned", "%s is complete, manned and ready for its orders.", ["Noted", "", "", ""]),
    (462, 0x1, 3, 6, 35, [6, 0, 0, 0], "Unit waits for crews",
     "%s waits for crews", "%s is complete, but our reserves are too thin to man it; it stays in the reserve.",
     ["Noted", "", "", ""]),
    (989, 0x1, 3, 4, 30, [0, 0, 0, 0], "Bonds could be repaid",
     "Repayment possible", "The treasury could repay our dearest bond if the finance minister were allowed.",
     ["Noted", "", "", ""]),
    # Diplomacy offers. The offer itself travels attached to the item; the offer texts show it.
    (400, 0x1, 1, 4, 60, [1, 0, 0, 0], "A proposal from abroad",
     "Offer from %s", "The envoys of %s bring us a proposal. Its terms follow.",
     ["Accept", "Decline", "Answer", "Always accept"]),
    (401, 0x1, 1, 4, 40, [1, 0, 0, 0], "Our proposal declined",
     "%s declines", "%s has declined our proposal.", ["Noted", "", "", ""]),
    (402, 0x1, 1, 4, 50, [1, 0, 0, 0], "Agreement carried out",
     "Agreement with %s", "Our agreement with %s has been carried out as written.", ["Noted", "", "", ""]),
    (403, 0x1, 1, 4, 50, [1, 3, 0, 0], "We could not keep our word",
     "Agreement with %s failed", "Our agreement with %s fell through: we could not deliver our part "
     "(obstacle %s).", ["Noted", "", "", ""]),
    (404, 0x1, 1, 4, 50, [1, 0, 0, 0], "They could not keep their word",
     "Agreement with %s failed", "Our agreement with %s fell through: they could not deliver their part.",
     ["Noted", "", "", ""]),
    (405, 0x1, 1, 4, 60, [1, 0, 0, 0], "An answer to our proposal",
     "Counter-offer from %s", "%s answers our proposal with terms of its own. They follow.",
     ["Accept", "Decline", "Answer", "Always accept"]),
    # What a computer region tells the proposer besides its refusal (the refusing region is the
    # item's sender), by the reason it refused for; and an ally's warning before it leaves an
    # alliance it no longer trusts.
    (490, 0x1, 1, 4, 40, [0, 0, 0, 0], "Their people are against it",
     "Public opinion says no", "Their people will not hear of such a treaty with us; their government "
     "cannot sign it.", ["Noted", "", "", ""]),
    (491, 0x1, 1, 4, 40, [0, 0, 0, 0], "Our word is doubted",
     "They doubt our word", "They doubt that we would keep such a treaty, and the world does not speak "
     "well enough of us to change their minds.", ["Noted", "", "", ""]),
    (492, 0x1, 1, 4, 40, [0, 0, 0, 0], "Not the time",
     "Treaty declined", "They do not think such a treaty would serve them now.", ["Noted", "", "", ""]),
    (493, 0x1, 1, 4, 40, [0, 0, 0, 0], "Only peace will be heard",
     "Talk of peace first", "While we are at war with them they will discuss nothing but a ceasefire "
     "or peace.", ["Noted", "", "", ""]),
    (494, 0x1, 1, 4, 45, [0, 0, 0, 0], "Old wounds",
     "Their grievances run deep", "Their grievances against us run too deep for any treaty between us.",
     ["Noted", "", "", ""]),
    (495, 0x1, 1, 4, 45, [0, 0, 0, 0], "No peace yet",
     "They fight on", "They are not ready to make peace with us; they believe the war still goes their "
     "way.", ["Noted", "", "", ""]),
    (496, 0x1, 1, 4, 40, [0, 0, 0, 0], "Treaties stand",
     "No cancellations", "They will not accept a proposal that ends one of our treaties.",
     ["Noted", "", "", ""]),
    (497, 0x1, 1, 4, 40, [0, 0, 0, 0], "No room for the units",
     "No base for our units", "They have no base that could take the units we offered them.",
     ["Noted", "", "", ""]),
    (200, 0x1, 1, 4, 60, [0, 0, 0, 0], "An ally's warning",
     "An ally grows cold", "Our allies no longer trust us. Unless matters between us improve, they will "
     "leave the alliance.", ["Noted", "", "", ""]),
    (165, 0x1, 1, 4, 40, [1, 0, 0, 0], "A proposal lapsed",
     "Offer of %s lapsed", "The proposal of %s was accepted too late; its term had run out.", ["Noted", "", "", ""]),
    (166, 0x1, 1, 4, 40, [1, 0, 0, 0], "No dealings with the enemy",
     "No deal with %s", "We are at war with %s; its proposal, made in peacetime, no longer stands.",
     ["Noted", "", "", ""]),
    (219, 0x1, 1, 4, 60, [0, 0, 0, 0], "Aid from the Concord",
     "The Concord offers aid", "The Concord of the Reach offers us its help. Its terms follow.",
     ["Accept", "Decline", "Answer", "Always accept"]),
    (189, 0x1, 1, 4, 50, [0, 0, 0, 0], "The Concord offers a sale",
     "A sale by the Concord", "The Concord of the Reach offers to sell us what we lack. Its terms follow.",
     ["Accept", "Decline", "Answer", "Always accept"]),
    (108, 0x2, 1, 0, 60, [0, 0, 0, 0], "The Concord stands with us",
     "The Concord backs our cause", "The Concord of the Reach has declared its support for us in this war.",
     ["", "", "", ""]),
    (185, 0x2, 1, 0, 40, [1, 0, 0, 0], "The Concord takes a side",
     "The Concord backs %s", "The Concord of the Reach has declared its support for %s in its war.",
     ["", "", "", ""]),
    (981, 0x2, 1, 0, 50, [1, 1, 0, 0], "Territory changes hands",
     "%s cedes land", "%s has handed territory over to %s by treaty.", ["", "", "", ""]),
    # News of the scenario's scripted events later in the year.
    (621, 0x2, 1, 0, 55, [1, 0, 0, 0], "Tides harnessed",
     "%s harnesses the tides", "Engineers of %s have moored the first tidal arrays in the racing waters "
     "of the Sound.", ["", "", "", ""]),
    (622, 0x2, 1, 0, 50, [1, 0, 0, 0], "A new research institute",
     "%s opens an institute", "%s has opened a research institute at Lusk Ferry, its laboratories "
     "funded for a decade.", ["", "", "", ""]),
    (623, 0x2 | 0x4, 1, 0, 70, [1, 0, 0, 0], "The Windward war alarms the Reach",
     "%s at war", "With %s at war, every harbour of the Isles doubles its watch.", ["", "", "", ""]),
    (624, 0x2 | 0x4, 1, 0, 75, [1, 1, 0, 0], "Peace in the Windward Isles",
     "%s and %s make peace", "%s and %s have signed a peace; the Skerries fall silent.", ["", "", "", ""]),
    (625, 0x2, 1, 0, 60, [0, 0, 0, 0], "The Deepwater Mark",
     "A prize in the Sound", "The Concord names the Deepwater Mark, in the heart of the Sound, the prize "
     "of the Reach: whoever holds it leads.", ["", "", "", ""]),
    # Losses in battle: the demo war's units now resupply, reinforce and advance on their own, and
    # its fights reach the point where units are destroyed.
    (408, 0x2, 3, 2, 50, [0, 0, 0, 0], "Enemy missile destroyed",
     "Missile shot down", "Our defences have shot down an enemy missile.", ["", "", "", ""]),
    (399, 0x2, 3, 2, 50, [14, 0, 0, 0], "Enemy unit destroyed",
     "An enemy %s destroyed", "Our forces have destroyed an enemy %s.", ["", "", "", ""]),
    (459, 0x1, 3, 2, 60, [6, 31, 0, 0], "Unit lost",
     "Our %s lost", "Our %s has been destroyed near %s.", ["Noted", "", "", ""]),
    # The opening news of a game whose player named a leader in the lobby.
    (LEADER_OPENING_NEWS, 0x10 | 0x4, 1, 0, 90, [0, 0, 0, 0], "A new leader takes office",
     "A new leader", "The nation has a new leader, and the Reach watches what comes next.", ["Close", "", "", ""]),
    # The opening news of the scenario's victory condition (1612 + the condition).
    (VICTORY_NEWS_BASE + VICTORY_CONDITION, 0x8 | 0x4, 3, 0, 85, [0, 0, 0, 0], "How the Reach is won",
     "Objective: lead the Reach", "When the Concord's long term ends, the nation with the highest total "
     "score leads the Reach. Build, trade and keep the peace to earn it.", ["Understood", "", "", ""]),
]

# News of units lost where they stood: a unit on ground it can neither cross nor leave (an aircraft
# out of fuel over the sea, a ship aground) is lost in its minute's early checks.
NEWS += [
    (362, 0x2, 1, 2, 55, [6, 0, 0, 0], "A unit lost where it stood",
     "%s lost", "Our %s could neither hold nor leave its position and has been lost.", ["", "", "", ""]),
    (363, 0x2, 1, 2, 55, [6, 0, 0, 0], "An aircraft lost",
     "%s lost", "Our %s ran out of fuel and range with nowhere to land and has been lost.", ["", "", "", ""]),
]

# Missile impacts of the unit minute update: a warhead of mass effect tells the region struck
# (template by warhead kind, parameters: the attacker, the place) and everyone else (parameters:
# none, the attacker, the region struck, the place).
NEWS += [
    (190, 0x2 | 0x4, 1, 2, 95, [1, 31, 0, 0], "Struck by a terror weapon",
     "%s strikes us", "%s has struck our territory with a weapon of mass destruction.", ["", "", "", ""]),
    (365, 0x2 | 0x4, 1, 2, 95, [1, 31, 0, 0], "Struck by a poison warhead",
     "%s poisons our land", "A missile of %s has spread poison over our territory.", ["", "", "", ""]),
    (366, 0x2 | 0x4, 1, 2, 95, [1, 31, 0, 0], "Struck by a gas warhead",
     "%s gasses our land", "A missile of %s has released gas over our territory.", ["", "", "", ""]),
    (11, 0x2, 1, 0, 90, [0, 1, 1, 31], "A terror weapon used",
     "%s%s strikes %s", "%s%s has struck %s with a weapon of mass destruction.", ["", "", "", ""]),
    (367, 0x2, 1, 0, 85, [0, 1, 1, 31], "A poison warhead used",
     "%s%s poisons %s", "%s%s has struck %s with a poison warhead.", ["", "", "", ""]),
    (368, 0x2, 1, 0, 85, [0, 1, 1, 31], "A gas warhead used",
     "%s%s gasses %s", "%s%s has struck %s with a gas warhead.", ["", "", "", ""]),
]

# Missile interception and convoy raids, the chances of a unit's arrival: 309 to the region whose
# interceptors shot a missile down and 311 to every region; 1828 to the region whose convoys were
# raided (where, how much of which product) and 1829 to the others. Kept in their own block.
ARRIVAL_CHANCE_NEWS = [
    (309, 0x1 | 0x4, 3, 5, 70, [1, 0, 0, 0], "A missile shot down",
     "Missile of %s downed", "Our interceptors have shot down a missile fired by %s.", ["Noted", "", "", ""]),
    (311, 0x2, 1, 0, 45, [1, 1, 0, 0], "A missile intercepted",
     "%s missile downed", "A missile fired by %s was shot down over the territory of %s.", ["", "", "", ""]),
    (1828, 0x1 | 0x4, 3, 5, 75, [31, 3, 2, 2], "Our convoys raided",
     "Convoy sunk near %s", "Enemy warships have raided our convoys near %s: %s units of %s went down with "
     "them. Our %s supplies were short already.", ["Noted", "", "", ""]),
    (1829, 0x2, 1, 0, 40, [1, 31, 0, 0], "Convoys raided",
     "Convoys of %s raided", "Warships have raided the convoys of %s near %s.", ["", "", "", ""]),
]
NEWS = NEWS + ARRIVAL_CHANCE_NEWS

# Disbanding and selling units: what the owner is told when a unit is stood down for its goods
# (465) or sold (85). p1 the unit's class, p2 the class kind (not shown), p3 the sale's money.
NEWS += [
    (465, 0x2, 3, 0, 20, [14, 0, 0, 0], "A unit disbanded",
     "%s disbanded", "Our %s has been disbanded; its stores and equipment return to our stocks.", ["", "", "", ""]),
    (85, 0x2, 3, 0, 25, [14, 0, 4, 0], "A unit sold",
     "%s sold", "Our %s has been sold%s for %s.", ["", "", "", ""]),
]

# Unit initiative: a demoralised unit goes over to the enemy it fights (486, to every region;
# parameters: the region it left, the unit, the region it joined).
NEWS += [
    (486, 0x2, 1, 0, 60, [1, 6, 1, 0], "A unit changes sides",
     "%s loses %s to %s", "Its morale broken, a unit of %s, %s, has gone over to %s.", ["", "", "", ""]),
]

# Reserve units: a unit brought back to full at its base reports ready to leave the reserve (220,
# to its owner; parameter: the unit).
NEWS += [
    (220, 0x2, 3, 0, 30, [6, 0, 0, 0], "A reserve unit ready",
     "%s ready", "Our %s is back to full strength and ready to leave the reserve.", ["", "", "", ""]),
]

# Covert operations of the special operations teams (class 349). An operation is an order of rows
# 61, 62 and 64 (a move with the operation's bit in the mission flags: 0x04 sabotage, 0x02 theft,
# 0x08 incitement); the order's row less 50 is its programme, whose first figure is the strength
# that goes out (and, as for every programme, the fee a day per point of it) and whose days are how
# long the team stays before it gives up. The teams' own branch mask is 0: no unit trains on them.
COVERT_ORDERS = [
    (61, "Sabotage operation", 0x10000, 0x04),
    (62, "Intelligence theft", 0x10000, 0x02),
    (64, "Unrest operation", 0x10000, 0x08),
]
ORDERS += COVERT_ORDERS
TRAINING += [
    (11, "Sabotage raid", "A small team slips in, damages a facility and slips out.", 1.0, 5.0, 0x0, 0.0, 0.0),
    (12, "Intelligence theft", "Agents lift research papers and design drawings.", 1.0, 10.0, 0x0, 0.0, 0.0),
    (14, "Unrest campaign", "Agitators stir up the streets against the government.", 2.0, 14.0, 0x0, 0.0, 0.0),
]
# Their news: caught (29 to the owner: where and by whom; 25 to the region that caught them; 30 to
# everyone), given up (818), and what succeeded, told to both sides (sabotage 856/847 and 857/848,
# theft of a technology 841/833 and of a design 908/907, unrest 890/881). Parameter 0 is not shown.
NEWS += [
    (29, 0x2 | 0x4, 3, 5, 70, [1, 31, 0, 0], "Agents caught",
     "Our agents caught by %s", "Our agents have been caught by %s near %s.", ["", "", "", ""]),
    (25, 0x2 | 0x4, 3, 5, 70, [1, 0, 31, 0], "Foreign agents caught",
     "Agents of %s caught", "Our security service has caught agents of %s%s near %s.", ["", "", "", ""]),
    (30, 0x2, 1, 0, 50, [1, 1, 0, 0], "A spy affair",
     "%s catches agents of %s", "%s has caught agents of %s on its territory.", ["", "", "", ""]),
    (818, 0x2, 3, 5, 40, [1, 0, 31, 0], "An operation given up",
     "Operation abandoned", "Our team in the territory of %s%s has given up its operation near %s.",
     ["", "", "", ""]),
    (856, 0x2, 3, 5, 60, [14, 1, 31, 0], "Sabotage",
     "%s of %s sabotaged", "Our agents have sabotaged a %s of %s near %s.", ["", "", "", ""]),
    (857, 0x2, 3, 5, 60, [14, 1, 31, 0], "Sabotage",
     "%s of %s put out of action", "Our agents have put a %s of %s out of action near %s.", ["", "", "", ""]),
    (847, 0x2 | 0x4, 3, 5, 70, [14, 31, 0, 0], "Sabotage",
     "%s sabotaged", "Saboteurs have damaged our %s near %s.", ["", "", "", ""]),
    (848, 0x2 | 0x4, 3, 5, 70, [14, 1, 31, 0], "Sabotage",
     "%s sabotaged by %s", "Our %s has been sabotaged by agents of %s near %s.", ["", "", "", ""]),
    (841, 0x2 | 0x4, 3, 5, 70, [1, 10, 31, 0], "A technology stolen",
     "Secrets of %s", "Our agents have brought back from %s the secret of %s, found near %s.", ["", "", "", ""]),
    (833, 0x2 | 0x4, 3, 5, 70, [10, 31, 0, 0], "A technology lost",
     "%s stolen", "Foreign agents have stolen our work on %s near %s.", ["", "", "", ""]),
    (908, 0x2 | 0x4, 3, 5, 70, [1, 14, 0, 31], "A design stolen",
     "Plans from %s", "Our agents have brought back from %s the plans of the %s%s, found near %s.",
     ["", "", "", ""]),
    (907, 0x2 | 0x4, 3, 5, 70, [14, 0, 31, 0], "A design lost",
     "%s plans stolen", "Foreign agents have stolen the plans of our %s%s near %s.", ["", "", "", ""]),
    (890, 0x2, 3, 5, 60, [0, 1, 31, 0], "Unrest stirred up",
     "Unrest in %s%s", "%sOur agitators have stirred up unrest in %s near %s.", ["", "", "", ""]),
    (881, 0x2 | 0x4, 3, 5, 70, [0, 31, 0, 0], "Unrest",
     "%sUnrest near %s", "%sForeign agitators have stirred up unrest near %s.", ["", "", "", ""]),
]

# What the computer players' builds and research tell the region's own government: the research
# minister's proposals (e-mails 17 and 18) and the starts of design and tech work (418, 457), and a
# unit ordered at a producing facility (458). Reporter seat 3 is the research post, 6 defence.
AI_BUILD_AND_RESEARCH_NEWS = [
    (17, 0x1, 3, 3, 30, [14, 0, 0, 0], "A design proposed",
     "Develop the %s?", "Our research minister proposes that we develop the %s.", ["Noted", "", "", ""]),
    (18, 0x1, 3, 3, 30, [10, 0, 0, 0], "A technology proposed",
     "Research %s?", "Our research minister proposes that our laboratories take up %s.", ["Noted", "", "", ""]),
    (418, 0x2, 3, 3, 30, [14, 0, 0, 0], "Design work begins",
     "%s in development", "Our engineers have begun work on the %s.", ["", "", "", ""]),
    (457, 0x2, 3, 3, 30, [10, 0, 0, 0], "Research begins",
     "Work on %s", "Our laboratories have begun work on %s.", ["", "", "", ""]),
    (458, 0x2, 3, 6, 20, [14, 0, 0, 0], "A unit ordered",
     "%s ordered", "A new %s has been ordered for our forces.", ["", "", "", ""]),
]
NEWS += AI_BUILD_AND_RESEARCH_NEWS

# Text actions and responses of the templates that carry an offer: text action 20 follows the
# body with the offer's summary; responses 12 accept, 13 decline, 14 answer in the diplomacy
# window, 57 accept and accept the sender's later offers unasked. Other templates: text action 1
# and no responses.
NEWS_ACTIONS = {nid: (20, [12, 13, 14, 57]) for nid in (400, 405, 219, 189)}

# The second and third body of a template (the objectives window shows a picture for each one
# that is given).
NEWS_BODY_VARIANTS = {
    10: ("A full treasury lets %s build and trade as it likes.", ""),
}

# How often a template may be raised for the player's region: (schedule kind, value). Kind 0 is
# always; 2 every value + 1 days; 10 once a day; 20 on a weekday; 30 on a day of the month;
# 50 every value + 2 calls.
NEWS_SCHEDULES = {55: (10, 0), 446: (10, 0), 111: (2, 6), 112: (2, 13), 503: (30, 1), 507: (20, 3), 325: (50, 0)}

MINUTES_PER_DAY = 1440

# Scenario events: (id, due minute, action, value, subject id, object id, int params,
# float params, flag word, linked event, priority[, second linked event, repeat count]). Action 1
# posts news template "value"; 24 scales approvals (f0 civilian, f1 military); 5 sets a treaty
# (value = type; p0 set); 2 declares war and 3 makes peace; 6 offers a treaty (value = type); 22
# grants the tech p0; 34 builds the facility class "value" at hex (p2, p3), complete with p1 set;
# 44 hands the hexes of the rectangle (p0, p1)-(p2, p3) to the object; 11 names the victory hex
# (p0, p1); 13 sets the subject's DEFCON; 45 is a condition (p0 its kind: 3 at war with at least
# p1 regions; 9 with p1 5, the subject stands).
EVENT_FLAG_NOT_AT_WAR = 0x4
EVENT_FLAG_REPEAT = 0x80
EVENT_FLAG_SINGLE_PLAYER = 0x800
DAY = MINUTES_PER_DAY
EVENTS = [
    (1, 0, 1, 1, -1, 0, [0, 0, 0, 0], [0.0] * 4, EVENT_FLAG_SINGLE_PLAYER, 0, 90),
    (2, 10 * DAY, 24, 2, 103, 0, [0, 0, 0, 0], [1.05, 0.0, 0.0, 0.0], 0x0, 0, 50),
    (3, 30 * DAY, 5, 2, 101, 105, [1, 0, 0, 0], [0.0] * 4, 0x4, 0, 50),
    (4, 30 * DAY, 1, 3, 101, 105, [0, 0, 0, 0], [0.0] * 4, 0x0, 3, 40),
    # The player's objective, set as the game starts: a condition (9 with p1 5: the player's nation
    # stands) that holds at once and posts the objective.
    (5, 0, 45, 5, -1, 0, [9, 5, 0, 0], [0.0] * 4, EVENT_FLAG_SINGLE_PLAYER, 0, 85),
    # Later in the year: Ostrel proposes a non-aggression pact to Quessaly; Ostrel completes its
    # tidal arrays; Velmora opens a research institute at Lusk Ferry.
    (20, 90 * DAY, 6, 5, 104, 103, [0, 0, 0, 0], [0.0] * 4, 0x0, 0, 50),
    (21, 150 * DAY, 22, 621, 104, 0, [13, 0, 0, 0], [0.0] * 4, 0x0, 0, 50),
    (22, 180 * DAY, 34, 21030, 101, 0, [0, 1, 12, 34], [0.0] * 4, 0x0, 0, 50),
    # The Windward war: Yarrowind attacks the Skellan Isles; a condition notices the war and two
    # events wait for it (the Isles' alert, then the news of both); peace follows, and the Isles
    # cede their western skerries.
    (23, 240 * DAY, 2, 2, 105, 106, [1, 0, 0, 0], [0.0] * 4, EVENT_FLAG_NOT_AT_WAR, 0, 50),
    (24, 240 * DAY, 45, 0, 105, 0, [3, 1, 0, 0], [0.0] * 4, EVENT_FLAG_REPEAT, 0, 40),
    (25, 241 * DAY, 13, 1, 106, 0, [0, 0, 0, 0], [0.0] * 4, 0x0, 24, 50),
    (26, 241 * DAY, 1, 623, 105, 0, [0, 0, 0, 0], [0.0] * 4, 0x0, 24, 40, 25, 0),
    (27, 300 * DAY, 3, 624, 105, 106, [0, 0, 0, 0], [0.0] * 4, 0x0, 23, 50),
    (28, 301 * DAY, 44, 981, 106, 105, [88, 19, 91, 19], [0.0] * 4, 0x0, 27, 50),
    # The prize of the Reach: a hex of open sea that no army can take.
    (29, 320 * DAY, 11, 625, 101, 0, [48, 30, 0, 0], [0.0] * 4, 0x0, 0, 50),
]

# The border war: on the first day Drunmark declares war on Velmora (action 2; p0 bit 0x1 records
# the attack). Its own block, with an id of its own.
WAR_EVENTS = [
    (90, 0, 2, 0, 102, 101, [0x1, 0, 0, 0], [0.0] * 4, 0x0, 0, 80),
]
EVENTS = EVENTS + WAR_EVENTS

# Disputed towns: from the first day Drunmark claims the Velmoran towns of the border war, Orrin
# Gate (20, 20) and Lusk Ferry (12, 34), and the Quessalian towns its old kings once held, Ossery
# (36, 42) and Wend (22, 52); Velmora claims Harl (22, 14) back (action 72: the subject's hex at
# (p2, p3), scope p1 0, claimed by the object). A claimed complex is contested ground: its owner's
# planner sends hostile regions' covert teams there.
CLAIM_EVENTS = [
    (91, 0, 72, 0, 101, 102, [0, 0, 20, 20], [0.0] * 4, 0x0, 0, 80),
    (92, 0, 72, 0, 101, 102, [0, 0, 12, 34], [0.0] * 4, 0x0, 0, 80),
    (93, 0, 72, 0, 103, 102, [0, 0, 36, 42], [0.0] * 4, 0x0, 0, 80),
    (94, 0, 72, 0, 103, 102, [0, 0, 22, 52], [0.0] * 4, 0x0, 0, 80),
    (95, 0, 72, 0, 102, 101, [0, 0, 22, 14], [0.0] * 4, 0x0, 0, 80),
]
EVENTS = EVENTS + CLAIM_EVENTS

# Units built at once: a day after the Windward war comes, the Skellan Isles raise two brigades of
# line infantry at their home base (action 10: p0 the count, p1 2 active with full supplies, p2 and
# p3 0 the home base; linked to the condition that notices the war). Its own block and id.
MUSTER_EVENTS = [
    (30, 242 * DAY, 10, 1001, 106, 0, [2, 2, 0, 0], [0.0] * 4, 0x0, 24, 50),
]
EVENTS = EVENTS + MUSTER_EVENTS

# The event hex: from the first day the scenario marks Orrin Gate (20, 20), the town the border
# war is fought over, for the player's map (action 65 names the hex (p0, p1); no news). Its own
# block and id.
EVENT_HEX_EVENTS = [
    (96, 0, 65, 0, -1, 0, [20, 20, 0, 0], [0.0] * 4, 0x0, 0, 80),
]
EVENTS = EVENTS + EVENT_HEX_EVENTS

# The tutorial world's objectives and their states (not in the demo scenario, whose year stays as
# it is): two objectives posted at once (condition 45, kind 9 with p1 5: the player's nation
# stands), the first achieved on day 3 and the second failed on day 6 (action 61 sets the state
# p1 of events p0, p2 and p3).
TUTORIAL_OBJECTIVE_EVENTS = [
    (40, 0, 45, 9, -1, 0, [9, 5, 0, 0], [0.0] * 4, EVENT_FLAG_SINGLE_PLAYER, 0, 85),
    (41, 0, 45, 10, -1, 0, [9, 5, 0, 0], [0.0] * 4, EVENT_FLAG_SINGLE_PLAYER, 0, 84),
    (42, 3 * DAY, 61, 0, -1, 0, [40, 1, 0, 0], [0.0] * 4, 0x0, 40, 50),
    (43, 6 * DAY, 61, 0, -1, 0, [41, 2, 0, 0], [0.0] * 4, 0x0, 41, 50),
]

EVENT_FLAG_COLUMNS_A = [0x1, 0x2, 0x4, 0x8, 0x10]
EVENT_FLAG_COLUMNS_B = [0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800]
EVENT_FLAG_COLUMNS_C = [0x1000, 0x2000, 0x4000]


def event_columns(e):
    eid, due, action, value, subject, obj, ip, fp, flags, linked, priority = e[:11]
    second, repeat_count = e[11:13] if len(e) > 11 else (0, 0)
    cols = [eid, due, 0, action, value, subject, obj]
    cols += [1 if flags & m else 0 for m in EVENT_FLAG_COLUMNS_A]
    cols += list(ip) + [float(x) for x in fp]
    cols += [1 if flags & m else 0 for m in EVENT_FLAG_COLUMNS_B]
    cols += [linked, priority, second, repeat_count]
    cols += [1 if flags & m else 0 for m in EVENT_FLAG_COLUMNS_C]
    return cols


# ---------------------------------------------------------------------------------------------
# Section schemas, for the check
# ---------------------------------------------------------------------------------------------


def cols(*spec):
    out = []
    for item in spec:
        if isinstance(item, tuple):
            out += [item[0]] * item[1]
        else:
            out.append(item)
    return out


UNITS_COLUMNS = []
for _f, _t, _c in UNIT_FIELDS:
    UNITS_COLUMNS += ["bit"] * len(_c) if _t == "bit" else [_t] * _c

TERRAIN_COLUMNS = cols("s", ("b", 6), ("i", 16), ("f", 4), ("i", 3), ("bit", 6), ("i", 4),
                       *([("b", 1), ("f", 1), ("bit", 2), ("b", 1), ("f", 1), ("bit", 2),
                          ("b", 2), ("f", 2), ("bit", 2), ("b", 2), ("f", 2), ("bit", 2)] * 16))
OOB_COLUMNS = cols("u16", ("i16", 2), "s", "f", "i16", "u16", "s", "b", ("f", 2), "b", ("f", 4))

# section: (number of leading values, column types)
POSITIONAL = {
    "UNITS": (1, UNITS_COLUMNS),
    "TERRAIN": (0, TERRAIN_COLUMNS),
    "OOB": (0, OOB_COLUMNS),
    "OOF": (0, OOB_COLUMNS + ["b"] * 4),
    "OBSTYLES": (0, cols(("b", 4), ("h", 9), "i")),
    "BITMAPS": (0, cols("b", ("u16", 3), ("i", 16))),
    "FONTWIDTH": (0, cols(("f", 4))),
    "GROUPING": (0, cols(("i", 32))),
    "REGIONINCL": (1, cols(("i", 32))),
    "HOTKEYS": (3, cols("i", "i", "s", "i", "i")),
    "CAMPLIST": (1, cols("i", ("s", 16))),
    "RAWPROD": (1, cols(("f", 12))),
    "PICNUMS": (1, cols(("b", 4), ("bit", 16), ("b", 4), ("bit", 16), ("u16", 2), ("s", 4), "f")),
    "CONTINENTS": (1, cols("s", "i")),
    "CABPRIORITIES": (2, cols(("i", 3))),
    "CABPRIORITIESTEXT": (2, cols(("s", 4))),
    "CABCONCERNS": (1, cols("h")),
    "RTREATIES": (1, cols(("b", 3), "f")),
    "RTREATIESTEXT": (1, cols(("s", 2))),
    "WTREATIES": (1, cols(("b", 2), "f")),
    "WTREATIESTEXT": (1, cols(("s", 2))),
    "WMVOTES": (1, []),
    "WMVOTESTEXT": (1, cols(("s", 2))),
    "PEOPLE": (1, cols("i", ("s", 4), "bit", ("i", 3), ("f", 4), ("i", 2), "f", ("f", 2), ("h", 7))),
    "ORDERS": (1, cols("s", "h", ("b", 4), ("bit", 32), ("b", 12), "b", ("bit", 32), "b", ("bit", 32), "i",
                       ("i", 4), ("f", 4))),
    "ORDERSTEXT": (1, cols("s")),
    "TRAINING": (1, cols("f", "f", "h", "f", "f")),
    "TRAININGTEXT": (1, cols(("s", 2))),
    "TTR": (1, cols("b", "b", "i16", ("i16", 2), ("b", 2), ("f", 2), "f", "f", ("f", 3), ("bit", 6), "f")),
    "TTRTEXT": (1, cols(("s", 2))),
    "BUILDSEQUENCE": (0, cols(("h", 16))),
    "UNITWEIGHTING": (0, cols(("f", 30))),
    "MISSILEWEIGHTING": (0, cols(("f", 30))),
    "AIREQRESPONSE": (0, cols(("i", 24))),
    "NEWSITEMS": (1, cols(("b", 7), ("bit", 2), "h", ("u16", 5), ("i", 4), ("f", 4), ("b", 4), "b", ("b", 4))),
    "NEWSITEMSTEXT": (1, cols(("s", 9))),
    "TIPOFDAY": (1, cols(("i", 7))),
    "TUTORIAL": (1, cols(("i", 14))),
    "TUTORIALTEXT": (1, cols(("s", 2))),
    "TIPOFDAYTEXT": (1, cols(("s", 2))),
    "REGIONTEXT": (1, cols(("s", 4))),
    "REGIONTECHS": (0, cols("u16")),
    "REGIONUNITDESIGNS": (0, cols("u16")),
    "REGIONPRODUCTS": (1, cols(("f", 3))),
    "REGIONSOCIALS": (1, cols("f")),
    "REGIONRELIGIONS": (1, cols("f")),
    "SPOTTING": (1, cols("f", "i")),
    "TECHEFFECTSTEXT": (1, cols("s")),
    "TERRAINTEXT": (1, cols("s")),
    "GUITRANS": (0, cols("s", "s")),
    "MENUMAP": (1, cols("s", ("i", 3), "h", ("bit", 32), "b")),
    "MENUMAPTEXT": (1, cols("s")),
    "UNITSTEXT": (1, cols("s")),
    "CVPREL": (0, cols("i", "i", ("f", 3))),
    "FILETEXT": (0, cols("s", "s")),
    "SEVENTS": (0, cols(("h", 4), ("i", 3), ("bit", 5), ("i", 4), ("f", 4), ("bit", 7), "h", "i16", "h", "h", ("bit", 3))),
    "THEATRESTEXT": (1, cols("s", "s", "i")),
    "THEATRES": (1, cols("s", "s", "i", "i16", "i16")),
}
# Sections in which a comment line is harmless: its leading id reads as the default (0 or -1),
# which the record handler rejects, so the line is skipped. In every other positional section a
# comment or blank line is a record of its own.
COMMENT_SAFE = {"UNITS", "PEOPLE", "TTR", "TTRTEXT", "NEWSITEMS", "NEWSITEMSTEXT", "UNITSTEXT",
                "SPOTTING", "RAWPROD", "OOB", "OOF"}
# Sections whose lines of fewer values are legal (a group list ends at its first 0).
SHORT_LINES_ALLOWED = {"REGIONINCL", "GROUPING"}

GMC_KEYS = {k: [t] for k, t in [
    ("playsetfile:", "s"), ("inclfile:", "s"), ("nextupmap:", "s"), ("scenarioid:", "s"),
    ("oldformat:", "bit"), ("maplevel:", "i"), ("mapmission:", "bit"), ("mapsplash:", "i16"),
    ("campaignstart:", "bit"), ("cvictorycond:", "b"), ("numwinchoice:", "b"),
    ("numlosechoice:", "b"), ("spherenn:", "b"), ("svictorycond:", "b"),
    ("resources:", "b"), ("initialfunds:", "b"), ("reservelimit:", "b"), ("aistance:", "b"),
    ("gamelength:", "b"), ("techtreedefault:", "b"), ("startyear:", "i"), ("turnlength:", "i"),
    ("victorytech:", "i"), ("regionallies:", "i16"), ("regionaxis:", "i16"),
    ("fastfwddays:", "f"), ("approvaleff:", "b"), ("wmdeff:", "b"), ("randomevents:", "b"),
    ("defaultregion:", "u16"), ("relationseffect:", "b"), ("mapmusic:", "b"), ("mapgui:", "b")]}
GMC_KEYS["difficulty:"] = ["b"] * 3
GMC_KEYS["startymd:"] = ["i16", "b", "b"]
GMC_KEYS["victoryymd:"] = ["i16", "b", "b"]
GMC_KEYS["victoryhex:"] = ["i16", "i16"]
for _k in ("fogofwar gamespeedlock teamplay norangemult advfogofwar nomisrangemult regionequip "
           "nospotrangemult nocapitalmove limitdareffect limitmareffect wminvolve wmduse fastbuild "
           "govchoice onlyhostspeed tbclocktype elimobserve grouployaltymerge groupresearchmerge "
           "missilenolimit alliedvictory restricttechtrade campaigngame lockspload limitinscenario "
           "hotrelations debtfree nounits regionfallunitdie thirdpartyrel unexpulsion dipunitreal "
           "noelecsale regioncolkeepmil colonypartreat weathersystem battleatlantic noloypenalty "
           "nosphere").split():
    GMC_KEYS[_k + ":"] = ["bit"]

CVP_KEYS = {}
for _spec in ("regionname s|prefixname s|altregionname s*3|blocknum b|altblocknum b|continentnum b|"
              "govtype b|flagnum i16|musictrack b*4|regioncolor h|politic f|refpopulation f|"
              "poptotalarmy f|popminreserve f|treasury f|nationaldebtgdp f|techlevel f|civapproval f|"
              "milapproval f|loyalty f|prodefficiency f|playeragenda b|playeraistance b|worldavail s|"
              "armsavail s|worldintegrity f|treatyintegrity f|envrating f|domsubsidyrating f|"
              "milsubsidyrating f|creditrating f|tourismrating f|literacy f|lifeexp f|unemployment f|"
              "crimerate f|gdpc f|inflation f|alertlevel f|spawncmdunit bit|nocapland bit|"
              "masterdata bit|inscenario bit|nonplayable bit|timeoutvictory bit|lossforceend bit|"
              "keepregion bit|milspendsalary f|milspendmaint f|milspendresearch f|religionstate b|"
              "defcon i|bwmmember bit|bconscript bit|forcesplan b|capitalx i16|capitaly i16|"
              "influence b*4|influenceval f*4|fanaticism f|RacePrimary b|RaceSecondary b|"
              "couppossibility f|revoltpossibility f|independencedesire f|parentloyalty f|"
              "independencetarget h|sphere f|civiliansphere f|parentregion i16|theatrehome b").split("|"):
    _k, _t = _spec.split()
    _t, _n = (_t.split("*") + ["1"])[:2]
    CVP_KEYS[_k] = [_t] * int(_n)
assert len(CVP_KEYS) == 71, len(CVP_KEYS)

WMDATA_KEYS = {"gdpcbase": ["f"], "wmrelrate": ["f"], "primerate": ["f"], "socadj": ["f"],
               "battstrdefault": ["f"] * 22, "hexresmults": ["f"] * 8, "socialdefaults": ["f"] * 8}
WMPRODDATA_KEYS = {k: ["f"] for k in ("wmbasecost wmfullcost wmnodeproduction wmprodperpersonmax "
                                      "wmprodperpersonmin wmmargin wmurbanproduction").split()}
WMPRODDATA_KEYS["bwmterrain"] = ["bit"]
WMPRODDATA_KEYS["producefrom"] = ["f"] * 12
MAP_KEYS = {"mapfile": ["s"]}
SAV_KEYS = {"savfile": ["s"]}
FONTS_KEYS = {"fontimage": ["s"], "fontname": ["s"], "fontheight": ["i"], "fontflags": ["h"],
              "fonttexwidth": ["i"], "fonttexheight": ["i"], "fonttexscale": ["f"],
              "fonttexoffsetx": ["f"], "fonttexoffsety": ["f"]}
HAPS_KEYS = {"hapname": ["s"], "autorefresh": ["bit"], "bpopupmenu": ["bit"],
             "defaultparhap": ["s"], "defaultparob": ["s"], "buildnotes": ["s"]}
HAPOB_KEYS = {"obName": ["s"], "obSysuse": ["i16"], "obFlags": ["h"], "obState": ["h"],
              "obStyle": ["i"], "obUdef": ["i"], "obUdefxc": ["b"] * 4, "obAction": ["i"],
              "obData": ["i"], "obDatafmt": ["i"], "ToolTip": ["s"], "ToolTipSel": ["s"],
              "ToolTipGrid": ["s"], "obRect": ["i"] * 4, "obSyspar": ["i16"], "hapname": ["s"],
              "obUdefxp": ["s"], "teText": ["s"], "teTextSel": ["s"], "teTmplt": ["s"],
              "teLen": ["i"], "teJust": ["i"], "teEditFlags": ["h"], "bitmapstyles": ["i"] * 2,
              "currframe": ["i"], "botredrange": ["f"], "topredrange": ["f"], "numstops": ["f"],
              "tabsize": ["f"], "expnum": ["f"], "imax": ["i"], "defaultstyle": ["i"],
              "headerhap": ["s"]}

LOCALIZE_COUNTS = (
    "departments 9, lansubdept 10, prosubdept 10, ressubdept 10, tresubdept 10, stasubdept 10, "
    "opssubdept 10, defsubdept 10, unisubdept 10, socials 8, socialst 8, taxes 8, taxest 8, "
    "politic 3, genders 2, production 8, industry 4, products 13, productsl 13, prodtabs 13, "
    "prodtabsl 13, produnits 13, produnitss 13, weather 16, weatherground 4, weathertemp 4, "
    "peopleattitude 5, defcons 5, milranks-army 10, milranks-airf 10, milranks-navy 10, "
    "milranks-sub 10, milgroups-army 5, milgroups-airf 5, milgroups-navy 5, milgroups-sub 5, "
    "milclass 22, milclassu 22, milclassshort 22, milclassabbr 22, milregions 33, milfuels 9, "
    "milmove 16, miltype 10, milspecialty 5, milbranch 4, milbranchunit 4, milbranchunitsh 4, "
    "buildmilbranch 4, buyunits 4, defdesigns 4, deffab 4, defdep 4, defres 4, deftitle1 2, "
    "deftitle2 2, milplatformtype 5, milplatformtypeu 5, missileattack 8, loadmsg 3, slotinfo 6, "
    "statmsg 4, hexspec 16, hexinfo 10, govtype 8, diprel 4, weaptype 4, weapdetail 4, "
    "weaptarget 4, sattypes 3, satgrids 2, numsuffix 5, gametypes 4, gamespeed 7, gamevictory 15, "
    "gamediff 5, gameresource 5, gametechdef 3, setadvfogofwar 2, setinitialfunds 4, "
    "setreservelimit 3, setaistance 5, setspeedcontrol 2, offon 2, chatrel 6, ugstatus 7, "
    "ugstatshort 7, religions 12, graphnames 9, buildstatus 8, emoticons 7, emailresponses 60, "
    "tradeitems 13, tradeaccept 3, cabinetopinion 11, payfrequency 5, omncat 8, prodheader 7, "
    "undeployed 6, techcategory 7, techcategoryu 7, techstatus 7, gridtech 5, playerstatus 6, "
    "ordspeed 5, ordroute 5, ordlosstol 5, ordinitiative 5, ordformation 5, ordimportance 5, "
    "ordcontact 4, ordpatrol 4, ordtarget 3, ordobjective 7, ordpattype 2, ordmistype 2, "
    "bfcovertop 4, bfspytarget 4, bffundtarget 6, wmaid 2, gametbgrid 1, uitext 20, wintext 12, "
    "losetext 12, losetextmp 12, errortext 4, grouplabel 4, publicopinion 5, hexmaprtpop 24, "
    "hexmaprtug 11, hexmaprtdip 9, winlost 2, savedirnames 3, selecttitles 3, polpartyleft 6, "
    "polpartycenter 6, polpartyright 6, polpartyother 6, minimapmenu 16, minimapoptmenu 10, "
    "currencysymbol 6, yesnocap 2, wmopinion 7, staterel 5, productiontype 3, noitems 2, "
    "monthsinyearl 12, monthsinyearsh 12, daynames 7, timeparts 2, datedays 2, dateyears 2, "
    "dayhalves 2, endfill 4, localphrases 100, localwords 40, allowexpimp 2, unitorders 38, "
    "wmstatus 2, wmvote 2, wmtrend 2, scortchtar 20, aloadtip 2, localadditions 40, "
    "localrelate 8, landept 4, resdept 3, tredept 11, stadept 8, opsdept 4, defdept 4, unidept 4, "
    "misdept 5, buildunits 5, deployunits 5, leaderattitude 4, cabinetdisposition 4, "
    "emailoptions 7, landdev 3, complex 4, stance 4, stanceplural 4, unitdetails 6, transport 2, "
    "defnodes 3, milstats 34, milspecs 30, milstatss 34, milspecss 30, chatoptions 4, chatopt 3, "
    "chatfont 3, chathapsize 3, chattarget 4, prodexport 3, prodimport 3, missiletravel 4, "
    "gridbondssell 2, gridbondsbuy 2, milselect 9, resinfo 4, resinfounit 4, emailcontrols 8, "
    "resstate 4, scorelistsort 128, scorelisttitle 4, unitinit 5, landinit 5, airinit 5, "
    "seainit 5, levelword 5, autobuild1 3, autobuild2 3, lobopt1206 4, lobopt120606 4, "
    "lobopt120035 2, lobopt1231 3, lobopt1249 3, lobopt1825 5, regionoverview 3, leadass 5, "
    "selairsupport 3, selactions 3, selmaxunits 5, gamelen 13, hotspotreq 10, satres 2, "
    "colordepth 2, butgrid 20, listdata 26, emptyplatform 2, forcecontents 5, expwords 10, "
    "hotrelations 5, lobbyheader 5, mildesignfav 3, unitstateicon 4, spherecolors 5, "
    "spherenames 5, focusdefname 4, cilevel 6, proicons 5, missileicon 3, cwwords 20, "
    "cwphrases 20, zoomopt 3, helplevels 4, cwalliance 10, bzfocus 4, bzpriority 4, "
    "thdipfocus 4, thespfocus 4, thfocus 4, thpriority 4, selbzth 2, manuallang 2, objstatus 4, "
    "objtype 5, paydays 5, qlineord 8")
LOCALIZE_KEYS = {}
for _item in LOCALIZE_COUNTS.split(", "):
    _k, _n = _item.split()
    LOCALIZE_KEYS[_k] = ["s"] * int(_n)
assert len(LOCALIZE_KEYS) == 260, len(LOCALIZE_KEYS)

# The map's layer switches of an options file, and the overlay example's choice of them: the
# ground tinted by ownership, supply and line of sight, the weather, the order lines of every own
# and allied unit under orders, and the map markers.
OVERLAY_OPTIONS = [("ovshowownership:", 1), ("ovshowsupply:", 1), ("ovshowlos:", 1), ("ovshowweather:", 1),
                   ("ovshowborders:", 1), ("ovshowunits:", 1), ("ovshowhotspots:", 1), ("bunitallpath:", 1)]
OPTIONS_KEYS = {k: ["bit"] for k, _ in OVERLAY_OPTIONS}

KEYED = {"GMC": GMC_KEYS, "CVP": CVP_KEYS, "WMDATA": WMDATA_KEYS, "WMPRODDATA": WMPRODDATA_KEYS,
         "MAP": MAP_KEYS, "SAV": SAV_KEYS, "FONTS": FONTS_KEYS, "HAPS": HAPS_KEYS, "HAPOB": HAPOB_KEYS,
         "LOCALIZE": LOCALIZE_KEYS, "OPTIONS": OPTIONS_KEYS}


# ---------------------------------------------------------------------------------------------
# The files
# ---------------------------------------------------------------------------------------------


def region_by_id(rid):
    for r in REGIONS:
        if r["id"] == rid:
            return r
    raise KeyError(rid)


def write_machine_settings():
    """The machine's read-only settings beside the data, in the settings store's format."""
    path = os.path.join(ROOT, "machine_settings.txt")
    with open(path, "w", newline="\n", encoding="ascii") as f:
        f.write("# Settings of this installation, read by the game and never written by it.\n"
                "# Written by tools/make_demo_data.py.\n"
                "\"Language File\" = string:\"LOCALEN\"\n")


def write_manual():
    """The player's manual in the program folder, opened by the manual's link button."""
    path = os.path.join(ROOT, "Manual.txt")
    text = """VANTOREL - THE PLAYER'S MANUAL

You lead one region of the world: its economy, its government, its diplomacy, its research and
its armed forces, against regions led by other players or by the computer. Time runs on in game
minutes; choose the speed, or pause, with the speed control at the top of the game screen.

Starting a game
  Choose Scenario, Campaign or Multiplayer in the main menu. In the lobby, pick a scenario and
  the region you will lead, set the rules on the setup page and press Start.

The game screen
  The map shows the hexes of the world, the units and the facilities. Click a hex to select it,
  drag to move the map and use the wheel to zoom. The department buttons open the panels of the
  land, production, treasury, state, research, defence, operations and units.

Orders and decisions
  Every decision you take, from a tax rate to an order to a unit, is carried out a few game
  minutes after you give it, in the same way on every machine of a network game.

Saving
  The escape menu saves and loads games. Where saved games go is chosen on the settings page:
  the Savegame folder of your documents folder, a folder of your own, or the cloud folder.

Settings
  The settings pop-up switches the map's grid and overlays and the sound. The options are kept
  in the options file of your documents folder.
"""
    with open(path, "w", newline="\n", encoding="ascii") as f:
        f.write(text)


def write_overlay_options():
    """An options file that switches the map's information layers on (the runner's --options)."""
    f = DataFile("INI/Overlays.INI")
    f.comment("Map layers for vantorel-sim --render ... --options data/INI/Overlays.INI: every other\n"
              "option keeps its default. Written by tools/make_demo_data.py.")
    f.header("OPTIONS")
    for key, value in OVERLAY_OPTIONS:
        f.key(key, value)
    f.end()
    f.write()


def write_map_editor_scenario():
    """What -mapedit loads: the demo map with the world's tables, no regions in play."""
    f = DataFile("SCENARIO/PALQUI/MapEditor.Scenario")
    f.comment("The map editor's scenario: the demo map and the world's tables, so that -mapedit\n"
              "opens the map of the Reach. Written by tools/make_demo_data.py.")
    f.blank()
    f.key("playsetfile:", "DEFAULT")
    f.key("inclfile:", DATA_SET)
    f.key("scenarioid:", "MAPEDITOR")
    f.key("startyear:", START[0])
    f.key("startymd:", *START)
    f.blank()
    f.header("MAP")
    f.key("mapfile", MAP_NAME)
    f.end()
    f.blank()
    f.raw("#include %s.INI INI\\" % WORLD_FILE)
    f.raw("#include %s.INI INI\\" % DATA_SET)
    f.blank()
    f.raw("#include %s.OOF MAPS\\" % MAP_NAME)
    f.write()


def write_scenarios():
    """The demo scenario for the scenario lobby, the same for the campaign lobby (its default
    campaign), and the tutorials' world."""
    write_scenario("SCENARIO/VESKAR/%s.Scenario" % SCENARIO, SCENARIO)
    write_scenario("CAMPAIGN/%s.Scenario" % SCENARIO, SCENARIO)
    for name in CAMPAIGN_SCENARIOS:
        write_scenario("CAMPAIGN/%s.Scenario" % name, name)
    write_scenario("SCENARIO/VESKAR/%s.Scenario" % TUTORIAL_WORLD, TUTORIAL_WORLD)
    write_scenario("SCENARIO/VESKAR/%s.Scenario" % SPRINT, SPRINT)
    write_image_map_scenario()


def write_image_map_scenario():
    """The demo scenario on the image-map variant of its map (the same hexes, drawn from imagery)."""
    write_scenario("SCENARIO/VESKAR/%s.Scenario" % IMAGE_MAP, IMAGE_MAP, map_name=IMAGE_MAP)


def write_scenario(path, name, map_name=MAP_NAME):
    tutorial = name == TUTORIAL_WORLD
    f = DataFile(path)
    if tutorial:
        f.comment("Brennoch -- the world of the tutorials: the Reach on the eve of 2020, a quiet year\n"
                  "to learn in. Its prepared game is kept as Cache\\%s.SAV, which the tutorials load.\n"
                  "Written by tools/make_demo_data.py." % TUTORIAL_WORLD)
    else:
        f.comment("The Solvane Reach -- the demo scenario of Vantorel.\n"
                  "\n"
                  "Six nations share an invented archipelago: Velmora, Drunmark and Quessaly on the\n"
                  "continent of Solvane Main, and Ostrel, Yarrowind and the Skellan Isles (a colony of\n"
                  "Ostrel) across the Ostrel Sound. The Concord of the Reach is the world organisation.\n"
                  "\n"
                  "The file begins in the game-setup section (GMC): the keys before the first section\n"
                  "line belong to it. Written by tools/make_demo_data.py.")
        if map_name != MAP_NAME:
            f.comment("This copy plays on MAPS\\%s.MAPX: the same hexes, the ground drawn from imagery."
                      % map_name)
        if name in CAMPAIGN_SCENARIOS:
            f.comment("This copy is the campaign scenario %s: the demo scenario under the campaign's name."
                      % name)
    start = TUTORIAL_START if tutorial else START
    f.blank()
    f.key("playsetfile:", "DEFAULT")
    f.key("inclfile:", DATA_SET)
    f.key("scenarioid:", "BRENNO" if tutorial else "SOLVANE")
    f.key("svictorycond:", 0 if tutorial else VICTORY_CONDITION)
    f.key("difficulty:", 2, 2, 2)
    f.key("resources:", 2)
    f.key("initialfunds:", 2)
    f.key("reservelimit:", 1)
    f.key("aistance:", 2)
    f.key("gamelength:", 0)
    f.key("techtreedefault:", 1)
    f.key("startyear:", start[0])
    f.key("startymd:", *start)
    if name == SPRINT:
        f.comment("The Concord's term ends a week on: then the highest total score leads the Reach.")
        f.key("victoryymd:", *SPRINT_END)
    elif not tutorial:
        f.comment("The Concord's term ends fifty years on: then the highest total score leads the Reach.")
        f.key("victoryymd:", start[0] + 50, start[1], start[2])
    f.comment("Velmora leads one camp and Drunmark the other.")
    f.key("regionallies:", 101)
    f.key("regionaxis:", 102)
    f.key("defaultregion:", 101)
    f.key("fastfwddays:", 0.0)
    f.comment("Rules (keys not given keep the game's defaults).")
    f.key("fogofwar:", 1)
    f.key("regionequip:", 1)
    f.key("wminvolve:", 1)
    f.key("wmduse:", 1)
    f.key("govchoice:", 1)
    f.key("weathersystem:", 1)
    f.key("thirdpartyrel:", 1)
    f.key("colonypartreat:", 1)
    f.key("approvaleff:", 1)
    f.key("wmdeff:", 1)
    f.key("randomevents:", 1)
    f.key("relationseffect:", 1)
    f.key("mapmusic:", 0)
    f.key("mapgui:", 0)
    f.comment("The picture of the scenario's splash: GRAPHICS\\SPLASH\\spl%04d.png.")
    f.key("mapsplash:", 3 if tutorial else 1)
    f.blank()
    f.comment("A launch (directive flag 4) takes the prepared game that the scenario's first build\n"
              "saved, from the game's Cache folder; everything below is then left unread.")
    f.raw("#ifset 4")
    f.header("SAV")
    f.key("savfile", "CACHED - %s" % name)
    f.end()
    f.raw("#endifset")
    f.blank()
    f.comment("The lobby (flag 1) and a first build (flags 3) read the map and the data.")
    f.raw("#ifset 3")
    f.comment("The map: MAPS\\%s.MAPX. Reading it ends this section." % map_name)
    f.header("MAP")
    f.key("mapfile", map_name)
    f.end()
    f.blank()
    f.comment("The world's fixed tables, then the data set that a saved game reads again.")
    f.raw("#include %s.INI INI\\" % WORLD_FILE)
    f.raw("#include %s.INI INI\\" % DATA_SET)
    f.blank()
    write_regions(f)
    f.blank()
    f.comment("Facilities of the map (cities, bases, industry), as the map editor writes them.")
    f.raw("#include %s.OOF MAPS\\" % MAP_NAME)
    f.blank()
    write_order_of_battle(f)
    f.blank()
    f.comment("The regions that take part. A region without a row here is not in the game.")
    positional(f, "REGIONINCL", [(r["id"],) for r in REGIONS])
    f.blank()
    f.comment("Scripted events (times in minutes from the start; 1440 minutes to a day):\n"
              "  1  at once: the welcome briefing to the player.\n"
              "  2  day 10: a harvest festival lifts civilian approval in Quessaly.\n"
              "  3  day 30: Velmora and Yarrowind sign a trade agreement (treaty type 3),\n"
              "  4  and, once it is signed, every nation hears of it.")
    events = EVENTS + (TUTORIAL_OBJECTIVE_EVENTS if tutorial else [])
    positional(f, "SEVENTS", [event_columns(e) for e in events])
    f.raw("#endifset")
    f.write()


# The yearly cost of raising the tech level depends on the level alone (10^(level / 20) x 48,000),
# not on the size of the economy: at the levels of the Reach (120 to 133) it is 5e10 to 2e11 a
# year, more than most of these small nations earn. Each nation spends on research at the level
# that puts that cost at about 2% of its GDP.
RESEARCH_SHARE_OF_GDP = 0.02


def research_level(r):
    gdp = r["pop"] * 1e6 * r["gdpc"]
    tech_level_cost = 10.0 ** (r["tech"] * 0.05) * 48000.0
    return round(min(1.0, RESEARCH_SHARE_OF_GDP * gdp / tech_level_cost), 3)


# The region music each demo region plays, SOUNDS\Music\%02d.mp3 (made by tools/content/).
REGION_MUSIC = {101: 1, 102: 2, 103: 3, 104: 4, 105: 5, 106: 6}


# The letter of each demo region's unit skins (GRAPHICS\MESHES\UNIT%03d<letter>.DDS, made by
# tools/content/): the first letter of its worldavail text. A letter no class is marked with
# (D, E, F) changes no availability; C and B stand first only where the region has them anyway.
REGION_SKINS = {101: "A", 102: "B", 103: "D", 104: "C", 105: "E", 106: "F"}


def world_letters(r):
    """The region's worldavail text: its skin letter first, then its availability letters."""
    skin = REGION_SKINS[r["id"]]
    return skin + r["avail"].replace(skin, "")


def write_regions(f):
    f.comment("The world organisation: the slot-0 record.")
    f.header("CVP", 0)
    f.key("regionname", "Concord of the Reach")
    f.key("prefixname", "the")
    f.key("altregionname", "The Concord", "Concord of Nations", "The Reach Assembly")
    f.key("govtype", 0)
    f.key("regioncolor", Hex(0xFFB0B0B0))
    f.key("refpopulation", 0.0)
    f.key("treasury", 500.0)
    f.key("techlevel", 125.0)
    f.key("gdpc", 25000.0)
    f.key("worldavail", "*")
    f.key("armsavail", "*")
    f.key("worldintegrity", 1.0)
    f.key("nonplayable", 1)
    f.blank()
    for r in REGIONS:
        cap_name, cx, cy = r["capital"]
        f.comment("%s (%s), capital %s." % (r["name"], r["id"], cap_name))
        f.header("CVP", r["id"])
        f.key("regionname", r["name"])
        f.key("prefixname", r["prefix"])
        f.key("altregionname", *r["alt"])
        f.key("continentnum", r["continent"])
        f.key("govtype", r["govtype"])
        f.key("flagnum", r["flag"])
        f.key("musictrack", REGION_MUSIC[r["id"]], 0, 0, 0)
        f.key("regioncolor", Hex(r["color"]))
        f.key("politic", r["politic"])
        f.key("refpopulation", r["pop"])
        f.key("poptotalarmy", float(round(r["pop"] * 3000)))
        f.key("popminreserve", float(round(r["pop"] * 12000)))
        f.key("treasury", r["treasury"])
        f.key("nationaldebtgdp", r["debt"])
        f.key("techlevel", r["tech"])
        f.key("milspendresearch", research_level(r))
        f.key("civapproval", r["civ"])
        f.key("milapproval", r["mil"])
        f.key("loyalty", 0.9)
        f.key("prodefficiency", 0.82)
        f.key("worldavail", world_letters(r))
        f.key("armsavail", r["avail"])
        f.key("worldintegrity", 0.7)
        f.key("treatyintegrity", 0.85)
        f.key("envrating", 0.5)
        f.key("domsubsidyrating", 0.6)
        f.key("creditrating", 0.65)
        f.key("tourismrating", 0.4)
        f.key("literacy", 0.95)
        f.key("lifeexp", 78.0)
        f.key("unemployment", 0.07)
        # Crime is counted on the scale of its daily formula (which keeps it between 1 and
        # 1000): about 40 for a nation at peace that pays for its police.
        f.key("crimerate", 40.0)
        f.key("gdpc", r["gdpc"])
        f.key("inflation", 0.025)
        f.key("inscenario", 1)
        f.key("defcon", r["defcon"])
        f.key("bwmmember", r["wm"])
        f.key("capitalx", cx)
        f.key("capitaly", cy)
        codes = [c for c, _ in r["influence"]] + [0] * (4 - len(r["influence"]))
        values = [v for _, v in r["influence"]] + [0.0] * (4 - len(r["influence"]))
        f.key("influence", *codes)
        f.key("influenceval", *values)
        f.key("fanaticism", 0.1)
        f.key("RacePrimary", 1 if r["continent"] == 1 else 2)
        f.key("couppossibility", 0.01)
        f.key("revoltpossibility", 0.02)
        f.key("sphere", r["sphere"])
        f.key("civiliansphere", r["civsphere"])
        if "parent" in r:
            f.key("parentregion", r["parent"])
            f.key("parentloyalty", 0.8)
            f.key("independencedesire", 0.2)
        f.key("theatrehome", r["theatre"])
        f.blank()
    f.comment("Opening stocks and output of the products (product, output base, extra demand,\n"
              "stock) and the social spending levels, by region.")
    products = {101: {0: 900.0, 1: 300.0, 4: 500.0, 8: 400.0}, 102: {2: 600.0, 4: 700.0, 5: 800.0, 6: 300.0},
                103: {0: 700.0, 3: 1200.0, 8: 200.0}, 104: {3: 300.0, 7: 500.0, 9: 400.0},
                105: {0: 200.0, 1: 250.0}, 106: {7: 60.0}}
    # The social values are also the starting spending levels of the eight social categories,
    # where 1.0 pays the category's base cost. At the tax rates every nation starts with, the
    # taxes bring in close to half of GDP; these levels spend most of it, so that the budgets
    # start near balance (money a budget leaves unspent is not part of GDP) and the ratings, and
    # with them the civil approval, stay where a nation at peace keeps them.
    socials = {101: [2.0, 2.0, 1.8, 1.6, 1.8, 1.8, 1.6, 1.8], 102: [1.6, 1.8, 1.6, 1.3, 1.4, 2.0, 1.4, 1.6],
               103: [1.8, 2.0, 1.6, 1.4, 1.6, 1.6, 1.6, 1.6], 104: [2.0, 2.0, 2.0, 1.8, 2.0, 1.8, 1.8, 2.0],
               105: [1.4, 1.6, 1.4, 1.1, 1.3, 1.8, 1.3, 1.4], 106: [1.6, 1.6, 1.4, 1.4, 1.4, 1.6, 1.4, 1.4]}
    for rid, stocks in products.items():
        positional(f, "REGIONPRODUCTS", [(p, 0.0, 0.0, s) for p, s in sorted(stocks.items())], rid)
        positional(f, "REGIONSOCIALS", [(i, v) for i, v in enumerate(socials[rid])], rid)
    f.blank()
    f.comment("Relations at the start (other region, treaty type, three relation values). Type 0\n"
              "sets the relation values only; type 1 is an alliance; -1 is a war (Velmora and Quessaly\n"
              "dispute the southern marches from the first day). Quessaly and Ostrel, close in outlook,\n"
              "are warm enough friends to offer each other treaties; Drunmark and Quessaly bear each\n"
              "other old grudges.")
    relations = {
        101: [(103, -1, -0.4, -0.3, 0.3), (104, 1, 0.7, 0.5, 0.0), (102, 0, -0.3, -0.1, 0.2)],
        102: [(105, 1, 0.6, 0.4, 0.0), (101, 0, -0.3, -0.2, 0.3), (103, 0, -0.2, -0.1, 0.4)],
        103: [(101, -1, -0.4, -0.3, 0.3), (104, 0, 0.97, 0.9, 0.0), (102, 0, -0.2, -0.1, 0.4)],
        104: [(101, 1, 0.7, 0.5, 0.0), (105, 0, -0.2, 0.0, 0.1), (103, 0, 0.97, 0.9, 0.0)],
    }
    for rid, rels in relations.items():
        positional(f, "CVPREL", rels, rid)
    f.blank()
    f.comment("Technologies and unit designs that a region has from the start besides those its\n"
              "tech level gives it.")
    positional(f, "REGIONTECHS", [(4,), (12,)], 104)
    positional(f, "REGIONTECHS", [(11,)], 101)
    positional(f, "REGIONTECHS", [(8,)], 103)
    positional(f, "REGIONTECHS", [(9,)], 105)
    positional(f, "REGIONUNITDESIGNS", [(1002,)], 102)
    positional(f, "REGIONUNITDESIGNS", [(1104,)], 103)
    positional(f, "REGIONUNITDESIGNS", [(3001,), (4001,)], 105)


# Orders of battle: (class, x, y, count, start in reserve, name[, cost left]). Units at (0, 0) are
# placed at their region's least loaded base when the game starts (land units at the capital while
# no base is chosen); aircraft start at their region's air station. A row with a cost left is still
# in production at the base of its hex: below 1.0 the share of its full cost still to pay.
OOB = {
    101: [(1001, 18, 28, 2.0, 0, "1st Asterhold Rifles"), (1002, 20, 20, 1.0, 0, "Orrin Gate Mechanised"),
          (1102, 18, 28, 1.0, 0, ""), (1104, 18, 28, 1.0, 0, ""), (2101, 20, 20, 1.0, 1, "Heron Wing"),
          (1105, 0, 0, 1.0, 1, ""), (1101, 18, 28, 1.0, 0, "", 0.9)],
    102: [(1001, 30, 12, 2.0, 0, "Brannoch Guards"), (1101, 22, 14, 1.0, 0, "Black Harl Regiment"),
          (1102, 30, 12, 1.0, 0, ""), (2101, 30, 12, 1.0, 1, ""), (2102, 30, 12, 1.0, 1, "Iron Kites"),
          (2101, 30, 12, 1.0, 0, "", 0.95)],
    103: [(1001, 28, 46, 2.0, 0, "Tirn Ammar Volunteers"), (1001, 36, 42, 1.0, 0, ""),
          (1104, 28, 46, 1.0, 0, ""), (2001, 28, 46, 1.0, 1, ""), (2001, 28, 46, 1.0, 0, "", 0.9)],
    104: [(1001, 58, 26, 1.0, 0, "Marrowport Fusiliers"), (1103, 70, 22, 1.0, 0, "Keeve Sappers"),
          (3001, 58, 26, 2.0, 0, ""), (3002, 58, 26, 1.0, 0, "Tide Warden"), (4001, 58, 26, 1.0, 0, ""),
          (3003, 58, 26, 1.0, 0, "Gull Reach"), (3004, 58, 26, 1.0, 0, ""),
          (2103, 70, 22, 1.0, 1, ""), (5001, 70, 22, 4.0, 0, ""), (5001, 0, 0, 2.0, 1, "Sound battery stock"),
          (5001, 0, 0, 1.0, 0, "", 0.9), (3001, 58, 26, 1.0, 0, "", 0.6)],
    105: [(1001, 74, 46, 1.0, 0, "Windward Rifles"), (4001, 67, 48, 1.0, 0, "Grey Seal"),
          (3001, 67, 48, 1.0, 0, ""), (4001, 67, 48, 1.0, 0, "", 0.5)],
    106: [(1103, 83, 12, 1.0, 0, "Corvale Watch")],
}

# The border war: Drunmark and Velmora face each other across the Harl march from the first day,
# with army, air and naval units near the border and a Velmoran carrier with its fighter wing on
# the west coast. Kept in its own block (its rows join the orders of battle above).
WAR_OOB = {
    101: [(1001, 19, 18, 1.0, 0, "Border Rifles"), (1002, 20, 19, 1.0, 0, "Border Lancers"),
          (2101, 20, 20, 1.0, 0, "Marsh Harriers"), (3001, 10, 15, 1.0, 0, "Lusk Patrol"),
          (3003, 10, 15, 1.0, 0, "Asterhold"), (2105, 10, 15, 1.0, 0, "Asterhold Wing")],
    102: [(1001, 22, 15, 1.0, 0, "Harl Pikes"), (1101, 21, 16, 1.0, 0, "March Dragoons"),
          (2102, 22, 14, 1.0, 0, "Harl Kites"), (3001, 13, 13, 1.0, 0, "Brannoch Picket")],
}
for _rid, _rows in WAR_OOB.items():
    OOB[_rid] = OOB[_rid] + _rows

# Contact on the Harl march: a Velmoran armoured regiment holds the border hex next to the March
# Dragoons at (21, 16), so the engagement phase's search of the neighbouring hexes finds a foe
# within reach from the first day. Kept in its own block (its row joins the orders of battle).
CONTACT_OOB = {
    101: [(1101, 21, 17, 1.0, 0, "Harl Vanguard")],
}
for _rid, _rows in CONTACT_OOB.items():
    OOB[_rid] = OOB[_rid] + _rows

# A crowded muster in the border war: eight Drunmark companies packed onto the Harl road hex at
# (24, 14), one more than a hex holds, so the stack dispersal thins them out onto the neighbours.
# Kept in its own block (its rows join the orders of battle).
STACK_OOB = {
    102: [(1001, 24, 14, 1.0, 0, "Harl Muster %d" % (i + 1)) for i in range(8)],
}
for _rid, _rows in STACK_OOB.items():
    OOB[_rid] = OOB[_rid] + _rows

# A covert team in the border war: Drunmark's special operations team waits at its garrison base in
# Brannoch (its home base: the facility of its slot 0 there) for an operation order, which the
# computer players' planners give at contested towns; the runner's --mission option gives one by
# hand.
COVERT_OOB = {
    102: [(349, 30, 12, 1.0, 0, "Brannoch Listeners")],
}
for _rid, _rows in COVERT_OOB.items():
    OOB[_rid] = OOB[_rid] + _rows

# Pioneers at the capitals of Drunmark, Quessaly and Yarrowind: a facility is built only with
# engineers beside its site, and these are the ones the computer players' planners build with.
# Kept in its own block (its rows join the orders of battle).
PIONEER_OOB = {
    102: [(1103, 30, 12, 1.0, 0, "Brannoch Pioneers")],
    103: [(1103, 28, 46, 1.0, 0, "Tirn Ammar Pioneers")],
    105: [(1103, 74, 46, 1.0, 0, "Fennick Pioneers")],
}
for _rid, _rows in PIONEER_OOB.items():
    OOB[_rid] = OOB[_rid] + _rows

# Cruise missiles at sea in the border war: a Velmoran missile cruiser on the Lusk coast at (12, 14),
# beside Drunmark's picket frigate and nine hexes from the March Dragoons on the Harl march, and
# Velmora's stock of cruise missiles (class 5001, which ships may carry) in the reserve, from which
# its launchers and ships take their missiles.
# Once missiles are aboard, each carried missile waits out its readiness, searches from the
# cruiser's hex and launches at the best enemy within its flight range. Kept in its own block (its
# rows join the orders of battle).
# The cruise missile's class names the target categories a carried missile looks for (army units
# and ships); how far it looks is its flight range, not these reaches.
CARRIED_MISSILE_ARMS = {5001: dict(ranges=[16.0, 0.0, 16.0, 0.0])}


def arm_carried_missiles(classes):
    for row in classes:
        for field, value in CARRIED_MISSILE_ARMS.get(row.id, {}).items():
            row.v[field] = value


CARRIED_MISSILE_OOB = {
    101: [(3004, 12, 14, 1.0, 0, "Lusk Sentinel"), (5001, 0, 0, 6.0, 1, "Lusk missile stock")],
}
for _rid, _rows in CARRIED_MISSILE_OOB.items():
    OOB[_rid] = OOB[_rid] + _rows


# A landing on the Ostrel coast: a company of Ostreline rifles starts the game six hexes off
# Marrowport on open water, so the start embarks it in a troop transport (class 20301) made for it
# there. The transport heads for its home port and the carried-unit update puts the company ashore
# on the first Ostreline coastal hex it can reach. Kept in its own block (its row joins the orders
# of battle).
LANDING_OOB = {
    104: [(1001, 52, 26, 1.0, 0, "Sound Landing Company")],
}
for _rid, _rows in LANDING_OOB.items():
    OOB[_rid] = OOB[_rid] + _rows


# Reserves and missile stocks of the computer regions, for the reserve and stock updates. Drunmark
# keeps reserve units at its garrison base in Brannoch (30, 12), among them raw ones (quality below
# one half) that the standing readiness rules call up on their day once they are replenished, and
# one company away from any base, in the city of Harl (22, 14); Ostrel keeps a frigate in reserve at
# its Marrowport dockyard and a second cruise missile stock, without orders, beside its coastal
# battery at Keeve (70, 22), which its automatic deploy order offers to the battery. A row's eighth
# column is the unit's quality. Kept in its own block (its rows join the orders of battle).
RESERVE_OOB = {
    102: [(1002, 30, 12, 1.0, 1, "Brannoch Reserve Lancers", 0.0, 0.4),
          (1101, 30, 12, 1.0, 1, "Brannoch Reserve Armour", 0.0, 0.45),
          (1001, 30, 12, 1.0, 1, "Brannoch Reserve Rifles"),
          (1001, 22, 14, 1.0, 1, "Harl Reserve Company", 0.0, 0.4)],
    104: [(3001, 58, 26, 1.0, 1, "Marrowport Reserve Squadron", 0.0, 0.4),
          (5001, 70, 22, 3.0, 1, "Keeve battery stock")],
}
for _rid, _rows in RESERVE_OOB.items():
    OOB[_rid] = OOB[_rid] + _rows
for _rid, _rows in LAUNCHER_STOCK_OOB.items():
    OOB[_rid] = OOB[_rid] + _rows
for _rid, _rows in FRONT_LAUNCHER_STOCK_OOB.items():
    OOB[_rid] = OOB[_rid] + _rows


def write_order_of_battle(f):
    f.comment("Orders of battle: one section per region (the section number is the owner's id).\n"
              "Columns: class, x, y, hex name, count, reserve, ordinal, name, fortification,\n"
              "quality, equipment, training days, strength (0: the class default), ordered size,\n"
              "cost left, facing.")
    for rid, units in OOB.items():
        rows = []
        for cid, x, y, count, reserve, name, *extra in units:
            cost_left = extra[0] if extra else 0.0
            quality = extra[1] if len(extra) > 1 else 0.6
            rows.append((cid, x, y, Raw(""), count, reserve, 0, name if name else Raw(""), 0, quality, 0.85, 0,
                         0.0, 0.0, cost_left, 0.0))
        positional(f, "OOB", rows, rid)


def facilities():
    """The facility list: (class, x, y, hex name, slot, owner id)."""
    out = []
    for r in REGIONS:
        cap_name, cx, cy = r["capital"]
        out.append((CITY_CLASS_BASE + 9, cx, cy, cap_name, 6, r["id"]))
        for i, (name, x, y) in enumerate(r["cities"]):
            out.append((CITY_CLASS_BASE + 5 - 2 * i, x, y, name, 6, r["id"]))
        out.append((21020, cx, cy, "", 0, r["id"]))
    add = [
        (21021, 20, 20, 1, 101), (21030, 18, 28, 1, 101), (21031, 18, 28, 2, 101), (21010, 12, 34, 0, 101),
        (21021, 30, 12, 1, 102), (21012, 38, 10, 0, 102), (21013, 22, 14, 0, 102), (21031, 30, 12, 2, 102),
        (21011, 36, 42, 0, 103), (21010, 22, 52, 0, 103), (21021, 28, 46, 1, 103), (21031, 28, 46, 2, 103),
        (21022, 41, 41, 0, 103),  # Quessaly's yard on the sound: the main continent's one port
        (21022, 58, 26, 1, 104), (21021, 70, 22, 0, 104), (21013, 58, 26, 2, 104), (21032, 70, 22, 1, 104),
        (21030, 58, 26, 3, 104), (21014, 58, 26, 4, 104), (21031, 58, 26, 5, 104),
        (21022, 67, 48, 0, 105), (21021, 74, 46, 1, 105), (21031, 74, 46, 2, 105),
        (21022, 83, 12, 1, 106),
    ]
    out += [(c, x, y, "", slot, rid) for c, x, y, slot, rid in add + BORDER_FACILITIES + DEPOT_FACILITIES + FRONT_LAUNCHER_FACILITIES]
    out += [(c, x, y, "", slot, 104) for c, x, y, slot in facilities_under_construction()]
    return out


# Facilities still being built when the game starts: (class, x, y, slot) -> (size built, size to
# reach, share of the cost left).
UNDER_CONSTRUCTION = {
    (21013, 70, 22, 2): (0.4, 1.0, 0.6),  # a power station beside the Keeve Sappers' camp
}


def facilities_under_construction():
    return [(c, x, y, slot) for c, x, y, slot in UNDER_CONSTRUCTION]


def write_facility_list():
    f = DataFile("MAPS/%s.OOF" % MAP_NAME)
    f.comment("Facilities of the Solvane map: cities (slot 6, with the hex's name), bases and\n"
              "industry. A facility belongs to the owner of its hex. The map editor rewrites this\n"
              "file (without these comments) when it saves the map.")
    rows = []
    for cid, x, y, hexname, slot, _rid in facilities():
        built, target, cost = UNDER_CONSTRUCTION.get((cid, x, y, slot), (1.0, 0.0, 0.0))
        rows.append((cid, x, y, hexname if hexname else Raw(""), 0.0, 0, 0, Raw(""), slot,
                     0.7, 1.0, 0, built, target, cost, 0.0, 0, 0, 0, 0))
    positional(f, "OOF", rows, 0)
    f.write()


def write_world(classes):
    f = DataFile("INI/%s.INI" % WORLD_FILE)
    f.comment("The fixed tables of the Solvane Reach: world market, continents, theatres, terrain,\n"
              "unit classes and their output, and the people of the six nations. Read once when\n"
              "the scenario loads (a saved game keeps these tables in its image).\n"
              "Written by tools/make_demo_data.py.")
    f.blank()
    f.comment("The world market. battstrdefault gives the default strength of each military class\n"
              "(kind 0..21): " + ", ".join("%d %s" % (i, k) for i, k in enumerate(KINDS[:11])) + ",\n"
              + ", ".join("%d %s" % (i + 11, k) for i, k in enumerate(KINDS[11:])) + ".")
    f.header("WMDATA")
    f.key("gdpcbase", 22000.0)
    # The world price index: the world's day raises it by a hundredth a year from about 1. Social
    # costs, facility costs and the world organisation's prices all scale with it.
    f.key("wmrelrate", 1.0)
    f.key("primerate", 0.04)
    f.key("socadj", 0.36)
    f.key("battstrdefault", *[float(x) for x in KIND_STRENGTH])
    # hexresmults: a hex's natural output at resource levels 0..3, then the most that the hex
    # yields at each level with its facilities' output (natural output included). The second four
    # leave room for the largest RAWPROD table below (120 a day) on any hex.
    f.key("hexresmults", 1.0, 1.2, 0.8, 1.5, 150.0, 200.0, 250.0, 300.0)
    f.key("socialdefaults", 0.4, 0.45, 0.3, 0.25, 0.2, 0.3, 0.15, 0.1)
    f.blank()
    market = [
        # base cost, full cost, node production, per person max, min, margin, urban, terrain,
        # inputs {product: share}. Node production scales every unit a region makes of the
        # product (hexes, cities and facilities alike), so a product with 0 here is never made:
        # the manufactured products 6..10 need it as much as the raw ones.
        #
        # The yearly demand per person (max x the wealth share + min, at prices near the base
        # cost) makes the goods the people buy worth about a fifth of GDP per head. Node
        # production is set so that the Reach as a whole makes about what it needs of every
        # product on the first day: each hex, city and facility of this small map stands for a
        # great deal of land and industry, and the few factories of products 6..10 for more still.
        (0, 80.0, 120.0, 137000.0, 8.4, 4.8, 1.15, 0.0, 1, {}),
        (1, 60.0, 95.0, 50500.0, 3.6, 1.2, 1.15, 0.0, 1, {}),
        (2, 30.0, 50.0, 71800.0, 4.8, 1.8, 1.1, 0.0, 1, {}),
        (3, 150.0, 220.0, 87800.0, 5.4, 0.6, 1.2, 0.0, 1, {}),
        (4, 55.0, 80.0, 134000.0, 4.2, 1.2, 1.15, 0.0, 1, {}),
        (5, 90.0, 140.0, 52200.0, 3.6, 0.6, 1.15, 0.0, 1, {}),
        (6, 260.0, 380.0, 2180000.0, 2.4, 0.6, 1.2, 0.2, 0, {4: 0.3, 5: 0.5}),
        (7, 45.0, 70.0, 1220000.0, 12.0, 6.0, 1.1, 0.5, 0, {3: 0.2, 4: 0.3}),
        (8, 180.0, 260.0, 7550000.0, 7.2, 3.0, 1.25, 1.0, 0, {1: 0.1, 6: 0.1, 7: 0.1}),
        (9, 420.0, 600.0, 2690000.0, 1.8, 0.3, 1.25, 0.6, 0, {6: 0.4, 7: 0.1}),
        (10, 350.0, 520.0, 557000.0, 1.2, 0.3, 1.3, 0.3, 0, {3: 0.1, 6: 0.3, 9: 0.1}),
    ]
    for p, base, full, node, pmax, pmin, margin, urban, terrain, inputs in market:
        f.comment("Product %d: %s." % (p, PRODUCTS[p]))
        f.header("WMPRODDATA", p)
        f.key("wmbasecost", base)
        f.key("wmfullcost", full)
        f.key("wmnodeproduction", node)
        f.key("wmprodperpersonmax", pmax)
        f.key("wmprodperpersonmin", pmin)
        f.key("wmmargin", margin)
        f.key("wmurbanproduction", urban)
        f.key("bwmterrain", terrain)
        f.key("producefrom", *[float(inputs.get(q, 0.0)) for q in range(12)])
    f.blank()
    f.comment("Continents (index, name, value).")
    positional(f, "CONTINENTS", [(i, n, v) for i, n, v in CONTINENTS])
    f.comment("Theatres (index, name, second name, first city class of its series, reference hex x,\n"
              "y). City classes come in three tiers of ten from the base: base + 10 x tier + 0..8 by\n"
              "population, + 9 the capital.")
    positional(f, "THEATRES", [(i, n, n2, base, hx, hy) for i, n, n2, base, (hx, hy), _ in THEATRES])
    f.blank()
    f.comment("Terrain types, one line each from type 0. Types 16 and above are high ground.\n"
              "Columns: name; six bytes; step minutes of the 16 movement classes (0 impassable):\n"
              "  %s;\n"
              "four defence factors; two values and the dig-in level; flags water, woodland,\n"
              "wetland, urban, lake, protected; atlas cell x, y, width, height; 32 drawing layers.\n"
              "  %s"
              % (", ".join("%d %s" % (v, k) for k, v in sorted(MOVE.items(), key=lambda kv: kv[1])),
                 "; ".join("%d %s" % (t[0], t[1]) for t in TERRAIN)))
    positional(f, "TERRAIN", [terrain_columns(t[0], t[1], *t[3:]) for t in TERRAIN])
    f.blank()
    f.comment("Unit classes: the class id, then 132 values (see UNIT_FIELDS in the script for the\n"
              "column names). Ids the rules name: 349 special operations, 352 garrison militia,\n"
              "353 partisans, 354 irregulars, 6001 field headquarters, 20301 troop transport,\n"
              "20305 landing craft, 21901 built-up district, 21903 road, 21904 railway,\n"
              "21002/21003/21004/21006 complexes, 21902 junction yard, and the city series\n"
              "%d..%d (three tiers of ten)." % (CITY_CLASS_BASE, CITY_CLASS_BASE + 29))
    positional(f, "UNITS", [[c.id] + c.columns() for c in classes],
               notes=["%d %s: %s" % (c.id, c.v["name"], c.description) for c in classes])
    f.blank()
    f.comment("Daily output of the producing facilities by product 0..11.")
    positional(f, "RAWPROD", [[cid] + [float(out.get(p, 0.0)) for p in range(12)]
                              for cid, out in sorted(all_rawprod().items())])
    f.blank()
    f.comment("People: id, region id, first and last name, title, office, modern figure, role\n"
              "(1 head of state), age, picture (GRAPHICS/PEOPLE/pic<id>.png; 20000 none), politics,\n"
              "three values, race, a value, cabinet trait, two values, cabinet seat mask, six words.")
    positional(f, "PEOPLE", [(pid, rid, first, last, title, office, 1, role, age, pid, politic,
                              0.5, 0.5, 0.5, race, 0, trait, 0.7, 0.5, Hex(seats),
                              Hex(0), Hex(0), Hex(0), Hex(0), Hex(0), Hex(0))
                             for pid, rid, first, last, title, office, role, age, politic, race, trait, seats in PEOPLE])
    f.write()


def write_data_set():
    f = DataFile("INI/%s.INI" % DATA_SET)
    f.comment("The data set of the Solvane map (inclfile: %s). The scenario reads it, and a saved\n"
              "game reads it again after loading to restore the texts and templates its image does\n"
              "not keep; so everything here may be read twice. Written by tools/make_demo_data.py."
              % DATA_SET)
    f.blank()
    f.comment("Sensors (index, range in map units -- 16 to a hex -- and strength): " +
              "; ".join("%d %s" % (i, n) for i, n, _, _ in SPOTTING) + ".")
    positional(f, "SPOTTING", [(i, rng, s) for i, _, rng, s in SPOTTING])
    f.blank()
    # A game image keeps no unit models: they are read again with the data set after a load.
    f.comment("Unit models: the picture number, the parts' subsets, flag bits (bit 7 of parts 0 to 3,\n"
              "then bits 6, 5, 4), kinds, second flag bits (the same order), meshes A and B, four\n"
              "texture names and the picture scale. Pictures: %s."
              % ", ".join("%d %s" % (m[0], m[1]) for m in MODELS))
    positional(f, "PICNUMS", picnums_rows())
    f.blank()
    f.comment("Technologies: index, category, year - 1900, news on completion, two prerequisites,\n"
              "two effect codes and values, days, cost, four factors, flags (tradeable, granted by\n"
              "tech level at the start, ...).")
    rows = []
    for idx, _name, _desc, cat, yr, pre, effects, days, cost, granted in TECHS:
        eff = list(effects) + [(0, 0.0)] * (2 - len(effects))
        mark_a, mark_b = TECH_MARKS.get(idx, (0, 0))
        rows.append((idx, cat, year(yr), 0, pre[0], pre[1], eff[0][0], eff[1][0],
                     float(eff[0][1]), float(eff[1][1]), float(days), float(cost),
                     1.0, 1.0, 0.0, 1, 1 if granted else 0, mark_a, 0, mark_b, 0, 1.0))
    positional(f, "TTR", rows)
    f.blank()
    positional(f, "ORDERS", [[i, n] + order_list_columns(i) + order_screen_columns(i) + [0] + bits32(a) + [0] + bits32(b) +
                             [0] + [0] * 4 + [0.0] * 4 for i, n, a, b in ORDERS])
    assert len({i for i, *_ in ORDERS}) == len(ORDERS), "an order row written twice"
    f.comment("Training programmes: index, fee per strength a day, days, branch mask, experience gain, skill gain.")
    positional(f, "TRAINING", [(i, fee, d, Hex(m), xp, sk) for i, _, _, fee, d, m, xp, sk in TRAINING])
    f.blank()
    f.comment("Treaty types: index, parent type, two bytes, weight.")
    positional(f, "RTREATIES", [(i, p, b1, b2, w) for i, _, _, p, b1, b2, w in TREATIES])
    f.comment("Treaties of the Concord and the questions it votes on.")
    positional(f, "WTREATIES", [(i, b1, b2, w) for i, _, _, b1, b2, w in W_TREATIES])
    positional(f, "WMVOTES", [(i,) for i, _, _ in VOTES])
    f.blank()
    f.comment("Cabinet priorities by group (%s): group, entry, weight, flagged, shift."
              % ", ".join("%d %s" % (i, g) for i, g in enumerate(CABINET_GROUPS)))
    positional(f, "CABPRIORITIES", [(g, e, w, fl, s) for g, e, w, fl, s, *_ in CAB_PRIORITIES])
    for group, rows in CAB_CONCERNS.items():
        positional(f, "CABCONCERNS", [(e, Hex(m)) for e, m in rows], group)
    f.blank()
    f.comment("News and e-mail templates: id, flags (1 e-mail, 2 news, 4 pop-up, 8 objective,\n"
              "16 briefing), category, schedule kind and value, reporter seat, map marker,\n"
              "priority, two option bits, a word, five values (the last the sound), four values,\n"
              "four values, the kinds of the four parameters, the text action, four responses.")
    rows = []
    for nid, flags, cat, seat, prio, kinds, *_ in NEWS:
        text_action, responses = NEWS_ACTIONS.get(nid, (1, [0, 0, 0, 0]))
        schedule, value = NEWS_SCHEDULES.get(nid, (0, 0))
        rows.append([nid, flags, cat, schedule, value, seat, 0, prio, 1 if flags & 0x4 else 0, 0, Hex(0),
                     0, 0, 0, 0, 1 if flags & 0x4 else 0, 0, 0, 0, 0, 0.0, 0.0, 0.0, 0.0]
                    + list(kinds) + [text_action] + responses)
    positional(f, "NEWSITEMS", rows)
    f.blank()
    write_ai_tables(f)
    f.blank()
    f.comment("The English texts of these tables and of the world's fixed tables.")
    f.raw('#include %s.CSV "" 1' % TEXT_FILE)
    f.write()


# The attack value (UNITS attack column) a missile needs against each target kind 0..3: ships,
# ground type 1, ground type 2 and, with area fire, ground type 0. Its weight is attribute 7 + column.
MISSILE_TARGET_ATTACK = [6, 1, 2, 0]


def write_ai_tables(f):
    f.comment("Computer players. BUILDSEQUENCE: three rows (levels) per branch -- land, air, sea --\n"
              "of 16 build steps: military class in bits 0..4, bits 5..7 favour speed, cost or\n"
              "firepower.")
    land = [[0, 0, 1, 0, 2, 0, 5, 0, 1, 3, 0, 6, 0, 2, 4, 0],
            [0x20, 1, 0, 2, 0, 1, 5, 0, 3, 1, 0, 6, 2, 0, 1, 4],
            [0x80 | 1, 1, 2, 0, 1, 5, 2, 1, 0, 3, 1, 2, 6, 1, 0, 4]]
    air = [[9, 9, 14, 9, 7, 9, 13, 9, 14, 9, 7, 9, 9, 13, 14, 9],
           [9, 10, 9, 7, 9, 13, 10, 9, 14, 9, 10, 7, 9, 13, 9, 10],
           [0x80 | 10, 9, 10, 11, 9, 10, 7, 13, 9, 10, 11, 9, 14, 10, 9, 7]]
    sea = [[15, 15, 19, 15, 20, 15, 19, 15, 15, 19, 15, 20, 15, 19, 15, 15],
           [15, 16, 19, 15, 16, 20, 19, 15, 16, 15, 19, 16, 20, 15, 19, 16],
           [0x80 | 16, 16, 19, 17, 16, 19, 15, 16, 17, 19, 16, 20, 16, 19, 17, 16]]
    positional(f, "BUILDSEQUENCE", [[Hex(w) for w in r] for r in land + air + sea])
    f.comment("UNITWEIGHTING: two rows per military class (kind 0..21): the weights of the 30 class\n"
              "attributes when the region favours its defence (first row) or attack (second row).")
    rows = []
    for kind in range(22):
        air_kind = kind in (7, 9, 10, 11, 12, 13, 14)
        sea_kind = kind >= 15 and kind <= 20
        for attack in (0, 1):
            w = [0.0] * 30
            w[1] = 0.5                            # sensor range
            w[4] = 0.3 if not air_kind else 0.1   # speed
            for n in range(7, 15):
                w[n] = 0.6 if attack else 0.3     # attack values
            for n in range(17, 21):
                w[n] = 0.3 if attack else 0.7     # defence values
            w[3] = 0.4 if (air_kind or sea_kind) else 0.1
            w[28] = 1.0                           # money cost
            w[29] = 0.5                           # build cost
            rows.append([round(x, 2) for x in w])
    positional(f, "UNITWEIGHTING", rows)
    f.comment("MISSILEWEIGHTING: two rows per missile target kind 0..3, as above.")
    rows = []
    for target in range(4):
        for attack in (0, 1):
            w = [0.0] * 30
            w[3] = 1.0 if attack else 0.6   # range
            w[4] = 0.3
            w[7 + MISSILE_TARGET_ATTACK[target]] = 1.0   # the attack value the target kind needs
            w[28] = 0.8
            w[29] = 0.4
            rows.append(w)
    positional(f, "MISSILEWEIGHTING", rows)
    f.comment("AIREQRESPONSE: one row per region event kind 0..15, eight entries of three numbers:\n"
              "flags (0x1 fast land units or maritime aircraft only, 0x2 distance alone decides),\n"
              "a second value the computer players do not read, and the unit kind that answers\n"
              "(-1: the entry is unused).")
    positional(f, "AIREQRESPONSE", [ai_response_row(kind) for kind in range(16)])


def write_world_texts(classes):
    f = DataFile("Localize/%s/%s.CSV" % (LANGUAGE, TEXT_FILE))
    f.comment("English texts of the Solvane Reach. The data set INI\\%s.INI includes this file from\n"
              "the language folder. Written by tools/make_demo_data.py." % DATA_SET)
    f.blank()
    f.comment("Region texts: adjective, people, description, motto.")
    positional(f, "REGIONTEXT", [(r["id"], r["adjective"], r["people"], r["about"], r["motto"]) for r in REGIONS]
               + [(0, "Concord", "the Concord", "The assembly of the nations of the Reach.", "Many shores, one sea")])
    f.comment("Theatres: index, name, second name, ordering value.")
    positional(f, "THEATRESTEXT", [(i, n, n2, order) for i, n, n2, _, _, order in THEATRES])
    f.comment("Terrain names.")
    positional(f, "TERRAINTEXT", [(t[0], t[1]) for t in TERRAIN])
    f.comment("Unit class names (the same as in the UNITS lines; a translation replaces them here).")
    positional(f, "UNITSTEXT", [(c.id, c.v["name"]) for c in classes])
    f.comment("Technologies: index, name, description.")
    positional(f, "TTRTEXT", [(t[0], t[1], t[2]) for t in TECHS])
    f.comment("Orders: index, name.")
    positional(f, "ORDERSTEXT", [(i, n) for i, n, *_ in ORDERS])
    f.comment("Training programmes: index, name, description.")
    positional(f, "TRAININGTEXT", [(i, n, d) for i, n, d, *_ in TRAINING])
    f.comment("Treaties, Concord treaties and votes: index, name, description.")
    positional(f, "RTREATIESTEXT", [(i, n, d) for i, n, d, *_ in TREATIES])
    positional(f, "WTREATIESTEXT", [(i, n, d) for i, n, d, *_ in W_TREATIES])
    positional(f, "WMVOTESTEXT", [(i, n, d) for i, n, d in VOTES])
    f.comment("Cabinet priorities: group, entry, name, short name, description, complaint.")
    positional(f, "CABPRIORITIESTEXT", [(g, e, n, s, d, p) for g, e, _, _, _, n, s, d, p in CAB_PRIORITIES])
    f.comment("News texts: id, title, short format, three body formats, four response labels.\n"
              "Each %s receives one parameter of the item in order.")
    rows = []
    for nid, _fl, _c, _s, _p, _k, title, short, body, labels in NEWS:
        second, third = NEWS_BODY_VARIANTS.get(nid, ("", ""))
        rows.append([nid, title, short, body, second or Raw(""), third or Raw("")]
                    + [lb if lb else Raw("") for lb in labels])
    positional(f, "NEWSITEMSTEXT", rows)
    f.write()


def write_local_text():
    f = DataFile("Localize/%s/LocalText.CSV" % LANGUAGE)
    f.comment("Texts the game reads at the start of every game: the names of technology effects\n"
              "and the names shown for data files. Written by tools/make_demo_data.py.")
    f.blank()
    positional(f, "TECHEFFECTSTEXT", sorted(EFFECTS.items()))
    positional(f, "FILETEXT", [("Solvane", "The Solvane Reach (demo)"), ("DEFAULT", "Default settings")])
    f.write()


def _bits(*numbers):
    return sum(1 << n for n in numbers)


MAP_ANY_OWNER = _bits(20, 21, 22, 23)
# The map's pop-up menus: entry, menu, name, text shown (none for an entry with its own row
# layout, whose name is the layout's), flag word.
MAP_MENU = [
    (0, 1, "HEXTITLE", "This hex", MAP_ANY_OWNER | _bits(1)),
    (1, 1, "HEXINFO", "Hex details", MAP_ANY_OWNER),
    (2, 1, "OWNSTATE", "Open the state department", _bits(20)),
    (3, 1, "DIPLOMACY", "Diplomacy with the owner", _bits(21, 22, 23)),
    (4, 1, "MESSAGE", "Message the owner's player", _bits(21, 22, 23, 19)),
    (5, 1, "POPUPMENUMAP_RF", None, _bits(0, 24, 25, 26, 27)),
    (6, 1, "OWNUNITS", "Select our units here", _bits(28)),
    (7, 1, "ENEMYUNITS", "Enemy units in sight", _bits(31)),
    (8, 1, "SCORE", "Score of the nations", MAP_ANY_OWNER),
    (9, 1, "CAPITAL", "Back to our capital", MAP_ANY_OWNER),
    (16, 0, "MOVE", "Move here", MAP_ANY_OWNER),
    (17, 0, "ATTACKHEX", "Attack the hex", _bits(23, 18)),
    (18, 0, "ATTACKUNITS", "Attack the units in sight", _bits(31)),
    (19, 0, "BASE", "Base at our facility", _bits(24)),
    (20, 0, "SUPPORT", "Support the allied units", _bits(29)),
]

# The entries that fire an action code when chosen: name -> (action code, value). The state entry
# opens the state department, the score entry the score pop-up, the capital entry centres the map
# on the capital.
MAP_MENU_ACTIONS = {"OWNSTATE": (0x67B, 4), "SCORE": (0x56E, 0), "CAPITAL": (0x486, 0)}


def write_gui_texts():
    f = DataFile("Localize/%s/LocalText-GUI.CSV" % LANGUAGE)
    f.comment("GUI translations: the text in a layout and the text shown. English needs none but\n"
              "a few to prove the table. Written by tools/make_demo_data.py.")
    positional(f, "GUITRANS", [("OK", "OK"), ("Cancel", "Cancel"), ("Close", "Close")])
    f.blank()
    f.comment("Tutorials, played in the world of %s: each TUTORIAL section (numbered 1..29) lists the\n"
              "steps of one tutorial, each line a step: an ignored first field, thirteen values the\n"
              "tutorial screen reads, and last the step's row of TUTORIALTEXT. A tutorial's name is\n"
              "the title of its first step's text." % TUTORIAL_WORLD)
    for number, steps in TUTORIALS:
        positional(f, "TUTORIAL", [(0,) + (0,) * 13 + (text,) for text in steps], number)
    f.comment("Tutorial texts: row, title, text.")
    positional(f, "TUTORIALTEXT", [(i, title if title else Raw(""), text) for i, title, text in TUTORIAL_TEXTS])
    f.blank()
    f.comment("The map's pop-up menus: entry, name, menu (1 the hex menu POPUPMENUMAP, 0 the orders menu\n"
              "POPUPMENUMAPO), two values, a hex word, the 32 bits of the flag word, a byte. Flag bits:\n"
              "0 the row is a copy of the layout the name gives, 1 the row cannot be chosen, 18 owned hexes\n"
              "only, 19 only where a human leads the owner; 20..23 the owner is the player, an ally, a\n"
              "neutral, an enemy (an unowned hex needs all four); 24..27 the same with a facility at the\n"
              "hex's complex; 28..31 a unit of the player, an ally, a neutral, an enemy in sight.")
    positional(f, "MENUMAP", [(i, name, menu, *MAP_MENU_ACTIONS.get(name, (0, 0)), Hex(0), *bits32(flags), 0)
                              for i, menu, name, _, flags in MAP_MENU])
    f.comment("The names shown for the entries that use the menu's own row layout.")
    positional(f, "MENUMAPTEXT", [(i, shown) for i, _, _, shown, flags in MAP_MENU if shown])
    f.write()
    # The tutorial lobby reads the steps again from their own file whenever it lists them.
    f = DataFile("Tutorials/Tutorials.INI")
    f.comment("Tutorial steps, read again by the tutorial lobby: the TUTORIAL sections of\n"
              "Localize\\%s\\LocalText-GUI.CSV, whose TUTORIALTEXT rows they name.\n"
              "Written by tools/make_demo_data.py." % LANGUAGE)
    for number, steps in TUTORIALS:
        positional(f, "TUTORIAL", [(0,) + (0,) * 13 + (text,) for text in steps], number)
    f.write()


    f = DataFile("Localize/%s/Tipofday.CSV" % LANGUAGE)
    f.comment("Tips of the day: index, seven values; then the texts.")
    tips = [(0, "Supply lines", "Units far from a base run short of fuel and supplies; keep a road open behind them."),
            (1, "The Concord", "Members of the Concord of the Reach vote on sanctions and peacekeepers."),
            (2, "Cities grow", "A city's class follows its population; urban technologies raise it a tier.")]
    positional(f, "TIPOFDAY", [(i, 1, 0, 0, 0, 0, 0, 0) for i, _, _ in tips])
    positional(f, "TIPOFDAYTEXT", [(i, t, b) for i, t, b in tips])
    f.write()


# The tutorials (number, rows of TUTORIALTEXT of their steps) and their texts.
TUTORIALS = [(1, [0, 1, 2]), (2, [3, 4])]
TUTORIAL_TEXTS = [
    (0, "Finding your way", "Drag the map to look around the Reach; the wheel zooms. Your nation is outlined in gold."),
    (1, "", "Click a city to see what it makes and who lives there. The panel on the right follows your choice."),
    (2, "", "Time stands still until you choose a speed. Pick one in the top bar and watch the first day pass."),
    (3, "Running the treasury", "The budget screen shows what comes in and what goes out each day."),
    (4, "", "Raise a tax a little and watch approval: people pay, but they remember."),
]


# The word lists of Variables.INI.
MONTHS = ["January", "February", "March", "April", "May", "June", "July", "August", "September",
          "October", "November", "December"]
LOCAL_PHRASES = {
    0: "Player %d (%s) has left the game.",
    # The lines of diplomacy offers: their items, values, message and term.
    2: " (%s in arrears)", 10: "Technology: %s", 11: "Unit: %s", 12: "Design: %s",
    20: "Value offered %s, value asked %s", 21: "%s asks in return:", 22: "Message:",
    23: "Valid until %s.", 24: "Expired on %s.", 25: "%s offers:", 32: "Design %s",
    38: "Territory %s: %s square units in %s hexes",
    30: "Selection %d: %d square units in %d hexes",
    31: "%s %s", 35: "Game speed set to %s.", 36: "The game begins. Good luck!",
    37: "A data check from another player arrived incomplete and was not compared.",
    41: "No supplies aboard", 43: "No units", 45: "No cargo aboard", 51: "Nothing to show", 53: "No orders",
    57: "Region %d (%s) has been eliminated.", 63: "The other player runs a different version of the game.",
    64: "The other player's data differ: %s.", 79: "Unknown", 86: "(in government)",
    87: "Player %d (%s) left as the session ended.",
    89: "No report this time.", 93: "Region %d (%s) has surrendered.", 94: "Nothing selected",
    # The line above the quoted text of an e-mail being answered.
    18: "You wrote: ",
}
# 5 comes before the arrears of a trade line, 6 before an item offered for cancelling, 36 and 37
# after missiles carried by units and missiles held by launch facilities; 10 follows a department
# in the sender line of a minister's report, 16 stands for the recipients of a report of the
# player's own government.
LOCAL_WORDS = {5: "owed", 6: "Cancel", 10: "minister", 13: "No facilities", 15: "At peace",
               16: "Your government", 17: "None", 18: "All", 20: "no reach",
               21: "(none)", 24: "Re: ", 31: "No games found", 36: "carried", 37: "in silos"}
# The design panels' statistics by stat id (34 words) and the capability icons' words (30).
MIL_STATS = ["Strength", "Personnel", "Speed", "Missile range", "Weight", "Sensor range", "Signature",
             "Initiative", "Attack on infantry", "Attack on armour", "Attack on artillery",
             "Attack on fighters", "Attack on bombers", "Attack on helicopters", "Attack on ships",
             "Attack on submarines", "Assault", "Defence against fire", "Defence against air attack",
             "Defence against bombardment", "Defence in assault", "Fuel", "Supplies", "Build time",
             "Cost", "Upkeep", "Range", "Warhead", "Cargo places", "Lift", "Readiness", "Experience",
             "Hosting", "Entrenchment"]
MIL_SPECS = ["Hunts submarines at range", "Special capability", "Refuels in the air", "Air tanker",
             "Immune to missiles", "Marks its passage", "Engineers", "Area fire", "Guided area fire",
             "Bombs a whole hex", "Spotter", "Escort", "Hovers", "Air base or carrier", "Hosts units",
             "Flies from carriers only", "Lands on carriers", "Night capable", "Moves along coasts",
             "Strikes from the sea", "Carries cargo", "Lends its passage", "Long-range missile",
             "Special missile", "Guided missile", "All-weather", "Stealthy", "Armoured", "Fast",
             "Heavy"]
# The titles of the region lists' column codes (the score pop-up's sort buttons), by code.
SCORE_COLUMNS = {
    1: "Name", 5: "Allies", 6: "Enemies", 7: "Allies (independent)", 8: "Dependants",
    10: "Day balance (lowest)", 11: "Day balance", 12: "Production", 13: "Demand",
    20: "Civilian approval", 21: "Military approval", 22: "Treasury", 23: "National debt",
    24: "GDP per person", 25: "Population", 26: "Technology", 27: "DEFCON", 28: "Enemy units destroyed",
    29: "Units lost", 30: "Military casualties", 31: "Territory gained", 32: "Armed forces",
    33: "Facilities today", 34: "Government", 35: "Land area", 36: "Relation", 37: "Concord member",
    38: "World standing", 39: "Subsidies", 40: "Influence share", 41: "Influence rank",
    42: "Influence", 43: "Politics", 49: "Facilities", 50: "Score", 51: "World score",
    52: "Credit score", 53: "Technology score", 54: "Domestic score", 55: "Military score",
    56: "Grievance", 57: "At war", 58: "Tension", 59: "Allies in play", 60: "Wars in play",
    105: "Sphere", 106: "Master", 107: "Covert operations",
}
# The captions of the response buttons of news and e-mail items, by response number.
EMAIL_RESPONSES = {
    1: "Approve", 2: "Dismiss", 3: "Later", 5: "Diplomacy", 6: "Open the department", 7: "Show the region",
    8: "End the alliance", 9: "Negotiate", 11: "See to it", 12: "Accept the offer", 13: "Refuse the offer",
    14: "Reply", 15: "Keep for later", 18: "Agree", 29: "Go ahead", 30: "Never show again", 33: "Protest",
    35: "Cancel the treaty", 36: "Break off relations", 39: "Operations", 40: "Defence", 41: "Treasury",
    42: "Production", 43: "Research", 44: "Denounce", 49: "Show on the map", 50: "Show the unit",
    51: "Open talks", 55: "Warm relations", 56: "Cool relations", 57: "Accept and trust",
    58: "Acknowledge", 59: "Carry out",
}
# The victory conditions 0..14: the lobby offers the first four; 10 needs spheres of influence,
# 11, 13 and 14 the scenario's victory technology, hex and end date.
VICTORY_CONDITIONS = ["Hold the capital", "Conquest", "Score at the end date", "Survive", "World domination",
                      "Economic supremacy", "Diplomatic union", "Technological lead", "Concord leadership",
                      "Territorial gains", "Sphere of influence", "Research the victory technology",
                      "Highest world standing", "Hold the victory hex", "Last until the end date"]
# The hex inspector's words (16); entry 8 is the text of a hex or cargo list without units.
HEX_INSPECTOR_WORDS = {3: "No product", 8: "No units here"}
LOCAL_ADDITIONS = {0: "Logging is off.", 5: "Logging is on for this game."}


def padded(entries, count):
    last = max(entries)
    return [entries.get(i, Raw("")) for i in range(last + 1)][:count]


def write_variables():
    f = DataFile("Localize/%s/Variables.INI" % LANGUAGE)
    f.comment("English word lists (section LOCALIZE; this file starts in it). Each key takes its\n"
              "list of words in order; a list given short leaves the rest empty, so later issues\n"
              "fill the lists as the screens that use them are built.\n"
              "Written by tools/make_demo_data.py.")
    f.blank()
    lists = [
        ("departments", ["Land", "Production", "Research", "Treasury", "State", "Operations", "Defence",
                         "Units", "Missiles"]),
        ("socials", ["Health", "Education", "Infrastructure", "Environment", "Family support",
                     "Law enforcement", "Culture", "Social assistance"]),
        ("taxes", ["Low income tax", "Middle income tax", "High income tax", "Corporate tax",
                   "Sales tax", "Property tax", "Tariffs", "Fuel duty"]),
        ("politic", ["Left", "Centre", "Right"]),
        ("genders", ["Male", "Female"]),
        ("products", PRODUCTS + ["Bonds", "Money"]),
        ("productsl", [p.lower() for p in PRODUCTS] + ["bonds", "money"]),
        ("produnits", ["t", "m3", "t", "bbl", "t", "t", "t", "MWh", "crates", "units", "tons",
                       "bonds", "$"]),
        # The short unit words; entry 10 follows the supply line of a unit's cargo list.
        ("produnitss", ["t", "m3", "t", "bbl", "t", "t", "t", "MWh", "cr", "u", "t", "bd", "$"]),
        ("prodtabs", ["Grain", "Timber", "Stone", "Oil", "Coal", "Ore", "Alloys", "Power", "Goods",
                      "Machines", "Supplies", "Bonds", "Money"]),
        # The economy and treasury panels: captions of the social and tax lines, the production
        # lines, the product tabs in lower case, the market's buying and selling words, the supply
        # icons' words, and the defence panel's node and department headings.
        ("socialst", ["Health care", "Schools", "Roads and works", "Environment", "Families",
                      "Policing", "Culture", "Welfare"]),
        ("taxest", ["Low incomes", "Middle incomes", "High incomes", "Companies", "Sales", "Property",
                    "Tariffs", "Fuel"]),
        ("production", ["Farming", "Forestry", "Quarrying", "Oil wells", "Mining", "Smelting",
                        "Power plants", "Factories"]),
        ("prodtabsl", ["grain", "timber", "stone", "oil", "coal", "ore", "alloys", "power", "goods",
                       "machines", "supplies", "bonds", "money"]),
        ("techcategoryu", ["LAND", "AIR", "SEA", "MISSILES", "INDUSTRY", "SOCIETY", "SPACE"]),
        ("prodimport", ["Scarce abroad", "Available abroad", "Plentiful abroad"]),
        ("prodexport", ["Hard to sell", "Sells", "Sells readily"]),
        ("proicons", ["No supply", "Short today", "Supplied", "Cheap abroad", "Very cheap abroad"]),
        ("defnodes", ["Land defence", "Air defence", "Sea defence"]),
        ("defdept", ["Army", "Air force", "Navy", "Missile forces"]),
        # Indexed by the movement filter: 0 for none, k + 1 for movement type k (submarines, 4, show no word).
        ("defdep", ["All forces", "Army", "Air force", "Navy"]),
        ("payfrequency", ["once", "daily", "weekly", "monthly", "yearly"]),
        # The operation-delay choices of the options page, in seconds (read as numbers).
        ("lobopt1206", ["0", "0.5", "1", "2"]),
        ("weaptype", ["ballistic missiles", "rockets", "cruise missiles", "guided missiles"]),
        # The defence department's titles by branch (land, air, sea, missiles) and the sort marker's
        # tool-tips of the two panel list rows, by sort column.
        ("defdesigns", ["Land designs", "Aircraft designs", "Naval designs", "Missile designs"]),
        ("deffab", ["Land factories", "Airfields", "Shipyards", "Missile plants"]),
        ("defres", ["Land reserves", "Air reserves", "Naval reserves", "Missile stocks"]),
        ("qlineord", ["By name", "By strength", "By readiness", "By position", "By class", "By owner",
                      "By distance", "By orders"]),
        ("emailresponses", padded(EMAIL_RESPONSES, 60)),
        ("defcons", ["Peace", "Watch", "Alert", "Mobilised", "War"]),
        ("milclass", KINDS),
        ("milclassshort", ["Infantry", "Armour", "Artillery", "Recce", "Engineers", "Air Defence", "Transport",
                           "Helo", "Missile", "Fighter", "Bomber", "Multirole", "Drone", "Patrol", "Airlift",
                           "Frigate", "Destroyer", "Cruiser", "Carrier", "Submarine", "Transport", "Special"]),
        ("milclassabbr", ["INF", "ARM", "ART", "REC", "ENG", "ADA", "LTR", "HEL", "MSL", "FTR", "BMB", "MRA",
                          "UAV", "MPA", "ATR", "FFG", "DDG", "CG", "CV", "SS", "STR", "SOF"]),
        ("numsuffix", ["th", "st", "nd", "rd", "th"]),
        ("milbranch", ["Army", "Air force", "Navy", "Submarines"]),
        ("govtype", ["None", "Republic", "Constitutional monarchy", "Federation", "Military council",
                     "One-party state", "Colony", "Defunct"]),
        ("diprel", ["Allied", "Friendly", "Neutral", "Hostile"]),
        ("gametypes", ["Scenario", "Campaign", "Sandbox", "Network game"]),
        ("gamespeed", ["Paused", "Slowest", "Slow", "Normal", "Fast", "Faster", "Fastest"]),
        ("gamediff", ["Very easy", "Easy", "Normal", "Hard", "Very hard"]),
        ("gameresource", ["Very scarce", "Scarce", "Normal", "Plentiful", "Very plentiful"]),
        ("offon", ["Off", "On"]),
        ("chatrel", ["All", "Allies", "Neutral", "Enemies", "Group", "Self"]),
        ("yesnocap", ["NO", "YES"]),
        ("religions", ["Old Faith", "Tideworship", "Way of the Hearth", "Free Thought", "Lantern Church",
                       "Harvest Rite", "Stone Circle", "Sea Kin", "Ember Creed", "Pilgrims of the Shore",
                       "Quiet Order", "None"]),
        ("slotinfo", ["Open", "Closed", "Computer", "Human", "Observer", "Ready"]),
        # A unit's status lines: entries 3, 21, 22 and 36 take one text, 37 one number; 23 to 35
        # are not used.
        ("unitorders", ["Destroyed", "Under construction", "Work on hold", "Ready in %s",
                        "Called up from the reserve", "Waiting to fill up", "In the reserve",
                        "Holding at all costs", "Exhausted by fighting", "Worn by fighting",
                        "Strained by fighting", "Returning to own bases", "Returning to base",
                        "Carried by sea", "Move held", "Attacking a unit", "Pressing the attack",
                        "Waiting to load", "On the ground", "Ready for cargo", "In air combat",
                        "Heading for %s", "Mission target: %s"] + [Raw("")] * 13 +
                       ["Training: %s", "%d days of training left"]),
        ("wmstatus", ["Outside the Concord", "Member of the Concord"]),
        ("wmvote", ["Against", "For"]),
        ("wmtrend", ["Falling", "Rising"]),
        # The hex box's weather (entries 8 on: the same over snow) and ground words.
        ("weather", ["Clear", "Cloudy", "Rain", "Storm", "", "", "", "", "Frost", "Snow clouds", "Snow",
                     "Blizzard", "", "", "", ""]),
        ("weatherground", ["Dry", "Mud", "Snow", ""]),
        ("monthsinyearl", MONTHS),
        ("monthsinyearsh", [m[:3] for m in MONTHS]),
        ("daynames", ["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"]),
        ("timeparts", ["hour", "minute"]),
        ("datedays", ["day", "days"]),
        ("dateyears", ["year", "years"]),
        ("dayhalves", ["AM", "PM"]),
        ("polpartyleft", ["Party of the River", "Miners' Union", "Fishers' Brotherhood", "Tidewater Party",
                          "Workers' Front", "Green Shore"]),
        ("polpartycenter", ["Civic League", "Harvest Alliance", "Compact of the Sound", "Shipwrights' Guild",
                            "Centre Union", "Free Citizens"]),
        ("polpartyright", ["Crown Party", "Windward Council", "Oilmen's Circle", "National Front",
                           "Old Guard", "Order Party"]),
        ("polpartyother", ["Independents", "Pirate Coast League", "Lighthouse Keepers", "Reformers",
                           "Islanders' Voice", "Unaligned"]),
        ("expwords", ["by", "changes by", "per year", "at most", "at least", "", "", "", "", ""]),
        # The gauges' tips: the opinion words by level, the tip formats and the three tension words
        # (levels 1 to 3 read "airinit" entries 3 and 4 and "seainit" entry 0).
        ("wmopinion", ["hostile", "cold", "wary", "neutral", "warm", "friendly", "devoted"]),
        ("localrelate", ["%s is %s towards %s", "The people of %s are %s towards %s",
                         "%s holds a grievance of %s against %s", "Integrity of %s: %s",
                         "The world is %s towards %s", "Domestic subsidies of %s: %s", Raw(""),
                         "Tension between %s and %s: %s"]),
        # The order settings of a unit selection: entry 0 is the word of units whose settings differ.
        ("ordspeed", ["Mixed", "Slow", "Normal", "Fast", "Flank"]),
        ("ordinitiative", ["Mixed", "Hold fire", "Defensive", "Engage", "Aggressive"]),
        ("ordcontact", ["Mixed", "Avoid", "Report", "Pursue"]),
        ("ordlosstol", ["Mixed", "Break off early", "Accept some", "Accept heavy", "Fight to the end"]),
        # The order pop-up's route words (entry 0 for mixed settings), the map marker choices and the
        # state grid's tips (entry 0: no people to man a complex level; 4: the unit is still being
        # built; 5: the highest level is ordered).
        ("ordroute", ["Mixed", "Direct", "Roads", "Cover", "Coast"]),
        ("selmaxunits", ["Any number", "A few", "Some", "Many", "Every unit"]),
        ("selairsupport", ["No air support", "Some air support", "Full air support"]),
        ("hotspotreq", ["No request", "Watch", "Hold", "Reinforce", "Strike", "Evacuate", "Supply", "Patrol",
                        "Blockade", "Clear"]),
        ("butgrid", ["Not enough people in reserve to man this level", "Raise the level", "Lower the level",
                     "Release the garrison", "The unit is still being built", "The highest level is ordered",
                     "", "", "", "", "", "", "", "", "", "", "", "", "", ""]),
        # The initiative tool-tips read landinit, airinit and seainit as one run of 15 words (the
        # gauges' tension words above are entries 8, 9 and 10 of that run); landinit is below.
        ("airinit", ["Stay grounded", "Cover the base", "Escort", "calm", "strained"]),
        ("seainit", ["hostile", "Stay in port", "Coastal watch", "Open sea", "Strike"]),
        ("scorelistsort", padded(SCORE_COLUMNS, 128)),
        ("localphrases", padded(LOCAL_PHRASES, 100)),
        ("hexspec", [HEX_INSPECTOR_WORDS.get(i, Raw("")) for i in range(16)]),
        # The cargo list of a unit that carries nothing and has no room for cargo (entry 1).
        ("emptyplatform", ["Empty", "Nothing aboard"]),
        ("localwords", padded(LOCAL_WORDS, 40)),
        ("localadditions", padded(LOCAL_ADDITIONS, 40)),
        # The front-end pages: threshold words, the scenario folders, game lengths and the setup's words.
        ("levelword", ["Few", "Some", "Many", "All", "None"]),
        # The theatre pages: the theatre priorities, the build panels' words for a hex without a
        # base, and the counter words (entry 6 stands for a count the preview does not show;
        # entry 5 names a region's master).
        ("thpriority", ["Quiet", "Secondary", "Important", "Main effort"]),
        ("focusdefname", ["No base builds these units", "No base of this kind", "No naval base", "No launch site"]),
        ("cwwords", ["Active", "Reserve", "Queued", "In production", "Total", "Master: %s", "Not in preview",
                     "Land", "Air", "Sea", "Missiles", "Theatre", "Area", "Forces", "Strength", "Losses",
                     "Gains", "Front", "Rear", "Unknown"]),
        # The satellite programme: the three types and the launch switch's tips.
        ("sattypes", ["Survey satellite", "Relay satellite", "Watch satellite"]),
        ("satgrids", ["Launch ordered", "No launch ordered"]),
        ("lobbyheader", SCENARIO_FOLDER_WORDS),
        ("gamelen", ["Open-ended", "6 months", "1 year", "18 months", "2 years", "3 years", "4 years", "5 years",
                     "6 years", "7 years", "8 years", "9 years", "10 years or more"]),
        ("gamevictory", VICTORY_CONDITIONS),
        ("setinitialfunds", ["Low", "Normal", "High", "Plentiful"]),
        ("hotrelations", ["Calm", "Normal", "Tense", "Volatile", "Explosive"]),
        # The e-mail and news items: the mail categories, an item's importance by priority step
        # (entries 1..4), a region's standing, the leader assessments and the payment choices of a
        # trade line (single, weekly, monthly, two-monthly, quarterly).
        ("omncat", ["All", "Home affairs", "Economy", "Research", "Diplomacy", "Military", "World", "Other"]),
        ("ordimportance", ["", "Routine", "Notable", "Urgent", "Critical"]),
        ("regionoverview", ["Outcast", "Respected", "Admired"]),
        ("leadass", ["Weak", "Uncertain", "Steady", "Strong", "Commanding"]),
        ("paydays", ["Single payment", "Weekly", "Monthly", "Every two months", "Quarterly"]),
        ("unitinit", ["Default", "Off", "Limited", "Normal", "Strong"]),
        # The state and defence panels' tips: a region's stance (own, allied, neutral, at war), its
        # relation level to the player, the land initiative and automation levels, the platform
        # types and the missile attack kinds.
        ("stance", ["Own", "Allied", "Neutral", "At war"]),
        # The cabinet and diplomacy panels: a minister's disposition, the regions a design is
        # offered in (entry 0 every region, 1..31 one region's letter, 32 several or none), the
        # battle zone and theatre words, the unit report's rows, and the predicted reply to an offer.
        ("cabinetdisposition", ["Loyal", "Reserved", "Restless", "Defiant"]),
        ("milregions", ["All regions"] + ["Region %s" % chr(64 + b) for b in range(1, 32)] + ["Several regions"]),
        ("selbzth", ["Battle zone", "Theatre"]),
        ("hexmaprtug", ["Units", "Land units", "Air units", "Sea units", "Missiles", "Facilities", "Reserves",
                        "In production", "Damaged", "Moving", "Idle"]),
        ("tradeaccept", ["Will refuse", "Undecided", "Will accept"]),
        ("staterel", ["Hostile", "Cool", "Correct", "Cordial", "Close"]),
        ("landinit", ["Standing down", "Cautious", "Measured", "Bold", "Relentless"]),
        ("autobuild1", ["Manual", "Assisted", "Automatic"]),
        ("autobuild2", ["Ministers idle", "Ministers advise", "Ministers act"]),
        ("milplatformtype", ["Ground", "Air", "Surface", "Subsurface", "Space"]),
        ("missileattack", ["Ground targets", "Airfields", "Ports", "Cities", "Industry", "Ships at sea",
                           "Missile sites", "Any target"]),
        ("setadvfogofwar", ["Standard fog", "Advanced fog"]),
        ("satres", ["Standard imagery", "High-resolution imagery"]),
        ("colordepth", ["16-bit colour", "32-bit colour"]),
        # The objectives window: an objective's state, its importance (entries 1..4 by the item's
        # priority in steps of 11) and the cabinet's first level of concern.
        ("objstatus", ["Open", "Achieved", "Failed", "Withdrawn"]),
        ("objtype", ["Objective", "Minor", "Useful", "Important", "Vital"]),
        ("cilevel", ["Calm", "Attentive", "Busy", "Pressed", "Strained", "Overwhelmed"]),
        # The tool-tips of the panels' button groups.
        ("resinfo", [Raw(""), "Costs", "Effects", "Requirements"]),
        ("resinfounit", [Raw(""), "Statistics", "Costs", "Requirements"]),
        ("buildmilbranch", ["Build for the army", "Build for the air force", "Build for the navy",
                            "Build missiles"]),
        ("techcategory", ["Land", "Air", "Sea", "Missiles", "Industry", "Society", "Space"]),
        # The research department: a Tech's status for the player (by the research item status),
        # a project's state (researched the last day, held, blocked, ready) and the public's
        # expected reception of a Tech (by its factors, worst first).
        ("techstatus", ["Not researched", "Listed", "Under research", "On hold", "Known", "Unfunded",
                        "Awaiting a prerequisite"]),
        ("resstate", ["Under research", "On hold", "Blocked by a prerequisite", "Ready to research"]),
        ("publicopinion", ["Outraged", "Uneasy", "Indifferent", "Pleased", "Enthusiastic"]),
        # A unit's short status (active, in reserve or aboard, building, standing down, active with
        # work held, building held, building on undeveloped land) and the mail reader's controls
        # (entry 7 stands for an item without a text).
        ("ugstatshort", ["Active", "Reserve", "Building", "Standing down", "Work held", "Building held",
                         "Building afield"]),
        ("emailcontrols", ["Reply", "Forward", "Delete", "Keep", "Previous", "Next", "Close", "(no text)"]),
        ("tradeitems", ["Money", "Grain", "Timber", "Stone", "Oil", "Coal", "Ore", "Alloys", "Power", "Goods",
                        "Machines", "Technology", "Units"]),
        ("bzpriority", ["Low priority", "Normal priority", "High priority", "Top priority"]),
        ("bzfocus", ["Hold", "Defend", "Contest", "Take"]),
        ("thfocus", ["Defence", "Balance", "Offence", "All-out"]),
        ("thdipfocus", ["Ignore", "Reassure", "Court", "Bind"]),
        ("thespfocus", ["None", "Watch", "Infiltrate", "Subvert"]),
        # The unit class sheets and the unit panels: words by military class, movement class, unit
        # type, specialty and category; the statistics (by stat id) and capabilities (by icon)
        # of the design panels; the group names of each category; the unit panels' pictures.
        ("milclassu", [k.upper() for k in KINDS]),
        ("milmove", ["On foot", "Wheeled", "Tracked", "Hovercraft", "Mountain troops", "Amphibious",
                     "Ski troops", "Airborne", "Landing craft", "Rail-bound", "Ship", "Riverine",
                     "Fixed-wing", "Rotary-wing", "Coastal", "Road-bound"]),
        ("miltype", ["Infantry", "Armour", "Artillery", "Fighter", "Bomber", "Helicopter", "Surface ship",
                     "Submarine", "Facility", "Missile"]),
        ("milspecialty", ["Regular", "Airborne", "Marines", "Mountain", "Special forces"]),
        ("milbranchunit", ["Army unit", "Air force unit", "Navy unit", "Submarine unit"]),
        ("milbranchunitsh", ["Army", "Air", "Navy", "Sub"]),
        ("milstats", MIL_STATS),
        ("milspecs", MIL_SPECS),
        ("milplatformtypeu", ["GROUND", "AIR", "SURFACE", "SUBSURFACE", "SPACE"]),
        ("milselect", ["Select", "Infantry", "Armour", "Artillery", "Aircraft", "Helicopters", "Ships",
                       "Submarines", "Missiles"]),
        ("buyunits", ["Buy land units", "Buy aircraft", "Buy ships", "Buy missiles"]),
        ("unitstateicon", ["Carries units", "Carries cargo", "Carried", "Out of action"]),
        ("milgroups-army", ["Unassigned", "Brigade", "Division", "Corps", "Army"]),
        ("milgroups-airf", ["Unassigned", "Squadron", "Wing", "Group", "Air fleet"]),
        ("milgroups-navy", ["Unassigned", "Squadron", "Flotilla", "Task force", "Fleet"]),
        ("milgroups-sub", ["Unassigned", "Pack", "Flotilla", "Squadron", "Fleet"]),
        ("forcecontents", ["Land forces", "Air forces", "Naval forces", "Missile forces", "Mixed forces"]),
        ("unidept", ["Selection", "Active units", "Reserves", "Groups"]),
        ("opsdept", ["Markers", "Covert units", "Programmes", "Intelligence"]),
        ("complex", ["Rural depot", "Industrial estate", "Energy park", "Garrison compound"]),
        ("missiletravel", ["Carried to the target", "Long range", "Long reach", "Short range"]),
        ("mildesignfav", ["Favourite design", "Unmarked design", "Excluded design"]),
    ] + game_screens.localize_lists()
    for key, words in lists:
        f.key(key, *words)
    f.write()
    write_credits()


def write_credits():
    """The credits page's text (read whole; the last byte ends it)."""
    lines = ["Vantorel - The Solvane Reach", "",
             "Design, programming and the demo world: the Vantorel developers.",
             "Maps, words and pictures of the Reach were made for this game.",
             "", "Thank you for playing."]
    full = os.path.join(ROOT, "Localize/%s/Credits.txt" % LANGUAGE)
    with open(full, "w", newline="\r\n", encoding="ascii") as f:
        f.write("\n".join(lines) + "\n")


# ---------------------------------------------------------------------------------------------
# Hot keys
# ---------------------------------------------------------------------------------------------

# Columns of the hot-key table: the interface mode a key acts in, the modifiers held with it.
HOTKEY_GAME, HOTKEY_EDITOR, HOTKEY_MENUS = 0, 1, 2
HOTKEY_NONE, HOTKEY_CTRL, HOTKEY_SHIFT, HOTKEY_ALT, HOTKEY_SHIFT_CTRL = 0, 1, 2, 3, 4

# (virtual key, mode column, modifier, click action, id, layouts the click opens first, what it does).
# The key becomes a click with that action and id; ESC reaches its binding only when it has
# nothing to close.
HOTKEYS = [
    (0x20, HOTKEY_GAME, HOTKEY_NONE, 0x516, 0, "", "SPACE pauses or resumes the game"),
    (ord("T"), HOTKEY_GAME, HOTKEY_NONE, 0x350, 0, "CHAT", "T opens the chat, to every player"),
    (0x1B, HOTKEY_GAME, HOTKEY_NONE, 0x45B, 0, "", "ESC with nothing to close: the settings pop-up"),
    (ord("F"), HOTKEY_GAME, HOTKEY_SHIFT_CTRL, 0x478, 0, "", "SHIFT+CTRL+F: the fastest speed"),
    (0x6D, HOTKEY_GAME, HOTKEY_NONE, 0x476, 0, "", "Keypad - slows the game down"),
    (0x6B, HOTKEY_GAME, HOTKEY_NONE, 0x477, 0, "", "Keypad + speeds the game up"),
    (0xBD, HOTKEY_GAME, HOTKEY_NONE, 0x476, 0, "", "- slows the game down"),
    (0xBB, HOTKEY_GAME, HOTKEY_NONE, 0x477, 0, "", "= speeds the game up"),
    (ord("S"), HOTKEY_GAME, HOTKEY_CTRL, 0x24C, 1, "", "CTRL+S: quick save"),
    (0x79, HOTKEY_GAME, HOTKEY_NONE, 0x00C, 0, "ESCMENU", "F10 opens the game menu, centred"),
    (0x70, HOTKEY_GAME, HOTKEY_NONE, 0x671, 0, "", "F1: the list of hot keys"),
    (ord("0"), HOTKEY_GAME, HOTKEY_ALT, 0x212, 0, "", "ALT+0: the whole selection again"),
    (ord("1"), HOTKEY_GAME, HOTKEY_ALT, 0x212, 1, "", "ALT+1: keep only the land units"),
    (ord("2"), HOTKEY_GAME, HOTKEY_ALT, 0x212, 2, "", "ALT+2: keep only the aircraft"),
    (ord("3"), HOTKEY_GAME, HOTKEY_ALT, 0x212, 3, "", "ALT+3: keep only the ships"),
    (ord("4"), HOTKEY_GAME, HOTKEY_ALT, 0x212, 4, "", "ALT+4: keep only the submarines"),
    *[(ord(str(g)), HOTKEY_GAME, HOTKEY_NONE, 0x482, g, "", "%d: unit group %d selected" % (g, g)) for g in range(1, 5)],
    (0x70, HOTKEY_EDITOR, HOTKEY_NONE, 0x671, 0, "", "F1 in the map editor: the list of hot keys"),
    (0x70, HOTKEY_MENUS, HOTKEY_NONE, 0x671, 0, "", "F1 in the menus: the list of hot keys"),
    # They leave any page as a network page's Back does, so that no network session stays open.
    (0x1B, HOTKEY_MENUS, HOTKEY_NONE, 0x4ED, 1, "LOB", "ESC in the menus with nothing to close: the main menu"),
    (0x79, HOTKEY_MENUS, HOTKEY_NONE, 0x4ED, 1, "LOB", "F10 in the menus: the main menu"),
]


def write_hotkeys():
    f = DataFile("INI/Hotkeys.CSV")
    f.comment("Hot keys: the virtual key, the mode column (0 game, 1 map editor, 2 menus) and the\n"
              "modifier (0 none, 1 CTRL, 2 SHIFT, 3 ALT, 4 SHIFT and CTRL, also with ALT); then the\n"
              "action and id of the click the key becomes, the layouts that click opens first and two\n"
              "values the hot-key screen keeps. Written by tools/make_demo_data.py.")
    for key, column, modifier, action, udef, layouts, what in HOTKEYS:
        f.comment("%s (0x%02X)" % (what, key))
    positional(f, "HOTKEYS", [(key, column, modifier, action, udef, layouts if layouts else Raw('""'), 0, 0)
                              for key, column, modifier, action, udef, layouts, _ in HOTKEYS])
    f.write()


# The campaign list (CAMPLIST): record k names the region a campaign is played as and up to fifteen
# texts of its chapters; the campaign lobby shows the region's flag, and the chapters of the chosen
# campaign. Records 1..15; the lobby leaves out a record whose region is not in the world.
# Word j of a campaign is the scenario (of the campaign folder) of its start-year choice j; an empty
# word is a year the campaign has no scenario for. The second campaign begins at its third year.
CAMPAIGNS = [
    (1, 101, ["HALVERN", "TIRMOSS", "ORDAVIK"]),
    (2, 102, ["", "", "VESKAR"]),
]
# The campaign folder's scenarios: those of the campaign list and of the lobby's built-in campaign
# table ("VESKAR", and the first, second and third campaign scenarios). Each plays the demo map
# with the demo data set, as the tutorials' world does.
CAMPAIGN_SCENARIOS = ["VESKAR", "HALVERN", "TIRMOSS", "ORDAVIK"]


def write_campaigns():
    f = DataFile("INI/campaigns.CSV")
    f.comment("Campaigns: the record number, the region id a campaign is played as, then the texts of\n"
              "its chapters (up to fifteen, then one spare). Written by tools/make_demo_data.py.")
    rows = []
    for number, region_id, chapters in CAMPAIGNS:
        texts = (chapters + [""] * 16)[:16]
        rows.append((number, region_id, *texts))
    positional(f, "CAMPLIST", rows)
    f.write()


# ---------------------------------------------------------------------------------------------
# Interface styles, bitmap records and layouts
# ---------------------------------------------------------------------------------------------

# Colours of the interface (ARGB).
UI = {
    "dark": 0xE0101820, "panel": 0xF01C2A3A, "edge": 0xFF5A7A9A, "text": 0xFFE8E4D8, "hi": 0xFFF2C14E,
    "ink": 0xFF0C1218, "bar": 0xFF2A4A6A, "clear": 0x00000000, "white": 0xFFFFFFFF,
}


def style(kind=1, frames=(0, 0, 0), fills=(0, 0, 0), edges=(0, 0, 0), texts=(UI["text"], UI["hi"]), colour9=0, font=0):
    """One OBSTYLES record: fill kind (0 filled, 1 none), frame thickness when normal, selected
    and hot (positive outside the box, negative inside, hot 0 = as normal or selected), the fill
    and frame colours of the three looks, the text colours, the widgets' colour and the font."""
    # A thickness is a signed byte, written as its unsigned value (255 is -1).
    return (kind, *[t & 0xFF for t in frames], *[Hex(c) for c in fills], *[Hex(c) for c in edges], *[Hex(c) for c in texts], Hex(colour9), font)


# Styles by index. The constructors give a new object its type code as style (0, 1, 3, 6, 17,
# 19, 20, 21, 23); list rows use 24, the minimap 28, the quantity rows 42.
STYLES = {
    0: style(),                                                                        # nothing drawn
    1: style(0, (-1, -1, -1), (UI["panel"], UI["panel"], 0), (UI["edge"], UI["hi"], UI["hi"])),  # panel
    2: style(0, (-1, -1, -1), (UI["dark"], UI["bar"], 0x00303030), (UI["edge"], UI["hi"], UI["hi"])),  # plain button
    3: style(texts=(UI["hi"], UI["white"]), font=1),                                   # title text
    4: style(),                                                                        # body text
    5: style(0, (-1, -1, -1), (0x80F2C14E, 0xC0F2C14E, 0), (UI["hi"], UI["hi"], UI["white"])),  # highlight
    6: style(),                                                                        # bitmap
    # Skinned buttons are tinted: the hot tint must stand out from the white of the normal look.
    7: style(0, (0, 0, 0), (UI["white"], 0xFFFFE8B0, UI["hi"])),                        # skinned button
    8: style(0, (2, 2, 2), (0xFF3A5068, 0xFF24384C, 0x00181818), (0xFF8098B0, 0xFF8098B0, 0xFFA0B8D0)),  # framed
    9: style(1, (1, 1, 2), edges=(UI["hi"], UI["white"], UI["white"])),                # frame without fill
    10: style(0, (3, 3, 3), (UI["dark"], UI["dark"], 0), (UI["edge"], UI["hi"], UI["hi"])),  # thick frame
    11: style(0, (0, 0, 0), (0xFFB03A2E, 0xFFD0584A, 0)),                               # red
    12: style(0, (-3, -3, -3), (0xFF2E7D4F, 0xFF3E9D6F, 0), (0xFF9AD0A8, UI["white"], UI["white"])),  # green, inset frame
    13: style(0, (0, 0, 0), (0xFF2E5A9D, 0xFF4E7ABD, 0)),                              # blue
    14: style(0, (1, 1, 1), (0x802E5A9D, 0xC02E5A9D, 0), (UI["edge"], UI["hi"], UI["hi"])),  # glass
    17: style(0, (-1, -1, -1), (UI["ink"], 0xFF101C28, 0), (UI["edge"], UI["hi"], UI["hi"])),  # text entry
    18: style(0, (0, 0, 0), (UI["bar"], UI["bar"], 0)),                                 # title bar
    19: style(0, (-1, -1, -1), (UI["dark"], UI["dark"], 0), (UI["edge"], UI["edge"], UI["hi"])),  # list box
    # Scroll bars and sliders draw no box: their fills colour the thumbs and arrow pictures, their
    # frame colours the tracks and bars (white shows the skin's images as they are).
    20: style(1, (0, 0, 0), (UI["white"], 0xFFFFE8B0, 0xFFE0F0FF), (UI["white"], UI["white"], 0xFFE0F0FF),
              colour9=UI["edge"]),                                                     # scroll bar
    21: style(1, (0, 0, 0), (UI["white"], 0xFFFFE8B0, 0xFFE0F0FF), (UI["white"], UI["hi"], UI["hi"]),
              colour9=UI["hi"]),                                                       # slider
    23: style(0, (-1, -1, -1), (UI["dark"], UI["dark"], 0), (UI["edge"], UI["edge"], UI["hi"])),  # word list
    24: style(0, (0, 0, 0), (UI["clear"], UI["bar"], 0x00202020)),                     # list rows
    # The minimap's picture is drawn as it is (a white tint), inside a one-pixel frame.
    28: style(0, (1, 1, 1), (UI["white"], UI["white"], 0), (UI["edge"], UI["edge"], UI["hi"])),  # minimap
    # Pictures shown as they are: no box, a white tint.
    40: style(1, (0, 0, 0), (UI["white"], UI["white"], UI["white"])),                  # picture
    42: style(0, (0, 0, 0), (UI["clear"], 0x802A4A6A, 0x00202020), texts=(UI["text"], UI["hi"])),  # quantities
}
STYLE_COUNT = 43  # entries 0..42; those not listed draw nothing
PICTURE_STYLE = 40

# Bitmap records by index: texture page, frame count, frames per row, a word the toolkit does
# not read, then the normal, selected, hot and selected-hot rectangles (x0, y0, x1, y1) of the
# skin page (tools/content/content.json draws them).
BITMAPS = {
    1: (0, 1, 0, 0, (0, 0, 16, 16)),                                                  # hatch
    2: (0, 1, 0, 0, (16, 0, 32, 16), (16, 16, 32, 32)),                               # scroll up
    3: (0, 1, 0, 0, (32, 0, 48, 16), (32, 16, 48, 32)),                               # scroll down
    4: (0, 1, 0, 0, (48, 0, 64, 16), (48, 16, 64, 32)),                               # scroll left
    5: (0, 1, 0, 0, (64, 0, 80, 16), (64, 16, 80, 32)),                               # scroll right
    46: (0, 160, 16, 0, (0, 0, 30, 20)),                                              # flags: cells of a flag sheet
    430: (0, 1, 0, 0, (80, 0, 92, 12), (92, 0, 104, 12)),                             # sort marker
    648: (0, 1, 0, 0, (0, 40, 128, 48)),                                              # slider track
    649: (0, 1, 0, 0, (0, 48, 128, 56)),                                              # slider fill
    650: (0, 1, 0, 0, (128, 40, 140, 56), (140, 40, 152, 56)),                        # slider thumb
    663: (0, 1, 0, 0, (160, 40, 176, 104)),                                           # scroll track
    664: (0, 1, 0, 0, (176, 40, 192, 72), (192, 40, 208, 72)),                        # scroll thumb
    101: (0, 13, 7, 0, (0, 200, 32, 232)),                                            # clock: 13 frames, 7 a row
    670: (0, 1, 0, 0, (192, 128, 256, 192)),                                             # attention ring
    # The hex box's symbols on skin page 5.
    102: (5, 6, 6, 0, (0, 0, 20, 20)),                                                # weather: 6 frames
    103: (5, 3, 3, 0, (0, 24, 20, 44)),                                               # ground: 3 frames
    # News markers: 4 frames and an empty last one, which a hex without news (frame -1) is held at.
    104: (5, 5, 5, 0, (0, 48, 16, 64)),
    # The unit marker's strength bars: a strip of the slider fill, 8 pixels high (a full bar).
    105: (0, 1, 0, 0, (0, 48, 3, 56)),
}
BITMAP_COUNT = 671  # entries 0..670
CLOCK_BITMAP = 101  # the clock of the game screens (GAM_ROOT)
WEATHER_BITMAP, GROUND_BITMAP, NEWS_MARKER_BITMAP = 102, 103, 104  # the hex box (GAM_ROOT)
STACK_BAR_BITMAP = 105  # the unit marker's bars (HUD_UNIT)


def bitmap_row(entry):
    page, frames, per_row, word, *rects = entry
    rects = list(rects) + [(0, 0, 0, 0)] * (4 - len(rects))
    return (page, frames, per_row, word, *[v for r in rects for v in r])


# Layout objects. Type codes: 0 OBNULL, 1 OBBOX, 3 OBSTRING (a text), 17 OBEDIT (a text entry).
# obFlags: 0x1 toggle, 0x8 focus on click, 0x20 skinned button, 0x40 click notice, 0x400 framed; obState: 0x1 on,
# 0x1000 attention ring. teJust: 0 left, 2 right, 6 centred.
OBNULL, OBBOX, OBSTRING, OBEDIT = 0, 1, 3, 17
LEFT, RIGHT, CENTRED = 0, 2, 6
SKIN, FRAMED, TOGGLE, NOTIFY, FOCUS_ON_CLICK = 0x20, 0x400, 0x1, 0x40, 0x8
SELECTED, ATTENTION = 0x1, 0x1000


def ob(type_code, name, style_index, rect, *children, flags=0, state=0, udef=0, action=0, data=0, keys=None,
       xc=None, fmt=0):
    """One object of a layout: rect is (x0, y0, x1, y1) relative to its parent; keys are the
    class's own keys (the texts of a text object); xc the four context bytes and fmt the value
    format of an object with a display code (written only when given)."""
    return {"type": type_code, "name": name, "style": style_index, "rect": rect, "children": list(children),
            "flags": flags, "state": state, "udef": udef, "action": action, "data": data, "keys": keys or {},
            "xc": xc, "fmt": fmt}


def text(name, style_index, rect, value, length, just=LEFT):
    return ob(OBSTRING, name, style_index, rect, keys={"teText": value, "teLen": length, "teJust": just})


def entry(name, style_index, rect, value, length, edit_flags=0):
    """A text entry; edit_flags is the filter of the characters it takes (0: any)."""
    return ob(OBEDIT, name, style_index, rect, flags=FOCUS_ON_CLICK,
              keys={"teText": value, "teLen": length, "teJust": LEFT, "teEditFlags": Hex(edit_flags)})


# Layout files: file name -> screens (name, notes, root object, and optionally the screen's own
# keys: {"bpopupmenu": 1}). Objects are numbered in pre-order (the root 1), as the game writes
# layouts.
LAYOUTS = {
    "HAPCACHE": [
        ("TOOLTIP", "Tool-tip panel: a box with one line of text.",
         ob(OBBOX, "TIPBOX", 1, (0, 0, 240, 40), text("TIPTEXT", 4, (6, 4, 234, 36), "", 255))),
        ("TOOLTIPMAP", "The map's tool-tip: the hex under the pointer and what stands on it.",
         ob(OBBOX, "MAPTIPBOX", 1, (0, 0, 260, 56),
            text("MAPTIPHEX", 3, (6, 4, 254, 24), "", 64),
            text("MAPTIPTEXT", 4, (6, 28, 254, 52), "", 255))),
        ("WELCOME", "Welcome pop-up of the demo scenario.",
         ob(OBBOX, "WELCOMEBOX", 1, (580, 20, 1000, 220),
            text("WELCOMETITLE", 3, (16, 12, 404, 40), "The Solvane Reach", 64, CENTRED),
            text("WELCOMEBODY", 4, (16, 48, 404, 150), "Six nations, one sound. Lead yours well.", 255),
            ob(OBBOX, "WELCOMEOK", 7, (160, 160, 260, 180),
               text("WELCOMEOKTEXT", 4, (0, 0, 100, 20), "OK", 16, CENTRED), flags=SKIN | NOTIFY, udef=1))),
    ],
    "DEMOPANEL": [
        ("DEMOPANEL", "The toolkit's demo panel: styled boxes and frames, skinned buttons of three sizes, "
                      "framed buttons, an attention ring, labels of the three alignments and a text entry.",
         ob(OBBOX, "DEMOPANEL", 1, (20, 20, 560, 380),
            ob(OBBOX, "DEMOTITLEBAR", 18, (0, 0, 540, 28),
               text("DEMOTITLE", 3, (0, 2, 540, 28), "Toolkit demo", 32, CENTRED)),
            ob(OBBOX, "DEMOTHICK", 10, (20, 48, 120, 108)),
            ob(OBBOX, "DEMOOUTLINE", 9, (140, 48, 240, 108)),
            ob(OBBOX, "DEMORED", 11, (260, 48, 360, 108)),
            ob(OBBOX, "DEMOINSET", 12, (380, 48, 480, 108)),
            ob(OBBOX, "DEMOBTN64", 7, (20, 130, 84, 146), flags=SKIN | TOGGLE, udef=1),
            ob(OBBOX, "DEMOBTN100", 7, (20, 160, 120, 180), flags=SKIN | TOGGLE, udef=2),
            ob(OBBOX, "DEMOBTN200", 7, (20, 194, 220, 224), flags=SKIN | TOGGLE, udef=3),
            ob(OBBOX, "DEMOBTNON", 7, (140, 160, 240, 180), flags=SKIN | TOGGLE, state=SELECTED, udef=4),
            ob(OBBOX, "DEMOFRAMED", 8, (260, 130, 360, 160), flags=SKIN | FRAMED | TOGGLE, udef=5),
            ob(OBBOX, "DEMOFRAMEDON", 8, (380, 130, 480, 160), flags=SKIN | FRAMED | TOGGLE, state=SELECTED,
               udef=6),
            ob(OBBOX, "DEMORING", 2, (300, 220, 380, 250), state=ATTENTION, udef=7),
            ob(OBBOX, "DEMOGROUP", 19, (20, 240, 260, 340),
               ob(OBBOX, "DEMOINNER", 5, (10, 10, 110, 50)),
               ob(OBBOX, "DEMOGLASS", 14, (120, 10, 230, 90))),
            ob(OBBOX, "DEMOLABELS", 9, (420, 230, 530, 282),
               text("DEMOLEFT", 4, (4, 2, 106, 16), "Left", 16, LEFT),
               text("DEMOCENTRE", 4, (4, 18, 106, 32), "Centred", 16, CENTRED),
               text("DEMORIGHT", 4, (4, 34, 106, 48), "Right", 16, RIGHT)),
            entry("DEMOENTRY", 17, (300, 300, 530, 316), "Reach", 24))),
    ],
}


# ---- The widgets panel: pictures, sliders, gauges and a scroll bar ----
# Type codes 6 OBDDBITMAP, 20 OBSCROLLER, 21 OBSLIDEBAR. Slider obFlags: 0x20 full colours, 0x100
# reversed, 0x200 vertical, 0x400 bar geometry, 0x800 gauge. A slider's position is no layout
# key: a new one stands at 1.0 (0 on the screen when reversed) until a screen sets it.
OBDDBITMAP, OBSCROLLER, OBSLIDEBAR = 6, 20, 21
OBLISTBOX_TYPE, OBWORDLIST_TYPE = 19, 23
SL_FULL, SL_REVERSED, SL_VERTICAL, SL_BAR, SL_GAUGE = 0x20, 0x100, 0x200, 0x400, 0x800
# The parts of a program-made scroll bar: arrow buttons (toggle, click notice, momentary, skin,
# own text) and a slider with bar geometry and the own-text bit.
ARROW_BUTTON, SCROLL_SLIDER = 0x800E1, 0x80000 | SL_BAR


def slider(name, style_index, rect, flags=0, **keys):
    """A slider; keys are its float keys (botredrange, topredrange, numstops, tabsize, expnum) and
    bitmapstyles as a pair."""
    return ob(OBSLIDEBAR, name, style_index, rect, flags=flags, keys=keys)


def layout_scroll_bar(name, x, y, height, width=16):
    """A scroll bar read from a layout file has no parts of its own; this one carries a slider in
    the scroll-bar look and two arrow pictures as ordinary children, so that it shows."""
    return ob(OBSCROLLER, name, 20, (x, y, x + width, y + height),
              ob(OBDDBITMAP, name + "UP", 20, (0, 0, width, width), flags=ARROW_BUTTON, udef=1,
                 keys={"bitmapstyles": (2, 0)}),
              ob(OBDDBITMAP, name + "DOWN", 20, (0, height - width, width, height), flags=ARROW_BUTTON, udef=-1,
                 keys={"bitmapstyles": (3, 0)}),
              slider(name + "SLIDER", 20, (0, width, width, height - width), SCROLL_SLIDER | SL_VERTICAL, tabsize=0.25),
              flags=SL_VERTICAL)


# A list box's header row: a layout of its own that the list names in headerhap.
WIDLISTHEAD = ob(OBBOX, "WIDLISTHEAD", 18, (0, 0, 228, 16),
                 text("WIDHEADNAME", 4, (4, 0, 120, 16), "Name", 16),
                 text("WIDHEADCOUNT", 4, (124, 0, 224, 16), "Count", 16))
LIST_RADIO, LIST_ARROWS = 0x10, 0x2000

LAYOUTS["WIDGETS"] = [
    ("WIDLISTHEAD", "The header row of the widgets panel's list box.", WIDLISTHEAD),
    ("WIDGETS", "The toolkit's widgets: skinned sliders (one in its red range), a framed vertical slider, "
                "a plain and an image gauge, a scroll bar, a list box with a header row and arrow "
                "strips, and a word list.",
     ob(OBBOX, "WIDGETS", 1, (20, 20, 540, 380),
        ob(OBLISTBOX_TYPE, "WIDLIST", 19, (20, 210, 260, 330), flags=LIST_RADIO | LIST_ARROWS,
           keys={"defaultstyle": 24, "headerhap": "WIDLISTHEAD"}),
        ob(OBWORDLIST_TYPE, "WIDWORDS", 23, (280, 210, 460, 330)),
        ob(OBBOX, "WIDTITLEBAR", 18, (0, 0, 520, 28),
           text("WIDTITLE", 3, (0, 2, 520, 28), "Widgets", 32, CENTRED)),
        slider("WIDREDRANGE", 21, (20, 50, 276, 66), topredrange=0.75),
        slider("WIDSKINNED", 21, (20, 90, 276, 106), SL_REVERSED),
        slider("WIDGAUGE", 12, (20, 130, 276, 146), SL_GAUGE | SL_FULL),
        slider("WIDIMAGEGAUGE", 21, (20, 170, 276, 178), SL_GAUGE, bitmapstyles=(649, 0)),
        slider("WIDVERTICAL", 8, (300, 50, 330, 200), SL_VERTICAL | SL_FULL, tabsize=0.2),
        layout_scroll_bar("WIDSCROLL", 480, 50, 200)))]

# ---- The layout editor's panel (BUILDERX) ----
# Buttons carry the editor's command in obAction (10 adds an object of the type in obUdef, 11, 12
# and 52 switch bit obUdef of the selected object's flags, state and edit flags); fields carry the
# property they show and change in obData. EDITAREA shows the edited layout; LOAD2 to LOAD4 name
# layouts to open.
MOMENTARY = 0x80
EDITOR_TYPES = [(0, "Null"), (1, "Box"), (3, "Text"), (6, "Picture"), (17, "Entry"), (19, "List"),
                (20, "Scroll"), (21, "Slider"), (23, "Words")]
EDITOR_COMMANDS = [(31, "New"), (32, "Save"), (33, "Show all"), (34, "Quit"), (35, "Deselect"),
                   (36, "Reopen"), (51, "Styles")]
EDITOR_NUMBER_FIELDS = [(3, "Data"), (4, "Action"), (5, "Udef"), (6, "Datafmt"), (23, "Style"),
                        (25, "Length"), (26, "Just"), (27, "Edit flags"), (29, "Bitmap"), (30, "Bitmap 2"),
                        (40, "X"), (41, "Y"), (42, "Width"), (43, "Height"), (50, "Row style"),
                        (55, "Frame")]
EDITOR_TEXT_FIELDS = [(28, "Layout"), (7, "Name"), (8, "Text"), (56, "Sel. text"), (20, "Tip"),
                      (21, "Tip sel."), (22, "Tip grid"), (49, "Udefxp"), (62, "Header"), (46, "Notes"),
                      (47, "Parent hap"), (48, "Parent ob")]


def editor_button(name, x, y, label, action=0, data=0, udef=0, flags=SKIN | NOTIFY, w=64):
    return ob(OBBOX, name, 7, (x, y, x + w, y + 18), text(name + "T", 4, (0, 0, w, 18), label, 16, CENTRED),
              flags=flags, action=action, data=data, udef=udef)


def editor_field(name, x, y, label, data, udef=0, length=63):
    return [text(name + "L", 4, (x, y, x + 70, y + 16), label, 16),
            ob(OBEDIT, name, 17, (x + 72, y, x + 236, y + 16), flags=FOCUS_ON_CLICK, data=data, udef=udef,
               keys={"teText": "", "teLen": length, "teJust": LEFT, "teEditFlags": Hex(0)})]


def builderx():
    kids = [ob(OBBOX, "BXTITLEBAR", 18, (0, 0, 1000, 24), text("BXTITLE", 3, (0, 2, 1000, 24), "Layout editor", 32,
                                                              CENTRED)),
            text("BXTYPE", 4, (8, 28, 200, 44), "", 16)]
    kids[-1]["data"] = 1
    for i, (code, label) in enumerate(EDITOR_TYPES):
        kids.append(editor_button("BXADD%d" % code, 8 + 68 * i, 48, label, action=10, udef=code))
    for i, (code, label) in enumerate(EDITOR_COMMANDS):
        kids.append(editor_button("BXCMD%d" % code, 8 + 68 * i, 70, label, action=code))
    # Flag and state bits 0 to 31 of the selected object, and the entry's edit-flag bits 0 to 7.
    for n in range(32):
        kids.append(editor_button("BXFLAG%d" % n, 8 + 20 * n, 96, "%d" % n, action=11, data=11, udef=n,
                                  flags=SKIN | TOGGLE, w=18))
        kids.append(editor_button("BXSTATE%d" % n, 8 + 20 * n, 116, "%d" % n, action=12, data=12, udef=n,
                                  flags=SKIN | TOGGLE, w=18))
    for n in range(8):
        kids.append(editor_button("BXEDIT%d" % n, 8 + 20 * n, 136, "%d" % n, action=52, data=52, udef=n,
                                  flags=SKIN | TOGGLE, w=18))
    kids += [editor_button("BXAUTO", 180, 136, "Auto", data=13, flags=SKIN | TOGGLE),
             editor_button("BXPOPUP", 248, 136, "Pop-up", data=14, flags=SKIN | TOGGLE),
             editor_button("BXFRONT", 316, 136, "Front", data=15, flags=SKIN | TOGGLE | MOMENTARY),
             editor_button("BXBACK", 384, 136, "Back", data=16, flags=SKIN | TOGGLE | MOMENTARY),
             editor_button("BXSTYLEDN", 452, 136, "Style -", data=23, udef=0, flags=SKIN | TOGGLE | MOMENTARY),
             editor_button("BXSTYLEUP", 520, 136, "Style +", data=23, udef=1, flags=SKIN | TOGGLE | MOMENTARY),
             editor_button("BXALIGN", 588, 136, "Right", data=44, flags=SKIN | TOGGLE),
             editor_button("BXBOTTOM", 656, 136, "Bottom", data=45, flags=SKIN | TOGGLE)]
    for i, (code, label) in enumerate(EDITOR_NUMBER_FIELDS):
        kids += editor_field("BXNUM%d" % code, 8 + 244 * (i % 4), 160 + 18 * (i // 4), label, code)
    for n in range(4):
        kids += editor_field("BXUDEFXC%d" % n, 8 + 244 * n, 232, "Udefxc %d" % n, 61, udef=n)
    for i, (code, label) in enumerate(EDITOR_TEXT_FIELDS):
        kids += editor_field("BXTEXT%d" % code, 8 + 244 * (i % 4), 254 + 18 * (i // 4), label, code)
    for i, (name, action) in enumerate([("LOAD2", 53), ("LOAD3", 54), ("LOAD4", 62)]):
        kids += editor_field(name, 8 + 244 * i, 314, "Open", 0)
        kids.append(editor_button("BXOPEN%d" % (i + 2), 8 + 244 * i + 240 - 64, 334, "Open", action=action))
    kids.append(ob(OBBOX, "EDITAREA", 9, (8, 360, 992, 692)))
    return ob(OBBOX, "BUILDERX", 1, (0, 0, 1000, 700), *kids)


# ---- The controller's screens (cached with the tool-tips in HAPCACHE) ----
# FRAME is the main menu's page on the first backdrop layer; TITLEBAR sits in the title box at the
# top of the editor and game screens; ME_MAIN and GAM_ROOT fill the full-screen box (their roots
# let clicks through to the map); CHAT lies in the map area; DLG_NOTICE is an ordinary window,
# POP_ORDERS a pop-up menu and POP_TUT the tutorial pop-up. Buttons say what they do in their
# tool-tips; the click handlers give them their actions.
HOVER, CLICK_THROUGH, RADIO = 0x200000, 0x10000, 0x10
MENU_BUTTON = SKIN | NOTIFY | HOVER


def labelled_button(name, rect, label, tip=None, udef=0, flags=MENU_BUTTON, style_index=7):
    """A skinned button with its label centred on it and, when given, a tool-tip. The label lets
    the pointer through, so that the button is what is hovered and clicked."""
    w, h = rect[2] - rect[0], rect[3] - rect[1]
    caption = text(name + "T", 4, (0, (h - 16) // 2, w, (h - 16) // 2 + 16), label, 32, CENTRED)
    caption["flags"] = CLICK_THROUGH
    return ob(OBBOX, name, style_index, rect, caption, flags=flags, udef=udef, keys={"ToolTip": tip} if tip else None)


# The main menu's entries (LOB, shown in the frame's page holder): (name, label, tool-tip, action,
# obUdef, the page it opens). "New game" enters the scenario lobby (lobby mode 0) and "Campaign"
# the campaign lobby (mode 1); "Load game", "Multiplayer", "Tutorials" and "Options" open their
# page in the frame's holder (the click opens the layout the entry names); "Map editor" enters the
# editor as -mapedit does; "Quit" hides itself and closes the program.
MENU_ITEMS = [("FRAMENEW", "New game", "Choose a scenario and a nation, and start a new game.", 0x6FD, 0, None),
              ("FRAMELOAD", "Load game", "Go on with a game you saved.", 0, 0, "LOB_LOAD"),
              ("FRAMENET", "Multiplayer", "Host or join a game over the network.", 0, 0, "LOB_NET"),
              ("FRAMECAMP", "Campaign", "Play a campaign of linked scenarios.", 0x898, 1, None),
              ("FRAMETUT", "Tutorials", "Learn the game step by step.", 0, 0, "LOB_TUT"),
              ("FRAMEEDIT", "Map editor", "Shape the map of the Reach.", 0x4EE, 0, None),
              ("FRAMEOPT", "Options", "Sound, map and interface settings.", 0, 0, "POP_OPTIONS"),
              ("FRAMEQUIT", "Quit", "Leave the game.", 0x003, 5, None)]
DEPARTMENTS = ["Land", "Production", "Research", "Treasury", "State", "Operations", "Defence", "Units"]
TITLE_TABS = ["Map", "Nations", "News"]


def menu_entry(name, rect, label, tip, action=0, udef=0, opens=None):
    """A skinned button that is a text, its label its own text: it may name a layout to open in
    its obUdefxp (a box naming a layout would show it inside itself as soon as it is set up)."""
    o = text(name, 7, rect, label, 32, CENTRED)
    o.update(flags=MENU_BUTTON, udef=udef, action=action)
    if opens:
        o["keys"]["obUdefxp"] = opens
    o["keys"]["ToolTip"] = tip
    return o


# The front end's frame: the page holder (FRAMEPAGE) shows one page at a time, the main menu (LOB)
# when the frame is set up; the pages the menu opens name the holder as their default container.
FRONT_PAGE = {"defaultparhap": "FRAME", "defaultparob": "FRAMEPAGE"}
MENU_RECT = (312, 154, 712, 614)
MENU_BUTTON_TOP, MENU_BUTTON_PITCH, MENU_BUTTON_HEIGHT = 72, 46, 36


def frame_page():
    holder = ob(OBBOX, "FRAMEPAGE", 0, (0, 0, 1024, 768), flags=CLICK_THROUGH, keys={"obUdefxp": "LOB"})
    return ob(OBNULL, "FRAME", 0, (0, 0, 1024, 768), holder, flags=CLICK_THROUGH)


def menu_page():
    w = MENU_RECT[2] - MENU_RECT[0]
    buttons = [menu_entry(name, (80, MENU_BUTTON_TOP + MENU_BUTTON_PITCH * i, w - 80,
                                 MENU_BUTTON_TOP + MENU_BUTTON_PITCH * i + MENU_BUTTON_HEIGHT),
                          label, tip, action, udef, opens)
               for i, (name, label, tip, action, udef, opens) in enumerate(MENU_ITEMS)]
    return ob(OBBOX, "LOB", 1, MENU_RECT,
              ob(OBBOX, "FRAMETITLEBAR", 18, (0, 0, w, 56),
                 text("FRAMETITLE", 3, (0, 8, w, 36), "Vantorel", 32, CENTRED),
                 text("FRAMESUB", 4, (0, 36, w, 52), "The Solvane Reach", 32, CENTRED)),
              *buttons)


# The way back from a front-end page: 0x642 keeps the options and shows the main menu again;
# 0x4ED with obUdef 1 leaves a network lobby (its session closed), the menu named after it.
BACK_TO_MENU, LEAVE_FOR_MENU = 0x642, 0x4ED


def back_button(name, rect, network=False):
    if network:
        return menu_entry(name, rect, "Back", "Leave the network game for the main menu.", LEAVE_FOR_MENU, 1, "LOB")
    return menu_entry(name, rect, "Back", "Back to the main menu.", BACK_TO_MENU)


def title_bar():
    tabs = [labelled_button("TITLETAB%d" % (i + 1), (300 + 92 * i, 3, 388 + 92 * i, 25), label,
                            "Show the %s page." % label.lower(), udef=i + 1, flags=MENU_BUTTON | TOGGLE | RADIO)
            for i, label in enumerate(TITLE_TABS)]
    return ob(OBBOX, "TITLEBAR", 18, (0, 0, 600, 28),
              text("TITLENAME", 3, (8, 2, 200, 26), "Vantorel", 32),
              ob(OBNULL, "GAMEDEPT", 0, (0, 0, 600, 28), *tabs))


def game_root():
    departments = [labelled_button("DEPT%d" % i, (4, 4 + 26 * i, 124, 26 + 26 * i), label,
                                   "Open the %s department." % label.lower(), udef=i,
                                   flags=MENU_BUTTON | TOGGLE | RADIO)
                   for i, label in enumerate(DEPARTMENTS)]
    # The clock (display code 0x65) shows the time of day as its frame and its tool-tip.
    clock = ob(OBDDBITMAP, "GAMECLOCK", PICTURE_STYLE, (984, 36, 1016, 68), data=0x65, keys={"bitmapstyles": (CLOCK_BITMAP, 0)})
    # The quit button of the game: it leaves the game for the main menu (0x00D in a game).
    leave = labelled_button("GAMEQUIT", (876, 36, 976, 62), "Menu", "Leave the game for the main menu.")
    leave["action"] = 0x00D
    return ob(OBNULL, "GAM_ROOT", 0, (0, 0, 1024, 768),
              ob(OBBOX, "MAINDEPT", 1, (8, 40, 136, 256), *departments),
              selection_box(),
              hex_box(),
              clock,
              leave,
              flags=CLICK_THROUGH)


# The hex box of the game screen (bottom centre): the hex under the pointer measured from the
# selected hex. It shows while both hexes are set (the box carries the distance code, which hides
# it otherwise): the hex's name, its news marker, the distance in steps and in kilometres, and the
# weather and ground as symbols and words. Context byte 2 = 2 reads the hex at the map view.
VIEW_HEX = (0, 0, 2, 0)


def hex_box():
    def shown(name, rect, code, udef=0, length=64, xc=None, fmt=0, style_index=4):
        o = text(name, style_index, rect, "", length)
        o.update(data=code, udef=udef, xc=xc)
        o["keys"]["obDatafmt"] = fmt
        return o

    def picture(name, rect, code, bitmap):
        return ob(OBDDBITMAP, name, PICTURE_STYLE, rect, data=code, xc=VIEW_HEX, keys={"bitmapstyles": (bitmap, 0)})
    return ob(OBBOX, "HEXBOX", 1, (372, 664, 692, 760),
              shown("HEXNAME", (8, 6, 280, 24), 2190, udef=1, length=47, style_index=3),
              picture("HEXNEWS", (296, 6, 312, 22), 2199, NEWS_MARKER_BITMAP),
              text("HEXDISTLABEL", 4, (8, 30, 80, 46), "Distance", 16),
              shown("HEXDIST", (80, 30, 140, 46), 2191, length=8),
              shown("HEXKM", (150, 30, 280, 46), 2192, fmt=25, length=16),
              picture("HEXWEATHER", (8, 54, 28, 74), 2529, WEATHER_BITMAP),
              shown("HEXWEATHERWORD", (34, 56, 150, 72), 2530, xc=VIEW_HEX, length=24),
              picture("HEXGROUND", (160, 54, 180, 74), 2531, GROUND_BITMAP),
              shown("HEXGROUNDWORD", (186, 56, 300, 72), 2532, xc=VIEW_HEX, length=24),
              data=2191, state=HIDDEN)


# The selection box of the game screen (bottom right): shown while units are selected, with their
# count, strength, readiness and common mission, the order a map click gives, and the formation
# note (shown for one unit, or for several while SHIFT does not send them all to the hex).
SELECTION_BOX = 1895
SELECTION_ROWS = [("Units", 1475, 0), ("Strength", 1477, 10), ("Manpower", 1476, 0), ("Readiness", 1478, 12),
                  ("Mission", 1480, 0)]
HIDDEN = 0x10000


def selection_box():
    rows = []
    for i, (label, code, datafmt) in enumerate(SELECTION_ROWS):
        y = 30 + 18 * i
        rows.append(text("SELL%d" % code, 4, (8, y, 96, y + 16), label, 16))
        value = text("SELV%d" % code, 4, (100, y, 264, y + 16), "", 47)
        value["data"] = code
        value["keys"]["obDatafmt"] = datafmt
        rows.append(value)
    order = text("SELORDER", 4, (8, 124, 200, 140), "Map click gives the order", 32)
    order["data"] = 1479
    order["state"] = HIDDEN
    formation = text("SELFORM", 4, (8, 142, 264, 158), "Units keep their formation", 32)
    formation["data"] = 1921
    formation["state"] = HIDDEN
    return ob(OBBOX, "SELBOX", 1, (744, 592, 1016, 760),
              ob(OBBOX, "SELTITLEBAR", 18, (0, 0, 272, 24),
                 text("SELTITLE", 3, (0, 2, 272, 24), "Selection", 16, CENTRED)),
              *rows, order, formation, data=SELECTION_BOX, state=HIDDEN)


def editor_root():
    tools = [labelled_button("METOOL%d" % i, (4, 4 + 26 * i, 124, 26 + 26 * i), label, tip, udef=i + 1,
                             flags=MENU_BUTTON | TOGGLE | RADIO)
             for i, (label, tip) in enumerate([("Terrain", "Paint the terrain of hexes."),
                                               ("Owner", "Hand hexes to a nation."),
                                               ("Facilities", "Place and remove facilities.")])]
    # The map file buttons: save the map, reload it from disk, and quit the editor.
    files = [labelled_button(name, (4, 4 + 26 * i, 124, 26 + 26 * i), label, tip)
             for i, (name, label, tip) in enumerate([("MESAVE", "Save map", "Save the map and its facilities."),
                                                     ("MERELOAD", "Reload map", "Load the saved map again."),
                                                     ("MEQUIT", "Quit", "Leave the map editor.")])]
    for button, action in zip(files, (0x023, 0x025, 0x024)):
        button["action"] = action
    return ob(OBNULL, "ME_MAIN", 0, (0, 0, 1024, 768),
              ob(OBBOX, "METOOLS", 1, (8, 40, 136, 126), *tools),
              ob(OBBOX, "MEFILES", 1, (8, 132, 136, 218), *files),
              hex_inspector(),
              flags=CLICK_THROUGH)


# The map editor's hex inspector (bottom right): the selected hex's fields, which its display codes
# also load into the brush (owner, claim, presence, theatre and area), and the hex's facilities.
INSPECTOR_ROWS = [
    # label, display code, obUdef (the context id), value format
    ("Hex", 44, 0, 0), ("Terrain", 77, 0, 0), ("Owner", 131, 0, 0), ("Claim", 133, 0, 0),
    ("Presence", 132, 0, 0), ("Theatre", 65, 0, 0), ("Area", 65, 1, 0), ("People", 108, 0, 0),
    ("Level", 111, 0, 12),
]


def hex_inspector():
    rows = []
    for i, (label, code, udef, datafmt) in enumerate(INSPECTOR_ROWS):
        y = 30 + 16 * i
        rows.append(text("MEHEXL%d" % i, 4, (8, y, 88, y + 14), label, 16))
        value = text("MEHEXV%d" % i, 4, (92, y, 264, y + 14), "", 31)
        value.update(data=code, udef=udef)
        value["keys"]["obDatafmt"] = datafmt
        rows.append(value)
    facilities = ob(OBLISTBOX_TYPE, "MEHEXFAC", 19, (8, 178, 264, 228), data=25, flags=LIST_RADIO,
                    keys={"defaultstyle": 24})
    return ob(OBBOX, "MEHEX", 1, (744, 520, 1016, 760),
              ob(OBBOX, "MEHEXTITLEBAR", 18, (0, 0, 272, 24),
                 text("MEHEXTITLE", 3, (0, 2, 272, 24), "Hex", 16, CENTRED)),
              *rows, facilities)


def chat_box():
    return ob(OBBOX, "CHAT", 14, (8, 640, 408, 700),
              text("CHATLINE", 4, (6, 4, 394, 20), "", 255),
              entry("CHATENTRY", 17, (6, 38, 394, 54), "", 127))


def notice_window():
    """The front end's notice (a launch that failed says why in it); OK closes it (0x693)."""
    ok = labelled_button("NOTICEOK", (130, 122, 230, 146), "OK", "Close this notice.", udef=1)
    ok["action"] = 0x693
    return ob(OBBOX, "DLG_NOTICE", 1, (0, 0, 360, 160),
              ob(OBBOX, "NOTICETITLEBAR", 18, (0, 0, 360, 26),
                 text("NOTICETITLE", 3, (0, 2, 360, 26), "Notice", 32, CENTRED)),
              text("NOTICETEXT", 4, (16, 40, 344, 110), "", 255),
              ok)


def orders_menu():
    items = [labelled_button("ORDERITEM%d" % (i + 1), (2, 2 + 24 * i, 158, 24 + 24 * i), label, udef=i + 1,
                             flags=NOTIFY | HOVER, style_index=2)
             for i, label in enumerate(["Move here", "Attack", "Hold position", "Cancel orders"])]
    return ob(OBBOX, "POP_ORDERS", 10, (0, 0, 160, 100), *items)


def tutorial_popup():
    return ob(OBBOX, "POP_TUT", 1, (0, 0, 420, 200),
              ob(OBBOX, "TUTTITLEBAR", 18, (0, 0, 420, 26),
                 text("TUTTITLE", 3, (0, 2, 420, 26), "Tutorial", 64, CENTRED)),
              text("TUTTEXT", 4, (16, 40, 404, 150), "", 511),
              labelled_button("TUTNEXT", (200, 164, 300, 188), "Next", "On to the next step.", udef=1),
              labelled_button("TUTCLOSE", (308, 164, 408, 188), "Close", "Leave the tutorial.", udef=2))


LAYOUTS["HAPCACHE"] += [
    ("FRAME", "The front end's frame: the holder of its pages, the main menu first.", frame_page()),
    ("LOB", "The main menu: the game's title and its entries.", menu_page(), FRONT_PAGE),
    ("TITLEBAR", "The title bar over the editor and game screens, with the page tabs (GAMEDEPT).", title_bar()),
    ("GAM_ROOT", "The game screens: the department buttons (MAINDEPT) over the map.", game_root()),
    ("ME_MAIN", "The map editor's screens: its tool buttons and the hex inspector over the map.", editor_root(),
     {"autorefresh": 1}),
    ("CHAT", "The chat lines and the chat entry in the map area.", chat_box()),
    ("DLG_NOTICE", "A notice window with its text and an OK button.", notice_window()),
    ("POP_ORDERS", "The orders pop-up menu of a unit selection.", orders_menu(), {"bpopupmenu": 1}),
    ("POP_TUT", "The tutorial pop-up: the step's title and text, next and close.", tutorial_popup()),
]

# ---- The map's pop-ups ----
# POPUPMENUMAP is the map's general pop-up menu: its list LB1 (display code 19) offers the menu
# entries of the clicked hex, one row of POPUPMENUMAP_R each. POPUPMENUMAPU opens on a click on a
# stack of the player's units that the options do not select at once: its list LB1 (code 1926)
# lists them, one row of POPUPMENUMAPU_R each, under the head row POPUPMENUMAPU_A ("all of
# them"); a click on a row (action 0x786) makes the rows picked the selection. POPUPMENUMAPT opens when an order can take several targets: its list LB1 (code 1927)
# names the order and lists the units it may act on. Each pop-up sizes itself to its list.
POPUP_LIST_FLAGS = LIST_RADIO


def popup_row(name, style_index=2, width=200, height=20, label=""):
    """A list row layout: one text over the whole row, which a list fills."""
    caption = text(name + "T", 4, (4, 2, width - 4, height - 2), label, 63)
    caption["flags"] = CLICK_THROUGH
    return ob(OBBOX, name, style_index, (0, 0, width, height), caption, flags=NOTIFY | HOVER)


def map_popup(name, title, code, row_layout, height=120, act=0):
    return ob(OBBOX, name, 10, (0, 0, 204, height),
              ob(OBBOX, name + "_HEAD", 18, (0, 0, 204, 20),
                 text(name + "_TITLE", 4, (4, 2, 200, 18), title, 32)),
              ob(OBLISTBOX_TYPE, "LB1", 19, (2, 22, 202, height - 2), flags=POPUP_LIST_FLAGS, data=code,
                 action=act, keys={"defaultstyle": 24, "obUdefxp": row_layout}))


LAYOUTS["HAPCACHE"] += [
    ("POPUPMENUMAP_R", "A row of the map's pop-up menu: the entry's name.", popup_row("POPUPMENUMAP_R")),
    ("POPUPMENUMAP", "The map's pop-up menu: the entries that apply to the clicked hex.",
     map_popup("POPUPMENUMAP", "Hex", 19, "POPUPMENUMAP_R", act=0x624), {"bpopupmenu": 1}),
    ("POPUPMENUMAPU_A", "The head row of the stack list: picks every unit of the stack.",
     popup_row("POPUPMENUMAPU_A", label="All units")),
    ("POPUPMENUMAPU_R", "A row of the stack list: one unit of the stack.", popup_row("POPUPMENUMAPU_R")),
    ("POPUPMENUMAPU", "The units of a clicked stack, to pick the ones to select.",
     map_popup("POPUPMENUMAPU", "Units here", 1926, "POPUPMENUMAPU_R", height=160, act=0x786), {"bpopupmenu": 1}),
    ("POPUPMENUMAPT", "The targets an order may take on the clicked hex, under the order's name.",
     map_popup("POPUPMENUMAPT", "Targets", 1927, "POPUPMENUMAPU_R"), {"bpopupmenu": 1}),
]

# ---- Lists of choices ----
# POPUPMENUMAPO is the map's orders menu (menu 0 of the map-menu table), opened on a right click
# while units are selected; the hex menu's facility entry brings its own row, POPUPMENUMAP_RF. A
# unit's cargo list takes USTAT1B_LB1 (carried units) and USTAT1B_LB2 (missiles) when it names no
# row layout. A drop-down opener names its numbered row layout in its obUdefxp; the layout's root
# value is the number of rows, and POP_DROP's list (code 17) shows that many, the highest number on
# top, each row shown for its number.


# obFlags 0x8000: showing the layout (an opener shows its row inside itself) keeps the root's value.
KEEP_UDEF = 0x8000


def numbered_row(name, count, label):
    row = popup_row(name, width=120, label=label)
    row["udef"] = count
    row["flags"] |= KEEP_UDEF
    return row


def speed_row():
    """The game speed's drop-down row: the name of the level of its row number (display code 1303
    reads the number the list gave the row)."""
    row = numbered_row("DROP_SPEED_R", 6, "")
    caption = row["children"][0]
    caption.update(data=1303, xc=(0, 99, 0, 0))
    return row


def drop_popup(name="POP_DROP"):
    return ob(OBBOX, name, 10, (0, 0, 124, 150),
              ob(OBLISTBOX_TYPE, "LB1", 19, (2, 2, 122, 148), flags=POPUP_LIST_FLAGS, data=17,
                 keys={"defaultstyle": 24}))


def drop_opener(name, rect, label, row_layout):
    """A text button that opens the drop-down list of its numbered row layout over itself (action
    0x010). A box that owns a layout name would show that layout inside itself on show, over its
    own face, so the opener is a text."""
    o = text(name, 7, rect, label, 16, CENTRED)
    o.update(flags=SKIN | NOTIFY, action=0x10)
    o["keys"]["obUdefxp"] = row_layout
    return o


LAYOUTS["HAPCACHE"] += [
    ("POPUPMENUMAP_RF", "The hex menu's row of a facility at the hex's complex.",
     popup_row("POPUPMENUMAP_RF", label="Facility at the complex")),
    ("POPUPMENUMAPO", "The map's orders menu: the orders that apply to the clicked hex.",
     map_popup("POPUPMENUMAPO", "Orders", 19, "POPUPMENUMAP_R"), {"bpopupmenu": 1}),
    ("USTAT1B_LB1", "A row of a unit's cargo list: one carried unit.", popup_row("USTAT1B_LB1")),
    ("USTAT1B_LB2", "A row of a unit's cargo list: one carried missile.", popup_row("USTAT1B_LB2")),
    ("DROP_SPEED_R", "A row of the game-speed drop-down, named by its speed level (row 0 the slowest); the "
                     "root's value is the number of levels a player chooses.", speed_row()),
    ("POP_DROP", "A drop-down list: one row of its opener's row layout per number.", drop_popup(),
     {"bpopupmenu": 1}),
    # The general pop-up menu that a button of action 0x010 opens over itself: a drop-down list of
    # the button's numbered row layout, the button's value chosen.
    ("POPUPMENU", "The drop-down list opened over its opener: one row of the opener's row layout "
                  "per number.", drop_popup("POPUPMENU"), {"bpopupmenu": 1}),
    ("DROPDEMO", "A window with a drop-down opener: its click lists the game speeds' numbered rows.",
     ob(OBBOX, "DROPDEMO", 10, (300, 200, 560, 300),
        text("DROPDEMOTITLE", 4, (8, 6, 252, 24), "Choose a speed", 32),
        drop_opener("DROPOPENER", (8, 40, 128, 60), "Speed", "DROP_SPEED_R"))),
]

LAYOUTS["BUILDERX"] = [
    ("BUILDERX", "The layout editor's panel: add objects, switch their bits, edit every property of the "
                 "selected object and of the edited layout, and open, save and close layouts.", builderx())]

# The minimap's panel: the game's screens attach the minimap to MINIMAPPANEL (letterboxed to the
# map's shape); the runner's --minimap shows the layout beside the map. The panel is drawn by its
# owner first (action 0x62), which lays the minimap out again after the view moved.
OWNER_DRAW = 0x2000000
LAYOUTS["MINIMAP"] = [
    ("MINIMAP", "The minimap's panel: a title and the 200 x 100 panel that holds the minimap and its "
                "view rectangle.",
     ob(OBBOX, "MINIMAPFRAME", 1, (0, 0, 216, 130),
        text("MINIMAPTITLE", 3, (8, 2, 208, 22), "The Reach", 32, CENTRED),
        ob(OBBOX, "MINIMAPPANEL", 0, (8, 24, 208, 124), action=0x62, flags=OWNER_DRAW)))]

# The file panel of the load and save buttons (the player settings, saved games): its title, the
# files of the folder it was opened on, the name typed or picked, and its two buttons. Kept loaded
# with the other windows.
def file_panel():
    return ob(OBBOX, "GAMEFILE", 1, (0, 0, 360, 320),
              ob(OBBOX, "FILETITLEBAR", 18, (0, 0, 360, 26),
                 text("FILETITLE", 3, (0, 2, 360, 26), "Files", 64, CENTRED)),
              ob(OBLISTBOX_TYPE, "FILELIST", 19, (16, 36, 344, 232), flags=LIST_RADIO, keys={"defaultstyle": 24}),
              text("FILENAMELABEL", 4, (16, 242, 96, 258), "Name", 16),
              entry("FILENAME", 17, (100, 240, 344, 258), "", 99),
              labelled_button("FILEOK", (144, 282, 244, 306), "OK", "Load or save this file.", udef=1),
              labelled_button("FILECANCEL", (252, 282, 344, 306), "Cancel", "Close without a change.", udef=2))


LAYOUTS["HAPCACHE"] += [
    ("GAMEFILE", "The file panel: the title, the list of the folder's files, the file name and the "
                 "load or save and cancel buttons.", file_panel()),
]


# The map's marker layouts, drawn over a hex by kind and zoom level: the unit marker (with the
# hex's unit tally), the complex, theatre-area and theatre markers at levels 0 (zoomed in closest)
# and 10 (the zoom of 1.0 the runner renders at), the news marker at its one level 0. Each is a
# layout file of its own, as the frame looks them up by name. A root's obUdef moves it right by
# half that many pixels per unit the tally lacks of 14.
MARKER_LAYOUTS = [
    # prefix, what it marks, style, (width, height) by level, obUdef
    ("HUD_UNIT", "the units of a hex", 13, {0: (40, 14), 10: (24, 10)}, 1),
    ("HUD_COMPLEX", "a hex's city or site complex", 11, {0: (28, 28), 10: (14, 14)}, 0),
    ("HUD_BZ", "the centre of a theatre area", 10, {0: (36, 20), 10: (20, 12)}, 0),
    ("HUD_TH", "the centre of a theatre", 8, {0: (48, 24), 10: (28, 14)}, 0),
    ("HUD_OMN", "a hex with news", 12, {0: (12, 12)}, 0),
]
# The unit marker's parts: the stack's colour (or flag) on the left, then one strength bar per
# unit of the tally, standing on the bottom line (display codes 2512 and 2511, the row in obUdef).
STACK_BARS = {0: 9, 10: 5}


def unit_marker_parts(level, h):
    colour = ob(OBDDBITMAP, "HUDFLAG%d" % level, PICTURE_STYLE, (1, 1, 7, h - 1), data=2512,
                keys={"bitmapstyles": (STACK_BAR_BITMAP, 0)})
    bars = [ob(OBDDBITMAP, "HUDBAR%d_%d" % (level, i), PICTURE_STYLE, (9 + 3 * i, 1, 11 + 3 * i, 9), data=2511, udef=i,
               keys={"bitmapstyles": (STACK_BAR_BITMAP, 0)})
            for i in range(STACK_BARS[level])]
    return [colour, *bars]


for prefix, marks, style_index, sizes, udef in MARKER_LAYOUTS:
    for level, (w, h) in sizes.items():
        name = "%s%d" % (prefix, level)
        parts = unit_marker_parts(level, h) if prefix == "HUD_UNIT" else []
        LAYOUTS[name] = [(name, "Marker layout over %s, zoom level %d." % (marks, level),
                          ob(OBBOX, name, style_index, (0, 0, w, h), *parts, udef=udef))]


# ---- The end of a game ----
# The pop-ups the window thread opens at the pointer when the simulation ends the game (POP_VIC a
# win, POP_CONQUER an enemy eliminated, POP_ELECT an election lost, POP_UNI a unification lost),
# and VICTORY, the screen a won game leaves for, shown over the main menu on the second backdrop
# layer. Each lives in its own layout file, read when it is first opened.
# The buttons of an end-of-game pop-up: (name suffix, label, tool-tip, action). 0x571 plays on after
# the victory, 0x570 leaves the finished game for the main menu, 0x693 closes the message.
PLAY_ON = ("ON", "Play on", "Go on playing the won game.", 0x571)
TO_MENU = ("MENU", "Main menu", "Leave the game for the main menu.", 0x570)
CLOSE_MESSAGE = ("OK", "OK", "Close this message.", 0x693)


def end_of_game_popup(name, title, message, buttons):
    width, gap = 100, 20
    left = (380 - len(buttons) * width - (len(buttons) - 1) * gap) // 2
    kids = []
    for i, (suffix, label, tip, action) in enumerate(buttons):
        x = left + i * (width + gap)
        button = labelled_button(name + suffix, (x, 132, x + width, 156), label, tip, udef=1)
        button["action"] = action
        kids.append(button)
    return ob(OBBOX, name, 1, (0, 0, 380, 170),
              ob(OBBOX, name + "TITLEBAR", 18, (0, 0, 380, 26),
                 text(name + "TITLE", 3, (0, 2, 380, 26), title, 32, CENTRED)),
              text(name + "TEXT", 4, (16, 40, 364, 120), message, 255),
              *kids)


def victory_screen():
    return ob(OBBOX, "VICTORY", 1, (262, 184, 762, 584),
              ob(OBBOX, "VICTORYTITLEBAR", 18, (0, 0, 500, 56),
                 text("VICTORYTITLE", 3, (0, 8, 500, 36), "Victory", 32, CENTRED),
                 text("VICTORYSUB", 4, (0, 36, 500, 52), "The Solvane Reach is yours", 48, CENTRED)),
              text("VICTORYTEXT", 4, (24, 80, 476, 300),
                   "Your nation has met the conditions of victory. The chronicles will remember "
                   "this reign.", 255),
              labelled_button("VICTORYMENU", (170, 340, 330, 376), "Main menu", "Return to the main menu.", udef=1))


END_OF_GAME_POPUPS = [
    ("POP_VIC", "Victory", "The game is over: the conditions of victory are met.", [PLAY_ON, TO_MENU]),
    ("POP_CONQUER", "Nation eliminated", "An enemy nation has fallen. Its claimed lands await your decision.",
     [CLOSE_MESSAGE]),
    ("POP_ELECT", "Election lost", "The people have chosen another government. Your term has ended.", [TO_MENU]),
    ("POP_UNI", "Unification", "The Reach has been unified under another banner. The game is over.", [TO_MENU]),
]
for popup_name, popup_title, popup_text, popup_buttons in END_OF_GAME_POPUPS:
    LAYOUTS[popup_name] = [(popup_name, "The end-of-game pop-up %s: a title, the message and its buttons."
                            % popup_title.lower(), end_of_game_popup(popup_name, popup_title, popup_text, popup_buttons))]
LAYOUTS["VICTORY"] = [("VICTORY", "The victory screen over the main menu: the title, the message and the way "
                                  "back to the menu.", victory_screen())]


# ---- Front-end pages: the lobbies, the escape menu, the options page and the tip of the day ----
# Their objects carry display codes (obData) that show the setup, the options and the session;
# context byte 1 = 99 takes the id from the screen's mode (a list row's id).
ID_FROM_MODE = (0, 99, 0, 0)
GROUP = 0x40000  # obFlags: a radio group, its value the obUdef of the member that is on
CHECK_BOX = MENU_BUTTON | TOGGLE


def shown(name, rect, code, udef=0, length=64, just=LEFT, xc=None, fmt=0, style_index=4):
    """A text whose display code writes it."""
    o = text(name, style_index, rect, "", length, just)
    o.update(data=code, udef=udef, xc=xc, fmt=fmt)
    return o


def check_box(name, rect, label, code, udef=0, tip=None):
    """A toggle button whose display code shows a setting as its selection."""
    o = labelled_button(name, rect, label, tip, udef=udef, flags=CHECK_BOX)
    o["data"] = code
    return o


def labelled_rows(prefix, x, y, rows, width=220, height=22, gap=4):
    """Check boxes under one another: (label, code, udef)."""
    return [check_box("%s%d" % (prefix, i + 1), (x, y + (height + gap) * i, x + width, y + (height + gap) * i + height),
                      label, code, udef) for i, (label, code, udef) in enumerate(rows)]


def window(name, rect, title, *children):
    w, h = rect[2] - rect[0], rect[3] - rect[1]
    return ob(OBBOX, name, 1, rect,
              ob(OBBOX, name + "TITLEBAR", 18, (0, 0, w, 26), text(name + "TITLE", 3, (0, 2, w, 26), title, 48, CENTRED)),
              *children)


SCENARIO_FOLDER_WORDS = ["Veskar", "Zelq", "Palqui", "Yorb", "Custom"]
# The government types a lobby offers, types 1 to 5 in order (the words of "govtype").
LOBBY_GOVERNMENTS = ["Republic", "Monarchy", "Federation", "Council", "One party"]


def radio_button(name, rect, label, udef, action=0):
    """A member of a radio group: its group takes its obUdef as the group's value."""
    o = labelled_button(name, rect, label, udef=udef, flags=MENU_BUTTON | TOGGLE | RADIO)
    o["action"] = action
    return o


def scenario_lobby(name, title, notes):
    label = shown(name + "HEADTEXT", (6, 2, 294, 18), 1987, xc=ID_FROM_MODE)
    label["flags"] = CLICK_THROUGH  # the row takes the click that opens or closes the folder
    header = ob(OBBOX, name + "HEAD", 18, (0, 0, 300, 20), label)
    page = window(name, (212, 100, 812, 660), title,
                  ob(OBLISTBOX_TYPE, name + "LIST", 19, (20, 40, 320, 440), data=1534, action=1534,
                     flags=LIST_RADIO | LIST_ARROWS, keys={"defaultstyle": 24, "headerhap": name + "HEAD"}),
                  text(name + "CHOSENLABEL", 4, (340, 40, 580, 56), "Scenario", 32),
                  shown(name + "CHOSEN", (340, 60, 580, 78), 1507, style_index=3),
                  text(name + "DIFFLABEL", 4, (340, 100, 460, 116), "Difficulty", 32),
                  shown(name + "DIFF", (460, 100, 580, 116), 1553),
                  text(name + "RESLABEL", 4, (340, 124, 460, 140), "Resources", 32),
                  shown(name + "RES", (460, 124, 580, 140), 1554),
                  text(name + "LENLABEL", 4, (340, 148, 460, 164), "Length", 32),
                  shown(name + "LEN", (460, 148, 580, 164), 1719),
                  *labelled_rows(name + "RULE", 340, 190, [("Fog of war", 1703, 0), ("Fast building", 1710, 0),
                                                          ("Allied victory", 1713, 0), ("Debts", 1714, 0)]),
                  # The region to lead (rows: region slots), the government and leaning the player
                  # starts with, and the launch.
                  text(name + "REGIONLABEL", 4, (340, 300, 580, 316), "Nation", 32),
                  ob(OBLISTBOX_TYPE, name + "REGIONS", 19, (340, 318, 580, 440), data=1676, action=0x5F0,
                     flags=LIST_RADIO | LIST_ARROWS, keys={"defaultstyle": 24}),
                  text(name + "GOVLABEL", 4, (20, 452, 120, 468), "Government", 32),
                  ob(OBNULL, name + "GOVS", 0, (120, 448, 580, 472),
                     *[radio_button("%sGOV%d" % (name, i + 1), (92 * i, 0, 92 * i + 88, 24), label, i, 0x5E0)
                       for i, label in enumerate(LOBBY_GOVERNMENTS)], flags=GROUP),
                  text(name + "LEANLABEL", 4, (20, 484, 120, 500), "Leaning", 32),
                  ob(OBNULL, name + "LEANING", 0, (120, 480, 396, 504),
                     *[radio_button("%sLEAN%d" % (name, i + 1), (92 * i, 0, 92 * i + 88, 24), label, i)
                       for i, label in enumerate(["Left", "Centre", "Right"])], flags=GROUP, action=0x5B5),
                  labelled_button(name + "START", (460, 480, 580, 508), "Start", "Start the chosen scenario.",
                                  udef=0))
    page["children"][-1]["action"] = 0x5F1
    page["children"].append(back_button(name + "BACK", (20, 516, 140, 544)))
    return [(name + "HEAD", "The folder row of %s's scenario list: the folder's name." % name, header),
            (name, notes, page)]


def network_lobby():
    pages = [("Players", "LOB_MUL1B1"), ("Chat", "LOB_MUL1B2"), ("Setup", "LOB_MUL1B3"), ("Saved games", "LOB_MUL1B4")]
    selector = ob(OBNULL, "LOBMULPAGES", 0, (20, 40, 580, 64),
                  *[labelled_button("LOBMULPAGE%d" % (i + 1), (140 * i, 0, 140 * i + 132, 24), label, udef=i,
                                    flags=MENU_BUTTON | TOGGLE | RADIO)
                    for i, (label, _) in enumerate(pages)], data=1511, action=1511, flags=GROUP)
    lobby = window("LOB_MUL1", (162, 80, 862, 680), "Network game",
                   selector,
                   ob(OBBOX, "LOBMULPAGE", 14, (20, 72, 680, 440), data=1510),
                   text("LOBMULGAMELABEL", 4, (20, 456, 140, 472), "Game", 16),
                   shown("LOBMULGAME", (140, 456, 400, 472), 1570),
                   text("LOBMULADDRLABEL", 4, (420, 456, 520, 472), "Address", 16),
                   shown("LOBMULADDR", (520, 456, 680, 472), 1500),
                   text("LOBMULNAMELABEL", 4, (20, 480, 140, 496), "Player", 16),
                   shown("LOBMULNAME", (140, 480, 400, 496), 1513, length=15),
                   shown("LOBMULSCEN", (420, 480, 680, 496), 1507),
                   check_box("LOBMULREADY", (20, 512, 200, 536), "Ready", 1517),
                   check_box("LOBMULSTART", (220, 512, 400, 536), "Start", 1518),
                   ob(OBNULL, "LOBMULHOSTONLY", 0, (420, 512, 680, 536), data=1929,
                      *[check_box("LOBMULRULE%d" % (i + 1), (130 * i, 0, 130 * i + 124, 24), label, code)
                        for i, (label, code) in enumerate([("Fog of war", 1703), ("Allied victory", 1713)])]),
                   back_button("LOBMULBACK", (20, 552, 140, 580), network=True))
    players = ob(OBBOX, "LOB_MUL1B1", 0, (0, 0, 660, 368),
                 ob(OBLISTBOX_TYPE, "LOBPLAYERS", 19, (10, 10, 320, 358), data=1519, flags=LIST_RADIO | LIST_ARROWS,
                    keys={"defaultstyle": 24}),
                 ob(OBLISTBOX_TYPE, "LOBREGIONS", 19, (340, 10, 650, 358), data=1676, flags=LIST_RADIO | LIST_ARROWS,
                    keys={"defaultstyle": 24}), flags=CLICK_THROUGH)
    chat = ob(OBBOX, "LOB_MUL1B2", 0, (0, 0, 660, 368),
              ob(OBLISTBOX_TYPE, "LOBCHAT", 19, (10, 10, 650, 358), data=1516, flags=LIST_ARROWS,
                 keys={"defaultstyle": 24}), flags=CLICK_THROUGH)
    setup = ob(OBBOX, "LOB_MUL1B3", 0, (0, 0, 660, 368),
               text("LOBSETDIFFLABEL", 4, (10, 10, 160, 26), "Difficulty", 32),
               shown("LOBSETDIFF", (160, 10, 400, 26), 1553),
               text("LOBSETLENLABEL", 4, (10, 34, 160, 50), "Length", 32),
               shown("LOBSETLEN", (160, 34, 400, 50), 1719),
               text("LOBSETRELLABEL", 4, (10, 58, 160, 74), "Relations", 32),
               shown("LOBSETREL", (160, 58, 400, 74), 1955),
               *labelled_rows("LOBSETRULE", 10, 90, [("Fog of war", 1703, 0), ("Fast building", 1710, 0),
                                                    ("Capital fixed", 1707, 0), ("No sphere limits", 1722, 0)]),
               flags=CLICK_THROUGH)
    saves = ob(OBBOX, "LOB_MUL1B4", 0, (0, 0, 660, 368),
               ob(OBLISTBOX_TYPE, "LOBSAVES", 19, (10, 10, 650, 358), data=1523, action=1523,
                  flags=LIST_RADIO | LIST_ARROWS, keys={"defaultstyle": 24}), flags=CLICK_THROUGH)
    return [("LOB_MUL1B1", "Network lobby page: the players and the free regions.", players),
            ("LOB_MUL1B2", "Network lobby page: the chat.", chat),
            ("LOB_MUL1B3", "Network lobby page: the setup the host chose.", setup),
            ("LOB_MUL1B4", "Network lobby page: the network games saved.", saves),
            ("LOB_MUL1", "The network lobby: the page buttons and the page, the game's name and address, "
                         "the player's name, ready and start.", lobby)]


LAYOUTS["LOB_SCN"] = scenario_lobby("LOB_SCN", "Scenarios", "The scenario lobby: the five scenario folders with "
                                    "the files of the open one, the chosen scenario and its setup.")
LAYOUTS["LOB_CAM"] = scenario_lobby("LOB_CAM", "Campaign", "The campaign lobby: the campaign's scenarios and "
                                    "their setup.")
LAYOUTS["LOB_MUL1"] = network_lobby()


def escape_menu():
    """The game menu (F10): its page area shows ESC_B1..ESC_B4 by the menu's page, which starts at
    the first page each time the menu opens. The first page's buttons turn to the save page
    (ESC_B2) and to the map and display page (ESC_B3); the menu's own Close button closes it from
    any page."""
    menu = window("ESCMENU", (312, 160, 712, 520), "Menu",
                  ob(OBBOX, "ESCPAGE", 14, (10, 34, 390, 318), data=1427))
    # The opener of the game-speed drop-down: its rows are copies of DROP_SPEED_R.
    speed_drop = labelled_button("ESCSPEEDDROP", (250, 82, 370, 106), "Speed...", "Choose the game speed.")
    speed_drop["keys"]["obUdefxp"] = "DROP_SPEED_R"
    game = ob(OBBOX, "ESC_B1", 0, (0, 0, 380, 284),
              text("ESCSCENLABEL", 4, (10, 10, 130, 26), "Scenario", 32),
              shown("ESCSCEN", (130, 10, 370, 26), 1070),
              text("ESCSTARTLABEL", 4, (10, 34, 130, 50), "Started", 32),
              shown("ESCSTART", (130, 34, 370, 50), 1072, fmt=30),
              text("ESCVICLABEL", 4, (10, 58, 130, 74), "Victory", 32),
              shown("ESCVIC", (130, 58, 370, 74), 1079),
              text("ESCSPEEDLABEL", 4, (10, 86, 70, 102), "Speed", 32),
              check_box("ESCRUN", (70, 82, 150, 106), "Run", 1301, tip="Run the game."),
              check_box("ESCPAUSE", (160, 82, 240, 106), "Pause", 1302, tip="Pause the game."),
              speed_drop, flags=CLICK_THROUGH)
    overlays = ob(OBBOX, "ESC_B3", 0, (0, 0, 380, 284),
                  text("ESCMAPLABEL", 4, (10, 10, 370, 26), "Map", 32),
                  *labelled_rows("ESCMAP", 10, 34, [("Grid", 1165, 0), ("Line of sight", 1170, 0),
                                                    ("City names", 1178, 0), ("Supply", 1175, 0)]),
                  text("ESCRESLABEL", 4, (10, 150, 130, 166), "Screen", 32),
                  shown("ESCRES", (130, 150, 370, 166), 1798),
                  *labelled_rows("ESCDISP", 10, 174, [("Frame rate", 1164, 0), ("Windowed", 1800, 0)]),
                  flags=CLICK_THROUGH)
    display = ob(OBBOX, "ESC_B4", 0, (0, 0, 380, 284),
                 text("ESCRESLABEL", 4, (10, 10, 130, 26), "Screen", 32),
                 shown("ESCRES", (130, 10, 370, 26), 1798),
                 *labelled_rows("ESCDISP", 10, 40, [("Frame rate", 1164, 0), ("Windowed", 1800, 0)]),
                 flags=CLICK_THROUGH)
    save = ob(OBBOX, "ESC_B2", 0, (0, 0, 380, 284), flags=CLICK_THROUGH)
    return [("ESC_B1", "Game menu page: the scenario, its start and victory, the speed, and the buttons to "
                       "the other pages.", game),
            ("ESC_B2", "Game menu page: saving under a name, and the saved games to load.", save),
            ("ESC_B3", "Game menu page: the map overlays and the display.", overlays),
            ("ESC_B4", "Game menu page: the display.", display),
            ("ESCMENU", "The game menu: the page its buttons choose.", menu)]


# ---- The news and e-mail panel and the objectives ----
# NEWSPANEL lists the player's news and e-mail (list code 159: e-mails of every class), one row of
# NEWS_R each, showing the item's short text (code 2584, the row's item). Its four stepping
# buttons (action 0x9F7; obUdef: bit 0 forward, obUdef / 2 the kind, 0 objectives and 1
# briefings) page through the objectives and briefings; those of the objectives show only while
# there is more than one (code 2551). OBJPANEL lists the objectives (code 2552): the current
# briefing in a row of OBJ_R, every other item in a row of OBJ_H, each with the state of its
# scenario event (code 2550).
# A click on a row selects its item (action 0x9F8) and the dismiss button (action 0xA55, the
# selected item: value selector 22) takes it out of the player's view.
NEWS_LIST_CODE, OBJECTIVE_LIST_CODE, ITEM_SHORT_TEXT, OBJECTIVE_STATUS_TEXT = 159, 2552, 2584, 2550
MAIL_STEP_ACTION, MAIL_STEP_SHOWN = 0x9F7, 2551
MAIL_SELECT_ACTION, MAIL_DISMISS_ACTION, SELECTED_ITEM = 0x9F8, 0xA55, 22


def mail_step_button(name, x, label, udef):
    button = labelled_button(name, (x, 252, x + 86, 276), label, udef=udef)
    button["action"] = MAIL_STEP_ACTION
    button["data"] = MAIL_STEP_SHOWN
    return button


def item_row(name, style_index, status=False):
    texts = [shown(name + "T", (4, 2, 236 if status else 316, 18), ITEM_SHORT_TEXT, xc=ID_FROM_MODE)]
    if status:
        texts.append(shown(name + "S", (240, 2, 316, 18), OBJECTIVE_STATUS_TEXT, xc=ID_FROM_MODE))
    return ob(OBBOX, name, style_index, (0, 0, 320, 20), *texts, flags=NOTIFY | HOVER)


def news_panel():
    return ob(OBBOX, "NEWSPANEL", 1, (0, 0, 380, 284),
              text("NEWSTITLE", 3, (8, 4, 276, 24), "News and e-mail", 32),
              dict(labelled_button("NEWSDISMISS", (280, 2, 372, 26), "Dismiss", "Take the chosen item out of view."),
                   action=MAIL_DISMISS_ACTION, xc=(0, SELECTED_ITEM, 0, 0)),
              ob(OBLISTBOX_TYPE, "NEWSLIST", 19, (8, 28, 372, 244), data=NEWS_LIST_CODE, action=MAIL_SELECT_ACTION,
                 flags=LIST_RADIO | LIST_ARROWS, keys={"defaultstyle": 24, "obUdefxp": "NEWS_R"}),
              mail_step_button("NEWSOBJPREV", 8, "< Objective", 0),
              mail_step_button("NEWSOBJNEXT", 100, "Objective >", 1),
              mail_step_button("NEWSBRFPREV", 192, "< Briefing", 2),
              mail_step_button("NEWSBRFNEXT", 284, "Briefing >", 3))


def objective_panel():
    return ob(OBBOX, "OBJPANEL", 1, (0, 0, 340, 200),
              text("OBJTITLE", 3, (8, 4, 332, 24), "Objectives", 32),
              ob(OBLISTBOX_TYPE, "OBJLIST", 19, (8, 28, 332, 192), data=OBJECTIVE_LIST_CODE,
                 flags=LIST_RADIO | LIST_ARROWS, keys={"defaultstyle": 24, "obUdefxp": "OBJ_R", "headerhap": "OBJ_H"}))


LAYOUTS["HAPCACHE"] += [
    ("NEWS_R", "A row of the news and e-mail list: the item's short text.", item_row("NEWS_R", 2)),
    ("NEWSPANEL", "The news and e-mail panel: the player's items and the buttons that page through the "
                  "objectives and briefings.", news_panel()),
    ("OBJ_R", "The objective list's row of the current briefing: its text and state.", item_row("OBJ_R", 18, True)),
    ("OBJ_H", "The objective list's row of every other objective: its text and state.", item_row("OBJ_H", 2, True)),
    ("OBJPANEL", "The objectives panel: the player's objectives and briefings by their state.", objective_panel()),
]

LAYOUTS["ESCMENU"] = escape_menu()


def options_page():
    boxes = labelled_rows("OPTBOX", 20, 40, [("Pause on events", 861, 0), ("Range circles", 1160, 0),
                                             ("Grid", 1165, 0), ("Line of sight", 1170, 0),
                                             ("City names", 1178, 0), ("No tips at start", 1431, 0),
                                             ("Unit labels", 1628, 0), ("Water", 1648, 0)])
    levels = []
    for i, label in enumerate(["News", "E-mail", "Pop-ups", "Markers"]):
        y = 40 + 30 * i
        levels += [text("OPTLEVELLABEL%d" % (i + 1), 4, (260, y, 340, y + 16), label, 16),
                   slider("OPTLEVEL%d" % (i + 1), 21, (340, y, 500, y + 16)),
                   shown("OPTLEVELWORD%d" % (i + 1), (510, y, 580, y + 16), 1250, udef=i)]
        levels[-2].update(data=1253, udef=i)
    volumes = []
    for i, label in enumerate(["Effects", "Music"]):
        y = 170 + 30 * i
        volumes += [text("OPTVOLLABEL%d" % (i + 1), 4, (260, y, 340, y + 16), label, 16),
                    slider("OPTVOL%d" % (i + 1), 21, (340, y, 500, y + 16))]
        volumes[-1].update(data=1201, udef=i)
    return window("POP_OPTIONS", (212, 120, 812, 460), "Options", *boxes, *levels, *volumes,
                  text("OPTAUTOLABEL", 4, (260, 240, 400, 256), "Autosave (days)", 32),
                  shown("OPTAUTO", (400, 240, 580, 256), 1262),
                  text("OPTFILELABEL", 4, (260, 264, 400, 280), "Options file", 32),
                  shown("OPTFILE", (400, 264, 580, 280), 1266),
                  back_button("OPTBACK", (20, 296, 140, 324)))


LAYOUTS["POP_OPTIONS"] = [("POP_OPTIONS", "The options page: the switches of the map and the interface, the news "
                                          "thresholds and the volumes, and the way back to the main menu.",
                           options_page(), FRONT_PAGE)]


# The main menu's own pages, shown in the frame's page holder: the saved games to load, the
# tutorials to start, and the network game to host or join. A row chosen in the saved-game list
# names the game (0x5F3; a double click loads it), "Load" loads it (0x24D). The tutorial list
# (code 1605) keeps its chosen tutorial in context slot TUTORIAL_SLOT (0x645), which "Start" starts
# (0x646; a double click on a row does too). The network page takes the player's and the game's
# names, searches the network for hosts and lists them, and hosts or joins a game.
TUTORIAL_SLOT = 52
PAGE_RECT = (262, 154, 762, 594)


def page_button(name, rect, label, tip, action, udef=0, data=0, xc=None):
    o = menu_entry(name, rect, label, tip, action, udef)
    o.update(data=data, xc=xc)
    return o


def load_page():
    return window("LOB_LOAD", PAGE_RECT, "Load game",
                  ob(OBLISTBOX_TYPE, "LOADLIST", 19, (20, 40, 480, 360), data=1523, action=0x5F3,
                     flags=LIST_RADIO | LIST_ARROWS, keys={"defaultstyle": 24}),
                  back_button("LOADBACK", (20, 388, 140, 416)),
                  page_button("LOADGAME", (360, 388, 480, 416), "Load", "Load the saved game chosen.", 0x24D))


def tutorial_page():
    chosen = (0, 0, 0, TUTORIAL_SLOT)
    return window("LOB_TUT", PAGE_RECT, "Tutorials",
                  ob(OBLISTBOX_TYPE, "TUTLIST", 19, (20, 40, 480, 360), data=1605, action=0x645, xc=chosen,
                     flags=LIST_RADIO | LIST_ARROWS, keys={"defaultstyle": 24}),
                  back_button("TUTBACK", (20, 388, 140, 416)),
                  page_button("TUTSTART", (360, 388, 480, 416), "Start", "Start the tutorial chosen.", 0x646,
                              xc=chosen))


def network_page():
    name = entry("NETNAME", 17, (140, 40, 480, 58), "", 15)
    name.update(action=0x622, data=1513)
    game = entry("NETGAME", 17, (140, 66, 480, 84), "", 63)
    game.update(action=0x5E9, data=1514)
    return window("LOB_NET", PAGE_RECT, "Multiplayer",
                  text("NETNAMELABEL", 4, (20, 41, 136, 57), "Player", 16), name,
                  text("NETGAMELABEL", 4, (20, 67, 136, 83), "Game", 16), game,
                  text("NETHOSTSLABEL", 4, (20, 96, 480, 112), "Games found on the network", 32),
                  ob(OBLISTBOX_TYPE, "NETHOSTS", 19, (20, 116, 480, 340), data=1501, action=0x5DD,
                     flags=LIST_RADIO | LIST_ARROWS, keys={"defaultstyle": 24}),
                  page_button("NETSEARCH", (20, 348, 140, 376), "Search", "Look for games on the network.", 0x5DE,
                              data=1502),
                  back_button("NETBACK", (20, 388, 140, 416), network=True),
                  page_button("NETHOST", (240, 388, 360, 416), "Host", "Host a new network game.", 0x5E1),
                  page_button("NETJOIN", (360, 388, 480, 416), "Join", "Join the game chosen.", 0x5E2, data=1506))


LAYOUTS["LOB_LOAD"] = [("LOB_LOAD", "The load page: the saved games, the way back and the load button.",
                        load_page(), FRONT_PAGE)]
LAYOUTS["LOB_TUT"] = [("LOB_TUT", "The tutorial page: the tutorials, the way back and the start button.",
                       tutorial_page(), FRONT_PAGE)]
LAYOUTS["LOB_NET"] = [("LOB_NET", "The network page: the player's and the game's names, the games found, the "
                                  "search, host and join buttons and the way back.", network_page(), FRONT_PAGE)]


def tip_window():
    return window("POP_TIP", (312, 200, 712, 460), "Tip of the day",
                  shown("TIPTITLE", (16, 36, 384, 56), 858, style_index=3),
                  ob(OBWORDLIST_TYPE, "TIPTEXT", 23, (16, 60, 384, 180), data=1432),
                  ob(OBDDBITMAP, "TIPPICTURE", 20, (0, 184, 16, 200), data=1433),
                  shown("TIPDEPT", (16, 184, 200, 200), 1435),
                  shown("TIPSUBDEPT", (200, 184, 384, 200), 1437),
                  labelled_button("TIPBACK", (16, 216, 96, 240), "Back", "The previous tip.", udef=0),
                  labelled_button("TIPNEXT", (104, 216, 184, 240), "Next", "The next tip.", udef=1),
                  check_box("TIPNOSHOW", (200, 216, 384, 240), "No tips at start", 1431))


LAYOUTS["POP_TIP"] = [("POP_TIP", "The tip of the day: the tip's title and text, its department, the step "
                                  "buttons and the switch that stops the tips.", tip_window())]
for button in LAYOUTS["POP_TIP"][0][2]["children"]:
    if button["name"] in ("TIPBACK", "TIPNEXT"):
        button["data"] = 830


# ---- The game screens: the departments, the cabinet and the named pop-ups (tools/demo_layouts) ----
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # the generator leaves no cache files beside itself
from demo_layouts import checks as layout_checks, code_pages, game_screens  # noqa: E402

game_screens.add_game_screens(sys.modules[__name__], LAYOUTS, [what for *_, what in HOTKEYS])
code_pages.add_code_pages(sys.modules[__name__], LAYOUTS)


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
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "content", "make_content.py")
    spec = importlib.util.spec_from_file_location("make_content", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def font_entry(image):
    """The "font" parameters of the content tool's picture of a font image, with its size."""
    import json
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "content", "content.json")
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
# The map description, read by the map generator (tools/make_demo_map.cpp)
# ---------------------------------------------------------------------------------------------

# What the map shows beyond MAP_PLAN. Terrain indices are those of TERRAIN; products those of
# PRODUCTS (levels 0..3; only products 0..7 have levels).
MAP_DETAIL = {
    "stamp": (2031, 1, 15),                  # the map's created and saved dates
    "terrain": {"sea": 0, "shallows": 1, "lake": 2, "land": 3, "urban": 8},
    "area_cell": (12, 8),                    # theatre areas: cells of 12 x 8 hexes (8 x 8 cells)
    "loyalty": 240,                          # loyalty level of owned hexes (0xF0: full)
    "urban_share": (10, 5),                  # per cent of a region's people in its capital, in each city
    # Painted over the base land before the features of MAP_PLAN (terrain, cx, cy, rx, ry).
    "landscape": [
        (4, 16, 26, 6, 6), (4, 30, 44, 5, 3), (4, 62, 26, 3, 2),   # farmland
        (15, 13, 30, 2, 3),                                        # floodplain of the Velmora river
        (11, 36, 46, 3, 2),                                        # Quessaly orchards
        (13, 38, 50, 2, 1),                                        # salt flats on the southern shore
        (12, 24, 7, 4, 2),                                         # Drunmark pine forest
        (7, 40, 30, 3, 3),                                         # heath
        (10, 78, 48, 2, 2),                                        # Yarrowind scrub
        (14, 88, 12, 1, 1),                                        # Skellan rocks
    ],
    "plan_features": [("woodland", 5), ("wetland", 6), ("uplands", 16), ("mountains", 18), ("lakes", 2)],
    # Rural population weight by terrain (default 1; water 0).
    "weights": {0: 0, 1: 0, 2: 0, 3: 1.0, 4: 2.0, 5: 0.5, 6: 0.3, 7: 0.4, 9: 0.2, 10: 0.4, 11: 1.5,
                12: 0.4, 13: 0.1, 14: 0.2, 15: 1.5, 16: 0.6, 17: 0.4, 18: 0.1},
    # Resource levels by terrain: terrain -> [(product, level)].
    "yields": {3: [(0, 1)], 4: [(0, 3)], 5: [(1, 2)], 7: [(2, 1)], 10: [(2, 1)], 11: [(0, 2)],
               12: [(1, 3)], 13: [(2, 1)], 14: [(2, 2)], 15: [(0, 2)], 16: [(2, 2), (4, 1)],
               17: [(1, 2), (2, 1)], 18: [(2, 3), (5, 2)]},
    # Deposits raise a product's level inside an ellipse (product, level, cx, cy, rx, ry).
    "deposits": [(4, 3, 32, 14, 5, 3), (5, 3, 26, 10, 3, 2), (5, 3, 31, 24, 2, 1),
                 (3, 3, 34, 50, 4, 2), (3, 2, 22, 50, 3, 2), (5, 2, 76, 44, 2, 2)],
    # Roads and rails between two hexes, along the shortest way over land.
    "roads": [((18, 28), (12, 34)), ((18, 28), (20, 20)), ((20, 20), (22, 14)), ((22, 14), (30, 12)),
              ((30, 12), (38, 10)), ((28, 46), (36, 42)), ((28, 46), (22, 52)), ((58, 26), (70, 22)),
              ((74, 46), (67, 48))],
    "rails": [((18, 28), (30, 12)), ((18, 28), (28, 46))],
}


def write_map_description():
    d = MAP_DETAIL
    lines = [
        "# The Solvane map, as the map generator (tools/make_demo_map.cpp) builds MAPS\\Solvane.MAPX.",
        "# Written by tools/make_demo_data.py from MAP_PLAN and MAP_DETAIL; one directive a line.",
        "#",
        "# Land is the union of the continents' ellipses (centre x, centre y, radius x, radius y):",
        "# hex (x, y) is land when ((x - cx) / rx)^2 + ((y - cy) / ry)^2 < 1. A land hex belongs to",
        "# the region whose capital or city on the same continent is nearest (squared distance in",
        "# x and y, the first listed on a tie) and lies in its continent's theatre; sea hexes lie in",
        "# theatre 0. Features paint terrain over land in the order given; capitals and cities are",
        "# urban; sea next to land is shallows. Roads and rails avoid lakes.",
        "",
        "map %d %d %d 0            # width, height, hex scale, flags (no east-west wrap)" % (
            MAP_PLAN["width"], MAP_PLAN["height"], MAP_PLAN["hexScale"]),
        "names %s %s     # imagery picture, data set" % (MAP_NAME, DATA_SET),
        "stamp %d %d %d         # date of the map's stamps" % d["stamp"],
        "areas %d %d              # theatre areas: cells of this many hexes across and down" % d["area_cell"],
        "loyalty %d              # loyalty level of owned hexes" % d["loyalty"],
        "urbanshare %d %d          # per cent of a region's people in its capital, in each city" % d["urban_share"],
    ]
    for role in ("sea", "shallows", "lake", "land", "urban"):
        lines.append("terrain %s %d" % (role, d["terrain"][role]))
    lines.append("")
    for number, cont in sorted(MAP_PLAN["continents"].items()):
        lines.append("continent %d %d            # %s: number, theatre" % (number, cont["theatre"], cont["name"]))
        for cx, cy, rx, ry in cont["land"]:
            lines.append("land %d %d %d %d %d" % (number, cx, cy, rx, ry))
    lines.append("")
    lines.append("# feature terrain cx cy rx ry")
    for t, cx, cy, rx, ry in d["landscape"]:
        lines.append("feature %d %d %d %d %d" % (t, cx, cy, rx, ry))
    for key, terrain in d["plan_features"]:
        for cx, cy, rx, ry in MAP_PLAN[key]:
            lines.append("feature %d %d %d %d %d      # %s" % (terrain, cx, cy, rx, ry, key))
    lines.append("")
    lines.append("# region id continent people; then its capital and cities")
    for r in REGIONS:
        lines.append("region %d %d %d      # %s" % (r["id"], r["continent"], int(round(r["pop"] * 1e6)), r["name"]))
        cap_name, x, y = r["capital"]
        lines.append("capital %d %d %d         # %s" % (r["id"], x, y, cap_name))
        for name, x, y in r["cities"]:
            lines.append("city %d %d %d            # %s" % (r["id"], x, y, name))
    lines.append("")
    lines.append("# weight terrain w: share of the rural people a hex of that terrain gets")
    for t, w in sorted(d["weights"].items()):
        lines.append("weight %d %s" % (t, fmt_float(float(w))))
    lines.append("# yield terrain product level; deposit product level cx cy rx ry")
    for t, pairs in sorted(d["yields"].items()):
        for product, level in pairs:
            lines.append("yield %d %d %d" % (t, product, level))
    for product, level, cx, cy, rx, ry in d["deposits"]:
        lines.append("deposit %d %d %d %d %d %d     # %s" % (product, level, cx, cy, rx, ry, PRODUCTS[product]))
    lines.append("")
    lines.append("# road / rail x0 y0 x1 y1, along the shortest way over land")
    for kind in ("roads", "rails"):
        for (x0, y0), (x1, y1) in d[kind]:
            lines.append("%s %d %d %d %d" % (kind[:-1], x0, y0, x1, y1))
    lines += image_map_variant_lines()
    f = DataFile("MAPS/%s.mapdesc" % MAP_NAME)
    f.lines = lines
    f.write()


# The image-map variant of the demo map: the same hexes with header flag bit 0 (the ground is
# drawn from a picture: GRAPHICS\Imagery\<imagery>.PNG and the imagery tiles, made by
# tools/content/ from the terrain the map generator lists), without east-west wrap. Its
# scenario plays the demo on it.
IMAGE_MAP = "SolvaneImage"
IMAGE_MAP_FLAGS = 1


def image_map_variant_lines():
    return ["", "# variant name flags imagery: the same hexes written again as MAPS\\<name>.MAPX with these",
            "# header flags and imagery picture",
            "variant %s %d %s" % (IMAGE_MAP, IMAGE_MAP_FLAGS, IMAGE_MAP)]


# ---------------------------------------------------------------------------------------------
# The check
# ---------------------------------------------------------------------------------------------

INT_RANGES = {"b": (0, 255), "u16": (0, 65535), "i16": (-32768, 32767), "i": (-2 ** 31, 2 ** 31 - 1),
              "bit": (0, 1)}


def split_fields(text):
    """Splits a line at commas outside quotes; returns the stripped fields."""
    fields, cur, quoted = [], "", False
    for ch in text:
        if ch == '"':
            quoted = not quoted
            cur += ch
        elif ch == "," and not quoted:
            fields.append(cur.strip())
            cur = ""
        else:
            cur += ch
    if quoted:
        raise ValueError("unclosed quote")
    fields.append(cur.strip())
    return fields


def check_value(typ, field):
    if typ == "s":
        if field == "":
            return
        if not (field.startswith('"') and field.endswith('"') and len(field) >= 2):
            raise ValueError("text %r is not quoted" % field)
        return
    if field == "":
        raise ValueError("empty %s value" % typ)
    if typ == "f":
        float(field)
        return
    if typ == "h":
        v = int(field, 16) if field.lower().startswith("0x") else int(field, 10)
        if not 0 <= v < 2 ** 32:
            raise ValueError("hex value %s out of range" % field)
        if field.startswith("0") and not field.lower().startswith("0x") and field != "0":
            raise ValueError("%s would read as octal" % field)
        return
    if field.startswith("0") and field != "0" and typ == "u16":
        raise ValueError("%s would read as octal" % field)
    v = int(field, 10)
    lo, hi = INT_RANGES[typ]
    if not lo <= v <= hi:
        raise ValueError("%s value %d out of %d..%d" % (typ, v, lo, hi))


def parse_file(path):
    """Yields (line number, section, number, kind, payload) for every record line of a file."""
    with open(path, "rb") as fh:
        data = fh.read()
    if not data.endswith(b"\n"):
        raise ValueError("%s: the last line has no line break" % path)
    text = data.decode("ascii")
    start = None
    name = os.path.basename(path)
    if name.endswith(".Scenario"):
        start = "GMC"
    elif name == "Variables.INI":
        start = "LOCALIZE"
    section, number = start, 0
    for n, line in enumerate(text.split("\n")[:-1], 1):
        stripped = line.strip(" \t")
        if stripped.startswith("&&"):
            head = stripped[2:].replace("=", " ").replace(",", " ").split()
            section = head[0] if head[0] != "END" else None
            number = int(head[1]) if len(head) > 1 else 0
            yield n, section, number, "header", None
            continue
        if stripped.startswith("#"):
            yield n, section, number, "directive", stripped
            continue
        yield n, section, number, "line", stripped


def check_files():
    errors = []
    sections_seen = {}
    for dirpath, _dirs, files in os.walk(ROOT):
        for name in sorted(files):
            # Pictures, textures, sounds and the map are binary, prepared games the build's; the notes are free text.
            if name.upper().endswith((".TXT", ".MAPX", ".PNG", ".DDS", ".JPG", ".MP3", ".WAV", ".SAV")):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, ROOT)
            try:
                records = list(parse_file(path))
            except ValueError as e:
                errors.append(str(e))
                continue
            for n, section, number, kind, payload in records:
                where = "%s:%d" % (rel, n)
                if kind == "header":
                    if section is not None and section not in POSITIONAL and section not in KEYED:
                        errors.append("%s: unknown section %s" % (where, section))
                    if section is not None:
                        sections_seen.setdefault(section, []).append(rel)
                    continue
                if kind == "directive":
                    if section in POSITIONAL:
                        errors.append("%s: directive inside positional section %s" % (where, section))
                    continue
                if section is None:
                    continue
                if section in POSITIONAL:
                    lead, columns = POSITIONAL[section]
                    if payload.startswith("//") and section in COMMENT_SAFE:
                        continue
                    if payload == "" or payload.startswith("//"):
                        errors.append("%s: blank or comment line inside %s reads as a record" % (where, section))
                        continue
                    try:
                        fields = split_fields(payload)
                    except ValueError as e:
                        errors.append("%s: %s" % (where, e))
                        continue
                    want = lead + len(columns)
                    if len(fields) != want and not (section in SHORT_LINES_ALLOWED and len(fields) <= want):
                        errors.append("%s: %s line holds %d values, wants %d" % (where, section, len(fields), want))
                        continue
                    for i, fld in enumerate(fields[lead:]):
                        try:
                            check_value(columns[i], fld)
                        except ValueError as e:
                            errors.append("%s: %s column %d: %s" % (where, section, i + 1, e))
                    for fld in fields[:lead]:
                        try:
                            check_value("i", fld)
                        except ValueError as e:
                            errors.append("%s: %s leading value: %s" % (where, section, e))
                elif section in KEYED:
                    if payload == "" or payload.startswith("//"):
                        continue
                    parts = payload.split(None, 1)
                    key = parts[0]
                    table = KEYED[section]
                    if key not in table:
                        errors.append("%s: %s has no key %r" % (where, section, key))
                        continue
                    if len(parts) == 1:
                        continue
                    fields = split_fields(parts[1])
                    types = table[key]
                    if len(fields) > len(types):
                        errors.append("%s: %s takes %d values, has %d" % (where, key, len(types), len(fields)))
                        continue
                    for i, fld in enumerate(fields):
                        try:
                            check_value(types[i], fld)
                        except ValueError as e:
                            errors.append("%s: %s value %d: %s" % (where, key, i + 1, e))
    return errors


def check_model(classes):
    """References between the tables and the ranges the record handlers check."""
    errors = []
    ids = {c.id for c in classes}
    techs = {t[0] for t in TECHS}
    spotting = {s[0] for s in SPOTTING}
    regions = {r["id"] for r in REGIONS}
    news = {n[0] for n in NEWS}
    if len(ids) != len(classes):
        errors.append("duplicate unit class ids")
    required = [20301, 20305, 21901, 21903, 21904, 349, 352, 353, 354, 6001, 21002, 21003, 21004, 21006, 21902]
    required += [21100, 21152, 21225]
    required += [t[3] + k for t in THEATRES for k in range(30)]
    for cid in required:
        if cid not in ids:
            errors.append("class %d is missing" % cid)
    for c in classes:
        v = c.v
        if not 1 <= c.id <= 21999:
            errors.append("class id %d out of range" % c.id)
        if not 0 <= v["kind"] < 22:
            errors.append("class %d: kind %d" % (c.id, v["kind"]))
        if not 0 <= v["unitType"] <= 7 or not 0 <= v["group"] <= 15:
            errors.append("class %d: unit type or movement class out of range" % c.id)
        for s in v["sensors"]:
            if s and s not in spotting:
                errors.append("class %d: spotting row %d not defined" % (c.id, s))
        for t in v["prereqs"]:
            if t and t not in techs:
                errors.append("class %d: tech %d not defined" % (c.id, t))
        for s in (v["successor"], v["successor2"]):
            if s and s not in ids:
                errors.append("class %d: successor %d not defined" % (c.id, s))
        if c.id in all_rawprod() and not v["flags2"] & CF2_OUTPUT:
            errors.append("RAWPROD for class %d that is no producing facility" % c.id)
        if not v["baseQuantity"]:
            errors.append("class %d has count word 0" % c.id)
    for base in {t[3] for t in THEATRES}:
        for tier in range(3):
            thresholds = [next(c for c in classes if c.id == base + 10 * tier + i).v["popThreshold"] for i in range(9)]
            if thresholds != sorted(thresholds) or thresholds[0] != 0.0:
                errors.append("city tier %d of base %d: thresholds not rising from 0" % (tier, base))
            for i in range(10):
                c = next(c for c in classes if c.id == base + 10 * tier + i)
                if (c.v["flags2"] & (CF2_CITY | CF2_COMPLEX)) != (CF2_CITY | CF2_COMPLEX) or not c.v["flags"] & CF_FACILITY:
                    errors.append("city class %d lacks its flags" % c.id)
    for t in TECHS:
        for p in t[5]:
            if p and p not in techs:
                errors.append("tech %d: prerequisite %d not defined" % (t[0], p))
        if not 2 <= t[3] <= 6:
            errors.append("tech %d: category %d" % (t[0], t[3]))
    for rid, units in OOB.items():
        if rid not in regions:
            errors.append("OOB of unknown region %d" % rid)
        for u in units:
            c = next((c for c in classes if c.id == u[0]), None)
            if c is None:
                errors.append("OOB class %d not defined" % u[0])
            elif c.v["flags"] & CF_FACILITY:
                errors.append("OOB row of facility class %d" % u[0])
            if u[3] <= 0:
                errors.append("OOB row with count %g" % u[3])
            if 21000 <= u[0] <= 21999:
                errors.append("OOB class %d would be lowered by 1000" % u[0])
    for cid, x, y, _name, slot, rid in facilities():
        c = next((c for c in classes if c.id == cid), None)
        if c is None or not c.v["flags"] & CF_FACILITY:
            errors.append("OOF class %d is no facility" % cid)
        if (x, y) == (0, 0) or not 0 <= slot <= 6:
            errors.append("OOF row of class %d at (%d, %d) slot %d" % (cid, x, y, slot))
        if c is not None and c.v["flags2"] & CF2_COMPLEX and slot != 6:
            errors.append("complex class %d not in slot 6" % cid)
    seen = set()
    for cid, x, y, _name, slot, rid in facilities():
        if (x, y, slot) in seen:
            errors.append("two facilities in slot %d of hex (%d, %d)" % (slot, x, y))
        seen.add((x, y, slot))
        if not is_land(x, y) or owner_of(x, y) != rid:
            errors.append("facility %d at (%d, %d) is not on land of region %d" % (cid, x, y, rid))
        if cid == 21022 and all(is_land(nx, ny) for nx, ny in neighbours(x, y)):
            errors.append("dockyard at (%d, %d) does not touch the sea" % (x, y))
    # The landing company starts at sea, where the start embarks it.
    at_sea = {(rid, u) for rid, rows in LANDING_OOB.items() for u in rows}
    for rid, units in OOB.items():
        for u in units:
            if (rid, u) in at_sea:
                if is_land(u[1], u[2]) or any(is_land(nx, ny) for nx, ny in neighbours(u[1], u[2])):
                    errors.append("landing unit %d of region %d at (%d, %d) is not on open water" % (u[0], rid, u[1], u[2]))
                continue
            if (u[1], u[2]) != (0, 0) and (not is_land(u[1], u[2]) or owner_of(u[1], u[2]) != rid):
                errors.append("unit %d of region %d at (%d, %d) is not on its land" % (u[0], rid, u[1], u[2]))
    for e in EVENTS:
        if e[2] in (1, 2, 3, 11, 22, 44, 45) and e[3] and e[3] not in news:
            errors.append("event %d posts unknown news %d" % (e[0], e[3]))
        for rid in (e[4], e[5]):
            if rid not in (-1, 0) and rid not in regions:
                errors.append("event %d names unknown region %d" % (e[0], rid))
        for linked in [e[9]] + list(e[11:12]):
            if linked and linked not in {x[0] for x in EVENTS}:
                errors.append("event %d waits for unknown event %d" % (e[0], linked))
    for p in PEOPLE:
        if p[1] and p[1] not in regions:
            errors.append("person %d of unknown region %d" % (p[0], p[1]))
    for r in REGIONS:
        if r["id"] in (109, 616, 889, 1188, 1389, 2609, 2989):
            errors.append("region id %d has a special meaning to the rules" % r["id"])
        if "parent" in r and r["parent"] not in regions:
            errors.append("region %d: unknown master" % r["id"])
        if resolve("Sounds\\Music\\%02d.mp3" % REGION_MUSIC[r["id"]]) is None:
            errors.append("region %d: no music file for track %d (tools/content/)" % (r["id"], REGION_MUSIC[r["id"]]))
    return errors


def resolve(path):
    """A data-file path (backslashes, any letter case) under data/, as the game resolves it."""
    here = ROOT
    for part in [p for p in path.replace("\\", "/").split("/") if p]:
        match = [e for e in os.listdir(here) if e.lower() == part.lower()] if os.path.isdir(here) else []
        if not match:
            return None
        here = os.path.join(here, match[0])
    return here


def load_sequence(path, depth=0):
    """The sections of a file in the order the loader meets them, following #include."""
    out = []
    for _n, section, number, kind, payload in parse_file(path):
        if kind == "header" and section is not None:
            out.append((section, number))
        elif kind == "directive" and payload.startswith("#include"):
            args = payload.split()[1:]
            name = args[0]
            folder = args[1].strip('"') if len(args) > 1 else os.path.relpath(os.path.dirname(path), ROOT) + "/"
            if len(args) > 2 and args[2] not in ("0", "N", "n", "No", "no"):
                folder = "Localize/%s/%s" % (LANGUAGE, folder)
            target = resolve(folder + name)
            if target is None:
                out.append(("MISSING", folder + name))
            elif depth < 8:
                out += load_sequence(target, depth + 1)
    return out


def check_load_order():
    """What must come before what when the scenario loads, across its included files."""
    errors = []
    seq = load_sequence(os.path.join(ROOT, "SCENARIO", "VESKAR", SCENARIO + ".Scenario"))
    missing = [s for s in seq if s[0] == "MISSING"]
    errors += ["included file %s not found" % m[1] for m in missing]

    def first(section, number=None):
        for i, (s, n) in enumerate(seq):
            if s == section and (number is None or n == number):
                return i
        return None

    def before(a, b, what):
        ia, ib = first(*a), first(*b)
        if ia is None or ib is None or ia > ib:
            errors.append("load order: %s" % what)

    before(("MAP",), ("OOF",), "the map is read before the facilities that take its hex owners")
    before(("CVP", 0), ("OOF",), "the slot-0 record numbers the units of the facility list")
    before(("CVP", 0), ("OOB",), "the slot-0 record numbers the units of the orders of battle")
    before(("UNITS",), ("UNITSTEXT",), "UNITS clears a class, so its names come after it")
    before(("UNITS",), ("RAWPROD",), "RAWPROD needs the producing classes")
    before(("TERRAIN",), ("TERRAINTEXT",), "terrain before its names")
    before(("NEWSITEMS",), ("SEVENTS",), "news templates before the events that post them")
    for r in REGIONS:
        for sec in ("REGIONPRODUCTS", "REGIONSOCIALS", "CVPREL"):
            if first(sec, r["id"]) is not None:
                before(("CVP", r["id"]), (sec, r["id"]), "CVP %d before its %s" % (r["id"], sec))
        before(("CVP", r["id"]), ("REGIONINCL",), "CVP %d before the presence rows" % r["id"])
    return errors


def main(argv):
    # A layout description the files cannot hold stops the run before anything is written.
    try:
        layout_checks.check_layouts(LAYOUTS)
    except layout_checks.LayoutError as e:
        print("error:", e, file=sys.stderr)
        return 1
    classes = build_unit_classes()
    if "--check" not in argv:
        write_scenarios()
        write_map_editor_scenario()
        write_machine_settings()
        write_manual()
        write_overlay_options()
        write_world(classes)
        write_data_set()
        write_facility_list()
        write_map_description()
        write_world_texts(classes)
        write_local_text()
        write_gui_texts()
        write_variables()
        write_interface()
        write_hotkeys()
        write_campaigns()
        write_readme()
    errors = check_model(classes) + check_files() + check_load_order()
    for e in errors:
        print("error:", e, file=sys.stderr)
    if errors:
        return 1
    print("data/ checked: %d unit classes, %d terrain types, %d techs, %d people, %d regions"
          % (len(classes), len(TERRAIN), len(TECHS), len(PEOPLE), len(REGIONS)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
