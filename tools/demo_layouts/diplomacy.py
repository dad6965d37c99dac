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
        m.text(prefix + "PAYL", 4, (8, 134, 80, 150), "Payments", 16),
        m.shown(prefix + "PAYV", (84, 134, 124, 150), COUNT, length=8),
        _k_button(k, prefix + "PAYD", (128, 132, 152, 152), "-", "payments", udef=0, tip="One payment fewer."),
        _k_button(k, prefix + "PAYU", (156, 132, 180, 152), "+", "payments", udef=1, tip="One payment more."),
        _k_button(k, prefix + "NOLIMIT", (188, 132, 296, 152), "No limit", "no_limit", data=NO_LIMIT_ON,
                  flags=m.CHECK_BOX, tip="Payments go on until the agreement is cancelled."),
        dict(m.entry(prefix + "PAYE", 17, (304, 133, PANE_W - 8, 151), "", 3, DIGITS), action=ACT["typed_payments"],
             keys=dict(m.entry("x", 17, (0, 0, 1, 1), "", 3, DIGITS)["keys"],
                       ToolTip="Type the number of payments.")),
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
    rows = [row_layout("DIP_R", TREATY_LINE, "treaties"), row_layout("DIP_TR", PRODUCT_WORD, "trade items")]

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
        m.text("DIPSTANCEL", 4, (430, 38, 500, 54), "Stance", 16),
        m.shown("DIPSTANCE", (500, 38, 784, 54), STANCE, xc=CHOSEN),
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
                    "This is our own nation: choose another with the arrows above or on the map.", 96),
             data=OWN_NATION, xc=CHOSEN),
        m.text("DIPTREATYL", 4, (16, 94, 384, 110), "Treaties", 16),
        treaties,
        m.text("DIPWORTHT", 3, (404, 94, 784, 110), "The offer", 16),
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


# The item kinds whose page the foot of the window shows (the kind numbers of the item pages).
KINDS = [(0, "Money"), (1, "Goods"), (2, "Tech"), (3, "Units"), (4, "Missile"), (5, "Treaty"), (6, "Land"),
         (8, "Designs"), (9, "Ties")]
CHOOSE_VALUE = 0x3DF  # the group's value kept as its context slot's first value


def place_offer_page(p, dip, holder_code, kind_xc):
    """The chosen item kind's page at the foot of the diplomacy window, below what we give, and the
    buttons that choose the kind (kept in the page's context slot)."""
    m = p.m
    top = PANE_TOP + PANE_H + 4
    w = (396 - 16) // len(KINDS)
    members = [m.radio_button("DIPKIND%d" % kind, (w * i, 0, w * i + w - 2, 20), label, kind)
               for i, (kind, label) in enumerate(KINDS)]
    kinds = m.ob(m.OBNULL, "DIPKINDS", 0, (16, top, 396, top + 20), *members, flags=m.GROUP, action=CHOOSE_VALUE,
                 xc=(0, 0, 0, kind_xc[3]))
    kinds["keys"]["ToolTip"] = "The kind of item whose page shows below."
    gs.let_clicks_through(kinds)
    dip["children"] += [kinds, p.holder("DIPOFFER", (16, top + 24, 396, H - 8), holder_code, xc=kind_xc)]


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
                m.shown("GAMTICKS", (8, 26, 144, 42), SENDER, xc=(ITEM_SENDER, TICKER_ITEM, 0, 0)),
                *answers, data=TICKER_SHOWN)


def extend(k, layouts):
    """Puts the diplomacy window, the news panel and the ticker in the layouts table."""
    for entry in diplomacy_popup(k):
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
