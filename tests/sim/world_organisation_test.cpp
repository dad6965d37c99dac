#include "sim/world_organisation.h"

#include <gtest/gtest.h>

#include "support/area_news.h"

#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/fp_mode.h"
#include "regions/region.h"
#include "sim/world_market.h"
#include "units/unit_class.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt {
namespace {

struct NewsRecord {
    bool toAll;
    std::uint8_t slot;  // the recipient, or the subject of news to all
    std::uint32_t templateId;
    std::uint32_t params[4];
    bool operator==(const NewsRecord&) const = default;
};

class RecordingServices : public WorldOrganisationServices, public AreaNews {
public:
    void Posted(Region& recipient, std::uint8_t, std::uint32_t templateId, std::uint32_t p1, std::uint32_t p2,
                std::uint32_t p3, std::uint32_t p4) override {
        news.push_back({false, recipient.slotIndex, templateId, {p1, p2, p3, p4}});
    }
    void PostedToAll(Region& organisation, std::uint32_t templateId, std::uint32_t, std::uint32_t, std::uint32_t,
                     std::uint32_t p1, std::uint32_t p2, std::uint32_t, std::uint32_t) override {
        news.push_back({true, organisation.slotIndex, templateId, {p1, p2, 0, 0}});
    }
    void CancelTradeItemsWith(Region& organisation, std::uint8_t regionSlot) override {
        cancelled.push_back(int(organisation.slotIndex) << 8 | regionSlot);
    }
    void SpreadWorldOpinion(Region& region, float amount, const float (&weights)[6]) override {
        opinion.push_back({float(region.slotIndex), amount, weights[0], weights[1], weights[2], weights[3],
                           weights[4], weights[5]});
    }
    void ProposeOffer(Region& organisation, const WorldOrganisationOffer& offer) override {
        EXPECT_EQ(organisation.slotIndex, 0);
        offers.push_back(offer);
    }

    std::vector<NewsRecord> news;
    std::vector<int> cancelled;
    std::vector<std::vector<float>> opinion;
    std::vector<WorldOrganisationOffer> offers;
};

NewsRecord To(std::uint32_t id, std::uint32_t p1 = 0, std::uint32_t p2 = 0, std::uint32_t p3 = 0) {
    return {false, 1, id, {p1, p2, p3, 0}};
}
NewsRecord ToAll(std::uint32_t id, std::uint32_t p2 = 0) { return {true, 0, id, {1, p2, 0, 0}}; }
std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// The organisation in slot 0 and one computer region in slot 1, on day 10 of a game.
class WorldOrganisationTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        org_ = world_->regionsBySlot[0];
        region_ = NewRecord<Region>();
        region_->regionType = kRegionComputer;
        region_->slotIndex = 1;
        world_->regionsByIndex[1] = region_;
        world_->regionsBySlot[1] = region_;
        sim().regionCount = 1;
        sim().daysElapsed = 10;
        sim().minute = 0;
        sim().currentDate = 2451553;  // 10 January 2000
        setup().randomevents = 0;
        setup().ruleFlags2 = 0;
        setup().effectiveDifficulty[0] = 2;
        region_->worldintegrity = 0.5f;
        region_->civapproval = 0.5f;
        region_->creditrating = 0.5f;
    }
    void TearDown() override {
        world_.reset();
        SetCurrentWorld(nullptr);
    }

    Simulation& sim() { return world_->simulation; }
    GameSetup& setup() { return world_->gameSetup; }
    Region& region() { return *region_; }
    void SetMember(bool member) {
        for (RegionState* s : {&region_->confirmedState, &region_->pendingState}) {
            if (member) s->stateFlags |= kStateWorldOrgMember;
            else s->stateFlags &= ~kStateWorldOrgMember;
        }
    }
    bool ConfirmedMember() const { return region_->confirmedState.stateFlags & kStateWorldOrgMember; }
    bool PendingMember() const { return region_->pendingState.stateFlags & kStateWorldOrgMember; }
    // With the treasury at 0 and the minute at 0, the region's seed is the game seed + its slot.
    void SetSeed(std::uint32_t k) { setup().gameSeed = k - 1; }
    void MakeActiveRegion(int slot) { world_->activeRegions.Add(slot); }

    void RunDay() {
        ScopedGameFloatingPointMode fp;
        ScopedWorldOrganisationServices scoped(services_);
        ScopedNewsServices scopedNews(services_);
        org_->RunWorldOrganisationDay();
    }

    std::unique_ptr<World> world_;
    Region* org_ = nullptr;
    Region* region_ = nullptr;
    RecordingServices services_;
};

TEST_F(WorldOrganisationTest, DoesNothingOnTheFirstDay) {
    sim().daysElapsed = 0;
    setup().ruleFlags2 |= GameSetup::RuleFlag2::unexpulsion;
    setup().randomevents = 255;
    SetMember(true);
    region().worldintegrity = 0.01f;
    region().productRecords[0].stock = 1000000.0f;
    SetSeed(367);
    RunDay();
    EXPECT_TRUE(services_.news.empty());
    EXPECT_TRUE(ConfirmedMember());
    EXPECT_EQ(region().productRecords[0].stock, 1000000.0f);
}

TEST_F(WorldOrganisationTest, ExpelsOnlyUnderTheRuleAndBelowTheThreshold) {
    struct Case {
        const char* name;
        bool member;
        float wi;
        bool rule;
        float civapproval;
        bool atWar;
        std::vector<NewsRecord> news;
        bool expelled;
    };
    const float wiLow = 0.01f, wiEdge = 0.02f;
    const std::vector<Case> cases = {
        {"expelled", true, wiLow, true, 0.5f, false, {To(439), ToAll(249)}, true},
        {"at the threshold", true, wiEdge, true, 0.5f, false, {ToAll(162, Bits(wiEdge)), To(476, Bits(wiEdge))}, false},
        {"rule off", true, wiLow, false, 0.5f, false, {ToAll(162, Bits(wiLow)), To(476, Bits(wiLow))}, false},
        {"member at 0.1", true, 0.1f, true, 0.5f, false, {To(225)}, false},
        {"member at war", true, 0.15f, true, 0.1f, true, {To(227)}, false},
        {"non-member, low approval", false, 0.15f, true, 0.1f, false, {To(226)}, false},
        {"non-member, nothing wrong", false, wiLow, true, 0.5f, false, {}, false},
        {"member at 0.2", true, 0.2f, true, 0.1f, false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services_ = RecordingServices();
        setup().ruleFlags2 = c.rule ? std::uint32_t(GameSetup::RuleFlag2::unexpulsion) : 0u;
        SetMember(c.member);
        region().worldintegrity = c.wi;
        region().civapproval = c.civapproval;
        region().confirmedState.atWarSet.Clear();
        if (c.atWar) {
            MakeActiveRegion(2);
            region().confirmedState.atWarSet.Add(2);
        }
        RunDay();
        EXPECT_EQ(services_.news, c.news);
        EXPECT_EQ(ConfirmedMember(), c.member && !c.expelled);
        EXPECT_EQ(PendingMember(), c.member && !c.expelled);
        if (c.expelled) {
            EXPECT_EQ(services_.cancelled, std::vector<int>{1});
            ASSERT_EQ(services_.opinion.size(), 1u);
            EXPECT_EQ(services_.opinion[0], (std::vector<float>{1, -0.2f, 0, 0.1f, 0.1f, 0, 0, -0.5f}));
        } else {
            EXPECT_TRUE(services_.cancelled.empty());
            EXPECT_TRUE(services_.opinion.empty());
        }
    }
}

// Each event's period is a prime, so a seed equal to one period with level 1 fires that event only.
TEST_F(WorldOrganisationTest, RandomEventsFollowTheSeed) {
    struct Case {
        std::uint32_t k;
        NewsRecord news;
    };
    const std::vector<Case> cases = {
        {367, To(500, 250000)},                      // 0.25 x 1,000,000 of product 0
        {373, To(501, 150000, 2)},                   // 0.15 x 1,000,000 of product 2
        {379, To(502, 200000, 3)},                   // 0.1 x 2,000,000 of product 3
        {457, To(503, 200000, 3)},                   // the same, gained
        {383, To(504, 5000, 10, 10)},                // p = 383 mod 3 + 8
        {389, To(523, 5000, 10, 10)},
        {397, To(506, Bits(3.97e8f))},               // 1e12 x 0.0001 x 397 x 0.01
        {401, To(507, Bits(2.0e7f))},                // 1e14 x 0.00002 x (401 mod 400) x 0.01
        // 1e13 x 0.00005 x 9 x 0.01; 0.04f x 50,000 rounds toward zero to 1999.9999.
        {409, To(508, 45000000, 1999, 9)},
        {419, To(509, Bits(0.019f))},                // 19 x 0.001
    };
    MakeActiveRegion(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        services_ = RecordingServices();
        setup().randomevents = 1;
        SetSeed(c.k);
        Region& r = region();
        r.treasury = 0.0f;
        r.domsubsidyrating = 0.5f;
        r.civapproval = 0.5f;
        for (float& s : r.socialRatings) s = 0.0f;
        if (c.k == 457) r.socialRatings[3] = r.socialRatings[5] = 1.0f;
        if (c.k == 401) r.socialRatings[5] = 1.5f;
        r.gdp = c.k == 409 ? 1.0e13f : c.k == 401 ? 1.0e14f : 1.0e12f;
        r.confirmedState.alliedSet.Clear();
        r.confirmedState.alliedSet.Add(2);
        const float stocks[11] = {1e6f, 0, 1e6f, 2e6f, 0, 0, 0, 0, 0, 50000.0f, 50000.0f};
        for (int p = 0; p < 11; ++p) r.productRecords[p].stock = stocks[p];

        RunDay();
        ASSERT_EQ(services_.news.size(), 1u);
        const NewsRecord& got = services_.news[0];
        EXPECT_EQ(got.templateId, c.news.templateId);
        if (c.k == 397 || c.k == 401 || c.k == 419) {
            EXPECT_NEAR(std::bit_cast<float>(got.params[0]), std::bit_cast<float>(c.news.params[0]),
                        std::bit_cast<float>(c.news.params[0]) * 1e-5f);
        } else if (c.k == 409) {
            EXPECT_NEAR(double(got.params[0]), 45000000.0, 100.0);
            EXPECT_EQ(got.params[1], 1999u);
            EXPECT_EQ(got.params[2], 9u);
        } else {
            EXPECT_EQ(got, c.news);
        }
    }
    // The last case raised the subsidy rating by what its news said.
    EXPECT_NEAR(region().domsubsidyrating, 0.519f, 1e-6f);

    services_ = RecordingServices();
    setup().randomevents = 0;
    SetSeed(367);
    region().productRecords[0].stock = 1e6f;
    RunDay();
    EXPECT_TRUE(services_.news.empty()) << "level 0 allows no event";
    EXPECT_EQ(region().productRecords[0].stock, 1e6f);
}

TEST_F(WorldOrganisationTest, RandomEventEffectsOnStocksAndTreasury) {
    setup().randomevents = 1;
    Region& r = region();
    r.productRecords[3].stock = 2e6f;
    SetSeed(379);
    RunDay();
    EXPECT_EQ(r.productRecords[3].stock, 1.8e6f);

    r.gdp = 1.0e13f;
    r.productRecords[9].stock = 50000.0f;
    r.treasury = 0.0f;
    SetSeed(409);
    RunDay();
    EXPECT_NEAR(r.treasury, -4.5e7f, 100.0f);
    EXPECT_EQ(r.productRecords[9].stock, 48001.0f);
}

// A member in good standing whose seed picks aid: one class, one tech and money.
class WorldOrganisationAidTest : public WorldOrganisationTest {
protected:
    void SetUp() override {
        WorldOrganisationTest::SetUp();
        SetMember(true);
        Region& r = region();
        r.worldintegrity = 0.5f;      // ten class tries
        r.worldRelations = 0.5f;
        r.domsubsidyrating = 0.8f;    // standing (0.5 + 0.5 + 0.8) / 3 + 0.1
        r.techlevel = 100.0f;
        r.treasury = 1.0e8f;          // below 0.8 x 1e9: gifts
        r.armsavail = 0;
        r.garrisonCapacity[1] = 5;
        r.totalBaseCapacity[1] = 10;  // above 1 + trunc(5 x 0.8)
        org_->treasury = 1.0e10f;
        // 1e8 x 0.000001f rounds toward zero to 99.99999: k = 99 + 2 + 100,000,000 + 0 + 1.
        setup().gameSeed = 2;         // k = 100,000,102: k mod 1000 = 102, k mod 10 = 2, k & 3 = 2
        world_->worldMarket->battstrdefault[3] = 1.0f;
        world_->worldMarket->wmrelrate = 1.0f;

        // Tries pick 10000 / j mod 100: 0, 11, 50, 28, 66, 0, 0, 33, 0, 0.
        sim().unitClassCount = 100;
        for (int id : {11, 50, 28, 29, 66, 33}) MakeClass(id);
        Cls(50).knownBy.Add(1);     // already buildable
        Cls(28).successor = 29;           // a later class of its chain is known
        Cls(29).knownBy.Add(1);
        Cls(66).group = 0;
        Cls(33).prerequisites[0] = 5;     // the organisation does not know tech 5
        world_->techs[5].defined = 2;

        // 1e8 x 0.00001f rounds toward zero to 999.99994: t = 999 mod 20 = 19.
        sim().techCount = 20;
        Tech& t = world_->techs[19];
        t.defined = 2;
        t.techFlags = Tech::TechFlag::tradeable;
        t.introYear = 50;
        t.days = 100.0f;                  // below 900 x 0.8 x 0.5
        t.cost = 1.0e6f;
    }
    UnitClass& Cls(int id) { return world_->unitClasses[id]; }
    void MakeClass(int id) {
        UnitClass& c = Cls(id);
        c.baseQuantity = 1;
        c.kind = 3;
        c.category = 1;
        c.group = 2;
        c.rarity = 10;
        c.introYear = 90;
        c.availabilityMask = 1;
        c.buildTime = 10.0f;              // 1 x 10 below 200 x 0.8
        c.baseCost = 1.0e6f;
    }
    static std::vector<std::string> Describe(const std::vector<WorldOrganisationOffer>& offers) {
        std::vector<std::string> out;
        for (const WorldOrganisationOffer& o : offers)
            out.push_back(std::to_string(o.receiverSlot) + " t" + std::to_string(o.templateId) + " c" +
                          std::to_string(o.unitClass) + " tech" + std::to_string(o.tech) + " m" +
                          std::to_string(std::int64_t(o.proposerMoney)) + "/" +
                          std::to_string(std::int64_t(o.receiverMoney)) + " p" + std::to_string(o.product) +
                          " q" + std::to_string(std::int64_t(o.quantity)) + " n" + std::to_string(o.installments));
        return out;
    }
};

TEST_F(WorldOrganisationAidTest, OffersReproduceAndAdvanceNoGenerator) {
    Simulation before;
    std::memcpy(&before, &sim(), sizeof before);
    RunDay();
    // p = (2451553 + 100000102) mod 12 = 11: money, 0.5 x 6e9 x 0.8 over 90 installments.
    ASSERT_EQ(services_.offers.size(), 3u);
    EXPECT_EQ(services_.offers[0].unitClass, 11u);
    EXPECT_EQ(services_.offers[0].templateId, kNewsAidOffer);
    EXPECT_EQ(services_.offers[0].receiverMoney, 0.0f);
    EXPECT_EQ(services_.offers[1].tech, 19u);
    EXPECT_EQ(services_.offers[1].templateId, kNewsAidOffer);
    EXPECT_EQ(services_.offers[2].installments, 90);
    EXPECT_NEAR(services_.offers[2].proposerMoney, 2.4e9f, 2.4e9f * 1e-6f);
    EXPECT_EQ(std::memcmp(&before, &sim(), sizeof before), 0) << "the day drew from a generator";

    const std::vector<std::string> first = Describe(services_.offers);
    services_ = RecordingServices();
    RunDay();
    EXPECT_EQ(Describe(services_.offers), first);
}

// k mod 35 = 27 for k = 100,000,102: a computer region is backed from difficulty 27 up; a human
// one never at these levels.
TEST_F(WorldOrganisationAidTest, BacksMembersAtWarAndWithdrawsOnLowStanding) {
    struct Case {
        std::uint32_t type;
        std::uint8_t difficulty;
        bool backed;
    };
    MakeActiveRegion(2);
    region().confirmedState.atWarSet.Add(2);
    for (const Case& c : {Case{kRegionComputer, 30, true}, Case{kRegionComputer, 25, false},
                          Case{kRegionHuman, 30, false}}) {
        SCOPED_TRACE(int(c.difficulty));
        services_ = RecordingServices();
        region().regionType = c.type;
        region().worldOrgFlags = 0;
        setup().effectiveDifficulty[0] = c.difficulty;
        RunDay();
        const std::vector<NewsRecord> expected = {To(kNewsBackingGiven), ToAll(kNewsBackingGivenToAll)};
        EXPECT_EQ(services_.news, c.backed ? expected : std::vector<NewsRecord>{});
        EXPECT_EQ(region().worldOrgFlags, c.backed ? 1u : 0u);
    }

    // Once backed, no second notice; a standing below 0.3 withdraws the backing.
    region().regionType = kRegionComputer;
    setup().effectiveDifficulty[0] = 30;
    region().worldOrgFlags = 1;
    services_ = RecordingServices();
    RunDay();
    EXPECT_TRUE(services_.news.empty());
    region().worldRelations = 0.0f;
    region().domsubsidyrating = 0.0f;  // standing 0.5 / 3 + 0.1
    RunDay();
    EXPECT_EQ(services_.news, (std::vector<NewsRecord>{To(kNewsBackingWithdrawn), ToAll(kNewsBackingWithdrawnToAll)}));
    EXPECT_EQ(region().worldOrgFlags, 0u);
}

TEST_F(WorldOrganisationAidTest, PricesClassesForARichMember) {
    region().treasury = 1.0e9f;          // at least 0.8 x 1e9: sales
    org_->treasury = 0.0f;               // no money or goods to give
    world_->techs[19].techFlags = 0;     // no tech on offer; tech 5 still keeps class 33 back
    world_->worldMarket->wmrelrate = 1.5f;
    RunDay();
    // Tries pick 100000 / j mod 100: j = 9 gives 11, j = 6 gives 66 and j = 3 gives 33.
    ASSERT_EQ(services_.offers.size(), 1u) << ::testing::PrintToString(Describe(services_.offers));
    const WorldOrganisationOffer& o = services_.offers[0];
    EXPECT_EQ(o.unitClass, 11u);
    EXPECT_EQ(o.templateId, kNewsSaleOffer);
    // age 2000 - 1900 - 90 = 10; X = (1e6 + 0.09) x 2 x 1.5 x 1.5; P = (X + 0.9) x 2 x max(0.4, 0.1).
    EXPECT_NEAR(o.receiverMoney, 3.6e6f, 3.6e6f * 1e-5f);
}

// The day's choice p = (date + k) mod 12 picks money (11), nothing (7) or a product: shifting the
// date from the fixture's p = 11 moves the choice.
TEST_F(WorldOrganisationAidTest, OffersGoodsOfAProductInShortSupply) {
    ProductRecord& wanted = region().productRecords[3];
    wanted.totalDemand = 1.0e6f;  // q = 1e6 x 0.05 x 0.5 x 0.8 = 20,000
    wanted.capacity = 0.0f;
    wanted.stock = 0.0f;
    wanted.price = 1000.0f;       // 10 x 1000 x q = 2e8 above the treasury of 1e8
    org_->productRecords[3].stock = 1.0e6f;  // above 30 x q
    auto goodsOffers = [this] {
        std::vector<WorldOrganisationOffer> goods;
        for (const WorldOrganisationOffer& o : services_.offers)
            if (o.quantity != 0.0f || o.proposerMoney != 0.0f) goods.push_back(o);
        return goods;
    };

    sim().currentDate += 4;  // p = 3
    RunDay();
    std::vector<WorldOrganisationOffer> goods = goodsOffers();
    ASSERT_EQ(goods.size(), 1u);
    EXPECT_EQ(goods[0].product, 3);
    EXPECT_NEAR(goods[0].quantity, 20000.0f, 0.1f);
    EXPECT_EQ(goods[0].installments, 90);
    EXPECT_EQ(goods[0].proposerMoney, 0.0f);
    EXPECT_EQ(goods[0].templateId, kNewsAidOffer);

    // The organisation cannot spare 30 days of it: nothing.
    services_ = RecordingServices();
    org_->productRecords[3].stock = 6.0e5f;
    RunDay();
    EXPECT_TRUE(goodsOffers().empty());

    // p = 7 never gives anything, whatever the stocks.
    services_ = RecordingServices();
    org_->productRecords[3].stock = 1.0e6f;
    sim().currentDate -= 8;
    RunDay();
    EXPECT_TRUE(goodsOffers().empty());
}

// A member rich enough to pay is sold the tech at cost x max(1.5 - ds, 0.1).
TEST_F(WorldOrganisationAidTest, SellsATechToARichMember) {
    // The float nearest 1,157,950,000: t = trunc(x 0.00001) mod 20 = 11579 mod 20 = 19, and
    // k = 1157 + 2 + 1,157,949,952 + 0 + 1 = 1,157,951,112: k mod 1000 = 112, k mod 10 = 2.
    region().treasury = 1157950000.0f;
    RunDay();
    const WorldOrganisationOffer* sale = nullptr;
    for (const WorldOrganisationOffer& o : services_.offers)
        if (o.tech != 0) sale = &o;
    ASSERT_NE(sale, nullptr) << ::testing::PrintToString(Describe(services_.offers));
    EXPECT_EQ(sale->tech, 19u);
    EXPECT_EQ(sale->templateId, kNewsSaleOffer);
    EXPECT_NEAR(sale->receiverMoney, 7.0e5f, 1.0f);  // 1e6 x (1.5 - 0.8)
}

TEST_F(WorldOrganisationAidTest, NoClassesGuardsTheDivision) {
    sim().unitClassCount = 0;
    RunDay();
    ASSERT_EQ(services_.offers.size(), 2u);
    EXPECT_EQ(services_.offers[0].tech, 19u);
    EXPECT_EQ(services_.offers[0].unitClass, 0u);
}

TEST_F(WorldOrganisationAidTest, NoClassForAnEmptyTreasury) {
    region().treasury = 0.0f;
    setup().gameSeed = 101;               // k = 102: every try picks class 0
    org_->treasury = 0.0f;
    MakeClass(0);
    RunDay();
    ASSERT_EQ(services_.offers.size(), 0u);
}

}  // namespace
}  // namespace vt
