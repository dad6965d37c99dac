/*
 * Runs a region's fall and return on a small map and compares the outcome with expected text and
 * records. Each test arranges hexes, wars, units or dates, then calls the survival check, the
 * dissolving, the partition, the unit disposal or the revival while a recorder is installed as the
 * service object. The recorder writes down each request and, for hexes and units, also changes the
 * records, because later steps of the code under test read them back. The world is reached through
 * a global current-world pointer, so a fixture must set it before a call and clear it afterwards.
 * Table tests rebuild the world by calling TearDown and SetUp themselves, after which references
 * into the old world are dead.
 */
#include "sim/survival.h"

#include <gtest/gtest.h>

#include "support/area_news.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/fp_mode.h"
#include "regions/region.h"
#include "sim/region_lifecycle.h"
#include "shell/window_messages.h"
#include "units/hex_chain.h"
#include "units/move_path.h"
#include "units/unit.h"
#include "units/unit_queue.h"
#include "world/hex.h"
#include "world/localized_text.h"
#include "world/map_file.h"
#include "world/map_header.h"
#include "world/world.h"
#include "support/region_fixture.h"

namespace vt {
namespace {

// Packs a position with x in the low 16 bits and y in the high 16, so P(5, 2) is 5 + 2 * 65536 =
// 131077. P(0, 0) is 0, the value the tests use for "no hex", so the corner hex cannot stand for a
// city or a capital.
constexpr std::uint32_t P(std::uint32_t x, std::uint32_t y) { return x | y << 16; }
std::string Str(std::uint32_t v) { return std::to_string(v); }

// Records every service call as a line of text; hex transfers and unit changes act on the
// records so that outcomes can be checked.
class RecordingServices : public RegionLifecycleServices, public AreaNews {
public:
    // The tests compare these lines as whole strings, so a changed word or space breaks them.
    // Template 455 sent to region 1 about itself with the old capital (3, 3) reads "news 455 to 1
    // about 1: 196611 0 0 0".
    void Posted(Region& recipient, std::uint8_t subjectSlot, std::uint32_t templateId, std::uint32_t p1,
                std::uint32_t p2, std::uint32_t p3, std::uint32_t p4) override {
        news.push_back("news " + Str(templateId) + " to " + Str(recipient.slotIndex) + " about " + Str(subjectSlot) +
                       ": " + Str(p1) + " " + Str(p2) + " " + Str(p3) + " " + Str(p4));
    }
    // Takes one template for each relation to the subject but writes down only the first. The
    // expectation that all four agree is what keeps a differing one from passing unnoticed.
    void PostedToAll(Region& subject, std::uint32_t self, std::uint32_t allied, std::uint32_t other,
                     std::uint32_t atWar, std::uint32_t p1, std::uint32_t p2, std::uint32_t p3,
                       std::uint32_t p4) override {
        EXPECT_TRUE(self == allied && allied == other && other == atWar) << "every live region gets the same news";
        news.push_back("all " + Str(self) + " about " + Str(subject.slotIndex) + ": " + Str(p1) + " " + Str(p2) + " " +
                       Str(p3) + " " + Str(p4));
    }
    // The pointer refers to the member string, so it holds only until the next call overwrites
    // that string. The recorder has to outlive any use of it.
    const char* GetDisplayName(Region& region) override {
        name = "Land" + Str(region.slotIndex);
        return name.c_str();
    }
    void SendChatToLocalPlayer(const char* text) override { chat.push_back(text); }
    // What a revival's change of government asks for is that routine's matter: noted only.
    void SpreadWorldOpinion(Region&, float, const float (&)[6]) override { other.push_back("opinion"); }
    void CancelAllTreatiesWith(Region&, std::uint8_t, std::uint32_t) override { other.push_back("cancel"); }
    void CancelTradeItemsWith(Region&, std::uint8_t) override { other.push_back("trade"); }
    void SetTreaty(Region&, bool, std::uint32_t, bool, std::uint8_t) override { other.push_back("treaty"); }
    void ChooseLeaders(Region&) override { other.push_back("leaders"); }
    void CaptureHex(Hex&, std::uint8_t) override { other.push_back("capture"); }
    void PostGameEvent(std::uint32_t code) override { events.push_back(code); }
    void SelectRegion(std::uint8_t slot) override { selected = slot; }
    bool IsNetworkGame() override { return networkGame; }
    // Finds the position from the hex's offset in the world's array, so the reference must be to
    // an element of that array and not to a copy. On the map 8 wide, offset 13 gives x = 13 % 8 =
    // 5 and y = 13 / 8 = 1, logged as "5,1->" and the new owner.
    void TransferFacilities(Hex& hex, std::uint8_t newOwner) override {
        const std::int32_t index = std::int32_t(&hex - TheWorld().hexes);
        const std::int32_t width = TheWorld().mapHeader.width;
        transfers.push_back(Str(std::uint32_t(index % width)) + "," + Str(std::uint32_t(index / width)) + "->" +
                            Str(newOwner));
        // Leaves after the log entry but before any change, so a test can count the tries while
        // owner and counts stay as they were.
        if (refuseTransfers) return;
        // The old owner's count must go down before ownerSlot is overwritten, since that field is
        // the only link to the old owner. The null tests cover slots without a region.
        if (Region* from = TheWorld().RegionAtSlot(hex.ownerSlot)) --from->hexCount;
        if (Region* to = TheWorld().RegionAtSlot(newOwner)) ++to->hexCount;
        hex.ownerSlot = newOwner;
    }
    // Logs the id first because a hook may free the unit. Without a hook the unit only gets the
    // destroyed flag and stays in the world's list under its old owner, so a later disposal meets
    // it again.
    void DestroyUnit(Unit& unit) override {
        units.push_back("destroy " + Str(unit.unitId));
        if (onDestroy) onDestroy(unit);
        else unit.unitFlags |= kUnitDestroyed;
    }
    // Has two ways to go on after the log. With realChangeOwner the base class does the whole
    // hand-over and the hook is not called; otherwise only ownerSlot changes, and the hook then
    // sees the unit under its new owner.
    void ChangeUnitOwner(Unit& unit, std::uint8_t newOwner, std::uint8_t heir) override {
        units.push_back("give " + Str(unit.unitId) + " to " + Str(newOwner) + " heir " + Str(heir));
        if (realChangeOwner) {
            RegionLifecycleServices::ChangeUnitOwner(unit, newOwner, heir);
            return;
        }
        unit.ownerSlot = newOwner;
        if (onChangeOwner) onChangeOwner(unit);
    }

    std::vector<std::string> news, chat, transfers, units, other;
    std::vector<std::uint32_t> events;
    std::string name;
    // Slots are unsigned bytes, so -1 can only mean that no region was selected.
    int selected = -1;
    bool networkGame = false;
    bool refuseTransfers = false;
    bool realChangeOwner = false;
    std::function<void(Unit&)> onDestroy, onChangeOwner;
};

// An 8 x 6 map; region 1 (the one that lives or falls) owns the hexes the test gives it, region 2
// is the local region. Day 10 of a single-player game.
class SurvivalTest : public ::testing::Test {
protected:
    // Also called in the middle of tests, so it must bring everything back: assigning a new
    // recorder empties the logs and drops flags and hooks from the previous case. Region 1 ends up
    // with a single hex, the urban capital (3, 3), while region 2 holds none.
    void SetUp() override {
        services_ = RecordingServices();
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        ASSERT_EQ(NewMapOfSize(*world_, kWidth, kHeight), 0);
        for (int i = 0; i < kWidth * kHeight; ++i) world_->hexes[i].spreadLevel = 5;
        sim().daysElapsed = 10;
        sim().localSlot = 2;
        e_ = &AddRegion(1);
        AddRegion(2);
        e_->population = 1000.0f;
        e_->mapPopulation = 5000.0f;
        e_->refpopulation = 6000.0f;
        Own(3, 3, 1);
        At(3, 3).hexFlags |= Hex::kUrban;
        SetCapital(*e_, P(3, 3));
    }
    // The localized lists live outside the world and would carry a phrase over into the next test,
    // so they are cleared separately. The global pointer is reset last, so that nothing can reach
    // the deleted world through it.
    void TearDown() override {
        ClearLocalizedLists();
        world_.reset();
        SetCurrentWorld(nullptr);
    }

    static constexpr int kWidth = 8;
    static constexpr int kHeight = 6;

    Simulation& sim() { return world_->simulation; }
    GameSetup& setup() { return world_->gameSetup; }
    // Row by row, so (5, 2) is element 2 * 8 + 5 = 21. There is no range check; an x of 8 would
    // silently name the first hex of the next row.
    Hex& At(int x, int y) { return world_->hexes[y * kWidth + x]; }

    // Ids are 100 + slot, which keeps them apart from slots: parentregion holds an id, so 104
    // means the region in slot 4. A defunct region gets its record but is left out of the active
    // set, and regionCount follows the highest slot used, not the number of regions.
    Region& AddRegion(int slot, std::uint32_t type = kRegionComputer) {
        Region* r = PlaceRegion(*world_, slot);
        r->regionType = type;
        r->regionId = std::uint16_t(100 + slot);
        r->govtype = 1;
        r->regionFlags = kRegionInScenario;
        r->population = 10.0f;
        if (type != kRegionDefunct) world_->activeRegions.Add(slot);
        sim().regionCount = std::max(sim().regionCount, slot);
        return *r;
    }
    Region& R(int slot) { return *world_->regionsBySlot[slot]; }
    // Keeps hexCount in step with the map, taking from the old owner before adding to the new one,
    // so giving a hex to its present owner changes nothing. Slot 0 is nobody and has no count.
    // Tests that write hexCount directly must do so after their last call here.
    void Own(int x, int y, int slot) {
        Hex& hex = At(x, y);
        if (hex.ownerSlot != 0) --R(hex.ownerSlot).hexCount;
        hex.ownerSlot = std::uint8_t(slot);
        if (slot != 0) ++R(slot).hexCount;
    }
    // Writes both states alike, so when a test later finds a new capital in each, the code under
    // test must have written both.
    static void SetCapital(Region& r, std::uint32_t packed) {
        for (RegionState* s : {&r.confirmedState, &r.pendingState}) s->SetPackedCapital(packed);
    }
    static std::uint32_t Capital(const RegionState& s) { return s.PackedCapital(); }
    // Enters the war on both sides, but only in the confirmed state. A test that depends on the
    // pending state, as the choice of elimination news does, has to set that itself.
    static void War(Region& a, Region& b) {
        a.confirmedState.atWarSet.Add(b.slotIndex);
        b.confirmedState.atWarSet.Add(a.slotIndex);
    }
    bool Active(int slot) const { return world_->activeRegions.Has(slot); }

    // Installs the one recorder for both service interfaces and the game's floating-point mode for
    // the length of the call; the scoped objects undo this when the function returns. The default
    // codes 2 and 96 are the ones the dissolving tests pass and look for in victoryCode.
    void Check(bool force = false, std::int32_t codeWin = 2, std::int32_t codeLose = 96) {
        ScopedGameFloatingPointMode fp;
        ScopedRegionLifecycleServices scoped(services_);
        ScopedNewsServices scopedNews(services_);
        e_->CheckSurvival(force, codeWin, codeLose);
    }
    void Partition() {
        ScopedRegionLifecycleServices scoped(services_);
        ScopedNewsServices scopedNews(services_);
        e_->PartitionTerritory(1);
    }

    std::unique_ptr<World> world_;
    Region* e_ = nullptr;
    RecordingServices services_;
};

// ---- The capital ----

TEST_F(SurvivalTest, CapitalMovesToTheLargestCityWithItsNews) {
    // Gives region 1 a second city to move to. Nothing in these tests works out the largest city,
    // so the field that names it has to be set by hand next to the hex itself.
    Own(5, 2, 1);
    At(5, 2).hexFlags |= Hex::kUrban;
    e_->largestCityHexToday = P(5, 2);
    const std::string slot1 = "about 1: ";

    // A capital hex of its own that is no longer urban.
    At(3, 3).hexFlags &= ~Hex::kUrban;
    Check();
    EXPECT_EQ(Capital(e_->confirmedState), P(5, 2));
    EXPECT_EQ(Capital(e_->pendingState), P(5, 2));
    // The order counts: first the item for the region with its old capital, then the one for all
    // with slot, new capital and old capital. When the hex was taken instead, as further down,
    // both items change template and also carry the taker, region 2.
    EXPECT_EQ(services_.news, (std::vector<std::string>{"news 455 to 1 " + slot1 + Str(P(3, 3)) + " 0 0 0",
                                                         "all 328 " + slot1 + "1 " + Str(P(5, 2)) + " " +
                                                             Str(P(3, 3)) + " 0"}));
    EXPECT_EQ(e_->regionType, kRegionComputer);

    // The capital hex taken by region 2.
    services_.news.clear();
    SetCapital(*e_, P(3, 3));
    // Moves only the hex. Both capital fields go on naming (3, 3), which is the mismatch the check
    // has to notice.
    Own(3, 3, 2);
    Check();
    EXPECT_EQ(Capital(e_->confirmedState), P(5, 2));
    EXPECT_EQ(Capital(e_->pendingState), P(5, 2));
    EXPECT_EQ(services_.news,
              (std::vector<std::string>{"news 334 to 1 " + slot1 + Str(P(5, 2)) + " 2 " + Str(P(3, 3)) + " 0",
                                        "all 335 " + slot1 + "1 " + Str(P(5, 2)) + " 2 " + Str(P(3, 3))}));
    EXPECT_EQ(e_->regionType, kRegionComputer);
}

TEST_F(SurvivalTest, AnUrbanCapitalStaysAndAMissingOneIsTheLargestCity) {
    e_->largestCityHexToday = P(5, 2);
    Check();
    EXPECT_EQ(Capital(e_->confirmedState), P(3, 3));
    EXPECT_TRUE(services_.news.empty());

    // Starting from no capital at all, the region takes its largest city in both states and nobody
    // is told, unlike a move from one hex to another.
    SetCapital(*e_, 0);
    e_->largestCityHexToday = P(3, 3);
    Check();
    EXPECT_EQ(Capital(e_->confirmedState), P(3, 3));
    EXPECT_EQ(Capital(e_->pendingState), P(3, 3));
    EXPECT_TRUE(services_.news.empty());
    EXPECT_EQ(e_->regionType, kRegionComputer);
}

// The extra hex (4, 4) leaves region 1 with one hex after the capital is gone, so it cannot fall
// for having no land; the missing city decides. Region 3 keeps a second survivor in play beside
// region 2.
TEST_F(SurvivalTest, LosingTheCapitalWithoutAnUrbanHexEliminatesTheSameDay) {
    AddRegion(3);
    Own(4, 4, 1);
    Own(3, 3, 2);
    e_->largestCityHexToday = 0;
    Check();
    // rfind with position 0 returns 0 only for a line that starts with the prefix. Other news is
    // allowed, since the elimination itself is announced on day 10; only the items about a moved
    // capital must be absent.
    for (const std::string& item : services_.news) {
        EXPECT_NE(item.rfind("news 334", 0), 0u) << item;
        EXPECT_NE(item.rfind("all 335", 0), 0u) << item;
    }
    EXPECT_EQ(e_->regionType, kRegionDefunct);
    EXPECT_EQ(e_->govtype, kGovDefunct);
}

TEST_F(SurvivalTest, SuddenDeathEliminatesOnLosingTheCapitalAfterDayZero) {
    AddRegion(3);
    setup().svictorycond = 1;
    Own(5, 2, 1);
    At(5, 2).hexFlags |= Hex::kUrban;
    e_->largestCityHexToday = P(5, 2);
    Own(3, 3, 2);

    sim().daysElapsed = 0;  // on day 0 the capital still moves
    Check();
    EXPECT_EQ(Capital(e_->confirmedState), P(5, 2));
    EXPECT_EQ(e_->regionType, kRegionComputer);

    // The first check moved the capital to (5, 2), so it is put back on the hex region 2 holds.
    // The two halves then differ only in the day.
    SetCapital(*e_, P(3, 3));
    sim().daysElapsed = 1;
    Check();
    EXPECT_EQ(e_->regionType, kRegionDefunct);
}

TEST_F(SurvivalTest, APopulationBelowOneOrAForcedCheckEliminates) {
    AddRegion(3);
    e_->population = 0.25f;
    e_->mapPopulation = 0.5f;
    // Kept above 1 on purpose: population and mapPopulation stay below 1 together, and the region
    // would live if this figure counted as well.
    e_->refpopulation = 3.0f;
    e_->largestCityHexToday = P(3, 3);
    Check();
    EXPECT_EQ(e_->regionType, kRegionDefunct);  // population 0 + 0.5 is below 1

    // A forced check eliminates a region that could otherwise live.
    Region& other = AddRegion(4);
    // Sets the count without giving the region any hex of the map. The scoped services are then
    // installed by hand because Check() works on region 1 only.
    other.hexCount = 3;
    other.mapPopulation = 100.0f;
    SetCapital(other, P(6, 4));
    {
        ScopedRegionLifecycleServices scoped(services_);
        ScopedNewsServices scopedNews(services_);
        other.CheckSurvival(true, 1, 99);
    }
    EXPECT_EQ(other.regionType, kRegionDefunct);
}

// ---- Dissolving and the end of the game ----

TEST_F(SurvivalTest, DissolveClearsTheRegionAndHandsItsStocksToTheOrganisation) {
    AddRegion(3);
    Region& colony = AddRegion(4);
    colony.parentregion = std::int16_t(e_->regionId);
    colony.govtype = kGovColony;
    Region& org = R(0);
    // Starts at 1 rather than 0 so that adding can be told from overwriting: 1 + 40 must give 41,
    // which a float holds exactly.
    org.productRecords[2].stock = 1.0f;
    e_->productRecords[2].stock = 40.0f;
    e_->treasury = 500.0f;
    e_->popminreserve = 7.0f;
    e_->economicPopulation = 6000.0f;
    e_->mapPopulationToday = 5000.0f;
    // The id of region 3. It has to be nonzero beforehand, or the later expectation of 0 would
    // prove nothing.
    e_->parentregion = 103;

    ScopedRegionLifecycleServices scoped(services_);
    ScopedNewsServices scopedNews(services_);
    // Returns 0 because the game goes on: regions 2, 3 and 4 are left and the local region 2 is
    // among them, which is also why no event is posted.
    EXPECT_EQ(e_->Dissolve(0, 2, 96), 0);
    EXPECT_EQ(e_->regionType, kRegionDefunct);
    EXPECT_EQ(e_->govtype, kGovDefunct);
    EXPECT_TRUE(e_->regionFlags & kRegionDissolved);
    EXPECT_FALSE(Active(1));
    EXPECT_EQ(e_->parentregion, 0);
    EXPECT_EQ(Capital(e_->confirmedState), 0u);
    EXPECT_EQ(Capital(e_->pendingState), 0u);
    for (float v : {e_->treasury, e_->popminreserve, e_->refpopulation, e_->economicPopulation, e_->mapPopulation,
                    e_->mapPopulationToday, e_->population, e_->productRecords[2].stock})
        EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(org.productRecords[2].stock, 41.0f);
    // The colony still names its master: the caller re-homes it.
    EXPECT_EQ(colony.parentregion, std::int16_t(e_->regionId));
    EXPECT_TRUE(services_.events.empty());
}

TEST_F(SurvivalTest, TheGameEndsWhenOneSurvivorIsLeft) {
    struct Case {
        const char* name;
        int regions;             // live regions besides region 1 (slots 2..)
        bool lossForceEnd;
        int localSlot;
        std::int32_t result;
        std::vector<std::uint32_t> events;
        std::int32_t victoryCode;
    };
    // The stored code does not simply follow the local player's fate. With one survivor it is the
    // first code, 2, even if the local region is the one that fell; 96 appears when the local
    // region is eliminated while two others play on. In the third row slot 5 has no region, so the
    // game neither ends nor posts anything.
    const Case cases[] = {
        {"local survivor wins", 1, false, 2, 1, {kGameEventGameWon}, 2},
        {"local region lost", 1, false, 1, 1, {kGameEventGameLost}, 2},
        {"two left, nobody local", 2, false, 5, 0, {}, 0},
        {"two left, local eliminated", 2, false, 1, 1, {kGameEventGameLost}, 96},
        {"loss forces the end", 2, true, 3, 1, {kGameEventGameWon}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Dissolving leaves region 1 defunct, so each row needs a new world. SetUp also puts the
        // local slot back to 2, so the row's own slot must be set after it.
        TearDown();
        SetUp();
        if (c.regions == 2) AddRegion(3);
        if (c.lossForceEnd) e_->regionFlags |= kRegionLossForceEnd;
        sim().localSlot = c.localSlot;
        services_.events.clear();
        ScopedRegionLifecycleServices scoped(services_);
        ScopedNewsServices scopedNews(services_);
        EXPECT_EQ(e_->Dissolve(0, 2, 96), c.result);
        EXPECT_EQ(services_.events, c.events);
        EXPECT_EQ(sim().victoryCode, c.victoryCode);
        // One bit for each slot: 0x4 is 1 << 2, region 2 alone, and 0xC adds 1 << 3 for region 3.
        // A forced end makes both remaining regions winners.
        if (c.regions == 1 || c.lossForceEnd) {
            EXPECT_EQ(sim().winnerSet[0], c.regions == 1 ? 0x4u : 0xCu);
        }
    }
}

TEST_F(SurvivalTest, RegionsOutsideTheScenarioAreNoSurvivorsUnderLimitInScenario) {
    // Clears the in-scenario flag that AddRegion sets. The same two survivors are then judged
    // twice: without the rule both count and the game goes on, with it region 2 is the only one
    // left and wins.
    AddRegion(3).regionFlags = 0;
    ScopedRegionLifecycleServices scoped(services_);
    ScopedNewsServices scopedNews(services_);
    EXPECT_EQ(e_->Dissolve(0, 2, 96), 0);  // regions 2 and 3 both count

    TearDown();
    SetUp();
    AddRegion(3).regionFlags = 0;
    setup().ruleFlags |= GameSetup::RuleFlag::limitinscenario;
    // The first pair of scoped objects is still alive here, so these nest inside it. Both refer to
    // the same recorder object, which SetUp emptied by assignment rather than replaced.
    ScopedRegionLifecycleServices again(services_);
    ScopedNewsServices againNews(services_);
    EXPECT_EQ(e_->Dissolve(0, 2, 96), 1);
    EXPECT_EQ(sim().winnerSet[0], 0x4u);
    EXPECT_EQ(services_.events, std::vector<std::uint32_t>{99});
}

// ---- Telling the survivors ----

TEST_F(SurvivalTest, EliminationNewsAndChatOnlyAfterTheFirstDay) {
    AddRegion(3);
    // Holds more placeholders than there are arguments. The expected chat line shows the rule: the
    // first %d and %s take the slot and the name, %% becomes a single %, and the surplus %d and %s
    // stay as plain text.
    SetLocalizedEntry("localphrases", kEliminatedRegionPhrase, "Region %d (%s) fell: 100%% %d %s.");
    struct Case {
        const char* name;
        std::int32_t day;
        bool allied, atWar;
        std::uint32_t localNews;  // 0: no news at all
    };
    // Day 1 is silent and day 2 is the first with news. The last row sets both flags, so it also
    // fixes the precedence: an ally is reported as an ally even when at war.
    const Case cases[] = {
        {"day 1", 1, false, false, 0},
        {"neutral", 2, false, false, kNewsOtherEliminated},
        {"enemy", 2, false, true, kNewsEnemyEliminated},
        {"ally", 2, true, true, kNewsAllyEliminated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Unlike the other tables this one keeps its world. Putting the type back lets the region
        // be eliminated again, and a hex count of 0 is what makes it fall each time.
        e_->regionType = kRegionComputer;
        e_->hexCount = 0;
        sim().daysElapsed = c.day;
        R(2).pendingState.alliedSet.Set(1, c.allied);
        R(2).pendingState.atWarSet.Set(1, c.atWar);
        services_.news.clear();
        services_.chat.clear();
        Check();
        ASSERT_EQ(e_->regionType, kRegionDefunct);
        if (c.localNews == 0) {
            EXPECT_TRUE(services_.news.empty());
            EXPECT_TRUE(services_.chat.empty());
            continue;
        }
        EXPECT_EQ(services_.news, (std::vector<std::string>{"all 358 about 1: 1 1 0 0",
                                                             "news " + Str(c.localNews) + " to 2 about 1: 1 0 0 0"}));
        EXPECT_EQ(services_.chat, std::vector<std::string>{"Region 1 (Land1) fell: 100% %d %s."});
    }

    // Without the phrase no chat line is sent.
    ClearLocalizedLists();
    e_->regionType = kRegionComputer;
    services_.chat.clear();
    Check();
    EXPECT_TRUE(services_.chat.empty());
}

// The local region is this machine's player's whether or not it is still in play: a player whose
// region has fallen still hears of the others and decides about their land.
TEST_F(SurvivalTest, TheLocalPlayerDecidesAboutAFallenEnemyWhoseLandItHolds) {
    for (const bool localFallen : {false, true}) {
        SCOPED_TRACE(localFallen ? "the local region has fallen too" : "the local region lives");
        TearDown();
        SetUp();
        Region& third = AddRegion(3);
        Region& master = AddRegion(4);
        // Region 4 holds none of the fallen region's claimed land itself. It must still be marked
        // at the end, and only through region 3, which names it as master.
        third.parentregion = std::int16_t(master.regionId);
        Region& local = R(2);
        if (localFallen) {
            local.regionType = kRegionDefunct;
            world_->activeRegions.Remove(2);
        }
        War(*e_, local);
        // War() fills the confirmed state only, while the choice between enemy and neutral news
        // follows the local region's pending state.
        local.pendingState.atWarSet.Add(1);
        War(*e_, third);
        // Land that region 2 holds but region 1 claims. Such hexes are what the claim marks and
        // the player's decision are about, so both the local region and region 3 get one.
        Own(1, 1, 2);
        At(1, 1).claimSlot = 1;
        Own(6, 4, 3);
        At(6, 4).claimSlot = 1;
        e_->hexCount = 0;
        sim().daysElapsed = 5;
        Check();
        EXPECT_EQ(e_->regionType, kRegionDefunct);
        EXPECT_EQ(services_.news,
                  (std::vector<std::string>{"all 358 about 1: 1 1 0 0", "news 995 to 2 about 1: 1 0 0 0"}));
        EXPECT_TRUE(local.claimHolderMark & 1);
        EXPECT_TRUE(third.claimHolderMark & 1);
        EXPECT_TRUE(master.claimHolderMark & 1);
        EXPECT_EQ(services_.selected, 1);
        EXPECT_EQ(services_.events, std::vector<std::uint32_t>{kGameEventClaimedHexes});
    }
}

TEST_F(SurvivalTest, NoDecisionForTheLocalPlayerInANetworkGameOnDayOneOrWhenNotAtWar) {
    struct Case {
        const char* name;
        bool network;
        std::int32_t day;
        bool atWar;
        bool marks;
    };
    // Each row changes one condition of the case where the player is asked, which is single
    // player, day 5 and at war. The last row shows that marks and question are separate: region 2
    // is marked as a holder of claimed land although nobody is asked.
    const Case cases[] = {
        {"network game", true, 5, true, false},
        {"day 1", false, 1, true, false},
        {"local not at war", false, 5, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        AddRegion(3);
        if (c.atWar) War(*e_, R(2));
        Own(1, 1, 2);
        At(1, 1).claimSlot = 1;
        e_->hexCount = 0;
        sim().daysElapsed = c.day;
        services_.networkGame = c.network;
        Check();
        EXPECT_EQ(e_->regionType, kRegionDefunct);
        EXPECT_EQ(R(2).claimHolderMark & 1, c.marks ? 1u : 0u);
        EXPECT_EQ(services_.selected, -1);
        EXPECT_TRUE(services_.events.empty());
    }
}

TEST_F(SurvivalTest, TheColoniesOfAnEliminatedRegionGoToItsHeirOrBecomeIndependent) {
    struct Case {
        const char* name;
        std::int32_t day;
        int localSlot;
        int master;  // 0: independent
    };
    // Land, war and claims are the same in every row, so region 3 would qualify as heir each time.
    // Only the day or the local slot differs, and either is enough to free the colony instead.
    const Case cases[] = {
        {"heir holds claimed land", 5, 2, 3},
        {"first day", 0, 2, 0},
        {"the local region falls", 5, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Region& heir = AddRegion(3);
        Region& colony = AddRegion(4);
        AddRegion(5);
        colony.parentregion = std::int16_t(e_->regionId);
        colony.govtype = kGovColony;
        War(*e_, heir);
        Own(6, 4, 3);
        At(6, 4).claimSlot = 1;
        e_->hexCount = 0;
        sim().daysElapsed = c.day;
        sim().localSlot = c.localSlot;
        Check();
        ASSERT_EQ(e_->regionType, kRegionDefunct);
        EXPECT_EQ(colony.parentregion, c.master ? std::int16_t(R(c.master).regionId) : 0);
        EXPECT_EQ(colony.govtype, c.master ? kGovColony : kGovIndependent);
    }
}

// ---- The partition ----

// Region 2 is at war with region 1; regions 3 and 4 are neutral. Every other hex is region 3's.
class PartitionTest : public SurvivalTest {
protected:
    void SetUp() override {
        SurvivalTest::SetUp();
        AddRegion(3);
        AddRegion(4);
        // Takes away region 1's last hex, so the tests start from an empty region and give it just
        // the hexes they study. The capital fields still name (3, 3).
        Own(3, 3, 3);
        // Leaves no hex without an owner, since unowned neighbours change the partition's result.
        // Region 3 then holds all 48 hexes, and regions 2 and 4 have none until a test gives them
        // some.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (At(x, y).ownerSlot == 0) Own(x, y, 3);
        War(*e_, R(2));
    }
};

TEST_F(PartitionTest, EnemiesTakeTheirBorderFirstThenTheNeighbourWithMostHexes) {
    // (2, 3) borders one enemy hex and five neutral ones; (5, 1), earlier in the map, borders
    // four hexes of region 4 and two of region 3.
    Own(2, 3, 1);
    Own(1, 2, 2);
    Own(5, 1, 1);
    // An odd column reaches its side neighbours at y and y + 1, an even one at y - 1 and y. So (5,
    // 1) touches (5, 0), (5, 2), (6, 1), (6, 2), (4, 1) and (4, 2), of which the last two stay
    // with region 3, and (2, 3) touches (1, 2).
    for (const auto& [x, y] : {std::pair{5, 0}, {6, 1}, {5, 2}, {6, 2}}) Own(x, y, 4);
    Partition();
    // The order proves the two modes. A plain walk of the map would reach (5, 1), element 13,
    // before (2, 3), element 26; the enemy's border comes first because it is handled in an
    // earlier pass.
    EXPECT_EQ(services_.transfers, (std::vector<std::string>{"2,3->2", "5,1->4"}));
    EXPECT_EQ(At(2, 3).ownerSlot, 2);
    EXPECT_EQ(At(5, 1).ownerSlot, 4);
    EXPECT_EQ(e_->hexCount, 0);
}

// The same partition through the real hand-over of hexes: the owners and the counts follow.
TEST_F(PartitionTest, TheRealHandOverGivesTheHexesAndTheirCounts) {
    // Sends only the hex transfer back to the base class; other requests are still recorded. Since
    // this object replaces the fixture's recorder, the partition is started by hand below instead
    // of through Partition().
    class RealHandOver : public RecordingServices {
    public:
        void TransferFacilities(Hex& hex, std::uint8_t newOwner) override {
            RegionLifecycleServices::TransferFacilities(hex, newOwner);
        }
    } real;
    Own(2, 3, 1);
    Own(1, 2, 2);
    Own(5, 1, 1);
    for (const auto& [x, y] : {std::pair{5, 0}, {6, 1}, {5, 2}, {6, 2}}) Own(x, y, 4);
    // Read only after the last Own(), which changes these counts too.
    const int held2 = R(2).hexCount;
    const int held4 = R(4).hexCount;
    {
        ScopedGameFloatingPointMode fp;
        ScopedRegionLifecycleServices scoped(real);
        ScopedNewsServices scopedNews(real);
        e_->PartitionTerritory(1);
    }
    EXPECT_EQ(At(2, 3).ownerSlot, 2);
    EXPECT_EQ(At(5, 1).ownerSlot, 4);
    EXPECT_EQ(e_->hexCount, 0);
    EXPECT_EQ(R(2).hexCount, held2 + 1);
    EXPECT_EQ(R(4).hexCount, held4 + 1);
}

TEST_F(PartitionTest, AnEnemyAlliedWithTheRegionTakesNothingInEnemyMode) {
    Own(2, 3, 1);
    Own(1, 2, 2);
    // Set on region 2's side only, and in spite of the war on both sides it is enough to keep
    // region 2 out of enemy mode. In open mode it has one neighbouring hex against region 3's five
    // and loses there as well.
    R(2).confirmedState.alliedSet.Add(1);
    Partition();
    EXPECT_EQ(services_.transfers, std::vector<std::string>{"2,3->3"});
}

TEST_F(PartitionTest, LandPassesRingByRingFromTheEnemyFront) {
    // A row of three hexes; only the west end touches the enemy.
    Own(1, 2, 2);
    Own(2, 2, 1);
    Own(3, 2, 1);
    Own(4, 2, 1);
    // Empties the surroundings so that a hex can only be passed on from its western neighbour: (3,
    // 2) touches region 2 once (2, 2) has changed hands, and (4, 2) once (3, 2) has. The list also
    // names (3, 2), which the owner test skips because it is region 1's.
    for (const auto& [x, y] : {std::pair{2, 1}, {3, 1}, {4, 1}, {3, 2}, {2, 3}, {3, 3}, {4, 3}, {5, 2}, {5, 3},
                               {1, 1}, {1, 3}, {5, 1}})
        if (At(x, y).ownerSlot == 3) Own(x, y, 0);  // nobody's: no taker in enemy mode
    Partition();
    EXPECT_EQ(At(2, 2).ownerSlot, 2);
    EXPECT_EQ(At(3, 2).ownerSlot, 2);
    EXPECT_EQ(At(4, 2).ownerSlot, 2);
    EXPECT_EQ(services_.transfers, (std::vector<std::string>{"2,2->2", "3,2->2", "4,2->2"}));
}

TEST_F(PartitionTest, TheClaimantIsPreferredWhenItBordersTheHex) {
    // (5, 1): four neighbours of region 4, two of region 3, and region 3 claims it.
    Own(5, 1, 1);
    // Region 2 is at war but holds no hex here, so enemy mode finds no taker and open mode
    // decides. The claim then outweighs the count, two neighbours beating four.
    At(5, 1).claimSlot = 3;
    for (const auto& [x, y] : {std::pair{5, 0}, {6, 1}, {5, 2}, {6, 2}}) Own(x, y, 4);
    Partition();
    EXPECT_EQ(services_.transfers, std::vector<std::string>{"5,1->3"});

    // A claimant without a neighbour there takes nothing.
    Own(5, 1, 1);
    At(5, 1).claimSlot = 2;
    services_.transfers.clear();
    Partition();
    EXPECT_EQ(services_.transfers, std::vector<std::string>{"5,1->4"});
}

TEST_F(PartitionTest, HexesBesideNobodysLandGoToTheDefaultHeir) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int heir;
    };
    // Region 1's relations: 0.5 + 0.25 toward region 3, 0.25 + 0.25 toward region 4, 0 toward 2,
    // which is not at war with it in these cases.
    const Case cases[] = {
        {"best relations", [] {}, 3},
        {"master bonus", [this] { R(1).parentregion = 104; }, 4},
        {"enemy by grievance",
         [this] {
             // Region 4's relations add up to only 0.5 against region 3's 0.75, so without the war
             // region 3 would win. As an enemy with a grievance region 4 goes first; the next row
             // adds an alliance, which puts it back among those judged by relations.
             War(R(1), R(4));
             R(4).grievance[1] = 0.5f;
         },
         4},
        {"allied enemy counts by relations",
         [this] {
             War(R(1), R(4));
             R(4).confirmedState.alliedSet.Add(1);
         },
         3},
        {"human enemy on an easy level",
         [this] {
             War(R(1), R(3));
             War(R(1), R(4));
             // Region 3 is given no grievance and still wins against 30, because it is human and
             // the difficulty is 2. The following row raises only the difficulty to 3, and the
             // larger grievance decides again.
             R(4).grievance[1] = 30.0f;
             R(3).regionType = kRegionHuman;
             setup().effectiveDifficulty[2] = 2;
         },
         3},
        {"human enemy on a hard level",
         [this] {
             War(R(1), R(3));
             War(R(1), R(4));
             R(4).grievance[1] = 30.0f;
             R(3).regionType = kRegionHuman;
             setup().effectiveDifficulty[2] = 3;
         },
         4},
        {"ties keep the lower slot", [this] { R(1).civilianRelation[4] = 0.5f; }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // The base setup puts region 2 at war with region 1. Both sides are cleared, or region 2
        // would be an enemy candidate in each row.
        R(2).confirmedState.atWarSet.Clear();
        e_->confirmedState.atWarSet.Clear();
        // Quarters and halves are exact in binary, so the tie in the last row is a true one: 0.25
        // + 0.5 equals 0.5 + 0.25, with no rounding to settle it by accident.
        e_->relation[3] = 0.5f;
        e_->civilianRelation[3] = 0.25f;
        e_->relation[4] = 0.25f;
        e_->civilianRelation[4] = 0.25f;
        // Clears a 3 x 3 block so that all six neighbours of (3, 2) are nobody's. No neighbour can
        // then take the hex, and the result shows the default heir alone.
        for (int y = 1; y <= 3; ++y)
            for (int x = 2; x <= 4; ++x) Own(x, y, 0);
        Own(3, 2, 1);
        // The lambdas were made before the loop and look regions up through R() when they run, so
        // they act on the world just rebuilt. Holding region references instead would leave them
        // with the old one.
        c.arrange();
        Partition();
        EXPECT_EQ(services_.transfers, std::vector<std::string>{"3,2->" + Str(std::uint32_t(c.heir))});
    }
}

TEST_F(PartitionTest, AnUnclaimedHexBesideNobodysLandGoesToTheDefaultHeirInOpenMode) {
    // (5, 1), claimed by nobody: four neighbours of region 4, one of region 3 and one of nobody's
    // land. The default heir is region 2, the enemy.
    Own(5, 1, 1);
    At(5, 1).claimSlot = 0;
    for (const auto& [x, y] : {std::pair{5, 0}, {6, 1}, {5, 2}, {6, 2}}) Own(x, y, 4);
    // Takes away one of region 3's two hexes there. Region 4 still has the clear majority, four
    // against one, but a single unowned neighbour is enough to send an unclaimed hex to the
    // default heir.
    Own(4, 1, 0);
    Partition();
    EXPECT_EQ(services_.transfers, std::vector<std::string>{"5,1->2"});
}

TEST_F(PartitionTest, RegionsOutOfPlayTakeLandLikeAnyOther) {
    struct Case {
        const char* what;
        bool atWar;
        int defunctNeighbours;
    };
    // (5, 1) borders hexes of region 4, now defunct, and region 3's; nobody else is at war.
    const Case cases[] = {
        {"open mode: four against two", false, 4},
        {"enemy mode: one, still at war with the fallen region", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        R(2).confirmedState.atWarSet.Clear();
        e_->confirmedState.atWarSet.Clear();
        Own(5, 1, 1);
        const std::pair<int, int> around[] = {{5, 0}, {6, 1}, {5, 2}, {6, 2}};
        // In the second row region 4 gets only (5, 0), and region 3 keeps the other five
        // neighbours. One hex against five shows that the war decides and not the count.
        for (int i = 0; i < c.defunctNeighbours; ++i) Own(around[i].first, around[i].second, 4);
        R(4).regionType = kRegionDefunct;
        world_->activeRegions.Remove(4);
        if (c.atWar) War(*e_, R(4));
        Partition();
        EXPECT_EQ(services_.transfers, std::vector<std::string>{"5,1->4"});
    }
}

TEST_F(PartitionTest, RefusedTransfersEndThePasses) {
    for (int y = 1; y <= 3; ++y)
        for (int x = 2; x <= 4; ++x) Own(x, y, 1);
    Own(1, 2, 2);
    services_.refuseTransfers = true;
    Partition();
    // The passes have to stop once nothing changes hands. A loop that waited for the count to
    // reach 0 would not end here, as all nine hexes stay with region 1.
    EXPECT_EQ(e_->hexCount, 9);
    // One try per hex that borders a taker, once in enemy mode and once in open mode; (3, 2),
    // inside the region's own land, has none. (2, 2) sees region 3 before region 2.
    EXPECT_EQ(services_.transfers,
              (std::vector<std::string>{"2,2->2", "2,3->2", "2,1->3", "3,1->3", "4,1->3", "2,2->3", "4,2->3", "2,3->3",
                                        "3,3->3", "4,3->3"}));
}

TEST_F(PartitionTest, NeighboursWrapOnlyOnAWrappingMap) {
    // (0, 2) borders (7, 2) and (7, 1) across the seam, which region 2 holds.
    Own(0, 2, 1);
    Own(7, 1, 2);
    Own(7, 2, 2);
    Partition();
    EXPECT_EQ(services_.transfers, std::vector<std::string>{"0,2->3"});

    // Column 0 is even, so its western neighbours would be column 7 at rows 2 and 1. Without the
    // flag they do not count and region 3 takes the hex; with it region 2's border is seen, and
    // the enemy comes first.
    world_->mapHeader.flags |= kMapWrapsEastWest;
    Own(0, 2, 1);
    services_.transfers.clear();
    Partition();
    EXPECT_EQ(services_.transfers, std::vector<std::string>{"0,2->2"});
}

// ---- Units ----

class DisposeUnitsTest : public SurvivalTest {
protected:
    // Gives each possible receiver one hex, so the slot that gets a unit tells which position was
    // looked up. Region 1 keeps its capital (3, 3), and (6, 1) is nobody's.
    void SetUp() override {
        SurvivalTest::SetUp();
        AddRegion(3);
        AddRegion(4);
        Own(1, 1, 2);
        Own(2, 2, 3);
        Own(4, 4, 4);
        Own(6, 1, 0);
    }
    // The id holds the owner in the top byte, bit 23 set and the serial below, so serial 1 of
    // region 1 is 0x01800001. Id() builds the same number for the expected text, and the two must
    // stay alike. Units join the end of the list, so the order of creation is the order of the
    // walk. Region counts are not touched.
    Unit& AddUnit(std::uint32_t serial, int owner = 1) {
        Unit* unit = NewRecord<Unit>();
        unit->unitId = std::uint32_t(owner) << 24 | 0x800000 | serial;
        unit->ownerSlot = std::uint8_t(owner);
        unit->classId = 1;
        world_->units.PushBack(unit);
        return *unit;
    }
    // Sets the coordinates only. The unit is not linked into the hex's chain, so tests that look
    // at chains must link it themselves.
    static void Place(Unit& unit, int x, int y) {
        unit.x = std::int16_t(x);
        unit.y = std::int16_t(y);
    }
    void Dispose(std::uint8_t heir) {
        ScopedRegionLifecycleServices scoped(services_);
        ScopedNewsServices scopedNews(services_);
        e_->DisposeUnits(heir);
    }
    static std::string Id(std::uint32_t serial, int owner = 1) {
        return Str(std::uint32_t(owner) << 24 | 0x800000 | serial);
    }
};

TEST_F(DisposeUnitsTest, UnitsPassToTheirReceiversInOrder) {
    Place(AddUnit(1), 1, 1);  // on region 2's hex
    Unit& carried = AddUnit(2);  // its carrier stands on region 3's hex
    Unit& carrier = AddUnit(3, 4);
    Place(carrier, 2, 2);
    carried.carrier = carrier.Handle();
    Unit& follower = AddUnit(4);  // no carrier; its target's home is region 4's
    Unit& target = AddUnit(5, 3);
    target.confirmedOrder.homeHex = P(4, 4);
    follower.confirmedOrder.targetUnit = target.Handle();
    AddUnit(6).confirmedOrder.homeHex = P(2, 2);  // its own home
    Place(AddUnit(7), 3, 3);  // on a hex the region still holds: falls back to the capital
    Own(5, 5, 4);
    // The capital field now names a hex that region 4 holds. Falling back to the capital therefore
    // means going to region 4, both for unit 7 on the region's own ground and for unit 8 on
    // nobody's.
    SetCapital(*e_, P(5, 5));
    Place(AddUnit(8), 6, 1);  // on nobody's hex, nothing else: the capital
    AddUnit(9, 2);  // another region's unit
    Unit& anchor = AddUnit(10);
    anchor.unitFlags2 |= kUnitAnchor;
    anchor.classId = 0;

    Dispose(0);
    // Six of the ten units appear. Serials 3, 5 and 9 belong to other regions and serial 10 is the
    // anchor, which must be neither given away nor destroyed.
    EXPECT_EQ(services_.units,
              (std::vector<std::string>{"give " + Id(1) + " to 2 heir 0", "give " + Id(2) + " to 3 heir 0",
                                        "give " + Id(4) + " to 4 heir 0", "give " + Id(6) + " to 3 heir 0",
                                        "give " + Id(7) + " to 4 heir 0", "give " + Id(8) + " to 4 heir 0"}));
    EXPECT_EQ(anchor.ownerSlot, 1);
}

TEST_F(DisposeUnitsTest, WithoutAReceiverUnitsAreDestroyedAndTheLargestCityStandsInForTheCapital) {
    SetCapital(*e_, 0);
    AddUnit(1);
    // The fallback here is largestCityHex, a different field from largestCityHexToday, which the
    // capital tests use. Once it is 0 too, the last possible receiver is gone and the unit is
    // destroyed.
    e_->largestCityHex = P(2, 2);
    Dispose(0);
    EXPECT_EQ(services_.units, std::vector<std::string>{"give " + Id(1) + " to 3 heir 0"});

    e_->largestCityHex = 0;
    AddUnit(2).ownerSlot = 1;
    services_.units.clear();
    Dispose(0);
    // Unit 1 is region 3's by now.
    EXPECT_EQ(services_.units, std::vector<std::string>{"destroy " + Id(2)});
}

TEST_F(DisposeUnitsTest, ASurrenderTakesEverythingAndMissilesOnlyFromTheReserve) {
    e_->confirmedState.surrenderedTo = 4;
    // Stands on region 2's hex and still goes to region 4, so a surrender is considered before the
    // unit's position.
    Place(AddUnit(1), 1, 1);
    AddUnit(2).unitFlags |= kUnitCovert;
    Unit& reserveMissile = AddUnit(3);
    reserveMissile.unitFlags |= kUnitMissile;
    // The inactive state in the confirmed order is what makes this missile a reserve one. Serial 4
    // lacks it and is destroyed in spite of the surrender.
    reserveMissile.confirmedOrder.orderState |= kOrderStateInactive;
    AddUnit(4).unitFlags |= kUnitMissile;

    Dispose(4);
    EXPECT_EQ(services_.units,
              (std::vector<std::string>{"give " + Id(1) + " to 4 heir 4", "destroy " + Id(2),
                                        "give " + Id(3) + " to 4 heir 4", "destroy " + Id(4)}));
}

TEST_F(DisposeUnitsTest, MissilesDieWithoutAnHeirOrASurrenderAndAStaleSurrenderIsSkipped) {
    e_->confirmedState.surrenderedTo = 200;  // names no region
    Unit& missile = AddUnit(1);
    missile.unitFlags |= kUnitMissile;
    missile.confirmedOrder.orderState |= kOrderStateInactive;
    Place(AddUnit(2), 1, 1);
    // An heir alone does not save the missile, even in reserve, when the surrender names no
    // region. Nor does it draw the other unit to itself: that one goes to region 2, on whose hex
    // it stands, and slot 3 is only passed along.
    Dispose(3);
    EXPECT_EQ(services_.units,
              (std::vector<std::string>{"destroy " + Id(1), "give " + Id(2) + " to 2 heir 3"}));
}

TEST_F(DisposeUnitsTest, RegionFallUnitDieDestroysAllButTheAnchor) {
    setup().ruleFlags2 |= GameSetup::RuleFlag2::regionfallunitdie;
    Place(AddUnit(1), 1, 1);
    AddUnit(2).unitFlags2 |= kUnitAnchor;
    AddUnit(3);
    Dispose(0);
    EXPECT_EQ(services_.units, (std::vector<std::string>{"destroy " + Id(1), "destroy " + Id(3)}));

    // With an heir the rule does not apply.
    services_.units.clear();
    Place(AddUnit(4), 1, 1);
    Dispose(2);
    // Serials 1 and 3 are still in the list under region 1, flagged as destroyed by the first
    // call. Their absence here shows that the walk passes over flagged units.
    EXPECT_EQ(services_.units, std::vector<std::string>{"give " + Id(4) + " to 2 heir 2"});
}

TEST_F(DisposeUnitsTest, TheWalkSurvivesUnitsFreedMovedAndMadeWhileItRuns) {
    // Destroying a unit frees it and the unit after it (as a carrier takes its cargo along) and
    // makes a new unit of the region; handing one over moves it to the end of the list.
    for (std::uint32_t serial = 1; serial <= 6; ++serial) AddUnit(serial);
    Place(*world_->units.Head(), 1, 1);                              // unit 1: given to region 2
    Place(*IntrusiveList<Unit>::Next(world_->units.Head()), 6, 1);  // unit 2: destroyed
    // Removes the last fallback, so units without a receiver where they stand are destroyed and
    // the hook below runs for them.
    SetCapital(*e_, 0);
    std::uint32_t made = 100;
    services_.onDestroy = [&](Unit& unit) {
        IntrusiveList<Unit>& list = world_->units;
        // The neighbour has to be found and freed while the unit is still linked, because Next()
        // reads the unit itself. This invalidates exactly the pointer a simple walk would have
        // saved in advance.
        if (Unit* next = IntrusiveList<Unit>::Next(&unit)) {
            list.Unlink(next);
            DeleteRecord(next);
        }
        list.Unlink(&unit);
        DeleteRecord(&unit);
        // Adds another unit of region 1 behind the ones being walked. A walk that followed the
        // list to its live end would destroy it, get a new one and never finish.
        AddUnit(made++);
    };
    services_.onChangeOwner = [&](Unit& unit) {
        world_->units.Unlink(&unit);
        world_->units.PushBack(&unit);
    };
    // The list runs 1 to 6, then 2 to 6 and 1 after the hand-over. Destroying 2 frees 3 and adds
    // 100; destroying 4 frees 5 and adds 101. Now 6 is followed by 1, so unit 1 is freed with it
    // although region 2 owns it, and 102 is added. Three units of region 1 remain.
    Dispose(0);
    // 1 given; 2 destroyed with 3; 4 destroyed with 5; 6 destroyed; units 100..102 untouched.
    EXPECT_EQ(services_.units, (std::vector<std::string>{"give " + Id(1) + " to 2 heir 0", "destroy " + Id(2),
                                                         "destroy " + Id(4), "destroy " + Id(6)}));
    int regionUnits = 0;
    for (const Unit* unit : world_->units) regionUnits += unit->ownerSlot == 1;
    EXPECT_EQ(regionUnits, 3);
}

// The disposal with the real destruction: each unit leaves its region's counts once, its hex's
// chain, its queue entry and its paths; the cargo of a destroyed carrier goes with it.
TEST_F(DisposeUnitsTest, DestroyedUnitsLeaveTheirCountsChainsQueuesAndPathsOnce) {
    SetCapital(*e_, 0);
    // AddUnit does not count units, so the totals are set by hand. This one is one more than the
    // tank and the cargo need, so the expected remainder is 1, and a unit subtracted twice would
    // show.
    e_->activeUnitCounts[0] = 3;
    e_->activeUnitCounts[2] = 1;
    e_->reserveUnitCounts[0] = 1;
    const auto unitOn = [&](std::uint32_t serial, int x, int y) -> Unit& {
        Unit& unit = AddUnit(serial);
        Place(unit, x, y);
        At(x, y).LinkUnit(&unit);
        QueueUnitByState(*world_, unit);
        return unit;
    };
    Unit& tank = unitOn(1, 6, 1);  // nobody's hex: nobody takes it
    tank.paths[0] = NewMovePath();
    tank.paths[1] = NewMovePath();
    Unit& reserve = unitOn(2, 6, 1);
    reserve.confirmedOrder.orderState = kOrderStateInactive;
    Unit& ship = unitOn(3, 6, 2);
    ship.classId = 2;
    ship.queueIndex = 2;
    Unit& cargo = AddUnit(4);  // aboard the ship
    // Ship and cargo point at each other by handle, and both directions are needed: the ship's
    // destruction finds its cargo through firstCarried. The cargo has neither a queue entry nor a
    // place in a hex chain of its own.
    cargo.carrier = ship.Handle();
    ship.firstCarried = cargo.Handle();
    services_.onDestroy = [](Unit& unit) { unit.Destroy(1); };

    Dispose(0);
    // The records can still be read because this destruction marks units without freeing them. The
    // cargo must be marked too, although the services were never asked to destroy it.
    for (Unit* unit : {&tank, &reserve, &ship, &cargo}) {
        EXPECT_TRUE(unit->unitFlags & kUnitDestroyed) << unit->unitId;
        EXPECT_EQ(unit->queueEntry, 0u);
        EXPECT_EQ(unit->paths[0] | unit->paths[1], 0u);
    }
    EXPECT_EQ(services_.units,
              (std::vector<std::string>{"destroy " + Id(1), "destroy " + Id(2), "destroy " + Id(3)}))
        << "the cargo went with its ship";
    EXPECT_EQ(FirstUnitOnHex(*world_, At(6, 1)), nullptr);
    EXPECT_EQ(FirstUnitOnHex(*world_, At(6, 2)), nullptr);
    EXPECT_EQ(CountQueuedUnits(*world_, UnitQueueSet::kActive) + CountQueuedUnits(*world_, UnitQueueSet::kReserve), 0);
    EXPECT_EQ(e_->activeUnitCounts[0], 3 - 2) << "the tank and the cargo";
    EXPECT_EQ(e_->activeUnitCounts[2], 0);
    EXPECT_EQ(e_->reserveUnitCounts[0], 0);
    for (std::int32_t tally : e_->unitsLost) EXPECT_EQ(tally, 0) << "a disposal is no loss in action";
}

// The disposal with the real change of owner: each unit leaves its region's counts and enters its
// receiver's once, its queue entry in the receiver's queues; going to the heir it keeps its
// condition.
TEST_F(DisposeUnitsTest, UnitsHandedOverMoveTheirCountsAndQueueEntriesOnce) {
    services_.realChangeOwner = true;
    e_->activeUnitCounts[0] = 2;
    e_->reserveUnitCounts[0] = 1;
    // A reserve unit gets its inactive state before it is queued, so that it enters the reserve
    // queues, and it is not linked to the hex. An active unit is linked first and then queued.
    const auto unitOn = [&](std::uint32_t serial, int x, int y, bool reserve) -> Unit& {
        Unit& unit = AddUnit(serial);
        Place(unit, x, y);
        unit.quality = 0.7f;
        if (reserve) unit.confirmedOrder.orderState = unit.pendingOrder.orderState = kOrderStateInactive;
        else At(x, y).LinkUnit(&unit);
        QueueUnitByState(*world_, unit);
        return unit;
    };
    Unit& first = unitOn(1, 1, 1, false);    // on region 2's hex
    Unit& second = unitOn(2, 2, 2, false);   // on region 3's hex
    Unit& reserve = unitOn(3, 1, 1, true);   // called up on region 2's ground
    R(2).popminreserve = 100.0f;

    Dispose(2);
    EXPECT_EQ(first.ownerSlot, 2);
    EXPECT_EQ(second.ownerSlot, 3);
    EXPECT_EQ(reserve.ownerSlot, 2);
    EXPECT_EQ(e_->activeUnitCounts[0], 0);
    EXPECT_EQ(e_->reserveUnitCounts[0], 0);
    // The first unit and the former reserve unit. Region 2's reserve count must stay 0, which
    // shows that the unit did not pass through both tallies.
    EXPECT_EQ(R(2).activeUnitCounts[0], 2) << "the reserve unit counted once, as active";
    EXPECT_EQ(R(2).reserveUnitCounts[0], 0);
    EXPECT_EQ(R(3).activeUnitCounts[0], 1);
    for (Unit* unit : {&first, &second, &reserve}) {
        const UnitQueueEntry* entry = QueueEntryOf(*world_, *unit);
        const UnitQueueEntry* block = QueueBlock(*world_, UnitQueueSet::kActive, unit->ownerSlot, 0);
        ASSERT_NE(entry, nullptr);
        // The entry must lie strictly after the block's first element and before its end, so the
        // first element does not count as a unit's entry. The pointer comparison shows that the
        // entry moved into the receiver's own block.
        EXPECT_TRUE(entry > block && entry < block + QueueBlockCount(block)) << unit->unitId;
        EXPECT_EQ(unit->quality, 0.7f) << "kept: the heir's slot is passed as the condition flag";
    }
    EXPECT_EQ(CountQueuedUnits(*world_, UnitQueueSet::kActive), 3);
    EXPECT_EQ(CountQueuedUnits(*world_, UnitQueueSet::kReserve), 0);
}

// ---- Revival ----

TEST_F(SurvivalTest, ADefunctRegionRevivesWhenItHoldsEnoughOfItsLand) {
    struct Case {
        const char* name;
        bool atWarWithActive;
        bool atWarWithInactive;
        std::int32_t hexes;
        bool ownsFirstCapital;
        bool ownsCity;
        std::uint32_t city;
        std::uint32_t capital;  // 0: stays defunct
    };
    const std::uint32_t first = P(3, 3), city = P(5, 2);
    // The rows come in pairs around each limit. At war with an active region 14 hexes fail and 15
    // do; without the first capital 21 fail and 22 do, provided the largest city is held. At peace
    // one hex is enough if it is the first capital, yet without any largest city even 30 hexes and
    // the first capital fail.
    const Case cases[] = {
        {"at peace, first capital", false, false, 1, true, false, city, first},
        {"at war with an inactive region", false, true, 1, true, false, city, first},
        {"at war, 14 hexes", true, false, 14, true, true, city, 0},
        {"at war, 15 hexes", true, false, 15, true, true, city, first},
        {"no largest city", false, false, 30, true, true, 0, 0},
        {"no first capital, 21 hexes", false, false, 21, false, true, city, 0},
        {"no first capital, 22 hexes", false, false, 22, false, true, city, city},
        {"22 hexes, city not held", false, false, 22, false, false, city, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Region& enemy = AddRegion(3);
        Region& fallen = AddRegion(4, kRegionDefunct);
        if (c.atWarWithActive) fallen.confirmedState.atWarSet.Add(3);
        if (c.atWarWithInactive) {
            enemy.regionType = kRegionDefunct;
            world_->activeRegions.Remove(3);
            fallen.confirmedState.atWarSet.Add(3);
        }
        Own(3, 3, c.ownsFirstCapital ? 4 : 2);
        Own(5, 2, c.ownsCity ? 4 : 2);
        // Replaces the count that Own() has just adjusted, so it has to come after both calls.
        // Only two hexes at most are really placed; the rest of the total exists in this field
        // alone.
        fallen.hexCount = c.hexes;
        fallen.firstCapital = first;
        fallen.largestCityHex = c.city;
        services_.news.clear();
        {
            ScopedRegionLifecycleServices scoped(services_);
            ScopedNewsServices scopedNews(services_);
            fallen.TryRevive();
        }
        if (c.capital == 0) {
            EXPECT_EQ(fallen.regionType, kRegionDefunct);
            EXPECT_FALSE(Active(4));
            EXPECT_TRUE(services_.news.empty());
            continue;
        }
        EXPECT_EQ(fallen.regionType, kRegionComputer);
        EXPECT_TRUE(Active(4));
        // The first capital is preferred when it is held; the 22-hex row, where region 2 has it,
        // falls back to the largest city instead.
        EXPECT_EQ(Capital(fallen.confirmedState), c.capital);
        EXPECT_EQ(Capital(fallen.pendingState), c.capital);
        EXPECT_EQ(fallen.govtype, kGovIndependent);
        EXPECT_EQ(services_.news, std::vector<std::string>{"all 1840 about 4: 4 0 0 0"});
    }
}

TEST_F(SurvivalTest, OnlyDefunctRegionsRevive) {
    // Region 1 holds its first capital, has a largest city and is at peace, which would be enough
    // for a defunct region. Its type alone stops the revival, and the capital is set to 0 so that
    // one would show.
    e_->largestCityHex = P(3, 3);
    e_->firstCapital = P(3, 3);
    SetCapital(*e_, 0);
    ScopedRegionLifecycleServices scoped(services_);
    ScopedNewsServices scopedNews(services_);
    e_->TryRevive();
    EXPECT_EQ(Capital(e_->confirmedState), 0u);
    EXPECT_TRUE(services_.news.empty());
}

}  // namespace
}  // namespace vt
