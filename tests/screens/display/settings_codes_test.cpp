// The settings codes: option bits and their checked numbers, the threshold words and slider, the
// delays, the speed and pause buttons (and the resume level the speed button raises), the tip of
// the day with the table's bounds, the department of a tip, the resolution table's bounds, the
// escape menu page's bounds and the credits read once.
#include <filesystem>
#include <fstream>

#include "display_harness.h"
#include "gui/layout_files.h"
#include "gui/slider.h"
#include "shell/app_settings.h"
#include "world/localized_text.h"
#include "world/speed_level.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt::test {
namespace {

// TearDown empties these lists one after another. SetUp does not fill localwords, but it is
// emptied with the rest.
const char* const kLists[] = {"gamespeed", "levelword", "departments", "ressubdept", "unisubdept", "localwords"};

// Follows the same path as the other display tests: put state into the options, the simulation or
// the settings, refresh an object with the code, and check the record. The application settings
// are copied whole and put back, because tests here change the language and the game resolution.
class SettingsCodesTest : public DisplayHarness {
protected:
    void SetUp() override {
        DisplayHarness::SetUp();
        RegisterSettingsCodes(Table());
        // The speed level is the place of the word, so level 1 reads Slowest and level 4 reads
        // Fast, with Paused at 0.
        SetLocalizedList("gamespeed", {"Paused", "Slowest", "Slow", "Normal", "Fast", "Faster", "Fastest"});
        SetLocalizedList("levelword", {"Low", "Some", "High", "All", "Off"});
        SetLocalizedList("departments", {"Land", "Economy", "Research"});
        // Two of the ten-word tables are filled with different letters, so a result shows which
        // table it came from as well as which word.
        SetLocalizedList("ressubdept", {"R0", "R1", "R2", "R3", "R4", "R5", "R6", "R7", "R8", "R9"});
        SetLocalizedList("unisubdept", {"U0", "U1", "U2", "U3", "U4", "U5", "U6", "U7", "U8", "U9"});
        settings_ = TheAppSettings();
    }
    void TearDown() override {
        for (const char* list : kLists) SetLocalizedList(list, {});
        TheAppSettings() = settings_;
        // Drops the paused bit that the speed test sets, which would otherwise hold the game in
        // later tests.
        TheInterface().stateWord = 0;
        DisplayHarness::TearDown();
    }
    OutputRecord Show(std::int32_t code, std::int32_t udef = 0, std::int32_t type = kHapTypeString) {
        ObjectFields fields;
        fields.type = type;
        fields.data = code;
        fields.udef = udef;
        return RefreshNew(fields);
    }
    // Writes the department switch and both numbers on each call, so a second call for the same
    // tip keeps nothing of the first.
    void SetTip(int index, std::int32_t hasDepartment, std::int32_t department, std::int32_t sub) {
        TipOfDayEntry& tip = world().interfaceTables.tipsOfDay[index];
        tip.columns[3] = hasDepartment;
        tip.columns[4] = department;
        tip.columns[5] = sub;
        StrSet(tip.texts[0], "Supply lines");
    }

private:
    AppSettings settings_;
};

TEST_F(SettingsCodesTest, OptionBitsByNumberStayInsideTheFourWords) {
    Options& options = TheOptions();
    // Option numbers run through the words 32 bits at a time: 37 / 32 gives word 1 and the
    // remainder 5 gives the bit. Four words hold the numbers 0 to 127, so 128 is the first one
    // outside.
    options.overlayFlags = 1u << 5;
    EXPECT_TRUE(Show(1200, 37).selected) << "37 is bit 5 of the second word";
    EXPECT_FALSE(Show(1200, 38).selected);
    // A number past the four words (or below them) leaves the box as it was.
    for (std::int32_t outside : {128, -1, 100000}) {
        ObjectFields fields;
        fields.data = 1200;
        fields.udef = outside;
        // The box starts selected, so one left as it was can be told from one that was cleared.
        fields.state = ObState::OBS_SELECTED;
        const OutputRecord out = RefreshNew(fields);
        EXPECT_TRUE(out.selected) << outside;
        EXPECT_FALSE(out.valueWritten) << outside;
    }
    // The named boxes read their own word: 1160 the range circles of the overlay word.
    options.overlayFlags = Options::OverlayFlag::ovshowrangecircle;
    EXPECT_TRUE(Show(1160).selected);
    options.miscFlags = Options::MiscFlag::bnotipshow;
    EXPECT_TRUE(Show(1431).selected);
    // The range circle bit is still set from above, yet the neighbouring code 1161 stays
    // unselected, so it does not share that bit.
    EXPECT_FALSE(Show(1160 + 1).selected);
}

TEST_F(SettingsCodesTest, ThresholdsDelaysAndTheirArraysBounds) {
    Options& options = TheOptions();
    struct Case {
        std::int32_t level;
        const char* word;
    };
    // The cases sit around the edges: 10 is still Low and 11 is already Some, 33 and everything
    // tried above it read All, and zero or less reads Off.
    for (const Case& c : {Case{1, "Low"}, Case{10, "Low"}, Case{11, "Some"}, Case{33, "All"}, Case{1000, "All"},
                          Case{0, "Off"}, Case{-5, "Off"}}) {
        options.showlevels[2] = c.level;
        EXPECT_EQ(Show(1250, 2).text, c.word) << c.level;
    }
    EXPECT_FALSE(Show(1250, 4).hasText) << "showlevels has four entries";
    EXPECT_FALSE(Show(1250, -1).hasText);

    // Stored in thousandths: 1500 is shown as 1.5.
    options.opdelaysms[7] = 1500;
    OutputRecord delay = Show(1206, 7);
    EXPECT_FLOAT_EQ(delay.floatValue, 1.5f);
    delay = Show(1206, 8);
    EXPECT_EQ(delay.floatValue, kDisplayNoFloat) << "opdelaysms has eight entries";

    // The threshold slider: an integer maximum of 50 on the slider's own curve.
    options.showlevels[1] = 25;
    auto* slider = static_cast<OBSLIDEBAR*>(Add({.type = kHapTypeSlideBar, .data = 1253, .udef = 1}));
    Refresh(slider);
    // 25 of the maximum of 50 lands in the middle of the slider.
    EXPECT_FLOAT_EQ(slider->position, 0.5f);
    EXPECT_EQ(slider->slideBar.imax, 50);
    // The volume slider: entry 15 is the last of sixteen; 16 leaves the slider where it was.
    options.opvolume[15] = 0.25f;
    auto* volume = static_cast<OBSLIDEBAR*>(Add({.type = kHapTypeSlideBar, .data = 1201, .udef = 15}));
    Refresh(volume);
    EXPECT_FLOAT_EQ(volume->position, 0.25f);
    // The same slider gets the number past the end, so the position it took from entry 15 shows
    // that nothing was written.
    volume->obUdef = 16;
    Refresh(volume);
    EXPECT_FLOAT_EQ(volume->position, 0.25f);
}

TEST_F(SettingsCodesTest, TheSpeedButtonRaisesLevelZeroAndThePauseButtonFollowsTheHold) {
    Simulation& sim = world().simulation;
    // Refreshing the button changes the simulation here: a resume level of 0 is raised to 1 and
    // stored. The frame is the level minus one, so level 1 gives frame 0 and level 4 gives frame
    // 3, while the tip uses the level itself.
    SetResumeSpeedLevel(sim, 0);
    sim.minutesPerSecond = 0;
    OutputRecord speed = Show(1301, 0, kHapTypeBitmap);
    EXPECT_EQ(ResumeSpeedLevel(sim), 1) << "stored back";
    EXPECT_EQ(speed.frame, 0);
    EXPECT_EQ(speed.toolTip, "Slowest");
    EXPECT_FALSE(speed.selected);
    EXPECT_TRUE(Show(1302).selected);

    SetResumeSpeedLevel(sim, 4);
    sim.minutesPerSecond = 8;
    speed = Show(1301, 0, kHapTypeBitmap);
    EXPECT_EQ(speed.frame, 3);
    EXPECT_EQ(speed.toolTip, "Fast");
    EXPECT_TRUE(speed.selected);
    EXPECT_FALSE(Show(1302).selected);
    // A pop-up that holds the game: paused although the clock has a rate.
    TheInterface().stateWord |= kInterfacePaused;
    EXPECT_FALSE(Show(1301, 0, kHapTypeBitmap).selected);
    EXPECT_TRUE(Show(1302).selected);
    // Code 1303 reads the word after its id, so 2 gives word 3, Normal.
    EXPECT_EQ(Show(1303, 2).text, "Normal");
}

TEST_F(SettingsCodesTest, TipStepsAndTheTipTableBounds) {
    Options& options = TheOptions();
    struct Case {
        std::int32_t next;
        bool back, forward;
    };
    // Id 0 is the step back, hidden at 1, and id 1 the step forward, hidden at 512. In between
    // both are shown.
    for (const Case& c : {Case{1, false, true}, Case{2, true, true}, Case{511, true, true}, Case{512, true, false}}) {
        options.nexttipofday = c.next;
        EXPECT_EQ(Show(830, 0).visible, c.back) << c.next;
        EXPECT_EQ(Show(830, 1).visible, c.forward) << c.next;
    }
    // Row 511 is the last one the table holds, and the tip number is used directly as the row
    // index. The number 512, where the steps end, therefore has no row.
    SetTip(511, 0, 0, 0);
    options.nexttipofday = 511;
    EXPECT_EQ(Show(858).text, "Supply lines");
    // A number the table does not hold shows no text.
    for (std::int32_t outside : {512, -1, 70000}) {
        options.nexttipofday = outside;
        const OutputRecord out = Show(858);
        // The text is written as an empty string and not skipped, so an object does not keep the
        // words of an earlier tip.
        EXPECT_TRUE(out.hasText) << outside;
        EXPECT_EQ(out.text, "") << outside;
    }
}

TEST_F(SettingsCodesTest, ATipsDepartmentShowsOnlyWhenItHasOne) {
    TheOptions().nexttipofday = 3;
    // The department and word numbers are filled in although the switch is 0, so the objects must
    // hide because of the switch and not because of empty numbers.
    SetTip(3, 0, 2, 3);
    for (std::int32_t code = 1434; code <= 1438; ++code) EXPECT_FALSE(Show(code).visible) << code;

    SetTip(3, 1, 2, 3);
    for (std::int32_t code = 1434; code <= 1438; ++code) EXPECT_TRUE(Show(code).visible) << code;
    // The picture's frame is the department number itself, and the same number picks Research,
    // word 2 of the department names.
    EXPECT_EQ(Show(1434, 0, kHapTypeBitmap).frame, 2);
    EXPECT_EQ(Show(1435).text, "Research");
    EXPECT_EQ(Show(1437).text, "R3") << "the third table's fourth word";
    // Department 7 with word 9 is the last place of the last table.
    SetTip(3, 1, 7, 9);
    EXPECT_EQ(Show(1437).text, "U9");
    // Past the eight ten-word tables: no word.
    for (auto [department, sub] : {std::pair{8, 0}, std::pair{2, 10}, std::pair{-1, 3}}) {
        SetTip(3, 1, department, sub);
        const OutputRecord out = Show(1437);
        EXPECT_TRUE(out.hasText);
        EXPECT_EQ(out.text, "") << department << "/" << sub;
    }
}

TEST_F(SettingsCodesTest, ResolutionsAndEscapePagesComeFromCheckedTables) {
    EXPECT_EQ(Show(1797, 0).text, "1024x768");
    // The last of eighteen resolutions, numbered from 0, so 18 is the first number without a text.
    EXPECT_EQ(Show(1797, 17).text, "2560x1600");
    EXPECT_FALSE(Show(1797, 18).hasText);
    EXPECT_FALSE(Show(1797, -3).hasText);
    TheAppSettings().Gamerezx = 1600;
    TheAppSettings().Gamerezy = 900;
    EXPECT_EQ(Show(1798).text, "1600x900");

    // A page outside the four places no layout in the container (and reads nothing past the table).
    HapObject* container = Add({.type = kBoxType, .data = 1427});
    for (std::int32_t page : {4, -1}) {
        TheInterface().escMenuPage = page;
        Refresh(container);
        EXPECT_EQ(container->firstChild, nullptr) << page;
    }
    // TearDown does not reset the page, so the test puts it back itself.
    TheInterface().escMenuPage = 0;
}

// The kept text outlives the fixture, so the first check needs a process in which nothing has read
// the credits before.
TEST_F(SettingsCodesTest, TheCreditsAreReadOnceAndKept) {
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "vt_credits_test";
    std::filesystem::create_directories(root / "Localize" / "English");
    // The second language gets a different text, so reading the file again would change the result
    // and be noticed.
    std::filesystem::create_directories(root / "Localize" / "Other");
    std::ofstream(root / "Localize" / "English" / "Credits.txt", std::ios::binary) << "Made by the Reach team.\r\n";
    std::ofstream(root / "Localize" / "Other" / "Credits.txt", std::ios::binary) << "Someone else.\r\n";
    // Points the reads at the temporary folder, and has to be in place before the first call,
    // whose text is the one that stays.
    ScopedDataRoot data(root);
    std::snprintf(TheAppSettings().languageFile, sizeof TheAppSettings().languageFile, "English");
    const std::string first = CreditsText();
    EXPECT_NE(first.find("Made by the Reach team."), std::string::npos) << first;
    std::snprintf(TheAppSettings().languageFile, sizeof TheAppSettings().languageFile, "Other");
    EXPECT_EQ(CreditsText(), first) << "a language changed later keeps the first text";
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace vt::test
