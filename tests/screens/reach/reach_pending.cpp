// The reach report's lists (see reach_pending.h). A page helper who makes a code reachable takes
// it out of its line here; the report says which lines can go.
#include "screens/reach/reach_pending.h"

namespace vt::test::reach {

// Codes a player of the demo is not meant to reach, each with the reason.
const std::vector<LeftOut> kLeftOut{
    {"switch_link_actions.cpp", {0x975},
     "downloads the updater and closes the game: the demo is played offline, with nothing to update"},
    {"switch_link_actions.cpp", {0x8CF, 0x9D6, 0xA6F},
     "switches a developer's test flag: a player meets it only through the console's cheat commands"},
    {"switch_stack_codes.cpp", {2255, 2518, 2671},
     "shows a developer's test flag, which a player switches only through the console's cheat commands"},
    {"switch_stack_codes.cpp", {2268},
     "hides its object whatever the game's state: nothing a player could see or use is behind it"},
    {"switch_stack_codes.cpp", {2461},
     "marks the lobby of a sandbox game, which the demo does not have: in its scenario and campaign lobbies the "
     "mark would never change"},
    {"switch_stack_codes.cpp", {2543},
     "chooses between a layout for displays at least 1050 lines high and one for shorter displays: the demo's "
     "screens have one layout for every window size"},
    {"switch_stack_codes.cpp", {2681},
     "shows its object by whether a context number is in the running game's range (12 and above): no list of the "
     "demo numbers its entries so, and the object would never change whatever the player does"},
    {"interface_codes.cpp", {146},
     "sends a page about a foreign nation back to the State department while no foreign nation is chosen: the "
     "demo shows the chosen nation's pages inside the State department itself, so there is no such page "
     "elsewhere to send back"},
    {"interface_codes.cpp", {
        248, 252, 514, 583, 629, 657, 685, 715, 716, 717, 726, 856, 975, 1003, 1126, 1281, 1294, 1323, 1390,
        1391, 1394, 1419, 1454, 1455, 1504, 1536, 1538, 1548, 1549, 1569, 1574, 1609, 1617, 1620, 1679, 1688,
        1689, 1694, 1734, 1735, 1737, 1755, 1788, 1857, 1879, 1887, 1889, 1902, 1904, 2076, 2109, 2311, 2343,
        2472, 2507, 2589, 2590, 256},
     "hides its object whatever the game's state: nothing a player could see or use is behind it"},
    {"label_codes.cpp", {881, 882, 885, 951, 971, 983, 1395, 1396, 2186},
     "gives its object a fixed 0 or a fixed look whatever the game's state: no figure of the game is behind it"},
    {"budget_codes.cpp", {2217, 2292, 2455, 2564},
     "shows region figures that nothing in the game keeps: they would read 0 whatever the player does"},
    {"clock_camera_actions.cpp", {0x474},
     "runs the next turn of a game played in turns: every game of the demo runs in real time (the turn "
     "type comes only from a hand-edited options file)"},
    {"theatre_codes.cpp", {2686},
     "shows its object only while a unit counter that no rule of the game raises is above zero: it never shows"},
    {"cabinet_codes.cpp", {586},
     "hides its object whatever the game's state: nothing a player could see or use is behind it"},
    {"cabinet_actions.cpp", {0x24A},
     "switches a mark of the cabinet seat that only an object always hidden reads: nothing a player sees changes"},
    {"diplomacy_codes.cpp", {540, 541},
     "shows a count that nothing in the game keeps: it would read 0 for every nation at every moment"},
    {"diplomacy_codes.cpp", {542},
     "lights by a set of nations that nothing in the game fills: it would be off for every nation at every moment"},
    {"relation_codes.cpp", {2349},
     "lights by a set of nations that nothing in the game fills: it would be off for every nation at every moment"},
    {"relation_setting_codes.cpp", {2678},
     "lights by a nation's flags that nothing in the game sets: it would be off for every nation at every moment"},
    {"relation_codes.cpp", {2437},
     "greys its object by a nation's link and flags that nothing in the game sets: it would grey it always"},
    {"relation_actions.cpp", {0xA0A},
     "switches a mark on the trade line being composed that nothing in the game reads, on the table or after: "
     "nothing a player gives or gets changes"},
    {"relation_setting_codes.cpp", {2570},
     "lights by a mark of the trade line being composed that nothing in the game reads: a switch for it would "
     "change nothing"},
    {"relation_setting_codes.cpp", {2410, 2411, 2412},
     "blocks a control by marks toward a nation that only a scenario's own events set, and no scenario of the "
     "demo sets one: nothing would ever be blocked"},
    {"diplomacy_editor_actions.cpp", {0x7AB},
     "adds a double-clicked unit to the offer exactly as the offer's list of units already does with its own "
     "code: a second list of the same units would only repeat it"},
    {"interface_value_actions.cpp", {0x7AB},
     "remembers the unit chosen in a list of units to offer exactly as the offer's list of units already does "
     "with its own code: only a second list of the same units would carry it"},
    {"diplomacy_codes.cpp", {763, 764},
     "shows a chat line by a row id that no list of the game gives (the chat lists write their lines as plain "
     "text rows, the sender's name first): it would stay empty"},
    {"switch_link_actions.cpp", {0xA51, 0xA6E},
     "keeps a group's choice that nothing in the game reads: a player would see nothing change"},
    {"setup_objects.cpp", {2670},
     "starts a group on a kept choice that nothing in the game reads: a player would see nothing change"},
    {"saving_actions.cpp", {0x2CB},
     "clears a lobby choice that nothing in the lobby sets: it is cleared already whatever the player does"},
    {"lobby_codes.cpp", {1733},
     "captions the choices of weapons of mass destruction exactly as codes 1725 (the rules window) and 1729 (the "
     "network lobby's set-up page) already do: a third copy of the same choice would only repeat it"},
    {"region_status_codes.cpp", {876},
     "shows an entry of a table of counts that nothing in the game fills: it would read 0 whatever the player "
     "does"},
};

// By the file of the bodies, then the issue.
const std::vector<PendingCodes> kPendingCodes{
    {"menu_actions.cpp", 108, {
        0x3AC}},
    {"interface_codes.cpp", 108, {
        647}},
    {"diplomacy_codes.cpp", 106, {
        753, 754}},
    {"setup_tips.cpp", 108, {
        515, 647, 901}},
    {"setup_objects.cpp", 106, {
        96}},
    {"setup_objects.cpp", 108, {
        935, 1903, 2539}},
};

// Codes on an object that cannot serve them.
const std::vector<PendingPlacement> kPendingPlacements{
};

// The row and header layouts the code asks for by name that the demo data lacks.
const std::vector<PendingLayout> kPendingLayouts{
};

}  // namespace vt::test::reach
