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
};

// By the file of the bodies, then the issue.
const std::vector<PendingCodes> kPendingCodes{
    {"action_tables.cpp", 108, {
        0x45A}},
    {"layout_actions.cpp", 108, {
        0x001, 0x00E, 0x02F, 0x09A, 0x09F, 0x466, 0x49E, 0x56F, 0x572, 0x58B, 0x757, 0x87F}},
    {"layout_actions.cpp", 106, {
        0x208}},
    {"display_option_actions.cpp", 108, {
        0x033, 0x067, 0x09F, 0x0AA, 0x0B1, 0x0BC, 0x0CA, 0x0D2, 0x0E1}},
    {"display_option_actions.cpp", 106, {
        0x287}},
    {"interface_value_actions.cpp", 106, {
        0x130, 0x25E, 0x25F, 0x260, 0x35B, 0x446, 0x448, 0x449, 0x44A, 0x462, 0x463, 0x4DE, 0x62C, 0x69B,
        0x69C, 0x69D, 0x6F2, 0x7AB, 0x94E, 0x94F}},
    {"unit_order_setting_actions.cpp", 106, {
        0x446}},
    {"command_actions.cpp", 106, {
        0x08B, 0x0A7, 0x0AF, 0x0D7, 0x0D8, 0x0D9}},
    {"research_popup_actions.cpp", 106, {
        0x235, 0x2E5, 0x3D0}},
    {"cabinet_actions.cpp", 106, {
        0x24A, 0x2A9, 0x2AF}},
    {"saving_actions.cpp", 108, {
        0x2CB}},
    {"clock_camera_actions.cpp", 108, {
        0x3BF, 0x474, 0x475, 0x4A1}},
    {"speed_switch_actions.cpp", 108, {
        0x57C, 0x6D4}},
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
    {"region_policy_actions.cpp", 106, {
        0x569, 0x587, 0x58A, 0x6D5}},
    {"policy_actions.cpp", 106, {
        0x418}},
    {"programme_actions.cpp", 106, {
        0x8DC, 0x933, 0x939, 0x93A, 0x969, 0xA61, 0xA62}},
    {"offer_editor_actions.cpp", 106, {
        0x448, 0x449, 0x44A, 0x462, 0x463, 0x4DE}},
    {"offer_editor_actions.cpp", 108, {
        0x46C, 0x4FB}},
    {"offer_editing_actions.cpp", 108, {
        0x5D3, 0x6D8}},
    {"diplomacy_editor_actions.cpp", 108, {
        0x76C, 0x7A1}},
    {"diplomacy_editor_actions.cpp", 106, {
        0x7AB}},
    {"relation_actions.cpp", 106, {
        0x9E7, 0xA0A}},
    {"offer_mail_chat_actions.cpp", 108, {
        0x255, 0x304, 0x349, 0x365}},
    {"inbox_panel_actions.cpp", 108, {
        0x99F, 0x9BB, 0xA08, 0xA4D, 0xA4F, 0xA54, 0xA58}},
    {"unit_popup_actions.cpp", 107, {
        0x6CB, 0x6CC, 0x6E5}},
    {"unit_popup_actions.cpp", 106, {
        0x69C, 0x69D, 0x6F2}},
    {"unit_order_actions.cpp", 107, {
        0x774}},
    {"unit_transport_actions.cpp", 107, {
        0xA48}},
    {"production_facility_actions.cpp", 106, {
        0x102, 0x135, 0x240, 0x257, 0x25A, 0x293, 0x297, 0x2B1, 0x2BA, 0x2D7, 0x328}},
    {"placement_actions.cpp", 107, {
        0x056, 0x32B}},
    {"placement_actions.cpp", 108, {
        0x09F}},
    {"window_actions.cpp", 108, {
        0x83A, 0x83D, 0x87C}},
    {"unit_list_actions.cpp", 107, {
        0x26E, 0x32A, 0x32B, 0x32D, 0x330, 0x369, 0x656}},
    {"keep_codes.cpp", 106, {
        0, 1}},
    {"keep_codes.cpp", 108, {
        47, 170, 1515}},
    {"design_codes.cpp", 106, {
        34, 69, 205, 206}},
    {"design_codes.cpp", 107, {
        202, 204, 211, 212, 213, 215, 216, 217, 222, 223}},
    {"interface_codes.cpp", 106, {
        51, 56, 58, 81, 83, 87, 91, 92, 93, 99, 103}},
    {"interface_codes.cpp", 108, {
        146, 150, 153, 208, 218, 219, 224, 225, 246, 250, 256, 258, 275, 291, 375, 442, 628, 647, 677, 1192,
        1193, 1197, 1209, 1892, 1893, 1894, 1897, 1932, 1979, 2136}},
    {"region_codes.cpp", 106, {
        106, 149, 168, 173, 281, 298}},
    {"settings_codes.cpp", 108, {
        1074, 1606, 1748, 1791, 1808, 1809, 1936}},
    {"lobby_codes.cpp", 108, {
        1457, 1473, 1521, 1624, 1632, 1633, 1642, 1715, 1723, 1726, 1729, 1733, 1825, 1913}},
    {"region_status_codes.cpp", 106, {
        876, 922, 1048}},
    {"product_codes.cpp", 106, {
        342, 355, 359, 373, 374, 376, 396, 879, 887, 1271}},
    {"treasury_codes.cpp", 106, {
        905, 921, 927}},
    {"label_codes.cpp", 106, {
        859, 881, 882, 885, 890, 891, 951, 971, 983, 991, 1395, 1396, 2186}},
    {"budget_codes.cpp", 106, {
        2217, 2260, 2292, 2329, 2330, 2345, 2346, 2347, 2355, 2357, 2358, 2361, 2362, 2372, 2409, 2426, 2430,
        2432, 2455, 2548, 2564}},
    {"relation_codes.cpp", 106, {
        2152, 2153, 2206, 2310, 2349, 2352, 2437, 2452, 2453, 2454, 2523, 2538, 2542, 2638}},
    {"theatre_codes.cpp", 106, {
        2151, 2236, 2237, 2238, 2239, 2240, 2241, 2339, 2520, 2562, 2573, 2652, 2686}},
    {"department_page_codes.cpp", 106, {
        1403, 1424, 1426, 1544, 1546, 1571, 1581, 1607, 1824, 1847, 1848, 1849, 1911, 1923, 1935, 1964, 1965,
        1967, 1968, 1969, 2066, 2070, 2074, 2075, 2084, 2127, 2128, 2614}},
    {"panel_list_codes.cpp", 106, {
        2160, 2228, 2320, 2384, 2385, 2386, 2387, 2388, 2389, 2390, 2391, 2567, 2615, 2632, 2656, 2675, 2679}},
    {"panel_list_codes.cpp", 108, {
        2634}},
    {"switch_stack_codes.cpp", 108, {
        2268, 2274, 2319, 2421, 2457, 2460, 2461, 2490, 2491, 2492, 2495, 2497, 2498, 2508, 2513, 2514, 2515,
        2516, 2517, 2536, 2540, 2543, 2568, 2583, 2613, 2618, 2619, 2621, 2648, 2649, 2681}},
    {"editor_codes.cpp", 108, {
        110}},
    {"editor_codes.cpp", 106, {
        23, 24, 57, 64, 72, 73, 74, 86, 88, 107}},
    {"news_codes.cpp", 108, {
        2154, 2180, 2198, 2290, 2291, 2463, 2545, 2549, 2553, 2576, 2580, 2606, 2620, 2635, 2637, 2645}},
    {"department_list_codes.cpp", 106, {
        808, 821, 867, 877, 883, 1045, 1057, 1191}},
    {"department_list_codes.cpp", 107, {
        1298, 1299}},
    {"research_codes.cpp", 106, {
        482}},
    {"tech_opinion_codes.cpp", 106, {
        2045}},
    {"tech_codes.cpp", 106, {
        2354, 2370, 2374, 2375, 2376, 2471}},
    {"mail_item_codes.cpp", 108, {
        820, 880, 1002, 1007, 1009, 1011, 1012, 1013, 1014, 1066, 1083, 1198, 1207, 1208}},
    {"state_panel_codes.cpp", 106, {
        1440, 1461, 1470, 1490, 1491, 1646, 1749, 1878, 1946, 1963, 1995, 1999, 2028, 2029, 2034, 2038, 2072,
        2080, 2085, 2086, 2091, 2093, 2098, 2107, 2112, 2114, 2115, 2116, 2119, 2143}},
    {"relation_setting_codes.cpp", 106, {
        2334, 2393, 2410, 2411, 2412, 2419, 2535, 2570, 2571, 2587, 2678}},
    {"context_hex_codes.cpp", 106, {
        857, 872, 958, 1223, 1224, 1226, 1297}},
    {"unit_order_codes.cpp", 107, {
        1026}},
    {"cabinet_codes.cpp", 106, {
        456, 457, 578, 579, 586, 718, 719}},
    {"diplomacy_codes.cpp", 106, {
        399, 406, 432, 454, 540, 541, 542, 543, 545, 546, 547, 548, 550, 590, 592, 594, 597, 616, 617, 618,
        619, 620, 621, 622, 623, 624, 625, 653, 659, 663, 664, 724, 725, 728, 753, 754, 763, 764, 770, 773,
        774, 785, 998, 2137}},
    {"offer_editor_codes.cpp", 108, {
        1096, 1097, 1098, 1122, 1123, 1124, 1125, 1128, 1132, 1138, 1246, 1273, 1275, 1276, 1277, 1280, 1291}},
    {"facility_page_codes.cpp", 106, {
        304, 305, 309, 311, 489, 499, 530, 531, 537, 566, 588, 589, 599, 602, 603, 604, 606, 607, 608, 648,
        649, 650, 651, 654, 698, 727, 736, 784}},
    {"setup_tips.cpp", 106, {
        606, 607, 608, 859}},
    {"setup_tips.cpp", 108, {
        225, 515, 647, 680, 681, 687, 901, 909, 2062, 2491}},
    {"setup_objects.cpp", 106, {
        6, 62, 63, 71, 79, 94, 96, 566, 1424, 1581, 2070, 2112, 2160}},
    {"setup_objects.cpp", 108, {
        170, 735, 935, 1430, 1783, 1903, 2154, 2225, 2539, 2618, 2642, 2670}},
    {"setup_windows.cpp", 106, {
        82, 89, 99, 2567}},
    {"setup_windows.cpp", 108, {
        1748, 2619, 2634}},
};

// Codes on an object that cannot serve them.
const std::vector<PendingPlacement> kPendingPlacements{
};

// The row and header layouts the code asks for by name that the demo data lacks.
const std::vector<PendingLayout> kPendingLayouts{
};

}  // namespace vt::test::reach
