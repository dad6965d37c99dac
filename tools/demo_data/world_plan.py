"""The world plan: the map's outline, the regions, continents, theatres and products.

Written by tools/make_demo_data.py, which runs every writer in turn."""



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
