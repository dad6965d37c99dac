// The texts file the runner writes for the layouts it opened over a game (--texts FILE, a script's
// `texts FILE`), read back by name: one line per named object, "NAME<TAB>CODE<TAB>TEXT<TAB>TOOLTIP<TAB>
// shown|hidden" (WriteShownTexts, tools/vantorel_sim/screen_run.h).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace vt::sim_tool {

struct ShownText {
    std::int32_t code = 0;
    std::string text;
    std::string toolTip;
    bool shown = false;
};

// The objects of the file by name, in the order they were written (`order`); a line of another
// form fails the test.
struct ShownTexts {
    std::map<std::string, ShownText> byName;
    std::vector<std::string> order;

    const ShownText* Find(const std::string& name) const {
        const auto found = byName.find(name);
        return found == byName.end() ? nullptr : &found->second;
    }
};

inline ShownTexts ReadShownTexts(const std::filesystem::path& file) {
    ShownTexts texts;
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(in) << "no texts at " << file.string();
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        fields.push_back(line.substr(start));
        if (fields.size() != 5 || (fields[4] != "shown" && fields[4] != "hidden")) {
            ADD_FAILURE() << "a texts line of another form: " << line;
            continue;
        }
        ShownText& t = texts.byName[fields[0]];
        t.code = std::stoi(fields[1]);
        t.text = fields[2];
        t.toolTip = fields[3];
        t.shown = fields[4] == "shown";
        texts.order.push_back(fields[0]);
    }
    return texts;
}

}  // namespace vt::sim_tool
