// The production panel's lists: which facilities count for each product, and the rows of the
// product pages with their quantity rows.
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
#include "support/region_fixture.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/localized_text.h"
#include "world/lookups.h"
#include "world/map_file.h"
#include "world/world.h"

namespace vt::test {
namespace {

// Checks two fills that share the interface state: the production panel, which counts facilities
// per product, and the product pages, which list materials or quantity rows for one selected
// product. The pages take their region, product and period from contextRegionSlot,
// selectedProductionItem and figureScale, so a test sets these before it fills. The listFilter and
// listMode of the list box choose the page.
class ProductionListTest : public FacilityPanelListTest {};

TEST_F(ProductionListTest, ProductionCountsFollowTheOwnerFilterAndTheOutputTable) {
    HapScreen products;
    StrSet(products.hapname, "PRO1_LB1");
    products.root = MakeObject("PRODUCT", Rect{0, 0, 90, 10});
    // The registry now refers to a local object, so it has to be unlinked before the test returns.
    LinkIntoLayoutRegistry(&products);
    Facility(kFactory, 1, 3, 3);
    Facility(kFactory, 2, 4, 4);
    Facility(kFactory, 1, 0, 0);                               // not on the map
    Facility(kFactory, 1, 5, 5)->unitFlags |= kUnitDestroyed;  // destroyed
    Facility(kDepot, 1, 6, 6);                                 // no output table
    InterfaceState& ui = TheInterface();
    ui.FillProductionPanelList(&list_, 1);
    // Only the factory of region 1 that is on the map and intact counts. Its output table has
    // products 2 and 7 but not 3, yet the rows still show all eleven products.
    EXPECT_EQ(ui.facilitiesPerProduct[2], 1);
    EXPECT_EQ(ui.facilitiesPerProduct[7], 1);
    EXPECT_EQ(ui.facilitiesPerProduct[3], 0);
    EXPECT_EQ(Ids(), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    TheGameUi().panelListMode = 1;  // the check box on
    ui.FillProductionPanelList(&list_, 1);
    EXPECT_EQ(ui.facilitiesPerProduct[2], 2);
    // Switched off again so that the next count of 2 comes from the slot -1, which takes in every
    // region, and not from the check box.
    TheGameUi().panelListMode = 0;
    ui.FillProductionPanelList(&list_, -1);
    EXPECT_EQ(ui.facilitiesPerProduct[7], 2);
    UnlinkFromLayoutRegistry(&products);
    delete products.root;
    products.root = nullptr;
}

TEST_F(ProductionListTest, TheProductPagesRankAndListTheSelectedProductsMaterials) {
    InterfaceState& ui = TheInterface();
    ui.contextRegionSlot = 1;
    ui.selectedProductionItem = 5;
    ui.figureScale = 1.0f;
    ProductRecord* p = world_->RegionAtSlot(1)->productRecords;
    p[1].capacity = 3.0f;
    p[4].capacity = 8.0f;
    p[9].capacity = 3.0f;
    list_.listFilter = 2;
    list_.listMode = 1;
    ui.FillProductList(&list_);
    EXPECT_EQ(Ids(), (std::vector<std::int32_t>{4, 1, 9})) << "largest first, equal ones in product order";

    p[5].inputUse[2] = 0.5f;  // product 5 is made from 2 ...
    p[5].inputNeed[8] = 1.0f; // ... and may take 8 instead while its trade flag is set
    list_.listFilter = 4;
    list_.listMode = 2;
    ui.FillProductList(&list_);
    // The need for 8 is already set but has no effect until bit 0 of the flags is on, so only 2 is
    // listed.
    EXPECT_EQ(Ids(), (std::vector<std::int32_t>{2}));
    p[5].flags |= 1;
    ui.FillProductList(&list_);
    EXPECT_EQ(Ids(), (std::vector<std::int32_t>{2, 8}));

    ui.selectedProductionItem = 12;
    ui.FillProductList(&list_);
    EXPECT_TRUE(list_.IsEmpty()) << "a product outside the table lists nothing";
    // Back to a valid product, so that the missing region in slot 9 is the only reason left for an
    // empty list.
    ui.selectedProductionItem = 5;
    ui.contextRegionSlot = 9;
    ui.FillProductList(&list_);
    EXPECT_TRUE(list_.IsEmpty()) << "no region";
}

TEST_F(ProductionListTest, QuantityRowsShowOnlyPositiveFiguresScaledByThePeriod) {
    InterfaceState& ui = TheInterface();
    ui.contextRegionSlot = 1;
    list_.listFilter = 0x18;
    list_.listMode = 2;
    ProductRecord* p = world_->RegionAtSlot(1)->productRecords;
    // Keeps only the rows with id 11, one past the product ids 0 to 10; these carry the quantity
    // texts.
    const auto texts = [&] {
        std::vector<std::string> out;
        for (HapObject* r = list_.FirstRow(); r; r = r->next)
            if (r->obUdef == 11) out.push_back(static_cast<OBSTRING*>(r->firstChild)->GetText());
        return out;
    };
    ui.selectedProductionItem = 3;
    ui.figureScale = 1.0f;
    ui.FillProductList(&list_);
    EXPECT_TRUE(texts().empty());
    p[3].production = 730.0f;
    ui.FillProductList(&list_);
    EXPECT_EQ(texts(), (std::vector<std::string>{"730 t a year"}));
    p[3].stock = 2.0f;
    ui.FillProductList(&list_);
    // Both rows read 730 but from different fields. The expected texts fit stock x 365 /
    // figureScale for the first, here 2 x 365 / 1, and production / figureScale for the second. At
    // a scale of 365 both become 2.
    EXPECT_EQ(texts(), (std::vector<std::string>{"Mined 730 t", "730 t a year"}));
    ui.figureScale = 365.0f;
    ui.FillProductList(&list_);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Mined 2 t", "2 t a year"}));
    ui.selectedProductionItem = 4;
    p[4].stock = 365.0f;
    ui.FillProductList(&list_);
    // Product 4 has no production, so the yearly row is missing, and its text says Made where
    // product 3 says Mined. The figure fits the same rule: 365 x 365 / 365 = 365.
    EXPECT_EQ(texts(), (std::vector<std::string>{"Made 365 t"}));
}

}  // namespace
}  // namespace vt::test
