"""The units department's own layouts: its pages (the selection's figures and our forces' list on
the first, the order settings on the second, the units panel and the groups on the third), the
rows and group headings of its unit lists, the forces pop-up with the general unit lists, and the
unit design pop-up's sheet of the design's figures.

tools/demo_layouts/game_screens.py takes the pages (units_pages) and pop-ups (popups) from here,
tools/demo_layouts/code_pages.py the rows, headings and design sheets (code_pages) and the
holders the pages carry (add_holders). The list fillers find the unit-group row by name
(UNI1_LB2); the other rows and headings are named by their lists."""

from demo_layouts import game_screens as gs

ROW_W, ROW_H = 396, 20

# Context operands (region, value, hex, slot).
ID_FROM_MODE = (0, 99, 0, 0)        # a list row: the row's id
UNIT_FROM_MODE = (0, 89, 0, 0)      # a list row: the unit the row's id names
PANEL_UNIT = (0, 8, 0, 0)           # the unit picked in a unit list of the panels
POPUP_CLASS = (0, 1, 0, 8)          # the design a unit pop-up was opened on (context slot 8)

# Display codes.
SUMMARIZE = 1751                    # the selection's figures computed afresh each refresh
UNITS_PANEL, FORCES_LIST, UNIT_LIST = 2010, 818, 976
TRANSPORT_LIST, BRANCH_LIST, SPECIAL_LIST, LAUNCH_STOCK = 1015, 1056, 2005, 937
REGION_UNITS, CATEGORY_UNITS, REGION_UNITS_2, RESERVE_CARGO, HEX_UNITS = 2380, 2381, 2382, 2383, 2572
UNIT_CARGO, BUILDING_LIST, UNITS_ON_HEX = 1094, 565, 177
GROUP_COUNT = 892
DATA_SHEET, MOVEMENT_BOX = 498, 596

# Action codes.
ACTIONS = {
    "forces_row": 0x332, "panel_rows": 0x7DA, "row_unit": 0x648,
    "centre_show_class": 0x62D, "centre_select": 0x6DC, "show_row_missile": 0x6F3,
    "disband": 0x26C, "cancel_disband": 0x26D, "hold": 0x26F, "release": 0x270, "disband_all": 0x271,
    "standard_mission": 0x274, "activate": 0x2A5, "add_panel_rows": 0x7B8, "add_build_rows": 0x7BA,
    "select_group": 0x764, "dissolve_group": 0x765, "form_group": 0x767, "ungroup": 0x768,
    "movement_filter": 0x852, "unload_rows": 0x50B, "mission_a": 0x652, "mission_b": 0x653,
    "return_rows": 0x6CA, "rows_to_base": 0x653, "rows_to_own_base": 0x652, "add_and_open": 0x65B, "hold_fire": 0x5CD, "design_mark": 0x6E5,
    "open_centred": 0x00C, "order_panel_flag": 0x68A, "select_alone": 0x551,
    "initiative": 0x5CB, "loss_tolerance": 0x5D7,
    "call_up_listed": 0x402, "reserve_row_class": 0x3A7, "cargo_row_class": 0x664, "arm_team": 0x8DD,
    "disband_rows": 0x26E, "standard_rows": 0x656, "chosen_action": 0xA48, "chosen_to_base": 0x6CB,
    "chosen_to_own_base": 0x6CC, "drop_down": 0x010,
    # The department lists whose header tabs switch what their rows stand for.
    "defence_row": 0x32A, "land_row": 0x32B, "research_row": 0x32D, "operations_row": 0x330,
    "product_row": 0x369, "go_to_row_hex": 0x056, "project_design": 0x774,
}

# The context slot our forces' list keeps its chosen row in: the buttons under it act on the row
# by the list's open tab.
FORCES_SLOT = 61
FORCES_ROW = (0, 8, 0, FORCES_SLOT)  # the unit picked in the list; the slot's first value
# Shown while the forces list's reserve is open (dimmed while it is empty).
RESERVE_OPEN = 1026
# Shown by the forces list's open tab and choice: the picked (dimmed while nothing is chosen) or
# the active tab; the picked tab with a unit chosen; the chosen unit not held or held; the active
# tab (dimmed while it lists nothing); something chosen.
ON_PICKED_TAB, ON_ACTIVE_TAB, PICKED_CHOSEN, NOT_HELD, HELD, ACTIVE_TAB_LISTED = 620, 622, 621, 623, 624, 625
CHOSEN_IN_FORCES, SOMETHING_CHOSEN = 2137, 594

# Row and heading layouts.
UNIT_ROW, UNIT_HEAD, GROUP_ROW = "UNI1_LBR", "UNI1_LBH", "UNI1_LB2"
KIND_HEAD, CATEGORY_HEAD = "UNI1_LBK", "UNI1_LBC"


def act(name):
    return ACTIONS[name]


def list_box(k, name, rect, code, what=None, row=UNIT_ROW, header=None, xc=None):
    lb = k.list_box(name, rect, code, row=row, header=header)
    if what:
        lb["action"] = act(what)
    if xc:
        lb["xc"] = xc
    return lb


def button(k, name, rect, label, what, udef=0, tip=None, xc=None):
    b = k.button(name, rect, label, tip=tip, udef=udef, xc=xc)
    b["action"] = act(what)
    return b


def gated(m, name, rect, label, code, xc=None, udef=0, length=32):
    """A label that a state code shows or hides (and lights)."""
    t = m.text(name, 4, rect, label, length)
    t.update(data=code, xc=xc, udef=udef)
    return t


def picture(m, name, rect, code, xc=None, udef=0):
    return m.ob(m.OBDDBITMAP, name, 40, rect, data=code, xc=xc, udef=udef)


def figure(m, name, x, y, w, label, code, xc=None, fmt=0, udef=0, split=None):
    cut = split or w // 2
    return [m.text(name + "L", 4, (x, y, x + cut, y + 16), label, 32),
            m.shown(name, (x + cut, y, x + w, y + 16), code, udef=udef, xc=xc, fmt=fmt, length=32)]


def unit_slider(k, name, rect, code, xc=PANEL_UNIT):
    s = k.m.slider(name, 21, rect)
    s.update(data=code, xc=xc)
    return s


# ---- The department's pages ----

def picked_unit(k, prefix, x, y, w, extra=False):
    """The figures of the unit picked in a unit list: its name and label, strength against its
    full size, readiness, supplies and state; a line or two each, in two columns."""
    m = k.m
    half = (w - 8) // 2
    right = x + half + 8
    u = PANEL_UNIT
    kids = [
        m.shown(prefix + "NAME", (x, y, x + half, y + 16), 788, xc=u, length=48),
        m.shown(prefix + "LABEL", (right, y, x + w, y + 16), 425, xc=u, length=48),
        *figure(m, prefix + "STR", x, y + 20, half, "Strength", 465, xc=u, fmt=10),
        *figure(m, prefix + "FULL", right, y + 20, half, "Full size", 464, xc=u, fmt=10),
        m.text(prefix + "READYL", 4, (x, y + 40, x + half // 2, y + 56), "Readiness", 32),
        unit_slider(k, prefix + "READY", (x + half // 2, y + 42, x + half, y + 54), 1775),
        m.text(prefix + "QUALL", 4, (right, y + 40, right + half // 2, y + 56), "Training", 32),
        unit_slider(k, prefix + "QUAL", (right + half // 2, y + 42, x + w, y + 54), 658),
        *figure(m, prefix + "SUP", x, y + 60, half, "Supplies", 469, xc=u, fmt=10),
        *figure(m, prefix + "FUEL", right, y + 60, half, "Fuel", 467, xc=u, fmt=10),
        *figure(m, prefix + "MIS", x, y + 80, half, "Mission", 782, xc=u, split=56),
        *figure(m, prefix + "WGT", right, y + 80, half, "Weight", 1774, xc=u, fmt=10),
    ]
    for kid in kids:
        if kid["name"] == prefix + "MISL":
            kid.update(data=2123, xc=u)
    if extra:
        q = half // 2
        kids += [
            *figure(m, prefix + "RES", x, y + 100, half, "Reserve stock", 493, xc=u, fmt=10),
            *figure(m, prefix + "SHARE", right, y + 100, half, "Supply share", 495, xc=u, fmt=12),
            *figure(m, prefix + "QLTY", x, y + 120, half, "Quality", 491, xc=u, fmt=10),
            *figure(m, prefix + "CARGO", right, y + 120, half, "Cargo places", 471, xc=u, fmt=10),
            *figure(m, prefix + "HOST", x, y + 140, half, "Hosted", 473, xc=u),
            *figure(m, prefix + "CHG", right, y + 140, half, "Order changes", 450, xc=u),
            m.text(prefix + "EQL", 4, (x, y + 160, x + q, y + 176), "Equipment", 32),
            unit_slider(k, prefix + "EQ", (x + q, y + 162, x + half, y + 174), 452),
            m.text(prefix + "FORTL", 4, (right, y + 160, right + q, y + 176), "Dug in", 32),
            unit_slider(k, prefix + "FORT", (right + q, y + 162, x + w, y + 174), 669),
            m.text(prefix + "BUILTL", 4, (x, y + 180, x + q, y + 196), "Built", 32),
            unit_slider(k, prefix + "BUILT", (x + q, y + 182, x + half, y + 194), 576),
            dict(k.toggle(prefix + "FIRE", (right, y + 178, x + w, y + 198), "Hold fire", "order_flag_800",
                          tip="The unit holds its fire."), action=act("hold_fire"), data=1485, xc=u),
        ]
        # Labels that go with the unit.
        for kid in kids:
            code = {prefix + "RESL": 1618, prefix + "QLTYL": 1619, prefix + "HOSTL": 1621,
                    prefix + "CARGOL": 1622, prefix + "CHGL": 1627, prefix + "SHAREL": 1860,
                    prefix + "EQL": 1976, prefix + "FORTL": 1977, prefix + "BUILTL": 1978}.get(kid["name"])
            if code:
                kid.update(data=code, xc=u)
        marks = [("Automatic", 1924), ("Holds fire", 1925), ("Asked to hold", 1947), ("Asked to go", 1948),
                 ("Fire held", 1949), ("Airborne", 2494), ("Not standing down", 2598), ("Base crowded", 2673),
                 ("Too large to carry", 2674), ("Counts as a facility", 2566), ("Selected", 2654),
                 ("Takes inputs", 1877)]
        for i, (label, code) in enumerate(marks):
            mx = x + (w // 4) * (i % 4)
            my = y + 202 + 16 * (i // 4)
            kids.append(gated(m, "%sMK%d" % (prefix, i), (mx, my, mx + w // 4 - 4, my + 16), label, code, xc=u))
    # Shown while a unit is picked: without one the sheet would show a design's full size and
    # sliders standing at their ends.
    if extra:
        # The pending order's flags, the work held, the strength buttons.
        flags = ["Kept in reserve", "Release asked", "Standing down", "Work held"]
        for i, label in enumerate(flags):
            kids.append(gated(m, "%sOF%d" % (prefix, i), (x + (w // 4) * i, y + 254, x + (w // 4) * (i + 1) - 4,
                                                          y + 270), label, 2526, xc=u, udef=i))
        kids += [picture(m, prefix + "HELD", (x, y + 274, x + 16, y + 290), 2527, xc=u),
                 gated(m, prefix + "WEAK", (x + 20, y + 274, x + half, y + 290), "Below full strength", 2651, xc=u),
                 gated(m, prefix + "WHOLE", (right, y + 274, x + w, y + 290), "At full strength", 2651, xc=u,
                       udef=1),
                 m.text(prefix + "CARGOLL", 4, (x, y + 294, x + w - 110, y + 310), "What it carries (double-click: the design)",
                        48),
                 m.text(prefix + "GRPL", 4, (x + w - 106, y + 294, x + w - 50, y + 310), "Group", 16),
                 m.shown(prefix + "GRP", (x + w - 48, y + 294, x + w, y + 310), 1958, xc=u, length=8),
                 list_box(k, prefix + "CARGOLIST", (x, y + 312, x + w, y + 372), UNIT_CARGO, "cargo_row_class", xc=u,
                          row=None)]
    box = m.ob(m.OBNULL, prefix + "SHEET", 0, (x, y, x + w, y + (376 if extra else 96)), data=1616, xc=u)
    for kid in kids:
        x0, y0, x1, y1 = kid["rect"]
        kid["rect"] = (x0 - x, y0 - y, x1 - x, y1 - y)
    box["children"] = kids
    return [box]


def extend_game_root(k, root):
    """The game screen's selection box sits below the department panel, clear of its foot, and
    keeps the selection's figures fresh while it shows."""
    m = k.m
    box = gs.find(root, "SELBOX")
    x0, _, x1, _ = box["rect"]
    top = gs.PANEL_RECT[3] + 4
    box["rect"] = (x0, top, x1, top + 162)
    box["children"].insert(0, m.ob(m.OBNULL, "SELSUM", 0, (0, 0, 4, 4), data=SUMMARIZE))


def units_pages(k):
    m = k.m
    w = gs.PAGE_W
    half = (w - 24) // 2
    # The selection's figures, computed afresh before they are shown.
    rows = [m.ob(m.OBNULL, "UNISUM", 0, (0, 0, 4, 4), data=SUMMARIZE)]
    for i, (label, code, fmt, col, line) in enumerate([
            ("Units", "selection_count", 0, 0, 0), ("Strength", "total_strength", 10, 1, 0),
            ("Readiness", "readiness", 12, 0, 1), ("Mission", "common_mission", 0, 1, 1), ("Manpower", None, 10, 0, 2)]):
        x, y = 8 + (half + 8) * col, 6 + 18 * line
        rows += [m.text("UNIL%d" % i, 4, (x, y, x + 80, y + 16), label, 16),
                 m.shown("UNIV%d" % i, (x + 80, y, x + half, y + 16), gs.display(code) if code else 1476, fmt=fmt)]
    selection = [
        *rows,
        # Shown only while units are selected.
        gated(m, "UNISELON", (8 + half + 8, 42, w - 8, 58), "Units selected", 1896),
        # Shown while a selection stands.
        *[dict(k.button("UNISIM%d" % v, (8 + 134 * v, 62, 136 + 134 * v, 84), label, "select_similar", udef=v),
               data=code) for v, (label, code) in enumerate([("Clear", 1981), ("Same class", 2007),
                                                             ("Same kind", 2014)])],
        gated(m, "UNISELOFF", (8 + half + 8, 42, w - 8, 58), "No units selected", 2006),
        m.text("UNIFILTERL", 4, (8, 92, 80, 108), "Keep only", 32),
        k.group("UNIFILTER", (80, 88, w - 8, 110), "movement_filter", ["All", "Land", "Air", "Sea", "Subs"]),
        k.button("UNICANCEL", (8, 114, 200, 136), "Cancel orders", "cancel_orders", xc=(0, 8, 0, 0)),
        k.button("UNIHOLD", (208, 114, 400, 136), "Hold ground", "order_selection", udef=46,
                 tip="The selected units hold their ground; the selection is then released."),
        # Our forces: the selection's units, the active ones, the reserve and the groups, each
        # under its heading; a unit picked shows below.
        list_box(k, "UNIFORCES", (8, 142, w - 8, 222), FORCES_LIST, "forces_row", header=UNIT_HEAD,
                 xc=(0, 0, 0, FORCES_SLOT)),
        *forces_row_controls(k, 224, w - 8),
        # The group chosen under the list's groups heading.
        button(k, "UNIGRPCALL", (8, 256, 136, 276), "Call the group", "select_group", xc=(0, 0, 0, FORCES_SLOT),
               tip="The units of the group chosen in the list join the selection."),
        button(k, "UNIGRPEND", (144, 256, 272, 276), "Dissolve it", "dissolve_group", xc=(0, 0, 0, FORCES_SLOT),
               tip="The group chosen in the list is dissolved; its units stay."),
        button(k, "UNICALLRES", (280, 256, w - 8, 276), "Call up reserve", "call_up_listed",
               tip="Every unit listed under the open Reserves heading is called up."),
        *picked_unit(k, "UNIP", 8, 280, w - 16),
        k.opener("UNIMORE", (8, 380, 136, 400), "All forces...", "POP_FORCES", "open_centred",
                 tip="Every unit list: by region, category, hex, transport and the reserve's cargo."),
        k.opener("UNIDETAIL", (144, 380, 272, 400), "Unit details...", "POP_UNITINFO", "open_centred",
                 tip="Everything about the unit picked in the list."),
        button(k, "UNIADDSEL", (280, 380, w - 8, 400), "Add to selection", "add_panel_rows",
               tip="The units picked in the list join the selection."),
    ]
    groups = [
        # The units panel: the selection's units while units are selected, else the unit groups.
        gated(m, "UNIPANELN", (8, 0, w - 8, 14), "No selection: our units. Pick some on the map or call a group.",
              1753, length=80),
        gated(m, "UNIPANELS", (8, 0, w - 8, 14), "The selected units: a click keeps only the units picked.", 1888,
              length=80),
        # A row chosen is the unit the panels show (a double-click shows its design); the
        # selection changes only by the buttons, so that a refresh that gives the rows back their
        # marks never makes a selection the player dropped.
        list_box(k, "UNIPANEL", (8, 16, w - 8, 120), UNITS_PANEL, "centre_show_class"),
        *[b for g in range(1, 5) for b in (
            k.button("UNIGRP%d" % g, (8, 100 + 26 * g, 136, 122 + 26 * g), "Group %d" % g, "select_group", udef=g),
            k.button("UNIADD%d" % g, (144, 100 + 26 * g, 272, 122 + 26 * g), "Add %d" % g, "add_group", udef=g),
            k.button("UNIMAKE%d" % g, (280, 100 + 26 * g, w - 8, 122 + 26 * g), "Form %d" % g,
                     "make_group", udef=g))],
        button(k, "UNIFORM", (8, 230, 136, 252), "New group", "form_group",
               tip="The selected units form a group of the next free number."),
        button(k, "UNIUNGROUP", (144, 230, 272, 252), "Leave groups", "ungroup",
               tip="The selected units leave their groups."),
        k.opener("UNIRENAME", (280, 230, w - 8, 252), "Name group...", "POP_GROUPNAME", "open_centred"),
        # The units chosen in the panel sent back: to the nearest base, or to one of our own.
        button(k, "UNIROWBASE", (8, 256, 136, 278), "Back to base", "rows_to_base",
               tip="The units chosen in the panel return to the nearest base."),
        button(k, "UNIROWOWN", (144, 256, 272, 278), "To our bases", "rows_to_own_base",
               tip="The units chosen in the panel return to the nearest of our own bases."),
        *picked_unit(k, "UNIQ", 8, 282, w - 16),
        dict(button(k, "UNIROWCANCEL", (8, 378, 96, 398), "Cancel", "return_rows",
                    tip="The units chosen in the panel drop their mission."), data=1738, xc=(0, 1, 0, 0)),
        *panel_row_controls(k, 100, 378, w - 8),
    ]
    return [
        gs.page(k, "UNI", 1, "Units: the selection's figures, the similar-unit picks, the movement filter, our "
                "forces by group and the unit picked in the list.", *selection),
        gs.page(k, "UNI", 2, "Units: the order settings of the selection, and the picked unit's data sheet and the "
                "designs of the movement filter's kind below them.", *orders_page(k)),
        gs.page(k, "UNI", 3, "Units: the units panel (the selection's units, or the unit groups), the groups' "
                "buttons and the unit picked in the panel.", *groups),
    ]


def forces_row_controls(k, y, x1):
    """Under our forces' list: what the open tab's chosen row takes (the first two buttons read the
    tab: the picked units' tab cancels the unit's orders or sends it back to base, the active and
    reserve tabs add it to the selection or call it up, the groups' tab calls or dissolves the
    group), the picked and active units disbanded, the reserve's chosen units sent on their
    standard mission; a note while the reserve is open."""
    m = k.m
    step = (x1 - 8) // 4
    specs = [
        ("UNIROWA", "Stop or select", "chosen_action", 0, FORCES_ROW,
         "Picked units: the chosen unit's orders are cancelled. Active or reserve: it joins the selection. "
         "Groups: the group is called."),
        ("UNIROWB", "Back or call up", "chosen_action", 1, FORCES_ROW,
         "Picked or active units: the chosen unit returns to base. Reserve: it is called up. "
         "Groups: the group is dissolved."),
        ("UNIROWDIS", "Disband", "disband_rows", 0, None,
         "The picked or active units chosen in the list are disbanded."),
        ("UNIROWSTD", "Standard mission", "standard_rows", 0, None,
         "The reserve units chosen in the list take their standard mission."),
    ]
    out = [button(k, name, (8 + step * i, y + 14, 8 + step * (i + 1) - 4, y + 30), label, what, udef=udef, xc=xc,
                  tip=tip) for i, (name, label, what, udef, xc, tip) in enumerate(specs)]
    out.append(gated(m, "UNIRESOPEN", (8, y, x1, y + 14), "Reserve open: its chosen units take the orders below",
                     RESERVE_OPEN, length=64))
    return out


def panel_row_controls(k, x0, y, x1):
    """Controls on the units panel's chosen row: its unit's requests, loading and standing."""
    m = k.m
    row = (0, 1, 0, 0)  # the panel's chosen row
    step = (x1 - x0) // 5
    specs = [("UNIRQ1", "Hold", 2002, "hold"), ("UNIRQ2", "Release", 2003, "release"),
             ("UNILOADS", "Loads", 1933, None), ("UNISTAYS", "Stays", 1934, None),
             ("UNIROWGO", "Disband", 1740, "disband")]
    out = []
    for i, (name, label, code, what) in enumerate(specs):
        b = k.toggle(name, (x0 + step * i, y, x0 + step * (i + 1) - 4, y + 20), label, "order_flag_800")
        b.update(action=act(what) if what else 0, data=code, xc=row)
        out.append(b)
    return out


def orders_page(k):
    """The order settings of the selection: its switches, its speed, initiative and loss tolerance
    (each group lit at the selection's common setting), the order a map click gives and its
    distance; the picked unit's data sheet and the designs of the movement filter's kind lie
    between them (code_pages.py)."""
    m = k.m
    w = gs.PAGE_W
    auto = k.toggle("UNIAUTO", (248, 8, w - 8, 32), "Automatic", "order_flag_800",
                    tip="The selected units act on their own.")
    auto.update(action=act("order_panel_flag"), data=1674)

    def setting(name, y, label, what, labels, words):
        """A radio group whose members are captioned by the setting's word list."""
        g = k.group(name, (88, y, w - 8, y + 22), "order_option_0", labels)
        if what:
            g["action"] = act(what)
        for i, member in enumerate(g["children"] if words else []):
            member["children"][0].update(data=words, udef=i)
        return [m.text(name + "L", 4, (8, y + 3, 84, y + 19), label, 16), g]

    return [
        k.toggle("UNIFLAG1", (8, 8, 240, 32), "Keep formation", "order_flag_800"),
        k.toggle("UNIFLAG2", (8, 36, 240, 60), "Avoid combat", "order_flag_4000"),
        auto,
        # The selection's initiative and loss tolerance as pictures.
        m.text("UNIINIPL", 4, (248, 40, 340, 56), "Initiative", 16),
        picture(m, "UNIINIP", (340, 40, 356, 56), 1483),
        picture(m, "UNILOSP", (360, 40, 376, 56), 1495),
        *setting("UNIOPT", 64, "Speed", None, ["Slow", "Normal", "Fast", "Flank"], 1482),
        *setting("UNIINI", 90, "Initiative", "initiative", ["Hold fire", "Defensive", "Engage", "Aggressive"], 1481),
        *setting("UNILOS", 116, "Losses", "loss_tolerance", ["Break off", "Some", "Heavy", "To the end"], None),
        # The order a map click gives, and its distance.
        m.text("UNIDISTL", 4, (8, 312, 120, 328), "To the target", 32),
        m.shown("UNIDIST", (120, 312, 200, 328), 1920, length=12),
        m.text("UNIVIEWL", 4, (208, 312, 320, 328), "Pointer at", 32),
        m.shown("UNIVIEW", (320, 312, w - 8, 328), 1922, length=12),
        picture(m, "UNIORD2P", (8, 328, 24, 344), 2174, udef=251),
        m.shown("UNIORD2N", (28, 328, 200, 344), 2177, udef=251, length=32),
        gated(m, "UNIMAPORD", (208, 328, w - 8, 344), "Orders go to the map", 175),
        m.text("UNICONL", 4, (8, 344, 70, 360), "Contact", 16),
        *[m.shown("UNICONW%d" % i, (72 + 44 * i, 344, 114 + 44 * i, 360), 1492, udef=i, length=12) for i in range(3)],
        picture(m, "UNIORDP", (208, 344, 224, 360), 1931, udef=46),
        m.shown("UNIORDN", (228, 344, w - 8, 360), 1930, udef=46, length=32),
        gated(m, "UNIBARLESS", (8, 360, 200, 376), "Title bar hidden", 2019),
        gated(m, "UNIMAPLINE", (208, 360, w - 8, 376), "Order line: given on the map", 1650, udef=251),
        # The selection's loss tolerance as a picture, and the words of the next and last steps.
        m.text("UNILOSL", 4, (8, 376, 110, 392), "Losses: from", 16),
        m.shown("UNILOSW", (110, 376, 250, 392), 1811, udef=0, length=24),
        m.shown("UNILOSX", (254, 376, w - 8, 392), 1812, length=24),
    ]


# ---- The forces pop-up ----

def forces_popup(k):
    m = k.m
    w, h = 760, 640
    col = (w - 48) // 2
    x2 = 16 + col + 16
    lists = [
        m.text("FORREGL", 4, (16, 32, 16 + col, 48), "Our units by group", 32),
        list_box(k, "FORREGION", (16, 50, 16 + col, 172), REGION_UNITS, "centre_select", header=UNIT_HEAD),
        m.text("FORCATL", 4, (x2, 32, w - 16, 48), "By branch", 32),
        list_box(k, "FORCATEGORY", (x2, 50, w - 16, 172), CATEGORY_UNITS, "centre_select", header=CATEGORY_HEAD),
        m.text("FORALLL", 4, (16, 178, 16 + col, 194), "Every unit, by kind (double-click: the design)", 48),
        list_box(k, "FORALL", (16, 196, 16 + col, 318), UNIT_LIST, "centre_show_class", header=KIND_HEAD),
        m.text("FORCARRYL", 4, (x2, 178, w - 16, 194), "Transports for the unit chosen (a click selects)", 48),
        list_box(k, "FORCARRY", (x2, 196, w - 16, 318), TRANSPORT_LIST, "panel_rows", header=KIND_HEAD),
        m.text("FORSPECL", 4, (16, 324, 16 + col, 340), "Units on their own (double-click: go there)", 48),
        list_box(k, "FORSPECIAL", (16, 342, 16 + col, 444), REGION_UNITS_2, "centre_select", header=KIND_HEAD),
        m.text("FORSTOCKL", 4, (x2, 324, w - 16, 340), "Launch stock (double-click: the missile)", 48),
        list_box(k, "FORSTOCK", (x2, 342, w - 16, 444), LAUNCH_STOCK, "show_row_missile", header=CATEGORY_HEAD),
        m.text("FORBUILDL", 4, (16, 450, 16 + col, 466), "In production", 32),
        list_box(k, "FORBUILD", (16, 468, 16 + col, 560), BRANCH_LIST, "centre_select", header=KIND_HEAD),
        m.text("FORHEXL", 4, (x2, 450, w - 16, 466), "Units on the selected hex (a click picks one)", 48),
        list_box(k, "FORHEX", (x2, 468, w - 16, 560), HEX_UNITS, "row_unit", header=KIND_HEAD),
    ]
    # The buttons on the units chosen in our forces' list (on the Units page, context slot
    # FORCES_SLOT), each shown by that list's open tab and what is chosen: Hold or Release by the
    # chosen unit's hold mark, Disband (greyed while nothing is chosen) on the picked and on the
    # active units, Keep them on the picked units chosen, Disband all on the active tab.
    forces = (0, 0, 0, FORCES_SLOT)
    chosen_unit = (0, 1, 0, FORCES_SLOT)
    hold_release = m.ob(m.OBNULL, "FORROWHOLD", 0, (16, 570, 136, 594),
                        button(k, "FORHOLD", (0, 0, 120, 24), "Hold", "hold", xc=chosen_unit,
                               tip="The units chosen in our forces' list hold where they are."),
                        button(k, "FORRELEASE", (0, 0, 120, 24), "Release", "release", xc=chosen_unit,
                               tip="The units chosen are free to act again."),
                        data=CHOSEN_IN_FORCES, xc=forces)
    hold_release["children"][0]["data"] = NOT_HELD
    hold_release["children"][1]["data"] = HELD
    buttons = [
        hold_release,
        dict(button(k, "FORDISBAND", (272, 570, 392, 594), "Disband", "disband", xc=forces,
                    tip="Disband the picked units chosen in our forces' list."), data=ON_PICKED_TAB),
        dict(button(k, "FORDISACTIVE", (272, 570, 392, 594), "Disband", "disband_rows", xc=forces,
                    tip="Disband the active units chosen in our forces' list."), data=ON_ACTIVE_TAB),
        dict(button(k, "FORKEEP", (400, 570, 520, 594), "Keep them", "cancel_disband", xc=forces,
                    tip="Take back the disbanding of the picked units chosen."), data=PICKED_CHOSEN),
        # The reserve's buttons, shown while units are chosen in our forces' list.
        m.ob(m.OBNULL, "FORRESERVE", 0, (16, 604, 392, 628),
             button(k, "FORACTIVATE", (0, 0, 120, 24), "Call up", "activate",
                    tip="The reserve units picked are called up."),
             button(k, "FORSTANDARD", (128, 0, 248, 24), "Standard mission", "standard_mission",
                    tip="The reserve units picked take their standard mission."),
             button(k, "FORADDRES", (256, 0, 376, 24), "Select reserve", "add_build_rows",
                    tip="The reserve units picked join the selection."),
             data=SOMETHING_CHOSEN, xc=forces),
        dict(button(k, "FORDISALL", (400, 604, 520, 628), "Disband all", "disband_all", xc=forces,
                    tip="Disband every active unit of our forces' list."), data=ACTIVE_TAB_LISTED),
        k.opener("FORRAREOPEN", (528, 570, 648, 594), "Special units...", "POP_RAREUNITS", "open_centred",
                 tip="The special units, in a list of their own."),
        k.opener("FORKEYOPEN", (528, 604, 648, 628), "Key...", "POP_UNITKEY", "open_centred",
                 tip="The words and symbols of the unit lists."),
        k.opener("FORTRAINOPEN", (656, 570, 744, 594), "Teams...", "POP_UNITTEAMS", "open_centred",
                 tip="The training of teams: what each course gives, how long it lasts and what it costs."),
    ]
    return ("POP_FORCES", "Our forces: the unit lists by group, category, transport, launch stock, "
            "production and hex, and the buttons that act on the units picked.",
            k.popup("POP_FORCES", (w, h), "Our forces", *lists, *buttons))


def unit_popup(k):
    m = k.m
    w, h = 460, 526
    return ("POP_UNITINFO", "The unit picked in a unit list: its figures, stocks, state and marks; its hold-fire "
            "switch.",
            k.popup("POP_UNITINFO", (w, h), "The unit",
                    *picked_unit(k, "UNIINF", 16, 34, w - 32, extra=True),
                    # The units chosen in the forces list (or the units panel) sent back.
                    button(k, "UNIINFBASE", (16, h - 110, 150, h - 88), "Back to base", "chosen_to_base",
                           tip="The units chosen in the forces list return to the nearest base."),
                    button(k, "UNIINFOWN", (158, h - 110, 300, h - 88), "To our bases", "chosen_to_own_base",
                           tip="The units chosen in the forces list return to the nearest of our own bases."),
                    button(k, "UNIINFADD", (16, h - 84, 150, h - 62), "Add to selection", "add_and_open",
                           xc=PANEL_UNIT, tip="The unit joins the selection; the units panel shows it."),
                    button(k, "UNIINFONLY", (158, h - 84, 300, h - 62), "Select it alone", "select_alone",
                           xc=PANEL_UNIT, tip="The unit alone becomes the selection."),
                    gated(m, "UNIINFSET", (16, h - 46, 150, h - 30), "Picked in a list", 1854),
                    gated(m, "UNIINFMIS", (154, h - 46, 300, h - 30), "On a mission", 1856),
                    gated(m, "UNIINFPANEL", (16, h - 28, 150, h - 12), "Picked in the panel", 1980, xc=PANEL_UNIT),
                    gated(m, "UNIINFROW", (154, h - 28, 300, h - 12), "A panel row chosen", 1853, xc=(0, 1, 0, 0)),
                    gated(m, "UNIINFLOW", (304, h - 46, w - 16, h - 30), "Panel's unit under size", 1739,
                          xc=(0, 1, 0, 0)),
                    gated(m, "UNIINFFAC", (304, h - 28, w - 110, h - 12), "Picked on the map", 737, xc=PANEL_UNIT)))


def special_popup(k):
    """The special units, and every nation's units on the selected hex that we see: the special
    list stacks the pop-up's lists by their rows."""
    m = k.m
    return ("POP_RAREUNITS", "The special units of our forces, by kind, and the units we see on the selected hex; a "
            "double-click goes to the unit.",
            k.popup("POP_RAREUNITS", (440, 600), "Special units",
                    list_box(k, "SPECLIST", (16, 34, 424, 180), SPECIAL_LIST, "centre_select", header=KIND_HEAD),
                    m.text("SPECHEXL", 4, (16, 186, 424, 202), "Every unit seen on the selected hex", 48),
                    list_box(k, "SPECHEX", (16, 204, 424, 310), UNITS_ON_HEX, "centre_select"),
                    m.text("SPECBUILDL", 4, (16, 316, 424, 332), "Being built on the selected hex", 48),
                    list_box(k, "SPECBUILD", (16, 334, 424, 430), BUILDING_LIST, "centre_select", header=KIND_HEAD),
                    m.text("SPECRESL", 4, (16, 436, 424, 452), "The reserve's holding (double-click: the design)", 56),
                    list_box(k, "SPECRES", (16, 454, 424, 556), RESERVE_CARGO, "reserve_row_class")))


def key_popup(k):
    """The words and symbols the unit lists use: the kinds, the branches, the complexes, the build,
    operations and selection words, and the symbols of the picked facilities and classes."""
    m = k.m
    w, h = 600, 360
    kids = [m.text("KEYKINDT", 3, (16, 32, 290, 50), "Kinds", 16),
            m.text("KEYBRT", 3, (304, 32, w - 16, 50), "Branches", 16)]
    frames = [778, 787, 797, 798, 874, 1067, 1186, 1272, 1309, 1988]
    for i in range(5):
        y = 54 + 18 * i
        kids += [picture(m, "KEYKP%d" % i, (16, y, 32, y + 16), frames[i], udef=i),
                 m.shown("KEYKA%d" % i, (36, y, 90, y + 16), 557, udef=i, length=8),
                 m.shown("KEYKS%d" % i, (94, y, 190, y + 16), 556, udef=i, length=24),
                 m.shown("KEYKU%d" % i, (194, y, 290, y + 16), 707, udef=i, length=24)]
    for i in range(4):
        y = 54 + 18 * i
        kids += [picture(m, "KEYBP%d" % i, (304, y, 320, y + 16), 538, udef=i + 1),
                 m.shown("KEYBU%d" % i, (324, y, 440, y + 16), 749, udef=i, length=24),
                 m.shown("KEYBB%d" % i, (444, y, w - 16, y + 16), 746, udef=i, length=32)]
    kids += [m.text("KEYCPXT", 3, (16, 150, 290, 168), "Complexes", 16),
             m.text("KEYWT", 3, (304, 150, w - 16, 168), "Operations and picks", 32)]
    for i in range(4):
        y = 172 + 18 * i
        kids += [picture(m, "KEYCP%d" % i, (16, y, 32, y + 16), 708, udef=i),
                 picture(m, "KEYCF%d" % i, (36, y, 52, y + 16), frames[5 + i], udef=i),
                 m.shown("KEYCW%d" % i, (56, y, 290, y + 16), 706, udef=i, length=32),
                 m.shown("KEYOW%d" % i, (304, y, 440, y + 16), 779, udef=i, length=24),
                 m.shown("KEYSW%d" % i, (444, y, w - 16, y + 16), 721, udef=i, length=24)]
    y = 250
    kids += [m.text("KEYSYMT", 3, (16, y, w - 16, y + 18), "Symbols", 16),
             gated(m, "KEYHEXL", (16, y + 22, 200, y + 38), "Facilities of the selected hex", 521, udef=1),
             picture(m, "KEYHEX", (204, y + 22, 220, y + 38), 712),
             m.text("KEYFIXL", 4, (304, y + 22, 440, y + 38), "Covert team", 32),
             picture(m, "KEYFIX", (444, y + 22, 460, y + 38), 775),
             m.text("KEYSELL", 4, (16, y + 42, 200, y + 58), "The selection's design", 32),
             picture(m, "KEYSEL", (204, y + 42, 220, y + 58), 2629, udef=1),
             picture(m, "KEYLAST", (224, y + 42, 240, y + 58), frames[9], udef=1),
             m.text("KEYBRANCHL", 4, (304, y + 42, 440, y + 58), "Building branch", 32),
             picture(m, "KEYBRANCH", (444, y + 42, 460, y + 58), 1776),
             m.shown("KEYPLAT", (464, y + 42, w - 16, y + 58), 1754, length=24)]
    return ("POP_UNITKEY", "The words and symbols of the unit lists: kinds, branches, complexes, the build, "
            "operations and selection words, and the symbols of a hex's facilities and the selection.",
            k.popup("POP_UNITKEY", (w, h), "Key to the unit lists", *kids))


# The training courses: the display codes of a course read its row as the id less 50.
TEAM_ID_BASE = 50
TEAM_ROWS = range(1, 9)
COURSE_NAME, COURSE_GAIN, COURSE_DAYS, COURSE_COST = 522, 2178, 2179, 2187
TEAM_NEEDS_NOTHING, TEAM_NEEDS_SELECTION = 2575, 2269


def teams_popup(k):
    """The courses of the teams: for each, what it adds, how many days it takes and its whole cost,
    and the button that sends a team to the next hex clicked (lit while it is armed, dimmed while
    the agents it needs are busy or, for the selection's course, while no unit is selected)."""
    m = k.m
    w = 600
    kids = [m.text("TEAMHL0", 4, (16, 32, 220, 48), "Course", 16),
            m.text("TEAMHL1", 4, (220, 32, 300, 48), "Adds", 16, m.RIGHT),
            m.text("TEAMHL2", 4, (300, 32, 380, 48), "Days", 16, m.RIGHT),
            m.text("TEAMHL3", 4, (380, 32, 470, 48), "Cost", 16, m.RIGHT)]
    for n, row in enumerate(TEAM_ROWS):
        y = 52 + 26 * n
        team = TEAM_ID_BASE + row
        first = n == 0
        kids += [m.shown("TEAM%dN" % row, (16, y + 3, 220, y + 19), COURSE_NAME, udef=row, length=48),
                 m.shown("TEAM%dG" % row, (220, y + 3, 300, y + 19), COURSE_GAIN, udef=team, fmt=10, just=m.RIGHT),
                 m.shown("TEAM%dD" % row, (300, y + 3, 380, y + 19), COURSE_DAYS, udef=team, fmt=26, just=m.RIGHT),
                 m.shown("TEAM%dC" % row, (380, y + 3, 470, y + 19), COURSE_COST, udef=team, fmt=21, just=m.RIGHT),
                 dict(k.toggle("TEAM%dGO" % row, (478, y, w - 16, y + 22), "With them" if first else "Send",
                               "order_flag_800",
                               tip="The selected units' team goes to the next hex clicked." if first else
                               "A team goes to the next hex clicked."),
                      action=act("arm_team"), data=TEAM_NEEDS_SELECTION if first else TEAM_NEEDS_NOTHING,
                      udef=team)]
    h = 52 + 26 * len(TEAM_ROWS) + 44
    return ("POP_UNITTEAMS", "The training courses of the teams: what each adds, its days and cost, and the "
            "button that sends a team to the next hex clicked.",
            k.popup("POP_UNITTEAMS", (w, h), "Teams and courses", *kids))


def popups(k):
    return [forces_popup(k), unit_popup(k), special_popup(k), key_popup(k), teams_popup(k)]


# ---- Rows and headings ----

def unit_rows(p):
    m = p.m
    u = UNIT_FROM_MODE
    # The name moves in a step under its carrier (its obUdef is where it stands otherwise).
    name = m.ob(m.OBNULL, UNIT_ROW + "IND", 0, (22, 0, 264, ROW_H),
                m.shown(UNIT_ROW + "N", (0, 2, 242, 18), 795, xc=u, length=48),
                data=1625, xc=u, udef=22)
    p.row(UNIT_ROW, "A unit of the unit lists: its kind, name (lit when it awaits the player), group, mission, "
          "strength and state.",
          picture(m, UNIT_ROW + "K", (2, 2, 18, 18), 796, xc=u),
          name,
          picture(m, UNIT_ROW + "M", (268, 2, 284, 18), 781, xc=u),
          m.shown(UNIT_ROW + "S", (286, 2, 340, 18), 790, xc=u, length=12, just=m.RIGHT),
          picture(m, UNIT_ROW + "T", (344, 2, 360, 18), 792, xc=u),
          picture(m, UNIT_ROW + "W", (362, 2, 378, 18), 2341, xc=u),
          picture(m, UNIT_ROW + "Q", (380, 2, 394, 18), 2582, xc=u))
    p.header_row(UNIT_HEAD, "A group heading of the unit lists: the group's picture and name and the number of "
                 "units in it.",
                 picture(m, UNIT_HEAD + "P", (2, 2, 18, 18), 794, xc=ID_FROM_MODE),
                 m.shown(UNIT_HEAD + "T", (22, 2, 200, 18), 793, xc=ID_FROM_MODE, length=32),
                 m.shown(UNIT_HEAD + "N", (200, 2, ROW_W - 6, 18), GROUP_COUNT, xc=ID_FROM_MODE, just=m.RIGHT,
                         length=8))
    for name, code, what in [(KIND_HEAD, 555, "kind"), (CATEGORY_HEAD, 536, "branch")]:
        p.header_row(name, "A %s heading of the unit lists: its name and the number of units in it." % what,
                     m.shown(name + "T", (6, 2, 200, 18), code, xc=ID_FROM_MODE, length=32),
                     m.shown(name + "N", (200, 2, ROW_W - 6, 18), GROUP_COUNT, xc=ID_FROM_MODE, just=m.RIGHT,
                             length=8))
    g = ID_FROM_MODE
    p.row(GROUP_ROW, "A unit group of the unit lists: its label and what it holds.",
          picture(m, GROUP_ROW + "C", (2, 2, 18, 18), 789, xc=g),
          m.shown(GROUP_ROW + "N", (22, 2, ROW_W - 4, 18), 791, xc=g, length=48))


# ---- The unit design pop-up's sheet ----

def design_sheet(p, prefix, x, y, w):
    """Every figure of the design the pop-up shows (context slot 8), in two columns."""
    m = p.m
    c = POPUP_CLASS
    rows = [("Kind", 429, 0), ("Short", 430, 0), ("Branch", 437, 0), ("Unit word", 438, 0),
            ("Movement", 434, 0), ("Type", 435, 0), ("Specialty", 436, 0), ("Initiative", 443, 0),
            ("Price", 447, 21), ("Full price", 463, 21), ("Army price", 1874, 21), ("Army build cost", 1875, 21),
            ("Personnel", 310, 0), ("Upkeep a year", 315, 21), ("Weight", 448, 10), ("Carried weight", 451, 10),
            ("Supply room", 468, 10), ("Cargo room", 470, 10), ("Lift", 492, 10), ("Endurance", 494, 10),
            ("Signature", 474, 0), ("Carrier places", 1876, 0), ("Weapon range", 506, 0), ("Upkeep divisor", 127, 10),
            ("Needs", 209, 0), ("Also needs", 209, 0), ("Built kind", 1882, 0), ("Capacity", 1863, 0),
            ("Class", 285, 0), ("In use", 729, 0), ("Upkeep of built", 730, 21), ("Full", 464, 10),
            ("Abbreviation", 431, 0), ("Branch short", 439, 0), ("First research", 1758, 0),
            ("Second research", 1758, 0), ("Cost to research", 1761, 21), ("Cost to build", 1761, 21),
            ("Value", 128, 10), ("Base's value", 129, 10), ("Base upkeep here", 130, 10), ("Base divisor here", 178, 10),
            ("Design", 2427, 0), ("Covert teams", 2440, 0), ("Built in", 432, 0)]
    second = {"Also needs": 1, "Second research": 1, "Cost to build": 1, "Base's value": 1}
    kids = []
    half = (w - 8) // 2
    per = (len(rows) + 1) // 2
    for i, (label, code, fmt) in enumerate(rows):
        cx = x + (half + 8) * (i // per)
        cy = y + 16 * (i % per)
        udef = second.get(label, 0)
        kids += figure(m, "%sF%02d" % (prefix, i), cx, cy, half, label, code, xc=c, fmt=fmt, udef=udef)
    cy = y + 16 * per + 6
    # The statistics of the design's kind: the stat's picture, value and range.
    for s in range(4):
        sx = x + (w // 4) * s
        kids += [picture(m, "%sSP%d" % (prefix, s), (sx, cy, sx + 16, cy + 16), 1771, xc=c, udef=s),
                 m.shown("%sSV%d" % (prefix, s), (sx + 18, cy, sx + 70, cy + 16), 1772, xc=c, udef=s, length=16),
                 m.shown("%sSR%d" % (prefix, s), (sx + 72, cy, sx + w // 4 - 4, cy + 16), 1773, xc=c, udef=s,
                         length=16)]
    cy += 20
    # The capability icons, the platform types it carries and its marks.
    for s in range(8):
        kids.append(picture(m, "%sCAP%d" % (prefix, s), (x + 20 * s, cy, x + 20 * s + 16, cy + 16), 500, xc=c, udef=s))
    for s in range(5):
        kids.append(picture(m, "%sPLT%d" % (prefix, s), (x + 170 + 20 * s, cy, x + 186 + 20 * s, cy + 16), 1654,
                            xc=c, udef=s))
    icons = [(428, 0), (462, 0), (796, 0), (401, 0), (410, 0), (1652, 0), (1653, 0), (1765, 0)]
    for s, (code, udef) in enumerate(icons):
        kids.append(picture(m, "%sIC%d" % (prefix, s), (x + 280 + 20 * s, cy, x + 296 + 20 * s, cy + 16), code,
                            xc=c, udef=udef))
    cy += 20
    # Attack and defence ratings as sliders, the first entry of each; the design's mark.
    q = w // 4
    for i, (label, code) in enumerate([("Attack", 479), ("Defence", 481)]):
        sx = x + 2 * q * i
        kids += [m.text("%sRL%d" % (prefix, i), 4, (sx, cy, sx + q - 4, cy + 16), label, 16),
                 dict(m.slider("%sRS%d" % (prefix, i), 21, (sx + q, cy + 2, sx + 2 * q - 8, cy + 14)), data=code,
                      xc=c)]
    cy += 20
    for i in range(3):
        sx = x + q * i
        kids.append(m.shown("%sFAV%d" % (prefix, i), (sx, cy, sx + q - 4, cy + 16), 1766, udef=i, length=24))
    kids += [gated(m, "%sSTATT" % prefix, (x + 3 * q, cy, x + w, cy + 16), "Statistics", 497, udef=0),
             gated(m, "%sSTATN" % prefix, (x, cy + 16, x + q - 4, cy + 32), "Rating", 1883, udef=1),
             picture(m, "%sRATE" % prefix, (x + q, cy + 16, x + q + 16, cy + 32), 2493, xc=c, udef=-1),
             gated(m, "%sDESIGNS" % prefix, (x + q + 20, cy + 16, x + 2 * q - 4, cy + 32), "Designs", 2138, xc=c),
             gated(m, "%sACTIVE" % prefix, (x + 2 * q, cy + 16, x + w, cy + 32), "Class in service", 2447, xc=c)]
    cy += 36
    marks = [("Hosts units", 402), ("Coastal", 408), ("Carries cargo", 409), ("Special", 407),
             ("Newer design", 1762), ("Upgrade buildable", 1764), ("Land kind", 1767), ("Takes inputs", 2042),
             ("Builds kind", 1881), ("Design shown", 507), ("Not a covert team", 2655)]
    for s, (label, code) in enumerate(marks):
        mx = x + (w // 4) * (s % 4)
        my = cy + 16 * (s // 4)
        kids.append(gated(m, "%sMK%02d" % (prefix, s), (mx, my, mx + w // 4 - 4, my + 16), label, code, xc=c,
                          udef=1 if code == 1767 else 0))
    return kids, cy + 16 * ((len(marks) + 3) // 4)


def code_pages(p):
    unit_rows(p)
    design_mark_rows(p)


# ---- What the unit family adds to other departments' lists ----

# The tabbed lists of the department pages, by page and name: the action that reads the list's
# open tab and what its rows stand for.
TABBED_LISTS = [("DEF2_1", "DEFFACLIST", "defence_row"), ("POP_LANSITES", "LANSITES", "land_row"),
                ("RES2_2", "RESPANEL", "research_row"), ("OPS2_1", "OPSLIST", "operations_row"),
                ("PRO2_2", "PROPANEL", "product_row")]

# The research project rows' display codes: the project's kind as a picture, its progress, its
# state.
TECH_PROJECT, DESIGN_PROJECT, PROJECT_PROGRESS = 211, 212, 213
PROJECT_WAITING, PROJECT_HELD, PROJECT_OPEN, PROJECT_NOT_QUEUED = 215, 216, 217, 222
TECH_TEXT = 223                     # the text of the technology chosen in the research panel


def tabbed_lists(m, layouts, find):
    """The department lists with tabs act by the open tab: the defence list's facilities, the
    site list's hexes, the research projects, the operations' markers, units and programmes, the
    production panel's products; a double click on one of our markers goes to its hex. The chosen
    technology's text shows under the research page's technology list."""
    for page, name, what in TABBED_LISTS:
        lb = gs.find(find(layouts, page), name)
        assert lb, name
        lb["action"] = act(what)
    # The research page's technology list gives two lines at its foot to the chosen technology's text.
    techs_page = find(layouts, "RES2_2")
    techs = gs.find(techs_page, "RESTECHS")
    x0, y0, x1, y1 = techs["rect"]
    techs["rect"] = (x0, y0, x1, y1 - 34)
    techs_page["children"].append(m.ob(m.OBWORDLIST_TYPE, "RESTECHTEXT", 23, (x0, y1 - 32, x1, y1), data=TECH_TEXT))
    markers = gs.find(find(layouts, "LAN2_2"), "LANMARKERS")
    markers["action"] = act("go_to_row_hex")
    markers["keys"]["ToolTip"] = "Our map markers: a double click goes to the marker's hex."


def project_rows(p, names):
    """A research project row shows its kind (a technology's category, a design's kind), its
    progress while it runs, its days while it is open, and holds or resumes it by its state; a
    design project's button shows the design."""
    m = p.m
    row_id = ID_FROM_MODE
    for name in names:
        row = p.page(name)
        kids = {kid["name"]: kid for kid in row["children"]}
        prefix = name.replace("_", "")
        kids[prefix + "N"]["rect"] = (22, 2, 118, 18)
        kids[prefix + "S"]["rect"] = (164, 2, 236, 18)
        days = kids[prefix + "D"]
        x0, y0, x1, y1 = days["rect"]
        days["rect"] = (0, 0, x1 - x0, y1 - y0)
        hold = kids[prefix + "H"]
        hold["data"] = PROJECT_WAITING
        resume = dict(hold, name=prefix + "R", data=PROJECT_HELD,
                      children=[dict(hold["children"][0], keys=dict(hold["children"][0]["keys"], teText="Go on"))]
                      if hold["children"] else [])
        resume["keys"] = dict(hold["keys"], ToolTip="Let the held project go on.")
        design = p.k.button(prefix + "DES", (120, 1, 162, 19), "Design", tip="The design the project develops.",
                            xc=row_id, data=DESIGN_PROJECT)
        design["action"] = act("project_design")
        progress = m.slider(prefix + "P", 21, (0, 3, 46, 11))
        progress.update(data=PROJECT_PROGRESS, xc=row_id)
        row["children"] = [
            picture(m, prefix + "KT", (2, 2, 18, 18), TECH_PROJECT, xc=row_id),
            picture(m, prefix + "KD", (2, 2, 18, 18), DESIGN_PROJECT, xc=row_id),
            kids[prefix + "N"], design, kids[prefix + "S"],
            m.ob(m.OBNULL, prefix + "PRUN", 0, (238, 2, 284, 18), progress, data=PROJECT_NOT_QUEUED, xc=row_id),
            m.ob(m.OBNULL, prefix + "OPEN", 0, (x0, y0, x1, y1), days, data=PROJECT_OPEN, xc=row_id),
            hold, resume]


# The design marks a player gives a design: favourite, unmarked, excluded (the rows' numbers).
MARK_ROW = "UNI_MARK_R"
DESIGN_MARK_WORD = 1766


def design_mark_rows(p):
    m = p.m
    caption = m.shown(MARK_ROW + "T", (4, 2, 136, 18), DESIGN_MARK_WORD, xc=ID_FROM_MODE, length=32)
    caption["flags"] |= m.CLICK_THROUGH
    root = m.ob(m.OBBOX, MARK_ROW, 2, (0, 0, 140, 20), caption, flags=m.NOTIFY | m.HOVER | m.KEEP_UDEF, udef=3)
    p.add(MARK_ROW, "A row of the design mark drop-down: favourite, unmarked or excluded, by the row's number.",
          root)


def design_mark_opener(k, rect):
    """The unit design pop-up's drop-down of the design's mark: the row chosen marks the design the
    pop-up shows (its context slot 8)."""
    o = k.opener("UNITMARK", rect, "Mark the design...", MARK_ROW, "drop_down",
                 tip="Mark the design a favourite, or exclude it from the builds offered.")
    o.update(data=act("design_mark"), xc=POPUP_CLASS)
    return o


def add_holders(p, layouts, find):
    """The unit design pop-up: its first line names the design, its class pages and the sheet of
    its figures beside them speak of the design the pop-up was opened on; the missile pop-up's
    class pages too."""
    m = p.m
    unit = find(layouts, "POP_UNIT")
    gs.find(unit, "UNITCLASS").update(data=424, xc=POPUP_CLASS)
    _, _, w, _ = unit["rect"]
    sheet_w = 420
    wide = w + sheet_w + 16
    sheet, bottom = design_sheet(p, "UNS", w, 58, sheet_w)
    h = bottom + 4 + 64 + 40
    unit["rect"] = (0, 0, wide, h)
    gs.find(unit, "POP_UNITTITLEBAR")["rect"] = (0, 0, wide, 26)
    gs.find(unit, "POP_UNITTITLE")["rect"] = (0, 2, wide, 26)
    gs.find(unit, "POP_UNITX")["rect"] = (wide - 96, h - 32, wide - 12, h - 8)
    unit["children"] += [
        m.text("UNITSHEETT", 3, (w, 36, wide - 176, 54), "The design's figures", 32),
        design_mark_opener(p.k, (wide - 170, 34, wide - 16, 54)),
        *sheet,
        p.holder("UNITDATASHEET", (w, bottom + 4, wide - 16, bottom + 68), DATA_SHEET, xc=POPUP_CLASS),
    ]
    # The class pages by obUdef: figures, prices, ranges. (The fourth, the production panel's
    # page of the class picked there, speaks of another class than the pop-up's.)
    for base in ("POP_UNIT", "POP_MIS"):
        root = find(layouts, base)
        root["children"] = [child for child in root["children"] if child.get("data") != 1750 or child["udef"] < 3]
        for child in root["children"]:
            if child.get("data") == 1750:
                child["xc"] = POPUP_CLASS
    # Other departments' lists and rows.
    tabbed_lists(m, layouts, find)
    project_rows(p, ["RES1_LB1", "RES1_LB2"])
