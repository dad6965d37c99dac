"""The demo's game screens: the department panels shown in GAM_B3 with their sub-tab pages, the
cabinet view, the named pop-ups the screen actions open, and the game screen's own objects (the
panel area, the alert box, the speed control and the screen buttons).

Every object that acts carries an action code by its name in ACTIONS and every object that shows
carries a display code by its name in DISPLAYS, so that a code is written once, with the family of
actions it belongs to. add_game_screens(m, layouts) takes the kit of tools/make_demo_data.py (its
ob, text, window, ... helpers) and adds the layouts to its LAYOUTS table."""

# ---- Action codes by name: (code, issue) ----
# The issue is the action issue that builds the code's case (0: built), so that the report test
# (tests/screens/reach/reach_report_test.cpp) knows which codes may still lack a case.
ACTIONS = {
    # Landed: the frame's refresh and the way out of a game.
    "refresh": (0x45A, 0), "leave_game": (0x00D, 0),
    # Landed: the layout the object names, opened centred or beside the object.
    "open_centred": (0x00C, 0), "open_beside": (0x037, 0), "drop_down": (0x010, 0),
    # Landed: the unit's name and the group's name typed in their rename pop-ups.
    "unit_name": (0x0AA, 0), "unit_generated_name": (0x0BC, 0), "group_name_text": (0x76A, 0),
    # Pop-ups, windows, menus and departments (built with issue 92)
    "close": (0x693, 0), "score": (0x56E, 0), "hotkeys": (0x671, 0),
    "department": (0x67B, 0), "sub_tab": (0x67C, 0), "map_menu_entry": (0x624, 0),
    "quit_popup": (0x78F, 0), "chat_popup": (0x79E, 0),
    "area_or_theatre": (0x87D, 0), "campaign_year": (0xA3B, 0),
    # The campaign lobby: entered from the scenario lobby, a campaign of the campaign list chosen
    "campaign_lobby": (0x898, 0), "campaign_choice": (0xA3A, 0),
    # Options and settings (built with issue 92)
    "settings": (0x45B, 0), "grid": (0x48D, 0), "line_of_sight": (0x492, 0), "supply": (0x497, 0),
    "range_circles": (0x488, 0), "frame_rate": (0x48C, 0), "volume": (0x4B1, 0), "news_level": (0x4E5, 0),
    "city_names": (0x49A, 0), "mute": (0x49B, 0), "load_settings": (0x49C, 0), "save_settings": (0x49D, 0),
    # The cabinet (issue 88)
    "cabinet_view": (0x243, 0),
    "seat_request_on": (0x245, 0), "seat_request_off": (0x246, 0), "seat_lock": (0x248, 0),
    "picked_facility_department": (0x2D2, 0),
    # Treasury: taxes, social and military spending, bonds (issue 88)
    "tax_up": (0x7EA, 0), "tax_down": (0x7EB, 0), "overall_tax_up": (0x7EC, 0), "overall_tax_down": (0x7ED, 0),
    "social_up": (0x7EE, 0), "social_down": (0x7EF, 0), "all_social_up": (0x7F0, 0),
    "all_social_down": (0x7F1, 0), "tax_slider": (0x39E, 0), "salaries_step": (0x82B, 0),
    "operations_step": (0x82D, 0), "issue_bond": (0x3AA, 0), "repay_bond": (0x3AB, 0),
    "operations_slider": (0x384, 0),
    # State: DEFCON, AI levels, policies, treaties and war (issue 88)
    "defcon": (0x392, 0), "ai_level": (0x39A, 0), "policy_bit": (0x417, 0),
    "declare_war": (0x08A, 0), "treaty_proposal": (0x0CF, 0),
    # Production, trade and research (issue 88)
    "sale_share": (0x16D, 0), "buy_level": (0x186, 0), "price_factor": (0x188, 0),
    "production_level": (0x189, 0), "auto_build": (0x119, 0), "choice_byte": (0x959, 0),
    "research_up": (0x825, 0), "research_down": (0x826, 0), "research_slider": (0x1CA, 0),
    "queue_tech": (0xA27, 0), "research_popup": (0x98E, 0),
    "queue_listed": (0x0DE, 0),
    # Landed: a list's chosen row kept as its context slot's first value.
    "list_row": (0x94C, 0),
    # Game speed and the map view (issue 88)
    "pause_toggle": (0x516, 0), "speed": (0x515, 0), "slower": (0x476, 0), "faster": (0x477, 0), "centre_capital": (0x486, 0),
    "quick_save": (0x24C, 0), "menu_save": (0x594, 0), "escape_map_page": (0x595, 0), "save_as": (0x590, 0), "no_tips": (0x597, 0),
    "unit_labels": (0x65C, 0), "water": (0x670, 0),
    "end_game": (0x24B, 0), "load_game": (0x24D, 0), "choose_saved_game": (0x2E3, 0),
    # Diplomacy: war footing (issue 91)
    "mobilise": (0x985, 0), "side_panel": (0xA3D, 0),
    # Diplomacy: the offer editor (issue 91)
    "offer_treaty": (0x445, 0), "offer_trade": (0x447, 0), "trade_amount": (0x46D, 0),
    "payments_step": (0x469, 0), "offer_validity": (0x4FD, 0), "offer_send": (0x367, 0),
    # Unit orders, selection and groups (issue 89)
    "select_group": (0x482, 0), "add_group": (0x483, 0), "make_group": (0x484, 0),
    "order_flag_800": (0x41B, 0), "order_flag_4000": (0x41C, 0), "order_option_0": (0x424, 0),
    "cancel_orders": (0x650, 0), "group_name": (0x76A, 0), "group_generated_name": (0x76B, 0),
    # Orders to the selection from the units panel (built).
    "order_selection": (0x672, 0),
    # Map actions, facilities, unit lists and the map editor (issue 90)
    "select_similar": (0x2E0, 0), "movement_filter": (0x212, 0),
    "move_capital": (0x28E, 0), "complex_step": (0x3D2, 0), "road": (0x0F6, 0), "rail": (0x0FA, 0),
    "facility_reserve_out": (0x4BA, 0), "facility_reserve_in": (0x4BB, 0), "facility_activate": (0x4BF, 0),
    "facility_stand_down": (0x4BE, 0),
    "build_class": (0x0C3, 0), "measure": (0x88D, 0), "espionage": (0xA0F, 0),
    "brush_on": (0x050, 0), "brush_terrain": (0x04B, 0), "brush_seven": (0x04C, 0), "brush_owner": (0x054, 0),
    "brush_theatre": (0x042, 0), "brush_resource": (0x04E, 0), "clear_hex": (0x01C, 0),
    "base_facilities": (0x05A, 0), "home_theatres": (0x03D, 0), "connect_link": (0x49F, 0),
    "editor_class": (0x017, 0), "editor_unit": (0x019, 0), "hex_name": (0x01A, 0), "hex_population": (0x072, 0),
    "hex_owner": (0x083, 0), "hex_block": (0x084, 0), "hex_claim": (0x085, 0), "brush_terrain_type": (0x046, 0),
    "brush_resource_field": (0x047, 0), "brush_clear_links": (0x871, 0), "brush_remove_units": (0x872, 0),
    "hex_theatre": (0x041, 0),
    "map_marker": (0x783, 0), "event_hex": (0x7CD, 0), "theatre_jump": (0x866, 0),
}

# ---- Display codes by name ----
DISPLAYS = {
    "researchable_techs": 605, "tech_name": 416,
    "news": 0x45, "clock": 0x65, "speed": 0x515, "auto_hide": 0x83C, "minimap_draw": 0x62,
    "sub_department_title": 151, "flag_and_name": 97, "leader": 231, "politic": 229, "stance": 230,
    "defcon_picture": 914, "defcon_caption": 1330, "world_defcon": 2262, "policy_bit": 1047,
    "automation_level": 1386, "bond_issue": 938, "income_line": 2477, "expense_line": 2478,
    "social_share": 903, "daily_cost": 907, "trade_balance": 878, "land_area": 244,
    "product_picture": 809, "product_slider": 313, "build_switch": 356, "score_list": 134, "score_tab": 136,
    "score_header": 137, "own_score_row": 156, "land_facilities": 2663, "markers": 2664,
    "selection_count": 1475, "total_strength": 1477, "readiness": 1478, "common_mission": 1480,
    "units_panel": 2010, "build_classes": 195, "distance": 2191, "distance_km": 2192,
    "chat_recipient": 848, "selected_region_name": 2413, "selected_region_flag": 2414,
    "tax_rate": 925, "yearly_income": 270, "yearly_expenses": 271, "operations_spending": 899,
    "operations_slider": 900, "ally_count": 2201, "enemy_count": 2202, "speed_name": 1303, "pause_button": 1302,
    "department_name": 2084, "version": 93, "date": 100, "research_page": 157, "units_on_hex": 177,
    "offer_half": 865, "offer_treaties": 1093, "offer_trade_items": 1095, "edited_count": 1127,
    "recent_chat": 828, "saved_games": 1523,
}


def action(name):
    return ACTIONS[name][0]


def display(name):
    return DISPLAYS[name]


# The departments (the LOCALIZE "departments" order), their short names and their sub-tabs:
# (title, sub-tab pages). A sub-tab's number is its place from 1; its page is <SHORT>2_<n>.
DEPARTMENTS = [
    ("Land", "LAN", ["Facilities", "Markers", "Links"]),
    ("Production", "PRO", ["Trade", "Automation"]),
    ("Research", "RES", ["Spending", "Technologies"]),
    ("Treasury", "TRE", ["Taxes", "Spending", "Bonds"]),
    ("State", "STA", ["Government", "Relations", "Nations", "Policies"]),
    ("Operations", "OPS", ["Plans", "Intelligence"]),
    ("Defence", "DEF", ["Readiness", "Designs"]),
    ("Units", "UNI", ["Selection", "Orders", "Groups"]),
]
SUBDEPT_KEYS = ["lansubdept", "prosubdept", "ressubdept", "tresubdept", "stasubdept", "opssubdept",
                "defsubdept", "unisubdept"]

# The game screen's panel area, where a department (and the cabinet view) shows.
PANEL_AREA = "GAM_B3"
# At the right, clear of the map's middle where the player selects and orders units.
# Its foot (below the page area) holds the department's quick panel.
PANEL_RECT = (596, 80, 1016, 600)
PANEL_W, PANEL_H = PANEL_RECT[2] - PANEL_RECT[0], PANEL_RECT[3] - PANEL_RECT[1]
PAGE_RECT = (0, 60, PANEL_W, 460)
# The side panels' area at the right of the game screen: the news and objectives panels show there.
SIDE_AREA = "GAMSIDE"
SIDE_RECT = (636, 80, 1016, 640)
SIDE_PANELS = ("NEWSPANEL", "OBJPANEL")
PAGE_W, PAGE_H = PAGE_RECT[2] - PAGE_RECT[0], PAGE_RECT[3] - PAGE_RECT[1]


def localize_lists():
    """The sub-department word lists (ten places each, in department order; the list is given
    short and the rest stays empty): entry n names sub-tab n."""
    return [(key, list(tabs)) for key, (_, _, tabs) in zip(SUBDEPT_KEYS, DEPARTMENTS)]


def department_layout_names():
    return [short + "1" for _, short, _ in DEPARTMENTS]


def diplomacy_module():
    from demo_layouts import diplomacy
    return diplomacy


def sub_page_names():
    return ["%s2_%d" % (short, n + 1) for _, short, tabs in DEPARTMENTS for n in range(len(tabs))]


class Kit:
    """The helpers of make_demo_data.py this family builds with, and a few of its own."""

    def __init__(self, m):
        self.m = m

    def button(self, name, rect, label, act=None, udef=0, tip=None, xc=None, data=0, flags=None):
        m = self.m
        b = m.labelled_button(name, rect, label, tip, udef=udef, flags=m.MENU_BUTTON if flags is None else flags)
        if act:
            b["action"] = action(act)
        if xc:
            b["xc"] = xc
        if data:
            b["data"] = data
        return b

    def opener(self, name, rect, label, opens, act=None, udef=0, tip=None, flags=None):
        """A button that opens the layouts its obUdefxp names when it is clicked. It is a text
        with its label as its own text, never a box: a box that carries a layout name shows that
        layout inside itself as soon as it is set up."""
        m = self.m
        b = m.text(name, 7, rect, label, 32, m.CENTRED)
        b.update(flags=m.MENU_BUTTON if flags is None else flags, udef=udef, action=action(act) if act else 0)
        b["keys"]["obUdefxp"] = opens
        if tip:
            b["keys"]["ToolTip"] = tip
        return b

    def toggle(self, name, rect, label, act, udef=0, tip=None, data=0, xc=None):
        return self.button(name, rect, label, act, udef, tip, xc, data, flags=self.m.CHECK_BOX)

    def stepper(self, prefix, x, y, label, down, up, udef=0, xc=None, shown=None, fmt=0, width=300):
        """A label, a value shown by its display code and the lower and raise buttons."""
        m = self.m
        kids = [m.text(prefix + "L", 4, (x, y + 2, x + 150, y + 18), label, 32)]
        if shown is not None:
            kids.append(m.shown(prefix + "V", (x + 150, y + 2, x + width - 56, y + 18), shown, udef=udef, xc=xc,
                                fmt=fmt, length=24))
        kids += [self.button(prefix + "D", (x + width - 52, y, x + width - 28, y + 20), "-", down, udef, xc=xc),
                 self.button(prefix + "U", (x + width - 24, y, x + width, y + 20), "+", up, udef, xc=xc)]
        return kids

    def slider(self, name, rect, act, udef=0, xc=None, data=0):
        s = self.m.slider(name, 21, rect)
        s.update(action=action(act), udef=udef, data=data)
        if xc:
            s["xc"] = xc
        return s

    def group(self, name, rect, act, labels, udef=0, first=0, width=None):
        """A radio group whose value (the obUdef of the member that is on) the action takes."""
        m = self.m
        w = width or (rect[2] - rect[0]) // max(1, len(labels))
        h = rect[3] - rect[1]
        members = [m.radio_button("%s%d" % (name, i + first), (w * i, 0, w * i + w - 4, h), label, i + first)
                   for i, label in enumerate(labels)]
        return m.ob(m.OBNULL, name, 0, rect, *members, flags=m.GROUP, action=action(act) if act else 0, udef=udef)

    def list_box(self, name, rect, code, act=None, row=None, header=None):
        m = self.m
        keys = {"defaultstyle": 24}
        if row:
            keys["obUdefxp"] = row
        if header:
            keys["headerhap"] = header
        return m.ob(m.OBLISTBOX_TYPE, name, 19, rect, flags=m.LIST_RADIO | m.LIST_ARROWS, data=code,
                    action=action(act) if act else 0, keys=keys)

    def popup(self, name, size, title, *children, close=True):
        """A window opened centred, with its title and, at the bottom right, a close button."""
        w, h = size
        kids = list(children)
        if close:
            kids.append(self.button(name + "X", (w - 96, h - 32, w - 12, h - 8), "Close", "close",
                                    tip="Close this window."))
        return self.m.window(name, (0, 0, w, h), title, *kids)


# ---- The department panels ----
# The department and sub-tab selectors find their buttons by obUdef through the whole subtree of
# each child: nothing else in them may carry a button's number, so the groups carry NO_ID (the
# buttons are texts, with no captions of their own).
NO_ID = -1


def department_panel(k, number, title, short, tabs):
    """The department's panel in GAM_B3: its title and the sub-department selector SUBDEPTX, which
    holds the radio group SUBDEPT of the sub-tab buttons (obUdef 0..n-1, the sub-tab). A sub-tab
    button opens its page in the panel's page area and remembers itself as the department's
    sub-tab (0x67C), which the department button presses again when the department reopens."""
    m = k.m
    name = short + "1"
    w = (PANEL_W - 16) // len(tabs)
    buttons = []
    for i, label in enumerate(tabs):
        buttons.append(k.opener("%sSUB%d" % (short, i + 1), (w * i, 0, w * i + w - 4, 24), label,
                                "%s2_%d" % (short, i + 1), "sub_tab", udef=i, flags=m.MENU_BUTTON | m.TOGGLE | m.RADIO))
    selector = m.ob(m.OBNULL, "SUBDEPTX", 0, (8, 30, PANEL_W - 8, 54),
                    m.ob(m.OBNULL, "SUBDEPT", 0, (0, 0, PANEL_W - 16, 24), *buttons, flags=m.GROUP, udef=NO_ID),
                    udef=NO_ID)
    root = m.ob(m.OBBOX, name, 1, (0, 0, PANEL_W, PANEL_H),
                m.ob(m.OBBOX, name + "HEAD", 18, (0, 0, PANEL_W, 26),
                     # The open department's name (its word of "departments").
                     m.shown(name + "TITLE", (8, 2, 200, 26), display("department_name"), length=32, style_index=3),
                     m.shown(name + "SUBT", (200, 4, PANEL_W - 8, 24), display("sub_department_title"),
                             just=m.RIGHT, length=32)),
                selector,
                m.ob(m.OBNULL, name + "PAGE", 0, PAGE_RECT))
    return (name, "The %s department's panel: its sub-tabs and the page they show." % title.lower(), root,
            {"defaultparhap": "GAM_ROOT", "defaultparob": PANEL_AREA})


def page(k, short, n, notes, *children):
    m = k.m
    name = "%s2_%d" % (short, n)
    root = m.ob(m.OBBOX, name, 0, (0, 0, PAGE_W, PAGE_H), *children, flags=m.CLICK_THROUGH)
    return (name, notes, root, {"defaultparhap": short + "1", "defaultparob": short + "1PAGE"})


def land_pages(k):
    return land.land_pages(k)


def production_pages(k):
    from demo_layouts import economy
    return economy.production_pages(k)


def research_pages(k):
    from demo_layouts import economy
    return economy.research_pages(k)


def treasury_pages(k):
    from demo_layouts import economy
    return economy.treasury_pages(k)


def state_pages(k):
    from demo_layouts import state
    return state.state_pages(k)


def operations_pages(k):
    return land.operations_pages(k)


def defence_pages(k):
    return land.defence_pages(k)


def units_pages(k):
    return units.units_pages(k)


def cabinet_view(k):
    m = k.m
    seats = []
    # The seats in their order (the people's seat masks and the cabinet groups of the data follow it).
    for s, label in enumerate(["Trade", "Research", "Finance", "Foreign affairs", "Home affairs", "Defence"]):
        y = 40 + 44 * s
        seats += [m.text("CABSEAT%d" % s, 4, (8, y, 200, y + 16), label, 32),
                  k.button("CABREQ%d" % s, (8, y + 18, 136, y + 40), "Ask for more", "seat_request_on",
                           xc=(0, 0, 0, 20 + s)),
                  k.button("CABREL%d" % s, (144, y + 18, 272, y + 40), "Ask for less", "seat_request_off",
                           xc=(0, 0, 0, 20 + s)),
                  k.toggle("CABLOCK%d" % s, (280, y + 18, PANEL_W - 8, y + 40), "Locked", "seat_lock", udef=s)]
    # The production department on its automation page, on the picked facility's main product.
    # The state department's pages, back from the cabinet.
    from demo_layouts import state
    seats += state.cabinet_way_back(k, (208, 320, PANEL_W - 8, 344))
    seats.append(k.button("CABPRODUCTION", (8, 320, 200, 344), "Picked facility's production",
                          "picked_facility_department", udef=11,
                          tip="The production department, on the main product of the facility picked on the map."))
    seats.append(k.opener("CABPRIORITIES", (8, 486, 272, 512), "Priorities", "POP_CABPRI", "open_centred",
                          tip="The priorities the ministers pursue, and the ones to ask of them."))
    root = m.window("CAB3", (0, 0, PANEL_W, PANEL_H), "Cabinet", *seats)
    return ("CAB3", "The cabinet view in GAM_B3: each seat's requests and lock.", root,
            {"defaultparhap": "GAM_ROOT", "defaultparob": PANEL_AREA})


# ---- The named pop-ups ----
def popups(k, hotkey_lines):
    m = k.m
    out = []

    def add(name, notes, root, keys=None):
        out.append((name, notes, root) + ((keys,) if keys else ()))

    for name, title in [("POPUPMENUMAPB", "Base"), ("POPUPMENUMAPF", "Facility"), ("POPUPMENUMAPH", "Hex plan")]:
        root = m.map_popup(name, title, 19, "POPUPMENUMAP_R")
        root["children"][-1]["action"] = action("map_menu_entry")
        add(name, "The map's %s menu: its entries fire the chosen map menu entry." % title.lower(), root,
            {"bpopupmenu": 1})
    land.mark_map_menus(k, out)

    # The diplomacy window: tools/demo_layouts/diplomacy.py.
    slot8 = (0, 1, 0, 8)
    add("POP_UNIT", "The unit class pop-up: the class in context slot 8.",
        k.popup("POP_UNIT", (360, 200), "Unit design",
                m.shown("UNITCLASS", (16, 36, 344, 56), display("units_on_hex"), xc=slot8, style_index=3),
                m.text("UNITNOTE", 4, (16, 64, 344, 120), "The design's figures as the research knows them.", 96)))
    add("POP_MIS", "The missile pop-up: the missile design in context slot 8.",
        k.popup("POP_MIS", (360, 200), "Missile",
                m.text("MISNOTE", 4, (16, 40, 344, 120), "The missile design's range, payload and stock.", 96)))
    from demo_layouts import research
    out += research.popups(k)

    from demo_layouts import state
    add("POP_SCO", "The score pop-up: the tabs, the column headers of the tab and the ranking.",
        k.popup("POP_SCO", (560, 420), "Score of the nations",
                state.score_tabs(k, (16, 34, 544, 58)),
                m.ob(m.OBNULL, "SCOHEAD", 0, (16, 62, 544, 82), data=display("score_header")),
                k.list_box("SCOLIST", (16, 84, 544, 340), display("score_list")),
                k.list_box("SCOOWN", (16, 344, 544, 368), display("own_score_row"))))
    out += state.score_rows(k)

    add("POP_HOTKEY", "The hot keys of the game and what each does.",
        k.popup("POP_HOTKEY", (420, 60 + 18 * len(hotkey_lines)), "Hot keys",
                *[m.text("HOTKEY%d" % i, 4, (16, 34 + 18 * i, 404, 50 + 18 * i), line, 63)
                  for i, line in enumerate(hotkey_lines)]))
    quit_yes = k.button("QUITYES", (40, 80, 160, 104), "Leave", "leave_game", tip="Leave for the main menu.")
    add("POP_QUIT", "The question before leaving the game.",
        k.popup("POP_QUIT", (320, 120), "Leave the game?",
                m.text("QUITTEXT", 4, (16, 36, 304, 70), "The game is not saved. Leave it for the main menu?", 96),
                quit_yes, close=False))
    out[-1][2]["children"].append(k.button("QUITNO", (168, 80, 288, 104), "Stay", "close"))
    # The rename pop-ups: opened with the unit (a unit word) or the group number as their mode; the
    # entry keeps the typed text (OnChange), the buttons apply it or go back to the generated name.
    for name, title, typed, apply, generated in [
            ("POP_RENAME", "Name the unit", "unit_name", "unit_name", "unit_generated_name"),
            ("POP_GROUPNAME", "Name the group", "group_name_text", "group_name", "group_generated_name")]:
        edit = m.entry(name + "E", 17, (16, 40, 384, 58), "", 63)
        edit["action"] = action(typed)
        add(name, "%s: the name typed, applied or taken back to the generated one." % title,
            k.popup(name, (400, 120), title, edit,
                    k.button(name + "OK", (16, 80, 136, 104), "Name it", apply, udef=0),
                    k.button(name + "GEN", (144, 80, 288, 104), "Generated name", generated, udef=1),
                    close=False))
    add("POP_CHAT", "A chat line to the player of the screen's mode.",
        k.popup("POP_CHAT", (400, 120), "Message",
                m.shown("CHATTO", (16, 34, 384, 50), display("chat_recipient")),
                m.entry("CHATTEXT", 17, (16, 56, 384, 74), "", 127), *diplomacy_module().chat_player(k)))
    add("ALERT", "An alert: shown in the game screen's ALERTBOX or as a window of its own.",
        m.ob(m.OBBOX, "ALERT", 11, (0, 0, 300, 48),
             m.text("ALERTTEXT", 4, (8, 4, 292, 44), "Attention", 127)))
    add("POP_SETTINGS", "The settings of the game in play: map switches, sound and the player's settings files.",
        k.popup("POP_SETTINGS", (360, 260), "Settings",
                k.toggle("SETGRID", (16, 36, 176, 60), "Grid", "grid", data=1165),
                k.toggle("SETLOS", (184, 36, 344, 60), "Line of sight", "line_of_sight", data=1170),
                k.toggle("SETSUPPLY", (16, 68, 176, 92), "Supply", "supply", data=1175),
                k.toggle("SETCITIES", (184, 68, 344, 92), "City names", "city_names", data=1178),
                k.button("SETMUTE", (16, 100, 176, 124), "Sound on/off", "mute"),
                k.button("SETLOAD", (16, 140, 176, 164), "Load settings", "load_settings"),
                k.button("SETSAVE", (184, 140, 344, 164), "Save settings", "save_settings")))
    # Opened at the clicked object's corner: a window of its own size, which the screen keeps inside.
    add("SEL_FAC", "The facilities that can be built at the clicked hex.",
        k.popup("SEL_FAC", (260, 240), "Build here",
                k.list_box("SELFACLIST", (8, 32, 252, 196), display("build_classes"), act="build_class")))
    add("MM_MEA", "The measuring tool's panel: the distance from the anchor hex.",
        m.ob(m.OBBOX, "MM_MEA", 1, (0, 0, 240, 56),
             m.text("MEATITLE", 3, (8, 4, 232, 24), "Measure", 16),
             m.shown("MEADIST", (8, 30, 112, 46), display("distance")),
             m.shown("MEAKM", (120, 30, 232, 46), display("distance_km"), fmt=25)),
        {"defaultparhap": "GAM_ROOT", "defaultparob": "GAMMODE"})
    add("MM_ESP", "The espionage mode's panel: pick a target hex on the map.",
        m.ob(m.OBBOX, "MM_ESP", 1, (0, 0, 240, 56),
             m.text("ESPTITLE", 3, (8, 4, 232, 24), "Espionage", 16),
             m.text("ESPTEXT", 4, (8, 30, 232, 46), "Click a hex to spy on.", 32)),
        {"defaultparhap": "GAM_ROOT", "defaultparob": "GAMMODE"})
    return out


# ---- The game screen's own objects ----
def extend_game_root(k, root):
    """Adds to GAM_ROOT: the department buttons' pages and group, the panel area GAM_B3, the map
    mode area GAMMODE, the alert box, the speed control and the screen buttons."""
    m = k.m
    dept = next(c for c in root["children"] if c["name"] == "MAINDEPT")
    dept["udef"] = NO_ID
    # Each button shows the department's panel and opens the department with its remembered
    # sub-tab (0x67B), which presses that sub-tab's button in the panel just shown: the labelled
    # boxes of the screen become openers of the same place, number, look and tip.
    dept["children"] = [
        k.opener(button["name"], button["rect"], button["children"][0]["keys"]["teText"], name, "department",
                 udef=button["udef"], tip=button["keys"].get("ToolTip"), flags=button["flags"])
        for button, name in zip(dept["children"], department_layout_names())]
    # The speed control: slower, pause (pressed while the game stands still), faster, and the six
    # speed levels, the one the game runs at (or resumes at) lit; a level clicked runs the game at
    # it, and the group's tip names the level.
    levels = k.group("GAMLEVEL", (140, 0, 272, 26), "speed", [str(i + 1) for i in range(6)], udef=NO_ID)
    levels["data"] = display("speed")
    speed = m.ob(m.OBNULL, "GAMSPEED", 0, (600, 36, 872, 62),
                 k.button("GAMSLOWER", (0, 0, 30, 26), "<", "slower", tip="Slower."),
                 k.button("GAMPAUSE", (34, 0, 100, 26), "Pause", tip="Pause or resume the game.",
                          data=display("pause_button"), flags=m.CHECK_BOX),
                 k.button("GAMFASTER", (104, 0, 134, 26), ">", "faster", tip="Faster."),
                 levels)
    speed["children"][1]["action"] = action("pause_toggle")
    # The game's date, beside the title bar at the top right.
    date = m.shown("GAMDATE", (816, 6, 1016, 24), display("date"), just=m.RIGHT, style_index=3)
    buttons = m.ob(m.OBNULL, "GAMBUTTONS", 0, (8, 264, 136, 464),
                   k.button("GAMSCORE", (0, 0, 128, 24), "Score", "score"),
                   k.button("GAMHOTKEYS", (0, 28, 128, 52), "Hot keys", "hotkeys"),
                   k.button("GAMSETTINGS", (0, 56, 128, 80), "Settings", "settings"),
                   k.button("GAMCHAT", (0, 84, 128, 108), "Message", "chat_popup"),
                   k.button("GAMLEAVE", (0, 112, 128, 136), "Leave", "quit_popup"),
                   # The side panels: each button shows its panel at the right and slides it out.
                   k.opener("GAMNEWS", (0, 148, 128, 172), "News", "NEWSPANEL", "side_panel", udef=4),
                   k.opener("GAMOBJ", (0, 176, 128, 200), "Objectives", "OBJPANEL", "side_panel", udef=5))
    # The chat's recent lines at the bottom of the map: a quick save tells its file name there.
    chat_lines = k.list_box("GAMCHATLINES", (8, 704, 364, 764), display("recent_chat"))
    root["children"] += [
        chat_lines,
        m.ob(m.OBNULL, PANEL_AREA, 0, PANEL_RECT),
        m.ob(m.OBNULL, SIDE_AREA, 0, SIDE_RECT),
        m.ob(m.OBNULL, "GAMMODE", 0, (300, 80, 540, 136)),
        m.ob(m.OBNULL, "ALERTBOX", 0, (420, 606, 720, 654)),
        speed,
        date,
        buttons,
    ]
    orders.extend_game_root(k, root)


DIGITS = 0x40  # a text entry's filter: digits and "-"


def extend_editor_root(k, root):
    """Adds to ME_MAIN the brush switches, the hex buttons and the unit panel: the units on the
    selected hex (a double-click picks the row of their class in COMPONENTLIST) and the classes to
    place (COMPONENTLIST)."""
    m = k.m
    # (label, action, the display code that shows the brush switch)
    switches = [("Brush on", "brush_on", 80), ("Terrain", "brush_terrain", 75), ("Seven hexes", "brush_seven", 76),
                ("Owner", "brush_owner", 84), ("Theatre", "brush_theatre", 66), ("Resources", "brush_resource", 78),
                ("Clear links", "brush_clear_links", 2161), ("Remove units", "brush_remove_units", 2162)]
    brush = m.ob(m.OBBOX, "MEBRUSH", 1, (8, 224, 136, 472),
                 *[k.toggle("MEBRUSH%d" % i, (4, 4 + 26 * i, 124, 26 + 26 * i), label, act, data=code)
                   for i, (label, act, code) in enumerate(switches)],
                 k.button("MECLEARHEX", (4, 216, 124, 238), "Clear hex", "clear_hex"))
    hexes = m.ob(m.OBBOX, "MEHEX", 1, (8, 478, 136, 566),
                 k.button("MEBASES", (4, 4, 124, 26), "Base facilities", "base_facilities"),
                 k.button("METHEATRES", (4, 32, 124, 54), "Home theatres", "home_theatres"),
                 k.button("MELINK", (4, 60, 124, 82), "Connect link", "connect_link"))
    land.extend_editor(k, hexes)
    units = m.ob(m.OBBOX, "MEUNITS", 1, (816, 40, 1016, 420),
                 m.text("MEUNITSTITLE", 3, (8, 2, 192, 22), "Units here", 32),
                 k.list_box("MEHEXUNITS", (4, 24, 196, 180), 1608, act="editor_unit"),
                 m.text("MECLASSTITLE", 3, (8, 186, 192, 206), "Place", 32),
                 k.list_box("COMPONENTLIST", (4, 208, 196, 376), display("build_classes"), act="editor_class"))
    # The selected hex's own values, typed: its name, owner, claim, block and theatre bytes (the
    # theatre entry's value operand 0: the theatre, not the area) and population; and the brush's
    # terrain type and resource field, picked from lists.
    fields = []
    for i, (label, act, length, code) in enumerate([("Name", "hex_name", 47, 26), ("Owner", "hex_owner", 3, 109),
                                                    ("Claim", "hex_claim", 3, 0), ("Block", "hex_block", 3, 0),
                                                    ("Theatre", "hex_theatre", 2, 0)]):
        y = 26 + 22 * i
        field = m.entry("MEHEXE%d" % i, 17, (70, y, 196, y + 18), "", length, 0 if i == 0 else DIGITS)
        field.update(action=action(act), data=code)
        fields += [m.text("MEHEXL%d" % i, 4, (6, y + 1, 68, y + 17), label, 16), field]
    population = k.slider("MEHEXPOP", (70, 140, 196, 156), "hex_population", data=114)
    edit = m.ob(m.OBBOX, "MEHEXEDIT", 1, (816, 426, 1016, 740),
                m.text("MEHEXTITLE", 3, (8, 2, 192, 22), "Selected hex", 32),
                *fields,
                m.text("MEHEXPOPL", 4, (6, 140, 68, 156), "People", 16), population,
                m.text("METERRAINL", 3, (8, 160, 192, 178), "Terrain", 32),
                k.list_box("METERRAIN", (4, 180, 196, 240), 70, act="brush_terrain_type"),
                m.text("MERESL", 3, (8, 244, 192, 262), "Resource", 32),
                k.list_box("MERESOURCE", (4, 264, 196, 310), 0, act="brush_resource_field"))
    orders.extend_editor(k, brush, [hexes])
    root["children"] += [brush, hexes, units, edit]


def pending_codes():
    """(code, issue) of every action code whose case an open issue builds, for the report test."""
    return sorted((code, issue) for code, issue in ACTIONS.values() if issue)


def let_clicks_through(o):
    """Containers (OBNULL) let the pointer through to what lies under them, the map included: a
    click between a group's buttons must reach neither the group's action nor stop at the group."""
    if o["type"] == 0:
        o["flags"] |= 0x10000  # the hit test gives only children, never the object
    for child in o["children"]:
        let_clicks_through(child)


def find(root, name):
    if root["name"] == name:
        return root
    for child in root["children"]:
        found = find(child, name)
        if found:
            return found
    return None


# The actions of the front-end pages' objects that other families wrote: file -> object -> action.
FRONT_END_ACTIONS = {
    "ESCMENU": {"ESCRUN": "pause_toggle", "ESCPAUSE": "pause_toggle", "ESCMAP1": "grid", "ESCMAP2": "line_of_sight",
                "ESCMAP3": "city_names", "ESCMAP4": "supply", "ESCDISP1": "frame_rate"},
    "POP_OPTIONS": {"OPTBOX2": "range_circles", "OPTBOX3": "grid", "OPTBOX4": "line_of_sight",
                    "OPTBOX5": "city_names", "OPTBOX6": "no_tips", "OPTBOX7": "unit_labels", "OPTBOX8": "water",
                    "OPTLEVEL1": "news_level", "OPTLEVEL2": "news_level", "OPTLEVEL3": "news_level",
                    "OPTLEVEL4": "news_level", "OPTVOL1": "volume", "OPTVOL2": "volume"},
    "POP_TIP": {"TIPNOSHOW": "no_tips"},
}


def extend_front_end(k, layouts):
    """Gives the escape menu, options and tip pages' objects their actions; the game menu's first
    page its speed list and the buttons to its pages, the save page its typed name and its saved
    games."""
    m = k.m
    for file_name, actions in FRONT_END_ACTIONS.items():
        for name, act in actions.items():
            targets = [t for t in (find(entry[2], name) for entry in layouts[file_name]) if t]
            assert targets, "%s has no object %s" % (file_name, name)
            for target in targets:
                target["action"] = action(act)
    # The speed's drop-down opener: a text that opens the drop-down list of its numbered rows over
    # itself, not a box, which would show the rows inside itself when set up. A row chosen acts as
    # the opener's obData: the speed level of the row.
    game_page = next(entry for entry in layouts["ESCMENU"] if entry[0] == "ESC_B1")[2]
    for i, o in enumerate(game_page["children"]):
        if o["name"] == "ESCSPEEDDROP":
            game_page["children"][i] = k.opener(o["name"], o["rect"], o["children"][0]["keys"]["teText"],
                                                o["keys"]["obUdefxp"], "drop_down", tip=o["keys"].get("ToolTip"))
            game_page["children"][i]["data"] = action("speed")
    # The first page turns to the save page (in a network game its save button saves on every
    # machine at once) and to the map and display page.
    game_page["children"] += [
        k.button("ESCSAVE", (10, 130, 130, 154), "Save game...", "menu_save",
                 tip="Save the game (in a network game every player's machine saves it)."),
        k.button("ESCQUICK", (140, 130, 250, 154), "Quick save", "quick_save", udef=1,
                 tip="Save the game under the scenario's name and the minute."),
        k.button("ESCLEAVE", (260, 130, 370, 154), "Leave", "end_game", tip="Leave the game for the main menu."),
        k.button("ESCMAPPAGE", (10, 162, 130, 186), "Map...", "escape_map_page",
                 tip="The map overlays and the display."),
    ]
    # The menu's Close sits on the menu itself, below its pages: a button on a page would close
    # only the page.
    menu_root = next(entry for entry in layouts["ESCMENU"] if entry[0] == "ESCMENU")[2]
    menu_root["children"].append(k.button("ESCCLOSE", (280, 326, 390, 350), "Close", "close",
                                          tip="Back to the game."))
    save_page = next(entry for entry in layouts["ESCMENU"] if entry[0] == "ESC_B2")[2]
    name_entry = m.entry("ESCSAVENAME", 17, (10, 28, 250, 46), "", 99)
    name_entry["action"] = action("save_as")
    save_page["children"] += [
        m.text("ESCSAVEASL", 4, (10, 8, 250, 24), "Save under the name", 32),
        name_entry,
        k.button("ESCSAVEAS", (260, 24, 370, 48), "Save as", "save_as", tip="Save the game under this name."),
        # The saved games of the save folder: the one chosen is loaded by the button beside it.
        m.text("ESCSAVESL", 4, (10, 60, 250, 76), "Saved games", 32),
        k.list_box("ESCSAVES", (10, 80, 250, 270), display("saved_games"), "choose_saved_game"),
        k.button("ESCLOAD", (260, 80, 370, 104), "Load", "load_game", tip="Load the saved game chosen."),
    ]


def add_game_screens(m, layouts, hotkey_lines):
    k = Kit(m)
    extend_front_end(k, layouts)
    game_root = next(entry for entry in layouts["HAPCACHE"] if entry[0] == "GAM_ROOT")
    before = len(game_root[2]["children"])
    extend_game_root(k, game_root[2])
    periphery.extend_game_root(k, game_root[2])
    units.extend_game_root(k, game_root[2])
    for added in game_root[2]["children"][before:]:
        let_clicks_through(added)
    # The side panels show in the side area (their own screens' default container).
    cache = layouts["HAPCACHE"]
    for i, entry in enumerate(cache):
        if entry[0] in SIDE_PANELS:
            keys = dict(entry[3]) if len(entry) > 3 else {}
            keys.update(defaultparhap="GAM_ROOT", defaultparob=SIDE_AREA)
            cache[i] = (entry[0], entry[1], entry[2], keys)
    editor_root = next(entry for entry in layouts["HAPCACHE"] if entry[0] == "ME_MAIN")
    extend_editor_root(k, editor_root[2])
    orders.name_map_menu_rows(layouts)
    orders.choose_map_targets(layouts)
    orders.tip_subject(k, layouts)
    lob_cam = next(entry for entry in layouts["LOB_CAM"] if entry[0] == "LOB_CAM")
    years = k.group("YEARBOX", (340, 166, 580, 188), "campaign_year", ["First year", "Second", "Third"], first=1)
    let_clicks_through(years)
    lob_cam[2]["children"].append(years)
    # The campaign list's first two records; the choice is kept in context slot 50, and sets the
    # year box to the campaign's first year with a scenario.
    campaigns = k.group("CAMPBOX", (340, 80, 580, 98), "campaign_choice", ["First campaign", "Second"], first=1)
    campaigns["xc"] = (0, 0, 0, 50)
    let_clicks_through(campaigns)
    lob_cam[2]["children"].append(campaigns)
    # The scenario lobby's way to the campaigns (lobby mode 1).
    lob_scn = next(entry for entry in layouts["LOB_SCN"] if entry[0] == "LOB_SCN")
    lob_scn[2]["children"].append(k.button("LOB_SCNCAMP", (470, 80, 580, 98), "Campaigns", "campaign_lobby", udef=1,
                                           tip="The campaigns and their start years."))

    added = [department_panel(k, number, title, short, tabs) for number, (title, short, tabs) in enumerate(DEPARTMENTS)]
    for pages in (land_pages(k), production_pages(k), research_pages(k), treasury_pages(k), state_pages(k),
                  operations_pages(k), defence_pages(k), units_pages(k)):
        added += pages
    added += [cabinet_view(k)] + popups(k, hotkey_lines) + land.popups(k) + units.popups(k) + state_figures.popups(k)
    added += orders.popups(k)
    for entry in added:
        let_clicks_through(entry[2])
        layouts[entry[0]] = [entry]
    periphery.add_periphery(k, layouts)
    setup.add_setup_layouts(k, layouts)
    from demo_layouts import diplomacy
    diplomacy.extend(k, layouts)
    from demo_layouts import news
    news.extend(k, layouts)
    state_figures.add_stack_marks(k, layouts)
    state_figures.add_offer_marks(k, layouts)
    periphery.finish_periphery(k, layouts)


# The land, operations and defence departments' layouts, which build with this module's kit.
from demo_layouts import land  # noqa: E402
from demo_layouts import periphery  # noqa: E402
from demo_layouts import setup  # noqa: E402
from demo_layouts import units  # noqa: E402
from demo_layouts import state_figures  # noqa: E402
from demo_layouts import orders  # noqa: E402
