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
    "auto_build": 0x119, "product_row": 0x812, "design_row": 0x18D,
    # Research
    "research_slider": 0x1CA, "research_page": 0x816, "tech_row": 0x6EA, "queue_listed": 0x0DE,
    "queue_tech": 0xA27, "project_hold": 0x2F7, "project_popup": 0x265,
    "open_centred": 0x00C,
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
PRODUCTION_PANEL_LIST, BANK_TRADE_LINES = 873, 307
RESEARCH_RATE_SLIDER, RESEARCH_RATE = 458, 461
RESEARCH_PANEL_LIST, RESEARCH_PROJECTS, RESEARCHABLE_TECHS = 813, 613, 605
PROJECT_NAME, PROJECT_STATUS, PROJECT_DAYS_LEFT, GROUP_COUNT = 214, 508, 484, 892
TECH_NAME, TECH_YEAR, TECH_COST, TECH_DAYS = 416, 417, 418, 459
TAB_TECH_NAME = 758               # a technology's name on the technologies tab
TECH_DESIGNS = 2593
DESIGN_NAME, DESIGN_YEAR, DESIGN_PRICE, DESIGN_BUILD_COST = 424, 1757, 1759, 1760
DESIGN_SLOT = 8                   # the context slot whose first value the design pop-ups show

PAGE_W, PAGE_H = gs.PAGE_W, gs.PAGE_H
PRODUCT = (0, 16, 0, 0)           # the product chosen in the production panel
PANEL_TECH = (0, 21, 0, 0)        # the technology chosen in the research panel
PICKED_CLASS = (0, 4, 0, 0)       # the class picked on the map or in a panel
ID_FROM_MODE = (0, 99, 0, 0)      # a list row: the row's id
TECH_LIST_SLOT = 30               # the context slot the technology lists keep their chosen row in
TAX_PAGE_SLOT, SOCIAL_PAGE_SLOT = 30, 31   # the panel selections the treasury's category pages read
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


def treasury_pages(k):
    m = k.m
    # Taxes: the overall rate (its value, its steps and its slider), then one row per category.
    taxes = k.stepper("TRETAXALL", 8, 8, "Overall tax rate", "overall_tax_down", "overall_tax_up",
                      shown=TAX_OVERALL_RATE, fmt=12)
    taxes.append(slider(k, "TRETAXSL", (8, 32, PAGE_W - 8, 46), "overall_tax_slider", TAX_OVERALL_SLIDER))
    for i, words in enumerate(TAX_WORDS):
        taxes += k.stepper("TRETAX%d" % i, 8, 56 + 24 * i, words, "tax_down", "tax_up", udef=i,
                           shown=gs.display("tax_rate"), fmt=12)
    taxes = category_chooser(k, "TRETAXC", taxes, TAX_WORDS, 56, 24, "tax_page", TAX_PAGE_SLOT)
    taxes += budget_totals(k, 254)
    # Social spending: the average (its steps and slider), one row per category.
    social = k.stepper("TRESOCALL", 8, 8, "All social spending", "all_social_down", "all_social_up",
                       shown=SOCIAL_TOTAL, fmt=21)
    social.append(slider(k, "TRESOCSL", (8, 32, PAGE_W - 8, 46), "all_social_slider", SOCIAL_AVERAGE_SLIDER))
    for i, words in enumerate(SOCIAL_WORDS):
        social += k.stepper("TRESOC%d" % i, 8, 54 + 20 * i, words, "social_down", "social_up", udef=i,
                            shown=SOCIAL_SPENDING, fmt=21)
    social = category_chooser(k, "TRESOCC", social, SOCIAL_WORDS, 54, 20, "social_page", SOCIAL_PAGE_SLOT)
    # Military spending: salaries and operations, each its cost, its steps and its slider.
    military = []
    for n, (prefix, words, cost, step, action, code) in enumerate([
            ("TRESAL", "Salaries", SALARIES, "salaries_step", "salaries_slider", SALARIES_SLIDER),
            ("TREOPS", "Operations", gs.display("operations_spending"), "operations_step", "operations_slider",
             OPERATIONS_SLIDER)]):
        y = 220 + 40 * n
        military += [label(m, prefix + "L", (8, y + 2, 150, y + 18), words, 16),
                     m.shown(prefix + "V", (150, y + 2, PAGE_W - 68, y + 18), cost, fmt=21),
                     k.button(prefix + "D", (PAGE_W - 60, y, PAGE_W - 36, y + 20), "-", step, udef=0),
                     k.button(prefix + "U", (PAGE_W - 32, y, PAGE_W - 8, y + 20), "+", step, udef=1),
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
    # The budget's income and expense lines, by the line's number.
    for col, (words, code, lines) in enumerate([
            ("Income", gs.display("income_line"), [("Taxes and interest", 2), ("Trade", 3), ("Other", 1)]),
            ("Expenses", gs.display("expense_line"), [("Home", 2), ("Production", 3), ("Research", 4),
                                                      ("Military", 5), ("Abroad", 1)])]):
        y0 = 122 + 76 * col
        bonds.append(m.text("TRE%sT" % words[:3].upper(), 3, (8, y0, 200, y0 + 20), words, 16))
        for i, (name, line) in enumerate(lines):
            y = y0 + 22 + 18 * i
            bonds += [label(m, "TRE%sL%d" % (words[:3].upper(), i), (8, y, 200, y + 16), name),
                      m.shown("TRE%sV%d" % (words[:3].upper(), i), (200, y, PAGE_W - 8, y + 16), code, udef=line,
                              fmt=21)]
    # On while money figures are shown per day (the option the box toggles).
    daily = button(k, "TREDAILY", (8, 336, 280, 360), "Daily figures", "day_annual", flags=m.CHECK_BOX,
                   tip="Show money figures per day instead of per year.")
    daily["data"] = DAILY_FIGURES
    bonds.append(daily)
    return [gs.page(k, "TRE", 1, "Treasury: the tax rates, overall and by category.", *taxes),
            gs.page(k, "TRE", 2, "Treasury: social and military spending.", *social),
            gs.page(k, "TRE", 3, "Treasury: bonds, income and expenses.", *bonds)]


def category_chooser(k, name, kids, words, top, pitch, action, slot):
    """The category rows' labels become the members of a radio group: the category clicked is the
    one the page below shows (the panel selection of `slot`, which the page's holder reads)."""
    m = k.m
    labels = {"%s%dL" % (name[:6], i) for i in range(len(words))}
    kids = [o for o in kids if o["name"] not in labels]
    members = [m.radio_button("%s%d" % (name, i), (0, pitch * i, 146, pitch * i + pitch - 4), w, i)
               for i, w in enumerate(words)]
    group = m.ob(m.OBNULL, name, 0, (8, top, 154, top + pitch * len(words)), *members, flags=m.GROUP,
                 action=act(action), xc=(0, 0, 0, slot))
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
        sliders += [label(m, "PROSLL%d" % i, (8, y, 120, y + 16), words),
                    m.shown("PROSLV%d" % i, (120, y, 196, y + 16), figure, xc=PRODUCT, fmt=fmt, just=m.RIGHT),
                    slider(k, "PROSL%d" % i, (204, y + 1, PAGE_W - 8, y + 15), action, code, xc=PRODUCT)]
    switches = []
    for i, words in enumerate(["Build land units", "Build aircraft", "Build ships", "Build facilities"]):
        y = 8 + 24 * i
        switches += [button(k, "PROAUTO%d" % i, (8, y, 240, y + 20), words, "auto_build", udef=i, flags=m.CHECK_BOX),
                     # Shown while the build switch is on in the pending copy.
                     m.ob(m.OBSTRING, "PROAUTOON%d" % i, 4, (248, y + 4, 340, y + 20), data=BUILD_SWITCH_ON, udef=i,
                          keys={"teText": "On", "teLen": 8, "teJust": m.LEFT})]
    return [
        gs.page(k, "PRO", 1, "Production: the chosen product's trade and production settings.",
                m.ob(m.OBDDBITMAP, "PROPICTURE", 40, (8, 8, 40, 40), data=gs.display("product_picture"), xc=PRODUCT),
                m.shown("PRONAME", (48, 0, 240, 24), PRODUCT_NAME, xc=PRODUCT, length=32, style_index=3),
                label(m, "PROBALL", (48, 26, 180, 42), "Trade balance"),
                m.shown("PROBAL", (180, 26, PAGE_W - 8, 42), gs.display("trade_balance"), xc=PRODUCT, fmt=21),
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
                list_box(k, "PRODESIGNS", (8, 272, PAGE_W - 8, 332), TECH_DESIGNS, "design_row", row="PRO_F3_R",
                         slot=DESIGN_SLOT)),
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
            label(m, name + "BL", (8, 22, 150, 38), "Balance"),
            m.shown(name + "B", (150, 22, w - 64, 38), TRADE_BALANCE, xc=PRODUCT, fmt=21)]
    for i, (words, step, code, fmt) in enumerate(rows):
        y = 38 + 16 * i
        kids += [label(m, "%sL%d" % (name, i), (8, y, 150, y + 16), words),
                 m.shown("%sV%d" % (name, i), (150, y, w - 64, y + 16), code, xc=PRODUCT, fmt=fmt)]
        if step:
            # The step's action answers a change of the button's state: each click toggles it.
            kids += [button(k, "%sD%d" % (name, i), (w - 56, y - 2, w - 32, y + 16), "-", step, udef=0, xc=PRODUCT,
                            flags=m.CHECK_BOX),
                     button(k, "%sU%d" % (name, i), (w - 28, y - 2, w - 4, y + 16), "+", step, udef=1, xc=PRODUCT,
                            flags=m.CHECK_BOX)]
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
    for i, words in enumerate(["Basic research", "Applied research", "Weapons research"]):
        y = 4 + 36 * i
        kids += k.stepper("RESSTEP%d" % i, 8, y, words, "research_down", "research_up", udef=i,
                          shown=RESEARCH_RATE, fmt=12)
        kids.append(slider(k, "RESSL%d" % i, (8, y + 22, PAGE_W - 8, y + 34), "research_slider", RESEARCH_RATE_SLIDER,
                           udef=i))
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
                list_box(k, "RESPANEL", (8, 284, PAGE_W - 8, 392), RESEARCH_PANEL_LIST)),
        research_row(k),
    ]


def research_page_choice(k, rect):
    """The research panel's page (0x816): technology levels, costs, the chosen technology, the
    technologies tab, the projects. The group keeps the member clicked; it carries no display code
    of the page chosen, whose refresh would choose a page itself."""
    m = k.m
    pages = [(0, "Levels"), (3, "Costs"), (4, "Chosen"), (5, "Technologies"), (6, "Projects")]
    w = (rect[2] - rect[0]) // len(pages)
    h = rect[3] - rect[1]
    members = [m.radio_button("RESPAGE%d" % v, (w * i, 0, w * i + w - 4, h), words, v)
               for i, (v, words) in enumerate(pages)]
    return m.ob(m.OBNULL, "RESPAGE", 0, rect, *members, flags=m.GROUP, action=act("research_page"))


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
    p.row("PRO1_LB1", "A row of the production panel's product list: the product and its trade balance.",
          p.picture("PRO1LB1P", (2, 1, 20, 19), gs.display("product_picture"), xc=ID_FROM_MODE),
          m.shown("PRO1LB1N", (24, 2, 220, 18), PRODUCT_NAME, xc=ID_FROM_MODE, length=32),
          m.shown("PRO1LB1B", (224, 2, ROW_W - 4, 18), TRADE_BALANCE, xc=ID_FROM_MODE, fmt=21, just=m.RIGHT))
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
