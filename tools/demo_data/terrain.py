"""The terrain types: their movement, defence and object columns.

Written by tools/make_demo_data.py, which runs every writer in turn."""

from demo_data.unit_classes import MOVE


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
