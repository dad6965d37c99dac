// The walk over the demo's layouts from the program's roots, and the code families it is measured
// against.
#include "screens/reach/reach_walk.h"

#include <cstring>
#include <deque>
#include <sstream>

#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "screens/actions/front_end_actions.h"
#include "screens/actions/interface_actions.h"
#include "screens/controller/input.h"
#include "screens/display/display_refresh.h"
#include "screens/display/facility_code_support.h"
#include "screens/events/action_context.h"
#include "screens/setup/object_setup.h"
#include "world/interface_tables.h"
#include "world/world.h"

namespace vt::test::reach {

namespace {

using ActionRegistration = void (*)(ActionTables&);
using DisplayRegistration = void (*)(DisplayCodeTable&);
using SetupRegistration = void (*)(SetupCodeTable&);

// As RegisterActionFamilies calls them; CodeFamilies() fails the report when the game's tables
// hold a code no family here registers.
const std::pair<const char*, ActionRegistration> kActionFamilies[] = {
    {"action_tables.cpp", RegisterFrameActions},
    {"layout_actions.cpp", RegisterLayoutActions},
    {"display_option_actions.cpp", RegisterDisplayOptionActions},
    {"interface_value_actions.cpp", RegisterInterfaceValueActions},
    {"unit_order_setting_actions.cpp", RegisterUnitOrderSettingActions},
    {"unit_selection_actions.cpp", RegisterUnitSelectionActions},
    {"command_actions.cpp", RegisterCommandActions},
    {"research_popup_actions.cpp", RegisterResearchPopupActions},
    {"cabinet_actions.cpp", RegisterCabinetActions},
    {"options_actions.cpp", RegisterOptionsActions},
    {"saving_actions.cpp", RegisterSavingActions},
    {"clock_camera_actions.cpp", RegisterClockCameraActions},
    {"speed_switch_actions.cpp", RegisterSpeedSwitchActions},
    {"settings_actions.cpp", RegisterSettingsActions},
    {"switch_link_actions.cpp", RegisterSwitchLinkActions},
    {"quit_actions.cpp", RegisterQuitActions},
    {"menu_actions.cpp", RegisterMenuActions},
    {"lobby_actions.cpp", RegisterLobbyActions},
    {"network_lobby_actions.cpp", RegisterNetworkLobbyActions},
    {"setup_rule_actions.cpp", RegisterSetupRuleActions},
    {"campaign_actions.cpp", RegisterCampaignActions},
    {"news_item_actions.cpp", RegisterNewsItemActions},
    {"region_policy_actions.cpp", RegisterRegionPolicyActions},
    {"war_territory_actions.cpp", RegisterWarTerritoryActions},
    {"economy_actions.cpp", RegisterEconomyActions},
    {"policy_actions.cpp", RegisterPolicyActions},
    {"budget_stepper_actions.cpp", RegisterBudgetStepperActions},
    {"programme_actions.cpp", RegisterProgrammeActions},
    {"offer_editor_actions.cpp", RegisterOfferEditorActions},
    {"offer_editing_actions.cpp", RegisterOfferEditingActions},
    {"diplomacy_editor_actions.cpp", RegisterDiplomacyEditorActions},
    {"relation_actions.cpp", RegisterRelationActions},
    {"offer_mail_chat_actions.cpp", RegisterOfferMailChatActions},
    {"inbox_panel_actions.cpp", RegisterInboxPanelActions},
    {"unit_popup_actions.cpp", RegisterUnitPopupActions},
    {"unit_order_actions.cpp", RegisterUnitOrderActions},
    {"unit_transport_actions.cpp", RegisterUnitTransportActions},
    {"brush_actions.cpp", RegisterBrushActions},
    {"hex_edit_actions.cpp", RegisterHexEditActions},
    {"production_facility_actions.cpp", RegisterProductionFacilityActions},
    {"facility_complex_actions.cpp", RegisterFacilityComplexActions},
    {"placement_actions.cpp", RegisterPlacementActions},
    {"map_action_mode_actions.cpp", RegisterMapActionModeActions},
    {"window_actions.cpp", RegisterWindowActions},
    {"map_menu_actions.cpp", RegisterMapMenuActions},
    {"theatre_plan_actions.cpp", RegisterTheatrePlanActions},
    {"unit_list_actions.cpp", RegisterUnitListActions},
    {"map_marker_actions.cpp", RegisterMapMarkerActions},
};

// As RegisterDisplayFamilies calls them.
const std::pair<const char*, DisplayRegistration> kDisplayFamilies[] = {
    {"keep_codes.cpp", RegisterKeepCodes},
    {"design_codes.cpp", RegisterDesignCodes},
    {"interface_codes.cpp", RegisterInterfaceCodes},
    {"region_codes.cpp", RegisterRegionCodes},
    {"settings_codes.cpp", RegisterSettingsCodes},
    {"lobby_codes.cpp", RegisterLobbyCodes},
    {"unit_class_codes.cpp", RegisterUnitClassCodes},
    {"region_status_codes.cpp", RegisterRegionStatusCodes},
    {"selection_codes.cpp", RegisterSelectionCodes},
    {"product_codes.cpp", RegisterProductCodes},
    {"treasury_codes.cpp", RegisterTreasuryCodes},
    {"class_statistics_codes.cpp", RegisterClassStatisticsCodes},
    {"label_codes.cpp", RegisterLabelCodes},
    {"budget_codes.cpp", RegisterBudgetCodes},
    {"relation_codes.cpp", RegisterRelationCodes},
    {"hex_codes.cpp", RegisterHexCodes},
    {"theatre_codes.cpp", RegisterTheatreCodes},
    {"satellite_codes.cpp", RegisterSatelliteCodes},
    {"department_page_codes.cpp", RegisterDepartmentPageCodes},
    {"panel_list_codes.cpp", RegisterPanelListCodes},
    {"switch_stack_codes.cpp", RegisterSwitchAndStackCodes},
    {"editor_codes.cpp", RegisterEditorCodes},
    {"news_codes.cpp", RegisterNewsCodes},
    {"department_list_codes.cpp", RegisterDepartmentListCodes},
    {"research_codes.cpp", RegisterResearchCodes},
    {"tech_opinion_codes.cpp", RegisterTechOpinionCodes},
    {"tech_codes.cpp", RegisterTechCodes},
    {"mail_item_codes.cpp", RegisterMailItemCodes},
    {"state_panel_codes.cpp", RegisterStatePanelCodes},
    {"relation_setting_codes.cpp", RegisterRelationSettingCodes},
    {"context_hex_codes.cpp", RegisterContextHexCodes},
    {"unit_order_codes.cpp", RegisterUnitOrderCodes},
    {"unit_icon_codes.cpp", RegisterUnitIconCodes},
    {"cabinet_codes.cpp", RegisterCabinetCodes},
    {"diplomacy_codes.cpp", RegisterDiplomacyCodes},
    {"offer_editor_codes.cpp", RegisterOfferEditorCodes},
    {"facility_page_codes.cpp", RegisterFacilityPageCodes},
    {"facility_status_codes.cpp", RegisterFacilityStatusCodes},
};

// The families are registered in this order by CodeFamilies(), and the text of each pair becomes
// CodeFamily::file, the label the family is reported under.
const std::pair<const char*, SetupRegistration> kSetupFamilies[] = {
    {"setup_tips.cpp", RegisterSetupTipCodes},
    {"setup_objects.cpp", RegisterSetupObjectCodes},
    {"setup_windows.cpp", RegisterSetupWindowCodes},
};

// Finds a family's codes by probing rather than by listing: each number from 0 up to but not
// including count is looked up, and those the table answers for are kept. Any table whose Find
// gives something testable will do, which is how the display and the set-up tables share it.
// Counting upwards yields the ascending order CodeFamily::codes promises.
template <class Table>
std::vector<std::int32_t> CodesOf(const Table& table, std::int32_t count) {
    std::vector<std::int32_t> codes;
    for (std::int32_t code = 0; code < count; ++code)
        if (table.Find(code)) codes.push_back(code);
    return codes;
}

// The same probe for the action tables, which are asked through Handles because one ActionTables
// object answers for the whole set of them.
std::vector<std::int32_t> ActionCodesOf(const ActionTables& tables) {
    std::vector<std::int32_t> codes;
    for (std::int32_t code = 0; code < kActionCodeCount; ++code)
        if (tables.Handles(code)) codes.push_back(code);
    return codes;
}

// Cuts a table's name string at white space: "POP_UNIT POP_MIS POP_RES" gives three names, and
// runs of spaces give no empty ones. A null or blank text gives an empty list, so callers can loop
// over the result without a test.
std::vector<std::string> SplitNames(const char* text) {
    std::vector<std::string> names;
    // A stream cannot be built from a null pointer, hence the empty text in its place.
    std::istringstream in(text ? text : "");
    for (std::string name; in >> name;) names.push_back(name);
    return names;
}

// Writes a code as the action tables spell it, so 1180 becomes 0x49C. The prefix is written by
// hand because std::uppercase together with std::showbase would print 0X.
std::string Hex(std::int32_t code) {
    std::ostringstream s;
    s << "0x" << std::hex << std::uppercase << code;
    return s.str();
}

// The display code whose list box shows the map's pop-up menu entries.
constexpr std::int32_t kMapMenuListCode = 19;
// A map menu entry whose code is 0x624 would fire the entry again: the action refuses it.
constexpr std::int32_t kFireMapMenuEntry = 0x624;
// Bit 0 of an entry's flags: the row is a copy of the layout the entry names.
constexpr std::uint32_t kEntryOwnLayout = 0x1;
// The action of a drop-down opener: the general pop-up menu over the clicked object.
constexpr std::int32_t kOpenDropDown = 0x010;

// One walk over the layouts, breadth first. Open() records a layout and queues it, Drain() takes
// the queue apart object by object, and ReachAction() and ReachData() turn the codes found into
// further calls of Open(). Everything gathered goes into reach_, where the first way or carrier
// found for an entry is the one that stays.
class Walk {
public:
    // Turns the name tables into lookups by code. Each code holds a list of name strings, so a
    // code with several rows, or with rows in both the placed pages and the filler rows, keeps
    // them all instead of the last one only.
    explicit Walk(const std::map<std::string, HapScreen*>& all) : all_(all) {
        for (const NamedLayouts& n : kActionOpenedLayouts) actionOpens_[n.code].push_back(n.names);
        for (const NamedLayouts& n : kCodePlacedPages) dataOpens_[n.code].push_back(n.names);
        for (const NamedLayouts& n : kFillerRowLayouts) dataOpens_[n.code].push_back(n.names);
    }

    // Opens the roots and the markers, then alternates draining with the two ways that wait for a
    // condition, until neither adds anything. A marker layout is a prefix followed by digits alone
    // or by nothing: HUD_UNIT12 would be opened here, HUD_UNITX would not. The result is moved out
    // of the walk at the end, so a Walk serves for one run.
    Reach Run() {
        for (const Root& root : kRoots) Open(root.layout, root.way);
        // The map's markers: a layout per kind and zoom level, drawn over the hexes.
        for (const char* prefix : {"HUD_COMPLEX", "HUD_UNIT", "HUD_OMN", "HUD_BZ", "HUD_TH"})
            for (const auto& [name, screen] : all_)
                if (name.rfind(prefix, 0) == 0 &&
                    name.find_first_not_of("0123456789", std::strlen(prefix)) == std::string::npos)
                    Open(name, "the map's markers");
        // Each mode's hot keys and the map menu are followed once only. These flags bound the loop
        // below: a further round is asked for only when one of them is newly set.
        bool hotkeysDone[kHotkeyModes] = {};
        bool mapMenuDone = false;
        // Repeats because hot keys and menu entries can open layouts whose objects make another
        // mode or the map menu available in turn. For instance, an action that opens ME_MAIN lets
        // the second column's keys be pressed in the same round or the next, and what they open is
        // drained in the round after.
        for (bool more = true; more;) {
            Drain();
            // Cleared after draining, so that only a way followed in this round calls for another.
            more = false;
            // The hot keys of a mode are pressed once its screens show.
            static constexpr const char* kScreenOfColumn[kHotkeyModes] = {"GAM_ROOT", "ME_MAIN", "FRAME"};
            for (int column = 0; column < kHotkeyModes; ++column) {
                // Open() enters a layout in reach_.layouts at once, before it is drained, so keys
                // pressed for an earlier column can already satisfy this test for a later one.
                if (hotkeysDone[column] || !reach_.layouts.count(kScreenOfColumn[column])) continue;
                // Set even if the keys turn out to open nothing; the cost is one more pass over an
                // empty queue.
                hotkeysDone[column] = more = true;
                PressHotkeys(column);
            }
            // The entries can be chosen only where some reached object carries the list code that
            // shows them, so this waits for the code to turn up in the data.
            if (!mapMenuDone && reach_.data.count(kMapMenuListCode)) {
                mapMenuDone = more = true;
                ChooseMapMenuEntries();
            }
        }
        // Must come after the loop has settled, since until then a layout absent here might still
        // be opened. The names come out in the map's sorted order.
        for (const auto& [name, screen] : all_)
            if (!reach_.layouts.count(name)) reach_.notReached.push_back(name);
        // Independent of the walk's findings: it goes over all_ and adds only to reach_.misplaced.
        CheckPlacement();
        return std::move(reach_);
    }

private:
    // The single entry for layouts. A name seen before, found or missing, is left alone, so the
    // first way stays recorded. It only queues and never walks, so it can be called from inside a
    // ForEach without nesting one walk in another.
    void Open(const std::string& name, const std::string& way) {
        if (reach_.layouts.count(name) || reach_.missing.count(name)) return;
        const auto it = all_.find(name);
        // A layout that is in the data but has no root object has nothing to walk and is entered
        // as missing, just like an unknown name. Drain() relies on this when it uses root without
        // a test.
        if (it == all_.end() || !it->second->root) {
            reach_.missing[name] = way;
            return;
        }
        // Recorded before it is walked, which is what ends cycles: a layout that names itself, or
        // two that name each other, are queued once each.
        reach_.layouts[name] = way;
        queue_.push_back(it->second);
    }

    // Records the first carrier of an action and opens the layouts the action names itself. Code 0
    // stands for no action and is dropped. The emplace fails for a code already known, so its
    // layouts are opened only at the first meeting: 0x265 opens POP_UNIT, POP_MIS and POP_RES
    // once, however many buttons carry it.
    void ReachAction(std::int32_t code, const std::string& layout, const std::string& object) {
        if (code == 0 || !reach_.actions.emplace(code, Carrier{layout, object}).second) return;
        for (const char* names : actionOpens_[code])
            for (const std::string& name : SplitNames(names)) Open(name, "action " + Hex(code) + " on " + layout);
    }

    // Display code 0 is the code of every object that names none: the refresh runs its body (the
    // object keeps what it shows) for each of them, so any object reached carries it.
    void ReachData(std::int32_t code, const std::string& layout, const std::string& object) {
        // Unlike in ReachAction(), code 0 is let through here, for the reason given above. A
        // repeated code returns early, since its pages were opened with its first carrier.
        if (!reach_.data.emplace(code, Carrier{layout, object}).second) return;
        for (const char* names : dataOpens_[code])
            for (const std::string& name : SplitNames(names))
                Open(name, "display code " + std::to_string(code) + " on " + layout);
    }

    // Walks queued layouts until none is left, including those that the walk itself adds on the
    // way.
    void Drain() {
        while (!queue_.empty()) {
            HapScreen* screen = queue_.front();
            // Taken off before the objects are visited, because the callbacks below append to the
            // same queue.
            queue_.pop_front();
            const std::string layout = StrGet(screen->hapname);
            // An object is followed through its action, its display code, the layouts it names
            // and, for a list box, its header. As an example of the drop-down case, an opener with
            // action 0x010 and obData 0x45B is recorded under both numbers as actions, and the
            // second opens POP_SETTINGS.
            screen->root->ForEach(-1, 0, [&](HapObject* o) {
                const std::string object = StrGet(o->obName);
                ReachAction(o->obAction, layout, object);
                ReachData(o->obData, layout, object);
                // A drop-down opener's rows act as its data code: the general pop-up menu's list
                // takes the opener's obData as its action.
                if (o->obAction == kOpenDropDown && !StrEmpty(o->obUdefxp)) ReachAction(o->obData, layout, object);
                for (const std::string& name : LayoutNameList(StrGet(o->obUdefxp)))
                    Open(name, "named by " + layout + "/" + object);
                if (IsListBox(o) && !StrEmpty(o->listBox.headerhap))
                    Open(StrGet(o->listBox.headerhap), "the header of " + layout + "/" + object);
            });
        }
    }

    // Follows one mode's column of the hot key table over all modifiers. Key 0 is not read, and an
    // entry without an action is passed over together with its text.
    void PressHotkeys(int column) {
        const InterfaceTables& tables = TheWorld().interfaceTables;
        for (int modifier = 0; modifier < kHotkeyModifiers; ++modifier)
            for (int key = 1; key < kHotkeyKeys; ++key) {
                const HotkeyEntry& entry = tables.hotkeys[column][modifier][key];
                if (entry.action == 0) continue;
                // Names the key in hexadecimal, as in "hot key 0x70 of mode 0". No object carries
                // a hot key, so this text also stands in for the object in the carrier.
                const std::string way = "hot key " + Hex(key) + " of mode " + std::to_string(column);
                // The layouts of the entry's own text are opened before its action is followed, so
                // where the action names the same layout, the hot key is kept as the way.
                for (const std::string& name : LayoutNameList(StrGet(entry.text))) Open(name, way);
                ReachAction(entry.action, "(hot keys)", way);
            }
    }

    // Takes every row of the map menu as chosen. A row can count twice: its name is opened when
    // the flag says it is a layout, and its first value is followed as an action. Rows without an
    // action hold 0 there, which ReachAction() drops.
    void ChooseMapMenuEntries() {
        const InterfaceTables& tables = TheWorld().interfaceTables;
        for (int i = 0; i < kMenuMapRows; ++i) {
            const MenuMapEntry& entry = tables.menuMap[i];
            const std::string way = "map menu entry " + std::to_string(i);
            if (entry.flags & kEntryOwnLayout) Open(StrGet(entry.name), way);
            if (entry.values[0] != kFireMapMenuEntry) ReachAction(entry.values[0], "(map menu)", way);
        }
    }

    // A slider code that shows the setting of the slider code `posted` as that one does, with more
    // beside it (the tax rate with the rate as its tip).
    static bool ShowsTheSameSetting(std::int32_t code, std::int32_t posted) { return code == 913 && posted == 926; }

    // Every object of the data, reached or not: a list code on a list box, a slider code on a
    // slider, a value code on an object that shows text, and a slider's own code beside its action.
    void CheckPlacement() {
        // Sets, because each is looked up for every object of every layout.
        const std::set<std::int32_t> lists(kListCodes.begin(), kListCodes.end());
        const std::set<std::int32_t> sliders(kSliderCodes.begin(), kSliderCodes.end());
        const std::set<std::int32_t> texts(kTextCodes.begin(), kTextCodes.end());
        for (const auto& [layout, screen] : all_) {
            // BUILDERX is left out because it has commands of its own, which these lists do not
            // describe.
            if (!screen->root || layout == "BUILDERX") continue;
            screen->root->ForEach(-1, 0, [&](HapObject* o) {
                const std::int32_t code = o->obData;
                const std::int16_t type = o->Type();
                // Stays null while the object is in order. The tests form a chain, so an object is
                // reported at most once, with the first reason that applies.
                const char* why = nullptr;
                if (lists.count(code) && type != kHapTypeListBox) why = "fills a list, on no list box";
                else if (sliders.count(code) && type != kHapTypeSlideBar) why = "drives a slider, on no slider";
                else if (texts.count(code) && type != kHapTypeString && type != kHapTypeEdit &&
                         type != kHapTypeWordList)
                    why = "gives only a value, on an object that shows none";
                // A slider that posts what a slider code shows must show that code, or it shows
                // another figure than the one it changes.
                std::string wrongSlider;
                // Here the action's number is looked up among the display codes: a slider that
                // posts 926 is expected to show 926, and 913 is accepted in its place. With obData
                // 0 the same slider would be reported as "posts 0x39E but shows nothing, not 926".
                // Sliders whose action is not a slider code are not judged.
                if (!why && type == kHapTypeSlideBar && o->obAction != code && sliders.count(o->obAction) &&
                    !ShowsTheSameSetting(code, o->obAction)) {
                    wrongSlider = "posts " + Hex(o->obAction) + " but shows " +
                                  (code ? "code " + std::to_string(code) : std::string("nothing")) + ", not " +
                                  std::to_string(o->obAction);
                    // The pointer reaches into wrongSlider, which is therefore declared outside
                    // this block: it has to live until the text is copied into the Misplaced entry
                    // below.
                    why = wrongSlider.c_str();
                }
                if (why) reach_.misplaced.push_back({code, layout, StrGet(o->obName), why});
            });
        }
    }

    // Held by reference, so the caller's map and its screens must outlive the walk.
    const std::map<std::string, HapScreen*>& all_;
    // The pointers are those of the name tables, which last as long as the program; nothing is
    // copied or freed here.
    std::map<std::int32_t, std::vector<const char*>> actionOpens_, dataOpens_;
    // Taken from the front and filled at the back, so layouts are walked in the order they were
    // opened.
    std::deque<HapScreen*> queue_;
    Reach reach_;
};

}  // namespace

// The word the report prints for a kind. A new CodeKind needs a case here, or it prints as a
// question mark.
const char* KindName(CodeKind kind) {
    switch (kind) {
        case CodeKind::kAction: return "action";
        case CodeKind::kDisplay: return "display";
        case CodeKind::kSetup: return "set-up";
    }
    return "?";
}

// Registers each family alone to learn which codes are its own. The families come out grouped by
// kind, actions first, then display, then set-up, each group in the order of its table above.
std::vector<CodeFamily> CodeFamilies() {
    std::vector<CodeFamily> families;
    for (const auto& [file, reg] : kActionFamilies) {
        // A fresh table for every family: in a shared one, the codes of earlier families would be
        // counted again for each later one.
        ActionTables tables;
        reg(tables);
        families.push_back({file, CodeKind::kAction, ActionCodesOf(tables)});
    }
    for (const auto& [file, reg] : kDisplayFamilies) {
        DisplayCodeTable table;
        reg(table);
        families.push_back({file, CodeKind::kDisplay, CodesOf(table, kDisplayCodeCount)});
    }
    for (const auto& [file, reg] : kSetupFamilies) {
        SetupCodeTable table;
        reg(table);
        // Probed over the range of the display codes, because set-up codes are carried in the same
        // field of an object, obData.
        families.push_back({file, CodeKind::kSetup, CodesOf(table, kDisplayCodeCount)});
    }
    return families;
}

// The program's own roots and the map's pop-up menus.
const std::vector<Root> kRoots{
    {"FRAME", "the main menu"},
    {"GAM_ROOT", "the game screen"},
    {"CHAT", "the game screen's chat"},
    {"TITLEBAR", "the game screen's title bar"},
    {"TOOLTIP", "the tool-tips"},
    {"TOOLTIPMAP", "the map's tool-tips"},
    {"POPUPMENUMAP", "a right click on the map"},
    {"POPUPMENUMAPU", "a click on units of the map"},
    {"POPUPMENUMAPT", "an order that asks for its target on the map"},
    {"VICTORY", "the end of a game"},
    {"DLG_NOTICE", "a notice of the game"},
    {"POP_TIP", "the tip of the day at the game's start"},
    {"POP_VIC", "a game won or lost"},
    {"POP_CONQUER", "a conquest"},
    {"POP_ELECT", "a lost election"},
    {"POP_UNI", "a unification"},
};

// Read off src/screens/actions/: each action that opens a layout by a name of its own.
const std::vector<NamedLayouts> kActionOpenedLayouts{
    {0x010, "POPUPMENU"},
    {0x012, "POPUPMENUMAP"},
    {0x014, "POPUPMENUMAPB"},
    {0x015, "POPUPMENUMAPF"},
    {0x029, "POPUPMENUMAPH"},
    {0x061, "POP_DIP"},
    {0x18D, "POP_UNIT"},
    {0x217, "POP_UNIT"},
    {0x235, "POP_UNIT"},
    {0x243, "CAB3"},
    {0x265, "POP_UNIT POP_MIS POP_RES"},
    {0x2E5, "POP_BZ POP_TH"},
    {0x32F, "POP_DIP"},
    {0x3A6, "POP_UNIT"},
    {0x3A7, "POP_UNIT"},
    {0x3D0, "POP_UNIT"},
    {0x446, "POP_UNIT"},
    {0x45B, "POP_SETTINGS"},
    {0x49C, "GAMEFILE"},
    {0x49D, "GAMEFILE"},
    {0x4ED, "FRAME"},
    {0x4EE, "ME_MAIN TITLEBAR"},
    {0x56E, "POP_SCO"},
    {0x62D, "POP_UNIT"},
    {0x642, "FRAME LOB"},
    {0x645, "POP_TUT"},
    {0x646, "POP_TUT"},
    {0x664, "POP_UNIT"},
    {0x671, "POP_HOTKEY"},
    {0x69C, "POP_UNIT"},
    {0x69D, "POP_UNIT"},
    {0x6D8, "POP_DIP"},
    {0x6EA, "POP_RES"},
    {0x6F2, "POP_MIS"},
    {0x6F3, "POP_MIS"},
    {0x6FD, "LOB_SCN LOB_CAM LOB_MUL1"},
    {0x745, "POP_UNIT"},
    {0x76C, "POP_DIP"},
    {0x774, "POP_UNIT"},
    {0x78F, "POP_QUIT"},
    {0x79E, "POP_CHAT"},
    {0x7A1, "POP_DIP"},
    {0x83A, "ALERT"},
    {0x83D, "ALERT"},
    {0x87D, "POP_BZ POP_TH"},
    {0x88D, "MM_MEA"},
    {0x898, "LOB_CAM"},
    {0x98E, "POP_RES"},
    {0xA0F, "MM_ESP"},
    {0xA30, "SEL_FAC"},
};

// The Walk lives only for this call and the Reach returned holds its own strings, so the layouts
// may be released afterwards. The interface tables of TheWorld() have to be filled beforehand, or
// the hot keys and the map menu add nothing.
Reach WalkInterface(const std::map<std::string, HapScreen*>& layouts) { return Walk(layouts).Run(); }

}  // namespace vt::test::reach
