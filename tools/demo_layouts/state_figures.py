"""The State department's pop-ups of figures: the nation in figures (people, economy, approval and
influence, each with its mark of the day's change), its forces and war record (the armed forces
and units by branch, missiles, builds, readiness and what the war has cost), and our ties with the
nation chosen on the relations page (its standing and sphere, the settings we keep towards it and
the war and colony buttons).

Every figure is a label and the value its display code writes beside it, in two columns; a mark
beside a figure shows while it moved since yesterday and is lit when it fell."""

from demo_layouts import game_screens as gs

# Context operands (region, value, hex, slot).
CHOSEN = (1, 0, 0, 0)              # the nation chosen on the relations page
CHOSEN_TOWARD_US = (1, 10, 0, 0)   # the nation chosen; the id our own slot
TOWARD_CHOSEN = (0, 11, 0, 0)      # our own nation; the id the chosen nation's slot

COL_W = 300
LABEL_W = 160
TREND_W = 50
ROW_STEP = 18

# Value formats.
NUMBER, ONE_DECIMAL, PERCENT_DECIMAL, PERCENT, MONEY, PEOPLE, KM, ORDINAL, AREA = 0, 10, 11, 12, 21, 23, 25, 27, 35

BRANCHES = ["Land", "Air", "Sea", "Missile"]
COMMAND_UNIT, SATELLITES_HELD = 2581, 2685
BUILD_CATEGORIES = ["Land units", "Aircraft", "Ships", "Missiles"]


def trend_mark(m, name, rect, code):
    """The mark of a figure that moved since yesterday: shown while it moved, lit when it fell."""
    t = m.text(name, 4, rect, "moved", 8, m.RIGHT)
    t.update(data=code, flags=m.CLICK_THROUGH)
    t["keys"]["ToolTip"] = "Moved since yesterday; lit when it fell."
    return t


def column(m, prefix, x, y, title, rows):
    """A titled column of figures: rows of (label, code, fmt[, udef[, xc[, trend code]]])."""
    kids = [m.text(prefix + "T", 3, (x, y, x + COL_W, y + 18), title, 32)]
    for i, row in enumerate(rows):
        label, code, fmt, udef, xc, trend = tuple(row) + (0, None, 0)[len(row) - 3:]
        top = y + 20 + ROW_STEP * i
        value_right = x + COL_W - TREND_W - 4
        kids += [m.text("%s%dL" % (prefix, i), 4, (x, top, x + LABEL_W, top + 16), label, 32),
                 m.shown("%s%d" % (prefix, i), (x + LABEL_W, top, value_right, top + 16), code, udef=udef, xc=xc,
                         fmt=fmt, just=m.RIGHT, length=24)]
        if trend:
            kids.append(trend_mark(m, "%s%dM" % (prefix, i), (value_right + 4, top, x + COL_W, top + 16), trend))
    return kids


def column_height(rows):
    return 20 + ROW_STEP * len(rows)


# ---- The nation in figures ----

PEOPLE_ROWS = [("Population", 257, PEOPLE, 0, None, 294), ("Births a year", 251, PEOPLE),
               ("Deaths a year", 253, PEOPLE), ("Arriving a year", 289, PEOPLE), ("Leaving a year", 290, PEOPLE),
               ("Net migration", 288, PEOPLE), ("Unemployment", 276, PERCENT_DECIMAL), ("Literacy", 241, PERCENT)]
APPROVAL_ROWS = [("Civilian approval", 233, PERCENT, 0, None, 295), ("Military approval", 235, PERCENT, 0, None, 296),
                 ("Influence", 226, ONE_DECIMAL), ("Influence yesterday", 228, ONE_DECIMAL),
                 ("Rank in influence", 227, ORDINAL, 0, None, 299), ("Land area", 244, AREA, 0, None, 297)]
ECONOMY_ROWS = [("Treasury", 280, MONEY, 0, None, 292), ("Product per head", 284, MONEY, 0, None, 293),
                ("Debt", 263, MONEY), ("Credit rating", 287, PERCENT), ("Overall tax rate", 286, PERCENT_DECIMAL),
                ("Inflation", 278, PERCENT_DECIMAL), ("Tourism", 243, ONE_DECIMAL),
                ("Market trade balance", 273, MONEY), ("Today's balance", 274, MONEY)]
CREDIT_ROW, CREDIT_PICTURE = 3, 2072
BUDGET_ROWS = [("Income a year", 270, MONEY), ("Expenses a year", 271, MONEY), ("Balance a year", 272, MONEY),
               ("Construction unpaid", 1744, MONEY), ("Unit costs unpaid", 1743, MONEY),
               ("Payments missed", 1746, MONEY), ("Research unfunded", 1745, MONEY)]
# The parts of our score (obUdef the part).
SCORE_ROWS = [("Score", 1864, ONE_DECIMAL, 0), ("From our standing", 1864, ONE_DECIMAL, 1),
              ("From our credit", 1864, ONE_DECIMAL, 2), ("From research", 1864, ONE_DECIMAL, 3),
              ("From home affairs", 1864, ONE_DECIMAL, 4), ("From our forces", 1864, ONE_DECIMAL, 5)]
# Approval as gauges: by the people and by the forces.
APPROVAL_GAUGES = [("By the people", 2036), ("By the forces", 2037)]
GAUGE_STEP = 32
LEADER_WORD, LEADER_WORDS = 1646, 5   # the words of a leader's standing, weak (0) to commanding (4)


def figures_popup(k):
    m = k.m
    left = PEOPLE_ROWS, APPROVAL_ROWS
    kids = column(m, "STAFIGP", 16, 34, "People", PEOPLE_ROWS)
    kids += column(m, "STAFIGA", 16, 34 + column_height(PEOPLE_ROWS) + 10, "Approval and influence", APPROVAL_ROWS)
    kids += column(m, "STAFIGE", 332, 34, "Economy", ECONOMY_ROWS)
    # The credit rating's picture (a frame a quarter of the rating) in the mark's place of its row.
    top = 34 + 20 + ROW_STEP * CREDIT_ROW
    kids.append(m.ob(m.OBDDBITMAP, "STAFIGCREDITP", 40, (332 + COL_W - TREND_W + 4, top, 332 + COL_W - TREND_W + 20,
                                                          top + 16), data=CREDIT_PICTURE))
    kids += column(m, "STAFIGB", 332, 34 + column_height(ECONOMY_ROWS) + 10, "Budget", BUDGET_ROWS)
    y = 34 + column_height(ECONOMY_ROWS) + 10 + column_height(BUDGET_ROWS) + 10
    kids += column(m, "STAFIGS", 332, y, "Our score", SCORE_ROWS)
    y = 34 + sum(column_height(r) + 10 for r in left)
    kids.append(m.text("STAFIGGT", 3, (16, y, 16 + COL_W, y + 18), "Approval", 32))
    # Each gauge under its label, across the column, and under both the scale of how firmly the
    # leader stands, from weak at the left to commanding at the right.
    for i, (label, code) in enumerate(APPROVAL_GAUGES):
        top = y + 20 + GAUGE_STEP * i
        kids += [m.text("STAFIGG%dL" % i, 4, (16, top, 16 + COL_W, top + 16), label, 32),
                 dict(m.slider("STAFIGG%d" % i, 21, (16, top + 18, 16 + COL_W, top + 28)), data=code)]
    top = y + 20 + GAUGE_STEP * len(APPROVAL_GAUGES)
    cell = COL_W // LEADER_WORDS
    kids += [m.shown("STAFIGLW%d" % i, (16 + cell * i, top, 16 + cell * (i + 1), top + 16), LEADER_WORD, udef=i,
                     just=m.CENTRED, length=16)
             for i in range(LEADER_WORDS)]
    bottom = max(top + 16,
                 34 + column_height(ECONOMY_ROWS) + column_height(BUDGET_ROWS) + column_height(SCORE_ROWS) + 20)
    return ("POP_STAFIG", "Our nation in figures: its people, approval and influence, economy and budget, each "
            "with the mark of the day's change.", k.popup("POP_STAFIG", (648, bottom + 44), "Our nation in figures",
                                                          *kids))


# ---- Forces and war ----

FORCES_ROWS = [("Armed forces", 160, PEOPLE), ("In reserve", 161, PEOPLE), ("Under arms in all", 162, PEOPLE),
               ("Morale sought", 163, PERCENT), ("Efficiency sought", 164, PERCENT),
               ("Facilities", 200, NUMBER), ("Units being built", 199, NUMBER), ("Satellites", 201, NUMBER),
               ("Missiles stocked", 190, NUMBER), ("Missiles being built", 197, NUMBER)]
READINESS_ROWS = [("DEFCON", 140, NUMBER), ("Readiness", 148, NUMBER), ("Output for war", 142, PERCENT),
                  ("Alert", 143, PERCENT), ("Readiness cost a day", 147, MONEY), ("Readiness cost a year", 171, MONEY)]
WAR_ROWS = [("Units lost", 234, NUMBER), ("Enemy units destroyed", 232, NUMBER),
            ("Soldiers fallen", 236, PEOPLE), ("Civilians fallen", 238, PEOPLE), ("Land won or lost", 240, AREA)]
LINK_ROWS = [("Roads", 260, KM, 0), ("Railways", 260, KM, 1), ("Road upkeep", 261, MONEY, 0),
             ("Rail upkeep", 261, MONEY, 1)]
READINESS_ROWS += [("Bases' upkeep a year", 2059, MONEY), ("Share of units deployed", 2394, PERCENT)]


def branch_table(m, prefix, x, y, title, heads, codes):
    """Figures by branch: a column a branch, a row a code (label, code); the branch is the id."""
    kids = [m.text(prefix + "T", 3, (x, y, x + COL_W, y + 18), title, 32)]
    cw = (COL_W - 120) // len(heads)
    kids += [m.text("%sH%d" % (prefix, j), 4, (x + 120 + cw * j, y + 20, x + 120 + cw * (j + 1), y + 36), head, 16,
                    m.RIGHT) for j, head in enumerate(heads)]
    for i, (label, code) in enumerate(codes):
        top = y + 38 + ROW_STEP * i
        kids.append(m.text("%s%dL" % (prefix, i), 4, (x, top, x + 120, top + 16), label, 32))
        kids += [m.shown("%s%d_%d" % (prefix, i, j), (x + 120 + cw * j, top, x + 120 + cw * (j + 1), top + 16), code,
                         udef=j, just=m.RIGHT, length=12) for j in range(len(heads))]
    return kids


ACT_SET_DEFCON, ACT_SET_INITIATIVE, DEFCON_LEVEL_ON, DEFCON_CAPTION = 0x08B, 0x0A7, 139, 1330
READINESS_CONTROLS_H = 22 + 28 + 3 * 24


def readiness_controls(k, y):
    """Our readiness set from the pop-up: the DEFCON (a button a level, ours lit; a level out of
    reach says so) and the initiative each branch's forces take (the branch's level lit)."""
    from demo_layouts import state
    m = k.m
    x0, x1 = 16, 632
    defcon = state.choice_group(k, "STAWARDC", (x0 + 120, y + 22, x1, y + 46), 0, state.DEFCON_LEVELS,
                                member_code=DEFCON_LEVEL_ON)
    defcon["action"] = 0
    for level, member in enumerate(defcon["children"]):
        # The level is the button's value operand (its obUdef).
        member["action"] = ACT_SET_DEFCON
        member["children"][0].update(data=DEFCON_CAPTION, udef=level)
    initiative = state.initiative_rows(k, "STAWARAI", y + 50, state.INITIATIVE_SHOWN, x=x0, split=120, right=x1,
                                       step=24, h=22)
    for o in initiative:
        if o.get("action"):
            o["action"] = ACT_SET_INITIATIVE
    return [m.text("STAWARSETT", 3, (x0, y, x1, y + 18), "Our readiness", 32),
            m.text("STAWARDCL", 4, (x0, y + 26, x0 + 116, y + 42), "DEFCON", 16), defcon, *initiative]


def forces_popup(k):
    m = k.m
    kids = [m.shown("STAWARPH", (16, 34, 440, 50), 191, length=64, style_index=3),
            k.opener("STAWARFOOT", (448, 30, 632, 52), "War footing", "POP_STAFOOT", "open_centred",
                     tip="The nation our mobilisation aims at, and whom else it takes in.")]
    y = 56
    kids += column(m, "STAWARF", 16, y, "Forces", FORCES_ROWS)
    y2 = y + column_height(FORCES_ROWS) + 10
    kids += branch_table(m, "STAWARU", 16, y2, "Units by branch", BRANCHES,
                         [("Active", 172), ("Deployed", 539), ("In reserve", 165)])
    kids += column(m, "STAWARR", 332, y, "Readiness", READINESS_ROWS)
    y3 = y + column_height(READINESS_ROWS) + 10
    kids += column(m, "STAWARW", 332, y3, "War record", WAR_ROWS)
    y4 = y3 + column_height(WAR_ROWS) + 10
    kids += branch_table(m, "STAWARB", 332, y4, "Builds by category", ["Land", "Air", "Sea", "Missile"],
                         [("Capacity", 193), ("Load", 186)])
    y5 = y2 + 38 + ROW_STEP * 3 + 10
    kids += branch_table(m, "STAWARM", 16, y5, "Missile strength by kind", ["1", "2", "3", "4"],
                         [("Ready", 169), ("In reserve", 176)])
    y6 = y4 + 38 + ROW_STEP * 2 + 10
    kids += column(m, "STAWARL", 332, y6, "Roads and railways", LINK_ROWS)
    # Lines shown while they hold.
    y7 = y5 + 38 + ROW_STEP * 2 + 10
    for i, (name, label, code) in enumerate([("STAWARCMD", "We field a command unit.", COMMAND_UNIT),
                                             ("STAWARSAT", "We hold satellites in orbit or in stock.",
                                              SATELLITES_HELD)]):
        kids.append(dict(m.text(name, 4, (16, y7 + ROW_STEP * i, 16 + COL_W, y7 + ROW_STEP * i + 16), label, 48),
                         data=code))
    bottom = max(y7 + ROW_STEP * 2, y6 + column_height(LINK_ROWS))
    kids += readiness_controls(k, bottom + 8)
    bottom += 8 + READINESS_CONTROLS_H
    return ("POP_STAWAR", "Our forces and war record: the armed forces, units by branch, missiles, readiness and "
            "its cost, the builds, the losses of the war and the roads and railways.",
            k.popup("POP_STAWAR", (648, bottom + 44), "Our forces and war record", *kids))


# ---- Our ties with the nation chosen ----

# Display codes of the chosen nation's standing and status.
NAME, GOVERNMENT, FLAG = 1071, 1076, 2414
VIEW_OF_US, STANDING_BAR, RELATION_GAUGE, SPHERE, TREATIES, BLOC_COUNT, LINKED = 2537, 2519, 2625, 2219, 2628, 2541, 2680
BY_MASTER, MASTER_FLAG, OUR_COLONY, HAS_COLONIES, FRIEND = 2309, 2348, 2475, 2595, 2356
AT_WAR_WITH_ID, AT_PEACE_WITH_US, AT_WAR_WITH_US, DEFUNCT, EXISTS = 53, 138, 207, 152, 29
NEUTRAL_TO_ID, OTHER_PLAYER, AT_WAR_ANYWHERE, NOT_US, ALLIED_OR_NEUTRAL = 827, 860, 945, 1308, 2342
DENY_PASSAGE, ANSWER_WITH_WAR, RIVAL_MARK, OPERATION_NAME = 1655, 1656, 1657, 2577
GRIEVANCE, ALSO_CALLED = 1928, 1741
TENSION_WORD, LEADS_SPHERE, AGENTS_AT_WORK, RELATION_COLOUR, SPHERES_IN_PLAY = 2586, 2418, 2474, 2218, 2689
# The chosen nation's own figures.
THEIR_ROWS = [("Population", 279, PEOPLE, 0, CHOSEN), ("Arriving a year", 237, PEOPLE, 0, CHOSEN),
              ("Leaving a year", 239, PEOPLE, 0, CHOSEN), ("Armed forces", 242, PEOPLE, 0, CHOSEN),
              ("Treasury", 2099, MONEY, 0, CHOSEN), ("Debt", 282, MONEY, 0, CHOSEN),
              ("Today's balance", 322, MONEY, 0, CHOSEN), ("DEFCON", 265, NUMBER, 0, CHOSEN),
              ("Readiness", 267, NUMBER, 0, CHOSEN), ("Land forces' initiative", 166, NUMBER, 0, CHOSEN)]
# Actions towards the chosen nation.
ACT_DENY_PASSAGE, ACT_ANSWER_WITH_WAR, ACT_RIVAL_MARK = 0x677, 0x678, 0x679
# The pairs of programmes a switch's obUdef chooses between (0 the first, 1 the second).
ACT_AID_PAIR, AID_PAIR, ACT_COLONY_PAIR, COLONY_PAIR = 0x913, 2323, 0x914, 2324
ACT_OPERATION, ACT_CALL_OFF, ACT_DECLARE_WAR, ACT_MASTERS_CAPITAL = 0xA12, 0xA1B, 0x987, 0x92C
ACT_BREAK_TIES, NO_TREATIES = 0x79A, 1946
ACT_RELATION_MASK, RELATION_BIT_ON, DEALS_REFUSED_BIT = 0x418, 1048, 6
ACT_RETURN_CLAIMS, ACT_MAKE_COLONY, ACT_TAKE_COLONIES, ACT_CONQUER, ACT_HAND_BACK, ACT_RELEASE = (
    0x96A, 0x96B, 0x96C, 0xA75, 0xA7C, 0x9B9)
# The covert operations our agents may keep running against a nation (their order rows).
OPERATIONS = [("None", 0), ("Sabotage", 61), ("Theft", 62), ("Unrest", 64)]


def status(m, name, rect, label, code, xc, udef=0):
    """A line shown only while its display code finds it true."""
    t = m.text(name, 4, rect, label, 64)
    t.update(data=code, xc=xc, udef=udef)
    return t


def ties_popup(k):
    m = k.m
    w, h = 880, 642
    # The flag in a frame of the colour of our relation with it.
    kids = [m.ob(m.OBBOX, "STATIECOLOUR", 1, (14, 32, 48, 56), data=RELATION_COLOUR, xc=CHOSEN),
            m.ob(m.OBDDBITMAP, "STATIEFLAG", 40, (16, 34, 46, 54), data=FLAG),
            m.shown("STATIENAME", (54, 34, 330, 54), NAME, xc=CHOSEN, length=48, style_index=3),
            m.shown("STATIEGOVT", (334, 36, w - 16, 52), GOVERNMENT, xc=CHOSEN, just=m.RIGHT, length=32)]
    # Its standing: figures at the left.
    figures = [("Its view of us", VIEW_OF_US, 0, CHOSEN), ("Its sphere", SPHERE, 0, CHOSEN),
               ("Treaties with us", TREATIES, 0, CHOSEN), ("Its allies", BLOC_COUNT, 7, CHOSEN),
               ("Its enemies", BLOC_COUNT, 6, CHOSEN), ("Its colonies", BLOC_COUNT, 8, CHOSEN),
               ("Linked with", LINKED, 0, CHOSEN), ("Tension we keep", TENSION_WORD, 0, TOWARD_CHOSEN)]
    kids.append(m.text("STATIEST", 3, (16, 60, 290, 78), "Standing", 32))
    for i, (label, code, udef, xc) in enumerate(figures):
        y = 80 + ROW_STEP * i
        # The sphere's line stands only where the scenario has spheres.
        kids += [dict(m.text("STATIEF%dL" % i, 4, (16, y, 150, y + 16), label, 32),
                      **({"data": SPHERES_IN_PLAY} if code == SPHERE else {})),
                 m.shown("STATIEF%d" % i, (150, y, 290, y + 16), code, udef=udef, xc=xc, just=m.RIGHT, length=32)]
    y = 80 + ROW_STEP * len(figures)
    for i, (label, code, xc) in enumerate([("Its standing with us", STANDING_BAR, CHOSEN_TOWARD_US),
                                           ("Our relation", RELATION_GAUGE, CHOSEN),
                                           ("Its grievance", GRIEVANCE, CHOSEN_TOWARD_US)]):
        top = y + 20 * i
        # The grievance shows for a neutral nation only: its label goes with it.
        kids += [dict(m.text("STATIEG%dL" % i, 4, (16, top, 150, top + 16), label, 32),
                      **({"data": code, "xc": xc} if code == GRIEVANCE else {})),
                 dict(m.slider("STATIEG%d" % i, 21, (150, top + 3, 290, top + 13)), data=code, xc=xc)]
    # Its own name, without the adjective of a master it serves as a colony (a word list).
    top = y + 60
    kids += [m.text("STATIEALSOL", 4, (16, top, 150, top + 16), "Its own name", 32),
             m.ob(m.OBWORDLIST_TYPE, "STATIEALSO", 4, (150, top, 290, top + 34), data=ALSO_CALLED, xc=CHOSEN)]
    # What it is: lines shown while they hold, at the right.
    x0, x1 = 310, 552
    # Two lines of a row never hold at once (at war or at peace with us, independent or a colony).
    rows = [[("STATIEWAR", "At war with us", AT_WAR_WITH_ID, TOWARD_CHOSEN, 0),
             ("STATIEPEACE", "At peace with us", AT_PEACE_WITH_US, CHOSEN, 0)],
            [("STATIENEUTRAL", "Neutral towards us", NEUTRAL_TO_ID, CHOSEN_TOWARD_US, 0)],
            [("STATIEFRIEND", "A friend of ours", FRIEND, TOWARD_CHOSEN, 0)],
            [("STATIEFREE", "An independent nation", BY_MASTER, CHOSEN, 0),
             ("STATIECOLONY", "A colony of", BY_MASTER, CHOSEN, 1)],
            [("STATIEOURS", "Our colony", OUR_COLONY, CHOSEN, 1)],
            [("STATIEHOLDS", "It holds colonies", HAS_COLONIES, CHOSEN, 0)],
            [("STATIEFIGHTS", "At war with a nation in play", AT_WAR_ANYWHERE, CHOSEN, 0)],
            [("STATIEPLAYER", "Led by another player", OTHER_PLAYER, CHOSEN, 0)],
            [("STATIEGONE", "No longer a nation", DEFUNCT, CHOSEN, 0)],
            [("STATIELEADS", "It leads a sphere of nations", LEADS_SPHERE, CHOSEN, 0)],
            [("STATIEAGENTS", "Our agents are at work in it", AGENTS_AT_WORK, TOWARD_CHOSEN, 0)]]
    kids.append(m.text("STATIEWT", 3, (x0, 60, x1, 78), "Where it stands", 32))
    for i, row in enumerate(rows):
        top = 80 + ROW_STEP * i
        kids += [status(m, name, (x0, top, x1 - 40, top + 16), label, code, xc, udef)
                 for name, label, code, xc, udef in row]
    # Its own figures, as far as we know them.
    kids += column(m, "STATIEN", 564, 60, "Its figures", THEIR_ROWS)
    # The master's flag beside "A colony of".
    kids.append(m.ob(m.OBDDBITMAP, "STATIEMASTER", 40, (x1 - 32, 80 + ROW_STEP * 3 - 2, x1 - 2, 80 + ROW_STEP * 3 + 18),
                     data=MASTER_FLAG, xc=CHOSEN))
    kids.append(dict(k.button("STATIECAPITAL", (x0, 280, x1, 302), "Show its master's capital",
                              tip="Select and centre the capital of the nation that holds it as a colony.",
                              xc=CHOSEN, data=BY_MASTER, udef=1), action=ACT_MASTERS_CAPITAL))
    kids.append(k.opener("STATIESPHERES", (x0, 306, x0 + 100, 326), "The spheres", "POP_STASPHERES", "open_centred",
                         tip="The two spheres of nations and how many nations stand at each level."))
    kids.append(k.opener("STATIEBLOCS", (x0 + 106, 306, x1, 326), "Allies and enemies", "POP_STABLOCS",
                         "open_centred", tip="The nations allied with it, at war with it, and its colonies."))
    # How freely its forces act on their own, by branch (its level lit, its word as the tip).
    from demo_layouts import state
    top = 60 + column_height(THEIR_ROWS) + 2
    kids.append(m.text("STATIEAIT", 4, (564, top, w - 16, top + 16), "Its forces' initiative", 32))
    kids += state.initiative_rows(k, "STATIEAI", top + 18, state.INITIATIVE_SHOWN, CHOSEN, read_only=True, x=564,
                                  split=64, right=w - 16, step=16, h=15, labels=["Land", "Air", "Naval"])
    # What we keep towards it (our own settings; shown for any nation but our own).
    y = 330
    ours = [m.text("STATIEOT", 3, (0, 0, 280, 18), "What we keep towards it", 32)]
    for i, (name, label, act, code, tip) in enumerate([
            ("STATIEPASS", "Close our land to its units", ACT_DENY_PASSAGE, DENY_PASSAGE,
             "Its units may neither cross our land nor use our bases."),
            ("STATIEANSWER", "Answer its attacks with war", ACT_ANSWER_WITH_WAR, ANSWER_WITH_WAR,
             "An attack of its units on ours is taken as a declaration of war."),
            ("STATIERIVAL", "Mark it as a rival", ACT_RIVAL_MARK, RIVAL_MARK,
             "A mark of our own, kept with our relation to it."),
            # Open aid and our agents' work among a colony's people (a colony only).
            ("STATIEAID", "Aid its government", ACT_AID_PAIR, AID_PAIR,
             "Money to its government every day: its people's approval rises."),
            ("STATIESTIR", "Stir its colony's people", ACT_COLONY_PAIR, COLONY_PAIR,
             "Our agents stir a colony's people against its master: their approval falls."),
            ("STATIEBACK", "Back its colony's people", ACT_COLONY_PAIR, COLONY_PAIR,
             "Open support for a colony's people: their approval rises.")]):
        top = 22 + 26 * i
        t = k.toggle(name, (0, top, 280, top + 22), label, None, tip=tip, data=code, xc=TOWARD_CHOSEN)
        t["action"] = act
        t["udef"] = 1 if name == "STATIEBACK" else 0
        ours.append(t)
    ops = []
    for i, (label, row) in enumerate(OPERATIONS):
        ops.append(m.radio_button("STATIEOP%d" % i, (68 * i, 0, 68 * i + 64, 22), label, row, ACT_OPERATION))
    ours += [m.text("STATIEOPL", 4, (292, 0, 560, 18), "Our agents' standing operation", 48),
             m.ob(m.OBNULL, "STATIEOPS", 0, (292, 22, 564, 44), *ops, flags=m.GROUP, data=2587, xc=TOWARD_CHOSEN),
             m.text("STATIEOPNL", 4, (292, 50, 380, 66), "Under way", 16),
             m.shown("STATIEOPN", (380, 50, 564, 66), OPERATION_NAME, xc=TOWARD_CHOSEN, length=32),
             dict(k.button("STATIEOPOFF", (292, 72, 564, 94), "Call the operation off",
                           tip="Our agents stop their standing operation against this nation."), action=ACT_CALL_OFF)]
    # Its government's deals refused (bit 6 of what we keep towards it): the button is lit while
    # the bit is set (read by its number); its caption is the switch, which sets the bit by its mask.
    deals = k.button("STATIEDEALS", (580, 50, w - 48, 72), "Refuse its deals", xc=TOWARD_CHOSEN, data=RELATION_BIT_ON,
                     udef=DEALS_REFUSED_BIT, tip="Its government makes us no offers of deals.")
    deals["children"][0].update(flags=m.TOGGLE, action=ACT_RELATION_MASK, udef=1 << DEALS_REFUSED_BIT, xc=CHOSEN)
    ours.append(deals)
    # Every treaty and trade line with it cancelled on both sides; blocked while we have no treaty.
    ours.append(dict(k.button("STATIEBREAK", (580, 22, w - 48, 44), "Break all ties", xc=CHOSEN, data=NO_TREATIES,
                              tip="Every treaty and trade line between us and it is cancelled."),
                     action=ACT_BREAK_TIES))
    kids.append(m.ob(m.OBNULL, "STATIEOURS_", 0, (16, y, w - 16, y + 180), *ours, data=NOT_US,
                     xc=CHOSEN_TOWARD_US))
    # War and what follows it.
    y = 514
    war = [m.text("STATIEWART", 3, (0, 0, 560, 18), "War", 16),
           dict(k.button("STATIEDECLARE", (0, 22, 180, 44), "Declare war",
                         tip="War on this nation from the next minute.", xc=CHOSEN_TOWARD_US, data=ALLIED_OR_NEUTRAL),
                action=ACT_DECLARE_WAR)]
    beaten = []
    for i, (label, act, tip) in enumerate([
            ("Return its land", ACT_RETURN_CLAIMS, "The land we claim of it goes back to it."),
            ("Make it our colony", ACT_MAKE_COLONY, "It keeps its land and serves us as a colony."),
            ("Take its colonies", ACT_TAKE_COLONIES, "Its colonies become ours."),
            ("Conquer it", ACT_CONQUER, "It surrenders to us and its land becomes ours.")]):
        beaten.append(dict(k.button("STATIEBEAT%d" % i, (140 * i, 0, 140 * i + 136, 22), label, tip=tip),
                           action=act))
    war.append(m.ob(m.OBNULL, "STATIEBEATEN", 0, (0, 50, 564, 72), *beaten, data=AT_WAR_WITH_US, xc=CHOSEN))
    war += [dict(k.button("STATIEHANDBACK", (188, 22, 376, 44), "Hand back all claims", xc=CHOSEN,
                          tip="Every hex we claim of it goes back, and its colonies are free again."),
                 action=ACT_HAND_BACK),
            dict(k.button("STATIERELEASE", (384, 22, 564, 44), "Release the colony", xc=CHOSEN, data=OUR_COLONY,
                          udef=1, tip="Our colony becomes a free nation."), action=ACT_RELEASE)]
    kids.append(m.ob(m.OBNULL, "STATIEWAR_", 0, (16, y, w - 16, y + 76), *war, data=NOT_US, xc=CHOSEN_TOWARD_US))
    kids.append(m.ob(m.OBNULL, "STATIEEXISTS", 0, (0, 0, 1, 1), data=EXISTS, xc=CHOSEN))
    return ("POP_STATIES", "Our ties with the nation chosen: its standing and sphere, where it stands, what we "
            "keep towards it, our agents' operation and the war and colony buttons.",
            k.popup("POP_STATIES", (w, h), "Our ties", *kids))


# ---- The war footing ----

REGION_LIST, ACT_FOOTING_TARGET, ACT_FOOTING_SWITCH, ACT_MOBILISE = 815, 0xA77, 0xA76, 0x985


def footing_popup(k):
    """The nation our mobilisation aims at (a row of the nation list; a click on a continent's
    heading clears it), whom else it takes in, and the mobilisation itself."""
    from demo_layouts import state
    m = k.m
    w, h = 440, 432
    kids = [m.text("STAFOOTN", 4, (16, 32, w - 16, 64),
                   "The nation we mobilise against: open a continent and pick it. A click on a continent's "
                   "heading clears the choice.", 160),
            dict(k.list_box("STAFOOTLIST", (16, 68, w - 16, 268), REGION_LIST, row=state.REGION_ROW,
                            header=state.CONTINENT_HEADER), action=ACT_FOOTING_TARGET)]
    for i, (label, udef, tip) in enumerate([
            ("Against every nation at war with us", 0, "Our mobilisation takes in every nation we are at war with."),
            ("Against its allies too", 1, "Our mobilisation takes in the allies of the nation we aim at, and "
                                          "declares war on those we are not yet at war with.")]):
        t = k.toggle("STAFOOTS%d" % i, (16, 276 + 28 * i, w - 16, 300 + 28 * i), label, None, udef=udef, tip=tip)
        t["action"] = ACT_FOOTING_SWITCH
        kids.append(t)
    kids.append(dict(k.button("STAFOOTGO", (16, 340, 216, 364), "Mobilise",
                              tip="Our forces go on the war footing against the nation chosen."),
                     action=ACT_MOBILISE))
    return ("POP_STAFOOT", "Our war footing: the nation our mobilisation aims at, whom else it takes in, and the "
            "mobilisation.", k.popup("POP_STAFOOT", (w, h), "War footing", *kids))


# ---- The spheres ----

ALLIANCE_NAME, SPHERE_LEVEL_NAME, SPHERE_LEVEL_TIP, NATIONS_AT_LEVEL, SPHERE_GAUGE = 2547, 2223, 2371, 2097, 2098


def spheres_popup(k):
    """The two spheres by name and the nations at each sphere level, from one sphere's heart to the
    other's (shown where the scenario has spheres)."""
    m = k.m
    w, h = 400, 262
    kids = [m.text("STASPHN", 4, (16, 34, w - 16, 50), "The nations' leanings between the two spheres:", 64)]
    for i, label in enumerate(["One sphere", "The other"]):
        y = 56 + 18 * i
        kids += [m.text("STASPHA%dL" % i, 4, (16, y, 140, y + 16), label, 32),
                 m.shown("STASPHA%d" % i, (140, y, w - 16, y + 16), ALLIANCE_NAME, udef=i, length=32)]
    kids += [m.text("STASPHLT", 3, (16, 96, 200, 114), "Level", 16),
             m.text("STASPHGT", 3, (204, 96, 300, 114), "Share", 16),
             m.text("STASPHNT", 3, (330, 96, w - 16, 114), "Nations", 16, m.RIGHT)]
    for level in range(5):
        y = 116 + 18 * level
        name = m.shown("STASPHL%d" % level, (16, y, 200, y + 16), SPHERE_LEVEL_NAME, udef=level, length=32)
        # The gauge: the share of the free nations at this level or nearer the other sphere's heart.
        kids += [name, m.ob(m.OBNULL, "STASPHT%d" % level, 0, (16, y, 200, y + 16), data=SPHERE_LEVEL_TIP,
                            udef=level),
                 dict(m.slider("STASPHG%d" % level, 21, (204, y + 4, 330, y + 12)), data=SPHERE_GAUGE, udef=level,
                      keys={"ToolTip": "The share of the free nations at this level or nearer the other sphere."}),
                 m.shown("STASPHC%d" % level, (334, y, w - 16, y + 16), NATIONS_AT_LEVEL, udef=level, just=m.RIGHT,
                         length=8)]
    body = m.ob(m.OBNULL, "STASPHBODY", 0, (0, 0, w, h - 40), *kids, data=SPHERES_IN_PLAY)
    return ("POP_STASPHERES", "The two spheres of nations by name and the nations at each level between them.",
            k.popup("POP_STASPHERES", (w, h), "The spheres", body))


# ---- The nation picker and the nation's blocs ----

REGION_PICK_LIST, NAMED_REGION_LIST, REGION_FIGURE_LIST, LINKED_REGION_LIST = 2160, 2228, 2675, 2679
ACT_REGION_ROW = 0x32F
# The region list's name codes (obUdef of a named list, the context id of a figure list).
ALLIES_OF, ENEMIES_OF, DEPENDANTS_OF = 5, 6, 8


def picker_popup(k):
    """Every nation by the theatre of its capital (a heading a theatre, opened by a click), the
    nation chosen on the relations page picked; a click on a row chooses it."""
    from demo_layouts import state
    m = k.m
    w, h = 440, 360
    kids = [m.text("STAPICKN", 4, (16, 32, w - 16, 48), "Open a theatre and pick a nation.", 64),
            dict(k.list_box("STAPICKLIST", (16, 52, w - 16, 312), REGION_PICK_LIST, row=state.REGION_ROW,
                            header=state.THEATRE_HEADER), action=ACT_REGION_ROW)]
    return ("POP_STAPICK", "The nation picker: every nation by the theatre of its capital; the one picked is the "
            "nation the relations page speaks of.", k.popup("POP_STAPICK", (w, h), "Choose a nation", *kids))


def blocs_popup(k):
    """The nations allied with the chosen one, those at war with it and its colonies; and every
    nation by continent, opened where the nation it is linked with stands. The lists only show:
    the relations page's arrows and picker choose the nation."""
    from demo_layouts import state
    m = k.m
    w, h = 880, 392
    lw = (w - 48) // 2
    kids = [m.ob(m.OBDDBITMAP, "STABLOCFLAG", 40, (16, 34, 46, 54), data=FLAG),
            m.shown("STABLOCNAME", (54, 34, w - 16, 54), NAME, xc=CHOSEN, length=48, style_index=3)]
    lists = [("STABLOCA", "Its allies", NAMED_REGION_LIST, ALLIES_OF, 16, 60),
             ("STABLOCE", "At war with it", NAMED_REGION_LIST, ENEMIES_OF, 16 + lw + 16, 60),
             ("STABLOCC", "Its colonies", REGION_FIGURE_LIST, DEPENDANTS_OF, 16, 204),
             ("STABLOCL", "Every nation, its link picked", LINKED_REGION_LIST, 0, 16 + lw + 16, 204)]
    for name, title, code, which, x, y in lists:
        # The last list groups the nations by theatre, under the theatres' headings.
        header = state.THEATRE_HEADER if code == LINKED_REGION_LIST else None
        lb = k.list_box(name + "LIST", (x, y + 20, x + lw, y + 136), code, row=state.REGION_ROW, header=header)
        # A named list takes its name code from its obUdef, a figure list from its context id.
        lb.update(udef=which, xc=CHOSEN)
        kids += [m.text(name + "T", 3, (x, y, x + lw, y + 18), title, 32), lb]
    return ("POP_STABLOCS", "The chosen nation's blocs: its allies, the nations at war with it, its colonies, and the "
            "nation it is linked with among every nation.", k.popup("POP_STABLOCS", (w, h), "Its allies and enemies",
                                                                    *kids))


def popups(k):
    return [figures_popup(k), forces_popup(k), ties_popup(k), footing_popup(k), spheres_popup(k), picker_popup(k),
            blocs_popup(k), mail_popup(k)]


# ---- The mail by category ----

MAIL_POPUP, MAIL_ROW = "POP_MAILCAT", "MAILCAT_R"
MAIL_OF_CATEGORY, MAIL_TAB, MAIL_COUNT, CATEGORY_WORD, ITEM_CATEGORY, SUBJECT_FLAG = 2112, 2106, 2110, 2114, 2119, 1470
ROW_ITEM = (0, 99, 0, 0)       # a list row's item
ID_FROM_MODE = (0, 99, 0, 0)   # the pop-up's mode: the category it lists
MAIL_CATEGORIES = ["All", "Home", "Economy", "Research", "Diplomacy", "Military", "World", "Other"]


def mail_rows(p):
    """A row of the mail by category: the flag of the nation it speaks of, its short text and
    its category."""
    from demo_layouts import diplomacy
    m = p.m
    kids = [m.ob(m.OBDDBITMAP, "MAILCATRF", 40, (2, 1, 26, 19), data=SUBJECT_FLAG, xc=ROW_ITEM),
            m.shown("MAILCATRT", (30, 2, 300, 18), diplomacy.SHORT_TEXT, xc=ROW_ITEM, length=81),
            m.shown("MAILCATRC", (304, 2, 392, 18), ITEM_CATEGORY, xc=ROW_ITEM, just=m.RIGHT, length=16)]
    for kid in kids:
        kid["flags"] |= m.CLICK_THROUGH
    p.row(MAIL_ROW, "A row of the mail by category: the nation it speaks of, its short text and its category.",
          *kids)


def mail_popup(k):
    """The e-mails of one category (the pop-up's mode): a tab a category (lit on the one listed,
    dim while it holds nothing; its count beside), its name and its items."""
    m = k.m
    w, h = 440, 380
    tw = (w - 32) // len(MAIL_CATEGORIES)
    kids = []
    for i, label in enumerate(MAIL_CATEGORIES):
        tab = k.opener("MAILCATT%d" % i, (16 + tw * i, 32, 16 + tw * i + tw - 2, 52), label, MAIL_POPUP,
                       "open_centred", udef=i, tip="The e-mails of this category.")
        tab["data"] = MAIL_TAB
        kids += [tab, m.shown("MAILCATN%d" % i, (16 + tw * i, 54, 16 + tw * i + tw - 2, 70), MAIL_COUNT, udef=i,
                              just=m.CENTRED, length=8)]
    kids += [m.shown("MAILCATNAME", (16, 76, w - 16, 94), CATEGORY_WORD, xc=ID_FROM_MODE, length=32, style_index=3),
             k.list_box("MAILCATLIST", (16, 98, w - 16, 298), MAIL_OF_CATEGORY, row=MAIL_ROW)]
    kids[-1]["xc"] = ID_FROM_MODE
    return (MAIL_POPUP, "The e-mails of one category, by the categories' tabs.",
            k.popup(MAIL_POPUP, (w, h), "Mail by category", *kids))


# ---- The unit stack under the map pointer, in the hex box ----

STACK_OWNER, STACK_ROW = 2115, 2107
STACK_MARKS = 7  # the first units of the stack, a coloured mark each


def add_stack_marks(k, layouts):
    """The hex box under the map pointer shows the stack there: the flag of its owner (or the
    mark of its relation to us when the owners are mixed) and a mark per unit in the colour of its
    movement (land, air, sea)."""
    m = k.m
    cache = layouts["HAPCACHE"]
    hexbox = next(gs.find(entry[2], "HEXBOX") for entry in cache if gs.find(entry[2], "HEXBOX"))
    # Right of the box's diplomacy button.
    kids = [m.text("HEXSTACKL", 4, (128, 78, 184, 94), "Units", 16),
            m.ob(m.OBDDBITMAP, "HEXSTACKF", 40, (188, 78, 212, 94), data=STACK_OWNER)]
    kids += [m.ob(m.OBBOX, "HEXSTACK%d" % i, 1, (218 + 14 * i, 81, 228 + 14 * i, 91), data=STACK_ROW, udef=i)
             for i in range(STACK_MARKS)]
    hexbox["children"] += kids


# ---- The diplomacy window's warnings and the line's payment schedule ----

UNBALANCED, REFUSED_AS_IT_STANDS, SCHEDULE_WORD, SCHEDULE_PICTURE = 1440, 1995, 1490, 1491


def add_offer_marks(k, layouts):
    """The diplomacy window warns while we ask far more than we give and while the other nation
    would refuse the offer as it stands; each side's schedule choices are captioned with the
    schedule's words, and the line composed shows its schedule as a picture (the word as its tip)."""
    m = k.m
    dip = layouts["POP_DIP"][0][2]
    warn = [m.text("DIPREFUSED", 4, (604, 546, 784, 562), "Refused as it stands", 24),
            m.text("DIPUNEVEN", 4, (404, 632, 580, 648), "We ask far more than we give", 32)]
    warn[0].update(data=REFUSED_AS_IT_STANDS, flags=m.CLICK_THROUGH)
    warn[1].update(data=UNBALANCED, flags=m.CLICK_THROUGH)
    dip["children"] += warn
    for layout, prefix in (("POP_DIP", "DIP"), ("POP_DIP_ASK", "DIQ")):
        root = next(entry[2] for entry in layouts[layout] if entry[0] == layout)
        label = gs.find(root, prefix + "EVERYL")
        x0, y0, _, y1 = label["rect"]
        label["rect"] = (x0, y0, x0 + 44, y1)
        root_of_label = next(o for o in walk(root) if label in o["children"])
        root_of_label["children"].append(m.ob(m.OBDDBITMAP, prefix + "EVERYP", 40, (x0 + 48, y0, x0 + 68, y1),
                                              data=SCHEDULE_PICTURE))
        for i, member in enumerate(gs.find(root, prefix + "EVERY")["children"]):
            member["children"][0].update(data=SCHEDULE_WORD, udef=i)


def walk(o):
    yield o
    for child in o["children"]:
        yield from walk(child)
