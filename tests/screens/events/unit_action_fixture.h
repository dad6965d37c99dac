// The world of the unit action tests: the event harness's map and regions (slot 1 local) with a
// land class, an air class, a missile class and the command unit's class, units standing on their
// hexes, unit list boxes whose rows carry the units' words, and the commands of an event read
// back in one list: those the bodies posted through the event services, then those the selection
// and list routines posted into the World's queue. The other screens the selection reaches are
// recorded, one line per call.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "event_harness.h"
#include "gui/box.h"
#include "gui/list_box.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/unit_selection.h"
#include "sim/game_command.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/world.h"

namespace vt::test {

inline constexpr int kLandClass = 10;
inline constexpr int kAirClass = 20;
inline constexpr int kMissileClass = 25;
inline constexpr int kCommandClass = 6001;

struct Sent {
    std::uint32_t code;
    std::uint8_t slot;
    std::uint32_t position, a0, a1, a2, a3;
    bool operator==(const Sent&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Sent& s) {
    return out << std::hex << "{0x" << s.code << std::dec << " slot " << int(s.slot) << " @" << s.position << " "
               << s.a0 << " " << s.a1 << " " << s.a2 << " " << s.a3 << "}";
}
// A command of the local region on a unit (code, unit id, two arguments).
inline Sent OnUnit(std::uint32_t code, std::uint32_t id, std::uint32_t a1 = 0, std::uint32_t a2 = 0,
                   std::uint32_t a3 = 0) {
    return {code, 1, 0, id, a1, a2, a3};
}

// The other screens as the selection reaches them, one line per call that shows.
class RecordingSelectionServices : public SelectionServices {
public:
    std::vector<std::string> calls;
    void SelectGroup(std::int32_t group, std::int32_t add) override {
        calls.push_back("group " + std::to_string(group) + " " + std::to_string(add));
    }
    void SummarizeSelection(IntrusiveList<SortItem>*) override {}
    void OrderSelectionToHex(std::int32_t order, std::uint32_t hex, std::int32_t keepFormation, std::uint32_t target,
                             std::int32_t, std::int32_t) override {
        calls.push_back("order " + std::to_string(order) + " hex " + std::to_string(hex) + " formation " +
                        std::to_string(keepFormation) + " target " + std::to_string(target));
    }
    void BeginLinkPathPlacement(std::int32_t) override {}
    void OpenDepartment(std::int32_t department, std::int32_t subTab) override {
        calls.push_back("department " + std::to_string(department) + " " + std::to_string(subTab));
    }
    void EndTextEntry() override {}
    void CancelMapActionMode() override {}
    void HideAutoHidePanels(std::int32_t) override {}
    bool ShiftHeld() override { return false; }
    bool CtrlHeld() override { return false; }
    void OpenPopupAtMouse(const char* layout, std::int32_t mode) override {
        calls.push_back(std::string(layout) + " " + std::to_string(mode));
    }
};

class UnitActionTest : public EventHarness {
protected:
    void SetUp() override {
        EventHarness::SetUp();
        AddClass(kLandClass, 1, 0);
        AddClass(kAirClass, 7, 1);
        UnitClass& missile = AddClass(kMissileClass, 9, 0);
        missile.classFlags |= UnitClass::ClassFlag::missile;
        AddClass(kCommandClass, 2, 0);
        world().simulation.unitClassCount = kCommandClass + 1;
        world().simulation.commandDelay = 2;
        for (std::int32_t order : {39, 40, 46, 48, 250, 9})
            StrSet(world().orderRows[order].name, "Order");
        scopedSelection_ = std::make_unique<ScopedSelectionServices>(selection);
    }
    void TearDown() override {
        scopedSelection_.reset();
        InterfaceState& ui = TheInterface();
        ui.selectedUnits.FreeAll();
        ui.selectionCandidates.FreeAll();
        GameUi& gameUi = TheGameUi();
        gameUi.chosenOrder = 0;
        gameUi.selectionActive = 0;
        gameUi.targetOrderPending = 0;
        ClearCommandList(world().commandQueue);
        EventHarness::TearDown();
    }

    // A unit of the class standing on (x, y), owned by region slot `owner`.
    Unit* Place(std::uint32_t id, int classId, int x = 5, int y = 5, int owner = 1) {
        Unit* unit = PlaceUnit(id, classId, x, y, owner);
        HexAtXY(x, y).presenceBits |= std::uint8_t(1u << unit->queueIndex);
        return unit;
    }
    static std::uint32_t Word(const Unit* unit) { return UnitInterfaceWord(unit); }
    static std::int32_t Row(const Unit* unit) { return std::int32_t(UnitInterfaceWord(unit)); }
    // `cargo` aboard `carrier`, in that order of its chain.
    static void Load(Unit& carrier, const std::vector<Unit*>& cargo) {
        Unit* last = &carrier;
        for (Unit* unit : cargo) {
            last->firstCarried = unit->Handle();
            unit->carrier = carrier.Handle();
            last = unit;
        }
    }

    // A list box of the harness's screen with action `action` and a row per id (check rows of one
    // radio group, as the unit lists have them; `on` rows ticked, `chosen` the list's selected row),
    // in context slot `slot`.
    OBLISTBOX* List(std::int32_t action, const std::vector<std::int32_t>& ids, const std::vector<std::int32_t>& on = {},
                    std::int32_t chosen = 0, std::int32_t slot = 0, GameScreen* screen = nullptr) {
        auto* list = static_cast<OBLISTBOX*>(
            AddObject({.type = kHapTypeListBox, .xc = {0, 0, 0, slot}, .action = action}, screen));
        for (std::int32_t id : ids) {
            auto* row = new OBBOX;
            row->runFlags |= RunFlag::dynamic;
            row->obRect = Rect{0, 0, 100, 20};
            list->InsertRow(row, id, false, false);
            row->obFlags |= ObFlag::OBF_TOGGLE | ObFlag::OBF_RADIO;
        }
        for (HapObject* row = list->FirstRow(); row; row = row->next)
            for (std::int32_t id : on)
                if (row->obUdef == id) row->obState |= ObState::OBS_SELECTED;
        if (chosen) list->SelectRowById(chosen, false, false, false);
        return list;
    }
    static std::uint32_t ObjectWord(HapObject* object) {
        return InterfaceObjectWord(InterfaceHandleKind::kHapObject, object);
    }
    // The list remembered as the context slot's list box.
    void RegisterSlotList(OBLISTBOX* list, std::int32_t slot) { TheInterface().panelList[slot] = ObjectWord(list); }

    // A button of the harness's screen: its action, obUdef, value selector and context slot.
    HapObject* Button(std::int32_t action, std::int32_t udef = 0, std::int32_t valueSelector = 0, std::int32_t slot = 0,
                      bool selected = false, GameScreen* screen = nullptr) {
        return AddObject({.type = kBoxType, .udef = udef, .xc = {0, valueSelector, 0, slot}, .action = action,
                          .state = selected ? std::uint32_t(ObState::OBS_SELECTED) : 0u},
                         screen);
    }
    // A button whose unit operand is `unit` (value selector 15: the context slot's unit).
    HapObject* UnitButton(std::int32_t action, const Unit* unit, std::int32_t udef = 0, bool selected = false,
                          std::int32_t slot = 20) {
        TheInterface().panelSelection[slot] = std::int32_t(Word(unit));
        return Button(action, udef, 15, slot, selected);
    }

    // What an event sent: the commands posted through the event services, then the World's queue
    // (which is emptied).
    std::vector<Sent> Commands(const EventRecord& record) {
        std::vector<Sent> out;
        for (const GameCommand& c : record.posted)
            out.push_back({c.code, c.regionSlot, c.position, c.args[0], c.args[1], c.args[2], c.args[3]});
        for (CommandNode* n = world().commandQueue.Head(); n; n = IntrusiveList<CommandNode>::Next(n)) {
            const GameCommand& c = *n->command;
            out.push_back({c.code, c.regionSlot, c.position, c.args[0], c.args[1], c.args[2], c.args[3]});
        }
        ClearCommandList(world().commandQueue);
        return out;
    }
    static std::vector<std::uint32_t> SelectedIds() {
        std::vector<std::uint32_t> ids;
        for (const SortItem* n = TheInterface().selectedUnits.Head(); n; n = IntrusiveList<SortItem>::Next(n))
            if (const Unit* u = ResolveUnitWord(n->item)) ids.push_back(u->unitId);
        return ids;
    }
    void SelectUnits(const std::vector<Unit*>& units) {
        for (Unit* unit : units) TheInterface().AddUnitToSelection(*unit, 0, 0);
        selection.calls.clear();
    }

    RecordingSelectionServices selection;

private:
    std::unique_ptr<ScopedSelectionServices> scopedSelection_;
};

}  // namespace vt::test
