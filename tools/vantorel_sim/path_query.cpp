// The runner's --path: the path finder and the nearest base search run on the loaded world for
// one unit class, as a unit's movement would run them, with what they found printed.
#include <ostream>
#include <string>

#include "regions/region.h"
#include "sim_runner.h"
#include "units/hex_path_finder.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_queue.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/lookups.h"
#include "world/record_heap.h"
#include "world/world.h"

namespace vt::sim_tool {

namespace {

// The mover may enter every region its own is not held back from by a truce.
constexpr std::uint32_t kUnitGoesAnywhere = 0x400000;

// The movement's own choice for a unit of the given category at its first speed option: the
// cost per hex still to go, doubled for the rotary class, which ignores who owns the hexes.
constexpr std::int32_t kHexEstimate = 2;
constexpr std::int32_t kMissileHexEstimate = 16;

std::string HexText(HexCoord at) { return std::to_string(at.x) + "," + std::to_string(at.y); }

void PrintBase(const char* label, const Unit* base, std::ostream& out) {
    out << label << ": ";
    if (!base) {
        out << "none\n";
        return;
    }
    const UnitClass* unitClass = UnitClassOf(*base);
    out << HexText(HexCoord(std::uint16_t(base->x), std::uint16_t(base->y))) << " class " << base->unitClass;
    if (unitClass && unitClass->name) out << " \"" << unitClass->name.get() << "\"";
    out << "\n";
}

}  // namespace

bool PrintPathQuery(const std::int32_t (&from)[2], const std::int32_t (&to)[2], std::uint32_t classIndex,
                    std::ostream& out, std::ostream& err) {
    World& world = TheWorld();
    const HexMapShape shape = HexMapShape::Of(world.mapHeader);
    for (const std::int32_t* hex : {from, to}) {
        if (world.HexCount() <= 0 || !shape.Contains(hex[0], hex[1])) {
            err << "vantorel-sim: the hex " << hex[0] << "," << hex[1] << " of --path is not on the map ("
                << shape.width << " x " << shape.height << ")\n";
            return false;
        }
    }
    const UnitClass* unitClass = UnitClassAt(classIndex);
    if (!unitClass || (classIndex != 0 && !unitClass->InUse())) {
        err << "vantorel-sim: the data defines no unit class " << classIndex << "\n";
        return false;
    }
    const HexCoord start{std::uint16_t(from[0]), std::uint16_t(from[1])};
    const HexCoord goal{std::uint16_t(to[0]), std::uint16_t(to[1])};
    const std::uint8_t ownerSlot = world.hexes[shape.IndexOf(start)].ownerSlot;
    Region* owner = world.RegionAtSlot(ownerSlot);

    HexPathFinder& finder = TheHexPathFinder();
    finder.moveClass = unitClass->group;
    finder.useAltClass = (unitClass->classFlags & UnitClass::ClassFlag::coastalMovement) ? 1 : 0;
    finder.ownerSlot = ownerSlot;
    finder.accessSet =
        owner ? owner->RebuildMovementAccess(std::uint32_t(MoveClassAccessKind(finder.moveClass)), ownerSlot, 1)
              : nullptr;
    finder.heuristicWeight = unitClass->IsMissile() ? kMissileHexEstimate : kHexEstimate;
    finder.ownershipWeight = 1;
    if (finder.moveClass == kRotaryMoveClass) {
        finder.heuristicWeight *= 2;
        finder.ownershipWeight = 0;
    }

    out << "path-rules: class " << classIndex << " movement-class " << finder.moveClass << " region-slot "
        << int(ownerSlot) << "\n";
    if (!finder.FindPath(start.Packed(), goal.Packed())) {
        out << "path: none\n";
    } else {
        const HexCoord reached = HexCoord::FromPacked(finder.reached);
        out << "path: steps=" << finder.stepCount << " reached=" << HexText(reached)
            << " goal-reached=" << (reached == goal ? "yes" : "no") << "\n";
        out << "path-hexes: " << HexText(start);
        HexCoord at = start;
        for (std::int32_t i = 0; i < finder.stepCount; ++i) {
            const bool fromEnd = finder.StoredFromEnd();
            const int step = fromEnd ? finder.steps[finder.stepCount - 1 - i] : finder.steps[i];
            if (step >= kHexDirectionCount) continue;
            at = HexNeighbour(shape, at, fromEnd ? OppositeHexDirection(step) : step);
            out << " " << HexText(at);
        }
        out << "\n";
    }

    // A unit of the class, not on the map, looks for its base from FROM among the facilities of
    // the unit queues, which a world not in play yet gets as the launch gives them.
    if (CountQueuedUnits(world, UnitQueueSet::kActive) == 0) world.BuildUnitQueues();
    Unit* unit = NewRecord<Unit>();
    unit->classId = std::uint16_t(classIndex);
    unit->unitClass = classIndex;
    unit->ownerSlot = ownerSlot;
    unit->movementType = MovementTypeOfClass(*unitClass);
    unit->unitFlags = kUnitGoesAnywhere;
    std::uint32_t baseHex = 0;
    Unit* fallback = nullptr;
    unit->FindNearestBase(&baseHex, start.Packed(), 0, 0, -1, 0, 0xF, 0, 0, 0, 0, &fallback);
    PrintBase("nearest-base", FoundBase(), out);
    PrintBase("nearest-unreachable-base", fallback, out);
    DeleteRecord(unit);
    return true;
}

}  // namespace vt::sim_tool
