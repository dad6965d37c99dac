// The research department played by the real program in the X server, in one run of its script
// (tests/screens/scripts/window_research.txt): from the main menu through the demo's Solvane
// scenario, the spending page, a technology chosen and shown in its pop-up, turned to one it leads
// to and queued there, the chosen project on the spending page, the programmes (one chosen and
// queued, and a day later in the research list) and the unit designs (one queued by its row's
// button). The texts the script writes and its shots are read back.
#include <gtest/gtest.h>

#include <chrono>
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

// The strokes of a few words in a list's row.
constexpr std::int32_t kRowInk = 40;

// The object `name` of a texts file; a missing one fails the test.
const ShownText& Find(const ShownTexts& texts, const std::string& name, const std::string& where) {
    static const ShownText none;
    const ShownText* found = texts.Find(name);
    EXPECT_NE(found, nullptr) << where << ": no object " << name;
    return found ? *found : none;
}

class ResearchPagesTest : public PlayedScriptTest<ResearchPagesTest> {
public:
    static constexpr const char* kScript = "window_research.txt";
    static constexpr std::chrono::seconds kLimit{600};
};

// The technology pop-up shows the chosen technology whole; a double click on a technology it leads
// to shows that one, and "Research it" queues it: the button goes and its project's cost shows;
// the spending page then shows the project and lists it.
TEST_F(ResearchPagesTest, TechnologyPopupShowsTheTechnologyAndQueuesIt) {
    const ShownTexts tech = Texts("research-tech.txt");
    const std::string name = ShownTextOf(tech, "PRESV0", "the pop-up");
    EXPECT_FALSE(name.empty()) << "no technology chosen";
    for (const char* figure : {"PRESV1", "PRESV2", "PRESV4", "PRESV5"})
        EXPECT_FALSE(ShownTextOf(tech, figure, "the pop-up").empty()) << figure << " is empty";
    EXPECT_EQ(ShownTextOf(tech, "PRESV2", "the pop-up").rfind("$ ", 0), 0u) << "the cost is money";
    EXPECT_TRUE(Find(tech, "RESPOPQUEUE", "the pop-up").shown) << "an unknown technology cannot be queued";

    const ShownTexts next = Texts("research-tech-next.txt");
    const std::string successor = ShownTextOf(next, "PRESV0", "the pop-up after the double click");
    EXPECT_NE(successor, name) << "the double click did not turn the pop-up to the technology it leads to";

    const ShownTexts queued = Texts("research-tech-queued.txt");
    EXPECT_FALSE(Find(queued, "RESPOPQUEUE", "the queued technology").shown) << "queued, yet offered again";
    EXPECT_EQ(ShownTextOf(queued, "PRESJ1", "the queued technology").rfind("$ ", 0), 0u) << "the cost left of its project";

    const ShownTexts spending = Texts("research-chosen.txt");
    EXPECT_EQ(ShownTextOf(spending, "RESCHN", "the chosen project"), successor);
    // The project's year is its technology's.
    EXPECT_EQ(ShownTextOf(spending, "RESCHY", "the chosen project"), ShownTextOf(next, "PRESV1", "the pop-up"));
    EXPECT_FALSE(Find(spending, "RESCHNQ", "the chosen project").shown) << "it is in the research list";
    // The queued technology and the prerequisite it brought: two rows of the project list.
    EXPECT_GE(InkPixels(Shot("research-chosen.png"), {606, 254, 940, 290}), 2 * kRowInk) << "no project listed";
}

// The programmes: the atomic programme first; the space programme chosen shows its technology and
// queues it, and a day later it is in the research list, so its button is gone; chosen for the
// research pages, it is the spending page's project.
TEST_F(ResearchPagesTest, ProgrammesShowTheirTechnologyAndQueueIt) {
    EXPECT_EQ(ShownTextOf(Texts("research-programmes.txt"), "POP_ATOMN", "the atomic programme"), "Atomic energy");
    const ShownTexts space = Texts("research-space.txt");
    EXPECT_EQ(ShownTextOf(space, "POP_SPACEN", "the space programme"), "Orbital launchers");
    EXPECT_TRUE(Find(space, "POP_SPACEQ", "the space programme").shown);
    EXPECT_FALSE(Find(Texts("research-space-day.txt"), "POP_SPACEQ", "the space programme a day later").shown)
        << "the programme was not queued";
    // Chosen for the research pages: the spending page's project is the programme's technology.
    EXPECT_EQ(ShownTextOf(Texts("research-follow.txt"), "RESCHN", "the chosen project"), "Orbital launchers");
    Shot("research-space-day.png");
}

// The unit designs: the first kind opened lists the designs we may take up; the first one queued
// by its row's button leaves that list, so a day later another design heads it.
TEST_F(ResearchPagesTest, UnitDesignsOpenByKindAndQueueOne) {
    const RgbaImage opened = Shot("research-designs.png");
    const PixelRect firstDesign{312, 254, 440, 270};
    EXPECT_GE(InkPixels(opened, firstDesign), kRowInk) << "the opened kind lists no design";
    const PictureDifference changed = Compare(Cut(opened, firstDesign), Cut(Shot("research-designs-day.png"), firstDesign));
    EXPECT_GT(changed.pixels, kRowInk) << "the queued design still heads the list: " << changed.Describe();
}

}  // namespace
}  // namespace vt::test
