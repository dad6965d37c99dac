"""The interface's styles, bitmaps and layout objects, the widgets panel and the layout
editor's panel.

Written by tools/make_demo_data.py, which runs every writer in turn."""

from demo_data.data_files import Hex


# Colours of the interface (ARGB).
UI = {
    "dark": 0xE0101820, "panel": 0xF01C2A3A, "edge": 0xFF5A7A9A, "text": 0xFFE8E4D8, "hi": 0xFFF2C14E,
    "ink": 0xFF0C1218, "bar": 0xFF2A4A6A, "clear": 0x00000000, "white": 0xFFFFFFFF,
}


def style(kind=1, frames=(0, 0, 0), fills=(0, 0, 0), edges=(0, 0, 0), texts=(UI["text"], UI["hi"]), colour9=0, font=0):
    """One OBSTYLES record: fill kind (0 filled, 1 none), frame thickness when normal, selected
    and hot (positive outside the box, negative inside, hot 0 = as normal or selected), the fill
    and frame colours of the three looks, the text colours, the widgets' colour and the font."""
    # A thickness is a signed byte, written as its unsigned value (255 is -1).
    return (kind, *[t & 0xFF for t in frames], *[Hex(c) for c in fills], *[Hex(c) for c in edges], *[Hex(c) for c in texts], Hex(colour9), font)


# Styles by index. The constructors give a new object its type code as style (0, 1, 3, 6, 17,
# 19, 20, 21, 23); list rows use 24, the minimap 28, the quantity rows 42.
STYLES = {
    0: style(),                                                                        # nothing drawn
    1: style(0, (-1, -1, -1), (UI["panel"], UI["panel"], 0), (UI["edge"], UI["hi"], UI["hi"])),  # panel
    2: style(0, (-1, -1, -1), (UI["dark"], UI["bar"], 0x00303030), (UI["edge"], UI["hi"], UI["hi"])),  # plain button
    3: style(texts=(UI["hi"], UI["white"]), font=1),                                   # title text
    4: style(),                                                                        # body text
    5: style(0, (-1, -1, -1), (0x80F2C14E, 0xC0F2C14E, 0), (UI["hi"], UI["hi"], UI["white"])),  # highlight
    6: style(),                                                                        # bitmap
    # Skinned buttons are tinted: the hot tint must stand out from the white of the normal look.
    7: style(0, (0, 0, 0), (UI["white"], 0xFFFFE8B0, UI["hi"])),                        # skinned button
    8: style(0, (2, 2, 2), (0xFF3A5068, 0xFF24384C, 0x00181818), (0xFF8098B0, 0xFF8098B0, 0xFFA0B8D0)),  # framed
    9: style(1, (1, 1, 2), edges=(UI["hi"], UI["white"], UI["white"])),                # frame without fill
    10: style(0, (3, 3, 3), (UI["dark"], UI["dark"], 0), (UI["edge"], UI["hi"], UI["hi"])),  # thick frame
    11: style(0, (0, 0, 0), (0xFFB03A2E, 0xFFD0584A, 0)),                               # red
    12: style(0, (-3, -3, -3), (0xFF2E7D4F, 0xFF3E9D6F, 0), (0xFF9AD0A8, UI["white"], UI["white"])),  # green, inset frame
    13: style(0, (0, 0, 0), (0xFF2E5A9D, 0xFF4E7ABD, 0)),                              # blue
    14: style(0, (1, 1, 1), (0x802E5A9D, 0xC02E5A9D, 0), (UI["edge"], UI["hi"], UI["hi"])),  # glass
    17: style(0, (-1, -1, -1), (UI["ink"], 0xFF101C28, 0), (UI["edge"], UI["hi"], UI["hi"])),  # text entry
    18: style(0, (0, 0, 0), (UI["bar"], UI["bar"], 0)),                                 # title bar
    19: style(0, (-1, -1, -1), (UI["dark"], UI["dark"], 0), (UI["edge"], UI["edge"], UI["hi"])),  # list box
    # Scroll bars and sliders draw no box: their fills colour the thumbs and arrow pictures, their
    # frame colours the tracks and bars (white shows the skin's images as they are).
    20: style(1, (0, 0, 0), (UI["white"], 0xFFFFE8B0, 0xFFE0F0FF), (UI["white"], UI["white"], 0xFFE0F0FF),
              colour9=UI["edge"]),                                                     # scroll bar
    21: style(1, (0, 0, 0), (UI["white"], 0xFFFFE8B0, 0xFFE0F0FF), (UI["white"], UI["hi"], UI["hi"]),
              colour9=UI["hi"]),                                                       # slider
    23: style(0, (-1, -1, -1), (UI["dark"], UI["dark"], 0), (UI["edge"], UI["edge"], UI["hi"])),  # word list
    24: style(0, (0, 0, 0), (UI["clear"], UI["bar"], 0x00202020)),                     # list rows
    # The minimap's picture is drawn as it is (a white tint), inside a one-pixel frame.
    28: style(0, (1, 1, 1), (UI["white"], UI["white"], 0), (UI["edge"], UI["edge"], UI["hi"])),  # minimap
    # Pictures shown as they are: no box, a white tint.
    40: style(1, (0, 0, 0), (UI["white"], UI["white"], UI["white"])),                  # picture
    42: style(0, (0, 0, 0), (UI["clear"], 0x802A4A6A, 0x00202020), texts=(UI["text"], UI["hi"])),  # quantities
    # The DEFCON word's text by level (51 - level): peace green to war red.
    **{51 - level: style(texts=(colour, colour)) for level, colour in
       enumerate([0xFF6FCF7F, 0xFF8FB8E8, 0xFFF2C14E, 0xFFF08A3A, 0xFFE8483A])},
}
STYLE_COUNT = 52  # entries 0..51; those not listed draw nothing
PICTURE_STYLE = 40

# Bitmap records by index: texture page, frame count, frames per row, a word the toolkit does
# not read, then the normal, selected, hot and selected-hot rectangles (x0, y0, x1, y1) of the
# skin page (tools/content/content.json draws them).
BITMAPS = {
    1: (0, 1, 0, 0, (0, 0, 16, 16)),                                                  # hatch
    2: (0, 1, 0, 0, (16, 0, 32, 16), (16, 16, 32, 32)),                               # scroll up
    3: (0, 1, 0, 0, (32, 0, 48, 16), (32, 16, 48, 32)),                               # scroll down
    4: (0, 1, 0, 0, (48, 0, 64, 16), (48, 16, 64, 32)),                               # scroll left
    5: (0, 1, 0, 0, (64, 0, 80, 16), (64, 16, 80, 32)),                               # scroll right
    46: (0, 160, 16, 0, (0, 0, 30, 20)),                                              # flags: cells of a flag sheet
    430: (0, 1, 0, 0, (80, 0, 92, 12), (92, 0, 104, 12)),                             # sort marker
    648: (0, 1, 0, 0, (0, 40, 128, 48)),                                              # slider track
    649: (0, 1, 0, 0, (0, 48, 128, 56)),                                              # slider fill
    650: (0, 1, 0, 0, (128, 40, 140, 56), (140, 40, 152, 56)),                        # slider thumb
    663: (0, 1, 0, 0, (160, 40, 176, 104)),                                           # scroll track
    664: (0, 1, 0, 0, (176, 40, 192, 72), (192, 40, 208, 72)),                        # scroll thumb
    101: (0, 13, 7, 0, (0, 200, 32, 232)),                                            # clock: 13 frames, 7 a row
    670: (0, 1, 0, 0, (192, 128, 256, 192)),                                             # attention ring
    # The hex box's symbols on skin page 5.
    102: (5, 6, 6, 0, (0, 0, 20, 20)),                                                # weather: 6 frames
    103: (5, 3, 3, 0, (0, 24, 20, 44)),                                               # ground: 3 frames
    # News markers: 4 frames and an empty last one, which a hex without news (frame -1) is held at.
    104: (5, 5, 5, 0, (0, 48, 16, 64)),
    # The unit marker's strength bars: a strip of the slider fill, 8 pixels high (a full bar).
    105: (0, 1, 0, 0, (0, 48, 3, 56)),
}
BITMAP_COUNT = 671  # entries 0..670
CLOCK_BITMAP = 101  # the clock of the game screens (GAM_ROOT)
WEATHER_BITMAP, GROUND_BITMAP, NEWS_MARKER_BITMAP = 102, 103, 104  # the hex box (GAM_ROOT)
STACK_BAR_BITMAP = 105  # the unit marker's bars (HUD_UNIT)


def bitmap_row(entry):
    page, frames, per_row, word, *rects = entry
    rects = list(rects) + [(0, 0, 0, 0)] * (4 - len(rects))
    return (page, frames, per_row, word, *[v for r in rects for v in r])


# Layout objects. Type codes: 0 OBNULL, 1 OBBOX, 3 OBSTRING (a text), 17 OBEDIT (a text entry).
# obFlags: 0x1 toggle, 0x8 focus on click, 0x20 skinned button, 0x40 click notice, 0x400 framed; obState: 0x1 on,
# 0x1000 attention ring. teJust: 0 left, 2 right, 6 centred.
OBNULL, OBBOX, OBSTRING, OBEDIT = 0, 1, 3, 17
LEFT, RIGHT, CENTRED = 0, 2, 6
SKIN, FRAMED, TOGGLE, NOTIFY, FOCUS_ON_CLICK = 0x20, 0x400, 0x1, 0x40, 0x8
SELECTED, ATTENTION = 0x1, 0x1000


def ob(type_code, name, style_index, rect, *children, flags=0, state=0, udef=0, action=0, data=0, keys=None,
       xc=None, fmt=0):
    """One object of a layout: rect is (x0, y0, x1, y1) relative to its parent; keys are the
    class's own keys (the texts of a text object); xc the four context bytes and fmt the value
    format of an object with a display code (written only when given)."""
    return {"type": type_code, "name": name, "style": style_index, "rect": rect, "children": list(children),
            "flags": flags, "state": state, "udef": udef, "action": action, "data": data, "keys": keys or {},
            "xc": xc, "fmt": fmt}


def text(name, style_index, rect, value, length, just=LEFT):
    return ob(OBSTRING, name, style_index, rect, keys={"teText": value, "teLen": length, "teJust": just})


def entry(name, style_index, rect, value, length, edit_flags=0):
    """A text entry; edit_flags is the filter of the characters it takes (0: any)."""
    return ob(OBEDIT, name, style_index, rect, flags=FOCUS_ON_CLICK,
              keys={"teText": value, "teLen": length, "teJust": LEFT, "teEditFlags": Hex(edit_flags)})


# Layout files: file name -> screens (name, notes, root object, and optionally the screen's own
# keys: {"bpopupmenu": 1}). Objects are numbered in pre-order (the root 1), as the game writes
# layouts.
LAYOUTS = {
    "HAPCACHE": [
        ("TOOLTIP", "Tool-tip panel: a box with one line of text.",
         ob(OBBOX, "TIPBOX", 1, (0, 0, 240, 40), text("TIPTEXT", 4, (6, 4, 234, 36), "", 255))),
        ("TOOLTIPMAP", "The map's tool-tip: the hex under the pointer and what stands on it.",
         ob(OBBOX, "MAPTIPBOX", 1, (0, 0, 260, 56),
            text("MAPTIPHEX", 3, (6, 4, 254, 24), "", 64),
            text("MAPTIPTEXT", 4, (6, 28, 254, 52), "", 255))),
        ("WELCOME", "Welcome pop-up of the demo scenario.",
         ob(OBBOX, "WELCOMEBOX", 1, (580, 20, 1000, 220),
            text("WELCOMETITLE", 3, (16, 12, 404, 40), "The Solvane Reach", 64, CENTRED),
            text("WELCOMEBODY", 4, (16, 48, 404, 150), "Six nations, one sound. Lead yours well.", 255),
            ob(OBBOX, "WELCOMEOK", 7, (160, 160, 260, 180),
               text("WELCOMEOKTEXT", 4, (0, 0, 100, 20), "OK", 16, CENTRED), flags=SKIN | NOTIFY, udef=1))),
    ],
    "DEMOPANEL": [
        ("DEMOPANEL", "The toolkit's demo panel: styled boxes and frames, skinned buttons of three sizes, "
                      "framed buttons, an attention ring, labels of the three alignments and a text entry.",
         ob(OBBOX, "DEMOPANEL", 1, (20, 20, 560, 380),
            ob(OBBOX, "DEMOTITLEBAR", 18, (0, 0, 540, 28),
               text("DEMOTITLE", 3, (0, 2, 540, 28), "Toolkit demo", 32, CENTRED)),
            ob(OBBOX, "DEMOTHICK", 10, (20, 48, 120, 108)),
            ob(OBBOX, "DEMOOUTLINE", 9, (140, 48, 240, 108)),
            ob(OBBOX, "DEMORED", 11, (260, 48, 360, 108)),
            ob(OBBOX, "DEMOINSET", 12, (380, 48, 480, 108)),
            ob(OBBOX, "DEMOBTN64", 7, (20, 130, 84, 146), flags=SKIN | TOGGLE, udef=1),
            ob(OBBOX, "DEMOBTN100", 7, (20, 160, 120, 180), flags=SKIN | TOGGLE, udef=2),
            ob(OBBOX, "DEMOBTN200", 7, (20, 194, 220, 224), flags=SKIN | TOGGLE, udef=3),
            ob(OBBOX, "DEMOBTNON", 7, (140, 160, 240, 180), flags=SKIN | TOGGLE, state=SELECTED, udef=4),
            ob(OBBOX, "DEMOFRAMED", 8, (260, 130, 360, 160), flags=SKIN | FRAMED | TOGGLE, udef=5),
            ob(OBBOX, "DEMOFRAMEDON", 8, (380, 130, 480, 160), flags=SKIN | FRAMED | TOGGLE, state=SELECTED,
               udef=6),
            ob(OBBOX, "DEMORING", 2, (300, 220, 380, 250), state=ATTENTION, udef=7),
            ob(OBBOX, "DEMOGROUP", 19, (20, 240, 260, 340),
               ob(OBBOX, "DEMOINNER", 5, (10, 10, 110, 50)),
               ob(OBBOX, "DEMOGLASS", 14, (120, 10, 230, 90))),
            ob(OBBOX, "DEMOLABELS", 9, (420, 230, 530, 282),
               text("DEMOLEFT", 4, (4, 2, 106, 16), "Left", 16, LEFT),
               text("DEMOCENTRE", 4, (4, 18, 106, 32), "Centred", 16, CENTRED),
               text("DEMORIGHT", 4, (4, 34, 106, 48), "Right", 16, RIGHT)),
            entry("DEMOENTRY", 17, (300, 300, 530, 316), "Reach", 24))),
    ],
}


# ---- The widgets panel: pictures, sliders, gauges and a scroll bar ----
# Type codes 6 OBDDBITMAP, 20 OBSCROLLER, 21 OBSLIDEBAR. Slider obFlags: 0x20 full colours, 0x100
# reversed, 0x200 vertical, 0x400 bar geometry, 0x800 gauge. A slider's position is no layout
# key: a new one stands at 1.0 (0 on the screen when reversed) until a screen sets it.
OBDDBITMAP, OBSCROLLER, OBSLIDEBAR = 6, 20, 21
OBLISTBOX_TYPE, OBWORDLIST_TYPE = 19, 23
SL_FULL, SL_REVERSED, SL_VERTICAL, SL_BAR, SL_GAUGE = 0x20, 0x100, 0x200, 0x400, 0x800
# The parts of a program-made scroll bar: arrow buttons (toggle, click notice, momentary, skin,
# own text) and a slider with bar geometry and the own-text bit.
ARROW_BUTTON, SCROLL_SLIDER = 0x800E1, 0x80000 | SL_BAR


def slider(name, style_index, rect, flags=0, **keys):
    """A slider; keys are its float keys (botredrange, topredrange, numstops, tabsize, expnum) and
    bitmapstyles as a pair."""
    return ob(OBSLIDEBAR, name, style_index, rect, flags=flags, keys=keys)


def layout_scroll_bar(name, x, y, height, width=16):
    """A scroll bar read from a layout file has no parts of its own; this one carries a slider in
    the scroll-bar look and two arrow pictures as ordinary children, so that it shows."""
    return ob(OBSCROLLER, name, 20, (x, y, x + width, y + height),
              ob(OBDDBITMAP, name + "UP", 20, (0, 0, width, width), flags=ARROW_BUTTON, udef=1,
                 keys={"bitmapstyles": (2, 0)}),
              ob(OBDDBITMAP, name + "DOWN", 20, (0, height - width, width, height), flags=ARROW_BUTTON, udef=-1,
                 keys={"bitmapstyles": (3, 0)}),
              slider(name + "SLIDER", 20, (0, width, width, height - width), SCROLL_SLIDER | SL_VERTICAL, tabsize=0.25),
              flags=SL_VERTICAL)


# A list box's header row: a layout of its own that the list names in headerhap.
WIDLISTHEAD = ob(OBBOX, "WIDLISTHEAD", 18, (0, 0, 228, 16),
                 text("WIDHEADNAME", 4, (4, 0, 120, 16), "Name", 16),
                 text("WIDHEADCOUNT", 4, (124, 0, 224, 16), "Count", 16))
LIST_RADIO, LIST_ARROWS = 0x10, 0x2000

LAYOUTS["WIDGETS"] = [
    ("WIDLISTHEAD", "The header row of the widgets panel's list box.", WIDLISTHEAD),
    ("WIDGETS", "The toolkit's widgets: skinned sliders (one in its red range), a framed vertical slider, "
                "a plain and an image gauge, a scroll bar, a list box with a header row and arrow "
                "strips, and a word list.",
     ob(OBBOX, "WIDGETS", 1, (20, 20, 540, 380),
        ob(OBLISTBOX_TYPE, "WIDLIST", 19, (20, 210, 260, 330), flags=LIST_RADIO | LIST_ARROWS,
           keys={"defaultstyle": 24, "headerhap": "WIDLISTHEAD"}),
        ob(OBWORDLIST_TYPE, "WIDWORDS", 23, (280, 210, 460, 330)),
        ob(OBBOX, "WIDTITLEBAR", 18, (0, 0, 520, 28),
           text("WIDTITLE", 3, (0, 2, 520, 28), "Widgets", 32, CENTRED)),
        slider("WIDREDRANGE", 21, (20, 50, 276, 66), topredrange=0.75),
        slider("WIDSKINNED", 21, (20, 90, 276, 106), SL_REVERSED),
        slider("WIDGAUGE", 12, (20, 130, 276, 146), SL_GAUGE | SL_FULL),
        slider("WIDIMAGEGAUGE", 21, (20, 170, 276, 178), SL_GAUGE, bitmapstyles=(649, 0)),
        slider("WIDVERTICAL", 8, (300, 50, 330, 200), SL_VERTICAL | SL_FULL, tabsize=0.2),
        layout_scroll_bar("WIDSCROLL", 480, 50, 200)))]

# ---- The layout editor's panel (BUILDERX) ----
# Buttons carry the editor's command in obAction (10 adds an object of the type in obUdef, 11, 12
# and 52 switch bit obUdef of the selected object's flags, state and edit flags); fields carry the
# property they show and change in obData. EDITAREA shows the edited layout; LOAD2 to LOAD4 name
# layouts to open.
MOMENTARY = 0x80
EDITOR_TYPES = [(0, "Null"), (1, "Box"), (3, "Text"), (6, "Picture"), (17, "Entry"), (19, "List"),
                (20, "Scroll"), (21, "Slider"), (23, "Words")]
EDITOR_COMMANDS = [(31, "New"), (32, "Save"), (33, "Show all"), (34, "Quit"), (35, "Deselect"),
                   (36, "Reopen"), (51, "Styles")]
EDITOR_NUMBER_FIELDS = [(3, "Data"), (4, "Action"), (5, "Udef"), (6, "Datafmt"), (23, "Style"),
                        (25, "Length"), (26, "Just"), (27, "Edit flags"), (29, "Bitmap"), (30, "Bitmap 2"),
                        (40, "X"), (41, "Y"), (42, "Width"), (43, "Height"), (50, "Row style"),
                        (55, "Frame")]
EDITOR_TEXT_FIELDS = [(28, "Layout"), (7, "Name"), (8, "Text"), (56, "Sel. text"), (20, "Tip"),
                      (21, "Tip sel."), (22, "Tip grid"), (49, "Udefxp"), (62, "Header"), (46, "Notes"),
                      (47, "Parent hap"), (48, "Parent ob")]


def editor_button(name, x, y, label, action=0, data=0, udef=0, flags=SKIN | NOTIFY, w=64):
    return ob(OBBOX, name, 7, (x, y, x + w, y + 18), text(name + "T", 4, (0, 0, w, 18), label, 16, CENTRED),
              flags=flags, action=action, data=data, udef=udef)


def editor_field(name, x, y, label, data, udef=0, length=63):
    return [text(name + "L", 4, (x, y, x + 70, y + 16), label, 16),
            ob(OBEDIT, name, 17, (x + 72, y, x + 236, y + 16), flags=FOCUS_ON_CLICK, data=data, udef=udef,
               keys={"teText": "", "teLen": length, "teJust": LEFT, "teEditFlags": Hex(0)})]


def builderx():
    kids = [ob(OBBOX, "BXTITLEBAR", 18, (0, 0, 1000, 24), text("BXTITLE", 3, (0, 2, 1000, 24), "Layout editor", 32,
                                                              CENTRED)),
            text("BXTYPE", 4, (8, 28, 200, 44), "", 16)]
    kids[-1]["data"] = 1
    for i, (code, label) in enumerate(EDITOR_TYPES):
        kids.append(editor_button("BXADD%d" % code, 8 + 68 * i, 48, label, action=10, udef=code))
    for i, (code, label) in enumerate(EDITOR_COMMANDS):
        kids.append(editor_button("BXCMD%d" % code, 8 + 68 * i, 70, label, action=code))
    # Flag and state bits 0 to 31 of the selected object, and the entry's edit-flag bits 0 to 7.
    for n in range(32):
        kids.append(editor_button("BXFLAG%d" % n, 8 + 20 * n, 96, "%d" % n, action=11, data=11, udef=n,
                                  flags=SKIN | TOGGLE, w=18))
        kids.append(editor_button("BXSTATE%d" % n, 8 + 20 * n, 116, "%d" % n, action=12, data=12, udef=n,
                                  flags=SKIN | TOGGLE, w=18))
    for n in range(8):
        kids.append(editor_button("BXEDIT%d" % n, 8 + 20 * n, 136, "%d" % n, action=52, data=52, udef=n,
                                  flags=SKIN | TOGGLE, w=18))
    kids += [editor_button("BXAUTO", 180, 136, "Auto", data=13, flags=SKIN | TOGGLE),
             editor_button("BXPOPUP", 248, 136, "Pop-up", data=14, flags=SKIN | TOGGLE),
             editor_button("BXFRONT", 316, 136, "Front", data=15, flags=SKIN | TOGGLE | MOMENTARY),
             editor_button("BXBACK", 384, 136, "Back", data=16, flags=SKIN | TOGGLE | MOMENTARY),
             editor_button("BXSTYLEDN", 452, 136, "Style -", data=23, udef=0, flags=SKIN | TOGGLE | MOMENTARY),
             editor_button("BXSTYLEUP", 520, 136, "Style +", data=23, udef=1, flags=SKIN | TOGGLE | MOMENTARY),
             editor_button("BXALIGN", 588, 136, "Right", data=44, flags=SKIN | TOGGLE),
             editor_button("BXBOTTOM", 656, 136, "Bottom", data=45, flags=SKIN | TOGGLE)]
    for i, (code, label) in enumerate(EDITOR_NUMBER_FIELDS):
        kids += editor_field("BXNUM%d" % code, 8 + 244 * (i % 4), 160 + 18 * (i // 4), label, code)
    for n in range(4):
        kids += editor_field("BXUDEFXC%d" % n, 8 + 244 * n, 232, "Udefxc %d" % n, 61, udef=n)
    for i, (code, label) in enumerate(EDITOR_TEXT_FIELDS):
        kids += editor_field("BXTEXT%d" % code, 8 + 244 * (i % 4), 254 + 18 * (i // 4), label, code)
    for i, (name, action) in enumerate([("LOAD2", 53), ("LOAD3", 54), ("LOAD4", 62)]):
        kids += editor_field(name, 8 + 244 * i, 314, "Open", 0)
        kids.append(editor_button("BXOPEN%d" % (i + 2), 8 + 244 * i + 240 - 64, 334, "Open", action=action))
    kids.append(ob(OBBOX, "EDITAREA", 9, (8, 360, 992, 692)))
    return ob(OBBOX, "BUILDERX", 1, (0, 0, 1000, 700), *kids)
