// The news, e-mail and objective codes: the hex news pop-up placed above the click but never above
// the screen, a news item's template marks, an objective's state and importance bounded to their
// words, the mail and objective counts, the cabinet priority texts and the scenario's splash
// picture loaded only when its number changes.
#include <memory>

#include "display_harness.h"
#include "gui/word_list.h"
#include "screens/panel_display.h"
#include "sim/scenario_event.h"
#include "world/data_tables.h"
#include "world/localized_text.h"

namespace vt::test {
namespace {

// The codes this family gives a body; the whole game's table must hold each of them, once.
const std::int32_t kNewsCodes[] = {2154, 2180, 2198, 2290, 2291, 2463, 2545, 2549, 2550,
                                   2551, 2553, 2576, 2580, 2584, 2606, 2620, 2635, 2637, 2645};

// Context byte 1 = 13: the context item is the news pop-up's item.
constexpr std::int32_t kPopupItem = 13;

// Codes that speak of a news item are driven through ShowItem, those that take a plain number
// through ShowId. Events are added to the world's list and joined to an item by equal eventId
// values.
class NewsCodesTest : public DisplayHarness {
protected:
    void SetUp() override {
        DisplayHarness::SetUp();
        RegisterNewsCodes(Table());
        // These words are indexed by the state directly, whereas objtype below has a blank first
        // entry because its words start one place after the step number.
        SetLocalizedList("objstatus", {"Open", "Achieved", "Failed", "Dropped"});
        SetLocalizedList("objtype", {"", "Minor", "Useful", "Important", "Vital"});
        SetLocalizedList("cilevel", {"Quiet", "Watchful", "Busy", "Pressed", "Strained", "Overwhelmed"});
    }
    void TearDown() override {
        for (const char* list : {"objstatus", "objtype", "cilevel"}) SetLocalizedList(list, {});
        // The splash picture is shared between objects and is not owned by any one of them, so it
        // is released here; otherwise the next test could start with a picture already loaded.
        ReleaseSplashImage();
        DisplayHarness::TearDown();
    }
    // An object of the code speaking of the pop-up's item (none when `item` is null).
    OutputRecord ShowItem(std::int32_t code, NewsItem* item, std::int32_t udef = 0,
                          std::int32_t type = kHapTypeString) {
        // The item must be in the interface before the refresh, since context byte 1 makes the
        // code fetch it from there. obUdef stays free for a variant or a condition.
        TheInterface().popupItem = item;
        return RefreshNew({.type = type, .data = code, .udef = udef, .xc = {0, kPopupItem, 0, 0}});
    }
    // No context bytes are given, so the code takes obUdef as its id.
    OutputRecord ShowId(std::int32_t code, std::int32_t id, std::int32_t type = kHapTypeString) {
        return RefreshNew({.type = type, .data = code, .udef = id});
    }
    // An event's `choice` field holds the objective's state, and the `fired` bit sits apart in
    // eventFlags. Ids should differ within a test, because items find their event by id.
    ScenarioEvent& AddEvent(std::uint32_t id, std::int8_t status, std::uint32_t flags = 0) {
        ScenarioEvent* event = NewRecord<ScenarioEvent>();
        event->eventId = id;
        event->choice = status;
        event->eventFlags = flags;
        world().scenarioEvents.PushBack(ScenarioEventNode::MakeFor(event));
        return *event;
    }
};

TEST_F(NewsCodesTest, EveryCodeOfTheFamilyIsRegisteredOnce) {
    for (std::int32_t code : kNewsCodes) EXPECT_NE(Table().Find(code), nullptr) << code;
    EXPECT_TRUE(Table().Clashes().empty());
    DisplayCodeTable game;
    RegisterDisplayFamilies(game);
    EXPECT_TRUE(DisplayCodeTableIsSound(game, nullptr));
    // Both lookups must agree, so a code that another family had taken over in the full table
    // would show up here.
    for (std::int32_t code : kNewsCodes) EXPECT_EQ(game.Find(code), Table().Find(code)) << code;
}

TEST_F(NewsCodesTest, TheHexNewsPopupListsTheSelectedHexAndOpensAboveTheClickButNotAboveTheScreen) {
    world().simulation.selectedHex = HexCoord(4, 5);
    NewsTemplate* news = NewRecord<NewsTemplate>();
    news->id = 30;
    news->flags = NewsTemplate::newsFlag;
    world().newsTemplates[30] = news;
    // The hex goes into locations[1] and not into the first entry, so the item is found only if
    // the later locations are searched as well.
    auto addItem = [&](std::uint32_t minute, std::uint32_t location) {
        NewsItem* item = NewRecord<NewsItem>();
        item->Init();
        item->minute = minute;
        item->templateId = 30;
        // The locations flag is set together with the hex, marking the item as one that has places
        // to look up.
        item->newsFlags = NewsItem::newsItemFlag | NewsItem::locationsFlag;
        item->locations[1] = location;
        item->recipient = 1;
        world().regionNews[1].PushBack(item);
    };
    addItem(10, HexCoord(4, 5).Packed());
    addItem(11, HexCoord(4, 6).Packed());  // another hex: not listed
    addItem(12, HexCoord(4, 5).Packed());
    Options& options = TheOptions();
    for (std::int32_t& level : options.showlevels) level = 0;

    // The row layout fixes the sizes checked below: each row is 150 wide and 20 high, so two
    // listed items make a list 40 high.
    HapScreen rows;
    rows.root = CreateHapObject(kBoxType);
    rows.root->obRect = Rect{0, 0, 150, 20};
    auto* list = static_cast<OBLISTBOX*>(Add({.type = kHapTypeListBox, .data = 2154, .name = "LB1"}));
    list->rowScreen = &rows;
    struct Case {
        std::int32_t clickY, rootY;
    };
    // The root's bottom edge is put at the click, so its top is the click minus the height: 300 -
    // 40 = 260. For a click at 25 the result would be -15, which is held at 0.
    for (const Case& c : {Case{300, 300 - 40}, Case{25, 0}}) {
        Screen().position[0] = 70;
        Screen().position[1] = c.clickY;
        // The same list is refreshed for both clicks. The row count must still be 2 the second
        // time, so a refresh refills the list and does not append to it.
        Refresh(list);
        EXPECT_EQ(list->GetRowCount(), 2);
        EXPECT_EQ(TheInterface().mailCategoryRows, 2);
        EXPECT_EQ(TheInterface().newsLocation, HexCoord(4, 5).Packed());
        EXPECT_EQ(list->listFilter, 0x22fu);
        EXPECT_EQ(list->obRect.Width(), 150) << "the rows' width";
        const Rect& root = Screen().root->obRect;
        EXPECT_EQ(root.Height(), 40) << "the root ends below the list's two rows";
        EXPECT_EQ(root.x0, 70);
        EXPECT_EQ(root.y0, c.rootY) << c.clickY;
    }
    // The row layout's root was created in this test and is freed here; clearing the pointer keeps
    // `rows` from referring to a deleted object.
    delete rows.root;
    rows.root = nullptr;
}

TEST_F(NewsCodesTest, TheItemsTemplateGivesTheCategoryIconKindMarksAndBodyVariants) {
    NewsItem* item = MakeItem(40);
    NewsTemplate& t = *world().newsTemplates[40];
    t.category = 3;
    // The e-mail bit is left clear on purpose, so that code 2606, which tests bit 0 for this item,
    // starts out hidden and appears once the bit is added.
    t.flags = NewsTemplate::objectiveFlag | NewsTemplate::briefingFlag;
    StrSet(t.bodyFormats[1], "The second telling");
    StrSet(item->title, "Hold the line");

    const OutputRecord icon = ShowItem(2198, item, 0, kHapTypeBitmap);
    EXPECT_TRUE(icon.visible);
    EXPECT_EQ(icon.frame, 3);
    EXPECT_FALSE(ShowItem(2198, nullptr, 0, kHapTypeBitmap).visible);
    EXPECT_FALSE(ShowItem(2198, MakeItem(0), 0, kHapTypeBitmap).visible) << "an item without a template";

    // Code 2606: bit (context id) of the template's kind byte. An item from an interface field
    // leaves the id at 0 (bit 0, the e-mail bit); an item named by its word makes the id that
    // word, a bit far outside the byte, which never shows.
    EXPECT_FALSE(ShowItem(2606, item).visible) << "bit 0 clear";
    t.flags |= NewsTemplate::emailFlag;
    EXPECT_TRUE(ShowItem(2606, item).visible);
    EXPECT_FALSE(ShowItem(2606, nullptr).visible);
    const std::int32_t word = std::int32_t(InterfaceObjectWord(InterfaceHandleKind::kNewsItem, item));
    EXPECT_FALSE(RefreshNew({.data = 2606, .udef = word}).visible);

    // Here obUdef counts from the second variant: 0 reads bodyFormats[1] and 1 reads
    // bodyFormats[2]. In code 820 the same text is reached with 2.
    EXPECT_TRUE(ShowItem(2635, item, 0).visible) << "variant 2 has a text";
    EXPECT_FALSE(ShowItem(2635, item, 1).visible) << "variant 3 is empty";
    EXPECT_FALSE(ShowItem(2635, item, 2).visible);
    EXPECT_FALSE(ShowItem(2635, item, -1).visible);
    EXPECT_FALSE(ShowItem(2635, nullptr, 0).visible);

    for (std::int32_t code : {2637, 2645}) {
        EXPECT_TRUE(ShowItem(code, item).visible);
        EXPECT_FALSE(ShowItem(code, nullptr).visible);
    }
    EXPECT_EQ(ShowItem(2584, item).text, "Hold the line");
    const OutputRecord none = ShowItem(2584, nullptr);
    EXPECT_TRUE(none.hasText);
    EXPECT_EQ(none.text, "");
    item->FreeTexts();
}

TEST_F(NewsCodesTest, AnObjectivesStateIsBoundedToItsFourWords) {
    struct Case {
        std::int8_t status;
        const char* word;      // code 2550: clamped
        std::int32_t frame;    // code 2549: frame left at 9 outside 0..3
        const char* tip;
    };
    std::uint32_t id = 100;
    // The two codes treat a state outside 0..3 differently. 2550 clamps it, so 5 reads as 3,
    // "Dropped", and -1 as 0, "Open"; 2549 leaves its frame alone and gives no tooltip.
    for (const Case& c : {Case{0, "Open", 0, "Open"}, Case{2, "Failed", 2, "Failed"}, Case{3, "Dropped", 3, "Dropped"},
                          Case{5, "Dropped", 9, ""}, Case{-1, "Open", 9, ""}}) {
        // Each case gets an event with a new id, starting at 101, so an item cannot pick up the
        // state of an earlier case.
        AddEvent(++id, c.status);
        NewsItem* item = MakeItem(41);
        item->eventId = id;
        EXPECT_EQ(ShowItem(2550, item).text, c.word) << int(c.status);
        TheInterface().popupItem = item;
        HapObject* picture = Add({.type = kHapTypeBitmap, .data = 2549, .xc = {0, kPopupItem, 0, 0}});
        // 9 is no valid state frame, so finding it after the refresh proves that the code did not
        // write the frame. This is why the picture is built by hand and not through ShowItem.
        picture->bitmap.currframe = 9;
        const OutputRecord out = Refresh(picture);
        EXPECT_EQ(out.frame, c.frame) << int(c.status);
        EXPECT_EQ(out.toolTip, c.tip) << int(c.status);
    }
    // Without an item or its event: 2550 is emptied, 2549 shows state 0.
    NewsItem* orphan = MakeItem(41);
    orphan->eventId = 999;
    // The cast gives both list entries the same pointer type, which the loop needs to deduce its
    // type; a bare nullptr would not compile here.
    for (NewsItem* item : {orphan, static_cast<NewsItem*>(nullptr)}) {
        const OutputRecord word = ShowItem(2550, item);
        EXPECT_TRUE(word.hasText);
        EXPECT_EQ(word.text, "");
        const OutputRecord picture = ShowItem(2549, item, 0, kHapTypeBitmap);
        EXPECT_EQ(picture.frame, 0);
        // A new picture might stand at frame 0 anyway, so the tooltip is what shows that state 0
        // was really applied.
        EXPECT_EQ(picture.toolTip, "Open");
    }
}

TEST_F(NewsCodesTest, TheFiredMarkShowsByObUdefAndHidesWithoutAnEvent) {
    AddEvent(200, 0, 0);
    AddEvent(201, 1, ScenarioEvent::fired);
    NewsItem* waiting = MakeItem(42);
    waiting->eventId = 200;
    NewsItem* fired = MakeItem(42);
    fired->eventId = 201;
    NewsItem* orphan = MakeItem(42);
    // No event with id 202 is added, so this item points at nothing.
    orphan->eventId = 202;
    // obUdef chooses which half is shown: 0 shows the mark while the event has not fired, and a
    // non-zero value such as 5 shows it once it has.
    EXPECT_TRUE(ShowItem(2580, waiting, 0).visible);
    EXPECT_FALSE(ShowItem(2580, waiting, 1).visible);
    EXPECT_FALSE(ShowItem(2580, fired, 0).visible);
    EXPECT_TRUE(ShowItem(2580, fired, 5).visible);
    for (std::int32_t udef : {0, 1}) {
        EXPECT_FALSE(ShowItem(2580, orphan, udef).visible);
        EXPECT_FALSE(ShowItem(2580, nullptr, udef).visible);
    }
}

TEST_F(NewsCodesTest, ImportanceStepsByElevenAndTheOpenEndedStepHasNoWord) {
    struct Case {
        std::uint8_t priority;
        std::int32_t frame;  // left at 9 for the last step
        const char* word;
    };
    // The step is the priority divided by 11: 43 / 11 gives 3, the last one with a word, and 44 /
    // 11 gives 4. From there on the frame is left alone and the text is empty, unlike code 1083,
    // which holds such values at step 3.
    for (const Case& c : {Case{0, 0, "Minor"}, Case{10, 0, "Minor"}, Case{11, 1, "Useful"}, Case{43, 3, "Vital"},
                          Case{44, 9, ""}, Case{255, 9, ""}}) {
        NewsItem* item = MakeItem(43);
        item->priority = c.priority;
        TheInterface().popupItem = item;
        HapObject* picture = Add({.type = kHapTypeBitmap, .data = 2576, .xc = {0, kPopupItem, 0, 0}});
        picture->bitmap.currframe = 9;
        const OutputRecord out = Refresh(picture);
        EXPECT_EQ(out.frame, c.frame) << int(c.priority);
        EXPECT_EQ(out.toolTip, c.word) << int(c.priority);
        // The same code serves both kinds of object: a bitmap gets the frame and a tooltip, a
        // string gets the word as its text.
        EXPECT_EQ(ShowItem(2576, item).text, c.word) << int(c.priority);
    }
    const OutputRecord none = ShowItem(2576, nullptr);
    EXPECT_TRUE(none.hasText);
    EXPECT_EQ(none.text, "");
}

TEST_F(NewsCodesTest, MailAndObjectiveCountsByCategoryAndBand) {
    InterfaceState& ui = TheInterface();
    // Only the first and the last category get mail, so the checks at 8 and -1 fall just outside
    // the filled ends.
    ui.mailCounts[0] = 2;
    ui.mailCounts[7] = 1;
    ui.flaggedMailCount = 6;
    // The bands hold 10, 11 and so on, while the total is 6, so the number shown tells which of
    // them was read.
    for (std::int32_t band = 0; band < InterfaceState::kFlaggedMailBands; ++band) ui.flaggedMailBands[band] = 10 + band;

    struct Visible {
        std::int32_t id;
        bool visible;
    };
    for (const Visible& v : {Visible{0, true}, Visible{3, false}, Visible{7, true}, Visible{8, false}, Visible{-1, false}})
        EXPECT_EQ(ShowId(2463, v.id).visible, v.visible) << v.id;

    struct Count {
        std::int32_t id, shown;
    };
    // Id 0 gives the total and not band 0. Other ids name a band and are clamped to the table: 9
    // reads the last band, 14, and -3 the first, 10.
    for (const Count& c : {Count{0, 6}, Count{1, 11}, Count{4, 14}, Count{9, 14}, Count{-3, 10}})
        EXPECT_EQ(ShowId(2545, c.id).intValue, c.shown) << c.id;

    EXPECT_TRUE(ShowId(2553, 0).visible);
    // The paging buttons need a second objective; other objects of the code always show.
    for (std::int32_t flagged : {1, 2}) {
        ui.flaggedMailCount = flagged;
        // Ids 0 and 1 are the two paging buttons; with one flagged objective there is nothing to
        // page to.
        for (std::int32_t udef : {0, 1}) EXPECT_EQ(ShowId(2551, udef).visible, flagged > 1) << udef;
        for (std::int32_t udef : {2, 5}) EXPECT_TRUE(ShowId(2551, udef).visible) << udef;
    }
    ui.flaggedMailCount = 0;
    EXPECT_FALSE(ShowId(2553, 0).visible);
}

TEST_F(NewsCodesTest, CabinetPriorityTextsByTheRecordOfTheContextIdModuloAHundred) {
    StrSet(world().cabinetPriorities[0][31].texts[0], "Secure the harbours");
    StrSet(world().cabinetPriorities[0][31].texts[1], "Keep the fleet at home and the sea lanes open.");
    // A group holds 32 records, so entry 2 of group 1 is record 32 + 2 = 34, which id 234 reaches
    // through 234 % 100.
    StrSet(world().cabinetPriorities[1][2].texts[0], "Balance the books");  // record 34
    EXPECT_EQ(ShowId(2180, 0).text, "Quiet");
    EXPECT_EQ(ShowId(2290, 131).text, "Secure the harbours");
    EXPECT_EQ(ShowId(2290, 31).text, "Secure the harbours");
    EXPECT_EQ(ShowId(2290, 234).text, "Balance the books") << "records run on past the first group";
    // In C++ the remainder keeps the sign, so -69 % 100 is -69 and no record is read; wrapping it
    // upwards would give 31 and show the harbour text. Id 5 names a valid record whose text is
    // empty.
    for (std::int32_t id : {-69, -1, 5}) {
        const OutputRecord out = ShowId(2290, id);
        EXPECT_TRUE(out.hasText) << id;
        EXPECT_EQ(out.text, "") << id;
    }
    auto* words = static_cast<OBWORDLIST*>(Add({.type = kHapTypeWordList, .data = 2291, .udef = 131}));
    Refresh(words);
    EXPECT_STREQ(words->Text(), "Keep the fleet at home and the sea lanes open.");
    // The object still holds the long text from record 31. A negative id must clear it, and must
    // not be read as 31 with its sign dropped.
    words->obUdef = -31;
    Refresh(words);
    EXPECT_STREQ(words->Text() ? words->Text() : "", "");
}

TEST_F(NewsCodesTest, TheSplashPictureIsLoadedOnlyWhenItsNumberChanges) {
    // The rectangle 1, 2, 3, 4 serves as a fingerprint: it survives a refresh that keeps the
    // picture and is overwritten by one that loads.
    auto Marked = [](const Rect& r) { return r.x0 == 1 && r.y0 == 2 && r.x1 == 3 && r.y1 == 4; };
    auto* picture = static_cast<OBDDBITMAP*>(Add({.type = kHapTypeBitmap, .data = 2620}));
    world().gameSetup.mapsplash = 0;
    EXPECT_FALSE(Refresh(picture).visible);
    EXPECT_FALSE(ShowsSplashImage(picture)) << "nothing loaded while the scenario names none";

    world().gameSetup.mapsplash = 2;
    EXPECT_TRUE(Refresh(picture).visible);
    EXPECT_TRUE(ShowsSplashImage(picture));
    EXPECT_EQ(CurrentSplashNumber(), 2);
    // A later refresh with the same number leaves the picture as it is (a load would set its
    // rectangle again).
    picture->sourceRects[0] = Rect{1, 2, 3, 4};
    Refresh(picture);
    EXPECT_TRUE(Marked(picture->sourceRects[0]));
    // Another number, or the shared picture released, loads again.
    world().gameSetup.mapsplash = 3;
    Refresh(picture);
    EXPECT_EQ(CurrentSplashNumber(), 3);
    EXPECT_FALSE(Marked(picture->sourceRects[0]));
    picture->sourceRects[0] = Rect{1, 2, 3, 4};
    // The number stays at 3 while the shared picture is gone, so comparing numbers alone would
    // leave the object without an image.
    ReleaseSplashImage();
    Refresh(picture);
    EXPECT_EQ(CurrentSplashNumber(), 3);
    EXPECT_FALSE(Marked(picture->sourceRects[0]));
    // A second picture object of the same number is bound as well.
    auto* other = static_cast<OBDDBITMAP*>(Add({.type = kHapTypeBitmap, .data = 2620}));
    // The number has not changed, but this object has never been given the picture. The check must
    // therefore look at the object too, not just at the number last loaded.
    Refresh(other);
    EXPECT_TRUE(ShowsSplashImage(other));
}

}  // namespace
}  // namespace vt::test
