// Roads and rails in the two link slots of a hex: building, extending, the water rule, decay,
// removal with the neighbours' ends and joining them again, byte for byte.
#include <gtest/gtest.h>

#include "support/finish_load_support.h"
#include "units/unit_class.h"
#include "world/hex.h"

namespace vt {
namespace {

class HexLinksTest : public test::FinishLoadTestBase {
protected:
    void SetUp() override {
        FinishLoadTestBase::SetUp();
        AddRegion(0, 0, "Concord");
        velmora_ = AddRegion(101, 1, "Velmora");
        AddRegion(102, 2, "Drunmark");
        MakeMap(8, 8);
        world().simulation.unitClassCount = kUnitClassCount;
        world().terrainTypes[test::kLandTerrain].classValues[0] = 10;
        AddFacilityClass(kRoadClass).buildTime = 41.0f;
        AddFacilityClass(kRailClass).buildTime = 41.0f;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) HexAtXY(x, y).ownerSlot = 1;
    }
    std::int32_t Build(Hex& hex, std::uint32_t linkClass, std::uint32_t direction, float progress = 0.0f) {
        hex.BuildLink(false, 0, 1, linkClass, direction, 0, progress);
        return hex.BuildLink(true, 0, 1, linkClass, direction, 0, progress);
    }
    Region* velmora_ = nullptr;
};

TEST_F(HexLinksTest, SlotsFillFromOneAndEachClassExtendsItsOwn) {
    Hex& hex = HexAtXY(3, 3);
    EXPECT_EQ(Build(hex, kRoadClass, 2), 1);
    EXPECT_EQ(hex.linkSlots[1], (Hex::kLinkNewRoad & ~7) | 2);
    EXPECT_EQ(hex.linkStateConfirmed, 0x50);  // end 0 present, under construction
    EXPECT_EQ(hex.linkStatePending, hex.linkStateConfirmed);
    EXPECT_EQ(Build(hex, kRoadClass, 2), 0);  // the same direction again
    EXPECT_EQ(Build(hex, kRoadClass, 4), 1);  // a second direction fills end 1
    EXPECT_EQ(hex.linkSlots[1], 0x80 | 4 << 3 | 2);
    EXPECT_EQ(hex.linkStateConfirmed, 0x70);
    EXPECT_EQ(Build(hex, kRailClass, 1), 1);
    EXPECT_EQ(hex.linkSlots[0], (Hex::kLinkNewRail & ~7) | 1);
    EXPECT_EQ(hex.linkStateConfirmed, 0x75);
    EXPECT_EQ(Build(hex, kRailClass, 5), 1);
    EXPECT_EQ(Build(hex, kRailClass, 0), 0);  // both ends of the rail are taken, no slot is free
}

TEST_F(HexLinksTest, AThirdClassOrADecayingSlotFindsNoRoom) {
    Hex& hex = HexAtXY(3, 3);
    Build(hex, kRoadClass, 2);
    Build(hex, kRailClass, 1);
    EXPECT_EQ(Build(hex, 21902, 3), 0);
    Hex& paused = HexAtXY(5, 5);
    Build(paused, kRoadClass, 2);
    paused.linkStateConfirmed |= Hex::kLinkDecaying << 4;
    paused.linkStatePending = paused.linkStateConfirmed;
    EXPECT_EQ(Build(paused, kRoadClass, 3), 1);  // a new slot, not the decaying one
    EXPECT_EQ(paused.linkSlots[0] & 7, 3);
    EXPECT_EQ(Build(paused, kRoadClass, 4), 1);  // the new slot's end 1
    EXPECT_EQ(Build(paused, kRoadClass, 5), 0);
}

TEST_F(HexLinksTest, RefusedWithoutOwnershipOrWithADirectionOutsideTheSix) {
    Hex& hex = HexAtXY(3, 3);
    EXPECT_EQ(Build(hex, kRoadClass, 6), 0);
    EXPECT_EQ(Build(hex, kRoadClass, 0xFFFFFFFF), 0);
    EXPECT_EQ(hex.linkSlots[1], 0);
    hex.ownerSlot = 2;
    EXPECT_EQ(Build(hex, kRoadClass, 1), 0);
    world().RegionAtSlot(2)->parentregion = 101;  // a puppet's hex
    EXPECT_EQ(Build(hex, kRoadClass, 1), 1);
}

TEST_F(HexLinksTest, OverWaterALinkContinuesOneOfItsClassAndReachesLand) {
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) HexAtXY(x, y).SetTerrainIndex(test::kWaterTerrain);
    Hex& hex = HexAtXY(3, 3);
    EXPECT_EQ(Build(hex, kRoadClass, 1), 0);  // no linked neighbour, no land
    Hex& neighbour = HexAtXY(3, 2);           // direction 1 of an odd column
    neighbour.linkSlots[1] = Hex::kLinkNewRoad;
    neighbour.linkStateConfirmed = neighbour.linkStatePending = 0x10;
    EXPECT_EQ(Build(hex, kRoadClass, 1), 0);  // linked, but only water around
    HexAtXY(4, 3).SetTerrainIndex(test::kLandTerrain);
    EXPECT_EQ(Build(hex, kRoadClass, 1), 1);
    EXPECT_EQ(Build(HexAtXY(6, 6), kRailClass, 1), 0);  // a rail neighbour is not a road's
}

TEST_F(HexLinksTest, AnInitialProgressOfOneBuildsTheLinkComplete) {
    Hex& hex = HexAtXY(3, 3);
    hex.weatherFlags = 0x03;
    EXPECT_EQ(Build(hex, kRailClass, 2, 1.0f), 1);
    EXPECT_EQ(hex.weatherFlags, 0xF3);
    EXPECT_EQ(hex.linkStateConfirmed, 0x10);
    EXPECT_EQ(hex.linkStatePending, 0x10);
}

TEST_F(HexLinksTest, ADecayedLinkIsRemovedWithTheEndsPointingBack) {
    // A road from (3,3) in direction 4 (to (3,4)) and direction 5 (to (4,4) for an odd column).
    Hex& hex = HexAtXY(3, 3);
    hex.linkSlots[0] = 0x80 | 5 << 3 | 4;
    hex.linkStateConfirmed = hex.linkStatePending = 0x03 | Hex::kLinkDecaying;
    hex.weatherFlags = 0x30;
    // (3,4) holds its end 1 pointing back (direction 1) and end 0 at 6: cleared completely.
    Hex& below = HexAtXY(3, 4);
    below.linkSlots[1] = 0x80 | 1 << 3 | 6;
    below.linkStateConfirmed = below.linkStatePending = 0x30;
    below.weatherFlags = 0xF0;
    // (4,4) keeps its other end: only the end pointing back (direction 0) is detached.
    Hex& right = HexAtXY(4, 4);
    right.linkSlots[0] = 0x80 | 3 << 3 | 0;
    right.linkStateConfirmed = right.linkStatePending = 0x03;
    right.weatherFlags = 0xF0;

    hex.AdvanceLinkDecay(0);  // step int(0.6666666 / 41 x 2400) + 1 = 40 takes 0x30 to 0
    EXPECT_EQ(hex.weatherFlags, 0x00);
    EXPECT_EQ(hex.linkSlots[0], 0);
    EXPECT_EQ(hex.linkStateConfirmed, 0);
    EXPECT_EQ(below.linkSlots[1], 0);
    EXPECT_EQ(below.linkStateConfirmed, 0);
    EXPECT_EQ(below.weatherFlags, 0x00);
    EXPECT_EQ(right.linkSlots[0], 0x80 | 3 << 3 | 6);
    EXPECT_EQ(right.linkStateConfirmed, 0x03);
    EXPECT_EQ(right.weatherFlags, 0xF0);
}

TEST_F(HexLinksTest, DecayShortOfZeroKeepsTheLink) {
    Hex& hex = HexAtXY(3, 3);
    hex.linkSlots[1] = Hex::kLinkNewRoad;
    hex.linkStateConfirmed = hex.linkStatePending = 0x10 | Hex::kLinkDecaying << 4;
    hex.weatherFlags = 0xF5;
    hex.AdvanceLinkDecay(1);
    EXPECT_EQ(hex.weatherFlags, ((0xF0 - 40) & 0xF0) | 0x5);
    EXPECT_EQ(hex.linkSlots[1], Hex::kLinkNewRoad);
}

// A finished road meets its neighbours: a free end of a neighbour's road turns back toward it, an
// end whose neighbour has no road to take it points nowhere, and a road left pointing nowhere at
// both ends is cleared. A road being built is left alone.
TEST_F(HexLinksTest, ConnectingALinkJoinsTheNeighboursRoadsAndClearsDeadEnds) {
    // (3,3), an odd column: direction 4 is (3,4), direction 5 is (4,4).
    Hex& hex = HexAtXY(3, 3);
    hex.linkSlots[0] = 0x80 | 5 << 3 | 4;
    hex.linkStateConfirmed = hex.linkStatePending = 0x03;
    hex.weatherFlags = 0xF0;
    Hex& below = HexAtXY(3, 4);  // a road whose end 0 points nowhere takes direction 1
    below.linkSlots[1] = 0x80 | 6;
    below.linkStateConfirmed = below.linkStatePending = 0x10;
    Hex& right = HexAtXY(4, 4);  // only a rail: no road to meet
    right.linkSlots[1] = Hex::kLinkNewRail;
    right.linkStateConfirmed = right.linkStatePending = 0x10;

    hex.ConnectLink(0);
    EXPECT_EQ(below.linkSlots[1], 0x80 | 1);
    EXPECT_EQ(below.linkStateConfirmed, 0x10);
    EXPECT_EQ(below.linkStatePending, 0x10);
    EXPECT_EQ(right.linkSlots[1], Hex::kLinkNewRail);
    EXPECT_EQ(hex.linkSlots[0], 0x80 | 6 << 3 | 4);  // the end toward the rail points nowhere
    EXPECT_EQ(hex.linkStateConfirmed, 0x03);
    hex.ConnectLink(0);  // joined already: nothing more changes
    EXPECT_EQ(below.linkSlots[1], 0x80 | 1);
    EXPECT_EQ(hex.linkSlots[0], 0x80 | 6 << 3 | 4);

    // (2,0), an even column on the top row: direction 1 leaves the map, direction 4 is (2,1) without
    // a road. Nothing is left, so the slot goes.
    Hex& edge = HexAtXY(2, 0);
    edge.linkSlots[1] = 0x80 | 4 << 3 | 1;
    edge.linkStateConfirmed = edge.linkStatePending = 0x30;
    edge.weatherFlags = 0xF2;
    edge.ConnectLink(1);
    EXPECT_EQ(edge.linkSlots[1], 0);
    EXPECT_EQ(edge.linkStateConfirmed, 0);
    EXPECT_EQ(edge.linkStatePending, 0);
    EXPECT_EQ(edge.weatherFlags, 0x02);

    // Under construction: untouched, and so is a slot outside the two.
    Hex& building = HexAtXY(6, 6);
    building.linkSlots[1] = Hex::kLinkNewRoad & ~7;  // end 0 toward direction 0, (6,5)
    building.linkStateConfirmed = building.linkStatePending = 0x10 | Hex::kLinkUnderConstruction << 4;
    building.ConnectLink(1);
    building.ConnectLink(2);
    EXPECT_EQ(building.linkSlots[1], Hex::kLinkNewRoad & ~7);
    EXPECT_EQ(building.linkStateConfirmed, 0x10 | Hex::kLinkUnderConstruction << 4);
}

}  // namespace
}  // namespace vt
