// The generated test world as make-big-world writes it: launched as the runner launches it (the
// prepared game built, then played from), it gives back exactly the units and facilities of the
// world built in memory, started and passed once through a saved game as the launch passes it,
// each under its owner: the generated sections are read once, inside the scenario's data block,
// and no unit is lost on the way (aircraft listed before their region's air base included).
#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include "big_world.h"
#include "sim_runner.h"
#include "platform/temp_folder.h"
#include "sim/facility_step.h"
#include "units/unit.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt::test {
namespace {

struct Mark {
    int owner;
    int classId;
    bool operator==(const Mark&) const = default;
};

std::vector<Mark> Marks(const World& world) {
    std::vector<Mark> marks;
    for (const Unit* unit : world.units) marks.push_back({unit->ownerSlot, unit->classId});
    return marks;
}

TEST(BigWorldLaunch, TheLaunchReadsTheGeneratedUnitsOnceUnderTheirOwners) {
    big_world::BigWorldOptions small;
    small.width = 240;
    small.height = 120;
    small.regions = 6;
    small.blocRegions = 2;
    small.blocUnits = 60;
    small.peaceUnits = 60;
    World& world = TheWorld();
    big_world::BigWorld made;
    std::string error;
    {
        ScopedDataRoot root(VT_DATA_DIR);
        ASSERT_TRUE(big_world::BuildBigWorld(world, small, &made, &error)) << error;
    }
    const std::vector<Mark> generatedMarks = Marks(world);
    ASSERT_GT(made.counts.unitRows, 0);
    const TempFolder folder;
    {
        ScopedDataRoot root(VT_DATA_DIR);
        ASSERT_TRUE(big_world::StartAndPassThroughSave(world, folder.path(), &error)) << error;
    }
    const std::vector<Mark> built = Marks(world);
    // The start and its saved game keep every unit generated, in order; after them come only the
    // garrison teams the start gives the intelligence stations.
    ASSERT_GE(built.size(), generatedMarks.size());
    EXPECT_EQ(std::vector<Mark>(built.begin(), built.begin() + std::ptrdiff_t(generatedMarks.size())), generatedMarks);
    for (std::size_t i = generatedMarks.size(); i < built.size(); ++i)
        EXPECT_EQ(built[i].classId, int(kGarrisonTeamClass)) << i;
    std::ostringstream started;
    sim_tool::PrintLaunchedUnits(started);

    ASSERT_TRUE(big_world::WriteBigWorldFolder(VT_DATA_DIR, folder.path() / "data", made, &error)) << error;
    ScopedDataRoot root(folder.path() / "data");
    ASSERT_TRUE(big_world::LaunchAsRunner(world, big_world::kScenarioName, folder.path() / "cache", &error)) << error;
    sim_tool::EndRun();
    EXPECT_EQ(Marks(world), built);
    std::ostringstream launched;  // what the runner's --summary prints
    sim_tool::PrintLaunchedUnits(launched);
    EXPECT_EQ(launched.str(), started.str());
}

}  // namespace
}  // namespace vt::test
