// The three action tables of the event frame (click, change, double-click), the start-up check
// that no code has two bodies, and the report of the layouts' codes that no table handles.
#include <algorithm>
#include <cstdlib>
#include <set>

#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "platform/log.h"
#include "screens/actions/interface_actions.h"
#include "screens/actions/front_end_actions.h"
#include "screens/events/action_context.h"

namespace vt {

namespace {

// The table set that stands in front of the game's own, null when there is none. It is only
// borrowed: nothing here deletes what it points to.
ActionTables* g_tables = nullptr;

// The frame's one case of its own: 0x45A is clicked for the refresh it brings and nothing else.
void RefreshOnly(ActionContext&) {}

// 1114 in decimal, the form in which AppendClashes writes codes.
constexpr std::int32_t kRefreshOnlyAction = 0x45A;

// Adds nothing for a table without clashes, so a text still empty after all three tables means
// that they are sound. With 1114 refused in click and 5000 in change the text becomes "click:
// 1114; change: 5000".
void AppendClashes(const char* handler, const ActionTable& table, std::string& why) {
    if (table.Clashes().empty()) return;
    if (!why.empty()) why += "; ";
    why += handler;
    why += ":";
    for (std::int32_t code : table.Clashes()) {
        why += ' ';
        why += std::to_string(code);
    }
}

}  // namespace

// A null slot means a free code to Register and no body to Find. The vector keeps this size, so
// codes 0 to 2689 index it directly.
ActionTable::ActionTable() : bodies_(std::size_t(kActionCodeCount), nullptr) {}

// The first body of a code stays and a later one is refused. Callers may ignore the result, as
// RegisterFrameActions does, because the refused code is kept for ActionTablesAreSound.
bool ActionTable::Register(std::int32_t code, ActionBody body) {
    // The range tests must come before the lookup, which would otherwise read outside the vector.
    if (code < 0 || code >= kActionCodeCount || !body || bodies_[std::size_t(code)]) {
        clashes_.push_back(code);
        return false;
    }
    bodies_[std::size_t(code)] = body;
    ++bodyCount_;
    return true;
}

void RegisterFrameActions(ActionTables& tables) { tables.click.Register(kRefreshOnlyAction, RefreshOnly); }

// Run this once for a table set: a second run would register 0x45A again and record a clash.
void RegisterActionFamilies(ActionTables& tables) {
    // One line per action file, in code order.
    RegisterFrameActions(tables);
    RegisterLayoutActions(tables);
    RegisterDisplayOptionActions(tables);
    RegisterInterfaceValueActions(tables);
    RegisterUnitOrderSettingActions(tables);
    RegisterUnitSelectionActions(tables);
    RegisterCommandActions(tables);
    RegisterResearchPopupActions(tables);
    RegisterCabinetActions(tables);
    RegisterOptionsActions(tables);
    RegisterSavingActions(tables);
    RegisterClockCameraActions(tables);
    RegisterSpeedSwitchActions(tables);
    RegisterSettingsActions(tables);
    RegisterSwitchLinkActions(tables);
    RegisterQuitActions(tables);
    RegisterMenuActions(tables);
    RegisterLobbyActions(tables);
    RegisterNetworkLobbyActions(tables);
    RegisterSetupRuleActions(tables);
    RegisterCampaignActions(tables);
    RegisterNewsItemActions(tables);
    RegisterRegionPolicyActions(tables);
    RegisterWarTerritoryActions(tables);
    RegisterEconomyActions(tables);
    RegisterPolicyActions(tables);
    RegisterBudgetStepperActions(tables);
    RegisterProgrammeActions(tables);
    RegisterOfferEditorActions(tables);
    RegisterOfferEditingActions(tables);
    RegisterDiplomacyEditorActions(tables);
    RegisterRelationActions(tables);
    RegisterOfferMailChatActions(tables);
    RegisterInboxPanelActions(tables);
    RegisterUnitPopupActions(tables);
    RegisterUnitOrderActions(tables);
    RegisterUnitTransportActions(tables);
    RegisterBrushActions(tables);
    RegisterHexEditActions(tables);
    RegisterProductionFacilityActions(tables);
    RegisterFacilityComplexActions(tables);
    RegisterPlacementActions(tables);
    RegisterMapActionModeActions(tables);
    RegisterWindowActions(tables);
    RegisterMapMenuActions(tables);
    RegisterTheatrePlanActions(tables);
    RegisterUnitListActions(tables);
    RegisterMapMarkerActions(tables);
}

ActionTables& TheActionTables() {
    if (g_tables) return *g_tables;
    // Built on the first call that finds no set in front, and only once. The registering routines
    // must not call TheActionTables themselves, since that would re-enter this initialisation.
    static ActionTables* game = [] {
        auto* tables = new ActionTables;  // lives as long as the program
        RegisterActionFamilies(*tables);
        // Two bodies for one code is a fault of the program: it does not start with it.
        if (!ActionTablesAreSound(*tables, nullptr)) std::abort();
        return tables;
    }();
    return *game;
}

// Collects the clashes of all three handlers before deciding, so one log line names them all. The
// problem text is written only on failure and may be null.
bool ActionTablesAreSound(const ActionTables& tables, std::string* problem) {
    std::string why;
    AppendClashes("click", tables.click, why);
    AppendClashes("change", tables.change, why);
    AppendClashes("double-click", tables.doubleClick, why);
    if (why.empty()) return true;
    why = "action codes registered twice or outside the table: " + why;
    LogLine("%s", why.c_str());
    if (problem) *problem = why;
    return false;
}

// Scopes may nest, each restoring the set it found, so they must end in reverse order. The given
// tables must outlive the scope.
ScopedActionTables::ScopedActionTables(ActionTables& tables) : previous_(g_tables) { g_tables = &tables; }
ScopedActionTables::~ScopedActionTables() { g_tables = previous_; }

std::vector<std::int32_t> UnhandledLayoutActions(const ActionTables& tables, const std::vector<HapScreen*>& screens) {
    // The set gives the ascending order and drops repeats.
    std::set<std::int32_t> codes;
    auto note = [&](HapObject* object) {
        // Code 0 counts as no action. Find returns null for a code outside the table, so such
        // codes are reported as well.
        if (object->obAction != 0 && !tables.Handles(object->obAction)) codes.insert(object->obAction);
    };
    for (HapScreen* screen : screens)
        if (screen && screen->root) screen->root->ForEach(-1, 0, note);
    return {codes.begin(), codes.end()};
}

std::vector<std::int32_t> UnhandledLayoutActions(const ActionTables& tables) {
    std::vector<HapScreen*> screens;
    for (HapScreen* screen = LayoutRegistryHead(); screen; screen = screen->nextScreen) screens.push_back(screen);
    return UnhandledLayoutActions(tables, screens);
}

}  // namespace vt
