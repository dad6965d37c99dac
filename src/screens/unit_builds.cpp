#include "screens/unit_builds.h"

#include <algorithm>

#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/game_command.h"
#include "sim/unit_cost.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_placement.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

// The most units one request orders: the count comes from layout values, and each unit is a
// command of its own.
constexpr std::int32_t kMostUnitsPerRequest = 99;

// Build flags of the creation commands.
constexpr std::uint32_t kBuildAutoDeploy = 0x1;
constexpr std::uint32_t kBuildContinuous = 0x2;
constexpr std::uint32_t kBuildMissileLaunchOption = 0x4;

// Where a unit of movement class `m` is built: the selected hex when it is the local player's
// and hosts the class, else the hex of the local region's base with the most free room; 0 none.
std::uint32_t BuildSite(World& world, std::uint8_t localSlot, std::int32_t m) {
    const HexCoord selected = world.simulation.selectedHex;
    if (!(selected == HexCoord())) {
        if (Hex* hex = HexAtPacked(world, selected.Packed());
            hex && hex->ownerSlot == localSlot && HostingCapacityOnHex(world, *hex, m) > 0)
            return selected.Packed();
    }
    const Unit* base = FindFacilityWithMostCapacity(world, localSlot, m);
    return base ? base->PackedPosition() : 0;
}

}  // namespace

void RequestUnitBuild(std::uint32_t classId, std::int32_t count) {
    if (count < 1) return;
    count = std::min(count, kMostUnitsPerRequest);
    World& world = TheWorld();
    const UnitClass* c = classId != 0 ? UnitClassAt(world, classId) : nullptr;
    if (!c || !c->InUse() || c->baseQuantity == 0) return;

    const std::uint32_t panel = TheOptions().panelFlags;
    std::uint32_t flags = 0;
    if (panel & Options::PanelFlag::bautodeployset) flags |= kBuildAutoDeploy;
    if (panel & Options::PanelFlag::bcontinuousset) flags |= kBuildContinuous;

    if (c->IsMissile()) {
        if (c->classFlags2 & UnitClass::ClassFlag2::launchOption2000) flags |= kBuildMissileLaunchOption;
        GameCommand* command = NewRecord<GameCommand>(std::uint32_t{CMD_CREATE_UNITS});
        if (!command) return;
        command->args[0] = classId;
        command->args[1] = std::uint32_t(count);
        command->args[2] = flags;
        GameCommand::Post(command);
        return;
    }

    const std::uint32_t site = BuildSite(world, std::uint8_t(world.simulation.localSlot), c->Branch());
    if (site == 0) return;
    const float size = DefaultUnitSize(*c, world.worldMarket);
    for (std::int32_t i = 0; i < count; ++i) {
        GameCommand* command = NewRecord<GameCommand>(std::uint32_t{CMD_CREATE_UNIT});
        if (!command) return;
        command->position = site;
        command->args[0] = classId;
        command->SetArgFloat(1, size);
        command->args[2] = flags;
        GameCommand::Post(command);
    }
}

}  // namespace vt
