"""The periphery of the game's screens: the view panel (the camera, the selected hex's menus, the
map's markers and overlays) that hides itself once the pointer leaves it unless the player pins
it, the display window it opens, the console, the manual, the tutorial pop-up, the map's tool-tip,
the score pop-up's page arrows, the map editor's panels and the layout editor's buttons.

add_periphery(k, layouts) takes the kit of game_screens.py and adds or completes the layouts of
the layout table; extend_game_root(k, root) gives GAM_ROOT the buttons that open them and the area
the view panel shows in."""

from demo_layouts import game_screens

# ---- Action and display codes of the periphery, by name (all built) ----
ACTIONS = {
    # The camera: zoom, tilt and jumps.
    "zoom_out": 0x479, "zoom_farthest": 0x47A, "zoom_in": 0x47B, "zoom_closest": 0x47C, "zoom_home": 0x487,
    "tilt_down": 0x47F, "tilt_up": 0x480, "to_selected_hex": 0x47D, "to_last_news": 0x47E,
    "zoom_slider": 0x102, "to_unit_goal": 0x3BF,
    # A notice dismissed: it hides until it is shown anew.
    "dismiss_notice": 0x6D4,
    # The map's pop-up menus of the selected hex, at the pointer.
    "hex_menu": 0x012, "base_menu": 0x014, "facility_menu": 0x015, "plan_menu": 0x029,
    # The map's markers and overlays.
    "marker_layer": 0x8D0, "ownership": 0x051, "borders": 0x053, "loyalty": 0x057, "overlay_units": 0x05B,
    "upgrades": 0x05C, "garrisons": 0x6BF, "clear_overlays": 0x0BD, "terrain_drawing": 0x00F,
    "centred_labels": 0x65D, "unit_scale": 0xA5A,
    # Display settings.
    "hardware_cursor": 0x5A4, "hardware_vertex": 0x6FE, "reset_options": 0x596,
    # The score pop-up's pages: the previous (obUdef 0) or the next, round the five.
    "score_page_step": 0x087,
    # The region lists' switches: colonies and empty slots left out.
    "without_colonies": 0x92E, "without_empty_slots": 0xA46,
    # The panel switch: it shows what the switch keeps out of sight.
    "panel_switch": 0x0C6,
    # The view panel's pin, and its opener, which brings only a refresh besides the panel it names.
    "pin": 0x85F, "open_view": 0x416,
    # The console's typed line; the link table's entry of the obUdef opened beside the game.
    "console_line": 0x45C, "open_link": 0x9BA,
    # The tutorial pop-up: the next step; the next tutorial (obUdef 1) or the tutorial's end (0).
    "tutorial_step": 0x77C, "tutorial_advance": 0x77F, "tutorial_pause": 0x4A1,
}
game_screens.ACTIONS.update({name: (code, 0) for name, code in ACTIONS.items()})

DISPLAYS = {
    "arm_auto_hide": 0x83C,   # the panel hides itself once the pointer has left it
    "zoom_slider": 258,       # the camera's zoom on the slider's scale
    "score_tab_word": 153,    # the score tab's word of the obUdef
    "notice": 1748,           # shown anew each time its layout shows, until dismissed
    "notice_read": 1791,      # the notice dismissed
    "road_placement": 246, "rail_placement": 250,  # lit while the road or rail placement is on
    "marker_layer_on": 2256,  # the marker layer of the obUdef shown
    "unit_scale": 2650,       # the slider's range of the unit markers' scale
    "empty_on_show": 1116,    # an entry emptied whenever its layout shows
    "map_drawing": 15,        # the map's drawing switch of the obUdef on
    "not_on_other_desktop": 2687,  # shown except in the build for the other desktop system
    "without_colonies": 2350, "without_empty_slots": 2630,  # the region lists' switches
    "panel_switch": 198, "shown_by_switch": 194,  # the panel switch on, and what it shows
    # The tutorial pop-up: the step's title and text, its Next (shown when the step lets the
    # player on) and the word that the step waits for the player's click.
    "tutorial_title": 1915, "tutorial_next": 1916, "tutorial_text": 1917, "tutorial_wait": 1919,
}

# Where the view panel shows: beside the game screen's buttons, above the chat box.
VIEW_AREA = "GAMVIEW"
VIEW_RECT = (144, 248, 444, 632)
VIEW_W, VIEW_H = VIEW_RECT[2] - VIEW_RECT[0], VIEW_RECT[3] - VIEW_RECT[1]

# The fourth context byte of a control that takes clicks whatever step a tutorial waits for.
TUTORIAL_OWN_CONTROL = (0, 0, 0, ord("b"))
# The link table's entry of the player's manual (the data's Manual.txt).
MANUAL_LINK = 8
# The marker layers of the map, by their bit in the options' hidden layers.
MARKER_LAYERS = ["Units", "Complexes", "News", "Areas", "Theatres"]
# The terrain switch's value that leaves the terrain meshes out (any other switches the map image).
TERRAIN_MESHES = 1


def row(k, prefix, y, entries, width=VIEW_W - 16, x=8, height=22):
    """Buttons side by side: (label, action, tip, udef)."""
    w = width // len(entries)
    return [k.button("%s%d" % (prefix, i), (x + w * i, y, x + w * i + w - 4, y + height), label, act, udef=udef,
                     tip=tip)
            for i, (label, act, tip, udef) in enumerate(entries)]


def view_panel(k):
    """The view panel: the camera's zoom, tilt and jumps, the selected hex's menus, the map's
    marker layers and overlays, and the pin that keeps it open. Opened by a click, it stays until the player unpins it and the
    pointer has left it."""
    m = k.m
    # The zoom's slider beside the title: a double click puts the camera back at its usual height.
    zoom = k.slider("VIEWZOOMS", (84, 34, VIEW_W - 64, 46), "zoom_slider", data=DISPLAYS["zoom_slider"])
    zoom["keys"]["ToolTip"] = "The camera's height; a double click puts it back."
    # The zoom as a figure beside it (the map's scale: larger is closer).
    zoom_figure = m.shown("VIEWZOOMV", (VIEW_W - 60, 32, VIEW_W - 8, 48), 2116, fmt=10, just=m.RIGHT, length=8)
    zoom_figure["keys"]["ToolTip"] = "The map's zoom."
    kids = [m.text("VIEWCAML", 3, (8, 30, 80, 48), "Camera", 16), zoom, zoom_figure]
    kids += row(k, "VIEWZOOM", 50, [("Zoom in", "zoom_in", "Closer to the map.", 0),
                                    ("Zoom out", "zoom_out", "Farther from the map.", 0),
                                    ("Closest", "zoom_closest", "As close as the camera goes.", 0),
                                    ("Farthest", "zoom_farthest", "As far as the camera goes.", 0)])
    kids += row(k, "VIEWTILT", 76, [("Home", "zoom_home", "The camera's usual height.", 0),
                                    ("Tilt up", "tilt_up", "Look farther ahead.", 0),
                                    ("Tilt down", "tilt_down", "Look straight down.", 0)])
    kids.append(m.text("VIEWGOL", 3, (8, 104, 200, 122), "Go to", 16))
    kids += row(k, "VIEWGO", 124, [("Hex", "to_selected_hex", "The camera on the selected hex.", 0),
                                   ("Last news", "to_last_news", "The hex of the last news shown on the map.", 0),
                                   ("Capital", "centre_capital", "The camera on our capital.", 0),
                                   ("Unit's goal", "to_unit_goal", "The selected unit's destination.", 0)])
    kids += row(k, "VIEWMENU", 150, [("Hex menu", "hex_menu", "The selected hex's menu of orders.", 0),
                                     ("Bases", "base_menu", "The selected hex's bases.", 0),
                                     ("Facilities", "facility_menu", "The selected hex's facilities.", 0),
                                     ("Plan", "plan_menu", "The selected hex's plan.", 0)])
    kids.append(m.text("VIEWMARKL", 3, (8, 178, 200, 196), "Markers", 16))
    w = (VIEW_W - 16) // 3
    for i, label in enumerate(MARKER_LAYERS):
        x, y = 8 + w * (i % 3), 198 + 26 * (i // 3)
        box = k.toggle("VIEWLAYER%d" % i, (x, y, x + w - 4, y + 22), label, "marker_layer", udef=i,
                       tip="Show the %s markers on the map." % label.lower())
        box["data"] = DISPLAYS["marker_layer_on"]
        kids.append(box)
    kids.append(m.text("VIEWOVL", 3, (8, 252, 200, 270), "Overlays", 16))
    for i, (label, act) in enumerate([("Ownership", "ownership"), ("Borders", "borders"), ("Loyalty", "loyalty"),
                                      ("Units", "overlay_units"), ("Upgrades", "upgrades"),
                                      ("Garrisons", "garrisons")]):
        x, y = 8 + w * (i % 3), 272 + 26 * (i // 3)
        kids.append(k.toggle("VIEWOV%d" % i, (x, y, x + w - 4, y + 22), label, act,
                             tip="Colour the map by %s." % label.lower()))
    # The region lists and the relation colouring: colonies left out (their master stands for
    # them), and the empty slots left out of the lists.
    # They show while the "Lists" switch is on.
    lists = m.ob(m.OBNULL, "VIEWLISTS", 0, (8 + w, 326, VIEW_W - 8, 348),
                 dict(k.toggle("VIEWNOCOL", (0, 0, w - 4, 22), "No colonies", "without_colonies",
                               tip="Colonies left out of the nation lists and the relation colours."),
                      data=DISPLAYS["without_colonies"]),
                 dict(k.toggle("VIEWNOEMPTY", (w, 0, 2 * w - 4, 22), "No empty", "without_empty_slots",
                               tip="Empty and fallen nations left out of the nation lists."),
                      data=DISPLAYS["without_empty_slots"]),
                 data=DISPLAYS["shown_by_switch"])
    kids += [dict(k.toggle("VIEWLISTSW", (8, 326, 8 + w - 4, 348), "Lists", "panel_switch",
                           tip="The nation lists' switches."), data=DISPLAYS["panel_switch"]),
             lists]
    kids += [
        k.button("VIEWCLEAR", (8, 352, 100, 374), "Clear", "clear_overlays", tip="Take every overlay off the map."),
        k.opener("VIEWDISPLAY", (104, 352, 196, 374), "Display...", "POP_DISPLAY", "open_centred",
                 tip="The display settings."),
        # Lit while the panel is pinned.
        k.toggle("VIEWPIN", (200, 352, VIEW_W - 8, 374), "Pin", "pin",
                 tip="Keep the panel open when the pointer leaves it.", data=2143),
    ]
    root = m.window("VIEWPANEL", (0, 0, VIEW_W, VIEW_H), "View", *kids)
    root["data"] = DISPLAYS["arm_auto_hide"]
    return ("VIEWPANEL", "The view panel: the camera, the map's markers and overlays; it hides itself once the "
            "pointer has left it, unless pinned.", root, {"defaultparhap": "GAM_ROOT", "defaultparob": VIEW_AREA})


def display_window(k):
    """The display settings: the pointer and vertex work of the graphics card, the map's terrain,
    the unit markers' labels and scale, and every option back to its default."""
    m = k.m
    w = 360
    scale = k.slider("DISPSCALE", (150, 168, w - 16, 184), "unit_scale", data=DISPLAYS["unit_scale"])
    # A notice shown each time the window opens, until the player dismisses it.
    notice = m.ob(m.OBBOX, "DISPNOTICE", 1, (16, 192, w - 16, 222),
                  m.text("DISPNOTICET", 4, (8, 7, w - 112, 23), "The card's work changes at the next start.", 63),
                  k.button("DISPNOTICEX", (w - 104, 4, w - 36, 26), "Got it", "dismiss_notice",
                           tip="Hide this notice until the window opens again."),
                  data=DISPLAYS["notice"])
    return ("POP_DISPLAY", "The display settings window.",
            k.popup("POP_DISPLAY", (w, 260), "Display", notice,
                    dict(k.toggle("DISPCURSOR", (16, 36, w - 16, 58), "Hardware pointer", "hardware_cursor",
                                  tip="The graphics card draws the pointer (from the next start)."),
                         data=DISPLAYS["not_on_other_desktop"]),
                    k.toggle("DISPVERTEX", (16, 62, w - 16, 84), "Hardware vertex work", "hardware_vertex",
                             tip="The graphics card transforms the map's vertices (from the next start)."),
                    dict(k.toggle("DISPMESH", (16, 88, w - 16, 110), "Plain terrain", "terrain_drawing",
                                  udef=TERRAIN_MESHES, tip="Leave the terrain's relief out of the map."),
                         data=DISPLAYS["map_drawing"]),
                    k.toggle("DISPLABELS", (16, 114, w - 16, 136), "Centred unit labels", "centred_labels",
                             tip="The unit markers' labels over their middle."),
                    # Lit once the notice below has been dismissed; a click dismisses it.
                    k.toggle("DISPNOTICEREAD", (16, 140, w - 16, 162), "Notice read", "dismiss_notice",
                             data=DISPLAYS["notice_read"], tip="Hide the notice until the window opens again."),
                    m.text("DISPSCALEL", 4, (16, 168, 150, 184), "Unit marker size", 32),
                    scale,
                    k.button("DISPRESET", (16, 228, 200, 252), "Restore every option", "reset_options",
                             tip="Every option back to its default.")))


def console_window(k):
    """The console: a line typed and run with Enter; the line is emptied whenever the window
    opens and after every command."""
    m = k.m
    w = 460
    line = m.entry("CONSOLELINE", 17, (16, 58, w - 16, 78), "", 99)
    line.update(action=game_screens.action("console_line"), data=DISPLAYS["empty_on_show"])
    line["keys"]["ToolTip"] = "Type a command, then press Enter."
    return ("CONSOLE", "The console: a command typed and run with Enter.",
            k.popup("CONSOLE", (w, 124), "Console",
                    m.text("CONSOLEHINT", 4, (16, 36, w - 16, 52), "Type a command and press Enter.", 48),
                    line))


def extend_game_root(k, root):
    """Adds to GAM_ROOT the view panel's area and, under the screen buttons, the buttons of the
    view panel and the console."""
    buttons = k.m.ob(k.m.OBNULL, "GAMPERIPH", 0, (8, 470, 136, 554),
                     k.opener("GAMVIEWB", (0, 0, 128, 24), "View", "VIEWPANEL", "open_view",
                              tip="The camera, the markers and the overlays."),
                     k.opener("GAMCONSOLEB", (0, 28, 128, 52), "Console", "CONSOLE", "open_centred",
                              tip="Type a command."),
                     k.button("GAMMANUAL", (0, 56, 128, 80), "Manual", "open_link", udef=MANUAL_LINK,
                              tip="The player's manual, opened beside the game."))
    root["children"] += [k.m.ob(k.m.OBNULL, VIEW_AREA, 0, VIEW_RECT), buttons]


def add_periphery(k, layouts):
    for entry in (view_panel(k), display_window(k), console_window(k)):
        game_screens.let_clicks_through(entry[2])
        layouts[entry[0]] = [entry]
    editor = next(entry for entry in layouts["HAPCACHE"] if entry[0] == "ME_MAIN")[2]
    extend_editor(k, editor)
    extend_score_popup(k, layouts["POP_SCO"][0][2])
    let_labels_through(k, layouts["BUILDERX"][0][2])
    cache = layouts["HAPCACHE"]
    for i, entry in enumerate(cache):
        if entry[0] == "POP_TUT":
            cache[i] = (entry[0], entry[1], tutorial_popup(k)) + tuple(entry[3:])
        if entry[0] == "TOOLTIPMAP":
            fill_map_tooltip(entry[2])
    light_link_placement(layouts)


def light_link_placement(layouts):
    """The land page's road and rail switches are lit while their placement is on the map, and go
    out when it ends there."""
    found = 0
    for entries in layouts.values():
        for entry in entries:
            for name, code in (("LANROAD", DISPLAYS["road_placement"]), ("LANRAIL", DISPLAYS["rail_placement"])):
                switch = game_screens.find(entry[2], name)
                if switch:
                    switch["data"] = code
                    found += 1
    assert found == 2, "the road and rail switches are not both in the layouts"


def tutorial_popup(k):
    """The tutorial pop-up over the tutorial's game: the step's title and text; Next while the step
    lets the player on, else the word that it waits for a click; the next tutorial; and End, which
    ends the tutorial and its game. Its buttons take clicks whatever the step waits for."""
    m = k.m
    w, h = 420, 240
    title = m.text("TUTTITLE", 3, (0, 2, w, 26), "", 64, m.CENTRED)
    title["data"] = DISPLAYS["tutorial_title"]
    waiting = m.text("TUTWAIT", 4, (16, h - 66, w - 16, h - 48), "Do what the step asks to go on.", 48)
    waiting["data"] = DISPLAYS["tutorial_wait"]
    waiting["udef"] = 1
    buttons = [k.button("TUTOTHER", (16, h - 36, 146, h - 12), "Next tutorial", "tutorial_advance", udef=1,
                        tip="On to the next tutorial."),
               dict(k.button("TUTNEXT", (154, h - 36, 254, h - 12), "Next", "tutorial_step",
                             tip="On to the next step."), data=DISPLAYS["tutorial_next"]),
               k.button("TUTCLOSE", (262, h - 36, w - 16, h - 12), "End the tutorial", "tutorial_advance",
                        tip="Leave the tutorial and its game for the main menu."),
               # The game stopped while the step is read, at the title's right.
               k.button("TUTPAUSE", (w - 72, 3, w - 6, 23), "Pause", "tutorial_pause",
                        tip="Stop the game while you read.")]
    for button in buttons:
        button["xc"] = TUTORIAL_OWN_CONTROL
    return m.ob(m.OBBOX, "POP_TUT", 1, (0, 0, w, h),
                m.ob(m.OBBOX, "TUTTITLEBAR", 18, (0, 0, w, 26), title),
                m.ob(m.OBWORDLIST_TYPE, "TUTTEXT", 23, (16, 36, w - 16, h - 72), data=DISPLAYS["tutorial_text"]),
                waiting, *buttons)


# ---- The map editor ----
EDITOR_ACTIONS = {
    "place_switch": 0x038, "field_at_least_one": 0x048, "field_raise": 0x049, "field_lower": 0x04A,
    "remove_picked_unit": 0x01E, "facility_in_slot": 0x039, "clear_link_slot": 0x055, "autosave_map": 0x026,
}
game_screens.ACTIONS.update({name: (code, 0) for name, code in EDITOR_ACTIONS.items()})

AUTOSAVE_W = 54  # the editor's Autosave button, left of Quit

# Where the hex inspector goes: left of the editor's right column, clear of its "Selected hex"
# panel, which covered the inspector's values.
INSPECTOR_RECT = (540, 440, 812, 760)
# The inspector's rows below those make_demo_data.py writes: (label, display code, obUdef, format).
INSPECTOR_MORE = [("Spread", 112, 0, 0)]
# Its gauges: (label, display code, obUdef: the movement or attack kind).
INSPECTOR_GAUGES = [("Spread", 113, 0), ("Movement", 121, 0), ("Defence", 122, 0)]


def extend_editor(k, root):
    """The map editor: the hex inspector moved clear of the selected hex's panel, with the hex's
    spread, movement and defence and the marks of high and sheltered ground; the units panel's
    remove and place-on-click buttons and the facility and link slots of the selected hex; the
    resource field brush's switches and the map's drawing switch."""
    m = k.m
    # The inspector, not the hex buttons' box of the same name at the left.
    inspector = next(c for c in root["children"] if c["name"] == "MEHEX" and c["rect"][0] > 500)
    x0, y0, x1, y1 = INSPECTOR_RECT
    inspector["rect"] = INSPECTOR_RECT
    w = x1 - x0
    rows = inspector["children"]
    base = len([c for c in rows if c["name"].startswith("MEHEXV")])
    for i, (label, code, udef, fmt) in enumerate(INSPECTOR_MORE):
        y = 30 + 16 * (base + i)
        value = m.text("MEHEXV%d" % (base + i), 4, (92, y, w - 8, y + 14), "", 31)
        value.update(data=code, udef=udef)
        value["keys"]["obDatafmt"] = fmt
        rows += [m.text("MEHEXL%d" % (base + i), 4, (8, y, 88, y + 14), label, 16), value]
    y = 30 + 16 * (base + len(INSPECTOR_MORE)) + 4
    for i, (label, code, udef) in enumerate(INSPECTOR_GAUGES):
        gy = y + 18 * i
        gauge = m.slider("MEHEXG%d" % i, 21, (92, gy + 2, w - 8, gy + 14))
        gauge.update(data=code, udef=udef)
        rows += [m.text("MEHEXGL%d" % i, 4, (8, gy, 88, gy + 14), label, 16), gauge]
    y += 18 * len(INSPECTOR_GAUGES)
    # The ground's marks, each shown only where it holds; the terrain's own box at the title's right.
    for i, (label, code) in enumerate([("High ground", 117), ("Sheltered", 118)]):
        mark = m.text("MEHEXMARK%d" % i, 4, (8 + 130 * i, y, 130 + 130 * i, y + 14), label, 16)
        mark["data"] = code
        rows.append(mark)
    terrain = m.text("MEHEXTERRAIN", 4, (w - 120, 4, w - 8, 20), "", 31, m.RIGHT)
    terrain.update(data=115, flags=m.CLICK_THROUGH)
    rows.append(terrain)
    facilities = next(c for c in rows if c["name"] == "MEHEXFAC")
    facilities["rect"] = (8, y + 20, w - 8, y1 - y0 - 36)
    # The facility slots of the hex: the placed class into an empty slot; the road and rail links
    # of the hex cleared.
    sy = y1 - y0 - 32
    rows += [m.text("MEHEXSLOTL", 4, (8, sy + 4, 60, sy + 20), "Slot", 16)]
    rows += [k.button("MEHEXSLOT%d" % s, (60 + 22 * s, sy + 2, 80 + 22 * s, sy + 22), str(s + 1), "facility_in_slot",
                      udef=s, tip="The class to place put in facility slot %d of the hex." % (s + 1))
             for s in range(7)]
    rows += [k.button("MEHEXLINK%d" % s, (220 + 26 * s, sy + 2, 244 + 26 * s, sy + 22), label, "clear_link_slot",
                      udef=s, tip="The hex's %s link cleared." % word)
             for s, (label, word) in enumerate([("R", "road"), ("L", "rail")])]
    # The units panel: the unit picked removed from the hex; the class picked placed at a click.
    units = game_screens.find(root, "MEUNITS")
    # Each list gives its foot to its button.
    for name in ("MEHEXUNITS", "COMPONENTLIST"):
        lx0, ly0, lx1, ly1 = game_screens.find(units, name)["rect"]
        game_screens.find(units, name)["rect"] = (lx0, ly0, lx1, ly1 - 24)
    # Ahead of the lists among the panel's objects: the object after a unit list is the frame
    # that takes the list's width (the whole screen's here), which ran the button off the panel.
    units["children"][1:1] = [
        k.button("MEREMOVEUNIT", (100, 158, 192, 180), "Remove unit", "remove_picked_unit",
                 tip="The unit picked in the list taken off the hex."),
        k.toggle("MEPLACEON", (100, 354, 192, 376), "Place on map", "place_switch",
                 tip="A click on the map places the class picked above."),
    ]
    # The files' box: the autosave written at once shares Quit's row, at its left.
    files = game_screens.find(root, "MEFILES")
    quit_button = game_screens.find(files, "MEQUIT")
    x0, y0, x1, y1 = quit_button["rect"]
    split = x0 + AUTOSAVE_W
    quit_button["rect"] = (split + 4, y0, x1, y1)
    quit_button["children"][0]["rect"] = (0, 3, x1 - split - 4, 19)
    files["children"].append(k.button("MEAUTOSAVE", (x0, y0, split, y1), "Autosave", "autosave_map",
                                      tip="The map's autosave written now; the next comes ten minutes later."))
    # The resource field brush and the map's drawing.
    fields = m.ob(m.OBBOX, "MEFIELDBRUSH", 1, (144, 712, 536, 760),
                  m.text("MEFIELDBRUSHL", 3, (8, 2, 200, 20), "Field brush", 16),
                  k.toggle("MEFIELDONE", (8, 22, 100, 44), "At least one", "field_at_least_one",
                           tip="The brush leaves at least one of the field on each hex."),
                  k.toggle("MEFIELDUP", (104, 22, 176, 44), "Raise", "field_raise", tip="The brush raises the field."),
                  k.toggle("MEFIELDDOWN", (180, 22, 252, 44), "Lower", "field_lower", tip="The brush lowers the field."),
                  dict(k.toggle("MEMAPIMAGE", (260, 22, 384, 44), "Map image", "terrain_drawing",
                                tip="The map drawn from its image, or from terrain sprites."),
                       data=DISPLAYS["map_drawing"]))
    root["children"].append(fields)


SCORE_TAB_WORDS = 4


def extend_score_popup(k, root):
    """The score pop-up's arrows at its foot: the previous and the next page of the ranking; its
    first tabs captioned with the tab's word of the texts (which names four)."""
    h = root["rect"][3] - root["rect"][1]
    for i, tab in enumerate(game_screens.find(root, "SCOTABS")["children"][:SCORE_TAB_WORDS]):
        tab["children"][0].update(data=DISPLAYS["score_tab_word"], udef=i)
    root["children"] += [
        k.button("SCOPREV", (16, h - 32, 56, h - 8), "<", "score_page_step", tip="The previous page."),
        k.button("SCONEXT", (60, h - 32, 100, h - 8), ">", "score_page_step", udef=1, tip="The next page."),
    ]


def let_labels_through(k, root):
    """The layout editor's buttons: their labels let the click through to the button, which
    carries the command."""
    for o in root["children"]:
        if o["action"] or o["data"]:
            for label in o["children"]:
                if label["type"] == k.m.OBSTRING:
                    label["flags"] |= k.m.CLICK_THROUGH
        let_labels_through(k, o)


# The context bytes of an object that shows the hex under the pointer.
HOVERED_HEX = (0, 0, 1, 0)


def fill_map_tooltip(root):
    """The map's tool-tip names the hex under the pointer: its terrain, and its place name where it
    has one. Empty, it was a blank box that followed the pointer."""
    for o in root["children"]:
        if o["name"] in ("MAPTIPHEX", "MAPTIPTEXT"):
            o.update(data=77 if o["name"] == "MAPTIPHEX" else 26, xc=HOVERED_HEX)


# ---- Controls placed on other modules' pages, once every page is laid out ----

# The context slot of the forces pop-up's reserve list: the buttons that act on its picked rows
# are marked while none is picked.
RESERVE_PICK_SLOT = 83
# Marks of a button whose units come from a list's picked rows: blocked while none is picked.
WITHOUT_PICK = {"standard_mission": 628, "activate": 677, "ready_missiles": 1979, "select_reserve": 2136}
# Words of the interface's own lists, by the object's context id.
DEPARTMENT_WORD, RESEARCH_RATE_WORD, SOCIAL_WORD = 150, 219, 291
# The link path's notes: id 0 while a road or rail is being laid, id 1 while none is.
LINK_PATH_NOTE = 275
# A chosen unit's list pick for the unit panels, and the unit's rename pop-up's opener.
ACT_LIST_UNIT, ACT_OPEN_CENTRED = 0x0B1, 0x00C
RENAME_POPUP = "POP_RENAME"
PANEL_UNIT_NAME = 788
# The news item chosen: the department that reported it opened.
ACT_REPORTING_DEPARTMENT = 0x0CA
CHOSEN_NEWS_ITEM = (0, 22, 0, 0)
# The chat box's entry keeps what is typed until Enter sends it.
CHAT_LINE_KEEPS = 1515
# The nations window's choice of the nations listed: every nation by name, our allies, the
# nations at war with us, our dependents (the list's column codes).
ACT_NATIONS_SHOWN = 0x9EB
NATIONS_SHOWN = [("All", 1), ("Allies", 5), ("At war", 6), ("Dependents", 8)]
# The movement filter's picture: its kind's frame and word.
MOVEMENT_FILTER_PICTURE = 2536


def entry_named(layouts, name):
    from demo_layouts import research
    return research.layout_root(layouts, name)


def object_named(layouts, layout, name):
    found = game_screens.find(entry_named(layouts, layout), name)
    assert found, "%s has no object %s" % (layout, name)
    return found


def parent_of(root, name):
    for child in root["children"]:
        if child["name"] == name:
            return root
        found = parent_of(child, name)
        if found:
            return found
    return None


def finish_periphery(k, layouts):
    """The controls this module places on pages other modules lay out: called once they are all
    laid out (the news panel's last)."""
    rename_from_forces(k, layouts)
    pick_hex_unit(k, layouts)
    mark_list_buttons(layouts)
    words_of_lists(layouts)
    reporting_department(k, layouts)
    chat_line(k, layouts)
    movement_filter_picture(k, layouts)


def rename_from_forces(k, layouts):
    """The unit picked in our forces' list is renamed from beside its name: the opener gives the
    rename pop-up the list's chosen row (the unit) as its mode."""
    from demo_layouts import units
    holder = parent_of(entry_named(layouts, "UNI2_1"), "UNIPLABEL")
    label = game_screens.find(holder, "UNIPLABEL")
    x0, y0, _, y1 = label["rect"]
    label["rect"] = (x0, y0, x0 + 132, y1)
    opener = k.opener("UNIPRENAME", (x0 + 134, y0, x0 + 198, y1), "Rename", RENAME_POPUP,
                      tip="Give the unit picked in the list a name of its own.")
    opener.update(action=ACT_OPEN_CENTRED, xc=(0, 0, 0, units.FORCES_SLOT))
    holder["children"].append(opener)


def pick_hex_unit(k, layouts):
    """A click on a unit seen on the selected hex makes it the unit the unit panels show."""
    hex_list = object_named(layouts, "POP_RAREUNITS", "SPECHEX")
    hex_list["action"] = ACT_LIST_UNIT
    hex_list["keys"]["ToolTip"] = "A click shows the unit in the unit panels."
    object_named(layouts, "POP_RAREUNITS", "SPECHEXL")["keys"]["teText"] = \
        "Every unit seen on the selected hex (a click picks it)"
    # The unit the panels show, at the pop-up's foot.
    from demo_layouts import units
    m = k.m
    popup = entry_named(layouts, "POP_RAREUNITS")
    popup["children"] += [m.text("SPECPICKEDL", 4, (16, 572, 80, 588), "Picked", 16),
                          m.shown("SPECPICKED", (80, 572, 336, 588), PANEL_UNIT_NAME, xc=units.PANEL_UNIT, length=48)]


def mark_list_buttons(layouts):
    """The forces pop-up's buttons that act on the reserve's picked units are marked blocked while
    none is picked; the focus unit's missile button carries the same mark, read from the order
    page's first context slot."""
    object_named(layouts, "POP_FORCES", "FORBUILD")["xc"] = (0, 0, 0, RESERVE_PICK_SLOT)
    for name, what in (("FORSTANDARD", "standard_mission"), ("FORACTIVATE", "activate"),
                       ("FORADDRES", "select_reserve")):
        button = object_named(layouts, "POP_FORCES", name)
        button.update(data=WITHOUT_PICK[what], xc=(0, 0, 0, RESERVE_PICK_SLOT))
    missiles = object_named(layouts, "POP_ORD", "ORDMISSILES")
    missiles["data"] = WITHOUT_PICK["ready_missiles"]


def words_of_lists(layouts):
    """Captions read from the interface's word lists: the department buttons (by their number),
    the research budgets and the social spending categories."""
    for i in range(len(game_screens.DEPARTMENTS)):
        button = object_named(layouts, "GAM_ROOT", "DEPT%d" % i)
        assert button["udef"] == i, "department button %d carries %d" % (i, button["udef"])
        button["data"] = DEPARTMENT_WORD
    for i in range(3):
        object_named(layouts, "RES2_1", "RESSTEP%dL" % i).update(data=RESEARCH_RATE_WORD, udef=i)
    group = object_named(layouts, "TRE2_2", "TRESOCC")
    for i, member in enumerate(group["children"]):
        caption = member["children"][0]
        assert member["udef"] == i and caption["type"] == 3, "TRESOCC member %d" % i
        caption.update(data=SOCIAL_WORD, udef=i)


def code_pages(p):
    """What this module adds to the pages the display codes place: the links frame of the land
    page, which follows the road and rail placement, and the nations window's choice."""
    links_frame(p)
    nations_shown(p)


def links_frame(p):
    """The land page's links frame refreshes itself, as its path's length and cost follow the
    pointer, and tells what the road and rail placement waits for."""
    m = p.m
    i = next(i for i, entry in enumerate(p.out) if entry[0] == "LAN_F24")
    name, notes, frame = p.out[i][:3]
    keys = dict(p.out[i][3]) if len(p.out[i]) > 3 else {}
    keys["autorefresh"] = 1
    p.out[i] = (name, notes, frame, keys)
    w = frame["rect"][2] - frame["rect"][0]
    for n, words in enumerate(["Laying a link: click the hex where it ends.",
                               "Build road or Build rail, then click the link's first hex."]):
        note = m.text("LANF24PATH%d" % n, 4, (8, 108, w - 8, 124), words, 64)
        note.update(data=LINK_PATH_NOTE, udef=n)
        frame["children"].append(note)


def reporting_department(k, layouts):
    """The news panel's chosen item: the department that reported it, opened from the end of the
    row of its importance and date, above the talks' button."""
    panel = entry_named(layouts, "NEWSPANEL")
    row = [game_screens.find(panel, name) for name in ("NEWSIMP", "NEWSDATEL", "NEWSDATE")]
    y0, y1 = row[0]["rect"][1], row[0]["rect"][3]
    for o, (x0, x1) in zip(row, [(84, 160), (164, 204), (206, 290)]):
        o["rect"] = (x0, y0, x1, y1)
    button = k.button("NEWSDEPT", (294, y0 - 1, 372, y1 + 1), "Source", tip="The department that reported the item.",
                      xc=CHOSEN_NEWS_ITEM)
    button["action"] = ACT_REPORTING_DEPARTMENT
    panel["children"].append(button)


def chat_line(k, layouts):
    """The chat box's entry over the map keeps what is typed until Enter sends it (the box's own
    entry: a second line beside it would only cover it)."""
    chat = next(entry for entry in layouts["HAPCACHE"] if entry[0] == "CHAT")[2]
    line = game_screens.find(chat, "CHATENTRY")
    line["data"] = CHAT_LINE_KEEPS
    line["keys"]["ToolTip"] = "Type a line to the other players, then press Enter."


def movement_filter_picture(k, layouts):
    """The units page's movement filter shown by its kind's picture, at the left of its label."""
    label = object_named(layouts, "UNI2_1", "UNIFILTERL")
    x0, y0, x1, y1 = label["rect"]
    label["rect"] = (x0 + 18, y0, x1, y1)
    picture = k.m.ob(k.m.OBDDBITMAP, "UNIFILTERP", 40, (x0, y0, x0 + 16, y0 + 16), data=MOVEMENT_FILTER_PICTURE)
    entry_named(layouts, "UNI2_1")["children"].append(picture)


def nations_shown(p):
    """The nations window lists every nation, our allies, the nations at war with us or our
    dependents, as chosen at its foot."""
    m = p.m
    window = p.page("POP_NATIONS")
    w = 80
    members = [m.radio_button("NATSHOW%d" % i, (w * i, 0, w * i + w - 4, 24), words, column)
               for i, (words, column) in enumerate(NATIONS_SHOWN)]
    group = m.ob(m.OBNULL, "NATSHOW", 0, (16, 328, 16 + w * len(members), 352), *members, flags=m.GROUP,
                 action=ACT_NATIONS_SHOWN)
    group["keys"]["ToolTip"] = "The nations the list shows."
    window["children"].append(group)

