// Word lists: how a text is cut into rows (spaces, line breaks, over-long words), the caret marker
// while editing, the scroll position across a new text, the style the lines are measured in,
// input, copies and layout records.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/scroller.h"
#include "gui/slider.h"
#include "gui/text.h"
#include "gui/word_list.h"
#include "gui_fixture.h"

namespace vt::test {
namespace {

// The test font's glyphs are 6 pixels wide; the scroll bar takes 12 of the list's width.
constexpr std::int32_t kGlyphW = 6;
constexpr std::int32_t kScrollerW = 12;

using Rows = std::vector<std::string>;

class WordListTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        TheApplication().window = &window_;
        UseTestFont(1);
        StyleAt(24).font = 1;
    }
    void TearDown() override {
        list_.reset();
        TheApplication().window = nullptr;
        GuiTest::TearDown();
    }
    // A word list whose lines may be maxW pixels wide, with its parts, owned by screen_.
    OBWORDLIST& MakeList(std::int32_t maxW, std::int32_t height = 60) {
        list_ = std::make_unique<OBWORDLIST>();
        StrSet(list_->obName, "WORDS");
        list_->obRect = Rect{0, 0, maxW + kScrollerW, height};
        list_->owner = &screen_;
        list_->Build(maxW + kScrollerW, height);
        return *list_;
    }
    // The rows as "text@value", in order; ids are checked to run 1, 2, ...
    std::vector<std::string> RowTexts() {
        std::vector<std::string> rows;
        std::int32_t id = 1;
        for (HapObject* row = list_->FirstRow(); row; row = row->next) {
            EXPECT_EQ(row->obUdef, id++);
            const auto* label = static_cast<const OBSTRING*>(row->firstChild);
            rows.push_back(std::string(label ? label->GetText() : "?") + "@" + std::to_string(row->value));
        }
        return rows;
    }

    HeadlessWindowSystem window_;
    RecordingScreen screen_;
    std::unique_ptr<OBWORDLIST> list_;
};

TEST_F(WordListTest, TextIsCutAtSpacesLineBreaksAndInsideLongWords) {
    struct Case {
        const char* text;
        std::int32_t maxChars;  // maxW in glyphs
        Rows rows;
    };
    const Case cases[] = {
        {"abc def", 5, {"abc@0", "def@4"}},              // "abc " fits, the whole text does not
        {"abc def", 7, {"abc def@0"}},
        {"ab\ncd", 20, {"ab@0", "cd@3"}},                // a line feed splits even when both fit
        {"ab\n\ncd", 20, {"ab@0", "@3", "cd@4"}},        // two give an empty row
        {"ab\n", 20, {"ab@0"}},                          // a trailing one no empty last row
        {"ab\xB6" "cd", 20, {"ab@0", "cd@3"}},           // the paragraph mark ends a line too
        {"abcdefgh", 5, {"abcde@0", "fgh@5"}},           // cut inside a word longer than the line
        {"abcdefgh", 0, {"a@0", "b@1", "c@2", "d@3", "e@4", "f@5", "g@6", "h@7"}},  // one at least
        {"one two three", 9, {"one two@0", "three@8"}},  // the last break point is taken
        {"", 20, {}},
    };
    for (const Case& c : cases) {
        OBWORDLIST& list = MakeList(c.maxChars * kGlyphW);
        list.SetWordListText(c.text, 0, true);
        EXPECT_EQ(RowTexts(), c.rows) << '"' << c.text << "\" in " << c.maxChars;
    }
    list_->SetWordListText(nullptr, 0, true);
    ASSERT_NE(list_->Text(), nullptr) << "a null text becomes an empty one";
    EXPECT_EQ(list_->GetRowCount(), 0);
}

TEST_F(WordListTest, TheCaretMarkerStandsInTheTextOnlyWhileEditing) {
    OBWORDLIST& list = MakeList(100);
    list.SetWordListText("hello", 0, true);
    list.BeginTextEntry(0, 0, 0);
    list.Draw(nullptr);
    EXPECT_STREQ(list.Text(), "|hello");
    EXPECT_EQ(list.caretShown, 1);
    EXPECT_EQ(RowTexts(), (Rows{"|hello@0"})) << "the lines are wrapped with the marker";

    // Moving the caret moves the one marker.
    list.PlaceCaret(3);
    EXPECT_STREQ(list.Text(), "hel|lo");
    list.PlaceCaret(4);  // not before the last character
    EXPECT_STREQ(list.Text(), "hello");
    EXPECT_EQ(list.caretShown, 0);

    // Ending the entry takes it out at once and wraps again.
    list.PlaceCaret(0);
    TheApplication().EndTextEntry();
    EXPECT_STREQ(list.Text(), "hello");
    EXPECT_EQ(RowTexts(), (Rows{"hello@0"}));

    // Drawing after editing ended also takes it out.
    list.obState |= ObState::OBS_EDITING;
    list.Draw(nullptr);
    list.obState &= ~ObState::OBS_EDITING;
    EXPECT_STREQ(list.Text(), "|hello");
    list.Draw(nullptr);
    EXPECT_STREQ(list.Text(), "hello");

    // A one-character text shows none.
    list.SetWordListText("x", 0, true);
    list.BeginTextEntry(0, 0, 0);
    list.Draw(nullptr);
    EXPECT_STREQ(list.Text(), "x");
    TheApplication().EndTextEntry();
}

TEST_F(WordListTest, ANewTextKeepsTheScrollPositionUnlessToldToReset) {
    OBWORDLIST& list = MakeList(60, 24);  // two 12-pixel lines show
    const char* text = "one\ntwo\nthree\nfour\nfive";
    list.SetWordListText(text, 0, true);
    ASSERT_FALSE(list.scroller->IsHidden());
    list.scroller->SetFloat(1.0f, 1);
    ASSERT_EQ(list.scrollOffset, 36);

    list.SetWordListText(text, 0, false);
    EXPECT_FLOAT_EQ(list.scroller->GetFloat(), 1.0f);
    EXPECT_EQ(list.scrollOffset, 36);
    list.SetWordListText(text, 0, true);
    EXPECT_FLOAT_EQ(list.scroller->GetFloat(), 0.0f);
    EXPECT_EQ(list.scrollOffset, 0);

    // The wheel scrolls it; clicks do nothing and the owner hears nothing of them.
    screen_.recordInput = true;
    screen_.calls.clear();
    list.OnMessage(kWmMouseWheel, std::uint32_t(-kWheelDelta) << 16, 0, 0);
    EXPECT_GT(list.scrollOffset, 0);
    EXPECT_EQ(list.OnMouse(kWmLButtonDown, 0, 5, 5), 0);
    EXPECT_EQ(list.OnMessage(kWmKeyDown, 0, 0, 0), 1);
    for (const std::string& call : screen_.calls) EXPECT_EQ(call.rfind("Input", 0), std::string::npos) << call;
    EXPECT_EQ(list.selectedRow, nullptr);
}

TEST_F(WordListTest, LinesAreMeasuredInTheRowStyleByItsLowByte) {
    // A style number past the table names the style of its low byte.
    OBWORDLIST& list = MakeList(5 * kGlyphW);
    list.listBox.defaultstyle = 0x100 + 24;
    list.SetWordListText("abc def", 0, true);
    EXPECT_EQ(RowTexts(), (Rows{"abc@0", "def@4"}));

    // A style without a font cuts only at line breaks.
    list.listBox.defaultstyle = 30;
    list.SetWordListText("abc def ghi jkl\nmno", 0, true);
    EXPECT_EQ(RowTexts(), (Rows{"abc def ghi jkl@0", "mno@16"}));
}

TEST_F(WordListTest, ACopyHasItsOwnPartsTextAndRows) {
    OBWORDLIST& list = MakeList(5 * kGlyphW);
    list.SetWordListText("abc def", 0, true);
    auto* panel = MakeObject("PANEL", Rect{0, 0, 200, 200});
    std::unique_ptr<HapObject> root(panel);
    panel->AddChild(list_.release());
    OBWORDLIST* source = static_cast<OBWORDLIST*>(panel->firstChild);

    std::unique_ptr<HapObject> copy(panel->CloneTree());
    auto* copied = static_cast<OBWORDLIST*>(copy->FindByName("WORDS", -1));
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copied->Type(), 23);
    EXPECT_EQ(copied->childCount, source->childCount) << "one set of parts";
    EXPECT_NE(copied->scroller, source->scroller);
    EXPECT_EQ(copied->scroller->parent, copied);
    EXPECT_NE(copied->Text(), source->Text());
    EXPECT_STREQ(copied->Text(), "abc def");
    EXPECT_EQ(copied->GetRowCount(), 2) << "wrapped again";
    source->SetWordListText("other", 0, true);
    EXPECT_STREQ(copied->Text(), "abc def");
    copy->DrawTree(-1, 0, nullptr, 0);
    panel->DrawTree(-1, 0, nullptr, 0);
}

TEST_F(WordListTest, ALayoutRecordReadsTheRowStyleButIsWrittenWithoutIt) {
    std::unique_ptr<HapObject> made(CreateHapObject(23));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->obStyle, 23);
    EXPECT_EQ(made->obFlags, 0x200051u);

    WriteLayout("WORDPANEL", HapsRecord("WORDPANEL") + HapobRecord(1, "ROOT", 1, 0, "WORDPANEL") +
                                 HapobRecord(23, "TEXT", 2, 1, "WORDPANEL",
                                             "defaultstyle\t30\r\nheaderhap\t\"NOSUCH\"\r\n"));
    HapScreen* panel = FindHap("WORDPANEL");
    ASSERT_NE(panel, nullptr);
    auto* words = static_cast<OBWORDLIST*>(panel->root->FindByName("TEXT", -1));
    ASSERT_NE(words, nullptr);
    ASSERT_EQ(words->Type(), 23);
    EXPECT_EQ(words->listBox.defaultstyle, 30);
    EXPECT_STREQ(StrGet(words->listBox.headerhap), "NOSUCH") << "kept as a name";
    EXPECT_EQ(words->headerScreen, nullptr);
    ASSERT_NE(words->scroller, nullptr) << "built for its size";

    ASSERT_EQ(WriteHap(panel, "WORDPANEL-OUT", nullptr), kResultOk);
    const std::string bytes = ReadFile(data_.path() / "HAPS" / "WORDPANEL-OUT.HAPX");
    EXPECT_EQ(bytes.find("defaultstyle"), std::string::npos);
    EXPECT_EQ(bytes.find("headerhap"), std::string::npos);
}

}  // namespace
}  // namespace vt::test
