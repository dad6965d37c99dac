#include "sim/world_hash.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "regions/region.h"
#include "regions/research.h"
#include "regions/trade_item.h"
#include "sim/game_command.h"
#include "sim/scenario_event.h"
#include "sim/world_market.h"
#include "units/unit.h"
#include "world/hex.h"
#include "world/world.h"

namespace vt {

namespace {

// 64-bit FNV-1a: simple, byte-order free and the same on every machine.
class Hasher {
public:
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value_ ^= p[i];
            value_ *= kPrime;
        }
    }
    template <class T>
    void Value(const T& value) {
        Bytes(&value, sizeof value);
    }
    // Bytes [begin, end) of a record.
    void Range(const void* record, std::size_t begin, std::size_t end) {
        Bytes(static_cast<const unsigned char*>(record) + begin, end - begin);
    }
    // A text with its terminating zero, so that "ab" + "c" differs from "a" + "bc".
    void Text(StrRef text) {
        const char* s = StrGet(text);
        Bytes(s, std::strlen(s) + 1);
    }
    // A unit reference by the unit id it names (0 for none or a unit that is gone).
    void UnitRef(UnitHandle handle) {
        const Unit* unit = handle.get();
        Value(unit ? unit->unitId : std::uint32_t{0});
    }
    std::uint64_t value() const { return value_; }

private:
    static constexpr std::uint64_t kOffsetBasis = 14695981039346656037ull;
    static constexpr std::uint64_t kPrime = 1099511628211ull;
    std::uint64_t value_ = kOffsetBasis;
};

// The clock, the generators and the world's own figures; not the selection, the speed, the
// stamps or the image bookkeeping of the header.
void HashSimulation(Hasher& h, const Simulation& sim) {
    h.Value(sim.startDate);
    h.Value(sim.currentDate);
    h.Value(sim.victoryDate);
    h.Value(sim.daysElapsed);
    h.Value(sim.regionCount);
    h.Value(sim.minute);
    h.Value(sim.minutesLeftInDay);
    h.Value(sim.dayPeriod);
    h.Value(sim.flags & (kSimDayParity | kSimDailySequenceRunning));
    h.Value(sim.lfsrState);
    h.Value(sim.lastDraw);
    h.Value(sim.xorshiftState);
    h.Value(sim.worldDefcon);
    h.Value(sim.alliesLeaderSlot);
    h.Value(sim.axisLeaderSlot);
    h.Value(sim.sphereShift);
    h.Value(sim.winnerSlot);
    h.Value(sim.victoryCode);
    h.Value(sim.winnerSet);
    h.Value(sim.victoryHex);
    h.Value(sim.victoryTech);
    h.Value(sim.unnamed1336);
    h.Value(sim.largestArmyCount);
    h.Value(sim.largestArmySlot);
    h.Value(sim.mostFacilitiesCount);
    h.Value(sim.mostFacilitiesSlot);
    h.Value(sim.sphereLevelCounts);
    h.Value(sim.sphereLevelCountsYesterday);
    h.Value(sim.frontIntensity);
    h.Value(sim.fronts);
    h.Value(sim.seasonDistance);
    h.Value(sim.hexNameCount);
}

// The hexes without their pending link states, and the population and resource words.
void HashMap(Hasher& h, const World& world) {
    const std::int32_t count = world.HexCount();
    h.Value(world.mapHeader.width);
    h.Value(world.mapHeader.height);
    h.Value(count);
    for (std::int32_t i = 0; i < count; ++i) {
        Hex hex = world.hexes[i];
        hex.linkStatePending = 0;
        h.Value(hex);
    }
    if (world.hexPopulation) h.Bytes(world.hexPopulation, sizeof(HexWord) * std::size_t(count));
}

// Everything but the pending copy and its count, the interface's bytes, the name cache, the
// command numbering (each machine numbers its own commands), the AI workers' block, the player
// slot and the objective's event; texts by their characters.
void HashRegion(Hasher& h, const Region& r) {
    h.Range(&r, 0, offsetof(Region, regionname));
    h.Text(r.regionname);
    h.Range(&r, offsetof(Region, regionname) + sizeof(StrRef), offsetof(Region, prefixname));
    h.Text(r.prefixname);
    h.Range(&r, offsetof(Region, prefixname) + sizeof(StrRef), offsetof(Region, seatFlagsByte));
    h.Range(&r, offsetof(Region, seatFlagsByte) + 1, offsetof(Region, pendingState));
    h.Range(&r, offsetof(Region, confirmedState), offsetof(Region, commandSerial));
    h.Range(&r, offsetof(Region, commandSerial) + 4, offsetof(Region, displayNameCache));
    h.Range(&r, offsetof(Region, displayNameCache) + 4, offsetof(Region, chosenEnemy));
    h.Range(&r, offsetof(Region, marketSalesToday), offsetof(Region, pendingChangeCount));
    h.Range(&r, offsetof(Region, yesterdayTreasury), offsetof(Region, altregionname));
    for (const StrRef& name : r.altregionname) h.Text(name);
    // The objective's event is set where the objective's news is delivered: on one machine only.
    h.Range(&r, offsetof(Region, objectiveEventId) + 4, offsetof(Region, selectedItemKey));
    h.Range(&r, offsetof(Region, selectedItemKey) + 4, offsetof(Region, playerSlotIndex));
    h.Range(&r, offsetof(Region, playerName) + sizeof r.playerName, sizeof(Region));
}

void HashRegions(Hasher& h, const World& world) {
    for (int slot = 0; slot < kRegionSlots; ++slot) {
        const Region* region = world.RegionAtSlot(slot);
        if (!region) continue;
        h.Value(slot);
        HashRegion(h, *region);
    }
}

void HashOrder(Hasher& h, const UnitOrder& order) {
    h.Range(&order, 0, offsetof(UnitOrder, missionParameter));
    h.UnitRef(order.missionParameter);
    h.UnitRef(order.targetUnit);
    h.Range(&order, offsetof(UnitOrder, missionMinute), sizeof(UnitOrder));
}

// List links, the handle word, move paths, the queue locator and the combat context are this
// machine's own bookkeeping; the image key is written only when a game is saved.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
void HashUnit(Hasher& h, const Unit& u) {
    h.Range(&u, offsetof(Unit, classId), offsetof(Unit, name));
    h.Text(u.name);
    h.Range(&u, offsetof(Unit, originSlot), offsetof(Unit, pendingOrderChanges));
    HashOrder(h, u.confirmedOrder);
    h.Value(u.engagedHex);
    h.UnitRef(u.linkedUnit);
    h.UnitRef(u.firstCarried);
    h.UnitRef(u.carrier);
    h.UnitRef(u.nextOnHex);
    h.Value(u.unitFlags3 & ~kUnitSelected);
    h.Range(&u, offsetof(Unit, group), offsetof(Unit, saveKey));
    h.Range(&u, offsetof(Unit, free388), offsetof(Unit, queueEntry));
    h.Range(&u, offsetof(Unit, free440), sizeof(Unit));
}

void HashTradeItem(Hasher& h, const TradeItem& item) { h.Range(&item, offsetof(TradeItem, kind), sizeof(TradeItem)); }

void HashScenarioEvent(Hasher& h, const ScenarioEventNode& node) {
    h.Range(&node, offsetof(ScenarioEventNode, dueMinute), sizeof(ScenarioEventNode));
    if (const ScenarioEvent* event = node.event.get()) h.Value(*event);
}
#pragma GCC diagnostic pop

// A project's confirmed part, in list order; a project only this machine's pending pass has made
// is not shared yet and is left out.
void HashResearchLists(Hasher& h, const World& world) {
    std::lock_guard<std::recursive_mutex> guard(const_cast<World&>(world).Lock(WorldLock::ResearchLists));
    for (const IntrusiveList<ResearchProject>& list : world.researchLists) {
        for (const ResearchProject* project : list) {
            if (project->IsPendingOnly()) continue;
            h.Value(project->id);
            h.Value(project->kind);
            h.Value(project->item);
            h.Value(project->confirmedFlags);
            h.Value(project->remaining);
        }
        h.Value(std::uint32_t(0xFFFFFFFFu));  // the end of a region's list
    }
}

void HashCommand(Hasher& h, const GameCommand& command) {
    h.Range(&command, 0, offsetof(GameCommand, payload));
    if (command.payload) h.Bytes(command.payload.get(), command.payloadSize);
}

}  // namespace

std::uint64_t HashWorldState(const World& world) {
    Hasher h;
    HashSimulation(h, world.simulation);
    HashMap(h, world);
    HashRegions(h, world);
    h.Value(world.units.Count());
    for (const Unit* unit : world.units) HashUnit(h, *unit);
    if (world.worldMarket) h.Value(*world.worldMarket);
    h.Value(world.tradeItems.Count());
    for (const TradeItem* item : world.tradeItems) HashTradeItem(h, *item);
    h.Value(world.commandQueue.Count());
    for (const CommandNode* node : world.commandQueue) {
        if (const GameCommand* command = node->command.get()) HashCommand(h, *command);
    }
    h.Value(world.scenarioEvents.Count());
    for (const ScenarioEventNode* node : world.scenarioEvents) HashScenarioEvent(h, *node);
    HashResearchLists(h, world);
    return h.value();
}

std::string FormatWorldHash(std::uint64_t hash) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace vt
