// The small switches through the event frame: display bits, the map's marker layers, the unit
// scale slider, the kept list choices, the links (opened by a recording opener) and the update.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "event_harness.h"
#include "gui/slider.h"
#include "platform/open_document.h"
#include "platform/temp_folder.h"
#include "platform/window_codes.h"
#include "screens/actions/interface_actions.h"
#include "shell/app_settings.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "shell/chat_line.h"
#include "shell/window_messages.h"
#include "sim/chat.h"
#include "world/text_reader.h"

namespace vt::test {
namespace {

namespace fs = std::filesystem;
using CF = Options::CheatFlag;

constexpr std::int32_t kSwitchLinkClicks[] = {0x8CF, 0x8D0, 0x92E, 0x975, 0x9BA, 0x9D6, 0xA46, 0xA67, 0xA6F};
// These controls report a new value, so their handlers are looked up in the change table and not
// among the clicks.
constexpr std::int32_t kSwitchLinkChanges[] = {0x90F, 0x94C, 0x94D, 0x94E, 0x94F, 0x9EB, 0x9F8,
                                               0xA51, 0xA52, 0xA5A, 0xA65, 0xA6E, 0xA7A};

// The fixture replaces the document opener with one that records requests, so link tests can check
// what would be opened without starting a program. It also restores the shared settings and
// options and empties the window message queue around each test.
class SwitchLinkActionsTest : public EventHarness {
protected:
    void SetUp() override {
        EventHarness::SetUp();
        RegisterSwitchLinkActions(Tables());
        TheOptions().SetDefaults();
        settings_ = TheAppSettings();
        // The queue is shared by the process, so it is drained until TryTake finds nothing. A
        // close message left by an earlier test would otherwise be counted by the update test.
        for (WindowMessage m; TheWindowMessages().TryTake(m);) {
        }
    }
    void TearDown() override {
        TheAppSettings() = settings_;
        // The switches and the slider write straight into the shared options, so these go back to
        // their defaults as well as the settings.
        TheOptions().SetDefaults();
        for (WindowMessage m; TheWindowMessages().TryTake(m);) {
        }
        EventHarness::TearDown();
    }
    HapObject* Button(std::int32_t action, std::int32_t udef = 0, bool selected = false) {
        return AddObject({.type = kBoxType, .udef = udef, .action = action,
                          .state = selected ? std::uint32_t(ObState::OBS_SELECTED) : 0u});
    }
    HapObject* Control(std::int32_t action, std::int32_t value) {
        HapObject* o = AddObject({.type = kBoxType, .action = action, .flags = ObFlag::OBF_GROUP});
        o->value = value;
        return o;
    }
    // The size leaves room for kLinkChars characters and the closing zero, and longer text is cut.
    // Passing the text through "%s" keeps a percent sign in an address from being read as a
    // format.
    void SetLink(AppSettings::LinkEntry entry, const char* text) {
        std::snprintf(TheAppSettings().linkEntries[entry], AppSettings::kLinkChars + 1, "%s", text);
    }

    AppSettings settings_;
    // The opener must be declared before the scope that refers to it. Members are destroyed in
    // reverse order, so the scope ends while the opener still exists.
    RecordingDocumentOpener opener_;
    ScopedDocumentOpener scopedOpener_{opener_};
};

TEST_F(SwitchLinkActionsTest, EveryCodeIsInTheGameTables) {
    ActionTables game;
    // The full registration is used here instead of the fixture's tables, so a family left out of
    // the game's own list is noticed.
    RegisterActionFamilies(game);
    std::string problem;
    ASSERT_TRUE(ActionTablesAreSound(game, &problem)) << problem;
    for (std::int32_t code : kSwitchLinkClicks) EXPECT_NE(game.click.Find(code), nullptr) << std::hex << code;
    for (std::int32_t code : kSwitchLinkChanges) EXPECT_NE(game.change.Find(code), nullptr) << std::hex << code;
}

TEST_F(SwitchLinkActionsTest, DisplaySwitchesFlipTheirBit) {
    struct Case {
        std::int32_t code;
        std::uint32_t* word;
        std::uint32_t bit;
    };
    // The first three rows share the cheat flags and the last two the interface's state word. The
    // second click of each row restores its word, so the next row starts from the same value.
    const Case cases[] = {
        {0x8CF, &TheOptions().cheatFlags, CF::listDisplayStyle},
        {0x9D6, &TheOptions().cheatFlags, CF::mapColouring8000},
        {0xA6F, &TheOptions().cheatFlags, CF::mapColouring4000},
        {0x92E, &TheInterface().stateWord, 0x2},
        {0xA46, &TheInterface().stateWord, 0x4},
    };
    for (const Case& c : cases) {
        const std::uint32_t before = *c.word;
        HapObject* button = Button(c.code);
        EXPECT_TRUE(Click(button).refreshed);
        // The complete word is compared, so a handler that disturbed a neighbouring bit would fail
        // even if its own bit flipped correctly.
        EXPECT_EQ(*c.word, before ^ c.bit) << c.code;
        Click(button);
        EXPECT_EQ(*c.word, before) << c.code;
    }
}

TEST_F(SwitchLinkActionsTest, AMapLayerBoxShowsOrHidesItsLayerAlone) {
    std::uint8_t& hidden = TheOptions().mapLayerBits;
    // A set bit means that the layer is hidden, and 0x1F hides all five, 0 to 4. Selecting the box
    // of layer 3 clears bit 3, giving 0x17, and deselecting it sets the bit again.
    hidden = 0x1F;
    Click(Button(0x8D0, 3, true));
    EXPECT_EQ(hidden, 0x17);
    Click(Button(0x8D0, 3, false));
    EXPECT_EQ(hidden, 0x1F);
    // Starting from nothing hidden shows that deselecting layer 3 sets 0x08 and no other bit.
    hidden = 0;
    Click(Button(0x8D0, 3, false));
    EXPECT_EQ(hidden, 0x08);
    // 5 and 7 would still fit in the byte but name no layer, while -1 and 31 could not be used as
    // a shift within it. All four must leave 0x08 as it was.
    for (std::int32_t layer : {5, 7, -1, 31}) {  // no such layer
        Click(Button(0x8D0, layer, false));
        EXPECT_EQ(hidden, 0x08) << layer;
    }
}

TEST_F(SwitchLinkActionsTest, TheUnitScaleIsTheSlideBarAndAHalf) {
    auto* slider = static_cast<OBSLIDEBAR*>(AddObject({.type = kHapTypeSlideBar, .action = 0xA5A}));
    // The slide bar's maximum is an integer field that holds the bits of a float here, so the 1.0
    // is stored by bit_cast. A plain conversion would store the integer 1, whose bits are a tiny
    // float.
    slider->slideBar.imax = std::bit_cast<std::int32_t>(1.0f);
    slider->slideBar.expnum = 0.0f;
    // A quarter of the range up to 1.0 is 0.25, and the added half makes the scale 0.75.
    slider->position = 0.25f;
    Change(slider);
    EXPECT_FLOAT_EQ(TheOptions().unitscaleadj, 0.75f);
}

// 0x1FF does not fit in a byte, which tells the two kinds of choice apart: the first three keep
// all of it, and the others keep only 0xFF.
TEST_F(SwitchLinkActionsTest, ListChoicesKeepTheValueOrItsLowByte) {
    InterfaceState& ui = TheInterface();
    struct Case {
        std::int32_t code;
        std::int64_t expected;
        // The value is read through a function called after the change, and is widened to 64 bits
        // so that fields of different types fit one table.
        std::function<std::int64_t()> read;
    };
    const Case cases[] = {
        {0x90F, 0x1FF, [&] { return ui.groupChoiceC; }},
        {0x9EB, 0x1FF, [&] { return ui.regionListFilter; }},
        {0xA65, 0x1FF, [&] { return ui.landTab; }},
        {0xA51, 0xFF, [&] { return ListChoiceF(); }},
        {0xA52, 0xFF, [&] { return ui.groupChoiceA; }},
        {0xA6E, 0xFF, [&] { return ui.groupChoiceB; }},
        {0xA7A, 0xFF, [&] { return ui.chosenIdD; }},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Change(Control(c.code, 0x1FF)).refreshed) << c.code;
        EXPECT_EQ(c.read(), c.expected) << c.code;
    }
}

TEST_F(SwitchLinkActionsTest, LinksOpenOnlyTheirTablesEntries) {
    TempFolder program;
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on disk before any link is clicked.
    std::ofstream(program.path() / "Manual.txt") << "<p>manual</p>";
    // The temporary folder stands as the program folder for this scope, and the manual's relative
    // name is resolved against it.
    ScopedDataRoot root(program.path());
    SetLink(AppSettings::kLinkManual, "Manual.txt");
    SetLink(AppSettings::kLinkForum, "https://forum.example.org");
    SetLink(AppSettings::kLinkWebSite, "");
    struct Case {
        std::int32_t value;
        const char* opened;  // null: nothing
    };
    // Value 8 opens the manual, and 5 and 7 both lead to the forum's address. The values outside
    // the table, such as 9 and the large negative one, must open nothing.
    for (const Case& c : {Case{8, "Manual.txt"}, Case{5, "https://forum.example.org"},
                          Case{7, "https://forum.example.org"}, Case{1, nullptr}, Case{0, nullptr}, Case{9, nullptr},
                          Case{-1, nullptr}, Case{-0x7FFFFFFF, nullptr}}) {
        // The opener keeps adding to its list, so it is emptied for each case. The click asks for
        // a refresh even when nothing is opened.
        opener_.opened.clear();
        EXPECT_TRUE(Click(Button(0x9BA, c.value)).refreshed) << c.value;
        if (!c.opened) {
            EXPECT_TRUE(opener_.opened.empty()) << c.value;
            continue;
        }
        // The count is asserted before the first entry is read, because an empty list has no entry
        // to read.
        ASSERT_EQ(opener_.opened.size(), 1u) << c.value;
        // The manual as its whole path in the program folder, an address as it is.
        const std::string opened = c.value == 8 ? fs::path(opener_.opened[0]).filename().string() : opener_.opened[0];
        EXPECT_EQ(opened, c.opened) << c.value;
    }
    // An entry that is neither a web address nor a file of the program folder opens nothing.
    opener_.opened.clear();
    SetLink(AppSettings::kLinkManual, "../outside.pdf");
    SetLink(AppSettings::kLinkForum, "javascript:alert(1)");
    Click(Button(0x9BA, 8));
    Click(Button(0x9BA, 5));
    EXPECT_TRUE(opener_.opened.empty());
}

// A link that does not open says so in the player's chat lines, with the reason; one that opens
// says nothing.
TEST_F(SwitchLinkActionsTest, ALinkThatDoesNotOpenIsToldToThePlayer) {
    TempFolder program;
    std::ofstream(program.path() / "Manual.txt") << "manual";
    ScopedDataRoot root(program.path());
    struct Case {
        const char* manual;
        bool startFails;
        const char* told;  // a part of the line told, null: nothing
    };
    // Each reason has its own sentence: a program that cannot be started, a missing file and a
    // setting that leads out of the folder. The first row succeeds and must stay silent.
    for (const Case& c : {Case{"Manual.txt", false, nullptr},
                          Case{"Manual.txt", true, "The manual did not open: no program here can open it."},
                          Case{"Missing.txt", false, "The manual did not open: its file is missing."},
                          Case{"../outside.pdf", false, "The manual did not open: its setting is not valid."},
                          Case{"", false, "The manual did not open: no address is set."}}) {
        // The chat lines outlast a case, so they are cleared first and the count below belongs to
        // this click alone.
        ClearChatLines(ChatLines());
        SetLink(AppSettings::kLinkManual, c.manual);
        // Assigned in every round because the same opener serves all the cases, and a failure
        // asked for in one would carry over into the next.
        opener_.startFails = c.startFails;
        Click(Button(0x9BA, 8));
        if (!c.told) {
            EXPECT_EQ(ChatLines().Count(), 0) << c.manual;
            continue;
        }
        // Exactly one line must be told, and asserting it first guarantees that there is a head
        // line to read.
        ASSERT_EQ(ChatLines().Count(), 1) << c.manual;
        // Only a part is searched for, so the line may hold other text around the sentence.
        EXPECT_NE(std::string(StrGet(ChatLines().Head()->text)).find(c.told), std::string::npos)
            << StrGet(ChatLines().Head()->text);
    }
    // The last case leaves its line behind in the shared list, so it is removed for the tests that
    // follow.
    ClearChatLines(ChatLines());
}

TEST_F(SwitchLinkActionsTest, TheUpdateClosesTheProgramThoughNoDownloadIsAvailable) {
    Click(Button(0x975));
    int closes = 0;
    // Each comparison adds 1 for a close message and 0 for any other, so further messages do not
    // matter but a second close would fail. The count relies on the queue having been drained in
    // SetUp.
    for (WindowMessage m; TheWindowMessages().TryTake(m);) closes += m.message == kWmClose;
    EXPECT_EQ(closes, 1);
}

}  // namespace
}  // namespace vt::test
