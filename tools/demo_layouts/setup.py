"""The game's set-up and the player's settings: the rules of a new game chosen in the lobbies, the
options pages of the main menu, the settings pop-up of the game in play, the network lobby's
players, chat and set-up, and the saving and quitting buttons around them.

The lobby's rules window (LOB_RULES) holds every rule switch and set-up value of the scenario
loaded in the lobby; each control shows the set-up's present state through its display code and
changes it through its action, before the game starts. The options have five pages shown one at a
time in the front end's frame (the general page POP_OPTIONS, then OPT_MAP, OPT_UNITS, OPT_DISPLAY
and OPT_FILES), each with the same row of page buttons at its top and the way back to the main menu
(which keeps the options in the options file) at its foot."""

from demo_data.hotkeys_campaigns import CAMPAIGNS
from demo_layouts import game_screens as gs

ACTIONS = {
    # The set-up's rule switches: a click flips the rule.
    "fog_of_war": 0x6A7, "no_range_mult": 0x6AD, "no_spot_range_mult": 0x6AC, "capital_fixed": 0x6AB,
    "limit_approval": 0x6A4, "world_involved": 0x6A5, "wmd_use": 0x6AF, "fast_build": 0x6AE,
    "government_choice": 0x6A6, "missile_no_limit": 0x6AA, "allied_victory": 0x6B1, "restrict_tech_trade": 0x6F4,
    "debt_free": 0x6B2, "units_fall": 0x6A9, "third_party": 0x6B0, "no_loyalty_penalty": 0x6B9,
    "no_sphere": 0x6BA, "no_units": 0x7CA, "traded_units_real": 0x9BF, "no_product_sale": 0x9C1,
    "weather": 0xA59,
    # The set-up's values: the control's value is the new value.
    "difficulty": 0x684, "resources": 0x685, "initial_funds": 0x686, "wmd_effect": 0x6B6,
    "approval_effect": 0x6F6, "game_length": 0x6B8, "relations_effect": 0x7A5, "random_events": 0x7C2,
    "scenario_defaults": 0x6F9, "victory_condition": 0x2AE,
    # The network lobby.
    "choose_player_slot": 0x5EF, "bind_slot": 0x5FF, "ready": 0x5ED, "start_network_game": 0x5EE,
    "chat_line": 0x5EB, "host_address": 0x5E8, "choose_region": 0x5F0, "choose_scenario": 0x5FE,
    # Options: map, units, display, files.
    "resource_overlay": 0x481, "resource_overlay_off": 0x494, "equipment_in_lists": 0x489,
    "unit_symbols": 0x48A, "unit_hud_multi": 0x48B, "high_ground": 0x48E, "unit_no_zoom": 0x48F,
    "unit_hud_small": 0x490, "unit_player_colour": 0x491, "all_paths": 0x493, "automatic_pitch": 0x495,
    "edge_rotation": 0x496, "ground_defence": 0x498, "close_combat": 0x499, "sync_pause": 0x4A0,
    "option_bit": 0x4B0, "operation_delay": 0x4D2, "options_file_name": 0x4F2, "save_folder": 0x4F0,
    "unit_hud_centre": 0x65D, "garrisons": 0x6BF, "hardware_cursor": 0x5A4, "hardware_vertex": 0x6FE,
    "video_fix": 0x700, "high_resolution": 0x701, "resolution": 0x704, "windowed": 0x708,
    "autosave": 0x720, "formation_shift": 0x75E, "formation_speed": 0x7F3, "unit_scale": 0x791,
    "save_in_documents": 0x7DC, "save_in_cloud": 0x7DF, "pause_on_event": 0x35D,
    "auto_deploy": 0x1C8, "continuous_build": 0x1C9, "language": 0x24F, "reset_options": 0x251,
    "distance_in_hexes": 0x2CE, "mixed_lists": 0x2CF, "save_options_file": 0x2DB, "tip_step": 0x33E,
    # Leaving.
    "quit_program": 0x031, "forget_class_marks": 0x7D4,
    # The game's clock.
    "pause": 0x475,
    # Buttons that only open their layout and refresh: the options' page buttons, the credits.
    "page_refresh": 0x49E, "credits_refresh": 0x466,
    # The help's switches: the highlights (obUdef 1), a briefing's panel (2).
    "help_switch": 0xA58,
    # The campaign lobby's classic campaigns; the nation a campaign is played as, led; the way
    # back to the scenario lobby.
    "builtin_campaign": 0xA2F, "lead_by_id": 0x8B1, "scenario_lobby": 0x6FD,
}

# Display codes of the set-up: rule boxes (selected while the rule is as the label says).
RULES = [
    # (label, action, display code or 0, tip)
    ("Fog of war", "fog_of_war", 1703, "Only what your nation can see shows on the map."),
    ("Fast building", "fast_build", 1710, "Units and facilities are built faster."),
    ("Allied victory", "allied_victory", 1713, "Allies share a victory."),
    ("Debts", "debt_free", 1714, "Nations start with their debts."),
    ("Capital fixed", "capital_fixed", 1707, "No nation may move its capital."),
    ("Range multipliers", "no_range_mult", 1709, "Weapon ranges grow with the technology."),
    ("Spotting multipliers", "no_spot_range_mult", 1708, "Spotting ranges grow with the technology."),
    ("Full approval swings", "limit_approval", 1700, "Wars and treaties move approval at full strength."),
    ("World opinion counts", "world_involved", 1701, "The world's opinion weighs fully on every nation."),
    ("Government choice", "government_choice", 1702, "The player chooses the nation's government."),
    ("Missile limits", "missile_no_limit", 1706, "Missile stocks are limited."),
    ("Weapons of mass destruction", "wmd_use", 1711, "Nations may use weapons of mass destruction."),
    ("Third-party relations", "third_party", 1712, "Treaties move third nations' views too."),
    ("Loyalty penalty", "no_loyalty_penalty", 1721, "Conquered land produces less until it is loyal."),
    ("Sphere limits", "no_sphere", 1722, "Spheres of influence limit what nations may do."),
    ("Restricted tech trade", "restrict_tech_trade", 1780, "Technologies may not be traded freely."),
    ("Units fall with nation", "units_fall", 1705, "A fallen nation's units perish with it."),
    ("Start without units", "no_units", 1994, "Every nation starts without units."),
    # Lit while the rule is off: units traded in treaties stay where they are, and electricity may
    # be sold on the world market.
    ("Treaty units on paper", "traded_units_real", 2495, "Units given in treaties stay with the giver."),
    ("Electricity for sale", "no_product_sale", 2497, "Electricity is sold on the world market."),
    ("Weather", "weather", 2649, "The weather changes and slows movement."),
]

# The set-up's values: (label, action, group code, word shown, word list entries as captions
# (caption code, first entry), members, udef of the group).
VALUES = [
    ("Military difficulty", "difficulty", 1668, 1553, (1671, 0), 5, 0),
    ("Economic difficulty", "difficulty", 1668, 1553, (1671, 0), 5, 1),
    ("Diplomatic difficulty", "difficulty", 1668, 1553, (1671, 0), 5, 2),
    ("Resources", "resources", 1669, 1554, (1672, 0), 5, 0),
    ("Starting funds", "initial_funds", 1670, 1558, (1673, 0), 4, 0),
    ("Game length", "game_length", 1720, 1719, (1724, 0), 7, 0),
    ("Weapons of mass destruction", "wmd_effect", 1718, 1717, (1725, 0), 4, 0),
    ("Opinion swings", "approval_effect", 1782, 1781, (2574, 1), 4, 0),
    ("Relations", "relations_effect", 1957, 1955, (1956, 0), 5, 0),
    ("Random events", "random_events", 1986, 1985, (1984, 0), 5, 0),
]

RULES_SIZE = (780, 560)
DATE_FORMAT = 30  # a shown day number written as a date


def act(o, name):
    o["action"] = ACTIONS[name]
    return o


def value_group(k, name, rect, action, code, caption, members, udef):
    """A radio group of the set-up value: a member per choice (obUdef its value), each captioned
    with the choice's word by its own display code; the group shows the value the set-up has."""
    m = k.m
    caption_code, first = caption
    w = (rect[2] - rect[0]) // members
    h = rect[3] - rect[1]
    kids = []
    for i in range(members):
        b = m.radio_button("%s%d" % (name, i), (w * i, 0, w * i + w - 2, h), "", i)
        b["children"][0].update(data=caption_code, udef=i + first)
        kids.append(b)
    g = m.ob(m.OBNULL, name, 0, rect, *kids, flags=m.GROUP, action=ACTIONS[action], data=code, udef=udef)
    return g


def rules_window(k):
    m = k.m
    w, h = RULES_SIZE
    kids = [dict(m.text("RULESL", 3, (16, 30, 380, 50), "Rules", 32), data=1261)]
    col_w, top, pitch = 180, 54, 26
    for i, (label, name, code, tip) in enumerate(RULES):
        col, row = divmod(i, 11)
        x, y = 16 + (col_w + 8) * col, top + pitch * row
        box = m.check_box("RULE%02d" % i, (x, y, x + col_w, y + 22), label, code, tip=tip)
        kids.append(act(box, name))
    # What the scenario keeps to itself, and the way back to its own set-up.
    limit = m.text("RULESLIMIT", 4, (204, h - 28, 660, h - 12), "The scenario limits some of these choices.", 63)
    limit["data"] = 1912
    # How the game is won: the conditions the scenario can use, the one chosen lit.
    victory = k.list_box("RULESVICTORY", (16, 362, 380, 444), 686)
    victory["action"] = ACTIONS["victory_condition"]
    kids += [m.text("RULESVICTORYL", 4, (16, 344, 380, 360), "Victory", 32), victory, limit,
             act(k.button("RULESDEFAULTS", (16, h - 32, 196, h - 8), "Scenario's own set-up",
                          tip="Every rule and value as the scenario sets them."), "scenario_defaults")]
    pitch, row = 46, 0
    for i, (label, action, code, word, caption, members, udef) in enumerate(VALUES):
        # The game length's seven choices take a row across the window, below the rules.
        x0, x1, y = (16, w - 16, 452) if action == "game_length" else (396, w - 16, 32 + pitch * row)
        row += action != "game_length"
        kids += [m.text("VALL%d" % i, 4, (x0, y, x0 + 200, y + 16), label, 32),
                 m.shown("VALW%d" % i, (x0 + 200, y, x1, y + 16), word, udef=udef, just=m.RIGHT),
                 value_group(k, "VALG%d" % i, (x0, y + 18, x1, y + 42), action, code, caption, members, udef)]
    root = k.popup("LOB_RULES", (w, h), "Rules of the game", *kids)
    root["rect"] = (122, 104, 122 + w, 104 + h)
    return root


CAMPAIGN_CHOICES = 2  # the campaign buttons of the lobby (records 1 and 2 of the campaign list)
# The lobbies' kinds: shown only in the campaign lobby, pressed in a lobby of one folder, on in a
# layout shown in the campaign lobby's mode; a group that starts with no member on.
IN_CAMPAIGN_LOBBY, SINGLE_FOLDER_LOBBY, ON_IN_CAMPAIGN_MODE, NO_MEMBER_ON = 58, 1913, 735, 1783
ONLY_SINGLE_PLAYER = 2684


def lobby_tabs(k, name):
    """The lobby's kinds as tabs in its title bar's left end: the scenario lobby and the campaign
    lobby, the one shown pressed. (The scenario lobby's way to the campaigns stays below the chosen
    scenario's name: moved over the title bar, it took the click only once in a run.)"""
    m = k.m
    if name == "LOB_SCN":
        # The scenario lobby's own tab, hidden in a network game.
        tab = k.button("LOB_SCNTAB", (6, 3, 96, 23), "Scenarios", tip="The scenarios of the five folders.",
                       data=ONLY_SINGLE_PLAYER)
        tab["state"] = m.SELECTED
        return tab
    scenarios = dict(k.button("LOB_CAMSCN", (6, 3, 96, 23), "Scenarios",
                              tip="Back to the scenario lobby: the scenarios of the five folders."),
                     action=ACTIONS["scenario_lobby"], udef=0)
    campaign = k.button("LOB_CAMTAB", (100, 3, 190, 23), "Campaigns", data=ON_IN_CAMPAIGN_MODE,
                        tip="The campaign lobby: the campaigns and their start years.")
    return m.ob(m.OBNULL, "LOB_CAMTABS", 0, (0, 0, 196, 26), scenarios, campaign)


def campaign_choices(k, lobby):
    """The campaign lobby: the flag of the nation each campaign is played as, above its button's
    right end (clear of the scenario's name at the left);
    the start years offered are those the chosen campaign has a scenario for."""
    m = k.m
    box = gs.find(lobby, "CAMPBOX")
    years = gs.find(lobby, "YEARBOX")
    assert box and years, "LOB_CAM has no campaign or year box"
    x0, y0, x1, y1 = box["rect"]
    w = (x1 - x0) // CAMPAIGN_CHOICES
    flags = [m.ob(m.OBDDBITMAP, "CAMPFLAG%d" % (i + 1), 40, (w * i + w - 28, 0, w * i + w - 4, 16), udef=i + 1)
             for i in range(CAMPAIGN_CHOICES)]
    row = m.ob(m.OBNULL, "CAMPFLAGS", 0, (x0, y0 - 46, x1, y0 - 30), *flags, data=2618)
    gs.let_clicks_through(row)
    lobby["children"].append(row)
    # Left of each flag, the way to lead that campaign's nation at once (the button's value is the
    # nation's id); no button is pressed when the lobby shows.
    lead = [m.radio_button("CAMPLEAD%d" % (i + 1), (w * i + w - 72, 0, w * i + w - 32, 16), "Lead", region_id,
                           ACTIONS["lead_by_id"])
            for i, (_, region_id, _) in enumerate(CAMPAIGNS[:CAMPAIGN_CHOICES])]
    for b in lead:
        b["keys"] = dict(b.get("keys") or {}, ToolTip="Lead the nation this campaign is played as.")
    group = m.ob(m.OBNULL, "CAMPLEAD", 0, (x0, y0 - 46, x1, y0 - 30), *lead, flags=m.GROUP, data=NO_MEMBER_ON)
    gs.let_clicks_through(group)
    lobby["children"].append(group)
    years["data"] = 2619


def lobby_additions(k, lobby):
    """The scenario and campaign lobbies: their rule boxes change the rules, and buttons open the
    rules window and go back to the scenario's own set-up."""
    m = k.m
    name = lobby["name"]
    for child in lobby["children"]:
        for i, (label, rule) in enumerate([("Fog of war", "fog_of_war"), ("Fast building", "fast_build"),
                                          ("Allied victory", "allied_victory"), ("Debts", "debt_free")]):
            if child["name"] == "%sRULE%d" % (name, i + 1):
                act(child, rule)
    rules = k.opener(name + "RULES", (160, 516, 300, 544), "Rules...", "LOB_RULES", "open_centred",
                     tip="Every rule and value of the new game.")
    rules["data"] = 1429  # a single player's lobby: the network lobby has a set-up page of its own
    if name == "LOB_CAM":
        classic = k.opener("LOB_CAMCLASSIC", (460, 516, 580, 544), "Classic...", "LOB_CAMPS", "open_centred",
                           tip="The classic campaigns.")
        classic["data"] = IN_CAMPAIGN_LOBBY
        lobby["children"].append(classic)
        campaign_choices(k, lobby)
    lobby["children"].append(lobby_tabs(k, name))
    # The lobby loads a scenario chosen again when it is shown anew (a rule changed since stays).
    lobby["data"] = 2607
    for child in lobby["children"]:
        # The scenario's name in large letters clears the buttons under it.
        if child["name"] == name + "CHOSENLABEL":
            child["rect"] = (340, 34, 580, 50)
        elif child["name"] == name + "CHOSEN":
            child["rect"] = (340, 50, 580, 74)
        if child["name"] == name + "GOVS":
            child["data"] = 1369  # the first government until the player chooses
        elif child["name"] == name + "START":
            child["data"] = 1059  # the way into the game flashes
        elif child["name"] == "LOB_SCNCAMP":
            # The way to the campaigns: pressed in a lobby of one folder (a campaign's).
            child["data"] = SINGLE_FOLDER_LOBBY
    lobby["children"] += [rules,
                          act(k.button(name + "DEFAULTS", (310, 516, 450, 544), "Scenario's set-up",
                                       tip="Every rule and value as the scenario sets them."), "scenario_defaults")]


# ---- The network lobby ----
def player_row(m):
    """A row of the network lobby's player list: the slot's human mark, its player's nation (flag
    and name), ready, and whether the slot's machine has answered."""
    ready = dict(m.check_box("LOBROWREADY", (0, 0, 50, 20), "Ready", 1547), xc=m.ID_FROM_MODE)
    row = m.ob(m.OBBOX, "LOB_MUL_R", 2, (0, 0, 300, 22),
               m.ob(m.OBDDBITMAP, "LOBROWFLAG", 40, (4, 2, 150, 20), data=1551, xc=m.ID_FROM_MODE),
               dict(m.text("LOBROWHUMAN", 4, (154, 3, 206, 19), "Human", 16), data=1456, xc=m.ID_FROM_MODE),
               # Ready is for a player who has chosen a nation: its holder shows only then.
               m.ob(m.OBNULL, "LOBROWREADYH", 0, (210, 1, 260, 21), ready, data=HUMAN_WITH_NATION,
                    xc=m.ID_FROM_MODE),
               dict(m.text("LOBROWWAIT", 4, (264, 3, 298, 19), "...", 8), data=1452, xc=m.ID_FROM_MODE),
               dict(m.text("LOBROWOK", 4, (264, 3, 298, 19), "OK", 8), data=1453, xc=m.ID_FROM_MODE),
               flags=m.NOTIFY | m.HOVER)
    for o in row["children"] + [ready]:
        o["flags"] |= m.CLICK_THROUGH
    return row


# The network lobby's nations: a nation's row marks it while a player leads it.
HUMAN_WITH_NATION, NATION_TAKEN = 1473, 1521
FORGET_CHOSEN_NATION, SHOWN = 2225, 1430
ROW_REGION = (99, 99, 0, 0)  # a list row's region: the row's id is the region's slot
CONTINENT_HEADER = "STA1_LB_CON"
NATION_NAME = 102


def nation_row(m):
    row = m.ob(m.OBBOX, "LOB_REG_R", 2, (0, 0, 300, 22),
               m.ob(m.OBDDBITMAP, "LOBREGFLAG", 40, (4, 2, 30, 20), data=gs.display("flag_and_name"),
                    xc=ROW_REGION),
               m.shown("LOBREGNAME", (34, 3, 206, 19), NATION_NAME, xc=ROW_REGION, length=32),
               dict(m.text("LOBREGTAKEN", 4, (210, 3, 296, 19), "Taken", 16, m.RIGHT), data=NATION_TAKEN,
                    xc=ROW_REGION),
               flags=m.NOTIFY | m.HOVER)
    for o in row["children"]:
        o["flags"] |= m.CLICK_THROUGH
    return row


def network_additions(k, layouts):
    m = k.m
    entries = {e[0]: e[2] for e in layouts["LOB_MUL1"]}
    lobby, players, chat, setup = entries["LOB_MUL1"], entries["LOB_MUL1B1"], entries["LOB_MUL1B2"], entries["LOB_MUL1B3"]
    for o in lobby["children"]:
        if o["name"] == "LOBMULNAMELABEL":
            o["data"] = 1533  # once this machine has a player slot
        if o["name"] == "LOBMULREADY":
            act(o, "ready")
        elif o["name"] == "LOBMULSTART":
            act(o, "start_network_game")
        elif o["name"] == "LOBMULHOSTONLY":
            for box, rule in zip(o["children"], ("fog_of_war", "allied_victory")):
                act(box, rule)
    for o in players["children"]:
        if o["name"] == "LOBPLAYERS":
            o["rect"] = (10, 30, 320, 326)
            o.update(action=ACTIONS["choose_player_slot"])
            o["keys"]["obUdefxp"] = "LOB_MUL_R"
        elif o["name"] == "LOBREGIONS":
            o["rect"] = (340, 30, 650, 326)
            o["data"] = 1520  # the nations by group, the taken ones marked
            o["keys"]["obUdefxp"] = "LOB_REG_R"
            # Grouped by continent under the state panel's continent headings, a click opening one.
            o["keys"]["headerhap"] = CONTINENT_HEADER
            # The nation chosen is the one the button below gives the chosen player (it chose none).
            o["action"] = ACTIONS["choose_region"]
    # The lists' titles; the page starts with no nation chosen, so that the button below gives none
    # that was chosen before.
    players["children"] += [dict(m.text("LOBPLAYERSL", 4, (10, 10, 320, 26), "Players", 32), data=SHOWN),
                            dict(m.text("LOBREGIONSL", 4, (340, 10, 650, 26), "Nations", 32),
                                 data=FORGET_CHOSEN_NATION)]
    take = act(k.button("LOBTAKE", (340, 334, 650, 358), "Give the chosen player this nation",
                        tip="The player chosen at the left leads the nation chosen at the right."), "bind_slot")
    take["data"] = 1535
    players["children"].append(take)
    for o in chat["children"]:
        if o["name"] == "LOBCHAT":
            o["rect"] = (10, 10, 650, 330)
    line = m.entry("LOBCHATLINE", 17, (10, 338, 650, 358), "", 127)
    line.update(action=ACTIONS["chat_line"], data=841)  # keeps the keyboard while the chat page shows
    chat["children"].append(line)
    # The host's set-up page: the same rules, changed by the host and shown to the others.
    for o in setup["children"]:
        for i, rule in enumerate(["fog_of_war", "fast_build", "capital_fixed", "no_sphere"]):
            if o["name"] == "LOBSETRULE%d" % (i + 1):
                act(o, rule)
    values = []
    for i, (label, action, code, word, caption, members, udef) in enumerate(VALUES[3:6]):
        y = 50 * i
        values += [
            m.text("LOBSETVALL%d" % i, 4, (0, y, 190, y + 16), label, 32),
            m.shown("LOBSETVALW%d" % i, (190, y, 390, y + 16), word, udef=udef),
            value_group(k, "LOBSETVALG%d" % i, (0, y + 18, 390, y + 42), action, code, caption, members, udef)]
    # A player who joined sees the host's choices above; only the host's lobby can change them.
    # The host chooses the game's scenario among the network games' (a player who joined sees the
    # host's choice: the list leaves its rows unchosen for them).
    scenarios = k.list_box("LOBSETSCEN", (420, 52, 650, 190), 1534)
    scenarios["action"] = ACTIONS["choose_scenario"]
    setup["children"] += [m.text("LOBSETSCENL", 4, (420, 34, 650, 50), "Scenario", 32), scenarios]
    setup["children"] += [m.ob(m.OBNULL, "LOBSETVALUES", 0, (10, 200, 400, 344), *values, data=1509),
                          m.text("LOBSETCOUNTL", 4, (420, 10, 580, 26), "Set-up sent", 16),
                          m.shown("LOBSETCOUNT", (580, 10, 650, 26), 1675)]
    return [("LOB_MUL_R", "A row of the network lobby's player list: the player's nation, ready and answer.",
             player_row(m)),
            ("LOB_REG_R", "A row of the network lobby's nations: the nation, marked while a player leads it.",
             nation_row(m))]


def network_page_additions(k, layouts):
    """The network page: the address to look for games at, beside the search."""
    m = k.m
    page = next(e[2] for e in layouts["LOB_NET"] if e[0] == "LOB_NET")
    address = m.entry("NETADDR", 17, (240, 354, 480, 372), "", 63)
    address.update(action=ACTIONS["host_address"], data=1512)
    page["children"] += [m.text("NETADDRL", 4, (150, 355, 236, 371), "Address", 16), address]
    # This machine's own address under the games found, for the players who join it; the label is
    # marked when the machine has none.
    hosts = gs.find(page, "NETHOSTS")
    hosts["rect"] = hosts["rect"][:3] + (320,)
    page["children"] += [dict(m.text("NETMYADDRL", 4, (20, 324, 236, 340), "This machine's address", 32), data=2490),
                         m.shown("NETMYADDR", (240, 324, 480, 340), 1500)]


# ---- The options pages ----
OPTION_PAGES = [("General", "POP_OPTIONS"), ("Map", "OPT_MAP"), ("Units", "OPT_UNITS"),
                ("Display", "OPT_DISPLAY"), ("Files", "OPT_FILES")]
OPTIONS_RECT = (212, 100, 812, 520)
OPTIONS_W, OPTIONS_H = OPTIONS_RECT[2] - OPTIONS_RECT[0], OPTIONS_RECT[3] - OPTIONS_RECT[1]
TAB_Y = 32
BODY_TOP = 64  # the pages' controls start below the page buttons


def page_tabs(k, current):
    m = k.m
    w = (OPTIONS_W - 40) // len(OPTION_PAGES)
    tabs = []
    for i, (label, layout) in enumerate(OPTION_PAGES):
        t = k.opener("OPTTAB%d" % i, (20 + w * i, TAB_Y, 16 + w * (i + 1), TAB_Y + 24), label, layout,
                     tip="The %s options." % label.lower())
        act(t, "page_refresh")
        if layout == current:
            t["state"] = m.SELECTED
        tabs.append(t)
    return tabs


def switch(m, name, rect, label, action, code=0, tip=None, udef=0):
    box = m.check_box(name, rect, label, code, udef=udef, tip=tip)
    return act(box, action)


def switch_column(m, prefix, x, y, rows, width=260):
    return [switch(m, "%s%d" % (prefix, i), (x, y + 26 * i, x + width, y + 26 * i + 22), *row)
            for i, row in enumerate(rows)]


def options_page(k, name, title, *children):
    m = k.m
    root = m.window(name, OPTIONS_RECT, title, *page_tabs(k, name), *children,
                    m.back_button(name + "BACK", (20, OPTIONS_H - 36, 140, OPTIONS_H - 8)))
    return (name, "The %s page of the options, with the page buttons and the way back." % title.lower(), root,
            m.FRONT_PAGE)


RAW_PRODUCTS = 6  # the products the land yields: grain, timber, stone, petroleum, coal and ore


def map_page(k):
    m = k.m
    rows = [("Range circles", "range_circles_switch", 1160), ("High ground", "high_ground", 1166),
            ("Supply", "supply_switch", 1175), ("Ground defence", "ground_defence", 1176),
            ("Close combat", "close_combat", 1177), ("Garrisons", "garrisons", 1727),
            ("Automatic pitch", "automatic_pitch", 1173), ("Fixed edges", "edge_rotation", 1174)]
    left = [switch(m, "OMAP%d" % i, (20, BODY_TOP + 26 * i, 280, BODY_TOP + 26 * i + 22), label, action, code)
            for i, (label, action, code) in enumerate(rows)]
    # The resource overlay: a button per raw product (its field of the land is the product's
    # number + 1) lit while the map shows where the land yields it, and "None".
    overlay = [m.text("OMAPRESL", 4, (300, BODY_TOP, 580, BODY_TOP + 16), "Resources on the map", 32)]
    for i, label in enumerate(m.PRODUCTS[:RAW_PRODUCTS]):
        col, row = divmod(i, 3)
        x, y = 300 + 142 * col, BODY_TOP + 20 + 26 * row
        # The product's name is its tool-tip (set up by the code) and its caption.
        overlay.append(switch(m, "OMAPRES%d" % i, (x, y, x + 138, y + 22), label, "resource_overlay", 1153, udef=i))
    y = BODY_TOP + 20 + 26 * 3
    overlay.append(act(k.button("OMAPRESOFF", (300, y, 438, y + 22), "None", tip="No resources on the map."),
                       "resource_overlay_off"))
    return options_page(k, "OPT_MAP", "Map options", *left, *overlay)


SPEED_DOUBLED_BIT = 11


def units_page(k):
    m = k.m
    rows = [("Equipment in unit lists", "equipment_in_lists", 1161), ("Labels on many units", "unit_hud_multi", 1163),
            ("Labels keep their size", "unit_no_zoom", 1167), ("Small labels", "unit_hud_small", 1168),
            ("Labels in player colour", "unit_player_colour", 1169), ("Every unit's path", "all_paths", 1171),
            ("Labels centred", "unit_hud_centre", 1629), ("Distances in hexes", "distance_in_hexes", 718),
            ("Mixed unit lists", "mixed_lists", 719)]
    # The first option word's bit 11 by its number: every speed level runs twice as fast.
    doubled = switch(m, "OUNIDOUBLE", (20, BODY_TOP + 26 * len(rows), 280, BODY_TOP + 26 * len(rows) + 22),
                     "Every speed doubled", "option_bit", 1200, udef=SPEED_DOUBLED_BIT)
    left = [switch(m, "OUNI%d" % i, (20, BODY_TOP + 26 * i, 280, BODY_TOP + 26 * i + 22), label, action, code)
            for i, (label, action, code) in enumerate(rows)]
    # Formations: whether SHIFT moves a formation, and whether it keeps the slowest unit's speed.
    right = [m.text("OUNIFORML", 4, (300, BODY_TOP, 580, BODY_TOP + 16), "Formations", 32),
             switch(m, "OUNIFORM0", (300, BODY_TOP + 20, 580, BODY_TOP + 42), "Move as one without SHIFT",
                    "formation_shift", 1886),
             switch(m, "OUNIFORM1", (300, BODY_TOP + 46, 580, BODY_TOP + 68), "Keep the slowest unit's speed",
                    "formation_speed", 2035),
             m.text("OUNIBUILDL", 4, (300, BODY_TOP + 80, 580, BODY_TOP + 96), "New units", 32),
             switch(m, "OUNIDEPLOY", (300, BODY_TOP + 100, 580, BODY_TOP + 122), "Deploy when built", "auto_deploy",
                    456),
             switch(m, "OUNICONT", (300, BODY_TOP + 126, 580, BODY_TOP + 148), "Build continuously",
                    "continuous_build", 457),
             m.text("OUNIMARKL", 4, (300, BODY_TOP + 160, 580, BODY_TOP + 176), "Markers on the map", 32),
             act(k.button("OUNISYMBOLS", (300, BODY_TOP + 180, 436, BODY_TOP + 202), "Symbols",
                          tip="Step through the unit symbols' looks."), "unit_symbols"),
             act(k.button("OUNISCALE", (444, BODY_TOP + 180, 580, BODY_TOP + 202), "Marker size",
                          tip="Step the size of the unit markers down, and back to the largest."), "unit_scale")]
    return options_page(k, "OPT_UNITS", "Unit options", *left, doubled, *right)


RESOLUTIONS = 8  # the first screen sizes of the table offered as buttons


def display_page(k):
    m = k.m
    rows = [("Windowed", "windowed", 1800), ("Video fix", "video_fix", 1792),
            ("Hardware cursor", "hardware_cursor", 1444), ("Hardware vertices", "hardware_vertex", 1790)]
    left = [switch(m, "ODIS%d" % i, (20, BODY_TOP + 26 * i, 280, BODY_TOP + 26 * i + 22), label, action, code)
            for i, (label, action, code) in enumerate(rows)]
    y = BODY_TOP + 26 * len(rows) + 8
    hires = switch(m, "ODISHIRES", (20, y + 20, 280, y + 42), "", "high_resolution", 0,
                   tip="Sharper map tiles and pictures, in 32-bit colour.")
    hires["children"][0].update(data=1794, udef=1)  # captioned with the high-resolution imagery's word
    left += [m.text("ODISIMGL", 4, (20, y, 140, y + 16), "Map imagery", 32),
             m.shown("ODISIMG", (140, y, 280, y + 16), 1795),
             hires,
             m.text("ODISDEPTHL", 4, (20, y + 50, 280, y + 66), "Colours, with the imagery above:", 48),
             m.shown("ODISDEPTH0", (20, y + 70, 140, y + 86), 1805, udef=0),
             m.text("ODISDEPTHOR", 4, (140, y + 70, 160, y + 86), "or", 4),
             m.shown("ODISDEPTH1", (160, y + 70, 280, y + 86), 1806)]
    # The screen size: the present one, and the sizes to choose from (taken at the next start).
    sizes = [dict(m.text("ODISSIZEL", 4, (300, BODY_TOP, 420, BODY_TOP + 16), "Screen size", 32), data=1789),
             m.shown("ODISSIZE", (420, BODY_TOP, 580, BODY_TOP + 16), 1798)]
    members = []
    for i in range(RESOLUTIONS):
        col, row = divmod(i, 4)
        x, yy = 142 * col, 26 * row
        b = m.radio_button("ODISRES%d" % i, (x, yy, x + 138, yy + 22), "", i)
        b["children"][0].update(data=1797, udef=i)
        members.append(b)
    sizes.append(m.ob(m.OBNULL, "ODISRES", 0, (300, BODY_TOP + 22, 580, BODY_TOP + 126), *members, flags=m.GROUP,
                      action=ACTIONS["resolution"]))
    return options_page(k, "OPT_DISPLAY", "Display options", *left, *sizes)


AUTOSAVE_CHOICES = ["Never", "Daily", "Weekly", "Fortnightly", "Monthly"]


TIP_DELAY = 2  # the options' delay before a text's tool-tip shows
DELAY_CHOICES = 4


def delay_group(k, name, rect, delay):
    """The choices of a delay of the options (obUdef the delay), each captioned with its seconds."""
    m = k.m
    w = (rect[2] - rect[0]) // DELAY_CHOICES
    kids = []
    for i in range(DELAY_CHOICES):
        b = m.radio_button("%s%d" % (name, i), (w * i, 0, w * i + w - 2, rect[3] - rect[1]), "", i)
        b["children"][0].update(data=1634, udef=i)
        kids.append(b)
    return m.ob(m.OBNULL, name, 0, rect, *kids, flags=m.GROUP, action=ACTIONS["operation_delay"], udef=delay)


def files_page(k):
    m = k.m
    autosave = k.group("OFILAUTO", (20, BODY_TOP + 20, 580, BODY_TOP + 44), None, AUTOSAVE_CHOICES)
    autosave["action"] = ACTIONS["autosave"]
    folder = m.entry("OFILFOLDER", 17, (140, BODY_TOP + 106, 580, BODY_TOP + 124), "", 255, 0x4)
    folder.update(action=ACTIONS["save_folder"], data=1264)
    folder_row = m.ob(m.OBNULL, "OFILFOLDERROW", 0, (20, BODY_TOP + 104, 580, BODY_TOP + 126),
                      m.text("OFILFOLDERL", 4, (0, 3, 116, 19), "Save folder", 16), data=2013)
    folder["rect"] = (120, 2, 560, 20)
    folder_row["children"].append(folder)
    options_file = m.entry("OFILNAME", 17, (140, BODY_TOP + 166, 400, BODY_TOP + 184), "", 14)
    options_file.update(action=ACTIONS["options_file_name"], data=1266)
    kids = [
        m.text("OFILAUTOL", 4, (20, BODY_TOP, 300, BODY_TOP + 16), "Autosave, days between", 32),
        m.shown("OFILAUTOV", (300, BODY_TOP, 580, BODY_TOP + 16), 1262, just=m.RIGHT),
        autosave,
        m.text("OFILWHEREL", 4, (20, BODY_TOP + 54, 300, BODY_TOP + 70), "Saved games are kept in", 32),
        switch(m, "OFILDOCS", (20, BODY_TOP + 76, 200, BODY_TOP + 98), "Documents", "save_in_documents", 2012,
               tip="The Savegame folder of your documents; again, the folder typed below."),
        switch(m, "OFILCLOUD", (210, BODY_TOP + 76, 390, BODY_TOP + 98), "Cloud folder", "save_in_cloud", 2015,
               tip="The cloud folder of your documents."),
        folder_row,
        m.text("OFILOPTL", 4, (20, BODY_TOP + 146, 300, BODY_TOP + 162), "Options file", 32),
        m.text("OFILNAMEL", 4, (20, BODY_TOP + 167, 136, BODY_TOP + 183), "Name", 16),
        options_file,
        act(k.button("OFILSAVE", (410, BODY_TOP + 164, 580, BODY_TOP + 186), "Save options",
                     tip="Keep the options in the file named."), "save_options_file"),
        act(k.button("OFILRESET", (20, BODY_TOP + 200, 200, BODY_TOP + 222), "Default options",
                     tip="Every option back to its default."), "reset_options"),
        *gs.diplomacy_module().language_choice(k, (210, BODY_TOP + 200, 390, BODY_TOP + 222), ACTIONS["language"]),
        switch(m, "OFILSYNC", (20, BODY_TOP + 236, 390, BODY_TOP + 258), "Pause when the players fall out of step",
               "sync_pause"),
        # How long the pointer rests on an object before its tool-tip shows (delay 2 of the options).
        m.text("OFILTIPL", 4, (20, BODY_TOP + 270, 300, BODY_TOP + 286), "Tool-tips show after, seconds", 32),
        m.shown("OFILTIPV", (300, BODY_TOP + 270, 400, BODY_TOP + 286), 1206, udef=TIP_DELAY, just=m.RIGHT),
        delay_group(k, "OFILTIP", (410, BODY_TOP + 266, 580, BODY_TOP + 290), TIP_DELAY),
        # Said only when the program found the player's settings of an earlier start.
        dict(m.text("OFILFOUND", 4, (20, BODY_TOP + 300, 580, BODY_TOP + 316),
                    "Your settings of the last start were read.", 63), data=2421),
    ]
    return options_page(k, "OPT_FILES", "Files and saving", *kids)


def general_page_additions(k, layouts):
    """The general options page moves down under the page buttons, grows to the pages' size and
    gets its actions for the switches that had none."""
    m = k.m
    entry = next(e for e in layouts["POP_OPTIONS"] if e[0] == "POP_OPTIONS")
    root = entry[2]
    x0, y0 = root["rect"][0], root["rect"][1]
    root["rect"] = OPTIONS_RECT
    title_bar = root["children"][0]
    title_bar["rect"] = (0, 0, OPTIONS_W, 26)
    title_bar["children"][0]["rect"] = (0, 2, OPTIONS_W, 26)
    shift = BODY_TOP - 40
    for o in root["children"][1:]:
        x, y, x2, y2 = o["rect"]
        if o["name"] == "OPTBACK":
            o["rect"] = (20, OPTIONS_H - 36, 140, OPTIONS_H - 8)
        else:
            o["rect"] = (x, y + shift, x2, y2 + shift)
        if o["name"] == "OPTBOX1":
            act(o, "pause_on_event")
    del x0, y0
    y = 320
    root["children"] += page_tabs(k, "POP_OPTIONS") + [
        act(k.button("OPTMUTE", (260, y, 420, y + 22), "Sound off", tip="Silence the effects and the music."),
            "mute_all"),
    ]
    root["children"][-1]["data"] = 1179
    # The tutorials' help: the highlight of what a step asks to click, and whether a briefing
    # brings out the hint panel by itself. They take the left column under the map switches.
    hy = 280
    root["children"] += [
        switch(m, "OPTHELPLIGHT", (20, hy, 240, hy + 22), "Highlight what to click", "help_switch", 2648,
               tip="The tutorial's steps light up the control they ask for.", udef=1),
        switch(m, "OPTBRIEFING", (20, hy + 26, 240, hy + 48), "Briefings open their panel", "help_switch", 2648,
               tip="A briefing brings out the hint panel by itself.", udef=2),
    ]
    root["children"].append(act(k.opener("OPTCREDITS", (430, y, 580, y + 22), "Credits", "POP_CREDITS",
                                         tip="The people who made the game."), "credits_refresh"))


def tip_additions(k, layouts):
    """The tip of the day: its step buttons step, and the department it speaks of shows its pictures."""
    m = k.m
    root = next(e[2] for e in layouts["POP_TIP"] if e[0] == "POP_TIP")
    for o in root["children"]:
        if o["name"] in ("TIPBACK", "TIPNEXT"):
            act(o, "tip_step")
        elif o["name"] == "TIPSUBDEPT":
            o["rect"] = (200, 184, 364, 200)
    # The department's picture at the top, the sub-department's beside its name; both only for a
    # tip that points at a department.
    root["children"] += [
        m.ob(m.OBDDBITMAP, "TIPDEPTPIC", 40, (368, 36, 384, 52), data=1434),
        m.ob(m.OBNULL, "TIPSUBBOX", 0, (368, 184, 384, 200),
             m.ob(m.OBDDBITMAP, "TIPSUBPIC", 40, (0, 0, 16, 16), data=1436), data=1438),
    ]


def settings_additions(k, layouts):
    """The settings pop-up of the game in play: the set-up the game runs under, the fog switch
    (which may be turned on in play), and the game's facts."""
    m = k.m
    entry = layouts["POP_SETTINGS"][0]
    root = entry[2]
    w, h = 560, 400
    root["rect"] = (0, 0, w, h)
    title_bar = root["children"][0]
    title_bar["rect"] = (0, 0, w, 26)
    title_bar["children"][0]["rect"] = (0, 2, w, 26)
    for o in root["children"]:
        if o["name"] == "POP_SETTINGSX":
            o["rect"] = (w - 96, h - 32, w - 12, h - 8)
        elif o["name"] == "SETMUTE":
            o["data"] = 1179
    x0 = 360
    facts = [m.text("SETRULESL", 3, (x0, 32, w - 12, 50), "This game", 32)]
    for i, (label, code, fmt) in enumerate([("Difficulty", 1553, 0), ("Resources", 1554, 0), ("Funds", 1558, 0),
                                            ("Length", 1719, 0), ("Relations", 1955, 0), ("Hex size", 1073, 0),
                                            ("Ends on", 1075, 30)]):
        y = 54 + 20 * i
        facts += [m.text("SETFACTL%d" % i, 4, (x0, y, x0 + 80, y + 16), label, 16),
                  m.shown("SETFACT%d" % i, (x0 + 80, y, w - 12, y + 16), code, fmt=fmt)]
    # The game's version and the time of its last save, from the saved game's header.
    facts += [m.text("SETSAVEDL", 4, (x0, 280, x0 + 80, 296), "Version", 16),
              m.shown("SETSAVEDV", (x0 + 80, 280, w - 12, 296), 2508, udef=0),
              m.text("SETSAVEDAT", 4, (x0, 300, x0 + 80, 316), "Last saved", 16),
              m.shown("SETSAVEDT", (x0 + 80, 300, w - 12, 316), 2508, udef=3)]
    facts += [switch(m, "SETFOG", (x0, 200, w - 12, 222), "Fog of war", "fog_of_war", 1703,
                     tip="Hide what your nation cannot see."),
              m.check_box("SETCHEATS", (x0, 228, w - 12, 250), "Cheats used", 1117)]
    facts[-1]["flags"] &= ~m.TOGGLE  # shows, never changes
    left = [switch(m, "SETUNITLABELS", (16, 180, 176, 204), "Unit labels", "unit_labels", 1628),
            switch(m, "SETWATER", (184, 180, 344, 204), "Water", "water", 1648),
            switch(m, "SETGARRISONS", (16, 212, 176, 236), "Garrisons", "garrisons", 1727),
            switch(m, "SETHIGH", (184, 212, 344, 236), "High ground", "high_ground", 1166),
            switch(m, "SETPAUSE", (16, 244, 344, 268), "Pause on events", "pause_on_event", 861)]
    # The marks the player put on unit designs, forgotten: the excluded ones (1), the favourites (2).
    left += [act(k.button("SETFORGET1", (16, 348, 176, 372), "Forget exclusions", udef=1,
                          tip="No unit design stays excluded from the lists."), "forget_class_marks"),
             act(k.button("SETFORGET2", (184, 348, 344, 372), "Forget favourites", udef=2,
                          tip="No unit design stays a favourite."), "forget_class_marks")]
    notes = [dict(m.text("SETPAUSED", 4, (16, 280, 344, 296), "The game stands still.", 32), data=2001),
             dict(m.text("SETPAUSES", 4, (16, 300, 344, 316), "It stops for the events you follow.", 48), data=1914),
             dict(m.text("SETNETWORK", 4, (16, 320, 344, 336), "A network game: the host's set-up holds.", 48),
                  data=832)]
    for o in facts:
        if o["name"] == "SETFACTL6":
            o["data"] = 1080  # a game without an end date says nothing of one
    root["children"] += facts + left + notes


def escape_additions(k, layouts):
    """The game menu's first page: today's date under the game's start, and its Pause pauses
    (Run goes on at the speed kept)."""
    m = k.m
    game = next(e[2] for e in layouts["ESCMENU"] if e[0] == "ESC_B1")
    for o in game["children"]:
        if o["name"] == "ESCPAUSE":
            act(o, "pause")
    game["children"] += [m.text("ESCTODAYL", 4, (10, 200, 130, 216), "Today", 32),
                         m.shown("ESCTODAY", (130, 200, 370, 216), 2498, fmt=DATE_FORMAT)]


def quit_additions(k, layouts):
    root = layouts["POP_QUIT"][0][2]
    root["data"] = 1680  # a single player's game stands still while the question is asked
    root["rect"] = (0, 0, 440, 120)
    root["children"][0]["rect"] = (0, 0, 440, 26)
    root["children"][0]["children"][0]["rect"] = (0, 2, 440, 26)
    for o in root["children"]:
        if o["name"] == "QUITTEXT":
            o["rect"] = (16, 36, 424, 70)
    root["children"].append(act(k.button("QUITPROGRAM", (296, 80, 424, 104), "Quit the program",
                                         tip="Leave the game and close the program."), "quit_program"))


def credits_page(k):
    m = k.m
    w, h = OPTIONS_W, OPTIONS_H
    credits = m.ob(m.OBWORDLIST_TYPE, "CREDITSTEXT", 23, (20, 64, w - 20, h - 48), data=1598)
    title = dict(m.text("CREDITSL", 3, (20, 34, w - 20, 56), "The people who made the game", 48), data=2200)
    root = m.window("POP_CREDITS", OPTIONS_RECT, "Credits", title, credits,
                    m.back_button("POP_CREDITSBACK", (20, h - 36, 140, h - 8)))
    return ("POP_CREDITS", "The credits: who made the game, and the way back to the main menu.", root, m.FRONT_PAGE)


# The built-in campaigns, by their place in the campaign table of the lobby: (label, place).
BUILT_IN_CAMPAIGNS = [("Veskar", 0), ("Halvern", 1), ("Tirmoss", 2), ("Ordavik", 3)]


def campaigns_window(k):
    """The classic campaigns: a button each loads the campaign's scenario into the campaign lobby."""
    m = k.m
    kids = [m.text("CAMPSTEXT", 4, (16, 34, 344, 66), "Choose a campaign; its scenario opens in the lobby.", 63)]
    for i, (label, place) in enumerate(BUILT_IN_CAMPAIGNS):
        b = m.radio_button("CAMPS%d" % i, (16 + 84 * i, 76, 96 + 84 * i, 100), label, i)
        b.update(action=ACTIONS["builtin_campaign"], xc=(0, 0, 0, place))
        kids.append(b)
    group = m.ob(m.OBNULL, "CAMPSGROUP", 0, (0, 0, 360, 110), *kids[1:], flags=m.GROUP)
    return k.popup("LOB_CAMPS", (360, 150), "Classic campaigns", kids[0], group)


RESOURCE_FIELD_WORDS = 71


def other_additions(k, layouts):
    """Codes of set-up carried by other families' pop-ups: the rename entries take the name they
    rename, the chat line starts empty, the end of a game must be answered."""
    for file_name, obj, code in [("POP_RENAME", "POP_RENAMEE", 170), ("POP_GROUPNAME", "POP_GROUPNAMEE", 1898),
                                 ("POP_CHAT", "CHATTEXT", 1116)]:
        target = gs.find(layouts[file_name][0][2], obj)
        assert target, "%s has no object %s" % (file_name, obj)
        target["data"] = code
    # The game's end: the window must be answered and tells won or lost by its sound; a nation's
    # fall asks what becomes of its lands and must be answered too.
    for name in ("POP_VIC", "POP_ELECT", "POP_UNI"):
        layouts[name][0][2]["data"] = 1678
    # Playing on after a victory: not after a loss, nor in a network game.
    play_on = gs.find(layouts["POP_VIC"][0][2], "POP_VICON")
    assert play_on, "POP_VIC has no object POP_VICON"
    play_on["data"] = 1393
    layouts["POP_CONQUER"][0][2]["data"] = 2415
    # The map editor's resource fields, by the words of the industries that draw on them: the one
    # chosen is the field the brush's resource edit changes and the map's overlay shows.
    resources = gs.find(root_of(layouts, "ME_MAIN"), "MERESOURCE")
    assert resources, "ME_MAIN has no object MERESOURCE"
    resources["data"] = RESOURCE_FIELD_WORDS
    tutorial_games(k, root_of(layouts, "LOB_TUT"))


# The tutorials page's games: the scenarios of the tutorials' folder (the page is then a lobby of
# that folder); a row chosen loads its game, a double click starts it.
TUTORIAL_GAMES, TUTORIAL_GAME_ROW = 2567, 0xA07


def tutorial_games(k, page):
    m = k.m
    tutorials = gs.find(page, "TUTLIST")
    assert tutorials, "LOB_TUT has no object TUTLIST"
    x0, y0, x1, y1 = tutorials["rect"]
    tutorials["rect"] = (x0, y0, x1, 220)
    games = k.list_box("TUTGAMES", (x0, 250, x1, y1), TUTORIAL_GAMES)
    games["action"] = TUTORIAL_GAME_ROW
    page["children"] += [m.text("TUTGAMESL", 4, (x0, 230, x1, 246), "Practice games (double-click one to play it)",
                                64), games]


def add_setup_layouts(k, layouts):
    """Adds the rules window, the options pages and the network lobby's row, and gives the lobby,
    options, tip, settings and quit layouts their controls."""
    m = k.m
    ACTIONS.update(range_circles_switch=gs.action("range_circles"), supply_switch=gs.action("supply"),
                   unit_labels=gs.action("unit_labels"), water=gs.action("water"), mute_all=gs.action("mute"))
    for name in ("LOB_SCN", "LOB_CAM"):
        lobby_additions(k, next(e[2] for e in layouts[name] if e[0] == name))
    added = [("LOB_RULES", "The rules of the new game: every rule switch and set-up value of the scenario chosen.",
              rules_window(k))]
    added += network_additions(k, layouts)
    network_page_additions(k, layouts)
    general_page_additions(k, layouts)
    added += [map_page(k), units_page(k), display_page(k), files_page(k), credits_page(k),
              ("LOB_CAMPS", "The classic campaigns: a button each loads its scenario into the campaign lobby.",
               campaigns_window(k))]
    other_additions(k, layouts)
    tip_additions(k, layouts)
    settings_additions(k, layouts)
    quit_additions(k, layouts)
    escape_additions(k, layouts)
    for entry in added:
        gs.let_clicks_through(entry[2])
        layouts[entry[0]] = [entry]
    captions_additions(k, layouts)
    menu_additions(k, layouts)
    department_additions(k, layouts)


# ---- Captions in the player's language, pop-up menus' own entries and the lists' refresh ----
# Words of the lobby and options pages shown by their display codes (the word of the obUdef).
VOLUME_WORDS, HOVER_DELAY_WORDS, CHAT_NAME_WORDS, DELAY_ROW_WORDS, AUTOSAVE_WORDS = 1624, 1632, 1633, 1642, 1825
CHAT_WORDS, SPEED_CONTROL_WORDS, FOG_WORD, FOG_WORDS, INTERFACE_NOTE = 1457, 1723, 1715, 1726, 1936
HIGH_RES_DEPTH, TRUE_COLOUR = 1808, 1809  # the colours of the high-resolution imagery: always 32-bit
DAYS_A_WEEK = 1074
NETWORK_WMD_WORDS = 1729
# The option bits of the chat lines: the player's name instead of the nation's, the player's colour.
CHAT_NAME_BIT, CHAT_COLOUR_BIT = 35, 36
# The delays of the hover panels (the view panel): before it shows, before it hides.
HOVER_SHOW_DELAY, HOVER_HIDE_DELAY = 6, 7

# The map's pop-up menus each get a Close entry at their foot: a click closes the menu (the first
# asks for it outright, the others by the click's own end).
MENU_CLOSERS = [("POPUPMENUMAP", 0x00E), ("POPUPMENUMAPB", 0x09A), ("POPUPMENUMAPF", 0x56F),
                ("POPUPMENUMAPH", 0x572), ("POPUPMENUMAPT", 0x58B)]
KEEP_MENU_OPEN = 0x09F      # a click on the menu's title leaves the menu open
REFRESH_ON_CHANGE = (0x001, 0x02F)
REFRESH_ON_CLICK = (0x757, 0x87F)
# The settings file's typed name is kept while its window is open. (The save page's typed name
# field shows the chosen file instead: department_pages.py.)
KEEP_TYPED_FILE_NAME = 47


def root_of(layouts, name):
    """The root of the layout `name`, in its own file or in the cache of pop-ups."""
    found = [e[2] for entries in layouts.values() for e in entries if e[0] == name]
    assert len(found) == 1, "%d layouts named %s" % (len(found), name)
    return found[0]


def caption(o, code, udef=0):
    """The label of a button shown by a display code: the word of `udef`."""
    o["children"][0].update(data=code, udef=udef)
    return o


def captions_additions(k, layouts):
    m = k.m
    general = root_of(layouts, "POP_OPTIONS")
    for i in (1, 2):
        label = gs.find(general, "OPTVOLLABEL%d" % i)
        label.update(data=VOLUME_WORDS, udef=i - 1)
    files = root_of(layouts, "OPT_FILES")
    for member in gs.find(files, "OFILAUTO")["children"]:
        caption(member, AUTOSAVE_WORDS, member["udef"])
    gs.find(files, "OFILTIPL").update(data=DELAY_ROW_WORDS, udef=0)
    caption(gs.find(files, "OFILSYNC"), SPEED_CONTROL_WORDS, 1)
    caption(gs.find(root_of(layouts, "LOB_RULES"), "RULE00"), FOG_WORD)
    caption(gs.find(root_of(layouts, "POP_SETTINGS"), "SETFOG"), FOG_WORDS, 0)
    display = root_of(layouts, "OPT_DISPLAY")
    # The chat lines under the screen sizes; the hover panels' delays across the page's foot.
    chat = [dict(m.text("ODISCHATL", 4, (300, 200, 580, 216), "", 32), data=CHAT_WORDS, udef=0),
            caption(switch(m, "ODISCHATNAME", (300, 220, 580, 242), "", "option_bit", 1200, udef=CHAT_NAME_BIT,
                           tip="Each chat line begins with the player's name rather than the nation's."),
                    CHAT_NAME_WORDS, 1),
            caption(switch(m, "ODISCHATCOL", (300, 246, 580, 268), "", "option_bit", 1200, udef=CHAT_COLOUR_BIT,
                           tip="Each chat line in its player's colour."), CHAT_WORDS, 1),
            m.text("ODISHIRESL", 4, (20, 266, 160, 282), "High resolution:", 16),
            m.shown("ODISDEPTH2", (160, 266, 280, 282), HIGH_RES_DEPTH, udef=1)]
    for row, delay in enumerate((HOVER_SHOW_DELAY, HOVER_HIDE_DELAY)):
        y = 292 + 28 * row
        group = delay_group(k, "ODISHOVER%d" % row, (300, y - 2, 580, y + 20), delay)
        for member in group["children"]:
            caption(member, HOVER_DELAY_WORDS, member["udef"])
        chat += [dict(m.text("ODISHOVERL%d" % row, 4, (20, y, 220, y + 16), "", 32), data=DELAY_ROW_WORDS,
                      udef=row + 1),
                 m.shown("ODISHOVERV%d" % row, (220, y, 292, y + 16), 1206, udef=delay, just=m.RIGHT), group]
    chat.append(dict(m.text("ODISNOTE", 4, (160, 390, 580, 406), "", 63), data=INTERFACE_NOTE))
    display["children"] += chat
    # The game menu's screen page: the screen's size and its colours; its first page the week's
    # length beside today (the autosave's and the payments' week).
    screen = next(e[2] for e in layouts["ESCMENU"] if e[0] == "ESC_B3")
    gs.find(screen, "ESCRES")["rect"] = (130, 150, 250, 166)
    screen["children"].append(m.shown("ESCDEPTH", (250, 150, 370, 166), TRUE_COLOUR))
    game = next(e[2] for e in layouts["ESCMENU"] if e[0] == "ESC_B1")
    game["children"] += [m.text("ESCWEEKL", 4, (10, 224, 130, 240), "Days a week", 32),
                         m.shown("ESCWEEK", (130, 224, 370, 240), DAYS_A_WEEK)]
    # The host's set-up page: weapons of mass destruction beside the other values.
    setup = next(e[2] for e in layouts["LOB_MUL1"] if e[0] == "LOB_MUL1B3")
    label, action, code, word, _, members, udef = next(v for v in VALUES if v[1] == "wmd_effect")
    setup["children"] += [m.text("LOBSETWMDL", 4, (420, 200, 650, 216), label, 32),
                          m.shown("LOBSETWMDW", (420, 218, 650, 234), word, udef=udef),
                          value_group(k, "LOBSETWMDG", (420, 236, 650, 260), action, code, (NETWORK_WMD_WORDS, 0),
                                      members, udef)]


def menu_additions(k, layouts):
    m = k.m
    # The typed names stay as typed: the game menu's save name, the settings files' name.
    gs.find(root_of(layouts, "GAMEFILE"), "FILENAME")["data"] = KEEP_TYPED_FILE_NAME
    for name, code in MENU_CLOSERS:
        # At the title's right end: the menu's list shrinks to its rows, its title stays.
        root = root_of(layouts, name)
        w = root["rect"][2] - root["rect"][0]
        title = gs.find(root, name + "_TITLE")
        title["rect"] = title["rect"][:2] + (w - 58,) + title["rect"][3:]
        root["children"].append(dict(k.button(name + "CLOSE", (w - 54, 1, w - 2, 19), "Close",
                                              tip="Close this menu."), action=code))
    head = gs.find(root_of(layouts, "POPUPMENUMAP"), "POPUPMENUMAP_HEAD")
    head.update(action=KEEP_MENU_OPEN)
    head["children"][0]["flags"] |= m.CLICK_THROUGH
    gs.find(root_of(layouts, "POPUPMENU"), "LB1")["action"] = REFRESH_ON_CHANGE[0]
    gs.find(root_of(layouts, "POP_SCO"), "SCOLIST")["action"] = REFRESH_ON_CHANGE[1]
    # The saved games' lists read the folder again.
    saves = next(e[2] for e in layouts["ESCMENU"] if e[0] == "ESC_B2")
    saves["children"].append(dict(k.button("ESCREFRESH", (260, 136, 370, 160), "Refresh",
                                           tip="Read the saved games again."), action=REFRESH_ON_CLICK[0]))
    load = root_of(layouts, "LOB_LOAD")
    load["children"].append(dict(k.button("LOADREFRESH", (150, 388, 270, 416), "Refresh",
                                          tip="Read the saved games again."), action=REFRESH_ON_CLICK[1]))


# ---- The departments' tool-tips and choosers ----
DEPARTMENT_TIPS = 680
# The sub-tab buttons' tool-tips (the group's obUdef its department); the last also starts the
# panel with no sub-tab pressed until the department presses its own. The sub-tabs are found by
# their obUdef inside the selector, up to the first number missing: only a department whose
# number is beyond its sub-tabs' count can name itself on the group.
SUB_DEPARTMENT_TIPS = [("OPS1", 5, 681), ("UNI1", 7, 2062), ("DEF1", 6, 687)]
# The production page's frame: the picked class, the picked missile class or the land designs
# (their places in the frames' table), remembered between showings.
FRAME_CHOICES = [("Class", 0), ("Missile", 1), ("Designs", 3)]
FRAME_ACTION, FRAME_CHOICE = 0xA52, 2642
# The satellite programmes of the operations page: a button per type, lit while it is the chosen.
SATELLITE_TYPES = ["Survey", "Relay", "Watch"]
SATELLITE_ACTION, SATELLITE_SHOWN = 0x57C, 1404
# The title bar brought back, shown only while it is hidden.
TITLE_BAR_ACTION, TITLE_BAR_HIDDEN = 0x7E9, 2019
# A department's page opened by obUdef department x 10 + sub-tab: the state's nations.
OPEN_DEPARTMENT_TAB, NATIONS_TAB = 0x0D2, 42
# The land's markers page: which page its map panel shows (the minimap, the mail, the mail's
# options, the land's quick page), set by the choice and shown lit by the panel's mode.
MAP_PANEL_ACTION, MAP_PANEL_SHOWN, MAP_PANEL_PAGES = 0x067, 103, ["Minimap", "Mail", "Mail options", "Quick"]


def department_additions(k, layouts):
    m = k.m
    game = root_of(layouts, "GAM_ROOT")
    gs.find(game, "MAINDEPT")["data"] = DEPARTMENT_TIPS
    for panel, department, code in SUB_DEPARTMENT_TIPS:
        group = gs.find(root_of(layouts, panel), "SUBDEPT")
        assert len(group["children"]) < department, "%s's sub-tabs reach obUdef %d" % (panel, department)
        group.update(data=code, udef=department)
    production = root_of(layouts, "PRO2_2")
    members = [m.radio_button("PROFRAME%d" % i, (66 * i, 0, 66 * i + 62, 18), label, place)
               for i, (label, place) in enumerate(FRAME_CHOICES)]
    production["children"].append(m.ob(m.OBNULL, "PROFRAMES", 0, (212, 104, 412, 122), *members, flags=m.GROUP,
                                       action=FRAME_ACTION, data=FRAME_CHOICE))
    operations = root_of(layouts, "OPS2_1")
    for i, label in enumerate(SATELLITE_TYPES):
        x = 204 + 70 * i
        operations["children"].append(k.button("OPSSATTYPE%d" % i, (x, 132, x + 66, 152), label, udef=i,
                                               data=SATELLITE_SHOWN, tip="The %s programme." % label.lower()))
        operations["children"][-1]["action"] = SATELLITE_ACTION
    settings = root_of(layouts, "POP_SETTINGS")
    settings["children"].append(dict(k.button("SETTITLEBAR", (360, 326, 548, 350), "Title bar",
                                              tip="Show the title bar again."),
                                      action=TITLE_BAR_ACTION, data=TITLE_BAR_HIDDEN))
    # Over the map panel's holder, which starts below it.
    markers = root_of(layouts, "LAN2_2")
    x0, y0, x1 = 8, 168, gs.PAGE_W - 8
    w = (x1 - x0) // len(MAP_PANEL_PAGES)
    pages = [m.radio_button("LANMAPPAGE%d" % i, (w * i, 0, w * i + w - 4, 20), label, i)
             for i, label in enumerate(MAP_PANEL_PAGES)]
    markers["children"].append(m.ob(m.OBNULL, "LANMAPPAGES", 0, (x0, y0, x1, y0 + 20), *pages, flags=m.GROUP,
                                    action=MAP_PANEL_ACTION, data=MAP_PANEL_SHOWN))
    score = root_of(layouts, "POP_SCO")
    h = score["rect"][3] - score["rect"][1]
    score["children"].append(dict(k.button("SCONATIONS", (108, h - 32, 228, h - 8), "Nations page",
                                           tip="The state department's page of the nations."),
                                  action=OPEN_DEPARTMENT_TAB, udef=NATIONS_TAB))
