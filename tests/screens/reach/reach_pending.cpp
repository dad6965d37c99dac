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
    {"interface_codes.cpp", {
        248, 252, 514, 583, 629, 657, 685, 715, 716, 717, 726, 856, 975, 1003, 1126, 1281, 1294, 1323, 1390,
        1391, 1394, 1419, 1454, 1455, 1504, 1536, 1538, 1548, 1549, 1569, 1574, 1609, 1617, 1620, 1679, 1688,
        1689, 1694, 1734, 1735, 1737, 1755, 1788, 1857, 1879, 1887, 1889, 1902, 1904, 2076, 2109, 2311, 2343,
        2472, 2507, 2589, 2590},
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
    {"region_status_codes.cpp", {876},
     "shows an entry of a table of counts that nothing in the game fills: it would read 0 whatever the player "
     "does"},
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
};

// By the file of the bodies, then the issue.
const std::vector<PendingCodes> kPendingCodes{
    {"layout_actions.cpp", 108, {
        0x001, 0x00E, 0x02F, 0x09A, 0x09F, 0x56F, 0x572, 0x58B, 0x757, 0x87F}},
    {"layout_actions.cpp", 106, {
        0x208}},
    {"display_option_actions.cpp", 108, {
        0x067, 0x09F, 0x0AA, 0x0B1, 0x0BC, 0x0CA, 0x0D2}},
    {"display_option_actions.cpp", 106, {
        0x287}},
    {"interface_value_actions.cpp", 106, {
        0x130, 0x35B, 0x446, 0x463, 0x62C, 0x69B, 0x6F2, 0x7AB, 0x94E, 0x94F}},
    {"unit_order_setting_actions.cpp", 106, {
        0x446}},
    {"command_actions.cpp", 106, {
        0x0AF, 0x0D7, 0x0D8, 0x0D9}},
    {"research_popup_actions.cpp", 106, {
        0x235, 0x3D0}},
    {"cabinet_actions.cpp", 106, {
        0x2AF}},
    {"saving_actions.cpp", 108, {
        0x2CB}},
    {"speed_switch_actions.cpp", 108, {
        0x57C}},
    {"settings_actions.cpp", 108, {
        0x7E9, 0x81A}},
    {"switch_link_actions.cpp", 108, {
        0x90F, 0x9EB, 0xA51, 0xA52, 0xA6E}},
    {"quit_actions.cpp", 108, {
        0x026}},
    {"menu_actions.cpp", 108, {
        0x3AC}},
    {"campaign_actions.cpp", 108, {
        0x8B1, 0xA07}},
    {"programme_actions.cpp", 106, {
        0x969}},
    {"offer_editor_actions.cpp", 106, {
        0x463}},
    {"offer_editor_actions.cpp", 108, {
        0x46C, 0x4FB}},
    {"offer_editing_actions.cpp", 108, {
        0x5D3, 0x6D8}},
    {"diplomacy_editor_actions.cpp", 108, {
        0x7A1}},
    {"diplomacy_editor_actions.cpp", 106, {
        0x7AB}},
    {"relation_actions.cpp", 106, {
        0x9E7, 0xA0A}},
    {"inbox_panel_actions.cpp", 108, {
        0xA4F, 0xA54}},
    {"unit_popup_actions.cpp", 107, {
        0x6CB, 0x6CC, 0x6E5}},
    {"unit_popup_actions.cpp", 106, {
        0x69D, 0x6F2}},
    {"unit_order_actions.cpp", 107, {
        0x774}},
    {"unit_transport_actions.cpp", 107, {
        0xA48}},
    {"production_facility_actions.cpp", 106, {
        0x2B1}},
    {"placement_actions.cpp", 107, {
        0x056, 0x32B}},
    {"placement_actions.cpp", 108, {
        0x09F}},
    {"window_actions.cpp", 108, {
        0x83A, 0x83D, 0x87C}},
    {"unit_list_actions.cpp", 107, {
        0x26E, 0x32A, 0x32B, 0x32D, 0x330, 0x369, 0x656}},
    {"keep_codes.cpp", 108, {
        47, 170, 1515}},
    {"design_codes.cpp", 106, {
        69, 205}},
    {"design_codes.cpp", 107, {
        202, 211, 212, 213, 215, 216, 217, 222, 223}},
    {"interface_codes.cpp", 106, {
        56, 58, 99, 103}},
    {"interface_codes.cpp", 108, {
        146, 150, 208, 218, 219, 224, 256, 275, 291, 375, 442, 628, 647, 677, 1192, 1193, 1197, 1209, 1892,
        1893, 1894, 1897, 1932, 1979, 2136}},
    {"settings_codes.cpp", 108, {
        1074, 1606, 1791, 1808, 1809, 1936}},
    {"lobby_codes.cpp", 108, {
        1457, 1473, 1521, 1624, 1632, 1633, 1642, 1715, 1723, 1726, 1729, 1733, 1825, 1913}},
    {"label_codes.cpp", 106, {
        859}},
    {"relation_codes.cpp", 106, {
        2310}},
    {"department_page_codes.cpp", 106, {
        1403, 1424, 1426, 1544, 1546, 1571, 1581, 1607, 1824, 1848, 1849, 1911, 1923, 1935, 1964, 1965, 1967,
        1968, 1969, 2066, 2070, 2074, 2075, 2127}},
    {"panel_list_codes.cpp", 106, {
        2320, 2384, 2385, 2386, 2387, 2388, 2389, 2390, 2391, 2567, 2615, 2632, 2656}},
    {"panel_list_codes.cpp", 108, {
        2634}},
    {"switch_stack_codes.cpp", 108, {
        2268, 2274, 2319, 2457, 2460, 2461, 2491, 2492, 2513, 2514, 2515, 2516, 2517, 2536, 2540, 2543, 2568,
        2583, 2613, 2621, 2681}},
    {"editor_codes.cpp", 108, {
        110}},
    {"news_codes.cpp", 108, {
        2180, 2290, 2291}},
    {"department_list_codes.cpp", 106, {
        808, 821, 867, 877, 883, 1045, 1057, 1191}},
    {"department_list_codes.cpp", 107, {
        1298, 1299}},
    {"mail_item_codes.cpp", 108, {
        880}},
    {"state_panel_codes.cpp", 106, {
        1646, 1963}},
    {"relation_setting_codes.cpp", 106, {
        2334, 2410, 2411, 2412, 2419, 2535, 2570, 2571}},
    {"unit_order_codes.cpp", 107, {
        1026}},
    {"diplomacy_codes.cpp", 106, {
        432, 550, 590, 592, 594, 597, 620, 621, 622, 623, 624, 625, 659, 663, 664, 725, 728, 753, 754, 763,
        764, 773, 774, 2137}},
    {"offer_editor_codes.cpp", 108, {
        1123, 1132, 1291}},
    {"setup_tips.cpp", 106, {
        859}},
    {"setup_tips.cpp", 108, {
        515, 647, 680, 681, 687, 901, 2062, 2491}},
    {"setup_objects.cpp", 106, {
        6, 71, 96, 1424, 1581, 2070}},
    {"setup_objects.cpp", 108, {
        170, 735, 935, 1430, 1783, 1903, 2225, 2539, 2642, 2670}},
    {"setup_windows.cpp", 106, {
        99, 2567}},
    {"setup_windows.cpp", 108, {
        2634}},
};

// Codes on an object that cannot serve them.
const std::vector<PendingPlacement> kPendingPlacements{
};

// The row and header layouts the code asks for by name that the demo data lacks.
const std::vector<PendingLayout> kPendingLayouts{
};

}  // namespace vt::test::reach
