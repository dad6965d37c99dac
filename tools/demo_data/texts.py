"""The texts: the world's names, the local and interface texts, the variables and the credits.

Written by tools/make_demo_data.py, which runs every writer in turn."""

import os

from demo_layouts import game_screens
from demo_data.world_plan import DATA_SET, LANGUAGE, PRODUCTS, REGIONS, TEXT_FILE, THEATRES, TUTORIAL_WORLD
from demo_data.data_files import DataFile, Hex, ROOT, Raw, positional
from demo_data.unit_classes import KINDS
from demo_data.terrain import TERRAIN
from demo_data.tables import (
    CAB_PRIORITIES, EFFECTS, ORDERS, TECHS, TRAINING, TREATIES, VOTES, W_TREATIES, bits32,
)
from demo_data.news_events import NEWS, NEWS_BODY_VARIANTS


def write_world_texts(classes):
    f = DataFile("Localize/%s/%s.CSV" % (LANGUAGE, TEXT_FILE))
    f.comment("English texts of the Solvane Reach. The data set INI\\%s.INI includes this file from\n"
              "the language folder. Written by tools/make_demo_data.py." % DATA_SET)
    f.blank()
    # The four texts of a region id: its name as the screens show it, a longer name, its description
    # and the adjective a colony's name takes from its master.
    f.comment("Region texts: name, longer name, description, adjective of its colonies.")
    positional(f, "REGIONTEXT", [(r["id"], r["name"], r["alt"][0], r["about"], r["adjective"]) for r in REGIONS]
               + [(0, "Concord", "the Concord", "The assembly of the nations of the Reach.", "Many shores, one sea")])
    f.comment("Theatres: index, name, second name, ordering value.")
    positional(f, "THEATRESTEXT", [(i, n, n2, order) for i, n, n2, _, _, order in THEATRES])
    f.comment("Terrain names.")
    positional(f, "TERRAINTEXT", [(t[0], t[1]) for t in TERRAIN])
    f.comment("Unit class names (the same as in the UNITS lines; a translation replaces them here).")
    positional(f, "UNITSTEXT", [(c.id, c.v["name"]) for c in classes])
    f.comment("Technologies: index, name, description.")
    positional(f, "TTRTEXT", [(t[0], t[1], t[2]) for t in TECHS])
    f.comment("Orders: index, name.")
    positional(f, "ORDERSTEXT", [(i, n) for i, n, *_ in ORDERS])
    f.comment("Training programmes: index, name, description.")
    positional(f, "TRAININGTEXT", [(i, n, d) for i, n, d, *_ in TRAINING])
    f.comment("Treaties, Concord treaties and votes: index, name, description.")
    positional(f, "RTREATIESTEXT", [(i, n, d) for i, n, d, *_ in TREATIES])
    positional(f, "WTREATIESTEXT", [(i, n, d) for i, n, d, *_ in W_TREATIES])
    positional(f, "WMVOTESTEXT", [(i, n, d) for i, n, d in VOTES])
    f.comment("Cabinet priorities: group, entry, name, short name, description, complaint.")
    positional(f, "CABPRIORITIESTEXT", [(g, e, n, s, d, p) for g, e, _, _, _, n, s, d, p in CAB_PRIORITIES])
    f.comment("News texts: id, title, short format, three body formats, four response labels.\n"
              "Each %s receives one parameter of the item in order.")
    rows = []
    for nid, _fl, _c, _s, _p, _k, title, short, body, labels in NEWS:
        second, third = NEWS_BODY_VARIANTS.get(nid, ("", ""))
        rows.append([nid, title, short, body, second or Raw(""), third or Raw("")]
                    + [lb if lb else Raw("") for lb in labels])
    positional(f, "NEWSITEMSTEXT", rows)
    f.write()


def write_local_text():
    f = DataFile("Localize/%s/LocalText.CSV" % LANGUAGE)
    f.comment("Texts the game reads at the start of every game: the names of technology effects\n"
              "and the names shown for data files. Written by tools/make_demo_data.py.")
    f.blank()
    positional(f, "TECHEFFECTSTEXT", sorted(EFFECTS.items()))
    positional(f, "FILETEXT", [("Solvane", "The Solvane Reach (demo)"), ("DEFAULT", "Default settings")])
    f.write()


def _bits(*numbers):
    return sum(1 << n for n in numbers)


MAP_ANY_OWNER = _bits(20, 21, 22, 23)
# The map's pop-up menus: entry, menu, name, text shown (none for an entry with its own row
# layout, whose name is the layout's), flag word.
MAP_MENU = [
    (0, 1, "HEXTITLE", "This hex", MAP_ANY_OWNER | _bits(1)),
    (1, 1, "HEXINFO", "Hex details", MAP_ANY_OWNER),
    (2, 1, "OWNSTATE", "Open the state department", _bits(20)),
    (3, 1, "DIPLOMACY", "Diplomacy with the owner", _bits(21, 22, 23)),
    (4, 1, "MESSAGE", "Message the owner's player", _bits(21, 22, 23, 19)),
    (5, 1, "POPUPMENUMAP_RF", None, _bits(0, 24, 25, 26, 27)),
    (6, 1, "OWNUNITS", "Select our units here", _bits(28)),
    (7, 1, "ENEMYUNITS", "Enemy units in sight", _bits(31)),
    (8, 1, "SCORE", "Score of the nations", MAP_ANY_OWNER),
    (9, 1, "CAPITAL", "Back to our capital", MAP_ANY_OWNER),
    (16, 0, "MOVE", "Move here", MAP_ANY_OWNER),
    (17, 0, "ATTACKHEX", "Attack the hex", _bits(23, 18)),
    (18, 0, "ATTACKUNITS", "Attack the units in sight", _bits(31)),
    (19, 0, "BASE", "Base at our facility", _bits(24)),
    (20, 0, "SUPPORT", "Support the allied units", _bits(29)),
]

# The entries that fire an action code when chosen: name -> (action code, value). The state entry
# opens the state department, the score entry the score pop-up, the capital entry centres the map
# on the capital.
MAP_MENU_ACTIONS = {"OWNSTATE": (0x67B, 4), "SCORE": (0x56E, 0), "CAPITAL": (0x486, 0)}


def write_gui_texts():
    f = DataFile("Localize/%s/LocalText-GUI.CSV" % LANGUAGE)
    f.comment("GUI translations: the text in a layout and the text shown. English needs none but\n"
              "a few to prove the table. Written by tools/make_demo_data.py.")
    positional(f, "GUITRANS", [("OK", "OK"), ("Cancel", "Cancel"), ("Close", "Close")])
    f.blank()
    f.comment("Tutorials, played in the world of %s: each TUTORIAL section (numbered 1..29) lists the\n"
              "steps of one tutorial, each line a step: an ignored first field, thirteen values the\n"
              "tutorial screen reads, and last the step's row of TUTORIALTEXT. A tutorial's name is\n"
              "the title of its first step's text." % TUTORIAL_WORLD)
    for number, steps in TUTORIALS:
        positional(f, "TUTORIAL", [(0,) + (0,) * 13 + (text,) for text in steps], number)
    f.comment("Tutorial texts: row, title, text.")
    positional(f, "TUTORIALTEXT", [(i, title if title else Raw(""), text) for i, title, text in TUTORIAL_TEXTS])
    f.blank()
    f.comment("The map's pop-up menus: entry, name, menu (1 the hex menu POPUPMENUMAP, 0 the orders menu\n"
              "POPUPMENUMAPO), two values, a hex word, the 32 bits of the flag word, a byte. Flag bits:\n"
              "0 the row is a copy of the layout the name gives, 1 the row cannot be chosen, 18 owned hexes\n"
              "only, 19 only where a human leads the owner; 20..23 the owner is the player, an ally, a\n"
              "neutral, an enemy (an unowned hex needs all four); 24..27 the same with a facility at the\n"
              "hex's complex; 28..31 a unit of the player, an ally, a neutral, an enemy in sight.")
    positional(f, "MENUMAP", [(i, name, menu, *MAP_MENU_ACTIONS.get(name, (0, 0)), Hex(0), *bits32(flags), 0)
                              for i, menu, name, _, flags in MAP_MENU])
    f.comment("The names shown for the entries that use the menu's own row layout.")
    positional(f, "MENUMAPTEXT", [(i, shown) for i, _, _, shown, flags in MAP_MENU if shown])
    f.write()
    # The tutorial lobby reads the steps again from their own file whenever it lists them.
    f = DataFile("Tutorials/Tutorials.INI")
    f.comment("Tutorial steps, read again by the tutorial lobby: the TUTORIAL sections of\n"
              "Localize\\%s\\LocalText-GUI.CSV, whose TUTORIALTEXT rows they name.\n"
              "Written by tools/make_demo_data.py." % LANGUAGE)
    for number, steps in TUTORIALS:
        positional(f, "TUTORIAL", [(0,) + (0,) * 13 + (text,) for text in steps], number)
    f.write()


    f = DataFile("Localize/%s/Tipofday.CSV" % LANGUAGE)
    f.comment("Tips of the day: index, seven values; then the texts.")
    tips = [(0, "Supply lines", "Units far from a base run short of fuel and supplies; keep a road open behind them."),
            (1, "The Concord", "Members of the Concord of the Reach vote on sanctions and peacekeepers."),
            (2, "Cities grow", "A city's class follows its population; urban technologies raise it a tier.")]
    positional(f, "TIPOFDAY", [(i, 1, 0, 0, 0, 0, 0, 0) for i, _, _ in tips])
    positional(f, "TIPOFDAYTEXT", [(i, t, b) for i, t, b in tips])
    f.write()


# The tutorials (number, rows of TUTORIALTEXT of their steps) and their texts.
TUTORIALS = [(1, [0, 1, 2]), (2, [3, 4])]
TUTORIAL_TEXTS = [
    (0, "Finding your way", "Drag the map to look around the Reach; the wheel zooms. Your nation is outlined in gold."),
    (1, "", "Click a city to see what it makes and who lives there. The panel on the right follows your choice."),
    (2, "", "Time stands still until you choose a speed. Pick one in the top bar and watch the first day pass."),
    (3, "Running the treasury", "The budget screen shows what comes in and what goes out each day."),
    (4, "", "Raise a tax a little and watch approval: people pay, but they remember."),
]


# The word lists of Variables.INI.
MONTHS = ["January", "February", "March", "April", "May", "June", "July", "August", "September",
          "October", "November", "December"]
LOCAL_PHRASES = {
    0: "Player %d (%s) has left the game.",
    # The lines of diplomacy offers: their items, values, message and term.
    2: " (%s in arrears)", 10: "Technology: %s", 11: "Unit: %s", 12: "Design: %s",
    20: "Value offered %s, value asked %s", 21: "%s asks in return:", 22: "Message:",
    23: "Valid until %s.", 24: "Expired on %s.", 25: "%s offers:", 32: "Design %s",
    38: "Territory %s: %s square units in %s hexes",
    30: "Selection %d: %d square units in %d hexes",
    31: "%s %s", 35: "Game speed set to %s.", 36: "The game begins. Good luck!",
    37: "A data check from another player arrived incomplete and was not compared.",
    41: "No supplies aboard", 43: "No units", 45: "No cargo aboard", 51: "Nothing to show", 53: "No orders",
    57: "Region %d (%s) has been eliminated.", 63: "The other player runs a different version of the game.",
    64: "The other player's data differ: %s.", 79: "Unknown", 86: "(in government)",
    87: "Player %d (%s) left as the session ended.",
    89: "No report this time.", 93: "Region %d (%s) has surrendered.", 94: "Nothing selected",
    # The line above the quoted text of an e-mail being answered.
    18: "You wrote: ",
    # The nation's footing: at peace with every nation in play, or at war with one.
    15: "We are at peace.", 16: "We are at war.",
}
# 5 comes before the arrears of a trade line, 6 before an item offered for cancelling, 36 and 37
# after missiles carried by units and missiles held by launch facilities; 10 follows a department
# in the sender line of a minister's report, 16 stands for the recipients of a report of the
# player's own government.
LOCAL_WORDS = {5: "owed", 6: "Cancel", 10: "minister", 13: "No facilities", 15: "At peace",
               16: "Your government", 17: "None", 18: "All", 20: "no reach",
               21: "(none)", 24: "Re: ", 26: "%s at a glance", 31: "No games found", 36: "carried", 37: "in silos"}
# The design panels' statistics by stat id (34 words) and the capability icons' words (30).
MIL_STATS = ["Strength", "Personnel", "Speed", "Missile range", "Weight", "Sensor range", "Signature",
             "Initiative", "Attack on infantry", "Attack on armour", "Attack on artillery",
             "Attack on fighters", "Attack on bombers", "Attack on helicopters", "Attack on ships",
             "Attack on submarines", "Assault", "Defence against fire", "Defence against air attack",
             "Defence against bombardment", "Defence in assault", "Fuel", "Supplies", "Build time",
             "Cost", "Upkeep", "Range", "Warhead", "Cargo places", "Lift", "Readiness", "Experience",
             "Hosting", "Entrenchment"]
MIL_SPECS = ["Hunts submarines at range", "Special capability", "Refuels in the air", "Air tanker",
             "Immune to missiles", "Marks its passage", "Engineers", "Area fire", "Guided area fire",
             "Bombs a whole hex", "Spotter", "Escort", "Hovers", "Air base or carrier", "Hosts units",
             "Flies from carriers only", "Lands on carriers", "Night capable", "Moves along coasts",
             "Strikes from the sea", "Carries cargo", "Lends its passage", "Long-range missile",
             "Special missile", "Guided missile", "All-weather", "Stealthy", "Armoured", "Fast",
             "Heavy"]
# The titles of the region lists' column codes (the score pop-up's sort buttons), by code.
SCORE_COLUMNS = {
    1: "Name", 5: "Allies", 6: "Enemies", 7: "Allies (independent)", 8: "Dependants",
    10: "Day balance (lowest)", 11: "Day balance", 12: "Production", 13: "Demand",
    20: "Civilian approval", 21: "Military approval", 22: "Treasury", 23: "National debt",
    24: "GDP per person", 25: "Population", 26: "Technology", 27: "DEFCON", 28: "Enemy units destroyed",
    29: "Units lost", 30: "Military casualties", 31: "Territory gained", 32: "Armed forces",
    33: "Facilities today", 34: "Government", 35: "Land area", 36: "Relation", 37: "Concord member",
    38: "World standing", 39: "Subsidies", 40: "Influence share", 41: "Influence rank",
    42: "Influence score", 43: "Politics", 49: "Facilities", 50: "Score", 51: "World score",
    52: "Credit score", 53: "Technology score", 54: "Domestic score", 55: "Military score",
    56: "Grievance", 57: "At war", 58: "Tension", 59: "Allies in play", 60: "Wars in play",
    105: "Sphere", 106: "Master", 107: "Covert operations",
}
# The captions of the response buttons of news and e-mail items, by response number.
EMAIL_RESPONSES = {
    1: "Approve", 2: "Dismiss", 3: "Later", 5: "Diplomacy", 6: "Open the department", 7: "Show the region",
    8: "End the alliance", 9: "Negotiate", 11: "See to it", 12: "Accept the offer", 13: "Refuse the offer",
    14: "Reply", 15: "Keep for later", 18: "Agree", 29: "Go ahead", 30: "Never show again", 33: "Protest",
    35: "Cancel the treaty", 36: "Break off relations", 39: "Operations", 40: "Defence", 41: "Treasury",
    42: "Production", 43: "Research", 44: "Denounce", 49: "Show on the map", 50: "Show the unit",
    51: "Open talks", 55: "Warm relations", 56: "Cool relations", 57: "Accept and trust",
    58: "Acknowledge", 59: "Carry out",
}
# The victory conditions 0..14: the lobby offers the first four; 10 needs spheres of influence,
# 11, 13 and 14 the scenario's victory technology, hex and end date.
VICTORY_CONDITIONS = ["Hold the capital", "Conquest", "Score at the end date", "Survive", "World domination",
                      "Economic supremacy", "Diplomatic union", "Technological lead", "Concord leadership",
                      "Territorial gains", "Sphere of influence", "Research the victory technology",
                      "Highest world standing", "Hold the victory hex", "Last until the end date"]
# The hex inspector's words (16); entry 8 is the text of a hex or cargo list without units.
HEX_INSPECTOR_WORDS = {3: "No product", 8: "No units here"}
LOCAL_ADDITIONS = {0: "Logging is off.", 5: "Logging is on for this game."}


def padded(entries, count):
    last = max(entries)
    return [entries.get(i, Raw("")) for i in range(last + 1)][:count]


def write_variables():
    f = DataFile("Localize/%s/Variables.INI" % LANGUAGE)
    f.comment("English word lists (section LOCALIZE; this file starts in it). Each key takes its\n"
              "list of words in order; a list given short leaves the rest empty, so later issues\n"
              "fill the lists as the screens that use them are built.\n"
              "Written by tools/make_demo_data.py.")
    f.blank()
    lists = [
        ("departments", ["Land", "Production", "Research", "Treasury", "State", "Operations", "Defence",
                         "Units", "Missiles"]),
        ("socials", ["Health", "Education", "Infrastructure", "Environment", "Family support",
                     "Law enforcement", "Culture", "Social assistance"]),
        ("taxes", ["Low income tax", "Middle income tax", "High income tax", "Corporate tax",
                   "Sales tax", "Property tax", "Tariffs", "Fuel duty"]),
        ("politic", ["Left", "Centre", "Right"]),
        ("genders", ["Male", "Female"]),
        ("products", PRODUCTS + ["Bonds", "Money"]),
        ("productsl", [p.lower() for p in PRODUCTS] + ["bonds", "money"]),
        ("produnits", ["t", "m3", "t", "bbl", "t", "t", "t", "MWh", "crates", "units", "tons",
                       "bonds", "$"]),
        # The short unit words; entry 10 follows the supply line of a unit's cargo list.
        ("produnitss", ["t", "m3", "t", "bbl", "t", "t", "t", "MWh", "cr", "u", "t", "bd", "$"]),
        ("prodtabs", ["Grain", "Timber", "Stone", "Oil", "Coal", "Ore", "Alloys", "Power", "Goods",
                      "Machines", "Supplies", "Bonds", "Money"]),
        # The economy and treasury panels: captions of the social and tax lines, the production
        # lines, the product tabs in lower case, the market's buying and selling words, the supply
        # icons' words, and the defence panel's node and department headings.
        ("socialst", ["Health care", "Schools", "Roads and works", "Environment", "Families",
                      "Policing", "Culture", "Welfare"]),
        ("taxest", ["Low incomes", "Middle incomes", "High incomes", "Companies", "Sales", "Property",
                    "Tariffs", "Fuel"]),
        # The industry that makes product i (grain .. electricity).
        ("production", ["Farming", "Forestry", "Quarrying", "Oil wells", "Coal mining", "Ore mining",
                        "Smelting", "Power plants"]),
        ("prodtabsl", ["grain", "timber", "stone", "oil", "coal", "ore", "alloys", "power", "goods",
                       "machines", "supplies", "bonds", "money"]),
        # By a Tech's category byte (TECHS: 2 land, 3 air and space, 4 society, 5 sea, 6 industry).
        ("techcategoryu", ["GENERAL", "SCIENCE", "LAND", "AIR AND SPACE", "SOCIETY", "SEA", "INDUSTRY"]),
        ("prodimport", ["Scarce abroad", "Available abroad", "Plentiful abroad"]),
        ("prodexport", ["Hard to sell", "Sells", "Sells readily"]),
        ("proicons", ["No supply", "Short today", "Supplied", "Cheap abroad", "Very cheap abroad"]),
        ("defnodes", ["Land defence", "Air defence", "Sea defence"]),
        ("defdept", ["Army", "Air force", "Navy", "Missile forces"]),
        # Indexed by the movement filter: 0 for none, k + 1 for movement type k (submarines, 4, show no word).
        ("defdep", ["All forces", "Army", "Air force", "Navy"]),
        # The research budgets, by their number.
        ("resdept", ["Technology level", "Research projects", "Research centres"]),
        ("payfrequency", ["once", "daily", "weekly", "monthly", "yearly"]),
        # The operation-delay choices of the options page, in seconds (read as numbers).
        ("lobopt1206", ["0", "0.5", "1", "2"]),
        # The captions of the options and lobby pages: the volume channels; the same four delays
        # for the hover panels; the chat's names; the delay rows; the autosave choices.
        ("lobopt1231", ["Effects", "Music", "Voices"]),
        ("lobopt120606", ["At once", "Half second", "One second", "Two seconds"]),
        ("lobopt120035", ["Chat lines name the nation", "Chat lines name the player"]),
        ("lobopt1249", ["Tool-tips show after", "Hover panels show after", "Hover panels hide after"]),
        ("lobopt1825", ["Never", "Daily", "Weekly", "Fortnightly", "Monthly"]),
        ("chatopt", ["Chat", "Lines in the player's colour", "Chat lines"]),
        # A network game's clock: who may change the speed.
        ("setspeedcontrol", ["Network games", "Pause when the players fall out of step"]),
        # Words of the interface: the endings of the victory and defeat texts, and the display
        # page's note on the graphics card's settings.
        ("uitext", padded({8: " Your nation has prevailed.", 9: " The game is over for your nation.",
                           12: "The graphics card's settings take effect at the next start."}, 20)),
        ("weaptype", ["ballistic missiles", "rockets", "cruise missiles", "guided missiles"]),
        # The defence department's titles by branch (land, air, sea, missiles) and the sort marker's
        # tool-tips of the two panel list rows, by sort column.
        ("defdesigns", ["Land designs", "Aircraft designs", "Naval designs", "Missile designs"]),
        ("deffab", ["Land factories", "Airfields", "Shipyards", "Missile plants"]),
        ("defres", ["Land reserves", "Air reserves", "Naval reserves", "Missile stocks"]),
        ("qlineord", ["By name", "By strength", "By readiness", "By position", "By class", "By owner",
                      "By distance", "By orders"]),
        ("emailresponses", padded(EMAIL_RESPONSES, 60)),
        ("defcons", ["Peace", "Watch", "Alert", "Mobilised", "War"]),
        # The two spheres' names (the lower levels', then the upper ones'), and a level's name with
        # it (22 characters at most).
        ("cwalliance", ["Tide League", "Sound Pact"]),
        ("spherenames", ["In the %s", "Near the %s", "Unaligned", "Near the %s", "In the %s"]),
        ("milclass", KINDS),
        ("milclassshort", ["Infantry", "Armour", "Artillery", "Recce", "Engineers", "Air Defence", "Transport",
                           "Helo", "Missile", "Fighter", "Bomber", "Multirole", "Drone", "Patrol", "Airlift",
                           "Frigate", "Destroyer", "Cruiser", "Carrier", "Submarine", "Transport", "Special"]),
        ("milclassabbr", ["INF", "ARM", "ART", "REC", "ENG", "ADA", "LTR", "HEL", "MSL", "FTR", "BMB", "MRA",
                          "UAV", "MPA", "ATR", "FFG", "DDG", "CG", "CV", "SS", "STR", "SOF"]),
        ("numsuffix", ["th", "st", "nd", "rd", "th"]),
        ("milbranch", ["Army", "Air force", "Navy", "Submarines"]),
        ("govtype", ["None", "Republic", "Constitutional monarchy", "Federation", "Military council",
                     "One-party state", "Colony", "Defunct"]),
        ("diprel", ["Allied", "Friendly", "Neutral", "Hostile"]),
        ("gametypes", ["Scenario", "Campaign", "Sandbox", "Network game"]),
        ("gamespeed", ["Paused", "Slowest", "Slow", "Normal", "Fast", "Faster", "Fastest"]),
        ("gamediff", ["Very easy", "Easy", "Normal", "Hard", "Very hard"]),
        ("gameresource", ["Very scarce", "Scarce", "Normal", "Plentiful", "Very plentiful"]),
        ("offon", ["Off", "On"]),
        ("chatrel", ["All", "Allies", "Neutral", "Enemies", "Group", "Self"]),
        ("yesnocap", ["NO", "YES"]),
        ("religions", ["Old Faith", "Tideworship", "Way of the Hearth", "Free Thought", "Lantern Church",
                       "Harvest Rite", "Stone Circle", "Sea Kin", "Ember Creed", "Pilgrims of the Shore",
                       "Quiet Order", "None"]),
        ("slotinfo", ["Open", "Closed", "Computer", "Human", "Observer", "Ready"]),
        # A unit's status lines: entries 3, 21, 22 and 36 take one text, 37 one number; 23 to 35
        # are not used.
        ("unitorders", ["Destroyed", "Under construction", "Work on hold", "Ready in %s",
                        "Called up from the reserve", "Waiting to fill up", "In the reserve",
                        "Holding at all costs", "Exhausted by fighting", "Worn by fighting",
                        "Strained by fighting", "Returning to own bases", "Returning to base",
                        "Carried by sea", "Move held", "Attacking a unit", "Pressing the attack",
                        "Waiting to load", "On the ground", "Ready for cargo", "In air combat",
                        "Heading for %s", "Mission target: %s"] + [Raw("")] * 13 +
                       ["Training: %s", "%d days of training left"]),
        ("wmstatus", ["Outside the Concord", "Member of the Concord"]),
        ("wmvote", ["Against", "For"]),
        ("wmtrend", ["Falling", "Rising"]),
        # The hex box's weather (entries 8 on: the same over snow) and ground words.
        ("weather", ["Clear", "Cloudy", "Rain", "Storm", "", "", "", "", "Frost", "Snow clouds", "Snow",
                     "Blizzard", "", "", "", ""]),
        ("weatherground", ["Dry", "Mud", "Snow", ""]),
        ("monthsinyearl", MONTHS),
        ("monthsinyearsh", [m[:3] for m in MONTHS]),
        ("daynames", ["Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"]),
        ("timeparts", ["hour", "minute"]),
        ("datedays", ["day", "days"]),
        ("dateyears", ["year", "years"]),
        ("dayhalves", ["AM", "PM"]),
        ("polpartyleft", ["Party of the River", "Miners' Union", "Fishers' Brotherhood", "Tidewater Party",
                          "Workers' Front", "Green Shore"]),
        ("polpartycenter", ["Civic League", "Harvest Alliance", "Compact of the Sound", "Shipwrights' Guild",
                            "Centre Union", "Free Citizens"]),
        ("polpartyright", ["Crown Party", "Windward Council", "Oilmen's Circle", "National Front",
                           "Old Guard", "Order Party"]),
        ("polpartyother", ["Independents", "Pirate Coast League", "Lighthouse Keepers", "Reformers",
                           "Islanders' Voice", "Unaligned"]),
        ("expwords", ["by", "changes by", "per year", "at most", "at least", "", "", "", "", ""]),
        # The gauges' tips: the opinion words by level, the tip formats and the three tension words
        # (levels 1 to 3 read "airinit" entries 3 and 4 and "seainit" entry 0).
        ("wmopinion", ["hostile", "cold", "wary", "neutral", "warm", "friendly", "devoted"]),
        ("localrelate", ["%s is %s towards %s", "The people of %s are %s towards %s",
                         "%s holds a grievance of %s against %s", "Integrity of %s: %s",
                         "The world is %s towards %s", "Domestic subsidies of %s: %s", Raw(""),
                         "Tension between %s and %s: %s"]),
        # The order settings of a unit selection: entry 0 is the word of units whose settings differ.
        ("ordspeed", ["Mixed", "Slow", "Normal", "Fast", "Flank"]),
        ("ordinitiative", ["Mixed", "Hold fire", "Defensive", "Engage", "Aggressive"]),
        ("ordcontact", ["Mixed", "Avoid", "Report", "Pursue"]),
        ("ordlosstol", ["Mixed", "Break off early", "Accept some", "Accept heavy", "Fight to the end"]),
        # The order pop-up's route words (entry 0 for mixed settings), the map marker choices and the
        # state grid's tips (entry 0: no people to man a complex level; 4: the unit is still being
        # built; 5: the highest level is ordered).
        ("ordroute", ["Mixed", "Direct", "Roads", "Cover", "Coast"]),
        ("selmaxunits", ["Any number", "A few", "Some", "Many", "Every unit"]),
        ("selairsupport", ["No air support", "Some air support", "Full air support"]),
        ("hotspotreq", ["No request", "Watch", "Hold", "Reinforce", "Strike", "Evacuate", "Supply", "Patrol",
                        "Blockade", "Clear"]),
        ("butgrid", ["Not enough people in reserve to man this level", "Raise the level", "Lower the level",
                     "Release the garrison", "The unit is still being built", "The highest level is ordered",
                     "", "", "", "", "", "", "", "", "", "", "", "", "", ""]),
        # The initiative tool-tips read landinit, airinit and seainit as one run of 15 words (the
        # gauges' tension words above are entries 8, 9 and 10 of that run); landinit is below.
        ("airinit", ["Stay grounded", "Cover the base", "Escort", "calm", "strained"]),
        ("seainit", ["hostile", "Stay in port", "Coastal watch", "Open sea", "Strike"]),
        ("scorelistsort", padded(SCORE_COLUMNS, 128)),
        # The score pop-up's first four tabs, by their number.
        ("scorelisttitle", ["Overall", "Economy", "Military", "Land"]),
        ("localphrases", padded(LOCAL_PHRASES, 100)),
        ("hexspec", [HEX_INSPECTOR_WORDS.get(i, Raw("")) for i in range(16)]),
        # The cargo list of a unit that carries nothing and has no room for cargo (entry 1).
        ("emptyplatform", ["Empty", "Nothing aboard"]),
        ("localwords", padded(LOCAL_WORDS, 40)),
        ("localadditions", padded(LOCAL_ADDITIONS, 40)),
        # The front-end pages: threshold words, the scenario folders, game lengths and the setup's words.
        ("levelword", ["Few", "Some", "Many", "All", "None"]),
        # The theatre pages: the theatre priorities, the build panels' words for a hex without a
        # base, and the counter words (entry 6 stands for a count the preview does not show;
        # entry 5 names a region's master).
        ("thpriority", ["Quiet", "Secondary", "Important", "Main effort"]),
        ("focusdefname", ["No base builds these units", "No base of this kind", "No naval base", "No launch site"]),
        ("cwwords", ["Active", "Reserve", "Queued", "In production", "Total", "Master: %s", "Not in preview",
                     "Land", "Air", "Sea", "Missiles", "Theatre", "Area", "Forces", "Strength", "Losses",
                     "Gains", "Front", "Rear", "Unknown"]),
        # The satellite programme: the three types and the launch switch's tips.
        ("sattypes", ["Survey satellite", "Relay satellite", "Watch satellite"]),
        ("satgrids", ["Launch ordered", "No launch ordered"]),
        ("lobbyheader", SCENARIO_FOLDER_WORDS),
        ("gamelen", ["Open-ended", "6 months", "1 year", "18 months", "2 years", "3 years", "4 years", "5 years",
                     "6 years", "7 years", "8 years", "9 years", "10 years or more"]),
        ("gamevictory", VICTORY_CONDITIONS),
        ("setinitialfunds", ["Low", "Normal", "High", "Plentiful"]),
        ("hotrelations", ["Calm", "Normal", "Tense", "Volatile", "Explosive"]),
        # The e-mail and news items: the mail categories, an item's importance by priority step
        # (entries 1..4), a region's standing, the leader assessments and the payment choices of a
        # trade line (single, weekly, monthly, two-monthly, quarterly).
        ("omncat", ["All", "Home affairs", "Economy", "Research", "Diplomacy", "Military", "World", "Other"]),
        ("ordimportance", ["", "Routine", "Notable", "Urgent", "Critical"]),
        ("regionoverview", ["Outcast", "Respected", "Admired"]),
        ("leadass", ["Weak", "Uncertain", "Steady", "Strong", "Commanding"]),
        ("paydays", ["One payment", "7 payments", "30 payments", "60 payments", "90 payments"]),
        ("unitinit", ["Default", "Off", "Limited", "Normal", "Strong"]),
        # The state and defence panels' tips: a region's stance (own, allied, neutral, at war), its
        # relation level to the player, the land initiative and automation levels, the platform
        # types and the missile attack kinds.
        ("stance", ["Own", "Allied", "Neutral", "At war"]),
        # The cabinet and diplomacy panels: a minister's disposition, the regions a design is
        # offered in (entry 0 every region, 1..31 one region's letter, 32 several or none), the
        # battle zone and theatre words, the unit report's rows, and the predicted reply to an offer.
        ("cabinetdisposition", ["Loyal", "Reserved", "Restless", "Defiant"]),
        ("milregions", ["All regions"] + ["Region %s" % chr(64 + b) for b in range(1, 32)] + ["Several regions"]),
        ("selbzth", ["Area", "Theatre"]),
        ("hexmaprtug", ["Units", "Land units", "Air units", "Sea units", "Missiles", "Facilities", "Reserves",
                        "In production", "Damaged", "Moving", "Idle"]),
        ("tradeaccept", ["Will refuse", "Undecided", "Will accept"]),
        ("spherecolors", ["Deep blue", "Pale blue", "Grey", "Pale red", "Deep red"]),
        ("staterel", ["Hostile", "Cool", "Correct", "Cordial", "Close"]),
        ("landinit", ["Standing down", "Cautious", "Measured", "Bold", "Relentless"]),
        ("autobuild1", ["Manual", "Assisted", "Automatic"]),
        ("autobuild2", ["Ministers idle", "Ministers advise", "Ministers act"]),
        ("milplatformtype", ["Ground", "Air", "Surface", "Subsurface", "Space"]),
        ("missileattack", ["Ground targets", "Airfields", "Ports", "Cities", "Industry", "Ships at sea",
                           "Missile sites", "Any target"]),
        ("setadvfogofwar", ["Fog of war", "Fog of war in play"]),
        ("satres", ["Standard imagery", "High-resolution imagery"]),
        ("colordepth", ["16-bit colour", "32-bit colour"]),
        # The objectives window: an objective's state, its importance (entries 1..4 by the item's
        # priority in steps of 11) and the cabinet's first level of concern.
        ("objstatus", ["Open", "Achieved", "Failed", "Withdrawn"]),
        ("objtype", ["Objective", "Minor", "Useful", "Important", "Vital"]),
        ("cilevel", ["Calm", "Attentive", "Busy", "Pressed", "Strained", "Overwhelmed"]),
        # The tool-tips of the panels' button groups.
        # The views of the technology tree's lists (entries 1..3 the tips of its view choices).
        ("resinfo", [Raw(""), "List what the chosen technology and the chosen design need",
                     "List what the chosen technology leads to", "List neither"]),
        ("resinfounit", [Raw(""), "Statistics", "Costs", "Requirements"]),
        ("buildmilbranch", ["Build for the army", "Build for the air force", "Build for the navy",
                            "Build missiles"]),
        ("techcategory", ["General", "Science", "Land", "Air and space", "Society", "Sea", "Industry"]),
        # The research department: a Tech's status for the player (by the research item status),
        # a project's state (researched the last day, held, blocked, ready) and the public's
        # expected reception of a Tech (by its factors, worst first).
        ("techstatus", ["Not researched", "Listed", "Under research", "On hold", "Known", "Unfunded",
                        "Awaiting a prerequisite"]),
        ("resstate", ["Under research", "On hold", "Blocked by a prerequisite", "Ready to research"]),
        ("publicopinion", ["Outraged", "Uneasy", "Indifferent", "Pleased", "Enthusiastic"]),
        # A unit's short status (active, in reserve or aboard, building, standing down, active with
        # work held, building held, building on undeveloped land) and the mail reader's controls
        # (entry 7 stands for an item without a text).
        ("ugstatshort", ["Active", "Reserve", "Building", "Standing down", "Work held", "Building held",
                         "Building afield"]),
        ("emailcontrols", ["Reply", "Forward", "Delete", "Keep", "Previous", "Next", "Close", "(no text)"]),
        # The kinds of item an offer is composed of, by the offer editor's page (the kind buttons'
        # tips and each page's heading); 7 has no page.
        ("tradeitems", ["Money", "Goods", "Technologies", "Units", "Missiles", "Treaties", "Territory", "Zones",
                        "Designs", "Ties", "Services", "Aid", "Other"]),
        ("bzpriority", ["Low priority", "Normal priority", "High priority", "Top priority"]),
        ("bzfocus", ["Hold", "Defend", "Contest", "Take"]),
        ("thfocus", ["Defence", "Balance", "Offence", "All-out"]),
        ("thdipfocus", ["Ignore", "Reassure", "Court", "Bind"]),
        ("thespfocus", ["None", "Watch", "Infiltrate", "Subvert"]),
        # The unit class sheets and the unit panels: words by military class, movement class, unit
        # type, specialty and category; the statistics (by stat id) and capabilities (by icon)
        # of the design panels; the group names of each category; the unit panels' pictures.
        ("milclassu", [k.upper() for k in KINDS]),
        ("milmove", ["On foot", "Wheeled", "Tracked", "Hovercraft", "Mountain troops", "Amphibious",
                     "Ski troops", "Airborne", "Landing craft", "Rail-bound", "Ship", "Riverine",
                     "Fixed-wing", "Rotary-wing", "Coastal", "Road-bound"]),
        ("miltype", ["Infantry", "Armour", "Artillery", "Fighter", "Bomber", "Helicopter", "Surface ship",
                     "Submarine", "Facility", "Missile"]),
        ("milspecialty", ["Regular", "Airborne", "Marines", "Mountain", "Special forces"]),
        ("milbranchunit", ["Army unit", "Air force unit", "Navy unit", "Submarine unit"]),
        ("milbranchunitsh", ["Army", "Air", "Navy", "Sub"]),
        ("milstats", MIL_STATS),
        ("milspecs", MIL_SPECS),
        ("milplatformtypeu", ["GROUND", "AIR", "SURFACE", "SUBSURFACE", "SPACE"]),
        ("milselect", ["Select", "Infantry", "Armour", "Artillery", "Aircraft", "Helicopters", "Ships",
                       "Submarines", "Missiles"]),
        ("buyunits", ["Buy land units", "Buy aircraft", "Buy ships", "Buy missiles"]),
        ("unitstateicon", ["Carries units", "Carries cargo", "Carried", "Out of action"]),
        ("milgroups-army", ["Unassigned", "Brigade", "Division", "Corps", "Army"]),
        ("milgroups-airf", ["Unassigned", "Squadron", "Wing", "Group", "Air fleet"]),
        ("milgroups-navy", ["Unassigned", "Squadron", "Flotilla", "Task force", "Fleet"]),
        ("milgroups-sub", ["Unassigned", "Pack", "Flotilla", "Squadron", "Fleet"]),
        ("forcecontents", ["Land forces", "Air forces", "Naval forces", "Missile forces", "Mixed forces"]),
        ("unidept", ["Selection", "Active units", "Reserves", "Groups"]),
        ("opsdept", ["Markers", "Covert units", "Programmes", "Intelligence"]),
        ("complex", ["Rural depot", "Industrial estate", "Energy park", "Garrison compound"]),
        ("missiletravel", ["Carried to the target", "Long range", "Long reach", "Short range"]),
        ("mildesignfav", ["Favourite design", "Unmarked design", "Excluded design"]),
    ] + game_screens.localize_lists()
    for key, words in lists:
        f.key(key, *words)
    f.write()
    write_credits()


def write_credits():
    """The credits page's text (read whole; the last byte ends it)."""
    lines = ["Vantorel - The Solvane Reach", "",
             "Design, programming and the demo world: the Vantorel developers.",
             "Maps, words and pictures of the Reach were made for this game.",
             "", "Thank you for playing."]
    full = os.path.join(ROOT, "Localize/%s/Credits.txt" % LANGUAGE)
    with open(full, "w", newline="\r\n", encoding="ascii") as f:
        f.write("\n".join(lines) + "\n")



SCENARIO_FOLDER_WORDS = ["Veskar", "Zelq", "Palqui", "Yorb", "Custom"]
