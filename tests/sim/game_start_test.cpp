/*
 * Checks what the simulation does as a game starts: turning national debt into monthly bonds,
 * choosing the local region and the first screen calls, stepping the tip of the day and applying a
 * start record. The fixture builds a small world, makes it the current one and puts a recorder in
 * place of the screen services; a test then sets fields, runs the start code and compares the
 * world with the recorded calls. World, options and interface state are reached through globals,
 * so teardown puts them back. It also requires the record heap to return to its size from before
 * the world was built.
 */
#include "sim/game_start.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "platform/fp_mode.h"
#include "regions/news.h"
#include "regions/region.h"
#include "regions/trade_item.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "sim/world_market.h"
#include "world/game_date.h"
#include "world/map_file.h"
#include "world/record_heap.h"
#include "world/world.h"

namespace vt {
namespace {

// The parts are narrowed to the field widths of GameDate, so the year must fit 16 signed bits and
// month and day 8 unsigned bits.
std::uint32_t DayNumber(int year, int month, int day) {
    GameDate date{};
    date.year = std::int16_t(year);
    date.month = std::uint8_t(month);
    date.day = std::uint8_t(day);
    date.ComputeDayNumber();
    return date.dayNumber;
}

// Month and day are not padded: 15 March 2012 reads "2012-3-15", and expected strings must be
// written the same way.
std::string Ymd(std::uint32_t dayNumber) {
    const GameDate date(dayNumber);
    return std::to_string(date.year) + "-" + std::to_string(date.month) + "-" + std::to_string(date.day);
}

// Records what beginning play asks of the screens. A created news item lands in the recipient's
// inbox, as the news service would put it there.
class RecordingGameStartServices : public GameStartServices {
public:
    void ShowTitleBar() override { calls.push_back("titlebar"); }
    void UpdateInfluenceRanking() override { calls.push_back("influence"); }
    void SetMapZoom(float zoom, bool immediate) override {
        // The zoom is kept in whole tenths and cut, not rounded: 1.0 is logged as "zoom 10", with
        // " now" added for an immediate change.
        calls.push_back("zoom " + std::to_string(int(zoom * 10)) + (immediate ? " now" : ""));
    }
    void CenterMapOnHex(std::uint32_t packedHex) override { calls.push_back("center " + std::to_string(packedHex)); }
    void OpenTipOfTheDay() override { calls.push_back("tip"); }
    void CreateNewsItem(Region& recipient, std::uint32_t templateId, std::uint32_t subjectSlot) override {
        calls.push_back("news " + std::to_string(templateId) + " to " + std::to_string(recipient.slotIndex) +
                        " about " + std::to_string(subjectSlot));
        NewsItem* item = NewRecord<NewsItem>();
        item->templateId = templateId;
        // Pushing to the front makes the newest item the head of the inbox, which the opening news
        // test relies on when it compares the current mail item with Head().
        TheWorld().regionNews[recipient.slotIndex].PushFront(item);
    }
    void ShowNewsPanel() override { calls.push_back("newspanel"); }
    bool IsNetworkGame() override { return networkGame; }

    std::vector<std::string> calls;
    bool networkGame = false;
};

// Slot 0 the world organisation, 1 and 2 computer regions, 3 human; an 8 x 6 map.
class GameStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Taken before the world exists, so that the comparison in TearDown covers every record
        // the world and the test create.
        heapAtStart_ = RecordHeapBytesInUse();
        savedOptions_ = TheOptions();
        // With no flag set, BeginPlay opens no tip, so the exact call lists expected by other
        // tests need no "tip" entry.
        TheOptions().miscFlags = 0;
        TheOptions().nexttipofday = 1;
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        // A fatal failure here ends SetUp, and the test body is then not run on a half-built
        // world.
        ASSERT_EQ(NewMapOfSize(*world_, 8, 6), 0);
        const std::uint32_t kinds[] = {kRegionComputer, kRegionComputer, kRegionHuman};
        for (int slot = 1; slot <= 3; ++slot) {
            Region* region = NewRecord<Region>();
            region->regionType = kinds[slot - 1];
            region->slotIndex = std::uint8_t(slot);
            // Slot 2 gets region id 102, the index under which the opening news test stores that
            // region's text.
            region->regionId = std::uint16_t(100 + slot);
            // Both tables point to the same record, so a change made through region(slot) is seen
            // through either.
            world_->regionsByIndex[slot] = region;
            world_->regionsBySlot[slot] = region;
        }
        sim().regionCount = 3;
        sim().localSlot = 2;
        world_->worldMarket->primerate = 0.05f;
    }
    void TearDown() override {
        // The world goes first because its records must be back on the heap before the count at
        // the end is compared.
        world_.reset();
        SetCurrentWorld(nullptr);
        TheOptions() = savedOptions_;
        // The interface state may still hold a pointer to a news item that went with the world, so
        // it is replaced before the next test.
        TheInterface() = InterfaceState();
        EXPECT_EQ(RecordHeapBytesInUse(), heapAtStart_) << "records left behind";
    }

    Simulation& sim() { return world_->simulation; }
    Region* region(int slot) { return world_->regionsBySlot[slot]; }
    // The template is filed under its own id, which must fit 16 bits. An entry already there is
    // overwritten without being destroyed, so a caller that reuses an id has to empty it first.
    NewsTemplate* AddNewsTemplate(std::uint32_t id, std::uint8_t textAction) {
        NewsTemplate* t = NewRecord<NewsTemplate>();
        t->id = std::uint16_t(id);
        t->textAction = textAction;
        world_->newsTemplates[id] = t;
        return t;
    }
    // Lists the trade items of every kind in list order, without filtering. The pointers are
    // borrowed and end with FreeAll or the world.
    std::vector<TradeItem*> Bonds() {
        std::vector<TradeItem*> bonds;
        for (TradeItem* item : world_->tradeItems) bonds.push_back(item);
        return bonds;
    }

    ScopedGameFloatingPointMode fpMode_;
    RecordingGameStartServices services_;
    // Must be declared after services_, which it refers to: members are built in this order and
    // destroyed in reverse, so the recorder outlives its registration.
    ScopedGameStartServices scopedServices_{services_};
    std::unique_ptr<World> world_;
    Options savedOptions_{};
    std::size_t heapAtStart_ = 0;
};

// ---- The initial debt ----

TEST_F(GameStartTest, DebtBecomesTwelveMonthlyBondsMaturingOnThe15th) {
    // The 20th is too late for a bond due in the same month, so the first one matures in December.
    sim().currentDate = DayNumber(2010, 11, 20);
    Region& r = *region(2);
    r.nationaldebtgdp = 0.6f;
    r.gdp = 1200000.0f;
    r.loanDebt = 1000.0f;
    sim().CreateInitialDebt();

    const std::vector<TradeItem*> bonds = Bonds();
    ASSERT_EQ(bonds.size(), 12u);
    // From the second bond on, the index equals the calendar month of 2011: 1 is January and 11 is
    // November. Index 0 falls in the year before and is checked apart.
    for (int i = 0; i < 12; ++i) {
        const TradeItem& b = *bonds[std::size_t(i)];
        SCOPED_TRACE(i);
        EXPECT_EQ(b.kind, TradeItem::kBond);
        EXPECT_EQ(b.serial, i + 1);
        EXPECT_EQ(b.itemId, 0x800000u | std::uint32_t(i + 1));  // the world organisation's serials
        EXPECT_EQ(b.itemFlags, TradeItem::bearsInterestFlag);
        EXPECT_EQ(b.startDate, sim().currentDate);
        EXPECT_EQ(b.payerSlot, 2);
        EXPECT_EQ(b.payeeSlot, 0);
        EXPECT_EQ(b.frequency, 3);  // monthly
        EXPECT_EQ(b.scheduleDay, 15);
        EXPECT_FLOAT_EQ(b.amount, 60000.0f);  // 0.6 x 1,200,000 / 12
        EXPECT_EQ(b.rate, 0.05f);
        EXPECT_EQ(b.termYears, 1);
        // December 2010 through November 2011.
        EXPECT_EQ(Ymd(b.maturityDate), i == 0 ? "2010-12-15" : Ymd(DayNumber(2011, i, 15)));
    }
    // The twelve bonds took serials 1 to 12, leaving 13 as the next one to hand out.
    EXPECT_EQ(r.bondSerial, 13);
    // The bonds' total is added to the debt already there: 1,000 + 720,000 = 721,000.
    EXPECT_FLOAT_EQ(r.loanDebt, 1000.0f + 720000.0f);
    EXPECT_FLOAT_EQ(r.debtAtStart, r.loanDebt);  // the debt since the start is none yet
}

TEST_F(GameStartTest, TheFirstBondMaturesThisMonthUpToThe10th) {
    struct Case {
        int month, day;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {3, 10, "2012-3-15", "2013-2-15"},
        {3, 11, "2012-4-15", "2013-3-15"},
        {1, 31, "2012-2-15", "2013-1-15"},  // no overflow into March from 31 February
        {12, 1, "2012-12-15", "2013-11-15"},
    };
    Region& r = *region(1);
    r.nationaldebtgdp = 0.5f;
    r.gdp = 24.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        // Without this the bonds of the previous case would stay in the list, and the second case
        // would count 24 instead of 12.
        world_->tradeItems.FreeAll();
        sim().currentDate = DayNumber(2012, c.month, c.day);
        sim().CreateInitialDebt();
        const std::vector<TradeItem*> bonds = Bonds();
        ASSERT_EQ(bonds.size(), 12u);
        EXPECT_EQ(Ymd(bonds.front()->maturityDate), c.first);
        EXPECT_EQ(Ymd(bonds.back()->maturityDate), c.last);
    }
}

TEST_F(GameStartTest, OnlyLedRegionsWithDebtGetBondsButEveryLedRegionRestartsItsSerial) {
    region(1)->nationaldebtgdp = 0.0f;
    region(1)->bondSerial = 9;
    // A negative ratio with a real GDP would give -300, so this shows that it yields neither bonds
    // nor a change in the loan debt.
    region(2)->nationaldebtgdp = -0.3f;
    region(2)->gdp = 1000.0f;
    region(2)->bondSerial = 9;
    // Slot 0 gets a debt that would earn bonds in a led region, so the empty list proves it is
    // passed over.
    world_->defaultRegion->nationaldebtgdp = 1.0f;
    world_->defaultRegion->gdp = 1000.0f;
    world_->defaultRegion->bondSerial = 9;
    sim().CreateInitialDebt();
    EXPECT_TRUE(world_->tradeItems.IsEmpty());
    EXPECT_EQ(region(1)->bondSerial, 1);
    EXPECT_EQ(region(2)->bondSerial, 1);
    EXPECT_EQ(world_->defaultRegion->bondSerial, 9);  // the world organisation issues none
    EXPECT_EQ(region(2)->loanDebt, 0.0f);
    region(1)->loanDebt = 500.0f;  // a debt without bonds of the start counts as the start's
    sim().CreateInitialDebt();
    EXPECT_EQ(region(1)->debtAtStart, 500.0f);
}

// ---- Beginning play ----

TEST_F(GameStartTest, PlayBeginsAtTheLocalRegionsCapitalWithTheOpeningNews) {
    region(2)->confirmedState.capitalx = 5;
    region(2)->confirmedState.capitaly = 3;
    AddNewsTemplate(499, 0);
    sim().openingNews = 499;

    EXPECT_EQ(sim().BeginPlay(0, 0), 1);
    EXPECT_EQ(world_->localRegion, region(2));
    EXPECT_EQ(sim().selectedHex, HexCoord(5, 3));
    // The order counts as well as the content, and the influence ranking is expected twice in a
    // row. The news entry names slot 2 both as recipient and as subject.
    const std::vector<std::string> expected = {
        "titlebar", "influence", "influence", "zoom 10 now",
        "center " + std::to_string(HexCoord(5, 3).Packed()), "news 499 to 2 about 2", "newspanel",
    };
    EXPECT_EQ(services_.calls, expected);
    EXPECT_EQ(TheInterface().currentMailItem, world_->regionNews[2].Head());
    // The pending template id is used up, so a later BeginPlay does not deliver the same news
    // again.
    EXPECT_EQ(sim().openingNews, 0);
}

// The text decides in two cases: when the template asks for it, and when the template is missing.
// An empty string counts as no text, while a plain template needs none.
TEST_F(GameStartTest, AnOpeningTemplateThatNamesARegionNeedsTheRegionsText) {
    struct Case {
        const char* name;
        bool templatePresent;
        std::uint8_t textAction;
        const char* regionText;
        bool created;
    };
    const Case cases[] = {
        {"plain template", true, 0, nullptr, true},
        {"named, no text", true, kNewsActionNeedsRegionText, nullptr, false},
        {"named, text", true, kNewsActionNeedsRegionText, "Veskar", true},
        {"named, empty text", true, kNewsActionNeedsRegionText, "", false},
        {"missing template, no text", false, 0, nullptr, false},
        {"missing template, text", false, 0, "Veskar", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services_.calls.clear();
        ClearNewsInbox(world_->regionNews[2]);
        NewsTemplate::Destroy(world_->newsTemplates[700]);
        // Cleared after the destroy so that the missing-template cases find a null entry and not a
        // dangling pointer.
        world_->newsTemplates[700] = nullptr;
        // Taken by reference, so the free and the new copy below change the entry in the world's
        // table.
        StrRef& text = world_->regionIdTexts[102].names[2];
        StrFree(text);
        if (c.regionText) text = StrDup(c.regionText);
        if (c.templatePresent) AddNewsTemplate(700, c.textAction);
        sim().openingNews = 700;

        sim().BeginPlay(0, 0);
        const bool created = !world_->regionNews[2].IsEmpty();
        EXPECT_EQ(created, c.created);
        // The id is cleared even in the cases that create no item.
        EXPECT_EQ(sim().openingNews, 0);
    }
}

TEST_F(GameStartTest, PlayModeOneTakesTheFirstHumanRegion) {
    sim().playMode = 1;
    sim().localSlot = 0;
    // This path returns 0 and asks for the title bar alone: no zoom, centring or news.
    EXPECT_EQ(sim().BeginPlay(0, 0), 0);
    EXPECT_EQ(sim().localSlot, 3);
    EXPECT_EQ(world_->localRegion, region(3));
    // The trend arrows compare with a copy taken at launch, never with the live record.
    ASSERT_EQ(world_->localRegionSnapshot, world_->scratchRegion);
    EXPECT_NE(world_->localRegionSnapshot, region(3));
    EXPECT_EQ(world_->scratchRegion->treasury, region(3)->treasury);
    // Only the live record changes, so the copy must now be behind by 5.
    region(3)->treasury += 5.0f;
    EXPECT_NE(world_->localRegionSnapshot->treasury, region(3)->treasury);
    EXPECT_EQ(services_.calls, std::vector<std::string>{"titlebar"});

    // Leaves no human region. The local slot is still 3 from the first call, so finding 0
    // afterwards shows that it was set back and not just left alone.
    region(3)->regionType = kRegionComputer;
    services_.calls.clear();
    EXPECT_EQ(sim().BeginPlay(0, 0), 1);
    EXPECT_EQ(sim().localSlot, 0);
    EXPECT_EQ(world_->localRegion, world_->defaultRegion);
    EXPECT_EQ(world_->localRegionSnapshot, world_->scratchRegion);
    EXPECT_TRUE(services_.calls.empty());
}

TEST_F(GameStartTest, TheMissionItemOfTheLastDeliveredEventBecomesCurrent) {
    NewsTemplate* mission = AddNewsTemplate(800, 0);
    mission->flags = 0x08;
    NewsTemplate* hidden = AddNewsTemplate(801, 0);
    hidden->flags = 0x08;
    hidden->optionFlags = NewsTemplate::hiddenFlag;
    AddNewsTemplate(802, 0);  // not a mission template
    struct Item {
        std::uint32_t templateId, eventId, flags;
    };
    // Pushed to the front: the inbox reads from the last of these.
    const Item items[] = {{800, 7, 0}, {800, 8, 0}, {802, 7, 0}, {801, 7, 0}, {800, 7, NewsItem::removedFlag}};
    // From head to tail the inbox now holds a removed item, one with a hidden template, one
    // without the mission flag and one of event 8. Each fails a single test, so the search has to
    // reach the tail, the item pushed first.
    for (const Item& i : items) {
        NewsItem* item = NewRecord<NewsItem>();
        item->templateId = i.templateId;
        item->eventId = i.eventId;
        item->newsFlags = i.flags;
        world_->regionNews[2].PushFront(item);
    }
    region(2)->objectiveEventId = 7;
    sim().BeginPlay(0, 0);
    ASSERT_NE(TheInterface().currentMailItem, nullptr);
    EXPECT_EQ(TheInterface().currentMailItem, world_->regionNews[2].Tail());

    // Cleared first, so that a null afterwards means that the search with event 9 set nothing.
    TheInterface().currentMailItem = nullptr;
    region(2)->objectiveEventId = 9;  // nothing matches: left as it was
    sim().BeginPlay(0, 0);
    EXPECT_EQ(TheInterface().currentMailItem, nullptr);
}

// ---- The tip of the day ----

TEST_F(GameStartTest, TheTipIndexStepsAndWrapsWithinTheTable) {
    InterfaceTables& tables = world_->interfaceTables;
    // Entries 4 to 509 stay without text. That is why 3 is followed by 1 and not by 4, while 509
    // may still step to 510.
    for (int i : {1, 2, 3, 510, 511}) tables.tipsOfDay[i].texts[0] = StrDup("tip");
    struct Case {
        std::int32_t current, next;
    };
    // 511 is the highest index expected back, so it wraps to 1. INT_MAX is listed because adding
    // one to it would overflow.
    const Case cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 1}, {509, 510}, {510, 511}, {511, 1},
                          // Values the options file may hold that name no tip.
                          {512, 1}, {100000, 1}, {-7, 1}, {INT_MAX, 1}, {INT_MIN, 1}};
    for (const Case& c : cases) EXPECT_EQ(NextTipOfTheDay(c.current), c.next) << c.current;
    tables.Clear();
}

TEST_F(GameStartTest, TheTipIsShownOnlyWhenAskedOutsideTutorialsAndNetworkGames) {
    world_->interfaceTables.tipsOfDay[5].texts[0] = StrDup("tip");
    struct Case {
        bool option, tutorial, network, shown;
    };
    const Case cases[] = {
        {true, false, false, true}, {false, false, false, false}, {true, true, false, false}, {true, false, true, false}};
    for (const Case& c : cases) {
        services_.calls.clear();
        // Despite its name, the flag when set makes the tip appear: the one case that shows a tip
        // has it set.
        TheOptions().miscFlags = c.option ? std::uint32_t{Options::MiscFlag::bnotipshow} : 0u;
        // Tip 5 is the single entry with text. Starting from 4, a shown tip moves the stored index
        // to 5; otherwise the index must stay at 4.
        TheOptions().nexttipofday = 4;
        TheInterface().tutorialOpen = c.tutorial;
        services_.networkGame = c.network;
        sim().BeginPlay(0, 0);
        const bool shown = std::find(services_.calls.begin(), services_.calls.end(), "tip") != services_.calls.end();
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(TheOptions().nexttipofday, c.shown ? 5 : 4);
    }
    world_->interfaceTables.Clear();
}

// ---- The start record ----

TEST_F(GameStartTest, ApplyingTheStartRecordRestartsTheCalendarAndMovesTheDatesAhead) {
    GameStartRecord record;
    record.governmentType = 4;
    record.referenceDay = DayNumber(2020, 1, 1);
    world_->gameSetup.startymd.dayNumber = DayNumber(2020, 1, 1);
    world_->gameSetup.victoryymd.dayNumber = DayNumber(2025, 1, 1);
    // Two flags are set to show that Apply clears the start record flag and leaves the other as it
    // was.
    world_->gameSetup.ruleFlags = GameSetup::RuleFlag::gameStartRecord | GameSetup::RuleFlag::fogofwar;
    region(2)->termEndDate = DayNumber(2022, 1, 1);
    // One entry is enough to show that Apply empties the array.
    record.arrays[3].Push(5);

    // All dates move by the same 90 days: the calendar starts on 31 March 2020 (a leap year), the
    // term ends on 1 April 2022 and the victory date becomes 1 April 2025.
    record.Apply();
    EXPECT_EQ(region(2)->govtype, 4);
    EXPECT_EQ(world_->lobbyChoices[2].governmentType, 4);
    EXPECT_EQ(sim().currentDate, DayNumber(2020, 1, 1) + 90);
    EXPECT_EQ(region(2)->termEndDate, DayNumber(2022, 1, 1) + 90);
    EXPECT_EQ(sim().victoryDate, DayNumber(2025, 1, 1) + 90);
    EXPECT_EQ(record.offsetDays, 90u);
    EXPECT_EQ(world_->gameSetup.ruleFlags, GameSetup::RuleFlag::fogofwar);
    EXPECT_EQ(record.arrays[3].Count(), 0);
    record.StaticInit();
}

}  // namespace
}  // namespace vt
