// How long the demo's units take to cross one hex, from the classes and terrain of the data set:
// the marker glides at the class's move rate divided by the step minutes of the hex it leaves
// (map pixels a minute), and the centres of two hexes one above the other lie 22 pixels apart.
// With the class speeds at the scale the movement figures expect, a step takes minutes, not days.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/fp_mode.h"
#include "shell/game_options.h"
#include "units/movement_rate.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/record_handlers.h"
#include "world/record_heap.h"
#include "world/scenario_loader.h"
#include "world/terrain.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt {
namespace {

constexpr float kHexCentreDistance = 22.0f;  // pixels between the centres of (x, y) and (x, y + 1)
constexpr int kRoadClass = 21903;

// The demo's terrain indices (tools/make_demo_data.py TERRAIN).
constexpr int kOpenSea = 0;
constexpr int kShallows = 1;
constexpr int kLowland = 3;
constexpr int kWoodland = 5;
constexpr int kRoad = -1;  // a road hex: the road's passage value stands for the terrain's

TEST(DemoCrossingTimes, EveryKindCrossesAHexInMinutes) {
    SetGameFloatingPointMode();
    ScopedDataRoot root(VT_DATA_DIR);
    InitDataFiles();
    TheOptions().SetDefaults();
    World& world = TheWorld();
    world.Reset();
    ASSERT_EQ(world.LoadScenario("Solvane", 0, kScenarioFlagsLobby, 1), 0);
    ASSERT_EQ(world.mapHeader.hexScale, 16);

    struct Case {
        const char* what;
        int classId;
        std::uint8_t movementType;
        int terrain;
        float minutes;  // worked by hand from the movement figures
    };
    // Infantry (480): 22 x 60 / 5.5; armour (1,040): 22 x 40 / 11.92; the frigate (2,080) at sea;
    // the fighter (36,000, an aircraft's rate halved and damped by sqrt(12,000 / 432,000)):
    // 22 x 8 / 34.38.
    for (const Case& c : {Case{"infantry, lowland", 1001, 0, kLowland, 240.0f},
                          Case{"infantry, road", 1001, 0, kRoad, 72.0f},
                          Case{"infantry, woodland", 1001, 0, kWoodland, 360.0f},
                          Case{"armour, lowland", 1101, 0, kLowland, 73.8f},
                          Case{"armour, road", 1101, 0, kRoad, 33.2f},
                          Case{"armour, woodland", 1101, 0, kWoodland, 203.1f},
                          Case{"frigate, open sea", 3001, 2, kOpenSea, 18.5f},
                          Case{"frigate, shallows", 3001, 2, kShallows, 27.7f},
                          Case{"fighter, over the sea", 2101, 1, kOpenSea, 5.1f},
                          Case{"fighter, over woodland", 2101, 1, kWoodland, 5.1f}}) {
        SCOPED_TRACE(c.what);
        const UnitClass& cls = world.unitClasses[c.classId];
        ASSERT_TRUE(cls.InUse());
        Unit& unit = *NewRecord<Unit>();
        unit.classId = std::uint16_t(c.classId);
        unit.unitClass = std::uint32_t(c.classId);
        unit.movementType = c.movementType;
        unit.strength = 1.0f;
        unit.confirmedOrder.speedPercent = 100;
        ComputeMovementFigures(world, unit, cls);
        const float moveRate = unit.moveRate;
        DeleteRecord(&unit);
        ASSERT_GT(moveRate, 0.0f);
        const int stepMinutes = c.terrain == kRoad ? world.unitClasses[kRoadClass].passageCost
                                                   : world.terrainTypes[c.terrain].StepValue(cls.group);
        ASSERT_GT(stepMinutes, 0);
        const float crossing = kHexCentreDistance / (moveRate / float(stepMinutes));
        EXPECT_NEAR(crossing, c.minutes, 0.5f);
    }
}

}  // namespace
}  // namespace vt
