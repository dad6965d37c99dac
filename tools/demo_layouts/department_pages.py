"""The department pages' remaining controls: the product chain of the production panel, the
facilities to build by site group, the moving of the capital asked once more, the chosen research
project held, resumed or cancelled, the escort targets of the selection's orders, the transport
fleet's buttons greyed without a row to carry, the file chosen in the save and load pages, the
quantity of missiles offered, the defence category's words, the units panel's sort marks, the
nations by continent and the news about the nation chosen, the unit's whole cargo, the election's
portrait and the network search by address. (The selected hex's units, news, numbered products and
garrison switch are the land department's, tools/demo_layouts/land.py.)

tools/demo_layouts/code_pages.py calls code_pages(p) for the pop-ups added here and add_holders(p,
layouts, find) for the objects put on pages other modules build."""

from demo_layouts import game_screens as gs

PANEL_TECH = (0, 21, 0, 0)        # the technology chosen in the research panel
CHOSEN_PRODUCT = (0, 16, 0, 0)    # the production panel's product

# Action codes.
ACT_CHOOSE_PRODUCT = 0x812        # a product chosen: the production panel's product
ACT_CHOOSE_VALUE = 0x203          # the value chosen, kept as the slot's first value
ACT_PLACE_CLASS = 0x328           # a facility class chosen: its placement starts
ACT_BUILD_CLASS = 0x0C3
ACT_MOVE_CAPITAL = 0x28E
ACT_PROJECT_HOLD, ACT_PROJECT_RESUME, ACT_PROJECT_CANCEL = 0x0D7, 0x0D8, 0x0D9
ACT_ESCORT_TARGETS = 0x0AF

# Display codes.
PRODUCT_CHOSEN = 2066             # a group showing the production panel's product
PRODUCT_INPUTS, PRODUCT_USES = 877, 883
PRODUCT_NAME = 372                # the production panel's product, by name
BUILD_BY_SITE_GROUP, BUILD_OF_SITE_GROUP = 808, 1607
SITE_GROUP_HEAD, CLASS_ROW = "DEF2_5_LB1", "DEF2_5_LBR"
MUST_ANSWER = 1935
CHOSEN_FILE_SAVE, CHOSEN_FILE_PAGE, CHOSEN_FILE_LOAD, SAVED_DAY = 1424, 1426, 1544, 1546
WHOLE_STOCK, QUANTITY_STEPPER, OFFER_QUANTITY, IN_OFFERED_HALF = 1964, 1965, 1967, 1968
FACTORIES_WORD, RESERVES_WORD = 1848, 1849
OUTSIDE_MISSILES = 2127
IN_MISSILE_CATEGORY = 1045        # lit (state bit 3) in the missile category
TARGET_CATEGORY = 1055            # a target category of the selection: on, or greyed when none can
ESCORT_BIT = 7
WITH_PICKED_UNIT = 1969           # shown while the units panel's list has a picked row
SORT_MARKER, SORTED_BACKWARDS, SELECTION_UNLESS_BACKWARDS = 2632, 2615, 2656
TRANSPORT_MARKS = {"TRFBOARD": 2384, "TRFBOARDALL": 2385, "TRFBOARD1": 2386, "TRFBOARD2": 2387,
                   "TRFCARRY": 2388, "TRFCARRYALL": 2389, "TRFSEND1": 2390, "TRFSEND": 2391}
PORTRAIT = 1571                   # the picture of a person without a portrait of their own
SEARCHING_BY_ADDRESS = 1911
NATION_LIST, WITH_CHOSEN_ROW, NEWS_OF_REGION, CARGO_IN_FULL = 821, 867, 1057, 1191
NATION_ROW, ACT_REGION_ROW, ACT_CARGO_ROW = "STA1_LB_REGIONS", 0x32F, 0x664
SELECTED_REGION = (1, 11, 0, 0)   # the region chosen on the map or in a list

PRODUCTS = ["Grain", "Timber", "Stone", "Petroleum", "Coal", "Ore", "Alloys", "Electricity", "Consumer goods",
            "Machinery", "Military supplies"]
SITE_GROUPS = ["Facility sites", "Base sites", "Open sites", "Other"]
# The context slot where the site group chosen in the build window is kept: the group's window
# opens with it as its mode.
SITE_GROUP_SLOT = 71

PRODUCT_CHAIN, FACILITY_BUILD, FACILITY_GROUP, CAPITAL_ASK = "POP_PRODCHAIN", "POP_FACBUILD", "POP_FACGROUP", \
    "POP_CAPITALQ"
NATIONS = "POP_NATIONS"


def _button(k, name, rect, label, code, udef=0, tip=None, xc=None, data=0, flags=None):
    b = k.button(name, rect, label, tip=tip, udef=udef, xc=xc, data=data, flags=flags)
    b["action"] = code
    return b


def _opener(k, name, rect, label, opens, tip=None):
    return k.opener(name, rect, label, opens, "open_centred", tip=tip)


def _list(k, name, rect, code, action=0, row=None, header=None, xc=None):
    lb = k.list_box(name, rect, code, row=row, header=header)
    lb["action"] = action
    if xc:
        lb["xc"] = xc
    return lb


def _mark(m, name, rect, word, code, tip, udef=1):
    t = m.text(name, 4, rect, word, 2, m.CENTRED)
    t.update(data=code, udef=udef)
    t["keys"]["ToolTip"] = tip
    return t


# ---- Pop-ups ----

def product_chain(k):
    """The production panel's product: chosen here among the eleven, what it is made from and what
    is made from it."""
    m = k.m
    w, h = 440, 420
    cols, bw, bh = 4, (w - 32) // 4, 22
    members = []
    for i, name in enumerate(PRODUCTS):
        x, y = bw * (i % cols), (bh + 4) * (i // cols)
        members.append(m.radio_button("PCHP%d" % i, (x, y, x + bw - 4, y + bh), name, i))
    rows = (len(PRODUCTS) + cols - 1) // cols
    chooser = m.ob(m.OBNULL, "PCHCHOICE", 0, (16, 32, w - 16, 32 + rows * (bh + 4)), *members, flags=m.GROUP,
                   action=ACT_CHOOSE_PRODUCT, data=PRODUCT_CHOSEN)
    y = 32 + rows * (bh + 4) + 6
    half = (w - 40) // 2
    return k.popup(PRODUCT_CHAIN, (w, h), "Product chain",
                   chooser,
                   m.text("PCHNAMEL", 4, (16, y, 90, y + 16), "Product", 16),
                   m.shown("PCHNAME", (90, y, w - 16, y + 16), PRODUCT_NAME, xc=CHOSEN_PRODUCT, length=32,
                           style_index=3),
                   m.text("PCHINL", 3, (16, y + 22, 16 + half, y + 40), "Made from", 16),
                   _list(k, "PCHIN", (16, y + 42, 16 + half, h - 40), PRODUCT_INPUTS, row="PRO1_LB1"),
                   m.text("PCHOUTL", 3, (24 + half, y + 22, w - 16, y + 40), "Goes into", 16),
                   _list(k, "PCHOUT", (24 + half, y + 42, w - 16, h - 40), PRODUCT_USES, row="PRO1_LB1"))


def facility_build(k):
    """The facility classes our region can build, grouped by the site they stand on: a class picked
    is placed on the map. One group alone opens in a window of its own."""
    m = k.m
    w, h = 440, 430
    group = k.group("FBGROUP", (16, h - 96, w - 16, h - 74), None, SITE_GROUPS)
    group.update(action=ACT_CHOOSE_VALUE, xc=(0, 0, 0, SITE_GROUP_SLOT))
    for member in group["children"]:
        member["xc"] = (0, 0, 0, SITE_GROUP_SLOT)
    only = _opener(k, "FBONLY", (16, h - 66, 216, h - 44), "This group alone...", FACILITY_GROUP,
                   tip="The classes of the site group chosen above, to build at the selected hex.")
    only["xc"] = (0, 0, 0, SITE_GROUP_SLOT)
    return k.popup(FACILITY_BUILD, (w, h), "Facilities to build",
                   m.text("FBNOTE", 4, (16, 32, w - 16, 48), "By site group; a class picked is placed on the map.",
                          64),
                   _list(k, "FBLIST", (16, 52, w - 16, h - 104), BUILD_BY_SITE_GROUP, ACT_PLACE_CLASS,
                         row=CLASS_ROW, header=SITE_GROUP_HEAD),
                   group, only)


def facility_group(k):
    """The facility classes of one site group (the window's mode): a click builds one at the
    selected hex. The window fits its list, below the note and the close button."""
    m = k.m
    w = 420
    return k.popup(FACILITY_GROUP, (w, 300), "Facilities of the group",
                   m.text("FGNOTE", 4, (12, 32, w - 100, 48), "A click builds one at the selected hex.", 48),
                   _button(k, "FGCLOSE", (w - 92, 28, w - 12, 50), "Close", gs.action("close"),
                           tip="Close this window."),
                   _list(k, "FGLIST", (12, 54, w - 12, 290), BUILD_OF_SITE_GROUP, ACT_BUILD_CLASS, row=CLASS_ROW,
                         header=SITE_GROUP_HEAD),
                   close=False)


def capital_question(k):
    """Moving the capital is asked once more, and nothing else takes input until it is answered."""
    m = k.m
    w, h = 360, 130
    return k.popup(CAPITAL_ASK, (w, h), "Move the capital",
                   m.ob(m.OBNULL, "CAPQMODAL", 0, (0, 0, 4, 4), data=MUST_ANSWER),
                   m.text("CAPQTEXT", 4, (16, 36, w - 16, 52), "Move the capital to the selected hex?", 48),
                   m.text("CAPQNOTE", 4, (16, 56, w - 16, 72), "Close keeps it where it stands.", 48),
                   _button(k, "CAPQYES", (16, h - 32, 160, h - 8), "Move it", ACT_MOVE_CAPITAL,
                           tip="The capital moves to the selected hex."))


def nations(k):
    """Every nation by continent: a click chooses the one the state and intelligence pages show."""
    m = k.m
    w, h = 440, 360
    chosen = m.ob(m.OBNULL, "NATCHOSEN", 0, (16, h - 62, w - 16, h - 40),
                  m.text("NATCHOSENT", 4, (0, 2, w - 32, 18), "The state and intelligence pages show the nation "
                         "chosen.", 64), data=WITH_CHOSEN_ROW)
    return k.popup(NATIONS, (w, h), "Nations",
                   _list(k, "NATLIST", (16, 34, w - 16, h - 68), NATION_LIST, ACT_REGION_ROW, row=NATION_ROW),
                   chosen)


def code_pages(p):
    k = p.k
    p.add(NATIONS, "Every nation by continent; a click chooses the nation the pages show.", nations(k))
    p.add(PRODUCT_CHAIN, "The product chain: a product chosen, what it is made from and what goes into it.",
          product_chain(k))
    p.add(FACILITY_BUILD, "The facility classes our region can build by site group; one picked is placed on the "
          "map, and one group opens alone.", facility_build(k))
    p.add(FACILITY_GROUP, "The facility classes of one site group, built at the selected hex.", facility_group(k))
    p.add(CAPITAL_ASK, "The capital's move asked once more before it is made.", capital_question(k))


# ---- Objects on others' pages ----

def _find(root, name):
    found = gs.find(root, name)
    assert found, name
    return found


def _page(layouts, file_name, name):
    return next(entry[2] for entry in layouts[file_name] if entry[0] == name)


def add_holders(p, layouts, find):
    m, k = p.m, p.k
    w = gs.PAGE_W
    # Production: the product chain beside the automation switches.
    find(layouts, "PRO2_2")["children"].append(
        _opener(k, "PROCHAIN", (344, 40, 412, 62), "Chain...", PRODUCT_CHAIN,
                tip="What the chosen product is made from and what is made from it."))
    # Research: the chosen technology's project held, resumed or cancelled.
    tech = find(layouts, "POP_RES")
    x0 = 16 + 176
    tech["children"] += [
        _button(k, "RESPOPHOLD", (x0, tech["rect"][3] - 32, x0 + 96, tech["rect"][3] - 8), "Hold",
                ACT_PROJECT_HOLD, xc=PANEL_TECH, tip="Our research of the technology waits."),
        _button(k, "RESPOPGO", (x0 + 100, tech["rect"][3] - 32, x0 + 196, tech["rect"][3] - 8), "Resume",
                ACT_PROJECT_RESUME, xc=PANEL_TECH, tip="Our research of the technology goes on."),
        _button(k, "RESPOPDROP", (x0 + 200, tech["rect"][3] - 32, x0 + 296, tech["rect"][3] - 8), "Cancel",
                ACT_PROJECT_CANCEL, xc=PANEL_TECH, tip="The technology leaves our research list.")]
    # The order settings: escorts among the targets the selection engages.
    settings = find(layouts, "POP_ORDSET")
    cats = [_find(settings, "OSCAT%d" % i) for i in range(4)]
    x1 = cats[-1]["rect"][2]
    step = (x1 - cats[0]["rect"][0] + 4) // 5
    for i, c in enumerate(cats):
        y0, y1 = c["rect"][1], c["rect"][3]
        c["rect"] = (cats[0]["rect"][0] + step * i, y0, cats[0]["rect"][0] + step * i + step - 4, y1)
        c["children"][0]["rect"] = (0, c["children"][0]["rect"][1], step - 4, c["children"][0]["rect"][3])
    x = cats[0]["rect"][0] + step * 4
    settings["children"].append(k.toggle("OSCAT%d" % ESCORT_BIT, (x, y0, x + step - 4, y1), "Escorts", None,
                                         udef=ESCORT_BIT, data=TARGET_CATEGORY,
                                         tip="The selected units engage escorts."))
    settings["children"][-1]["action"] = ACT_ESCORT_TARGETS
    # The transport fleet's buttons greyed while nothing is chosen to carry.
    transport = find(layouts, "POP_TRANSP")
    for name, code in TRANSPORT_MARKS.items():
        _find(transport, name)["data"] = code
    # The units page: the forces list's sort marker and the details of a picked unit.
    units = find(layouts, "UNI2_1")
    forces = _find(units, "UNIFORCES")
    fx0, fy0, fx1, fy1 = forces["rect"]
    forces["rect"] = (fx0, fy0, fx1 - 22, fy1)
    units["children"] += [
        p.picture("UNISORTMARK", (fx1 - 18, fy0, fx1, fy0 + 18), SORT_MARKER),
        _mark(m, "UNISORTBACK", (fx1 - 18, fy0 + 22, fx1, fy0 + 38), "v", SORTED_BACKWARDS,
              "The selection's units are listed last first."),
        _mark(m, "UNISORTSEL", (fx1 - 18, fy0 + 42, fx1, fy0 + 58), "*", SELECTION_UNLESS_BACKWARDS,
              "Units are selected."),
        _mark(m, "UNIPICKED", (fx1 - 18, fy0 + 62, fx1, fy0 + 78), ">", WITH_PICKED_UNIT,
              "A unit is picked in the list: Unit details shows it.", udef=0)]
    # The save page: the file chosen and the day of the last save; the load page: the file chosen.
    save = _page(layouts, "ESCMENU", "ESC_B2")
    _find(save, "ESCSAVENAME")["data"] = CHOSEN_FILE_SAVE
    save["children"] += [
        m.text("ESCCHOSENL", 4, (260, 136, 370, 152), "Chosen", 16),
        m.shown("ESCCHOSEN", (260, 154, 370, 170), CHOSEN_FILE_PAGE, length=99),
        m.text("ESCSAVEDAYL", 4, (260, 180, 370, 196), "Last saved, day", 16),
        m.shown("ESCSAVEDAY", (260, 198, 370, 214), SAVED_DAY, length=12)]
    load = _page(layouts, "LOB_LOAD", "LOB_LOAD")
    load["children"] += [m.text("LOADCHOSENL", 4, (20, 364, 100, 380), "Chosen", 16),
                         m.shown("LOADCHOSEN", (100, 364, 480, 380), CHOSEN_FILE_LOAD, length=99)]
    # The offer editor's units page: missiles are offered in a number, or the whole stock.
    offer = p.page("POP_DIP_A3")
    whole = _find(offer, "POP_DIP_A3WHOLE")
    whole["data"] = WHOLE_STOCK
    whole["children"][0]["keys"]["teText"] = "Whole stock"
    whole["keys"]["ToolTip"] = "Every missile of the kind is offered."
    moved = [c for c in offer["children"] if c["name"] in ("POP_DIP_A3QL", "POP_DIP_A3Q", "POP_DIP_A3QD",
                                                             "POP_DIP_A3QU")]
    offer["children"] = [c for c in offer["children"] if c not in moved]
    bx0, by0 = 8, 76
    for c in moved:
        r = c["rect"]
        c["rect"] = (r[0] - bx0, r[1] - by0, r[2] - bx0, r[3] - by0)
        if c["name"] == "POP_DIP_A3Q":
            c["data"] = OFFER_QUANTITY
        if c["name"] == "POP_DIP_A3QL":
            c["keys"]["teText"] = "Missiles of each"
    offer["children"] += [m.ob(m.OBNULL, "POP_DIP_A3QBOX", 0, (bx0, by0, 284, 98), *moved, data=QUANTITY_STEPPER),
                          dict(m.text("POP_DIP_A3FROM", 4, (168, 50, 330, 68), "From our stock", 24),
                               data=IN_OFFERED_HALF)]
    # The defence facilities by theatre: the words of the chosen forces; the movement filter's list
    # only outside the missile category, whose missiles have no movement.
    deffac = find(layouts, "POP_DEFFAC")
    title = _find(deffac, "DEFFACTL")
    title["rect"] = (16, 32, 140, 50)
    deffac["children"] += [
        m.shown("DEFFACWF", (140, 32, 280, 50), FACTORIES_WORD, length=32, style_index=3),
        m.shown("DEFFACWR", (284, 32, 424, 50), RESERVES_WORD, length=32, just=m.RIGHT),
    ]
    label = _find(deffac, "DEFFACML")
    movement = _find(deffac, "DEFFACMV")
    deffac["children"] = [c for c in deffac["children"] if c not in (label, movement)]
    gx0, gy0 = 16, label["rect"][1]
    for c in (label, movement):
        r = c["rect"]
        c["rect"] = (r[0] - gx0, r[1] - gy0, r[2] - gx0, r[3] - gy0)
    deffac["children"].append(m.ob(m.OBNULL, "DEFFACMBOX", 0, (gx0, gy0, 424, movement["rect"][3] + gy0), label,
                                   movement, data=OUTSIDE_MISSILES))
    # The missile designs: the category's mark lit in the missile category.
    mis = find(layouts, "POP_DEFMIS")
    used = _find(mis, "DEFMISUL")
    used["rect"] = (16, 206, 260, 224)
    mis["children"].append(dict(m.text("DEFMISLIT", 4, (264, 206, 424, 224), "Missile category", 24, m.RIGHT),
                                data=IN_MISSILE_CATEGORY))
    # The election lost: the face of the one the people chose.
    elect = find(layouts, "POP_ELECT")
    words = _find(elect, "POP_ELECTTEXT")
    x0, y0, x1, y1 = words["rect"]
    words["rect"] = (x0 + 80, y0, x1, y1)
    elect["children"].append(p.picture("POP_ELECTFACE", (x0, y0, x0 + 72, y0 + 72), PORTRAIT))
    # The network lobby: the search asks the typed address.
    net = _page(layouts, "LOB_NET", "LOB_NET")
    found = _find(net, "NETHOSTSLABEL")
    fx0, fy0, fx1, fy1 = found["rect"]
    found["rect"] = (fx0, fy0, fx0 + 240, fy1)
    net["children"].append(dict(m.text("NETBYADDR", 4, (fx0 + 244, fy0, fx1, fy1), "Asking the address typed", 32,
                                       m.RIGHT), data=SEARCHING_BY_ADDRESS))
    # Intelligence: the news about the nation chosen, and the opener of the nations.
    intel = find(layouts, "OPS2_2")
    intel["children"] += [
        _opener(k, "OPSNATIONS", (248, 210, w - 8, 234), "Nations...", NATIONS,
                tip="Every nation by continent: a click chooses one."),
        m.text("OPSNEWSL", 3, (8, 312, w - 8, 330), "News about the nation chosen", 32),
        _list(k, "OPSNEWS", (8, 332, w - 8, 396), NEWS_OF_REGION, xc=SELECTED_REGION)]
    # The unit in full: the missiles it carries, and everything aboard with its supplies.
    info = find(layouts, "POP_UNITINFO")
    sheet = _find(info, "UNIINFSHEET")
    missiles = _find(sheet, "UNIINFCARGOLIST")
    heading = _find(sheet, "UNIINFCARGOLL")
    mx0, my0, mx1, my1 = missiles["rect"]
    hx0, hy0, hx1, hy1 = heading["rect"]
    half = (mx1 - mx0 - 4) // 2
    missiles["rect"] = (mx0, my0, mx0 + half, my1)
    heading["rect"] = (hx0, hy0, mx0 + half, hy1)
    heading["keys"]["teText"] = "Missiles aboard (double-click: show)"
    sheet["children"] += [m.text("UNIINFALLL", 4, (mx0 + half + 4, hy0, hx1, hy1), "All aboard", 16),
                          _list(k, "UNIINFALL", (mx0 + half + 4, my0, mx1, my1), CARGO_IN_FULL, ACT_CARGO_ROW,
                                xc=missiles.get("xc"))]
