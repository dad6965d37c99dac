// Building facilities on a hex: slots, prerequisites and the complex they order, the water and
// terrain rules, the check-only questions and the new unit's construction state.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "screens/game_ui.h"
#include "sim/game_command.h"
#include "sim/world_market.h"
#include "support/finish_load_support.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex.h"

namespace vt {
namespace {

using F2 = UnitClass::ClassFlag2;

constexpr int kWorks = 40;
constexpr int kDepot = 41;
constexpr int kPort = 42;
constexpr int kMine = 43;
constexpr int kFiller = 44;
constexpr int kComplex = 21006;
constexpr int kOtherComplex = 21003;

class FacilityBuildingTest : public test::FinishLoadTestBase {
protected:
    void SetUp() override {
        FinishLoadTestBase::SetUp();
        AddRegion(0, 0, "Concord");
        velmora_ = AddRegion(101, 1, "Velmora");
        AddRegion(102, 2, "Drunmark");
        MakeMap(8, 8);
        world().simulation.unitClassCount = kUnitClassCount;
        world().terrainTypes[test::kLandTerrain].classValues[0] = 10;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                HexAtXY(x, y).ownerSlot = 1;
                HexAtXY(x, y).spreadLevel = 5;
            }
        AddFacilityClass(kWorks).buildTime = 5.0f;
        AddFacilityClass(kDepot);
        AddFacilityClass(kFiller);
        AddFacilityClass(kPort).classFlags2 |= F2::navalBase;
        for (int id : {kComplex, kOtherComplex}) {
            UnitClass& c = AddFacilityClass(id);
            c.classFlags2 |= F2::complex;
            c.complexKinds = id == kComplex ? 0x4 : 0x2;
        }
        UnitClass& mine = AddFacilityClass(kMine);
        mine.classFlags2 |= F2::outputFacility;
        mine.outputTable = NewRecord<UnitOutputTable>();
        mine.outputTable->values[2] = 1.0f;
        WorldMarket& market = *world().worldMarket;
        market.hexresmults[0] = 0.5f;  // natural output at resource level 0
        market.hexresmults[4] = 2.0f;  // and the cap
        market.products[2].productFlags = WorldMarketProduct::bwmterrain;
    }

    Unit* Standing(std::uint32_t id, int classId, int x, int y, std::uint8_t slot) {
        return AddFacilityUnit(id, classId, x, y, slot);
    }
    std::int32_t Check(Hex& hex, int classId, std::uint32_t slot = 0) {
        return hex.BuildFacility(false, 0, 1, std::uint32_t(classId), 1.0f, 1, 0.0f, slot);
    }
    // Both passes of a real build, as the executor runs them; returns the unit or null.
    Unit* Build(Hex& hex, std::uint32_t id, int classId, float target, float initial, std::uint32_t slot = 0) {
        if (!hex.BuildFacility(false, id, 1, std::uint32_t(classId), target, 0, initial, slot)) return nullptr;
        if (!hex.BuildFacility(true, id, 1, std::uint32_t(classId), target, 0, initial, slot)) return nullptr;
        for (Unit* u = FirstUnitOnHex(world(), hex); u; u = NextUnitOnHex(*u))
            if (u->unitId == id && !(u->unitFlags & kUnitUnregistered)) return u;
        return nullptr;
    }
    // The classes of the build commands queued so far.
    std::vector<std::uint32_t> OrderedClasses() {
        std::vector<std::uint32_t> classes;
        for (const CommandNode* node : world().commandQueue)
            if (node->command->code == CMD_BUILD_FACILITY) classes.push_back(node->command->args[0]);
        return classes;
    }

    Region* velmora_ = nullptr;
};

TEST_F(FacilityBuildingTest, EachMissingPrerequisiteNeedsAFreeSlotOfItsOwn) {
    world().unitClasses[kWorks].linkedClasses[0] = kDepot;
    world().unitClasses[kWorks].linkedClasses[1] = kFiller;
    Hex& hex = HexAtXY(3, 3);
    for (std::uint8_t s = 0; s < 4; ++s) Standing(100 + s, kPort, 3, 3, s);  // two slots free
    EXPECT_EQ(Check(hex, kWorks), 0);
    Hex& roomier = HexAtXY(5, 5);
    for (std::uint8_t s = 0; s < 3; ++s) Standing(200 + s, kWorks + 100, 5, 5, s);  // three free
    AddFacilityClass(kWorks + 100);
    EXPECT_EQ(Check(roomier, kWorks), 1);
    Standing(300, kDepot, 5, 5, 3);  // a prerequisite that stands needs no slot
    EXPECT_EQ(Check(roomier, kWorks), 1);
    Standing(301, kPort, 5, 5, 4);   // one slot left for the filler, none for the works
    EXPECT_EQ(Check(roomier, kWorks), 0);
}

TEST_F(FacilityBuildingTest, ARealBuildOrdersTheComplexBeforeThePrerequisites) {
    world().unitClasses[kWorks].complexKinds = 0x2 | 0x4;  // 0x4 is tested before 0x2
    world().unitClasses[kWorks].linkedClasses[0] = kDepot;
    Hex& hex = HexAtXY(3, 3);
    ASSERT_EQ(hex.BuildFacility(false, 0x01000009, 1, kWorks, 1.0f, 0, 0.0f, 0), 1);
    EXPECT_EQ(OrderedClasses(), (std::vector<std::uint32_t>{kComplex, kDepot}));
    EXPECT_EQ(Check(hex, kWorks), 1);  // check mode orders nothing
    EXPECT_EQ(OrderedClasses().size(), 2u);
}

TEST_F(FacilityBuildingTest, SlotsComplexesAndTheWaterRule) {
    Hex& hex = HexAtXY(3, 3);
    Unit* complex = Build(hex, 0x01000001, kComplex, 1.0f, 1.0f, 3);
    ASSERT_NE(complex, nullptr);
    EXPECT_EQ(complex->facilitySlot, kComplexSlot);  // a complex ignores the wished slot
    EXPECT_EQ(Build(hex, 0x01000002, kOtherComplex, 1.0f, 1.0f), nullptr);  // a second complex

    world().unitClasses[kWorks].complexKinds = 0x4;
    Standing(10, kDepot, 3, 3, 3);
    Unit* works = Build(hex, 0x01000003, kWorks, 1.0f, 1.0f, 3);
    ASSERT_NE(works, nullptr);
    EXPECT_EQ(works->facilitySlot, 0);  // wished slot 3 is taken: the first free one
    world().unitClasses[kDepot].complexKinds = 0x1;  // does not share a kind with the complex
    EXPECT_EQ(Check(hex, kDepot), 0);
    EXPECT_EQ(Check(hex, kWorks, 6), 0);  // slot 6 is the complex's

    EXPECT_EQ(Check(HexAtXY(5, 5), kPort), 0);  // no water beside it
    HexAtXY(5, 4).SetTerrainIndex(test::kWaterTerrain);
    EXPECT_EQ(Check(HexAtXY(5, 5), kPort), 1);
}

TEST_F(FacilityBuildingTest, ATargetReachedAtOnceIsCompleteAndActiveElseUnderConstruction) {
    Hex& hex = HexAtXY(3, 3);
    Unit* done = Build(hex, 0x01000001, kWorks, 1.0f, 1.0f);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->confirmedOrder.orderState & 3u, 0u);
    EXPECT_EQ(done->strength, 1.0f);
    EXPECT_EQ(done->ownerSlot, 1);
    EXPECT_EQ(done->pendingOrderChanges, 0);

    Unit* begun = Build(hex, 0x01000002, kWorks, 2.0f, 0.5f);
    ASSERT_NE(begun, nullptr);
    EXPECT_EQ(begun->confirmedOrder.orderState & 3u, 3u);
    EXPECT_TRUE(begun->confirmedOrder.orderFlags & 0x80000000u);
    EXPECT_EQ(begun->strength, 0.5f);
    EXPECT_EQ(begun->targetSize, 2.0f);
    EXPECT_FLOAT_EQ(begun->remainingCost, 5.0f * 1.5f);
}

// A command's sequence that names a unit already in play makes no facility of it.
TEST_F(FacilityBuildingTest, AnIdThatNamesAnotherUnitBuildsNothing) {
    Unit* other = AddUnit(0x02000005, kDepot, 6, 6, 2);
    Hex& hex = HexAtXY(3, 3);
    EXPECT_EQ(hex.BuildFacility(true, 0x02000005, 1, kWorks, 1.0f, 0, 1.0f, 0), 0);
    EXPECT_EQ(other->classId, kDepot);
    EXPECT_EQ(other->ownerSlot, 2);
    EXPECT_EQ(FirstUnitOnHex(world(), hex), nullptr);
}

TEST_F(FacilityBuildingTest, CheckModeAsksWhetherAnOutputFacilityAddsAnything) {
    Hex& hex = HexAtXY(3, 3);
    EXPECT_EQ(Check(hex, kMine), 1);  // 0.5 made of a cap of 2
    Standing(10, kMine, 3, 3, 0);     // 1.5 made
    EXPECT_EQ(Check(hex, kMine), 1);
    Standing(11, kMine, 3, 3, 1);     // at the cap
    EXPECT_EQ(Check(hex, kMine), 0);

    // A producing facility whose class has no output table adds nothing.
    Hex& other = HexAtXY(5, 5);
    AddFacilityClass(kMine + 1).classFlags2 |= F2::outputFacility;
    for (std::uint8_t s = 0; s < 3; ++s) Standing(20 + s, kMine + 1, 5, 5, s);
    EXPECT_EQ(Check(other, kMine), 1);
}

TEST_F(FacilityBuildingTest, OwnershipAndDevelopmentRulesStayOutOfTheMapEditor) {
    Hex& foreign = HexAtXY(3, 3);
    foreign.ownerSlot = 2;
    Hex& raw = HexAtXY(5, 5);
    raw.spreadLevel = 1;
    EXPECT_EQ(Check(foreign, kWorks), 0);
    EXPECT_EQ(Check(raw, kWorks), 0);
    world().RegionAtSlot(2)->parentregion = 101;
    EXPECT_EQ(Check(foreign, kWorks), 1);  // a puppet's hex
    SetGameUiMode(kGameUiMapEditor);
    foreign.ownerSlot = 0;
    EXPECT_EQ(Check(foreign, kWorks), 1);
    EXPECT_EQ(Check(raw, kWorks), 1);
    SetGameUiMode(kGameUiMenus);
}

}  // namespace
}  // namespace vt
