// The department tabs, their sub-tabs and the cabinet: the open department and sub-tab chosen, the
// cabinet view shown in the department panels' place, the department that fits the facility picked
// on the map, and the two flag words of the cabinet seat that advises the open department (its
// requests and its locks, changed through game commands) with the seat's panel flag, which only
// the interface reads.
#include <cstdint>

#include "gui/hap_object.h"
#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "regions/region.h"
#include "screens/actions/interface_actions.h"
#include "screens/actions/region_commands.h"
#include "screens/departments.h"
#include "screens/events/action_context.h"
#include "screens/events/event_services.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/map_actions.h"
#include "sim/game_command.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/lookups.h"
#include "world/record_heap.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::int32_t kSeatLockSound = 9;
constexpr std::int32_t kDepartmentSound = 21;
constexpr std::int32_t kSubTabSound = 22;

// A layout's department and sub-tab in one obUdef: department x 10 + sub-tab.
constexpr std::int32_t kDepartmentDigit = 10;

// The open department as an index: a value a layout stored outside 0..8 reads as department 0.
std::int32_t OpenDepartmentIndex() {
    const std::int32_t d = TheInterface().currentDepartment;
    return d >= 0 && d < InterfaceState::kDepartments ? d : 0;
}

// The cabinet seat that advises the open department (department 0 and 1 both seat 0).
std::int32_t AdvisingSeat() {
    if (OpenDepartmentIndex() == 0) return 0;
    return TheInterface().GetDepartmentCabinetSeat();
}

// A bit number from a layout or a list row: any number names bit (n mod 32).
std::uint32_t BitOf(std::int32_t n) { return 1u << (std::uint32_t(n) & 31u); }

// The seat's requests word with `bit` set, cleared or toggled, read from the local region's
// pending copy at the click: two clicks before the command executes build on each other.
enum class BitChange { kSet, kClear, kToggle };
void ChangeSeatRequests(std::int32_t n, BitChange change) {
    const Region* local = TheWorld().localRegion;
    if (!local) return;
    const std::int32_t seat = AdvisingSeat();
    const std::uint32_t bit = BitOf(n);
    std::uint32_t word = local->pendingState.cabinetSeats[seat].postRequests;
    switch (change) {
        case BitChange::kSet: word |= bit; break;
        case BitChange::kClear: word &= ~bit; break;
        case BitChange::kToggle: word ^= bit; break;
    }
    // The seat's concern bits (its second flag word).
    PostLocalCommand(CMD_SET_RECORD_FLAGS, {std::uint32_t(seat), word});
}

// 0x243: the cabinet view in the department panels' area, with no sub-tab pressed.
void ShowCabinetView(ActionContext&) {
    HapObject* root = TheGameUi().activeRoot;
    HapObject* area = nullptr;
    if (root) {
        if (HapObject* subTabs = root->FindByName("SUBDEPT", -1)) subTabs->ClearRadioGroup(1);
        area = root->FindByName("GAM_B3", -1);
    }
    TheEventServices().ShowLayout("CAB3", 0, area, kKeepCurrent, 0);
    TheInterface().titleSwitch = 1;  // the cabinet view is open
}

// 0x245 / 0x246: the request of the first context value asked for or withdrawn.
void RequestConcern(ActionContext& c) {
    if (c.context0 > 0) ChangeSeatRequests(c.context0, BitChange::kSet);
}
void WithdrawConcern(ActionContext& c) {
    if (c.context0 > 0) ChangeSeatRequests(c.context0, BitChange::kClear);
}

// 0x284: the request of the value operand switched.
void SwitchConcern(ActionContext& c) {
    if (c.value != 0) ChangeSeatRequests(c.value, BitChange::kToggle);
}

// 0x244: the request of the double-clicked row switched.
void SwitchRowConcern(ActionContext& c) {
    if (!c.listObject || !c.listObject->NextSelectedRow(nullptr)) return;
    const std::int32_t id = c.listObject->GetValue();
    if (id != 0) ChangeSeatRequests(id, BitChange::kToggle);
}

// 0x248: lock bit obUdef of the seat set or cleared with the toggle; not on the first tab, which
// has no minister of its own.
void SetSeatLock(ActionContext& c) {
    if (OpenDepartmentIndex() == 0) return;
    TheEventServices().PlayUiSound(kSeatLockSound);
    PostLocalCommand(CMD_CHANGE_RECORD_MASK, {std::uint32_t(AdvisingSeat()), BitOf(c.object->obUdef), c.ObjectSelectedWord()});
}

// 0x24A: the seat's panel flag, set while the toggle is off.
void SetSeatPanelFlag(ActionContext& c) {
    Region* local = TheWorld().localRegion;
    if (!local) return;
    const auto bit = std::uint8_t(1u << AdvisingSeat());
    if (c.object->IsSelected()) local->seatFlagsByte &= std::uint8_t(~bit);
    else local->seatFlagsByte |= bit;
}

// 0x2A8: the department of the tab bar's value. It is stored as the layout gives it; every use as
// an index reads a value outside 0..8 as department 0.
void ChooseDepartment(ActionContext& c) {
    TheEventServices().PlayUiSound(kDepartmentSound);
    InterfaceState& ui = TheInterface();
    ui.currentDepartment = c.object->GetValue();
    ui.titleSwitch = 0;
    CancelMapActionAndTextEntry();
    if (ui.currentDepartment != InterfaceState::kUnitsDepartment) ui.ClearSelection();
    ui.SetPanelToggle(0, 0);
    HideAutoHidePanels(0);
}

// 0x2A9 / 0x2AF: department obUdef remembers the sub-tab of the bar's value; an obUdef that names
// no department changes nothing.
void ChooseSubTab(ActionContext& c) {
    const std::int32_t d = c.object->obUdef;
    if (d < 0 || d >= InterfaceState::kDepartments) return;
    TheEventServices().PlayUiSound(kSubTabSound);
    InterfaceState& ui = TheInterface();
    ui.departmentSubTabs[d] = c.object->GetValue();
    ui.titleSwitch = 0;
    CancelMapActionAndTextEntry();
}

// The class of the unit picked on the map, or null.
const UnitClass* PickedUnitClass() {
    const Unit* unit = ResolveUnitWord(TheInterface().pickedUnit);
    return unit ? UnitClassOf(*unit) : nullptr;
}

void OpenDepartmentOfUdef(const ActionContext& c) {
    const std::int32_t udef = c.object->obUdef;
    TheInterface().OpenDepartment(udef / kDepartmentDigit, udef % kDepartmentDigit);
}

// 0x2D2: the production panel on the picked facility's main product, then the department.
void OpenProductDepartment(ActionContext& c) {
    if (const UnitClass* picked = PickedUnitClass()) {
        std::uint32_t highlight = 0;
        TheInterface().selectedProductionItem = DefaultPlacementProduct(*picked, highlight);
    }
    OpenDepartmentOfUdef(c);
}

// The facility view a picked class opens with: only a base that is no complex, industry or city
// has one; 0 keeps the view as it is.
std::uint32_t FacilityPanelModeOf(const UnitClass& c) {
    using F2 = UnitClass::ClassFlag2;
    const std::uint32_t f = c.classFlags2;
    if (!(f & F2::base) || (f & (F2::complex | F2::industrial | F2::city))) return 0;
    // A base that hosts no aircraft but holds a garrison: the land bases' view.
    if (c.aircraftCapacity == 0 && c.garrisonSize != 0) return 1;
    // Neither, with a facility role: the view of the role's facilities.
    if (c.aircraftCapacity == 0 && c.garrisonSize == 0 && c.facilityRole != 0) return 2;
    return 0;
}

// 0x2D3: the facility view that fits the picked base, then the department.
void OpenFacilityDepartment(ActionContext& c) {
    if (const UnitClass* picked = PickedUnitClass()) {
        const std::uint32_t mode = FacilityPanelModeOf(*picked);
        if (mode != 0) TheInterface().facilityPanelMode = mode;
    }
    OpenDepartmentOfUdef(c);
}

}  // namespace

void RegisterCabinetActions(ActionTables& tables) {
    ActionTable& click = tables.click;
    click.Register(0x243, ShowCabinetView);
    click.Register(0x245, RequestConcern);
    click.Register(0x246, WithdrawConcern);
    click.Register(0x248, SetSeatLock);
    click.Register(0x24A, SetSeatPanelFlag);
    click.Register(0x284, SwitchConcern);
    click.Register(0x2D2, OpenProductDepartment);
    click.Register(0x2D3, OpenFacilityDepartment);

    ActionTable& change = tables.change;
    change.Register(0x2A8, ChooseDepartment);
    change.Register(0x2A9, ChooseSubTab);
    change.Register(0x2AF, ChooseSubTab);

    tables.doubleClick.Register(0x244, SwitchRowConcern);
}

}  // namespace vt
