// The land, operations and defence departments played by the real program in the X server: one
// run per department plays its script (tests/screens/scripts/window_<department>.txt) from the
// main menu through the demo's Solvane scenario, opens its pages and pop-ups, changes controls and
// lets a day pass. The texts the script writes and the shots are read back: the figures shown, the
// lists filled, and the command a button posted carried out a day later.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tools/shown_texts.h"
#include "window/window_checks.h"

namespace vt::test {
namespace {

namespace fs = std::filesystem;
using sim_tool::ReadShownTexts;
using sim_tool::ShownText;
using sim_tool::ShownTexts;

// A department's script from the main menu, with a day in it, under the sanitizers.
constexpr std::chrono::seconds kDepartmentLimit{600};
// The strokes of a few words in a list's row, and of a row of text at all.
constexpr std::int32_t kRowInk = 40;


class DepartmentPagesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(XDisplay().empty()) << XServerError(); }

    // The department's script played to its end; false (with the test failed) when it was not.
    bool Play(const std::string& department) {
        const ChildResult game =
            run_.PlayScript(run_.WriteScript(department + ".txt", WindowScript("window_" + department + ".txt")),
                            kDepartmentLimit);
        EXPECT_EQ(game.exitCode, 0) << game.Describe("vantorel -script " + department);
        return game.exitCode == 0;
    }
    ShownTexts Texts(const std::string& name) const { return ReadShownTexts(run_.Shots() / name); }
    RgbaImage Shot(const std::string& name) const { return run_.Shot(name, name); }

    WindowRun run_;
};

// Land: the people figure a count, not money; the operations' facilities list the bases; the site
// list's group opens on its sites and one picked shows its output by product; "Raise complex"
// raises the picked site's complex a level by the next day.
TEST_F(DepartmentPagesTest, LandPagesListFacilitiesSitesAndTheHexAndRaiseTheComplex) {
    if (!Play("land")) return;
    const ShownTexts facilities = Texts("land-facilities.txt");
    const std::string people = Shown(facilities, "LAN1_Q1F1", "the land quick panel").text;
    EXPECT_EQ(people.find('$'), std::string::npos) << "people shown as money: " << people;
    EXPECT_NE(people.find(" M"), std::string::npos) << "the nation's people in millions: " << people;
    // The facility list's first row (under the categories) and the site list's first site.
    EXPECT_GE(InkPixels(Shot("land-facilities.png"), {620, 178, 1000, 194}), kRowInk) << "no facility listed";
    EXPECT_GE(InkPixels(Shot("land-sites.png"), {310, 288, 714, 302}), kRowInk) << "the opened group lists no site";

    const ShownTexts hex = Texts("land-hex.txt");
    const ShownTexts day = Texts("land-hex-day.txt");
    // The output table's first row: a product's name and the hex's output of it.
    EXPECT_GE(InkPixels(Shot("land-hex.png"), {308, 492, 716, 506}), kRowInk) << "the hex's output lists no product";
    Shown(hex, "HXMARK1", "the picked site");  // a site carries facilities
    const std::string before = Shown(hex, "HXGAR4", "the site's complex").text;
    const std::string after = Shown(day, "HXGAR4", "the site's complex a day later").text;
    ASSERT_FALSE(before.empty());
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(std::stoi(after), std::stoi(before) + 1) << "the complex was not raised a level";
    // The links page shows the land tab's frame of the operations' facilities (land tab 5).
    EXPECT_TRUE(Shown(Texts("land-links.txt"), "LAN_F25T", "the links page").shown);
    Shot("land-markers.png");
}

// Operations: the list's programme heading opens the three satellite programmes; the theatre
// plan's priority set to full lights its button, and the theatre's priority shown on the plans
// page follows it; a theatre picked in the theatre list is named.
TEST_F(DepartmentPagesTest, OperationsPagesShowProgrammesAndTheTheatrePlanTakesItsPriority) {
    if (!Play("operations")) return;
    EXPECT_GE(InkPixels(Shot("ops-programmes.png"), {606, 426, 1000, 500}), 3 * kRowInk)
        << "the programme group shows no satellite programme";
    const PixelRect full{618, 266, 668, 282};
    EXPECT_GT(LitPixels(Shot("ops-theatre-full.png"), full), LitPixels(Shot("ops-theatre-before.png"), full))
        << "the theatre plan's Full button is not lit after its click";
    EXPECT_GT(LitPixels(Shot("ops-theatre-day.png"), full), 100)
        << "the theatre plan lost its priority by the next day";
    const std::string before = Shown(Texts("ops-plans.txt"), "O23B1F1", "the operations page").text;
    const std::string after = Shown(Texts("ops-plans-day.txt"), "O23B1F1", "the operations page a day later").text;
    EXPECT_NE(before, after) << "the theatre's priority shown did not change";
    // A theatre of the theatre list picked: its name shows under the list.
    EXPECT_FALSE(Shown(Texts("ops-theatre-second.txt"), "THCHOSEN", "the theatre list").text.empty());
    for (const char* shot : {"ops-area.png", "ops-theatres.png", "ops-theatre-shown.png", "ops-intelligence.png"})
        Shot(shot);
}

// Defence: the world's DEFCON lights one of its five buttons and the nation's standing is a word;
// the defence facility list, the pop-ups by theatre and of missiles and the chosen class's survey.
TEST_F(DepartmentPagesTest, DefencePagesShowTheWorldsDefconAndTheFacilityLists) {
    if (!Play("defence")) return;
    const RgbaImage readiness = Shot("def-readiness.png");
    EXPECT_GT(LitPixels(readiness, {706, 146, 1002, 168}), 100) << "the world's DEFCON lights no button";
    EXPECT_GT(LitPixels(readiness, {706, 172, 1002, 194}), 100) << "our DEFCON lights no button";
    EXPECT_FALSE(Shown(Texts("def-readiness.txt"), "DEFOWN", "the readiness page").text.empty());
    EXPECT_FALSE(Shown(Texts("def-readiness-day.txt"), "DEFOWN", "the readiness page a day later").text.empty());
    // The summary row and the two groups' headings of the defence list.
    EXPECT_GE(InkPixels(readiness, {606, 418, 1000, 474}), 3 * kRowInk) << "the defence list is empty";
    const ShownTexts survey = Texts("def-survey.txt");
    for (const char* name : {"SURVEYV0", "SURVEYV1", "SURVEYV2", "SURVEYV3"})
        EXPECT_FALSE(Shown(survey, name, "the class's facilities").text.empty()) << name;
    for (const char* shot : {"def-readiness-day.png", "def-designs.png", "def-by-theatre.png", "def-missiles.png"})
        Shot(shot);
}

}  // namespace
}  // namespace vt::test
