// The research panel's own clicks and the information pop-ups of the lists that name technologies,
// unit designs and units: a technology's prerequisite chosen in its place, a project held or
// released, and the unit, technology and missile pop-ups opened from a double-clicked row. The
// double-clicks read the row's word and resolve it by kind, so a row whose project or unit is gone
// since the list was filled only refreshes.
#include <cstdint>
#include <mutex>

#include "gui/hap_object.h"
#include "gui/list_box.h"
#include "regions/research.h"
#include "screens/actions/interface_actions.h"
#include "screens/actions/unit_action_support.h"
#include "screens/events/action_context.h"
#include "screens/events/event_services.h"
#include "screens/interface_state.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/lookups.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt {

namespace {

// The prerequisites a tech's lookup knows: its two, then two of each of those.
constexpr std::int32_t kLastPrerequisite = 5;
// The pop-ups 0x2E5 chooses between by the object's value 0 or 1.
constexpr const char* kAreaPopups[] = {"POP_BZ", "POP_TH"};

// The named pop-up at its default place, its mode and obUdef as they are.
void OpenPopup(const char* name) {
    TheEventServices().OpenLayoutAt(name, kKeepCurrent, -1, -1, kKeepCurrent, 0);
}

// The id of the list's selected row; 0 without a list or a selected row.
std::int32_t SelectedRowId(const ActionContext& c) {
    if (!c.listObject || !c.listObject->NextSelectedRow(nullptr)) return 0;
    return c.listObject->GetValue();
}

void ShowClassPopup(std::int32_t classIndex, bool missile) { OpenClassPopup(missile ? "POP_MIS" : "POP_UNIT", classIndex); }

// 0x1A4: the research panel moves to prerequisite obUdef of the value operand's technology, when
// it has one inside the table.
void ChoosePrerequisite(ActionContext& c) {
    const World& world = TheWorld();
    const std::int32_t n = c.object->obUdef;
    if (n < 0 || n > kLastPrerequisite) return;
    const Tech* tech = DefinedTechAt(world, c.value);
    if (!tech) return;
    const std::int32_t p = tech->GetPrerequisite(n);
    if (p >= 1 && p < world.simulation.techCount) TheInterface().panelTech = p;
}

// 0x2F7: the project held when it is not, released when it is. The pending flag word is read at
// the click, so a second click before the command executes undoes the first.
void ToggleProjectHeld(ActionContext& c) {
    std::lock_guard<std::recursive_mutex> lists(TheWorld().Lock(WorldLock::ResearchLists));
    const ResearchProject* project = c.ProjectOperand();
    if (!project) return;
    const bool held = (project->pendingFlags & ResearchProject::heldFlag) != 0;
    ResearchProject::PostFlagChange(*project, held ? 0 : 1);
}

// 0x18D / 0x217: a unit-class row: its class in the pop-up.
void ShowRowClass(ActionContext& c) {
    const std::int32_t id = SelectedRowId(c);
    if (id != 0) ShowClassPopup(id, false);
}

// 0x235 / 0x3D0: a unit row: the map on the unit, its class in the pop-up.
void ShowRowUnit(ActionContext& c) {
    Unit* unit = ResolveUnitWord(std::uint32_t(SelectedRowId(c)));
    if (!unit) return;
    CentreMapOnUnit(*unit, false);
    ShowClassPopup(unit->classId, false);
}

// 0x265: a research row: a technology in its pop-up, a unit design in the unit or missile pop-up.
void ShowRowProject(ActionContext& c) {
    World& world = TheWorld();
    std::int32_t item = 0;
    std::uint8_t kind = 0;
    {
        std::lock_guard<std::recursive_mutex> lists(world.Lock(WorldLock::ResearchLists));
        const auto* project = static_cast<const ResearchProject*>(
            ResolveInterfaceObjectWord(InterfaceHandleKind::kResearchProject, std::uint32_t(SelectedRowId(c))));
        if (!project) return;
        item = project->item;
        kind = project->kind;
    }
    InterfaceState& ui = TheInterface();
    if (kind == ResearchProject::kTech) {
        ui.panelTech = item;
        OpenPopup("POP_RES");
    } else if (kind == ResearchProject::kUnitDesign) {
        ui.panelDesign = item;
        const UnitClass* design = item > 0 ? UnitClassAt(world, std::uint32_t(item)) : nullptr;
        ShowClassPopup(item, design && design->IsMissile());
    }
}

// 0x2E5: the pop-up menus closed, then the area (0) or theatre (1) pop-up.
void OpenAreaPopup(ActionContext& c) {
    const std::int32_t v = c.object->GetValue();
    TheEventServices().ClosePopupMenus(0);
    if (v == 0 || v == 1) OpenPopup(kAreaPopups[v]);
}

}  // namespace

void RegisterResearchPopupActions(ActionTables& tables) {
    ActionTable& click = tables.click;
    click.Register(0x1A4, ChoosePrerequisite);
    click.Register(0x2E5, OpenAreaPopup);
    click.Register(0x2F7, ToggleProjectHeld);

    ActionTable& doubleClick = tables.doubleClick;
    doubleClick.Register(0x18D, ShowRowClass);
    doubleClick.Register(0x217, ShowRowClass);
    doubleClick.Register(0x235, ShowRowUnit);
    doubleClick.Register(0x3D0, ShowRowUnit);
    doubleClick.Register(0x265, ShowRowProject);
}

}  // namespace vt
