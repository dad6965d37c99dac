"""The hot keys and the campaigns.

Written by tools/make_demo_data.py, which runs every writer in turn."""

from demo_data.data_files import DataFile, Raw, positional


# Columns of the hot-key table: the interface mode a key acts in, the modifiers held with it.
HOTKEY_GAME, HOTKEY_EDITOR, HOTKEY_MENUS = 0, 1, 2
HOTKEY_NONE, HOTKEY_CTRL, HOTKEY_SHIFT, HOTKEY_ALT, HOTKEY_SHIFT_CTRL = 0, 1, 2, 3, 4

# (virtual key, mode column, modifier, click action, id, layouts the click opens first, what it does).
# The key becomes a click with that action and id; ESC reaches its binding only when it has
# nothing to close.
HOTKEYS = [
    (0x20, HOTKEY_GAME, HOTKEY_NONE, 0x516, 0, "", "SPACE pauses or resumes the game"),
    (ord("T"), HOTKEY_GAME, HOTKEY_NONE, 0x350, 0, "CHAT", "T opens the chat, to every player"),
    (0x1B, HOTKEY_GAME, HOTKEY_NONE, 0x45B, 0, "", "ESC with nothing to close: the settings pop-up"),
    (ord("F"), HOTKEY_GAME, HOTKEY_SHIFT_CTRL, 0x478, 0, "", "SHIFT+CTRL+F: the fastest speed"),
    (0x6D, HOTKEY_GAME, HOTKEY_NONE, 0x476, 0, "", "Keypad - slows the game down"),
    (0x6B, HOTKEY_GAME, HOTKEY_NONE, 0x477, 0, "", "Keypad + speeds the game up"),
    (0xBD, HOTKEY_GAME, HOTKEY_NONE, 0x476, 0, "", "- slows the game down"),
    (0xBB, HOTKEY_GAME, HOTKEY_NONE, 0x477, 0, "", "= speeds the game up"),
    (ord("S"), HOTKEY_GAME, HOTKEY_CTRL, 0x24C, 1, "", "CTRL+S: quick save"),
    (0x79, HOTKEY_GAME, HOTKEY_NONE, 0x00C, 0, "ESCMENU", "F10 opens the game menu, centred"),
    (0x70, HOTKEY_GAME, HOTKEY_NONE, 0x671, 0, "", "F1: the list of hot keys"),
    (ord("0"), HOTKEY_GAME, HOTKEY_ALT, 0x212, 0, "", "ALT+0: the whole selection again"),
    (ord("1"), HOTKEY_GAME, HOTKEY_ALT, 0x212, 1, "", "ALT+1: keep only the land units"),
    (ord("2"), HOTKEY_GAME, HOTKEY_ALT, 0x212, 2, "", "ALT+2: keep only the aircraft"),
    (ord("3"), HOTKEY_GAME, HOTKEY_ALT, 0x212, 3, "", "ALT+3: keep only the ships"),
    (ord("4"), HOTKEY_GAME, HOTKEY_ALT, 0x212, 4, "", "ALT+4: keep only the submarines"),
    *[(ord(str(g)), HOTKEY_GAME, HOTKEY_NONE, 0x482, g, "", "%d: unit group %d selected" % (g, g)) for g in range(1, 5)],
    (0x70, HOTKEY_EDITOR, HOTKEY_NONE, 0x671, 0, "", "F1 in the map editor: the list of hot keys"),
    (0x70, HOTKEY_MENUS, HOTKEY_NONE, 0x671, 0, "", "F1 in the menus: the list of hot keys"),
    # They leave any page as a network page's Back does, so that no network session stays open.
    (0x1B, HOTKEY_MENUS, HOTKEY_NONE, 0x4ED, 1, "LOB", "ESC in the menus with nothing to close: the main menu"),
    (0x79, HOTKEY_MENUS, HOTKEY_NONE, 0x4ED, 1, "LOB", "F10 in the menus: the main menu"),
]


def write_hotkeys():
    f = DataFile("INI/Hotkeys.CSV")
    f.comment("Hot keys: the virtual key, the mode column (0 game, 1 map editor, 2 menus) and the\n"
              "modifier (0 none, 1 CTRL, 2 SHIFT, 3 ALT, 4 SHIFT and CTRL, also with ALT); then the\n"
              "action and id of the click the key becomes, the layouts that click opens first and two\n"
              "values the hot-key screen keeps. Written by tools/make_demo_data.py.")
    for key, column, modifier, action, udef, layouts, what in HOTKEYS:
        f.comment("%s (0x%02X)" % (what, key))
    positional(f, "HOTKEYS", [(key, column, modifier, action, udef, layouts if layouts else Raw('""'), 0, 0)
                              for key, column, modifier, action, udef, layouts, _ in HOTKEYS])
    f.write()


# The campaign list (CAMPLIST): record k names the region a campaign is played as and up to fifteen
# texts of its chapters; the campaign lobby shows the region's flag, and the chapters of the chosen
# campaign. Records 1..15; the lobby leaves out a record whose region is not in the world.
# Word j of a campaign is the scenario (of the campaign folder) of its start-year choice j; an empty
# word is a year the campaign has no scenario for. The second campaign begins at its third year.
CAMPAIGNS = [
    (1, 101, ["HALVERN", "TIRMOSS", "ORDAVIK"]),
    (2, 102, ["", "", "VESKAR"]),
]
# The campaign folder's scenarios: those of the campaign list and of the lobby's built-in campaign
# table ("VESKAR", and the first, second and third campaign scenarios). Each plays the demo map
# with the demo data set, as the tutorials' world does.
CAMPAIGN_SCENARIOS = ["VESKAR", "HALVERN", "TIRMOSS", "ORDAVIK"]


def write_campaigns():
    f = DataFile("INI/campaigns.CSV")
    f.comment("Campaigns: the record number, the region id a campaign is played as, then the texts of\n"
              "its chapters (up to fifteen, then one spare). Written by tools/make_demo_data.py.")
    rows = []
    for number, region_id, chapters in CAMPAIGNS:
        texts = (chapters + [""] * 16)[:16]
        rows.append((number, region_id, *texts))
    positional(f, "CAMPLIST", rows)
    f.write()
