"""The economy and research departments of the demo: the treasury's, production's and research's
department pages, the pages their display codes place and the rows and headers of their lists
(the research department's pop-ups are tools/demo_layouts/research.py's).

Each control carries the action its label promises, and each slider the display code that puts it
at the setting the action changes, so that a slider starts where the game stands. The department
pages are built here and returned to tools/demo_layouts/game_screens.py; the code pages (rows,
headers, the pages shown inside holders) are added by add_code_pages, called from
tools/demo_layouts/code_pages.py."""

from demo_layouts import game_screens as gs

# Actions of this module's controls: (code, what it does).
ACTIONS = {
    # Treasury
    "overall_tax_slider": 0x390, "tax_slider": 0x39E, "all_social_slider": 0x388, "social_slider": 0x396,
    "tax_preview": 0x38D, "social_preview": 0x385, "salaries_slider": 0x37D, "operations_slider": 0x384,
    "day_annual": 0x10D, "tax_page": 0x203, "social_page": 0x3DF,
    # Production and trade
    "sale_share": 0x16D, "buy_level": 0x186, "price_factor": 0x188, "production_level": 0x189,
    "trade_rate": 0x139, "import_switch": 0x151, "standing_import": 0x17A, "standing_price": 0x17B,
    "stock_target": 0x181, "lowest_price": 0x182, "buy_level_step": 0x187, "sale_share_step": 0x28C,
    "auto_build": 0x119, "product_row": 0x812, "design_row": 0x18D, "price_factor_step": 0x969,
    # Research
    "research_slider": 0x1CA, "research_page": 0x816, "tech_row": 0x6EA, "queue_listed": 0x0DE,
    "queue_tech": 0xA27, "project_hold": 0x2F7, "project_popup": 0x265,
    "open_centred": 0x00C, "research_design": 0x0DA,
    # Choices kept in the chooser's context slot: a technology row of the tree's lists.
    "needs_row": 0x69B, "design_needs_row": 0x94E, "panel_row": 0x94F,
    # The build window's switch of the selected hex.
    "hex_builds": 0x130,
}

# Display codes.
TAX_OVERALL_RATE, TAX_OVERALL_SLIDER, TAX_RATE_SLIDER = 911, 912, 926
SALARIES, SALARIES_SLIDER, OPERATIONS_SLIDER = 889, 893, 900
SOCIAL_TOTAL, SOCIAL_SPENDING, SOCIAL_FULL_COST = 902, 919, 917
BOND_LIMIT, BOND_RATE, BOND_MATURITY = 948, 949, 950
DAILY_FIGURES = 269
SOCIAL_AVERAGE_SLIDER, SOCIAL_SLIDER = 904, 918
SALE_SHARE_SLIDER, BUY_LEVEL_SLIDER, PRICE_FACTOR_SLIDER, PRODUCTION_SLIDER = 365, 390, 392, 393
RATE_SLIDER, STANDING_IMPORT_SLIDER, STANDING_PRICE_SLIDER, STOCK_WANTED_SLIDER, LOWEST_PRICE_SLIDER = 313, 378, 379, 385, 386
SALE_SHARE, BUY_LEVEL, PRICE_FACTOR_ABOVE, PRODUCTION_LEVEL = 366, 369, 363, 395
IMPORT_SWITCH, BUILD_SWITCH_ON, PRODUCT_NAME, TRADE_BALANCE, MARGIN = 337, 356, 372, 878, 361
LONG_PRODUCT_NAME = 373
MARKUP_AT_END = 2409              # lit at the lowest mark-up (obUdef 0) or the highest (1)
TRADED = 23                       # an amount of a product (the net trade, a stock): a count, not money
PRODUCTION_PANEL_LIST, BANK_TRADE_LINES = 873, 307
RESEARCH_RATE_SLIDER, RESEARCH_RATE = 458, 461
RESEARCH_RATE_WORDS = ["Technology level", "Research projects", "Research centres"]
RESEARCH_RATE_TIPS = ["What the nation spends to raise its technology level, up to 100 %.",
                      "What the nation spends on its research projects, up to 100 %.",
                      "What the research centres spend, up to 200 %; it sets the technology level's rate with it "
                      "(at most 100 %)."]
RESEARCH_PANEL_LIST, RESEARCH_PROJECTS, RESEARCHABLE_TECHS = 813, 613, 605
PROJECT_NAME, PROJECT_STATUS, PROJECT_DAYS_LEFT, GROUP_COUNT = 214, 508, 484, 892
TECH_NAME, TECH_YEAR, TECH_COST, TECH_DAYS = 416, 417, 418, 459
RESEARCH_PAGE_CHOICE = 2070       # the research panel's page, shown; the technologies tab when opened
TAB_TECH_NAME = 758               # a technology's name on the technologies tab
TECH_DESIGNS = 2593
DESIGN_NAME, DESIGN_YEAR, DESIGN_PRICE, DESIGN_BUILD_COST = 424, 1757, 1759, 1760
DESIGN_SLOT = 8                   # the context slot whose first value the design pop-ups show

PAGE_W, PAGE_H = gs.PAGE_W, gs.PAGE_H
PRODUCT = (0, 16, 0, 0)           # the product chosen in the production panel
PANEL_TECH = (0, 21, 0, 0)        # the technology chosen in the research panel
PICKED_CLASS = (0, 4, 0, 0)       # the class picked on the map or in a panel
ID_FROM_MODE = (0, 99, 0, 0)      # a list row: the row's id
TECH_LIST_SLOT = 38               # the context slot the technology lists keep their chosen row in
TECH_NEEDS_SLOT, DESIGN_NEEDS_SLOT = 46, 47   # the tree's lists of what a technology or a design needs
TAX_PAGE_SLOT, SOCIAL_PAGE_SLOT = 30, 31   # the panel selections the treasury's category pages read
SHOWS_ID = 991                    # a group's value: the context id
TAX_CATEGORY_TIPS = 909           # the tax categories' tips; the tax page starts on all taxes
PRODUCT_SLOT = 12                 # the context slot the product lists keep their chosen product in
ROW_W, ROW_H = 396, 20

TAX_WORDS = ["Low income", "Middle income", "High income", "Corporate", "Sales", "Property", "Tariffs", "Fuel"]
SOCIAL_WORDS = ["Health", "Education", "Infrastructure", "Environment", "Families", "Law", "Culture",
                "Assistance"]


def act(name):
    return ACTIONS[name]


def label(m, name, rect, words, length=32):
    return m.text(name, 4, rect, words, length)


def slider(k, name, rect, action, code, udef=0, xc=None):
    s = k.m.slider(name, 21, rect)
    s.update(action=act(action), udef=udef, data=code)
    if xc:
        s["xc"] = xc
    return s


def button(k, name, rect, words, action, udef=0, xc=None, tip=None, flags=None):
    b = k.button(name, rect, words, None, udef, tip, xc, flags=flags)
    b["action"] = act(action)
    return b


def list_box(k, name, rect, code, action=None, row=None, header=None, slot=None):
    lb = k.list_box(name, rect, code, None, row, header)
    if action:
        lb["action"] = act(action)
    if slot is not None:
        lb["xc"] = (0, 0, 0, slot)
    return lb


# ---- Treasury ----

def budget_totals(k, y):
    """The pending budget's income and expenses (a day's or a year's, as the treasury's "Daily
    figures" box has them), one line each from y down."""
    m = k.m
    return [label(m, "TRETOTINL%d" % y, (8, y, 150, y + 16), "Income", 16),
            m.shown("TRETOTIN%d" % y, (150, y, PAGE_W - 8, y + 16), gs.display("yearly_income"), fmt=21),
            label(m, "TRETOTOUTL%d" % y, (8, y + 20, 150, y + 36), "Expenses", 16),
            m.shown("TRETOTOUT%d" % y, (150, y + 20, PAGE_W - 8, y + 36), gs.display("yearly_expenses"), fmt=21)]


# The marks that block a stepper's button at the end of its range: the overall tax rate, a
# research rate (the id its rate), and the salaries and operations rates (id 0 the bottom).
TAX_AT_TOP, TAX_AT_BOTTOM, RESEARCH_AT_TOP, RESEARCH_AT_BOTTOM = 2028, 2029, 2085, 2086
MILITARY_RATE_AT_END = (2091, 2093)
SOCIAL_SHARE = 2034  # a social category's share of all social spending


def blocked_at_ends(kids, prefix, top, bottom):
    """A stepper's raise button blocked at the top of its range, its lower button at the bottom."""
    for o in kids:
        if o["name"] == prefix + "U":
            o["data"] = top
        elif o["name"] == prefix + "D":
            o["data"] = bottom
    return kids


def treasury_pages(k):
    m = k.m
    # Taxes: the overall rate (its value, its steps and its slider), then one row per category.
    taxes = k.stepper("TRETAXALL", 8, 8, "Overall tax rate", "overall_tax_down", "overall_tax_up",
                      shown=TAX_OVERALL_RATE, fmt=12)
    blocked_at_ends(taxes, "TRETAXALL", TAX_AT_TOP, TAX_AT_BOTTOM)
    taxes.append(slider(k, "TRETAXSL", (8, 32, PAGE_W - 8, 46), "overall_tax_slider", TAX_OVERALL_SLIDER))
    for i, words in enumerate(TAX_WORDS):
        taxes += k.stepper("TRETAX%d" % i, 8, 56 + 24 * i, words, "tax_down", "tax_up", udef=i,
                           shown=gs.display("tax_rate"), fmt=12)
    taxes = category_chooser(k, "TRETAXC", taxes, TAX_WORDS, 56, 24, "tax_page", TAX_PAGE_SLOT, whole="All taxes",
                             setup=TAX_CATEGORY_TIPS)
    taxes += budget_totals(k, 278)
    # Social spending: the average (its steps and slider), one row per category.
    social = k.stepper("TRESOCALL", 8, 8, "All social spending", "all_social_down", "all_social_up",
                       shown=SOCIAL_TOTAL, fmt=21)
    social.append(slider(k, "TRESOCSL", (8, 32, PAGE_W - 8, 46), "all_social_slider", SOCIAL_AVERAGE_SLIDER))
    for i, words in enumerate(SOCIAL_WORDS):
        social += k.stepper("TRESOC%d" % i, 8, 54 + 20 * i, words, "social_down", "social_up", udef=i,
                            shown=SOCIAL_SPENDING, fmt=21)
    # Each category's share of all social spending, at the right of its steps.
    social.append(m.text("TRESOCSHL", 4, (312, 10, PAGE_W - 8, 26), "Share", 16, m.RIGHT))
    social += [m.shown("TRESOCSH%d" % i, (312, 56 + 20 * i, PAGE_W - 8, 72 + 20 * i), SOCIAL_SHARE, udef=i, fmt=12,
                       length=12, just=m.RIGHT) for i in range(len(SOCIAL_WORDS))]
    social = category_chooser(k, "TRESOCC", social, SOCIAL_WORDS, 54, 20, "social_page", SOCIAL_PAGE_SLOT)
    # The member of the category the page below shows is the one on.
    social[-1].update(data=SHOWS_ID, xc=(0, 1, 0, SOCIAL_PAGE_SLOT))
    # Military spending: salaries and operations, each its cost, its steps and its slider.
    military = []
    for n, (prefix, words, cost, step, action, code) in enumerate([
            ("TRESAL", "Salaries", SALARIES, "salaries_step", "salaries_slider", SALARIES_SLIDER),
            ("TREOPS", "Operations", gs.display("operations_spending"), "operations_step", "operations_slider",
             OPERATIONS_SLIDER)]):
        y = 220 + 40 * n
        military += [label(m, prefix + "L", (8, y + 2, 150, y + 18), words, 16),
                     m.shown(prefix + "V", (150, y + 2, PAGE_W - 68, y + 18), cost, fmt=21),
                     # Each button is blocked at its end of the rate (its obUdef tells which end).
                     k.button(prefix + "D", (PAGE_W - 60, y, PAGE_W - 36, y + 20), "-", step, udef=0,
                              data=MILITARY_RATE_AT_END[n]),
                     k.button(prefix + "U", (PAGE_W - 32, y, PAGE_W - 8, y + 20), "+", step, udef=1,
                              data=MILITARY_RATE_AT_END[n]),
                     slider(k, prefix + "SL", (8, y + 22, PAGE_W - 8, y + 36), action, code)]
    social += military + budget_totals(k, 300)
    # A twelve-month bond: its rate, the most the region may borrow and the day it would mature;
    # the issue button shows while the region may issue one.
    bonds = [label(m, "TREBONDL", (8, 8, 200, 24), "Twelve-month bond"),
             *[o for i, (words, code, fmt) in enumerate([("Interest rate", BOND_RATE, 11),
                                                         ("Most it may borrow", BOND_LIMIT, 21),
                                                         ("Would mature on", BOND_MATURITY, 30)])
               for o in (label(m, "TREBONDL%d" % i, (8, 28 + 18 * i, 200, 44 + 18 * i), words),
                         m.shown("TREBOND%d" % i, (200, 28 + 18 * i, PAGE_W - 8, 44 + 18 * i), code, fmt=fmt))],
             k.button("TREISSUE", (8, 86, 200, 110), "Issue a bond", "issue_bond", tip="Issue a twelve-month bond.",
                      data=gs.display("bond_issue")),
             k.button("TREREPAY", (208, 86, PAGE_W - 8, 110), "Repay", "repay_bond", tip="Repay the chosen bond.")]
    # Below the bonds' list: money per day or per year, the budget's lines and the whole budget.
    daily = button(k, "TREDAILY", (8, 308, 136, 332), "Daily figures", "day_annual", flags=m.CHECK_BOX,
                   tip="Show money figures per day instead of per year.")
    daily["data"] = DAILY_FIGURES
    bonds += [daily,
              k.opener("TRELINES", (142, 308, 274, 332), "Budget lines", LINES_POPUP, "open_centred",
                       tip="The income and expense lines, the further spending and the trade with the chosen region."),
              k.opener("TREBUDGET", (280, 308, PAGE_W - 8, 332), "Whole budget", BUDGET_POPUP, "open_centred",
                       tip="Every line of the budget, the debt, the world organisation and each category.")]
    return [gs.page(k, "TRE", 1, "Treasury: the tax rates, overall and by category.", *taxes),
            gs.page(k, "TRE", 2, "Treasury: social and military spending.", *social),
            gs.page(k, "TRE", 3, "Treasury: bonds, income and expenses.", *bonds)]


def category_chooser(k, name, kids, words, top, pitch, action, slot, whole=None, setup=0):
    """The category rows' labels become the members of a radio group: the category clicked is the
    one the page below shows (the panel selection of `slot`, which the page's holder reads). With
    `whole`, a last member (value -1) brings back the page of all categories; `setup` names the
    group's tips, which also start it on that page with no member on."""
    m = k.m
    labels = {"%s%dL" % (name[:6], i) for i in range(len(words))}
    kids = [o for o in kids if o["name"] not in labels]
    members = [m.radio_button("%s%d" % (name, i), (0, pitch * i, 146, pitch * i + pitch - 4), w, i)
               for i, w in enumerate(words)]
    if whole:
        n = len(words)
        members.append(m.radio_button(name + "ALL", (0, pitch * n, 146, pitch * n + pitch - 4), whole, -1))
    group = m.ob(m.OBNULL, name, 0, (8, top, 154, top + pitch * len(members)), *members, flags=m.GROUP,
                 action=act(action), xc=(0, 0, 0, slot), data=setup)
    return kids + [group]


# ---- Production ----

def production_pages(k):
    m = k.m
    # The chosen product's settings: each slider placed by the figure its action sets, and that
    # figure beside its label.
    rows = [("Sale share", "sale_share", SALE_SHARE_SLIDER, SALE_SHARE, 12),
            ("Buying price", "buy_level", BUY_LEVEL_SLIDER, BUY_LEVEL, 20),
            ("Price mark-up", "price_factor", PRICE_FACTOR_SLIDER, PRICE_FACTOR_ABOVE, 12),
            ("Production", "production_level", PRODUCTION_SLIDER, PRODUCTION_LEVEL, 12)]
    sliders = []
    for i, (words, action, code, figure, fmt) in enumerate(rows):
        y = 48 + 22 * i
        # The mark-up also steps by a hundredth: its slider leaves room for the two steps.
        steps = action == "price_factor"
        right = PAGE_W - 64 if steps else PAGE_W - 8
        sliders += [label(m, "PROSLL%d" % i, (8, y, 120, y + 16), words),
                    m.shown("PROSLV%d" % i, (120, y, 196, y + 16), figure, xc=PRODUCT, fmt=fmt, just=m.RIGHT),
                    slider(k, "PROSL%d" % i, (204, y + 1, right, y + 15), action, code, xc=PRODUCT)]
        if steps:
            # The step's action answers a change of the button's state: each click toggles it.
            # Each step stands lit while the mark-up is at its end (the lowest, the highest we may
            # ask), which also gives the button back its state after a click.
            sliders += [button(k, "PROSLD%d" % i, (PAGE_W - 60, y - 1, PAGE_W - 36, y + 17), "-", "price_factor_step",
                               udef=0, xc=PRODUCT, flags=m.CHECK_BOX, tip="Lower the mark-up by a hundredth."),
                        button(k, "PROSLU%d" % i, (PAGE_W - 32, y - 1, PAGE_W - 8, y + 17), "+", "price_factor_step",
                               udef=1, xc=PRODUCT, flags=m.CHECK_BOX,
                               tip="Raise the mark-up by a hundredth, up to the highest we may ask.")]
            sliders[-2]["data"] = sliders[-1]["data"] = MARKUP_AT_END
    switches = []
    for i, words in enumerate(["Build land units", "Build aircraft", "Build ships", "Build missiles"]):
        y = 8 + 24 * i
        switches += [button(k, "PROAUTO%d" % i, (8, y, 240, y + 20), words, "auto_build", udef=i, flags=m.CHECK_BOX),
                     # Shown while the build switch is on in the pending copy.
                     m.ob(m.OBSTRING, "PROAUTOON%d" % i, 4, (248, y + 4, 340, y + 20), data=BUILD_SWITCH_ON, udef=i,
                          keys={"teText": "On", "teLen": 8, "teJust": m.LEFT})]
    switches.append(k.opener("PROORDERS", (344, 8, PAGE_W - 8, 32), "Orders", BUILDS_POPUP, "open_centred",
                             tip="Order units and facilities."))
    return [
        gs.page(k, "PRO", 1, "Production: the chosen product's trade and production settings.",
                m.ob(m.OBDDBITMAP, "PROPICTURE", 40, (8, 8, 40, 40), data=gs.display("product_picture"), xc=PRODUCT),
                m.shown("PRONAME", (48, 0, 240, 24), PRODUCT_NAME, xc=PRODUCT, length=32, style_index=3),
                k.opener("PROINFULL", (PAGE_W - 128, 2, PAGE_W - 8, 22), "In full", PRODUCT_POPUP, "open_centred",
                         tip="The chosen product's making, prices and trade."),
                k.opener("PROINDUSTRY", (PAGE_W - 252, 2, PAGE_W - 132, 22), "Industries", INDUSTRY_POPUP,
                         "open_centred", tip="Our industries: what each one makes, how much, and at what price."),
                label(m, "PROBALL", (48, 26, 180, 42), "Net trade"),
                m.shown("PROBAL", (180, 26, PAGE_W - 8, 42), gs.display("trade_balance"), xc=PRODUCT, fmt=TRADED),
                *sliders),
        gs.page(k, "PRO", 2, "Production: the automatic builds, the production choice, the picked class and the "
                "designs of the chosen technology.",
                *switches,
                label(m, "PROCHOICEL", (8, 106, 200, 122), "Production priority"),
                k.group("PROCHOICE", (8, 124, PAGE_W - 8, 146), "choice_byte", ["Civil", "Balanced", "Military"]),
                # The designs the research panel's technology brings, with their year and prices; a
                # double click shows one.
                m.text("PRODESL", 4, (8, 254, 200, 270), "Designs of the chosen technology", 40),
                *[m.text("PRODESC%d" % i, 4, (x0 + 8, 254, x1 + 8, 270), words, 16, m.RIGHT)
                  for i, (words, x0, x1) in enumerate([("Year", 200, 250), ("Price", 250, 320),
                                                       ("Build cost", 320, ROW_W - 4)])],
                list_box(k, "PRODESIGNS", (8, 272, PAGE_W - 8, 308), TECH_DESIGNS, "design_row", row="PRO_F3_R",
                         slot=DESIGN_SLOT),
                button(k, "PRODESRES", (8, 310, 240, 332), "Research the chosen design", "research_design",
                       xc=(0, 0, 0, DESIGN_SLOT), tip="Research the design chosen above, its prerequisites first.")),
    ]


def trade_page(k, imports):
    """The chosen product's selling (imports False) or buying page: its figures, the steps and
    sliders of its settings."""
    m = k.m
    w = PAGE_W - 16
    if imports:
        name, title = "PRO2_4A2", "Buying"
        rows = [("Buying price", "buy_level_step", BUY_LEVEL, 20),
                ("Standing order", None, 380, 0), ("Its highest price", None, 381, 20)]
        sliders = [("standing_import", STANDING_IMPORT_SLIDER), ("standing_price", STANDING_PRICE_SLIDER)]
    else:
        name, title = "PRO2_4A1", "Selling"
        rows = [("Sale share", "sale_share_step", SALE_SHARE, 12), ("Lowest price", None, 388, 20),
                ("Margin", None, MARGIN, 12)]
        sliders = [("lowest_price", LOWEST_PRICE_SLIDER), ("stock_target", STOCK_WANTED_SLIDER), ("trade_rate", RATE_SLIDER)]
    # The import switch: on, the product is bought on the world market and this page turns to buying.
    importing = button(k, name + "IMP", (w - 150, 2, w - 4, 20), "Buy abroad", "import_switch", flags=m.CHECK_BOX,
                       xc=(0, 16, 0, PRODUCT_SLOT), tip="Buy the product on the world market.")
    importing["data"] = IMPORT_SWITCH
    kids = [m.text(name + "T", 3, (6, 2, w - 156, 20), title, 48), importing,
            label(m, name + "BL", (8, 22, 150, 38), "Net trade"),
            m.shown(name + "B", (150, 22, w - 64, 38), TRADE_BALANCE, xc=PRODUCT, fmt=TRADED)]
    for i, (words, step, code, fmt) in enumerate(rows):
        y = 38 + 16 * i
        kids += [label(m, "%sL%d" % (name, i), (8, y, 150, y + 16), words),
                 m.shown("%sV%d" % (name, i), (150, y, w - 64, y + 16), code, xc=PRODUCT, fmt=fmt)]
        if step:
            # The step's action answers a change of the button's state: each click toggles it.
            # Each step is blocked at its end of the setting (nothing sold or bought, all sold or
            # the highest price allowed).
            end = 391 if imports else 652
            kids += [button(k, "%sD%d" % (name, i), (w - 56, y - 2, w - 32, y + 16), "-", step, udef=0, xc=PRODUCT,
                            flags=m.CHECK_BOX),
                     button(k, "%sU%d" % (name, i), (w - 28, y - 2, w - 4, y + 16), "+", step, udef=1, xc=PRODUCT,
                            flags=m.CHECK_BOX)]
            kids[-2]["data"] = kids[-1]["data"] = end
    for i, (action, code) in enumerate(sliders):
        y = 88 + 16 * i
        kids += [label(m, "%sSL%d" % (name, i), (8, y, 150, y + 16),
                       {"standing_import": "Order", "standing_price": "Order price", "lowest_price": "Lowest price",
                        "stock_target": "Stock wanted", "trade_rate": "Surplus sales"}[action]),
                 slider(k, "%sS%d" % (name, i), (150, y + 1, w - 8, y + 15), action, code, xc=PRODUCT)]
    return name, "The chosen product's trade: %s." % title.lower(), m.ob(m.OBBOX, name, 1, (0, 0, w, 136), *kids)


# ---- Research ----

def research_pages(k):
    m = k.m
    kids = []
    # Rate 0 pays for the technology level, rate 1 for the projects and rate 2 (up to 200 %) for
    # the research centres' own work; the centres' rate sets the technology level's with it.
    for i, words in enumerate(RESEARCH_RATE_WORDS):
        y = 4 + 36 * i
        step = k.stepper("RESSTEP%d" % i, 8, y, words, "research_down", "research_up", udef=i,
                         shown=RESEARCH_RATE, fmt=12)
        kids += blocked_at_ends(step, "RESSTEP%d" % i, RESEARCH_AT_TOP, RESEARCH_AT_BOTTOM)
        kids.append(slider(k, "RESSL%d" % i, (8, y + 22, PAGE_W - 8, y + 34), "research_slider", RESEARCH_RATE_SLIDER,
                           udef=i))
        kids[-1]["keys"] = {"ToolTip": RESEARCH_RATE_TIPS[i]}
    # The research projects (a double click shows one), then the research panel's page chosen below.
    kids += [list_box(k, "RESPROJECTS", (8, 112, PAGE_W - 8, 170), RESEARCH_PROJECTS, "project_popup",
                      row="RES1_LB2"),
             research_page_choice(k, (8, 172, PAGE_W - 8, 192))]
    return [
        gs.page(k, "RES", 1, "Research: the three research budgets, the running projects and the research "
                "panel's page.", *kids),
        gs.page(k, "RES", 2, "Research: the chosen technology, the technologies the region may research next "
                "and the research panel's projects.",
                m.ob(m.OBNULL, "RESPAGES", 0, (8, 8, PAGE_W - 8, 150), data=gs.display("research_page")),
                list_box(k, "RESTECHS", (8, 156, PAGE_W - 8, 250), RESEARCHABLE_TECHS, "tech_row", row="RESTECH_R",
                         slot=TECH_LIST_SLOT),
                button(k, "RESQUEUE", (8, 256, 200, 278), "Research it", "queue_tech", xc=PANEL_TECH,
                       tip="Queue the technology chosen in the list."),
                k.opener("RESINFO", (208, 256, PAGE_W - 8, 278), "About it", "POP_RES", "open_centred",
                         tip="What the chosen technology brings."),
                list_box(k, "RESPANEL", (8, 284, PAGE_W - 8, 392), RESEARCH_PANEL_LIST, "panel_row")),
        research_row(k),
    ]


def research_page_choice(k, rect):
    """The research panel's page (0x816): technology levels, costs, the chosen technology, the
    technologies tab, the projects. The group opens on the technologies tab and shows the page the
    panel stands on (RESEARCH_PAGE_CHOICE), so that a page chosen elsewhere lights its member."""
    m = k.m
    pages = [(0, "Levels"), (3, "Costs"), (4, "Chosen"), (5, "Technologies"), (6, "Projects")]
    w = (rect[2] - rect[0]) // len(pages)
    h = rect[3] - rect[1]
    members = [m.radio_button("RESPAGE%d" % v, (w * i, 0, w * i + w - 4, h), words, v)
               for i, (v, words) in enumerate(pages)]
    return m.ob(m.OBNULL, "RESPAGE", 0, rect, *members, flags=m.GROUP, action=act("research_page"),
                data=RESEARCH_PAGE_CHOICE)


def research_row(k):
    """A row of the technology list: the technology of the row's id, its year and cost."""
    m = k.m
    name = "RESTECH_R"
    root = m.ob(m.OBBOX, name, 2, (0, 0, PAGE_W - 24, 20),
                m.shown(name + "T", (4, 2, 220, 18), TECH_NAME, xc=ID_FROM_MODE),
                m.shown(name + "Y", (224, 2, 280, 18), TECH_YEAR, xc=ID_FROM_MODE, just=m.RIGHT),
                m.shown(name + "C", (284, 2, PAGE_W - 28, 18), TECH_COST, xc=ID_FROM_MODE, fmt=21, just=m.RIGHT),
                flags=m.NOTIFY | m.HOVER)
    return name, "A row of the technology list: the technology's name, year and cost.", root


# ---- Code pages: rows, headers, the pages placed in holders, the technology pop-up ----

def add_code_pages(p):
    """Adds this module's rows, headers and sub-pages to the code pages `p` (code_pages.Pages)."""
    m, k = p.m, p.k
    # The automation page's frames of designs: a list of the designs with their year and prices;
    # a double click shows the design's pop-up.
    p.row("PRO_F3_R", "A row of the automation page's design lists: the design, its year, price and build cost.",
          m.shown("PROF3RN", (4, 2, 200, 18), DESIGN_NAME, xc=ID_FROM_MODE, length=32),
          m.shown("PROF3RY", (200, 2, 250, 18), DESIGN_YEAR, xc=ID_FROM_MODE, just=m.RIGHT),
          m.shown("PROF3RP", (250, 2, 320, 18), DESIGN_PRICE, xc=ID_FROM_MODE, fmt=21, just=m.RIGHT),
          m.shown("PROF3RB", (320, 2, ROW_W - 4, 18), DESIGN_BUILD_COST, xc=ID_FROM_MODE, fmt=21, just=m.RIGHT))
    # The frames of the automation page (code 2643), also the fourth page of the unit and missile
    # pop-ups (code 1750): the class picked on the map (the facility of the selected hex) or in a
    # panel, its year and prices.
    for letter, title in [("A", "Picked class"), ("B", "Picked missile class")]:
        p.sub("PRO_F3" + letter, "The %s: its name, year, price and build cost." % title.lower(), (PAGE_W - 16, 100),
              title, *p.figures("PF3%sF" % letter, 8, 24, PAGE_W - 32,
                                [("Class", DESIGN_NAME, 0, PICKED_CLASS), ("Year", DESIGN_YEAR, 0, PICKED_CLASS),
                                 ("Price", DESIGN_PRICE, 0, PICKED_CLASS, 21),
                                 ("Build cost", DESIGN_BUILD_COST, 0, PICKED_CLASS, 21)]))
    # The production panel's product list (873): each product, its balance.
    p.row("PRO1_LB1", "A row of the production panel's product list: the product and its net trade.",
          p.picture("PRO1LB1P", (2, 1, 20, 19), gs.display("product_picture"), xc=ID_FROM_MODE),
          m.shown("PRO1LB1N", (24, 2, 220, 18), PRODUCT_NAME, xc=ID_FROM_MODE, length=32),
          m.shown("PRO1LB1B", (224, 2, ROW_W - 34, 18), TRADE_BALANCE, xc=ID_FROM_MODE, fmt=TRADED, just=m.RIGHT),
          # Lit while the product is imported on balance.
          dict(m.labelled_button("PRO1LB1I", (ROW_W - 30, 1, ROW_W - 2, 19), "In", "Imported on balance.",
                                 flags=m.CHECK_BOX | m.CLICK_THROUGH), data=879, xc=ID_FROM_MODE))
    # The research panel's project list (813): its heading with the count, then a row a project.
    p.header_row("RES1_LB0", "The heading of the research panel's projects: their number.",
                 m.text("RES1LB0T", 4, (6, 2, 200, 18), "Research projects", 32),
                 m.shown("RES1LB0N", (200, 2, ROW_W - 6, 18), GROUP_COUNT, length=8, just=m.RIGHT))
    for name, notes in [("RES1_LB1", "A row of the research panel's projects"),
                        ("RES1_LB2", "A row of the research project list")]:
        prefix = name.replace("_", "")
        p.row(name, notes + ": the project, its status and its days left; the button holds or resumes it.",
              m.shown(prefix + "N", (4, 2, 138, 18), PROJECT_NAME, xc=ID_FROM_MODE, length=32),
              m.shown(prefix + "S", (140, 2, 284, 18), PROJECT_STATUS, xc=ID_FROM_MODE, length=32),
              m.shown(prefix + "D", (286, 2, 344, 18), PROJECT_DAYS_LEFT, xc=ID_FROM_MODE, fmt=26, just=m.RIGHT),
              button(k, prefix + "H", (348, 1, ROW_W - 2, 19), "Hold", "project_hold", xc=ID_FROM_MODE,
                     tip="Hold the project, or let it go on."))
    # The technologies tab's list rows (RES1_LB3): a technology, its year and the days it takes.
    p.row("RES1_LB3", "A row of the technologies tab: the technology, its year and the days it takes.",
          m.shown("RES1LB3N", (4, 2, 220, 18), TAB_TECH_NAME, xc=ID_FROM_MODE, length=32),
          m.shown("RES1LB3Y", (224, 2, 280, 18), TECH_YEAR, xc=ID_FROM_MODE, just=m.RIGHT),
          m.shown("RES1LB3D", (284, 2, 370, 18), TECH_DAYS, xc=ID_FROM_MODE, fmt=26, just=m.RIGHT))
    cabinet_pages(p)
    p.add(BUILDS_POPUP, "Orders of units and facilities: the classes of the forces chosen, ordered, built at the "
          "selected hex or placed.", builds_popup(k))
    p.add(LINES_POPUP, "The budget's lines: income and expenses, the further spending levels and the trade with the "
          "chosen region.", lines_popup(k))
    p.add(TECH_POPUP, "The technology tree: the technologies we know, what the chosen technology and design need.",
          tech_popup(k))
    p.add(BUDGET_POPUP, "The budget in full: every line, the debt and bonds, the world organisation and each "
          "tax and social category.", budget_popup(k))
    p.add(PRODUCT_POPUP, "The chosen product in full: its making and use, its prices and its trade.", product_popup(k))
    p.add(INDUSTRY_POPUP, "Our industries: the one chosen, what it makes, how much and at what price.",
          industry_popup(k))
    # The trade pages of the chosen product (312).
    for imports in (False, True):
        p.add(*trade_page(k, imports))


def research_tab_page(p, width):
    """The research panel's technologies tab (RES_S1E): the technologies the region may research,
    and the button that queues the one chosen in the list."""
    m, k = p.m, p.k
    p.sub("RES_S1E", "The research panel's technologies tab: the technologies the region may research next and "
          "the button that queues the chosen one.", (width, 122), "Technologies",
          list_box(k, "RS1ETECHS", (8, 22, width - 8, 94), RESEARCHABLE_TECHS, "tech_row", row="RES1_LB3",
                   slot=TECH_LIST_SLOT),
          button(k, "RS1EQUEUE", (8, 98, 240, 118), "Research the listed one", "queue_listed",
                 xc=(0, 0, 0, TECH_LIST_SLOT), tip="Queue the technology chosen in the list."))


# ---- The budget in full and the product in full (pop-ups) ----

BUDGET_POPUP, PRODUCT_POPUP, INDUSTRY_POPUP = "POP_BUDGET", "POP_PRODUCT", "POP_INDUSTRY"
EDITED_MONEY, EDITED_RATE = 916, 924           # the amount the category previews show
TAX_WORD, SOCIAL_WORD, TAX_REVENUE, SOCIAL_COST, SOCIAL_RATING = 933, 931, 974, 932, 915
TAX_SLIDER_WITH_TIP = 913


def column(m, prefix, x, y, w, title, rows, step=18, split=None):
    """A heading and rows of (label, code[, udef, fmt]) under it; the figures at the right."""
    cut = split or w * 3 // 5
    kids = [m.text(prefix + "H", 3, (x, y, x + w, y + 18), title, 48)]
    for i, row in enumerate(rows):
        words, code, udef, fmt = tuple(row) + (0, 21)[len(row) - 2:]
        top = y + 20 + step * i
        kids += [label(m, "%sL%d" % (prefix, i), (x, top, x + cut, top + 16), words, 40),
                 m.shown("%sV%d" % (prefix, i), (x + cut, top, x + w, top + 16), code, udef=udef, fmt=fmt, length=24,
                         just=m.RIGHT)]
    return kids


# The faiths of the demo's word list "religions", in its order.
FAITHS = ["Old Faith", "Tideworship", "Way of the Hearth", "Free Thought", "Lantern Church", "Harvest Rite",
          "Stone Circle", "Sea Kin", "Ember Creed", "Pilgrims of the Shore", "Quiet Order", "None"]
FAITH_TIP, FAITH_SHARE = 632, 633


def budget_popup(k):
    """The whole budget of the nation for a year (or a day, with "Daily figures" on): every income
    and expense line, its debt and bonds, its place in the world organisation, and each tax and
    social category with its yield, its slider and what it costs."""
    m = k.m
    w, h = 920, 664
    cw = (w - 64) // 3
    x0, x1, x2 = 16, 32 + cw, 48 + 2 * cw
    kids = column(m, "BUDIN", x0, 32, cw, "Income", [
        ("Taxes", 910), ("Interest earned", 984), ("Other income", 981), ("Sales abroad", 982),
        ("Surplus of the day", 985)])
    kids += column(m, "BUDDEBT", x0, 146, cw, "Debt and bonds", [
        ("Debt since the start", 2294), ("Bonds issued", 947, 0, 0), ("Most it may borrow", 2293)])
    kids += column(m, "BUDWO", x0, 224, cw, "World organisation", [
        ("Its view of us", 992, 0, 0), ("Subsidy rating", 993, 0, 12), ("Our dues as a member", 994),
        ("Its members", 995, 0, 0), ("Its treasury", 996)])
    kids += column(m, "BUDOUT", x1, 32, cw, "Expenses", [
        ("Social spending", 968), ("Its share of spending", 903, 0, 12), ("Military in all", 908),
        ("Salaries and operations", 960), ("Full salaries", 888), ("Full operations", 898),
        ("Other military costs", 961), ("Intelligence and programmes", 963), ("Intelligence upkeep", 776),
        ("Programmes", 780), ("World organisation dues", 966), ("Research", 969), ("Facility upkeep", 970),
        ("Industrial upkeep", 327), ("Roads and railways", 414), ("Interest on bonds", 972),
        ("Overdraft interest", 986), ("Purchases abroad", 965), ("Unit upkeep", 907, 1),
        ("Construction", 907, 5), ("Deficit of the day", 973)])
    # The day's money, and the nation beside the others: its ranks, its output per head, its credit
    # and how its people rate the social services.
    kids += column(m, "BUDDAY", x2, 32, cw, "Today", [
        ("Revenue", 321), ("Expenses", 320), ("Purchases abroad", 326), ("Sales abroad", 328),
        ("Research at full rates", 413), ("Fixed intelligence costs", 777), ("People", 411, 0, 23)])
    kids += column(m, "BUDNAT", x2, 182, cw, "The nation", [
        ("Rank by output per head", 2558, 0, 27), ("Rank by technology", 2522, 0, 27),
        ("World output per head", 2557, 0, 21), ("Social services rated", 2624, 0, 14)])
    y = 282
    for i, (words, code) in enumerate([("Output per head", 2561), ("Credit rating", 2560),
                                       ("Social services", 2559)]):
        top = y + 24 * i
        gauge = m.slider("BUDGAUGE%d" % i, 21, (x2 + 150, top + 3, x2 + cw, top + 17))
        gauge["data"] = code
        kids += [label(m, "BUDGAUGEL%d" % i, (x2, top + 2, x2 + 146, top + 18), words, 40), gauge]
    kids.append(m.ob(m.OBSTRING, "BUDRESERVE", 4, (x2, 356, x2 + cw, 372), data=2627,
                     keys={"teText": "The reserves of manpower run low.", "teLen": 48, "teJust": m.LEFT}))
    # The people's faiths: each one's share (its name's tip names it too).
    kids.append(m.text("BUDFAITHH", 3, (x2, 380, x2 + cw, 398), "Faiths", 48))
    for i, faith in enumerate(FAITHS):
        top = 400 + 18 * i
        kids += [dict(label(m, "BUDFAITHL%d" % i, (x2, top, x2 + cw * 3 // 5, top + 16), faith), data=FAITH_TIP, udef=i),
                 m.shown("BUDFAITHV%d" % i, (x2 + cw * 3 // 5, top, x2 + cw, top + 16), FAITH_SHARE, udef=i, fmt=12,
                         length=16, just=m.RIGHT)]
    # Each tax: its name, its yield and its rate's slider (the tip gives the rate); each social
    # category: its name, its cost and the people's rating of it.
    y = 476
    kids += [m.text("BUDTAXH", 3, (x0, y, x0 + cw, y + 18), "Taxes by category", 48),
             m.text("BUDSOCH", 3, (x1, y, x1 + cw, y + 18), "Social spending by category", 48)]
    # The debt's picture beside its heading; beside the totals, a mark while the change previewed
    # moves them (lit when it raises them).
    for name, code, tip in [("BUDINH", 2345, "The change previewed moves the income (lit: raises it)."),
                            ("BUDOUTH", 2346, "The change previewed moves the expenses (lit: raises them)."),
                            ("BUDDAYH", 2357, "The change previewed moves today's balance (lit: raises it)."),
                            ("BUDDEBTH", 2548, None)]:
        head = next(o for o in kids if o["name"] == name)
        x0h, y0h, x1h, y1h = head["rect"]
        head["rect"] = (x0h, y0h, x1h - 24, y1h)
        if tip:
            kids.append(dict(m.labelled_button(name + "M", (x1h - 20, y0h, x1h, y1h), "+", tip,
                                               flags=m.CHECK_BOX | m.CLICK_THROUGH), data=code))
        else:
            kids.append(m.ob(m.OBDDBITMAP, name + "M", 40, (x1h - 20, y0h, x1h, y1h), data=code))
    surplus = next(o for o in kids if o["name"] == "BUDINL4")
    sx0, sy0, sx1, sy1 = surplus["rect"]
    surplus["rect"] = (sx0, sy0, sx1 - 22, sy1)
    kids.append(dict(m.labelled_button("BUDINL4M", (sx1 - 20, sy0, sx1, sy1), "+",
                                       "The change previewed moves the surplus (lit: raises it).",
                                       flags=m.CHECK_BOX | m.CLICK_THROUGH), data=2347))
    for i in range(8):
        top = y + 20 + 16 * i
        kids += [p_icon(m, "BUDTAXI%d" % i, (x0, top, x0 + 14, top + 14), 927, i),
                 m.shown("BUDTAXW%d" % i, (x0 + 18, top, x0 + 110, top + 14), TAX_WORD, udef=i, length=24),
                 m.shown("BUDTAXV%d" % i, (x0 + 110, top, x0 + 180, top + 14), TAX_REVENUE, udef=i, fmt=21,
                         length=16, just=m.RIGHT),
                 slider(k, "BUDTAXS%d" % i, (x0 + 188, top + 1, x0 + cw, top + 13), "tax_slider",
                        TAX_SLIDER_WITH_TIP, udef=i),
                 p_icon(m, "BUDSOCI%d" % i, (x1, top, x1 + 14, top + 14), 921, i),
                 m.shown("BUDSOCW%d" % i, (x1 + 18, top, x1 + 110, top + 14), SOCIAL_WORD, udef=i, length=24),
                 m.shown("BUDSOCV%d" % i, (x1 + 110, top, x1 + 180, top + 14), SOCIAL_COST, udef=i, fmt=21,
                         length=16, just=m.RIGHT),
                 m.shown("BUDSOCR%d" % i, (x1 + 182, top, x1 + 226, top + 14), SOCIAL_RATING, udef=i, fmt=14,
                         length=16, just=m.RIGHT),
                 # The people's rating of it on a gauge (its tip gives the rating).
                 dict(m.slider("BUDSOCG%d" % i, 21, (x1 + 230, top + 2, x1 + cw, top + 12)), data=905, udef=i)]
    # A category looked up: the rate of the tax or the cost of the social category clicked.
    y = 334
    kids += [m.text("BUDLOOKH", 3, (x0, y, x0 + cw, y + 18), "Look up a category", 48),
             label(m, "BUDLOOKTL", (x0, y + 20, x0 + 120, y + 36), "Tax rate"),
             m.shown("BUDLOOKT", (x0 + 120, y + 20, x0 + cw, y + 36), EDITED_RATE, fmt=12, length=16, just=m.RIGHT),
             lookup_group(k, "BUDLOOKTG", (x0, y + 38, x0 + cw, y + 78),
                          ["Low", "Middle", "High", "Company", "Sales", "Property", "Tariffs", "Fuel"], "tax_preview"),
             label(m, "BUDLOOKSL", (x0, y + 82, x0 + 120, y + 98), "Social cost"),
             m.shown("BUDLOOKS", (x0 + 120, y + 82, x0 + cw, y + 98), EDITED_MONEY, fmt=21, length=16, just=m.RIGHT),
             lookup_group(k, "BUDLOOKSG", (x0, y + 100, x0 + cw, y + 140),
                          ["Health", "Schools", "Works", "Nature", "Families", "Policing", "Culture", "Welfare"],
                          "social_preview")]
    return k.popup(BUDGET_POPUP, (w, h), "The budget in full", *kids)


def p_icon(m, name, rect, code, udef):
    """A picture of a category's strip, its word as the tip."""
    return m.ob(m.OBDDBITMAP, name, 40, rect, data=code, udef=udef)


def lookup_group(k, name, rect, words, action):
    """Two rows of four buttons, one per category: the one clicked is looked up."""
    m = k.m
    w = (rect[2] - rect[0]) // 4
    h = (rect[3] - rect[1]) // 2
    members = [m.radio_button("%s%d" % (name, i),
                              (w * (i % 4), h * (i // 4), w * (i % 4) + w - 2, h * (i // 4) + h - 2), words[i], i)
               for i in range(len(words))]
    return m.ob(m.OBNULL, name, 0, rect, *members, flags=m.GROUP, action=act(action))


# The industries: industry i makes product i (its word is the product's "made by"). The one
# chosen is kept in its own context slot, which the figures below the choice read as the product.
INDUSTRY_WORD, INDUSTRIES, INDUSTRY_SLOT = 371, 8, 78
ACTIONS["industry"] = 0x62C
INDUSTRY_ROWS = [("Makes", PRODUCT_NAME, 0), ("Capacity", 343, TRADED), ("Production", 345, TRADED),
                 ("Demand", 347, TRADED), ("Stock", 351, TRADED), ("Net trade", 878, TRADED),
                 ("Cost to make one", 354, 20), ("World price", 357, 20)]


def industry_popup(k):
    """The industries as buttons, each captioned with its word; under them the product the one
    chosen makes: our capacity, production, demand, stock and net trade, its cost and world price."""
    m = k.m
    w, per_row = 480, INDUSTRIES // 2
    bw = (w - 32) // per_row
    members = []
    for i in range(INDUSTRIES):
        x, y = bw * (i % per_row), 24 * (i // per_row)
        member = m.radio_button("INDUSTRY%d" % i, (x, y, x + bw - 4, y + 20), "", i)
        member["children"][0].update(data=INDUSTRY_WORD, udef=i)
        members.append(member)
    chosen = (0, 1, 0, INDUSTRY_SLOT)
    # The group lights the industry kept (the figures' one), also when the pop-up opens again.
    choice = m.ob(m.OBNULL, "INDUSTRIES", 0, (16, 52, w - 16, 96), *members, flags=m.GROUP, action=act("industry"),
                  xc=chosen, data=SHOWS_ID)
    choice["keys"]["ToolTip"] = "Choose an industry: what it makes shows below."
    kids = [label(m, "INDUSTRYL", (16, 32, w - 16, 48), "Choose an industry", 32), choice]
    for i, (words, code, fmt) in enumerate(INDUSTRY_ROWS):
        top = 108 + 20 * i
        kids += [label(m, "INDUSTRYF%dL" % i, (16, top, 220, top + 16), words),
                 m.shown("INDUSTRYF%d" % i, (220, top, w - 16, top + 16), code, xc=chosen, fmt=fmt, length=32,
                         just=m.RIGHT)]
    return k.popup(INDUSTRY_POPUP, (w, 108 + 20 * len(INDUSTRY_ROWS) + 44), "Our industries", *kids)


def product_popup(k):
    """The chosen product in full: what the nation makes, needs and holds of it, its prices at home
    and abroad, its trade and the gauges of supply and demand."""
    m = k.m
    w, h = 600, 560
    cw = (w - 48) // 2
    x0, x1 = 16, 32 + cw

    def rows(prefix, x, y, title, entries):
        kids = [m.text(prefix + "H", 3, (x, y, x + cw, y + 18), title, 48)]
        for i, (words, code, fmt) in enumerate(entries):
            top = y + 20 + 18 * i
            kids += [label(m, "%sL%d" % (prefix, i), (x, top, x + cw * 3 // 5, top + 16), words, 40),
                     m.shown("%sV%d" % (prefix, i), (x + cw * 3 // 5, top, x + cw, top + 16), code, xc=PRODUCT, fmt=fmt,
                             length=32, just=m.RIGHT)]
        return kids

    kids = [m.ob(m.OBDDBITMAP, "PPPICTURE", 40, (16, 32, 48, 64), data=gs.display("product_picture"), xc=PRODUCT),
            m.shown("PPNAME", (56, 32, 300, 52), PRODUCT_NAME, xc=PRODUCT, length=32, style_index=3),
            m.shown("PPMADEBY", (56, 52, 300, 68), 371, xc=PRODUCT, length=32),
            # The word the production tabs list it by.
            label(m, "PPTABL", (x1, 34, x1 + cw * 3 // 5, 50), "Listed as"),
            m.shown("PPTAB", (x1 + cw * 3 // 5, 34, x1 + cw, 50), 376, xc=PRODUCT, length=32, just=m.RIGHT)]
    kids += rows("PPMAKE", x0, 76, "Making and using", [
        ("Capacity", 343, 21), ("Production", 345, 21), ("Planned output", 333, 21), ("Production level", 370, 12),
        ("Demand", 347, 21), ("Used in upkeep", 349, 21), ("Stock", 351, 23), ("Days the stock lasts", 334, 0),
        ("Days until used up", 335, 0)])
    kids += rows("PPPRICE", x1, 76, "Prices", [
        ("Cost to make one", 354, 20), ("Our asking price", 364, 20), ("Mark-up", 363, 12), ("World price", 357, 20),
        ("Buying abroad", 340, 0), ("Selling abroad", 346, 0), ("Held by the world bank", 319, 23)])
    kids += rows("PPTRADE", x1, 224, "Trade", [
        ("Net exports", 330, 23), ("Their value", 341, 21), ("Short of exports", 383, 23),
        ("Short of imports", 377, 23),
        ("Offered for sale", 387, 23), ("Standing order's cost", 368, 21), ("Trade setting", 314, 12)])
    # Gauges: capacity against production, demand against the upkeep's use, the stock.
    y = 262
    for i, (words, code) in enumerate([("Capacity and production", 344), ("Demand and use", 348),
                                       ("Stock", 352), ("Trade balance", 427)]):
        top = y + 26 * i
        gauge = m.slider("PPGAUGE%d" % i, 21, (x0 + 150, top + 3, x0 + cw, top + 17))
        gauge.update(data=code, xc=PRODUCT)
        kids += [label(m, "PPGAUGEL%d" % i, (x0, top + 2, x0 + 146, top + 18), words, 40), gauge]
    # Its standing among the nations, and what is left unmade or unmet.
    kids += rows("PPRANK", x0, 370, "Standing", [
        ("Rank by net exports", 2301, 27), ("Rank by net imports", 2302, 27), ("Rank by production", 2303, 27),
        ("Rank by use", 2304, 27), ("Idle capacity", 2220, 23), ("Short of the planned output", 2221, 23),
        ("Demand beyond upkeep", 2222, 23)])
    # Lit while the nation imports more of it than it exports.
    kids.append(dict(m.labelled_button("PPIMPORTING", (x1, 400, x1 + cw, 420), "Imported on balance",
                                       flags=m.CHECK_BOX | m.CLICK_THROUGH), data=331, xc=PRODUCT))
    # The supply of it, while it is not the ordinary one; its icon (the word as the tip) beside.
    kids += [m.shown("PPSUPPLY", (x1, 380, x1 + cw - 24, 396), 2261, xc=PRODUCT, length=32),
             m.ob(m.OBDDBITMAP, "PPSUPPLYI", 40, (x1 + cw - 20, 378, x1 + cw, 398), data=2260, xc=PRODUCT)]
    # Its trade in amount and value (lit below 0), its long name, whether people make it
    # themselves and whether the mark-up stands at its lowest or highest.
    kids += rows("PPMORE", x1, 406, "More", [("Net trade", 342, 23), ("Net trade's value", 396, 21),
                                             ("Called", 1271, 0)])[1:]
    kids += [m.ob(m.OBSTRING, "PPBYPEOPLE", 4, (x1, 482, x1 + cw, 498), data=374, xc=PRODUCT,
                  keys={"teText": "People make it themselves too.", "teLen": 40, "teJust": m.LEFT}),
             dict(m.labelled_button("PPMARKUPLOW", (x1, 502, x1 + cw // 2 - 2, 520), "Lowest mark-up",
                                    flags=m.CHECK_BOX | m.CLICK_THROUGH), data=MARKUP_AT_END, udef=0, xc=PRODUCT),
             dict(m.labelled_button("PPMARKUPHIGH", (x1 + cw // 2 + 2, 502, x1 + cw, 520), "Highest mark-up",
                                    flags=m.CHECK_BOX | m.CLICK_THROUGH), data=MARKUP_AT_END, udef=1, xc=PRODUCT)]
    # Its shortage kept from the trade minister (a lock of the trade seat, bit the product).
    kids.append(dict(k.toggle("PPTRADELOCK", (x0, 528, x0 + 300, 550), "Keep its shortage from the minister", None,
                              tip="The trade minister builds nothing of its own accord to meet its shortage.",
                              xc=PRODUCT), action=0x6D5, data=1749))
    return k.popup(PRODUCT_POPUP, (w, h), "The product in full", *kids)


# ---- The cabinet's priorities (pop-up) ----

CABINET_POPUP = "POP_CABPRI"
PRIORITY_LIST, PRIORITY_NAME, PRIORITY_CHOSEN, PRIORITY_TEXT = 580, 643, 644, 699
CONCERN_OFF, CONCERN_ON, MINISTER_GENDER, MINISTER_NAME, MINISTER_AGE = 581, 582, 573, 570, 574
PRIORITY_SLOT = 20                # the context slot the priority list keeps its chosen row in
SEAT_REQUEST_ON = 2080            # a seat's standing request, by 100 x seat + bit
PICKED = 1999                     # shown while the context slot's list has a row picked
ACTIONS.update({"seat_request": 0x820, "priority_toggle_row": 0x244, "priority_toggle": 0x284, "priority_on": 0x245,
                "priority_off": 0x246, "department_choice": 0x2A8, "picked_facility_page": 0x2D3})


def cabinet_popup(k):
    """The priorities of the minister of the open department: the list (the chosen ones first; a
    double click switches one), the buttons that ask for the row picked, drop it or switch it, and
    the choice of the department whose minister is asked."""
    m = k.m
    w, h = 480, 548
    chosen = (0, 0, 0, PRIORITY_SLOT)
    kids = [label(m, "CPRMINL", (16, 34, 120, 50), "Minister"),
            m.shown("CPRMIN", (120, 34, 300, 50), MINISTER_NAME, length=32),
            m.shown("CPRGENDER", (300, 34, 380, 50), MINISTER_GENDER, length=16),
            m.shown("CPRAGE", (380, 34, w - 16, 50), MINISTER_AGE, length=8, just=m.RIGHT),
            label(m, "CPRDEPL", (16, 56, w - 16, 72), "The minister of"),
            k.group("CPRDEP", (16, 74, w - 16, 98), None, ["Prod.", "Research", "Treasury", "State", "Ops.",
                                                            "Defence", "Units"], first=1),
            m.text("CPRLISTL", 3, (16, 102, w - 16, 124), "Priorities (double-click one to switch it)", 48),
            list_box(k, "CPRLIST", (16, 128, w - 16, 324), PRIORITY_LIST, "priority_toggle_row", row="CAB_PRI_R",
                     slot=PRIORITY_SLOT),
            # Asking for the priority picked shows while it is not asked for, dropping it while it is.
            button(k, "CPRASK", (16, 332, 156, 356), "Ask for it", "priority_on", xc=chosen,
                   tip="The minister takes up the priority picked in the list."),
            button(k, "CPRDROP", (164, 332, 304, 356), "Drop it", "priority_off", xc=chosen,
                   tip="The minister lets the priority picked in the list go."),
            button(k, "CPRSWITCH", (312, 332, w - 16, 356), "Switch it", "priority_toggle", xc=(0, 1, 0, PRIORITY_SLOT),
                   tip="Ask for the priority picked, or drop it."),
            m.ob(m.OBSTRING, "CPRISOFF", 4, (16, 362, w - 16, 378), data=CONCERN_OFF, xc=(0, 1, 0, PRIORITY_SLOT),
                 keys={"teText": "The minister does not pursue it.", "teLen": 48, "teJust": m.LEFT}),
            m.ob(m.OBSTRING, "CPRISON", 4, (16, 362, w - 16, 378), data=CONCERN_ON, xc=(0, 1, 0, PRIORITY_SLOT),
                 keys={"teText": "The minister pursues it.", "teLen": 48, "teJust": m.LEFT}),
            button(k, "CPRFACILITY", (16, 388, 300, 412), "The picked facility's page", "picked_facility_page",
                   tip="The land department's facilities, on the facility picked on the map."),
            # Shown while a row is picked: the buttons above act on it.
            dict(m.text("CPRPICKED", 4, (308, 392, w - 16, 408), "A priority is picked.", 32, m.RIGHT), data=PICKED,
                 xc=(0, 0, 0, PRIORITY_SLOT))]
    # Standing requests to a minister, by seat and bit (seat 2 finance, seat 5 defence).
    kids.append(m.text("CPRREQH", 3, (16, 414, w - 16, 432), "Standing requests", 48))
    for i, (words, value) in enumerate([("Keep research within the treasury", 204), ("Prefer cheap units", 505),
                                        ("The army may go to war", 503)]):
        y = 440 + 25 * i
        # Lit while the seat holds the request (the same 100 x seat + bit names it).
        kids.append(dict(button(k, "CPRREQ%d" % i, (16, y, 300, y + 22), words, "seat_request", udef=value,
                                flags=m.CHECK_BOX), data=SEAT_REQUEST_ON))
    kids[5]["action"] = act("department_choice")
    return k.popup(CABINET_POPUP, (w, h), "The cabinet's priorities", *kids)


def cabinet_pages(p):
    m, k = p.m, p.k
    p.row("CAB_PRI_R", "A row of the cabinet's priorities: lit while the minister pursues it; its name and what "
          "it brings.",
          # Lit while pursued; the click goes through to the row.
          dict(m.labelled_button("CABPRIRON", (2, 1, 26, 19), "", flags=m.CHECK_BOX | m.CLICK_THROUGH),
               data=PRIORITY_CHOSEN, xc=ID_FROM_MODE),
          m.shown("CABPRIRN", (30, 2, 200, 18), PRIORITY_NAME, xc=ID_FROM_MODE, length=48),
          m.ob(m.OBWORDLIST_TYPE, "CABPRIRT", 23, (204, 2, ROW_W - 4, 18), data=PRIORITY_TEXT, xc=ID_FROM_MODE))
    p.add(CABINET_POPUP, "The cabinet's priorities: the minister of a department, the priorities and the buttons "
          "that ask for one, drop it or switch it.", cabinet_popup(k))


# ---- Orders of units and facilities (pop-up) ----

BUILDS_POPUP = "POP_BUILDS"
FORCES_SHOWN, BUILD_CLASS_LIST, FORCES_WORD, FORCE_NAME = 532, 535, 534, 896
BUILD_SLOT = 34                   # the context slot the class list keeps its chosen class in
ACTIONS.update({"branch_class": 0x25F, "platform_type": 0x260, "centre_select": 0x6DC,
                "forces_choice": 0x214, "build_class_row": 0x94D, "order_units": 0x1BA,
                "build_here": 0x359, "place_class": 0x2E4})


def forces_choice(k, name, rect):
    """The forces a window's lists show (land, air, sea, missiles), each member captioned by its
    forces' name, with its label at the left."""
    forces = k.group(name, rect, None, ["Land", "Air", "Sea", "Missiles"])
    forces.update(action=act("forces_choice"), data=FORCES_SHOWN)
    for i, member in enumerate(forces["children"]):
        member["children"][0].update(data=FORCE_NAME, udef=i)
    x0, y0, _, y1 = rect
    return [label(k.m, name + "L", (16, y0 + 4, x0 - 4, y1 - 4), "Forces"), forces]


def builds_popup(k):
    """Units and facilities ordered: the forces whose classes are listed and the classes the nation
    can build; one picked is ordered by the count of its button, built whole at the selected hex or
    placed on the map."""
    m = k.m
    w, h = 460, 600
    picked = (0, 0, 0, BUILD_SLOT)
    kids = [*forces_choice(k, "BLDFORCES", (88, 34, w - 16, 58)),
            m.shown("BLDLISTED", (16, 62, w - 16, 78), FORCES_WORD, length=48),
            list_box(k, "BLDCLASSES", (16, 82, w - 16, 214), BUILD_CLASS_LIST, "build_class_row", row="PRO_F3_R",
                     slot=BUILD_SLOT)]
    for i, n in enumerate([1, 5, 10]):
        x = 16 + 144 * i
        kids.append(button(k, "BLDORDER%d" % n, (x, 220, x + 136, 244), "Order %d" % n, "order_units", udef=n,
                           xc=picked, tip="Order units of the class picked in the list."))
    kids += [button(k, "BLDHERE", (16, 250, 224, 274), "Build it at the selected hex", "build_here", xc=picked,
                    tip="A whole facility of the class picked, at the hex selected on the map."),
             button(k, "BLDPLACE", (232, 250, w - 16, 274), "Place it on the map", "place_class",
                    xc=(0, 1, 0, BUILD_SLOT), flags=m.CHECK_BOX,
                    tip="While on, a click on the map places the class picked.")]
    # Building here shows only for a class that may stand at the selected hex, lit where it can.
    kids[-2].update(data=857, xc=(0, 1, 0, BUILD_SLOT))
    # The class kind and platform of the forces listed (each member's tip names it).
    kinds = m.ob(m.OBNULL, "BLDKINDS", 0, (96, 280, w - 16, 324),
                 *[m.radio_button("BLDKIND%d" % i, (31 * (i % 11), 22 * (i // 11), 31 * (i % 11) + 29,
                                                    22 * (i // 11) + 20), word, i)
                   for i, word in enumerate(KIND_ABBREVIATIONS)],
                 flags=m.GROUP, action=act("branch_class"), data=607)
    platforms = k.group("BLDPLATF", (96, 330, w - 16, 352), None, ["Ground", "Air", "Surface", "Subsurface", "Space"])
    platforms.update(data=608, action=act("platform_type"))
    kids += [label(m, "BLDKINDSL", (16, 282, 92, 298), "Class kind"), kinds,
             label(m, "BLDPLATFL", (16, 332, 92, 348), "Platform"), platforms,
             dict(m.labelled_button("BLDCHOSEN", (16, 360, 216, 380), "A class is chosen",
                                    flags=m.CHECK_BOX | m.CLICK_THROUGH), data=537, xc=(0, 1, 0, BUILD_SLOT)),
             # The hex selected on the map builds units of the forces listed.
             # A click marks it by hand until a list of the hex's builds finds it again.
             dict(m.labelled_button("BLDHEXBUILDS", (16, 386, 216, 406), "The selected hex builds them",
                                    tip="Mark the selected hex as the one that builds these forces.",
                                    flags=m.CHECK_BOX), data=304, action=act("hex_builds")),
             m.ob(m.OBSTRING, "BLDHEXNOTE", 4, (16, 408, 216, 424), data=305,
                  keys={"teText": "Order them there from its page.", "teLen": 40, "teJust": m.LEFT}),
             # The class picked on the map or in a panel.
             m.ob(m.OBNULL, "BLDCLASSBOX", 0, (228, 358, 428, 422), data=531, xc=(0, 4, 0, 0)),
             m.text("BLDMAKINGL", 3, (16, 428, w - 16, 446), "Units in production", 48),
             list_box(k, "BLDMAKING", (16, 448, w - 16, 556), 566, "centre_select", header="UNI1_LBK")]
    return k.popup(BUILDS_POPUP, (w, h), "Orders of units and facilities", *kids)


KIND_ABBREVIATIONS = ["INF", "ARM", "ART", "REC", "ENG", "ADA", "LTR", "HEL", "MSL", "FTR", "BMB", "MRA", "UAV",
                      "MPA", "ATR", "FFG", "DDG", "CG", "CV", "SS", "STR", "SOF"]


# ---- The land tabs' facility slots, the picked facility, the complex and the hex ----

MARKER_LIST_SLOT = 39             # the context slot the markers' list keeps its chosen hex in
ACTIONS.update({"centre_on_hex": 0x293, "choose_slot": 0x135, "pick_in_slot": 0x240, "step_picked": 0x257, "step_complex": 0x25A,
                "centre_on_unit": 0x2BA, "stand_down": 0x2D7, "marker_priority": 0x297, "move_capital": 0x28E,
                "zoom_slider": 0x102, "place_row": 0x328})
FREE_SLOT, ANY_FACILITY, NTH_UNIT_ICON, MAP_TAG = 309, 1223, 1224, 1297
MARKER_INITIATIVE, INITIATIVE_WORD = 663, 664
PICKED_UNIT = (0, 7, 0, 0)        # the facility picked on the selected hex
SLOT_WORDS = ["1", "2", "3", "4", "5", "6", "Cx"]


def slot_row(p, prefix, y, words, action, code=0):
    """A label and the seven slot buttons of the selected hex (the sixth, Cx, the complex's)."""
    m, k = p.m, p.k
    kids = [label(m, prefix + "L", (8, y + 2, 96, y + 18), words)]
    for i, caption in enumerate(SLOT_WORDS):
        x = 100 + 42 * i
        kids.append(k.button("%s%d" % (prefix, i), (x, y, x + 38, y + 20), caption, None, udef=i, data=code,
                             tip="The complex's slot." if i == 6 else "Facility slot %d of the hex." % (i + 1)))
        kids[-1]["action"] = act(action)
    return kids


def hex_slots(p, y, w):
    """The selected hex's slots (the free ones chosen for a build; the facility in one picked), whether
    facilities stand on it or it is marked on the map, and the first units on it."""
    m = p.m
    kids = slot_row(p, "LF21FREE", y, "Free slots", "choose_slot", FREE_SLOT)
    kids += slot_row(p, "LF21PICK", y + 24, "Pick in slot", "pick_in_slot")
    kids += [m.ob(m.OBSTRING, "LF21ANY", 4, (8, y + 48, w // 2, y + 64), data=ANY_FACILITY,
                  keys={"teText": "Facilities stand on the hex.", "teLen": 48, "teJust": m.LEFT}),
             m.ob(m.OBSTRING, "LF21TAG", 4, (w // 2, y + 48, w - 8, y + 64), data=MAP_TAG,
                  keys={"teText": "Tagged on the map.", "teLen": 48, "teJust": m.LEFT}),
             label(m, "LF21UNITSL", (8, y + 74, 96, y + 90), "Units on it")]
    kids += [p.picture("LF21UNIT%d" % i, (100 + 28 * i, y + 68, 124 + 28 * i, y + 92), NTH_UNIT_ICON, udef=i)
             for i in range(6)]
    return kids


def complex_steps(p, w):
    """The complex's picture (its class in the tip) and the steps to the previous and next complex."""
    k = p.k
    return [p.picture("LANF22CX", (8, 176, 40, 208), 602),
            button(k, "LANF22PREV", (48, 180, 220, 202), "Previous complex", "step_complex", udef=0,
                   tip="Select the hex of the region's previous complex."),
            button(k, "LANF22NEXT", (224, 180, w - 8, 202), "Next complex", "step_complex", udef=1,
                   tip="Select the hex of the region's next complex.")]


def hex_page(p, y, w):
    """The selected hex's place name, whether it is ours, the capital switch and the priority of the
    marker set there."""
    m, k = p.m, p.k
    capital = button(k, "LANF25CAP", (208, y + 22, w - 8, y + 42), "Our capital", "move_capital", flags=m.CHECK_BOX,
                     tip="Move the capital to this city.")
    capital["data"] = 654
    # The initiative of the units the marker gathers, kept with the marker: the group shows the
    # choice kept (display 663), each member captioned by its word (664).
    priority = k.group("LANF25PRI", (120, y + 48, w - 8, y + 70), None, ["", "", ""])
    priority.update(action=act("marker_priority"), data=MARKER_INITIATIVE)
    priority["keys"]["ToolTip"] = "How boldly the units at the marker act."
    for i, member in enumerate(priority["children"]):
        member["children"][0].update(data=INITIATIVE_WORD, udef=i)
    return [*p.figure("LANF25PLACE", 8, y, w - 16, "Place", 872),
            m.ob(m.OBSTRING, "LANF25OURS", 4, (8, y + 24, 200, y + 40), data=311,
                 keys={"teText": "One of our hexes.", "teLen": 32, "teJust": m.LEFT}),
            capital,
            label(m, "LANF25PRIL", (8, y + 50, 116, y + 66), "Initiative there"),
            priority]


def picked_facility(p, name, w):
    """The picked facility's picture, the classes it links to, and its buttons: the map centred on
    it, the previous and next of its class, the units it builds and its stand-down."""
    m, k = p.m, p.k
    kids = [p.picture(name + "PIC", (224, 24, 256, 56), 599, xc=PICKED_UNIT),
            label(m, name + "LNKL", (264, 24, w - 8, 40), "Linked classes"),
            p.picture(name + "LNK0", (264, 42, 296, 74), 1226, udef=0),
            p.picture(name + "LNK1", (300, 42, 332, 74), 1226, udef=1)]
    for x, (suffix, words, action, udef, code, tip) in zip((8, 104, 200), [
            ("CTR", "Centre on it", "centre_on_unit", 0, 499, "Centre the map on the facility."),
            ("PRV", "Previous", "step_picked", 0, 736, "The previous facility of its class."),
            ("NXT", "Next", "step_picked", 1, 698, "The next facility of its class.")]):
        b = button(k, name + suffix, (x, 114, x + 92, 134), words, action, udef=udef, xc=PICKED_UNIT, tip=tip)
        b["data"] = code
        kids.append(b)
    orders = k.opener(name + "ORD", (296, 114, w - 8, 134), "Order units", BUILDS_POPUP, "open_centred",
                      tip="Order units of the classes the facility builds.")
    orders.update(data=958, xc=PICKED_UNIT)
    kids += [orders, button(k, name + "DOWN", (296, 136, w - 8, 156), "Stand down", "stand_down", xc=PICKED_UNIT,
                            tip="Stand the facility down; the complex takes its slots with it.")]
    return kids


def slot_choice(p, name, rect):
    """Shown while the picked class is one that takes a facility slot (a city takes none)."""
    m = p.m
    return m.ob(m.OBSTRING, name, 4, rect, data=727, xc=(0, 4, 0, 0),
                keys={"teText": "Takes a facility slot.", "teLen": 32, "teJust": m.LEFT})


# ---- The budget's lines, the further spending and the trade with the chosen region (pop-up) ----

LINES_POPUP = "POP_LINES"
ACTIONS.update({"spending_up": 0x939, "spending_down": 0x93A, "spending_slider": 0x933})
TOWARD_SELECTED = (0, 11, 0, 0)   # our region, the id the region chosen on the map or in a list
# The four further spending levels: the first three are paid abroad (the budget's "Abroad" line).
FURTHER_WORDS = ["Spending abroad 1", "Spending abroad 2", "Spending abroad 3", "Other spending"]


def lines_popup(k):
    """The budget's income and expense lines; each further spending level with its cost, its full
    cost, its steps and slider; what the nation could trade with the region chosen."""
    m = k.m
    w, h = 560, 520
    half = (w - 48) // 2
    kids = []
    for col, (words, code, lines) in enumerate([
            ("Income", gs.display("income_line"), [("Taxes and interest", 2), ("Trade", 3), ("Other", 1)]),
            ("Expenses", gs.display("expense_line"), [("Home", 2), ("Production", 3), ("Research", 4),
                                                      ("Military", 5), ("Abroad", 1)])]):
        x = 16 + (half + 16) * col
        prefix = "TRE%s" % words[:3].upper()
        kids.append(m.text(prefix + "T", 3, (x, 34, x + half, 52), words, 16))
        for i, (name, line) in enumerate(lines):
            y = 54 + 18 * i
            kids += [label(m, "%sL%d" % (prefix, i), (x, y, x + half * 3 // 5, y + 16), name),
                     m.shown("%sV%d" % (prefix, i), (x + half * 3 // 5, y, x + half, y + 16), code, udef=line, fmt=21,
                             just=m.RIGHT)]
    # Further spending: a line's level, its cost, its cost at the full level, its steps (each lit
    # at its end) and its slider.
    y = 150
    kids += [m.text("TREFURH", 3, (16, y, w - 16, y + 18), "Further spending", 48),
             *[m.text("TREFURC%d" % i, 4, (x0, y + 20, x1, y + 36), words, 16, m.RIGHT)
               for i, (words, x0, x1) in enumerate([("Level", 170, 240), ("Cost", 240, 360), ("At full level", 360, 480)])]]
    for i, words in enumerate(FURTHER_WORDS):
        top = y + 40 + 40 * i
        down = k.button("TREFUR%dD" % i, (16, top + 18, 40, top + 36), "-", None, udef=i, data=2362,
                        tip="Lower the level by 2 %.")
        up = k.button("TREFUR%dU" % i, (w - 40, top + 18, w - 16, top + 36), "+", None, udef=i, data=2361,
                      tip="Raise the level by 2 %.")
        down["action"], up["action"] = act("spending_down"), act("spending_up")
        kids += [label(m, "TREFUR%dL" % i, (16, top, 170, top + 16), words),
                 m.shown("TREFUR%dV" % i, (170, top, 240, top + 16), 2330, udef=i, fmt=12, just=m.RIGHT),
                 m.shown("TREFUR%dC" % i, (240, top, 360, top + 16), 2329, udef=i, fmt=21, just=m.RIGHT),
                 m.shown("TREFUR%dF" % i, (360, top, 480, top + 16), 2358, udef=i, fmt=21, just=m.RIGHT),
                 down, slider(k, "TREFUR%dS" % i, (46, top + 20, w - 46, top + 34), "spending_slider", 2355, udef=i),
                 up]
    # The trade the nation could do with the region chosen on the map or in a list, a year's worth.
    y = 360
    kids += [m.text("TREPOTH", 3, (16, y, w - 16, y + 18), "Trade with the chosen region, a year", 48),
             m.shown("TREPOTN", (16, y + 20, w - 16, y + 36), gs.display("selected_region_name"), length=48)]
    rows = [("As a trading bloc", 2372, 0), ("Trade potential, high", 2426, 0), ("Trade potential, middle", 2426, 1),
            ("Trade potential, low", 2426, 2), ("Wider trade, 1 %", 2430, 0), ("Wider trade, 4 %", 2430, 1),
            ("Their people buying ours", 2432, 0)]
    for i, (words, code, udef) in enumerate(rows):
        x = 16 + (half + 16) * (i % 2)
        top = y + 40 + 18 * (i // 2)
        kids += [label(m, "TREPOT%dL" % i, (x, top, x + half * 3 // 5, top + 16), words),
                 m.shown("TREPOT%dV" % i, (x + half * 3 // 5, top, x + half, top + 16), code, udef=udef,
                         xc=TOWARD_SELECTED, fmt=21, just=m.RIGHT)]
    return k.popup(LINES_POPUP, (w, h), "Budget lines", *kids)


# ---- The chosen technology's tree (pop-up) ----

TECH_POPUP = "POP_TECHTREE"
KNOWN_TECHS, DESIGN_NEEDS, TECH_NEEDS, VIEW_ALL, VIEW_FOLLOWING = 604, 648, 649, 650, 651
TECH_CATEGORY_TAB, CATEGORY_WORD = 606, 355
LIST_VIEW, ACT_LIST_VIEW, ACT_NEEDS_VIEW = 225, 0x0E1, 0x287
END_OF_GAME_TEXT = 173  # the end of the game in words: the winner and the victory's kind  # the view of the technology lists, shown and set
ACTIONS.update({"list_tab": 0x25E})


def tech_popup(k):
    """The technologies the nation knows, the ones the chosen technology and the chosen design
    need, and the category tab of the technology lists."""
    m = k.m
    w, h = 480, 500
    tabs = k.group("TTTABS", (16, 54, w - 16, 76), None, ["General", "Science", "Land", "Air", "Society", "Sea",
                                                           "Industry"])
    tabs.update(data=TECH_CATEGORY_TAB, action=act("list_tab"))
    # Each tab's caption is its category's word.
    for i, member in enumerate(tabs["children"]):
        member["children"][0].update(data=CATEGORY_WORD, udef=i)
    chosen = m.ob(m.OBSTRING, "TTCHOSEN", 4, (250, 84, w - 16, 100), data=603, udef=1, xc=(0, 0, 0, TECH_LIST_SLOT),
                  keys={"teText": "A technology is chosen.", "teLen": 32, "teJust": m.RIGHT})
    # Over the list of what the chosen technology needs: that list, or what follows the
    # technology (the same view as the choice at the foot, which also offers neither).
    needs_view = k.group("TTNVIEW", (270, 250, w - 16, 266), None, ["Needs", "What follows"])
    needs_view.update(data=LIST_VIEW, action=ACT_NEEDS_VIEW)
    needs_view["keys"] = dict(needs_view.get("keys", {}), ToolTip="List what the chosen technology needs, or what "
                              "it leads to.")
    kids = [label(m, "TTTABSL", (16, 34, w - 16, 50), "Category of the technology lists"), tabs,
            m.text("TTKNOWNL", 3, (16, 82, 250, 100), "Technologies we know", 48), chosen,
            list_box(k, "TTKNOWN", (16, 102, w - 16, 222), KNOWN_TECHS, "tech_row", slot=TECH_LIST_SLOT),
            m.text("TTNEEDSL", 3, (16, 228, w - 16, 246), "What the chosen technology needs", 48),
            needs_view,
            m.ob(m.OBSTRING, "TTFOLLOW", 4, (16, 250, 266, 266), data=VIEW_FOLLOWING,
                 keys={"teText": "Listed: what follows the chosen technology.", "teLen": 48, "teJust": m.LEFT}),
            list_box(k, "TTNEEDS", (16, 268, w - 16, 346), TECH_NEEDS, "needs_row", slot=TECH_NEEDS_SLOT),
            m.text("TTDESIGNL", 3, (16, 352, w - 16, 370), "What the chosen design needs", 48),
            list_box(k, "TTDESIGN", (16, 372, w - 16, 444), DESIGN_NEEDS, "design_needs_row", slot=DESIGN_NEEDS_SLOT),
            m.ob(m.OBSTRING, "TTALL", 4, (16, 448, w - 112, 464), data=VIEW_ALL,
                 keys={"teText": "The lists of this view are empty.", "teLen": 48, "teJust": m.LEFT})]
    # The view of the lists: what the chosen technology and design need, what follows the chosen
    # technology, or neither.
    view = k.group("TTVIEW", (64, 470, w - 112, 492), None, ["Needs", "What follows", "Neither"])
    view.update(data=LIST_VIEW, action=ACT_LIST_VIEW)
    kids += [label(m, "TTVIEWL", (16, 474, 60, 490), "View"), view]
    return k.popup(TECH_POPUP, (w, h), "The technology tree", *kids)


# ---- The pages of other departments that this module extends ----

# Each choice keeps its own context slot: a list sharing the tax page's would turn the page (and
# a tax category clicked would become the technology its button queues).
_SLOTS = [TECH_LIST_SLOT, TECH_NEEDS_SLOT, DESIGN_NEEDS_SLOT, TAX_PAGE_SLOT, SOCIAL_PAGE_SLOT, PRODUCT_SLOT, PRIORITY_SLOT, BUILD_SLOT, DESIGN_SLOT,
          MARKER_LIST_SLOT]
assert len(set(_SLOTS)) == len(_SLOTS), "two choices share a context slot: %s" % _SLOTS


def add_reach(p, layouts, find):
    """Adds the openers of this module's pop-ups and the figures it places on pages others wrote."""
    m, k = p.m, p.k
    add_more_reach(p, layouts, find)
    find(layouts, "PRO2_2")["children"].append(
        k.opener("PROTECHTREE", (248, 310, PAGE_W - 8, 332), "Technology tree", TECH_POPUP, "open_centred",
                 tip="The technologies we know and what the chosen technology and design need."))
    # The defence commands of the designs page.
    defence = find(layouts, "DEF2_2")
    defence["children"].append(m.text("DEFNODESL", 4, (8, 314, 120, 330), "Defence commands", 32))
    for i in range(3):
        x = 124 + 96 * i
        defence["children"] += [p.picture("DEFNODE%d" % i, (x, 312, x + 20, 332), 890, udef=i),
                                m.shown("DEFNODEW%d" % i, (x + 22, 314, x + 94, 330), 891, udef=i, length=24)]


def add_more_reach(p, layouts, find):
    """The map's zoom on the menu's map page, the save name's marks, the lost game's mark and the
    units panel's filter shown."""
    m, k = p.m, p.k
    menu = layouts["ESCMENU"]
    page = {entry[0]: entry[2] for entry in menu}
    zoom = slider(k, "ESCZOOM", (84, 238, 370, 252), "zoom_slider", 0)
    page["ESC_B3"]["children"] += [label(m, "ESCZOOML", (10, 236, 80, 252), "Zoom"), zoom]
    page["ESC_B1"]["children"].append(m.ob(m.OBSTRING, "ESCSAVEDAS", 4, (140, 166, 370, 182), data=588,
                                           keys={"teText": "Saved under a name.", "teLen": 32, "teJust": m.LEFT}))
    page["ESC_B2"]["children"].append(m.ob(m.OBSTRING, "ESCSAVEDBEFORE", 4, (260, 112, 370, 128), data=589,
                                           keys={"teText": "Saved before.", "teLen": 32, "teJust": m.LEFT}))
    victory = layouts["POP_VIC"][0][2]
    # The message says who won and how (a word list, as the text may run over several lines).
    text = gs.find(victory, "POP_VICTEXT")
    words = m.ob(m.OBWORDLIST_TYPE, "POP_VICTEXT", 23, (16, 40, 364, 100), data=END_OF_GAME_TEXT)
    victory["children"][victory["children"].index(text)] = words
    victory["children"].append(dict(m.labelled_button("POP_VICLOST", (16, 104, 364, 124), "Our nation did not win",
                                                      flags=m.CHECK_BOX | m.CLICK_THROUGH), data=784))
    # The links page's frame below: the facility picked, the hex's bases and slots, its complex,
    # the placement, the links or the hex itself (the land tab, which the facilities page's
    # department choice also sets).
    frames = k.group("LANFRAMES", (142, 40, PAGE_W - 8, 62), None, ["Site", "Bases", "Cplx", "Place", "Links", "Hex"])
    frames["action"] = 0xA65
    for member, tip in zip(frames["children"], ["The facility picked on the selected hex.",
                                                  "The selected hex's bases, slots and units.", "Its complex.",
                                                  "The class or link being placed.", "Its roads and railways.",
                                                  "The hex: its name, people, capital and marker."]):
        member["keys"] = dict(member.get("keys") or {}, ToolTip=tip)
    find(layouts, "LAN2_3")["children"].append(frames)
    # The markers page: the map centred on the marker chosen in the list (the list keeps its
    # row's hex in a context slot of its own).
    markers = find(layouts, "LAN2_2")
    marker_list = gs.find(markers, "LANMARKERS")
    marker_list["xc"] = (0, 0, 0, MARKER_LIST_SLOT)
    centre = button(k, "LANMARKCTR", (208, 138, PAGE_W - 8, 162), "Centre on the marker", "centre_on_hex",
                    xc=(0, 0, 0, MARKER_LIST_SLOT), tip="Centre the map on the marker chosen in the list.")
    markers["children"].append(centre)
    # The units panel's filter shows the movement type it keeps.
    units_filter = gs.find(find(layouts, "UNI2_1"), "UNIFILTER")
    if units_filter and not units_filter.get("data"):
        units_filter["data"] = 530


def placement_list(p, y, w):
    """The classes the defence category builds: the row chosen is placed on the map (none chosen
    ends the placement)."""
    m, k = p.m, p.k
    return [label(m, "LF23PLACEL", (8, y + 2, w - 8, y + 18), "Place a class on the map"),
            list_box(k, "LF23PLACE", (4, y + 20, w - 4, y + 84), BUILD_CLASS_LIST, "place_row", row="PRO_F3_R")]
