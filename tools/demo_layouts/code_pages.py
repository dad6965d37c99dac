"""The pages the display codes place by name: the sub-layouts a code shows inside its object (the
research page by display width, the land tabs, the facility pages, the cabinet posts, the treasury
and offer editor pages, the unit and missile pages, the quick panels ...), the row and header
layouts of the lists they fill, and the programme pop-ups.

Each page carries the display codes of its subject. The holders that show them (an object with the
code that names the page) are added to the department panels, their pages and the pop-ups that
tools/demo_layouts/game_screens.py writes. add_code_pages(m, layouts) takes the kit of
tools/make_demo_data.py and adds the layouts to its LAYOUTS table, one file each (the code finds a
layout by its file's name)."""

from demo_layouts import department_pages
from demo_layouts import diplomacy
from demo_layouts import economy
from demo_layouts import game_screens as gs
from demo_layouts import land
from demo_layouts import news
from demo_layouts import orders
from demo_layouts import periphery
from demo_layouts import research
from demo_layouts import state
from demo_layouts import state_figures
from demo_layouts import units

W = gs.PAGE_W - 16  # a holder's width on a department page
ROW_W, ROW_H = 396, 20
# Context operands (region, value, hex, slot): the value byte names where the id comes from.
ID_FROM_MODE = (0, 99, 0, 0)      # a list row: the row's id
ROOT_UDEF = (0, 97, 0, 0)         # the id the placing code gave the page's root
PANEL_TECH = (0, 21, 0, 0)        # the technology chosen in the research panel
PICKED_CLASS = (0, 4, 0, 0)       # the unit class picked in a panel
PICKED_UNIT = (0, 7, 0, 0)        # the facility picked on the selected hex
PRODUCT = (0, 16, 0, 0)           # the product chosen in the production panel
SELECTED_REGION = (1, 11, 0, 0)   # the region chosen on the map or in a list
OWN_REGION = (0, 10, 0, 0)        # the player's own region
CHOSEN_TOWARD_US = (1, 10, 0, 0)  # the region chosen, the id the player's own slot
TOWARD_SELECTED = (0, 11, 0, 0)   # the player's own region, the id the region chosen
THEATRE = (0, 19, 0, 0)           # the theatre chosen on the map
# Lines chosen in a panel: the panel selection of the panel index in the last byte.
TAX_PANEL, SOCIAL_PANEL, OFFER_PANEL = 30, 31, 32
# The panel index of the map editor's facility classes: its fill counts its site groups there, and
# the group headings read their counts from it.
EDITOR_CLASS_PANEL = 70
TAX_LINE, SOCIAL_LINE, OFFER_KIND = (0, 1, 0, TAX_PANEL), (0, 1, 0, SOCIAL_PANEL), (0, 1, 0, OFFER_PANEL)

# The holders' display codes.
QUICK_PANEL, MAP_PANEL, FACILITY_PAGE, LAND_FRAME, RELATION_PAGE, STATE_PAGE = 1891, 158, 196, 2662, 52, 2300
TRAINING_PAGE, PRODUCTION_FRAME, TRADE_PAGE, PRODUCT_ROWS = 2320, 2643, 312, 505
CLASS_OUTPUT_LAND, CLASS_OUTPUT_PANEL, PLACEMENT, PLACEMENT_MODE = 308, 742, 353, 755
UNIT_PAGE, SITE_KIND, MOVEMENT_BOX, BUILD_PAGE, DESIGN_PAGE, BUILD_CLASSES = 600, 601, 596, 760, 762, 535
CABINET_POST, TAX_PAGE, SOCIAL_PAGE, OFFER_PAGE, CLASS_PANEL = 585, 929, 930, 1120, 1750
OPERATION_PAGE, DEFENCE_CLASS_BOX, RESEARCH_CHOICE_PAGE = 1579, 2020, 2071
QUEUE_S3, QUEUE_S4, SELECTION_FRAME, DATA_SHEET = 2185, 2459, 2458, 498

QUICK_PANELS = {0: ["LAN1_Q1", "LAN1_Q2", "LAN1_Q3", "LAN1_Q4"], 1: ["PRO1_Q1"],
                2: ["RES1_Q1", "RES1_Q2", "RES1_Q3"], 4: ["STA1_Q1", "STA1_Q2"],
                5: ["OPS1_Q1", "OPS1_Q2", "OPS1_Q3", "OPS1_Q4"], 6: ["DEF1_Q1", "DEF1_Q2", "DEF1_Q3"],
                7: ["UNI1_Q1", "UNI1_Q2", "UNI1_Q3", "UNI1_Q4"]}
QUICK_RECT = (8, 464, gs.PANEL_W - 8, 516)


class Pages:
    def __init__(self, m):
        self.m = m
        self.k = gs.Kit(m)
        self.out = []
        self.holders = set()

    def add(self, name, notes, root, keys=None):
        self.out.append((name, notes, root) + ((keys,) if keys else ()))

    def page(self, name):
        """The root of the page `name` this run has added (the pages join the layouts only once
        they are all built)."""
        return next(entry[2] for entry in self.out if entry[0] == name)

    def renote(self, name, notes):
        """The added page `name` described anew, when another family has rebuilt what it holds."""
        at = next(i for i, entry in enumerate(self.out) if entry[0] == name)
        self.out[at] = (name, notes) + tuple(self.out[at][2:])

    # ---- building blocks ----
    def figure(self, name, x, y, w, label, code, udef=0, xc=None, fmt=0, split=None):
        """A label and the value its display code writes beside it."""
        m = self.m
        cut = split or w // 2
        return [m.text(name + "L", 4, (x, y, x + cut, y + 16), label, 32),
                m.shown(name, (x + cut, y, x + w, y + 16), code, udef=udef, xc=xc, fmt=fmt, length=32)]

    def figures(self, prefix, x, y, w, rows, step=18):
        """Rows of (label, code[, udef, xc, fmt]) under one another."""
        kids = []
        for i, row in enumerate(rows):
            label, code, udef, xc, fmt = tuple(row) + (0, None, 0)[len(row) - 2:]
            kids += self.figure("%s%d" % (prefix, i), x, y + step * i, w, label, code, udef, xc, fmt)
        return kids

    def picture(self, name, rect, code, udef=0, xc=None):
        return self.m.ob(self.m.OBDDBITMAP, name, 40, rect, data=code, udef=udef, xc=xc)

    def holder(self, name, rect, code, udef=0, xc=None):
        """The object a display code shows its page in."""
        self.holders.add(name)
        return self.m.ob(self.m.OBNULL, name, 0, rect, data=code, udef=udef, xc=xc)

    def sub(self, name, notes, size, title, *kids):
        """A page shown inside a holder: a titled box of the holder's size."""
        m = self.m
        w, h = size
        head = [m.text(name + "T", 3, (6, 2, w - 6, 20), title, 48)] if title else []
        self.add(name, notes, m.ob(m.OBBOX, name, 1, (0, 0, w, h), *head, *kids))

    def row(self, name, notes, *kids, height=ROW_H):
        """A list row: the list shows one per entry, the entry's id as the row's mode."""
        m = self.m
        self.add(name, notes, m.ob(m.OBBOX, name, 2, (0, 0, ROW_W, height), *kids, flags=m.NOTIFY | m.HOVER))

    def header_row(self, name, notes, *kids):
        """A group heading of a list, in the look of the column headers."""
        m = self.m
        self.add(name, notes, m.ob(m.OBBOX, name, 18, (0, 0, ROW_W, ROW_H), *kids))

    def header(self, name, notes, columns):
        m = self.m
        kids = [m.text("%sC%d" % (name, i), 4, (x0, 2, x1, 18), label, 32, just)
                for i, (label, x0, x1, just) in enumerate(columns)]
        self.add(name, notes, m.ob(m.OBBOX, name, 18, (0, 0, ROW_W, ROW_H), *kids))

    def window(self, name, notes, size, title, *kids):
        self.add(name, notes, self.k.popup(name, size, title, *kids))


# ---- Research ----
def research_pages(p):
    m = p.m
    # The research page by display width: the wider the screen, the more of the chosen technology.
    widths = [(1024, "Technology"), (1280, "Technology and cost"), (1440, "Technology, cost and time"),
              (1600, "Technology in full"), (1680, "Technology in full, with its place")]
    rows = [("Name", 416), ("Year", 417), ("Cost", 418, 0, None, 21), ("Status", 421), ("Size", 419),
            ("Days", 459, 0, None, 26), ("Days at our pace", 460, 0, None, 26), ("Places", 422)]
    for n, (width, title) in enumerate(widths, 1):
        shown = rows[:4 + n + (1 if n == 5 else 0)]
        p.sub("GAM_P3_RES%d" % n, "The research page for a screen from %d pixels wide: %s." % (width, title.lower()),
              (W, 284), title,
              *p.figures("GRES%dF" % n, 8, 26, W - 16, [(r[0], r[1], r[2] if len(r) > 2 else 0,
                                                        r[3] if len(r) > 3 and r[3] else PANEL_TECH,
                                                        r[4] if len(r) > 4 else 0) for r in shown]),
              # The description wraps: a word list.
              m.ob(m.OBWORDLIST_TYPE, "GRES%dD" % n, 23, (8, 26 + 18 * len(shown) + 6, W - 8, 278), data=426,
                   xc=PANEL_TECH))
    # The research panel's pages by InterfaceState::researchPage.
    for letter, title, rows in [
            ("A", "Projects", [("Technology level", 461, 0), ("Projects", 461, 1), ("Research centres", 461, 2),
                               ("Free places", 2534)]),
            ("B", "Technology level", [("Our level", 405), ("Rank among the nations", 453, 0, None, 27)]),
            ("C", "Costs by rate", [("Technology level", 455, 0, None, 21), ("Projects", 455, 1, None, 21),
                                    ("Research centres", 455, 2, None, 21)]),
            ("D", "The chosen technology", [("Name", 416, 0, PANEL_TECH), ("Year", 417, 0, PANEL_TECH),
                                            ("Status", 421, 0, PANEL_TECH), ("Days left", 484, 0, PANEL_TECH)])]:
        p.sub("RES_S1" + letter, "The research panel's page: %s." % title.lower(), (W, 122), title,
              *p.figures("RS1%sF" % letter, 8, 26, W - 16, rows), *research.level_gauge(p.m, letter))
    economy.research_tab_page(p, W)


# ---- The map panel ----
def map_panel_pages(p):
    m = p.m
    size = (W, 200)
    p.sub("MMAP", "The map panel's minimap: the whole map and the view's place on it.", size, "The Reach",
          orders.minimap_panel(m, W))
    p.sub("GAM_P3_MAIL", "The map panel's mail: the news and e-mail list and the count of each category.", size,
          "Mail",
          p.k.list_box("GMAILLIST", (8, 24, W - 8, 150), 159, row="NEWS_R"),
          *[o for i, label in enumerate(["Reports", "Diplomacy", "Military"]) for o in p.figure(
              "GMAILN%d" % i, 8 + 130 * i, 160, 124, label, 2110, udef=i)],
          p.k.opener("GMAILCATS", (8, 178, W - 8, 196), "By category...", state_figures.MAIL_POPUP, "open_centred",
                     tip="The e-mails of one category at a time."))
    p.sub("GAM_P3_MAILOPT", "The map panel's mail settings: the categories and how many items each holds.", size,
          "Mail settings",
          *[o for i, label in enumerate(["Reports", "Diplomacy", "Military", "Economy", "Research"]) for o in (
              p.m.shown("GMOPTW%d" % i, (8, 26 + 22 * i, 200, 42 + 22 * i), 2106, udef=i, length=32),
              p.m.shown("GMOPTN%d" % i, (208, 26 + 22 * i, W - 8, 42 + 22 * i), 2110, udef=i, length=16))])


# ---- Quick panels ----
def quick_panels(p):
    m = p.m

    def quick(name, title, rows):
        n = len(rows)
        w = (W - 8) // n
        kids = [o for i, r in enumerate(rows) for o in p.figure(
            "%sF%d" % (name, i), 4 + w * i, 30, w - 8, r[0], r[1], r[2] if len(r) > 2 else 0,
            r[3] if len(r) > 3 else None, r[4] if len(r) > 4 else 0, split=(w - 8) // 2)]
        p.sub(name, "A quick panel of the department: %s." % title.lower(), (W, 52), title, *kids)

    land.land_quick_panel(p, W)
    quick("LAN1_Q2", "Facilities of the selected hex", [("Facilities", 894), ("Complex", 897)])
    quick("LAN1_Q3", "The selected hex", [("Hex", 709), ("People", 711, 0, None, 23)])
    quick("LAN1_Q4", "Manpower", [("Manpower", 611, 0, None, 23), ("Links", 688)])
    quick("RES1_Q1", "Technology level", [("Level", 405), ("Rank", 453, 0, None, 27)])
    quick("RES1_Q2", "Research budget", [("Level", 461, 0), ("Projects", 461, 1), ("Centres", 461, 2)])
    quick("RES1_Q3", "The chosen technology", [("Name", 416, 0, PANEL_TECH), ("Days left", 484, 0, PANEL_TECH)])
    quick("PRO1_Q1", "The chosen product", [("Net trade", 878, 0, PRODUCT, economy.TRADED),
                                            ("Covered", 814, 0, PRODUCT, 12),
                                            ("World bank", 359, 0, PRODUCT, economy.TRADED)])
    quick("STA1_Q1", "Government", [("Leader", 231), ("Leaning", 229)])
    state.readiness_quick_panel(p, W)
    quick("OPS1_Q1", "The chosen theatre", [("Theatre", 2155, 0, THEATRE), ("Forces", 2168, 0, THEATRE)])
    quick("OPS1_Q2", "Areas of the theatre", [("Areas", 2169, 0, THEATRE), ("Priority", 2510, 0, THEATRE)])
    quick("OPS1_Q3", "Spheres", [("Regions", 2097, 1), ("Pull", 2145, 0, THEATRE)])
    quick("OPS1_Q4", "War in the theatre", [("At war", 2147, 0, THEATRE), ("Capitals", 2148, 0, THEATRE)])
    quick("DEF1_Q1", "Readiness", [("Our DEFCON", 141), ("Designs", 1388)])
    quick("DEF1_Q2", "Military builds", [("Builds", 1386, 1), ("Designs", 1388)])
    quick("DEF1_Q3", "Missiles", [("Kinds", 1389), ("Attack", 1385)])
    quick("UNI1_Q1", "The selection", [("Units", 1475), ("Strength", 1477, 0, None, 10)])
    quick("UNI1_Q2", "Readiness", [("Readiness", 1478, 0, None, 12), ("Mission", 1480)])
    quick("UNI1_Q3", "Orders", [("Order", 1479), ("Speed", 1482)])
    quick("UNI1_Q4", "Initiative", [("Initiative", 1481), ("Losses", 1494)])


# ---- Land: the land tabs, the facility pages and the placement pages ----
def land_pages(p):
    m = p.m
    k = p.k
    # The land tabs' frames (InterfaceState::landTab 0..5), shown in the links page's holder.
    frame = (W, 320)
    p.sub("LAN_F20", "Land tab 0: the facility picked on the selected hex, its class's output and the site.",
          frame, "Facilities",
          p.holder("LANF20UNIT", (4, 22, W - 4, 182), UNIT_PAGE),
          p.holder("LANF20SITE", (4, 186, 200, 298), SITE_KIND),
          p.holder("LANF20OUT", (204, 186, W - 4, 242), CLASS_OUTPUT_LAND, xc=PICKED_CLASS),
          p.holder("LANF20OUT2", (204, 246, W - 4, 298), CLASS_OUTPUT_PANEL, xc=PICKED_CLASS))
    p.sub("LAN_F21", "Land tab 1: the selected hex's facilities by department, its facility slots and the units "
          "on it.", frame, "Bases",
          *p.figures("LANF21F", 8, 24, W - 16, [("Hex", 1022), ("Facilities", 894), ("Manned", 1221)]),
          p.holder("LANF21FAC", (4, 84, W - 4, 204), FACILITY_PAGE),
          *economy.hex_slots(p, 208, W))
    p.sub("LAN_F22", "Land tab 2: the selected hex's complex and its levels.", frame, "Complex",
          p.picture("LANF22ICON", (8, 24, 40, 56), 895),
          *economy.complex_steps(p, W),
          *p.figures("LANF22F", 48, 28, W - 56, [("Complex", 897), ("Facilities", 894)]),
          *[o for lvl in range(4) for o in (
              m.shown("LANF22L%d" % lvl, (8, 70 + 24 * lvl, 300, 86 + 24 * lvl), 977, udef=lvl, length=32),
              k.button("LANF22R%d" % lvl, (308, 68 + 24 * lvl, W - 8, 88 + 24 * lvl), "Raise", "complex_step",
                       udef=0, data=978))])
    p.sub("LAN_F23", "Land tab 3: the unit or link being placed on the map.", frame, "Placement",
          p.holder("LANF23PLACE", (4, 24, W - 4, 124), PLACEMENT),
          p.holder("LANF23MODE", (4, 128, W - 4, 228), PLACEMENT_MODE),
          *economy.placement_list(p, 232, W))
    p.sub("LAN_F24", "Land tab 4: the roads and railways of the selected hex.", frame, "Links",
          *p.figures("LANF24F", 8, 24, W - 16, [("Links", 688), ("Length", 264), ("Upkeep", 262, 0, None, 21)]),
          m.shown("LANF24W", (8, 84, W - 8, 100), 689, length=48))
    p.sub("LAN_F25", "Land tab 5: the selected hex's people, name and hotspot, the capital and the marker's "
          "priority.", frame, "Hex",
          *p.figures("LANF25F", 8, 24, W - 16, [("Name", 710), ("People", 711, 0, None, 23),
                                                ("Manpower", 611, 0, None, 23), ("Hotspot", 761)]),
          *economy.hex_page(p, 100, W))
    # The facility pages by department (code 196): a production facility, a research centre, a
    # treasury's bank and a base.
    for n, (title, rows) in enumerate([
            ("Production facility", [("Hex", 709), ("Facilities", 894), ("Builds units", 1222)]),
            ("Research centre", [("Hex", 709), ("Places", 422), ("Free places", 2534)]),
            ("Bank and market", [("Hex", 709), ("Debt change", 300, 0, None, 21)]),
            ("Military base", [("Hex", 709), ("Facilities", 894), ("Manpower", 611, 0, None, 21)])], 1):
        # The bank's page lists the trade lines it holds with the region below its figures.
        lines = [p.k.list_box("FAC2B3LINES", (8, 64, W - 24, 116), economy.BANK_TRADE_LINES)] if n == 3 else []
        p.sub("FAC2_B%d" % n, "The facility page of the department: the %s on the selected hex." % title.lower(),
              (W - 8, 120), title, *p.figures("FAC2B%dF" % n, 8, 26, W - 24, rows), *lines)
    # The picked facility's page by its kind (code 600); LAN2_2C1 when none is picked.
    unit_page = (W - 8, 160)
    p.sub("LAN2_2C1", "The facility page with no facility picked.", unit_page, "Facility",
          m.text("L22C1W", 4, (8, 30, W - 16, 46), "Pick a facility on the selected hex.", 64))
    kinds = {"A": "Headquarters", "B": "Factory", "C": "Refinery", "D": "Airfield", "E": "Port", "F": "Barracks",
             "G": "Depot", "H": "Radar", "I": "Missile silo", "J": "Research centre", "K": "Power plant",
             "L": "Fortification", "M": "Mine", "N": "Facility under orders", "O": "Launch site"}
    for letter, kind in kinds.items():
        name = "LAN2_2C1" + letter
        p.sub(name, "The picked facility's page: a %s." % kind.lower(), unit_page, kind,
              *p.figures(name + "F", 8, 24, 212, [("Facility", 423, 0, PICKED_UNIT), ("Strength", 123, 0, PICKED_UNIT),
                                                  ("State", 126, 0, PICKED_UNIT), ("Personnel", 612, 0, None, 23),
                                                  ("Where", 489, 0, PICKED_UNIT)], step=18),
              *economy.picked_facility(p, name, W - 8),
              k.button(name + "OUT", (8, 136, 100, 156), "Out of reserve", "facility_reserve_out"),
              k.button(name + "IN", (104, 136, 196, 156), "Into reserve", "facility_reserve_in"),
              k.button(name + "RUN", (200, 136, 292, 156), "Activate", "facility_activate"))
    # The site the picked class builds (code 601).
    for n, title in enumerate(["Facility site", "Base site", "Open site"], 1):
        p.sub("LAN2_2B%d" % n, "The picked class's site: a %s; the slot it would take." % title.lower(), (196, 112),
              title,
              *p.figures("L22B%dF" % n, 6, 22, 184, [("Class", 424, 0, PICKED_CLASS), ("Cost", 433, 0, PICKED_CLASS, 21),
                                                     ("Left", 713, 0, PICKED_CLASS, 21), ("Personnel", 440, 0, PICKED_CLASS)],
                         step=16),
              economy.slot_choice(p, "L22B%dSLOT" % n, (6, 88, 190, 108)))
    # The class's output (codes 308 and 742): with a product table (B) or without (A).
    for name, size in [("LAN2_1_LB_ETTA", (196, 56)), ("LAN2_1_LB_ETTB", (196, 56)), ("LAN2_2_ETTA", (196, 52)),
                       ("LAN2_2_ETTB", (196, 52))]:
        output = name.endswith("B")
        p.sub(name, "The class's %s." % ("product and output" if output else "upkeep, as it makes no product"), size,
              None,
              *p.figures(name + "F", 6, 4, 184, [("Product", 445, 0, ROOT_UDEF), ("Build cost", 433, 0, ROOT_UDEF, 21)]
                         if output else [("Upkeep", 449, 0, ROOT_UDEF, 21), ("Personnel", 440, 0, ROOT_UDEF)]))
    # The placement pages (codes 353 and 755).
    p.sub("LAN2_1B1", "The class being placed: its upkeep at the hovered hex.", (W - 8, 100), "Placing",
          *p.figures("L21B1F", 8, 26, W - 24, [("Upkeep here", 268, 0, None, 21), ("Class", 424, 0, PICKED_CLASS)]))
    for letter, title, rows in [("A", "Placing a unit", [("Upkeep here", 268, 0, None, 21)]),
                                ("B", "Placing a road or railway", [("Length", 264), ("Cost", 266, 0, None, 21)]),
                                ("C", "Placing a link path", [("Links", 688), ("Length", 264)])]:
        p.sub("LAN2_6" + letter, "The placement page: %s." % title.lower(), (W - 8, 100), title,
              *p.figures("L26%sF" % letter, 8, 26, W - 24, rows))


# ---- Production, trade and treasury ----
def production_pages(p):
    m = p.m
    k = p.k
    for kind in ["LAND", "AIR", "NAVY"]:
        p.sub("BOX_CLASS_" + kind, "The %s designs: the movement filter's word and the classes counted."
              % {"LAND": "land", "AIR": "air", "NAVY": "naval"}[kind], (W, 100), kind.capitalize() + " designs",
              *p.figures("BCL%sF" % kind, 8, 24, W - 16, [("Showing", 1850), ("Designs", 2120, 0, PICKED_CLASS),
                                                         ("Branch", 2122, 0, PICKED_CLASS)]))
    # Rows of the product list (code 505), by InterfaceState::chosenIdD: production and treasury;
    # the layouts the list would take for the choices 2..5 are the state's four pages of our goods
    # (state.goods_pages), which no choice of the demo asks of the list.
    def product_row(name, notes, figures, name_code=economy.PRODUCT_NAME):
        # The product's picture and name, then its figures at the right.
        w = (ROW_W - 130) // len(figures)
        p.row(name, notes,
              # The product's picture, its name as the picture's tip.
              p.picture(name + "P", (2, 1, 20, 19), 886, xc=ID_FROM_MODE),
              m.shown(name + "N", (24, 2, 126, 18), name_code, xc=ID_FROM_MODE, length=32),
              *[m.shown("%sV%d" % (name, i), (130 + w * i, 2, 126 + w * (i + 1), 18), code, xc=ID_FROM_MODE, fmt=fmt,
                        length=24, just=m.RIGHT)
                for i, (code, fmt) in enumerate(figures)])
    product_row("PRO_ETT7_LB", "A product row of the production list: its net trade and cover.",
                [(878, economy.TRADED), (814, 12)])
    product_row("TRE_F1_LB", "A product row of the treasury list: its net trade, its value and the market's margin.",
                [(878, economy.TRADED), (887, 21), (361, 12)], name_code=875)
    state.goods_pages(p)


def treasury_pages(p):
    k = p.k
    tax, social = TAX_LINE, SOCIAL_LINE
    p.sub("TRE2_1B", "The tax page with no category chosen: the overall rate and the whole revenue.", (W, 60),
          "All taxes",
          *p.figures("T21BF", 8, 22, W - 16, [("Revenue", 910, 0, None, 21)]),
          economy.slider(k, "T21BS", (8, 42, W - 8, 56), "overall_tax_slider", economy.TAX_OVERALL_SLIDER))
    p.sub("TRE2_1B1", "The tax page of the chosen category: its rate and its revenue.", (W, 60), None,
          p.m.shown("T21B1W", (8, 4, W - 8, 20), 923, xc=tax, length=32, style_index=3),
          *p.figure("T21B1R", 8, 25, W // 2 - 12, "Rate", 925, xc=tax, fmt=12),
          *p.figure("T21B1V", W // 2, 25, W // 2 - 8, "Revenue", 928, xc=tax, fmt=21),
          economy.slider(k, "T21B1S", (8, 43, W - 8, 57), "tax_slider", economy.TAX_RATE_SLIDER, xc=tax))
    p.sub("TRE2_2B", "The social page with no category chosen: the whole cost and the average level.", (W, 60),
          "All social spending",
          *p.figures("T22BF", 8, 22, W - 16, [("Cost", 906, 0, None, 21)]),
          *k.stepper("T22BALL", 8, 40, "All categories", "all_social_down", "all_social_up", width=W - 16))
    p.sub("TRE2_2B1", "The social page of the chosen category: its spending and its daily cost.", (W, 60), None,
          p.m.shown("T22B1W", (8, 4, W - 8, 20), 920, xc=social, length=32, style_index=3),
          *p.figure("T22B1V", 8, 22, W // 2 - 12, "Spending", 919, xc=social, fmt=21),
          *p.figure("T22B1C", W // 2, 22, W // 2 - 8, "Full cost", economy.SOCIAL_FULL_COST, xc=social, fmt=21),
          economy.slider(k, "T22B1S", (8, 42, W - 8, 56), "social_slider", economy.SOCIAL_SLIDER, xc=social))


# ---- State, the cabinet and diplomacy ----
def state_pages(p):
    m = p.m
    k = p.k
    for letter, title, buttons in [("A", "At war", [("Propose peace", "treaty_proposal")]),
                                   ("B", "Neutral", [("Propose a treaty", "treaty_proposal"),
                                                     ("Declare war", "declare_war")]),
                                   ("C", "Allied", [("Propose a treaty", "treaty_proposal"),
                                                    ("Mobilise", "mobilise")])]:
        name = "STA2_5" + letter
        # The tension between us, and the opinions the chosen region's government and people hold
        # of us (gauges; the opinions' tool-tips say them in words).
        gauges = []
        for i, (label, code) in enumerate([("Tension", 1732), ("Their government's view of us", 614),
                                           ("Their people's view of us", 615)]):
            y = 24 + 18 * i
            gauges += [m.text("%sG%dL" % (name, i), 4, (8, y, W // 2, y + 16), label, 48),
                       dict(m.slider("%sG%d" % (name, i), 21, (W // 2, y + 2, W - 8, y + 14)), data=code,
                            xc=CHOSEN_TOWARD_US)]
        p.sub(name, "The chosen region's page when it is %s." % title.lower(), (W, 110), title,
              *gauges,
              *[k.button("%sB%d" % (name, i), (8 + 200 * i, 82, 200 + 200 * i, 104), label, act, xc=SELECTED_REGION)
                for i, (label, act) in enumerate(buttons)])
    p.sub("STA_S1", "The state page of a region: its people, government and leaning.", (W, 110), None,
          *state.region_glance(m, "STAS1", W, SELECTED_REGION),
          *p.figures("STAS1F", 8, 24, W - 16, [("People", 1742, 0, SELECTED_REGION, 23),
                                               ("Government", 1508, 0, SELECTED_REGION),
                                               ("Leaning", 1459, 0, SELECTED_REGION),
                                               ("Standing", 1643, 0, SELECTED_REGION)]))
    p.sub("STA_UN", "The state page of the world organisation: the world's readiness and its leader.", (W, 110),
          "World organisation",
          *p.figures("STAUNF", 8, 24, W - 16, [("Leading", 2546)]),
          m.text("STAUNDL", 4, (8, 44, W // 2, 60), "World DEFCON", 32),
          state.world_defcon_row(m, "STAUND", (W // 2, 42, W - 8, 62)))
    state.region_list_rows(p)
    state_figures.mail_rows(p)
    # The cabinet's posts (code 585 by the open department): each post's minister.
    # (The department's post: production has the trade seat, state the foreign affairs seat, operations and
    # defence the defence seat.)
    for post, title in enumerate(["Head of government", "Trade", "Research", "Finance", "Foreign affairs",
                                  "Operations", "Defence"]):
        name = "CAB3_B%d" % post
        p.sub(name, "The cabinet post of %s: its minister, portrait and priorities." % title.lower(), (W, 128), title,
              p.picture(name + "P", (8, 24, 72, 104), 577, udef=post),
              *p.figures(name + "F", 80, 24, W - 88, [("Minister", 570, post), ("Leaning", 572, post),
                                                      ("Age", 574, post), ("Disposition", 567, post),
                                                      ("Concerns", 571, post)]),
              k.toggle(name + "LOCK", (8, 106, 72, 126), "Locked", "seat_lock", udef=post, data=584))
    # The offer editor's pages by item kind (code 1120): page 7 has none. Their figures are those of
    # the line composed of what we give: the trade item chosen in the window's list (slot 6).
    GIVEN_LINE = (0, 1, 0, 6)
    kinds = ["Money", "Products", "Technologies", "Units", "Missiles", "Treaties", "Territory", None, "Designs",
             "Relations"]
    for n, kind in enumerate(kinds):
        if kind is None:
            continue
        name = "POP_DIP_A%d" % n
        if n == 3:
            # Units: the quantity each unit is offered with (0: the whole unit).
            p.sub(name, "The offer editor's page of units: the quantity a unit is offered with.", (W - 40, 150), kind,
                  m.text(name + "W", 4, (8, 24, W - 48, 40), "Our units they may take: choose one, then Add", 48),
                  dict(p.k.toggle(name + "WHOLE", (8, 48, 160, 70), "Whole units", None,
                                  tip="Units are offered whole, with all their strength."), action=0x7AC),
                  m.text(name + "QL", 4, (8, 80, 160, 96), "Quantity of each", 32),
                  dict(m.entry(name + "Q", 17, (164, 79, 224, 97), "", 3, 0x40), action=0x7AF),
                  dict(p.k.button(name + "QD", (232, 76, 256, 98), "-", None, udef=0, tip="One fewer."),
                       action=0x7AE),
                  dict(p.k.button(name + "QU", (260, 76, 284, 98), "+", None, udef=1, tip="One more."),
                       action=0x7AE),
                  *diplomacy.offer_unit_controls(p, name, (8, 102, W - 48, 146)))
            continue
        p.sub(name, "The offer editor's page of the item kind %s: the amount, its value and how often." %
              kind.lower(), (W - 40, 150), kind,
              m.shown(name + "W", (8, 24, W - 48, 40), 1121, udef=n, length=32),
              *p.figures(name + "F", 8, 44, W - 56, [("Amount", 1134, 0, GIVEN_LINE, 21), ("Held", 1135, 0, GIVEN_LINE, 21),
                                                     ("Value", 1130, 0, GIVEN_LINE, 21), ("Count", 1127),
                                                     ("Every", 1137)]),
              dict(p.k.slider(name + "S", (8, 134, W - 48, 146), "trade_amount", data=1133), xc=GIVEN_LINE))


# ---- Units, designs and defence ----
def unit_pages(p):
    m = p.m
    # The class panel's pages (code 1750 by obUdef): figures, prices and ranges.
    pages = {"5": ("Figures", [("Strength", 398), ("Attack", 478), ("Defence", 480), ("Speed", 477)]),
             "2": ("Prices", [("Price", 1759, 0, None, 21), ("Build cost", 1760, 0, None, 21), ("Year", 1757)]),
             "3": ("Ranges", [("Range", 476), ("Weapon range", 1768, 0), ("Fuel", 466)])}
    for base in ("POP_UNIT", "POP_MIS"):
        for n, (title, rows) in pages.items():
            name = base + n
            p.sub(name, "The %s pop-up's page of %s." % ("unit design" if base == "POP_UNIT" else "missile",
                                                       title.lower()), (W, 100), title,
                  *p.figures(name + "F", 8, 24, W - 16, [r[:2] + (0, units.POPUP_CLASS) + r[3:4] for r in rows]))
    # The data sheet of a class (code 498).
    for letter, title, rows in [("A", "Output", [("Product", 445), ("Personnel", 440)]),
                                ("B", "Host", [("Hosting", 472), ("Cargo places", 446)]),
                                ("C", "Army unit", [("Strength", 398), ("Fortification", 496)])]:
        p.sub("USTAT3" + letter, "The class's data sheet: %s." % title.lower(), (W, 64), title,
              *p.figures("US3%sF" % letter, 8, 22, W - 16, rows))
    # The design pages (codes 531, 760 and 762).
    for name, title, rows in [
            ("DEF2_5A", "Design", [("Design", 424, 0, PICKED_CLASS), ("Year", 1757, 0, PICKED_CLASS)]),
            ("DEF2_5B", "Chosen class", [("Class", 424, 0, PICKED_CLASS), ("Price", 1759, 0, PICKED_CLASS, 21)]),
            ("DEF2_5C", "Missile design", [("Design", 424, 0, PICKED_CLASS), ("Attack", 1385, 0, PICKED_CLASS)]),
            ("DEF2_7B", "Build", [("Build cost", 1760, 0, PICKED_CLASS, 21), ("Buildable", 1763, 0, PICKED_CLASS)]),
            ("DEF2_7D", "Missile build", [("Build cost", 1760, 0, PICKED_CLASS, 21),
                                          ("Buildable", 1763, 0, PICKED_CLASS)])]:
        p.sub(name, "The defence panel's page: %s." % title.lower(), (200, 64), title,
              *p.figures(name + "F", 6, 22, 188, rows))
    # The map editor's facility classes come in site groups: this is a group's heading.
    p.header_row("ME_P3_1_LB1", "A site group heading of the map editor's facility classes: the number of classes "
                 "in it; a click opens or closes it.",
                 m.text("MEP31LB1T", 4, (6, 2, 200, 18), "Site group", 16),
                 m.shown("MEP31LB1N", (200, 2, ROW_W - 6, 18), 892, xc=(0, 99, 0, EDITOR_CLASS_PANEL),
                           just=m.RIGHT, length=8))
    # The defence class boxes by the defence category (code 2020).
    for n, (name, title) in enumerate([("box_class", "All designs"), ("box_class1", "Land designs"),
                                       ("box_class2", "Air designs"), ("box_class3", "Missiles")]):
        p.sub(name, "The defence page's class box of the category: %s." % title.lower(), (W, 64), title,
              *p.figures(name + "F", 8, 22, W - 16, [("Designs", 1388, n), ("Filter", 1850)]))
    # The selection frame (code 2458) and the queue panels (2185, 2459).
    p.sub("DEF_S5_F2_F", "The selection frame with units selected.", (W, 64), "Selection",
          *p.figures("DS5FF", 8, 22, W - 16, [("Units", 1475), ("Strength", 1477, 0, None, 10)]))
    p.sub("DEF_S5_F2_G", "The selection frame with no unit selected.", (W, 64), "Selection",
          m.text("DS5GW", 4, (8, 26, W - 8, 42), "No unit is selected.", 32))
    # The category's queue on the designs page: the selected hex when its facilities build in the
    # category (else the word that none does), their load and capacity there; the readiness page's:
    # the category's building load and capacity over the nation.
    for q, title in [("QU", "Unit queue"), ("QM", "Missile queue")]:
        name = "DEF_S3_" + q
        p.sub(name, "The defence category's %s at the selected hex." % title.lower(), (W, 62), title,
              *p.figure(name + "H", 8, 22, W - 16, "Built at", 2164, split=100),
              *p.figure(name + "L", 8, 40, W // 2 - 12, "Load here", 2216, udef=0, split=100),
              *p.figure(name + "C", W // 2, 40, W // 2 - 8, "Capacity here", 2216, udef=1, split=100))
    for q, title in [("QU", "Unit builds"), ("QM", "Missile builds")]:
        name = "DEF_S4_" + q
        p.sub(name, "The defence category's %s: what is being built and what can be." % title.lower(), (W, 64),
              title, *p.figures(name + "F", 8, 22, W - 16, [("Being built", 2215, 0), ("Capacity", 2215, 1)]))
    # The operations pages (code 1579 by the id).
    for n, title in enumerate(["Area", "Theatre", "Front", "Reserve"], 1):
        p.sub("OPS2_3B%d" % n, "The operations page: the %s." % title.lower(), (W, 64), title,
              *p.figures("O23B%dF" % n, 8, 22, W - 16, [("Theatre", 2155, 0, THEATRE),
                                                         ("Priority", 2510, 0, THEATRE)]))


# ---- Holders on the pages others wrote ----
def find(layouts, name):
    return layouts[name][0][2]


def obj(root, name):
    found = gs.find(root, name)
    assert found, name
    return found


def add_holders(p, layouts):
    m = p.m
    for dept, (_, short, _) in enumerate(gs.DEPARTMENTS):
        find(layouts, short + "1")["children"].append(p.holder(short + "1QUICK", QUICK_RECT, QUICK_PANEL, udef=dept))
    # Land, operations and defence: their pages' holders.
    land.add_holders(p, layouts, find)
    # Production: the trade page and the product list; the automation page's frame.
    trade = find(layouts, "PRO2_1")
    trade["children"] += [p.holder("PROTRADE", (8, 140, gs.PAGE_W - 8, 276), TRADE_PAGE),
                          economy.list_box(p.k, "PROLIST", (8, 280, gs.PAGE_W - 8, 392), PRODUCT_ROWS, "product_row",
                                           slot=economy.PRODUCT_SLOT)]
    find(layouts, "PRO2_2")["children"] += [
        p.holder("PROFRAME", (8, 150, gs.PAGE_W - 8, 250), PRODUCTION_FRAME),
        economy.list_box(p.k, "PROPANEL", (8, 336, gs.PAGE_W - 8, 396), economy.PRODUCTION_PANEL_LIST, "product_row",
                         row="PRO1_LB1", slot=economy.PRODUCT_SLOT)]
    # Research: the research panel's page; the chosen project and the programmes.
    find(layouts, "RES2_1")["children"].append(p.holder("RESCHOICE", (8, 196, gs.PAGE_W - 8, 318),
                                                        RESEARCH_CHOICE_PAGE))
    research.add_holders(p, layouts, find)
    # Treasury: the tax and social pages of the chosen line, below the page's totals.
    find(layouts, "TRE2_1")["children"].append(p.holder("TRETAXPAGE", (8, 318, gs.PAGE_W - 8, 378), TAX_PAGE,
                                                        xc=TAX_LINE))
    find(layouts, "TRE2_2")["children"].append(p.holder("TRESOCPAGE", (8, 340, gs.PAGE_W - 8, 400), SOCIAL_PAGE,
                                                        xc=SOCIAL_LINE))
    # State: our relation's page with the chosen region (by our stance towards it; none for our
    # own) and its state page.
    relations = find(layouts, "STA2_2")
    relations["children"] += [p.holder("STARELPAGE", (8, 168, gs.PAGE_W - 8, 278), RELATION_PAGE,
                                        xc=TOWARD_SELECTED),
                              p.holder("STASTATEPAGE", (8, 282, gs.PAGE_W - 8, 392), STATE_PAGE,
                                       xc=SELECTED_REGION)]
    # Defence: the designs' pages and list header.
    designs = find(layouts, "DEF2_2")
    obj(designs, "DEFDESIGNS")["rect"] = (8, 8, gs.PAGE_W - 8, 90)
    designs["children"] += [research.design_list(p.k, "DEFBUILDLIST", (8, 94, gs.PAGE_W - 8, 150), BUILD_CLASSES),
                            p.holder("DEFBUILDPAGE", (8, 154, 208, 218), BUILD_PAGE),
                            p.holder("DEFDESIGNPAGE", (212, 154, gs.PAGE_W - 8, 218), DESIGN_PAGE),
                            # The category's queue: where it builds and the load and capacity there.
                            p.holder("DEFQUEUEPANEL", (8, 222, gs.PAGE_W - 8, 284), QUEUE_S3)]
    # Units: the picked unit's data sheet and the designs of the movement filter's kind, below the
    # order settings. (The movement box raises the defence category to at least 1: it shares no page
    # with the category's.)
    find(layouts, "UNI2_2")["children"] += [
        p.holder("UNISHEET", (8, 142, gs.PAGE_W - 8, 206), DATA_SHEET, xc=units.PANEL_UNIT),
        p.holder("UNIMOVEBOX", (8, 210, gs.PAGE_W - 8, 310), MOVEMENT_BOX)]
    # The cabinet view: the post of the open department, below the production button.
    cabinet = find(layouts, "CAB3")
    cabinet["children"].append(p.holder("CABPOST", (8, 352, gs.PANEL_W - 8, 480), CABINET_POST))
    # The diplomacy window: the offer editor's page of the chosen item kind.
    from demo_layouts import diplomacy
    diplomacy.place_offer_page(p, find(layouts, "POP_DIP"), OFFER_PAGE, OFFER_KIND)
    # The unit and missile pop-ups: their pages by obUdef.
    for base in ("POP_UNIT", "POP_MIS"):
        root = find(layouts, base)
        root["rect"] = (0, 0, W + 32, 560)
        obj(root, base + "TITLEBAR")["rect"] = (0, 0, W + 32, 26)
        obj(root, base + "TITLE")["rect"] = (0, 2, W + 32, 26)
        obj(root, base + "X")["rect"] = (W + 32 - 96, 528, W + 32 - 12, 552)
        root["children"] += [p.holder("%sPG%d" % (base[4:], i), (16, 120 + 102 * i, W + 16, 220 + 102 * i), CLASS_PANEL,
                                      udef=i, xc=PICKED_CLASS) for i in range(4)]
    units.add_holders(p, layouts, find)
    department_pages.add_holders(p, layouts, find)
    return m


NAME_COMPARE = 12  # the characters of an object's name that a search by name compares


def holders_alike(o, holders):
    """Holders (named in `holders`) that a search by name would take for another object of the tree."""
    names = []

    def walk(x):
        names.append(x["name"])
        for child in x["children"]:
            walk(child)
    walk(o)
    return ["%s and %s" % (h, n) for h in names if h in holders for n in names
            if n != h and n[:NAME_COMPARE] == h[:NAME_COMPARE]]


def outside_parent(o, where=""):
    """The objects of a tree that stick out of their parent's rectangle."""
    w, h = o["rect"][2] - o["rect"][0], o["rect"][3] - o["rect"][1]
    out = []
    for child in o["children"]:
        x0, y0, x1, y1 = child["rect"]
        if x0 < 0 or y0 < 0 or x1 > w or y1 > h or x0 >= x1 or y0 >= y1:
            out.append("%s/%s/%s" % (where, o["name"], child["name"]))
        out += outside_parent(child, where)
    return out


def add_code_pages(m, layouts):
    p = Pages(m)
    research_pages(p)
    map_panel_pages(p)
    quick_panels(p)
    land_pages(p)
    production_pages(p)
    treasury_pages(p)
    economy.add_code_pages(p)
    research.add_code_pages(p)
    state_pages(p)
    unit_pages(p)
    land.code_pages(p)
    units.code_pages(p)
    news.code_pages(p)
    department_pages.code_pages(p)
    periphery.code_pages(p)
    add_holders(p, layouts)
    economy.add_reach(p, layouts, find)
    hosts = [short + n for _, short, _ in gs.DEPARTMENTS for n in ("1",)] + gs.sub_page_names() + [
        "CAB3", "POP_DIP", "POP_UNIT", "POP_MIS"]
    for entry in p.out + [layouts[name][0] for name in hosts]:
        stray = outside_parent(entry[2], entry[0])
        assert not stray, "objects outside their parent: %s" % ", ".join(stray)
        clashes = holders_alike(entry[2], p.holders)
        assert not clashes, "%s: names alike in their first %d characters: %s" % (entry[0], NAME_COMPARE,
                                                                                   ", ".join(clashes))
    for entry in p.out:
        assert entry[0] not in layouts, "%s is written twice" % entry[0]
        gs.let_clicks_through(entry[2])
        layouts[entry[0]] = [entry]
    return [entry[0] for entry in p.out]
