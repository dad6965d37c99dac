// The checks a facility's fire relies on: the world the facility tests build (queues, hexes,
// ranges, the wrap) and the zero-defence rule seen from a facility's combat context.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/facility_fixture.h"
#include "units/combat_context.h"
#include "units/hex_chain.h"
#include "units/unit_queue.h"
#include "units/update/target_choice.h"
#include "world/hex_geometry.h"

namespace vt::test {
namespace {

using FacilityChecksTest = FacilityFixture;

TEST_F(FacilityChecksTest, FacilitiesAndEnemiesStandOnTheirHexesAndInTheirQueues) {
    UseGameHexFigures();
    Unit* site = Facility(1, kMissileSiteClass, 0, 4, 1, 3, 1.0f);
    Unit* enemy = Enemy(2, kTankClass, 19, 4, 2);
    const UnitQueueEntry* siteEntry = QueueEntryOf(world(), *site);
    const UnitQueueEntry* enemyEntry = QueueEntryOf(world(), *enemy);
    ASSERT_NE(siteEntry, nullptr);
    ASSERT_NE(enemyEntry, nullptr);
    EXPECT_EQ(site->facilitySlot, 3);
    EXPECT_EQ(site->heading, 1.0f);
    EXPECT_EQ(LiveFacilityInSlot(world(), HexAtXY(0, 4), 3), site);
    EXPECT_EQ(enemyEntry->hexX, 19);
    EXPECT_TRUE(enemyEntry->spottedBy.Has(1));
    EXPECT_NEAR(site->EffectiveRange(0), 64.0f * (1.2649111f - 0.0025f * 64.0f * 0.2649111f) + 4.0f, 1e-4f);

    // Column 0 and the last column meet only on a map that wraps.
    const HexCoord west = HexNeighbour(HexMapShape::Of(world().mapHeader), HexCoord(0, 4), 0);
    EXPECT_EQ(west.Packed(), 0u);
    SetWrapping(true);
    EXPECT_EQ(HexNeighbour(HexMapShape::Of(world().mapHeader), HexCoord(0, 4), 0), HexCoord(19, 3));
}

// A candidate without defence gives a facility's fire a score of 0, so it is never chosen, not
// even for a tie with a smaller unit id.
TEST_F(FacilityChecksTest, ACandidateWithoutDefenceIsNeverAFacilitysTarget) {
    Unit* site = Facility(1, kGunSiteClass, 5, 5);
    Unit* bare = Enemy(2, kTankClass, 6, 5, 2);
    Unit* armed = Enemy(3, kTankClass, 6, 5, 2);
    CombatContext& bareContext = CurrentCombatContext(*bare);
    std::fill(std::begin(bareContext.defence), std::end(bareContext.defence), 0.0f);
    const CombatContext& own = CurrentCombatContext(*site);
    const auto score = [&](Unit& target) {
        return AttackQuotient(own.attack[TargetAttackColumn(target)], CurrentCombatContext(target).defence[kDirectFire]);
    };
    ASSERT_GT(own.attack[TargetAttackColumn(*bare)], 0.0f);
    EXPECT_EQ(score(*bare), 0.0f);
    TargetRanking ranking;
    ranking.Offer(*bare, score(*bare), false);
    EXPECT_EQ(ranking.Chosen(), nullptr);
    ranking.Offer(*armed, score(*armed), false);
    ranking.Offer(*bare, score(*bare), false);
    EXPECT_EQ(ranking.Chosen(), armed);
}

}  // namespace
}  // namespace vt::test
