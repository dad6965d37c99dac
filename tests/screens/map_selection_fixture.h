// The world of the map selection tests: two regions at war on a 40 x 20 map, three unit classes
// (infantry and tanks on land, fighters in the air), the other screens recorded, and the commands
// read back from the world's queue.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "mapview/map_view.h"
#include "regions/region.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/unit_selection.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/game_command.h"
#include "support/finish_load_support.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/world.h"

namespace vt::test {

using IdList = std::vector<std::uint32_t>;

// ---- The world of the summary and order tests ----

inline constexpr int kInfantry = 10;  // land, speed 20
inline constexpr int kTank = 11;      // land, speed 40
inline constexpr int kFighter = 20;   // air, speed 40
// Both orders index the world's orderRows, and the fixture's SetUp gives each of these two rows a
// name.
inline constexpr std::int32_t kMove = 1;
inline constexpr std::int32_t kAttack = 9;

// A queued command flattened to plain values. The defaulted == compares every field, so a test can
// match a whole list of commands at once.
struct Posted {
    std::uint32_t code;
    std::uint8_t slot;
    std::uint32_t position, a0, a1, a2, a3;
    bool operator==(const Posted&) const = default;
};
// Lets a failed comparison print readable values. The code is shown in hex and std::dec then
// restores decimal for the rest; the slot is cast because a uint8_t would print as a character.
// The position is split into its low and high 16 bits: 196613 (3 x 65536 + 5) prints as @5,3.
inline std::ostream& operator<<(std::ostream& out, const Posted& p) {
    return out << std::hex << "{0x" << p.code << std::dec << " slot " << int(p.slot) << " @" << (p.position & 0xFFFF)
               << "," << (p.position >> 16) << " " << p.a0 << " " << p.a1 << " " << p.a2 << " " << p.a3 << "}";
}

// The other screens as the right click reaches them: SHIFT as the test sets it, the pop-ups opened
// and the orders given, one line each.
class MapSelectionServices : public SelectionServices {
public:
    bool ShiftHeld() override { return shift; }
    void OpenPopupAtMouse(const char* layout, std::int32_t mode) override {
        calls.push_back(std::string(layout) + " " + std::to_string(mode));
    }
    // The hex and target stay packed decimal numbers in the line, so an expected string must be
    // built from the same packed value, such as "order 1 hex 196613 formation 0 target 0 reset 0
    // speed 0".
    void OrderSelectionToHex(std::int32_t order, std::uint32_t hex, std::int32_t keepFormation, std::uint32_t target,
                             std::int32_t resetSpeed, std::int32_t speed) override {
        calls.push_back("order " + std::to_string(order) + " hex " + std::to_string(hex) + " formation " +
                        std::to_string(keepFormation) + " target " + std::to_string(target) + " reset " +
                        std::to_string(resetSpeed) + " speed " + std::to_string(speed));
    }
    // Apart from CtrlHeld, the overrides from here on do nothing and add no line to calls, so a
    // test cannot tell from calls that they were reached.
    void SummarizeSelection(IntrusiveList<SortItem>*) override {}
    bool CtrlHeld() override { return ctrl; }
    void BeginLinkPathPlacement(std::int32_t) override {}
    void OpenDepartment(std::int32_t, std::int32_t) override {}
    void SelectGroup(std::int32_t, std::int32_t) override {}
    void EndTextEntry() override {}
    void CancelMapActionMode() override {}
    void HideAutoHidePanels(std::int32_t) override {}
    bool shift = false;
    bool ctrl = false;
    std::vector<std::string> calls;
};

// The coordinates are narrowed to 16 bits without a check, so a negative one wraps: -1 becomes
// 65535.
inline std::uint32_t At(int x, int y) { return HexCoord(std::uint16_t(x), std::uint16_t(y)).Packed(); }

class MapSelectionTest : public FinishLoadTestBase {
protected:
    void SetUp() override {
        FinishLoadTestBase::SetUp();
        MakeMap(40, 20);
        own = AddRegion(101, 1, "Own");
        enemy = AddRegion(103, 3, "Enemy");
        own->regionType = kRegionHuman;
        SetAtWar(*own, *enemy);
        // Slot 1 is the region held in own, and the helpers below default to the same slot.
        world().simulation.localSlot = 1;
        world().simulation.minute = 1000;
        world().simulation.commandDelay = 2;
        AddClass(kInfantry, 1, 0).speed = 20;
        AddClass(kTank, 1, 0).speed = 40;
        AddClass(kFighter, 7, 1).speed = 40;
        // The count must exceed the highest class id in use, here 20 for the fighter.
        world().simulation.unitClassCount = 30;
        for (std::int32_t order : {kMove, kAttack}) StrSet(world().orderRows[order].name, "Order");
        // The interface is shared by all tests in the process, so what an earlier one left
        // selected is dropped before this one starts.
        TheInterface().Clear();
        TheInterface().selectedUnits.FreeAll();
        TheInterface().ordersChanged = 0;
        own->pendingState.atWarSet.Add(3);
        // A copy by value: a test may change the options freely, and TearDown writes the copy
        // back.
        savedOptions_ = TheOptions();
        scoped_ = std::make_unique<ScopedSelectionServices>(services);
    }
    // The recording services go first, then the shared interface state is reset. The command queue
    // belongs to the world, so it is emptied before the base fixture's TearDown runs.
    void TearDown() override {
        scoped_.reset();
        TheOptions() = savedOptions_;
        TheGameUi().targetOrderPending = 0;
        TheGameUi().selectionActive = 0;
        TheMapView().rectSelecting = 0;
        TheInterface().selectionCandidates.FreeAll();
        TheInterface().selectedUnits.FreeAll();
        TheInterface().ordersChanged = 0;
        ClearCommandList(world().commandQueue);
        FinishLoadTestBase::TearDown();
    }

    // The class must have been added beforehand, since its kind and category are copied into the
    // unit. The category fills both queueIndex and movementType. Unlike OnHex, this sets no
    // presence bit on the hex.
    Unit* NewUnit(std::uint32_t id, int classId, int x, int y, int slot = 1, float strength = 1.0f) {
        Unit* u = AddUnit(id, classId, x, y, slot, strength);
        const UnitClass& c = world().unitClasses[classId];
        u->unitClass = std::uint32_t(classId);
        u->classKind = c.kind;
        u->queueIndex = c.category;
        u->movementType = c.category;
        return u;
    }
    // A unit standing on its hex, which shows it (presence bit of its category).
    Unit* OnHex(std::uint32_t id, int classId, int x, int y, int slot = 1) {
        Unit* u = PlaceUnit(id, classId, x, y, slot);
        // The bit is OR-ed in so that units of other categories on the hex stay shown: queueIndex
        // 0 sets 0x01, queueIndex 1 adds 0x02.
        HexAtXY(x, y).presenceBits |= std::uint8_t(1u << u->queueIndex);
        return u;
    }
    // Keeps the list's order but skips items that no longer resolve to a unit, so the result can
    // be shorter than the list.
    static std::vector<std::uint32_t> Ids(const IntrusiveList<SortItem>& list) {
        std::vector<std::uint32_t> ids;
        for (const SortItem* n = list.Head(); n; n = IntrusiveList<SortItem>::Next(n))
            if (const Unit* u = ResolveUnitWord(n->item)) ids.push_back(u->unitId);
        return ids;
    }
    // The selected coordinate and the hovered hex pointer are set to the same hex before the
    // selection runs. A test that wants SHIFT or CTRL held sets services first.
    void ClickHex(int x, int y) {
        world().simulation.selectedHex = HexCoord(std::uint16_t(x), std::uint16_t(y));
        TheInterface().hoveredHex = &HexAtXY(x, y);
        TheInterface().SelectUnitsAtHex();
    }
    // Replaces the selection directly, without a click; an empty vector just clears it. Nodes hold
    // the unit's interface word rather than a pointer, and the list frees them with FreeAll.
    void Select(const std::vector<Unit*>& units) {
        IntrusiveList<SortItem>& list = TheInterface().selectedUnits;
        list.FreeAll();
        for (Unit* u : units) {
            SortItem* node = NewRecord<SortItem>();
            node->item = UnitInterfaceWord(u);
            list.PushBack(node);
        }
    }
    // Reads the queue without removing anything, so a second call returns the earlier commands
    // again. Only the first four arguments are compared.
    std::vector<Posted> Commands() {
        std::vector<Posted> out;
        for (CommandNode* n = world().commandQueue.Head(); n; n = IntrusiveList<CommandNode>::Next(n)) {
            const GameCommand& c = *n->command;
            out.push_back({c.code, c.regionSlot, c.position, c.args[0], c.args[1], c.args[2], c.args[3]});
        }
        return out;
    }
    // The expected mission command: the unit id, order and target fill the first three arguments.
    // Mission(7, At(5, 3), kMove) gives slot 1 and arguments 7, 1, 0, 255.
    static Posted Mission(std::uint32_t id, std::uint32_t hex, std::int32_t order, std::uint32_t target = 0,
                          std::uint8_t slot = 1) {
        return {CMD_SET_UNIT_MISSION, slot, hex, id, std::uint32_t(order), target, 255};
    }
    // For commands that carry no hex: the position and last argument must be 0 and the slot 1 to
    // match.
    static Posted OfUnit(std::uint32_t code, std::uint32_t id, std::uint32_t a1 = 0, std::uint32_t a2 = 0) {
        return {code, 1, 0, id, a1, a2, 0};
    }

    Region* own = nullptr;
    Region* enemy = nullptr;
    MapSelectionServices services;

private:
    // Declared after services, so it is destroyed before the object it refers to even if TearDown
    // did not reset it.
    std::unique_ptr<ScopedSelectionServices> scoped_;
    Options savedOptions_{};
};

}  // namespace vt::test
