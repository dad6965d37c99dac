// The chances of an arrival: a ballistic missile shot down over foreign ground (the level of the
// ground's owner and of those covering it, the period, what the local player sees and hears), and
// a warship raiding the convoys of the lanes' capital (the box, the capitals, the wars, the two
// draws of the world generator, the stock sunk and the raider's gains).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/fp_mode.h"
#include "regions/region_state.h"
#include "sim/simulation_services.h"
#include "sim/visibility.h"
#include "support/area_news.h"
#include "support/finish_load_support.h"
#include "units/combat_value.h"
#include "units/hex_chain.h"
#include "units/region_event.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/game_setup.h"
#include "world/hex.h"

namespace vt::test {
namespace {

constexpr int kBallistic = 20;  // combat type 5
constexpr int kCruise = 21;     // combat type 4
constexpr int kWarship = 22;    // navy, fires on ships
// Both missile classes carry this number as their loss sound, so a recorded 9 can be traced back
// to the class of the missile shot down.
constexpr std::uint8_t kLossSound = 9;

// One call of the sound service. The defaulted comparison lets a test compare the whole recorded
// list at once, so an extra, absent or reordered sound fails it.
struct Sound {
    std::int32_t number, regionA, regionB;
    std::uint32_t hex;
    bool operator==(const Sound&) const = default;
};

// Stands in for the simulation's sound service and keeps each call in order instead of playing it.
// A test that checks several cases has to clear `played` between them.
class RecordingSounds final : public SimulationServices {
public:
    void PlayMilitarySound(std::int32_t number, std::int32_t a, std::int32_t b, std::uint32_t hex) override {
        played.push_back({number, a, b, hex});
    }
    std::vector<Sound> played;
};

// Holds what both groups of tests share: four regions, two missile classes, one warship class, and
// recorders for news and sounds. A derived fixture runs the base SetUp first, then SetUpWorld with
// its own map size, then fills the map.
class ArrivalChanceTest : public FinishLoadTestBase {
protected:
    void SetUpWorld(int width, int height) {
        MakeMap(width, height);
        SetTerrain(kLandTerrain, {{0, 6}});
        SetTerrain(kWaterTerrain, {{10, 5}}, true);
        // The tech effects below and these defence factors are all 1.0, so the expected figures in
        // the tests need no further multipliers.
        for (int k = 0; k < 4; ++k) world().terrainTypes[kWaterTerrain].defenceFactors[k] = 1.0f;
        // The index into `regions` is the slot number, so `regions[2]` is the region in slot 2 and
        // entry 0 stays null.
        for (int slot = 1; slot <= 4; ++slot) regions[slot] = AddRegion(100 + slot, slot);
        for (auto& effects : world().techEffects) std::fill(std::begin(effects), std::end(effects), 1.0f);
        // There is no local player by default. A test that expects sounds or a noted combat hex
        // has to set the slot itself.
        world().simulation.localSlot = -1;
        AddMoverClass(kBallistic, 0, 0, 5).lossSound = kLossSound;
        AddMoverClass(kCruise, 0, 0, 4).lossSound = kLossSound;
        UnitClass& ship = AddMoverClass(kWarship, 2, 10, 6);
        std::fill(std::begin(ship.attackValues), std::end(ship.attackValues), std::uint16_t(10));
        // With a strength of 10 this gives 0.1 x 10 = 1.0, the base of the 0.99 of supplies that
        // Raider() hands out.
        ship.supplyPerStrength = 0.1f;
    }

    // Each recorder is declared before the scoped object that installs it. Members are destroyed
    // in reverse order, so the service is taken out while its recorder still exists; swapping the
    // two would leave a dangling reference.
    NewsLineRecorder news;
    ScopedNewsServices scopedNews{news};
    RecordingSounds sounds;
    ScopedSimulationServices scopedSounds{sounds};
    // Held as a member so that the game's floating-point mode covers the whole test, including the
    // expected values the test computes itself.
    ScopedGameFloatingPointMode fpMode;
    Region* regions[5] = {};
};

// ---- Interception ----

// A 12 x 8 map of region 2, whose missiles come from region 1.
class InterceptionTest : public ArrivalChanceTest {
protected:
    void SetUp() override {
        ArrivalChanceTest::SetUp();
        SetUpWorld(12, 8);
        // Every hex belongs to region 2, so a missile of region 1 is over foreign ground wherever
        // it is placed, unless a case changes the owner of the hex.
        FillMap(kLandTerrain, 2);
    }
    // The class alone does not make the unit a missile here: the flag is set by hand after
    // placing. The id matters to the caller, because it is part of the sum that decides the
    // interception.
    Unit* Missile(std::uint32_t id, int x = 5, int y = 4, int classId = kBallistic, int owner = 1) {
        Unit* m = PlaceUnit(id, classId, x, y, owner);
        m->unitFlags |= kUnitMissile;
        return m;
    }
    // InterceptMissileAt returns null for a missile that was shot down. The unit can still be read
    // through the old pointer afterwards, which the tests use to check that it is destroyed.
    bool Intercepted(Unit* m) { return m->InterceptMissileAt(HexAtXY(m->x, m->y)) == nullptr; }
};

TEST_F(InterceptionTest, TheLevelOverTheGroundSetsThePeriod) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        float ownLevel, coverLevel;
        bool coverTreaty;
        int classId, hexOwner;
        std::uint32_t id;
        bool intercepted;
    };
    const Case cases[] = {
        {"level 1.0: period 4", 1.0f, 0.0f, false, kBallistic, 2, 8, true},
        {"level 1.0: off the period", 1.0f, 0.0f, false, kBallistic, 2, 9, false},
        {"level 0.5: period 8", 0.5f, 0.0f, false, kBallistic, 2, 16, true},
        {"level 0.5: not at 4", 0.5f, 0.0f, false, kBallistic, 2, 4, false},
        {"level 0.01 never", 0.01f, 0.0f, false, kBallistic, 2, 400, false},
        {"over the missile's own ground", 1.0f, 0.0f, false, kBallistic, 1, 8, false},
        {"a missile of another type", 1.0f, 0.0f, false, kCruise, 2, 8, false},
        {"covered by a treaty", 0.0f, 1.0f, true, kBallistic, 2, 8, true},
        {"the cover counts the highest level", 0.6f, 1.0f, true, kBallistic, 2, 20, true},  // 0.6: period 6
        {"no treaty, no cover", 0.0f, 1.0f, false, kBallistic, 2, 8, false},
        // A level from a damaged image: above 1.0 counts as 1.0, not a number as none.
        {"level 5.0 taken as 1.0", 5.0f, 0.0f, false, kBallistic, 2, 8, true},
        {"level 5.0 taken as 1.0, off the period", 5.0f, 0.0f, false, kBallistic, 2, 6, false},
        {"level not a number", nan, 0.0f, false, kBallistic, 2, 8, false},
        {"level infinite", inf, 0.0f, false, kBallistic, 2, 8, false},
    };
    for (const Case& c : cases) {
        // Levels, treaty and ground owner are written anew for each case, so nothing carries over
        // from the case before.
        regions[2]->programmeLevel[2] = c.ownLevel;
        regions[3]->programmeLevel[2] = c.coverLevel;
        regions[3]->confirmedState.treatySets[100] = SlotSet();
        // The treaty is entered on the side of the covering region: region 3's set names slot 2,
        // the owner of the ground.
        if (c.coverTreaty) regions[3]->confirmedState.treatySets[100].Add(2);
        HexAtXY(5, 4).ownerSlot = std::uint8_t(c.hexOwner);
        Unit* m = Missile(c.id, 5, 4, c.classId);
        EXPECT_EQ(Intercepted(m), c.intercepted) << c.what;
        EXPECT_EQ(IsDestroyed(*m), c.intercepted) << c.what;
        // Several cases use id 8 on the same hex, so a missile that got through is removed by hand
        // before the next one is placed.
        if (!IsDestroyed(*m)) m->Destroy(1);
    }
    // The sum of id, game seed and minute is what must fall on the period.
    regions[2]->programmeLevel[2] = 1.0f;
    HexAtXY(5, 4).ownerSlot = 2;
    // With seed 3 and minute 1, id 100 gives 104, a multiple of 4, and is shot down; id 101 gives
    // 105 and gets through.
    world().gameSetup.gameSeed = 3;
    world().simulation.minute = 1;
    EXPECT_TRUE(Intercepted(Missile(100)));
    EXPECT_FALSE(Intercepted(Missile(101)));
    // Five of the cases above end in an interception, and missile 100 makes the sixth. Missiles
    // that got through and were destroyed by hand are not counted.
    EXPECT_EQ(world().unitActivity.missilesIntercepted, 6);
}

// Goes through PlaceAtHex, the ordinary arrival, instead of calling the interception directly, and
// so checks that the arrival itself asks for it and stops when the missile is lost.
TEST_F(InterceptionTest, AnInterceptedMissileIsGoneFromItsArrivalWithTheNews) {
    regions[2]->programmeLevel[2] = 1.0f;
    world().simulation.localSlot = 1;
    Unit* m = Missile(8, 3, 3);
    // PlaceUnit has linked the missile into the chain of (3, 3). It is taken out first, so that it
    // arrives at (6, 2) as a unit standing on no hex.
    HexAtXY(3, 3).UnlinkUnit(m);
    const std::uint32_t at = HexCoord(6, 2).Packed();
    EXPECT_EQ(m->PlaceAtHex(at, false, 2), nullptr);
    EXPECT_TRUE(IsDestroyed(*m));
    EXPECT_EQ(FirstUnitOnHex(world(), HexAtXY(6, 2)), nullptr);
    // The line marked -1 has a matching entry in `toAllTemplates`, whose first number is the
    // line's own third field, here 311.
    EXPECT_EQ(news.lines, (std::vector<NewsLine>{{2, 2, 309, 1, 0, 0, 0}, {-1, 2, 311, 1, 2, 0, 0}}));
    EXPECT_EQ(news.toAllTemplates, (std::vector<std::array<std::uint32_t, 4>>{{311, 311, 311, 311}}));
    // The two regions of the sound are the missile's owner, 1, and then the owner of the ground,
    // 2.
    EXPECT_EQ(sounds.played, (std::vector<Sound>{{kLossSound, 1, 2, at}}));
    EXPECT_EQ(world().simulation.lastCombatHex, at);
}

// Hearing the sound and noting the combat hex are separate outcomes. The missile's owner gets both
// even without sight of the hex, the defender gets both only when it sees the hex, and a bystander
// may hear the sound but never has the hex noted.
TEST_F(InterceptionTest, WhatTheLocalPlayerHearsOfAnInterceptionUnderFog) {
    regions[2]->programmeLevel[2] = 1.0f;
    world().gameSetup.ruleFlags |= GameSetup::RuleFlag::fogofwar;
    // Has to come before the loop, which writes single entries of this map.
    BuildLocalVisibilityMap();
    const std::uint32_t at = HexCoord(5, 4).Packed();
    struct Case {
        const char* what;
        int local;
        std::uint8_t sight;
        bool shared, heard, noted;
    };
    const Case cases[] = {
        // Even over its own ground the local player hears nothing of a hex it does not see.
        {"the defender, hex unseen", 2, 0, false, false, false},
        {"the defender, hex seen", 2, 30, false, true, true},
        {"the missile's owner", 1, 0, false, true, true},
        {"a bystander who sees the hex", 3, 30, false, true, false},
        {"a bystander sharing the owner's sight", 3, 0, true, true, false},
        {"a bystander who sees nothing", 3, 0, false, false, false},
    };
    // Ids go up by 4 from 8, so each stays on the period of level 1.0 and every case is an
    // interception. Only what the local player learns of it differs.
    std::uint32_t id = 8;
    for (const Case& c : cases) {
        world().simulation.localSlot = c.local;
        // The slot and the region pointer both name the local player and have to be changed
        // together.
        world().localRegion = regions[c.local];
        regions[3]->SharedSightings() = SlotSet();
        if (c.shared) regions[3]->SharedSightings().Add(2);
        // The map is stored row by row, so hex (5, 4) on a map 12 wide is entry 4 x 12 + 5 = 53.
        world().visibilityMap[4 * 12 + 5] = c.sight;
        // Cleared so that a 0 after the interception shows that this case noted nothing, and not
        // that an older value was left.
        world().simulation.lastCombatHex = 0;
        sounds.played.clear();
        news.lines.clear();
        EXPECT_TRUE(Intercepted(Missile(id)));
        id += 4;
        EXPECT_EQ(sounds.played.size(), c.heard ? 1u : 0u) << c.what;
        EXPECT_EQ(world().simulation.lastCombatHex, c.noted ? at : 0u) << c.what;
        // Both news lines are issued in every case: what the local player sees or hears has no
        // influence on them.
        EXPECT_EQ(news.lines.size(), 2u) << c.what;
    }
}

// ---- Convoy raids ----

// A map large enough for the lanes: region 2 (A) has its capital at (817, 146), region 3 (B) at
// (443, 166), region 4 (C) at (434, 215); the sea between is nobody's. Region 1's warships are at
// war with A, whose every product is short.
class ConvoyRaidTest : public ArrivalChanceTest {
protected:
    void SetUp() override {
        ArrivalChanceTest::SetUp();
        // The size has to exceed the largest capital coordinates, x = 817 and y = 215, or the
        // capitals would lie off the map.
        SetUpWorld(820, 220);
        FillMap(kWaterTerrain, 0);
        Capital(2, 817, 146);
        Capital(3, 443, 166);
        Capital(4, 434, 215);
        SetAtWar(*regions[1], *regions[2]);
        world().gameSetup.ruleFlags2 |= GameSetup::RuleFlag2::battleatlantic;
        for (int p = 0; p < 11; ++p) {
            // A shortage of 1000 in all eleven products means that whichever one the generator
            // picks can be raided, save where a test changes a record or product 7 comes up.
            regions[2]->productRecords[p].netExport = -1000.0f;
            regions[2]->productRecords[p].stock = 5000.0f;
        }
    }
    void Capital(int slot, int x, int y) {
        HexAtXY(x, y).ownerSlot = std::uint8_t(slot);
        regions[slot]->confirmedState.SetPackedCapital(HexCoord(std::uint16_t(x), std::uint16_t(y)).Packed());
    }
    // A warship at (x, y) with one attack's worth of supplies (0.1 x 10 x 0.99).
    Unit* Raider(int x = 500, int y = 150) {
        Unit* ship = PlaceUnit(nextId++, kWarship, x, y, 1, 10.0f);
        // These values feed the combat values, so ComputeCombatValues has to run after they are
        // set.
        ship->quality = ship->readiness = ship->condition = 0.8f;
        ship->supply = 0.1f * 10.0f * 0.99f;
        // Set by hand so that a test can see the raid clear it.
        ship->unitFlags |= kUnitFullySupplied;
        ComputeCombatValues(*ship);
        return ship;
    }
    // The generator seeded so that its next two draws give the raid's chance and product.
    struct Draws {
        float chance;
        std::uint32_t product;
    };
    // Draws from a copy of the simulation, so looking ahead does not move the real generator. The
    // constant 2.3283064e-10 is 2 to the power -32, which puts the chance between 0.1 and about
    // 24; a raid needs less than 1.0, roughly one draw in 27. The chance is drawn in a statement
    // of its own because the order of the two draws matters.
    Draws Peek() {
        Simulation copy = world().simulation;
        const float chance = float(copy.Draw()) * 23.9f * 2.3283064e-10f + 0.1f;
        return {chance, copy.Draw() % 11};
    }
    // Seeds the generator so that a raid goes on to the product (`wanted` -1: any but 7).
    Draws SeedForRaid(int wanted = -1) {
        // Tries seeds from 1 upwards and leaves the first fitting one in the generator, so each
        // run finds the same seed. Anything drawn between this call and the raid would shift the
        // pair it returns.
        for (std::uint32_t seed = 1;; ++seed) {
            world().simulation.xorshiftState[0] = seed;
            world().simulation.xorshiftState[1] = 0x9E3779B9u;
            const Draws d = Peek();
            if (d.chance >= 1.0f) continue;
            if (wanted < 0 ? d.product != 7 : d.product == std::uint32_t(wanted)) return d;
        }
    }
    // The opposite of SeedForRaid: it stops at the first seed whose chance is 1.0 or more, where
    // the raid is given up after one draw.
    void SeedForNoChance() {
        for (std::uint32_t seed = 1;; ++seed) {
            world().simulation.xorshiftState[0] = seed;
            world().simulation.xorshiftState[1] = 0x9E3779B9u;
            if (Peek().chance >= 1.0f) return;
        }
    }
    // How many draws the generator moved on by since `before`, up to 3.
    int DrawsSince(Simulation before) {
        // `before` is a copy, stepped forward until both state words match the real generator. A
        // result of -1 means more than three draws, or a state that was changed in some other way.
        for (int n = 0; n <= 3; ++n) {
            if (before.xorshiftState[0] == world().simulation.xorshiftState[0] &&
                before.xorshiftState[1] == world().simulation.xorshiftState[1])
                return n;
            before.Draw();
        }
        return -1;
    }
    // A raid attempt: the draws it took and whether A's stock of the product fell.
    struct Attempt {
        int draws;
        bool raided;
    };
    // Only the named product is watched, so the caller passes the one that SeedForRaid returned.
    // With another product, a raid that took place would be reported as none.
    Attempt Try(Unit* ship, std::uint32_t product) {
        const float stock = regions[2]->productRecords[product].stock;
        const Simulation before = world().simulation;
        ship->RaidConvoysAt(HexAtXY(ship->x, ship->y));
        return {DrawsSince(before), regions[2]->productRecords[product].stock < stock};
    }

    std::uint32_t nextId = 1;
};

TEST_F(ConvoyRaidTest, ARaidSinksStockAndTheRaiderGains) {
    world().simulation.localSlot = 1;
    const Draws d = SeedForRaid();
    Unit* ship = Raider(401, 101);
    const float experience = ship->equipment;
    ProductRecord& goods = regions[2]->productRecords[d.product];
    // A fifth of the shortage times the chance: a chance of 0.5 sinks 1000 x 0.5 x 0.2 = 100 and
    // leaves 4900. As the chance is below 1.0, less than 200 is ever sunk here.
    const float sunk = 1000.0f * d.chance * 0.2f;
    const float expectedStock = 5000.0f - sunk;
    EXPECT_EQ(Try(ship, d.product).draws, 2);
    EXPECT_FLOAT_EQ(goods.stock, expectedStock);

    const std::uint32_t at = HexCoord(401, 101).Packed();
    // The amount in the news is cut to a whole number, while the stock loses the exact fraction.
    EXPECT_EQ(news.lines, (std::vector<NewsLine>{{2, 2, 1828, at, std::uint32_t(sunk), d.product, d.product},
                                                 {-1, 2, 0, 2, at, 0, 0}}));
    EXPECT_EQ(news.toAllTemplates, (std::vector<std::array<std::uint32_t, 4>>{{0, 1829, 1829, 1829}}));
    EXPECT_EQ(sounds.played, (std::vector<Sound>{{37, 1, 0, at}}));
    EXPECT_EQ(world().simulation.lastCombatHex, at);
    std::vector<std::pair<int, int>> events;
    // The events are copied out before the chain is handed back, since the chain must not be
    // walked after it has been recycled.
    RegionEvent* chain = world().TakeRegionEvents(2);
    for (RegionEvent* e = chain; e; e = e->next.get()) events.push_back({e->kind, e->amount});
    world().RecycleRegionEvents(chain);
    EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{4, 1500}, {7, 10000}}));  // newest first

    EXPECT_EQ(ship->supply, 0.0f);  // exactly one attack's worth is spent
    EXPECT_FALSE(ship->unitFlags & kUnitFullySupplied);
    EXPECT_EQ(ship->kills, 1);
    EXPECT_FLOAT_EQ(ship->equipment, experience + 0.01f);
    EXPECT_FLOAT_EQ(ship->readiness, 0.8f * 1.1f);
    // The raid changed supply and readiness, so the stored combat context no longer counts as
    // valid, yet the ship keeps a positive combat value.
    EXPECT_FALSE(ship->unitFlags3 & kUnitCombatContextValid);
    EXPECT_GT(ship->combatValue, 0.0f);
    EXPECT_EQ(world().unitActivity.convoyRaids, 1);

    // Out of supplies now: no second raid, and nothing drawn.
    EXPECT_EQ(Try(ship, d.product).draws, 0);
}

// The box leaves out its edges in the west and east: x = 400 and x = 790 are refused, while (401,
// 101) is raided. Place, supplies and rule are all tested before the generator is touched, hence 0
// draws in every refused case.
TEST_F(ConvoyRaidTest, OnlyInsideTheLanesWithTheSuppliesOfAnAttack) {
    struct Case {
        const char* what;
        int x, y;
        float supplyShort;
        bool battleRule;
        int draws;
        bool raided;
    };
    const Case cases[] = {
        {"the west edge", 400, 150, 0.0f, true, 0, false},
        {"the east edge", 790, 150, 0.0f, true, 0, false},
        {"the north-west corner inside", 401, 101, 0.0f, true, 2, true},
        {"the south edge", 500, 250 - 1, 0.0f, true, 2, true},
        {"just short of supplies", 500, 150, 0.001f, true, 0, false},
        {"without the rule", 500, 150, 0.0f, false, 0, false},
    };
    for (const Case& c : cases) {
        // The rule flag outlives a case, so it is switched on or off explicitly each time.
        if (c.battleRule) world().gameSetup.ruleFlags2 |= GameSetup::RuleFlag2::battleatlantic;
        else world().gameSetup.ruleFlags2 &= ~std::uint32_t(GameSetup::RuleFlag2::battleatlantic);
        // The seed always favours a raid, so a refusal can only come from the condition under test
        // and not from bad luck.
        const Draws d = SeedForRaid();
        Unit* ship = Raider(c.x, c.y);
        ship->supply -= c.supplyShort;
        const Attempt a = Try(ship, d.product);
        EXPECT_EQ(a.draws, c.draws) << c.what;
        EXPECT_EQ(a.raided, c.raided) << c.what;
    }
}

TEST_F(ConvoyRaidTest, TheChanceTheProductAndTheShortage) {
    SeedForNoChance();
    // Each attempt gets a new ship, so supplies spent by an earlier one cannot be the reason for a
    // refusal.
    Attempt a = Try(Raider(), 0);
    EXPECT_EQ(a.draws, 1);  // one draw only when the chance fails
    EXPECT_FALSE(a.raided);

    // Product 7 has the same shortage and stock as the others, so only its number can be the
    // reason. It is refused after both draws were taken.
    const Draws seven = SeedForRaid(7);
    a = Try(Raider(), seven.product);
    EXPECT_EQ(a.draws, 2);
    EXPECT_FALSE(a.raided) << "product 7 is never raided";

    const Draws d = SeedForRaid();
    regions[2]->productRecords[d.product].netExport = -100.0f;  // short, but not by more than 100
    a = Try(Raider(), d.product);
    EXPECT_EQ(a.draws, 2);
    EXPECT_FALSE(a.raided);

    // The earlier attempt moved the generator on, so it is seeded again, this time for the same
    // product, whose record is the one being changed.
    SeedForRaid(int(d.product));
    regions[2]->productRecords[d.product].netExport = -1000.0f;
    // Even the smallest chance, 0.1, would sink 1000 x 0.1 x 0.2 = 20, so a stock of 1 is always
    // too small. The raid is then dropped altogether instead of taking what is left.
    regions[2]->productRecords[d.product].stock = 1.0f;  // less than what would be sunk
    a = Try(Raider(), d.product);
    EXPECT_EQ(a.draws, 2);
    EXPECT_FALSE(a.raided);
    EXPECT_EQ(regions[2]->productRecords[d.product].stock, 1.0f);
}

// The lanes have two far ends, B and C. One of them at war with A still leaves the other open, and
// only both together close the lanes. An alliance with A rules out a raid even while the war entry
// stands.
TEST_F(ConvoyRaidTest, TheCapitalsAndTheWarsDecideWhetherTheLanesAreRaided) {
    struct Case {
        const char* what;
        bool aWarB, aWarC, raiderWarA, raiderAlliedA, aMoved, bMoved;
        bool raided;
    };
    const Case cases[] = {
        {"at war with A", false, false, true, false, false, false, true},
        {"A at war with B only", true, false, true, false, false, false, true},
        {"A at war with C only", false, true, true, false, false, false, true},
        {"A at war with both ends", true, true, true, false, false, false, false},
        {"not at war with A", false, false, false, false, false, false, false},
        {"allied with A as well", false, false, true, true, false, false, false},
        {"A moved its capital", false, false, true, false, true, false, false},
        {"B moved its capital", false, false, true, false, false, true, false},
    };
    for (const Case& c : cases) {
        // War and alliance entries are cleared for all four regions, because SetUp and the earlier
        // cases have left some behind.
        for (int s = 1; s <= 4; ++s) regions[s]->confirmedState.atWarSet = regions[s]->confirmedState.alliedSet = SlotSet();
        if (c.raiderWarA) SetAtWar(*regions[1], *regions[2]);
        if (c.raiderAlliedA) SetAllied(*regions[1], *regions[2]);
        if (c.aWarB) SetAtWar(*regions[2], *regions[3]);
        if (c.aWarC) SetAtWar(*regions[2], *regions[4]);
        // One hex off is enough: the capitals are compared with fixed places, not looked for
        // nearby.
        regions[2]->confirmedState.SetPackedCapital(HexCoord(c.aMoved ? 816 : 817, 146).Packed());
        regions[3]->confirmedState.SetPackedCapital(HexCoord(443, c.bMoved ? 165 : 166).Packed());
        const Draws d = SeedForRaid();
        const Attempt a = Try(Raider(), d.product);
        EXPECT_EQ(a.raided, c.raided) << c.what;
        // Wars and capitals are settled before the first draw, so a refused raid leaves the
        // generator's sequence as it was.
        EXPECT_EQ(a.draws, c.raided ? 2 : 0) << c.what;
    }
}

TEST_F(ConvoyRaidTest, AMapWithoutTheLanesCapitalsHasNoRaids) {
    // Narrower or shorter than the fixed capitals: they lie off the map and nothing is read there.
    for (const auto& [width, height] : {std::pair{817, 220}, std::pair{820, 215}, std::pair{600, 200}}) {
        // At width 817 the last column is 816, so A's capital falls off; at height 215 the last
        // row is 214, so C's does. The raider's hex (500, 150) lies on all three maps, which
        // leaves the capitals as the reason for the refusal.
        MakeMap(width, height);
        FillMap(kWaterTerrain, 0);
        const Draws d = SeedForRaid();
        const Attempt a = Try(Raider(500, 150), d.product);
        EXPECT_EQ(a.draws, 0) << width << " x " << height;
        EXPECT_FALSE(a.raided) << width << " x " << height;
    }
}

}  // namespace
}  // namespace vt::test
