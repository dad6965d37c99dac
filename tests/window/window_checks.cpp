#include "window/window_checks.h"

#include <cstdlib>
#include <filesystem>

namespace vt::test {

std::int32_t LitPixels(const RgbaImage& image, PixelRect rect) {
    std::int32_t lit = 0;
    for (std::int32_t y = rect.top; y < rect.bottom; ++y)
        for (std::int32_t x = rect.left; x < rect.right; ++x) {
            const std::uint8_t* p = image.PixelAt(std::uint32_t(x), std::uint32_t(y));
            lit += std::abs(p[0] - kLit[0]) + std::abs(p[1] - kLit[1]) + std::abs(p[2] - kLit[2]) <= kColourTolerance;
        }
    return lit;
}

std::string WindowScript(const std::string& fileName) {
    return ReadFile(std::filesystem::path(VT_FIXTURES_DIR).parent_path() / "screens" / "scripts" / fileName);
}

const sim_tool::ShownText& Shown(const sim_tool::ShownTexts& texts, const std::string& name, const std::string& where) {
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
