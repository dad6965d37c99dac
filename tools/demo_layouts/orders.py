"""The orders of the unit selection and of the unit in focus, its cargo and transport, and the map
tools: the windows a player opens from the game screen's order buttons (at its left, under the
screen buttons), the minimap of the map panel, and what the map's own menus need.

POP_ORD      the orders the selection may take (a click orders it to the selected hex), the order a
             right click gives, the focus unit's status lines, figures and state buttons;
POP_ORDSET   the selection's order settings, target categories and the defaults kept for the next
             units, and the settings of the next map marker;
POP_TRANSP   the focus unit's cargo and the units of the selected hex put on transport missions,
             unit groups formed under a new name, the command unit;
POP_MAPTOOL  the map action modes, placements, markers and the selected hex's facilities.

game_screens.py adds the buttons (extend_game_root) and the windows (popups); code_pages.py lets
the minimap attach itself (minimap_panel)."""

from demo_layouts import game_screens as gs

# Context operands (region, value, hex, slot).
FOCUS_UNIT = (0, 8, 0, 0)           # the unit the unit panels show
PICKED_CLASS = (0, 4, 0, 0)         # the class picked in a panel
ROW_UNIT = (0, 89, 0, 0)            # a row: the unit its id names
# Context slots of this family's lists: the list keeps its chosen row as the slot's first value,
# which the buttons beside it read (value selector 1) or act on (the slot's list).
ORDER_SLOT, HERE_SLOT, CARGO_SLOT, MARKER_SLOT = 62, 63, 64, 65
CHOSEN_ORDER = (0, 1, 0, ORDER_SLOT)
HERE_ROW = (0, 1, 0, HERE_SLOT)
CARGO_ROW = (0, 1, 0, CARGO_SLOT)
MARKER_ROW = (0, 1, 0, MARKER_SLOT)

# Action codes of this family.
A = {
    "order_from_list": 0x762, "order_at_selected": 0x80C, "order_at_pointer": 0x80D,
    "choose_order": 0x41A, "choose_map_order": 0x880, "cancel_unit_orders": 0x740,
    "unit_class": 0x745, "design_class": 0x774, "marker_mode": 0x73B, "place_class": 0x73F,
    "order_target": 0x787, "standard_mission": 0x78C, "target_check": 0x78D, "option_check": 0x78E,
    "return_rows": 0x7B9, "ready_missiles": 0x7BB, "keep_reserve_rows": 0x7D2, "repeat_rows": 0x7D3,
    "centre_row_unit": 0x7DA, "centre_row_unit2": 0xA0C,
    "flag_800": 0x41B, "flag_4000": 0x41C, "flag_20000000": 0x41D, "flag_10000": 0x4DD, "option_7": 0x41E, "option_7b": 0x5D5, "option_1": 0x429,
    "option_bit": 0x41F, "settings_shown": 0x422, "keep_defaults": 0x423, "make_group_named": 0x485,
    "reserve_rows": 0x402, "keep_movement": 0x852, "unload_rows": 0x50B, "order_at_pointer_hex": 0x5C7,
    "board_slot": 0x4AD, "board_slot_attach": 0x4B9, "board_carrier": 0x4A8, "board_carrier_once": 0x4A9,
    "board_any": 0x4AA, "all_carrier": 0x4AB, "all_carrier_once": 0x4AC,
    "transport_board": 0x950, "transport_board_all": 0x951, "transport_board_one": 0x952,
    "transport_board2": 0x953, "transport_carry": 0x954, "transport_carry_all": 0x955,
    "send_one": 0x956, "send": 0x957, "order_flag": 0x9DE, "hold": 0x9DF, "disband": 0x9E0,
    "command_unit": 0xA15, "list_view_unit": 0xA48, "row_facility": 0xA67,
    "row_class": 0x3A6, "row_class2": 0x3A7, "row_class3": 0x664,
    "marker_setting_0": 0x543, "marker_setting_1": 0x544, "marker_setting_2": 0x545, "marker_setting_3": 0x546,
    "pin": 0x54E, "tip_subject": 0x59E, "player_capital": 0x5C1,
    "marker_off": 0x73D, "stand_down_complex": 0x75C, "resume_link": 0x75D, "home_base": 0x7B2,
    "construction_order": 0x8DD, "toggle_placement": 0x9A7, "order_or_build": 0x9DD, "cancel_mode": 0xA19,
    "facility_selection": 0xA30, "build_at_bases": 0xA33, "capital_here": 0xA57, "hold_facility": 0xA5B,
    "row_hex": 0x056, "row_hex2": 0x32B, "pick_slot": 0x058, "region_capital": 0x061,
    "list_row": 0x94C, "list_hex": 0xA68, "current_borders": 0x100, "unit_row": 0x62D,
    "brush_fill": 0x040, "centre_select": 0x6DC,
}

DATE_SHORT = 32                     # the value format of a day number: "Sep 7, 2012"

# Display codes.
ORDERS_OF_SELECTION, ORDER_TABLE, STATUS_LINES, STANDING_ORDERS = 1050, 1358, 695, 2578
MARKER_LIST, CARGO_LIST, UNITS_HERE = 2664, 1094, 177


def act(name):
    return A[name]


def button(k, name, rect, label, what, udef=0, tip=None, xc=None, data=0, flags=None):
    b = k.button(name, rect, label, tip=tip, udef=udef, xc=xc, data=data, flags=flags)
    b["action"] = act(what)
    return b


def toggle(k, name, rect, label, what, udef=0, tip=None, xc=None, data=0):
    return button(k, name, rect, label, what, udef=udef, tip=tip, xc=xc, data=data, flags=k.m.CHECK_BOX)


def list_box(k, name, rect, code, what=None, xc=None, row=None):
    lb = k.list_box(name, rect, code, row=row)
    if what:
        lb["action"] = act(what)
    if xc:
        lb["xc"] = xc
    return lb


def label(m, name, rect, words, length=48):
    return m.text(name, 4, rect, words, length)


def heading(m, name, rect, words):
    return m.text(name, 3, rect, words, 48)


def picture(m, name, rect, code, udef=0, xc=None):
    return m.ob(m.OBDDBITMAP, name, 40, rect, data=code, udef=udef, xc=xc)


def note(m, name, rect, words, code, xc=None, udef=0):
    """A text that shows while its display code says so."""
    t = m.text(name, 4, rect, words, 48)
    t.update(data=code, xc=xc, udef=udef)
    return t


def fit_members(group, width, gap=4):
    """Shares a radio group's width among its members by the length of their words, so that a
    long word ("Reinforce") keeps within its own button."""
    members = group["children"]
    wants = [12 + 6 * len(b["children"][0]["keys"]["teText"]) for b in members]
    scale = width / sum(wants)
    x = 0
    for b, want in zip(members, wants):
        w = int(want * scale)
        r = b["rect"]
        b["rect"] = (x, r[1], x + w - gap, r[3])
        c = b["children"][0]["rect"]
        b["children"][0]["rect"] = (0, c[1], w - gap, c[3])
        x += w


# ---- The orders window ----

W_ORD, H_ORD = 440, 600


def orders_window(k):
    m = k.m
    w = W_ORD
    left, mid, right = 16, w // 2 + 4, w - 16
    kids = [
        label(m, "ORDFOCUSL", (left, 32, 90, 48), "Unit", 16),
        m.shown("ORDFOCUS", (90, 32, right, 48), 423, xc=FOCUS_UNIT, length=32, style_index=3),
        # The orders every selected unit may take: a click gives it at the selected hex (a CTRL click
        # on the map picks the hex and keeps the selection).
        heading(m, "ORDLISTL", (left, 54, mid - 8, 72), "Orders"),
        list_box(k, "ORDLIST", (left, 74, mid - 8, 250), ORDERS_OF_SELECTION, "order_from_list"),
        label(m, "ORDHINT", (left, 252, mid - 8, 282), "CTRL+click the target hex, then an order.", 64),
        # The focus unit: what it does and how it stands.
        heading(m, "ORDSTATL", (mid, 54, right, 72), "Status"),
        list_box(k, "ORDSTATUS", (mid, 74, right, 174), STATUS_LINES, "row_facility", xc=FOCUS_UNIT),
        label(m, "ORDDISTL", (mid, 180, mid + 100, 196), "Distance", 16),
        m.shown("ORDDIST", (mid + 100, 180, right, 196), 957, xc=FOCUS_UNIT, length=16, just=m.RIGHT),
        label(m, "ORDDAYL", (mid, 198, mid + 100, 214), "Ordered on", 16),
        m.shown("ORDDAY", (mid + 100, 198, right, 214), 1363, xc=FOCUS_UNIT, fmt=DATE_SHORT, length=16,
                just=m.RIGHT),
        label(m, "ORDUPKEEPL", (mid, 216, mid + 100, 232), "Upkeep", 16),
        m.shown("ORDUPKEEP", (mid + 100, 216, right, 232), 1230, xc=FOCUS_UNIT, fmt=21, length=16, just=m.RIGHT),
        label(m, "ORDSTRL", (mid, 236, mid + 100, 252), "Strength", 16),
        dict(m.slider("ORDSTR", 21, (mid + 100, 238, right, 250)), data=1307, xc=FOCUS_UNIT),
        note(m, "ORDOUT", (mid, 256, right, 272), "Out of service", 1210, xc=FOCUS_UNIT),
        note(m, "ORDHELD", (mid, 256, right, 272), "Work held", 1212, xc=FOCUS_UNIT),
        note(m, "ORDBUILD", (mid, 256, right, 272), "Under construction", 1214, xc=FOCUS_UNIT),
        note(m, "ORDSTANDDOWN", (mid, 256, right, 272), "Standing down", 1215, xc=FOCUS_UNIT),
        note(m, "ORDHELDWEAK", (mid, 256, right, 272), "Work held below strength", 1213, xc=FOCUS_UNIT),
        note(m, "ORDHELDFULL", (mid, 256, right, 272), "Work held at full strength", 1213, xc=FOCUS_UNIT, udef=1),
        # Without units picked, the order settings show the region's defaults.
        m.ob(m.OBNULL, "ORDDEFAULTS", 0, (0, 0, 4, 4), data=2470),
        # The covert teams' operations: the one chosen is the order a right click on the map gives.
        heading(m, "ORDMAPL", (left, 288, mid - 8, 306), "Covert operations"),
        list_box(k, "ORDMAP", (left, 308, mid - 8, 420), ORDER_TABLE, "choose_order", xc=(0, 0, 0, ORDER_SLOT)),
        button(k, "ORDATSEL", (left, 426, mid - 8, 448), "Give it at the selected hex", "order_at_selected",
               xc=CHOSEN_ORDER, tip="The chosen order to the selection, at the selected hex."),
        button(k, "ORDATPTR", (left, 452, mid - 8, 474), "Give it where the pointer was", "order_at_pointer",
               xc=CHOSEN_ORDER, tip="The chosen order to the selection, at the hex last under the pointer."),
    ]
    # The focus unit's buttons, shown while it is in service.
    y = 288
    unit_buttons = [
        ("ORDHOLD", "Hold or go on", "hold", 0, "Hold the unit where it is, or let it go on."),
        ("ORDMISSILES", "Ready missiles", "ready_missiles", 0, "The missiles it carries readied to leave."),
        ("ORDCLASS", "Its design", "unit_class", 0, "The unit's design."),
        ("ORDDISBAND", "Disband", "disband", 0, "The unit disbanded."),
    ]
    in_service = []
    for i, (name, words, what, udef, tip) in enumerate(unit_buttons):
        yy = 22 + 26 * i
        b = button(k, name, (0, yy, right - mid, yy + 22), words, what, udef=udef, tip=tip, xc=FOCUS_UNIT,
                   data=1361)
        in_service.append(b)
    kids.append(m.ob(m.OBNULL, "ORDUNITBTNS", 0, (mid, y, right, y + 22 + 26 * len(unit_buttons)),
                     heading(m, "ORDUNITL", (0, 0, right - mid, 18), "The unit"), *in_service,
                     data=1211, xc=FOCUS_UNIT))
    # The focus unit's order flags, as check boxes.
    flags_top = 452
    for i, words in enumerate(["Stay in reserve", "Repeat the order", "Stand down", "Held"]):
        x = mid + (i % 2) * ((right - mid) // 2)
        yy = flags_top + 26 * (i // 2)
        kids.append(toggle(k, "ORDFLAG%d" % i, (x, yy, x + (right - mid) // 2 - 4, yy + 22), words, "order_flag",
                           udef=i, xc=FOCUS_UNIT))
    kids += [
        toggle(k, "ORDTARGETCHK", (mid, 504, mid + (right - mid) // 2 - 4, 526), "Engage all", "target_check",
               xc=FOCUS_UNIT, tip="The unit engages every kind of target."),
        toggle(k, "ORDOPTCHK", (mid + (right - mid) // 2, 504, right, 526), "Own initiative", "option_check",
               xc=FOCUS_UNIT, tip="The unit acts on its own initiative."),
        k.opener("ORDSETTINGS", (left, 530, mid - 8, 554), "Order settings...", "POP_ORDSET$1", "open_beside",
                 tip="The selection's order settings and the next map marker's."),
        k.opener("ORDATHEX", (left, 478, mid - 8, 500), "Right-click order...", "POP_ORDMENU$3", "open_beside",
                 tip="The orders the picked units may take at the selected hex: the one chosen is what a "
                     "right click on the map gives."),
        label(m, "ORDSTANDL", (left, 504, 110, 520), "Toward them", 16),
        list_box(k, "ORDSTAND", (110, 504, mid - 8, 524), STANDING_ORDERS, xc=(1, 11, 0, 0)),
        button(k, "ORDPIN", (mid, 530, mid + 100, 554), "Pin", "pin", tip="The window stays until it is closed."),
    ]
    return k.popup("POP_ORD", (w, H_ORD), "Orders", *kids)


# ---- The order settings window ----

def settings_window(k):
    m = k.m
    w = 420
    right = w - 16
    kids = [
        toggle(k, "OSFLAG0", (16, 34, 200, 56), "Own settings", "flag_20000000", data=1053,
               tip="The selected units keep their own settings against the defaults."),
        toggle(k, "OSFLAG1", (208, 34, right, 56), "Own initiative", "flag_10000", data=1245,
               tip="The selected units act on their own initiative."),
        m.ob(m.OBNULL, "OSDEFAULTS", 0, (0, 0, 4, 4), data=1119),
        label(m, "OSCONTACTL", (16, 64, 120, 80), "On contact", 16),
        picture(m, "OSCONTACTP", (120, 62, 140, 82), 1054),
        k.group("OSCONTACT", (146, 60, right, 82), None, ["Avoid", "Report", "Pursue"]),
        label(m, "OSROUTEL", (16, 90, 120, 106), "Route", 16),
        picture(m, "OSROUTEP", (120, 88, 140, 108), 1065),
        k.group("OSROUTE", (146, 86, right, 108), None, ["Direct", "Roads", "Cover", "Coast"]),
        m.shown("OSROUTEW", (146, 112, right, 128), 1068, udef=0, length=32),
        picture(m, "OSSPEEDP", (120, 112, 140, 132), 1060),
        picture(m, "OSCONTACTP2", (16, 112, 36, 132), 1493),
        label(m, "OSCATL", (16, 138, right, 154), "Targets the selection engages", 48),
    ]
    kids[4]["action"] = act("option_7")
    kids[7]["action"] = act("option_1")
    for i, words in enumerate(["Army", "Air", "Navy", "Submarines"]):
        x = 16 + 98 * i
        kids.append(toggle(k, "OSCAT%d" % i, (x, 158, x + 94, 180), words, "option_bit", udef=i, data=1055))
    kids += [
        toggle(k, "OSMORE", (16, 190, 200, 212), "More settings", "settings_shown", data=1058,
               tip="Show the settings that rarely change."),
        m.ob(m.OBNULL, "OSMOREBOX", 0, (16, 216, right, 300),
             label(m, "OSCONTACT2L", (0, 2, 104, 18), "Contact again", 16),
             k.group("OSCONTACT2", (104, 0, right - 16, 22), None, ["Avoid", "Report", "Pursue"]),
             picture(m, "OSFRAME", (0, 28, 20, 48), 1062),
             m.shown("OSINITW", (28, 30, 200, 46), 1293, udef=0, length=32),
             m.shown("OSMILW", (200, 30, right - 16, 46), 1187, udef=0, length=32),
             data=1061),
        button(k, "OSKEEPALL", (16, 306, 200, 330), "Give to all our units", "keep_defaults", udef=0,
               tip="Every unit of ours takes these settings, and new units start with them."),
        button(k, "OSKEEP", (208, 306, right, 330), "Keep for new units", "keep_defaults", udef=1,
               tip="New units start with these settings."),
    ]
    kids[-3]["children"][1]["action"] = act("option_7b")
    # The next map marker's settings: each a picture of the choice and its word.
    kids.append(heading(m, "OSMARKL", (16, 340, right, 358), "The next map marker"))
    for i, (words, pic, word, choices) in enumerate([("Units", 1347, 1351, ["Any", "A few", "Some", "Many"]),
                                                      ("Air support", 1348, 1352, ["None", "Some", "Full"]),
                                                      ("Builds", 1349, 1353, ["Manual", "Assisted", "Auto"]),
                                                      ("Request", 1350, 1354, ["None", "Watch", "Hold", "Reinforce"])]):
        yy = 362 + 26 * i
        g = k.group("OSMARK%d" % i, (110, yy, 316, yy + 22), None, choices)
        fit_members(g, 316 - 110)
        g["action"] = act("marker_setting_%d" % i)
        kids += [label(m, "OSMARK%dL" % i, (16, yy + 3, 84, yy + 19), words, 16),
                 picture(m, "OSMARK%dP" % i, (86, yy + 1, 106, yy + 21), pic),
                 g,
                 m.shown("OSMARK%dW" % i, (320, yy + 3, right, yy + 19), word, udef=0, length=24)]
    kids += [toggle(k, "OSFORMATION", (16, 494, 200, 516), "Keep formation", "flag_800", data=1051,
                    tip="The selected units keep their formation."),
             toggle(k, "OSAVOID", (208, 494, right, 516), "Avoid combat", "flag_4000", data=1052,
                    tip="The selected units avoid combat."),
             label(m, "OSAUTOL", (16, 470, 120, 486), "Builds by", 16),
             m.shown("OSAUTO1", (120, 470, 260, 486), 1382, udef=1, length=24),
             m.shown("OSAUTO2", (264, 470, right, 486), 1383, udef=1, length=24)]
    # The selection made afresh of the units panel's units that move one way (none, all, or by land,
    # air, sea or under it), and the orders given at once where the pointer last stood on the map.
    keep = k.group("OSMOVE", (100, 524, right, 546), None, ["None", "All", "Land", "Air", "Sea", "Subs"])
    keep["action"] = act("keep_movement")
    kids += [label(m, "OSMOVEL", (16, 527, 100, 543), "Select", 16), keep,
             label(m, "OSNOWL", (16, 555, 100, 571), "At the pointer", 16)]
    step = (right - 100) // 4
    for i, (words, order) in enumerate([("Move", 1), ("Patrol", 2), ("Hold", 46), ("Stand by", 48)]):
        kids.append(button(k, "OSNOW%d" % i, (100 + step * i, 552, 100 + step * (i + 1) - 4, 574), words,
                           "order_at_pointer_hex", udef=order,
                           tip="The selection ordered to %s at the hex last under the pointer." % words.lower()))
    return k.popup("POP_ORDSET", (w, 620), "Order settings", *kids)


# ---- Cargo and transport ----

SOURCE_SLOT, CARRIER_SLOT = 66, 67
CHOSEN_CARRIER = (0, 15, 0, CARRIER_SLOT)   # the carrier list's chosen unit
SOURCE_ROWS = (0, 8, 0, SOURCE_SLOT)        # the focus unit's category; the list's slot


def transport_window(k):
    m = k.m
    w, h = 560, 560
    half = w // 2
    right = w - 16
    kids = [
        # What may be carried (by the focus unit's category) and what could carry the one chosen.
        heading(m, "TRSOURCEL", (16, 32, half - 8, 50), "To carry"),
        list_box(k, "TRSOURCE", (16, 52, half - 8, 220), 937, "row_class", xc=SOURCE_ROWS),
        m.text("TRSORTS", 4, (16, 222, half - 8, 238), "Sorted backwards", 32),
        heading(m, "TRCARRIERL", (half + 8, 32, right, 50), "Carriers for it"),
        list_box(k, "TRCARRIER", (half + 8, 52, right, 220), 1015, "list_row", xc=(0, 0, 0, CARRIER_SLOT)),
        note(m, "TRROOM", (half + 8, 222, right, 238), "Room on the chosen carrier", 1195, xc=CHOSEN_CARRIER),
    ]
    kids[2]["data"] = 1194
    # The chosen rows of the source list put on transport missions.
    rows = [
        ("TRBOARD", "Board the carrier", "all_carrier", CHOSEN_CARRIER, "The chosen units board the chosen carrier "
         "and stay with it; one more joins when one leaves."),
        ("TRBOARD1", "Board it once", "all_carrier_once", CHOSEN_CARRIER, "The chosen units board the chosen "
         "carrier."),
        ("TRWAIT", "Wait for transport", "board_carrier", None, "The chosen units wait for any transport and "
         "stay with it."),
        ("TRWAIT1", "Wait once", "board_carrier_once", None, "The chosen units wait for any transport."),
        ("TRWAITALL", "All wait for transport", "board_any", None, "Every unit listed waits for any transport."),
        ("TRSEND", "Send the chosen", "board_slot", (0, 0, 0, SOURCE_SLOT), "The chosen units go by transport."),
        ("TRSENDA", "Send, one more", "board_slot_attach", (0, 0, 0, SOURCE_SLOT), "The chosen units go by "
         "transport; one more joins when one arrives."),
    ]
    for i, (name, words, what, xc, tip) in enumerate(rows):
        x, y = 16 + (i % 2) * (half - 8), 246 + 26 * (i // 2)
        b = button(k, name, (x, y, x + half - 16, y + 22), words, what, xc=xc, tip=tip)
        if what in ("all_carrier", "all_carrier_once"):
            b["data"] = 1196
        kids.append(b)
    # The region's transport fleet takes the source list's rows.
    y = 382
    kids.append(heading(m, "TRFLEETL", (16, y, right, y + 18), "The transport fleet"))
    fleet = [("TRFBOARD", "Board", "transport_board"), ("TRFBOARDALL", "All board", "transport_board_all"),
             ("TRFBOARD1", "Board one", "transport_board_one"), ("TRFBOARD2", "Board and stay", "transport_board2"),
             ("TRFCARRY", "Carry", "transport_carry"), ("TRFCARRYALL", "Carry all", "transport_carry_all"),
             ("TRFSEND1", "Send one", "send_one"), ("TRFSEND", "Send", "send")]
    for i, (name, words, what) in enumerate(fleet):
        x, y2 = 16 + (i % 4) * ((w - 32) // 4), y + 20 + 26 * (i // 4)
        kids.append(button(k, name, (x, y2, x + (w - 32) // 4 - 4, y2 + 22), words, what,
                           xc=(0, 0, 0, SOURCE_SLOT),
                           tip="The source list's units and the region's transport fleet: %s." % words.lower()))
    # What the chosen carrier's rows do: back to base, kept in reserve, the order repeated.
    y = 352
    kids += [button(k, "TRRETURN", (half + 8, y, right, y + 22), "Carriers back to base", "return_rows",
                    tip="The chosen carriers return to base."),
             toggle(k, "TRRESERVE", (16, y, 136, y + 22), "Keep in reserve", "keep_reserve_rows",
                    tip="The chosen carriers stay in reserve."),
             toggle(k, "TRREPEAT", (140, y, half - 8, y + 22), "Repeat the order", "repeat_rows",
                    tip="The chosen carriers repeat their order."),
             button(k, "TRCANCEL", (16, 538, half - 8, 560), "Cancel the carrier's orders", "cancel_unit_orders",
                    xc=(0, 0, 0, CARRIER_SLOT), tip="The chosen carrier's orders cancelled."),
             button(k, "TRUNLOAD", (16, 564, half - 8, 586), "None of them to board", "unload_rows",
                    xc=(0, 0, 0, SOURCE_SLOT),
                    tip="Every unit listed to carry leaves its carrier's loading; one waiting to board stops.")]
    # The command unit; a group formed under the name typed for it.
    y = 460
    kids += [
        button(k, "TRCOMMAND", (16, y, half - 8, y + 22), "Command unit", "command_unit",
               tip="Select our command unit (a double click shows it)."),
        button(k, "TRSTANDARD", (half + 8, y, right, y + 22), "Standard mission", "standard_mission",
               tip="The chosen units of the source list take their standard mission."),
        label(m, "TRGROUPL", (16, y + 30, 120, y + 46), "New group", 16),
    ]
    for g in range(1, 5):
        x = 120 + 104 * (g - 1)
        kids += [button(k, "TRGROUP%d" % g, (x, y + 28, x + 64, y + 50), "Form %d" % g, "make_group_named", udef=g,
                        tip="The selection becomes group %d; its name is asked for." % g),
                 m.shown("TRGROUPN%d" % g, (x + 66, y + 30, x + 100, y + 46), 812, udef=g, length=8)]
    # What the unit in focus carries; a double click shows a carried unit on the map.
    kids += [heading(m, "TRCARGOL", (half + 8, 516, right, 534), "Carried by the unit"),
             list_box(k, "TRCARGO", (half + 8, 536, right, 626), CARGO_LIST, "centre_row_unit2", xc=FOCUS_UNIT)]
    return k.popup("POP_TRANSP", (w, 680), "Cargo and transport", *kids)


# ---- Map tools ----

SELECTED_HEX_OWNER = (18, 0, 0, 0)


def map_tools_window(k):
    m = k.m
    w, h = 520, 560
    half = w // 2
    right = w - 16
    kids = [
        # The map's modes: what the next click on the map does.
        heading(m, "MTMODEL", (16, 32, half - 8, 50), "The next map click"),
        toggle(k, "MTCONSTRUCT", (16, 52, half - 8, 74), "Send builders", "construction_order",
               tip="A click on the map sends the nearest construction unit there."),
        button(k, "MTMARKMODE", (16, 78, half - 8, 100), "Place a marker", "marker_mode",
               tip="A click on the map sets a marker there."),
        button(k, "MTCANCEL", (16, 104, half - 8, 126), "Cancel the mode", "cancel_mode",
               tip="The next map click selects again.", data=2188),
        note(m, "MTMODE4", (16, 130, half - 8, 146), "Placing a marker", 2193, udef=4),
        note(m, "MTMODE5", (16, 130, half - 8, 146), "Sending builders", 2193, udef=5),
        note(m, "MTMODE8", (16, 130, half - 8, 146), "Building at bases", 2193, udef=8),
        note(m, "MTMODE9", (16, 130, half - 8, 146), "Placing the design", 2193, udef=9),
        # The picked design: placed, built at bases or ordered.
        heading(m, "MTDESIGNL", (half + 8, 32, right, 50), "The picked design"),
        m.shown("MTDESIGN", (half + 8, 52, right - 24, 68), 424, xc=PICKED_CLASS, length=32),
        picture(m, "MTDESIGNB", (right - 20, 50, right, 70), 1329, xc=PICKED_CLASS),
        toggle(k, "MTPLACE", (half + 8, 74, right, 96), "Place it on the map", "toggle_placement",
               xc=PICKED_CLASS, tip="Each click on the map places one.", data=2525),
        toggle(k, "MTBASES", (half + 8, 100, right, 122), "Build at each base clicked", "build_at_bases",
               xc=PICKED_CLASS, tip="Each base clicked builds one.", data=2611),
        button(k, "MTORDER", (half + 8, 126, right, 148), "Order one (SHIFT: at bases)", "order_or_build", udef=1,
               xc=PICKED_CLASS, tip="One ordered now; with SHIFT, built at each base clicked.", data=1218),
        button(k, "MTHOMEBASE", (half + 8, 152, right, 174), "Home base here", "home_base", xc=PICKED_CLASS,
               tip="The selected hex becomes the home base of the kind the design hosts.", data=2612),
        label(m, "MTCAPL", (half + 8, 178, half + 100, 194), "Builds", 16),
        m.shown("MTCAP", (half + 100, 178, right, 194), 1379, xc=PICKED_CLASS, length=12),
        picture(m, "MTPROD0", (half + 8, 198, half + 28, 218), 1381, xc=PICKED_CLASS),
        *[picture(m, "MTPROD%d" % (i + 1), (half + 40 + 24 * i, 198, half + 60 + 24 * i, 218), 1318, udef=i,
                  xc=PICKED_CLASS) for i in range(4)],
        button(k, "MTPLACEPAGE", (half + 8, 222, right, 244), "The placement page", "place_class", udef=21903,
               tip="The department's placement page, laying a road."),
        # The selected hex: its facilities by slot and what may be done there.
        heading(m, "MTHEXL", (16, 156, half - 8, 174), "The selected hex"),
        m.shown("MTHEXNAME", (16, 176, half - 8, 192), 2254, length=48),
        note(m, "MTHEXNONE", (16, 194, half - 8, 210), "", 2204),
        note(m, "MTCONTESTED", (16, 194, 100, 210), "Contested", 2533),
        note(m, "MTCLAIMED", (104, 194, half - 8, 210), "Claimed by another", 2602),
        m.shown("MTCOUNTERS", (16, 212, half - 8, 228), 2565, length=32),
        note(m, "MTCOUNTS", (16, 230, half - 8, 246), "Facilities count here", 2603),
        m.shown("MTLINKWORK", (16, 248, 140, 264), 2610, length=32),
        label(m, "MTUPKEEPL", (140, 248, 190, 264), "Upkeep", 16),
        m.shown("MTUPKEEP", (190, 248, half - 8, 264), 1233, fmt=21, length=16),
        picture(m, "MTTERRAIN", (half - 28, 156, half - 8, 176), 2672),
    ]
    for slot in range(4):
        y = 270 + 26 * slot
        kids += [
            button(k, "MTSLOT%d" % slot, (16, y, 136, y + 22), "Slot %d" % (slot + 1), "pick_slot", udef=slot,
                   tip="Pick the facility in slot %d." % (slot + 1), data=2609),
            button(k, "MTSLOTSEL%d" % slot, (140, y, 196, y + 22), "Choose", "facility_selection", udef=slot,
                   tip="The facilities that may go in slot %d." % (slot + 1), data=2653),
            button(k, "MTSLOTHOLD%d" % slot, (200, y, half - 8, y + 22), "Hold", "hold_facility", udef=slot,
                   tip="The facility in slot %d holds its work." % (slot + 1)),
        ]
    kids += [
        button(k, "MTCAPITAL", (16, 378, half - 8, 400), "Capital here", "capital_here",
               tip="The capital moves to the selected hex.", data=2647),
        button(k, "MTSTANDDOWN", (16, 404, half - 8, 426), "Stand down the complex", "stand_down_complex",
               tip="The complex at the selected hex stands down."),
        button(k, "MTRESUME", (16, 430, half - 8, 452), "Resume link building", "resume_link",
               tip="The road or rail building at the selected hex goes on."),
        button(k, "MTOURCAP", (16, 456, half - 8, 478), "Our capital", "region_capital",
               tip="Select our capital; a double click shows it.", data=2616),
        toggle(k, "MTBORDERS", (16, 482, half - 8, 504), "Today's borders", "current_borders",
               tip="The borders as they stand today.", data=2660),
        k.opener("MTSTACK", (16, 508, half - 8, 530), "Who is on the hex...", "POP_HEXSTACK", "open_centred",
                 tip="Every unit and facility we see on the selected hex."),
        # Our map markers: a marker chosen is switched off, or shown with a double click.
        heading(m, "MTMARKERSL", (half + 8, 250, right, 268), "Our markers"),
        list_box(k, "MTMARKERS", (half + 8, 270, right, 380), MARKER_LIST, "list_row", xc=(0, 0, 0, MARKER_SLOT)),
        button(k, "MTMARKEROFF", (half + 8, 384, right, 406), "Switch the marker off", "marker_off", xc=MARKER_ROW,
               tip="The chosen marker is switched off."),
        button(k, "MTCAPITAL1", (half + 8, 410, right, 432), "First player's capital", "player_capital", udef=0,
               tip="The map on the capital of the first player's nation."),
        button(k, "MTCAPITAL2", (half + 8, 436, right, 458), "Second player's capital", "player_capital", udef=1,
               tip="The map on the capital of the second player's nation."),
    ]
    for i in range(5):
        kids.append(m.shown("MTMARKSET%d" % i, (half + 8 + 48 * i, 462, half + 52 + 48 * i, 478), 2665 + i,
                            xc=SELECTED_HEX_OWNER, length=8))
    kids.append(note(m, "MTVIEWHEX", (half + 8, 482, right, 498), "The pointer is on the selected hex", 2258))
    return k.popup("POP_MAPTOOL", (w, h), "Map tools", *kids)


# ---- The stack of the selected hex ----

STACK_UNITS, STACK_FACILITIES = 1298, 1299
STACK_ROW = "POPUPMENUMAPU_R"
STACK_W = 204


def stack_window(k):
    """Everything we see on the selected hex, one list of units above one of facilities: the lists
    stack by their rows (the window grows with them), the foot below the last. A double click goes
    to the unit and selects it."""
    m = k.m
    w = STACK_W

    def rows(name, code):
        lb = m.ob(m.OBLISTBOX_TYPE, name, 19, (2, 0, w - 2, 20), flags=m.LIST_RADIO, data=code,
                  action=A["centre_select"], keys={"defaultstyle": 24, "obUdefxp": STACK_ROW})
        return lb
    head = m.ob(m.OBBOX, "LB0", 18, (0, 0, w, 22),
                m.text("STACKTITLE", 4, (4, 3, w - 4, 19), "On the selected hex", 32))
    foot = m.ob(m.OBBOX, "BOX3", 10, (0, 40, w, 90),
                label(m, "STACKHINT", (4, 2, w - 4, 18), "Double-click: go to it", 32),
                k.button("STACKX", (w - 76, 22, w - 4, 46), "Close", "close", tip="Close this list."))
    return m.ob(m.OBBOX, "POP_HEXSTACK", 10, (0, 0, w, 90), head, rows("LB1", STACK_UNITS),
                rows("LB2", STACK_FACILITIES), foot)


# ---- The orders menu at the selected hex ----

def orders_menu(k):
    """The orders the picked units may take at the selected hex, as a pop-up menu: the one chosen is
    the order a right click on the map gives. An empty menu closes and drops the selection."""
    m = k.m
    lb = m.ob(m.OBLISTBOX_TYPE, "LB1", 19, (2, 22, 202, 118), flags=m.POPUP_LIST_FLAGS, data=1890,
              action=act("choose_map_order"), keys={"defaultstyle": 24, "obUdefxp": "POPUPMENUMAP_R"})
    return m.ob(m.OBBOX, "POP_ORDMENU", 10, (0, 0, 204, 120),
                m.ob(m.OBBOX, "ORDMENUHEAD", 18, (0, 0, 204, 20),
                     m.text("ORDMENUTITLE", 4, (4, 2, 200, 18), "Right-click order", 32)),
                lb)


def choose_map_targets(layouts):
    """A target chosen in the map's target list gives the order to the picked units: the list had
    no action, so a choice did nothing."""
    root = next(entry[2] for entry in layouts["HAPCACHE"] if entry[0] == "POPUPMENUMAPT")
    lb = next(child for child in root["children"] if child["name"] == "LB1")
    lb["action"] = act("order_target")
    # The stack's and the targets' unit rows name their unit (the lists fill rows, not texts).
    row = next(entry[2] for entry in layouts["HAPCACHE"] if entry[0] == "POPUPMENUMAPU_R")
    row["children"][0].update(data=788, xc=ROW_UNIT)


def extend_editor(k, brush, below):
    """The map editor's brush fills the clicked terrain's area once; the boxes below move down."""
    m = k.m
    x0, y0, x1, y1 = brush["rect"]
    brush["rect"] = (x0, y0, x1, y1 + 26)
    brush["children"].append(toggle(k, "MEBRUSHFILL", (4, y1 - y0 - 4, x1 - x0 - 4, y1 - y0 + 18), "Fill once",
                                    "brush_fill", tip="The next click fills the terrain's whole area."))
    for box in below:
        bx0, by0, bx1, by1 = box["rect"]
        box["rect"] = (bx0, by0 + 26, bx1, by1 + 26)


def tip_subject(k, layouts):
    """The tip of the day opens its subject (the tip's window closes first)."""
    root = layouts["POP_TIP"][0][2]
    x0, y0, x1, y1 = root["rect"]
    root["rect"] = (x0, y0, x1, y1 + 32)
    root["children"].append(button(k, "TIPSUBJECT", (16, y1 - y0 - 4, 184, y1 - y0 + 20), "Show me", "tip_subject",
                                   tip="The department the tip speaks of."))


# ---- Wiring ----

def popups(k):
    out = [("POP_ORD", "The orders of the unit selection (a click gives one at the selected hex), the order a "
            "right click gives, and the unit in focus: its status lines, figures, buttons and flags.",
            orders_window(k)),
           ("POP_ORDSET", "The selection's order settings, the targets it engages, the settings kept for new "
            "units, and the next map marker's settings.", settings_window(k)),
           ("POP_TRANSP", "The units to carry and what could carry them, their transport missions, the transport "
            "fleet, the command unit and new unit groups.", transport_window(k)),
           ("POP_MAPTOOL", "The map's modes, the picked design placed or built, the selected hex's facilities "
            "and what may be done there, and our markers.", map_tools_window(k)),
           ("POP_ORDMENU", "The orders the picked units may take at the selected hex: the one chosen is the order "
            "a right click on the map gives.", orders_menu(k), {"bpopupmenu": 1}),
           ("POP_HEXSTACK", "The units, then the facilities, that we see on the selected hex, each list as long as "
            "its rows; a double click goes to one.", stack_window(k))]
    return out


def extend_game_root(k, root):
    """The order buttons at the game screen's left, under the screen buttons and the view's."""
    m = k.m
    strip = m.ob(m.OBNULL, "GAMORDERS", 0, (8, 558, 136, 638),
                 k.opener("GAMORD", (0, 0, 128, 24), "Orders", "POP_ORD$1", "open_beside",
                          tip="The orders of the selected units and the unit in focus."),
                 k.opener("GAMTRANSP", (0, 28, 128, 52), "Transport", "POP_TRANSP$1", "open_beside",
                          tip="Cargo, transport missions and new unit groups."),
                 k.opener("GAMMAPTOOL", (0, 56, 128, 80), "Map tools", "POP_MAPTOOL$1", "open_beside",
                          tip="The map's modes, the picked design, the selected hex and our markers."))
    root["children"].append(strip)
    return strip




MENU_ENTRY_NAME = 1578              # a map menu entry's name, by the row's id


def name_map_menu_rows(layouts):
    """A row of the map's menus names its entry: the rows were drawn empty."""
    row = next(entry[2] for entry in layouts["HAPCACHE"] if entry[0] == "POPUPMENUMAP_R")
    row["children"][0].update(data=MENU_ENTRY_NAME, xc=(0, 99, 0, 0))


def minimap_panel(m, w):
    """The map panel's minimap: the panel attaches the minimap as it is set up and shows it while
    the map panel is on its minimap page; drawn by its owner, which lays it out again after the view
    moved."""
    return m.ob(m.OBBOX, "MMAPDRAW", 0, (8, 24, w - 8, 192), action=0x62, data=98, flags=m.OWNER_DRAW)
