/*
 * Checks the counts a region keeps of its hexes, casualties and party support, and the poll text
 * made from them. Each test sets the inputs directly on one region in a fresh current World, makes
 * a call or two and compares the results with figures worked out by hand. Polling has two stages:
 * UpdatePartyPoll stores the shares, and FormatPartyPoll prints the stored ones without polling
 * again. The text tests therefore poll once in SetUp and afterwards change only names, texts or
 * the ruling party.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/fp_mode.h"
#include "regions/region.h"
#include "world/localized_text.h"
#include "world/person.h"
#include "world/record_heap.h"
#include "world/world.h"
#include "support/region_fixture.h"

namespace vt {
namespace {

// One region in slot 1 of a fresh world; the arithmetic runs in the game's rounding mode.
class RegionCountersTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        region_ = PlaceRegion(*world_, 1);
        region_->regionType = kRegionComputer;
        world_->simulation.regionCount = 1;
    }
    void TearDown() override {
        ClearLocalizedLists();
        world_.reset();
        SetCurrentWorld(nullptr);
    }

    Region& region() { return *region_; }
    World& world() { return *world_; }

    // A member rather than a local in each test, so the mode already holds in SetUp, where the
    // text fixture runs its poll.
    ScopedGameFloatingPointMode fpMode_;

private:
    std::unique_ptr<World> world_;
    Region* region_ = nullptr;
};

// ---- Hex counts ----

struct HexChangeCase {
    const char* name;
    std::int32_t delta;
    bool isLand;
    bool countTallies;  // false while a game is being launched
    std::int32_t hexCount, landHexCount;
    std::int32_t lost, gained;
};

// Counts stop at 0, but the lost tallies take the whole loss: -15 on 10 hexes leaves 0 and raises
// 100 to 115. INT32_MIN has no positive counterpart in 32 bits, so a plain negation would
// overflow; that tally stops at INT32_MAX instead.
TEST_F(RegionCountersTest, HexChangesMoveCountsFlooredAndTalliesOutsideLaunch) {
    // Every case starts from 10 hexes, 6 of them land, and tallies 100 (lost) / 200 (gained).
    const HexChangeCase cases[] = {
        {"land lost", -3, true, true, 7, 3, 103, 200},
        {"sea gained", 4, false, true, 14, 6, 100, 204},
        {"lost while launching", -3, true, false, 7, 3, 100, 200},
        {"gained while launching", 4, true, false, 14, 10, 100, 200},
        {"loss beyond the count", -15, true, true, 0, 0, 115, 200},
        {"most negative delta", INT32_MIN, true, true, 0, 0, INT32_MAX, 200},
    };
    for (const HexChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Region& r = region();
        r.hexCount = r.dayHexCount = 10;
        r.landHexCount = r.dayLandHexCount = 6;
        for (std::int32_t& t : r.hexesLost) t = 100;
        for (std::int32_t& t : r.hexesGained) t = 200;

        r.CountHexChange(c.delta, c.isLand, c.countTallies);

        EXPECT_EQ(r.hexCount, c.hexCount);
        EXPECT_EQ(r.dayHexCount, c.hexCount);
        EXPECT_EQ(r.landHexCount, c.landHexCount);
        EXPECT_EQ(r.dayLandHexCount, c.landHexCount);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(r.hexesLost[i], c.lost) << "tally " << i;
            EXPECT_EQ(r.hexesGained[i], c.gained) << "tally " << i;
        }
    }
}

// ---- Casualties ----

TEST_F(RegionCountersTest, MilitaryCasualtiesCountEverywhereAndLeaveTheArmyFlooredAtZero) {
    Region& r = region();
    r.poptotalarmy = 100.0f;
    // Different starting values show that each tally is added to on its own and none is
    // overwritten.
    r.militaryCasualties[0] = 1.0f;
    r.militaryCasualties[1] = 2.0f;
    r.militaryCasualties[2] = 3.0f;
    r.militaryCasualtiesToday = 4.0f;

    r.AddMilitaryCasualties(40.0f);
    EXPECT_EQ(r.poptotalarmy, 60.0f);
    // Only 60 are left in the army, yet all 150 dead are counted: every tally rises by 40 + 150 =
    // 190, so 1 becomes 191.
    r.AddMilitaryCasualties(150.0f);
    EXPECT_EQ(r.poptotalarmy, 0.0f);

    EXPECT_EQ(r.militaryCasualties[0], 191.0f);
    EXPECT_EQ(r.militaryCasualties[1], 192.0f);
    EXPECT_EQ(r.militaryCasualties[2], 193.0f);
    EXPECT_EQ(r.militaryCasualtiesToday, 194.0f);
    EXPECT_EQ(r.civilianCasualtiesToday, 0.0f);
}

TEST_F(RegionCountersTest, CivilianCasualtiesLeaveTheArmyAlone) {
    Region& r = region();
    r.poptotalarmy = 100.0f;
    r.civilianCasualties[1] = 5.0f;
    r.AddCivilianCasualties(250.0f);
    EXPECT_EQ(r.civilianCasualties[0], 250.0f);
    EXPECT_EQ(r.civilianCasualties[1], 255.0f);
    EXPECT_EQ(r.civilianCasualties[2], 250.0f);
    EXPECT_EQ(r.civilianCasualtiesToday, 250.0f);
    EXPECT_EQ(r.poptotalarmy, 100.0f);
    EXPECT_EQ(r.militaryCasualtiesToday, 0.0f);
}

// ---- Party poll ----

struct PollCase {
    const char* name;
    std::uint8_t rulingParty;
    // A milapproval of 0.65 and an unemployment of 0.1 are neutral and move no share, so cases
    // with those values show the other steps alone.
    float civapproval, milapproval, unemployment;
    std::vector<float> cabinetPolitics;  // one minister per seat, in seat order
    float shares[4];                     // worked out by hand
    std::uint32_t leader;
};

// With approval a, the ruler starts at a, the others among the first three parties at (1 - a) / 2,
// and the fourth, unless it rules, at (1 - a) / 6: for a = 0.4 that is 0.4, 0.3, 0.3 and 0.1. A
// share under 0.02 is raised to 0.02, and the four are then divided by their sum. Because the
// floor comes before the division, a final share can still be smaller: 0.02 / 1.06 = 0.0189.
TEST_F(RegionCountersTest, PollSharesFollowApprovalCabinetArmyAndJobs) {
    const PollCase cases[] = {
        // Full approval, nothing else: 1 / (1 + 3 x 0.02) for the ruler, 0.02 / 1.06 for the rest.
        {"full approval", 1, 1.0f, 0.65f, 0.1f, {}, {0.018867925f, 0.94339623f, 0.018867925f, 0.018867925f}, 1},
        // 0.4 ruling, 0.3 / 0.3 / 0.1; C = +2 takes 0.02 from the right to the ruler: sum 1.1.
        {"cabinet right of centre", 1, 0.4f, 0.65f, 0.1f, {0.5f, 0.5f, 1.0f},
         {0.3f / 1.1f, 0.42f / 1.1f, 0.28f / 1.1f, 0.1f / 1.1f}, 1},
        // C = -2 moves 0.02 from the left to the ruler.
        {"cabinet left of centre", 1, 0.4f, 0.65f, 0.1f, {-1.0f, -1.0f},
         {0.28f / 1.1f, 0.42f / 1.1f, 0.3f / 1.1f, 0.1f / 1.1f}, 1},
        // The right rules and is the party that loses in the cabinet step: nothing moves.
        {"ruler loses and gains", 2, 0.4f, 0.65f, 0.1f, {2.0f},
         {0.3f / 1.1f, 0.3f / 1.1f, 0.4f / 1.1f, 0.1f / 1.1f}, 2},
        // d = 0.2 x 0.1 to the left, e = -0.04: 0.02 to the right; the ruler pays both.
        {"unhappy army and jobless", 1, 0.4f, 0.45f, 0.14f, {},
         {0.32f / 1.1f, 0.36f / 1.1f, 0.32f / 1.1f, 0.1f / 1.1f}, 1},
        // 0.4 for the left, centre and right alike: the lowest index leads.
        {"three-way tie", 3, 0.2f, 0.65f, 0.1f, {}, {0.4f / 1.4f, 0.4f / 1.4f, 0.4f / 1.4f, 0.2f / 1.4f}, 0},
        // The left loses 0.02 to the other party; centre and right tie at 0.4.
        {"tie behind a weaker left", 3, 0.2f, 0.65f, 0.1f, {-2.0f},
         {0.38f / 1.4f, 0.4f / 1.4f, 0.4f / 1.4f, 0.22f / 1.4f}, 1},
        // A negative approval: the left rules at -0.5, raised to 0.02; 0.75 / 0.75 / 0.25, sum 1.77.
        {"share below the floor", 0, -0.5f, 0.65f, 0.1f, {},
         {0.02f / 1.77f, 0.75f / 1.77f, 0.75f / 1.77f, 0.25f / 1.77f}, 1},
    };
    for (const PollCase& c : cases) {
        SCOPED_TRACE(c.name);
        Region& r = region();
        r.rulingParty = c.rulingParty;
        r.civapproval = c.civapproval;
        r.milapproval = c.milapproval;
        r.unemployment = c.unemployment;
        for (int seat = 0; seat < kCabinetSeats; ++seat) {
            // Every seat is written, unused ones with 0, so no minister of the previous case stays
            // in the cabinet sum.
            CabinetSeat& s = r.confirmedState.cabinetSeats[seat];
            s.postPerson = 0;
            if (seat < int(c.cabinetPolitics.size())) {
                s.postPerson = std::uint32_t(10 + seat);
                world().persons[10 + seat].politic = c.cabinetPolitics[seat];
            }
        }

        EXPECT_EQ(r.UpdatePartyPoll(), c.leader);
        for (int p = 0; p < 4; ++p) EXPECT_NEAR(r.partyShares[p], c.shares[p], 2e-6) << "party " << p;
    }
}

// Both bad indexes must be refused before the table is read. kPersonCount is the first index past
// the end, and 0xFFFFFFFF would look like -1 to a signed comparison and slip under the limit.
TEST_F(RegionCountersTest, PollIgnoresMinistersOutsideThePeopleTable) {
    Region& r = region();
    r.rulingParty = 1;
    r.civapproval = 0.4f;
    r.milapproval = 0.65f;
    r.unemployment = 0.1f;
    world().persons[12].politic = 2.0f;
    r.confirmedState.cabinetSeats[0].postPerson = 12;
    r.confirmedState.cabinetSeats[1].postPerson = kPersonCount;
    r.confirmedState.cabinetSeats[2].postPerson = 0xFFFFFFFFu;
    // Only person 12 counts: the cabinet-right-of-centre figures.
    EXPECT_EQ(r.UpdatePartyPoll(), 1u);
    EXPECT_NEAR(r.partyShares[1], 0.42f / 1.1f, 2e-6);
    EXPECT_NEAR(r.partyShares[2], 0.28f / 1.1f, 2e-6);
}

TEST_F(RegionCountersTest, PollWithARulingPartyBeyondTheFourWritesOnlyTheShares) {
    Region& r = region();
    r.rulingParty = 7;  // from a saved game
    r.civapproval = 0.4f;
    r.milapproval = 0.45f;  // the ruler's gain from the left falls away
    r.unemployment = 0.1f;
    r.hexCount = 1234;
    // The snapshot is taken after the inputs are set, so any later difference was written by
    // UpdatePartyPoll.
    std::vector<unsigned char> before(sizeof(Region));
    std::memcpy(before.data(), &r, sizeof(Region));

    // Everyone polls as opposition: 0.3 + 0.02 / 0.3 / 0.3 / 0.1, sum 1.02.
    EXPECT_EQ(r.UpdatePartyPoll(), 0u);
    EXPECT_NEAR(r.partyShares[0], 0.32f / 1.02f, 2e-6);
    EXPECT_NEAR(r.partyShares[1], 0.3f / 1.02f, 2e-6);
    EXPECT_NEAR(r.partyShares[2], 0.3f / 1.02f, 2e-6);
    EXPECT_NEAR(r.partyShares[3], 0.1f / 1.02f, 2e-6);

    const auto* after = reinterpret_cast<const unsigned char*>(&r);
    for (std::size_t i = 0; i < sizeof(Region); ++i) {
        // Only the shares may change. A ruling party of 7 used as an index into them would write
        // to a neighbouring field and be caught here.
        if (i >= offsetof(Region, partyShares) && i < offsetof(Region, partyShares) + sizeof r.partyShares) continue;
        ASSERT_EQ(after[i], before[i]) << "byte " << i;
    }
}

// ---- Poll text ----

class PartyPollTextTest : public RegionCountersTest {
protected:
    // The base SetUp comes first because region() needs its world. The four lists act as one run
    // of names in party order: party p with variant v takes entry 6 x p + v, so variants 2, 0, 5
    // and 1 give Left2, Centre0, Right5 and Other1.
    void SetUp() override {
        RegionCountersTest::SetUp();
        SetLocalizedList("polpartyleft", {"Left0", "Left1", "Left2", "Left3", "Left4", "Left5"});
        SetLocalizedList("polpartycenter", {"Centre0", "Centre1", "Centre2", "Centre3", "Centre4", "Centre5"});
        SetLocalizedList("polpartyright", {"Right0", "Right1", "Right2", "Right3", "Right4", "Right5"});
        SetLocalizedList("polpartyother", {"Other0", "Other1", "Other2", "Other3", "Other4", "Other5"});
        SetLocalizedEntry("localphrases", 86, "(governing)");
        Region& r = region();
        r.rulingParty = 1;
        const std::uint8_t variants[4] = {2, 0, 5, 1};
        std::memcpy(r.partyNameVariant, variants, sizeof variants);
        r.civapproval = 1.0f;
        r.milapproval = 0.65f;
        r.unemployment = 0.1f;
        r.UpdatePartyPoll();
    }

    // The caller owns the returned string, so the text is copied out before it is freed.
    std::string Text() {
        StrRef text = region().FormatPartyPoll();
        std::string copy = StrGet(text);
        StrFree(text);
        return copy;
    }
};

TEST_F(PartyPollTextTest, RulerFirstThenTheOthersInOrder) {
    // 94.34 and 1.887 show rounded to the nearest tenth, not cut as the game's arithmetic rounds.
    EXPECT_EQ(Text(),
              "94.3% - Centre0 (governing)\n"
              "1.9% - Left2\n"
              "1.9% - Right5\n"
              "1.9% - Other1\n"
              "\n\n");
}

// The entries are 0 + 6 = 6, 12 + 11 = 23 and 18 + 200 = 218. The run has 24 names, so 218 must
// give an empty name and not a read past the end.
TEST_F(PartyPollTextTest, VariantsRunOnThroughTheListsAndStopAtTheirEnd) {
    region().partyNameVariant[0] = 6;    // entry 6 of the run: the centre's first name
    region().partyNameVariant[2] = 11;   // entry 23: the last name of all
    region().partyNameVariant[3] = 200;  // past the run: no name
    EXPECT_EQ(Text(),
              "94.3% - Centre0 (governing)\n"
              "1.9% - Centre0\n"
              "1.9% - Other5\n"
              "1.9% - \n"
              "\n\n");
}

TEST_F(PartyPollTextTest, NamesAreTextNeverFormats) {
    SetLocalizedEntry("polpartyleft", 2, "%s%n%d");
    SetLocalizedEntry("localphrases", 86, "100%");
    const std::string text = Text();
    EXPECT_NE(text.find("94.3% - Centre0 100%\n"), std::string::npos) << text;
    EXPECT_NE(text.find("1.9% - %s%n%d\n"), std::string::npos) << text;
}

// The ruler's line keeps two blanks, one after the dash and one between name and mark; the other
// lines have only the first.
TEST_F(PartyPollTextTest, MissingTextsLeaveTheirPlacesEmpty) {
    ClearLocalizedLists();
    EXPECT_EQ(Text(), "94.3% -  \n1.9% - \n1.9% - \n1.9% - \n\n\n");
}

// The shares still come from the poll in SetUp, where party 1 ruled, so the centre keeps its
// 94.3%. No party has index 4, so none is moved to the front or marked.
TEST_F(PartyPollTextTest, RulingPartyBeyondTheFourListsEveryPartyAlike) {
    region().rulingParty = 4;
    EXPECT_EQ(Text(), "1.9% - Left2\n94.3% - Centre0\n1.9% - Right5\n1.9% - Other1\n\n\n");
}

// The ruler's line needs 8 + 600 + 13 = 621 characters and the next one 608, so the cut falls
// inside the second name. With its terminator the text fills 1024 bytes.
TEST_F(PartyPollTextTest, LongNamesAreCutToTheTextSize) {
    const std::string longName(600, 'x');
    for (int v = 0; v < 6; ++v) {
        SetLocalizedEntry("polpartyleft", v, longName);
        SetLocalizedEntry("polpartycenter", v, longName);
    }
    const std::string text = Text();
    EXPECT_EQ(text.size(), 1023u);
    EXPECT_EQ(text.compare(0, 8, "94.3% - "), 0);
}

}  // namespace
}  // namespace vt
