/*
 * Turns pictures and dumped texts of a run into plain numbers and strings that the suites compare.
 * The pixel counts go through the shared counting loop or through a cut and comparison of two
 * shots, and a figure's text becomes a number. Lookups of shown objects record a test failure but
 * still return, so a test goes on to its next check.
 */
#include "window/window_checks.h"

#include <cstdlib>
#include <filesystem>

namespace vt::test {

std::int32_t LitPixels(const RgbaImage& image, PixelRect rect) {
    return CountPixels(image, rect, [](const std::uint8_t* p) {
        return std::abs(p[0] - kLit[0]) + std::abs(p[1] - kLit[1]) + std::abs(p[2] - kLit[2]) <= kColourTolerance;
    });
}

double SliderFill(const RgbaImage& image, PixelRect rect) {
    std::int32_t lit = 0;
    const std::int32_t y = (rect.top + rect.bottom) / 2;
    // Over {703, 462, 802, 474} this walks the 99 pixels of row 468, so a share above 0.2 needs at
    // least 20 of them lit.
    for (std::int32_t x = rect.left; x < rect.right; ++x) {
        const std::uint8_t* p = image.PixelAt(std::uint32_t(x), std::uint32_t(y));
        lit += p[0] > 180 && p[1] > 140 && p[2] < 140;
    }
    return double(lit) / double(rect.right - rect.left);
}

std::int64_t WhitePixels(const RgbaImage& image, PixelRect rect) {
    return CountPixels(image, rect, [](const std::uint8_t* p) { return p[0] > 235 && p[1] > 235 && p[2] > 235; });
}

std::int64_t Changed(const RgbaImage& before, const RgbaImage& after, PixelRect rect) {
    return Compare(Cut(before, rect), Cut(after, rect)).pixels;
}

double FigureNumber(const std::string& text) {
    std::string digits;
    bool any = false;
    for (char ch : text) {
        if (ch >= '0' && ch <= '9') {
            digits += ch;
            any = true;
        } else if (ch == '.') {
            // Commas are skipped and the point is kept: "1,857" gives 1857 and "85 %" stops at the
            // space with 85.
            digits += ch;
        } else if (ch != ',') {
            if (any) break;
        }
    }
    return any ? std::atof(digits.c_str()) : -1.0;
}

std::string WindowScript(const std::string& fileName) {
    return ReadFile(std::filesystem::path(VT_FIXTURES_DIR).parent_path() / "screens" / "scripts" / fileName);
}

const sim_tool::ShownText& Shown(const sim_tool::ShownTexts& texts, const std::string& name, const std::string& where) {
    // Static, so the reference returned for a missing object stays valid after the call.
    static const sim_tool::ShownText none;
    const sim_tool::ShownText* found = texts.Find(name);
    EXPECT_NE(found, nullptr) << where << ": no object " << name;
    if (!found) return none;
    EXPECT_TRUE(found->shown) << where << ": " << name << " is hidden";
    return *found;
}

std::string ShownTextOf(const sim_tool::ShownTexts& texts, const std::string& name, const std::string& where) {
    return Shown(texts, name, where).text;
}

}  // namespace vt::test
