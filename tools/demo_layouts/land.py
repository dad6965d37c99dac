"""The land, operations and defence departments' own layouts: their pages, the rows and group
headings of their lists, the pop-ups their buttons open and the holders their pages carry.

tools/demo_layouts/game_screens.py takes the pages and pop-ups from here (land_pages,
operations_pages, defence_pages, popups), tools/demo_layouts/code_pages.py the rows, headings and
sub-pages (code_pages) and the holders (add_holders). The list fillers find their rows and headings
by name: LAN1_LB0 (the site groups' heading) and LAN1_LB1..LB4 (a site of each group), OPS1_LB1
(the operations list's heading), OPS1_LB2 (a map marker), OPS1_LB4 (a covert unit), OPS1_LB5 (a
satellite programme, rows 10..12), DEF1_LB2_ALL (the defence list's summary row) and DEF2_5_LB1
(the missile designs' heading); the other rows and headings are named by their lists."""

from demo_layouts import game_screens as gs

W = gs.PAGE_W - 16  # a holder's width on a department page
ROW_W, ROW_H = 396, 20

# Action codes of these departments, by name.
ACTIONS = {
    # The facility in the value operand's slot of the selected hex, and the hex's complex.
    "reserve_out": 0x4BA, "reserve_in": 0x4BB, "hold_work": 0x4BC, "resume_work": 0x4BD,
    "stand_down": 0x4BE, "activate": 0x4BF, "resupply_stand_down": 0x4C0, "resupply_stand_down_all": 0x4C1,
    "facility_destination": 0x3BE, "build_another": 0x4C2, "complex_level": 0x3D1, "complex_step": 0x3D2,
    "move_capital": 0x28E, "centre_capital": 0x486,
    # The land tab (the facility list's category and the links page's frame), a list's hex.
    "land_tab": 0xA65, "list_hex": 0xA68, "output_row": 0x94F,
    # The facility survey of the chosen class.
    "survey_reserve_out": 0x4E6, "survey_reserve_in": 0x4E7, "survey_build": 0x4E8,
    "survey_stand_down_working": 0x4E9, "survey_stand_down_building": 0x4EA,
    # Plans of the theatre and area of the selected hex, a theatre shown, a resource field cleared.
    "area_plan_0": 0x8B6, "area_plan_1": 0x8B7, "theatre_plan_0": 0x8B8, "theatre_plan_1": 0x8B9,
    "theatre_plan_2": 0x8BA, "theatre_plan_3": 0x8BB, "show_theatre": 0xA5C, "clear_resource_field": 0xA74,
    "open_centred": 0x00C, "defcon": 0x392, "build_class": 0x0C3, "list_row": 0x94C,
}

# Context operands (region, value, hex, slot).
ID_FROM_MODE = (0, 99, 0, 0)        # the row's id
UNIT_FROM_MODE = (0, 89, 0, 0)      # the unit the row's id names
HEX_FROM_MODE = (18, 0, 99, 0)      # the hex the row's id names, seen from its owner
HEX_OWNER = (18, 0, 0, 0)           # the selected hex, seen from its owner
SURVEY_SLOT = (0, 0, 0, 41)         # the context slot of the surveyed facility class

# Display codes.
SITE_LIST, FACILITY_LIST, OPERATIONS_LIST, DEFENCE_LIST = 811, 2663, 816, 810
DEFENCE_BY_THEATRE, DEFENCE_BY_MOVEMENT = 2133, 2134
MISSILES_USABLE, MISSILES_BUILDABLE, DESIGNS_BUILDABLE = 397, 501, 502
BASE_AT_HEX = 2165                  # the selected hex's name when it holds a base of the movement filter's kind
THEATRE_LIST, BOND_LIST, MARKER_LIST = 2150, 940, 2664
LAND_TAB_CHOICE = 2661              # set-up: the land tab, chosen once
FACILITY_SURVEY = 2285              # set-up: the chosen facility class, surveyed
GROUP_COUNT = 892                   # a list heading's count
WORLD_DEFCON = 2262                 # a group's value: the world's DEFCON
NUMBERED_ROWS, PRODUCT_ROW = 1923, "POP_HEXOUT_R"   # as many rows as the row layout's obUdef
# The product clicked in the hex's output table (kept in its own context slot): its name, our
# stock of it and its world price.
OUTPUT_ROW_SLOT = 77
HEX_POPUP_W, OUTPUT_ROWS = 440, 11
PRODUCT_WORD, PRODUCT_STOCK, WORLD_PRICE = 372, 351, 357
TOGGLE_STORE, TOGGLE_SELECTED, TOGGLE_SHOWS, GARRISON_TOGGLE = 0x81A, 2074, 2075, 1
NO_MEMBER_CHOSEN = 1824            # a group's value: none of its members
UNITS_OF_HEX, NEWS_AT_POINTER, UNIT_ROW_ACTION = 1581, 1403, 0x62D
PEOPLE = 23                         # the value format of a number of people: millions as " M"
POPULATION, POPULATION_TREND = 1742, 294  # the region's people, and the mark of their change today

# The land tab's categories (InterfaceState::landTab 2..5): the facilities by the department they
# serve (research centres, the treasury's farms and mines, the state's intelligence posts, the
# operations' military sites); the set-up gives each its department's name as its tip. (Tab 1, the
# factories by product, needs product headings to open its groups: the production department lists
# factories.)
LAND_TABS = ["Research", "Treasury", "State", "Operations"]


def act(name):
    return ACTIONS[name]


def button(k, name, rect, label, what, udef=0, tip=None, xc=None, data=0):
    b = k.button(name, rect, label, tip=tip, udef=udef, xc=xc, data=data)
    b["action"] = act(what)
    return b


def opener(k, name, rect, label, opens, tip=None):
    return k.opener(name, rect, label, opens, "open_centred", tip=tip)


def list_box(k, name, rect, code, what=None, row=None, header=None):
    lb = k.list_box(name, rect, code, row=row, header=header)
    if what:
        lb["action"] = act(what)
    return lb


def choice_group(k, name, rect, labels, first=0, data=0, what=None):
    """A radio group: its members carry first, first + 1, ...; its value is the chosen one's."""
    g = k.group(name, rect, "defcon", labels, first=first)
    g["action"] = act(what) if what else 0
    g["data"] = data
    return g


def label_row(m, name, x, y, labels):
    """Column labels over a table: (text, x0, x1, justification)."""
    return [m.text("%s%d" % (name, i), 4, (x0 + x, y, x1 + x, y + 16), text, 24, just)
            for i, (text, x0, x1, just) in enumerate(labels)]


# ---- Land ----

LAND_ROW = "LAN1_FACR"


def land_pages(k):
    m = k.m
    w = gs.PAGE_W
    cols = [(8, 136), (142, 276), (282, w - 8)]

    def three(y, specs, first=0):
        return [button(k, name, (cols[i][0], y, cols[i][1], y + 22), label, what, udef=udef, tip=tip)
                for i, (name, label, what, udef, tip) in enumerate(specs, first)]

    facilities = [
        choice_group(k, "LANCAT", (8, 8, w - 8, 30), LAND_TABS, first=2, data=LAND_TAB_CHOICE, what="land_tab"),
        list_box(k, "LANFACLIST", (8, 36, w - 8, 190), FACILITY_LIST, "list_hex", row=LAND_ROW),
        # Moving the capital is asked once more (the window must be answered).
        opener(k, "LANCAPITAL", (cols[0][0], 196, cols[0][1], 218), "Move capital here", "POP_CAPITALQ",
               tip="Move the capital to the selected hex."),
        *three(196, [("LANCPXUP", "Raise complex", "complex_step", 0, "The selected hex's complex one level up."),
                     ("LANCPXDOWN", "Lower complex", "complex_step", 1, "The complex one level down.")],
               first=1),
        *three(222, [("LANFACOUT", "Out of reserve", "reserve_out", 0, "The first slot's facility leaves the reserve."),
                     ("LANFACIN", "Into reserve", "reserve_in", 0, "The first slot's facility goes into reserve."),
                     ("LANFACRUN", "Activate", "activate", 0, "The facility in the first slot starts work.")]),
        *three(248, [("LANFACDOWN", "Stand down", "stand_down", 0,
                      "Stand down the facility in the first slot of the selected hex."),
                     ("LANHOLD", "Hold work", "hold_work", 0, "The facility's work waits."),
                     ("LANRESUME", "Resume work", "resume_work", 0, "The facility's work goes on.")]),
        *three(274, [("LANSUPPLY", "Supply, stand down", "resupply_stand_down", 0,
                      "Our units here fill up, then the facility stands down."),
                     ("LANSUPPLYALL", "Supply, close", "resupply_stand_down_all", 0,
                      "Our units here fill up, then the facility closes for good."),
                     ("LANSEND", "Send elsewhere", "facility_destination", 0,
                      "Click the hex the facility moves to.")]),
        *three(300, [("LANANOTHER", "Build another", "build_another", 0,
                      "Place one more facility of the picked facility's class."),
                     ("LANCENTRE", "Centre on capital", "centre_capital", 0, "Show the capital."),
                     ("LANCPXCLEAR", "Clear complex", "complex_step", 2, "The complex down to level 0.")]),
        m.text("LANLEVELL", 4, (8, 329, 136, 345), "Complex level", 32),
        # The levels as a group that keeps no member lit: a click sets the level, and the level
        # stands in the hex's own marks.
        m.ob(m.OBNULL, "LANLEVELS", 0, (142, 326, 142 + 54 * 5, 348),
             *[button(k, "LANLEVEL%d" % (i + 1), (54 * i, 0, 50 + 54 * i, 22), str(i + 1), "complex_level",
                      udef=i, tip="Set the selected hex's complex to level %d." % (i + 1)) for i in range(5)],
             flags=m.GROUP, data=NO_MEMBER_CHOSEN),
        opener(k, "LANSITESOPEN", (8, 352, 206, 374), "Sites of the region", "POP_LANSITES",
               tip="The sites of the selected hex's owner, by group."),
        opener(k, "LANHEXOPEN", (214, 352, w - 8, 374), "The hex's output", "POP_HEXOUT",
               tip="The selected hex's output, people and garrison."),
        m.text("LANAREAL", 4, (8, 380, 150, 396), "Land area", 16),
        m.shown("LANAREA", (150, 380, w - 8, 396), gs.display("land_area"), fmt=35),
    ]
    markers = [
        # A click picks the marker's hex; a change of row takes its settings for the next marker.
        list_box(k, "LANMARKERS", (8, 8, w - 8, 98), MARKER_LIST, "list_hex"),
        k.button("LANMARK", (8, 106, 200, 130), "Mark the hex", "map_marker", udef=1,
                 tip="Set a map marker on the selected hex."),
        k.button("LANEVENT", (208, 106, w - 8, 130), "Event hex", "event_hex",
                 tip="Show the hex the scenario's events point at."),
        # A click turns the box on: its value 1 is the western theatre.
        k.toggle("LANTHEATRE", (8, 138, 200, 162), "Western theatre", "theatre_jump", tip="Show the western theatre."),
    ]
    links = [
        k.toggle("LANROAD", (8, 8, 136, 32), "Build road", "road", tip="Lay a road from the selected hex."),
        k.toggle("LANRAIL", (142, 8, 276, 32), "Build rail", "rail", tip="Lay a railway."),
        k.button("LANMEASURE", (282, 8, w - 8, 32), "Measure", "measure",
                 tip="Measure the distance from the selected hex."),
        # Lit while a railway is being laid.
        k.toggle("LANRAILON", (8, 40, 136, 62), "Laying rail", None, data=1684, tip="Lit while a railway is laid."),
    ]
    return [
        gs.page(k, "LAN", 1, "Land: the region's facilities by category, their buttons, the complex and capital "
                "buttons, and the openers of the site list and the hex's output.", *facilities),
        gs.page(k, "LAN", 2, "Land: the map markers of the region, a marker set on the selected hex, and the "
                "jumps to the scenario's event hex and to a theatre.", *markers),
        gs.page(k, "LAN", 3, "Land: road and rail placement.", *links),
    ]


def land_popups(k):
    m = k.m
    out = []
    out.append(("POP_LANSITES", "The sites of the selected hex's owner in their three groups; a click on a "
                "site picks its hex.",
                k.popup("POP_LANSITES", (440, 380), "Sites of the region",
                        m.text("LANSITESNOTE", 4, (16, 32, 424, 48),
                               "Groups: facility sites, base sites, open sites. A site picks its hex.", 80),
                        list_box(k, "LANSITES", (16, 52, 424, 316), SITE_LIST, "list_hex"),
                        opener(k, "LANSITESBUILD", (16, 322, 216, 344), "Facilities to build...", "POP_FACBUILD",
                               tip="The facility classes we can build, by site group."))))
    # The selected hex: its place, marks, people class, victory and garrison, and its output by
    # product beside the chosen product's inputs.
    kids = [m.shown("HXPLACE", (16, 32, 300, 50), 2129, length=48, style_index=3),
            m.shown("HXAREA", (300, 32, 424, 50), 2126, length=32, just=m.RIGHT),
            # The owner's standing towards us, as the box's colour.
            m.ob(m.OBBOX, "HXOWNERC", 1, (16, 56, 32, 72), data=2117, xc=HEX_OWNER),
            m.text("HXOWNERL", 4, (38, 56, 110, 72), "Owner", 16)]
    for i, (label, code) in enumerate([("Capital", 1817), ("Facilities", 1982), ("Victory hex", 1998)]):
        t = m.text("HXMARK%d" % i, 4, (116 + 90 * i, 56, 200 + 90 * i, 72), label, 16)
        t["data"] = code
        kids.append(t)
    classes = ["Village", "Town", "City", "Large city", "Metropolis", "Great metropolis", "Megalopolis"]
    kids.append(m.text("HXCLASSL", 4, (16, 78, 120, 94), "Settlement", 16))
    for i, word in enumerate(classes, 1):
        t = m.text("HXCLASS%d" % i, 4, (120, 78, 300, 94), word, 24)
        t.update(data=2118, udef=i, xc=(18, 0, 0, 0))
        kids.append(t)
    kids += [m.text("HXVICTL", 4, (16, 98, 120, 114), "Victory", 16),
             m.shown("HXVICT", (120, 98, 424, 114), 1996, length=48),
             m.text("HXPLACE2L", 4, (16, 118, 120, 134), "Area", 16),
             m.shown("HXPLACE2", (120, 118, 320, 134), 2167, length=48)]
    # The garrison complex, shown while the player may see it.
    garrison = [m.text("HXGARL", 3, (0, 0, 120, 18), "Garrison", 16)]
    for i, (label, code, udef, fmt) in enumerate([("Value", 1610, 0, 21), ("Price", 1611, 0, 0),
                                                  ("Repair", 1612, 0, 10), ("Stored", 1873, 1, 0),
                                                  ("Level", 1873, 0, 0)]):
        x = 80 * i
        garrison += [m.text("HXGAR%dL" % i, 4, (x, 20, x + 76, 36), label, 16),
                     m.shown("HXGAR%d" % i, (x, 38, x + 76, 54), code, udef=udef, fmt=fmt, xc=HEX_OWNER, length=16)]
    # The garrison shown on demand: the switch keeps its state in the interface's toggle bytes.
    kids += [m.ob(m.OBNULL, "HXGARSHOWN", 0, (16, 140, 424, 196),
                  m.ob(m.OBNULL, "HXGARRISON", 0, (0, 0, 408, 56), *garrison, data=1872),
                  data=TOGGLE_SHOWS, udef=GARRISON_TOGGLE),
             k.toggle("HXGARSWITCH", (324, 118, 424, 138), "Garrison", None, udef=GARRISON_TOGGLE,
                      data=TOGGLE_SELECTED, tip="Show the garrison of the hex.")]
    kids[-1]["action"] = TOGGLE_STORE
    # Our units on the hex (a click centres the map on one and shows its class), and the news
    # placed at the hex under the pointer.
    y = 204
    kids += [m.text("HXUNITSL", 3, (16, y, 216, y + 18), "Units on the hex", 16),
             list_box(k, "HXUNITS", (16, y + 20, 216, y + 140), UNITS_OF_HEX, row="UNI1_LBR"),
             m.text("HXNEWSL", 3, (224, y, 424, y + 18), "News under the pointer", 32),
             list_box(k, "HXNEWS", (224, y + 20, 424, y + 140), NEWS_AT_POINTER)]
    kids[-3]["action"] = UNIT_ROW_ACTION
    # The product clicked in the output table below: our stock of it and the world market's price.
    y += 146
    clicked = (0, 1, 0, OUTPUT_ROW_SLOT)
    kids += [m.shown("HXPICK", (16, y, 140, y + 16), PRODUCT_WORD, xc=clicked, length=24, style_index=3),
             m.text("HXPICKSL", 4, (140, y, 200, y + 16), "Stock", 16),
             m.shown("HXPICKS", (200, y, 290, y + 16), PRODUCT_STOCK, xc=clicked, fmt=10, length=16, just=m.RIGHT),
             m.text("HXPICKPL", 4, (300, y, 360, y + 16), "Price", 16),
             m.shown("HXPICKP", (360, y, 424, y + 16), WORLD_PRICE, xc=clicked, fmt=21, length=16, just=m.RIGHT)]
    # The output table last, across the window: its list fits the window to its numbered rows (a
    # product each, the row layout's obUdef says how many), so the window ends where it ends and
    # its close button stands at the top.
    top = y + 22
    kids += label_row(m, "HXCOL", 16, top, [("Product", 0, 100, m.LEFT), ("Here", 100, 170, m.RIGHT),
                                            ("Uses chosen", 170, 250, m.RIGHT), ("Chosen uses", 250, 330, m.RIGHT),
                                            ("Unit", 336, 372, m.LEFT), ("Today", 372, 408, m.LEFT)])
    bottom = top + 18 + 16 * OUTPUT_ROWS
    products = k.list_box("HXPRODS", (0, top + 18, HEX_POPUP_W, bottom), NUMBERED_ROWS, row=PRODUCT_ROW)
    products.update(action=ACTIONS["output_row"], xc=(0, 0, 0, OUTPUT_ROW_SLOT))
    products["keys"]["ToolTip"] = "Click a product for our stock of it and its price on the world market."
    kids += [products, k.button("POP_HEXOUTX", (HEX_POPUP_W - 96, 28, HEX_POPUP_W - 12, 50), "Close", "close",
                                tip="Close this window.")]
    out.append(("POP_HEXOUT", "The selected hex: its place, marks, settlement class, victory, garrison, our units "
                "there, the news under the pointer, the product clicked and the output by product.",
                k.popup("POP_HEXOUT", (HEX_POPUP_W, bottom), "The selected hex", *kids, close=False)))
    return out


def land_rows(p):
    m = p.m
    # A product of the selected hex's output table, by the row's number.
    # (The row spans the window, as its list does: its columns stand under the table's labels.)
    xc = (18, 99, 0, 0)
    kids = [m.shown("HXPN", (16, 0, 116, 16), 1869, xc=xc, length=24),
            m.shown("HXPH", (116, 0, 186, 16), 1941, xc=xc, fmt=10, length=16, just=m.RIGHT),
            m.shown("HXPI", (186, 0, 266, 16), 1868, xc=xc, fmt=10, length=16, just=m.RIGHT),
            m.shown("HXPO", (266, 0, 346, 16), 1870, xc=xc, fmt=10, length=16, just=m.RIGHT),
            m.shown("HXPU", (352, 0, 390, 16), 1871, xc=xc, length=16)]
    for j, (word, code, tip) in enumerate([("S", 1938, "Short today"), ("M", 1939, "Made today")]):
        t = m.text("HXPF%d" % j, 4, (392 + 14 * j, 0, 404 + 14 * j, 16), word, 4)
        t.update(data=code, xc=xc)
        t["keys"]["ToolTip"] = tip
        kids.append(t)
    p.add(PRODUCT_ROW, "A product of the selected hex's output table: its name, what the hex makes, its inputs "
          "and uses against the chosen product, its unit and today's marks.",
          m.ob(m.OBBOX, PRODUCT_ROW, 2, (0, 0, HEX_POPUP_W, 16), *kids, udef=OUTPUT_ROWS))
    # A facility of the facility list: its state, name, strength, main product and site marks.
    p.row(LAND_ROW, "A row of the land panel's facility list: the facility's state, name, strength and output.",
          p.picture(LAND_ROW + "S", (2, 2, 18, 18), 1524, xc=UNIT_FROM_MODE),
          m.shown(LAND_ROW + "N", (22, 2, 180, 18), 423, xc=UNIT_FROM_MODE, length=32),
          m.shown(LAND_ROW + "W", (180, 2, 260, 18), 126, xc=UNIT_FROM_MODE, length=24),
          m.shown(LAND_ROW + "P", (260, 2, 320, 18), 1905, xc=UNIT_FROM_MODE, fmt=10, length=16, just=m.RIGHT),
          m.shown(LAND_ROW + "U", (324, 2, 372, 18), 1906, xc=UNIT_FROM_MODE, length=16),
          p.picture(LAND_ROW + "B", (376, 2, 392, 18), 1970, xc=UNIT_FROM_MODE))
    # The site groups' heading and a site of each group (the list shows sites as text rows; the
    # row layouts serve a list that asks for laid-out rows).
    p.header_row("LAN1_LB0", "A group heading of the land panel's site list: the number of sites in the group.",
                 m.text("LANLB0T", 4, (6, 2, 200, 18), "Sites", 16),
                 m.shown("LANLB0N", (200, 2, ROW_W - 6, 18), GROUP_COUNT, xc=ID_FROM_MODE, just=m.RIGHT, length=8))
    for g, kind in enumerate(["facility", "base", "open", "other"], 1):
        name = "LAN1_LB%d" % g
        p.row(name, "A %s site of the land panel's site list: its hex, people and marks." % kind,
              m.shown(name + "N", (4, 2, 200, 18), 2254, xc=HEX_FROM_MODE, length=48),
              m.shown(name + "P", (200, 2, 300, 18), 711, xc=HEX_FROM_MODE, fmt=PEOPLE, length=16, just=m.RIGHT),
              dict(m.text(name + "C", 4, (306, 2, 360, 18), "Capital", 16), data=1817, xc=HEX_FROM_MODE),
              dict(m.text(name + "F", 4, (362, 2, ROW_W - 4, 18), "Sites", 16), data=1982, xc=HEX_FROM_MODE))


# ---- Operations ----

# The satellite programme chosen in the operations list (its type by the list's choice).
CHOSEN_PROGRAMME = (0, 28, 0, 0)
PROGRAMME_NAME, PROGRAMME_ORDERED, PROGRAMME_STOCK, PROGRAMME_LAUNCHED, LAUNCH_SWITCH = 1417, 1412, 1406, 1416, 1418
ACT_ORDER_STEP, ACT_LAUNCH = 0x587, 0x58A


def satellite_orders(k, y):
    """The chosen satellite programme's orders: its name, the satellites ordered, in stock and
    launched, a satellite more or fewer ordered, and the launch of those in stock."""
    m = k.m
    w = gs.PAGE_W
    kids = [m.text("OPSSATL", 4, (8, y, 96, y + 16), "Programme", 16),
            m.shown("OPSSATN", (96, y, 200, y + 16), PROGRAMME_NAME, xc=CHOSEN_PROGRAMME, length=32),
            *gs.diplomacy_module().satellite_type(m, 204, y, w - 8, CHOSEN_PROGRAMME)]
    for i, (label, code) in enumerate([("Ordered", PROGRAMME_ORDERED), ("Stock", PROGRAMME_STOCK),
                                       ("Launched", PROGRAMME_LAUNCHED)]):
        x = 8 + 136 * i
        kids += [m.text("OPSSATF%dL" % i, 4, (x, y + 20, x + 70, y + 36), label, 16),
                 m.shown("OPSSATF%d" % i, (x + 70, y + 20, x + 128, y + 36), code, xc=CHOSEN_PROGRAMME, length=12)]
    for i, (label, what, udef, tip) in enumerate([
            ("Order one", ACT_ORDER_STEP, 1, "One more satellite of the programme is built."),
            ("One fewer", ACT_ORDER_STEP, 0, "One satellite fewer is built."),
            ("Launch", ACT_LAUNCH, 0, "The satellites in stock are launched.")]):
        x = 8 + 136 * i
        b = k.button("OPSSAT%d" % i, (x, y + 42, x + 128, y + 64), label, tip=tip, udef=udef, xc=CHOSEN_PROGRAMME)
        b["action"] = what
        if what == ACT_LAUNCH:
            b["data"] = LAUNCH_SWITCH
        kids.append(b)
    return kids


def operations_pages(k):
    m = k.m
    w = gs.PAGE_W
    return [
        gs.page(k, "OPS", 1, "Operations: the area and theatre plans, the theatres, the measuring tool, the "
                "operations page and queue, and the markers, covert units and satellite programmes.",
                k.button("OPSAREA", (8, 8, 136, 30), "Area plan", "area_or_theatre", udef=0,
                         tip="The plan of the selected hex's area."),
                k.button("OPSTHEATRE", (142, 8, 276, 30), "Theatre plan", "area_or_theatre", udef=1,
                         tip="The plan of the selected hex's theatre."),
                opener(k, "OPSTHEATRES", (282, 8, w - 8, 30), "Theatres", "POP_THEATRES",
                       tip="The theatres: a click shows one on the map."),
                k.button("OPSMEASURE", (8, 36, 136, 58), "Measure", "measure",
                         tip="Measure the distance from the selected hex."),
                *satellite_orders(k, 134),
                m.text("OPSLISTL", 4, (8, 206, w - 8, 222), "Groups: map markers, covert units, satellite programmes",
                       64),
                list_box(k, "OPSLIST", (8, 224, w - 8, 396), OPERATIONS_LIST, "list_hex")),
        gs.page(k, "OPS", 2, "Operations: intelligence and the espionage map mode.",
                m.ob(m.OBBOX, "OPSINTEL", 0, (8, 8, w - 8, 200), data=1380),
                k.toggle("OPSESPIONAGE", (8, 210, 240, 234), "Espionage targets", "espionage")),
    ]


THEATRE_ROW = "POP_THEATRES_R"
CHOSEN_THEATRE = (0, 19, 0, 0)  # the theatre chosen in the list or on the map, as the id
CHOSEN_THEATRE_NAME, NATIONS_IN_THEATRE, CAPITAL_IN_CHOSEN_THEATRE = 2149, 2142, 2159
THEATRE_NAME_OF_ID = 2163  # a theatre's name by its number (a row's id)


def operations_popups(k):
    m = k.m
    out = []
    # A theatre row by its id: its name and the four plan settings of our region, each a picture
    # whose tip names its level.
    row = m.ob(m.OBBOX, THEATRE_ROW, 2, (0, 0, 256, 20),
               m.shown(THEATRE_ROW + "T", (4, 2, 126, 18), THEATRE_NAME_OF_ID, xc=ID_FROM_MODE, length=24),
               *[m.ob(m.OBDDBITMAP, "%sS%d" % (THEATRE_ROW, i), 40, (130 + 30 * i, 2, 146 + 30 * i, 18), data=2373,
                      udef=i, xc=ID_FROM_MODE) for i in range(4)],
               flags=m.NOTIFY | m.HOVER)
    row["action"] = act("show_theatre")
    row["xc"] = ID_FROM_MODE
    out.append((THEATRE_ROW, "A row of the theatre list: a click shows the theatre on the map.", row))
    # The theatre chosen in the list: its name, the nations in it and whether our capital is there.
    chosen = [m.text("THNAMEL", 4, (16, 254, 100, 270), "Chosen", 16),
              m.shown("THNAME", (100, 254, 284, 270), CHOSEN_THEATRE_NAME, xc=CHOSEN_THEATRE, length=32)]
    for i, (label, which) in enumerate([("Nations in it", 2), ("Free nations", 0), ("Colonies", 1)]):
        y = 274 + 18 * i
        chosen += [m.text("THNATIONS%dL" % i, 4, (16, y, 200, y + 16), label, 32),
                   m.shown("THNATIONS%d" % i, (200, y, 284, y + 16), NATIONS_IN_THEATRE, udef=which,
                           xc=CHOSEN_THEATRE, just=m.RIGHT, length=8)]
    chosen.append(dict(m.text("THCAPITAL", 4, (16, 328, 284, 344), "Our capital lies in it.", 32),
                       data=CAPITAL_IN_CHOSEN_THEATRE))
    out.append(("POP_THEATRES", "The theatres of the map; a click on one selects and shows it, and tells the "
                "nations in it.",
                k.popup("POP_THEATRES", (300, 390), "Theatres",
                        list_box(k, "THLIST", (16, 36, 284, 226), THEATRE_LIST, row=THEATRE_ROW),
                        m.text("THCHOSENL", 4, (16, 234, 100, 250), "Shown", 16),
                        m.shown("THCHOSEN", (100, 234, 284, 250), 2155, length=32),
                        *chosen)))
    # The plans of the selected hex's area and theatre: each field 0..3 for the local region.
    levels = ["None", "Low", "High", "Full"]
    for name, title, fields in [
            ("POP_BZ", "Area plan", [("Priority", 2230, "area_plan_0"), ("Focus", 2231, "area_plan_1")]),
            ("POP_TH", "Theatre plan", [("Priority", 2232, "theatre_plan_0"), ("Attack", 2233, "theatre_plan_1"),
                                        ("Defence", 2234, "theatre_plan_2"), ("Reserve", 2235, "theatre_plan_3")])]:
        # The theatre of the selected hex by name (the theatre's own name code on the area plan).
        kids = [m.shown(name + "WHERE", (16, 32, 344, 50), 2166 if name == "POP_BZ" else 2155, length=32,
                        style_index=3)]
        for i, (label, code, what) in enumerate(fields):
            y = 58 + 30 * i
            kids += [m.text("%sL%d" % (name, i), 4, (16, y + 3, 110, y + 19), label, 16),
                     choice_group(k, "%sG%d" % (name, i), (110, y, 344, y + 22), levels, data=code, what=what)]
        y = 58 + 30 * len(fields) + 4
        kids += forces_table(k, name, y, area=name == "POP_BZ")
        h = y + 24 + 18 * 6 + 44
        out.append((name, "The plan of the %s of the selected hex for our region: each field from none to full, and "
                    "our forces there by movement type." % title.split()[0].lower(), k.popup(name, (360, h), title,
                                                                                            *kids)))
    return out


# Our units in a theatre or area by movement type: active, in reserve, queued at a complex and
# being built (a code a group, obUdef the movement type), and the share of our forces there (a
# bar against all our forces for a theatre, against the theatre's for an area; obUdef 1 + type).
MOVEMENT_TYPES = ["Land", "Air", "Sea", "Missiles"]
THEATRE_COUNTS, AREA_COUNTS = (2244, 2245, 2246, 2247), (2248, 2249, 2250, 2251)
THEATRE_SHARE, AREA_SHARE = 2252, 2253
THEATRE_FORCES_HERE, AREA_FORCES_HERE = 2243, 2242
THEATRE_CENTRE, AREA_CITY = 2196, 2195


def forces_table(k, name, y, area):
    m = k.m
    counts = AREA_COUNTS if area else THEATRE_COUNTS
    where = "area" if area else "theatre"
    kids = [m.text(name + "FT", 3, (16, y, 200, y + 18), "Our forces here", 16),
            # The area's mark is of the day before: units of ours stood in it yesterday.
            dict(m.text(name + "FHERE", 4, (200, y + 2, 344, y + 18), "here yesterday" if area else "present", 16,
                        m.RIGHT),
                 data=AREA_FORCES_HERE if area else THEATRE_FORCES_HERE)]
    kids += label_row(m, name + "FC", 16, y + 20, [("Active", 60, 110, m.RIGHT), ("Reserve", 110, 160, m.RIGHT),
                                                   ("Queued", 160, 210, m.RIGHT), ("Building", 210, 260, m.RIGHT),
                                                   ("Share", 268, 328, m.LEFT)])
    for t, label in enumerate(MOVEMENT_TYPES):
        top = y + 38 + 18 * t
        kids.append(m.text("%sF%dL" % (name, t), 4, (16, top, 76, top + 16), label, 16))
        kids += [m.shown("%sF%d_%d" % (name, t, g), (76 + 50 * g, top, 126 + 50 * g, top + 16), code, udef=t,
                         just=m.RIGHT, length=8) for g, code in enumerate(counts)]
        kids.append(dict(m.slider("%sF%dS" % (name, t), 21, (284, top + 3, 344, top + 13)),
                         data=AREA_SHARE if area else THEATRE_SHARE, udef=t + 1))
    top = y + 38 + 18 * len(MOVEMENT_TYPES)
    kids.append(dict(m.text(name + "FREF", 4, (16, top, 344, top + 16),
                            "The selected hex is the area's largest city." if area else
                            "The selected hex is the theatre's centre.", 64),
                     data=AREA_CITY if area else THEATRE_CENTRE))
    kids[-1]["keys"]["ToolTip"] = "Shown while the selected hex is the %s's reference hex." % where
    return kids


def operations_rows(p):
    m = p.m
    p.header_row("OPS1_LB1", "A group heading of the operations list: the number in the group.",
                 m.text("OPSLB1T", 4, (6, 2, 200, 18), "Group", 16),
                 m.shown("OPSLB1N", (200, 2, ROW_W - 6, 18), GROUP_COUNT, xc=ID_FROM_MODE, just=m.RIGHT, length=8))
    p.row("OPS1_LB2", "A map marker of the operations list: its hex and the hex's theatre.",
          m.shown("OPSLB2N", (4, 2, 220, 18), 2254, xc=HEX_FROM_MODE, length=48),
          m.shown("OPSLB2T", (224, 2, ROW_W - 4, 18), 2155, xc=HEX_FROM_MODE, length=32))
    p.row("OPS1_LB4", "A covert unit of the operations list: its name and strength.",
          m.shown("OPSLB4N", (4, 2, 260, 18), 423, xc=UNIT_FROM_MODE, length=32),
          m.shown("OPSLB4S", (264, 2, ROW_W - 4, 18), 123, xc=UNIT_FROM_MODE, fmt=12, length=16, just=m.RIGHT))
    # A satellite programme (rows 10, 11 and 12: the three satellite types).
    sat = (0, 99, 0, 0)
    kids = [m.shown("OPSLB5N", (4, 2, 150, 18), 1417, xc=sat, length=32),
            dict(m.text("OPSLB5O", 4, (150, 2, 230, 18), "Open", 16), data=1405, xc=sat),
            dict(m.text("OPSLB5C", 4, (150, 2, 230, 18), "Not yet open", 16), data=1408, xc=sat),
            dict(m.text("OPSLB5U", 4, (232, 2, 300, 18), "In use", 16), data=1415, xc=sat, udef=0),
            dict(m.text("OPSLB5G", 4, (302, 2, ROW_W - 4, 18), "Grid", 16), data=1418, xc=sat)]
    for i, (label, code, fmt) in enumerate([("Ordered", 1412, 0), ("Stock", 1406, 0), ("Launched", 1416, 0),
                                            ("Level", 1407, 10)]):
        x = 4 + 98 * i
        kids += [m.text("OPSLB5L%d" % i, 4, (x, 22, x + 56, 38), label, 16),
                 m.shown("OPSLB5V%d" % i, (x + 56, 22, x + 94, 38), code, xc=sat, fmt=fmt, length=12)]
    for i, (label, code, fmt) in enumerate([("Launch", 1409, 21), ("Days", 1410, 0), ("Base cost", 1411, 21)]):
        x = 4 + 130 * i
        kids += [m.text("OPSLB5M%d" % i, 4, (x, 42, x + 60, 58), label, 16),
                 m.shown("OPSLB5W%d" % i, (x + 60, 42, x + 126, 58), code, xc=sat, fmt=fmt, length=16)]
    kids += [m.text("OPSLB5DL", 4, (4, 62, 90, 78), "Days left", 16),
             m.shown("OPSLB5D", (90, 62, 150, 78), 1413, xc=sat, length=12),
             dict(p.k.slider("OPSLB5S", (156, 64, ROW_W - 4, 76), "research_slider"), action=0, data=1414, xc=sat)]
    p.row("OPS1_LB5", "A satellite programme of the operations list: the type, whether it is open, the "
          "satellites, the launch's cost and days and its progress.", *kids, height=82)
    row = p.out[-1][2]
    row["data"], row["xc"] = 1404, sat


# ---- Defence ----

def defcon_row(k, name, y, values, data=0, what=None, member_data=0):
    """Five DEFCON buttons in a radio group, DEFCON 5 at the left: member i carries values[i], the
    level the group's value names, and is labelled with its DEFCON number."""
    m = k.m
    w = (gs.PAGE_W - 118) // 5
    members = []
    for i, v in enumerate(values):
        b = m.radio_button("%s%d" % (name, i), (w * i, 0, w * i + w - 4, 22), str(5 - i), v)
        b["data"] = member_data
        members.append(b)
    return m.ob(m.OBNULL, name, 0, (110, y, gs.PAGE_W - 8, y + 22), *members, flags=m.GROUP,
                action=act(what) if what else 0, data=data)


DEFENCE_ROW, DEFENCE_HEAD, THEATRE_HEAD, MISSILE_ROW = "DEF1_LBR", "DEF1_LBH", "DEF1_LBT", "DEF2_5_LBR"


def defence_pages(k):
    m = k.m
    w = gs.PAGE_W
    return [
        gs.page(k, "DEF", 1, "Defence: the world's and the nation's readiness, the class box, the selection, and "
                "the defence facilities by group.",
                # DEFCON 5 (peace) to 1 (war), left to right: the world's level lit, and ours, which a
                # click sets (the game keeps it as 0, peace, to 4, war).
                m.text("DEFWORLDL", 4, (8, 10, 110, 26), "World DEFCON", 32),
                defcon_row(k, "DEFWORLD", 6, [5, 4, 3, 2, 1], data=WORLD_DEFCON),
                m.text("DEFOWNL", 4, (8, 36, 110, 52), "Our DEFCON", 32),
                defcon_row(k, "DEFDEFCON", 32, [0, 1, 2, 3, 4], what="defcon", member_data=139),
                m.text("DEFOWNWL", 4, (8, 62, 110, 78), "Standing", 32),
                m.shown("DEFOWN", (110, 62, w - 8, 78), 141),
                m.text("DEFAUTOL", 4, (8, 88, 160, 104), "Military builds", 32),
                m.shown("DEFAUTO", (160, 88, w - 8, 104), gs.display("automation_level"), udef=1),
                list_box(k, "DEFFACLIST", (8, 252, w - 8, 396), DEFENCE_LIST, "list_hex", row=DEFENCE_ROW,
                         header=DEFENCE_HEAD)),
        gs.page(k, "DEF", 2, "Defence: the unit designs that can be built, placed on the map with a pick, and the "
                "openers of the facilities by theatre and the missile designs.",
                k.list_box("DEFDESIGNS", (8, 8, w - 8, 300), gs.display("build_classes"), act="build_class"),
                k.opener("DEFPICK", (8, 288, 136, 310), "Choose a facility", "SEL_FAC$3", "open_beside",
                         tip="The facilities that can be built at the selected hex."),
                opener(k, "DEFBYTHEATRE", (142, 288, 276, 310), "By theatre", "POP_DEFFAC",
                       tip="Our defence facilities by theatre and by the movement filter."),
                opener(k, "DEFMISSILES", (282, 288, w - 8, 310), "Designs", "POP_DEFMIS",
                       tip="The designs we may build and use; in the missile category, the missiles."),
                m.text("DEFSURVEYL", 4, (8, 340, 136, 356), "Chosen class", 16),
                opener(k, "DEFSURVEY", (142, 336, w - 8, 358), "Its facilities", "POP_SURVEY",
                       tip="How many facilities of the chosen class stand, work and wait."),
                # The forces the department's designs and lists are of (beside the training opener).
                forces_choice(k, "DEFFORCES", (142, 364, w - 8, 388))),
    ]


FORCES_SHOWN, ACT_FORCES_CHOICE = 532, 0x214
FORCES_WORD = 728  # "Land units", "Air units", "Sea units", "Missiles" by the forces' number
DESIGNS_WORD = 1847  # the chosen forces' designs ("Missile designs")
IN_MISSILES, OUTSIDE_MISSILES = 2128, 2614  # shown in the missile category, and outside it


def forces_choice(k, name, rect):
    """The forces the defence lists are of: a button each captioned by its forces' word, the forces
    shown lit."""
    g = k.group(name, rect, None, ["", "", "", ""])
    g.update(action=ACT_FORCES_CHOICE, data=FORCES_SHOWN)
    for i, member in enumerate(g["children"]):
        member["keys"]["ToolTip"] = "Show the designs and lists of these forces."
        member["children"][0].update(data=FORCES_WORD, udef=i)
    return g


def defence_popups(k):
    m = k.m
    out = [("POP_DEFFAC", "Our defence facilities grouped by the theatre of their hex, and those of the "
            "units panel's movement filter.",
            k.popup("POP_DEFFAC", (440, 420), "Defence facilities",
                    m.text("DEFFACTL", 3, (16, 32, 424, 50), "By theatre", 16),
                    list_box(k, "DEFFACTH", (16, 52, 424, 200), DEFENCE_BY_THEATRE, "list_hex", row=DEFENCE_ROW,
                             header=THEATRE_HEAD),
                    m.text("DEFFACML", 3, (16, 206, 424, 224), "By the movement filter", 32),
                    list_box(k, "DEFFACMV", (16, 226, 424, 356), DEFENCE_BY_MOVEMENT, "list_hex", row=DEFENCE_ROW,
                             header=DEFENCE_HEAD),
                    # The selected hex when it holds a base of the filter's kind, else the word that none.
                    m.text("DEFFACBL", 4, (16, 360, 136, 376), "Base here", 16),
                    m.shown("DEFFACB", (136, 360, 424, 376), BASE_AT_HEX, length=48))),
           ("POP_DEFMIS", "The missile designs by launch group: those we may build and those we may use.",
            k.popup("POP_DEFMIS", (440, 420), "Missile designs",
                    # The chosen forces' designs ("Missile designs" in the missile category).
                    m.shown("DEFMISBL", (16, 32, 260, 50), DESIGNS_WORD, length=32, style_index=3),
                    # What the list holds: the missiles by launch group, or the chosen forces' designs.
                    dict(m.text("DEFMISBM", 4, (264, 34, 424, 50), "we may build, by group", 24, m.RIGHT),
                         data=IN_MISSILES),
                    dict(m.text("DEFMISBO", 4, (264, 34, 424, 50), "we may build", 24, m.RIGHT),
                         data=OUTSIDE_MISSILES),
                    # Missile designs in the missile category, the others' designs in any other:
                    # each list shows only in its own.
                    list_box(k, "DEFMISB", (16, 52, 424, 200), MISSILES_BUILDABLE, "build_class", row=MISSILE_ROW),
                    list_box(k, "DEFDESB", (16, 52, 424, 200), DESIGNS_BUILDABLE, "build_class", row=MISSILE_ROW),
                    m.text("DEFMISUL", 3, (16, 206, 424, 224), "We may use", 16),
                    list_box(k, "DEFMISU", (16, 226, 424, 376), MISSILES_USABLE, "build_class", row=MISSILE_ROW)))]
    # The survey of the chosen facility class: the counts and the buttons that act on its picks.
    # The class is chosen as the pop-up is set up, kept in the survey's context slot.
    survey = [m.ob(m.OBNULL, "SURVEYSET", 0, (0, 0, 4, 4), data=FACILITY_SURVEY, xc=SURVEY_SLOT)]
    for i, (label, code) in enumerate([("Working", 1247), ("Listed", 1248), ("Being built", 1251),
                                       ("Standing down", 1252)]):
        y = 36 + 20 * i
        survey += [m.text("SURVEYL%d" % i, 4, (16, y, 200, y + 16), label, 24),
                   m.shown("SURVEYV%d" % i, (200, y, 344, y + 16), code, length=8, just=m.RIGHT)]
    for i, (label, what, code) in enumerate([("Out of reserve", "survey_reserve_out", 1254),
                                             ("Into reserve", "survey_reserve_in", 1255),
                                             ("Build one", "survey_build", 1256),
                                             ("Stand down one", "survey_stand_down_working", 1257),
                                             ("Stop a building", "survey_stand_down_building", 1258)]):
        x, y = 16 + 168 * (i % 2), 124 + 28 * (i // 2)
        b = button(k, "SURVEYB%d" % i, (x, y, x + 160, y + 22), label, what, data=code)
        b["xc"] = SURVEY_SLOT
        survey.append(b)
    out.append(("POP_SURVEY", "The facilities of the chosen class: how many work, are listed, are being built and "
                "stand down, and the buttons that act on one of them.",
                k.popup("POP_SURVEY", (360, 250), "Facilities of the class", *survey)))
    return out


def defence_rows(p):
    m = p.m
    p.row("DEF1_LB2_ALL", "The summary row of the defence lists, over their groups.",
          m.text("DEFALLT", 4, (4, 2, ROW_W - 4, 18), "Groups: units' hosts, bases, other sites", 64))
    p.header_row(DEFENCE_HEAD, "A group heading of the defence lists: the number of facilities in the group.",
                 m.text("DEFLBHT", 4, (6, 2, 200, 18), "Group", 16),
                 m.shown("DEFLBHN", (200, 2, ROW_W - 6, 18), GROUP_COUNT, xc=ID_FROM_MODE, just=m.RIGHT, length=8))
    p.header_row(THEATRE_HEAD, "A theatre heading of the defence list by theatre: the facilities in the theatre.",
                 m.text("DEFLBTT", 4, (6, 2, 200, 18), "Theatre", 16),
                 m.shown("DEFLBTN", (200, 2, ROW_W - 6, 18), GROUP_COUNT, xc=ID_FROM_MODE, just=m.RIGHT, length=8))
    p.row(DEFENCE_ROW, "A facility of the defence lists: its state, name, strength and build marks.",
          p.picture(DEFENCE_ROW + "S", (2, 2, 18, 18), 1524, xc=UNIT_FROM_MODE),
          m.shown(DEFENCE_ROW + "N", (22, 2, 220, 18), 423, xc=UNIT_FROM_MODE, length=32),
          m.shown(DEFENCE_ROW + "P", (224, 2, 300, 18), 123, xc=UNIT_FROM_MODE, fmt=12, length=16, just=m.RIGHT),
          dict(m.text(DEFENCE_ROW + "H", 4, (306, 2, ROW_W - 24, 18), "Building", 16), data=1971, xc=UNIT_FROM_MODE),
          p.picture(DEFENCE_ROW + "B", (ROW_W - 20, 2, ROW_W - 4, 18), 1970, xc=UNIT_FROM_MODE))
    p.header_row("DEF2_5_LB1", "A group heading of the design and facility class lists (a launch group, a site "
                 "group): the classes in the group.",
                 m.text("DEF25LB1T", 4, (6, 2, 200, 18), "Group", 16),
                 m.shown("DEF25LB1N", (200, 2, ROW_W - 6, 18), GROUP_COUNT, xc=ID_FROM_MODE, just=m.RIGHT, length=8))
    p.row(MISSILE_ROW, "A missile design of the missile lists: its name and price.",
          m.shown("DEF25LBRN", (4, 2, 260, 18), 424, xc=ID_FROM_MODE, length=32),
          m.shown("DEF25LBRP", (264, 2, ROW_W - 4, 18), 1759, xc=ID_FROM_MODE, fmt=21, length=16, just=m.RIGHT))


# ---- Wiring ----

def land_quick_panel(p, w):
    """The department's quick panel of the land and its people: the land area, the population and
    the mark of its change since yesterday (shown while it moved, lit when it fell)."""
    from demo_layouts import state_figures
    m = p.m
    half = (w - 8) // 2
    p.sub("LAN1_Q1", "A quick panel of the department: land and people.", (w, 52), "Land and people",
          *p.figure("LAN1_Q1F0", 4, 30, half - 8, "Area", gs.display("land_area"), fmt=35, split=(half - 8) // 2),
          *p.figure("LAN1_Q1F1", 4 + half, 30, half - 64, "People", POPULATION, fmt=PEOPLE, split=(half - 8) // 2),
          state_figures.trend_mark(m, "LAN1_Q1F1M", (w - 62, 30, w - 8, 46), POPULATION_TREND))


def popups(k):
    return land_popups(k) + operations_popups(k) + defence_popups(k) + [resource_fields_popup(k)]


# ---- The map editor's resource fields ----

RESOURCE_FIELDS = 8


def resource_fields_popup(k):
    """The eight resource fields: each one's level on the selected hex, and the button that clears
    it on every hex of the map."""
    m = k.m
    kids = [m.text("MEFIELDNOTE", 4, (16, 32, 344, 48), "Level on the selected hex", 32)]
    for f in range(RESOURCE_FIELDS):
        y = 54 + 26 * f
        kids += [m.text("MEFIELDL%d" % f, 4, (16, y + 3, 90, y + 19), "Field %d" % (f + 1), 16),
                 dict(m.slider("MEFIELDS%d" % f, 21, (90, y + 4, 210, y + 18)), data=119, udef=f),
                 button(k, "MEFIELDC%d" % f, (220, y, 344, y + 22), "Clear everywhere", "clear_resource_field",
                        udef=f, tip="Field %d set to nothing on every hex of the map." % (f + 1))]
    return ("POP_MEFIELDS", "The map editor's resource fields: their levels on the selected hex, and a field "
            "cleared on every hex.", k.popup("POP_MEFIELDS", (360, 100 + 26 * RESOURCE_FIELDS), "Resource fields",
                                             *kids))


def extend_editor(k, hexes):
    """The map editor's hex box opens the resource fields."""
    x0, y0, x1, y1 = hexes["rect"]
    hexes["rect"] = (x0, y0, x1, y1 + 28)
    hexes["children"].append(opener(k, "MEFIELDS", (4, y1 - y0, x1 - x0 - 4, y1 - y0 + 22), "Resource fields",
                                    "POP_MEFIELDS", tip="The resource fields, and a field cleared everywhere."))


def mark_map_menus(k, entries):
    """The map's hex menus: the hex plan menu says whether the hex has an owner, the facility menu
    asks for the new site's hex while one is being placed (both codes lay the menu's lists out)."""
    m = k.m
    for name, code, word in [("POPUPMENUMAPH", 2000, "Owned"), ("POPUPMENUMAPF", 1943, "New site")]:
        root = next(entry[2] for entry in entries if entry[0] == name)
        t = m.text(name + "_MARK", 4, (120, 2, 200, 18), word, 16, m.RIGHT)
        t.update(data=code, flags=m.CLICK_THROUGH)
        root["children"].append(t)


BOND_ROW = "TRE_BOND_R"


def bond_rows(p):
    m = p.m
    p.row(BOND_ROW, "A bond of the treasury's bond list: its rate, what it still owes and when it falls due.",
          m.shown(BOND_ROW + "R", (4, 2, 90, 18), 941, xc=ID_FROM_MODE, fmt=11, length=12),
          m.shown(BOND_ROW + "A", (90, 2, 220, 18), 942, xc=ID_FROM_MODE, fmt=21, length=16, just=m.RIGHT),
          m.shown(BOND_ROW + "D", (240, 2, 340, 18), 943, xc=ID_FROM_MODE, length=16),
          dict(m.text(BOND_ROW + "P", 4, (344, 2, ROW_W - 4, 18), "Repayable", 16), data=939, xc=ID_FROM_MODE))


def code_pages(p):
    bond_rows(p)
    land_rows(p)
    operations_rows(p)
    defence_rows(p)


def add_holders(p, layouts, find):
    """The holders of these departments' pages: the map panel beside the markers, the land tab on
    the links page, the operations page on the plans page, the
    selection frame on the intelligence page, the class box and the category's build panel on the
    readiness page."""
    m = p.m
    w = gs.PAGE_W
    # Below the choice of the page it shows.
    find(layouts, "LAN2_2")["children"].append(p.holder("LANMAPPANEL", (8, 192, w - 8, 392), 158))
    find(layouts, "LAN2_3")["children"].append(p.holder("LANTAB", (8, 72, w - 8, 392), 2662))
    find(layouts, "OPS2_1")["children"].append(p.holder("OPSPAGE", (8, 64, w - 8, 128), 1579, xc=(0, 28, 0, 0)))
    # The treasury's bonds page lists our bonds: the chosen one is the one its Repay button repays
    # (the list keeps it in the context slot the button reads).
    find(layouts, "TRE2_3")["children"] += [
        m.text("TREBONDSL", 3, (8, 124, w - 8, 142), "Our bonds", 16),
        *label_row(m, "TREBONDC", 8, 144, [("Rate", 4, 90, m.LEFT), ("Owed", 90, 220, m.RIGHT),
                                           ("Due", 240, 340, m.LEFT)]),
        list_box(p.k, "TREBONDS", (8, 162, w - 8, 300), BOND_LIST, "list_row", row=BOND_ROW)]
    find(layouts, "OPS2_2")["children"].append(p.holder("OPSSELFRAME", (8, 244, w - 8, 308), 2458))
    find(layouts, "DEF2_1")["children"] += [p.holder("DEFCLASSBOX", (8, 112, w - 8, 176), 2020),
                                            p.holder("DEFQUEUE", (8, 180, w - 8, 244), 2459)]
