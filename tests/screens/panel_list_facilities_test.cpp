// The facility lists: which facilities are listed by state, owner, department and product.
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
#include "screens/panel_list_services.h"
#include "support/region_fixture.h"
#include "units/facility_list_state.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/localized_text.h"
#include "world/lookups.h"
#include "world/map_file.h"
#include "world/world.h"

namespace vt::test {
namespace {

constexpr std::uint32_t kPanel = 30;
constexpr std::uint16_t kFactory = 11;   // makes products 2 and 7
constexpr std::uint16_t kDepot = 12;     // no output table
constexpr std::uint16_t kBarracks = 13;  // no outputs, another department's

// Every class serves every department's list.
class AllDepartments final : public PanelListServices {
public:
    bool ClassServesDepartment(const UnitClass&, std::int32_t, std::int32_t listIndex) override {
        lists.push_back(listIndex);
        return true;
    }
    std::vector<std::int32_t> lists;
};

class FacilityListTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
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
        SetLocalizedList("localwords", std::vector<std::string>(20, "w"));
        SetLocalizedEntry("localwords", 13, "No facilities");
        SetLocalizedEntry("localwords", 17, "Mined");
        SetLocalizedEntry("localwords", 18, "Made");
        SetLocalizedList("produnits", std::vector<std::string>(11, "t"));
        SetLocalizedList("localphrases", std::vector<std::string>(32, ""));
        SetLocalizedEntry("localphrases", 31, "%s %s a year");
        MakeClass(kFactory, true, {2, 7});
        MakeClass(kDepot, false, {});
        MakeClass(kBarracks, true, {});
        for (int slot = 1; slot <= 2; ++slot) PlaceRegion(*world_, slot)->regionType = kRegionComputer;
        world_->simulation.regionCount = 2;
    }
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
        for (HapObject* r = list_.FirstRow(); r; r = r->next) ids.push_back(r->obSysuse ? -100 - r->obUdef : r->obUdef);
        return ids;
    }
    static std::int32_t Word(Unit* u) { return std::int32_t(UnitInterfaceWord(u)); }

    std::unique_ptr<World> world_;
    RecordingScreen screen_;
    HapScreen rowLayout_, headerLayout_;
    OBLISTBOX list_;
};

TEST_F(FacilityListTest, TheStatusFilterAndTheProductGroupsChooseTheFacilities) {
    InterfaceState& ui = TheInterface();
    AllDepartments departments;
    ScopedPanelListServices scope(departments);
    list_.headerScreen = &headerLayout_;
    Unit* full = Facility(kFactory, 1, 3, 3);
    Unit* almost = Facility(kFactory, 1, 4, 4);
    almost->strength = 0.99f;
    Unit* nearly = Facility(kFactory, 1, 5, 5);
    nearly->strength = 0.995f;
    ui.facilityStatusFilter = 4;
    ui.FillFacilityStatusList(&list_, 1, -1);
    list_.SetSortColumn(1);
    ui.FillFacilityStatusList(&list_, 1, -1);
    EXPECT_EQ(Ids(), (std::vector<std::int32_t>{-100, Word(almost), -101, -102, -103, -104, -105, -106, -107, -108,
                                                -109, -110}))
        << "every facility in group 0, every header there";
    EXPECT_EQ(ui.facilitiesPerProduct[0], 1);
    (void)full;

    ui.facilityStatusFilter = 0;
    list_.SetSortColumn(8);  // product 7
    ui.FillFacilityStatusList(&list_, 1, 1);
    EXPECT_EQ(ui.facilitiesPerProduct[2], 3);
    EXPECT_EQ(ui.facilitiesPerProduct[7], 3);
    EXPECT_EQ(ui.facilitiesPerProduct[0], 0);
    EXPECT_EQ(list_.GetRowCount(), 11 + 3);
    EXPECT_EQ(departments.lists.back(), 0) << "kind 1 is the production department's list";

    list_.headerScreen = nullptr;
    ui.FillFacilityStatusList(&list_, 2, 3);  // region 2 has none
    ASSERT_EQ(list_.GetRowCount(), 1);
    EXPECT_EQ(list_.FirstRow()->obUdef, -1);
    EXPECT_FALSE(list_.FirstRow()->obFlags & ObFlag::OBF_TOGGLE);
    EXPECT_STREQ(static_cast<OBSTRING*>(list_.FirstRow()->firstChild)->GetText(), "No facilities");
}

TEST_F(FacilityListTest, FacilityStatesFollowThePendingOrder) {
    Unit* u = Facility(kFactory, 1, 3, 3);
    EXPECT_EQ(FacilityListState(*world_, *u), 0);
    u->pendingOrder.orderFlags |= kOrderFlagHold;
    EXPECT_EQ(FacilityListState(*world_, *u), 4);
    u->pendingOrder.orderState |= kOrderStateInactive | kOrderStateIncomplete;
    u->pendingOrder.orderFlags |= kOrderFlagCountedAtComplex;
    EXPECT_EQ(FacilityListState(*world_, *u), 5);
    u->pendingOrder.orderFlags &= ~kOrderFlagHold;
    EXPECT_EQ(FacilityListState(*world_, *u), 6);
    HexAt(*world_, 3, 3)->spreadLevel = 4;
    EXPECT_EQ(FacilityListState(*world_, *u), 2);
    u->pendingOrder.orderFlags |= kOrderFlagStandDown;
    EXPECT_EQ(FacilityListState(*world_, *u), 3);
    u->pendingOrder.orderFlags = 0;
    EXPECT_EQ(FacilityListState(*world_, *u), 1);
}

}  // namespace
}  // namespace vt::test
