"""The controller's screens: the main menu, the game screen's root, the map's pop-ups, the
lobbies, the game menu, the news panel and the options.

Written by tools/make_demo_data.py, which runs every writer in turn."""

from demo_data.interface_kit import (
    CENTRED, CLOCK_BITMAP, GROUND_BITMAP, LAYOUTS, LEFT, LIST_ARROWS, LIST_RADIO, NEWS_MARKER_BITMAP,
    NOTIFY, OBBOX, OBDDBITMAP, OBLISTBOX_TYPE, OBNULL, OBWORDLIST_TYPE, PICTURE_STYLE, SKIN,
    STACK_BAR_BITMAP, TOGGLE, WEATHER_BITMAP, builderx, entry, ob, slider, text,
)


# ---- The controller's screens (cached with the tool-tips in HAPCACHE) ----
# FRAME is the main menu's page on the first backdrop layer; TITLEBAR sits in the title box at the
# top of the editor and game screens; ME_MAIN and GAM_ROOT fill the full-screen box (their roots
# let clicks through to the map); CHAT lies in the map area; DLG_NOTICE is an ordinary window,
# POP_ORDERS a pop-up menu and POP_TUT the tutorial pop-up. Buttons say what they do in their
# tool-tips; the click handlers give them their actions.
HOVER, CLICK_THROUGH, RADIO = 0x200000, 0x10000, 0x10
MENU_BUTTON = SKIN | NOTIFY | HOVER


def labelled_button(name, rect, label, tip=None, udef=0, flags=MENU_BUTTON, style_index=7):
    """A skinned button with its label centred on it and, when given, a tool-tip. The label lets
    the pointer through, so that the button is what is hovered and clicked."""
    w, h = rect[2] - rect[0], rect[3] - rect[1]
    caption = text(name + "T", 4, (0, (h - 16) // 2, w, (h - 16) // 2 + 16), label, 32, CENTRED)
    caption["flags"] = CLICK_THROUGH
    return ob(OBBOX, name, style_index, rect, caption, flags=flags, udef=udef, keys={"ToolTip": tip} if tip else None)


# The main menu's entries (LOB, shown in the frame's page holder): (name, label, tool-tip, action,
# obUdef, the page it opens). "New game" enters the scenario lobby (lobby mode 0) and "Campaign"
# the campaign lobby (mode 1); "Load game", "Multiplayer", "Tutorials" and "Options" open their
# page in the frame's holder (the click opens the layout the entry names); "Map editor" enters the
# editor as -mapedit does; "Quit" hides itself and closes the program.
MENU_ITEMS = [("FRAMENEW", "New game", "Choose a scenario and a nation, and start a new game.", 0x6FD, 0, None),
              ("FRAMELOAD", "Load game", "Go on with a game you saved.", 0, 0, "LOB_LOAD"),
              ("FRAMENET", "Multiplayer", "Host or join a game over the network.", 0, 0, "LOB_NET"),
              ("FRAMECAMP", "Campaign", "Play a campaign of linked scenarios.", 0x898, 1, None),
              ("FRAMETUT", "Tutorials", "Learn the game step by step.", 0, 0, "LOB_TUT"),
              ("FRAMEEDIT", "Map editor", "Shape the map of the Reach.", 0x4EE, 0, None),
              ("FRAMEOPT", "Options", "Sound, map and interface settings.", 0, 0, "POP_OPTIONS"),
              ("FRAMEQUIT", "Quit", "Leave the game.", 0x003, 5, None)]
DEPARTMENTS = ["Land", "Production", "Research", "Treasury", "State", "Operations", "Defence", "Units"]
# The title bar's tabs: (label, tool-tip, action, the layouts the tab opens). The game remembers
# the tab on (obUdef tab + 1) and shows its page: the map alone, the nations and relations window,
# or the news panel slid out; each tab puts away what the others opened.
TITLE_TABS = [("Map", "The map alone: the nations window closes and the news panel goes in.", 0, None),
              ("Nations", "The nations and their relations with us.", 0x00C, "POP_DIPREL"),
              ("News", "The news and e-mail panel.", 0, "NEWSPANEL")]


def menu_entry(name, rect, label, tip, action=0, udef=0, opens=None):
    """A skinned button that is a text, its label its own text: it may name a layout to open in
    its obUdefxp (a box naming a layout would show it inside itself as soon as it is set up)."""
    o = text(name, 7, rect, label, 32, CENTRED)
    o.update(flags=MENU_BUTTON, udef=udef, action=action)
    if opens:
        o["keys"]["obUdefxp"] = opens
    o["keys"]["ToolTip"] = tip
    return o


# The front end's frame: the page holder (FRAMEPAGE) shows one page at a time, the main menu (LOB)
# when the frame is set up; the pages the menu opens name the holder as their default container.
FRONT_PAGE = {"defaultparhap": "FRAME", "defaultparob": "FRAMEPAGE"}
MENU_RECT = (312, 154, 712, 614)
MENU_BUTTON_TOP, MENU_BUTTON_PITCH, MENU_BUTTON_HEIGHT = 72, 46, 36


def frame_page():
    holder = ob(OBBOX, "FRAMEPAGE", 0, (0, 0, 1024, 768), flags=CLICK_THROUGH, keys={"obUdefxp": "LOB"})
    return ob(OBNULL, "FRAME", 0, (0, 0, 1024, 768), holder, flags=CLICK_THROUGH)


def menu_page():
    w = MENU_RECT[2] - MENU_RECT[0]
    buttons = [menu_entry(name, (80, MENU_BUTTON_TOP + MENU_BUTTON_PITCH * i, w - 80,
                                 MENU_BUTTON_TOP + MENU_BUTTON_PITCH * i + MENU_BUTTON_HEIGHT),
                          label, tip, action, udef, opens)
               for i, (name, label, tip, action, udef, opens) in enumerate(MENU_ITEMS)]
    return ob(OBBOX, "LOB", 1, MENU_RECT,
              ob(OBBOX, "FRAMETITLEBAR", 18, (0, 0, w, 56),
                 text("FRAMETITLE", 3, (0, 8, w, 36), "Vantorel", 32, CENTRED),
                 text("FRAMESUB", 4, (0, 36, w, 52), "The Solvane Reach", 32, CENTRED)),
              *buttons)


# The way back from a front-end page: 0x642 keeps the options and shows the main menu again;
# 0x4ED with obUdef 1 leaves a network lobby (its session closed), the menu named after it.
BACK_TO_MENU, LEAVE_FOR_MENU = 0x642, 0x4ED


def back_button(name, rect, network=False):
    if network:
        return menu_entry(name, rect, "Back", "Leave the network game for the main menu.", LEAVE_FOR_MENU, 1, "LOB")
    return menu_entry(name, rect, "Back", "Back to the main menu.", BACK_TO_MENU)


def title_bar():
    # Each tab is a text, its label its own text: a box naming a layout would show it inside itself.
    tabs = []
    for i, (label, tip, action, opens) in enumerate(TITLE_TABS):
        tab = menu_entry("TITLETAB%d" % (i + 1), (300 + 92 * i, 3, 388 + 92 * i, 25), label, tip, action, i + 1, opens)
        tab["flags"] = MENU_BUTTON | TOGGLE | RADIO
        tabs.append(tab)
    return ob(OBBOX, "TITLEBAR", 18, (0, 0, 600, 28),
              text("TITLENAME", 3, (8, 2, 200, 26), "Vantorel", 32),
              ob(OBNULL, "GAMEDEPT", 0, (0, 0, 600, 28), *tabs))


def game_root():
    departments = [labelled_button("DEPT%d" % i, (4, 4 + 26 * i, 124, 26 + 26 * i), label,
                                   "Open the %s department." % label.lower(), udef=i,
                                   flags=MENU_BUTTON | TOGGLE | RADIO)
                   for i, label in enumerate(DEPARTMENTS)]
    # The clock (display code 0x65) shows the time of day as its frame and its tool-tip.
    clock = ob(OBDDBITMAP, "GAMECLOCK", PICTURE_STYLE, (984, 36, 1016, 68), data=0x65, keys={"bitmapstyles": (CLOCK_BITMAP, 0)})
    # The quit button of the game: it leaves the game for the main menu (0x00D in a game).
    leave = labelled_button("GAMEQUIT", (876, 36, 976, 62), "Menu", "Leave the game for the main menu.")
    leave["action"] = 0x00D
    return ob(OBNULL, "GAM_ROOT", 0, (0, 0, 1024, 768),
              ob(OBBOX, "MAINDEPT", 1, (8, 40, 136, 256), *departments),
              selection_box(),
              hex_box(),
              clock,
              leave,
              flags=CLICK_THROUGH)


# The hex box of the game screen (bottom centre): the hex under the pointer measured from the
# selected hex. It shows while both hexes are set (the box carries the distance code, which hides
# it otherwise): the hex's name, its news marker, the distance in steps and in kilometres, and the
# weather and ground as symbols and words. Context byte 2 = 2 reads the hex at the map view.
VIEW_HEX = (0, 0, 2, 0)


def hex_box():
    def shown(name, rect, code, udef=0, length=64, xc=None, fmt=0, style_index=4):
        o = text(name, style_index, rect, "", length)
        o.update(data=code, udef=udef, xc=xc)
        o["keys"]["obDatafmt"] = fmt
        return o

    def picture(name, rect, code, bitmap):
        return ob(OBDDBITMAP, name, PICTURE_STYLE, rect, data=code, xc=VIEW_HEX, keys={"bitmapstyles": (bitmap, 0)})
    return ob(OBBOX, "HEXBOX", 1, (372, 664, 692, 760),
              shown("HEXNAME", (8, 6, 280, 24), 2190, udef=1, length=47, style_index=3),
              picture("HEXNEWS", (296, 6, 312, 22), 2199, NEWS_MARKER_BITMAP),
              text("HEXDISTLABEL", 4, (8, 30, 80, 46), "Distance", 16),
              shown("HEXDIST", (80, 30, 140, 46), 2191, length=8),
              shown("HEXKM", (150, 30, 280, 46), 2192, fmt=25, length=16),
              picture("HEXWEATHER", (8, 54, 28, 74), 2529, WEATHER_BITMAP),
              shown("HEXWEATHERWORD", (34, 56, 150, 72), 2530, xc=VIEW_HEX, length=24),
              picture("HEXGROUND", (160, 54, 180, 74), 2531, GROUND_BITMAP),
              shown("HEXGROUNDWORD", (186, 56, 300, 72), 2532, xc=VIEW_HEX, length=24),
              data=2191, state=HIDDEN)


# The selection box of the game screen (bottom right): shown while units are selected, with their
# count, strength, readiness and common mission, the order a map click gives, and the formation
# note (shown for one unit, or for several while SHIFT does not send them all to the hex).
SELECTION_BOX = 1895
SELECTION_ROWS = [("Units", 1475, 0), ("Strength", 1477, 10), ("Manpower", 1476, 0), ("Readiness", 1478, 12),
                  ("Mission", 1480, 0)]
HIDDEN = 0x10000


def selection_box():
    rows = []
    for i, (label, code, datafmt) in enumerate(SELECTION_ROWS):
        y = 30 + 18 * i
        rows.append(text("SELL%d" % code, 4, (8, y, 96, y + 16), label, 16))
        value = text("SELV%d" % code, 4, (100, y, 264, y + 16), "", 47)
        value["data"] = code
        value["keys"]["obDatafmt"] = datafmt
        rows.append(value)
    order = text("SELORDER", 4, (8, 124, 200, 140), "Map click gives the order", 32)
    order["data"] = 1479
    order["state"] = HIDDEN
    formation = text("SELFORM", 4, (8, 142, 264, 158), "Units keep their formation", 32)
    formation["data"] = 1921
    formation["state"] = HIDDEN
    return ob(OBBOX, "SELBOX", 1, (744, 592, 1016, 760),
              ob(OBBOX, "SELTITLEBAR", 18, (0, 0, 272, 24),
                 text("SELTITLE", 3, (0, 2, 272, 24), "Selection", 16, CENTRED)),
              *rows, order, formation, data=SELECTION_BOX, state=HIDDEN)


def editor_root():
    tools = [labelled_button("METOOL%d" % i, (4, 4 + 26 * i, 124, 26 + 26 * i), label, tip, udef=i + 1,
                             flags=MENU_BUTTON | TOGGLE | RADIO)
             for i, (label, tip) in enumerate([("Terrain", "Paint the terrain of hexes."),
                                               ("Owner", "Hand hexes to a nation."),
                                               ("Facilities", "Place and remove facilities.")])]
    # The map file buttons: save the map, reload it from disk, and quit the editor.
    files = [labelled_button(name, (4, 4 + 26 * i, 124, 26 + 26 * i), label, tip)
             for i, (name, label, tip) in enumerate([("MESAVE", "Save map", "Save the map and its facilities."),
                                                     ("MERELOAD", "Reload map", "Load the saved map again."),
                                                     ("MEQUIT", "Quit", "Leave the map editor.")])]
    for button, action in zip(files, (0x023, 0x025, 0x024)):
        button["action"] = action
    return ob(OBNULL, "ME_MAIN", 0, (0, 0, 1024, 768),
              ob(OBBOX, "METOOLS", 1, (8, 40, 136, 126), *tools),
              ob(OBBOX, "MEFILES", 1, (8, 132, 136, 218), *files),
              hex_inspector(),
              flags=CLICK_THROUGH)


# The map editor's hex inspector (bottom right): the selected hex's fields, which its display codes
# also load into the brush (owner, claim, presence, theatre and area), and the hex's facilities.
INSPECTOR_ROWS = [
    # label, display code, obUdef (the context id), value format
    ("Hex", 44, 0, 0), ("Terrain", 77, 0, 0), ("Owner", 131, 0, 0), ("Claim", 133, 0, 0),
    ("Presence", 132, 0, 0), ("Theatre", 65, 0, 0), ("Area", 65, 1, 0), ("People", 108, 0, 0),
    ("Level", 111, 0, 12),
]


def hex_inspector():
    rows = []
    for i, (label, code, udef, datafmt) in enumerate(INSPECTOR_ROWS):
        y = 30 + 16 * i
        rows.append(text("MEHEXL%d" % i, 4, (8, y, 88, y + 14), label, 16))
        value = text("MEHEXV%d" % i, 4, (92, y, 264, y + 14), "", 31)
        value.update(data=code, udef=udef)
        value["keys"]["obDatafmt"] = datafmt
        rows.append(value)
    facilities = ob(OBLISTBOX_TYPE, "MEHEXFAC", 19, (8, 178, 264, 228), data=25, flags=LIST_RADIO,
                    keys={"defaultstyle": 24})
    return ob(OBBOX, "MEHEX", 1, (744, 520, 1016, 760),
              ob(OBBOX, "MEHEXTITLEBAR", 18, (0, 0, 272, 24),
                 text("MEHEXTITLE", 3, (0, 2, 272, 24), "Hex", 16, CENTRED)),
              *rows, facilities)


def chat_box():
    return ob(OBBOX, "CHAT", 14, (8, 640, 408, 700),
              text("CHATLINE", 4, (6, 4, 394, 20), "", 255),
              entry("CHATENTRY", 17, (6, 38, 394, 54), "", 127))


def notice_window():
    """The front end's notice (a launch that failed says why in it); OK closes it (0x693)."""
    ok = labelled_button("NOTICEOK", (130, 122, 230, 146), "OK", "Close this notice.", udef=1)
    ok["action"] = 0x693
    return ob(OBBOX, "DLG_NOTICE", 1, (0, 0, 360, 160),
              ob(OBBOX, "NOTICETITLEBAR", 18, (0, 0, 360, 26),
                 text("NOTICETITLE", 3, (0, 2, 360, 26), "Notice", 32, CENTRED)),
              text("NOTICETEXT", 4, (16, 40, 344, 110), "", 255),
              ok)


def orders_menu():
    items = [labelled_button("ORDERITEM%d" % (i + 1), (2, 2 + 24 * i, 158, 24 + 24 * i), label, udef=i + 1,
                             flags=NOTIFY | HOVER, style_index=2)
             for i, label in enumerate(["Move here", "Attack", "Hold position", "Cancel orders"])]
    return ob(OBBOX, "POP_ORDERS", 10, (0, 0, 160, 100), *items)


def tutorial_popup():
    return ob(OBBOX, "POP_TUT", 1, (0, 0, 420, 200),
              ob(OBBOX, "TUTTITLEBAR", 18, (0, 0, 420, 26),
                 text("TUTTITLE", 3, (0, 2, 420, 26), "Tutorial", 64, CENTRED)),
              text("TUTTEXT", 4, (16, 40, 404, 150), "", 511),
              labelled_button("TUTNEXT", (200, 164, 300, 188), "Next", "On to the next step.", udef=1),
              labelled_button("TUTCLOSE", (308, 164, 408, 188), "Close", "Leave the tutorial.", udef=2))


LAYOUTS["HAPCACHE"] += [
    ("FRAME", "The front end's frame: the holder of its pages, the main menu first.", frame_page()),
    ("LOB", "The main menu: the game's title and its entries.", menu_page(), FRONT_PAGE),
    ("TITLEBAR", "The title bar over the editor and game screens, with the page tabs (GAMEDEPT).", title_bar()),
    ("GAM_ROOT", "The game screens: the department buttons (MAINDEPT) over the map.", game_root()),
    ("ME_MAIN", "The map editor's screens: its tool buttons and the hex inspector over the map.", editor_root(),
     {"autorefresh": 1}),
    ("CHAT", "The chat lines and the chat entry in the map area.", chat_box()),
    ("DLG_NOTICE", "A notice window with its text and an OK button.", notice_window()),
    ("POP_ORDERS", "The orders pop-up menu of a unit selection.", orders_menu(), {"bpopupmenu": 1}),
    ("POP_TUT", "The tutorial pop-up: the step's title and text, next and close.", tutorial_popup()),
]

# ---- The map's pop-ups ----
# POPUPMENUMAP is the map's general pop-up menu: its list LB1 (display code 19) offers the menu
# entries of the clicked hex, one row of POPUPMENUMAP_R each. POPUPMENUMAPU opens on a click on a
# stack of the player's units that the options do not select at once: its list LB1 (code 1926)
# lists them, one row of POPUPMENUMAPU_R each, under the head row POPUPMENUMAPU_A ("all of
# them"); a click on a row (action 0x786) makes the rows picked the selection. POPUPMENUMAPT opens when an order can take several targets: its list LB1 (code 1927)
# names the order and lists the units it may act on. Each pop-up sizes itself to its list.
POPUP_LIST_FLAGS = LIST_RADIO


def popup_row(name, style_index=2, width=200, height=20, label=""):
    """A list row layout: one text over the whole row, which a list fills."""
    caption = text(name + "T", 4, (4, 2, width - 4, height - 2), label, 63)
    caption["flags"] = CLICK_THROUGH
    return ob(OBBOX, name, style_index, (0, 0, width, height), caption, flags=NOTIFY | HOVER)


def map_popup(name, title, code, row_layout, height=120, act=0):
    return ob(OBBOX, name, 10, (0, 0, 204, height),
              ob(OBBOX, name + "_HEAD", 18, (0, 0, 204, 20),
                 text(name + "_TITLE", 4, (4, 2, 200, 18), title, 32)),
              ob(OBLISTBOX_TYPE, "LB1", 19, (2, 22, 202, height - 2), flags=POPUP_LIST_FLAGS, data=code,
                 action=act, keys={"defaultstyle": 24, "obUdefxp": row_layout}))


LAYOUTS["HAPCACHE"] += [
    ("POPUPMENUMAP_R", "A row of the map's pop-up menu: the entry's name.", popup_row("POPUPMENUMAP_R")),
    ("POPUPMENUMAP", "The map's pop-up menu: the entries that apply to the clicked hex.",
     map_popup("POPUPMENUMAP", "Hex", 19, "POPUPMENUMAP_R", act=0x624), {"bpopupmenu": 1}),
    ("POPUPMENUMAPU_A", "The head row of the stack list: picks every unit of the stack.",
     popup_row("POPUPMENUMAPU_A", label="All units")),
    ("POPUPMENUMAPU_R", "A row of the stack list: one unit of the stack.", popup_row("POPUPMENUMAPU_R")),
    ("POPUPMENUMAPU", "The units of a clicked stack, to pick the ones to select.",
     map_popup("POPUPMENUMAPU", "Units here", 1926, "POPUPMENUMAPU_R", height=160, act=0x786), {"bpopupmenu": 1}),
    ("POPUPMENUMAPT", "The targets an order may take on the clicked hex, under the order's name.",
     map_popup("POPUPMENUMAPT", "Targets", 1927, "POPUPMENUMAPU_R"), {"bpopupmenu": 1}),
]

# ---- Lists of choices ----
# POPUPMENUMAPO is the map's orders menu (menu 0 of the map-menu table), opened on a right click
# while units are selected; the hex menu's facility entry brings its own row, POPUPMENUMAP_RF. A
# unit's cargo list takes USTAT1B_LB1 (carried units) and USTAT1B_LB2 (missiles) when it names no
# row layout. A drop-down opener names its numbered row layout in its obUdefxp; the layout's root
# value is the number of rows, and POP_DROP's list (code 17) shows that many, the highest number on
# top, each row shown for its number.


# obFlags 0x8000: showing the layout (an opener shows its row inside itself) keeps the root's value.
KEEP_UDEF = 0x8000


def numbered_row(name, count, label):
    row = popup_row(name, width=120, label=label)
    row["udef"] = count
    row["flags"] |= KEEP_UDEF
    return row


def speed_row():
    """The game speed's drop-down row: the name of the level of its row number (display code 1303
    reads the number the list gave the row)."""
    row = numbered_row("DROP_SPEED_R", 6, "")
    caption = row["children"][0]
    caption.update(data=1303, xc=(0, 99, 0, 0))
    return row


def drop_popup(name="POP_DROP"):
    return ob(OBBOX, name, 10, (0, 0, 124, 150),
              ob(OBLISTBOX_TYPE, "LB1", 19, (2, 2, 122, 148), flags=POPUP_LIST_FLAGS, data=17,
                 keys={"defaultstyle": 24}))


def drop_opener(name, rect, label, row_layout):
    """A text button that opens the drop-down list of its numbered row layout over itself (action
    0x010). A box that owns a layout name would show that layout inside itself on show, over its
    own face, so the opener is a text."""
    o = text(name, 7, rect, label, 16, CENTRED)
    o.update(flags=SKIN | NOTIFY, action=0x10)
    o["keys"]["obUdefxp"] = row_layout
    return o


LAYOUTS["HAPCACHE"] += [
    ("POPUPMENUMAP_RF", "The hex menu's row of a facility at the hex's complex.",
     popup_row("POPUPMENUMAP_RF", label="Facility at the complex")),
    ("POPUPMENUMAPO", "The map's orders menu: the orders that apply to the clicked hex.",
     map_popup("POPUPMENUMAPO", "Orders", 19, "POPUPMENUMAP_R"), {"bpopupmenu": 1}),
    ("USTAT1B_LB1", "A row of a unit's cargo list: one carried unit.", popup_row("USTAT1B_LB1")),
    ("USTAT1B_LB2", "A row of a unit's cargo list: one carried missile.", popup_row("USTAT1B_LB2")),
    ("DROP_SPEED_R", "A row of the game-speed drop-down, named by its speed level (row 0 the slowest); the "
                     "root's value is the number of levels a player chooses.", speed_row()),
    ("POP_DROP", "A drop-down list: one row of its opener's row layout per number.", drop_popup(),
     {"bpopupmenu": 1}),
    # The general pop-up menu that a button of action 0x010 opens over itself: a drop-down list of
    # the button's numbered row layout, the button's value chosen.
    ("POPUPMENU", "The drop-down list opened over its opener: one row of the opener's row layout "
                  "per number.", drop_popup("POPUPMENU"), {"bpopupmenu": 1}),
    ("DROPDEMO", "A window with a drop-down opener: its click lists the game speeds' numbered rows.",
     ob(OBBOX, "DROPDEMO", 10, (300, 200, 560, 300),
        text("DROPDEMOTITLE", 4, (8, 6, 252, 24), "Choose a speed", 32),
        drop_opener("DROPOPENER", (8, 40, 128, 60), "Speed", "DROP_SPEED_R"))),
]

LAYOUTS["BUILDERX"] = [
    ("BUILDERX", "The layout editor's panel: add objects, switch their bits, edit every property of the "
                 "selected object and of the edited layout, and open, save and close layouts.", builderx())]

# An object its owner draws first (the map panel's minimap: action 0x62 lays the minimap out again
# after the view moved).
OWNER_DRAW = 0x2000000

# The file panel of the load and save buttons (the player settings, saved games): its title, the
# files of the folder it was opened on, the name typed or picked, and its two buttons. Kept loaded
# with the other windows.
def file_panel():
    return ob(OBBOX, "GAMEFILE", 1, (0, 0, 360, 320),
              ob(OBBOX, "FILETITLEBAR", 18, (0, 0, 360, 26),
                 text("FILETITLE", 3, (0, 2, 360, 26), "Files", 64, CENTRED)),
              ob(OBLISTBOX_TYPE, "FILELIST", 19, (16, 36, 344, 232), flags=LIST_RADIO, keys={"defaultstyle": 24}),
              text("FILENAMELABEL", 4, (16, 242, 96, 258), "Name", 16),
              entry("FILENAME", 17, (100, 240, 344, 258), "", 99),
              labelled_button("FILEOK", (144, 282, 244, 306), "OK", "Load or save this file.", udef=1),
              labelled_button("FILECANCEL", (252, 282, 344, 306), "Cancel", "Close without a change.", udef=2))


LAYOUTS["HAPCACHE"] += [
    ("GAMEFILE", "The file panel: the title, the list of the folder's files, the file name and the "
                 "load or save and cancel buttons.", file_panel()),
]


# The map's marker layouts, drawn over a hex by kind and zoom level: the unit marker (with the
# hex's unit tally), the complex, theatre-area and theatre markers at levels 0 (zoomed in closest)
# and 10 (the zoom of 1.0 the runner renders at), the news marker at its one level 0. Each is a
# layout file of its own, as the frame looks them up by name. A root's obUdef moves it right by
# half that many pixels per unit the tally lacks of 14.
MARKER_LAYOUTS = [
    # prefix, what it marks, style, (width, height) by level, obUdef
    ("HUD_UNIT", "the units of a hex", 13, {0: (40, 14), 10: (24, 10)}, 1),
    ("HUD_COMPLEX", "a hex's city or site complex", 11, {0: (28, 28), 10: (14, 14)}, 0),
    ("HUD_BZ", "the centre of a theatre area", 10, {0: (36, 20), 10: (20, 12)}, 0),
    ("HUD_TH", "the centre of a theatre", 8, {0: (48, 24), 10: (28, 14)}, 0),
    ("HUD_OMN", "a hex with news", 12, {0: (12, 12)}, 0),
]
# The unit marker's parts: the stack's colour (or flag) on the left, then one strength bar per
# unit of the tally, standing on the bottom line (display codes 2512 and 2511, the row in obUdef).
STACK_BARS = {0: 9, 10: 5}


def unit_marker_parts(level, h):
    colour = ob(OBDDBITMAP, "HUDFLAG%d" % level, PICTURE_STYLE, (1, 1, 7, h - 1), data=2512,
                keys={"bitmapstyles": (STACK_BAR_BITMAP, 0)})
    bars = [ob(OBDDBITMAP, "HUDBAR%d_%d" % (level, i), PICTURE_STYLE, (9 + 3 * i, 1, 11 + 3 * i, 9), data=2511, udef=i,
               keys={"bitmapstyles": (STACK_BAR_BITMAP, 0)})
            for i in range(STACK_BARS[level])]
    return [colour, *bars]


for prefix, marks, style_index, sizes, udef in MARKER_LAYOUTS:
    for level, (w, h) in sizes.items():
        name = "%s%d" % (prefix, level)
        parts = unit_marker_parts(level, h) if prefix == "HUD_UNIT" else []
        LAYOUTS[name] = [(name, "Marker layout over %s, zoom level %d." % (marks, level),
                          ob(OBBOX, name, style_index, (0, 0, w, h), *parts, udef=udef))]


# ---- The end of a game ----
# The pop-ups the window thread opens at the pointer when the simulation ends the game (POP_VIC a
# win, POP_CONQUER an enemy eliminated, POP_ELECT an election lost, POP_UNI a unification lost),
# and VICTORY, the screen a won game leaves for, shown over the main menu on the second backdrop
# layer. Each lives in its own layout file, read when it is first opened.
# The buttons of an end-of-game pop-up: (name suffix, label, tool-tip, action). 0x571 plays on after
# the victory, 0x570 leaves the finished game for the main menu, 0x693 closes the message.
PLAY_ON = ("ON", "Play on", "Go on playing the won game.", 0x571)
TO_MENU = ("MENU", "Main menu", "Leave the game for the main menu.", 0x570)
CLOSE_MESSAGE = ("OK", "OK", "Close this message.", 0x693)


def end_of_game_popup(name, title, message, buttons):
    width, gap = 100, 20
    left = (380 - len(buttons) * width - (len(buttons) - 1) * gap) // 2
    kids = []
    for i, (suffix, label, tip, action) in enumerate(buttons):
        x = left + i * (width + gap)
        button = labelled_button(name + suffix, (x, 132, x + width, 156), label, tip, udef=1)
        button["action"] = action
        kids.append(button)
    return ob(OBBOX, name, 1, (0, 0, 380, 170),
              ob(OBBOX, name + "TITLEBAR", 18, (0, 0, 380, 26),
                 text(name + "TITLE", 3, (0, 2, 380, 26), title, 32, CENTRED)),
              text(name + "TEXT", 4, (16, 40, 364, 120), message, 255),
              *kids)


def victory_screen():
    return ob(OBBOX, "VICTORY", 1, (262, 184, 762, 584),
              ob(OBBOX, "VICTORYTITLEBAR", 18, (0, 0, 500, 56),
                 text("VICTORYTITLE", 3, (0, 8, 500, 36), "Victory", 32, CENTRED),
                 text("VICTORYSUB", 4, (0, 36, 500, 52), "The Solvane Reach is yours", 48, CENTRED)),
              text("VICTORYTEXT", 4, (24, 80, 476, 300),
                   "Your nation has met the conditions of victory. The chronicles will remember "
                   "this reign.", 255),
              labelled_button("VICTORYMENU", (170, 340, 330, 376), "Main menu", "Return to the main menu.", udef=1))


END_OF_GAME_POPUPS = [
    ("POP_VIC", "Victory", "The game is over: the conditions of victory are met.", [PLAY_ON, TO_MENU]),
    ("POP_CONQUER", "Nation eliminated", "An enemy nation has fallen. Its claimed lands await your decision.",
     [CLOSE_MESSAGE]),
    ("POP_ELECT", "Election lost", "The people have chosen another government. Your term has ended.", [TO_MENU]),
    ("POP_UNI", "Unification", "The Reach has been unified under another banner. The game is over.", [TO_MENU]),
]
for popup_name, popup_title, popup_text, popup_buttons in END_OF_GAME_POPUPS:
    LAYOUTS[popup_name] = [(popup_name, "The end-of-game pop-up %s: a title, the message and its buttons."
                            % popup_title.lower(), end_of_game_popup(popup_name, popup_title, popup_text, popup_buttons))]
LAYOUTS["VICTORY"] = [("VICTORY", "The victory screen over the main menu: the title, the message and the way "
                                  "back to the menu.", victory_screen())]


# ---- Front-end pages: the lobbies, the escape menu, the options page and the tip of the day ----
# Their objects carry display codes (obData) that show the setup, the options and the session;
# context byte 1 = 99 takes the id from the screen's mode (a list row's id).
ID_FROM_MODE = (0, 99, 0, 0)
GROUP = 0x40000  # obFlags: a radio group, its value the obUdef of the member that is on
CHECK_BOX = MENU_BUTTON | TOGGLE


def shown(name, rect, code, udef=0, length=64, just=LEFT, xc=None, fmt=0, style_index=4):
    """A text whose display code writes it."""
    o = text(name, style_index, rect, "", length, just)
    o.update(data=code, udef=udef, xc=xc, fmt=fmt)
    return o


def check_box(name, rect, label, code, udef=0, tip=None):
    """A toggle button whose display code shows a setting as its selection."""
    o = labelled_button(name, rect, label, tip, udef=udef, flags=CHECK_BOX)
    o["data"] = code
    return o


def labelled_rows(prefix, x, y, rows, width=220, height=22, gap=4):
    """Check boxes under one another: (label, code, udef)."""
    return [check_box("%s%d" % (prefix, i + 1), (x, y + (height + gap) * i, x + width, y + (height + gap) * i + height),
                      label, code, udef) for i, (label, code, udef) in enumerate(rows)]


def window(name, rect, title, *children):
    w, h = rect[2] - rect[0], rect[3] - rect[1]
    return ob(OBBOX, name, 1, rect,
              ob(OBBOX, name + "TITLEBAR", 18, (0, 0, w, 26), text(name + "TITLE", 3, (0, 2, w, 26), title, 48, CENTRED)),
              *children)


# The government types a lobby offers, types 1 to 5 in order (the words of "govtype").
LOBBY_GOVERNMENTS = ["Republic", "Monarchy", "Federation", "Council", "One party"]


def radio_button(name, rect, label, udef, action=0):
    """A member of a radio group: its group takes its obUdef as the group's value."""
    o = labelled_button(name, rect, label, udef=udef, flags=MENU_BUTTON | TOGGLE | RADIO)
    o["action"] = action
    return o


def scenario_lobby(name, title, notes):
    label = shown(name + "HEADTEXT", (6, 2, 294, 18), 1987, xc=ID_FROM_MODE)
    label["flags"] = CLICK_THROUGH  # the row takes the click that opens or closes the folder
    header = ob(OBBOX, name + "HEAD", 18, (0, 0, 300, 20), label)
    page = window(name, (212, 100, 812, 660), title,
                  ob(OBLISTBOX_TYPE, name + "LIST", 19, (20, 40, 320, 440), data=1534, action=1534,
                     flags=LIST_RADIO | LIST_ARROWS, keys={"defaultstyle": 24, "headerhap": name + "HEAD"}),
                  text(name + "CHOSENLABEL", 4, (340, 40, 580, 56), "Scenario", 32),
                  shown(name + "CHOSEN", (340, 60, 580, 78), 1507, style_index=3),
                  text(name + "DIFFLABEL", 4, (340, 100, 460, 116), "Difficulty", 32),
                  shown(name + "DIFF", (460, 100, 580, 116), 1553),
                  text(name + "RESLABEL", 4, (340, 124, 460, 140), "Resources", 32),
                  shown(name + "RES", (460, 124, 580, 140), 1554),
                  text(name + "LENLABEL", 4, (340, 148, 460, 164), "Length", 32),
                  shown(name + "LEN", (460, 148, 580, 164), 1719),
                  *labelled_rows(name + "RULE", 340, 190, [("Fog of war", 1703, 0), ("Fast building", 1710, 0),
                                                          ("Allied victory", 1713, 0), ("Debts", 1714, 0)]),
                  # The region to lead (rows: region slots), the government and leaning the player
                  # starts with, and the launch.
                  text(name + "REGIONLABEL", 4, (340, 300, 580, 316), "Nation", 32),
                  ob(OBLISTBOX_TYPE, name + "REGIONS", 19, (340, 318, 580, 440), data=1676, action=0x5F0,
                     flags=LIST_RADIO | LIST_ARROWS, keys={"defaultstyle": 24}),
                  text(name + "GOVLABEL", 4, (20, 452, 120, 468), "Government", 32),
                  ob(OBNULL, name + "GOVS", 0, (120, 448, 580, 472),
                     *[radio_button("%sGOV%d" % (name, i + 1), (92 * i, 0, 92 * i + 88, 24), label, i, 0x5E0)
                       for i, label in enumerate(LOBBY_GOVERNMENTS)], flags=GROUP),
                  text(name + "LEANLABEL", 4, (20, 484, 120, 500), "Leaning", 32),
                  ob(OBNULL, name + "LEANING", 0, (120, 480, 396, 504),
                     *[radio_button("%sLEAN%d" % (name, i + 1), (92 * i, 0, 92 * i + 88, 24), label, i)
                       for i, label in enumerate(["Left", "Centre", "Right"])], flags=GROUP, action=0x5B5,
                     data=1461),
                  # The leaning chosen, in the word the game uses for it.
                  shown(name + "LEANWORD", (400, 484, 456, 500), 1878, length=16),
                  labelled_button(name + "START", (460, 480, 580, 508), "Start", "Start the chosen scenario.",
                                  udef=0))
    page["children"][-1]["action"] = 0x5F1
    page["children"].append(back_button(name + "BACK", (20, 516, 140, 544)))
    return [(name + "HEAD", "The folder row of %s's scenario list: the folder's name." % name, header),
            (name, notes, page)]


def network_lobby():
    pages = [("Players", "LOB_MUL1B1"), ("Chat", "LOB_MUL1B2"), ("Setup", "LOB_MUL1B3"), ("Saved games", "LOB_MUL1B4")]
    selector = ob(OBNULL, "LOBMULPAGES", 0, (20, 40, 580, 64),
                  *[labelled_button("LOBMULPAGE%d" % (i + 1), (140 * i, 0, 140 * i + 132, 24), label, udef=i,
                                    flags=MENU_BUTTON | TOGGLE | RADIO)
                    for i, (label, _) in enumerate(pages)], data=1511, action=1511, flags=GROUP)
    lobby = window("LOB_MUL1", (162, 80, 862, 680), "Network game",
                   selector,
                   ob(OBBOX, "LOBMULPAGE", 14, (20, 72, 680, 440), data=1510),
                   text("LOBMULGAMELABEL", 4, (20, 456, 140, 472), "Game", 16),
                   shown("LOBMULGAME", (140, 456, 400, 472), 1570),
                   text("LOBMULADDRLABEL", 4, (420, 456, 520, 472), "Address", 16),
                   shown("LOBMULADDR", (520, 456, 680, 472), 1500),
                   text("LOBMULNAMELABEL", 4, (20, 480, 140, 496), "Player", 16),
                   shown("LOBMULNAME", (140, 480, 400, 496), 1513, length=15),
                   shown("LOBMULSCEN", (420, 480, 680, 496), 1507),
                   check_box("LOBMULREADY", (20, 512, 200, 536), "Ready", 1517),
                   check_box("LOBMULSTART", (220, 512, 400, 536), "Start", 1518),
                   ob(OBNULL, "LOBMULHOSTONLY", 0, (420, 512, 680, 536), data=1929,
                      *[check_box("LOBMULRULE%d" % (i + 1), (130 * i, 0, 130 * i + 124, 24), label, code)
                        for i, (label, code) in enumerate([("Fog of war", 1703), ("Allied victory", 1713)])]),
                   back_button("LOBMULBACK", (20, 552, 140, 580), network=True))
    players = ob(OBBOX, "LOB_MUL1B1", 0, (0, 0, 660, 368),
                 ob(OBLISTBOX_TYPE, "LOBPLAYERS", 19, (10, 10, 320, 358), data=1519, flags=LIST_RADIO | LIST_ARROWS,
                    keys={"defaultstyle": 24}),
                 ob(OBLISTBOX_TYPE, "LOBREGIONS", 19, (340, 10, 650, 358), data=1676, flags=LIST_RADIO | LIST_ARROWS,
                    keys={"defaultstyle": 24}), flags=CLICK_THROUGH)
    chat = ob(OBBOX, "LOB_MUL1B2", 0, (0, 0, 660, 368),
              ob(OBLISTBOX_TYPE, "LOBCHAT", 19, (10, 10, 650, 358), data=1516, flags=LIST_ARROWS,
                 keys={"defaultstyle": 24}), flags=CLICK_THROUGH)
    setup = ob(OBBOX, "LOB_MUL1B3", 0, (0, 0, 660, 368),
               text("LOBSETDIFFLABEL", 4, (10, 10, 160, 26), "Difficulty", 32),
               shown("LOBSETDIFF", (160, 10, 400, 26), 1553),
               text("LOBSETLENLABEL", 4, (10, 34, 160, 50), "Length", 32),
               shown("LOBSETLEN", (160, 34, 400, 50), 1719),
               text("LOBSETRELLABEL", 4, (10, 58, 160, 74), "Relations", 32),
               shown("LOBSETREL", (160, 58, 400, 74), 1955),
               *labelled_rows("LOBSETRULE", 10, 90, [("Fog of war", 1703, 0), ("Fast building", 1710, 0),
                                                    ("Capital fixed", 1707, 0), ("No sphere limits", 1722, 0)]),
               flags=CLICK_THROUGH)
    saves = ob(OBBOX, "LOB_MUL1B4", 0, (0, 0, 660, 368),
               ob(OBLISTBOX_TYPE, "LOBSAVES", 19, (10, 10, 650, 358), data=1523, action=1523,
                  flags=LIST_RADIO | LIST_ARROWS, keys={"defaultstyle": 24}), flags=CLICK_THROUGH)
    return [("LOB_MUL1B1", "Network lobby page: the players and the free regions.", players),
            ("LOB_MUL1B2", "Network lobby page: the chat.", chat),
            ("LOB_MUL1B3", "Network lobby page: the setup the host chose.", setup),
            ("LOB_MUL1B4", "Network lobby page: the network games saved.", saves),
            ("LOB_MUL1", "The network lobby: the page buttons and the page, the game's name and address, "
                         "the player's name, ready and start.", lobby)]


LAYOUTS["LOB_SCN"] = scenario_lobby("LOB_SCN", "Scenarios", "The scenario lobby: the five scenario folders with "
                                    "the files of the open one, the chosen scenario and its setup.")
LAYOUTS["LOB_CAM"] = scenario_lobby("LOB_CAM", "Campaign", "The campaign lobby: the campaign's scenarios and "
                                    "their setup.")
LAYOUTS["LOB_MUL1"] = network_lobby()


def escape_menu():
    """The game menu (F10): its page area shows ESC_B1..ESC_B4 by the menu's page, which starts at
    the first page each time the menu opens. The first page's buttons turn to the save page
    (ESC_B2) and to the map and display page (ESC_B3); the menu's own Close button closes it from
    any page."""
    menu = window("ESCMENU", (312, 160, 712, 520), "Menu",
                  ob(OBBOX, "ESCPAGE", 14, (10, 34, 390, 318), data=1427))
    # The opener of the game-speed drop-down: its rows are copies of DROP_SPEED_R.
    speed_drop = labelled_button("ESCSPEEDDROP", (250, 82, 370, 106), "Speed...", "Choose the game speed.")
    speed_drop["keys"]["obUdefxp"] = "DROP_SPEED_R"
    game = ob(OBBOX, "ESC_B1", 0, (0, 0, 380, 284),
              text("ESCSCENLABEL", 4, (10, 10, 130, 26), "Scenario", 32),
              shown("ESCSCEN", (130, 10, 370, 26), 1070),
              text("ESCSTARTLABEL", 4, (10, 34, 130, 50), "Started", 32),
              shown("ESCSTART", (130, 34, 370, 50), 1072, fmt=30),
              text("ESCVICLABEL", 4, (10, 58, 130, 74), "Victory", 32),
              shown("ESCVIC", (130, 58, 370, 74), 1079),
              text("ESCSPEEDLABEL", 4, (10, 86, 70, 102), "Speed", 32),
              check_box("ESCRUN", (70, 82, 150, 106), "Run", 1301, tip="Run the game."),
              check_box("ESCPAUSE", (160, 82, 240, 106), "Pause", 1302, tip="Pause the game."),
              speed_drop, flags=CLICK_THROUGH)
    overlays = ob(OBBOX, "ESC_B3", 0, (0, 0, 380, 284),
                  text("ESCMAPLABEL", 4, (10, 10, 370, 26), "Map", 32),
                  *labelled_rows("ESCMAP", 10, 34, [("Grid", 1165, 0), ("Line of sight", 1170, 0),
                                                    ("City names", 1178, 0), ("Supply", 1175, 0)]),
                  text("ESCRESLABEL", 4, (10, 150, 130, 166), "Screen", 32),
                  shown("ESCRES", (130, 150, 370, 166), 1798),
                  *labelled_rows("ESCDISP", 10, 174, [("Frame rate", 1164, 0), ("Windowed", 1800, 0)]),
                  flags=CLICK_THROUGH)
    display = ob(OBBOX, "ESC_B4", 0, (0, 0, 380, 284),
                 text("ESCRESLABEL", 4, (10, 10, 130, 26), "Screen", 32),
                 shown("ESCRES", (130, 10, 370, 26), 1798),
                 *labelled_rows("ESCDISP", 10, 40, [("Frame rate", 1164, 0), ("Windowed", 1800, 0)]),
                 flags=CLICK_THROUGH)
    save = ob(OBBOX, "ESC_B2", 0, (0, 0, 380, 284), flags=CLICK_THROUGH)
    return [("ESC_B1", "Game menu page: the scenario, its start and victory, the speed, and the buttons to "
                       "the other pages.", game),
            ("ESC_B2", "Game menu page: saving under a name, and the saved games to load.", save),
            ("ESC_B3", "Game menu page: the map overlays and the display.", overlays),
            ("ESC_B4", "Game menu page: the display.", display),
            ("ESCMENU", "The game menu: the page its buttons choose.", menu)]


# ---- The news and e-mail panel and the objectives ----
# NEWSPANEL lists the player's news and e-mail (list code 159: e-mails of every class), one row of
# NEWS_R each, showing the item's short text (code 2584, the row's item). Its four stepping
# buttons (action 0x9F7; obUdef: bit 0 forward, obUdef / 2 the kind, 0 objectives and 1
# briefings) page through the objectives and briefings; those of the objectives show only while
# there is more than one (code 2551). OBJPANEL lists the objectives (code 2552): the current
# briefing in a row of OBJ_R, every other item in a row of OBJ_H, each with the state of its
# scenario event (code 2550).
# A click on a row selects its item (action 0x9F8) and the dismiss button (action 0xA55, the
# selected item: value selector 22) takes it out of the player's view.
NEWS_LIST_CODE, OBJECTIVE_LIST_CODE, ITEM_SHORT_TEXT, OBJECTIVE_STATUS_TEXT = 159, 2552, 2584, 2550
MAIL_STEP_ACTION, MAIL_STEP_SHOWN = 0x9F7, 2551
MAIL_SELECT_ACTION, MAIL_DISMISS_ACTION, SELECTED_ITEM = 0x9F8, 0xA55, 22


def mail_step_button(name, x, label, udef):
    button = labelled_button(name, (x, 252, x + 86, 276), label, udef=udef)
    button["action"] = MAIL_STEP_ACTION
    button["data"] = MAIL_STEP_SHOWN
    return button


def item_row(name, style_index, status=False):
    texts = [shown(name + "T", (4, 2, 236 if status else 316, 18), ITEM_SHORT_TEXT, xc=ID_FROM_MODE)]
    if status:
        texts.append(shown(name + "S", (240, 2, 316, 18), OBJECTIVE_STATUS_TEXT, xc=ID_FROM_MODE))
    return ob(OBBOX, name, style_index, (0, 0, 320, 20), *texts, flags=NOTIFY | HOVER)


def news_panel():
    return ob(OBBOX, "NEWSPANEL", 1, (0, 0, 380, 284),
              text("NEWSTITLE", 3, (8, 4, 276, 24), "News and e-mail", 32),
              dict(labelled_button("NEWSDISMISS", (280, 2, 372, 26), "Dismiss", "Take the chosen item out of view."),
                   action=MAIL_DISMISS_ACTION, xc=(0, SELECTED_ITEM, 0, 0)),
              ob(OBLISTBOX_TYPE, "NEWSLIST", 19, (8, 28, 372, 244), data=NEWS_LIST_CODE, action=MAIL_SELECT_ACTION,
                 flags=LIST_RADIO | LIST_ARROWS, keys={"defaultstyle": 24, "obUdefxp": "NEWS_R"}),
              mail_step_button("NEWSOBJPREV", 8, "< Objective", 0),
              mail_step_button("NEWSOBJNEXT", 100, "Objective >", 1),
              mail_step_button("NEWSBRFPREV", 192, "< Briefing", 2),
              mail_step_button("NEWSBRFNEXT", 284, "Briefing >", 3))


def objective_panel():
    return ob(OBBOX, "OBJPANEL", 1, (0, 0, 340, 200),
              text("OBJTITLE", 3, (8, 4, 332, 24), "Objectives", 32),
              ob(OBLISTBOX_TYPE, "OBJLIST", 19, (8, 28, 332, 192), data=OBJECTIVE_LIST_CODE,
                 flags=LIST_RADIO | LIST_ARROWS, keys={"defaultstyle": 24, "obUdefxp": "OBJ_R", "headerhap": "OBJ_H"}))


LAYOUTS["HAPCACHE"] += [
    ("NEWS_R", "A row of the news and e-mail list: the item's short text.", item_row("NEWS_R", 2)),
    ("NEWSPANEL", "The news and e-mail panel: the player's items and the buttons that page through the "
                  "objectives and briefings.", news_panel()),
    ("OBJ_R", "The objective list's row of the current briefing: its text and state.", item_row("OBJ_R", 18, True)),
    ("OBJ_H", "The objective list's row of every other objective: its text and state.", item_row("OBJ_H", 2, True)),
    ("OBJPANEL", "The objectives panel: the player's objectives and briefings by their state.", objective_panel()),
]

LAYOUTS["ESCMENU"] = escape_menu()


def options_page():
    boxes = labelled_rows("OPTBOX", 20, 40, [("Pause on events", 861, 0), ("Range circles", 1160, 0),
                                             ("Grid", 1165, 0), ("Line of sight", 1170, 0),
                                             ("City names", 1178, 0), ("No tips at start", 1431, 0),
                                             ("Unit labels", 1628, 0), ("Water", 1648, 0)])
    levels = []
    for i, label in enumerate(["News", "E-mail", "Pop-ups", "Markers"]):
        y = 40 + 30 * i
        levels += [text("OPTLEVELLABEL%d" % (i + 1), 4, (260, y, 340, y + 16), label, 16),
                   slider("OPTLEVEL%d" % (i + 1), 21, (340, y, 500, y + 16)),
                   shown("OPTLEVELWORD%d" % (i + 1), (510, y, 580, y + 16), 1250, udef=i)]
        levels[-2].update(data=1253, udef=i)
    volumes = []
    for i, label in enumerate(["Effects", "Music"]):
        y = 170 + 30 * i
        volumes += [text("OPTVOLLABEL%d" % (i + 1), 4, (260, y, 340, y + 16), label, 16),
                    slider("OPTVOL%d" % (i + 1), 21, (340, y, 500, y + 16))]
        volumes[-1].update(data=1201, udef=i)
    return window("POP_OPTIONS", (212, 120, 812, 460), "Options", *boxes, *levels, *volumes,
                  text("OPTAUTOLABEL", 4, (260, 240, 400, 256), "Autosave (days)", 32),
                  shown("OPTAUTO", (400, 240, 580, 256), 1262),
                  text("OPTFILELABEL", 4, (260, 264, 400, 280), "Options file", 32),
                  shown("OPTFILE", (400, 264, 580, 280), 1266),
                  back_button("OPTBACK", (20, 296, 140, 324)))


LAYOUTS["POP_OPTIONS"] = [("POP_OPTIONS", "The options page: the switches of the map and the interface, the news "
                                          "thresholds and the volumes, and the way back to the main menu.",
                           options_page(), FRONT_PAGE)]


# The main menu's own pages, shown in the frame's page holder: the saved games to load, the
# tutorials to start, and the network game to host or join. A row chosen in the saved-game list
# names the game (0x5F3; a double click loads it), "Load" loads it (0x24D). The tutorial list
# (code 1605) keeps its chosen tutorial in context slot TUTORIAL_SLOT (0x645), which "Start" starts
# (0x646; a double click on a row does too). The network page takes the player's and the game's
# names, searches the network for hosts and lists them, and hosts or joins a game.
TUTORIAL_SLOT = 52
PAGE_RECT = (262, 154, 762, 594)


def page_button(name, rect, label, tip, action, udef=0, data=0, xc=None):
    o = menu_entry(name, rect, label, tip, action, udef)
    o.update(data=data, xc=xc)
    return o


def load_page():
    return window("LOB_LOAD", PAGE_RECT, "Load game",
                  ob(OBLISTBOX_TYPE, "LOADLIST", 19, (20, 40, 480, 360), data=1523, action=0x5F3,
                     flags=LIST_RADIO | LIST_ARROWS, keys={"defaultstyle": 24}),
                  back_button("LOADBACK", (20, 388, 140, 416)),
                  page_button("LOADGAME", (360, 388, 480, 416), "Load", "Load the saved game chosen.", 0x24D))


def tutorial_page():
    chosen = (0, 0, 0, TUTORIAL_SLOT)
    return window("LOB_TUT", PAGE_RECT, "Tutorials",
                  ob(OBLISTBOX_TYPE, "TUTLIST", 19, (20, 40, 480, 360), data=1605, action=0x645, xc=chosen,
                     flags=LIST_RADIO | LIST_ARROWS, keys={"defaultstyle": 24}),
                  back_button("TUTBACK", (20, 388, 140, 416)),
                  # Shown once a tutorial is chosen.
                  page_button("TUTSTART", (360, 388, 480, 416), "Start", "Start the tutorial chosen.", 0x646,
                              data=1606, xc=(0, 1, 0, TUTORIAL_SLOT)))


def network_page():
    name = entry("NETNAME", 17, (140, 40, 480, 58), "", 15)
    name.update(action=0x622, data=1513)
    game = entry("NETGAME", 17, (140, 66, 480, 84), "", 63)
    game.update(action=0x5E9, data=1514)
    return window("LOB_NET", PAGE_RECT, "Multiplayer",
                  text("NETNAMELABEL", 4, (20, 41, 136, 57), "Player", 16), name,
                  text("NETGAMELABEL", 4, (20, 67, 136, 83), "Game", 16), game,
                  text("NETHOSTSLABEL", 4, (20, 96, 480, 112), "Games found on the network", 32),
                  ob(OBLISTBOX_TYPE, "NETHOSTS", 19, (20, 116, 480, 340), data=1501, action=0x5DD,
                     flags=LIST_RADIO | LIST_ARROWS, keys={"defaultstyle": 24}),
                  page_button("NETSEARCH", (20, 348, 140, 376), "Search", "Look for games on the network.", 0x5DE,
                              data=1502),
                  back_button("NETBACK", (20, 388, 140, 416), network=True),
                  page_button("NETHOST", (240, 388, 360, 416), "Host", "Host a new network game.", 0x5E1),
                  page_button("NETJOIN", (360, 388, 480, 416), "Join", "Join the game chosen.", 0x5E2, data=1506))


LAYOUTS["LOB_LOAD"] = [("LOB_LOAD", "The load page: the saved games, the way back and the load button.",
                        load_page(), FRONT_PAGE)]
LAYOUTS["LOB_TUT"] = [("LOB_TUT", "The tutorial page: the tutorials, the way back and the start button.",
                       tutorial_page(), FRONT_PAGE)]
LAYOUTS["LOB_NET"] = [("LOB_NET", "The network page: the player's and the game's names, the games found, the "
                                  "search, host and join buttons and the way back.", network_page(), FRONT_PAGE)]


def tip_window():
    return window("POP_TIP", (312, 200, 712, 460), "Tip of the day",
                  shown("TIPTITLE", (16, 36, 384, 56), 858, style_index=3),
                  ob(OBWORDLIST_TYPE, "TIPTEXT", 23, (16, 60, 384, 180), data=1432),
                  ob(OBDDBITMAP, "TIPPICTURE", 20, (0, 184, 16, 200), data=1433),
                  shown("TIPDEPT", (16, 184, 200, 200), 1435),
                  shown("TIPSUBDEPT", (200, 184, 384, 200), 1437),
                  labelled_button("TIPBACK", (16, 216, 96, 240), "Back", "The previous tip.", udef=0),
                  labelled_button("TIPNEXT", (104, 216, 184, 240), "Next", "The next tip.", udef=1),
                  check_box("TIPNOSHOW", (200, 216, 384, 240), "No tips at start", 1431))


LAYOUTS["POP_TIP"] = [("POP_TIP", "The tip of the day: the tip's title and text, its department, the step "
                                  "buttons and the switch that stops the tips.", tip_window())]
for button in LAYOUTS["POP_TIP"][0][2]["children"]:
    if button["name"] in ("TIPBACK", "TIPNEXT"):
        button["data"] = 830
