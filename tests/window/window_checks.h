// What the real program's window tests read back from a run: the scripts they play, the texts the
// script's `texts` steps wrote, the lit choices of a shot, and a suite whose tests share one run.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "tools/shown_texts.h"
#include "window/window_run.h"

namespace vt::test {

// The colour of a lit choice (a radio member or a check box that is on).
inline constexpr std::uint8_t kLit[3] = {122, 81, 17};
// The pixels of the rectangle whose red, green, blue bytes `match` takes: the one loop behind the
// colour counts below and the suites' own.
template <class Match>
std::int32_t CountPixels(const RgbaImage& image, PixelRect rect, Match match) {
    std::int32_t count = 0;
    for (std::int32_t y = rect.top; y < rect.bottom; ++y)
        for (std::int32_t x = rect.left; x < rect.right; ++x)
            count += match(image.PixelAt(std::uint32_t(x), std::uint32_t(y))) ? 1 : 0;
    return count;
}

// The pixels of the rectangle in the lit colour.
std::int32_t LitPixels(const RgbaImage& image, PixelRect rect);

// The share of a slider's middle row lit in the fill's yellow: how far the slider stands.
double SliderFill(const RgbaImage& image, PixelRect rect);
// The pixels of the rectangle that are white or nearly.
std::int64_t WhitePixels(const RgbaImage& image, PixelRect rect);
// The pixels of the rectangle that differ between the two pictures.
std::int64_t Changed(const RgbaImage& before, const RgbaImage& after, PixelRect rect);

// The number a figure shows ("1,857", "600.0", "85 %"): its digits up to the first other
// character after them; -1 for a text without one.
double FigureNumber(const std::string& text);

// A script of tests/screens/scripts, read ("window_units.txt").
std::string WindowScript(const std::string& fileName);

// The shown object `name` of a texts file, and its text; a missing or hidden one fails the test
// (`where` says which texts).
const sim_tool::ShownText& Shown(const sim_tool::ShownTexts& texts, const std::string& name, const std::string& where);
std::string ShownTextOf(const sim_tool::ShownTexts& texts, const std::string& name, const std::string& where);

// A suite whose tests read one run of a script: the program plays `Suite::kScript` (a file of
// tests/screens/scripts) once, before the suite's first test, within `Suite::kLimit`; a failed run
// fails every test of the suite with the run's description.
template <class Suite>
class PlayedScriptTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (XDisplay().empty()) return;
        run_ = new WindowRun;
        const ChildResult game =
            run_->PlayScript(run_->WriteScript(Suite::kScript, WindowScript(Suite::kScript)), Suite::kLimit);
        played_ = game.exitCode == 0;
        if (!played_) failure_ = game.Describe(std::string("vantorel -script ") + Suite::kScript);
    }
    static void TearDownTestSuite() {
        delete run_;
        run_ = nullptr;
    }
    void SetUp() override {
        ASSERT_FALSE(XDisplay().empty()) << XServerError();
        ASSERT_TRUE(played_) << failure_;
    }
    static sim_tool::ShownTexts Texts(const std::string& name) { return sim_tool::ReadShownTexts(run_->Shots() / name); }
    static RgbaImage Shot(const std::string& name) { return run_->Shot(name, name); }
    // The text of the shown object `name`; a missing or hidden one fails the test.
    static std::string Text(const sim_tool::ShownTexts& texts, const std::string& name) {
        return ShownTextOf(texts, name, "");
    }

    static inline WindowRun* run_ = nullptr;
    static inline bool played_ = false;
    static inline std::string failure_;
};

}  // namespace vt::test
