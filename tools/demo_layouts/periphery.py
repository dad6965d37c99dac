"""The game screen's periphery: the view panel (the camera, the map's markers and overlays) that
hides itself once the pointer leaves it unless the player pins it, the console, and the display
options window it opens.

add_periphery(k, layouts) takes the kit of game_screens.py and adds the layouts to the layout
table; extend_game_root(k, root) gives GAM_ROOT the buttons that open them and the area the view
panel shows in."""

from demo_layouts import game_screens

# ---- Action and display codes of the periphery, by name (all built) ----
ACTIONS = {
    # The camera: zoom, tilt and jumps.
    "zoom_out": 0x479, "zoom_farthest": 0x47A, "zoom_in": 0x47B, "zoom_closest": 0x47C, "zoom_home": 0x487,
    "tilt_down": 0x47F, "tilt_up": 0x480, "to_selected_hex": 0x47D, "to_last_news": 0x47E,
    # The map's markers and overlays.
    "marker_layer": 0x8D0, "ownership": 0x051, "borders": 0x053, "loyalty": 0x057, "overlay_units": 0x05B,
    "upgrades": 0x05C, "garrisons": 0x6BF, "clear_overlays": 0x0BD, "terrain_drawing": 0x00F,
    "centred_labels": 0x65D, "unit_scale": 0xA5A,
    # Display settings.
    "hardware_cursor": 0x5A4, "hardware_vertex": 0x6FE, "reset_options": 0x596,
    # The view panel's pin and the openers that only bring a refresh besides the layout they name.
    "pin": 0x85F, "open_refreshed": 0x466, "open_view": 0x416,
    # The console's typed line.
    "console_line": 0x45C,
}
game_screens.ACTIONS.update({name: (code, 0) for name, code in ACTIONS.items()})

DISPLAYS = {
    "arm_auto_hide": 0x83C,   # the panel hides itself once the pointer has left it
    "marker_layer_on": 2256,  # the marker layer of the obUdef shown
    "unit_scale": 2650,       # the slider's range of the unit markers' scale
    "empty_on_show": 1116,    # an entry emptied whenever its layout shows
}

# Where the view panel shows: beside the game screen's buttons, above the chat box.
VIEW_AREA = "GAMVIEW"
VIEW_RECT = (144, 300, 444, 632)
VIEW_W, VIEW_H = VIEW_RECT[2] - VIEW_RECT[0], VIEW_RECT[3] - VIEW_RECT[1]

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
    """The view panel: the camera's zoom, tilt and jumps, the map's marker layers and overlays, and
    the pin that keeps it open. Opened by a click, it stays until the player unpins it and the
    pointer has left it."""
    m = k.m
    kids = [m.text("VIEWCAML", 3, (8, 30, 200, 48), "Camera", 16)]
    kids += row(k, "VIEWZOOM", 50, [("Zoom in", "zoom_in", "Closer to the map.", 0),
                                    ("Zoom out", "zoom_out", "Farther from the map.", 0),
                                    ("Closest", "zoom_closest", "As close as the camera goes.", 0),
                                    ("Farthest", "zoom_farthest", "As far as the camera goes.", 0)])
    kids += row(k, "VIEWTILT", 76, [("Home", "zoom_home", "The camera's usual height.", 0),
                                    ("Tilt up", "tilt_up", "Look farther ahead.", 0),
                                    ("Tilt down", "tilt_down", "Look straight down.", 0)])
    kids.append(m.text("VIEWGOL", 3, (8, 104, 200, 122), "Go to", 16))
    kids += row(k, "VIEWGO", 124, [("Selected hex", "to_selected_hex", "The camera on the selected hex.", 0),
                                   ("Last news", "to_last_news", "The hex of the last news shown on the map.", 0),
                                   ("Capital", "centre_capital", "The camera on our capital.", 0)])
    kids.append(m.text("VIEWMARKL", 3, (8, 152, 200, 170), "Markers", 16))
    w = (VIEW_W - 16) // 3
    for i, label in enumerate(MARKER_LAYERS):
        x, y = 8 + w * (i % 3), 172 + 26 * (i // 3)
        box = k.toggle("VIEWLAYER%d" % i, (x, y, x + w - 4, y + 22), label, "marker_layer", udef=i,
                       tip="Show the %s markers on the map." % label.lower())
        box["data"] = DISPLAYS["marker_layer_on"]
        kids.append(box)
    kids.append(m.text("VIEWOVL", 3, (8, 226, 200, 244), "Overlays", 16))
    for i, (label, act) in enumerate([("Ownership", "ownership"), ("Borders", "borders"), ("Loyalty", "loyalty"),
                                      ("Units", "overlay_units"), ("Upgrades", "upgrades"),
                                      ("Garrisons", "garrisons")]):
        x, y = 8 + w * (i % 3), 246 + 26 * (i // 3)
        kids.append(k.toggle("VIEWOV%d" % i, (x, y, x + w - 4, y + 22), label, act,
                             tip="Colour the map by %s." % label.lower()))
    kids += [
        k.button("VIEWCLEAR", (8, 300, 100, 322), "Clear", "clear_overlays", tip="Take every overlay off the map."),
        k.opener("VIEWDISPLAY", (104, 300, 196, 322), "Display...", "POP_DISPLAY", "open_centred",
                 tip="The display settings."),
        k.toggle("VIEWPIN", (200, 300, VIEW_W - 8, 322), "Pin", "pin",
                 tip="Keep the panel open when the pointer leaves it."),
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
    return ("POP_DISPLAY", "The display settings window.",
            k.popup("POP_DISPLAY", (w, 260), "Display",
                    k.toggle("DISPCURSOR", (16, 36, w - 16, 58), "Hardware pointer", "hardware_cursor",
                             tip="The graphics card draws the pointer (from the next start)."),
                    k.toggle("DISPVERTEX", (16, 62, w - 16, 84), "Hardware vertex work", "hardware_vertex",
                             tip="The graphics card transforms the map's vertices (from the next start)."),
                    k.toggle("DISPMESH", (16, 88, w - 16, 110), "Plain terrain", "terrain_drawing",
                             udef=TERRAIN_MESHES, tip="Leave the terrain's relief out of the map."),
                    k.toggle("DISPLABELS", (16, 114, w - 16, 136), "Centred unit labels", "centred_labels",
                             tip="The unit markers' labels over their middle."),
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
    buttons = k.m.ob(k.m.OBNULL, "GAMPERIPH", 0, (8, 470, 136, 526),
                     k.opener("GAMVIEWB", (0, 0, 128, 24), "View", "VIEWPANEL", "open_view",
                              tip="The camera, the markers and the overlays."),
                     k.opener("GAMCONSOLEB", (0, 28, 128, 52), "Console", "CONSOLE", "open_centred",
                              tip="Type a command."))
    root["children"] += [k.m.ob(k.m.OBNULL, VIEW_AREA, 0, VIEW_RECT), buttons]


def add_periphery(k, layouts):
    for entry in (view_panel(k), display_window(k), console_window(k)):
        game_screens.let_clicks_through(entry[2])
        layouts[entry[0]] = [entry]
