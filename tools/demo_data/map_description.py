"""The map description the map generator reads (tools/make_demo_map.cpp), and its image-map
variant.

Written by tools/make_demo_data.py, which runs every writer in turn."""

from demo_data.world_plan import DATA_SET, MAP_NAME, MAP_PLAN, PRODUCTS, REGIONS
from demo_data.data_files import DataFile, fmt_float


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
