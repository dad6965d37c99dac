// The production panel's lists: which facilities count for each product, and the rows of the
// product pages with their quantity rows.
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
namespace {

constexpr std::uint32_t kPanel = 30;
constexpr std::uint16_t kFactory = 11;   // makes products 2 and 7
constexpr std::uint16_t kDepot = 12;     // no output table

class ProductionListTest : public GuiTest {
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

    std::unique_ptr<World> world_;
    RecordingScreen screen_;
    HapScreen rowLayout_, headerLayout_;
    OBLISTBOX list_;
};

TEST_F(ProductionListTest, ProductionCountsFollowTheOwnerFilterAndTheOutputTable) {
    HapScreen products;
    StrSet(products.hapname, "PRO1_LB1");
    products.root = MakeObject("PRODUCT", Rect{0, 0, 90, 10});
    LinkIntoLayoutRegistry(&products);
    Facility(kFactory, 1, 3, 3);
    Facility(kFactory, 2, 4, 4);
    Facility(kFactory, 1, 0, 0);                               // not on the map
    Facility(kFactory, 1, 5, 5)->unitFlags |= kUnitDestroyed;  // destroyed
    Facility(kDepot, 1, 6, 6);                                 // no output table
    InterfaceState& ui = TheInterface();
    ui.FillProductionPanelList(&list_, 1);
    EXPECT_EQ(ui.facilitiesPerProduct[2], 1);
    EXPECT_EQ(ui.facilitiesPerProduct[7], 1);
    EXPECT_EQ(ui.facilitiesPerProduct[3], 0);
    EXPECT_EQ(Ids(), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    TheGameUi().panelListMode = 1;  // the check box on
    ui.FillProductionPanelList(&list_, 1);
    EXPECT_EQ(ui.facilitiesPerProduct[2], 2);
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
    EXPECT_EQ(Ids(), (std::vector<std::int32_t>{2}));
    p[5].flags |= 1;
    ui.FillProductList(&list_);
    EXPECT_EQ(Ids(), (std::vector<std::int32_t>{2, 8}));

    ui.selectedProductionItem = 12;
    ui.FillProductList(&list_);
    EXPECT_TRUE(list_.IsEmpty()) << "a product outside the table lists nothing";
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
    EXPECT_EQ(texts(), (std::vector<std::string>{"Mined 730 t", "730 t a year"}));
    ui.figureScale = 365.0f;
    ui.FillProductList(&list_);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Mined 2 t", "2 t a year"}));
    ui.selectedProductionItem = 4;
    p[4].stock = 365.0f;
    ui.FillProductList(&list_);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Made 365 t"}));
}

}  // namespace
}  // namespace vt::test
