"""The unit classes: the UNITS rows, their pictures and models, and the facility classes.

Written by tools/make_demo_data.py, which runs every writer in turn."""

from demo_data.world_plan import CITY_CLASS_BASE, YEAR0
from demo_data.data_files import Hex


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


# The cruise missile's class names the target categories a carried missile looks for (army units
# and ships); how far it looks is its flight range, not these reaches.
CARRIED_MISSILE_ARMS = {5001: dict(ranges=[16.0, 0.0, 16.0, 0.0])}


def arm_carried_missiles(classes):
    for row in classes:
        for field, value in CARRIED_MISSILE_ARMS.get(row.id, {}).items():
            row.v[field] = value
