// The codes of one news or e-mail item: which buttons apply to the item by its flags and sender,
// the sender line with its reporter looked up in the person table, the recipient lists, the
// answers and their captions bounded to the template's four, the importance steps and the
// category icon bounded to the eight mail categories.
#include "display_harness.h"
#include "gui/word_list.h"
#include "regions/slot_set.h"
#include "screens/research_status.h"
#include "sim/transport.h"
#include "world/localized_text.h"
#include "world/person.h"

namespace vt::test {
namespace {

// The codes this family gives a body; the whole game's table must hold each of them, once.
const std::int32_t kMailItemCodes[] = {820,  880,  999,  1001, 1002, 1004, 1005, 1006, 1007,
                                       1008, 1009, 1011, 1012, 1013, 1014, 1063, 1064, 1066,
                                       1083, 1092, 1118, 1139, 1189, 1198, 1207, 1208};

// Context byte 1 = 13: the news pop-up's item; context byte 0 = 13: the region of its sender.
constexpr std::int32_t kPopupItem = 13;
constexpr std::int32_t kSenderRegion = 13;

// Each test drives the code bodies through a fresh or reused display object and reads back what a
// refresh did to it. SetUp fills the word lists sparsely, so a lookup at a wrong index mostly
// gives an empty string instead of a plausible word.
class MailItemCodesTest : public DisplayHarness {
protected:
    void SetUp() override {
        DisplayHarness::SetUp();
        RegisterMailItemCodes(Table());
        // Seats count from 1 while this list counts from 0: the reporter's seat 4 below reads
        // entry 3, "Treasury".
        SetLocalizedList("departments", {"Land", "Production", "Research", "Treasury", "State", "Operations",
                                         "Defence", "Units", "Missiles"});
        // Entry 10 is the word placed after the department in the sender line, entry 16 the one
        // shown for an unsent e-mail. The other entries stay empty.
        std::vector<std::string> local(40);
        local[10] = "minister";
        local[16] = "Everyone";
        SetLocalizedList("localwords", local);
        // The shared captions are indexed by the template's action kind itself. The list ends at
        // 59, so that the kind 70 used further down falls past its end.
        std::vector<std::string> answers(60);
        answers[12] = "Accept";
        answers[55] = "Warm relations";
        answers[56] = "Cool relations";
        SetLocalizedList("emailresponses", answers);
        // Entry 0 is blank because the word of an importance step is one place further on than its
        // icon frame: frame 0 goes with "Routine", frame 3 with "Critical".
        SetLocalizedList("ordimportance", {"", "Routine", "Notable", "Urgent", "Critical"});
        SetLocalizedList("omncat", {"All", "Home", "Economy", "Research", "Diplomacy", "Military", "World", "Other"});
        // Person 7 is the reporter whose name the sender line has to find. An index of 0 stands
        // for nobody, so the record used must be a later one.
        Person& person = world().persons[7];
        StrSet(person.firstName, "Ada");
        StrSet(person.lastName, "Morrow");
    }
    // The word lists are set through a free function and not through the fixture, so they are
    // emptied here to keep one test's words out of the next.
    void TearDown() override {
        for (const char* list : {"departments", "localwords", "emailresponses", "ordimportance", "omncat"})
            SetLocalizedList(list, {});
        DisplayHarness::TearDown();
    }
    // The item reaches the code through the interface's popupItem field, which must be set before
    // the refresh; null means that no item is open. The field keeps its value after the call.
    // `udef` carries the parameter, answer or variant index, and `type` decides whether a code
    // fills a text or a picture.
    OutputRecord Show(std::int32_t code, NewsItem* item, std::int32_t udef = 0, std::int32_t type = kHapTypeString) {
        TheInterface().popupItem = item;
        return RefreshNew({.type = type, .data = code, .udef = udef, .xc = {kSenderRegion, kPopupItem, 0, 0}});
    }
    // The template pointer is dereferenced unchecked, so this is for items made with a template id
    // such as 30, not for those made with id 0, which have no template.
    NewsTemplate& TemplateOf(NewsItem* item) { return *world().newsTemplates[item->templateId]; }
};

TEST_F(MailItemCodesTest, EveryCodeOfTheFamilyIsRegisteredOnce) {
    for (std::int32_t code : kMailItemCodes) EXPECT_NE(Table().Find(code), nullptr) << code;
    EXPECT_TRUE(Table().Clashes().empty());
    DisplayCodeTable game;
    RegisterDisplayFamilies(game);
    EXPECT_TRUE(DisplayCodeTableIsSound(game, nullptr));
    // Equal results from both tables show that registering all families together leaves each code
    // with the body this family gave it.
    for (std::int32_t code : kMailItemCodes) EXPECT_EQ(game.Find(code), Table().Find(code)) << code;
}

TEST_F(MailItemCodesTest, ButtonsShowByTheItemsReadFlagSenderAndTemplate) {
    // Slot 1 is the player's own region and slot 2 a foreign one. The two items differ in sender,
    // read flag and template at once, so each code below can be told apart by which of them it
    // shows for.
    NewsItem* fromLocalUnread = MakeItem(30, 1);
    NewsItem* fromOtherRead = MakeItem(0, 2);
    fromOtherRead->newsFlags = NewsItem::readFlag;
    fromLocalUnread->locations[0] = HexCoord(3, 4).Packed();
    // This assignment replaces the whole flag word, so the read flag is clear and the item counts
    // as unread.
    fromLocalUnread->newsFlags = NewsItem::locationsFlag;
    struct Case {
        std::int32_t code;
        bool localUnread, otherRead, none;
    };
    // 1004 is the one code here that shows for the read foreign item. 1208 and 1009 stay hidden
    // for both items, and without an item none of the codes shows.
    for (const Case& c : {Case{999, true, false, false}, Case{1013, true, false, false},
                          Case{1001, true, false, false}, Case{1004, false, true, false},
                          Case{1066, true, false, false}, Case{1198, true, false, false},
                          Case{1207, true, false, false}, Case{1208, false, false, false},
                          Case{1009, false, false, false}}) {
        EXPECT_EQ(Show(c.code, fromLocalUnread).visible, c.localUnread) << c.code;
        EXPECT_EQ(Show(c.code, fromOtherRead).visible, c.otherRead) << c.code;
        EXPECT_EQ(Show(c.code, nullptr).visible, c.none) << c.code;
    }

    // 1002: unread items; state bit 6 tells that nobody is addressed yet.
    OutputRecord out = Show(1002, fromLocalUnread);
    EXPECT_TRUE(out.visible);
    EXPECT_TRUE(out.stateBit6);
    // Recipients are a bit set of region slots, so bit 2 of word 0 addresses slot 2. One addressed
    // region is enough to clear the state bit.
    fromLocalUnread->recipients[0] = 1u << 2;
    EXPECT_FALSE(Show(1002, fromLocalUnread).stateBit6);
    EXPECT_FALSE(Show(1002, fromOtherRead).visible);

    // 880: the first (obUdef 0) or second region parameter must be a slot above 0.
    NewsTemplate& t = TemplateOf(fromLocalUnread);
    // The kinds say how the two parameters are to be read. With both marked as region slots,
    // obUdef 0 picks params[0] and obUdef 1 picks params[1], which still names no region at the
    // second check.
    t.paramKinds[0] = t.paramKinds[1] = 1;  // region slots
    fromLocalUnread->params[0] = 3;
    EXPECT_TRUE(Show(880, fromLocalUnread, 0).visible);
    EXPECT_FALSE(Show(880, fromLocalUnread, 1).visible) << "one region parameter only";
    fromLocalUnread->params[1] = 2;
    EXPECT_TRUE(Show(880, fromLocalUnread, 1).visible);
    fromLocalUnread->params[1] = 300;
    EXPECT_FALSE(Show(880, fromLocalUnread, 1).visible) << "no slot";
    fromLocalUnread->params[1] = 0;
    EXPECT_FALSE(Show(880, nullptr, 0).visible);

    // 1064: the keep mark; 1063 and 1189: the template's hide and pause switches.
    fromLocalUnread->newsFlags |= NewsItem::keepFlag;
    // The keep mark appears as the selected state, so visibility alone would not tell a kept item
    // from another.
    EXPECT_TRUE(Show(1064, fromLocalUnread).selected);
    EXPECT_FALSE(Show(1064, fromOtherRead).selected);
    t.optionFlags = NewsTemplate::hiddenFlag;
    out = Show(1063, fromLocalUnread);
    EXPECT_TRUE(out.visible);
    EXPECT_TRUE(out.selected);
    t.optionFlags = NewsTemplate::keepHiddenItemsFlag;
    EXPECT_FALSE(Show(1063, fromLocalUnread).visible);
    EXPECT_FALSE(Show(1063, fromOtherRead).visible) << "no template";
    // The two low option bits work as an exclusive or: 1 or 2 alone selects the object, while 0
    // and 3 leave it unselected.
    for (std::uint32_t flags : {0u, 1u, 2u, 3u}) {
        t.optionFlags = flags;
        EXPECT_EQ(Show(1189, fromLocalUnread).selected, flags == 1u || flags == 2u) << flags;
    }
    EXPECT_FALSE(Show(1189, fromOtherRead).visible);
}

TEST_F(MailItemCodesTest, TheSenderLineNamesTheReporterOrTheSendingRegion) {
    NewsItem* report = MakeItem(30, 1);
    report->reporterPerson = 7;
    report->reporterSeat = 4;
    EXPECT_EQ(Show(1005, report).text, "Ada Morrow (Treasury minister)");
    // The departments list does have nine words, yet seat 9 gets no title: the seat is bounded on
    // its own and not by the length of the list. The name then stands without brackets.
    report->reporterSeat = 9;
    EXPECT_EQ(Show(1005, report).text, "Ada Morrow") << "a seat that names no department";
    // A person index from another machine outside the table names nobody.
    for (std::uint16_t person : {std::uint16_t(0), std::uint16_t(kPersonCount), std::uint16_t(0xffff)}) {
        report->reporterPerson = person;
        EXPECT_EQ(Show(1005, report).text, "") << person;
    }

    NewsItem* letter = MakeItem(0, 2);
    Region& other = *world().RegionAtSlot(2);
    StrSet(other.regionname, "Maren");
    // The expected line is put together from the region's own name functions, so the test checks
    // the form "name (leader)" and not how a region words its names.
    const std::string expected = std::string(other.GetDisplayName(0)) + " (" + other.GetLeaderName() + ")";
    EXPECT_EQ(Show(1005, letter).text, expected);
    letter->sender = 0;
    EXPECT_EQ(Show(1005, letter).text, std::string(world().regionsBySlot[0]->GetDisplayName(0)))
        << "slot 0 has no leader";
    const OutputRecord none = Show(1005, nullptr);
    // hasText with an empty string means the code wrote an empty text. Without that write, an
    // object reused for another item would keep the old sender.
    EXPECT_TRUE(none.hasText);
    EXPECT_EQ(none.text, "");
}

TEST_F(MailItemCodesTest, RecipientListsAndTexts) {
    NewsItem* draft = MakeItem(0, 1);
    // The two sets differ on purpose, slots 2 and 3 against slot 3 alone, so that mixing up the
    // recipients and the copies would change the text.
    SlotSet to{};
    to.Add(2);
    to.Add(3);
    SlotSet copies{};
    copies.Add(3);
    for (int i = 0; i < 8; ++i) {
        draft->recipients[i] = to.words[i];
        draft->recipients2[i] = copies.words[i];
    }
    const std::string toNames = FormatRegionNameList(to), copyNames = FormatRegionNameList(copies);
    // The recipients are already filled in here, so "Everyone" comes from the item being unread
    // and sent by the player's own region, not from an empty set.
    EXPECT_EQ(Show(1006, draft).text, "Everyone") << "an unsent e-mail of the player";
    EXPECT_EQ(Show(1007, draft).text, "");
    draft->newsFlags = NewsItem::readFlag;
    EXPECT_EQ(Show(1006, draft).text, toNames);
    EXPECT_EQ(Show(1007, draft).text, copyNames);
    // The item is unread again but now comes from slot 2, and the real names appear. Both
    // conditions, own sender and unread, are therefore needed for the "Everyone" wording.
    draft->newsFlags = 0;
    draft->sender = 2;
    EXPECT_EQ(Show(1006, draft).text, toNames);
    EXPECT_EQ(Show(1007, draft).text, copyNames);
    for (std::int32_t code : {1006, 1007, 1008}) {
        const OutputRecord none = Show(code, nullptr);
        EXPECT_TRUE(none.hasText) << code;
        EXPECT_EQ(none.text, "") << code;
    }
    StrSet(draft->title, "Harbour rights");
    EXPECT_EQ(Show(1008, draft).text, "Harbour rights");
}

TEST_F(MailItemCodesTest, PictureTextsGoIntoTheWordListAndMarkTheTooltipItem) {
    NewsItem* item = MakeItem(30, 2);
    StrSet(item->bodyText, "The body");
    // Variants are counted from 1 in obUdef here: the object's 2 selects bodyFormats[1].
    StrSet(TemplateOf(item).bodyFormats[1], "Second variant");
    // This object is kept in a variable because its text is read from the word list itself and
    // because one object has to go through several refreshes.
    auto* words = static_cast<OBWORDLIST*>(Add({.type = kHapTypeWordList, .data = 820, .udef = 2,
                                                .xc = {0, kPopupItem, 0, 0}}));
    TheInterface().popupItem = item;
    OutputRecord out = Refresh(words);
    EXPECT_STREQ(words->Text(), "Second variant");
    EXPECT_EQ(TheInterface().tooltipNewsItem, item);
    EXPECT_TRUE(out.stateBit3) << "unread";
    TheInterface().popupItem = nullptr;
    Refresh(words);
    // A cleared word list may hold either no text pointer or an empty string; both are accepted.
    EXPECT_STREQ(words->Text() ? words->Text() : "", "");

    // The mark left by code 820 is removed first, so that finding it set again at the end proves
    // 1011 sets it too.
    TheInterface().tooltipNewsItem = nullptr;
    words->obData = 1011;
    // The object is hidden before the refresh, so its being visible afterwards shows that 1011
    // actively clears the hidden state.
    words->obState |= ObState::OBS_HIDDEN;
    out = Refresh(words);
    EXPECT_TRUE(out.visible) << "1011 always shows";
    EXPECT_TRUE(out.stateBit3) << "no item counts as unread";
    TheInterface().popupItem = item;
    item->newsFlags = NewsItem::readFlag;
    out = Refresh(words);
    EXPECT_STREQ(words->Text(), "The body");
    EXPECT_EQ(TheInterface().tooltipNewsItem, item);
    EXPECT_FALSE(out.stateBit3);
}

TEST_F(MailItemCodesTest, AnswersAndCaptionsComeFromTheTemplatesFourAnswers) {
    NewsItem* item = MakeItem(30, 2);
    NewsTemplate& t = TemplateOf(item);
    // Only answer 0 also gets a label of its own, which makes it the case where 1139 and 1012 must
    // give different captions.
    t.actionKinds[0] = 12;
    t.actionKinds[1] = 55;
    t.actionKinds[2] = 56;
    t.actionKinds[3] = 70;  // no shared caption
    StrSet(t.labels[0], "Sign it");

    // 55 and 56 hide only for an item about the player's own region.
    item->params[0] = 2;
    for (std::int32_t answer : {0, 1, 2, 3}) EXPECT_TRUE(Show(1118, item, answer).visible) << answer;
    // Slot 1 is the local region, so answers 1 and 2, of kinds 55 and 56, disappear while answer 0
    // stays.
    item->params[0] = 1;
    EXPECT_TRUE(Show(1118, item, 0).visible);
    EXPECT_FALSE(Show(1118, item, 1).visible);
    EXPECT_FALSE(Show(1118, item, 2).visible);
    for (std::int32_t index : {-1, 4, 1000}) EXPECT_FALSE(Show(1118, item, index).visible) << index;
    // The item remains answered from here on. That hides 1118, but 1139 and 1012 still give their
    // captions below.
    item->newsFlags = NewsItem::answeredFlag;
    EXPECT_FALSE(Show(1118, item, 0).visible) << "answered already";
    EXPECT_FALSE(Show(1118, MakeItem(0, 2), 0).visible) << "no template";
    EXPECT_FALSE(Show(1118, nullptr, 0).visible);

    // 1139 prefers the template's own caption; 1012 always gives the shared word.
    OutputRecord out = Show(1139, item, 0);
    EXPECT_EQ(out.text, "Sign it");
    EXPECT_EQ(out.toolTip, "Sign it");
    out = Show(1139, item, 1);
    EXPECT_EQ(out.text, "Warm relations");
    EXPECT_EQ(out.toolTip, "Warm relations");
    EXPECT_EQ(Show(1139, item, 3).text, "") << "a code past the shared words";
    EXPECT_FALSE(Show(1139, item, 4).visible);
    EXPECT_EQ(Show(1012, item, 0).text, "Accept");
    EXPECT_EQ(Show(1012, item, 3).text, "");
    EXPECT_EQ(Show(1012, item, -2).text, "");
    // Kind 0 marks an unused answer. 1139 hides it although the label "Sign it" is still stored,
    // so the kind is decisive and not the label.
    t.actionKinds[0] = 0;
    EXPECT_FALSE(Show(1139, item, 0).visible);
    EXPECT_EQ(Show(1012, item, 0).text, "");
}

TEST_F(MailItemCodesTest, PriorityStepsAndTheCategoryIcon) {
    NewsItem* item = MakeItem(30, 2);
    struct Case {
        std::uint8_t priority;
        std::int32_t frame;
        const char* word;
    };
    // The step is the priority divided by 11 and capped at 3: 21 / 11 gives 1, 22 / 11 gives 2,
    // and 255 / 11 gives 23, which is cut to 3. The pairs sit on both sides of each boundary.
    for (const Case& c : {Case{0, 0, "Routine"}, Case{10, 0, "Routine"}, Case{11, 1, "Notable"},
                          Case{21, 1, "Notable"}, Case{22, 2, "Urgent"}, Case{32, 2, "Urgent"},
                          Case{33, 3, "Critical"}, Case{255, 3, "Critical"}}) {
        item->priority = c.priority;
        const OutputRecord icon = Show(1083, item, 0, kHapTypeBitmap);
        EXPECT_EQ(icon.frame, c.frame) << int(c.priority);
        EXPECT_EQ(icon.toolTip, c.word) << int(c.priority);
        EXPECT_EQ(Show(1092, item).text, c.word) << int(c.priority);
    }
    EXPECT_FALSE(Show(1083, nullptr, 0, kHapTypeBitmap).visible);
    EXPECT_FALSE(Show(1092, nullptr).visible);

    NewsTemplate& t = TemplateOf(item);
    t.category = 4;
    OutputRecord icon = Show(1014, item, 0, kHapTypeBitmap);
    EXPECT_TRUE(icon.visible);
    EXPECT_EQ(icon.frame, 4);
    EXPECT_EQ(icon.toolTip, "Diplomacy");
    // 0 counts as no category although the list has a word for it, 8 is the first value past the
    // eight words, and 200 lies far outside.
    for (std::uint8_t category : {std::uint8_t(0), std::uint8_t(8), std::uint8_t(200)}) {
        t.category = category;
        EXPECT_FALSE(Show(1014, item, 0, kHapTypeBitmap).visible) << int(category);
    }
    EXPECT_FALSE(Show(1014, nullptr, 0, kHapTypeBitmap).visible);
}

}  // namespace
}  // namespace vt::test
