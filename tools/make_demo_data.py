#!/usr/bin/env python3
"""Writes the demo world in data/: the Solvane Reach, a small invented archipelago.

The game reads the files this script writes (they are committed); nobody needs to run it. Run it
after changing the world here; it rewrites every file it owns and then checks them:

    tools/make_demo_data.py            # write data/ and check it
    tools/make_demo_data.py --check    # only check the files already in data/

The check parses the written files the way the game's sectioned reader does and verifies, for every
positional section, that each line holds exactly the section's leading values and columns, that
every value fits its column type, and that keyed sections use only known keys with no more values
than the key takes. It also checks the references between tables (classes, techs, spotting rows,
regions, news templates) and the ranges the record handlers enforce.

The world (also importable by other tools, such as the map generator, from WORLD and MAP_PLAN):

    The Solvane Reach: a western continent (Solvane Main) and an eastern chain of islands (the
    Ostrel Isles) across a sound. Six regions plus the world organisation:

    id    slot  name                  continent  theatre  capital
    0     0     Concord of the Reach  -          -        -             (world organisation)
    101   1     Velmora               1          1        Asterhold     (18, 28)
    102   2     Drunmark              1          1        Brannoch      (30, 12)
    103   3     Quessaly              1          1        Tirn Ammar    (28, 46)
    104   4     Ostrel                2          2        Marrowport    (58, 26)
    105   5     Yarrowind             2          2        Fennick Reach (74, 46)
    106   6     Skellan Isles         2          2        Corvale       (83, 12)   (colony of 104)

    Slots follow increasing region id, so the ids above get slots 1 to 6 in a new game.

The writers live in tools/demo_data/, one module per kind of file (the world plan, unit classes,
terrain, tables, news and events, the world's files, texts, hot keys and campaigns, the interface,
the map description, the check); the game screens' layouts in tools/demo_layouts/. This script
gathers their names, so `make_demo_data.WORLD` and the layout families' kit read as before.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # the generator leaves no cache files beside itself

from demo_data.world_plan import *  # noqa: E402,F401,F403
from demo_data.data_files import *  # noqa: E402,F401,F403
from demo_data.unit_classes import *  # noqa: E402,F401,F403
from demo_data.terrain import *  # noqa: E402,F401,F403
from demo_data.tables import *  # noqa: E402,F401,F403
from demo_data.news_events import *  # noqa: E402,F401,F403
from demo_data.schemas import *  # noqa: E402,F401,F403
from demo_data.hotkeys_campaigns import *  # noqa: E402,F401,F403
from demo_data.map_description import *  # noqa: E402,F401,F403
from demo_data.world_files import *  # noqa: E402,F401,F403
from demo_data.texts import *  # noqa: E402,F401,F403
from demo_data.interface_kit import *  # noqa: E402,F401,F403
from demo_data.front_end import *  # noqa: E402,F401,F403
from demo_data.interface_files import *  # noqa: E402,F401,F403
from demo_data.check import *  # noqa: E402,F401,F403
from demo_layouts import checks as layout_checks, code_pages, game_screens  # noqa: E402

# The game screens' layout families (tools/demo_layouts) build with this module's names as their kit.
game_screens.add_game_screens(sys.modules[__name__], LAYOUTS, [what for *_, what in HOTKEYS])
code_pages.add_code_pages(sys.modules[__name__], LAYOUTS)


def main(argv):
    # A layout description the files cannot hold stops the run before anything is written.
    try:
        layout_checks.check_layouts(LAYOUTS)
    except layout_checks.LayoutError as e:
        print("error:", e, file=sys.stderr)
        return 1
    classes = build_unit_classes()
    if "--check" not in argv:
        write_scenarios()
        write_map_editor_scenario()
        write_machine_settings()
        write_manual()
        write_overlay_options()
        write_world(classes)
        write_data_set()
        write_facility_list()
        write_map_description()
        write_world_texts(classes)
        write_local_text()
        write_gui_texts()
        write_variables()
        write_interface()
        write_hotkeys()
        write_campaigns()
        write_readme()
    errors = check_model(classes) + check_files() + check_load_order()
    for e in errors:
        print("error:", e, file=sys.stderr)
    if errors:
        return 1
    print("data/ checked: %d unit classes, %d terrain types, %d techs, %d people, %d regions"
          % (len(classes), len(TERRAIN), len(TECHS), len(PEOPLE), len(REGIONS)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
