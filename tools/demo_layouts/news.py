"""The news and e-mail panel's rows and chosen item, the objectives panel, the news of a place and
the ticker's captions.

A row of the news list (NEWS_R) shows, newest first, whether the item was read, its kind's icon,
its short text, the day it came, its sender and its importance. Below the list the chosen item in
full: its heading, sender, recipients, importance and date, then its body (an offer's body
lists its terms), its answers and the buttons that show its place, reply, keep it, hide or pause
on its kind and dismiss it. The panel's foot resets the kinds hidden and paused, and opens the
objectives or the news of the place chosen on the map.

The objectives panel (OBJPANEL) shows the scenario's picture, how many objectives there are, their
list, and the one chosen: its state in picture and word, its importance, whether it is still
open, its kind, its body and what follows when it is achieved or failed."""

from demo_layouts import diplomacy as dip
from demo_layouts import game_screens as gs

# Context operands.
ROW_ITEM = (0, 99, 0, 0)            # the row's item
ROW_SENDER = (13, 99, 0, 0)         # the sender of the row's item
CHOSEN_ITEM = (0, 22, 0, 0)         # the item chosen in the news and objectives lists
CHOSEN_SENDER = (13, 22, 0, 0)
TICKER_ITEM = (0, 17, 0, 0)
SELECTED_REGION = (1, 0, 0, 0)      # the region chosen on the map or in a list

# Actions.
ACT = {
    "select_row": 0x9F8, "select_item": 0xA4D, "dismiss_item": 0xA55, "side_panel": 0xA3D,
    "objectives_out": 0xA08, "briefing_out": 0xA4F, "briefing_toggle": 0xA54,
    "show_all_kinds": 0x304, "no_pause_kinds": 0x365, "new_mail": 0x255, "dismiss_category": 0x99F,
    "thresholds": 0x9BB, "hints": 0xA58, "answer": 0x3E8, "refresh": 0x45A,
}

# Display codes: the item.
ITEM_DATE, CATEGORY_ICON, PRIORITY_ICON, BODY, PICTURE_TEXT = 204, 1014, 1083, 1011, 820
UNREAD_NOTE, SECOND_RECIPIENTS, UNREAD_MARK, HAS_TEMPLATE, HAS_TEMPLATE_TOO = 1002, 1007, 1013, 1066, 1198
READ_NETWORK, UNREAD_OWN, UNREAD_NETWORK, ANSWER_CAPTION = 1009, 1207, 1208, 1012
KIND_ICON, KIND_BIT, BODY_VARIANT, IF_ITEM, IF_ITEM_TOO = 2198, 2606, 2635, 2637, 2645
# The objectives, the place's news, the categories and the splash.
OBJECTIVE_COUNT, OBJECTIVE_PICTURE, IF_OBJECTIVES, IMPORTANCE, BY_FIRED = 2545, 2549, 2553, 2576, 2580
OBJECTIVE_WORD, HEX_NEWS, MAIL_OF_CATEGORY, MAP_SPLASH = 2550, 2154, 2463, 2620
SHORT_TEXT = dip.SHORT_TEXT
DATE_SHORT = 32  # "Sep 7, 2012"

W, H = dip.NEWS_W, dip.NEWS_H
ROW_W, ROW_H = 360, 36
# Under the list's four rows: the stepping buttons, the panel's tools, and the briefing and alerts.
STEP_Y, TOOLS_Y, BRIEF_Y = 176, 200, 224


def _button(k, name, rect, label, act, udef=0, tip=None, xc=None, data=0, flags=None):
    b = k.button(name, rect, label, None, udef, tip, xc, data, flags)
    b["action"] = ACT[act] if isinstance(act, str) else act
    return b


def picture(m, name, rect, code, xc=None, udef=0):
    return m.ob(m.OBDDBITMAP, name, 40, rect, data=code, xc=xc, udef=udef)


def news_row(k):
    """A row of the news list: read or not, the kind's icon, the short text and the day it came,
    and under them the sender and the importance."""
    m = k.m
    unread = dict(m.text("NEWS_RU", 4, (2, 2, 14, 18), "*", 2), data=dip.UNREAD, xc=ROW_ITEM)
    unread["keys"]["ToolTip"] = "Not read yet."
    kids = [unread,
            picture(m, "NEWS_RC", (2, 20, 14, 32), CATEGORY_ICON, xc=ROW_ITEM),
            m.shown("NEWS_RT", (16, 2, 262, 18), SHORT_TEXT, xc=ROW_ITEM, length=63),
            m.shown("NEWS_RD", (264, 2, ROW_W - 4, 18), ITEM_DATE, xc=ROW_ITEM, fmt=DATE_SHORT, just=m.RIGHT,
                    length=16),
            m.shown("NEWS_RS", (16, 20, ROW_W - 24, 34), dip.SENDER, xc=ROW_SENDER, style_index=4, length=63),
            picture(m, "NEWS_RP", (ROW_W - 18, 20, ROW_W - 4, 34), PRIORITY_ICON, xc=ROW_ITEM)]
    for kid in kids:
        kid["flags"] |= m.CLICK_THROUGH
    return ("NEWS_R", "A row of the news and e-mail list, newest first: read or not, the kind of item, its short "
                      "text and the day it came, its sender and its importance.",
            m.ob(m.OBBOX, "NEWS_R", 2, (0, 0, ROW_W, ROW_H), *kids, flags=m.NOTIFY | m.HOVER))


def news_panel(k, panel):
    """The chosen item's view laid out again below a shorter list, with the codes of a whole item,
    and the panel's foot."""
    m = k.m
    kids = panel["children"]
    by_name = {o["name"]: o for o in kids}

    def at(name, rect):
        by_name[name]["rect"] = rect
        return by_name[name]

    def chosen(o):
        o["xc"] = CHOSEN_ITEM
        return o

    # The title row: every nation and the news of the place chosen on the map beside the dismissal.
    at("NEWSTITLE", (8, 4, 96, 24))
    kids.append(k.opener("NEWSNATIONS", (100, 2, 180, 24), "Nations", "POP_NEWSNATIONS", "open_centred",
                         tip="Every nation: double-click one to talk to it."))
    place = k.opener("NEWSPLACE", (184, 2, 252, 24), "Here", "POP_HEXNEWS", None,
                     tip="The news of the place chosen on the map.")
    place["action"] = ACT["refresh"]
    # Five rows of the list, the stepping buttons, then the panel's tools.
    at("NEWSLIST", (8, 28, W - 8, 28 + 4 * ROW_H))
    for name in ("NEWSOBJPREV", "NEWSOBJNEXT", "NEWSBRFPREV", "NEWSBRFNEXT"):
        x0, _, x1, _ = by_name[name]["rect"]
        at(name, (x0, STEP_Y, x1, STEP_Y + 20))
    objectives = k.opener("NEWSOBJ", (8, TOOLS_Y, 128, TOOLS_Y + 20), "Objectives", "OBJPANEL", None,
                          tip="The objectives and the briefing chosen.")
    objectives["action"] = ACT["objectives_out"]
    tools = [place, objectives,
             _button(k, "NEWSALLKINDS", (132, TOOLS_Y, 252, TOOLS_Y + 20), "All kinds", "show_all_kinds",
                     tip="Show again every kind of item hidden."),
             _button(k, "NEWSNOPAUSE", (256, TOOLS_Y, 372, TOOLS_Y + 20), "No pauses", "no_pause_kinds",
                     tip="No kind of item pauses the game when it comes.")]
    # The item chosen: its heading with its kind and importance and a mark while unread, when
    # it came, who sent it to whom, and its body.
    kids.remove(by_name["NEWSITEMT"])
    y = 262
    view = [
        chosen(m.shown("NEWSHEAD", (8, y, 300, y + 18), dip.ITEM_TEXT, length=127, style_index=3)),
        chosen(dict(m.text("NEWSNEW", 4, (300, y + 2, 334, y + 18), "new", 8), data=UNREAD_NOTE)),
        chosen(picture(m, "NEWSKIND", (336, y + 1, 352, y + 17), KIND_ICON)),
        chosen(picture(m, "NEWSPRIO", (356, y + 1, 372, y + 17), PRIORITY_ICON)),
    ]
    y = 284
    at("NEWSIMPL", (8, y, 80, y + 16))
    at("NEWSIMP", (84, y, 200, y + 16))
    view += [m.text("NEWSDATEL", 4, (204, y, 250, y + 16), "Came", 16),
             chosen(m.shown("NEWSDATE", (252, y, W - 8, y + 16), ITEM_DATE, fmt=DATE_SHORT, just=m.RIGHT,
                            length=24))]
    y = 316
    at("NEWSFROML", (8, y, 56, y + 16))
    at("NEWSFROM", (84, y, W - 8, y + 16))
    # Between the label and the sender: the department of our cabinet that reports the item, as
    # its picture (the department's name its tip).
    view.append(chosen(picture(m, "NEWSREPORTER", (60, y, 76, y + 16), REPORTER_PICTURE)))
    at("NEWSTOL", (8, y + 18, 80, y + 34))
    at("NEWSTO", (84, y + 18, W - 8, y + 34))
    view += [m.text("NEWSALSOL", 4, (8, y + 36, 80, y + 52), "Also to", 16),
             chosen(m.shown("NEWSALSO", (84, y + 36, W - 8, y + 52), SECOND_RECIPIENTS, length=127))]
    # The body: the whole text, an offer's terms with it.
    kids.remove(by_name["NEWSBODY"])
    view.append(chosen(m.ob(m.OBWORDLIST_TYPE, "NEWSBODY", 23, (8, 370, W - 8, 444), data=BODY)))
    # The kind's options only for an item of a kind.
    kind_box = chosen(m.ob(m.OBNULL, "NEWSKINDOPT", 0, (8, 508, W - 8, 532), data=HAS_TEMPLATE))
    for name in ("NEWSKEEP", "NEWSHIDE", "NEWSPAUSE"):
        o = by_name[name]
        kids.remove(o)
        x0, y0, x1, y1 = o["rect"]
        o["rect"] = (x0 - 8, 0, x1 - 8, y1 - y0)
        kind_box["children"].append(o)
    # Replies: to the sender, to all of a read item in a network game, and the composed answer sent.
    by_name["NEWSSEND"]["data"] = UNREAD_OWN
    view += [kind_box,
             chosen(_button(k, "NEWSREPLYALL", (8, 534, 128, 556), "Reply to all", "answer", udef=1,
                            tip="Write an answer to the sender and every other recipient.", data=READ_NETWORK)),
             chosen(dict(m.text("NEWSPLAYER", 4, (8, 536, 128, 554), "from a player", 24), data=UNREAD_NETWORK))]
    foot = tools
    panel["children"] = kids + view + foot
    return panel


def hex_news_popup(k):
    """The news of the place chosen on the map: a pop-up menu that lists them, opened upward from
    the click."""
    m = k.m
    box = k.list_box("HEXNEWSLIST", (4, 24, ROW_W + 16, 140), HEX_NEWS, row="NEWS_R")
    box["action"] = ACT["select_row"]
    root = m.ob(m.OBBOX, "POP_HEXNEWS", 1, (0, 0, ROW_W + 20, 144),
                m.text("HEXNEWST", 3, (8, 2, ROW_W, 20), "News of this place", 32), box)
    return ("POP_HEXNEWS", "The news of the place chosen on the map, opened from the news panel.", root,
            {"bpopupmenu": 1})


def nations_popup(k):
    """Every nation, opened from the news panel's title as a window: a double-click chooses one
    and centres the map on its capital; its buttons open talks with the nation chosen or write
    to it."""
    m = k.m
    w, h = dip.NATION_ROW_W + 40, 380
    nations = dip.nation_list(k, "NEWSNATLIST", (12, 54, w - 12, h - 72), dip.EVERY_NATION, (0, 0, 0, 0),
                              OPEN_NATION)
    root = k.popup("POP_NEWSNATIONS", (w, h), "Nations",
                   m.text("NEWSNATN", 4, (12, 32, w - 12, 48), "Double-click one to choose it.", 48),
                   nations,
                   # Greyed until a nation of the list is picked.
                   _button(k, "NEWSNATTALK", (12, h - 66, 136, h - 42), "Talks", 0x76C, data=GREY_UNPICKED[0],
                           tip="The diplomacy window on the nation chosen."),
                   _button(k, "NEWSNATWRITE", (144, h - 66, w - 12, h - 42), "Write", "new_mail", udef=1,
                           xc=SELECTED_REGION, data=GREY_UNPICKED[1],
                           tip="Write an e-mail to the player of the nation chosen."))
    return ("POP_NEWSNATIONS", "Every nation, opened from the news panel: a double-click chooses one and centres "
                               "the map on it; the buttons open talks with it or write to it.", root)


def schedule_row(k):
    """A row of the offer line's schedule drop-down: the schedule of its number."""
    m = k.m
    row = m.numbered_row(SCHEDULE_ROW, 5, "")
    row["children"][0].update(data=SCHEDULE_WORD, xc=(0, 99, 0, 0))
    return (SCHEDULE_ROW, "A row of the offer line's schedule drop-down, named by its schedule (once to yearly).",
            row)


OPEN_NATION = 0x6D8
# Greying while the layout's list has no row picked (the list and the button in panel 0).
GREY_UNPICKED = (1894, 1897)
OBJ_W, OBJ_H = W, H


def objective_panel(k, panel):
    """The objectives panel, as tall as the news panel: the scenario's picture, the count, the
    list and the objective chosen."""
    m = k.m
    kids = {o["name"]: o for o in panel["children"]}
    panel["rect"] = (0, 0, OBJ_W, OBJ_H)
    kids["OBJTITLE"]["rect"] = (8, 132, 200, 152)
    kids["OBJLIST"]["rect"] = (8, 176, OBJ_W - 8, 300)
    y = 304
    detail = [
        picture(m, "OBJSPLASH", (8, 4, OBJ_W - 8, 128), MAP_SPLASH),
        m.text("OBJCOUNTL", 4, (204, 134, 300, 150), "In all", 16),
        m.shown("OBJCOUNT", (300, 134, OBJ_W - 8, 150), OBJECTIVE_COUNT, just=m.RIGHT, length=8),
        m.text("OBJMAJORL", 4, (204, 152, 300, 168), "Vital", 16),
        m.shown("OBJMAJOR", (300, 152, OBJ_W - 8, 168), OBJECTIVE_COUNT, udef=3, just=m.RIGHT, length=8),
        dict(m.text("OBJNONE", 4, (8, 156, 200, 172), "The objectives so far", 32), data=IF_OBJECTIVES),
        dict(m.text("OBJCHOSEN", 3, (8, y, 250, y + 18), "The objective chosen", 32), data=IF_ITEM, xc=CHOSEN_ITEM),
        dict(m.text("OBJUNREAD", 4, (256, y + 2, 320, y + 18), "new", 8), data=UNREAD_MARK, xc=CHOSEN_ITEM),
        dict(_button(k, "OBJDISMISS", (324, y, OBJ_W - 8, y + 20), "Dismiss", "dismiss_item",
                     tip="Take the objective chosen out of view.", data=IF_ITEM_TOO), xc=CHOSEN_ITEM),
        picture(m, "OBJSTATEP", (8, y + 24, 40, y + 56), OBJECTIVE_PICTURE, xc=CHOSEN_ITEM),
        m.shown("OBJTEXT", (48, y + 24, OBJ_W - 8, y + 40), SHORT_TEXT, xc=CHOSEN_ITEM, length=63),
        m.shown("OBJSTATE", (48, y + 42, 160, y + 58), OBJECTIVE_WORD, xc=CHOSEN_ITEM, length=24),
        m.shown("OBJIMPORT", (164, y + 42, 270, y + 58), IMPORTANCE, xc=CHOSEN_ITEM, length=24),
        dict(m.text("OBJOPEN", 4, (274, y + 42, OBJ_W - 8, y + 58), "to be given", 16), data=BY_FIRED,
             xc=CHOSEN_ITEM),
        dict(m.text("OBJDONE", 4, (274, y + 42, OBJ_W - 8, y + 58), "given", 16), data=BY_FIRED, udef=1,
             xc=CHOSEN_ITEM),
        dict(m.text("OBJKINDO", 4, (48, y + 60, 160, y + 76), "Objective", 16), data=KIND_BIT, udef=3,
             xc=CHOSEN_ITEM),
        dict(m.text("OBJKINDB", 4, (48, y + 60, 160, y + 76), "Briefing", 16), data=KIND_BIT, udef=4,
             xc=CHOSEN_ITEM),
        m.ob(m.OBWORDLIST_TYPE, "OBJBODY", 23, (8, y + 80, OBJ_W - 8, y + 160), data=PICTURE_TEXT, xc=CHOSEN_ITEM),
    ]
    y += 164
    for i, (label, variant) in enumerate([("When achieved", 2), ("When failed", 3)]):
        top = y + 44 * i
        detail.append(m.ob(m.OBNULL, "OBJVAR%d" % i, 0, (8, top, OBJ_W - 8, top + 42),
                           m.text("OBJVAR%dL" % i, 4, (0, 0, 120, 16), label, 24),
                           m.ob(m.OBWORDLIST_TYPE, "OBJVAR%dT" % i, 23, (0, 18, OBJ_W - 16, 42), data=PICTURE_TEXT,
                                udef=variant, xc=CHOSEN_ITEM),
                           data=BODY_VARIANT, udef=i, xc=CHOSEN_ITEM))
    detail.append(dict(k.opener("OBJNEWS", (8, OBJ_H - 26, 128, OBJ_H - 4), "News", "NEWSPANEL", None, udef=4),
                       action=ACT["side_panel"]))
    panel["children"] = list(panel["children"]) + detail
    return panel


def ticker_captions(k, root):
    """The ticker's answers take the shared caption of their answer code, and a Read button
    makes the ticker's item the one chosen in the news panel."""
    m = k.m
    ticker = gs.find(root, "GAMTICKER")
    if not ticker:
        return
    for o in ticker["children"]:
        if o["name"].startswith("GAMTICKA"):
            for label in o.get("children", []):
                label["data"] = ANSWER_CAPTION
        if o["name"] == "GAMTICKS":
            o["rect"] = (8, 26, 100, 42)
    ticker["children"].append(_button(k, "GAMTICKR", (104, 24, 146, 44), "Read", "select_item",
                                      tip="Choose this item in the news panel.", xc=TICKER_ITEM,
                                      data=HAS_TEMPLATE_TOO))


def extend(k, layouts):
    """Lays the news rows, the news panel and the objectives panel out again, and adds the news of
    a place."""
    cache = layouts["HAPCACHE"]
    for i, entry in enumerate(cache):
        if entry[0] == "NEWS_R":
            cache[i] = news_row(k)
        elif entry[0] == "NEWSPANEL":
            news_panel(k, entry[2])
        elif entry[0] == "OBJPANEL":
            keys = dict(entry[3]) if len(entry) > 3 else {}
            keys["autorefresh"] = 1
            cache[i] = (entry[0], "The objectives panel: the scenario's picture, the objectives and the one chosen "
                                  "in full.", objective_panel(k, entry[2]), keys)
        elif entry[0] == "GAM_ROOT":
            ticker_captions(k, entry[2])
    layouts["POP_HEXNEWS"] = [hex_news_popup(k)]
    layouts["POP_NEWSNATIONS"] = [nations_popup(k)]
    layouts[SCHEDULE_ROW] = [schedule_row(k)]
    chat_and_map(k, layouts)
    remainder(k, layouts)


# ---- The map panel's mail settings, the chat line, the hex box and the news panel's writer ----

LEVEL_VALUE, LEVEL_WORD = 2491, 2492


def mail_settings(p):
    """The mail settings page: beside each category's count a mark while it holds mail and a
    button that clears it, the importance from which items are shown, and the hints."""
    k, m = p.k, p.m
    page = p.page("GAM_P3_MAILOPT")
    w = page["rect"][2]
    for o in page["children"]:
        if o["name"].startswith("GMOPTN"):
            x0, y0, _, y1 = o["rect"]
            o["rect"] = (x0, y0, x0 + 60, y1)
    for i in range(5):
        y = 26 + 22 * i
        page["children"] += [
            dict(m.text("GMOPTM%d" % i, 4, (272, y, 320, y + 16), "new", 8), data=MAIL_OF_CATEGORY, udef=i),
            _button(k, "GMOPTC%d" % i, (w - 72, y - 2, w - 8, y + 18), "Clear", "dismiss_category", udef=i,
                    tip="Take this category's items out of view, those kept apart."),
        ]
    # The group shows the level in force (all items: 4; from minor, major or critical: 1 to 3)
    # and chooses it, the word of that level beside the heading.
    gw = (w - 84 - 96) // 4
    members = [m.radio_button("GMOPTLVL%d" % value, (gw * i, 0, gw * i + gw - 4, 20), label, value)
               for i, (value, label) in enumerate([(4, "All"), (1, "Minor up"), (2, "Major up"), (3, "Critical")])]
    levels = m.ob(m.OBNULL, "GMOPTLVL", 0, (96, 138, w - 84, 158), *members, flags=m.GROUP,
                  action=ACT["thresholds"], data=LEVEL_VALUE)
    page["children"] += [
        m.text("GMOPTLVLL", 4, (8, 140, 92, 156), "Show from", 16), levels,
        dict(m.shown("GMOPTLVLW", (w - 80, 140, w - 8, 156), LEVEL_WORD, just=m.RIGHT, length=24),
             keys={"teText": "", "teLen": 24, "teJust": m.RIGHT, "obDatafmt": 0,
                   "ToolTip": "How many of the items come in held back at this level."}),
        _button(k, "GMOPTHL", (8, 166, 128, 188), "Highlights", "hints", udef=1, flags=m.CHECK_BOX,
                tip="Switch the hints' highlights off or on."),
        _button(k, "GMOPTBR", (132, 166, 252, 188), "Quiet briefs", "hints", udef=2, flags=m.CHECK_BOX,
                tip="Briefings no longer bring out their panel."),
        _button(k, "GMOPTDONE", (256, 166, w - 8, 188), "Hint done", "hints", udef=0,
                tip="The current objective's hint is done, or wanted again."),
    ]


def code_pages(p):
    mail_settings(p)
    offer_pages(p)
    for entry in p.out:
        grey_without_row(entry[2])
        if entry[0] in ("PRO2_1", "PRO1_LB1", "POP_PRODUCT"):
            product_units(p.m, entry[2])
        elif entry[0] == CABINET_POPUP:
            cabinet_priority_picked(p.m, entry[2])
        elif entry[0].startswith("POP_SCO_H"):
            score_sort_words(entry[2])


def chat_and_map(k, layouts):
    """The chat line sends what is typed; the hex box opens the diplomacy window on the nation
    chosen; the news panel writes an e-mail to it."""
    m = k.m
    cache = layouts["HAPCACHE"]
    chat = next(entry for entry in cache if entry[0] == "CHAT")[2]
    line = gs.find(chat, "CHATENTRY")
    if line:
        line["action"] = 0x349
    root = next(entry for entry in cache if entry[0] == "GAM_ROOT")[2]
    hexbox = gs.find(root, "HEXBOX")
    if hexbox:
        hexbox["children"].append(_button(k, "HEXDIP", (8, 76, 120, 94), "Diplomacy", 0x76C,
                                          tip="The diplomacy window on the nation chosen."))
    panel = next(entry for entry in cache if entry[0] == "NEWSPANEL")[2]
    tools = {o["name"]: o for o in panel["children"]}
    for i, name in enumerate(("NEWSOBJ", "NEWSALLKINDS", "NEWSNOPAUSE")):
        tools[name]["rect"] = (8 + 92 * i, TOOLS_Y, 92 + 92 * i, TOOLS_Y + 20)
    panel["children"].append(_button(k, "NEWSWRITE", (284, TOOLS_Y, 368, TOOLS_Y + 20), "Write", "new_mail", udef=1,
                                     xc=SELECTED_REGION, tip="Write an e-mail to the player of the nation chosen."))


# ---- The offer editor's item pages ----
# The pages of code 1120 (POP_DIP_A<n>) below the diplomacy window: the kinds that are not money
# or goods show what of that kind can be put on the table, double-clicked to add it.
TECH_ROW, TECH_HEAD = "RESTECH_R", "RES_FIELD_H"
DESIGN_ROW, DESIGN_HEAD = "DEF2_5_R", "DEF2_5_LB0"
OFFER_TECHS, OFFER_DESIGNS, OFFER_MISSILES, OFFER_ZONES = 1096, 1097, 1246, 1122
TREATY_WORDS, TREATY_WORDS_TOO, TREATY_NAME, ZONE_AREA = 1124, 1280, 1276, 1273
RUNNING_LINES, REQUESTING, REPEATED, COUNTED, EXPIRY_PICTURE = 1275, 1125, 1128, 1138, 1277
OFFER_TIES = 1123
REPORTER_PICTURE = 202  # the reporting department's picture, for an item from our own cabinet
MISSILES_HELD = 1963  # the missiles we hold that could go on the table
SCHEDULE_ROW, CHOOSE_SCHEDULE, SCHEDULE_WORD = "DIPSCHED_R", 0x5D3, 1490
ADD_ROW = {OFFER_TECHS: 0x448, OFFER_DESIGNS: 0x449, OFFER_MISSILES: 0x4DE, OFFER_ZONES: 0x462, OFFER_TIES: 0x4FB}
CHOSEN_TREATY = (0, 1, 0, 5)  # the treaty chosen in the window's treaty list (its panel slot 5)


def _offer_list(p, name, rect, code, row=None, header=None, hint=""):
    k, m = p.k, p.m
    box = k.list_box(name, rect, code, row=row, header=header)
    box["action"] = ADD_ROW[code]
    box["keys"]["ToolTip"] = hint or "Double-click an item to put it on the table."
    return box


def _page(p, n):
    return p.page("POP_DIP_A%d" % n)


# What the item pages rebuilt here hold, for their notes.
KEPT_PAGE_NOTES = {
    2: "The offer editor's page of technologies: "
       "those we know and they do not, by field; a double-click puts one on the table.",
    4: "The offer editor's page of missiles: "
       "the designs we build and they cannot, and the missiles we hold, by launcher; a double-click puts one "
       "on the table.",
    5: "The offer editor's page of treaties: the treaty chosen in the window's list, named and described.",
    6: "The offer editor's page of territory: "
       "the zones chosen on the map; a double-click puts one on the table.",
    8: "The offer editor's page of designs: "
       "those we build and they cannot, by kind; a double-click puts one on the table.",
    9: "The offer editor's page of ties: "
       "the trade lines running between the two nations, and what the chosen treaty binds.",
}


def _keep_head(p, n):
    """Page `n` keeps its title, and its notes say what it now holds; the kind word and the money
    figures and slider of the trade pages go."""
    p.renote("POP_DIP_A%d" % n, KEPT_PAGE_NOTES[n])
    page = _page(p, n)
    page["children"] = [o for o in page["children"] if o["name"][len("POP_DIP_A0"):] == "T"]
    return page


def offer_pages(p):
    m = p.m
    w, h = _page(p, 0)["rect"][2], _page(p, 0)["rect"][3]
    # Money: the agreements already running between us, which an offer can end, and whether the
    # line composed repeats and is counted.
    money = _page(p, 0)
    money["children"] += [
        dict(m.text("POP_DIP_A0R", 4, (w - 120, 24, w - 64, 40), "repeats", 16), data=REPEATED),
        dict(m.text("POP_DIP_A0C", 4, (w - 60, 24, w - 8, 40), "counted", 16), data=COUNTED),
    ]
    goods = _page(p, 1)
    goods["children"] += [
        dict(m.text("POP_DIP_A1ASK", 4, (w - 120, 24, w - 8, 40), "asked of them", 24), data=REQUESTING),
    ]
    # Technologies by field, designs by kind, missiles by launcher.
    _keep_head(p, 2)["children"].append(
        _offer_list(p, "POP_DIP_A2L", (8, 42, w - 8, h - 6), OFFER_TECHS, TECH_ROW, TECH_HEAD,
                    "Technologies we know and they do not; double-click one to put it on the table."))
    _keep_head(p, 8)["children"].append(
        _offer_list(p, "POP_DIP_A8L", (8, 42, w - 8, h - 6), OFFER_DESIGNS, DESIGN_ROW, DESIGN_HEAD,
                    "Designs we build and they cannot; double-click one to put it on the table."))
    # Missiles: the designs above, the missiles we hold below (both while the missiles are the
    # forces chosen).
    split = (42 + h - 6) // 2 - 6
    missiles = _keep_head(p, 4)
    missiles["children"].append(
        _offer_list(p, "POP_DIP_A4L", (8, 42, w - 8, split - 2), OFFER_MISSILES, DESIGN_ROW, DESIGN_HEAD,
                    "Missiles we build and they cannot; double-click one to put it on the table."))
    dip.offer_unit_row(p)
    missiles["children"].append(m.text("POP_DIP_A4SL", 4, (8, split, w - 8, split + 16), "Missiles we hold", 32))
    stock = p.k.list_box("POP_DIP_A4S", (8, split + 18, w - 8, h - 6), MISSILES_HELD, row=dip.OFFER_UNIT_ROW)
    stock["action"] = dip.ACT_ADD_UNIT
    stock["keys"]["ToolTip"] = "Missiles we hold, by launcher; double-click one to put it on the table."
    missiles["children"].append(stock)
    # Territory: the zones chosen on the map, and the first one's size.
    land = _keep_head(p, 6)
    land["children"] += [
        m.shown("POP_DIP_A6Z", (8, 42, w - 8, 58), ZONE_AREA, length=95),
        _offer_list(p, "POP_DIP_A6L", (8, 62, w - 8, h - 6), OFFER_ZONES, hint="The zones chosen on the map; "
                    "double-click one to put it on the table."),
    ]
    # Treaties: the treaty chosen in the window's list, named and described.
    treaty = _keep_head(p, 5)
    treaty["children"] += [
        m.shown("POP_DIP_A5N", (8, 42, w - 8, 58), TREATY_NAME, xc=CHOSEN_TREATY, length=63, style_index=3),
        m.ob(m.OBWORDLIST_TYPE, "POP_DIP_A5D", 23, (8, 62, w - 8, h - 6), data=TREATY_WORDS, xc=CHOSEN_TREATY,
             keys={"ToolTip": "What the treaty chosen in the list above binds both nations to."}),
    ]
    # Ties: the agreements running between the two nations, and what the treaty chosen binds.
    ties = _keep_head(p, 9)
    lines = p.k.list_box("POP_DIP_A9L", (8, 42, w - 8, 96), RUNNING_LINES, row="DIP_R")
    ties_offered = _offer_list(p, "POP_DIP_A9C", (w // 2 + 4, 100, w - 8, h - 6), OFFER_TIES,
                               hint="The ties we can offer; double-click one to put it on the table.")
    lines["keys"]["ToolTip"] = "The trade lines running between us and them."
    dip.weighs_afresh(lines)
    ties["children"] += [
        lines,
        m.ob(m.OBWORDLIST_TYPE, "POP_DIP_A9D", 23, (8, 100, w // 2 - 4, h - 6), data=TREATY_WORDS_TOO,
             xc=CHOSEN_TREATY),
        ties_offered,
    ]
    # The offer's term as a picture beside its days.
    money["children"].append(picture(m, "POP_DIP_A0E", (w - 28, 2, w - 8, 20), EXPIRY_PICTURE))
    # The title and the kind word leave room for the schedule's drop-down and the marks beside them.
    for o in money["children"]:
        if o["name"] == "POP_DIP_A0T":
            o["rect"] = (6, 2, 180, 20)
        elif o["name"] == "POP_DIP_A0W":
            o["rect"] = (8, 24, 240, 40)
    schedule = m.drop_opener("POP_DIP_A0P", (184, 2, w - 32, 20), "Paid...", SCHEDULE_ROW)
    # Its value names the action of the row chosen; its tool-tip says the schedule in force.
    schedule["data"] = CHOOSE_SCHEDULE
    money["children"].append(schedule)


# ---- The briefing panel, the alerts, the chosen item's deletion and its nation ----

BRIEF_PANEL, BRIEF_TOGGLE = "BRIEFPANEL", 6   # the panel sliding down over the map, and its toggle
SIDE_PANEL = 2634                              # a retractable panel: placed, slid out and back by its toggle
PANEL_TOGGLE_FRAME, OBJECTIVES_OUT = 2621, 2568
FIRST_REGION_PARAM = 880
BRIEF_W, BRIEF_H = 452, 104   # as wide as the ticker it covers, so that no line of the ticker shows beside it
# Out, the briefing covers the ticker under the title bar, left of the map panel's tabs, never
# the map's middle where units are chosen; back up, it is above the screen (it slides 500 up).
BRIEF_X, BRIEF_Y_TOP = 144, 30
UNITS_CHOSEN, SELECTION_ACTIVE, SELECTION_FRAME = 2457, 2460, 2583
SORT_MARKER_BITMAP = 430  # the small arrow of the skin page
ALERT_ACTS = {"alert_beside": 0x83A, "alert_in_box": 0x83D}


def briefing_panel(k):
    """The briefing chosen, over the map's top: its short text and its body, and the button that
    slides the panel back up."""
    m = k.m
    # Its title row is a title bar of the skin, which hides the ticker it slides over.
    root = m.ob(m.OBBOX, BRIEF_PANEL, 1, (0, 0, BRIEF_W, BRIEF_H),
                m.ob(m.OBBOX, "BRIEFTITLEBAR", 18, (0, 0, BRIEF_W, 24)),
                m.text("BRIEFT", 3, (8, 2, 120, 20), "Briefing", 24),
                m.shown("BRIEFS", (124, 3, BRIEF_W - 96, 19), dip.ITEM_TEXT, xc=CHOSEN_ITEM, length=63),
                _button(k, "BRIEFHIDE", (BRIEF_W - 88, 2, BRIEF_W - 8, 22), "Hide", 0xA54,
                        tip="Slide the briefing back up."),
                m.ob(m.OBWORDLIST_TYPE, "BRIEFBODY", 23, (8, 24, BRIEF_W - 8, BRIEF_H - 6), data=PICTURE_TEXT,
                     xc=CHOSEN_ITEM))
    return (BRIEF_PANEL, "The briefing panel: the briefing chosen in the news panel, slid down over the map's "
                         "top by its button and back up by its own.", root)


def game_screen_tools(k, root):
    """The game screen keeps the briefing panel at its top; the objectives button is lit while its
    panel is out, the orders button while units are chosen."""
    m = k.m
    holder = m.ob(m.OBNULL, "GAMBRIEF", 0, (BRIEF_X, BRIEF_Y_TOP, BRIEF_X + BRIEF_W, BRIEF_Y_TOP + BRIEF_H),
                  data=SIDE_PANEL,
                  udef=BRIEF_TOGGLE, keys={"obUdefxp": BRIEF_PANEL})
    root["children"].append(holder)
    buttons = gs.find(root, "GAMBUTTONS")
    objectives = gs.find(buttons, "GAMOBJ")
    if objectives:
        objectives["data"] = OBJECTIVES_OUT
    # The orders button is lit while units are chosen; where the chosen units' box stands, a hint
    # while none are.
    orders = gs.find(root, "GAMORD")
    if orders and not orders.get("data"):
        orders["data"] = UNITS_CHOSEN
    hint = m.ob(m.OBNULL, "GAMSELHINT", 0, (748, 744, 1012, 762),
                m.text("GAMSELHINTT", 4, (0, 1, 264, 17), "Click a unit on the map to choose it.", 48, m.RIGHT),
                data=SELECTION_ACTIVE, udef=1)
    root["children"].append(hint)
    box = gs.find(root, "SELBOX")
    if box:
        chosen_mark = picture(m, "SELMARK", (252, 6, 264, 18), SELECTION_FRAME)
        chosen_mark["keys"]["bitmapstyles"] = (SORT_MARKER_BITMAP, 0)
        box["children"].append(chosen_mark)


def chosen_item_tools(k, panel):
    """The chosen item can be slid over the map as a briefing, deleted, and the nation it speaks of
    opened in the diplomacy window; the latest alert is shown beside the panel or below the map."""
    m = k.m
    kids = {o["name"]: o for o in panel["children"]}
    kids["NEWSTITLE"]["keys"]["teText"] = "News"
    kids["NEWSFROM"]["rect"] = (84, 316, 290, 332)
    talks = k.m.ob(k.m.OBNULL, "NEWSTALKS", 0, (294, 314, 372, 334),
                   _button(k, "NEWSTALKSB", (0, 0, 78, 20), "Talks", 0x7A1,
                           tip="The diplomacy window on the nation this item speaks of."),
                   data=FIRST_REGION_PARAM, xc=CHOSEN_ITEM)
    brief = _button(k, "NEWSBRIEF", (8, BRIEF_Y, 160, BRIEF_Y + 20), "Over the map", 0xA54,
                    tip="Slide the item chosen down over the map as a briefing, or back up.")
    arrow = picture(m, "NEWSBRIEFA", (164, BRIEF_Y + 4, 176, BRIEF_Y + 16), PANEL_TOGGLE_FRAME, udef=BRIEF_TOGGLE)
    arrow["keys"]["bitmapstyles"] = (SORT_MARKER_BITMAP, 0)
    arrow["keys"]["ToolTip"] = "Whether the briefing is out over the map."
    panel["children"] += [
        brief, arrow,
        _button(k, "NEWSALERT", (192, BRIEF_Y, 280, BRIEF_Y + 20), "Alert", ALERT_ACTS["alert_beside"],
                tip="The latest alert, in a window beside the panel."),
        _button(k, "NEWSALERTB", (284, BRIEF_Y, 372, BRIEF_Y + 20), "Alert below", ALERT_ACTS["alert_in_box"],
                tip="The latest alert, in the box under the map."),
        talks,
        chosen(_button(k, "NEWSDELETE", (132, 534, 252, 556), "Delete", 0x87C, tip="Delete this item for good.")),
    ]


def chosen(o):
    o["xc"] = CHOSEN_ITEM
    return o


def objectives_briefing_button(k, panel):
    panel["children"].append(_button(k, "OBJBRIEF", (132, OBJ_H - 26, 252, OBJ_H - 4), "Briefing", "briefing_out",
                                     tip="Bring the briefing chosen down over the map."))


# ---- The unit markers' grades and kinds ----

STACK_GRADE_A, STACK_GRADE_B, STACK_GRADE_COLOUR, STACK_BAR_PLAIN, STACK_KIND, STACK_COVERT = (
    2513, 2514, 2515, 2516, 2517, 2274)


def unit_marker_grades(k, layouts):
    """The unit marker at the closest zoom shows, right of its bars, the stack's grade in its
    colour, its kind, and a mark when a covert unit is in it; under the first bar the strength of
    the first unit in plain red."""
    m = k.m
    entry = layouts.get("HUD_UNIT0")
    if not entry:
        return
    root = entry[0][2]
    w, h = root["rect"][2], root["rect"][3]
    root["rect"] = (0, 0, w + 12, h)
    marks = [
        picture(m, "HUDGRADEA", (w, 1, w + 6, 6), STACK_GRADE_A),
        picture(m, "HUDGRADEB", (w + 6, 1, w + 12, 6), STACK_GRADE_B),
        picture(m, "HUDGRADEC", (w, 7, w + 6, h - 1), STACK_GRADE_COLOUR),
        picture(m, "HUDKIND", (w + 6, 7, w + 12, h - 1), STACK_KIND),
        picture(m, "HUDCOVERT", (w + 6, 7, w + 12, h - 1), STACK_COVERT),
        picture(m, "HUDPLAIN", (9, 10, 11, h - 1), STACK_BAR_PLAIN),
    ]
    for mark in marks:
        mark["keys"]["bitmapstyles"] = (m.STACK_BAR_BITMAP, 0)
    root["children"] += marks


# ---- The unit list buttons greyed while their list has no row chosen ----

# An action button whose display code of the same number greys it while its list has no row
# chosen: the button takes its list's panel in its fourth context byte.
GREYED_WITHOUT_ROW = (218, 442, 628, 677, 1192, 1193, 1197, 1209, 1892, 1893, 1894, 1897, 1932, 1979, 2136)


def grey_without_row(root):
    """The buttons take the panel of the layout's list: the first list kept in a panel of its
    own, or the layout's one list (a list in no panel of its own keeps its row in panel 0)."""
    lists = []

    def walk(o):
        if o.get("data") and (o.get("keys") or {}).get("defaultstyle") == 24:
            lists.append((o.get("xc") or (0, 0, 0, 0))[3])
        for c in o["children"]:
            walk(c)
    walk(root)
    own = [panel for panel in lists if panel]
    if own:
        panel = own[0]
    elif len(lists) == 1:
        panel = 0
    else:
        return

    def mark(o):
        xc = o.get("xc") or (0, 0, 0, 0)
        if o.get("action") in GREYED_WITHOUT_ROW and not o.get("data") and xc[:3] == (0, 0, 0) and xc[3] in (0, panel):
            o["data"] = o["action"]
            o["xc"] = (0, 0, 0, panel)
        for c in o["children"]:
            mark(c)
    mark(root)


HEX_PRESENCE, SET_HEX_BLOCK = 110, 0x084


def editor_block_field(m, root):
    """Beside the map editor's Block field, the selected hex's block byte that field writes."""
    kids = root["children"]
    for i, o in enumerate(list(kids)):
        if o.get("action") == SET_HEX_BLOCK and o["name"] + "NOW" not in (x["name"] for x in kids):
            x0, y0, x1, y1 = o["rect"]
            o["rect"] = (x0, y0, x0 + (x1 - x0) // 2 - 2, y1)
            now = m.shown(o["name"] + "NOW", (x0 + (x1 - x0) // 2 + 2, y0 + 1, x1, y1 - 1), HEX_PRESENCE,
                          just=m.RIGHT, length=8)
            now["keys"]["ToolTip"] = "The selected hex's block byte as it stands."
            kids.insert(i + 1, now)
        else:
            editor_block_field(m, o)


SORT_WORD = 2540


def score_sort_words(root):
    """The score list's sort buttons are captioned with the word of the column they sort by."""
    for o in root["children"]:
        if o["name"].startswith("SCOH") and o.get("udef") and o["children"]:
            label = o["children"][0]
            label.update(data=SORT_WORD, udef=o["udef"])


BY_UI_MODE = 2613
# The file panel (which loads and saves the player's settings) says what its list holds, outside
# the map editor (a context id under 10 hides its object in the interface mode of that number).
EDITOR_MODE = 0


def file_panel_kind(m, root):
    if any(o["name"] == "FILEKIND" for o in root["children"]):
        return
    root["children"].append(m.ob(m.OBNULL, "FILEKIND", 0, (16, 262, 344, 278),
                                 m.text("FILEKINDT", 4, (0, 0, 328, 16), "Your saved player settings.", 48),
                                 data=BY_UI_MODE, udef=EDITOR_MODE))


def remainder(k, layouts):
    cache = layouts["HAPCACHE"]
    for entry in cache:
        if entry[0] == "GAM_ROOT":
            game_screen_tools(k, entry[2])
        elif entry[0] == "NEWSPANEL":
            chosen_item_tools(k, entry[2])
        elif entry[0] == "OBJPANEL":
            objectives_briefing_button(k, entry[2])
    cache.append(briefing_panel(k))
    unit_marker_grades(k, layouts)
    for entry in layouts["HAPCACHE"]:
        if entry[0] == "GAMEFILE":
            file_panel_kind(k.m, entry[2])
    for n in range(1, 7):
        for entry in layouts.get("POP_SCO_H%d" % n, []):
            if isinstance(entry, tuple) and entry[0] == "POP_SCO_H%d" % n:
                score_sort_words(entry[2])
    for name in ("PRO2_1", "PRO1_LB1", "POP_PRODUCT"):
        for entry in layouts.get(name, []):
            if isinstance(entry, tuple) and entry[0] == name:
                product_units(k.m, entry[2])
    for entries in layouts.values():
        for entry in entries:
            if isinstance(entry, tuple) and len(entry) >= 3 and isinstance(entry[2], dict):
                grey_without_row(entry[2])
                editor_block_field(k.m, entry[2])


# ---- The units products are counted in ----

UNIT_SHORT, UNIT_LONG, UNIT_LONG_TOO = 208, 224, 375
PRODUCT = (0, 16, 0, 0)       # the product chosen in the production panel
ROW_PRODUCT = (0, 99, 0, 0)   # a product row's product


def product_units(m, root):
    """The production panel's net trade, its product rows' balance and the product window say the
    unit the product is counted in."""
    if not root or any(o["name"].endswith("UNIT") for o in root["children"]):
        return
    kids = {o["name"]: o for o in root["children"]}
    if root["name"] == "PRO2_1":
        x0, y0, x1, y1 = kids["PROBAL"]["rect"]
        kids["PROBAL"]["rect"] = (x0, y0, x1 - 52, y1)
        root["children"].append(m.shown("PROBALUNIT", (x1 - 48, y0, x1, y1), UNIT_LONG_TOO, xc=PRODUCT, length=16))
    elif root["name"] == "PRO1_LB1":
        x0, y0, x1, y1 = kids["PRO1LB1B"]["rect"]
        kids["PRO1LB1B"]["rect"] = (x0, y0, x1 - 28, y1)
        unit = m.shown("PRO1LB1UNIT", (x1 - 26, y0, x1, y1), UNIT_SHORT, xc=ROW_PRODUCT, length=8)
        unit["flags"] |= m.CLICK_THROUGH
        root["children"].append(unit)
    elif root["name"] == "POP_PRODUCT":
        x0, _, x1, _ = kids["PPTABL"]["rect"]
        _, _, x2, _ = kids["PPTAB"]["rect"]
        root["children"] += [m.text("PPUNITL", 4, (x0, 52, x1, 68), "Counted in", 24),
                             m.shown("PPUNIT", (x1, 52, x2, 68), UNIT_LONG, xc=PRODUCT, length=24, just=m.RIGHT)]


# ---- The cabinet's priority picked, in full ----

PRIORITY_RECORD_NAME, PRIORITY_RECORD_TEXT, FIRST_CABINET_LEVEL = 2290, 2291, 2180
IF_PICKED = 1999                  # shown while the panel of its context has a row picked
PICKED_PRIORITY = (0, 1, 0, 20)   # the row picked in the cabinet's priority list
CABINET_POPUP = "POP_CABPRI"


def cabinet_priority_picked(m, root):
    """Beside the standing requests, the priority picked in the list: its name and what it brings
    (once a row is picked); beside the close button, the word a minister's concern starts from."""
    if any(o["name"] == "CPRPICKH" for o in root["children"]):
        return
    w, h = root["rect"][2] - root["rect"][0], root["rect"][3] - root["rect"][1]
    x, y = 312, 414
    for o in root["children"]:
        if o["name"] == "CPRREQH":  # the standing requests' heading keeps to their column
            x0, y0, _, y1 = o["rect"]
            o["rect"] = (x0, y0, x - 8, y1)
    root["children"] += [
        m.text("CPRPICKH", 3, (x, y, w - 16, y + 18), "Picked", 16),
        m.ob(m.OBNULL, "CPRPICK", 0, (x, y + 24, w - 16, y + 98),
             m.shown("CPRPICKN", (0, 0, w - 16 - x, 16), PRIORITY_RECORD_NAME, xc=PICKED_PRIORITY, length=48),
             m.ob(m.OBWORDLIST_TYPE, "CPRPICKT", 23, (0, 18, w - 16 - x, 74), data=PRIORITY_RECORD_TEXT,
                  xc=PICKED_PRIORITY),
             data=IF_PICKED, xc=PICKED_PRIORITY),
        # The scale of a minister's concern starts at this word.
        m.text("CPRCALML", 4, (16, h - 28, 140, h - 12), "Least concern", 24),
        m.shown("CPRCALM", (144, h - 28, 300, h - 12), FIRST_CABINET_LEVEL, length=24),
    ]
