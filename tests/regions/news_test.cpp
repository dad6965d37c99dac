// News: items and their locations, posting and delivery (schedules, thresholds, who runs the
// recipient, automatic acceptance), text composition and inbox upkeep. The real posting service
// runs; the screens, the map, the sound and the network are recording doubles.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "regions/news.h"
#include "regions/news_popup.h"
#include "regions/news_services.h"
#include "regions/region.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "shell/player_slot.h"
#include "sim/transport.h"
#include "support/region_fixture.h"
#include "support/scoped_word.h"
#include "world/localized_text.h"
#include "world/map_file.h"
#include "world/map_header.h"
#include "world/person.h"
#include "world/world.h"

namespace vt {
namespace {

constexpr std::uint8_t kLocal = 1;
constexpr std::uint32_t kToday = 2451700;

std::uint32_t FloatBits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

std::uint32_t Hex(int x, int y) { return HexCoord(std::uint16_t(x), std::uint16_t(y)).Packed(); }

// What delivery asks of the rest of the game, recorded.
class RecordingNews : public NewsServices {
public:
    std::vector<std::string> calls;
    NewsItem* held[kHeldNewsItems] = {};
    bool acceptOffers = true;

    const char* UnitName(Unit&) override { return "the unit"; }
    const char* SphereLevelName(std::int32_t level) override {
        name_ = "level " + std::to_string(level);
        return name_.c_str();
    }
    std::string OfferSummary(const char*) override { return "+summary"; }
    std::string RegionRanking() override { return "+ranking"; }
    bool WouldAcceptOffer(Region&, const char*) override {
        calls.push_back("evaluate");
        return acceptOffers;
    }
    void AcceptOffer(Region&, std::uint8_t proposer, const char*) override {
        calls.push_back("accept " + std::to_string(proposer));
    }
    void PlaySound(std::int32_t sound) override { calls.push_back("sound " + std::to_string(sound)); }
    void PauseGame() override { calls.push_back("pause"); }
    void HeldItems(NewsItem* (&items)[kHeldNewsItems]) override { std::memcpy(items, held, sizeof held); }
    void ShowObjective(NewsItem& item) override { calls.push_back("objective " + std::to_string(item.templateId)); }
    void ShowBriefing(NewsItem& item) override { calls.push_back("briefing " + std::to_string(item.templateId)); }
    void ShowPauseItem(NewsItem& item) override { calls.push_back("pause item " + std::to_string(item.templateId)); }
    void RecountMail() override {}
    void MarkHexOnMap(std::uint32_t hex) override { calls.push_back("sprite " + std::to_string(hex)); }
    void SendItem(const NewsItem& item, std::uint8_t recipient, std::uint32_t playerId) override {
        calls.push_back("send " + std::to_string(item.templateId) + " to slot " + std::to_string(recipient) +
                        " player " + std::to_string(playerId));
    }

private:
    std::string name_;
};

// A 20 x 10 map with the local human region in slot 1 and computer regions in slots 2 and 3, on
// day 5 of a game; every threshold 0.
class NewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        SetCurrentNetStage(&stage_);
        world_->Reset();
        ASSERT_EQ(NewMapOfSize(*world_, 20, 10), 0);
        for (int slot = 1; slot <= 3; ++slot) {
            Region* region = PlaceRegion(*world_, slot);
            region->regionType = slot == kLocal ? kRegionHuman : kRegionComputer;
            region->regionId = std::uint16_t(100 + slot);
            region->confirmedState.SetPackedCapital(Hex(slot, slot));
        }
        world_->localRegion = world_->regionsBySlot[kLocal];
        Simulation& sim = world_->simulation;
        sim.regionCount = 3;
        sim.localSlot = kLocal;
        sim.daysElapsed = 5;
        sim.currentDate = kToday;
        sim.lfsrState = 3;  // body variant 0
        savedOptions_ = TheOptions();
        Options& options = TheOptions();
        for (std::int32_t& level : options.showlevels) level = 0;
        options.miscFlags = 0;
        options.panelFlags = 0;
        options.interfaceFlags = 0;
        options.mailsoundnum = 0;
        options.newsdeldays = 10;
        options.emaildeldays = 0;
        scope_ = std::make_unique<ScopedNewsServices>(news_);
    }
    void TearDown() override {
        scope_.reset();
        TheOptions() = savedOptions_;
        world_.reset();
        SetCurrentWorld(nullptr);
        SetCurrentNetStage(nullptr);
    }

    World& world() { return *world_; }
    Simulation& sim() { return world_->simulation; }
    Region& R(int slot) { return *world_->regionsBySlot[slot]; }

    NewsTemplate& Template(std::uint16_t id, std::uint8_t flags, std::vector<std::uint8_t> kinds = {},
                           const char* shortFormat = "short", const char* body = "body") {
        NewsTemplate::Destroy(world_->newsTemplates[id]);
        NewsTemplate* t = NewRecord<NewsTemplate>();
        t->id = id;
        t->flags = flags;
        t->category = 1;
        t->title = StrDup("Title");
        t->shortFormat = StrDup(shortFormat);
        t->bodyFormats[0] = StrDup(body);
        for (std::size_t n = 0; n < kinds.size() && n < 4; ++n) t->paramKinds[n] = kinds[n];
        world_->newsTemplates[id] = t;
        return *t;
    }
    // An item of the template made for the region of `slot` (as the offer code makes them).
    void Create(int slot, std::uint32_t id, std::uint32_t p1 = 0, std::uint32_t p2 = 0, std::uint32_t p3 = 0,
                std::uint32_t p4 = 0, std::uint32_t sender = 0, const char* text = nullptr) {
        R(slot).CreateNewsItem(1, id, sender, text, p1, p2, p3, p4, 0, 0, 0);
    }
    void Post(int slot, std::uint32_t id, std::uint8_t subject = 2, std::uint32_t p1 = 0) {
        R(slot).PostNews(subject, id, nullptr, p1, 0, 0, 0, 0, 0, 0, 0);
    }
    std::vector<std::uint32_t> Inbox(int slot) {
        std::vector<std::uint32_t> ids;
        for (const NewsItem* item : world_->regionNews[slot]) ids.push_back(item->templateId);
        return ids;
    }
    NewsItem& Newest(int slot) { return *world_->regionNews[slot].Head(); }
    int Popups() { return world_->newsPopupQueue.Count(); }

    RecordingNews news_;

private:
    std::unique_ptr<World> world_;
    NetStage stage_;
    Options savedOptions_{};
    std::unique_ptr<ScopedNewsServices> scope_;
};

using Ids = std::vector<std::uint32_t>;
using Calls = std::vector<std::string>;

// ---- Items ----

// An explicit location comes first even after a region parameter; an item without anything to
// locate stands at its recipient's capital, and at nothing when its slot is empty.
TEST_F(NewsTest, LocationsPutTheExplicitOneFirstAndFallBackToTheRecipientsCapital) {
    Template(10, NewsTemplate::newsFlag, {1, 31});
    Create(kLocal, 10, 2, Hex(7, 8));
    EXPECT_EQ(Newest(kLocal).GetLocation(0), Hex(7, 8));

    Template(11, NewsTemplate::newsFlag, {2});
    NewsItem item{};
    item.Init();
    item.templateId = 11;
    item.recipient = 3;
    EXPECT_EQ(item.GetLocation(0), Hex(3, 3));
    item.recipient = 9;
    EXPECT_EQ(item.GetLocation(0), 0u);

    // Without composed locations: first the location parameters, then regions and units.
    Template(12, NewsTemplate::newsFlag, {1, 31});
    item.templateId = 12;
    item.params[0] = 2;
    item.params[1] = Hex(4, 5);
    EXPECT_EQ(item.GetLocation(0), Hex(4, 5));
    EXPECT_EQ(item.GetLocation(1), Hex(2, 2));
}

TEST_F(NewsTest, RegionParametersCountDistinctRegions) {
    Template(10, NewsTemplate::newsFlag, {1, 36, 2});
    NewsItem item{};
    item.templateId = 10;
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    item.params[0] = 2;
    item.params[1] = 2;
    EXPECT_EQ(item.GetRegionParams(a, b), 1);
    EXPECT_EQ(a, 2u);
    item.params[1] = 3;
    EXPECT_EQ(item.GetRegionParams(a, b), 2);
    EXPECT_EQ(b, 3u);
}

// The mail reader shows the raw variants on request; an objective raised by a scenario event shows
// the variant its event chose, when that text exists.
TEST_F(NewsTest, BodyTextsByVariant) {
    NewsTemplate& t = Template(13, NewsTemplate::newsFlag, {}, "s", "zero");
    t.bodyFormats[1] = StrDup("one");
    t.bodyFormats[2] = StrDup("two");
    Create(kLocal, 13);
    const NewsItem& item = Newest(kLocal);
    EXPECT_STREQ(item.GetBodyText(0), "zero");
    EXPECT_STREQ(item.GetBodyText(2), "one");
    EXPECT_STREQ(item.GetBodyText(9), "two");
    NewsItem orphan{};
    orphan.templateId = 14;  // no such template
    EXPECT_STREQ(orphan.GetBodyText(1), "");
}

// ---- Posting ----

TEST_F(NewsTest, AllyAtWarWithTheSubjectGetsTheAlliedTemplate) {
    for (std::uint16_t id : {20, 21, 22, 23}) Template(id, NewsTemplate::newsFlag);
    R(2).confirmedState.alliedSet.Add(kLocal);
    R(2).confirmedState.atWarSet.Add(kLocal);
    R(2).PostNewsToAll(20, 21, 22, 23, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(Inbox(kLocal), Ids{21});
    // The other recipients were not given leave to receive news here.
    EXPECT_TRUE(Inbox(2).empty());
    EXPECT_TRUE(Inbox(3).empty());
}

TEST_F(NewsTest, OnTheFirstDayPopupsQueueButNoItemIsMade) {
    Template(10, NewsTemplate::newsFlag | NewsTemplate::popupFlag);
    sim().daysElapsed = 0;
    Post(kLocal, 10);
    EXPECT_TRUE(Inbox(kLocal).empty());
    EXPECT_EQ(Popups(), 1);
}

// Which of a series of calls raise the item, by schedule kind: day numbers run from the first
// call's day.
TEST_F(NewsTest, SchedulesRaiseOnTheirDays) {
    struct Case {
        std::uint8_t kind;
        std::uint8_t value;
        std::vector<std::uint32_t> days;  // offsets from day 100
        std::vector<bool> raised;
    };
    const Case cases[] = {
        {2, 7, {0, 7, 8}, {true, false, true}},
        {50, 2, {0, 0, 0, 0, 0, 0, 0, 0}, {false, false, false, true, false, false, false, true}},
        {10, 0, {0, 0, 1}, {true, false, true}},
        {99, 0, {0, 1}, {false, false}},
    };
    for (const Case& c : cases) {
        NewsTemplate& t = Template(30, NewsTemplate::newsFlag);
        t.scheduleKind = c.kind;
        t.scheduleValue = c.value;
        ClearNewsInbox(world().regionNews[kLocal]);
        std::vector<bool> raised;
        for (std::uint32_t day : c.days) {
            sim().currentDate = 100 + day;
            const int before = world().regionNews[kLocal].Count();
            Post(kLocal, 30);
            raised.push_back(world().regionNews[kLocal].Count() > before);
        }
        EXPECT_EQ(raised, c.raised) << "kind " << int(c.kind);
    }
}

TEST_F(NewsTest, EmailBelowItsThresholdIsMadeOnlyWhenItPausesTheGame) {
    NewsTemplate& t = Template(40, NewsTemplate::emailFlag);
    t.priority = 40;
    TheOptions().showlevels[1] = 50;
    Post(kLocal, 40);
    EXPECT_TRUE(Inbox(kLocal).empty());
    EXPECT_TRUE(news_.calls.empty());

    t.optionFlags = NewsTemplate::pauseWhenRaisedFlag;
    TheOptions().miscFlags |= Options::MiscFlag::bpauseonevent;
    Post(kLocal, 40);
    EXPECT_EQ(Inbox(kLocal), Ids{40});
    EXPECT_EQ(news_.calls, (Calls{"pause", "pause item 40"}));

    // The player's toggle undoes the data's pause bit.
    news_.calls.clear();
    t.optionFlags |= NewsTemplate::pauseToggleFlag;
    Post(kLocal, 40);
    EXPECT_EQ(Inbox(kLocal), Ids{40});
    EXPECT_TRUE(news_.calls.empty());
}

// Who keeps, sends or drops an item, by this machine's role in a network game: slot 1 is this
// machine's human player, slot 2 a computer region, slot 3 another human player (player id 33).
TEST_F(NewsTest, ItemsGoToTheMachineThatRunsTheirRecipient) {
    Template(50, NewsTemplate::newsFlag);
    world().playerSlots[3].slotState = PlayerSlot::kSlotHuman;
    world().playerSlots[3].playerId = 33;
    R(3).regionType = kRegionHuman;
    R(3).playerSlotIndex = 3;
    NetStage& stage = TheNetStage();
    stage.multiplayerGame = 1;
    stage.sessionActive = 1;
    struct Case {
        const char* name;
        bool host;
        int recipient;
        bool post;  // PostNews with leave for other regions, else CreateNewsItem without the check
        Ids kept;
        Calls calls;
    };
    const Case cases[] = {
        {"client, computer region", false, 2, false, {}, {"send 50 to slot 2 player 0"}},
        {"host, computer region", true, 2, false, {50}, {}},
        {"host, other player", true, 3, false, {}, {"send 50 to slot 3 player 33"}},
        {"client posts for another region", false, 2, true, {}, {}},
        {"host posts for a computer region", true, 2, true, {50}, {}},
    };
    for (const Case& c : cases) {
        stage.isHost = c.host ? 1 : 0;
        news_.calls.clear();
        ClearNewsInbox(world().regionNews[c.recipient]);
        if (c.post) R(c.recipient).PostNews(2, 50, nullptr, 0, 0, 0, 0, 0, 1, 0, 0);
        else R(c.recipient).CreateNewsItem(0, 50, 0, nullptr, 0, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(Inbox(c.recipient), c.kept) << c.name;
        EXPECT_EQ(news_.calls, c.calls) << c.name;
    }
    // A player slot index outside the 32 slots sends nothing.
    stage.isHost = 0;
    R(3).playerSlotIndex = 40;
    news_.calls.clear();
    R(3).CreateNewsItem(0, 50, 0, nullptr, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_TRUE(news_.calls.empty());
    EXPECT_TRUE(Inbox(3).empty());
}

constexpr char kOfferFrom2[] =
    "DIPOFFER\n1,2,0,3,0,0,0,0,0\nITEMSOFFER\n-1\n-1\n-1\n-1\n-1\n-1\nITEMSREQUEST\n-1\n-1\n-1\n-1\n-1\n-1\n\n";
constexpr char kOfferFrom3[] =
    "DIPOFFER\n1,3,0,3,0,0,0,0,0\nITEMSOFFER\n-1\n-1\n-1\n-1\n-1\n-1\nITEMSREQUEST\n-1\n-1\n-1\n-1\n-1\n-1\n\n";

// An offer from a region on the auto-accept list is answered and never enters the inbox, and a
// discarded copy is not taken as the objective either; an offer whose text names another proposer,
// or that came from a machine that does not run its sender, is shown like any e-mail.
TEST_F(NewsTest, AutomaticAcceptanceTrustsOnlyOffersFromTheirSender) {
    NewsTemplate& t = Template(60, NewsTemplate::emailFlag | NewsTemplate::objectiveFlag);
    t.textAction = 20;
    t.actionKinds[0] = 12;
    R(kLocal).autoAcceptSet.Add(2);

    Create(kLocal, 60, 0, 0, 0, 0, 2, kOfferFrom2);
    EXPECT_TRUE(Inbox(kLocal).empty());
    EXPECT_EQ(news_.calls, (Calls{"evaluate", "accept 2"}));

    news_.calls.clear();
    news_.acceptOffers = false;
    Create(kLocal, 60, 0, 0, 0, 0, 2, kOfferFrom2);
    EXPECT_TRUE(Inbox(kLocal).empty());
    EXPECT_EQ(news_.calls, (Calls{"evaluate"}));

    news_.calls.clear();
    Create(kLocal, 60, 0, 0, 0, 0, 2, kOfferFrom3);
    EXPECT_EQ(Inbox(kLocal), Ids{60});
    EXPECT_EQ(news_.calls, (Calls{"objective 60"}));

    // Received from player 77, who does not run region 2 (a computer region: the host, 5, does).
    TheNetStage().multiplayerGame = 1;
    TheNetStage().hostPlayerId = 5;
    news_.calls.clear();
    NewsItem* received = NewRecord<NewsItem>();
    received->Init();
    received->templateId = 60;
    received->sender = 2;
    received->newsFlags = NewsItem::emailFlag;
    received->attachedText = StrDup(kOfferFrom2);
    EXPECT_TRUE(received->AddToInbox(kLocal, 77));
    EXPECT_EQ(Inbox(kLocal), (Ids{60, 60}));
    EXPECT_TRUE(news_.calls.empty());
}

// ---- Composition ----

// Formats from data are filled with at most four "%s"; "%d" and "%n" are printed as written.
TEST_F(NewsTest, ShortFormatsTakeOnlyTheirOwnTextsAndNoOtherConversions) {
    ScopedWord oil("products", 1, "Oil");
    ScopedWord gas("products", 2, "Gas");
    Template(70, NewsTemplate::newsFlag, {2, 2, 2, 2}, "%s and %s %d%n%%");
    Create(kLocal, 70, 1, 2, 1, 1);
    EXPECT_STREQ(StrGet(Newest(kLocal).shortText), "Oil and Gas %d%n%");
}

TEST_F(NewsTest, ParameterTextsStayInsideTheirTables) {
    ScopedWord oil("products", 1, "Oil");
    ScopedWord member("wmstatus", 1, "Member");
    world().simulation.personCount = 3;
    struct Case {
        std::uint8_t kind;
        std::uint32_t value;
        const char* text;
    };
    const Case cases[] = {
        {2, 1, "Oil"},           {2, 5000, ""},        // a list entry, and past the list
        {7, 3, ""},              {7, 0xFFFFFFFF, ""},  // people beyond the loaded count
        {12, 9, ""},                                   // the leader of an empty slot
        {43, 2, "level 2"},      {43, 5, ""},          // sphere levels 0..4
        {44, 40, ""},            {21, 7, ""},          // theatres; kind 21 is always empty
        {14, 30000, ""},         {16, 500, ""},
        // numbers: a count, money in millions, a percentage with and without its decimal
        {3, 1500, "1,500"},      {4, FloatBits(2500000.0f), "$ 2.50 M"},
        {5, FloatBits(1234.5f), "$ 1,234"}, {24, FloatBits(0.125f), "12.5 %"},
        {25, FloatBits(0.456f), "46 %"},    {22, 3, "Member"},  // any non-zero value is entry 1
    };
    for (const Case& c : cases) {
        Template(71, NewsTemplate::newsFlag, {c.kind}, "%s");
        Create(kLocal, 71, c.value);
        EXPECT_STREQ(StrGet(Newest(kLocal).shortText), c.text) << "kind " << int(c.kind) << " value " << c.value;
    }
}

TEST_F(NewsTest, LocationsKeepToTheMap) {
    Template(72, NewsTemplate::newsFlag, {31}, "%s");
    Create(kLocal, 72, Hex(25, 3));  // east of a map that does not wrap
    EXPECT_EQ(Newest(kLocal).params[0], 0u);
    EXPECT_EQ(Newest(kLocal).locations[0], 0u);
    EXPECT_STREQ(StrGet(Newest(kLocal).shortText), "X:000 Y:000");

    world().mapHeader.flags |= kMapWrapsEastWest;
    Create(kLocal, 72, HexCoord(0xFFFF, 4).Packed());  // x = -1
    EXPECT_EQ(Newest(kLocal).params[0], Hex(19, 4));
    EXPECT_STREQ(StrGet(Newest(kLocal).shortText), "X:019 Y:004");
    Create(kLocal, 72, Hex(3, 10));  // below the last row
    EXPECT_EQ(Newest(kLocal).params[0], 0u);
}

TEST_F(NewsTest, AMissingUnitHasNoTextAndNoLocation) {
    Template(73, NewsTemplate::newsFlag, {6}, "[%s]");
    Create(kLocal, 73, 12345);
    EXPECT_STREQ(StrGet(Newest(kLocal).shortText), "[]");
    EXPECT_EQ(Newest(kLocal).GetLocation(0), 0u);
}

TEST_F(NewsTest, BodiesByTextAction) {
    StrSet(world().regionIdTexts[100 + kLocal].names[2], "Our land");
    struct Case {
        std::uint8_t textAction;
        const char* variant1;
        std::uint32_t lfsr;
        const char* body;
    };
    const Case cases[] = {
        {0, "one", 1, "one"},
        {0, "", 1, "zero"},  // an empty variant falls back to variant 0
        {20, nullptr, 0, "zero\n+summary"},  // the terms start on a line of their own
        {20, "one\n", 1, "one\n+summary"},   // not a second break after one the text ends with
        {25, nullptr, 0, "zero\n+ranking"},
        {40, nullptr, 0, "Our land"},  // the body format is not used
        {7, nullptr, 0, ""},
    };
    for (const Case& c : cases) {
        NewsTemplate& t = Template(74, NewsTemplate::newsFlag, {}, "s", "zero");
        t.textAction = c.textAction;
        if (c.variant1) t.bodyFormats[1] = StrDup(c.variant1);
        sim().lfsrState = c.lfsr;
        Create(kLocal, 74, 0, 0, 0, 0, 0, "offer");
        EXPECT_STREQ(StrGet(Newest(kLocal).bodyText), c.body) << "text action " << int(c.textAction);
    }
}

// ---- Upkeep ----

TEST_F(NewsTest, PruningByAge) {
    struct Case {
        bool email;
        std::uint8_t priority;
        std::uint32_t age;
        std::uint32_t emailDays;
        bool kept;
    };
    const Case cases[] = {
        {true, 0, 100000, 0, true},   // e-mails kept for ever
        {true, 0, 30, 30, true},      {true, 0, 31, 30, false},
        {false, 9, 14, 0, true},      {false, 9, 15, 0, false},  // 10 days + 9 / 2
    };
    for (const Case& c : cases) {
        Template(80, c.email ? NewsTemplate::emailFlag : NewsTemplate::newsFlag);
        TheOptions().emaildeldays = c.emailDays;
        ClearNewsInbox(world().regionNews[kLocal]);
        NewsItem* item = NewRecord<NewsItem>();
        item->Init();
        item->templateId = 80;
        item->priority = c.priority;
        item->newsFlags = c.email ? NewsItem::emailFlag : NewsItem::newsItemFlag;
        item->date = kToday - c.age;
        world().regionNews[kLocal].PushFront(item);
        R(kLocal).PruneInbox();
        EXPECT_EQ(world().regionNews[kLocal].Count(), c.kept ? 1 : 0)
            << (c.email ? "e-mail" : "news") << " aged " << c.age;
    }
}

TEST_F(NewsTest, HeldItemsSurvivePruningEvenWhenRemovedOrTheirRegionIsGone) {
    Template(81, NewsTemplate::newsFlag);
    Create(2, 81);
    Create(2, 81);
    ASSERT_EQ(Inbox(2).size(), 2u);
    for (NewsItem* item : world().regionNews[2]) item->newsFlags |= NewsItem::removedFlag;
    news_.held[3] = world().regionNews[2].Tail();
    R(2).regionType = kRegionDefunct;
    R(2).PruneInbox();
    ASSERT_EQ(world().regionNews[2].Count(), 1);
    EXPECT_EQ(world().regionNews[2].Head(), news_.held[3]);
}

TEST_F(NewsTest, PopupsNeedTextAndThresholdWhilePopupOnlySoundsStillPlay) {
    NewsTemplate& t = Template(90, NewsTemplate::popupFlag, {}, "");
    t.soundNumber = 7;
    t.priority = 10;
    R(kLocal).QueueNewsPopup(90, 0, 0, 0, 0, 0);
    EXPECT_EQ(Popups(), 0);
    EXPECT_EQ(news_.calls, Calls{"sound 7"});

    StrSet(t.shortFormat, "pop");
    TheOptions().showlevels[2] = 15;
    Post(kLocal, 90, 2);  // about another region: 10 < 15
    EXPECT_EQ(Popups(), 0);
    Post(kLocal, 90, kLocal);  // about the player's own region: 10 + 10
    ASSERT_EQ(Popups(), 1);
    EXPECT_EQ(world().newsPopupQueue.Head()->priority, 20u);
}

// A template the player has hidden still delivers, but already removed, silently and unmarked;
// with its keep bit its items stay as usual.
TEST_F(NewsTest, HiddenTemplatesDeliverRemovedItems) {
    NewsTemplate& t = Template(96, NewsTemplate::newsFlag, {31});
    t.soundNumber = 4;
    t.priority = 20;
    t.optionFlags = NewsTemplate::hiddenFlag;
    Create(kLocal, 96, Hex(4, 2));
    EXPECT_TRUE(Newest(kLocal).newsFlags & NewsItem::removedFlag);
    EXPECT_TRUE(news_.calls.empty());
    EXPECT_EQ(world().newsHexMarkers ? world().newsHexMarkers[2 * 20 + 4] : 0, 0);

    t.optionFlags |= NewsTemplate::keepHiddenItemsFlag;
    Create(kLocal, 96, Hex(4, 2));
    EXPECT_FALSE(Newest(kLocal).newsFlags & NewsItem::removedFlag);
    EXPECT_EQ(news_.calls, Calls{"sound 4"});  // still no markers for a hidden template
}

TEST_F(NewsTest, MarkersFollowTheLocalInboxAndKeepToTheMap) {
    NewsTemplate& t = Template(95, NewsTemplate::newsFlag, {31});
    t.mapMarker = 2;
    Create(kLocal, 95, Hex(4, 2));
    std::uint8_t* grid = world().newsHexMarkers;
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid[2 * 20 + 4], 3);
    EXPECT_EQ(news_.calls, Calls{"sprite " + std::to_string(Hex(4, 2))});

    MarkNewsHex(HexCoord(0xFFFF, 1).Packed(), 4);  // x = -1 wraps to the last column
    EXPECT_EQ(grid[1 * 20 + 19], 5);
    MarkNewsHex(Hex(1, 30), 4);  // a row off the map marks nothing
    MarkNewsHex(HexCoord(1, 0xFFFF).Packed(), 4);

    t.optionFlags |= NewsTemplate::hiddenFlag;
    RebuildNewsHexMarkers();
    EXPECT_EQ(grid[2 * 20 + 4], 0);
    EXPECT_EQ(grid[1 * 20 + 19], 0);
}

}  // namespace
}  // namespace vt
