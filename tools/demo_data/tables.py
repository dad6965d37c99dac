"""Technologies, orders, training, treaties, votes, the cabinet and the people.

Written by tools/make_demo_data.py, which runs every writer in turn."""

from demo_data.data_files import Hex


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

# The research programmes' technologies, which the programme pages show by their numbers: (index,
# name, description, category 2..6, year, prerequisites, effects [(code, value)], days, cost in
# millions, granted by level at load). Each is a long, costly step that no region knows at the start.
PROGRAMME_TECHS = [
    (21, "Orbital launchers", "Heavy rockets of our own that put our satellites in orbit without a foreign "
     "launch pad.", 3, 2019, (16, 0), [(122, 0.05)], 360, 420, False),
    (56, "Atomic energy", "Reactors for the grid and the fuel cycle behind them, under the eyes of the world's "
     "inspectors.", 6, 2021, (12, 0), [(32, 0.2), (31, 0.04)], 420, 520, False),
    (58, "National data network", "A fibre backbone joining every town, ministry and barracks of the nation.", 4,
     2017, (4, 0), [(31, 0.06)], 300, 300, False),
    (59, "Planetary expedition", "A crewed voyage beyond the Moon: the greatest prestige project of the age.", 3,
     2032, (21, 0), [(31, 0.02)], 540, 900, False),
]
TECHS += PROGRAMME_TECHS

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
    # The way back of the unit panels' buttons: a return request to the nearest base (39), or to
    # the nearest of our own bases only (40).
    (39, "Return to base", 0x2, 0),
    (40, "Return to our bases", 0x2 | 0x4, 0),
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
    39: (0, ANY_HEX, NOWHERE, NOWHERE),
    40: (0, ANY_HEX, NOWHERE, NOWHERE),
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
    39: (0x3, (1, 1, 1, 1)),
    40: (0x3, (1, 1, 1, 1)),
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
# The groups are the cabinet's seats, in the order of the people's seat masks below (bit s, seat s):
# a department's minister holds the seat of the department's post (Production the first, Research,
# Treasury, State; Operations and the rest the sixth, defence; the fifth, home affairs, no
# department shows).
CABINET_GROUPS = ["Trade", "Research", "Finance", "Foreign affairs", "Home affairs", "Defence"]
CAB_PRIORITIES = [
    # group, entry, weight, flagged, shift; name, short name, description, prompt
    (0, 1, 2, 1, 2, "Export surplus", "Exports", "Sell more abroad than we buy.", "We import more than we export."),
    (0, 2, 1, 1, 6, "Secure fuel", "Fuel", "Hold a month's petroleum in store.", "Our fuel stocks are low."),
    (1, 1, 2, 1, 1, "Research programme", "Research", "Keep at least three projects running.", "Our laboratories stand idle."),
    (1, 2, 1, 1, 4, "New designs", "Designs", "Bring new unit designs into service.", "Our designs are falling behind."),
    (2, 1, 3, 1, 1, "Balanced budget", "Budget", "Spend no more than the treasury takes in.", "The budget is in deficit."),
    (2, 2, 2, 1, 4, "Low debt", "Debt", "Keep the national debt below half of the GDP.", "The national debt is too high."),
    (3, 1, 2, 1, 2, "Good neighbours", "Neighbours", "Keep friendly relations with every neighbour.", "A neighbour distrusts us."),
    (3, 2, 1, 1, 5, "Concord standing", "Concord", "Stand well with the Concord of the Reach.", "The Concord frowns on us."),
    (4, 1, 3, 1, 0, "Public order", "Order", "Keep crime and unrest low.", "Unrest is growing."),
    (4, 2, 2, 1, 3, "Full employment", "Jobs", "Keep unemployment below six per cent.", "Too many are out of work."),
    (5, 1, 3, 1, 2, "Secure the borders", "Borders", "Keep enough units at home to hold every border hex.", "Our borders are thinly held."),
    (5, 2, 2, 1, 3, "Modern equipment", "Equipment", "Replace obsolete designs with modern ones.", "Our forces use old equipment."),
]
CAB_CONCERNS = {0: [(1, 0x1)], 1: [(1, 0x3)], 2: [(1, 0x1), (2, 0x6)], 3: [(1, 0x2)], 4: [(1, 0x1), (2, 0x2)], 5: [(1, 0x3), (2, 0x4)]}

# The women among the people below (by id). A person's flag word carries the gender in its first
# bit (the cabinet page's "Gender" reads it), so it is written from here and from nothing else.
WOMEN = {1, 4, 7, 10, 12, 14, 16, 18, 20, 22, 25, 27, 29, 32, 34, 36, 38, 40, 42, 44}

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
