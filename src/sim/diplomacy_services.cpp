/*
 * Carries out what the diplomacy routines ask of the rest of the game, and checks the slots and
 * hex positions they are given. Requests go through TheDiplomacyServices, which reads one shared
 * pointer: the scoped object sets and restores it, and null selects the default table. The
 * defaults forward to the simulation, the game commands and the unit builder.
 */
#include "sim/diplomacy.h"

#include <algorithm>
#include <atomic>

#include "regions/region.h"
#include "screens/interface_state.h"
#include "sim/game_command.h"
#include "units/hex_chain.h"
#include "world/hex_geometry.h"
#include "world/record_heap.h"
#include "world/simulation.h"
#include "world/world.h"

namespace vt {

namespace {

std::atomic<DiplomacyServices*>& CurrentSlot() {
    static std::atomic<DiplomacyServices*> slot{nullptr};
    return slot;
}

}  // namespace

void DiplomacyServices::UpdateWorldDefcon(std::int32_t level) { TheWorld().simulation.UpdateWorldDefcon(level); }

bool DiplomacyServices::RunsHere(std::uint8_t slot) { return RegionRunsHere(slot); }

void DiplomacyServices::PostDeclareWar(std::uint8_t issuerSlot, std::uint8_t targetSlot) {
    GameCommand* command = NewRecord<GameCommand>(std::uint32_t(CMD_DECLARE_WAR), issuerSlot);
    // Without a record nothing is posted, and the caller gets no sign of it.
    if (!command) return;
    command->args[0] = targetSlot;
    GameCommand::Post(command);
}

bool DiplomacyServices::InRunningGame() { return GameUiMode() != kGameUiMapEditor; }

void DiplomacyServices::BuildClaimantUnit(Region& claimant, std::uint32_t classId, std::uint32_t hexWord) {
    claimant.BuildAndPlaceUnits(classId, 1, hexWord, 0, 0, nullptr, 1);
}

DiplomacyServices& TheDiplomacyServices() {
    static DiplomacyServices* defaults = new DiplomacyServices;  // lives until the very end
    DiplomacyServices* services = CurrentSlot().load(std::memory_order_acquire);
    return services ? *services : *defaults;
}

// One exchange installs the new table and keeps the old one, so scopes nest; they must end in
// reverse order, or a table whose scope is over becomes current again.
ScopedDiplomacyServices::ScopedDiplomacyServices(DiplomacyServices& services)
    : previous_(CurrentSlot().exchange(&services, std::memory_order_acq_rel)) {}

ScopedDiplomacyServices::~ScopedDiplomacyServices() { CurrentSlot().store(previous_, std::memory_order_release); }

Hex* HexAtPacked(std::uint32_t& packed) {
    World& world = TheWorld();
    HexCoord at = HexCoord::FromPacked(packed);
    if (!WrapHexArgument(HexMapShape::Of(world.mapHeader), at)) return nullptr;
    // Rewritten only once the wrap has succeeded: a position off the map leaves the caller's word
    // as it was.
    packed = at.Packed();
    return HexAt(world, at.x, at.y);
}

Region* RegionInPlayAt(std::uint32_t slot) {
    const World& world = TheWorld();
    const std::uint32_t last = std::uint32_t(world.simulation.LastRegionSlot());
    if (slot < 1 || slot > last) return nullptr;
    Region* region = world.RegionAtSlot(int(slot));
    return region && region->regionType != kRegionEmpty ? region : nullptr;
}

bool Rule2(std::uint32_t bit) { return (TheWorld().gameSetup.ruleFlags2 & bit) != 0; }
void RefreshScreens() { RequestScreenRefresh(); }

}  // namespace vt
