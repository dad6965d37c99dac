// The world and list box that the facility and production list tests share: a 20 x 20 map with
// two computer regions, a factory class making products 2 and 7, a depot class without outputs,
// and a list box with plain row and header layouts.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/gui_fixture.h"
#include "gui/list_box.h"
#include "gui/text.h"
#include "regions/region.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "support/region_fixture.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/localized_text.h"
#include "world/lookups.h"
#include "world/map_file.h"
#include "world/world.h"

namespace vt::test {

// Gives list tests a small world in which facilities can be placed and the resulting rows read
// back as numbers. SetUp makes the world current before building the map, the classes and the
// regions in it, and points the list box at a screen and a row layout. A test then adds units with
// Facility, fills the list by the code it checks, and compares Ids with the expected order. The
// interface and game UI state it touches is global, so the panel index and list mode are put back
// to 0 afterwards.
class FacilityPanelListTest : public GuiTest {
protected:
    static constexpr std::uint32_t kPanel = 30;
    static constexpr std::uint16_t kFactory = 11;  // makes products 2 and 7
    static constexpr std::uint16_t kDepot = 12;    // no output table

    void SetUp() override {
        GuiTest::SetUp();
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        // A failed map ends SetUp here; gtest then skips the test body but still runs TearDown.
        ASSERT_EQ(NewMapOfSize(*world_, 20, 20), 0);
        world_->simulation.unitClassCount = 100;
        rowLayout_.root = MakeObject("ROW", Rect{0, 0, 90, 10});
        headerLayout_.root = MakeObject("HEADER", Rect{0, 0, 90, 8});
        list_.obRect = Rect{0, 0, 100, 300};
        list_.owner = &screen_;
        list_.Build(100, 300);
        list_.rowScreen = &rowLayout_;
        TheInterface().lastPanelIndex = kPanel;
        TheInterface().facilityStatusFilter = 0;
        TheGameUi().panelListMode = 0;
        // The filler words go in first, so that the entries set by index below replace existing
        // ones.
        SetLocalizedList("localwords", std::vector<std::string>(20, "w"));
        SetLocalizedEntry("localwords", 13, "No facilities");
        SetLocalizedEntry("localwords", 17, "Mined");
        SetLocalizedEntry("localwords", 18, "Made");
        SetLocalizedList("produnits", std::vector<std::string>(11, "t"));
        SetLocalizedList("localphrases", std::vector<std::string>(32, ""));
        SetLocalizedEntry("localphrases", 31, "%s %s a year");
        MakeClass(kFactory, true, {2, 7});
        MakeClass(kDepot, false, {});
        for (int slot = 1; slot <= 2; ++slot) PlaceRegion(*world_, slot)->regionType = kRegionComputer;
        world_->simulation.regionCount = 2;
    }
    // The rows are cleared first, while the layouts and the world they were built from still
    // exist.
    void TearDown() override {
        list_.Clear(true);
        ClearLocalizedLists();
        TheInterface().lastPanelIndex = 0;
        TheGameUi().panelListMode = 0;
        delete rowLayout_.root;
        delete headerLayout_.root;
        world_.reset();
        SetCurrentWorld(nullptr);
        GuiTest::TearDown();
    }
    // Products count only when outputs is true: otherwise no table is made and the list is
    // ignored. Each listed product gets 1.5 in the table, which the class then points to.
    void MakeClass(std::uint16_t index, bool outputs, std::vector<int> products) {
        UnitClass& c = world_->unitClasses[index];
        StrSet(c.name, "Class");
        c.baseQuantity = 1;
        c.classFlags = UnitClass::ClassFlag::facility;
        if (outputs) {
            c.classFlags2 |= UnitClass::ClassFlag2::outputFacility;
            UnitOutputTable* table = NewRecord<UnitOutputTable>();
            for (int p : products) table->values[p] = 1.5f;
            c.outputTable = table;
        }
    }
    // Units join the end of the world's list, so creation order is list order; x and y are only
    // stored, with no hex updated here.
    Unit* Facility(std::uint16_t cls, std::uint8_t owner, int x, int y) {
        Unit* u = NewRecord<Unit>();
        u->classId = cls;
        u->ownerSlot = owner;
        u->unitFlags = kUnitFacility;
        u->x = std::int16_t(x);
        u->y = std::int16_t(y);
        u->strength = 1.0f;
        u->targetSize = 1.0f;
        world_->units.PushBack(u);
        return u;
    }
    std::vector<std::int32_t> Ids() const {
        std::vector<std::int32_t> ids;
        // Rows with obSysuse set are shifted below -100 to stand apart from ordinary ones: obUdef
        // 7 gives -107, and 0 gives -100.
        for (HapObject* r = list_.FirstRow(); r; r = r->next) ids.push_back(r->obSysuse ? -100 - r->obUdef : r->obUdef);
        return ids;
    }

    std::unique_ptr<World> world_;
    RecordingScreen screen_;
    HapScreen rowLayout_, headerLayout_;
    // Declared last so that it is destroyed before the screen and row layout it points to.
    OBLISTBOX list_;
};

}  // namespace vt::test
