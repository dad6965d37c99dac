// The action families of the interface's own codes: layouts and pop-up menus opened from a
// button, the map's display options, the departments and score pages, and the values that
// panels and later actions read back (the context slots and the interface state's words).
#pragma once

#include <cstdint>
#include <string>

namespace vt {

struct ActionTables;
struct Hex;
struct UnitClass;

// Layouts and pop-up menus opened, kept open or closed (layout_actions.cpp).
void RegisterLayoutActions(ActionTables& tables);
// Map display options, departments, score pages, panel values and the unit rename
// (display_option_actions.cpp).
void RegisterDisplayOptionActions(ActionTables& tables);
// Choices recorded into the context slot or the interface state's words
// (interface_value_actions.cpp).
void RegisterInterfaceValueActions(ActionTables& tables);
// War declared, the war footing, claimed hexes, colonies and the direct conquest, all as game
// commands; the capital of a region's master shown (war_territory_actions.cpp).
void RegisterWarTerritoryActions(ActionTables& tables);
// The automatic build's groups and levels, the state counters, the relation switches toward the
// selected region, a cabinet seat's flag and the government overturned (region_policy_actions.cpp).
void RegisterRegionPolicyActions(ActionTables& tables);
// A news or e-mail item's buttons: answer, send, show on the map, dismiss, keep, hide or pause on
// its kind, perform its response (news_item_actions.cpp).
void RegisterNewsItemActions(ActionTables& tables);
// The offer editor's removals, clearing and sending, a new e-mail, the chat line and its
// recipients, and the news filters reset (offer_mail_chat_actions.cpp).
void RegisterOfferMailChatActions(ActionTables& tables);
// The inbox on the side panels: paging, selecting, dismissing, an item's response, the show
// thresholds, the hint switches and the mail and hint panels (inbox_panel_actions.cpp).
void RegisterInboxPanelActions(ActionTables& tables);
// The trade, production and budget panels' settings and the money figures' period
// (economy_actions.cpp).
void RegisterEconomyActions(ActionTables& tables);
// The budget panels' plus and minus buttons and the cabinet seats' request boxes
// (budget_stepper_actions.cpp).
void RegisterBudgetStepperActions(ActionTables& tables);
// The budget sliders and preview, DEFCON, the advisers' levels, bonds and policies
// (policy_actions.cpp).
void RegisterPolicyActions(ActionTables& tables);
// Spending levels, price factors, research queued and chosen, facility programmes
// (programme_actions.cpp).
void RegisterProgrammeActions(ActionTables& tables);
// The selection's standing order settings and defaults, the group buttons, orders to a unit
// list's units, the order list's choice and the unit-class pop-up (unit_order_setting_actions.cpp).
void RegisterUnitOrderSettingActions(ActionTables& tables);
// The selection from unit list rows, its movement filter and the unit groups
// (unit_selection_actions.cpp).
void RegisterUnitSelectionActions(ActionTables& tables);
// The diplomacy offer editor's item pages, composed trade line and validity
// (offer_editor_actions.cpp).
void RegisterOfferEditorActions(ActionTables& tables);
// Region stepping, a half's flag, money balancing and region rows of the diplomacy screens
// (offer_editing_actions.cpp).
void RegisterOfferEditingActions(ActionTables& tables);
// The diplomacy pop-up, offer unit quantities, cash balancing and breaking every tie
// (diplomacy_editor_actions.cpp).
void RegisterDiplomacyEditorActions(ActionTables& tables);
// Relation switches and bytes, automatic acceptance and the composed line's schedule and flag
// (relation_actions.cpp).
void RegisterRelationActions(ActionTables& tables);
// Commands of war, DEFCON, the AI levels, research and the selection's escort switch
// (command_actions.cpp).
void RegisterCommandActions(ActionTables& tables);
// The research panel's prerequisite and hold clicks and the information pop-ups of list rows
// (research_popup_actions.cpp).
void RegisterResearchPopupActions(ActionTables& tables);
// Departments, sub-tabs and the cabinet seats' flags (cabinet_actions.cpp).
void RegisterCabinetActions(ActionTables& tables);
// Display settings, the unit scale, the autosave interval, the save location, two game-setup
// rules and interface words of the settings pop-ups and the lobby (settings_actions.cpp).
void RegisterSettingsActions(ActionTables& tables);
// Map overlays, unit symbols, sound, volumes, news levels, operation delays, the options file's
// name and the settings and player-settings dialogs (options_actions.cpp).
void RegisterOptionsActions(ActionTables& tables);
// Display switches, the map's marker layers, the unit scale slider, kept list choices, the web and
// manual links and the program update (switch_link_actions.cpp).
void RegisterSwitchLinkActions(ActionTables& tables);
// The remembered choice of the list of code 2641 (OnChange 0xA51 keeps its low byte) that the
// refresh shows.
std::uint8_t& ListChoiceF();

// The network lobby: host search, hosting, joining, names, slots, chat, readiness and the start
// (network_lobby_actions.cpp).
void RegisterNetworkLobbyActions(ActionTables& tables);
// The setup page's rule switches and values (setup_rule_actions.cpp).
void RegisterSetupRuleActions(ActionTables& tables);
// The campaign lobby, campaigns and their start years, scenario rows, the region by id, the
// tutorial folder's launch and the campaign rules (campaign_actions.cpp).
void RegisterCampaignActions(ActionTables& tables);
// The small windows and pop-ups: leaving, the chat line, the alert beside its button or in its
// box, the area and theatre plans, the e-mail tool-tip's delete, the panel's pin and the tutorial's
// steps (window_actions.cpp).
void RegisterWindowActions(ActionTables& tables);
// The map marker's settings, the map menu's entries, departments and sub-tabs, the tip's subject,
// the score, hot-key and technology pop-ups, a player's capital, pinning and closing a screen
// (map_menu_actions.cpp).
void RegisterMapMenuActions(ActionTables& tables);
// The theatre and area plans of a region, a theatre on the map, a marker's settings taken into the
// marker panel and a resource field cleared on the whole map (theatre_plan_actions.cpp).
void RegisterTheatrePlanActions(ActionTables& tables);

// Saving, loading and leaving a game, and the user's options (saving_actions.cpp).
void RegisterSavingActions(ActionTables& tables);
// The quick save: in a network game the save command, so that every machine saves at its minute;
// otherwise the game written at once as "SAVE-<scenario>-<seed + minute>"; the local chat lines
// tell the name, or that the save failed (with the refusal sound).
void QuickSave();
// QuickSave's name: the scenario part is always a plain file name (SaveNamePart).
std::string QuickSaveName();
// The save command CMD_SAVE_GAME (argument 0) posted for the local region.
void PostNetworkSave();
// The game saved under World::saveNameBuffer and the pop-up menus closed. An empty buffer does
// nothing; a name that is not a plain file name saves nothing and plays the refusal sound. The
// local chat lines tell the save, or its failure. True when the game was saved.
bool SaveUnderChosenName();
// The saved game `name` of the save folder launched; the game started says in the local chat
// lines which saved game it is (a failed launch tells the player itself). True when it started.
bool LaunchSavedGameAndTell(const std::string& name);
// The save name was typed: the file list's refresh, which reports its chosen row again, leaves it
// until the player picks another row or a save or load takes it.
void NoteTypedSaveName();
// The tip before `current` (the option nexttipofday:): current - 1, the first tip staying; a
// value that is no tip number is the first tip.
std::int32_t PreviousTipOfTheDay(std::int32_t current);

// The speed control, the escape menu, playing on after a victory and the option switches
// (speed_switch_actions.cpp).
void RegisterSpeedSwitchActions(ActionTables& tables);
// InterfaceState::stateWord's bit of a pause the player chose (kInterfaceResumeAfterLoad):
// Simulation::SetSpeed clears it for a level above 0, a load clears it.
inline constexpr std::uint32_t kInterfacePausedByPlayer = 0x80;
// The game paused (speed 0) and the pause marked as the player's.
void PauseByPlayer();

// The clock's buttons, the next turn and the map camera's zoom, tilt and jumps
// (clock_camera_actions.cpp).
void RegisterClockCameraActions(ActionTables& tables);
// Orders to single units, list rows and the selection; the map's target list; the unit-class
// pop-up (unit_order_actions.cpp).
void RegisterUnitOrderActions(ActionTables& tables);
// Unit options, list missions, the selection's orders and settings, the order choice, design
// marks and the unit-class and missile pop-ups of the unit lists (unit_popup_actions.cpp).
void RegisterUnitPopupActions(ActionTables& tables);
// One unit's flags, hold, disbanding and reserve call, transport missions of a list's rows, the
// command unit, and the map brought to a list's unit or hex (unit_transport_actions.cpp).
void RegisterUnitTransportActions(ActionTables& tables);
// Units and facilities ordered, facilities stood down, the capital moved, placement started, a
// hex's facility picked, the map centred and zoomed, the next marker's priority and the brush's
// link-slot byte (production_facility_actions.cpp).
void RegisterProductionFacilityActions(ActionTables& tables);
// A facility's reserve, hold, stand-down, activation, destination and one more placed; a
// complex's level; the facility summary's picks; the editor's link join (facility_complex_actions.cpp).
void RegisterFacilityComplexActions(ActionTables& tables);

// The map editor's tool panel: the brush's flag switches, terrain, resource field, class to place
// and picked unit (brush_actions.cpp).
void RegisterBrushActions(ActionTables& tables);
// The map editor's hex panel: the selected hex's bytes, name, population, links, facilities and
// units, and the theatres from the regions' home theatres (hex_edit_actions.cpp).
void RegisterHexEditActions(ActionTables& tables);
// The population the hex panel shows for a hex: in a running game (`running`) its stored
// population with its share of the owner's undistributed change, never below 0; otherwise the
// stored population.
double ShownHexPopulation(const Hex& hex, bool running);
// The placement of a class, road or rail started, a facility of the selected hex picked and the
// map moved to a list row's hex or unit class or to a region (placement_actions.cpp).
void RegisterPlacementActions(ActionTables& tables);
// The map action modes armed, chosen and cancelled; the capital moved, a facility held and the
// facility selection pop-up at the hex operand (map_action_mode_actions.cpp).
void RegisterMapActionModeActions(ActionTables& tables);

// The unit lists' orders, the selection's similar units and movement filter, and the tabbed
// department lists' rows (unit_list_actions.cpp).
void RegisterUnitListActions(ActionTables& tables);
// Map markers, home bases, the selected hex's complex, the jumps to the event hex and the
// theatres, and the editor brush's clearing switches (map_marker_actions.cpp).
void RegisterMapMarkerActions(ActionTables& tables);
// The kinds of a region's home bases (RegionState::homeBases) and the kind a base class hosts:
// land for anything that is no producing base.
inline constexpr std::uint32_t kHomeBaseLand = 0;
inline constexpr std::uint32_t kHomeBaseAir = 1;
inline constexpr std::uint32_t kHomeBaseNaval = 2;
inline constexpr std::uint32_t kHomeBaseMissile = 3;
std::uint32_t HomeBaseKindOfClass(const UnitClass& unitClass);

}  // namespace vt
