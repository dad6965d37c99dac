// The world DEFCON, the daily reset of the per-class and per-theatre day counters, and the switch
// that lets play go on after the scenario has been decided.
#include <algorithm>
#include <cstdint>

#include "regions/news_services.h"
#include "regions/region.h"
#include "sim/daily_sequence.h"
#include "sim/world_statistics.h"
#include "units/unit_class.h"
#include "world/game_setup.h"
#include "world/theatre.h"
#include "world/world.h"

namespace vt {
namespace {

// News templates for the local player when the world level moves; p1 = the new level.
constexpr std::uint32_t kNewsWorldDefconRose = 575;
constexpr std::uint32_t kNewsWorldDefconFell = 576;
constexpr std::uint8_t kWorldDefconAtWar = 4;
constexpr std::uint8_t kWorldDefconAtPeaceMost = 3;

std::uint8_t ClampLevel(std::int32_t level) { return std::uint8_t(std::clamp<std::int32_t>(level, 0, 255)); }

// The two sphere leaders at open war, and not allied, set the whole world on edge. A leader slot
// without a record (no scenario leader) cannot be at war.
bool SphereLeadersAtWar(const World& world) {
    const Simulation& sim = world.simulation;
    const Region* alliesLeader = world.RegionAtSlot(sim.alliesLeaderSlot);
    if (!alliesLeader) return false;
    const int axisSlot = sim.axisLeaderSlot;
    const RegionState& state = alliesLeader->confirmedState;
    return axisSlot != alliesLeader->slotIndex && !state.alliedSet.Has(axisSlot) && state.atWarSet.Has(axisSlot);
}

void AnnounceWorldDefcon(World& world, std::uint8_t previous, std::uint8_t level) {
    if (!world.localRegion) return;
    const std::uint32_t templateId = level > previous ? kNewsWorldDefconRose : kNewsWorldDefconFell;
    TheNewsServices().PostAlikeToAll(*world.localRegion, templateId, level);
}

void ResetTheatreArea(TheatreArea& area) {
    for (std::uint8_t& state : area.slotStates) ClearSlotStateBits(state, TheatreArea::kAreaDayStateMask);
    area.localAccessCount = 0;
    std::fill(&area.unitCounts[0][0], &area.unitCounts[0][0] + 16, 0u);
}

}  // namespace

void Simulation::UpdateWorldDefcon(std::int32_t proposedLevel) {
    if (worldDefcon[kWorldDefconLowest] > worldDefcon[kWorldDefconHighest]) return;
    std::uint8_t& level = worldDefcon[kWorldDefconHighest];
    if (proposedLevel > -1)
        level = std::max(worldDefcon[kWorldDefconCurrent], ClampLevel(proposedLevel));
    World& world = TheWorld();
    if (SphereLeadersAtWar(world))
        level = kWorldDefconAtWar;
    else
        level = std::min(level, kWorldDefconAtPeaceMost);
    const std::uint8_t previous = worldDefcon[kWorldDefconCurrent];
    if (daysElapsed > 0 && level != previous) AnnounceWorldDefcon(world, previous, level);
    worldDefcon[kWorldDefconCurrent] = level;
}

void ResetUnitClassDailyCounters() {
    World& world = TheWorld();
    if (world.unitClasses) {
        for (int i = 0; i < kUnitClassCount; ++i) {
            UnitClass& unitClass = world.unitClasses[i];
            if (!unitClass.InUse()) continue;
            unitClass.localActive = 0;
            unitClass.localReserve = 0;
        }
    }
    const int theatres = std::clamp(world.simulation.theatreCount, 0, kTheatreCount);
    for (int t = 0; t < theatres; ++t) {
        for (int a = 0; a < kAreasPerTheatre; ++a) ResetTheatreArea(world.theatreAreas[t * kAreasPerTheatre + a]);
        Theatre& theatre = world.theatres[t];
        std::fill(&theatre.unitCounts[0][0], &theatre.unitCounts[0][0] + 16, 0u);
    }
}

void Simulation::ResumeAfterVictory() {
    victoryDate = 0;
    GameSetup& setup = TheWorld().gameSetup;
    setup.svictorycond = 0;
    setup.gamelength = 0;
    setup.ruleFlags &= ~GameSetup::RuleFlag::campaigngame;
}

}  // namespace vt
