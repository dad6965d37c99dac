// Surrender and absorption on a small map: a surrender hands every hex over by capture with its
// news and chat line, a merge hands hexes over with their facilities and moves money, stocks and
// knowledge, a surrender to nobody is the survival check alone, a slot that names no live region
// moves nothing; and the figures a region merged into the head of its group brings with it.
#include "sim/survival.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/fp_mode.h"
#include "regions/region.h"
#include "sim/region_lifecycle.h"
#include "support/area_news.h"
#include "support/region_fixture.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/localized_text.h"
#include "world/map_file.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt {
namespace {

using Lines = std::vector<std::string>;
// Runs surrenders and merges on a small world and compares what the code asked of its services
// with what it left in the regions. The recording services write each request down as text and
// also change the hex's owner, so later steps see the land as moved. A surrender takes two passes,
// pending and then confirmed, made by the fixture's helper with the services and the game's
// floating-point mode in force. The absorption tests need no map: they pass two bare region
// records to AbsorbFigures, master first.
std::string Str(std::uint32_t v) { return std::to_string(v); }

// Records the hand-overs, news and chat; the hand-overs give the hex to its new owner.
class RecordingServices : public RegionLifecycleServices, public AreaNews {
public:
    void Posted(Region& recipient, std::uint8_t subjectSlot, std::uint32_t templateId, std::uint32_t p1,
                std::uint32_t, std::uint32_t, std::uint32_t) override {
        news.push_back("news " + Str(templateId) + " to " + Str(recipient.slotIndex) + " about " + Str(subjectSlot) +
                       ": " + Str(p1));
    }
    void PostedToAll(Region& subject, std::uint32_t self, std::uint32_t, std::uint32_t, std::uint32_t,
                     std::uint32_t p1, std::uint32_t p2, std::uint32_t, std::uint32_t) override {
        news.push_back("all " + Str(self) + " about " + Str(subject.slotIndex) + ": " + Str(p1) + " " + Str(p2));
    }
    // The text is kept in a member because the caller gets a bare pointer; a local string would be
    // gone on return. The next call overwrites it.
    const char* GetDisplayName(Region& region) override {
        name = "Land" + Str(region.slotIndex);
        return name.c_str();
    }
    void SendChatToLocalPlayer(const char* text) override { chat.push_back(text); }
    void PostGameEvent(std::uint32_t) override {}
    void HandOverHex(Hex& hex, std::uint8_t to, std::uint32_t activation) override {
        hexes.push_back("capture " + Where(hex) + " to " + Str(to) + " activation " + Str(activation));
        hex.ownerSlot = to;
    }
    void MergeHex(Hex& hex, std::uint8_t to, std::uint32_t claimFollows) override {
        hexes.push_back("merge " + Where(hex) + " to " + Str(to) + " claim " + Str(claimFollows));
        hex.ownerSlot = to;
    }
    // This request is logged as "share", so a test can tell land shared out from land captured or
    // merged.
    void TransferFacilities(Hex& hex, std::uint8_t to) override {
        hexes.push_back("share " + Where(hex) + " to " + Str(to));
        hex.ownerSlot = to;
    }
    // Unlike the other hand-overs this one leaves the owner alone and is only logged.
    void CaptureHex(Hex& hex, std::uint8_t) override { hexes.push_back("claim capture " + Where(hex)); }

    // Recovers the coordinates from the hex's position in the current world's array, so the hex
    // must belong to that array. With a width of 6, index 10 is 10 % 6 = 4 and 10 / 6 = 1, written
    // "4,1".
    static std::string Where(const Hex& hex) {
        const std::int32_t index = std::int32_t(&hex - TheWorld().hexes);
        const std::int32_t width = TheWorld().mapHeader.width;
        return Str(std::uint32_t(index % width)) + "," + Str(std::uint32_t(index / width));
    }

    Lines news, chat, hexes;
    std::string name;
};

// A 6 x 4 map. Region 1 surrenders; region 2 is the local region and the usual receiver; region 3
// is a third region; region 4 is defunct. Day 10 of a single-player game.
class SurrenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = std::make_unique<World>();
        // The world is made current before it is filled, as the helpers that go through TheWorld
        // need to find it.
        SetCurrentWorld(world_.get());
        world_->Reset();
        ASSERT_EQ(NewMapOfSize(*world_, kWidth, 4), 0);
        // A common starting level makes any loss of development visible.
        for (int i = 0; i < kWidth * 4; ++i) world_->hexes[i].spreadLevel = 5;
        world_->simulation.daysElapsed = 10;
        world_->simulation.localSlot = 2;
        r_ = &AddRegion(1);
        t_ = &AddRegion(2);
        AddRegion(3);
        // The defunct region keeps its record and its place among the active regions, so only its
        // type tells that it is not alive.
        AddRegion(4).regionType = kRegionDefunct;
        for (const int x : {1, 4}) Hex(x, 1).ownerSlot = 1;
        Hex(2, 2).ownerSlot = 3;
        r_->hexCount = 2;
        r_->population = 500.0f;
        // Both halves of the packed value are 1, for the hex (1, 1). The pending and confirmed
        // states start equal, so a test can see which pass changed which.
        r_->confirmedState.SetPackedCapital(1 | 1 << 16);
        r_->pendingState.SetPackedCapital(1 | 1 << 16);
        // The phrase asks for more values than the code supplies, which tests that data from a
        // file cannot make the formatting read arguments that were never passed.
        SetLocalizedEntry("localphrases", kSurrenderedRegionPhrase, "Region %d (%s) gave up: 100%% %d %s.");
    }
    void TearDown() override {
        ClearLocalizedLists();
        // The world is destroyed while it is still the current one, and only then is the pointer
        // cleared, so that none is left to a freed world.
        world_.reset();
        SetCurrentWorld(nullptr);
    }

    static constexpr int kWidth = 6;

    // The type is written vt::Hex because the method of the same name hides it inside the class.
    // Hexes are stored row by row, so (1, 1) is index 7.
    vt::Hex& Hex(int x, int y) { return world_->hexes[y * kWidth + x]; }
    Region& AddRegion(int slot) {
        Region* r = PlaceRegion(*world_, slot);
        r->regionType = kRegionComputer;
        r->regionId = std::uint16_t(100 + slot);
        r->govtype = 1;
        world_->activeRegions.Add(slot);
        // The count follows the highest slot, not the number of regions added.
        world_->simulation.regionCount = std::max(world_->simulation.regionCount, slot);
        return *r;
    }

    // Both passes, as a command or a scenario event makes them.
    void Surrender(std::uint32_t target, std::uint32_t merge, std::uint32_t facilities, std::uint32_t knowledge,
                   std::uint32_t quiet) {
        ScopedGameFloatingPointMode fp;
        // The services stay installed for both passes and are withdrawn when the helper returns.
        ScopedRegionLifecycleServices scoped(services_);
        ScopedNewsServices scopedNews(services_);
        // The pending pass must come first: the confirmed one ends with the region defunct.
        r_->SurrenderTo(false, target, merge, facilities, knowledge, quiet);
        r_->SurrenderTo(true, target, merge, facilities, knowledge, quiet);
    }

    std::unique_ptr<World> world_;
    Region* r_ = nullptr;
    Region* t_ = nullptr;
    RecordingServices services_;
};

TEST_F(SurrenderTest, ASurrenderHandsEveryHexOverByCaptureAndTellsEverybody) {
    t_->confirmedState.atWarSet.Add(1);
    t_->pendingState.atWarSet.Add(1);
    r_->treasury = 50.0f;

    Surrender(2, 0, 0, 0, 0);

    // The hexes come in map order, and region 3's hex at (2, 2) is not among them.
    EXPECT_EQ(services_.hexes, (Lines{"capture 1,1 to 2 activation 0", "capture 4,1 to 2 activation 0"}));
    // An ordinary surrender costs development, here from 5 down to 2.
    EXPECT_EQ(Hex(1, 1).spreadLevel, 2);
    EXPECT_EQ(Hex(2, 2).spreadLevel, 5) << "another region's hex is left alone";
    EXPECT_EQ(services_.news, (Lines{"all 358 about 1: 1 1", "news 995 to 2 about 1: 1"}));
    // The doubled percent sign becomes one, the first %d and %s are filled in, and the surplus
    // pair stays in the line as plain text.
    EXPECT_EQ(services_.chat, (Lines{"Region 1 (Land1) gave up: 100% %d %s."}))
        << "the data's phrase is formatted with one number and one name only";
    EXPECT_EQ(r_->confirmedState.surrenderedTo, 2);
    EXPECT_EQ(r_->pendingState.surrenderedTo, 2);
    EXPECT_EQ(r_->regionType, kRegionDefunct);
    EXPECT_EQ(t_->treasury, 0.0f) << "only a merge passes money";
    EXPECT_TRUE(t_->confirmedState.atWarSet.Has(1)) << "only a merge ends the war";
}

// A walk over the map takes every hex, the hex (0, 0) as well.
TEST_F(SurrenderTest, TheHexAtTheMapsCornerIsHandedOverToo) {
    // This hex has index 0, which a walk starting at 1 or treating 0 as "no hex" would miss.
    Hex(0, 0).ownerSlot = 1;
    Surrender(2, 0, 0, 0, 1);
    EXPECT_EQ(services_.hexes,
              (Lines{"capture 0,0 to 2 activation 1", "capture 1,1 to 2 activation 1", "capture 4,1 to 2 activation 1"}));
}

TEST_F(SurrenderTest, AQuietSurrenderHandsOverWithoutNewsOrDevelopmentLoss) {
    Surrender(2, 0, 0, 0, 1);
    // The quiet argument reaches the services as the activation value: 1 here, 0 in the ordinary
    // surrender.
    EXPECT_EQ(services_.hexes, (Lines{"capture 1,1 to 2 activation 1", "capture 4,1 to 2 activation 1"}));
    EXPECT_EQ(Hex(1, 1).spreadLevel, 5);
    EXPECT_TRUE(services_.news.empty());
    EXPECT_TRUE(services_.chat.empty());
}

TEST_F(SurrenderTest, AMergeKeepsTheFacilitiesAndPassesMoneyStocksAndKnowledge) {
    RegionState& rs = r_->confirmedState;
    RegionState& ts = t_->confirmedState;
    rs.atWarSet.Add(2);
    ts.atWarSet.Add(1);
    rs.slotFlagSet.Add(2);
    r_->treasury = 50.0f;
    t_->treasury = 10.0f;
    r_->popminreserve = 7.0f;
    r_->productRecords[0].stock = 3.0f;
    r_->productRecords[10].stock = 4.0f;
    t_->productRecords[10].stock = 1.0f;
    r_->worldavail = 0x5;
    t_->worldavail = 0x2;
    world_->unitClasses[30].knownBy.Add(1);
    world_->techs[12].knownBy.Add(1);
    // Known to region 3 only, so it must not reach the receiver along with what region 1 knew.
    world_->techs[13].knownBy.Add(3);

    Surrender(2, 1, 1, 1, 0);

    // The claim value follows the facilities argument, 1 here and 0 in the merge without it. No
    // capture is requested for either hex.
    EXPECT_EQ(services_.hexes, (Lines{"merge 1,1 to 2 claim 1", "merge 4,1 to 2 claim 1"}));
    EXPECT_EQ(Hex(1, 1).spreadLevel, 5);
    EXPECT_TRUE(services_.news.empty());
    EXPECT_TRUE(services_.chat.empty());
    EXPECT_FALSE(rs.atWarSet.Has(2));
    EXPECT_FALSE(ts.atWarSet.Has(1));
    EXPECT_TRUE(rs.alliedSet.Has(2));
    EXPECT_TRUE(ts.alliedSet.Has(1));
    // The first three kinds of access are granted in both directions; the fourth is checked
    // separately below.
    for (int category = 0; category < 3; ++category) {
        EXPECT_TRUE(rs.accessSets[category].Has(2));
        EXPECT_TRUE(ts.accessSets[category].Has(1));
    }
    EXPECT_FALSE(rs.accessSets[3].Has(2)) << "shared sight is not part of a merge";
    EXPECT_FALSE(rs.slotFlagSet.Has(2));
    // Amounts are added to what the receiver had: 10 + 50 = 60 for money and 1 + 4 = 5 for the
    // stock of product 10.
    EXPECT_EQ(t_->treasury, 60.0f);
    EXPECT_EQ(t_->popminreserve, 7.0f);
    EXPECT_EQ(t_->productRecords[0].stock, 3.0f);
    EXPECT_EQ(t_->productRecords[10].stock, 5.0f);
    // The two masks are united: 0x2 | 0x5 = 0x7.
    EXPECT_EQ(t_->worldavail, 0x7u);
    EXPECT_TRUE(world_->unitClasses[30].knownBy.Has(2));
    EXPECT_TRUE(world_->techs[12].knownBy.Has(2));
    EXPECT_FALSE(world_->techs[13].knownBy.Has(2));
    EXPECT_EQ(r_->regionType, kRegionDefunct);
}

// With the knowledge argument at 0 the hexes still change hands, but neither the availability mask
// nor the technology follows.
TEST_F(SurrenderTest, AMergeWithoutKnowledgeKeepsWhatTheRegionKnew) {
    r_->worldavail = 0x5;
    world_->techs[12].knownBy.Add(1);
    Surrender(2, 1, 0, 0, 0);
    EXPECT_EQ(services_.hexes, (Lines{"merge 1,1 to 2 claim 0", "merge 4,1 to 2 claim 0"}));
    EXPECT_EQ(t_->worldavail, 0u);
    EXPECT_FALSE(world_->techs[12].knownBy.Has(2));
}

// Target 0: the pending pass clears the capital, the confirmed pass is the forced survival check,
// which shares the land out as an elimination does.
TEST_F(SurrenderTest, ASurrenderToNobodyOnlyRunsTheSurvivalCheck) {
    Hex(0, 1).ownerSlot = 3;
    Hex(0, 1).spreadLevel = 5;
    // The passes are made by hand instead of through Surrender, because the state between them has
    // to be looked at.
    ScopedRegionLifecycleServices scoped(services_);
    ScopedNewsServices scopedNews(services_);
    r_->SurrenderTo(false, 0, 0, 0, 0, 0);
    // The first pass touches the pending capital only; the confirmed one still reads (1, 1) until
    // the second pass.
    EXPECT_EQ(r_->pendingState.PackedCapital(), 0u);
    EXPECT_EQ(r_->confirmedState.PackedCapital(), 1u | 1u << 16);
    r_->SurrenderTo(true, 0, 0, 0, 0, 0);
    // Searching backwards from position 0 can match only at the start of the line, so this asks
    // that no line begins with "capture".
    for (const std::string& line : services_.hexes) EXPECT_EQ(line.rfind("capture", 0), std::string::npos) << line;
    EXPECT_EQ(r_->confirmedState.surrenderedTo, 0);
    EXPECT_EQ(r_->regionType, kRegionDefunct);
}

// The slot comes from a command, a scenario file or a game image: one that names no live region
// other than the surrendering one moves nothing, in either pass.
TEST_F(SurrenderTest, ASlotWithoutALiveRegionMovesNothing) {
    struct Case {
        const char* what;
        std::uint32_t slot;
        std::uint32_t merge;
    };
    // Slots 300 and 0xFFFFFFFF do not fit the 8 bits of a hex's owner: cut down, 300 would become
    // 44, so the range must be checked on the full value. Slot 0 appears with the merge flag
    // because without it the call would be the survival check, which does end the region.
    const Case cases[] = {
        {"itself", 1, 0},        {"defunct", 4, 1},          {"no record", 5, 0},
        {"beyond", 300, 1},      {"far beyond", 0xFFFFFFFF, 0}, {"nobody, merged", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        r_->treasury = 50.0f;
        Surrender(c.slot, c.merge, 1, 1, 0);
        // The logs are not emptied between cases, so a request made in one case also fails those
        // after it.
        EXPECT_TRUE(services_.hexes.empty());
        EXPECT_TRUE(services_.news.empty());
        EXPECT_EQ(r_->pendingState.PackedCapital(), 1u | 1u << 16);
        EXPECT_EQ(r_->pendingState.surrenderedTo, 0);
        EXPECT_EQ(r_->regionType, kRegionComputer);
        EXPECT_EQ(r_->treasury, 50.0f);
    }
}

// ---- Absorption ----

class AbsorbTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the type is set; the tests rely on the figures of a new record being zero.
        m_ = NewRecord<Region>();
        o_ = NewRecord<Region>();
        for (Region* r : {m_, o_}) r->regionType = kRegionComputer;
    }
    void TearDown() override {
        DeleteRecord(m_);
        DeleteRecord(o_);
    }
    void Absorb() {
        ScopedGameFloatingPointMode fp;
        Region::AbsorbFigures(*m_, *o_);
    }
    Region* m_ = nullptr;
    Region* o_ = nullptr;
};

TEST_F(AbsorbTest, FiguresAreWeightedByPeopleAndMoneyAndStocksMove) {
    // The populations are the weights, 300 to 100, so the master counts for three quarters and the
    // merged region for one.
    m_->refpopulation = 300.0f;
    o_->refpopulation = 100.0f;
    m_->gdpc = 1000.0f;
    o_->gdpc = 2000.0f;
    m_->literacy = 0.5f;
    o_->literacy = 0.0f;  // unknown for the merged region: the master's stays
    m_->religionShares[0] = 1.0f;
    o_->religionShares[1] = 1.0f;  // shares are averaged whatever their value
    m_->treasury = 5.0f;
    o_->treasury = 3.0f;
    o_->popminreserve = 2.0f;
    o_->poptotalarmy = 4.0f;
    o_->productRecords[10].stock = 6.0f;

    Absorb();

    // (300 * 1000 + 100 * 2000) / 400 = 1250.
    EXPECT_EQ(m_->gdpc, 1250.0f);
    EXPECT_EQ(m_->literacy, 0.5f);
    EXPECT_EQ(m_->religionShares[0], 0.75f);
    EXPECT_EQ(m_->religionShares[1], 0.25f);
    // The populations may be added only after the averages are taken. With the master already at
    // 400, the figure above would come out as (400 * 1000 + 100 * 2000) / 500 = 1200.
    EXPECT_EQ(m_->refpopulation, 400.0f);
    EXPECT_EQ(o_->refpopulation, 100.0f) << "the merged region keeps its figure";
    EXPECT_EQ(m_->treasury, 8.0f);
    // What can be moved is taken from the merged region, so money and stocks are not counted
    // twice.
    EXPECT_EQ(o_->treasury, 0.0f);
    EXPECT_EQ(m_->popminreserve, 2.0f);
    EXPECT_EQ(m_->poptotalarmy, 4.0f);
    EXPECT_EQ(o_->poptotalarmy, 0.0f);
    EXPECT_EQ(m_->productRecords[10].stock, 6.0f);
    EXPECT_EQ(o_->productRecords[10].stock, 0.0f);
}

// Both populations are 0, so a weighted average would divide by zero. The master's figures stay as
// they are, while the money, which needs no weights, still moves.
TEST_F(AbsorbTest, WithoutPeopleNoFigureIsAveraged) {
    m_->gdpc = 1000.0f;
    o_->gdpc = 2000.0f;
    m_->religionShares[0] = 1.0f;
    o_->religionShares[1] = 1.0f;
    o_->treasury = 3.0f;
    Absorb();
    EXPECT_EQ(m_->gdpc, 1000.0f);
    EXPECT_EQ(m_->religionShares[0], 1.0f);
    EXPECT_EQ(m_->religionShares[1], 0.0f);
    EXPECT_EQ(m_->treasury, 3.0f);
}

TEST_F(AbsorbTest, TheMergedSlotStaysDefunctWithKeepregionElseItEmpties) {
    struct Case {
        std::uint32_t mergedFlags;
        std::uint32_t masterFlags;
        std::uint32_t type;
        float masterTreasury;
    };
    // The two flags act independently: the merged region's decides whether its slot ends defunct
    // or empty, the master's whether the 3 in the treasury arrives.
    const Case cases[] = {
        {kRegionKeep, 0, kRegionDefunct, 3.0f},
        {0, 0, kRegionEmpty, 3.0f},
        {kRegionKeep, kRegionMasterData, kRegionDefunct, 0.0f},  // the master keeps its own data
        {0, kRegionMasterData, kRegionEmpty, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.mergedFlags << " / " << c.masterFlags);
        // An absorption changes both treasuries and the merged region's type, so each case sets
        // them afresh.
        m_->treasury = 0.0f;
        o_->treasury = 3.0f;
        o_->regionType = kRegionComputer;
        o_->regionFlags = c.mergedFlags;
        m_->regionFlags = c.masterFlags;
        Absorb();
        EXPECT_EQ(o_->regionType, c.type);
        EXPECT_EQ(m_->treasury, c.masterTreasury);
    }
}

}  // namespace
}  // namespace vt
