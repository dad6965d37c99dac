// The diplomacy window and the news panel played by the real program in the X server: one run
// plays tests/screens/scripts/window_diplomacy.txt from the main menu through the demo's Solvane
// scenario. The texts the script writes and the shots are read back: the window opens on our own
// nation and says how to choose another, the arrows choose one, a gift of money composed with an
// amount and sent is carried out (both treasuries change), and war declared on the nation chosen
// is war a day later.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tools/shown_texts.h"
#include "window/window_run.h"

namespace vt::test {
namespace {

namespace fs = std::filesystem;
using sim_tool::ReadShownTexts;
using sim_tool::ShownText;
using sim_tool::ShownTexts;

constexpr std::chrono::seconds kScriptLimit{600};
// The strokes of a few words, and of a line of text at all.
constexpr std::int32_t kRowInk = 40;

const ShownText& Find(const ShownTexts& texts, const std::string& name) {
    static const ShownText none;
    const ShownText* found = texts.Find(name);
    EXPECT_NE(found, nullptr) << "no object " << name;
    return found ? *found : none;
}

// A sum shown as "$ 11,077 M": millions.
double Millions(std::string text) {
    std::string digits;
    for (char ch : text)
        if ((ch >= '0' && ch <= '9') || ch == '.' || ch == '-') digits += ch;
    return digits.empty() ? 0.0 : std::stod(digits);
}

TEST(DiplomacyWindowTest, ANationIsChosenGivenMoneyAndWarDeclaredOnIt) {
    ASSERT_FALSE(XDisplay().empty()) << XServerError();
    WindowRun run;
    const std::string script =
        ReadFile(fs::path(VT_FIXTURES_DIR).parent_path() / "screens" / "scripts" / "window_diplomacy.txt");
    const ChildResult game = run.PlayScript(run.WriteScript("diplomacy.txt", script), kScriptLimit);
    ASSERT_EQ(game.exitCode, 0) << game.Describe("vantorel -script diplomacy");
    const auto texts = [&](const char* name) { return ReadShownTexts(run.Shots() / name); };
    for (const char* shot : {"dip-own.png", "dip-chosen.png", "dip-composed.png", "dip-given.png", "dip-war.png", "news.png"})
        run.Shot(shot, shot);

    // Our own nation: the window says so and offers nothing to do to it.
    const ShownTexts own = texts("dip-own.txt");
    EXPECT_TRUE(Find(own, "DIPOWN").shown);
    EXPECT_FALSE(Find(own, "DIPWAR").shown) << "war on ourselves offered";
    EXPECT_EQ(Find(own, "DIPSTANCE").text, "Own");

    // Another nation chosen by the arrows: its name, its treasury and the buttons.
    const ShownTexts chosen = texts("dip-chosen.txt");
    EXPECT_NE(Find(chosen, "DIPNAME").text, Find(own, "DIPNAME").text);
    EXPECT_FALSE(Find(chosen, "DIPOWN").shown);
    EXPECT_TRUE(Find(chosen, "DIPWAR").shown);
    EXPECT_NE(Find(chosen, "DIPSTANCE").text, "At war") << "the script's nation is at peace with us";
    EXPECT_NE(Find(chosen, "DIPTHEIRS").text, Find(chosen, "DIPOURS").text) << "their treasury is ours";

    // A gift composed (money, most of our treasury) and sent: two days later it is carried out, our
    // treasury down by about the amount and theirs up by it, less what their computer player spent
    // in the two days (it plays by the clock, so that differs from run to run: a fifth of the gift
    // in some runs).
    EXPECT_EQ(Find(chosen, "DIPGIVEN").text, "$ 0");
    const ShownTexts composed = texts("dip-composed.txt");
    const double gift = Millions(Find(composed, "DIPGIVEN").text);
    EXPECT_GT(gift, 5000.0) << "the line did not reach the table";
    EXPECT_EQ(Find(composed, "DIPAMOUNTM").text, Find(composed, "DIPGIVEN").text) << "the amount shown is not the line's";
    const ShownTexts given = texts("dip-given.txt");
    EXPECT_EQ(Find(given, "DIPGIVEN").text, "$ 0") << "the editor did not start afresh";
    const double ours = Millions(Find(chosen, "DIPOURS").text), theirs = Millions(Find(chosen, "DIPTHEIRS").text);
    EXPECT_LT(Millions(Find(given, "DIPOURS").text), ours - gift * 0.8) << "our treasury kept the gift";
    EXPECT_GT(Millions(Find(given, "DIPTHEIRS").text), theirs + gift * 0.5) << "their treasury did not receive it";

    // War declared on the nation chosen.
    const ShownTexts war = texts("dip-war.txt");
    EXPECT_EQ(Find(war, "DIPNAME").text, Find(chosen, "DIPNAME").text);
    EXPECT_EQ(Find(war, "DIPSTANCE").text, "At war");

    // The news panel (drawn, not written: it is no layout the script opened): the item chosen shows
    // its sender and its text below the list.
    const RgbaImage news = run.Shot("news.png");
    EXPECT_GE(InkPixels(news, {720, 398, 1000, 410}), kRowInk) << "the chosen item shows no sender";
    EXPECT_GE(InkPixels(news, {644, 452, 1000, 466}), kRowInk) << "the chosen item shows no text";
}

}  // namespace
}  // namespace vt::test
