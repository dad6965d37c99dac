"""The world's files: the scenarios, the regions, the orders of battle, the world tables and
the data set.

Written by tools/make_demo_data.py, which runs every writer in turn."""

import os

from demo_data.world_plan import (
    CITY_CLASS_BASE, CONTINENTS, DATA_SET, MAP_NAME, PRODUCTS, REGIONS, SCENARIO, SPRINT, SPRINT_END, START,
    TEXT_FILE, THEATRES, TUTORIAL_START, TUTORIAL_WORLD, VICTORY_CONDITION, WORLD_FILE,
)
from demo_data.data_files import DataFile, Hex, ROOT, Raw, positional
from demo_data.unit_classes import (
    BORDER_FACILITIES, DEPOT_FACILITIES, FRONT_LAUNCHER_FACILITIES, FRONT_LAUNCHER_STOCK_OOB, KINDS,
    KIND_STRENGTH, LAUNCHER_STOCK_OOB, MODELS, MOVE, SPOTTING, all_rawprod, picnums_rows, year,
)
from demo_data.terrain import TERRAIN, terrain_columns
from demo_data.tables import (
    CABINET_GROUPS, CAB_CONCERNS, CAB_PRIORITIES, ORDERS, PEOPLE, TECHS, TECH_MARKS, TRAINING, TREATIES,
    VOTES, WOMEN, W_TREATIES, ai_response_row, bits32, order_list_columns, order_screen_columns,
)
from demo_data.news_events import (
    EVENTS, NEWS, NEWS_ACTIONS, NEWS_SCHEDULES, TUTORIAL_OBJECTIVE_EVENTS, event_columns,
)
from demo_data.schemas import OVERLAY_OPTIONS
from demo_data.hotkeys_campaigns import CAMPAIGN_SCENARIOS
from demo_data.map_description import IMAGE_MAP



def region_by_id(rid):
    for r in REGIONS:
        if r["id"] == rid:
            return r
    raise KeyError(rid)


def write_machine_settings():
    """The machine's read-only settings beside the data, in the settings store's format."""
    path = os.path.join(ROOT, "machine_settings.txt")
    with open(path, "w", newline="\n", encoding="ascii") as f:
        f.write("# Settings of this installation, read by the game and never written by it.\n"
                "# Written by tools/make_demo_data.py.\n"
                "\"Language File\" = string:\"LOCALEN\"\n")


def write_manual():
    """The player's manual in the program folder, opened by the manual's link button."""
    path = os.path.join(ROOT, "Manual.txt")
    text = """VANTOREL - THE PLAYER'S MANUAL

You lead one region of the world: its economy, its government, its diplomacy, its research and
its armed forces, against regions led by other players or by the computer. Time runs on in game
minutes; choose the speed, or pause, with the speed control at the top of the game screen.

Starting a game
  Choose Scenario, Campaign or Multiplayer in the main menu. In the lobby, pick a scenario and
  the region you will lead, set the rules on the setup page and press Start.

The game screen
  The map shows the hexes of the world, the units and the facilities. Click a hex to select it,
  drag to move the map and use the wheel to zoom. The department buttons open the panels of the
  land, production, treasury, state, research, defence, operations and units.

Orders and decisions
  Every decision you take, from a tax rate to an order to a unit, is carried out a few game
  minutes after you give it, in the same way on every machine of a network game.

Saving
  The escape menu saves and loads games. Where saved games go is chosen on the settings page:
  the Savegame folder of your documents folder, a folder of your own, or the cloud folder.

Settings
  The settings pop-up switches the map's grid and overlays and the sound. The options are kept
  in the options file of your documents folder.
"""
    with open(path, "w", newline="\n", encoding="ascii") as f:
        f.write(text)


def write_overlay_options():
    """An options file that switches the map's information layers on (the runner's --options)."""
    f = DataFile("INI/Overlays.INI")
    f.comment("Map layers for vantorel-sim --render ... --options data/INI/Overlays.INI: every other\n"
              "option keeps its default. Written by tools/make_demo_data.py.")
    f.header("OPTIONS")
    for key, value in OVERLAY_OPTIONS:
        f.key(key, value)
    f.end()
    f.write()


def write_map_editor_scenario():
    """What -mapedit loads: the demo map with the world's tables, no regions in play."""
    f = DataFile("SCENARIO/PALQUI/MapEditor.Scenario")
    f.comment("The map editor's scenario: the demo map and the world's tables, so that -mapedit\n"
              "opens the map of the Reach. Written by tools/make_demo_data.py.")
    f.blank()
    f.key("playsetfile:", "DEFAULT")
    f.key("inclfile:", DATA_SET)
    f.key("scenarioid:", "MAPEDITOR")
    f.key("startyear:", START[0])
    f.key("startymd:", *START)
    f.blank()
    f.header("MAP")
    f.key("mapfile", MAP_NAME)
    f.end()
    f.blank()
    f.raw("#include %s.INI INI\\" % WORLD_FILE)
    f.raw("#include %s.INI INI\\" % DATA_SET)
    f.blank()
    f.raw("#include %s.OOF MAPS\\" % MAP_NAME)
    f.write()


def write_scenarios():
    """The demo scenario for the scenario lobby, the same for the campaign lobby (its default
    campaign) and the network games, and the tutorials' world (in the scenario lobby and the
    tutorials' folder)."""
    write_scenario("SCENARIO/VESKAR/%s.Scenario" % SCENARIO, SCENARIO)
    write_scenario("CAMPAIGN/%s.Scenario" % SCENARIO, SCENARIO)
    for name in CAMPAIGN_SCENARIOS:
        write_scenario("CAMPAIGN/%s.Scenario" % name, name)
    write_scenario("SCENARIO/VESKAR/%s.Scenario" % TUTORIAL_WORLD, TUTORIAL_WORLD)
    # The tutorials' folder holds the same world as a game of its own, which the tutorials page
    # lists and starts.
    write_scenario("Tutorials/%s.Scenario" % TUTORIAL_WORLD, TUTORIAL_WORLD)
    # The network lobby's host chooses among the scenarios of the network games' folder.
    write_scenario("MULTIPLAYER/%s.Scenario" % SCENARIO, SCENARIO)
    write_scenario("SCENARIO/VESKAR/%s.Scenario" % SPRINT, SPRINT)
    write_image_map_scenario()


def write_image_map_scenario():
    """The demo scenario on the image-map variant of its map (the same hexes, drawn from imagery)."""
    write_scenario("SCENARIO/VESKAR/%s.Scenario" % IMAGE_MAP, IMAGE_MAP, map_name=IMAGE_MAP)


def write_scenario(path, name, map_name=MAP_NAME):
    tutorial = name == TUTORIAL_WORLD
    f = DataFile(path)
    if tutorial:
        f.comment("Brennoch -- the world of the tutorials: the Reach on the eve of 2020, a quiet year\n"
                  "to learn in. Its prepared game is kept as Cache\\%s.SAV, which the tutorials load.\n"
                  "Written by tools/make_demo_data.py." % TUTORIAL_WORLD)
    else:
        f.comment("The Solvane Reach -- the demo scenario of Vantorel.\n"
                  "\n"
                  "Six nations share an invented archipelago: Velmora, Drunmark and Quessaly on the\n"
                  "continent of Solvane Main, and Ostrel, Yarrowind and the Skellan Isles (a colony of\n"
                  "Ostrel) across the Ostrel Sound. The Concord of the Reach is the world organisation.\n"
                  "\n"
                  "The file begins in the game-setup section (GMC): the keys before the first section\n"
                  "line belong to it. Written by tools/make_demo_data.py.")
        if map_name != MAP_NAME:
            f.comment("This copy plays on MAPS\\%s.MAPX: the same hexes, the ground drawn from imagery."
                      % map_name)
        if name in CAMPAIGN_SCENARIOS:
            f.comment("This copy is the campaign scenario %s: the demo scenario under the campaign's name."
                      % name)
    start = TUTORIAL_START if tutorial else START
    f.blank()
    f.key("playsetfile:", "DEFAULT")
    f.key("inclfile:", DATA_SET)
    f.key("scenarioid:", "BRENNO" if tutorial else "SOLVANE")
    f.key("svictorycond:", 0 if tutorial else VICTORY_CONDITION)
    f.key("difficulty:", 2, 2, 2)
    f.key("resources:", 2)
    f.key("initialfunds:", 2)
    f.key("reservelimit:", 1)
    f.key("aistance:", 2)
    f.key("gamelength:", 0)
    f.key("techtreedefault:", 1)
    f.key("startyear:", start[0])
    f.key("startymd:", *start)
    if name == SPRINT:
        f.comment("The Concord's term ends a week on: then the highest total score leads the Reach.")
        f.key("victoryymd:", *SPRINT_END)
    elif not tutorial:
        f.comment("The Concord's term ends fifty years on: then the highest total score leads the Reach.")
        f.key("victoryymd:", start[0] + 50, start[1], start[2])
    f.comment("Velmora leads one camp and Drunmark the other.")
    f.key("regionallies:", 101)
    f.key("regionaxis:", 102)
    f.key("defaultregion:", 101)
    f.key("fastfwddays:", 0.0)
    f.comment("Rules (keys not given keep the game's defaults).")
    f.key("fogofwar:", 1)
    f.key("regionequip:", 1)
    f.key("wminvolve:", 1)
    f.key("wmduse:", 1)
    f.key("govchoice:", 1)
    f.key("weathersystem:", 1)
    f.key("thirdpartyrel:", 1)
    f.key("colonypartreat:", 1)
    f.key("approvaleff:", 1)
    f.key("wmdeff:", 1)
    f.key("randomevents:", 1)
    f.key("relationseffect:", 1)
    f.key("mapmusic:", 0)
    f.key("mapgui:", 0)
    f.comment("The picture of the scenario's splash: GRAPHICS\\SPLASH\\spl%04d.png.")
    f.key("mapsplash:", 3 if tutorial else 1)
    f.blank()
    f.comment("A launch (directive flag 4) takes the prepared game that the scenario's first build\n"
              "saved, from the game's Cache folder; everything below is then left unread.")
    f.raw("#ifset 4")
    f.header("SAV")
    f.key("savfile", "CACHED - %s" % name)
    f.end()
    f.raw("#endifset")
    f.blank()
    f.comment("The lobby (flag 1) and a first build (flags 3) read the map and the data.")
    f.raw("#ifset 3")
    f.comment("The map: MAPS\\%s.MAPX. Reading it ends this section." % map_name)
    f.header("MAP")
    f.key("mapfile", map_name)
    f.end()
    f.blank()
    f.comment("The world's fixed tables, then the data set that a saved game reads again.")
    f.raw("#include %s.INI INI\\" % WORLD_FILE)
    f.raw("#include %s.INI INI\\" % DATA_SET)
    f.blank()
    write_regions(f)
    f.blank()
    f.comment("Facilities of the map (cities, bases, industry), as the map editor writes them.")
    f.raw("#include %s.OOF MAPS\\" % MAP_NAME)
    f.blank()
    write_order_of_battle(f)
    f.blank()
    f.comment("The regions that take part. A region without a row here is not in the game.")
    positional(f, "REGIONINCL", [(r["id"],) for r in REGIONS])
    f.blank()
    f.comment("Scripted events (times in minutes from the start; 1440 minutes to a day):\n"
              "  1  at once: the welcome briefing to the player.\n"
              "  2  day 10: a harvest festival lifts civilian approval in Quessaly.\n"
              "  3  day 30: Velmora and Yarrowind sign a trade agreement (treaty type 3),\n"
              "  4  and, once it is signed, every nation hears of it.")
    events = EVENTS + (TUTORIAL_OBJECTIVE_EVENTS if tutorial else [])
    positional(f, "SEVENTS", [event_columns(e) for e in events])
    f.raw("#endifset")
    f.write()


# The yearly cost of raising the tech level depends on the level alone (10^(level / 20) x 48,000),
# not on the size of the economy: at the levels of the Reach (120 to 133) it is 5e10 to 2e11 a
# year, more than most of these small nations earn. Each nation spends on research at the level
# that puts that cost at about 2% of its GDP.
RESEARCH_SHARE_OF_GDP = 0.02


def research_level(r):
    gdp = r["pop"] * 1e6 * r["gdpc"]
    tech_level_cost = 10.0 ** (r["tech"] * 0.05) * 48000.0
    return round(min(1.0, RESEARCH_SHARE_OF_GDP * gdp / tech_level_cost), 3)


# The region music each demo region plays, SOUNDS\Music\%02d.mp3 (made by tools/content/).
REGION_MUSIC = {101: 1, 102: 2, 103: 3, 104: 4, 105: 5, 106: 6}


# The letter of each demo region's unit skins (GRAPHICS\MESHES\UNIT%03d<letter>.DDS, made by
# tools/content/): the first letter of its worldavail text. A letter no class is marked with
# (D, E, F) changes no availability; C and B stand first only where the region has them anyway.
REGION_SKINS = {101: "A", 102: "B", 103: "D", 104: "C", 105: "E", 106: "F"}


def world_letters(r):
    """The region's worldavail text: its skin letter first, then its availability letters."""
    skin = REGION_SKINS[r["id"]]
    return skin + r["avail"].replace(skin, "")


def write_regions(f):
    f.comment("The world organisation: the slot-0 record.")
    f.header("CVP", 0)
    f.key("regionname", "Concord of the Reach")
    f.key("prefixname", "the")
    f.key("altregionname", "The Concord", "Concord of Nations", "The Reach Assembly")
    f.key("govtype", 0)
    f.key("regioncolor", Hex(0xFFB0B0B0))
    f.key("refpopulation", 0.0)
    f.key("treasury", 500.0)
    f.key("techlevel", 125.0)
    f.key("gdpc", 25000.0)
    f.key("worldavail", "*")
    f.key("armsavail", "*")
    f.key("worldintegrity", 1.0)
    f.key("nonplayable", 1)
    f.blank()
    for r in REGIONS:
        cap_name, cx, cy = r["capital"]
        f.comment("%s (%s), capital %s." % (r["name"], r["id"], cap_name))
        f.header("CVP", r["id"])
        f.key("regionname", r["name"])
        f.key("prefixname", r["prefix"])
        f.key("altregionname", *r["alt"])
        f.key("continentnum", r["continent"])
        f.key("govtype", r["govtype"])
        f.key("flagnum", r["flag"])
        f.key("musictrack", REGION_MUSIC[r["id"]], 0, 0, 0)
        f.key("regioncolor", Hex(r["color"]))
        f.key("politic", r["politic"])
        f.key("refpopulation", r["pop"])
        f.key("poptotalarmy", float(round(r["pop"] * 3000)))
        f.key("popminreserve", float(round(r["pop"] * 12000)))
        f.key("treasury", r["treasury"])
        f.key("nationaldebtgdp", r["debt"])
        f.key("techlevel", r["tech"])
        f.key("milspendresearch", research_level(r))
        f.key("civapproval", r["civ"])
        f.key("milapproval", r["mil"])
        f.key("loyalty", 0.9)
        f.key("prodefficiency", 0.82)
        f.key("worldavail", world_letters(r))
        f.key("armsavail", r["avail"])
        f.key("worldintegrity", 0.7)
        f.key("treatyintegrity", 0.85)
        f.key("envrating", 0.5)
        f.key("domsubsidyrating", 0.6)
        f.key("creditrating", 0.65)
        f.key("tourismrating", 0.4)
        f.key("literacy", 0.95)
        f.key("lifeexp", 78.0)
        f.key("unemployment", 0.07)
        # Crime is counted on the scale of its daily formula (which keeps it between 1 and
        # 1000): about 40 for a nation at peace that pays for its police.
        f.key("crimerate", 40.0)
        f.key("gdpc", r["gdpc"])
        f.key("inflation", 0.025)
        f.key("inscenario", 1)
        f.key("defcon", r["defcon"])
        f.key("bwmmember", r["wm"])
        f.key("capitalx", cx)
        f.key("capitaly", cy)
        codes = [c for c, _ in r["influence"]] + [0] * (4 - len(r["influence"]))
        values = [v for _, v in r["influence"]] + [0.0] * (4 - len(r["influence"]))
        f.key("influence", *codes)
        f.key("influenceval", *values)
        f.key("fanaticism", 0.1)
        f.key("RacePrimary", 1 if r["continent"] == 1 else 2)
        f.key("couppossibility", 0.01)
        f.key("revoltpossibility", 0.02)
        f.key("sphere", r["sphere"])
        f.key("civiliansphere", r["civsphere"])
        if "parent" in r:
            f.key("parentregion", r["parent"])
            f.key("parentloyalty", 0.8)
            f.key("independencedesire", 0.2)
        f.key("theatrehome", r["theatre"])
        f.blank()
    f.comment("Opening stocks and output of the products (product, output base, extra demand,\n"
              "stock) and the social spending levels, by region.")
    products = {101: {0: 900.0, 1: 300.0, 4: 500.0, 8: 400.0}, 102: {2: 600.0, 4: 700.0, 5: 800.0, 6: 300.0},
                103: {0: 700.0, 3: 1200.0, 8: 200.0}, 104: {3: 300.0, 7: 500.0, 9: 400.0},
                105: {0: 200.0, 1: 250.0}, 106: {7: 60.0}}
    # The social values are also the starting spending levels of the eight social categories,
    # where 1.0 pays the category's base cost. At the tax rates every nation starts with, the
    # taxes bring in close to half of GDP; these levels spend most of it, so that the budgets
    # start near balance (money a budget leaves unspent is not part of GDP) and the ratings, and
    # with them the civil approval, stay where a nation at peace keeps them.
    socials = {101: [2.0, 2.0, 1.8, 1.6, 1.8, 1.8, 1.6, 1.8], 102: [1.6, 1.8, 1.6, 1.3, 1.4, 2.0, 1.4, 1.6],
               103: [1.8, 2.0, 1.6, 1.4, 1.6, 1.6, 1.6, 1.6], 104: [2.0, 2.0, 2.0, 1.8, 2.0, 1.8, 1.8, 2.0],
               105: [1.4, 1.6, 1.4, 1.1, 1.3, 1.8, 1.3, 1.4], 106: [1.6, 1.6, 1.4, 1.4, 1.4, 1.6, 1.4, 1.4]}
    for rid, stocks in products.items():
        positional(f, "REGIONPRODUCTS", [(p, 0.0, 0.0, s) for p, s in sorted(stocks.items())], rid)
        positional(f, "REGIONSOCIALS", [(i, v) for i, v in enumerate(socials[rid])], rid)
        # The people's faiths: shares of the word list "religions", a few a nation.
        faiths = {101: [(0, 0.55), (3, 0.3), (11, 0.15)], 102: [(1, 0.6), (4, 0.25), (11, 0.15)],
                  103: [(2, 0.5), (0, 0.3), (3, 0.2)], 104: [(5, 0.7), (6, 0.2), (11, 0.1)],
                  105: [(7, 0.65), (8, 0.35)], 106: [(9, 0.5), (10, 0.4), (11, 0.1)]}[rid]
        positional(f, "REGIONRELIGIONS", faiths, rid)
    f.blank()
    f.comment("Relations at the start (other region, treaty type, three relation values). Type 0\n"
              "sets the relation values only; type 1 is an alliance; -1 is a war (Velmora and Quessaly\n"
              "dispute the southern marches from the first day). Quessaly and Ostrel, close in outlook,\n"
              "are warm enough friends to offer each other treaties; Drunmark and Quessaly bear each\n"
              "other old grudges.")
    relations = {
        101: [(103, -1, -0.4, -0.3, 0.3), (104, 1, 0.7, 0.5, 0.0), (102, 0, -0.3, -0.1, 0.2)],
        102: [(105, 1, 0.6, 0.4, 0.0), (101, 0, -0.3, -0.2, 0.3), (103, 0, -0.2, -0.1, 0.4)],
        103: [(101, -1, -0.4, -0.3, 0.3), (104, 0, 0.97, 0.9, 0.0), (102, 0, -0.2, -0.1, 0.4)],
        104: [(101, 1, 0.7, 0.5, 0.0), (105, 0, -0.2, 0.0, 0.1), (103, 0, 0.97, 0.9, 0.0)],
    }
    for rid, rels in relations.items():
        positional(f, "CVPREL", rels, rid)
    f.blank()
    f.comment("Technologies and unit designs that a region has from the start besides those its\n"
              "tech level gives it.")
    positional(f, "REGIONTECHS", [(4,), (12,)], 104)
    positional(f, "REGIONTECHS", [(11,)], 101)
    positional(f, "REGIONTECHS", [(8,)], 103)
    positional(f, "REGIONTECHS", [(9,)], 105)
    positional(f, "REGIONUNITDESIGNS", [(1002,)], 102)
    positional(f, "REGIONUNITDESIGNS", [(1104,)], 103)
    positional(f, "REGIONUNITDESIGNS", [(3001,), (4001,)], 105)


# Orders of battle: (class, x, y, count, start in reserve, name[, cost left]). Units at (0, 0) are
# placed at their region's least loaded base when the game starts (land units at the capital while
# no base is chosen); aircraft start at their region's air station. A row with a cost left is still
# in production at the base of its hex: below 1.0 the share of its full cost still to pay.
OOB = {
    101: [(1001, 18, 28, 2.0, 0, "1st Asterhold Rifles"), (1002, 20, 20, 1.0, 0, "Orrin Gate Mechanised"),
          (1102, 18, 28, 1.0, 0, ""), (1104, 18, 28, 1.0, 0, ""), (2101, 20, 20, 1.0, 1, "Heron Wing"),
          (1105, 0, 0, 1.0, 1, ""), (1101, 18, 28, 1.0, 0, "", 0.9)],
    102: [(1001, 30, 12, 2.0, 0, "Brannoch Guards"), (1101, 22, 14, 1.0, 0, "Black Harl Regiment"),
          (1102, 30, 12, 1.0, 0, ""), (2101, 30, 12, 1.0, 1, ""), (2102, 30, 12, 1.0, 1, "Iron Kites"),
          (2101, 30, 12, 1.0, 0, "", 0.95)],
    103: [(1001, 28, 46, 2.0, 0, "Tirn Ammar Volunteers"), (1001, 36, 42, 1.0, 0, ""),
          (1104, 28, 46, 1.0, 0, ""), (2001, 28, 46, 1.0, 1, ""), (2001, 28, 46, 1.0, 0, "", 0.9)],
    104: [(1001, 58, 26, 1.0, 0, "Marrowport Fusiliers"), (1103, 70, 22, 1.0, 0, "Keeve Sappers"),
          (3001, 58, 26, 2.0, 0, ""), (3002, 58, 26, 1.0, 0, "Tide Warden"), (4001, 58, 26, 1.0, 0, ""),
          (3003, 58, 26, 1.0, 0, "Gull Reach"), (3004, 58, 26, 1.0, 0, ""),
          (2103, 70, 22, 1.0, 1, ""), (5001, 70, 22, 4.0, 0, ""), (5001, 0, 0, 2.0, 1, "Sound battery stock"),
          (5001, 0, 0, 1.0, 0, "", 0.9), (3001, 58, 26, 1.0, 0, "", 0.6)],
    105: [(1001, 74, 46, 1.0, 0, "Windward Rifles"), (4001, 67, 48, 1.0, 0, "Grey Seal"),
          (3001, 67, 48, 1.0, 0, ""), (4001, 67, 48, 1.0, 0, "", 0.5)],
    106: [(1103, 83, 12, 1.0, 0, "Corvale Watch")],
}

# The border war: Drunmark and Velmora face each other across the Harl march from the first day,
# with army, air and naval units near the border and a Velmoran carrier with its fighter wing on
# the west coast. Kept in its own block (its rows join the orders of battle above).
WAR_OOB = {
    101: [(1001, 19, 18, 1.0, 0, "Border Rifles"), (1002, 20, 19, 1.0, 0, "Border Lancers"),
          (2101, 20, 20, 1.0, 0, "Marsh Harriers"), (3001, 10, 15, 1.0, 0, "Lusk Patrol"),
          (3003, 10, 15, 1.0, 0, "Asterhold"), (2105, 10, 15, 1.0, 0, "Asterhold Wing")],
    102: [(1001, 22, 15, 1.0, 0, "Harl Pikes"), (1101, 21, 16, 1.0, 0, "March Dragoons"),
          (2102, 22, 14, 1.0, 0, "Harl Kites"), (3001, 13, 13, 1.0, 0, "Brannoch Picket")],
}
for _rid, _rows in WAR_OOB.items():
    OOB[_rid] = OOB[_rid] + _rows

# Contact on the Harl march: a Velmoran armoured regiment holds the border hex next to the March
# Dragoons at (21, 16), so the engagement phase's search of the neighbouring hexes finds a foe
# within reach from the first day. Kept in its own block (its row joins the orders of battle).
CONTACT_OOB = {
    101: [(1101, 21, 17, 1.0, 0, "Harl Vanguard")],
}
for _rid, _rows in CONTACT_OOB.items():
    OOB[_rid] = OOB[_rid] + _rows

# A crowded muster in the border war: eight Drunmark companies packed onto the Harl road hex at
# (24, 14), one more than a hex holds, so the stack dispersal thins them out onto the neighbours.
# Kept in its own block (its rows join the orders of battle).
STACK_OOB = {
    102: [(1001, 24, 14, 1.0, 0, "Harl Muster %d" % (i + 1)) for i in range(8)],
}
for _rid, _rows in STACK_OOB.items():
    OOB[_rid] = OOB[_rid] + _rows

# A covert team in the border war: Drunmark's special operations team waits at its garrison base in
# Brannoch (its home base: the facility of its slot 0 there) for an operation order, which the
# computer players' planners give at contested towns; the runner's --mission option gives one by
# hand.
COVERT_OOB = {
    102: [(349, 30, 12, 1.0, 0, "Brannoch Listeners")],
}
for _rid, _rows in COVERT_OOB.items():
    OOB[_rid] = OOB[_rid] + _rows

# Pioneers at the capitals of Drunmark, Quessaly and Yarrowind: a facility is built only with
# engineers beside its site, and these are the ones the computer players' planners build with.
# Kept in its own block (its rows join the orders of battle).
PIONEER_OOB = {
    102: [(1103, 30, 12, 1.0, 0, "Brannoch Pioneers")],
    103: [(1103, 28, 46, 1.0, 0, "Tirn Ammar Pioneers")],
    105: [(1103, 74, 46, 1.0, 0, "Fennick Pioneers")],
}
for _rid, _rows in PIONEER_OOB.items():
    OOB[_rid] = OOB[_rid] + _rows

# A lorry column at Velmora's capital, beside the Asterhold Rifles: the player's own transport,
# which the rifles can board from the cargo and transport window. Kept in its own block (its row
# joins the orders of battle).
TRANSPORT_OOB = {
    101: [(1105, 18, 28, 1.0, 0, "Asterhold Lorries")],
}
for _rid, _rows in TRANSPORT_OOB.items():
    OOB[_rid] = OOB[_rid] + _rows

# Cruise missiles at sea in the border war: a Velmoran missile cruiser on the Lusk coast at (12, 14),
# beside Drunmark's picket frigate and nine hexes from the March Dragoons on the Harl march, and
# Velmora's stock of cruise missiles (class 5001, which ships may carry) in the reserve, from which
# its launchers and ships take their missiles.
# Once missiles are aboard, each carried missile waits out its readiness, searches from the
# cruiser's hex and launches at the best enemy within its flight range. Kept in its own block (its
# rows join the orders of battle).

CARRIED_MISSILE_OOB = {
    101: [(3004, 12, 14, 1.0, 0, "Lusk Sentinel"), (5001, 0, 0, 6.0, 1, "Lusk missile stock")],
}
for _rid, _rows in CARRIED_MISSILE_OOB.items():
    OOB[_rid] = OOB[_rid] + _rows


# A landing on the Ostrel coast: a company of Ostreline rifles starts the game six hexes off
# Marrowport on open water, so the start embarks it in a troop transport (class 20301) made for it
# there. The transport heads for its home port and the carried-unit update puts the company ashore
# on the first Ostreline coastal hex it can reach. Kept in its own block (its row joins the orders
# of battle).
LANDING_OOB = {
    104: [(1001, 52, 26, 1.0, 0, "Sound Landing Company")],
}
for _rid, _rows in LANDING_OOB.items():
    OOB[_rid] = OOB[_rid] + _rows


# Reserves and missile stocks of the computer regions, for the reserve and stock updates. Drunmark
# keeps reserve units at its garrison base in Brannoch (30, 12), among them raw ones (quality below
# one half) that the standing readiness rules call up on their day once they are replenished, and
# one company away from any base, in the city of Harl (22, 14); Ostrel keeps a frigate in reserve at
# its Marrowport dockyard and a second cruise missile stock, without orders, beside its coastal
# battery at Keeve (70, 22), which its automatic deploy order offers to the battery. A row's eighth
# column is the unit's quality. Kept in its own block (its rows join the orders of battle).
RESERVE_OOB = {
    102: [(1002, 30, 12, 1.0, 1, "Brannoch Reserve Lancers", 0.0, 0.4),
          (1101, 30, 12, 1.0, 1, "Brannoch Reserve Armour", 0.0, 0.45),
          (1001, 30, 12, 1.0, 1, "Brannoch Reserve Rifles"),
          (1001, 22, 14, 1.0, 1, "Harl Reserve Company", 0.0, 0.4)],
    104: [(3001, 58, 26, 1.0, 1, "Marrowport Reserve Squadron", 0.0, 0.4),
          (5001, 70, 22, 3.0, 1, "Keeve battery stock")],
}
for _rid, _rows in RESERVE_OOB.items():
    OOB[_rid] = OOB[_rid] + _rows
for _rid, _rows in LAUNCHER_STOCK_OOB.items():
    OOB[_rid] = OOB[_rid] + _rows
for _rid, _rows in FRONT_LAUNCHER_STOCK_OOB.items():
    OOB[_rid] = OOB[_rid] + _rows


def write_order_of_battle(f):
    f.comment("Orders of battle: one section per region (the section number is the owner's id).\n"
              "Columns: class, x, y, hex name, count, reserve, ordinal, name, fortification,\n"
              "quality, equipment, training days, strength (0: the class default), ordered size,\n"
              "cost left, facing.")
    for rid, units in OOB.items():
        rows = []
        for cid, x, y, count, reserve, name, *extra in units:
            cost_left = extra[0] if extra else 0.0
            quality = extra[1] if len(extra) > 1 else 0.6
            rows.append((cid, x, y, Raw(""), count, reserve, 0, name if name else Raw(""), 0, quality, 0.85, 0,
                         0.0, 0.0, cost_left, 0.0))
        positional(f, "OOB", rows, rid)


def facilities():
    """The facility list: (class, x, y, hex name, slot, owner id)."""
    out = []
    for r in REGIONS:
        cap_name, cx, cy = r["capital"]
        out.append((CITY_CLASS_BASE + 9, cx, cy, cap_name, 6, r["id"]))
        for i, (name, x, y) in enumerate(r["cities"]):
            out.append((CITY_CLASS_BASE + 5 - 2 * i, x, y, name, 6, r["id"]))
        out.append((21020, cx, cy, "", 0, r["id"]))
    add = [
        (21021, 20, 20, 1, 101), (21030, 18, 28, 1, 101), (21031, 18, 28, 2, 101), (21010, 12, 34, 0, 101),
        (21021, 30, 12, 1, 102), (21012, 38, 10, 0, 102), (21013, 22, 14, 0, 102), (21031, 30, 12, 2, 102),
        (21011, 36, 42, 0, 103), (21010, 22, 52, 0, 103), (21021, 28, 46, 1, 103), (21031, 28, 46, 2, 103),
        (21022, 41, 41, 0, 103),  # Quessaly's yard on the sound: the main continent's one port
        (21022, 58, 26, 1, 104), (21021, 70, 22, 0, 104), (21013, 58, 26, 2, 104), (21032, 70, 22, 1, 104),
        (21030, 58, 26, 3, 104), (21014, 58, 26, 4, 104), (21031, 58, 26, 5, 104),
        (21022, 67, 48, 0, 105), (21021, 74, 46, 1, 105), (21031, 74, 46, 2, 105),
        (21022, 83, 12, 1, 106),
    ]
    out += [(c, x, y, "", slot, rid) for c, x, y, slot, rid in add + BORDER_FACILITIES + DEPOT_FACILITIES + FRONT_LAUNCHER_FACILITIES]
    out += [(c, x, y, "", slot, 104) for c, x, y, slot in facilities_under_construction()]
    return out


# Facilities still being built when the game starts: (class, x, y, slot) -> (size built, size to
# reach, share of the cost left).
UNDER_CONSTRUCTION = {
    (21013, 70, 22, 2): (0.4, 1.0, 0.6),  # a power station beside the Keeve Sappers' camp
}


def facilities_under_construction():
    return [(c, x, y, slot) for c, x, y, slot in UNDER_CONSTRUCTION]


def write_facility_list():
    f = DataFile("MAPS/%s.OOF" % MAP_NAME)
    f.comment("Facilities of the Solvane map: cities (slot 6, with the hex's name), bases and\n"
              "industry. A facility belongs to the owner of its hex. The map editor rewrites this\n"
              "file (without these comments) when it saves the map.")
    rows = []
    for cid, x, y, hexname, slot, _rid in facilities():
        built, target, cost = UNDER_CONSTRUCTION.get((cid, x, y, slot), (1.0, 0.0, 0.0))
        rows.append((cid, x, y, hexname if hexname else Raw(""), 0.0, 0, 0, Raw(""), slot,
                     0.7, 1.0, 0, built, target, cost, 0.0, 0, 0, 0, 0))
    positional(f, "OOF", rows, 0)
    f.write()


def write_world(classes):
    f = DataFile("INI/%s.INI" % WORLD_FILE)
    f.comment("The fixed tables of the Solvane Reach: world market, continents, theatres, terrain,\n"
              "unit classes and their output, and the people of the six nations. Read once when\n"
              "the scenario loads (a saved game keeps these tables in its image).\n"
              "Written by tools/make_demo_data.py.")
    f.blank()
    f.comment("The world market. battstrdefault gives the default strength of each military class\n"
              "(kind 0..21): " + ", ".join("%d %s" % (i, k) for i, k in enumerate(KINDS[:11])) + ",\n"
              + ", ".join("%d %s" % (i + 11, k) for i, k in enumerate(KINDS[11:])) + ".")
    f.header("WMDATA")
    f.key("gdpcbase", 22000.0)
    # The world price index: the world's day raises it by a hundredth a year from about 1. Social
    # costs, facility costs and the world organisation's prices all scale with it.
    f.key("wmrelrate", 1.0)
    f.key("primerate", 0.04)
    f.key("socadj", 0.36)
    f.key("battstrdefault", *[float(x) for x in KIND_STRENGTH])
    # hexresmults: a hex's natural output at resource levels 0..3, then the most that the hex
    # yields at each level with its facilities' output (natural output included). The second four
    # leave room for the largest RAWPROD table below (120 a day) on any hex.
    f.key("hexresmults", 1.0, 1.2, 0.8, 1.5, 150.0, 200.0, 250.0, 300.0)
    f.key("socialdefaults", 0.4, 0.45, 0.3, 0.25, 0.2, 0.3, 0.15, 0.1)
    f.blank()
    market = [
        # base cost, full cost, node production, per person max, min, margin, urban, terrain,
        # inputs {product: share}. Node production scales every unit a region makes of the
        # product (hexes, cities and facilities alike), so a product with 0 here is never made:
        # the manufactured products 6..10 need it as much as the raw ones.
        #
        # The yearly demand per person (max x the wealth share + min, at prices near the base
        # cost) makes the goods the people buy worth about a fifth of GDP per head. Node
        # production is set so that the Reach as a whole makes about what it needs of every
        # product on the first day: each hex, city and facility of this small map stands for a
        # great deal of land and industry, and the few factories of products 6..10 for more still.
        (0, 80.0, 120.0, 137000.0, 8.4, 4.8, 1.15, 0.0, 1, {}),
        (1, 60.0, 95.0, 50500.0, 3.6, 1.2, 1.15, 0.0, 1, {}),
        (2, 30.0, 50.0, 71800.0, 4.8, 1.8, 1.1, 0.0, 1, {}),
        (3, 150.0, 220.0, 87800.0, 5.4, 0.6, 1.2, 0.0, 1, {}),
        (4, 55.0, 80.0, 134000.0, 4.2, 1.2, 1.15, 0.0, 1, {}),
        (5, 90.0, 140.0, 52200.0, 3.6, 0.6, 1.15, 0.0, 1, {}),
        (6, 260.0, 380.0, 2180000.0, 2.4, 0.6, 1.2, 0.2, 0, {4: 0.3, 5: 0.5}),
        (7, 45.0, 70.0, 1220000.0, 12.0, 6.0, 1.1, 0.5, 0, {3: 0.2, 4: 0.3}),
        (8, 180.0, 260.0, 7550000.0, 7.2, 3.0, 1.25, 1.0, 0, {1: 0.1, 6: 0.1, 7: 0.1}),
        (9, 420.0, 600.0, 2690000.0, 1.8, 0.3, 1.25, 0.6, 0, {6: 0.4, 7: 0.1}),
        (10, 350.0, 520.0, 557000.0, 1.2, 0.3, 1.3, 0.3, 0, {3: 0.1, 6: 0.3, 9: 0.1}),
    ]
    for p, base, full, node, pmax, pmin, margin, urban, terrain, inputs in market:
        f.comment("Product %d: %s." % (p, PRODUCTS[p]))
        f.header("WMPRODDATA", p)
        f.key("wmbasecost", base)
        f.key("wmfullcost", full)
        f.key("wmnodeproduction", node)
        f.key("wmprodperpersonmax", pmax)
        f.key("wmprodperpersonmin", pmin)
        f.key("wmmargin", margin)
        f.key("wmurbanproduction", urban)
        f.key("bwmterrain", terrain)
        f.key("producefrom", *[float(inputs.get(q, 0.0)) for q in range(12)])
    f.blank()
    f.comment("Continents (index, name, value).")
    positional(f, "CONTINENTS", [(i, n, v) for i, n, v in CONTINENTS])
    f.comment("Theatres (index, name, second name, first city class of its series, reference hex x,\n"
              "y). City classes come in three tiers of ten from the base: base + 10 x tier + 0..8 by\n"
              "population, + 9 the capital.")
    positional(f, "THEATRES", [(i, n, n2, base, hx, hy) for i, n, n2, base, (hx, hy), _ in THEATRES])
    f.blank()
    f.comment("Terrain types, one line each from type 0. Types 16 and above are high ground.\n"
              "Columns: name; six bytes; step minutes of the 16 movement classes (0 impassable):\n"
              "  %s;\n"
              "four defence factors; two values and the dig-in level; flags water, woodland,\n"
              "wetland, urban, lake, protected; atlas cell x, y, width, height; 32 drawing layers.\n"
              "  %s"
              % (", ".join("%d %s" % (v, k) for k, v in sorted(MOVE.items(), key=lambda kv: kv[1])),
                 "; ".join("%d %s" % (t[0], t[1]) for t in TERRAIN)))
    positional(f, "TERRAIN", [terrain_columns(t[0], t[1], *t[3:]) for t in TERRAIN])
    f.blank()
    f.comment("Unit classes: the class id, then 132 values (see UNIT_FIELDS in the script for the\n"
              "column names). Ids the rules name: 349 special operations, 352 garrison militia,\n"
              "353 partisans, 354 irregulars, 6001 field headquarters, 20301 troop transport,\n"
              "20305 landing craft, 21901 built-up district, 21903 road, 21904 railway,\n"
              "21002/21003/21004/21006 complexes, 21902 junction yard, and the city series\n"
              "%d..%d (three tiers of ten)." % (CITY_CLASS_BASE, CITY_CLASS_BASE + 29))
    positional(f, "UNITS", [[c.id] + c.columns() for c in classes],
               notes=["%d %s: %s" % (c.id, c.v["name"], c.description) for c in classes])
    f.blank()
    f.comment("Daily output of the producing facilities by product 0..11.")
    positional(f, "RAWPROD", [[cid] + [float(out.get(p, 0.0)) for p in range(12)]
                              for cid, out in sorted(all_rawprod().items())])
    f.blank()
    f.comment("People: id, region id, first and last name, title, office, flag word (bit 0 a woman), role\n"
              "(1 head of state), age, picture (GRAPHICS/PEOPLE/pic<id>.png; 20000 none), politics,\n"
              "three values, race, a value, cabinet trait, two values, cabinet seat mask, six words.")
    positional(f, "PEOPLE", [(pid, rid, first, last, title, office, int(pid in WOMEN), role, age, pid, politic,
                              0.5, 0.5, 0.5, race, 0, trait, 0.7, 0.5, Hex(seats),
                              Hex(0), Hex(0), Hex(0), Hex(0), Hex(0), Hex(0))
                             for pid, rid, first, last, title, office, role, age, politic, race, trait, seats in PEOPLE])
    f.write()


def write_data_set():
    f = DataFile("INI/%s.INI" % DATA_SET)
    f.comment("The data set of the Solvane map (inclfile: %s). The scenario reads it, and a saved\n"
              "game reads it again after loading to restore the texts and templates its image does\n"
              "not keep; so everything here may be read twice. Written by tools/make_demo_data.py."
              % DATA_SET)
    f.blank()
    f.comment("Sensors (index, range in map units -- 16 to a hex -- and strength): " +
              "; ".join("%d %s" % (i, n) for i, n, _, _ in SPOTTING) + ".")
    positional(f, "SPOTTING", [(i, rng, s) for i, _, rng, s in SPOTTING])
    f.blank()
    # A game image keeps no unit models: they are read again with the data set after a load.
    f.comment("Unit models: the picture number, the parts' subsets, flag bits (bit 7 of parts 0 to 3,\n"
              "then bits 6, 5, 4), kinds, second flag bits (the same order), meshes A and B, four\n"
              "texture names and the picture scale. Pictures: %s."
              % ", ".join("%d %s" % (m[0], m[1]) for m in MODELS))
    positional(f, "PICNUMS", picnums_rows())
    f.blank()
    f.comment("Technologies: index, category, year - 1900, news on completion, two prerequisites,\n"
              "two effect codes and values, days, cost, four factors, flags (tradeable, granted by\n"
              "tech level at the start, ...).")
    rows = []
    for idx, _name, _desc, cat, yr, pre, effects, days, cost, granted in TECHS:
        eff = list(effects) + [(0, 0.0)] * (2 - len(effects))
        mark_a, mark_b = TECH_MARKS.get(idx, (0, 0))
        rows.append((idx, cat, year(yr), 0, pre[0], pre[1], eff[0][0], eff[1][0],
                     float(eff[0][1]), float(eff[1][1]), float(days), float(cost),
                     1.0, 1.0, 0.0, 1, 1 if granted else 0, mark_a, 0, mark_b, 0, 1.0))
    positional(f, "TTR", rows)
    f.blank()
    positional(f, "ORDERS", [[i, n] + order_list_columns(i) + order_screen_columns(i) + [0] + bits32(a) + [0] + bits32(b) +
                             [0] + [0] * 4 + [0.0] * 4 for i, n, a, b in ORDERS])
    assert len({i for i, *_ in ORDERS}) == len(ORDERS), "an order row written twice"
    f.comment("Training programmes: index, fee per strength a day, days, branch mask, experience gain, skill gain.")
    positional(f, "TRAINING", [(i, fee, d, Hex(m), xp, sk) for i, _, _, fee, d, m, xp, sk in TRAINING])
    f.blank()
    f.comment("Treaty types: index, parent type, two bytes, weight.")
    positional(f, "RTREATIES", [(i, p, b1, b2, w) for i, _, _, p, b1, b2, w in TREATIES])
    f.comment("Treaties of the Concord and the questions it votes on.")
    positional(f, "WTREATIES", [(i, b1, b2, w) for i, _, _, b1, b2, w in W_TREATIES])
    positional(f, "WMVOTES", [(i,) for i, _, _ in VOTES])
    f.blank()
    f.comment("Cabinet priorities by group (%s): group, entry, weight, flagged, shift."
              % ", ".join("%d %s" % (i, g) for i, g in enumerate(CABINET_GROUPS)))
    positional(f, "CABPRIORITIES", [(g, e, w, fl, s) for g, e, w, fl, s, *_ in CAB_PRIORITIES])
    for group, rows in CAB_CONCERNS.items():
        positional(f, "CABCONCERNS", [(e, Hex(m)) for e, m in rows], group)
    f.blank()
    f.comment("News and e-mail templates: id, flags (1 e-mail, 2 news, 4 pop-up, 8 objective,\n"
              "16 briefing), category, schedule kind and value, reporter seat, map marker,\n"
              "priority, two option bits, a word, five values (the last the sound), four values,\n"
              "four values, the kinds of the four parameters, the text action, four responses.")
    rows = []
    for nid, flags, cat, seat, prio, kinds, *_ in NEWS:
        text_action, responses = NEWS_ACTIONS.get(nid, (1, [0, 0, 0, 0]))
        schedule, value = NEWS_SCHEDULES.get(nid, (0, 0))
        rows.append([nid, flags, cat, schedule, value, seat, 0, prio, 1 if flags & 0x4 else 0, 0, Hex(0),
                     0, 0, 0, 0, 1 if flags & 0x4 else 0, 0, 0, 0, 0, 0.0, 0.0, 0.0, 0.0]
                    + list(kinds) + [text_action] + responses)
    positional(f, "NEWSITEMS", rows)
    f.blank()
    write_ai_tables(f)
    f.blank()
    f.comment("The English texts of these tables and of the world's fixed tables.")
    f.raw('#include %s.CSV "" 1' % TEXT_FILE)
    f.write()


# The attack value (UNITS attack column) a missile needs against each target kind 0..3: ships,
# ground type 1, ground type 2 and, with area fire, ground type 0. Its weight is attribute 7 + column.
MISSILE_TARGET_ATTACK = [6, 1, 2, 0]


def write_ai_tables(f):
    f.comment("Computer players. BUILDSEQUENCE: three rows (levels) per branch -- land, air, sea --\n"
              "of 16 build steps: military class in bits 0..4, bits 5..7 favour speed, cost or\n"
              "firepower.")
    land = [[0, 0, 1, 0, 2, 0, 5, 0, 1, 3, 0, 6, 0, 2, 4, 0],
            [0x20, 1, 0, 2, 0, 1, 5, 0, 3, 1, 0, 6, 2, 0, 1, 4],
            [0x80 | 1, 1, 2, 0, 1, 5, 2, 1, 0, 3, 1, 2, 6, 1, 0, 4]]
    air = [[9, 9, 14, 9, 7, 9, 13, 9, 14, 9, 7, 9, 9, 13, 14, 9],
           [9, 10, 9, 7, 9, 13, 10, 9, 14, 9, 10, 7, 9, 13, 9, 10],
           [0x80 | 10, 9, 10, 11, 9, 10, 7, 13, 9, 10, 11, 9, 14, 10, 9, 7]]
    sea = [[15, 15, 19, 15, 20, 15, 19, 15, 15, 19, 15, 20, 15, 19, 15, 15],
           [15, 16, 19, 15, 16, 20, 19, 15, 16, 15, 19, 16, 20, 15, 19, 16],
           [0x80 | 16, 16, 19, 17, 16, 19, 15, 16, 17, 19, 16, 20, 16, 19, 17, 16]]
    positional(f, "BUILDSEQUENCE", [[Hex(w) for w in r] for r in land + air + sea])
    f.comment("UNITWEIGHTING: two rows per military class (kind 0..21): the weights of the 30 class\n"
              "attributes when the region favours its defence (first row) or attack (second row).")
    rows = []
    for kind in range(22):
        air_kind = kind in (7, 9, 10, 11, 12, 13, 14)
        sea_kind = kind >= 15 and kind <= 20
        for attack in (0, 1):
            w = [0.0] * 30
            w[1] = 0.5                            # sensor range
            w[4] = 0.3 if not air_kind else 0.1   # speed
            for n in range(7, 15):
                w[n] = 0.6 if attack else 0.3     # attack values
            for n in range(17, 21):
                w[n] = 0.3 if attack else 0.7     # defence values
            w[3] = 0.4 if (air_kind or sea_kind) else 0.1
            w[28] = 1.0                           # money cost
            w[29] = 0.5                           # build cost
            rows.append([round(x, 2) for x in w])
    positional(f, "UNITWEIGHTING", rows)
    f.comment("MISSILEWEIGHTING: two rows per missile target kind 0..3, as above.")
    rows = []
    for target in range(4):
        for attack in (0, 1):
            w = [0.0] * 30
            w[3] = 1.0 if attack else 0.6   # range
            w[4] = 0.3
            w[7 + MISSILE_TARGET_ATTACK[target]] = 1.0   # the attack value the target kind needs
            w[28] = 0.8
            w[29] = 0.4
            rows.append(w)
    positional(f, "MISSILEWEIGHTING", rows)
    f.comment("AIREQRESPONSE: one row per region event kind 0..15, eight entries of three numbers:\n"
              "flags (0x1 fast land units or maritime aircraft only, 0x2 distance alone decides),\n"
              "a second value the computer players do not read, and the unit kind that answers\n"
              "(-1: the entry is unused).")
    positional(f, "AIREQRESPONSE", [ai_response_row(kind) for kind in range(16)])
