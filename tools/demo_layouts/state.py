"""The State department's pages and the score pop-up's rows.

The department has four sub-tabs: the government (the nation's name, its player and government,
DEFCON, the initiative of its forces by branch and the policies), the relations with the nation
chosen (arrows to step through the nations, its leader and stance, the diplomacy buttons and its
relation and state pages), the nations (every nation by continent, the one chosen there being the one the relations speak of, and
what the player sets towards it) and the region's own policies (the automatic builds, the parties,
the government's fall).

The nation list's rows and headers and the score list's rows are here too: a row's objects take
their region from the row (the row's id is a region slot, given to the row as its mode)."""

from demo_layouts import game_screens as gs

W = gs.PAGE_W
# Context operands (region, value, hex, slot).
ROW_REGION = (99, 99, 0, 0)       # a list row's region: its mode is the region's slot
ROW_TOWARD_LOCAL = (99, 10, 0, 0)  # the row's region, the id the player's own slot
ID_FROM_ROW = (0, 99, 0, 0)       # the row's id (a continent, a group)
CHOSEN = (1, 0, 0, 0)             # the nation chosen (on the map, in the list, by the arrows)
TOWARD_CHOSEN = (0, 11, 0, 0)     # the player's own region; the id and value the chosen nation's slot

TABS = ["Government", "Relations", "Nations", "Policies"]
REGION_ROW, CONTINENT_HEADER, BLOCK_HEADER = "STA1_LB_REGIONS", "STA1_LB_CON", "STA1_LB_BLOCKS"
THEATRE_HEADER = "STA1_LB_THEATRE"
THEATRE_NAME_OF_ID = 2163
ROW_W, ROW_H = 396, 20

# Codes of this family (display codes by number where game_screens has no name for them).
NAME, GOVERNMENT, DEFCON_WORD, DEFCON_ON, DEFCON_CAPTION = 102, 255, 141, 139, 1330
TERM_END, ELECTION_DUE, ELECTED, DATE_SHORT = 1077, 1081, 1078, 32
GOVERNMENT_PICTURE, CABINET_OPEN = 2038, 579
GLANCE_TITLE, POPULATION_MOVED, DEFCON_PICTURE, RELATION_MARK = 168, 298, 149, 106
INITIATIVE_CHOICE = 167  # a branch's initiative as the choice 0..4 that is on (its members' tips too)
INITIATIVE_SHOWN = 922   # the same with the level's word as its tip
REGION_LIST, STANDING, CONTINENT, TECH_LEVEL, INFLUENCE, GDP_PER_HEAD, ARMED_FORCES = 815, 1643, 825, 405, 226, 259, 160
ACT_STEP_REGION, ACT_REGION_ROW, ACT_SCORE_TAB, ACT_SORT_SCORE = 0x501, 0x32F, 0x088, 0x190
SCORE_TAB, SCORE_SORT = 136, 400
CAPITAL, OTHER_NATION, OWN_NATION = 544, 598, 786
# The DEFCON levels from the calmest (the words of "defcons", shown by the level buttons).
DEFCON_LEVELS = ["Peace", "Watch", "Alert", "Mobilised", "War"]


def labelled(m, name, y, label, value, x=8, split=120, right=None):
    """A label at x and the value object beside it, both on the line from y."""
    right = right or W - 8
    value["rect"] = (x + split, y, right, y + 16)
    return [m.text(name + "L", 4, (x, y, x + split - 4, y + 16), label, 32), value]


def choice_group(k, name, rect, act, labels, code=0, xc=None, member_code=0):
    """A radio group: a member per label (obUdef its value, from 0); the group's display code (or
    each member's) shows the setting as the member that is on."""
    m = k.m
    n = len(labels)
    w = (rect[2] - rect[0]) // n
    h = rect[3] - rect[1]
    members = []
    for i, label in enumerate(labels):
        b = m.radio_button("%s%d" % (name, i), (w * i, 0, w * i + w - 4, h), label, i)
        if member_code:
            b["data"] = member_code
        members.append(b)
    g = m.ob(m.OBNULL, name, 0, rect, *members, flags=m.GROUP, action=gs.action(act) if isinstance(act, str) else act,
             data=code)
    if xc:
        g["xc"] = xc
    return g


def acting(b, code):
    """The object b with the action `code` (a code that has no name in game_screens)."""
    b["action"] = code
    return b


def coded(b, code, xc=None, udef=None):
    """The object b with a display code (and its context) of its own."""
    b["data"] = code
    if xc:
        b["xc"] = xc
    if udef is not None:
        b["udef"] = udef
    return b


BRANCHES = ["Land forces", "Air forces", "Naval forces"]
INITIATIVE_LEVELS = ["Off", "Low", "Half", "High", "Full"]


def initiative_rows(k, name, y0, code, xc=None, read_only=False, x=8, split=112, right=W - 8, step=28, h=24,
                    labels=None):
    """A branch a row: its label and the five levels of initiative, the branch's level lit (the
    group's display code gives its value; the branch is the group's obUdef). Our own rows choose
    the level; another nation's are only shown (the pointer passes through them)."""
    m = k.m
    kids = []
    for i, label in enumerate(labels or BRANCHES):
        y = y0 + step * i
        g = coded(k.group("%s%d" % (name, i), (x + split, y, right, y + h), "ai_level", INITIATIVE_LEVELS, udef=i),
                  code, xc=xc)
        if read_only:
            g["action"] = 0
            for b in g["children"]:
                b["flags"] |= m.CLICK_THROUGH
        kids += [m.text("%sL%d" % (name, i), 4, (x, y + (h - 16) // 2, x + split - 4, y + (h + 16) // 2), label, 16),
                 g]
    return kids


def government_page(k):
    m = k.m
    display = gs.display
    # The DEFCON buttons: level 0 (peace) to 4 (war), each lit while it is the nation's level and
    # captioned with the level's word where the level can be reached from the nation's footing.
    defcon = choice_group(k, "STADEFCON", (8, 104, W - 8, 128), "defcon", DEFCON_LEVELS, member_code=DEFCON_ON)
    for level, member in enumerate(defcon["children"]):
        coded(member["children"][0], DEFCON_CAPTION, udef=level)
    initiative = initiative_rows(k, "STAAI", 160, INITIATIVE_CHOICE)
    return [
        m.ob(m.OBDDBITMAP, "STAFLAG", 40, (8, 8, 38, 28), data=display("flag_and_name")),
        m.shown("STANAME", (46, 8, W - 8, 28), NAME, style_index=3),
        *labelled(m, "STALEADER", 36, "Leader", m.shown("STALEADER", (0, 0, 1, 1), display("leader")), right=210),
        *labelled(m, "STAGOVT", 36, "Government", m.shown("STAGOVT", (0, 0, 1, 1), GOVERNMENT), x=214, split=90,
                  right=W - 34),
        # The form of government as its picture (a frame a form).
        m.ob(m.OBDDBITMAP, "STAGOVTP", 40, (W - 30, 34, W - 8, 54), data=GOVERNMENT_PICTURE),
        *labelled(m, "STAPOL", 56, "Leaning", m.shown("STAPOL", (0, 0, 1, 1), display("politic")), right=210),
        # The end of an elected government's term, shown while an election is due.
        coded(m.ob(m.OBNULL, "STATERM", 0, (214, 56, W - 8, 72),
                   m.text("STATERML", 4, (0, 0, 86, 16), "Term ends", 32),
                   m.shown("STATERMD", (90, 0, W - 222, 16), TERM_END, fmt=DATE_SHORT, length=24)), ELECTION_DUE),
        m.text("STADEFCONL", 4, (8, 84, 116, 100), "DEFCON", 16),
        m.ob(m.OBDDBITMAP, "STADEFCONP", 40, (120, 80, 144, 104), data=display("defcon_picture")),
        m.shown("STADEFCONW", (150, 84, W - 8, 100), DEFCON_WORD),
        defcon,
        m.text("STAAITITLE", 4, (8, 140, W - 8, 156), "Initiative our forces take on their own", 48),
        *initiative,
        *[k.toggle("STAPOLICY%d" % i, (8 + 206 * i, 252, 202 + 206 * i, 276), label, "policy_bit", udef=bit,
                   data=display("policy_bit"))
          for i, (label, bit) in enumerate([("Conscription", 0), ("Martial law", 1)])],
        # The cabinet button stays where the cabinet's script finds it.
        # It shows while the department has a minister, lit while the cabinet view is open.
        coded(k.button("STACABINET", (8, 316, 200, 340), "Cabinet", "cabinet_view", tip="The cabinet's seats."),
              CABINET_OPEN),
        k.opener("STAFIGURES", (208, 316, W - 8, 340), "Figures", "POP_STAFIG", "open_centred",
                 tip="Our people, approval, influence, economy and budget."),
        k.opener("STAFORCES", (208, 346, W - 8, 370), "Forces and war record", "POP_STAWAR", "open_centred",
                 tip="Our armed forces, readiness, builds and the losses of the war."),
        k.opener("STAGOODS", (8, 346, 200, 370), "Our goods", GOODS_POPUP, "open_centred",
                 tip="Every product we make: our stock, the trade, the prices and how long the stock lasts."),
    ]


def relations_page(k):
    m = k.m
    display = gs.display
    return [
        acting(k.button("STAPREV", (8, 6, 32, 30), "<", udef=0, tip="The previous nation."), ACT_STEP_REGION),
        m.ob(m.OBDDBITMAP, "STARELFLAG", 40, (40, 8, 70, 28), data=display("selected_region_flag")),
        m.shown("STARELNAME", (78, 8, 250, 28), display("selected_region_name"), style_index=3),
        k.opener("STAPICK", (256, 6, W - 40, 30), "All nations", "POP_STAPICK", "open_centred",
                 tip="Every nation by theatre: the one picked is the nation these pages speak of."),
        acting(k.button("STANEXT", (W - 32, 6, W - 8, 30), ">", udef=1, tip="The next nation."), ACT_STEP_REGION),
        *labelled(m, "STARELLEADER", 36, "Leader", m.shown("STARELLEADER", (0, 0, 1, 1), display("leader"), xc=CHOSEN),
                  split=80, right=206),
        *labelled(m, "STACAPITAL", 36, "Capital", m.shown("STACAPITAL", (0, 0, 1, 1), CAPITAL, xc=CHOSEN), x=214,
                  split=90),
        *labelled(m, "STASTANCE", 56, "Stance", m.shown("STASTANCE", (0, 0, 1, 1), display("stance"), xc=CHOSEN),
                  split=80, right=206),
        k.opener("STATIES", (214, 54, W - 8, 74), "Our ties", "POP_STATIES", "open_centred",
                 tip="Its standing with us, what we keep towards it, and the war and colony buttons."),
        *labelled(m, "STAALLIES", 76, "Allies", m.shown("STAALLIES", (0, 0, 1, 1), display("ally_count"), xc=CHOSEN),
                  split=80, right=206),
        *labelled(m, "STAENEMY", 76, "Enemies", m.shown("STAENEMY", (0, 0, 1, 1), display("enemy_count"), xc=CHOSEN),
                  x=214, split=90),
        # The diplomacy buttons while another nation is chosen; a word of where to choose one while
        # it is our own.
        *[coded(b, OTHER_NATION, xc=CHOSEN) for b in (
            k.opener("STADIP", (8, 104, 200, 128), "Diplomacy", "POP_DIP", "open_centred",
                     tip="Open the diplomacy window."),
            k.button("STAPROPOSE", (208, 104, W - 8, 128), "Propose a treaty", "treaty_proposal"),
            k.button("STAMOBILISE", (8, 136, 200, 160), "Mobilise", "mobilise"),
            k.button("STAWAR", (208, 136, W - 8, 160), "Declare war", "declare_war"))],
        coded(m.text("STAOWN", 4, (8, 108, W - 8, 156), "Our own nation: choose another with the arrows above.",
                     96), OWN_NATION, xc=CHOSEN),
    ]


# The relation settings towards the chosen nation: (label, setting code, action, words).
LEVELS = [("Covert activity", 2321, 0x911, ["None", "Low", "Medium", "High"]),
          ("Economic pressure", 2325, 0x915, ["None", "Low", "Medium", "High"]),
          ("Military pressure", 2326, 0x916, ["None", "Low", "Medium", "High"])]
TENSION = ["Calm", "Normal", "Tense", "Volatile", "Explosive"]


def nations_page(k):
    m = k.m
    rows = []
    for i, (label, code, act, words) in enumerate(LEVELS):
        y = 232 + 26 * i
        rows += [m.text("STALEVL%d" % i, 4, (8, y + 4, 136, y + 20), label, 32),
                 choice_group(k, "STALEV%d" % i, (140, y, W - 8, y + 22), act, words, code=code, xc=TOWARD_CHOSEN)]
    rows += [m.text("STAHOTL", 4, (8, 314, 136, 330), "Tension we keep", 32),
             choice_group(k, "STAHOT", (140, 310, W - 8, 332), 0xA1C, TENSION, code=2588, xc=TOWARD_CHOSEN)]
    # Our agents' programmes against it (each costs a share of our operations budget every day).
    switches = [("STAWATCH", "Undermine its rule", 0x912, 2322, 0,
                 "Our agents wear down the approval of its government by both its people and its forces."),
                ("STANOOFFERS", "No trade offers", 0xA25, 2597, 0, "Its automatic trade offers are not taken."),
                ("STAACCEPT", "Accept its offers", 0x92D, 0, 0, "Its offers are valued and taken without asking."),
                ("STASHARE", "Turn its people", 0x913, 2323, 1,
                 "Our agents turn its people against its government: their approval falls.")]
    for i, (name, label, act, code, udef, tip) in enumerate(switches):
        x, y = 8 + 206 * (i % 2), 340 + 28 * (i // 2)
        t = acting(k.toggle(name, (x, y, x + 198, y + 24), label, None, udef=udef, tip=tip, xc=TOWARD_CHOSEN), act)
        if code:
            t["data"] = code
        rows.append(t)
    region_list = acting(k.list_box("STAREGIONS", (8, 8, W - 8, 224), REGION_LIST, row=REGION_ROW), ACT_REGION_ROW)
    return [region_list, *rows]


ACT_AUTO_BUILD, BUILD_SWITCH = 0x119, 281  # the advisers' own builds of category obUdef, and the switch's state

# The automatic builds by unit category: how much is built without the player and how much the
# ministers take part (the groups' tool-tips give the words of "autobuild1" and "autobuild2").
CATEGORIES = ["Land units", "Aircraft", "Ships", "Missiles"]
PLATFORMS = ["Ground", "Air", "Surface", "Subsea", "Space"]
# The targets the automatic builds choose missiles for (the first words of "missileattack").
ACT_MISSILE_TARGET, MISSILE_TARGET_TIP = 0x569, 1385
MISSILE_TARGETS = ["Ground", "Airfields", "Ports", "Cities"]


def policies_page(k):
    m = k.m
    kids = [m.text("STABUILDT", 4, (8, 8, 116, 24), "Automatic builds", 32),
            m.text("STABUILDA", 4, (120, 8, 264, 24), "Builds", 16, m.CENTRED),
            m.text("STABUILDW", 4, (268, 8, W - 8, 24), "Ministers", 16, m.CENTRED)]
    for c, label in enumerate(CATEGORIES):
        y = 28 + 26 * c
        amount = choice_group(k, "STAAMT%d" % c, (120, y, 264, y + 22), 0x56B, ["None", "Some", "All"], code=1387)
        weight = choice_group(k, "STAWGT%d" % c, (268, y, W - 8, y + 22), 0x56A, ["Idle", "Advise", "Act"], code=1386)
        amount["udef"] = weight["udef"] = c
        kids += [m.text("STABUILDL%d" % c, 4, (8, y + 4, 116, y + 20), label, 16), amount, weight]
    # The kinds of units the automatic builds make, and the targets of the missiles they build (each
    # switch's tip names its target).
    kids.append(m.text("STAPLATL", 4, (8, 140, 116, 156), "Kinds built", 16))
    kids += [coded(acting(k.toggle("STAPLAT%d" % i, (120 + 58 * i, 136, 174 + 58 * i, 158), label, None, udef=i), 0x568),
                   1384) for i, label in enumerate(PLATFORMS)]
    kids.append(m.text("STAAIML", 4, (8, 164, 116, 180), "Missiles aim at", 16))
    kids += [coded(acting(k.toggle("STAAIM%d" % i, (120 + 74 * i, 160, 190 + 74 * i, 182), label, None, udef=i),
                          ACT_MISSILE_TARGET), MISSILE_TARGET_TIP)
             for i, label in enumerate(MISSILE_TARGETS)]
    # The advisers' own builds by category: each switch shows whether they build on their own.
    kids.append(m.text("STAADVL", 4, (8, 190, 116, 206), "Advisers build", 16))
    kids += [coded(acting(k.toggle("STAADV%d" % i, (120 + 74 * i, 186, 190 + 74 * i, 208), label, None, udef=i,
                                   tip="The advisers may build %s on their own." % CATEGORIES[i].lower()),
                          ACT_AUTO_BUILD), BUILD_SWITCH)
             for i, label in enumerate(["Land", "Air", "Sea", "Missiles"])]
    # The parties stand for election only under an elected government.
    kids.append(coded(m.text("STAPARTYT", 4, (8, 216, W - 8, 232), "Parties and their shares of the vote", 48),
                      ELECTED))
    for p in range(4):
        y = 236 + 20 * p
        kids += [m.shown("STAPARTY%d" % p, (8, y, 300, y + 16), 2502, udef=p, length=64),
                 m.shown("STAPARTYS%d" % p, (304, y, W - 8, y + 16), 2503, udef=p, fmt=12, just=m.RIGHT, length=16)]
    kids += [coded(m.text("STAELECTION", 4, (8, 318, W - 8, 334), "Elections fall within the year.", 48), 2501),
             coded(m.text("STASPHERE", 4, (8, 338, W - 8, 354), "We lead a sphere of nations.", 48), 2397),
             acting(k.button("STAOVERTURN", (8, 364, 240, 388), "Overturn the government",
                             tip="The government falls at once and a new one takes power."), 0x574)]
    return kids


def state_pages(k):
    return [gs.page(k, "STA", 1, "State: the nation, its leader and government, DEFCON, the initiative of its forces and "
                                 "policies.", *government_page(k)),
            gs.page(k, "STA", 2, "State: the nation chosen, its standing towards us and the diplomacy buttons.",
                    *relations_page(k)),
            gs.page(k, "STA", 3, "State: every nation by continent, and what we set towards the one chosen.",
                    *nations_page(k)),
            gs.page(k, "STA", 4, "State: the automatic builds, the parties and the government's fall.",
                    *policies_page(k))]


# The cabinet view's way back to the state department: a bar of its pages (the bar's obUdef the
# department) that remembers the page chosen and leaves the cabinet's title, and the button that
# opens the department on the page remembered.
ACT_REMEMBER_SUB_TAB, STATE_DEPARTMENT = 0x2A9, 4


def cabinet_way_back(k, rect):
    """The state department's page chosen in the cabinet view, and the button back to it."""
    m = k.m
    x0, y0, x1, y1 = rect
    bar = k.group("CABBACK", (x0, y0, x1 - 72, y1), None, ["Gov", "Rel", "Nat", "Pol"])
    bar.update(action=ACT_REMEMBER_SUB_TAB, udef=STATE_DEPARTMENT)
    for member, page in zip(bar["children"], TABS):
        member["keys"]["ToolTip"] = "The state department's %s page." % page.lower()
    back = k.button("CABBACKGO", (x1 - 68, y0, x1, y1), "State", "department", udef=STATE_DEPARTMENT,
                    tip="The state department, on the page chosen beside.")
    return [bar, back]


def region_glance(m, name, w, xc):
    """The region page's heading ("<name> at a glance"), its readiness picture (the DEFCON's word
    as the tip) at the heading's right and the mark of its people moved since yesterday (lit when
    they fell) at the right of its people's line; `xc` the region's context."""
    return [m.shown(name + "T", (6, 2, w - 40, 20), GLANCE_TITLE, xc=xc, length=48, style_index=3),
            m.ob(m.OBDDBITMAP, name + "DEFCON", 40, (w - 30, 2, w - 8, 20), data=DEFCON_PICTURE, xc=xc),
            people_moved(m, name + "PM", (w - 60, 24, w - 8, 40), xc)]


def people_moved(m, name, rect, xc):
    """The mark of a region's people that moved since yesterday (lit when they fell)."""
    mark = m.text(name, 4, rect, "moved", 8, m.RIGHT)
    mark.update(data=POPULATION_MOVED, xc=xc, flags=m.CLICK_THROUGH)
    mark["keys"]["ToolTip"] = "Moved since yesterday; lit when it fell."
    return mark


def relation_mark(m, name, rect):
    """A row's mark of its nation's alliance or war with us: a box lit while at war."""
    mark = m.labelled_button(name, rect, "", flags=m.CHECK_BOX | m.CLICK_THROUGH)
    mark.update(data=RELATION_MARK, xc=ROW_TOWARD_LOCAL)
    return mark


def region_list_rows(p):
    """The nation list's row and its group headers (Pages of code_pages: p.row, p.header_row)."""
    m = p.m
    p.row(REGION_ROW, "A row of the state panel's region list: the nation's flag, name, stance and standing.",
          m.ob(m.OBDDBITMAP, "STALBRP", 40, (2, 1, 26, 19), data=gs.display("flag_and_name"), xc=ROW_REGION),
          # Shown while it is allied with us or at war with us (lit at war; the stance as its tip).
          relation_mark(m, "STALBRM", (30, 2, 44, 18)),
          m.shown("STALBRN", (48, 2, 210, 18), NAME, xc=ROW_REGION, length=32),
          m.shown("STALBRT", (214, 2, 300, 18), gs.display("stance"), xc=ROW_REGION, length=16),
          m.shown("STALBRS", (304, 2, ROW_W - 4, 18), STANDING, xc=ROW_TOWARD_LOCAL, length=24))
    # The continent headings (the continent's name by the group number the list gives as the id).
    p.header_row(CONTINENT_HEADER, "A continent heading of the state panel's region list: the continent's name.",
                 m.shown("STALBCN", (6, 2, ROW_W - 6, 18), CONTINENT, xc=ID_FROM_ROW, length=32))
    # The theatre headings of the nation picker (the theatre by the group number the list gives).
    p.header_row(THEATRE_HEADER, "A theatre heading of the nation picker: the theatre's name.",
                 m.shown("STALBTN", (6, 2, ROW_W - 6, 18), THEATRE_NAME_OF_ID, xc=ID_FROM_ROW, length=32))
    # The list grouped by bloc: the nations stand in one bloc.
    p.header_row(BLOCK_HEADER, "A bloc heading of a region list grouped by bloc.",
                 m.text("STALBBN", 4, (6, 2, ROW_W - 6, 18), "Nations", 32))


# The score pop-up's tabs: (tab, header of the figure, display code of the figure, its format, the
# region column the figure's header sorts the list by, 0: none).
SCORE_TABS = [("Overall", "Influence score", INFLUENCE, 0, 42), ("Economy", "Product per head", GDP_PER_HEAD, 21, 24),
              ("Military", "Armed forces", ARMED_FORCES, 0, 32), ("Land", "Land area", gs.display("land_area"), 0, 35),
              ("Research", "Technology level", TECH_LEVEL, 0, 26), ("Standing", "Standing", STANDING, 0, 0)]
SORT_BY_NAME = 1
# On the overall tab a colony says whose it is (shown only for a nation with a master), with the
# master's flag: its influence counts for its master, so its own score stays 0.
HAS_MASTER, MASTER_FLAG = 2309, 2348


def sort_button(k, name, rect, label, column):
    """A column header that sorts the score list by its region column, lit while it does."""
    b = acting(k.button(name, rect, label, udef=column, tip="Sort by this column.", flags=k.m.MENU_BUTTON),
               ACT_SORT_SCORE)
    b["data"] = SCORE_SORT
    return b


def score_rows(k):
    """The score list's column headers and rows, one pair per tab: a row is one nation, its flag,
    name and the tab's figure; the headers sort the list by the name or the figure."""
    m = k.m
    out = []
    for i, (label, figure, code, fmt, column) in enumerate(SCORE_TABS):
        n = i + 1
        heads = [sort_button(k, "SCOH%dNAME" % n, (28, 0, 300, 20), "Nation", SORT_BY_NAME)]
        heads.append(sort_button(k, "SCOH%dFIG" % n, (304, 0, 528, 20), figure, column) if column else
                     m.text("SCOH%dFIG" % n, 4, (304, 2, 524, 18), figure, 32, m.RIGHT))
        out.append(("POP_SCO_H%d" % n, "The score pop-up's column headers of the %s tab." % label.lower(),
                    m.ob(m.OBBOX, "POP_SCO_H%d" % n, 18, (0, 0, 528, 20), *heads)))
        xc = ROW_TOWARD_LOCAL if code == STANDING else ROW_REGION
        out.append(("POP_SCO_LB%d" % n, "A row of the score list's %s tab: one nation." % label.lower(),
                    m.ob(m.OBBOX, "POP_SCO_LB%d" % n, 2, (0, 0, 528, 20),
                         m.ob(m.OBDDBITMAP, "SCOR%dFLAG" % n, 40, (2, 1, 26, 19), data=gs.display("flag_and_name"),
                              xc=ROW_REGION),
                         m.shown("SCOR%dNAME" % n, (30, 2, 300, 18), NAME, xc=ROW_REGION, length=32),
                         m.shown("SCOR%dFIG" % n, (300, 2, 524, 18), code, xc=xc, fmt=fmt, just=m.RIGHT, length=24),
                         *([dict(m.text("SCOR%dCOLONY" % n, 4, (316, 2, 384, 18), "colony of", 16), data=HAS_MASTER,
                                 xc=ROW_REGION),
                            m.ob(m.OBDDBITMAP, "SCOR%dMASTER" % n, 40, (388, 1, 412, 19), data=MASTER_FLAG,
                                 xc=ROW_REGION)] if code == INFLUENCE else []),
                         flags=m.NOTIFY | m.HOVER)))
    return out


def score_tabs(k, rect):
    """The score pop-up's tabs: a radio group whose member on is the tab shown (code 136 turns it
    on; a click chooses the tab, action 0x88)."""
    return choice_group(k, "SCOTABS", rect, ACT_SCORE_TAB, [tab[0] for tab in SCORE_TABS], code=SCORE_TAB)


# ---- Readiness ----
WORLD_DEFCON, DEFCON_COLOURED = 2262, 148


def world_defcon_row(m, name, rect):
    """The world's DEFCON as five small buttons, 5 (peace) to 1 (war), the world's level lit."""
    w = (rect[2] - rect[0]) // 5
    h = rect[3] - rect[1]
    members = [m.radio_button("%s%d" % (name, i), (w * i, 0, w * i + w - 2, h), str(5 - i), 5 - i) for i in range(5)]
    for b in members:
        b["flags"] |= m.CLICK_THROUGH
    return m.ob(m.OBNULL, name, 0, rect, *members, flags=m.GROUP, data=WORLD_DEFCON)


def readiness_quick_panel(p, w):
    """The state department's quick panel of readiness: our DEFCON's word in its level's colour and
    the world's DEFCON."""
    m = p.m
    half = (w - 8) // 2
    p.sub("STA1_Q2", "A quick panel of the department: readiness, ours and the world's.", (w, 52), "Readiness",
          m.text("STA1_Q2F0L", 4, (4, 30, 4 + half // 2, 46), "DEFCON", 32),
          m.shown("STA1_Q2F0", (4 + half // 2, 30, half - 4, 46), DEFCON_COLOURED, length=32),
          m.text("STA1_Q2F1L", 4, (half + 4, 30, half + 60, 46), "World", 32),
          world_defcon_row(m, "STA1_Q2W", (half + 60, 28, w - 8, 48)))


# ---- Our goods ----

# Every product of ours on one of four pages, chosen by the buttons over them: the stock, the net
# trade, the cost and the world price, and the days the stock covers. The choice is kept by the
# interface (GOODS_CHOICE shows it, ACT_GOODS_PAGE sets it) and the holder shows its page.
GOODS_POPUP, GOODS_CHOICE, ACT_GOODS_PAGE, GOODS_PAGE = "POP_STAGOODS", 2319, 0x90F, 2320
# (The pages of prices and cover name each product in full.)
PRODUCT_WORD, PRODUCT_IN_FULL = 372, 373
GOODS_PAGES = [("STA_ETT4A", "Stock", PRODUCT_WORD, [("Stock", 351, 23)]),
               ("STA_ETT4B", "Net trade", PRODUCT_WORD, [("Net trade", 878, 23)]),
               ("STA_ETT4C", "Prices", PRODUCT_IN_FULL, [("Cost to make one", 354, 20), ("World price", 357, 20)]),
               ("STA_ETT4D", "Cover", PRODUCT_IN_FULL, [("Days the stock covers", 814, 12)])]
GOODS_PRODUCTS, GOODS_W, GOODS_ROW = 11, 420, 18


def goods_pages(p):
    """The four pages of our goods (a product a row, its figures at the right) and the pop-up that
    chooses among them."""
    m = p.m
    h = 24 + GOODS_ROW * GOODS_PRODUCTS
    for name, title, product_word, figures in GOODS_PAGES:
        cw = (GOODS_W - 180) // len(figures)
        kids = [m.text("%sH%d" % (name, j), 4, (180 + cw * j, 22, 176 + cw * (j + 1), 38), words, 24, m.RIGHT)
                for j, (words, _, _) in enumerate(figures)]
        for i in range(GOODS_PRODUCTS):
            y = 40 + GOODS_ROW * i
            kids.append(m.shown("%sN%d" % (name, i), (6, y, 176, y + 16), product_word, udef=i, length=32))
            kids += [m.shown("%sV%d_%d" % (name, i, j), (180 + cw * j, y, 176 + cw * (j + 1), y + 16), code, udef=i,
                             fmt=fmt, length=24, just=m.RIGHT)
                     for j, (_, code, fmt) in enumerate(figures)]
        p.sub(name, "Our goods: the %s of each product." % title.lower(), (GOODS_W, h + 24), title, *kids)
    choice = p.k.group("STAGOODSC", (16, 34, 16 + GOODS_W, 56), None, [page[1] for page in GOODS_PAGES])
    choice.update(data=GOODS_CHOICE, action=ACT_GOODS_PAGE)
    choice["keys"] = dict(choice.get("keys") or {}, ToolTip="The figures of our goods shown below.")
    p.window(GOODS_POPUP, "Our goods: every product's stock, trade, prices or cover, by the page chosen.",
             (GOODS_W + 32, h + 24 + 112), "Our goods", choice,
             p.holder("STAGOODSP", (16, 62, 16 + GOODS_W, 62 + h + 24), GOODS_PAGE))
