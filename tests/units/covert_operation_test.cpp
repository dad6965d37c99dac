// Covert operations on the small coast: region 1's team sets out from its signals post at (2, 2)
// into region 2's ground (columns 5 to 9). The minute's roll is steered through the game seed
// (unit id 1, order minute 1, date 0: the roll is 4 x (2 xor minute) + seed), so each case names
// the roll it wants.
#include <gtest/gtest.h>

#include <algorithm>

#include "regions/news_services.h"
#include "regions/research.h"
#include "support/area_news.h"
#include "support/coast_map.h"
#include "support/minute_update_context.h"
#include "units/hex_chain.h"
#include "units/unit_activity.h"
#include "units/update/minute_update.h"
#include "world/data_tables.h"
#include "world/game_setup.h"
#include "world/simulation.h"
#include "world/tech.h"

namespace vt {
namespace {

using Flag2 = UnitClass::ClassFlag2;

constexpr std::uint32_t kCovert = 349;
constexpr std::uint32_t kPost = 40;             // the team's home base
constexpr std::uint32_t kListeningPost = 41;    // an intelligence facility that guards its hex
constexpr std::uint32_t kDepot = 42;            // a facility worth sabotaging
constexpr std::uint32_t kTechVault = 21100;
constexpr std::uint32_t kDesignVault = 21210;  // designs of movement type 0
constexpr std::uint8_t kHomeSlot = 2;
constexpr std::uint32_t kMinute = 2000;         // past the twelve hours after the order
constexpr int kRow = 6;                         // programme row of mission word 56

constexpr std::uint32_t kTheft = 0x02, kSabotage = 0x04, kIncitement = 0x08;
constexpr std::uint32_t kStarted = 0x4000000;

class CovertOperationTest : public test::CoastMapTest {
protected:
    std::uint8_t LandOwner(int x, int) const override { return x < 5 ? 1 : 2; }

    void SetUp() override {
        CoastMapTest::SetUp();
        news.lines.clear();
        news.toAllTemplates.clear();
        ClassAt(kCovert).name = StrDup("Team");
        ClassAt(kListeningPost).classFlags2 = Flag2::base;
        ClassAt(kListeningPost).facilityRole = UnitClass::kRoleIntelligence;
        for (std::uint32_t id : {kPost, kListeningPost, kDepot, kTechVault, kDesignVault})
            ClassAt(id).classFlags = UnitClass::ClassFlag::facility;
        SetFacilitySlot(W(), *Make(2, 2, kPost, 0, 1, 1.0f, kUnitFacility), kHomeSlot);
        TrainingProgramme& row = W().trainingProgrammes[kRow];
        row.costPerStrength = 1.0f;
        row.days = 5.0f;
        W().simulation.minute = kMinute;
        W().simulation.currentDate = 0;
        for (int slot = 1; slot <= 3; ++slot) {
            RegionOf(slot).civapproval = RegionOf(slot).milapproval = 0.5f;
            RegionOf(slot).politic = RegionOf(slot).sphere = 0.5f;
        }
    }

    // A team of strength `strength` on operation `bits` toward (7, 3), standing at (x, y), with its
    // operation started unless `fresh`.
    Unit* Team(int x, int y, std::uint32_t bits, float strength = 1.0f, bool fresh = false) {
        Unit* u = Make(x, y, kCovert, 0, 1, strength, kUnitCovert);
        At(x, y).UnlinkUnit(u);
        u->unitId = 1;  // the roll below assumes it
        At(x, y).LinkUnit(u);
        SetFacilitySlot(W(), *u, kHomeSlot);
        u->quality = 0.5f;
        u->targetSize = strength;
        u->hexStepMinutes = 10;
        u->orderMinute = 1;
        UnitOrder& o = u->confirmedOrder;
        o.homeHex = Packed(2, 2);
        o.destination = HexCoord(7, 3);
        o.missionFlags = bits;
        o.missionWord = 50 + kRow;
        if (!fresh) o.orderFlags = kStarted;
        u->pendingOrder = o;
        return u;
    }
    // The roll of the minute for unit id 1 and order minute 1 on date 0.
    void Roll(std::uint32_t r) { W().gameSetup.gameSeed = r - 4u * (2u ^ W().simulation.minute); }

    void Run(Unit& u) {
        MinuteUpdateContext c = test::PhaseContext(W(), u);
        RunCovertOperation(c);
        ended = c.updateEnded;
    }
    bool At73(const Unit& u) const { return u.x == 7 && u.y == 3; }
    bool AtHome(const Unit& u) const { return u.x == 2 && u.y == 2; }

    Unit* Facility(std::uint32_t classId, std::uint8_t slot, int owner = 2, int x = 7, int y = 3) {
        Unit* f = Make(x, y, classId, 0, owner, 1.0f, kUnitFacility);
        SetFacilitySlot(W(), *f, slot);
        return f;
    }
    // Tech t (1..) defined and known by the slots given.
    Tech& DefineTech(int t, std::initializer_list<int> knownBy) {
        Tech& tech = W().techs[t];
        tech.defined = 1;
        for (int s : knownBy) tech.knownBy.Add(s);
        return tech;
    }

    NewsLineRecorder news;
    ScopedNewsServices scopedNews{news};
    bool ended = false;
};

TEST_F(CovertOperationTest, DetectionByTrainingAndTheHexsDefence) {
    // Training 0.5: m = 250,000. No defence: caught at 0 only; one listening post (D = 20): up to
    // 20 + 80 = 100; a team of the owner of strength 3 besides it: up to 20 + 4 x 23 = 112.
    struct Case {
        const char* what;
        int posts;
        float team;
        std::uint32_t roll;
        bool caught;
    } const cases[] = {
        {"no defence, roll 0", 0, 0.0f, 0, true},
        {"no defence, roll 250000", 0, 0.0f, 250000, true},
        {"no defence, roll 1", 0, 0.0f, 1, false},
        {"a post, roll 100", 1, 0.0f, 100, true},
        {"a post, roll 250101", 1, 0.0f, 250101, false},
        {"a post and a team, roll 112", 1, 3.0f, 112, true},
        {"a post and a team, roll 113", 1, 3.0f, 113, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SetUp();
        for (int i = 0; i < k.posts; ++i) Facility(kListeningPost, 3);
        if (k.team > 0.0f) Make(7, 3, kCovert, 0, 2, k.team, kUnitCovert);
        Unit* u = Team(7, 3, kIncitement);
        Roll(k.roll);
        Run(*u);
        EXPECT_EQ(IsDestroyed(*u), k.caught);
        EXPECT_EQ(ended, k.caught);
        EXPECT_EQ(W().unitActivity.covertCaught, k.caught ? 1 : 0);
        TearDown();
    }
}

TEST_F(CovertOperationTest, ACaughtUnitCostsGrievanceOnlyOutsideAWarAndTheMasterFeelsIt) {
    struct Case {
        const char* what;
        bool atWar, colony;
        int aggrieved;  // the slot whose grievance against region 1 rises, 0 none
    } const cases[] = {
        {"at peace", false, false, 2},
        {"at war", true, false, 0},
        {"at peace with a colony", false, true, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SetUp();
        if (k.atWar) RegionOf(1).confirmedState.atWarSet.Add(2);
        if (k.colony) {
            RegionOf(3).regionId = 103;
            W().gameSetup.regionIndexById[103] = 3;
            RegionOf(2).parentregion = 103;
        }
        RegionOf(1).covertStrength = 4;
        Unit* u = Team(7, 3, kSabotage);
        Roll(0);
        Run(*u);
        EXPECT_TRUE(IsDestroyed(*u));
        for (int s = 2; s <= 3; ++s) EXPECT_EQ(RegionOf(s).grievance[1] > 0.0f, s == k.aggrieved) << s;
        const std::uint32_t where = Packed(7, 3);
        ASSERT_EQ(news.lines.size(), 3u);
        EXPECT_EQ(news.lines[0], (NewsLine{1, 1, 29, 2, where, 0, 0}));
        EXPECT_EQ(news.lines[1], (NewsLine{2, 2, 25, 1, 50 + kRow, where, 0}));
        EXPECT_EQ(news.lines[2], (NewsLine{-1, 1, 30, 2, 1, 0, 0}));
        EXPECT_EQ(news.toAllTemplates[0], (std::array<std::uint32_t, 4>{30, 30, 30, 30}));
        EXPECT_EQ(RegionOf(1).covertStrength, 3) << "the lost team is no longer out";
        TearDown();
    }
}

TEST_F(CovertOperationTest, SabotageNeedsAFacilityInTheRolledSlot) {
    // Modulus 5760 / 0.5 = 11520; the slot is (id 1 + minute 2000) mod 7 = 6; (slot 1 + 2000) mod
    // 20 = 1 picks the first wording.
    for (bool filled : {true, false}) {
        SCOPED_TRACE(filled);
        SetUp();
        Unit* depot = Facility(kDepot, filled ? 6 : 5);
        depot->strength = 2.0f;
        Unit* u = Team(7, 3, kSabotage);
        Roll(11520);
        Run(*u);
        if (filled) {
            EXPECT_FLOAT_EQ(depot->strength, 1.4f);
            EXPECT_FLOAT_EQ(u->equipment, 0.05f);
            const std::uint32_t where = Packed(7, 3);
            ASSERT_EQ(news.lines.size(), 2u);
            EXPECT_EQ(news.lines[0], (NewsLine{1, 1, 856, kDepot, 2, where, 0}));
            EXPECT_EQ(news.lines[1], (NewsLine{2, 2, 847, kDepot, where, 0, 0}));
            EXPECT_EQ(u->confirmedOrder.missionFlags & 0xFF, 0u);
            EXPECT_TRUE(AtHome(*u)) << "a finished operation jumps home";
            EXPECT_EQ(W().unitActivity.covertSucceeded, 1);
        } else {
            EXPECT_EQ(depot->strength, 2.0f);
            EXPECT_TRUE(news.lines.empty());
            EXPECT_EQ(u->confirmedOrder.missionFlags, kSabotage) << "the operation goes on";
            EXPECT_TRUE(At73(*u));
        }
        TearDown();
    }
}

TEST_F(CovertOperationTest, TechnologyTheftTakesOnlyWhatTheThiefCanUse) {
    // Modulus 4320 / 0.5 = 8640; the slot (1 + 8640) mod 7 = 3; v = 8641, tech 8641 mod 10 = 1.
    struct Case {
        const char* what;
        bool knownByThief, missingPrerequisite, noTechs;
        bool stolen;
    } const cases[] = {
        {"stolen", false, false, false, true},
        {"already known", true, false, false, false},
        {"prerequisite missing", false, true, false, false},
        {"a world without techs", false, false, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SetUp();
        W().simulation.techCount = k.noTechs ? 0 : 10;
        Tech& tech = DefineTech(1, {2});
        if (k.knownByThief) tech.knownBy.Add(1);
        if (k.missingPrerequisite) {
            DefineTech(2, {2});
            tech.prerequisites[0] = 2;
        }
        // The thief's own project for the tech, and a newer one only this machine's pending pass
        // has made, which the other machines do not have.
        auto& list = W().researchLists[1];
        ResearchProject* shared = NewRecord<ResearchProject>();
        shared->kind = ResearchProject::kTech;
        shared->item = 1;
        shared->id = 0x01000001;
        InsertProjectById(list, shared);
        ResearchProject* local = NewRecord<ResearchProject>();
        local->kind = ResearchProject::kTech;
        local->item = 1;
        local->id = 0x01000002;
        local->SetPendingOnly(true);
        InsertProjectById(list, local);

        Facility(kTechVault, 3);
        Unit* u = Team(7, 3, kTheft);
        Roll(8640);
        Run(*u);
        EXPECT_EQ(tech.knownBy.Has(1), k.stolen || k.knownByThief);
        const std::uint32_t cancelled = ResearchProject::cancelledFlag;
        EXPECT_EQ((shared->pendingFlags & cancelled) != 0, k.stolen);
        EXPECT_EQ((shared->confirmedFlags & cancelled) != 0, k.stolen);
        EXPECT_EQ(local->pendingFlags & cancelled, 0u);
        if (k.stolen) {
            const std::uint32_t where = Packed(7, 3);
            ASSERT_EQ(news.lines.size(), 2u);
            EXPECT_EQ(news.lines[0], (NewsLine{1, 1, 841, 2, 1, where, 0}));
            EXPECT_EQ(news.lines[1], (NewsLine{2, 2, 833, 1, where, 0, 0}));
            EXPECT_FLOAT_EQ(u->equipment, 0.1f);
        } else {
            EXPECT_TRUE(news.lines.empty());
            EXPECT_EQ(u->confirmedOrder.missionFlags, kTheft) << "the next minute rolls again";
        }
        TearDown();
    }
}

TEST_F(CovertOperationTest, ADesignVaultGivesUpADesignOfItsMovementType) {
    // v = 8641 names design 8641, an army design known to region 2 only.
    UnitClass& design = ClassAt(8641);
    design.name = StrDup("Rifles");
    design.baseQuantity = 1;
    design.kind = 3;
    design.knownBy.Add(2);
    Facility(kDesignVault, 3);
    Unit* u = Team(7, 3, kTheft);
    Roll(8640);
    Run(*u);
    EXPECT_TRUE(design.knownBy.Has(1));
    ASSERT_EQ(news.lines.size(), 2u);
    EXPECT_EQ(news.lines[0], (NewsLine{1, 1, 908, 2, 8641, 3, Packed(7, 3)}));
    EXPECT_EQ(news.lines[1], (NewsLine{2, 2, 907, 8641, 3, Packed(7, 3), 0}));
}

TEST_F(CovertOperationTest, TheTeamGivesUpWhenTheProgrammesDaysHavePassed) {
    // Row of 5 days: at 5 whole days nothing happens, past them the team gives up and jumps home.
    for (std::uint32_t days : {5u, 6u}) {
        SCOPED_TRACE(days);
        SetUp();
        W().simulation.minute = 1 + days * 1440;
        Unit* u = Team(7, 3, kIncitement);
        Roll(1);
        Run(*u);
        if (days == 5) {
            EXPECT_TRUE(At73(*u));
            EXPECT_TRUE(news.lines.empty());
        } else {
            EXPECT_TRUE(AtHome(*u));
            EXPECT_EQ(u->confirmedOrder.missionFlags, 0u);
            ASSERT_EQ(news.lines.size(), 1u);
            EXPECT_EQ(news.lines[0], (NewsLine{1, 1, 818, 2, 1, Packed(7, 3), 0}));
        }
        TearDown();
    }
}

TEST_F(CovertOperationTest, TheSurplusStaysHomeAndTheCountFollowsTheOperation) {
    RegionOf(1).confirmedState.stateFlags = RegionOf(1).pendingState.stateFlags = 0x1000;
    Unit* u = Team(2, 2, kIncitement, 3.0f, true);
    W().simulation.minute = 721;  // twelve hours after the order: it starts and waits
    Run(*u);
    EXPECT_TRUE(AtHome(*u));
    EXPECT_EQ(u->strength, 1.0f);
    EXPECT_EQ(u->targetSize, 1.0f);
    EXPECT_TRUE(u->confirmedOrder.orderFlags & kStarted);
    EXPECT_EQ(RegionOf(1).covertStrength, 1);
    EXPECT_EQ(RegionOf(1).confirmedState.stateFlags & 0x1000, 0u);
    EXPECT_EQ(RegionOf(1).pendingState.stateFlags & 0x1000, 0u);
    EXPECT_EQ(W().unitActivity.covertStarted, 1);
    Unit* stays = nullptr;
    for (Unit* at = FirstUnitOnHex(W(), At(2, 2)); at; at = NextUnitOnHex(*at))
        if (at != u && (at->unitFlags & kUnitCovert)) stays = at;
    ASSERT_NE(stays, nullptr);
    EXPECT_EQ(stays->strength, 2.0f);
    EXPECT_EQ(stays->targetSize, 2.0f);
    EXPECT_EQ(stays->facilitySlot, kHomeSlot);

    // Later it slips into the target hex; no roll in the minute of arrival.
    W().simulation.minute = kMinute;
    W().gameSetup.gameSeed = 0 - 4u * (2u ^ kMinute);  // a roll of 0 would catch it
    Run(*u);
    EXPECT_TRUE(At73(*u));
    EXPECT_FALSE(IsDestroyed(*u));

    // The operation is called off: home again, into the team that waited, the count back down.
    u->confirmedOrder.destination = HexCoord(2, 2);
    const float experience = u->equipment + stays->equipment;
    Run(*u);
    EXPECT_TRUE(IsDestroyed(*u));
    EXPECT_TRUE(ended);
    EXPECT_EQ(stays->strength, 3.0f);
    EXPECT_EQ(stays->targetSize, 3.0f);
    EXPECT_EQ(stays->equipment, experience);
    EXPECT_EQ(RegionOf(1).covertStrength, 0);
}

TEST_F(CovertOperationTest, NoTrainingNeverDividesByZero) {
    // Training 0 or below 1 / 500,000 leaves every modulus 1: caught at once, nothing stolen.
    for (float training : {0.0f, 1.0e-7f}) {
        SCOPED_TRACE(training);
        SetUp();
        W().simulation.techCount = 0;
        DefineTech(1, {2});
        Facility(kTechVault, 3);
        Facility(kDepot, 6);
        Unit* u = Team(7, 3, kTheft | kSabotage);
        u->quality = training;
        Roll(12345);
        Run(*u);
        EXPECT_TRUE(IsDestroyed(*u));
        EXPECT_FALSE(W().techs[1].knownBy.Has(1));
        TearDown();
    }
}

TEST_F(CovertOperationTest, ATeamWithoutItsBaseIsLostAndAnOperationOnOwnGroundIsCalledOff) {
    Unit* lost = Team(7, 3, kIncitement);
    lost->confirmedOrder.homeHex = 0;
    RegionOf(1).covertStrength = 1;
    Run(*lost);
    EXPECT_TRUE(IsDestroyed(*lost));
    EXPECT_TRUE(ended);
    EXPECT_EQ(RegionOf(1).covertStrength, 0);

    Unit* u = Team(3, 3, kIncitement);
    u->confirmedOrder.destination = HexCoord(4, 4);  // region 1's own ground
    Run(*u);
    EXPECT_EQ(u->confirmedOrder.missionFlags, 0u);
    EXPECT_TRUE(AtHome(*u));
    u->confirmedOrder.missionFlags = kIncitement | 0x80;  // allowed there
    u->confirmedOrder.destination = HexCoord(4, 4);
    Run(*u);
    EXPECT_EQ(u->confirmedOrder.missionFlags, kIncitement | 0x80);
}

}  // namespace
}  // namespace vt
