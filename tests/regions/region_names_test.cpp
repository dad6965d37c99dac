/*
 * Checks how a region is named, who leads it and where its map and theatre places are found. Names
 * fall back from one source to the next, from the master's texts and the region's own down to its
 * leader, and the tests take sources away to expose the one behind. The fixtures share a base that
 * makes a World and a NetStage current and lets each test fill in regions and persons by hand. The
 * stage's multiplayer flag matters twice: it changes which leader name is shown, and it keeps
 * random terms out of the leader scores.
 */
#include "regions/region_names.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "platform/fp_mode.h"
#include "regions/region.h"
#include "sim/simulation_thread.h"
#include "sim/transport.h"
#include "world/game_date.h"
#include "world/hex.h"
#include "world/localized_text.h"
#include "world/map_file.h"
#include "world/person.h"
#include "world/theatre.h"
#include "world/world.h"
#include "support/region_fixture.h"

namespace vt {
namespace {

class RegionNamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        SetCurrentNetStage(&stage_);
    }
    void TearDown() override {
        ClearLocalizedLists();
        SetCurrentNetStage(nullptr);
        world_.reset();
        SetCurrentWorld(nullptr);
    }

    // The region is also entered in the id-to-slot table, because a colony knows its master only
    // by id. regionCount grows to the highest slot used, so lower slots may be empty, and a region
    // added without a name keeps none.
    Region& AddRegion(int slot, std::uint16_t id, const char* name = nullptr) {
        Region* r = PlaceRegion(*world_, slot);
        r->regionType = kRegionComputer;
        r->regionId = id;
        if (name) r->regionname = StrDup(name);
        world_->gameSetup.regionIndexById[id] = std::uint16_t(slot);
        if (world_->simulation.regionCount < slot) world_->simulation.regionCount = slot;
        return *r;
    }
    // Columns count from 1 while the array starts at 0. A null text stands for a missing name.
    void SetIdText(std::uint16_t id, int column, const char* text) {
        StrSet(world_->regionIdTexts[id].names[column - 1], text);
    }
    Person& AddPerson(int index, const char* first, const char* last) {
        Person& p = world_->persons[index];
        p.firstName = StrDup(first);
        p.lastName = StrDup(last);
        return p;
    }
    void SetNetworkGame(bool on) { stage_.multiplayerGame = on ? 1 : 0; }

    World& world() { return *world_; }

private:
    std::unique_ptr<World> world_;
    NetStage stage_;
};

// ---- Display names ----

class DisplayNameTest : public RegionNamesTest {
protected:
    void SetUp() override {
        RegionNamesTest::SetUp();
        master_ = &AddRegion(2, 600, "Vantor");
        colony_ = &AddRegion(3, 601, "Islands");
        colony_->parentregion = 600;
    }
    Region& master() { return *master_; }
    Region& colony() { return *colony_; }

private:
    Region* master_ = nullptr;
    Region* colony_ = nullptr;
};

// Argument 0 asks for the name with the master's prefix, 1 for the name alone. The prefix falls
// back from adjective to prefix name, alternative name and finally region name. Each case writes
// every source it varies, null included, so nothing remains from the case before.
TEST_F(DisplayNameTest, ColonyTakesTheFirstPrefixItsMasterOffers) {
    struct Case {
        const char* masterAdjective;  // column 4 of the master's id
        const char* masterPrefix;
        const char* masterAlternative;  // column 1 of the master's id
        const char* expected;
    };
    const Case cases[] = {
        {"Vantic", "Old", "Vantoria", "Vantic Islands"},
        {nullptr, "Old", "Vantoria", "Old Islands"},
        {nullptr, nullptr, "Vantoria", "Vantoria Islands"},
        {nullptr, nullptr, nullptr, "Vantor Islands"},
    };
    for (const Case& c : cases) {
        SetIdText(600, 4, c.masterAdjective);
        SetIdText(600, 1, c.masterAlternative);
        StrSet(master().prefixname, c.masterPrefix);
        EXPECT_STREQ(colony().GetDisplayName(0), c.expected);
        EXPECT_STREQ(colony().GetDisplayName(1), "Islands");
    }
}

TEST_F(DisplayNameTest, OwnAlternativeNameComesBeforeTheRegionName) {
    SetIdText(601, 1, "Isles");
    EXPECT_STREQ(colony().GetDisplayName(1), "Isles");
    EXPECT_STREQ(colony().GetDisplayName(0), "Vantor Isles");
}

// The returned pointer leads into the region's cache, so a later call for the same region rewrites
// the text a caller still holds. A master id of 0, or one not in the game, means no prefix.
TEST_F(DisplayNameTest, FollowsTheRegionOutOfAndIntoItsMastersHands) {
    const char* name = colony().GetDisplayName(0);
    EXPECT_STREQ(name, "Vantor Islands");
    colony().parentregion = 0;
    EXPECT_EQ(colony().GetDisplayName(0), name);  // the same cache, refreshed
    EXPECT_STREQ(name, "Islands");
    colony().parentregion = 999;  // a master that is not in the game
    EXPECT_STREQ(colony().GetDisplayName(0), "Islands");
    colony().parentregion = 600;
    EXPECT_STREQ(name, "Islands");  // nothing changes until it is asked again
    EXPECT_STREQ(colony().GetDisplayName(0), "Vantor Islands");
}

// The prefix is the master's plain name, not its display name. Otherwise the colony would read
// "Islands Vantor Islands", and two regions that are each other's master could call one another
// without end.
TEST_F(DisplayNameTest, NamingAColonyLeavesTheMastersTextAlone) {
    master().parentregion = 601;  // each the other's master, as a scenario might leave them
    const char* masterName = master().GetDisplayName(0);
    EXPECT_STREQ(masterName, "Islands Vantor");
    EXPECT_STREQ(colony().GetDisplayName(0), "Vantor Islands");
    EXPECT_STREQ(masterName, "Islands Vantor");
}

// The limit applies to the joined name: 60 letters, a space and the first 2 letters of Islands
// make 63.
TEST_F(DisplayNameTest, IsCutTo63Characters) {
    const std::string adjective(60, 'a');
    SetIdText(600, 4, adjective.c_str());
    const std::string expected = adjective + " Is";
    EXPECT_EQ(std::string(colony().GetDisplayName(0)), expected);
    StrSet(colony().regionname, std::string(100, 'b').c_str());
    EXPECT_EQ(std::string(colony().GetDisplayName(1)), std::string(63, 'b'));
}

// The master's leader name must be copied out before the colony's is fetched, or the second would
// overwrite the first and give "Cor Dun Cor Dun".
TEST_F(DisplayNameTest, UnnamedRegionsAreNamedByTheirLeaders) {
    StrFree(master().regionname);
    StrFree(colony().regionname);
    AddPerson(7, "Ana", "Bel");
    AddPerson(8, "Cor", "Dun");
    master().headOfState = 7;
    colony().headOfState = 8;
    // Both names come through the one leader-name buffer.
    EXPECT_STREQ(colony().GetDisplayName(0), "Ana Bel Cor Dun");
}

TEST_F(DisplayNameTest, AWholeRecordCopyKeepsItsOwnText) {
    const char* name = colony().GetDisplayName(0);
    auto copy = std::make_unique<Region>();
    std::memcpy(static_cast<void*>(copy.get()), &colony(), sizeof(Region));
    // Without name, master or leader the copy's text is empty, so a cache shared with the colony
    // would lose its "Vantor Islands" in the next call.
    copy->regionname = StrRef();
    copy->parentregion = 0;
    copy->headOfState = 0;
    EXPECT_STREQ(copy->GetDisplayName(0), "");
    EXPECT_NE(copy->displayNameCache, colony().displayNameCache);
    EXPECT_STREQ(name, "Vantor Islands");
}

// ---- Leader names ----

TEST_F(RegionNamesTest, NetworkPlayerSlotNamesByState) {
    SetNetworkGame(true);
    SetLocalizedEntry("slotinfo", 0, "Free");
    SetLocalizedEntry("slotinfo", 1, "Open");
    SetLocalizedEntry("slotinfo", 5, "Host");
    Region& r = AddRegion(1, 500, nullptr);
    AddPerson(4, "Ana", "Bel");
    // The head of state is set but must not appear: a player slot takes precedence, even when its
    // own text is empty.
    r.headOfState = 4;
    r.playerSlotIndex = 3;
    PlayerSlot& slot = world().playerSlots[3];
    std::memcpy(slot.playerName, "Marta", 6);
    struct Case {
        std::uint8_t state;
        const char* expected;
    };
    const Case cases[] = {{2, "Marta"}, {3, "AI"}, {0, "Free"}, {1, "Open"}, {4, ""}, {5, "Host"}, {6, ""}, {200, ""}};
    for (const Case& c : cases) {
        slot.slotState = c.state;
        EXPECT_STREQ(r.GetLeaderName(), c.expected) << int(c.state);
    }
    // A name from the host need not be terminated.
    slot.slotState = PlayerSlot::kSlotHuman;
    // This fills the name field to its last byte, so the reader must stop by count, at 15
    // characters, and not wait for a zero byte.
    std::memcpy(slot.playerName, "ABCDEFGHIJKLMNOP", kPlayerNameSize);
    EXPECT_STREQ(r.GetLeaderName(), "ABCDEFGHIJKLMNO");
}

TEST_F(RegionNamesTest, HeadOfStateNameIsMarkedAsComputerLedInANetworkGame) {
    Region& r = AddRegion(1, 500, nullptr);
    AddPerson(4, "Ana", "Bel");
    r.headOfState = 4;
    EXPECT_STREQ(r.GetLeaderName(), "Ana Bel");
    SetNetworkGame(true);
    EXPECT_STREQ(r.GetLeaderName(), "AI - Ana Bel");
    EXPECT_STREQ(r.GetDisplayName(0), "AI - Ana Bel");
}

TEST_F(RegionNamesTest, LocalRegionOfASingleGameIsLedByThePlayer) {
    Region& r = AddRegion(1, 500, nullptr);
    AddPerson(4, "Ana", "Bel");
    r.headOfState = 4;
    world().localRegion = &r;
    TheNetStage().SetPlayerName("Commander Rowan Hale");
    EXPECT_STREQ(r.GetLeaderName(), "Commander Rowan");  // at most 15 characters
    SetNetworkGame(true);  // without a player slot: the head of state
    EXPECT_STREQ(r.GetLeaderName(), "AI - Ana Bel");
}

// A player who never chose a name is not shown as the default word: the head of state leads, and
// the default stays only where the nation has nobody at its head.
TEST_F(RegionNamesTest, PlayerWithoutANameLeadsUnderTheHeadOfStatesName) {
    Region& r = AddRegion(1, 500, nullptr);
    AddPerson(4, "Ana", "Bel");
    r.headOfState = 4;
    world().localRegion = &r;
    for (const char* unset : {"PLAYER", ""}) {
        TheNetStage().SetPlayerName(unset);
        EXPECT_STREQ(r.GetLeaderName(), "Ana Bel") << '"' << unset << '"';
    }
    TheNetStage().SetPlayerName("Player");  // a name of the player's own, however close
    EXPECT_STREQ(r.GetLeaderName(), "Player");
    TheNetStage().SetPlayerName("PLAYER");
    r.headOfState = 0;
    EXPECT_STREQ(r.GetLeaderName(), "PLAYER");
}

// A person who lacks either name gives an empty text, not half a name. The 31 characters are "Ana
// " and 27 letters of the last name.
TEST_F(RegionNamesTest, HeadOfStateNameNeedsBothNamesAndIsCutTo31Characters) {
    Region& r = AddRegion(1, 500, nullptr);
    Person& p = AddPerson(4, "Ana", "Bel");
    r.headOfState = 4;
    StrFree(p.lastName);
    EXPECT_STREQ(r.GetLeaderName(), "");
    p.lastName = StrDup(std::string(40, 'z').c_str());
    EXPECT_EQ(std::string(r.GetLeaderName()), "Ana " + std::string(27, 'z'));
    r.headOfState = 0;  // nobody
    EXPECT_STREQ(r.GetLeaderName(), "");
}

// ---- Choosing leaders ----

// Region id 500 in slot 3 in a network game (no random terms), in 2020: t = 10, so the era factor
// is 1.1 and 0.9 for modern figures.
class ChooseLeadersTest : public RegionNamesTest {
protected:
    void SetUp() override {
        RegionNamesTest::SetUp();
        SetNetworkGame(true);
        GameDate date{};
        date.year = 2020;
        date.month = 6;
        date.day = 1;
        date.ComputeDayNumber();
        world().simulation.currentDate = date.dayNumber;
        region_ = &AddRegion(3, 500, "Vantor");
        region_->politic = 0.2f;
        region_->RacePrimary = 1;
        region_->RaceSecondary = 2;
    }

    Person& Candidate(int index, std::int32_t role, std::int32_t primary, std::uint32_t secondary, std::uint32_t race,
                      float politic) {
        Person& p = AddPerson(index, "First", "Last");
        p.role = role;
        // Any number but 0 will do here, since a person with picture number 0 is ruled out of
        // every post.
        p.pictureNumber = 5;
        p.regionCode = primary;
        p.secondaryRegionId = secondary;
        p.race = race;
        p.politic = politic;
        return p;
    }
    // Heads of state 1..4 and 9, cabinet candidates 5..8.
    void AddPeople() {
        // A head of state earns 600 for the primary region or 450 for the secondary, plus 140 for
        // the primary race or 80 for the secondary. The era factor scales that sum, and then 50
        // times the distance in politic comes off: person 2 gets (450 + 140) x 0.9 - 0.2 x 50 =
        // 521.
        Candidate(1, 1, 500, 0, 3, 0.2f);                                              // 600 x 1.1 = 660
        Candidate(2, 1, 77, 500, 1, 0.0f).personFlags = Person::PersonFlag::modernFigure;  // 590 x 0.9 - 10 = 521
        Candidate(3, 1, 500, 0, 1, 0.2f).pictureNumber = 0;                             // never chosen
        Candidate(4, 1, 500, 0, 2, -0.8f);                                             // 680 x 1.1 - 50 = 698
        Candidate(9, 1, 500, 0, 2, -0.8f);                                             // ties with 4
        Candidate(5, 0, 500, 0, 0, 0.2f).seatMask = 0x1;
        Candidate(6, 0, 9, 500, 1, 0.7f).seatMask = 0x2;
        Candidate(7, 0, 9, 0, 2, 0.2f).personFlags = Person::PersonFlag::modernFigure;
        // This person suits every seat and would lead in seat 0 with (1.5 x 400 + 50 + 100) x 1.1
        // = 825, but bit 3 of regionSet, the bit for slot 3, keeps the person out.
        Person& held = Candidate(8, 0, 500, 0, 1, 0.2f);  // already this region's elsewhere
        held.seatMask = 0x3F;
        held.regionSet.words[0] = 1u << 3;
    }

    Region& region() { return *region_; }
    const Person& person(int index) { return world().persons[index]; }
    std::uint32_t SeatPerson(int seat) { return region().confirmedState.cabinetSeats[seat].postPerson; }

    ScopedGameFloatingPointMode fpMode_;

private:
    Region* region_ = nullptr;
};

// A cabinet candidate earns 400 for the primary region or 300 for the secondary; if seatMask holds
// the seat's bit, that is multiplied by 1.5 and 50 is added. Race adds 100 or 50 outside the
// factor. After the era scaling, 60 times the distance in politic comes off and a small spread by
// index and seat is added. Person 5 in seat 1, outside the mask, gets 400 x 1.1 + 0.2 = 440.2.
TEST_F(ChooseLeadersTest, ScoresWorkedOutByHand) {
    AddPeople();
    EXPECT_NEAR(HeadOfStateScore(region(), person(1), 2020), 660.0f, 1e-3f);
    EXPECT_NEAR(HeadOfStateScore(region(), person(2), 2020), 521.0f, 1e-3f);
    EXPECT_NEAR(HeadOfStateScore(region(), person(4), 2020), 698.0f, 1e-3f);
    // Seat 0 suits person 5: (1.5 x 400 + 50) x 1.1 + ((5 + 0) mod 4) x 0.1.
    EXPECT_NEAR(CabinetSeatScore(region(), person(5), 5, 0, 2020, 0.0f), 715.1f, 1e-3f);
    EXPECT_NEAR(CabinetSeatScore(region(), person(5), 5, 1, 2020, 0.0f), 440.2f, 1e-3f);
    // Secondary region and primary race: (1.5 x 300 + 50 + 100) x 1.1 - 0.5 x 60 + 0.3.
    EXPECT_NEAR(CabinetSeatScore(region(), person(6), 6, 1, 2020, 0.0f), 630.3f, 1e-3f);
    EXPECT_NEAR(CabinetSeatScore(region(), person(6), 6, 0, 2020, 0.0f), 410.2f, 1e-3f);
    // Secondary race only, modern: 50 x 0.9 + ((7 + 2) mod 4) x 0.1.
    EXPECT_NEAR(CabinetSeatScore(region(), person(7), 7, 2, 2020, 0.0f), 45.1f, 1e-3f);
    // After 2030 the era adds nothing; a modern figure before 1930 counts for nothing.
    EXPECT_FLOAT_EQ(LeaderEraFactor(person(1), 2040), 1.0f);
    EXPECT_FLOAT_EQ(LeaderEraFactor(person(2), 1900), 0.0f);
}

// The cabinet score adds the random term before the spread term. Summed the other way round the
// float result differs for some of the random values a draw can give.
TEST_F(ChooseLeadersTest, TheCabinetScoreAddsTheRandomTermBeforeTheSpread) {
    AddPeople();
    const Person& p = person(7);
    // Rebuilds the score of person 7 for seat 0, where only the secondary race counts. It must run
    // in the same rounding mode as the game code, because the results are compared for exact
    // equality.
    const float x = 50.0f * LeaderEraFactor(p, 2020) - std::fabs(p.politic - region().politic) * 60.0f;
    const float spread = float((7 + 0) % 4) * 0.1f;
    int orderShows = 0;
    // Covers each step of a draw from 0 to 32767, scaled to at most 45. The largest product, 45 x
    // 32767 = 1474515, is below 2^24, so its conversion to float is exact.
    for (int k = 0; k <= 32767; ++k) {
        const float r = float(45 * k) / 32767.0f;
        const float inOrder = x + r + spread;
        ASSERT_EQ(CabinetSeatScore(region(), p, 7, 0, 2020, r), inOrder) << k;
        if (inOrder != x + spread + r) ++orderShows;
    }
    // Shows that the loop can tell the two orders apart; without one differing value it would pass
    // for either.
    EXPECT_GT(orderShows, 0);
}

TEST_F(ChooseLeadersTest, ChoosesTheBestFreeCandidateForEachPost) {
    AddPeople();
    region().ChooseLeaders(0);
    EXPECT_EQ(region().headOfState, 4);  // the earlier of two equal scores
    // Setting all bits closes a head of state to every region, while a cabinet member gets only
    // the bit of this region's slot.
    for (std::uint32_t word : person(4).regionSet.words) EXPECT_EQ(word, 0xFFFFFFFFu);
    EXPECT_EQ(person(9).regionSet.words[0], 0u);

    // A person takes one seat per region, so 5, 6 and 7 fill the first three in turn. Person 8 is
    // already held, which leaves nobody for the last three seats.
    const std::uint32_t expected[kCabinetSeats] = {5, 6, 7, 0, 0, 0};
    for (int s = 0; s < kCabinetSeats; ++s) {
        const CabinetSeat& seat = region().confirmedState.cabinetSeats[s];
        EXPECT_EQ(seat.postPerson, expected[s]) << s;
        std::uint32_t first = 0;
        std::memcpy(&first, &seat, sizeof first);
        EXPECT_EQ(first, kNewCabinetSeatWord);
        EXPECT_EQ(std::memcmp(&seat, &region().pendingState.cabinetSeats[s], sizeof seat), 0);
    }
    for (int p : {5, 6, 7, 8}) EXPECT_EQ(person(p).regionSet.words[0], 1u << 3) << p;
}

TEST_F(ChooseLeadersTest, AHeadOfStateIsNeverChosenByAnotherRegion) {
    AddPeople();
    region().ChooseLeaders(0);
    // Person 4 would lead this region too (race 2 primary: 140 x 1.1 = 154), persons 1 and 2
    // score -50 and -40; person 9, person 4's equal, is out of the running here.
    world().persons[9].pictureNumber = 0;
    Region& other = AddRegion(4, 501, "Orsk");
    other.politic = -0.8f;
    other.RacePrimary = 2;
    other.ChooseLeaders(0);
    // Person 2 wins with -40 against -50, so the search has to accept a negative best score and
    // cannot start from 0.
    EXPECT_EQ(other.headOfState, 2);
    // Cabinet members may serve several regions: person 5 sits in this region's seat 0 too
    // ((1.5 x 0 + 50 + 50) x 1.1 - 60 = 50, ahead of persons 7 (30.2) and 8 (-4.7)).
    EXPECT_EQ(other.confirmedState.cabinetSeats[0].postPerson, 5u);
}

TEST_F(ChooseLeadersTest, DismissedMembersAreFreeAgainForTheSameRegion) {
    AddPeople();
    region().ChooseLeaders(0);
    region().headOfState = 1;
    // The seated members must lose their bit for this slot first, or they would count as taken and
    // the seats would go empty. Person 8 sits in no seat here and stays barred; freed as well,
    // this person's 825 would beat person 5.
    region().ChooseLeaders(1);  // the head of state stays
    EXPECT_EQ(region().headOfState, 1);
    EXPECT_EQ(SeatPerson(0), 5u);
    EXPECT_EQ(SeatPerson(1), 6u);
    EXPECT_EQ(SeatPerson(2), 7u);
    EXPECT_EQ(person(1).regionSet.words[0], 0u);
}

TEST_F(ChooseLeadersTest, NobodyQualifiesGivesPersonZero) {
    Candidate(1, 1, 500, 0, 1, 0.2f).pictureNumber = 0;
    Candidate(2, 0, 500, 0, 1, 0.2f).pictureNumber = 0;
    region().headOfState = 7;
    region().confirmedState.cabinetSeats[2].postPerson = 9;
    // The old occupants are replaced even though nobody qualifies, and person 0 must stay unmarked
    // because that index stands for nobody.
    region().ChooseLeaders(0);
    EXPECT_EQ(region().headOfState, 0);
    for (int s = 0; s < kCabinetSeats; ++s) {
        EXPECT_EQ(SeatPerson(s), 0u);
        EXPECT_EQ(region().pendingState.cabinetSeats[s].postPerson, 0u);
        EXPECT_EQ(region().confirmedState.cabinetSeats[s].postStatus, 10000);
    }
    for (std::uint32_t word : person(0).regionSet.words) EXPECT_EQ(word, 0u);
}

TEST_F(ChooseLeadersTest, DefaultUnitOptionsAreSetOnce) {
    region().ChooseLeaders(0);
    for (RegionState* copy : {&region().confirmedState, &region().pendingState}) {
        EXPECT_EQ(copy->DefaultUnitOptionBits(), 0x80000000u);
        EXPECT_EQ(copy->DefaultUnitOptions(), 0x25145u);
    }
    // Each copy gets a change in a different word, and the next call must leave both alone without
    // bringing the copies back into step.
    region().confirmedState.DefaultUnitOptions() = 0x21145u;
    region().pendingState.DefaultUnitOptionBits() = 0x4u;
    region().ChooseLeaders(0);
    EXPECT_EQ(region().confirmedState.DefaultUnitOptions(), 0x21145u);
    EXPECT_EQ(region().pendingState.DefaultUnitOptionBits(), 0x4u);
}

TEST_F(ChooseLeadersTest, OutsideANetworkGameAClearFavouriteStillWins) {
    SetNetworkGame(false);
    AddPeople();
    // The nearest rivals, persons 4 and 9, stand at 698, which is 116 behind, so the random terms
    // cannot change the winner.
    Candidate(10, 1, 500, 0, 1, 0.2f);  // 740 x 1.1 = 814: more than 65 ahead of everyone
    region().ChooseLeaders(0);
    EXPECT_EQ(region().headOfState, 10);
    EXPECT_EQ(SeatPerson(0), 5u);  // 715.1 against 410.2 at most, with up to 45 each
}

// ---- The map ----

class MapPlaceTest : public RegionNamesTest {
protected:
    void SetUp() override {
        RegionNamesTest::SetUp();
        ASSERT_EQ(NewMapOfSize(world(), 20, 10), 0);
    }
    // Appends the name and its terminator to the shared pool and links the hex in two steps:
    // customName is an index into hexNameOffsets, and that entry is where the text starts in the
    // pool. Coordinates and names must fit the map and the pool.
    void NameHex(int x, int y, const char* name) {
        World& w = world();
        const std::int32_t offset = w.simulation.hexNameUsed;
        std::strcpy(w.hexNamePool + offset, name);
        w.simulation.hexNameUsed += std::int32_t(std::strlen(name)) + 1;
        const std::int32_t index = w.simulation.hexNameCount++;
        w.hexNameOffsets[index] = std::uint32_t(offset);
        w.hexes[y * w.mapHeader.width + x].customName = std::uint16_t(index);
    }
};

// The local region sees its pending state, any other region the confirmed one. Until localRegion
// is set, the confirmed capital (7, 8) is therefore selected. A packed capital of 0 leaves the
// selection where it was.
TEST_F(MapPlaceTest, CentreMapSelectsTheCapitalOfTheCopyTheRegionSees) {
    Region& r = AddRegion(1, 500, "Vantor");
    r.pendingState.SetPackedCapital(HexCoord(5, 6).Packed());
    r.confirmedState.SetPackedCapital(HexCoord(7, 8).Packed());
    r.CentreMapOnCapital();
    EXPECT_EQ(world().simulation.selectedHex, HexCoord(7, 8));
    world().localRegion = &r;
    r.CentreMapOnCapital();
    EXPECT_EQ(world().simulation.selectedHex, HexCoord(5, 6));
    r.pendingState.SetPackedCapital(0);
    r.CentreMapOnCapital();
    EXPECT_EQ(world().simulation.selectedHex, HexCoord(5, 6));
}

TEST_F(MapPlaceTest, PlaceNames) {
    NameHex(2, 3, "Harbour Point");
    NameHex(4, 4, std::string(60, 'n').c_str());
    TheatreArea area{};
    struct Case {
        std::int16_t x, y;
        std::string expected;
    };
    const Case cases[] = {
        {0, 0, ""},
        {2, 3, "Harbour Point"},
        {22, 3, "Harbour Point"},  // wrapped by the map width
        {-18, 3, "Harbour Point"},
        {4, 4, std::string(47, 'n')},
        {5, 7, "X:005 Y:007"},
        {25, 7, "X:005 Y:007"},
    };
    for (const Case& c : cases) {
        // The cast turns -18 into 65518, which has to be read back as signed before wrapping: -18
        // + 20 = 2 finds the name, while 65518 mod 20 = 18 would miss it.
        area.largestCityHex = HexCoord(std::uint16_t(c.x), std::uint16_t(c.y));
        EXPECT_EQ(std::string(FormatHexPlaceName(area)), c.expected) << c.x << "," << c.y;
    }
    // The area's own name goes before anything found at its hex.
    area.name = StrDup("North Coast");
    EXPECT_STREQ(FormatHexPlaceName(area), "North Coast");
    StrFree(area.name);
    // Without a pool even the named hex (2, 3) gives an empty text. The pointer is cleared so that
    // nothing reaches the freed block.
    std::free(world().hexNamePool);
    world().hexNamePool = nullptr;
    area.largestCityHex = HexCoord(2, 3);
    EXPECT_STREQ(FormatHexPlaceName(area), "");
}

}  // namespace
}  // namespace vt
