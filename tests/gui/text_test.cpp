// Text objects and text entries: their buffers, the text operations, the draw format, typed
// characters, the translation of layout texts and the layout files that hold them.
#include <gtest/gtest.h>

#include "gui/text.h"
#include "gui_fixture.h"
#include "support/log_capture.h"
#include "platform/result_codes.h"
#include "world/world.h"

namespace vt::test {
namespace {

// Supplies text objects of a chosen capacity, owned by a recording screen, and fills the
// translation table that loaded layouts are looked up in. Capacity here is text.teLen, the number
// of characters without the closing zero.
class TextTest : public GuiTest {
protected:
    void TearDown() override {
        // The table belongs to the global world and outlives the fixture; entries left in it would
        // translate the layouts of later tests.
        TheWorld().interfaceTables.Clear();
        GuiTest::TearDown();
    }
    // A text object of capacity `length` holding `text`, owned by the recording screen.
    template <class T = OBSTRING>
    std::unique_ptr<T> Text(const char* text, std::int32_t length, const char* name = "T") {
        auto o = std::unique_ptr<T>(MakeObject<T>(name, {10, 10, 110, 50}));
        o->SetOwnedText(text);
        if (length != o->text.teLen) {
            // Copied before StrFree, because GetText may point into the very buffer that is given
            // back on the next line.
            const std::string kept = o->GetText();
            StrFree(o->text.teText);
            // One more than teLen, for the closing zero. teLen must be changed together with the
            // buffer, since SetText cuts to it.
            o->text.teText = StrAlloc(std::size_t(length) + 1);
            std::strncpy(o->text.teText.get(), kept.c_str(), std::size_t(length));
            o->text.teLen = length;
        }
        o->owner = &screen_;
        return o;
    }
    void Translate(std::initializer_list<std::pair<const char*, const char*>> pairs) {
        // Pairs go in as given, with repeated keys kept, because the order decides which one is
        // found. Each string is duplicated, so the table owns its copies.
        for (const auto& [from, to] : pairs) {
            TextPair* pair = TheWorld().interfaceTables.AddGuiTranslation();
            pair->first = StrDup(from);
            pair->second = StrDup(to);
        }
    }
    RecordingScreen screen_;
};

TEST_F(TextTest, SetTextKeepsTheCapacityAndNotifiesOnlyOnAChange) {
    auto t = Text("Hello", 5);
    // The text is cut to the capacity before it is compared: "HelloWorld" becomes "Hello", which
    // is already there, so nobody is told.
    t->SetText("HelloWorld", 1);
    EXPECT_STREQ(t->GetText(), "Hello");
    EXPECT_EQ(screen_.Count("Change T"), 0) << "the first five characters are the same";
    t->SetText("Howdy partner", 1);
    EXPECT_STREQ(t->GetText(), "Howdy");
    EXPECT_EQ(screen_.Count("Change T"), 1);
    // A null text counts as an empty one, and going from "Howdy" to empty is a change.
    t->SetText(nullptr, 1);
    EXPECT_STREQ(t->GetText(), "");
    EXPECT_EQ(screen_.Count("Change T"), 2);
    // The formatted text is "12345 units of steel", of which the first five characters fit.
    // Cutting also makes the long number below read as 99999.
    t->SetTextF("%d units of %s", 12345, "steel");
    EXPECT_STREQ(t->GetText(), "12345");
    EXPECT_EQ(t->GetTextInt(), 12345);
    t->SetText("99999999999", 0);
    EXPECT_EQ(t->GetTextInt(), 99999);

    auto small = Text("ab", 2);
    // With room for two characters the call leaves the old text standing instead of writing part
    // of a figure.
    small->SetMoneyText(true, 0, nullptr, false, nullptr, true, false, 1234.0);
    EXPECT_STREQ(small->GetText(), "ab") << "too small for a money figure";
    OBSTRING bare;
    bare.SetText("x", 1);
    EXPECT_STREQ(bare.GetText(), "") << "no buffer, no text";
    // This call and the next have no result to check; without a buffer they must simply return.
    bare.SetTextF("%d", 5);
    bare.SetMoneyText(true, 0, nullptr, false, nullptr, false, false, 1.0);
}

// A capacity below the text's length is raised to it (5 becomes 11), a larger one is kept, a
// negative one becomes 0 and is logged, and a huge one is cut to kMaxTextCapacity.
TEST_F(TextTest, LoadedCapacitiesFollowTheTextAndStayInRange) {
    const std::string eleven = "teText\t\"Elevenchars\"\r\n";
    WriteLayout("TEXTS", HapsRecord("TEXTS") + HapobRecord(1, "ROOT", 1, 0, "TEXTS") +
                             HapobRecord(3, "SHORTCAP", 2, 1, "TEXTS", eleven + "teLen\t5\r\n") +
                             HapobRecord(3, "LONGCAP", 3, 1, "TEXTS", eleven + "teLen\t40\r\n") +
                             HapobRecord(3, "NEGATIVE", 4, 1, "TEXTS", "teLen\t-7\r\n") +
                             HapobRecord(17, "HUGE", 5, 1, "TEXTS", "teLen\t2000000000\r\nteEditFlags\t0x40\r\n"));
    // Must exist before FindHap, since the layout is read there and the warning about NEGATIVE is
    // written at that time.
    testing::LogCapture log;
    HapScreen* screen = FindHap("TEXTS");
    ASSERT_NE(screen, nullptr);
    auto find = [&](const char* name) { return static_cast<OBSTRING*>(screen->root->FindByName(name, -1)); };
    EXPECT_EQ(find("SHORTCAP")->text.teLen, 11);
    EXPECT_EQ(find("LONGCAP")->text.teLen, 40);
    EXPECT_STREQ(find("LONGCAP")->GetText(), "Elevenchars");
    // 39 characters fit the capacity of 40 but not the 11 of the loaded text, so this shows the
    // buffer was made to the capacity and not to the text.
    find("LONGCAP")->SetText("A text of thirty-nine characters, right", 0);
    EXPECT_EQ(std::strlen(find("LONGCAP")->GetText()), 39u) << "the buffer holds the whole capacity";
    EXPECT_EQ(find("NEGATIVE")->text.teLen, 0);
    EXPECT_EQ(find("HUGE")->text.teLen, kMaxTextCapacity);
    EXPECT_EQ(find("HUGE")->Type(), kHapTypeEdit);
    EXPECT_EQ(find("HUGE")->text.teEditFlags, 0x40u);
    const std::string logged = log.Take();
    EXPECT_NE(logged.find("NEGATIVE"), std::string::npos) << logged;
    EXPECT_TRUE(find("SHORTCAP")->obFlags & ObFlag::OBF_OWNS_TEXT);

    std::unique_ptr<HapObject> copy(find("LONGCAP")->Clone());
    auto* text = static_cast<OBSTRING*>(copy.get());
    // A copy sized by the current text instead of teLen would have too small a buffer as soon as a
    // longer text is set.
    text->SetText("Another text of thirty-nine characters.", 0);
    EXPECT_EQ(std::strlen(text->GetText()), 39u) << "a copy gets the whole capacity too";
}

// The cases differ in class, flag and justification. An entry (type 17) lacks the bit 0x4 that a
// text object gets by default, and OBF_KEEP_UDEF leads to another set of base bits.
TEST_F(TextTest, TheDrawFormatFollowsTheJustificationBits) {
    struct Case {
        int type;
        std::uint32_t flags;
        std::int32_t just;
        std::uint32_t format;
    };
    const Case cases[] = {
        {3, 0, 0, 0x924},      {3, 0, 6, 0x925},       {3, 0, 2, 0x926},    {3, 0, 4, 0x924},
        {3, 0, 8, 0x928},      {3, 0, 0x16, 0x929},    {17, 0, 0, 0x920},   {17, 0, 2, 0x922},
        {3, ObFlag::OBF_KEEP_UDEF, 0, 0x8950}, {3, ObFlag::OBF_KEEP_UDEF, 6, 0x8951},
    };
    for (const Case& c : cases) {
        // Both classes are held as OBSTRING, so the entry's different bits must come through the
        // base class.
        std::unique_ptr<OBSTRING> o(c.type == 3 ? new OBSTRING : new OBEDIT);
        o->obFlags = c.flags;
        o->text.teJust = c.just;
        EXPECT_EQ(o->TextFormatBits(false), c.format) << c.type << " " << c.just;
        // Measuring changes two bits and leaves the rest: 0x924 without 0x100 is 0x824, and with
        // 0x400 added it is 0xC24.
        EXPECT_EQ(o->TextFormatBits(true), (c.format & ~0x100u) | 0x400u) << "measure";
    }
}

TEST_F(TextTest, TextIsDrawnInTheStylesFontAndNothingOutsideTheClip) {
    Font* font = UseTestFont(0);
    StyleAt(4) = ObStyle{};
    StyleAt(4).fillNormal = 0xFF102030u;
    StyleAt(4).textNormal = 0x00E0E0E0u;
    auto t = Text("AB", 8);
    t->obStyle = 4;
    t->text.teJust = 0;
    // Does not touch the object's rectangle, 10 to 110 by 10 to 50, so the whole object is
    // skipped.
    const Rect away{500, 500, 600, 600};
    t->Draw(&away);
    // Quads are gathered in batches and reach the device with this call, so device_.draws means
    // nothing before it.
    TheDisplay().FlushBatches();
    EXPECT_TRUE(device_.draws.empty()) << "neither box nor text";

    t->Draw(nullptr);
    TheDisplay().FlushBatches();
    ASSERT_EQ(device_.draws.size(), 2u) << "the box, then the text";
    const std::vector<ScreenVertex> glyphs = VerticesOf(device_.draws[1]);
    // Six vertices, two triangles, for each of the two characters.
    ASSERT_EQ(glyphs.size(), 12u);
    EXPECT_EQ(glyphs[0].colour, 0xFFE0E0E0u) << "text alpha forced to 255";
    EXPECT_FLOAT_EQ(glyphs[1].x, 10.0f - 0.5f) << "left-aligned";
    EXPECT_FLOAT_EQ(glyphs[1].y, 10.0f + 13.0f - 0.5f) << "vertically centred: (40 - 12 - 1) / 2";
    EXPECT_EQ(font->pending, 0u);

    Rect measured;
    EXPECT_EQ(t->CalcTextRect(&measured), 12);
    // Measured from 0 and not from the object's left edge at 10: the two characters together are
    // 12 wide.
    EXPECT_EQ(measured.x1, 12);
}

TEST_F(TextTest, AnEntryBeingEditedDrawsItsCaretAfterTheText) {
    UseTestFont(0);
    auto e = Text<OBEDIT>("AB", 8);
    e->obStyle = 4;
    e->text.teJust = 0;
    // The caret belongs to an entry being edited, so it needs the focus first.
    e->SetFocus(0, 0, 0);
    e->Draw(nullptr);
    TheDisplay().FlushBatches();
    ASSERT_FALSE(device_.draws.empty());
    // The caret shares the last batch with the text, as its third character: vertices 0 to 11 are
    // A and B, 12 to 17 the caret.
    const std::vector<ScreenVertex> glyphs = VerticesOf(device_.draws.back());
    ASSERT_EQ(glyphs.size(), 18u) << "A, B and the caret";
    EXPECT_FLOAT_EQ(glyphs[12 + 1].x, 10.0f + 12.0f - 0.5f);
    // The test font has 16 characters to a row, 8 pixels each, on a page 128 wide. '|' is 124,
    // column 12, so u is 96 / 128 = 0.75.
    EXPECT_FLOAT_EQ(glyphs[12 + 1].u0, float('|' % 16 * 8) / 128.0f);
    EXPECT_FLOAT_EQ(glyphs[1].y, 10.0f - 0.5f) << "entries are top-aligned";
}

// Without flags everything passes. A space gets through in each case except flag 0x1, which drops
// it alone. 0x28 keeps letters and turns them into capitals. 0x48 gives the same as 0x40, so the
// digits bit wins over 0x8.
TEST_F(TextTest, TheEditFlagsFilterTypedCharacters) {
    struct Case {
        std::uint32_t flags;
        const char* typed;
    };
    const std::string input = "aZ1-_:\\ !";
    for (const Case& c : {Case{0x40, "1- "}, Case{0x10, "aZ1-_ "}, Case{0x48, "1- "}, Case{0x1, "aZ1-_:\\!"},
                          Case{0x4, ":\\ "}, Case{0x28, "AZ "}, Case{0x0, "aZ1-_:\\ !"}}) {
        // The capacity of 20 is more than the nine characters typed, so a missing character was
        // filtered and not cut off.
        auto e = Text<OBEDIT>("", 20);
        e->text.teEditFlags = c.flags;
        // The cast keeps a character above 127 from being sign-extended into a huge wParam.
        for (char ch : input) e->OnMessage(kWmChar, static_cast<unsigned char>(ch), 0, 0);
        EXPECT_STREQ(e->GetText(), c.typed) << std::hex << c.flags;
    }
}

TEST_F(TextTest, EntryKeysEditEndAndNotify) {
    auto e = Text<OBEDIT>("ab", 2, "E");
    e->SetFocus(0, 0, 0);
    // Drops what taking the focus recorded, so the Change counts below start from 0.
    screen_.calls.clear();
    e->OnMessage(kWmChar, 'c', 0, 0);
    EXPECT_STREQ(e->GetText(), "ab") << "full";
    EXPECT_EQ(screen_.Count("Change E"), 1) << "still told";
    // 27 is ESC. On a filled entry it clears the text and reports the change, the second one; the
    // entry stays in editing.
    e->OnMessage(kWmChar, 27, 0, 0);
    EXPECT_STREQ(e->GetText(), "");
    EXPECT_EQ(TheApplication().textEntryObject, e.get()) << "the first ESC only clears";
    e->OnMessage(kWmChar, 8, 0, 0);
    EXPECT_EQ(screen_.Count("Change E"), 3) << "a backspace on nothing still tells";
    screen_.calls.clear();
    // The text is empty now, so the same key ends the entry: first the focus goes, then the owner
    // hears of the end, and the notification comes last.
    e->OnMessage(kWmChar, 27, 0, 0);
    const std::vector<std::string> ended{"Blur E", "EntryEnd E", "Notify 2 0"};
    EXPECT_EQ(screen_.calls, ended);
    EXPECT_EQ(TheApplication().textEntryObject, nullptr);
    EXPECT_EQ(e->OnMessage(kWmMouseWheel, 0, 0, 0), 0);
    EXPECT_EQ(e->OnMessage(kWmLButtonDown, 0, 0, 0), 1);
}

TEST_F(TextTest, LayoutTextsAreTranslatedWhenTheLayoutIsLoaded) {
    // The key must match exactly, case included: "ARMY" finds neither "Army" nor "army", and of
    // the two "Army" pairs the first counts. "X" and "Go`now" do have entries, yet a single
    // character and a text with a backquote are left as they are.
    Translate({{"Fleet", "Die Flotte der Republik, heute"}, {"Army", "Heer"}, {"army", "wrong"}, {"Army", "second"},
               {"Tip", "Hinweis"}, {"X", "one character"}, {"Go`now", "never"}});
    const auto label = [](const char* name, int sysuse, const char* text, int length) {
        return HapobRecord(3, name, sysuse, 1, "TR",
                           std::string("teText\t\"") + text + "\"\r\nteLen\t" + std::to_string(length) + "\r\n");
    };
    // Tooltips are translated as well, for which the root carries one.
    WriteLayout("TR", HapsRecord("TR") + HapobRecord(1, "ROOT", 1, 0, "TR", "ToolTip\t\"Tip\"\r\n") +
                          label("LONGER", 2, "Fleet", 10) + label("SHORTER", 3, "Army", 10) +
                          label("CASE", 4, "ARMY", 10) + label("ONE", 5, "X", 10) + label("QUOTE", 6, "Go`now", 10) +
                          HapobRecord(17, "ENTRY", 7, 1, "TR", "teText\t\"Army\"\r\nteLen\t10\r\n"));
    HapScreen* screen = FindHap("TR");
    ASSERT_NE(screen, nullptr);
    auto find = [&](const char* name) { return static_cast<OBSTRING*>(screen->root->FindByName(name, -1)); };
    EXPECT_STREQ(StrGet(screen->root->ToolTip), "Hinweis");
    EXPECT_STREQ(find("LONGER")->GetText(), "Die Flotte der Republik, heute");
    // The translation has 30 characters against a capacity of 10, so the capacity grows to hold
    // it. The shorter "Heer" leaves it at 10.
    EXPECT_EQ(find("LONGER")->text.teLen, 30);
    EXPECT_STREQ(find("SHORTER")->GetText(), "Heer") << "the first entry wins";
    EXPECT_EQ(find("SHORTER")->text.teLen, 10);
    find("SHORTER")->SetText("ten chars!", 0);
    EXPECT_STREQ(find("SHORTER")->GetText(), "ten chars!") << "the buffer keeps 10 + 1";
    EXPECT_STREQ(find("CASE")->GetText(), "ARMY");
    EXPECT_STREQ(find("ONE")->GetText(), "X");
    EXPECT_STREQ(find("QUOTE")->GetText(), "Go`now");
    EXPECT_STREQ(find("ENTRY")->GetText(), "Army") << "entries are not translated";
}

// Translate is not called, so the lookup meets an empty table and the text must come through
// unchanged.
TEST_F(TextTest, WithoutTranslationRecordsNothingChanges) {
    WriteLayout("NT", HapsRecord("NT") + HapobRecord(1, "ROOT", 1, 0, "NT") +
                          HapobRecord(3, "L", 2, 1, "NT", "teText\t\"Fleet\"\r\nteLen\t10\r\n"));
    HapScreen* screen = FindHap("NT");
    ASSERT_NE(screen, nullptr);
    EXPECT_STREQ(static_cast<OBSTRING*>(screen->root->FindByName("L", -1))->GetText(), "Fleet");
}

// The key lines of each record of a written layout: {section line, number of key lines}.
std::vector<std::pair<std::string, int>> Records(const std::string& file) {
    std::vector<std::pair<std::string, int>> records;
    std::size_t at = 0;
    while (at < file.size()) {
        const std::size_t end = file.find("\r\n", at);
        // A last line without a line break runs to the end of the file. Such a line may be just
        // the zero end mark, which is not counted as a key below.
        const std::string line = file.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? file.size() : end + 2;
        // Has to come before the test for "&&", or end lines would be counted as records of their
        // own.
        if (line.rfind("&&END", 0) == 0) continue;
        if (line.rfind("&&", 0) == 0) {
            // Keeps what stands before the first comma and turns tabs into spaces, so a header
            // compares as "&&HAPOB 3" whatever follows it.
            std::string header = line.substr(0, line.find(','));
            std::replace(header.begin(), header.end(), '\t', ' ');
            records.push_back({header, 0});
        }
        else if (!line.empty() && line[0] != '\0' && line.rfind("//", 0) != 0 && !records.empty()) ++records.back().second;
    }
    return records;
}

// Loads a layout, writes it under another name and counts the keys in each record, once with a
// text object (3) and once with an entry (17). A key added to or dropped from the writer changes
// these numbers.
TEST_F(TextTest, WrittenLayoutsHoldTheKeysOfEachTextClass) {
    for (const int childType : {3, 17}) {
        const std::string name = "W" + std::to_string(childType);
        WriteLayout(name, HapsRecord(name) + HapobRecord(1, "ROOT", 1, 0, name) +
                              HapobRecord(childType, "CHILD", 2, 1, name, "teText\t\"Hi\"\r\nteLen\t4\r\n"));
        HapScreen* screen = FindHap(name.c_str());
        ASSERT_NE(screen, nullptr) << name;
        ASSERT_EQ(WriteHap(screen, (name + "-OUT").c_str(), nullptr), kResultOk);
        const std::string file = ReadFile(data_.path() / "HAPS" / (name + "-OUT.HAPX"));
        const auto records = Records(file);
        // One record for the screen, one for the root and one for the child.
        ASSERT_EQ(records.size(), 3u) << file;
        EXPECT_EQ(records[0], (std::pair<std::string, int>{"&&HAPS 0", 6})) << file;
        EXPECT_EQ(records[1], (std::pair<std::string, int>{"&&HAPOB 1", 17})) << file;
        const int textKeys = childType == 3 ? 5 : 6;  // an entry adds teEditFlags
        // The child has the 17 keys the root has too, plus those of its text: 22 for a text
        // object, 23 for an entry.
        EXPECT_EQ(records[2], (std::pair<std::string, int>{"&&HAPOB " + std::to_string(childType), 17 + textKeys})) << file;
        // The length 3 is given because a string built from the literal alone would stop at the
        // zero byte and lose the end mark.
        EXPECT_EQ(file.substr(file.size() - 3), std::string("\r\n\0", 3)) << "a final line break and the end mark";
    }
}

}  // namespace
}  // namespace vt::test
