"""The research department's own layouts beyond its two department pages: the technology pop-up,
the research programmes (their pop-up, the chooser and the page of each), the chosen project's
panel on the spending page and the rows of the technology and project lists.

The programmes are four technologies of the demo's data (PROGRAMME_TECHS of
tools/demo_data/tables.py): the programme page of each shows the
technology by its number (the chooser's value) and queues it.

tools/demo_layouts/game_screens.py takes the pop-ups from here (popups), code_pages.py the rows and
programme pages (add_code_pages) and the holders on the research pages (add_holders)."""

from demo_layouts import economy
from demo_layouts import game_screens as gs

W = gs.PAGE_W - 16
ROW_W = 396

# Context operands (region, value, hex, slot).
PANEL_TECH = (0, 21, 0, 0)        # the technology chosen in the research panel
PROGRAMME = (0, 27, 0, 0)         # the programme chosen (its technology's number)
ID_FROM_MODE = (0, 99, 0, 0)      # a list row: the row's id

ACTIONS = {
    "queue_tech": 0xA27, "prerequisite": 0x1A4, "open_centred": 0x00C,
    # A technology list's row double-clicked, or its choice changed: the research panel's technology.
    "tech_by_list": 0x8DA, "tech_by_list_b": 0x8DB, "tech_by_change": 0x8DC, "tech_by_row": 0x9C8,
    "tech_by_value": 0x9C9,
    # A programme's name double-clicked: its technology's pop-up at the pointer.
    "tech_popup": 0x98E,
    # The programme chooser: the choice kept.
    "programme_choice": 0xA7A,
    "project_hold": 0x2F7,
    # A design row double-clicked: the design in the unit pop-up.
    "design_popup": 0x217,
    # A design queued for research (not on the technology tab: a design).
    "queue_design": 0x9DC,
    # A design built at every base clicked while the toggle is on.
    "build_at_bases": 0xA33,
    # A unit design row double-clicked: its design in the unit pop-up.
    "class_row_popup": 0x69C,
    # A missile design row double-clicked: the design in the missile pop-up.
    "missile_row_popup": 0x6F2,
    # A unit row double-clicked: the map on the unit, its design in the unit pop-up (a covert
    # unit's design stays hidden on the hex's list); on the reserve's list a click chooses the row.
    "unit_row_popup": 0x235, "carried_row_popup": 0x3D0, "hex_row_popup": 0x69D, "reserve_row": 0x446,
    # The lists read again.
    "refresh": 0x208,
    # The map editor: the selected hex's link kind a step down (obUdef 0) or up.
    "link_step": 0x2B1,
}

# Display codes.
TECH_NAME, TECH_YEAR, TECH_COST, TECH_SIZE, TECH_PREREQUISITE, TECH_STATUS = 416, 417, 418, 419, 420, 421
TECH_DESCRIPTION, TECH_DAYS, TECH_DAYS_AT_PACE = 426, 459, 460
TECH_OPINION_PUBLIC, TECH_OPINION_MILITARY, TECH_EFFECT, PREREQUISITE_MISSING = 1639, 1640, 1641, 1661
TECH_LABEL, TECH_MARK, KNOWN_SELECTED, KNOWN_SHOWN, UNKNOWN_UNQUEUED = 2312, 490, 2446, 2601, 2599
NOT_QUEUED, PREREQUISITE_OF_ROW, LAST_CHOSEN, TECH_NOT_TRADED = 2524, 2504, 2521, 2046
TECH_SUCCESSORS, TECH_TREE, TECH_LEADS_TO = 2266, 2267, 2505
PROJECT_COST_LEFT, PROJECT_DAYS_AT_PACE, PROJECT_SIZE, PROJECT_MARKED = 483, 485, 486, 487
PROJECT_PREREQUISITE, PROJECT_PROGRESS, PROJECT_READY, PROJECT_STATE, PROJECT_EFFECT = 488, 752, 757, 759, 1658
PROJECT_OPINION_PUBLIC, PROJECT_OPINION_MILITARY = 1801, 1802
PROJECT_NAME, PROJECT_STATUS, PROJECT_DAYS_LEFT = 214, 508, 484
IF_PANEL_TECH, LEVEL_FRACTION, NO_ID_SHOWN = 626, 412, 1907
PROGRAMME_CHOOSER, PROGRAMME_PAGE = 2682, 2683
DESIGN_NAME, DESIGN_YEAR, DESIGN_PRICE, KIND_WORD, GROUP_COUNT = 424, 1757, 1759, 555, 892
DESIGN_HEAD, DESIGN_ROW = "DEF2_5_LB0", "DEF2_5_R"
ALL_DESIGNS, CLASS_NAME, CLASS_OURS, DESIGN_UNDER_RESEARCH, DESIGN_LACKS_TECH = 502, 33, 740, 1908, 1731
IF_PANEL_DESIGN, DESIGN_TECHS = 627, 1769
CLASS_RESEARCHABLE = 2604
PROJECT_YEAR, PROJECT_NOT_TRADED, ACTIVE_OF_DESIGN, BUILD_AT_BASES_MARK, TECH_CATEGORY_PICTURE = 482, 2045, 34, 2471, 206
# The marks of a technology: either of the research pages' marks (2376), the mark alone (2375), the
# third mark (2354), an effect of the special kind (2370) and that effect without the third mark (2374).
TECH_MARK_ICONS = [(2376, "Marked", "The technology carries one of the research pages' marks."),
                   (2375, "Plain", "Marked, with no third mark and no special effect."),
                   (2354, "Third", "The technology carries the third mark."),
                   (2370, "Special", "One of its effects is of the special kind."),
                   (2374, "Special only", "An effect of the special kind, without the third mark.")]
DESIGN_RESEARCH_ROW = "DESRES_R"
RESEARCHABLE_TECHS, TECH_FIELD_WORD = 605, 415
TRAINING_NAME, TRAINING_FEE, TRAINING_DAYS, TRAINING_TEXT = 522, 517, 518, 516
FIELD_HEAD = "RES_FIELD_H"
# The training programmes the training pop-up lists (the demo's first rows: the units' own courses).
TRAINING_ROWS = range(1, 9)

# The programmes: (technology number, chooser word, page name, title). The chooser's values are
# the numbers the programme page code knows.
PROGRAMMES = [(21, "Space", "POP_SPACE", "Space programme"), (56, "Atomic", "POP_ATOM", "Atomic programme"),
              (58, "Network", "POP_INTERNET", "Network programme"),
              (59, "Planetary", "POP_MARS", "Planetary programme")]



def act(name):
    return ACTIONS[name]


def label(m, name, rect, words, length=32):
    return m.text(name, 4, rect, words, length)


def button(k, name, rect, words, what, udef=0, xc=None, tip=None, data=0):
    b = k.button(name, rect, words, None, udef, tip, xc, data=data)
    b["action"] = act(what)
    return b


def figures(m, prefix, x, y, w, rows, xc, split=None, step=18):
    """Rows of (label, code[, fmt, udef]) under one another, each value beside its label."""
    cut = split or w // 2
    kids = []
    for i, row in enumerate(rows):
        words, code = row[0], row[1]
        fmt = row[2] if len(row) > 2 else 0
        udef = row[3] if len(row) > 3 else 0
        top = y + step * i
        kids += [label(m, "%sL%d" % (prefix, i), (x, top, x + cut, top + 16), words),
                 m.shown("%s%d" % (prefix, i), (x + cut, top, x + w, top + 16), code, udef=udef, xc=xc, fmt=fmt,
                         length=48)]
    return kids


def note(m, name, rect, words, code, xc=None, udef=0):
    """A fixed text that its display code shows or hides."""
    t = m.text(name, 4, rect, words, 64)
    t.update(data=code, xc=xc, udef=udef)
    return t


def gauge(m, name, rect, code, xc):
    """A bar that shows a figure out of its range; nothing to drag."""
    g = m.slider(name, 12, rect, m.SL_GAUGE | m.SL_FULL)
    g.update(data=code, xc=xc)
    return g


def flag_box(k, name, rect, words, code, tip):
    """A check box that its display code lights; a click changes nothing."""
    b = k.button(name, rect, words, None, flags=k.m.CHECK_BOX, tip=tip, data=code)
    b["xc"] = PANEL_TECH
    return b


def tech_list(k, name, rect, code, what, row):
    lb = k.list_box(name, rect, code, row=row)
    lb["action"] = act(what)
    return lb


# ---- The technology pop-up ----

def technology_popup(k):
    """The chosen technology: its figures, what the public and the military think of it, its
    effects and prerequisites (each shown by a click, with whether we know it), the technologies it
    needs first and those it leads to (a double click shows one), its project in our research
    list, and its research button (shown while it is neither known nor queued)."""
    m = k.m
    w, h = 640, 470
    left = 300
    kids = figures(m, "PRESV", 16, 34, left - 16, [
        ("Name", TECH_NAME), ("Year", TECH_YEAR), ("Cost", TECH_COST, 21), ("Size", TECH_SIZE),
        ("Status", TECH_STATUS), ("Days", TECH_DAYS, 26), ("Days at our pace", TECH_DAYS_AT_PACE, 26),
        ("Public opinion", TECH_OPINION_PUBLIC), ("Among the military", TECH_OPINION_MILITARY)], PANEL_TECH,
        split=130)
    # The technology's field: a picture whose tip names it, at the name's right.
    kids[1]["rect"] = (16 + 130, 34, left - 20, 50)
    kids.append(m.ob(m.OBDDBITMAP, "PRESCAT", 40, (left - 18, 35, left - 2, 49), data=TECH_CATEGORY_PICTURE,
                     xc=PANEL_TECH))
    y = 34 + 18 * 9 + 2
    kids += [m.shown("PRESE%d" % i, (16, y + 18 * i, left, y + 18 * i + 16), TECH_EFFECT, udef=i, xc=PANEL_TECH,
                     length=64) for i in range(2)]
    y += 40
    for n in range(2):
        top = y + 22 * n
        kids += [label(m, "PRESPL%d" % n, (16, top, 120, top + 16), ("First", "Second")[n] + " needed"),
                 # A word list: the name is its text, lit while we do not know it.
                 m.ob(m.OBWORDLIST_TYPE, "PRESPV%d" % n, 23, (120, top, left - 62, top + 18), data=TECH_PREREQUISITE,
                      udef=n, xc=PANEL_TECH),
                 button(k, "PRESPB%d" % n, (left - 56, top - 2, left, top + 18), "Show", "prerequisite", udef=n,
                        xc=PANEL_TECH, tip="Show this prerequisite.")]
    y += 46
    kids += [note(m, "PRESMISS", (16, y, left, y + 16), "A prerequisite is still to be researched.",
                  PREREQUISITE_MISSING, xc=PANEL_TECH),
             note(m, "PRESTRADE", (16, y + 18, 150, y + 34), "Not offered in trade.", TECH_NOT_TRADED,
                  xc=PANEL_TECH),
             note(m, "PRESMARK", (156, y + 18, left, y + 34), "A key technology.", TECH_MARK, xc=PANEL_TECH)]
    # Its marks, each shown while it holds; the two plain marks share a place (never both shown).
    x = 16
    for i, (code, words, tip) in enumerate(TECH_MARK_ICONS):
        w_mark = 8 + 6 * len(words)
        mark = note(m, "PRESK%d" % i, (x, y + 38, x + w_mark, y + 54), words, code, xc=PANEL_TECH)
        mark["keys"]["ToolTip"] = tip
        kids.append(mark)
        x += w_mark + 2
    assert x <= left + 2, "the technology's marks run past its column"
    # The description is a word list: it wraps its text.
    kids.append(m.ob(m.OBWORDLIST_TYPE, "PRESDESC", 23, (16, y + 58, left, h - 44), data=TECH_DESCRIPTION,
                     xc=PANEL_TECH))
    # The right column: the technologies around it, then its project.
    x0, x1 = left + 16, w - 16
    kids += [label(m, "PRESNEEDL", (x0, 34, x1, 50), "It needs first (double-click to show)", 48),
             tech_list(k, "PRESNEED", (x0, 52, x1, 128), TECH_TREE, "tech_by_list_b", "RES_TREE_R"),
             label(m, "PRESNEXTL", (x0, 134, x1, 150), "It leads to (double-click to show)", 48),
             tech_list(k, "PRESNEXT", (x0, 152, x1, 228), TECH_SUCCESSORS, "tech_by_list", "RES_TREE_R"),
             m.text("PRESPROJT", 3, (x0, 236, x1, 254), "Its research", 32),
             note(m, "PRESNOPROJ", (x0, 256, x1, 272), "Not in our research list.", NOT_QUEUED, xc=PANEL_TECH),
             gauge(m, "PRESPROG", (x0, 258, x1, 270), PROJECT_PROGRESS, PANEL_TECH)]
    kids += figures(m, "PRESJ", x0, 276, x1 - x0, [
        ("Days left at our pace", PROJECT_DAYS_AT_PACE, 26), ("Cost still to pay", PROJECT_COST_LEFT, 21),
        ("Size", PROJECT_SIZE), ("Public opinion", PROJECT_OPINION_PUBLIC),
        ("Among the military", PROJECT_OPINION_MILITARY)], PANEL_TECH, split=150)
    y = 276 + 18 * 5
    kids += [m.shown("PRESJE", (x0, y, x1, y + 16), PROJECT_EFFECT, xc=PANEL_TECH, length=64),
             note(m, "PRESJREADY", (x0, y + 18, x0 + 180, y + 34), "Every prerequisite is known.", PROJECT_READY,
                  xc=PANEL_TECH),
             note(m, "PRESJNOTRADE", (x0 + 184, y + 18, x1, y + 34), "Not traded.", PROJECT_NOT_TRADED,
                  xc=PANEL_TECH),
             flag_box(k, "PRESJPRIO", (x0, y + 38, x0 + 150, y + 58), "Ministry's priority", PROJECT_MARKED,
                      "Lit while the ministry holds this research a priority."),
             flag_box(k, "PRESKNOWN", (x0 + 158, y + 38, x1, y + 58), "We know it", KNOWN_SELECTED,
                      "Lit once we know the technology."),
             # Shown while the technology is neither known nor in the research list.
             button(k, "RESPOPQUEUE", (16, h - 32, 176, h - 8), "Research it", "queue_tech", xc=PANEL_TECH,
                    data=UNKNOWN_UNQUEUED, tip="Add the technology to our research list.")]
    return k.popup("POP_RES", (w, h), "Technology", *kids)


# ---- The programmes ----

def programmes_popup(k):
    """The research programmes: the chooser and the chosen programme's page."""
    m = k.m
    w, h = 460, 300
    chooser = k.group("PROGCHOICE", (16, 34, w - 16, 58), None, [words for _, words, _, _ in PROGRAMMES])
    for member, (number, _, _, _) in zip(chooser["children"], PROGRAMMES):
        member["udef"] = number
    chooser.update(action=act("programme_choice"), data=PROGRAMME_CHOOSER, udef=gs.NO_ID)
    holder = m.ob(m.OBNULL, "PROGPAGE", 0, (16, 64, w - 16, 256), data=PROGRAMME_PAGE)
    return k.popup("POP_PROG", (w, h), "Research programmes", chooser, holder)


def programme_pages(p):
    """The page of each programme, shown in the chooser's holder: its technology's figures and
    description, and its research button."""
    m, k = p.m, p.k
    w, h = 428, 192
    for number, _, name, title in PROGRAMMES:
        prefix = name[4:7]
        # The programme's technology by name; a double click shows it in the technology pop-up.
        shown_name = m.shown(name + "N", (8, 22, w - 8, 38), TECH_NAME, xc=PROGRAMME, length=48)
        shown_name.update(action=act("tech_popup"), udef=number, flags=m.NOTIFY | m.HOVER,
                          keys=dict(shown_name["keys"], ToolTip="Double-click for the technology in full."))
        kids = [shown_name]
        kids += figures(m, "PG%sF" % prefix, 8, 40, w // 2 - 12, [
            ("Year", TECH_YEAR), ("Cost", TECH_COST, 21), ("Days", TECH_DAYS, 26)], PROGRAMME, split=60)
        kids += figures(m, "PG%sG" % prefix, w // 2, 40, w // 2 - 8, [
            ("Status", TECH_STATUS), ("At our pace", TECH_DAYS_AT_PACE, 26)], PROGRAMME, split=90)
        # Pressed, the programme's technology becomes the chosen one of the research pages.
        follow = k.group(name + "C", (176, 164, w - 8, 186), None, ["Choose for the research pages"])
        follow.update(action=act("tech_by_change"), xc=PROGRAMME, udef=gs.NO_ID)
        follow["keys"]["ToolTip"] = "The spending page's chosen project and the technology pop-up show it."
        kids += [m.ob(m.OBWORDLIST_TYPE, name + "D", 23, (8, 98, w - 8, 142), data=TECH_DESCRIPTION, xc=PROGRAMME),
                 note(m, name + "M", (8, 144, w - 8, 160), "A prerequisite is still to be researched.",
                      PREREQUISITE_MISSING, xc=PROGRAMME),
                 button(k, name + "Q", (8, 164, 168, 186), "Research it", "queue_tech", xc=PROGRAMME,
                        data=UNKNOWN_UNQUEUED, tip="Add the programme to our research list."),
                 follow]
        p.sub(name, "The %s: its technology, cost, time and research button." % title.lower(), (w, h), title, *kids)


def level_gauge(m, page):
    """The technology level page's bar of the way to the next whole level (its tip the share)."""
    if page != "B":
        return []
    g = gauge(m, "RS1BNEXT", (W // 2 + 8, 66, W - 16, 78), LEVEL_FRACTION, None)
    return [label(m, "RS1BNEXTL", (8, 62, W // 2, 78), "Towards the next level"), g]


# ---- Rows ----

def add_code_pages(p):
    m, k = p.m, p.k
    programme_pages(p)
    mail_hint(p)
    design_rows(p)
    design_research_row(p)
    p.header_row(FIELD_HEAD, "A field heading of the technologies by field: the field and its technologies; a "
                 "click opens or closes it.",
                 m.shown("RESFIELDW", (6, 2, 260, 18), TECH_FIELD_WORD, xc=ID_FROM_MODE, length=32),
                 m.shown("RESFIELDN", (260, 2, ROW_W - 6, 18), GROUP_COUNT, xc=ID_FROM_MODE, just=m.RIGHT,
                         length=8))
    # A technology of the pop-up's lists: its name, year, whether we know it, what it needs first
    # and, while we neither know nor research it, its research button.
    p.row("RES_TREE_R", "A row of the technology pop-up's lists: the technology, its year, whether we know it, "
          "its first prerequisite and its research button.",
          m.shown("RESTREEN", (4, 2, 150, 18), TECH_LABEL, xc=ID_FROM_MODE, length=32),
          m.shown("RESTREEY", (150, 2, 190, 18), TECH_YEAR, xc=ID_FROM_MODE, just=m.RIGHT),
          note(m, "RESTREEK", (196, 2, 236, 18), "known", KNOWN_SHOWN, xc=ID_FROM_MODE),
          m.shown("RESTREEP", (240, 2, 320, 18), PREREQUISITE_OF_ROW, xc=ID_FROM_MODE, length=32),
          button(k, "RESTREEQ", (324, 1, ROW_W - 2, 19), "Research", "queue_tech", xc=ID_FROM_MODE,
                 data=UNKNOWN_UNQUEUED, tip="Add it to our research list."))


def fielded(m, name, rect):
    """How many units of the row's design we field, in brackets after its name."""
    o = m.shown(name, rect, ACTIVE_OF_DESIGN, just=m.RIGHT, length=8)
    o["keys"]["ToolTip"] = "How many units of this design we field."
    return o


def design_list(k, name, rect, code):
    """A list of designs grouped by their kind (its code names the heading DESIGN_HEAD); a double
    click on a design shows it in the unit pop-up."""
    lb = k.list_box(name, rect, code, row=DESIGN_ROW)
    lb["action"] = act("design_popup")
    return lb


def design_rows(p):
    m = p.m
    # The group heading the build list's code asks for by name: the kind and how many designs.
    p.header_row(DESIGN_HEAD, "A kind heading of the defence panel's design list: the kind and its designs; a "
                 "click opens or closes it.",
                 m.shown("DEF25LB0K", (6, 2, 260, 18), KIND_WORD, xc=ID_FROM_MODE, length=32),
                 m.shown("DEF25LB0N", (260, 2, ROW_W - 6, 18), GROUP_COUNT, xc=ID_FROM_MODE, just=m.RIGHT,
                         length=8))
    k = p.k
    # The build-at-bases switch of the design: marked while we may not build it, lit while the map
    # builds it at every base clicked.
    bases = k.toggle("DEF25RB", (ROW_W - 52, 1, ROW_W - 2, 19), "Bases", None,
                     tip="Build this design at every base clicked on the map (shown dim while we may not).",
                     data=BUILD_AT_BASES_MARK, xc=ID_FROM_MODE)
    bases["action"] = act("build_at_bases")
    p.row(DESIGN_ROW, "A design of the defence panel's design list: its name, how many we field, its year and price, "
          "and its build-at-bases switch.",
          m.shown("DEF25RN", (16, 2, 190, 18), DESIGN_NAME, xc=ID_FROM_MODE, length=32),
          fielded(m, "DEF25RA", (190, 2, 226, 18)),
          m.shown("DEF25RY", (226, 2, 266, 18), DESIGN_YEAR, xc=ID_FROM_MODE, just=m.RIGHT),
          m.shown("DEF25RP", (266, 2, ROW_W - 56, 18), DESIGN_PRICE, xc=ID_FROM_MODE, fmt=21, just=m.RIGHT),
          bases)


def design_research_row(p):
    m, k = p.m, p.k
    # A design project is found by the row's id as a class (obUdef 1: a design, not a Tech).
    under_research = note(m, "DESRESRR", (236, 2, 340, 18), "researching", DESIGN_UNDER_RESEARCH, xc=ID_FROM_MODE,
                          udef=1)
    lacking = note(m, "DESRESRL", (236, 2, 340, 18), "needs a technology", DESIGN_LACKS_TECH, xc=ID_FROM_MODE)
    p.row(DESIGN_RESEARCH_ROW, "A design of the unit designs pop-up: its name, year, whether we have it, research "
          "it or lack a technology for it, and its research button.",
          m.shown("DESRESRN", (4, 2, 118, 18), CLASS_NAME, xc=ID_FROM_MODE, length=32),
          fielded(m, "DESRESRA", (118, 2, 150, 18)),
          m.shown("DESRESRY", (150, 2, 190, 18), DESIGN_YEAR, xc=ID_FROM_MODE, just=m.RIGHT),
          note(m, "DESRESRO", (196, 2, 232, 18), "yes", CLASS_OURS, xc=ID_FROM_MODE),
          lacking, under_research,
          button(k, "DESRESRQ", (344, 1, ROW_W - 2, 19), "Research", "queue_design", xc=ID_FROM_MODE,
                 data=CLASS_RESEARCHABLE, tip="Research this design (shown while we may)."))


def chosen_project(k, y):
    """The spending page's panel of the chosen technology's project: its progress, state, days
    and cost left, and the openers of the technology and the programmes."""
    m = k.m
    w = gs.PAGE_W
    kids = [m.shown("RESCHN", (0, 0, 160, 16), TECH_NAME, xc=PANEL_TECH, length=32),
            m.shown("RESCHY", (160, 0, 198, 16), PROJECT_YEAR, xc=PANEL_TECH, just=m.RIGHT, length=8),
            gauge(m, "RESCHG", (204, 3, w - 16, 13), PROJECT_PROGRESS, PANEL_TECH),
            note(m, "RESCHNQ", (204, 0, w - 16, 16), "not in our research list", NOT_QUEUED, xc=PANEL_TECH),
            label(m, "RESCHDL", (0, 18, 110, 34), "Days at our pace"),
            m.shown("RESCHD", (110, 18, 196, 34), PROJECT_DAYS_AT_PACE, xc=PANEL_TECH, fmt=26, just=m.RIGHT),
            label(m, "RESCHCL", (214, 18, 300, 34), "Cost left"),
            m.shown("RESCHC", (300, 18, w - 16, 34), PROJECT_COST_LEFT, xc=PANEL_TECH, fmt=21, just=m.RIGHT),
            label(m, "RESCHSL", (0, 36, 110, 52), "Size"),
            m.shown("RESCHS", (110, 36, 196, 52), PROJECT_SIZE, xc=PANEL_TECH, just=m.RIGHT),
            # What the project waits for (lit while we do not know it), and whether it is held.
            label(m, "RESCHWL", (214, 36, 252, 52), "Needs"),
            m.ob(m.OBWORDLIST_TYPE, "RESCHW", 23, (252, 34, w - 70, 52), data=PROJECT_PREREQUISITE, xc=PANEL_TECH),
            note(m, "RESCHH", (w - 66, 36, w - 16, 52), "held", PROJECT_STATE, xc=PANEL_TECH, udef=1)]
    # Shown while a technology is chosen.
    return m.ob(m.OBNULL, "RESCHOSEN", 0, (8, y, w - 8, y + 52), *kids, data=IF_PANEL_TECH)


def add_holders(p, layouts, find):
    """The research pages' panels: the chosen project and the programme opener on the spending
    page; the research minister's last pick and the mark of the chosen technology on the
    technologies page."""
    m, k = p.m, p.k
    w = gs.PAGE_W
    wire(p, layouts, find)
    # The defence designs page: the training programmes of the units.
    find(layouts, "DEF2_2")["children"].append(
        k.opener("DEFTRAINING", (8, 364, 136, 386), "Training...", "POP_TRAIN", "open_centred",
                 tip="The training programmes our units may take."))
    spending = find(layouts, "RES2_1")
    spending["children"] += [
        chosen_project(k, 322),
        # In its place while no technology is chosen.
        note(m, "RESNOTECH", (8, 330, w - 8, 346), "No technology chosen: pick one on the technologies page.",
             NO_ID_SHOWN, xc=PANEL_TECH),
        k.opener("RESPROGOPEN", (8, 376, 140, 398), "Programmes...", "POP_PROG", "open_centred",
                 tip="The great research programmes: space, atomic energy, the network, the planets."),
        k.opener("RESDESOPEN", (144, 376, 276, 398), "Designs...", "POP_DESRES", "open_centred",
                 tip="The unit designs we have, research or may research."),
        k.opener("RESABOUT", (280, 376, w - 8, 398), "Chosen technology...", "POP_RES", "open_centred",
                 tip="The chosen technology in full."),
    ]
    techs = find(layouts, "RES2_2")
    gs.find(techs, "RESPANEL")["rect"] = (8, 284, w - 8, 374)
    gs.find(techs, "RESINFO")["rect"] = (208, 256, 330, 278)
    techs["children"] += [
        k.opener("RESFIELDS", (334, 256, w - 8, 278), "By field...", "POP_FIELDS", "open_centred",
                 tip="The technologies we may research, by field."),
        label(m, "RESLASTL", (8, 378, 200, 394), "Our ministry's last pick"),
        m.shown("RESLAST", (200, 378, w - 8, 394), LAST_CHOSEN, length=48),
    ]


def fields_popup(k):
    """The technologies we may research, by field: a field's heading opens it; a double click on a
    technology makes it the chosen one, which the opener below shows in full; under it, what the
    chosen one leads to (a double click chooses one of those)."""
    m = k.m
    w, h = 460, 440
    techs = k.list_box("FIELDLIST", (16, 34, w - 16, 250), RESEARCHABLE_TECHS, row="RESTECH_R", header=FIELD_HEAD)
    techs["action"] = act("tech_by_value")
    return k.popup("POP_FIELDS", (w, h), "Technologies by field",
                   techs,
                   m.text("FIELDNOTE", 4, (16, 254, w - 16, 270),
                          "Click a field to open it; double-click a technology to choose it.", 80),
                   m.shown("FIELDCHOSEN", (16, 276, w - 16, 292), TECH_NAME, xc=PANEL_TECH, length=48, style_index=3),
                   label(m, "FIELDNEXTL", (16, 296, w - 16, 312), "It leads to", 32),
                   tech_list(k, "FIELDNEXT", (16, 314, w - 16, 396), TECH_LEADS_TO, "tech_by_row", "RES_TREE_R"),
                   k.opener("FIELDSHOW", (16, h - 32, 200, h - 8), "The chosen one...", "POP_RES", "open_centred",
                            tip="The chosen technology in full."))


def training_popup(k):
    """The training programmes our units may take: each one's fee, length and what it is."""
    m = k.m
    w = 540
    kids = [label(m, "TRAINHL0", (16, 32, 240, 48), "Programme"),
            m.text("TRAINHL1", 4, (240, 32, 400, 48), "Fee a day per strength", 32, m.RIGHT),
            m.text("TRAINHL2", 4, (400, 32, w - 16, 48), "Length", 16, m.RIGHT)]
    for n, row in enumerate(TRAINING_ROWS):
        y = 52 + 36 * n
        kids += [m.shown("TRAIN%dN" % row, (16, y, 240, y + 16), TRAINING_NAME, udef=row, length=48),
                 m.shown("TRAIN%dF" % row, (240, y, 400, y + 16), TRAINING_FEE, udef=row, fmt=21, just=m.RIGHT),
                 m.shown("TRAIN%dD" % row, (400, y, w - 16, y + 16), TRAINING_DAYS, udef=row, fmt=26, just=m.RIGHT),
                 m.shown("TRAIN%dT" % row, (32, y + 16, w - 16, y + 32), TRAINING_TEXT, udef=row, length=96)]
    h = 52 + 36 * len(TRAINING_ROWS) + 40
    return k.popup("POP_TRAIN", (w, h), "Training programmes", *kids)


MISSILE_DESIGNS, MISSILE_ROW = 397, "DEF2_5_LBR"
IN_MISSILES, OUTSIDE_MISSILES = 2128, 2614  # shown in the missile category, and outside it
UNIT_LIST, REGION_UNITS, CARRIED_UNITS, UNITS_ON_HEX = 976, 2380, 2382, 177
UNIT_ROW, KIND_HEAD = "UNI1_LBR", "UNI1_LBK"
UNITS_POPUP = "POP_OURUNITS"
RESERVE_SLOT = 48                 # the panel index the reserve's list keeps its chosen unit in


def units_popup(k):
    """Our units of the forces chosen, as the research of designs sees them: the active ones by
    kind, the reserve, those aboard carriers off the map, and every unit on the selected hex. A
    double click puts the map on the unit and shows its design (a covert unit of the hex's list
    keeps its design hidden); a click on the reserve's list chooses the unit."""
    m = k.m
    w, h = 460, 612
    kids = economy.forces_choice(k, "OURF", (88, 34, w - 16, 56))
    lists = [("OURALL", "Active units, by kind (double-click: the map on it, its design)", UNIT_LIST,
              "unit_row_popup", KIND_HEAD, None),
             ("OURRES", "In the reserve (double-click: its design)", REGION_UNITS, "reserve_row", KIND_HEAD,
              (0, 0, 0, RESERVE_SLOT)),
             ("OURCARRIED", "Aboard carriers off the map (double-click: the map, its design)", CARRIED_UNITS,
              "carried_row_popup", KIND_HEAD, None),
             ("OURHEX", "Every unit on the selected hex (double-click: the map on it)", UNITS_ON_HEX,
              "hex_row_popup", None, None)]
    y = 62
    for name, words, code, what, head, xc in lists:
        lb = k.list_box(name, (16, y + 18, w - 16, y + 124), code, row=UNIT_ROW, header=head)
        lb["action"] = act(what)
        if xc:
            lb["xc"] = xc
        kids += [label(m, name + "L", (16, y, w - 16, y + 16), words, 64), lb]
        y += 130
    kids.append(button(k, "OURREFRESH", (16, h - 32, 120, h - 8), "Refresh", "refresh",
                       tip="Read the lists again."))
    return k.popup(UNITS_POPUP, (w, h), "Our units", *kids)


def designs_popup(k):
    """The unit designs of our builders: each one's year, whether we have it, are researching it or
    lack a technology for it, and its research button while we may research it now; below, the
    technologies the chosen design needs. A double click shows the design."""
    m = k.m
    w, h = 440, 460
    # By kind, as the defence panel's design list: a kind's heading opens it.
    designs = k.list_box("DESRESLIST", (16, 78, w - 16, 290), ALL_DESIGNS, row=DESIGN_RESEARCH_ROW,
                         header=DESIGN_HEAD)
    designs["action"] = act("class_row_popup")
    # The missile designs in its place while the missiles are the forces chosen.
    missiles = k.list_box("DESRESMIS", (16, 78, w - 16, 290), MISSILE_DESIGNS, row=MISSILE_ROW)
    missiles["action"] = act("missile_row_popup")
    return k.popup("POP_DESRES", (w, h), "Unit designs",
                   *economy.forces_choice(k, "DESRESF", (88, 34, w - 16, 56)),
                   missiles,
                   k.opener("DESRESUNITS", (16, h - 32, 176, h - 8), "Our units...", UNITS_POPUP, "open_centred",
                            tip="Our units of these forces: where they stand and their designs."),
                   # The columns of the list on show: the designs' outside the missiles, the
                   # missiles' among them.
                   m.ob(m.OBNULL, "DESRESHD", 0, (16, 60, w - 16, 76),
                        *[m.text("DESRESH%d" % i, 4, (x0, 0, x1, 16), words, 24, just)
                          for i, (words, x0, x1, just) in enumerate([
                              ("Design", 4, 150, m.LEFT), ("Year", 150, 190, m.RIGHT), ("Ours", 196, 232, m.LEFT),
                              ("Research", 236, 344, m.LEFT)])], data=OUTSIDE_MISSILES),
                   m.ob(m.OBNULL, "DESRESHM", 0, (16, 60, w - 16, 76),
                        m.text("DESRESHM0", 4, (4, 0, 260, 16), "Missiles we may use, by launch group", 48),
                        m.text("DESRESHM1", 4, (264, 0, ROW_W - 4, 16), "Price", 16, m.RIGHT), data=IN_MISSILES),
                   designs,
                   note(m, "DESRESNOTE", (16, 294, w - 16, 310), "Click a kind to open it; double-click a design to see it.",
                        IF_PANEL_DESIGN),
                   label(m, "DESRESNEEDL", (16, 316, w - 16, 332), "Technologies the chosen design needs", 48),
                   tech_list(k, "DESRESNEED", (16, 334, w - 16, h - 40), DESIGN_TECHS, "tech_by_list", "RES_TREE_R"))


def popups(k):
    return editor_tool_popups(k) + [("POP_DESRES", "The unit designs of our builders: which we have, research or may research.",
             designs_popup(k)),
            ("POP_FIELDS", "The technologies we may research, by field, and the opener of the chosen one.",
             fields_popup(k)),
            ("POP_TRAIN", "The training programmes of our units: fee, length and description.", training_popup(k)),
            ("POP_RES", "The technology pop-up: the chosen technology, its figures, effects and prerequisites, "
             "the technologies around it, its project and its research button.", technology_popup(k)),
            ("POP_PROG", "The research programmes: the chooser and the chosen programme's page.",
             programmes_popup(k)),
            (UNITS_POPUP, "Our units of the forces chosen: active, in the reserve, aboard carriers and on the "
             "selected hex; a double click shows one.", units_popup(k))]


# ---- The theatre plans, the research and build indicators, the map's overlays, the editor ----

AREA_SETTING_PICTURES, THEATRE_SETTING_PICTURES, HEX_THEATRE_PICTURE = (2236, 2237), (2238, 2239, 2240, 2241), 2339
CHOSEN_THEATRE_PICTURE, THEATRE_ROW_PRIORITY, THEATRE_MARKS = 2151, 2652, 2573
RESEARCH_PLACES_PICTURE, BUILD_LOAD_PICTURE = 2520, 2562
# The overlay switches of the view panel and the display code that lights each.
OVERLAY_LIGHTS = {"VIEWOV0": 81, "VIEWOV1": 83, "VIEWOV2": 87, "VIEWOV3": 91, "VIEWOV4": 92}
# The map editor's brush switches and the display code that lights each.
BRUSH_LIGHTS = {"MEBRUSHFILL": 64, "MEFIELDONE": 72, "MEFIELDUP": 73, "MEFIELDDOWN": 74}
HEX_LEVEL_GAUGE = 107
VIEW_PANEL = "VIEWPANEL"
KEEP_TYPED = 1
PLAN_ACTIONS = {"switch_facilities": 0xA61, "manage_facilities": 0xA62, "plan_popup": 0x2E5}
ACTIONS.update(PLAN_ACTIONS)


def picture(m, name, rect, code, xc=None, udef=0, tip=None):
    o = m.ob(m.OBDDBITMAP, name, 40, rect, data=code, xc=xc, udef=udef)
    if tip:
        o["keys"]["ToolTip"] = tip
    return o


def layout_root(layouts, name):
    """A layout's root wherever its file keeps it (a file may hold several, as HAPCACHE does)."""
    return next(entry[2] for entries in layouts.values() for entry in entries if entry[0] == name)


def plan_popups(k, layouts, find):
    """The area and theatre plans: each field's level as a picture whose tip names it, the theatre's
    own picture, a switch between the two plans, and the facility programmes over the area, the
    theatre or the whole nation (raise or lower the complexes, switch the facilities on or off)."""
    m = k.m
    for name, codes in [("POP_BZ", AREA_SETTING_PICTURES), ("POP_TH", THEATRE_SETTING_PICTURES)]:
        root = find(layouts, name)
        w, h = root["rect"][2] - root["rect"][0], root["rect"][3] - root["rect"][1]
        for i, code in enumerate(codes):
            label = gs.find(root, "%sL%d" % (name, i))
            x0, y0, _, y1 = label["rect"]
            label["rect"] = (x0, y0, 88, y1)
            root["children"].append(picture(m, "%sP%d" % (name, i), (90, y0, 106, y0 + 16), code))
        where = gs.find(root, name + "WHERE")
        x0, y0, x1, y1 = where["rect"]
        where["rect"] = (x0, y0, 236, y1)
        # The plan shown and the other one: a click on the other opens it.
        switch = k.group(name + "SW", (240, y0, x1, y1), None, ["Area", "Theatre"])
        switch.update(action=act("plan_popup"), udef=gs.NO_ID)
        gs.diplomacy_module().name_plan_switch(m, switch)
        # The plan shown stands lit.
        switch["children"][0 if name == "POP_BZ" else 1]["state"] |= m.SELECTED
        root["children"].append(switch)
        if name == "POP_TH":
            root["children"] += [
                picture(m, "POP_THPIC", (220, y0 + 1, 236, y0 + 17), HEX_THEATRE_PICTURE,
                        tip="The theatre of the selected hex."),
                note(m, "POP_THCAPRES", (16, h - 49, w - 16, h - 34),
                     "We keep a reserve in our capital's theatre.", THEATRE_MARKS)]
            where["rect"] = (x0, y0, 216, y1)
        # The facility programmes at the foot, beside Close: the tens of the value the scope (0 the
        # area, 1 the theatre of the selected hex), the units what is done.
        scope = 0 if name == "POP_BZ" else 1
        where_word = "area" if scope == 0 else "theatre"
        y = h - 32
        root["children"] += [
            button(k, name + "PROGON", (16, y, 72, y + 24), "All on", "switch_facilities", udef=10 * scope,
                   tip="Switch on every facility of ours in the %s of the selected hex." % where_word),
            button(k, name + "PROGOFF", (76, y, 132, y + 24), "All off", "switch_facilities", udef=10 * scope + 1,
                   tip="Switch off every facility of ours in the %s of the selected hex." % where_word),
            button(k, name + "PROGUP", (136, y, 192, y + 24), "Raise", "manage_facilities", udef=10 * scope,
                   tip="Raise every complex of ours in the %s to its target level." % where_word),
            button(k, name + "PROGDOWN", (196, y, 252, y + 24), "Lower", "manage_facilities", udef=10 * scope + 1,
                   tip="Lower every complex of ours in the %s to nothing." % where_word)]
    # The theatres: the chosen one's picture beside its name; a row's first setting by the row's id.
    theatres = find(layouts, "POP_THEATRES")
    chosen = gs.find(theatres, "THNAME")
    x0, y0, x1, y1 = chosen["rect"]
    chosen["rect"] = (x0, y0, x1 - 20, y1)
    theatres["children"].append(picture(m, "THPIC", (x1 - 16, y0, x1, y0 + 16), CHOSEN_THEATRE_PICTURE,
                                        tip="The theatre chosen."))
    row = find(layouts, "POP_THEATRES_R")
    gs.find(row, "POP_THEATRES_RS0")["data"] = THEATRE_ROW_PRIORITY


def indicators(p, layouts, find):
    """The research page's free places and the defence queues' load, each with its picture."""
    m = p.m
    page = p.page("RES_S1A")
    value = gs.find(page, "RS1AF3")
    x0, y0, x1, y1 = value["rect"]
    value["rect"] = (x0, y0, x1 - 20, y1)
    page["children"].append(picture(m, "RS1APLACES", (x1 - 16, y0, x1, y0 + 16), RESEARCH_PLACES_PICTURE,
                                    xc=(0, 10, 0, 0), tip="How our research centres are taken up."))
    for q in ("QU", "QM"):
        page = p.page("DEF_S3_" + q)
        value = gs.find(page, "DEF_S3_%sL" % q)
        x0, y0, x1, y1 = value["rect"]
        value["rect"] = (x0, y0, x1 - 20, y1)
        page["children"].append(picture(m, "DEF_S3_%sP" % q, (x1 - 16, y0, x1, y0 + 16), BUILD_LOAD_PICTURE,
                                        tip="The category's building load against its capacity."))


def lights(p, layouts, find):
    """The view panel's overlay switches and the map editor's brush switches are lit by what is
    on; the map editor's hex box shows the hex's level as a bar."""
    m = p.m
    for layout, names in [(VIEW_PANEL, OVERLAY_LIGHTS), ("ME_MAIN", BRUSH_LIGHTS)]:
        root = layout_root(layouts, layout)
        for name, code in names.items():
            o = gs.find(root, name)
            assert o, name
            o["data"] = code
    editor = layout_root(layouts, "ME_MAIN")
    # The selected hex's block entry keeps what the player types until it is sent.
    gs.find(editor, "MEHEXE3")["data"] = KEEP_TYPED
    inspector = next(c for c in editor["children"] if c["name"] == "MEHEX" and c["rect"][0] > 500)
    last = max((c for c in inspector["children"] if c["name"].startswith("MEHEXGL")), key=lambda c: c["rect"][1])
    _, gy0, _, gy1 = last["rect"]
    gauge_label = gs.find(inspector, "MEHEXMARK0")
    mx0, my0, mx1, my1 = gauge_label["rect"]
    w = inspector["rect"][2] - inspector["rect"][0]
    inspector["children"] += [m.text("MEHEXGLEVEL", 4, (w - 140, my0, w - 100, my1), "Level", 16)]
    g = m.slider("MEHEXGLV", 21, (w - 96, my0 + 2, w - 8, my1))
    g["data"] = HEX_LEVEL_GAUGE
    inspector["children"].append(g)


# ---- The map editor's tools ----

EDITOR_CLASSES, HOVERED_FACILITIES, LAND_SITES, BRUSH_SLOT_ICON, SLOT_FACILITY_ICON = 23, 24, 86, 57, 88
PAINT_TOOL, PLACE_TOOL = 82, 89
# The set-up codes that place an object in its parent: at the edges its obUdef names (1 the right),
# at the edges' centres (1 centred across), in the middle, and over the whole parent.
TO_EDGES, TO_EDGE_CENTRES, CENTRE, FILL_PARENT = 62, 63, 79, 94
RIGHT_EDGE, ACROSS = 1, 1
EDITOR_CLASS_HEAD = "ME_P3_1_LB1"
EDITOR_CLASS_PANEL = 70  # as code_pages.EDITOR_CLASS_PANEL
FACILITY_SLOTS = 7


def editor_tool_popups(k):
    """The editor's two tools, each armed when its window opens: the paint brush (its window
    lists the facilities of the hex under the pointer) and the placing of facilities (its window
    lists the facility classes by site, the facilities of the selected hex by slot and the sites
    of the hex's owner)."""
    m = k.m
    w = 300
    paint = k.popup("POP_MEPAINT", (w, 250), "Paint",
                    m.ob(m.OBNULL, "MEPAINTTOOL", 0, (16, 34, w - 16, 50), data=PAINT_TOOL),
                    # The note centred in its band.
                    m.ob(m.OBNULL, "MEPAINTBAND", 0, (16, 34, w - 16, 68),
                         dict(m.text("MEPAINTNOTE", 4, (0, 0, 210, 16), "A click on the map paints the hex.", 48),
                              data=CENTRE)),
                    label(m, "MEPAINTHOVL", (16, 72, w - 16, 88), "Facilities under the pointer", 48),
                    k.list_box("MEPAINTHOV", (16, 90, w - 16, 206), HOVERED_FACILITIES))
    # The selected hex's facilities by slot: a framed strip (its frame fills it) kept at the right
    # of its band, beside the band's label.
    strip_w = 4 + 22 * FACILITY_SLOTS
    strip = [m.ob(m.OBBOX, "MEPLACESLOTBG", 1, (0, 0, strip_w, 34), data=FILL_PARENT)]
    for s in range(FACILITY_SLOTS):
        x = 3 + 22 * s
        strip += [m.text("MEPLACESLOTN%d" % s, 4, (x, 1, x + 20, 15), str(s + 1), 2, m.CENTRED),
                  m.ob(m.OBDDBITMAP, "MEPLACESLOT%d" % s, 40, (x, 16, x + 20, 32), data=BRUSH_SLOT_ICON, udef=s)]
    slots = [m.ob(m.OBNULL, "MEPLACESLOTS", 0, (16, 266, w - 16, 300),
                  label(m, "MEPLACESLOTL", (0, 17, 90, 33), "By slot", 16),
                  m.ob(m.OBNULL, "MEPLACESTRIP", 0, (0, 0, strip_w, 34), *strip, data=TO_EDGES, udef=RIGHT_EDGE))]
    classes = k.list_box("MEPLACECLASSES", (16, 52, w - 16, 250), EDITOR_CLASSES, act="editor_class",
                         header=EDITOR_CLASS_HEAD)
    # Its own panel index, where its fill counts the site groups its headings show.
    classes["xc"] = (0, 0, 0, EDITOR_CLASS_PANEL)
    place = k.popup("POP_MEPLACE", (w, 420), "Place facilities",
                    m.ob(m.OBNULL, "MEPLACETOOL", 0, (16, 34, w - 16, 50), data=PLACE_TOOL),
                    m.text("MEPLACENOTE", 4, (16, 34, w - 16, 50), "A click on the map places the class chosen.", 64),
                    classes,
                    # Centred across the window.
                    dict(m.text("MEPLACEHEAD", 4, (0, 252, 210, 266), "Open a site group; choose a class.", 48),
                         data=TO_EDGE_CENTRES, udef=ACROSS),
                    *slots,
                    label(m, "MEPLACESITESL", (16, 304, w - 16, 320), "Sites of the selected hex's owner", 48),
                    k.list_box("MEPLACESITES", (16, 322, w - 16, 380), LAND_SITES))
    return [("POP_MEPAINT", "The map editor's paint tool, armed as the window opens: the facilities under the "
             "pointer.", paint),
            ("POP_MEPLACE", "The map editor's placing of facilities, armed as the window opens: the classes by "
             "site, the selected hex's facilities by slot and its owner's sites.", place)]


LINK_READOUT = 688


def link_steps(k, editor):
    """Under the hex tools, the selected hex's link kind: its number, and the steps that turn it
    down or up (0 to 15, round; a hex whose link is built keeps its kind)."""
    m = k.m
    hexes = next(c for c in editor["children"] if c["name"] == "MEHEX" and c["rect"][0] < 500)
    x0, y0, x1, y1 = hexes["rect"]
    hexes["rect"] = (x0, y0, x1, y1 + 26)
    y = y1 - y0
    readout = m.shown("MELINKKIND", (44, y, 76, y + 16), LINK_READOUT, length=8, just=m.RIGHT)
    readout["keys"]["ToolTip"] = "The selected hex's link kind (the link type while the link is built)."
    hexes["children"] += [
        label(m, "MELINKKINDL", (4, y, 44, y + 16), "Kind", 8), readout,
        button(k, "MELINKDOWN", (80, y - 2, 100, y + 20), "-", "link_step", udef=0,
               tip="The selected hex's link kind one down (a built link keeps its kind)."),
        button(k, "MELINKUP", (104, y - 2, 124, y + 20), "+", "link_step", udef=1,
               tip="The selected hex's link kind one up (a built link keeps its kind).")]


def editor_tools(k, layouts):
    """The editor's tool buttons open the tools' windows; the selected hex's slots show the
    facility in each above the slot's button; the selected hex's link kind steps under the hex
    tools."""
    m = k.m
    editor = layout_root(layouts, "ME_MAIN")
    link_steps(k, editor)
    tools = gs.find(editor, "METOOLS")
    for i, (name, words, opens, tip) in enumerate([
            ("METOOL0", "Paint...", "POP_MEPAINT", "The paint brush: a click on the map paints the hex."),
            ("METOOL2", "Place...", "POP_MEPLACE", "Place facilities: a click on the map places the class chosen.")]):
        at = next(n for n, c in enumerate(tools["children"]) if c["name"] == name)
        tools["children"][at] = k.opener(name, tools["children"][at]["rect"], words, opens, "open_centred", tip=tip)
    inspector = next(c for c in editor["children"] if c["name"] == "MEHEX" and c["rect"][0] > 500)
    facilities = gs.find(inspector, "MEHEXFAC")
    x0, y0, x1, y1 = facilities["rect"]
    facilities["rect"] = (x0, y0, x1, y1 - 18)
    for s in range(FACILITY_SLOTS):
        button = gs.find(inspector, "MEHEXSLOT%d" % s)
        bx0, by0, bx1, _ = button["rect"]
        icon = m.ob(m.OBDDBITMAP, "MEHEXSLOTF%d" % s, 40, (bx0, by0 - 20, bx1, by0 - 4), data=SLOT_FACILITY_ICON, udef=s)
        icon["keys"]["ToolTip"] = "The facility in slot %d; lit while it is the one picked." % (s + 1)
        inspector["children"].append(icon)


PROGRAM_VERSION = 93


def program_version(k, layouts):
    """The game menu tells the program's version at its foot."""
    m = k.m
    menu = layout_root(layouts, "ESCMENU")
    menu["children"] += [m.text("ESCVERSIONL", 4, (12, 330, 80, 346), "Version", 16),
                         m.shown("ESCVERSION", (80, 330, 270, 346), PROGRAM_VERSION, length=24)]


LIST_SCOPE, LIST_SCOPE_SHOWN = 0x033, 51


def facility_scope(k, layouts):
    """The defence facility list: ours alone or every nation's, chosen above it."""
    page = layout_root(layouts, "DEF2_1")
    facilities = gs.find(page, "DEFFACLIST")
    x0, y0, x1, y1 = facilities["rect"]
    facilities["rect"] = (x0, y0 + 24, x1, y1)
    scope = k.group("DEFFACSCOPE", (x0 + 90, y0, x1, y0 + 20), None, ["Ours", "Every nation's"])
    scope.update(action=LIST_SCOPE, data=LIST_SCOPE_SHOWN, udef=gs.NO_ID)
    scope["keys"]["ToolTip"] = "The facilities listed: ours alone, or those of every nation."
    page["children"] += [label(k.m, "DEFFACSCOPEL", (x0, y0 + 2, x0 + 86, y0 + 18), "Facilities", 16), scope]


# The map panel's mail page (the land's markers page chooses the panel's page): its hint is shown
# while the panel is on the mail.
MAIL_PAGE_SHOWN = 99
NEWS_PANEL_ITEM = (0, 22, 0, 0)   # the item chosen in a news list
ITEM_TEXT, ITEM_SEEN, CHOOSE_ITEM = 205, 69, 0x9F8
BUILD_CLASS_CHOSEN, TIP_FITS_TEXT = 56, 6
MAIL_HINT = "GAM_P3_MAILHINT"


def mail_hint(p):
    """The mail page's hint, shown inside its holder while the map panel is on the mail."""
    m = p.m
    w = gs.PAGE_W - 32
    p.add(MAIL_HINT, "The map panel's mail: how to read an item, shown while the panel is on the mail.",
          m.ob(m.OBNULL, MAIL_HINT, 0, (0, 0, w, 20),
               m.text("GMAILHINTT", 4, (0, 2, w, 18), "Click an item to read it above.", 64)))


def mail_preview(p):
    """The map panel's mail: a click on an item reads it below the list, which marks it seen."""
    m = p.m
    page = p.page("GAM_P3_MAIL")
    w = page["rect"][2] - page["rect"][0]
    mail = gs.find(page, "GMAILLIST")
    x0, y0, x1, _ = mail["rect"]
    mail["rect"] = (x0, y0, x1, 112)
    mail["action"] = CHOOSE_ITEM
    item = m.shown("GMAILTEXT", (8, 118, w - 8, 134), ITEM_TEXT, xc=NEWS_PANEL_ITEM, length=255)
    item["keys"]["ToolTip"] = "The item chosen above: what it says."
    page["children"] += [
        item,
        m.ob(m.OBNULL, "GMAILSEEN", 0, (0, 0, 4, 4), data=ITEM_SEEN, xc=NEWS_PANEL_ITEM),
        # Shown while the panel is on its mail: the page of its hint, set up inside it.
        dict(m.ob(m.OBNULL, "GMAILHINT", 0, (8, 176, w - 8, 196), data=MAIL_PAGE_SHOWN),
             keys={"obUdefxp": MAIL_HINT})]


def fitted_tip(layouts):
    """The tool-tip's box fits its text."""
    tip = layout_root(layouts, "TOOLTIP")
    text = gs.find(tip, "TIPTEXT")
    x0, y0, x1, y1 = text["rect"]
    text.update(rect=(4, 2, x1 - 2, y1 - 2), data=TIP_FITS_TEXT)


def survey_choice(k, layouts):
    """The facility survey lights a box while a facility class is chosen for it."""
    m = k.m
    survey = layout_root(layouts, "POP_SURVEY")
    h = survey["rect"][3] - survey["rect"][1]
    survey["children"].append(dict(m.labelled_button("SURVEYCHOSEN", (16, h - 30, 250, h - 10), "A class is chosen",
                                                     tip="Lit while the survey has a facility class to count.",
                                                     flags=m.CHECK_BOX | m.CLICK_THROUGH), data=BUILD_CLASS_CHOSEN))


def wire(p, layouts, find):
    mail_preview(p)
    fitted_tip(layouts)
    survey_choice(p.k, layouts)
    facility_scope(p.k, layouts)
    program_version(p.k, layouts)
    plan_popups(p.k, layouts, find)
    indicators(p, layouts, find)
    lights(p, layouts, find)
    editor_tools(p.k, layouts)
