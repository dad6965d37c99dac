// The facility lists: which facilities are listed by state, owner, department and product.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/gui_fixture.h"
#include "screens/facility_panel_list_fixture.h"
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

constexpr std::uint16_t kBarracks = 13;  // no outputs, another department's

// Every class serves every department's list.
class AllDepartments final : public PanelListServices {
public:
    bool ClassServesDepartment(const UnitClass&, std::int32_t, std::int32_t listIndex) override {
        // Recorded so that a test can see which department's list the filler asked for last.
        lists.push_back(listIndex);
        return true;
    }
    std::vector<std::int32_t> lists;
};

class FacilityListTest : public FacilityPanelListTest {
protected:
    void SetUp() override {
        FacilityPanelListTest::SetUp();
        MakeClass(kBarracks, true, {});
    }
    static std::int32_t Word(Unit* u) { return std::int32_t(UnitInterfaceWord(u)); }
};

TEST_F(FacilityListTest, TheStatusFilterAndTheProductGroupsChooseTheFacilities) {
    InterfaceState& ui = TheInterface();
    AllDepartments departments;
    ScopedPanelListServices scope(departments);
    list_.headerScreen = &headerLayout_;
    Unit* full = Facility(kFactory, 1, 3, 3);
    Unit* almost = Facility(kFactory, 1, 4, 4);
    // The two damaged factories sit on either side of the limit: under status 4 a strength of 0.99
    // is listed, while 0.995 already counts as whole.
    almost->strength = 0.99f;
    Unit* nearly = Facility(kFactory, 1, 5, 5);
    nearly->strength = 0.995f;
    ui.facilityStatusFilter = 4;
    ui.FillFacilityStatusList(&list_, 1, -1);
    // Opens group 0, so the next fill gives an item row below that header.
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
    // A factory is counted once in each group it has a product for, so the same three factories
    // appear under both 2 and 7. Group 0 drops from 1 back to 0, so counts don't carry over from
    // the earlier fill.
    EXPECT_EQ(ui.facilitiesPerProduct[2], 3);
    EXPECT_EQ(ui.facilitiesPerProduct[7], 3);
    EXPECT_EQ(ui.facilitiesPerProduct[0], 0);
    // Eleven headers plus the three rows of open group 7. The three factories in closed group 2
    // add none.
    EXPECT_EQ(list_.GetRowCount(), 11 + 3);
    EXPECT_EQ(departments.lists.back(), 0) << "kind 1 is the production department's list";

    list_.headerScreen = nullptr;
    ui.FillFacilityStatusList(&list_, 2, 3);  // region 2 has none
    ASSERT_EQ(list_.GetRowCount(), 1);
    EXPECT_EQ(list_.FirstRow()->obUdef, -1);
    // Without the toggle flag the text line can't be picked as if it were a facility.
    EXPECT_FALSE(list_.FirstRow()->obFlags & ObFlag::OBF_TOGGLE);
    EXPECT_STREQ(static_cast<OBSTRING*>(list_.FirstRow()->firstChild)->GetText(), "No facilities");
}

TEST_F(FacilityListTest, FacilityStatesFollowThePendingOrder) {
    Unit* u = Facility(kFactory, 1, 3, 3);
    EXPECT_EQ(FacilityListState(*world_, *u), 0);
    // The steps build on each other and flags stay set unless a line removes them, so their order
    // matters when a case is added.
    u->pendingOrder.orderFlags |= kOrderFlagHold;
    EXPECT_EQ(FacilityListState(*world_, *u), 4);
    u->pendingOrder.orderState |= kOrderStateInactive | kOrderStateIncomplete;
    u->pendingOrder.orderFlags |= kOrderFlagCountedAtComplex;
    EXPECT_EQ(FacilityListState(*world_, *u), 5);
    u->pendingOrder.orderFlags &= ~kOrderFlagHold;
    EXPECT_EQ(FacilityListState(*world_, *u), 6);
    // The hex's spread level outranks the order: the flags that gave state 6 are still set, and
    // the result becomes 2.
    HexAt(*world_, 3, 3)->spreadLevel = 4;
    EXPECT_EQ(FacilityListState(*world_, *u), 2);
    u->pendingOrder.orderFlags |= kOrderFlagStandDown;
    EXPECT_EQ(FacilityListState(*world_, *u), 3);
    // Clears the flags but leaves orderState and the spread level. Compared with state 2 above,
    // the missing piece is the counted-at-complex flag, and that gives 1.
    u->pendingOrder.orderFlags = 0;
    EXPECT_EQ(FacilityListState(*world_, *u), 1);
}

}  // namespace
}  // namespace vt::test
