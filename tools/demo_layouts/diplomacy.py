"""The diplomacy window and the news and e-mail panel.

The diplomacy window (POP_DIP) deals with one nation at a time: the nation chosen on the map, in the
State department's nation list, or with the window's own arrows. While the nation chosen is the
player's own, the window says so and hides what cannot be done to oneself. Below the nation, the
offer: the treaties (a treaty is always mutual, so a double-click puts it on both sides), then what
we give (the window's own side) and what we ask (POP_DIP_ASK, the same controls shown in mode 1):
each side has its trade items, the amount and payments of the line being composed, and what is on
the table. At the foot the chosen item kind's page, the offer's term, its worth on both sides, the
answer the nation would likely give, and the send button.

The news panel (NEWSPANEL) lists the player's news and e-mail, each row with its date, sender and
whether it was read, and below the list the chosen item in full: its sender, text and the buttons
of its answers (an offer's Accept, Decline, Answer and Always accept), and the buttons that show its
place on the map, keep it, hide or pause on its kind and dismiss it."""

from demo_layouts import game_screens as gs

# Context operands (region, value, hex, slot).
CHOSEN = (1, 0, 0, 0)        # the nation chosen (on the map, in the list, by the arrows)
TOWARD_CHOSEN = (0, 11, 0, 0)     # our own nation; the id the chosen nation's slot
CHOSEN_TOWARD_US = (1, 10, 0, 0)  # the nation chosen; the id our own slot
ROW_NATION = (99, 0, 0, 0)        # a nation list's row: its region
US_TOWARD_ROW = (0, 99, 0, 0)     # our own nation; the id the row's nation
SELECTED_ITEM = 22           # value selector: the item chosen in the news list
ITEM_SENDER = 13             # region selector: the sender of the context item

# Actions of this family.
ACT = {
    "step_nation": 0x501, "propose": 0x0CF, "mobilise": 0x985, "declare_war": 0x08A, "break_ties": 0x79A,
    "treaty": 0x445, "trade": 0x447, "amount": 0x46D, "payments": 0x469, "no_limit": 0x46B, "schedule": 0x470,
    "typed_payments": 0x467, "half_row": 0x361, "remove": 0x363, "clear": 0x364, "even_out": 0x5A0,
    "cash_until_yes": 0x7CB, "validity": 0x4FD, "send": 0x367, "half_flag": 0x502,
    # The news items' buttons, the inbox's and the e-mail's.
    "answer": 0x3E8, "show_on_map": 0x3E9, "send_answer": 0x3EA, "dismiss": 0x3F5, "hide_kind": 0x427,
    "keep": 0x428, "perform": 0x473, "pause_kind": 0x4A5, "carry_out": 0xA56, "select_row": 0x9F8,
    "show_all_kinds": 0x304, "no_pause_kinds": 0x365, "dismiss_category": 0x99F, "new_mail": 0x255,
}

# Display codes of this family.
NAME, FLAG, STANCE, OWN_NATION, OTHER_NATION = 2413, 2414, 230, 786, 598
TREATIES, TRADE_ITEMS, HALF = 1093, 1095, 865
COUNT, LINE_VALUE, NO_LIMIT_ON, AMOUNT_SLIDER, AMOUNT, HOLDING = 1127, 1130, 1131, 1133, 1134, 1135
SCHEDULE, SCHEDULE_WORD, REQUESTING = 1136, 1137, 1125
TREASURY = 280
PREDICTED_REPLY = 2542
RELATIONS_POPUP = "POP_DIPREL"
ORG_MEMBER_LIT = 998  # lit while the region sits in the world organisation
NOT_OUR_OWN = 785  # shown while the region is not our own (as 598)
# A trade item's name: the products 0..10, then bonds and money (ids 11 and 12).
TREATY_LINE, PRODUCT_WORD = 1269, 372
HALF_EMPTY, HALF_LISTED, EXPIRY_CHOICE_DAYS = 1283, 868, 1287
EXPIRY_DAYS, HALF_VALUE, LIKELY_ANSWER, SEND_BUTTON, HALF_CLEARED = 1278, 1285, 1286, 871, 1282
# The news and e-mail item.
SHORT_TEXT, SENDER, RECIPIENTS, ITEM_TEXT, UNREAD, ANSWER_LABEL, ANSWER_BUTTON = 2584, 1005, 1006, 1008, 999, 1139, 1118
KEPT, HIDE_SWITCH, PAUSES, IMPORTANCE, HAS_PLACE, FROM_OTHER = 1064, 1063, 1189, 1092, 1001, 1004

W, H = 800, 700
PANE_W, PANE_H = 380, 300
PANE_TOP = 200
ROW_W = 360
DIGITS = 0x40  # a text entry's filter: digits and "-"


def _k_button(k, name, rect, label, act, udef=0, tip=None, xc=None, data=0, flags=None):
    b = k.button(name, rect, label, None, udef, tip, xc, data, flags)
    if act:
        b["action"] = ACT[act]
    return b


def side_controls(k, prefix, side):
    """What one side of the offer is composed of, laid out from (0, 0) in a PANE_W x PANE_H area:
    the side's trade items (the chosen one is the line being composed), the line's amount,
    payments, schedule and worth, and the side's half of the offer with its buttons. `side` 0 is
    what we give (the amount is out of our own holdings), 1 what we ask (out of theirs)."""
    m = k.m
    row_slot, half_slot = 6 + side, 8 + side
    # The chosen trade item of the side: money (ids 11 and up) or a product (0..10).
    chosen_line = (side, 1, 0, row_slot)
    title = "What we give" if side == 0 else "What we ask in return"
    trades = k.list_box(prefix + "TRADES", (8, 42, PANE_W - 8, 102), TRADE_ITEMS, row="DIP_TR")
    trades.update(action=ACT["trade"], xc=(0, 0, 0, row_slot))
    trades["keys"]["ToolTip"] = "Choose the item, set its amount below, then double-click it to put it on the table."
    amount = k.slider(prefix + "AMOUNT", (84, 110, 268, 122), "trade_amount")
    amount.update(data=AMOUNT_SLIDER, xc=chosen_line)
    half = k.list_box(prefix + "HALF", (8, 222, PANE_W - 8, 270), HALF, row="DIP_R")
    half.update(action=ACT["half_row"], xc=(0, 0, 0, half_slot))
    half["keys"]["ToolTip"] = "Double-click a line to take it off the table."
    schedule = k.group(prefix + "EVERY", (84, 156, PANE_W - 8, 176), None,
                       ["Once", "Daily", "Weekly", "Monthly", "Yearly"])
    schedule.update(action=ACT["schedule"], data=SCHEDULE)
    return [
        m.text(prefix + "TITLE", 3, (8, 2, PANE_W - 8, 20), title, 32),
        m.text(prefix + "TRADESL", 4, (8, 24, PANE_W - 8, 40), "Trade items: choose one to compose its line", 48),
        trades,
        m.text(prefix + "AMOUNTL", 4, (8, 108, 80, 124), "Amount", 16),
        amount,
        # The amount in money or in goods: one of the two shows, by the item chosen.
        m.shown(prefix + "AMOUNTM", (272, 108, PANE_W - 8, 124), AMOUNT, xc=chosen_line, fmt=21, just=m.RIGHT,
                length=16),
        m.shown(prefix + "AMOUNTG", (272, 108, PANE_W - 8, 124), AMOUNT, udef=1, xc=chosen_line, just=m.RIGHT,
                length=16),
        m.text(prefix + "PAYL", 4, (8, 134, 72, 150), "Payments", 16),
        m.shown(prefix + "PAYV", (76, 134, 108, 150), COUNT, length=8),
        _k_button(k, prefix + "PAYD", (110, 132, 130, 152), "-", "payments", udef=0, tip="One payment fewer."),
        _k_button(k, prefix + "PAYU", (134, 132, 154, 152), "+", "payments", udef=1, tip="One payment more."),
        _k_button(k, prefix + "NOLIMIT", (160, 132, 240, 152), "No limit", "no_limit", data=NO_LIMIT_ON,
                  flags=m.CHECK_BOX, tip="Payments go on until the agreement is cancelled."),
        dict(m.entry(prefix + "PAYE", 17, (246, 133, 286, 151), "", 3, DIGITS), action=ACT["typed_payments"],
             keys=dict(m.entry("x", 17, (0, 0, 1, 1), "", 3, DIGITS)["keys"],
                       ToolTip="Type the number of payments.")),
        payments_menu_opener(k, prefix + "PAYMENU", (292, 132, PANE_W - 8, 152)),
        m.text(prefix + "EVERYL", 4, (8, 158, 80, 174), "Paid", 16),
        schedule,
        m.text(prefix + "WORTHL", 4, (8, 182, 160, 198), "Worth of the line", 32),
        m.shown(prefix + "WORTH", (164, 182, PANE_W - 8, 198), LINE_VALUE, xc=chosen_line, fmt=21, just=m.RIGHT,
                length=24),
        m.text(prefix + "HALFL", 4, (8, 204, 100, 220), "On the table", 32),
        dict(m.text(prefix + "EMPTY", 4, (104, 204, 196, 220), "nothing yet", 16), data=HALF_EMPTY),
        # An offer that gives (or asks) nothing on one side says so: then it can be sent.
        _k_button(k, prefix + "NONE", (200, 202, PANE_W - 8, 220), "Nothing given" if side == 0 else "Nothing asked",
                  "half_flag", data=HALF_CLEARED, flags=m.CHECK_BOX,
                  tip="Offer it without anything on this side: a gift, or a plain request."),
        half,
        # Shown while something is on the table.
        _k_button(k, prefix + "REMOVE", (8, 274, 124, 296), "Remove", "remove", xc=(0, 0, 0, half_slot),
                  data=HALF_LISTED, tip="Take the chosen line off the table."),
        _k_button(k, prefix + "CLEAR", (130, 274, 246, 296), "Clear", "clear", data=HALF_LISTED,
                  tip="Take everything off this side."),
        _k_button(k, prefix + "EVEN", (252, 274, PANE_W - 8, 296), "Even it out", "even_out",
                  tip="Add money to this side to make up what it falls short of the other."),
    ]


# The payments menu: a single payment, or a daily line of 7, 30, 60 or 90 payments. Its opener
# shows the choice that matches the line's number of payments in its tip (display code 2535, which
# is also the action its rows take, 0x9E7); each row is named by its number (2571).
PAYMENTS_ROW, PAYMENT_CHOICES, PAYMENT_CHOICE_WORD = "DIP_PAYS_R", 5, 2571
CHOOSE_PAYMENTS = 0x9E7  # = display code 2535, the choice the line's count matches
OPEN_DROP_DOWN = 0x10


def payments_menu_opener(k, name, rect):
    m = k.m
    o = m.text(name, 7, rect, "Daily...", 16, m.CENTRED)
    o.update(flags=m.SKIN | m.NOTIFY, action=OPEN_DROP_DOWN, data=CHOOSE_PAYMENTS)
    o["keys"]["obUdefxp"] = PAYMENTS_ROW
    o["keys"]["ToolTip"] = "A single payment, or a daily line of 7, 30, 60 or 90 payments."
    return o


def payments_row(k):
    """A row of the payments menu: the choice of its number."""
    m = k.m
    row = m.numbered_row(PAYMENTS_ROW, PAYMENT_CHOICES, "")
    row["children"][0].update(data=PAYMENT_CHOICE_WORD, xc=(0, 99, 0, 0))
    return (PAYMENTS_ROW, "A row of the offer's payments menu: a single payment, or a daily line of so many "
                          "payments (row 0 the single payment).", row)


def moved(objects, dx, dy):
    for o in objects:
        x0, y0, x1, y1 = o["rect"]
        o["rect"] = (x0 + dx, y0 + dy, x1 + dx, y1 + dy)
    return objects


def diplomacy_popup(k):
    """The diplomacy window (the entries of the layouts table: the row, the window, its ask side)."""
    m = k.m
    def row_layout(name, code, what):
        """A row of one of the window's candidate lists: its text the name of the row's item."""
        text = m.shown(name + "T", (4, 2, ROW_W - 4, 18), code, xc=(0, 99, 0, 0), length=63)
        text["flags"] |= m.CLICK_THROUGH
        return (name, "A row of the diplomacy window's list of %s: a player picks it, and double-clicks it to add "
                      "it." % what,
                m.ob(m.OBBOX, name, 2, (0, 0, ROW_W, 20), text, flags=m.TOGGLE | m.NOTIFY | m.HOVER))
    rows = [row_layout("DIP_R", TREATY_LINE, "treaties"), row_layout("DIP_TR", PRODUCT_WORD, "trade items"),
            payments_row(k)]

    def other(b):
        """Shown while another nation than our own is chosen."""
        b.update(data=OTHER_NATION, xc=CHOSEN)
        return b

    treaties = k.list_box("DIPTREATIES", (16, 112, 384, 192), TREATIES, row="DIP_R")
    treaties.update(action=ACT["treaty"], xc=(0, 0, 0, 5))
    treaties["keys"]["ToolTip"] = "Double-click a treaty to propose it: a treaty binds both sides."
    # The term's choices, each captioned with its days.
    validity = k.group("DIPVALID", (496, 600, 784, 620), None, ["", "", ""])
    validity["action"] = ACT["validity"]
    for i, member in enumerate(validity["children"]):
        member["children"][0].update(data=EXPIRY_CHOICE_DAYS, udef=i)
    org_member = k.toggle("DIPORG", (604, 92, 784, 110), "World organisation member", None,
                          tip="Lit while the nation sits in the world organisation.", data=ORG_MEMBER_LIT, xc=CHOSEN)
    org_member["flags"] |= m.CLICK_THROUGH
    send = _k_button(k, "DIPSEND", (584, 628, 784, 652), "Send the offer", "send",
                     tip="Send the offer to the nation; it answers within days.")
    send["data"] = SEND_BUTTON
    give = moved(side_controls(k, "DIP", 0), 16, PANE_TOP)
    # The give side keeps the names the offer's scripts know it by.
    for o in give:
        o["name"] = {"DIPTRADES": "DIPTRADES", "DIPAMOUNT": "DIPAMOUNT", "DIPHALF": "DIPHALF"}.get(o["name"], o["name"])
    ask_pane = m.ob(m.OBBOX, "DIPASKPANE", 0, (404, PANE_TOP, 404 + PANE_W, PANE_TOP + PANE_H), udef=1,
                    keys={"obUdefxp": "POP_DIP_ASK"})
    window = k.popup(
        "POP_DIP", (W, H), "Diplomacy",
        _k_button(k, "DIPPREV", (16, 34, 40, 58), "<", "step_nation", udef=0, tip="The previous nation."),
        m.ob(m.OBDDBITMAP, "DIPFLAG", 40, (48, 36, 78, 56), data=FLAG),
        m.shown("DIPNAME", (86, 36, 380, 56), NAME, style_index=3),
        _k_button(k, "DIPNEXT", (388, 34, 412, 58), ">", "step_nation", udef=1, tip="The next nation."),
        m.text("DIPSTANCEL", 4, (424, 38, 484, 54), "Stance", 16),
        m.shown("DIPSTANCE", (484, 38, 596, 54), STANCE, xc=CHOSEN),
        # Every nation in a list, with its relations to us and what we keep towards it.
        k.opener("DIPNATIONS", (604, 34, 784, 58), "Nations, relations", RELATIONS_POPUP, "open_centred",
                 tip="Choose the nation from a list, and see its relations with us and with the world."),
        # What can be done to the nation chosen; a word of how to choose one while it is our own.
        other(_k_button(k, "DIPPROPOSE", (16, 66, 196, 90), "Propose peace", "propose",
                        tip="Propose a peace treaty to this nation.")),
        other(_k_button(k, "DIPMOBILISE", (204, 66, 384, 90), "Mobilise", "mobilise",
                        tip="Put our forces on a war footing against this nation.")),
        other(_k_button(k, "DIPWAR", (392, 66, 572, 90), "Declare war", "declare_war",
                        tip="Declare war on this nation.")),
        other(_k_button(k, "DIPBREAK", (580, 66, 784, 90), "Break all ties", "break_ties",
                        tip="Cancel every treaty and every trade line with this nation.")),
        dict(m.text("DIPOWN", 4, (16, 66, 784, 90),
                    "This is our own nation: choose another with the arrows, in Nations or on the map.", 96),
             data=OWN_NATION, xc=CHOSEN),
        m.text("DIPTREATYL", 4, (16, 94, 384, 110), "Treaties", 16),
        treaties,
        m.text("DIPWORTHT", 3, (404, 94, 600, 110), "The offer", 16),
        # Lit while the nation sits in the world organisation (whose treaties bind it).
        org_member,
        m.text("DIPGIVENL", 4, (404, 114, 600, 130), "Worth of what we give", 32),
        m.shown("DIPGIVEN", (600, 114, 784, 130), HALF_VALUE, udef=0, fmt=21, just=m.RIGHT, length=24),
        m.text("DIPASKEDL", 4, (404, 132, 600, 148), "Worth of what we ask", 32),
        m.shown("DIPASKED", (600, 132, 784, 148), HALF_VALUE, udef=1, fmt=21, just=m.RIGHT, length=24),
        m.text("DIPOURSL", 4, (404, 154, 600, 170), "Our treasury", 32),
        m.shown("DIPOURS", (600, 154, 784, 170), TREASURY, fmt=21, just=m.RIGHT, length=24),
        m.text("DIPTHEIRSL", 4, (404, 172, 600, 188), "Their treasury", 32),
        m.shown("DIPTHEIRS", (600, 172, 784, 188), TREASURY, xc=CHOSEN, fmt=21, just=m.RIGHT, length=24),
        m.text("DIPLIKELYL", 4, (404, 514, 600, 530), "Their likely answer", 32),
        m.ob(m.OBDDBITMAP, "DIPLIKELY", 40, (600, 510, 624, 534), data=LIKELY_ANSWER),
        m.shown("DIPLIKELYW", (630, 514, 784, 530), PREDICTED_REPLY, xc=TOWARD_CHOSEN, length=32),
        _k_button(k, "DIPCASH", (404, 542, 600, 566), "Balance with cash", "cash_until_yes",
                  tip="The least money that would win their consent, or the most they would still pay."),
        *give,
        ask_pane,
        m.text("DIPVALIDL", 4, (404, 580, 600, 596), "The offer stands for (days)", 32),
        m.shown("DIPVALIDV", (600, 580, 784, 596), EXPIRY_DAYS, just=m.RIGHT, length=8),
        validity,
        send)
    ask = ("POP_DIP_ASK", "The diplomacy window's side of what we ask in return, shown in mode 1.",
           m.ob(m.OBBOX, "POP_DIP_ASK", 0, (0, 0, PANE_W, PANE_H), *side_controls(k, "DIQ", 1), flags=m.CLICK_THROUGH))
    return rows + [("POP_DIP", "The diplomacy window: the nation chosen, what can be done to it, and the offer "
                             "composed for it.", window), ask]


# ---- Nations and relations ----

REL_W, REL_H = 960, 660
NATION_ROW, NATION_ROW_W = "DIP_NAT_R", 244
# Display codes of the relations window.
NATIONS_SEEN_FROM = 399          # the nations, seen from a region; obUdef the list's kind
EVERY_NATION, ITS_ALLIES, ITS_ENEMIES = 1, 5, 6
REGION_NAME, REGION_FLAG, STANCE_WORD, STANCE_PICTURE = 102, 40, 545, 548
RELATION_PICTURE, VIEW_PICTURE, COUNT_PICTURE, TREND_PICTURE = 2638, 2538, 2523, 2206
SPHERE_COLOUR, SPHERE_PICTURE, LEADER_PORTRAIT, EMBLEM, DESCRIPTION = 2152, 2153, 578, 2352, 653
ALLY_COUNT, ENEMY_COUNT = 2201, 2202
WORLD_ORG_MEMBER, UNIT_ORIGINS, RESEARCH_UNDER_WAY, INTELLIGENCE, AGENTS = 543, 406, 454, 724, 770
GRIEVANCE_GAUGE, INTEGRITY_GAUGE, WORLD_ORG_GAUGE, SUBSIDY_GAUGE = 616, 617, 618, 619
WE_PAY, THEY_PAY = 546, 547
OPERATION_PICTURE, MOBILISATION_CHOICE, DEPLOYED_SHARE, OPERATION_NAME = 2587, 2393, 2394, 2577
ACT_NATION_ROW, ACT_OPERATION, ACT_CALL_OFF, ACT_MOBILISATION = 0x32F, 0xA12, 0xA1B, 0x959
ACT_PROPOSE, ACT_DECLARE_WAR, ACT_MOBILISE = ACT["propose"], ACT["declare_war"], ACT["mobilise"]
# Remembers the page chosen of the department of its obUdef and leaves the cabinet's view.
ACT_STATE_PAGE, STATE_DEPARTMENT = 0x2AF, 4
# Greying marks by the nation chosen: our own; our own, our colony or the world organisation; our
# own or the world organisation (a colony too in a network game).
OWN_MARK, CANNOT_FIGHT, CANNOT_PROPOSE = 2452, 2453, 2454
# The covert operations our agents may keep running against a nation (their order rows).
OPERATIONS = [("None", 0), ("Sabotage", 61), ("Theft", 62), ("Unrest", 64)]


def nation_row(k):
    """A row of a nation list: its flag and name, our stance towards it in a word and a picture,
    and its view of us."""
    m = k.m
    kids = [m.ob(m.OBDDBITMAP, NATION_ROW + "F", 40, (2, 1, 26, 19), data=gs.display("flag_and_name"), xc=ROW_NATION),
            m.shown(NATION_ROW + "N", (30, 2, 136, 18), REGION_NAME, xc=ROW_NATION, length=32),
            m.ob(m.OBDDBITMAP, NATION_ROW + "P", 40, (138, 2, 154, 18), data=STANCE_PICTURE, xc=US_TOWARD_ROW),
            m.shown(NATION_ROW + "S", (158, 2, 218, 18), STANCE_WORD, xc=US_TOWARD_ROW, length=16),
            m.ob(m.OBDDBITMAP, NATION_ROW + "V", 40, (222, 2, 238, 18), data=VIEW_PICTURE, xc=ROW_NATION)]
    for kid in kids:
        kid["flags"] |= m.CLICK_THROUGH
    return (NATION_ROW, "A row of a nation list: the nation's flag and name, our stance towards it and its view of "
                        "us.", m.ob(m.OBBOX, NATION_ROW, 2, (0, 0, NATION_ROW_W, 20), *kids,
                                    flags=m.TOGGLE | m.NOTIFY | m.HOVER))


def nation_list(k, name, rect, kind, xc, act=None):
    lb = k.list_box(name, rect, NATIONS_SEEN_FROM, row=NATION_ROW)
    lb.update(udef=kind, xc=xc)
    if act:
        lb["action"] = act
    return lb


def relations_popup(k):
    """Every nation in a list (a click chooses it), and the nation chosen: its stance and view of
    us, its standing in the world, its allies and enemies, the money and goods that go between us,
    and what we keep towards it (our agents' operation) with our own deployment."""
    m = k.m
    kids = [m.text("DIPRNT", 3, (16, 32, 276, 50), "Nations", 16),
            m.text("DIPRNN", 4, (16, 52, 276, 68), "Click a nation to choose it.", 48),
            nation_list(k, "DIPRNATIONS", (16, 72, 276, 440), EVERY_NATION, (0, 0, 0, 0), ACT_NATION_ROW)]
    # The nation chosen: flag, name, leader, emblem.
    x0, x1 = 292, REL_W - 16
    kids += [m.ob(m.OBDDBITMAP, "DIPRFLAG", 40, (x0, 34, x0 + 30, 54), data=FLAG),
             m.shown("DIPRNAME", (x0 + 38, 34, 620, 54), NAME, style_index=3),
             m.ob(m.OBDDBITMAP, "DIPRREL", 40, (624, 34, 648, 58), data=RELATION_PICTURE, xc=TOWARD_CHOSEN),
             m.ob(m.OBDDBITMAP, "DIPRLEADER", 40, (x1 - 64, 32, x1, 112), data=LEADER_PORTRAIT, xc=CHOSEN),
             m.ob(m.OBDDBITMAP, "DIPREMBLEM", 40, (x1 - 104, 32, x1 - 72, 64), data=EMBLEM, xc=CHOSEN)]
    kids.append(m.ob(m.OBWORDLIST_TYPE, "DIPRDESC", 4, (x0, 58, x1 - 112, 90), data=DESCRIPTION, xc=CHOSEN))

    def line(name, y, label, value, x=x0, split=200, right=620):
        value["rect"] = (x + split, y, right, y + 16)
        return [m.text(name + "L", 4, (x, y, x + split - 4, y + 16), label, 48), value]

    y = 96
    rows = []
    rows += line("DIPRUS", y, "Our stance towards it", m.shown("DIPRUS", (0, 0, 1, 1), STANCE_WORD, xc=TOWARD_CHOSEN,
                                                                 length=16))
    rows += line("DIPRTHEM", y + 18, "Its stance towards us",
                 m.shown("DIPRTHEM", (0, 0, 1, 1), STANCE_WORD, xc=CHOSEN_TOWARD_US, length=16))
    rows += line("DIPRSPH", y + 36, "Its sphere's colour on the map", m.shown("DIPRSPH", (0, 0, 1, 1), SPHERE_COLOUR, xc=CHOSEN, length=32))
    rows.append(m.ob(m.OBDDBITMAP, "DIPRSPHP", 40, (600, y + 34, 620, y + 54), data=SPHERE_PICTURE, xc=CHOSEN))
    rows += line("DIPRORIG", y + 54, "Its units are built in",
                 m.shown("DIPRORIG", (0, 0, 1, 1), UNIT_ORIGINS, xc=CHOSEN, length=32))
    rows += line("DIPRRES", y + 72, "Research projects under way",
                 m.shown("DIPRRES", (0, 0, 1, 1), RESEARCH_UNDER_WAY, xc=CHOSEN, just=m.RIGHT, length=8),
                 right=560)
    rows += line("DIPRINT", y + 90, "Intelligence posts", m.shown("DIPRINT", (0, 0, 1, 1), INTELLIGENCE, xc=CHOSEN,
                                                                    just=m.RIGHT, length=8), right=560)
    rows += line("DIPRAGT", y + 108, "Of them at work", m.shown("DIPRAGT", (0, 0, 1, 1), AGENTS, udef=1, xc=CHOSEN,
                                                                 just=m.RIGHT, length=8), right=560)
    member = k.toggle("DIPRORG", (x0, y + 128, 620, y + 150), "A member of the world organisation", None,
                      data=WORLD_ORG_MEMBER, xc=CHOSEN, tip="Lit while it sits in the world organisation.")
    member["flags"] |= m.CLICK_THROUGH
    rows.append(member)
    # Its counts, each beside its picture (none, a few, several, many).
    for i, (label, code, udef) in enumerate([("Allies", ALLY_COUNT, 0), ("Enemies", ENEMY_COUNT, 0),
                                             ("Colonies", ALLY_COUNT, 2)]):
        top = y + 158 + 18 * i
        rows += [m.text("DIPRCNT%dL" % i, 4, (x0, top, x0 + 196, top + 16), label, 16),
                 m.ob(m.OBDDBITMAP, "DIPRCNT%dP" % i, 40, (x0 + 200, top, x0 + 216, top + 16), data=COUNT_PICTURE,
                      udef=i, xc=CHOSEN),
                 m.shown("DIPRCNT%d" % i, (x0 + 220, top, 560, top + 16), code, udef=udef, xc=CHOSEN, just=m.RIGHT,
                         length=8)]
    # Gauges, each with its figure in its tool-tip.
    gauges = [("Its grievance against us", GRIEVANCE_GAUGE, CHOSEN_TOWARD_US),
              ("Faith in its treaties", INTEGRITY_GAUGE, CHOSEN),
              ("The world organisation's view", WORLD_ORG_GAUGE, CHOSEN),
              ("Its support at home", SUBSIDY_GAUGE, CHOSEN)]
    for i, (label, code, xc) in enumerate(gauges):
        top = y + 218 + 18 * i
        rows += [m.text("DIPRG%dL" % i, 4, (x0, top, x0 + 196, top + 16), label, 48),
                 dict(m.slider("DIPRG%d" % i, 21, (x0 + 200, top + 3, 620, top + 13)), data=code, xc=xc)]
    # An arrow while the world's tension rises or falls.
    rows += [m.text("DIPRTRENDL", 4, (x0, y + 294, x0 + 196, y + 310), "The world's tension moving", 32),
             m.ob(m.OBDDBITMAP, "DIPRTREND", 40, (x0 + 200, y + 292, x0 + 220, y + 312), data=TREND_PICTURE)]
    kids += rows
    # Its allies and enemies, and what goes between us.
    lx = 640
    kids += [m.text("DIPRALLT", 3, (lx, 118, x1, 134), "Its allies", 16),
             nation_list(k, "DIPRALLIES", (lx, 136, x1, 232), ITS_ALLIES, CHOSEN),
             m.text("DIPRENET", 3, (lx, 238, x1, 254), "Its enemies", 16),
             nation_list(k, "DIPRENEMIES", (lx, 256, x1, 352), ITS_ENEMIES, CHOSEN),
             m.text("DIPRPAYT", 3, (x0, 430, 620, 446), "What we pay it", 16),
             dict(k.list_box("DIPRWEPAY", (x0, 448, 620, 520), WE_PAY), xc=CHOSEN),
             m.text("DIPRGETT", 3, (lx, 430, x1, 446), "What it pays us", 16),
             dict(k.list_box("DIPRTHEYPAY", (lx, 448, x1, 520), THEY_PAY), xc=CHOSEN)]
    # What we may do to it, each greyed where it cannot be done: nothing to ourselves, no war on
    # our own colonies or the world organisation, no peace offered to ourselves or to it.
    deeds = [("DIPRPEACE", (lx, 360, 788, 382), "Propose peace", ACT_PROPOSE, CANNOT_PROPOSE,
              "Propose a peace treaty to this nation."),
             ("DIPRWAR", (796, 360, x1, 382), "Declare war", ACT_DECLARE_WAR, CANNOT_FIGHT,
              "Declare war on this nation."),
             ("DIPRMOB", (lx, 386, x1, 408), "Mobilise against it", ACT_MOBILISE, OWN_MARK,
              "Put our forces on a war footing against this nation.")]
    for name, rect, label, act, mark, tip in deeds:
        kids.append(dict(k.button(name, rect, label, tip=tip), action=act, data=mark, xc=CHOSEN))
    # What we keep towards it: our agents' standing operation.
    # Each choice posts its order when clicked; the group shows the order kept.
    ops = [m.radio_button("DIPROP%d" % i, (72 * i, 0, 72 * i + 68, 22), label, row, ACT_OPERATION)
           for i, (label, row) in enumerate(OPERATIONS)]
    ours = [m.text("DIPROPL", 3, (0, 0, 300, 16), "Our agents' operation against it", 48),
            m.ob(m.OBNULL, "DIPROPS", 0, (0, 20, 288, 42), *ops, flags=m.GROUP, data=OPERATION_PICTURE,
                 xc=TOWARD_CHOSEN),
            dict(k.button("DIPROPOFF", (296, 20, 456, 42), "Call it off",
                          tip="Our agents stop their standing operation against this nation."), action=ACT_CALL_OFF),
            m.text("DIPROPNL", 4, (468, 23, 540, 39), "Under way", 16),
            m.shown("DIPROPN", (540, 23, x1 - x0, 39), OPERATION_NAME, xc=TOWARD_CHOSEN, length=32)]
    kids.append(m.ob(m.OBNULL, "DIPROURS", 0, (x0, 530, x1, 574), *ours, data=NOT_OUR_OWN, xc=CHOSEN))
    kids.append(k.opener("DIPREDGE", (x0, 584, x0 + 200, 606), "Technology edge", EDGE_POPUP, "open_centred",
                         tip="How far the sphere leaders, we and this nation have come with each gain of "
                             "technology."))
    # Our own deployment: the share of our units standing deployed.
    deploy = [m.radio_button("DIPRDEP%d" % i, (65 * i, 0, 65 * i + 61, 22), label, i)
              for i, label in enumerate(["25 %", "50 %", "75 %", "All"])]
    kids += [m.text("DIPRDEPL", 3, (16, 450, 276, 466), "Our units deployed", 32),
             m.ob(m.OBNULL, "DIPRDEPS", 0, (16, 470, 276, 492), *deploy, flags=m.GROUP, action=ACT_MOBILISATION,
                  data=MOBILISATION_CHOICE),
             m.text("DIPRDEPNL", 4, (16, 498, 180, 514), "Deployed now", 16),
             m.shown("DIPRDEPN", (180, 498, 276, 514), DEPLOYED_SHARE, fmt=12, just=m.RIGHT, length=8)]
    # The State department on a page chosen here (the page is remembered, the cabinet's view left).
    state_pages = k.group("DIPRSTATE", (16, 564, 208, 586), None, ["Gov", "Rel", "Nat", "Pol"])
    state_pages.update(action=ACT_STATE_PAGE, udef=STATE_DEPARTMENT)
    for member, page in zip(state_pages["children"], ["government", "relations", "nations", "policies"]):
        member["keys"]["ToolTip"] = "The State department opens on its %s page." % page
    kids += [m.text("DIPRSTATEL", 3, (16, 544, 276, 560), "The State department on", 32),
             state_pages,
             k.button("DIPRSTATEGO", (212, 564, 276, 586), "Open", "department", udef=STATE_DEPARTMENT,
                      tip="The State department, on the page chosen beside.")]
    return (RELATIONS_POPUP, "Nations and relations: every nation to choose from, and the one chosen with its "
                             "stance, its standing, its allies and enemies, what goes between us and our agents' "
                             "operation against it.", k.popup(RELATIONS_POPUP, (REL_W, REL_H), "Nations and relations",
                                                              *kids))


# ---- The technology edge: what technology gains each side ----

EDGE_POPUP, EDGE_ROW = "POP_DIPEDGE", "DIP_EDGE_R"
EDGE_MARKER, EDGE_PIP, NOT_SPHERE_LEADER, SOME_NATION_CHOSEN = 2334, 2310, 2419, 659
EDGE_SCALE_W, EDGE_PIPS = 300, 5
# The gains the demo's technologies bring, by their effect numbers (the row's mode).
EDGE_EFFECTS = [(8, "Training standards"), (17, "Urban development"), (30, "Agricultural yield"),
                (31, "Industrial output"), (32, "Grid efficiency"), (40, "Naval construction"),
                (122, "Guided weapon range"), (124, "Signature management"), (126, "Gun range")]
ROW_EFFECT_OURS = (0, 99, 0, 0)     # our own nation; the id the row's effect
ROW_EFFECT_CHOSEN = (1, 99, 0, 0)   # the nation chosen; the id the row's effect


def edge_row(k, effect):
    """One gain (a layout of its own for each, so that each keeps its own mode, the gain's number):
    a scale along which the leaders of the upper and lower spheres and we stand by how
    much it has grown for each (the further right, the greater; a gain of 60 % reaches the end),
    and the chosen nation's gain in tenths as lit pips."""
    m = k.m
    name = EDGE_ROW + str(effect)
    markers = []
    for i, (label, tip) in enumerate([("1", "The leader of the upper spheres."),
                                      ("2", "The leader of the lower spheres.")]):
        caption = m.text(name + "M%dT" % i, 4, (0, 0, 16, 16), label, 4, m.CENTRED)
        caption["flags"] |= m.CLICK_THROUGH
        markers.append(m.ob(m.OBBOX, name + "M%d" % i, 10, (0, 0, 16, 16), caption, data=EDGE_MARKER, udef=i,
                            xc=ROW_EFFECT_OURS, keys={"ToolTip": tip}))
    markers.append(m.ob(m.OBDDBITMAP, name + "M2", 40, (0, 0, 22, 16), data=EDGE_MARKER, udef=2,
                        xc=ROW_EFFECT_OURS, keys={"ToolTip": "Our nation."}))
    scale = m.ob(m.OBBOX, name + "S", 18, (0, 2, EDGE_SCALE_W, 18), *markers)
    pips = []
    for i in range(EDGE_PIPS):
        pip = k.toggle(name + "P%d" % i, (EDGE_SCALE_W + 12 + 18 * i, 3, EDGE_SCALE_W + 28 + 18 * i, 17), "",
                       None, udef=i, data=EDGE_PIP, xc=ROW_EFFECT_CHOSEN,
                       tip="Lit for every tenth the chosen nation's technologies add.")
        pip["flags"] |= m.CLICK_THROUGH
        pips.append(pip)
    root = m.ob(m.OBBOX, name, 0, (0, 0, EDGE_SCALE_W + 12 + 18 * EDGE_PIPS, 20), scale, *pips)
    return (name, "A gain of the technology edge window (number %d): where the sphere leaders and we stand "
                  "along its scale, and the chosen nation's gain in tenths." % effect, root)


def edge_popup(k):
    """The technology edge: for each gain the demo's technologies bring, how far the two sphere
    leaders and we have come, and how far the nation chosen has."""
    m = k.m
    kids = [m.shown("DIPEDGENAME", (16, 32, 400, 50), NAME, style_index=3),
            # The nation's flag, hatched over unless it leads a sphere.
            m.ob(m.OBDDBITMAP, "DIPEDGEFLAG", 40, (420, 32, 450, 50), data=FLAG),
            dict(m.ob(m.OBDDBITMAP, "DIPEDGELEAD", 40, (420, 32, 450, 50), xc=CHOSEN, data=NOT_SPHERE_LEADER),
                 keys={"ToolTip": "Its flag is hatched unless the nation chosen leads a sphere."}),
            m.text("DIPEDGELEADL", 4, (456, 34, 620, 50), "Leads a sphere", 32),
            m.text("DIPEDGEHELP", 4, (16, 56, 620, 72),
                   "Along each scale: 1 the leader of the upper spheres, 2 of the lower ones, our flag us.", 96),
            m.text("DIPEDGEHELP2", 4, (16, 74, 620, 90),
                   "The further right, the greater the gain; a gain of 60 % reaches the end.", 96),
            m.text("DIPEDGEGAINT", 3, (16, 96, 196, 112), "Gain", 16),
            m.text("DIPEDGESCALET", 3, (200, 96, 200 + EDGE_SCALE_W, 112), "Leaders and us", 32),
            # Shown while a nation is chosen.
            dict(m.text("DIPEDGEPIPT", 3, (212 + EDGE_SCALE_W, 96, 620, 112), "The nation chosen", 32),
                 data=SOME_NATION_CHOSEN, xc=(0, 11, 0, 0))]
    for i, (effect, label) in enumerate(EDGE_EFFECTS):
        y = 116 + 24 * i
        kids += [m.text("DIPEDGEL%d" % i, 4, (16, y + 2, 196, y + 18), label, 32),
                 m.ob(m.OBBOX, "DIPEDGE%d" % i, 0, (200, y, 200 + EDGE_SCALE_W + 12 + 18 * EDGE_PIPS, y + 20),
                      udef=effect, keys={"obUdefxp": EDGE_ROW + str(effect)})]
    return (EDGE_POPUP, "The technology edge: for each gain of the technologies, where the sphere leaders and we "
                        "stand, and how far the nation chosen has come.",
            k.popup(EDGE_POPUP, (640, 116 + 24 * len(EDGE_EFFECTS) + 44), "Technology edge", *kids))


# The item kinds whose page the foot of the window shows (the kind numbers of the item pages).
KINDS = [(0, "Money"), (1, "Goods"), (2, "Tech"), (3, "Units"), (4, "Missile"), (5, "Treaty"), (6, "Land"),
         (8, "Designs"), (9, "Ties")]
# The kind chosen is kept as the first value of the group's context slot; a new kind empties the
# entries chosen in the slots of the ask side's table (9) and of the ties (11).
CHOOSE_KIND = 0x35B
KIND_SHOWN = 859      # the group's value: the kind its slot holds; its buttons' tips the kinds' words


def place_offer_page(p, dip, holder_code, kind_xc):
    """The chosen item kind's page at the foot of the diplomacy window, below what we give, and the
    buttons that choose the kind (kept in the page's context slot)."""
    m = p.m
    top = PANE_TOP + PANE_H + 4
    w = (396 - 16) // len(KINDS)
    members = [m.radio_button("DIPKIND%d" % kind, (w * i, 0, w * i + w - 2, 20), label, kind)
               for i, (kind, label) in enumerate(KINDS)]
    # The group shows the kind its slot holds (so the page's kind is lit when the window opens
    # again) and names each kind in its button's tip.
    kinds = m.ob(m.OBNULL, "DIPKINDS", 0, (16, top, 396, top + 20), *members, flags=m.GROUP, action=CHOOSE_KIND,
                 xc=kind_xc, data=KIND_SHOWN)
    kinds["keys"]["ToolTip"] = "The kind of item whose page shows below."
    gs.let_clicks_through(kinds)
    dip["children"] += [kinds, p.holder("DIPOFFER", (16, top + 24, 396, H - 8), holder_code, xc=kind_xc)]


# ---- The offer editor's units page: its list of our units ----

# (The other item pages' lists, with their field and kind headings, are the news module's.)
OFFER_UNIT_ROW = "DIP_UNIT_R"
UNIT_LIST, ACT_ADD_UNIT = 1098, 0x44A
OFFER_ROW_W = 330
UNIT_NAME, UNIT_STRENGTH = 795, 790
ROW_UNIT = (0, 89, 0, 0)
_rows_added = set()


def offer_unit_row(p):
    """The units list's row: a unit by its name and strength (once per table of layouts)."""
    if id(p) in _rows_added:
        return
    _rows_added.add(id(p))
    m = p.m
    kids = [m.shown(OFFER_UNIT_ROW + "N", (4, 2, OFFER_ROW_W - 60, 18), UNIT_NAME, xc=ROW_UNIT, length=40),
            m.shown(OFFER_UNIT_ROW + "S", (OFFER_ROW_W - 56, 2, OFFER_ROW_W - 4, 18), UNIT_STRENGTH, xc=ROW_UNIT,
                    just=m.RIGHT, length=12)]
    for kid in kids:
        kid["flags"] |= m.CLICK_THROUGH
    p.add(OFFER_UNIT_ROW, "A unit the offer could carry: its name and strength.",
          m.ob(m.OBBOX, OFFER_UNIT_ROW, 2, (0, 0, OFFER_ROW_W, 20), *kids, flags=m.NOTIFY | m.HOVER))


def offer_unit_list(p, name, rect):
    """The units page's list of our units that could go on the table (a double-click adds one
    with the quantity set above it)."""
    offer_unit_row(p)
    lb = p.k.list_box(name, rect, UNIT_LIST, row=OFFER_UNIT_ROW)
    lb["action"] = ACT_ADD_UNIT
    lb["keys"]["ToolTip"] = "Units we could hand over; double-click one to put it on the table."
    return lb


# The units page's list and its add button share this context slot: the list keeps the unit
# chosen there, and the button adds it with the quantity set above (the page tells the button the
# kind it adds).
OFFER_UNIT_SLOT = 33
ACT_ADD_CHOSEN, ADD_SHOWN, LIST_EMPTY_DIM = 0x46C, 1132, 1291


def offer_unit_controls(p, prefix, rect):
    """The units page's list of our units, and beside it the button that puts the unit chosen on
    the table (shown while a unit is chosen) over a note dimmed while no unit is listed."""
    m = p.m
    x0, y0, x1, y1 = rect
    slot = (0, 0, 0, OFFER_UNIT_SLOT)
    lb = offer_unit_list(p, prefix + "LIST", (x0, y0, x1 - 84, y1))
    lb["xc"] = slot
    add = p.k.button(prefix + "ADD", (x1 - 80, y0, x1, y0 + 22), "Add", tip="Put the unit chosen in the list on "
                     "the table, with the quantity set above.", xc=slot, data=ADD_SHOWN)
    add["action"] = ACT_ADD_CHOSEN
    note = dict(m.text(prefix + "ADDL", 4, (x1 - 80, y0 + 26, x1, y1), "choose one", 16, m.CENTRED),
                data=LIST_EMPTY_DIM, xc=slot)
    note["keys"]["ToolTip"] = "Choose a unit in the list, then Add; dimmed while no unit can be handed over."
    return [lb, add, note]


RECOMPUTE_SIDE = 0x463


def weighs_afresh(lb):
    """A list of the offer pages whose double-click weighs the side of the offer afresh (its worth
    and lines recomputed, the treaties others imply taken off)."""
    lb["action"] = RECOMPUTE_SIDE
    lb["keys"]["ToolTip"] = lb["keys"].get("ToolTip", "") + " A double-click weighs our side of the offer afresh."
    return lb


# ---- Players, languages, plans and satellites on the pages of other departments ----

PLAYER_NAME, LANGUAGE_FOLDER, LANGUAGE_NAME, PLAN_KIND_WORD = 550, 590, 592, 725
SATELLITE_TYPE_WORD, SATELLITE_TYPE_PICTURE = 773, 774


def chat_player(k):
    """The chat window's addressee: the name of the player the line goes to (the window's mode is
    that player's slot)."""
    m = k.m
    return [m.text("CHATPLAYERL", 4, (16, 86, 60, 102), "To", 16),
            m.shown("CHATPLAYER", (60, 86, 290, 102), PLAYER_NAME, xc=(0, 99, 0, 0), length=32)]


def language_choice(k, rect, act):
    """The language button of the options: its caption the language it chooses (the first of the
    game's text folders, the only one the demo brings), and beside it the folder the texts are read
    from now."""
    m = k.m
    x0, y0, x1, y1 = rect
    button = k.button("OFILLANG", rect, "", tip="The game's texts in this language from the next start.")
    button["action"] = act
    caption = m.shown("OFILLANGW", (0, 3, x1 - x0, y1 - y0 - 3), LANGUAGE_NAME, udef=0, just=m.CENTRED, length=24)
    caption["flags"] |= m.CLICK_THROUGH
    button["children"] = [caption]
    return [button,
            m.text("OFILLANGFL", 4, (x1 + 10, y0 + 3, x1 + 90, y1 - 3), "Texts from", 16),
            m.shown("OFILLANGF", (x1 + 90, y0 + 3, x1 + 190, y1 - 3), LANGUAGE_FOLDER, length=16)]


def name_plan_switch(m, switch):
    """The switch between the area's and the theatre's plans: each choice captioned by its kind's
    word (member 0 the area, 1 the theatre)."""
    for i, member in enumerate(switch["children"]):
        x0, y0, x1, y1 = member["rect"]
        caption = m.shown(member["name"] + "W", (0, 2, x1 - x0, y1 - y0 - 2), PLAN_KIND_WORD, udef=i, just=m.CENTRED,
                          length=16)
        caption["flags"] |= m.CLICK_THROUGH
        member["children"] = [caption]


def satellite_type(m, x, y, x1, xc):
    """The satellite programme's type: its picture and its word."""
    return [m.text("OPSSATTL", 4, (x, y, x + 36, y + 16), "Type", 8),
            m.ob(m.OBDDBITMAP, "OPSSATTP", 40, (x + 38, y, x + 54, y + 16), data=SATELLITE_TYPE_PICTURE, xc=xc),
            m.shown("OPSSATT", (x + 58, y, x1, y + 16), SATELLITE_TYPE_WORD, xc=xc, length=24)]


# ---- The news and e-mail panel ----
NEWS_W, NEWS_H = 380, 560


def news_row(k):
    """A row of the news list: unread mark, the item's short text and, under it, its sender."""
    m = k.m
    item = (0, 99, 0, 0)  # the row's item
    unread = dict(m.text("NEWS_RU", 4, (2, 2, 14, 18), "*", 2), data=UNREAD, xc=item)
    unread["keys"]["ToolTip"] = "Not read yet."
    kids = [unread,
            m.shown("NEWS_RT", (16, 2, 356, 18), SHORT_TEXT, xc=item),
            m.shown("NEWS_RS", (16, 20, 356, 34), SENDER, xc=(ITEM_SENDER, 99, 0, 0), style_index=4)]
    for kid in kids:
        kid["flags"] |= m.CLICK_THROUGH
    return ("NEWS_R", "A row of the news and e-mail list: read or not, the item's short text and its sender.",
            m.ob(m.OBBOX, "NEWS_R", 2, (0, 0, 360, 36), *kids, flags=m.NOTIFY | m.HOVER))


def news_panel(k, old):
    """The news panel: the list, and the chosen item in full with its buttons. `old` is the panel
    as the front end wrote it: its list and paging buttons are kept."""
    m = k.m
    chosen = (0, SELECTED_ITEM, 0, 0)

    def on_item(o, code=None, udef=None):
        o["xc"] = chosen
        if code is not None:
            o["data"] = code
        if udef is not None:
            o["udef"] = udef
        return o

    kept = {o["name"]: o for o in old["children"]}
    news_list = kept["NEWSLIST"]
    news_list["rect"] = (8, 28, NEWS_W - 8, 244)
    step = [kept[n] for n in ("NEWSOBJPREV", "NEWSOBJNEXT", "NEWSBRFPREV", "NEWSBRFNEXT")]
    for i, b in enumerate(step):
        b["rect"] = (8 + 92 * i, 248, 92 + 92 * i, 268)
    # The answers the item's kind offers: each carried out for our nation.
    answers = []
    for i in range(4):
        b = on_item(_k_button(k, "NEWSANS%d" % i, (8 + 92 * i, 448, 92 + 92 * i, 472), "", "carry_out", udef=i),
                    ANSWER_BUTTON, i)
        label = on_item(m.shown("NEWSANSL%d" % i, (0, 4, 84, 20), ANSWER_LABEL, udef=i, just=m.CENTRED, length=24),
                        udef=i)
        label["flags"] |= m.CLICK_THROUGH
        b["children"] = [label]
        answers.append(b)
    buttons = [
        on_item(_k_button(k, "NEWSMAP", (8, 480, 128, 504), "Show on map", "show_on_map",
                          tip="Centre the map on the place the item speaks of."), HAS_PLACE),
        on_item(_k_button(k, "NEWSREPLY", (132, 480, 252, 504), "Reply", "answer",
                          tip="Write an answer to the sender."), FROM_OTHER),
        on_item(_k_button(k, "NEWSSEND", (256, 480, 372, 504), "Send reply", "send_answer",
                          tip="Send the answer written."), FROM_OTHER),
        on_item(_k_button(k, "NEWSKEEP", (8, 508, 128, 532), "Keep", "keep", flags=m.CHECK_BOX,
                          tip="Keep this item when old news is cleared away."), KEPT),
        on_item(_k_button(k, "NEWSHIDE", (132, 508, 252, 532), "Hide kind", "hide_kind", flags=m.CHECK_BOX,
                          tip="Hide every item of this kind."), HIDE_SWITCH),
        on_item(_k_button(k, "NEWSPAUSE", (256, 508, 372, 532), "Pause on it", "pause_kind", flags=m.CHECK_BOX,
                          tip="Pause the game when an item of this kind arrives."), PAUSES),
        on_item(_k_button(k, "NEWSCLOSE", (256, 534, 372, 556), "Dismiss, close", "dismiss",
                          tip="Take the chosen item out of view and put the panel away.")),
    ]
    dismiss = kept["NEWSDISMISS"]
    dismiss["rect"] = (256, 2, 372, 24)
    view = [
        m.text("NEWSITEMT", 3, (8, 294, NEWS_W - 8, 312), "The item chosen", 32),
        m.text("NEWSFROML", 4, (8, 316, 80, 332), "From", 16),
        dict(m.shown("NEWSFROM", (84, 316, NEWS_W - 8, 332), SENDER), xc=(ITEM_SENDER, SELECTED_ITEM, 0, 0)),
        m.text("NEWSTOL", 4, (8, 334, 80, 350), "To", 16),
        on_item(m.shown("NEWSTO", (84, 334, NEWS_W - 8, 350), RECIPIENTS)),
        m.text("NEWSIMPL", 4, (8, 352, 80, 368), "Importance", 16),
        on_item(m.shown("NEWSIMP", (84, 352, NEWS_W - 8, 368), IMPORTANCE)),
        on_item(m.shown("NEWSBODY", (8, 372, NEWS_W - 8, 444), ITEM_TEXT, length=1023)),
    ]
    root = m.ob(m.OBBOX, "NEWSPANEL", 1, (0, 0, NEWS_W, NEWS_H),
                m.text("NEWSTITLE", 3, (8, 4, 250, 24), "News and e-mail", 32),
                dismiss, news_list, *step, *view, *answers, *buttons)
    return root


TICKER_ITEM = 17  # value selector: the news ticker's item
TICKER_SHOWN = 2095
NOT_READ_YET = 597  # shown while the item is not read


def ticker(k):
    """The news ticker over the top of the map: shown while there is an item to tell,
    with its text, its sender and the answers it offers, carried out at once."""
    m = k.m
    item = (0, TICKER_ITEM, 0, 0)
    answers = []
    for i in range(4):
        b = _k_button(k, "GAMTICKA%d" % i, (150 + 74 * i, 24, 220 + 74 * i, 44), "", "perform", udef=i)
        b.update(data=ANSWER_BUTTON, xc=item)
        label = m.shown("GAMTICKAL%d" % i, (0, 2, 70, 18), ANSWER_LABEL, udef=i, xc=item, just=m.CENTRED, length=24)
        label["flags"] |= m.CLICK_THROUGH
        b["children"] = [label]
        answers.append(b)
    # Over the top of the map, between the department buttons and the panels. The text keeps as
    # many characters as its line holds (about 80), so that a briefing's sentence is read whole and
    # a longer one stops at the box's edge instead of running over the speed buttons.
    return m.ob(m.OBBOX, "GAMTICKER", 1, (144, 30, 596, 78),
                m.shown("GAMTICKT", (8, 4, 444, 20), SHORT_TEXT, xc=item, length=81),
                m.shown("GAMTICKS", (8, 26, 104, 42), SENDER, xc=(ITEM_SENDER, TICKER_ITEM, 0, 0)),
                # Marked while the item is not read yet.
                dict(m.text("GAMTICKNEW", 4, (108, 26, 146, 42), "New", 8), data=NOT_READ_YET, xc=item,
                     keys={"ToolTip": "Not read yet."}),
                *answers, data=TICKER_SHOWN)


def extend(k, layouts):
    """Puts the diplomacy window, the news panel and the ticker in the layouts table."""
    for entry in diplomacy_popup(k) + [nation_row(k), relations_popup(k), edge_popup(k)] + [edge_row(k, e) for e, _ in EDGE_EFFECTS]:
        gs.let_clicks_through(entry[2])
        layouts[entry[0]] = [entry]
    cache = layouts["HAPCACHE"]
    game_root = next(entry for entry in cache if entry[0] == "GAM_ROOT")[2]
    game_root["children"].append(ticker(k))
    for i, entry in enumerate(cache):
        if entry[0] == "NEWS_R":
            cache[i] = news_row(k)
        elif entry[0] == "NEWSPANEL":
            # It follows the inbox while it is out: the items that arrive, those read and dismissed.
            keys = dict(entry[3]) if len(entry) > 3 else {}
            keys["autorefresh"] = 1
            panel = news_panel(k, entry[2])
            cache[i] = (entry[0], "The news and e-mail panel: the player's items, each with its sender and whether "
                                  "it was read, and the chosen item in full with its answers.",
                        panel, keys)
