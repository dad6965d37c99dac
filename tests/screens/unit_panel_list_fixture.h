// The world and list box that the unit list tests share: a 20 x 20 map with the local region in
// slot 1, an ally in slot 2 and an enemy in slot 3; unit classes made per test; a list box with
// plain row and header layouts and the unit-group row layout "UNI1_LB2" in the layout registry;
// the empty-list and unnamed-group texts.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/gui_fixture.h"
#include "gui/list_box.h"
#include "regions/region.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "support/region_fixture.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "world/hex.h"
#include "world/localized_text.h"
#include "world/map_file.h"
#include "world/world.h"

namespace vt::test {

class UnitPanelListTest : public GuiTest {
protected:
    static constexpr std::uint32_t kPanel = 41;
    static constexpr int kHeader = -100;  // header rows show as kHeader - group

    void SetUp() override {
        GuiTest::SetUp();
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        ASSERT_EQ(NewMapOfSize(*world_, 20, 20), 0);
        world_->simulation.unitClassCount = 400;
        for (int slot = 1; slot <= 3; ++slot) PlaceRegion(*world_, slot)->regionType = kRegionComputer;
        world_->simulation.regionCount = 3;
        world_->simulation.localSlot = 1;
        rowLayout_.root = MakeObject("ROW", Rect{0, 0, 90, 10});
        headerLayout_.root = MakeObject("HEADER", Rect{0, 0, 90, 8});
        groupLayout_.root = MakeObject("GROUPROW", Rect{0, 0, 90, 10});
        StrSet(groupLayout_.hapname, "UNI1_LB2");
        LinkIntoLayoutRegistry(&groupLayout_);
        list_.obRect = Rect{0, 0, 100, 300};
        list_.owner = &screen_;
        list_.obFlags = 0;  // several rows may be on at once
        list_.Build(100, 300);
        list_.rowScreen = &rowLayout_;
        list_.headerScreen = &headerLayout_;
        InterfaceState& ui = TheInterface();
        ui.lastPanelIndex = kPanel;
        ui.contextRegionSlot = 1;
        SetLocalizedList("hexspec", std::vector<std::string>(16, "h"));
        SetLocalizedEntry("hexspec", 8, "No units");
        SetLocalizedList("localwords", std::vector<std::string>(40, "w"));
        SetLocalizedEntry("localwords", 21, "No special units");
        SetLocalizedList("expwords", {"Unnamed group"});
    }
    void TearDown() override {
        list_.Clear(true);
        delete list_.savedIds;
        list_.savedIds = nullptr;
        UnlinkFromLayoutRegistry(&groupLayout_);
        for (HapScreen* s : {&rowLayout_, &headerLayout_, &groupLayout_}) {
            delete s->root;
            s->root = nullptr;
        }
        InterfaceState& ui = TheInterface();
        ui.ReleaseGameData();
        for (auto* l : ui.UnitSelectionLists()) l->FreeAll();
        ui.lastPanelIndex = 0;
        ui.contextRegionSlot = 0;
        ui.defenceCategory = ui.movementClassFilter = ui.unitClassCategoryFilter = 0;
        ui.minAttackValue = ui.unitGroupFilter = 0;
        ui.unitListHex = 0;
        TheGameUi().selectionActive = 0;
        ClearLocalizedLists();
        ClearInterfaceHandles();
        world_.reset();
        SetCurrentWorld(nullptr);
        GuiTest::TearDown();
    }

    // A class in use of the kind and category (the movement type of its units follows them).
    UnitClass& Class(std::uint16_t index, std::uint8_t kind, std::uint8_t category = 0) {
        UnitClass& c = world_->unitClasses[index];
        StrSet(c.name, "Class");
        c.baseQuantity = 1;
        c.kind = kind;
        c.category = category;
        return c;
    }
    // An active, complete unit of the class on the map.
    Unit* MakeUnit(std::uint16_t cls, std::uint8_t owner, int x, int y) {
        Unit* u = NewRecord<Unit>();
        u->classId = cls;
        u->unitClass = cls;
        u->ownerSlot = owner;
        u->x = std::int16_t(x);
        u->y = std::int16_t(y);
        u->strength = 1.0f;
        const UnitClass& c = world_->unitClasses[cls];
        u->classKind = c.kind;
        u->queueIndex = c.category;
        u->movementType = MovementTypeOfClass(c);
        if (c.IsFacility()) u->unitFlags |= kUnitFacility;
        world_->units.PushBack(u);
        return u;
    }
    static void PutInReserve(Unit* u) {
        u->pendingOrder.orderState |= kOrderStateInactive;
        u->confirmedOrder.orderState |= kOrderStateInactive;
    }
    Hex& HexOf(int x, int y) { return world_->hexes[y * world_->mapHeader.width + x]; }
    // Linked into its hex's chain, which runs in unit-id order: the units made first come first.
    void StandOnHex(Unit* u) {
        u->unitId = ++lastUnitId_;
        HexOf(u->x, u->y).LinkUnit(u);
    }
    // A selection list of interface words.
    static void Fill(IntrusiveList<SortItem>& list, const std::vector<const Unit*>& units) {
        list.FreeAll();
        for (const Unit* u : units) {
            SortItem* n = NewRecord<SortItem>();
            n->item = UnitInterfaceWord(u);
            list.PushBack(n);
        }
    }

    using Ids = std::vector<std::int32_t>;
    static std::int32_t Word(const Unit* u) { return std::int32_t(UnitInterfaceWord(u)); }
    static std::int32_t H(int group) { return kHeader - group; }
    Ids Rows() const {
        Ids ids;
        for (HapObject* r = list_.FirstRow(); r; r = r->next) ids.push_back(r->obSysuse ? kHeader - r->obUdef : r->obUdef);
        return ids;
    }
    Ids Selected() const {
        Ids ids;
        for (HapObject* r = list_.NextSelectedRow(nullptr); r; r = list_.NextSelectedRow(r)) ids.push_back(r->obUdef);
        return ids;
    }
    void SelectRows(const Ids& ids) {
        for (std::int32_t id : ids) list_.SelectRowById(id, true, false, false);
    }
    const std::uint32_t* Counts() const { return TheInterface().panelGroupCounts[kPanel]; }

    std::unique_ptr<World> world_;
    RecordingScreen screen_;
    HapScreen rowLayout_, headerLayout_, groupLayout_;
    OBLISTBOX list_;
    std::uint32_t lastUnitId_ = 0x10800000;
};

}  // namespace vt::test
