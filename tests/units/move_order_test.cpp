// Move orders, speed figures, the move home and the retreat on a small hand-made map: land of
// region 1 with a column of sea, units linked into their hexes and queued as the game queues them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/fp_mode.h"
#include "regions/region.h"
#include "support/area_news.h"
#include "support/region_fixture.h"
#include "units/move_path.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_queue.h"
#include "world/hex.h"
#include "world/map_file.h"
#include "world/record_heap.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {
namespace {

using Flag = UnitClass::ClassFlag;
using Flag2 = UnitClass::ClassFlag2;

constexpr int kLand = 1;
constexpr int kWater = 2;
constexpr int kMountain = 3;  // no movement class may enter
constexpr int kSeaColumn = 12;
constexpr int kWidth = 20;
constexpr int kHeight = 12;

constexpr std::uint32_t kInfantry = 40;
constexpr std::uint32_t kShip = 41;
constexpr std::uint32_t kFighter = 42;
constexpr std::uint32_t kCarrier = 43;
constexpr std::uint32_t kTanker = 44;
constexpr std::uint32_t kAirBase = 31;
constexpr std::uint32_t kPort = 32;

// Unit flags and order bits the tests read.
constexpr std::uint32_t kHomeIsCarrier = 0x1000000;
constexpr std::uint32_t kHomeIsTanker = 0x20000000;
constexpr std::uint32_t kReturnOrdered = 0x100;

std::uint32_t Packed(int x, int y) { return HexCoord(std::uint16_t(x), std::uint16_t(y)).Packed(); }

class NewsRecorder : public AreaNews {
public:
    void Posted(Region& recipient, std::uint8_t subject, std::uint32_t id, std::uint32_t p1, std::uint32_t p2,
                std::uint32_t p3, std::uint32_t p4) override {
        news.push_back(std::to_string(recipient.slotIndex) + " " + std::to_string(id) + " about " +
                       std::to_string(subject) + ": " + std::to_string(p1) + " " + std::to_string(p2) + " " +
                       std::to_string(p3) + " " + std::to_string(p4));
    }
    std::vector<std::string> news;
};

class MoveOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        world_->simulation.unitClassCount = kUnitClassCount;
        world_->simulation.minute = 5000;
        TerrainType* terrain = world_->terrainTypes;
        for (int moveClass = 0; moveClass < 16; ++moveClass) terrain[kLand].classValues[moveClass] = 10;
        terrain[kLand].classValues[10] = 0;  // ships stay at sea
        terrain[kWater].classValues[10] = 20;
        terrain[kWater].classValues[12] = 10;  // aircraft fly over
        terrain[kWater].terrainFlags = TerrainType::TerrainFlag::water;
        terrain[kMountain].classValues[12] = 10;

        UnitClass* classes = world_->unitClasses;
        Define(kInfantry, 0, 0, 10);
        Define(kShip, 2, 10, 20);
        Define(kFighter, 1, 12, 400);
        Define(kCarrier, 2, 10, 20).classFlags = Flag::airBaseOrCarrier;
        classes[kCarrier].aircraftCapacity = 4;
        Define(kTanker, 1, 12, 400).classFlags = Flag::tanker;
        classes[kAirBase].classFlags = Flag::facility | Flag::airBaseOrCarrier;
        classes[kAirBase].classFlags2 = Flag2::base;
        classes[kAirBase].aircraftCapacity = 8;
        classes[kPort].classFlags = Flag::facility;
        classes[kPort].classFlags2 = Flag2::base | Flag2::navalBase;

        ASSERT_EQ(NewMapOfSize(*world_, kWidth, kHeight), 0);
        world_->mapHeader.hexScale = 16;
        world_->mapHeader.lengthFactor = 1.0f;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                Hex& hex = At(x, y);
                hex.SetTerrainIndex(x == kSeaColumn ? kWater : kLand);
                hex.ownerSlot = x == kSeaColumn ? 0 : 1;
            }
        owner_ = AddRegion(1);
    }
    void TearDown() override {
        world_.reset();
        SetCurrentWorld(nullptr);
    }

    UnitClass& Define(std::uint32_t id, std::uint8_t category, std::uint8_t group, std::uint16_t speed) {
        UnitClass& c = world_->unitClasses[id];
        c.category = category;
        c.group = group;
        c.speed = speed;
        c.attackValues[0] = 5;
        return c;
    }
    Region* AddRegion(int slot) {
        Region* region = PlaceRegion(*world_, slot);
        region->regionType = kRegionComputer;
        if (slot > world_->simulation.regionCount) world_->simulation.regionCount = slot;
        return region;
    }
    Hex& At(int x, int y) { return world_->hexes[y * kWidth + x]; }

    // An active unit of the class standing on (x, y) (or nowhere at (0, 0)), queued in its branch.
    Unit* Place(std::uint32_t unitClass, int x, int y, int owner = 1) {
        const UnitClass& c = world_->unitClasses[unitClass];
        Unit* unit = NewRecord<Unit>();
        world_->units.PushBack(unit);
        unit->classId = std::uint16_t(unitClass);
        unit->unitClass = unitClass;
        unit->classKind = c.kind;
        unit->ownerSlot = std::uint8_t(owner);
        unit->unitId = 0x1800000u + std::uint32_t(world_->units.Count());
        unit->queueIndex = c.category;
        unit->movementType = c.category == 3 ? 2 : c.category;
        unit->strength = 1.0f;
        unit->facingDirection = kNoFacingDirection;
        unit->x = std::int16_t(x);
        unit->y = std::int16_t(y);
        if (c.classFlags & Flag::facility) unit->unitFlags |= kUnitFacility;
        if (x != 0 || y != 0) At(x, y).LinkUnit(unit);
        world_->QueueUnit(UnitQueueSet::kActive, owner, (c.classFlags & Flag::facility) ? kFacilityQueue : c.category,
                          *unit);
        return unit;
    }
    Unit* PlaceFacility(std::uint32_t unitClass, int x, int y, std::uint8_t slot, int owner = 1) {
        Unit* facility = Place(unitClass, x, y, owner);
        facility->facilitySlot = slot;
        return facility;
    }

    std::unique_ptr<World> world_;
    Region* owner_ = nullptr;
    ScopedGameFloatingPointMode fp_;
};

// ---- Speed figures ----

TEST_F(MoveOrderTest, SpeedPercentFollowsTheOptionTheClassAndTheEngagement) {
    struct Case {
        const char* what;
        std::uint8_t kind;
        std::uint8_t group;
        std::uint32_t unitFlags;
        std::uint32_t option;
        std::uint8_t stored;
        std::int32_t percent;
        std::uint8_t speedPercent;
        float ratio;  // moveRate / the class's unscaled rate: 0.25 x percent for movement class 13
    } const cases[] = {
        {"option 3", 0, 12, 0, 3, 0, -1, 200, 1.0f},
        {"kind 20 held at normal speed", 20, 12, 0, 3, 0, -1, 100, 0.5f},
        {"kind 20 asked for 150", 20, 12, 0, 0, 0, 150, 100, 0.5f},
        {"percent 0 keeps the percent", 0, 12, 0, 0, 150, 0, 150, 0.75f},
        {"a stored 0 is normal speed", 0, 12, 0, 0, 0, 0, 100, 0.5f},
        {"a percent above 200 is cut", 0, 12, 0, 0, 0, 300, 200, 1.0f},
        {"rotary wing", 0, 13, 0, 1, 0, -1, 100, 0.25f},
        {"rotary wing engaged", 0, 13, 0x80000, 3, 0, -1, 200, 0.125f},
    };
    for (const Case& c : cases) {
        UnitClass& fighter = world_->unitClasses[kFighter];
        fighter.kind = c.kind;
        fighter.group = c.group;
        Unit* unit = Place(kFighter, 2, 2);
        unit->unitFlags = c.unitFlags;
        unit->confirmedOrder.options = c.option;
        unit->confirmedOrder.speedPercent = c.stored;
        unit->SetSpeed(c.percent);
        EXPECT_EQ(unit->confirmedOrder.speedPercent, c.speedPercent) << c.what;
        EXPECT_FLOAT_EQ(unit->moveRateRatio, c.ratio) << c.what;
    }
}

TEST_F(MoveOrderTest, FastClassesAreDampedAndRangeFollowsFuelAndStrength) {
    UnitClass& fighter = world_->unitClasses[kFighter];
    const auto ratioAt = [&](std::uint16_t speed) {
        fighter.speed = speed;
        Unit* unit = Place(kFighter, 2, 2);
        unit->confirmedOrder.speedPercent = 100;
        unit->SetSpeed(0);
        return unit->moveRateRatio;
    };
    EXPECT_FLOAT_EQ(ratioAt(1000), 0.5f);                          // s = 12,000: k = 1
    EXPECT_FLOAT_EQ(ratioAt(2000), 0.5f * std::sqrt(0.5f));        // s = 24,000: k = sqrt(0.5)

    // Without fuel use the range is the map's larger side; without strength it is none; an
    // immobile class keeps its percent and range and stops.
    Unit* unit = Place(kFighter, 2, 2);
    unit->SetSpeed(-1);
    EXPECT_EQ(unit->stepMinutes, kWidth);
    unit->strength = 0.0f;
    unit->SetSpeed(-1);
    EXPECT_EQ(unit->stepMinutes, 0);
    fighter.speed = 0;
    unit->stepMinutes = 7;
    unit->confirmedOrder.speedPercent = 150;
    unit->SetSpeed(-1);
    EXPECT_EQ(unit->moveRate, 0.0f);
    EXPECT_EQ(unit->speedFactor, 0.0f);
    EXPECT_EQ(unit->confirmedOrder.speedPercent, 150);
    EXPECT_EQ(unit->stepMinutes, 7);
}

// ---- The move home ----

TEST_F(MoveOrderTest, AThirdReturnRequestOfOneKindChangesNothing) {
    for (const bool ownBasesOnly : {false, true}) {
        Unit* unit = Place(kFighter, 4, 4);
        unit->stepMinutes = 30;
        unit->confirmedOrder.destination = HexCoord(9, 4);
        EXPECT_EQ(unit->ReturnToBase(ownBasesOnly, true, 0, 15), Packed(9, 4));  // no base: nothing moves
        unit->ReturnToBase(ownBasesOnly, true, 0, 15);
        char before[sizeof(Unit)];
        std::memcpy(before, static_cast<const void*>(unit), sizeof(Unit));
        EXPECT_EQ(unit->ReturnToBase(ownBasesOnly, true, 0, 15), Packed(4, 4)) << ownBasesOnly;
        EXPECT_EQ(std::memcmp(before, static_cast<const void*>(unit), sizeof(Unit)), 0) << ownBasesOnly;
    }
    // Two requests limited to own bases leave one without the limit open.
    Unit* unit = Place(kFighter, 4, 4);
    unit->ReturnToBase(true, true, 0, 15);
    unit->ReturnToBase(true, true, 0, 15);
    EXPECT_EQ(unit->ReturnToBase(true, true, 0, 15), Packed(4, 4));
    unit->ReturnToBase(false, true, 0, 15);
    EXPECT_TRUE(unit->unitFlags2 & 0x80);
}

TEST_F(MoveOrderTest, AnAircraftWithItsCarrierStaysWhereItIs) {
    Unit* carrier = Place(kCarrier, kSeaColumn, 5);
    Unit* fighter = Place(kFighter, kSeaColumn, 5);
    fighter->unitFlags |= kHomeIsCarrier;
    fighter->confirmedOrder.targetUnit = UnitHandle::Of(carrier);
    fighter->confirmedOrder.homeHex = Packed(kSeaColumn, 5);
    fighter->confirmedOrder.destination = HexCoord(kSeaColumn, 7);
    fighter->stepMinutes = 30;
    EXPECT_EQ(fighter->ReturnToBase(false, false, 0, 15), Packed(kSeaColumn, 5));
    EXPECT_EQ(fighter->confirmedOrder.destination, HexCoord(kSeaColumn, 7));
    EXPECT_EQ(fighter->paths[1], 0u);

    // A carrier that is no longer its owner's is no home: a base is searched.
    carrier->ownerSlot = 2;
    Unit* base = PlaceFacility(kAirBase, 15, 5, kComplexSlot);
    fighter->unitFlags2 = 0;
    fighter->ReturnToBase(false, false, 0, 15);
    EXPECT_EQ(fighter->confirmedOrder.homeHex, base->PackedPosition());
    EXPECT_FALSE(fighter->unitFlags & kHomeIsCarrier);
}

TEST_F(MoveOrderTest, ATankerBehindTheUnitCountsDouble) {
    world_->unitClasses[kFighter].classFlags |= Flag::refuelsFromTanker;
    world_->unitClasses[kFighter].missileFuel = 10.0f;
    Unit* fighter = Place(kFighter, 6, 6);
    fighter->facingDirection = 1;  // north
    Unit* ahead = Place(kTanker, 6, 2);   // 4 north
    Unit* behind = Place(kTanker, 6, 9);  // 3 south: scores 6
    for (Unit* tanker : {ahead, behind}) tanker->fuel = 10.0f;
    fighter->ReturnToBase(false, true, 0, 15);
    EXPECT_EQ(fighter->confirmedOrder.homeHex, ahead->PackedPosition());
    EXPECT_EQ(fighter->confirmedOrder.targetUnit.get(), ahead);
    EXPECT_TRUE(fighter->unitFlags & kHomeIsTanker);

    // Facing south the nearer one is ahead and wins; a tanker short of fuel, or with noTanker,
    // none at all.
    fighter->facingDirection = 4;
    fighter->unitFlags2 = 0;
    fighter->unitFlags &= ~kHomeIsTanker;
    fighter->ReturnToBase(false, true, 0, 15);
    EXPECT_EQ(fighter->confirmedOrder.targetUnit.get(), behind);
    behind->fuel = 9.0f;
    ahead->fuel = 9.0f;
    fighter->unitFlags2 = 0;
    fighter->ReturnToBase(false, true, 0, 15);
    EXPECT_EQ(fighter->confirmedOrder.homeHex, 0u);
    EXPECT_FALSE(fighter->unitFlags & kHomeIsTanker);
}

TEST_F(MoveOrderTest, ADestinationBesideAHomeWithoutABaseSearchesWithoutForce) {
    Unit* base = PlaceFacility(kAirBase, 15, 3, kComplexSlot);
    Unit* fighter = Place(kFighter, 4, 3);
    fighter->stepMinutes = 40;
    fighter->confirmedOrder.homeHex = Packed(8, 3);
    fighter->confirmedOrder.destination = HexCoord(9, 3);
    fighter->ReturnToBase(false, false, 0, 15);
    EXPECT_EQ(fighter->confirmedOrder.homeHex, base->PackedPosition());
    EXPECT_TRUE(fighter->unitFlags2 & kReturnOrdered);

    // A home with a base far from the destination is kept, though another base is nearer.
    Unit* other = Place(kFighter, 4, 3);
    other->stepMinutes = 40;
    PlaceFacility(kAirBase, 18, 10, kComplexSlot);
    other->confirmedOrder.homeHex = Packed(18, 10);
    other->confirmedOrder.destination = HexCoord(2, 3);
    other->ReturnToBase(false, false, 0, 15);
    EXPECT_EQ(other->confirmedOrder.homeHex, Packed(18, 10));
}

}  // namespace
}  // namespace vt
