// The screen scripts of tests/screens/scripts/ read for a test, and the shots they write loaded
// back (and kept in the build folder for a person to look at).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "input_script.h"
#include "map_pixels.h"
#include "platform/png_image.h"

namespace vt::sim_tool {

// The steps of the script `name`; a script that does not parse fails the test.
inline std::vector<ScriptStep> Script(const char* name) {
    namespace fs = std::filesystem;
    const fs::path file = fs::path(VT_FIXTURES_DIR).parent_path() / "screens" / "scripts" / name;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const ParsedInputScript parsed = ParseInputScript(text.str());
    EXPECT_TRUE(parsed.ok) << name << ": " << parsed.error;
    return parsed.steps;
}

// The steps of a script written in the test; a script that does not parse fails the test.
inline std::vector<ScriptStep> Steps(const std::string& text) {
    const ParsedInputScript parsed = ParseInputScript(text);
    EXPECT_TRUE(parsed.ok) << parsed.error;
    return parsed.steps;
}

// The steps of `steps` up to and including the shot `shot`, taken off the front: a script played
// in stretches, the game checked after each.
inline std::vector<ScriptStep> Until(std::vector<ScriptStep>& steps, const std::string& shot) {
    auto end = std::find_if(steps.begin(), steps.end(),
                            [&](const ScriptStep& s) { return s.action == ScriptAction::kShot && s.text == shot; });
    EXPECT_NE(end, steps.end()) << shot;
    if (end != steps.end()) ++end;
    std::vector<ScriptStep> part(steps.begin(), end);
    steps.erase(steps.begin(), end);
    return part;
}

// The shot a script wrote; a missing or unreadable one fails the test.
inline RgbaImage Shot(const std::filesystem::path& file) {
    RgbaImage image;
    EXPECT_TRUE(LoadPngFile(file, image)) << file.string();
    KeepInBuildFolder(file);
    return image;
}

}  // namespace vt::sim_tool
