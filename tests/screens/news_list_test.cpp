// The news and e-mail list and the objective list: which inbox items each filter word lists and
// counts, in which order, with which layout, and rows that name an item no longer in the inbox.
#include <gtest/gtest.h>

#include <vector>

#include "news_inbox_fixture.h"

namespace vt::test {
namespace {

constexpr std::uint32_t kEmail = NewsItem::emailFlag;
constexpr std::uint32_t kNews = NewsItem::newsItemFlag;

class NewsListTest : public NewsInboxTest {
protected:
    void SetUp() override {
        NewsInboxTest::SetUp();
        Template(10, NewsTemplate::emailFlag, 3);
        Template(11, NewsTemplate::newsFlag, 5);
        R(2).regionType = kRegionHuman;
    }
    std::vector<std::int64_t> Fill(std::uint32_t filter, std::uint32_t mode = 0) {
        list_.listFilter = filter;
        list_.listMode = mode;
        TheInterface().FillNewsList(&list_);
        return ListedMinutes();
    }
};

TEST_F(NewsListTest, TheFilterWordChoosesTheClassesListedAndCounted) {
    TheOptions().showlevels[0] = 20;  // news
    TheOptions().showlevels[1] = 30;  // e-mail
    Item(1, 10, kEmail, 29, 2);       // below the e-mail level: never listed
    Item(2, 10, kEmail, 30, 2);       // about a human-led region
    Item(3, 10, kEmail, 40, 3);       // about a computer-led region
    Item(4, 10, kEmail, 40, 0);       // no subject region
    Item(5, 10, kEmail, 40, 1);       // about the context region (1), led by the computer
    Item(6, 11, kNews, 20);
    Item(7, 11, kNews, 19);           // below the news level
    Item(8, 11, 0, 90);               // neither e-mail nor news: no class
    Item(9, 11, kNews | NewsItem::removedFlag, 90);
    struct Case {
        std::uint32_t filter;
        std::vector<std::int64_t> listed;
    } cases[] = {
        {0, {2, 3, 4, 5, 6}},
        {0x20, {6}},
        {0x0F, {2, 3, 4, 5}},
        {0x01, {2}},
        {0x02, {3, 5}},
        {0x04, {4}},
        {0x08, {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(Fill(c.filter), c.listed);
        EXPECT_EQ(Counts()[0], c.listed.size());
    }
}

TEST_F(NewsListTest, ContextCategoryAndLocationFiltersNarrowTheList) {
    NewsItem* located = Item(1, 11, kNews);
    located->newsFlags |= NewsItem::locationsFlag;
    located->locations[2] = 0x00050004;
    NewsItem* aboutContext = Item(2, 11, kNews);
    aboutContext->params[0] = 1;
    world_->newsTemplates[11]->paramKinds[0] = 1;  // a region parameter
    Item(3, 10, kEmail, 50, 3);
    world_->newsTemplates[10]->optionFlags |= NewsTemplate::hiddenFlag;  // the player hid it
    Item(4, 12, kEmail, 50, 3);
    Template(12, NewsTemplate::emailFlag, 9);
    InterfaceState& ui = TheInterface();
    ui.newsLocation = 0x00050004;
    ui.newsCategory = 9;
    EXPECT_EQ(Fill(0x10), (std::vector<std::int64_t>{2}));
    EXPECT_EQ(Fill(0x220), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(Fill(0x10F), (std::vector<std::int64_t>{4}));
    EXPECT_EQ(Fill(0x100), (std::vector<std::int64_t>{}));  // the category filter alone admits no class
}

TEST_F(NewsListTest, TheModeWordAndTheOptionOrderTheRows) {
    StrSet(Item(500, 11, kNews)->title, "Beta");
    Item(700, 11, kNews);  // no title: sorts as "--"
    StrSet(Item(600, 11, kNews)->title, "Alpha");
    EXPECT_EQ(Fill(0, 0), (std::vector<std::int64_t>{500, 700, 600}));
    EXPECT_EQ(Fill(0, 1), (std::vector<std::int64_t>{700, 600, 500}));
    EXPECT_EQ(Fill(0, 2), (std::vector<std::int64_t>{700, 600, 500}));
    TheOptions().interfaceFlags |= Options::InterfaceFlag::bnewsatbottom;
    EXPECT_EQ(Fill(0, 0), (std::vector<std::int64_t>{600, 700, 500}));
}

TEST_F(NewsListTest, TheSelectionIsKeptAcrossFillsAndARowOfADeletedItemNamesNone) {
    Item(1, 11, kNews);
    NewsItem* second = Item(2, 11, kNews);
    Item(3, 11, kNews);
    Fill(0);
    list_.SelectRowById(std::int32_t(NewsItemWord(second)), false, false, false);
    Fill(0);
    ASSERT_NE(list_.selectedRow, nullptr);
    EXPECT_EQ(ResolveNewsItemWord(std::uint32_t(list_.selectedRow->obUdef)), second);

    TheInterface().DeleteMailItem(second);
    EXPECT_EQ(ListedMinutes(), (std::vector<std::int64_t>{1, -1, 3}));  // the old rows until the next fill
    Fill(0);
    EXPECT_EQ(ListedMinutes(), (std::vector<std::int64_t>{1, 3}));
    EXPECT_EQ(list_.selectedRow, nullptr);
}

class ObjectiveListTest : public NewsInboxTest {
protected:
    void SetUp() override {
        NewsInboxTest::SetUp();
        list_.headerScreen = &headerLayout_;
        Template(20, NewsTemplate::objectiveFlag | NewsTemplate::emailFlag);
        Template(21, NewsTemplate::briefingFlag | NewsTemplate::newsFlag);
        Event(100, 0);
        Event(101, 1, -1);
        Event(102, 2);
        objective0_ = Item(1, 20, kEmail);
        objective0_->eventId = 100;
        Item(2, 20, kEmail)->eventId = 101;
        Item(3, 20, kEmail)->eventId = 102;
        Item(4, 20, kEmail)->eventId = 999;  // no such event
        briefing_ = Item(5, 21, kNews);
        briefing_->eventId = 100;
    }
    std::vector<std::int64_t> Fill(std::uint32_t filter) {
        list_.listFilter = filter;
        TheInterface().FillObjectiveList(&list_);
        return ListedMinutes();
    }
    NewsItem* objective0_ = nullptr;
    NewsItem* briefing_ = nullptr;
};

TEST_F(ObjectiveListTest, KindsAndEventStatusesChooseTheItems) {
    struct Case {
        std::uint32_t filter;
        std::vector<std::int64_t> listed;
    } cases[] = {
        {0, {}},
        {0x1020, {1, 2, 3, 4}},
        {0x1021, {1, 4}},
        {0x1006, {2, 3}},
        {0x1010, {2}},  // the event about the player, whose region is the context region
        {0x2020, {5}},
        {0x3001, {1, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(Fill(c.filter), c.listed);
        EXPECT_EQ(Counts()[0], c.listed.size());
    }
}

TEST_F(ObjectiveListTest, TheCurrentBriefingHasTheRowLayoutAndTheOthersTheHeaderLayout) {
    TheInterface().currentBriefingItem = briefing_;
    ASSERT_EQ(Fill(0x3020), (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
    std::vector<const HapScreen*> layouts;
    for (HapObject* r = list_.FirstRow(); r; r = r->next) layouts.push_back(r->owner);
    EXPECT_EQ(layouts, (std::vector<const HapScreen*>{&headerLayout_, &headerLayout_, &headerLayout_, &headerLayout_,
                                                      &rowLayout_}));
    list_.headerScreen = nullptr;  // the items without a layout get no row
    EXPECT_EQ(Fill(0x3020), (std::vector<std::int64_t>{5}));
    EXPECT_EQ(Counts()[0], 5u);
}

}  // namespace
}  // namespace vt::test
