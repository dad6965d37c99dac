#include "sim/world_hash.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>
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

// Unit::unitFlags3 bits of this machine: the selection, the activation preview and the AI's marks.
constexpr std::uint32_t kUnitFlags3Local = kUnitSelected | kUnitActivationPreview | kUnitAiAssigned | kUnitAiTransportMarked;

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

// Parts of a record the hash treats apart: bytes it leaves out, and texts it hashes by their
// characters. Kept in ascending offset order.
struct RecordPart {
    std::size_t offset;
    std::size_t size;
    bool text;
};

void HashRecordExcept(Hasher& h, const void* record, std::size_t size, std::initializer_list<RecordPart> parts) {
    std::size_t at = 0;
    for (const RecordPart& part : parts) {
        h.Range(record, at, part.offset);
        if (part.text) {
            StrRef text;
            std::memcpy(&text, static_cast<const unsigned char*>(record) + part.offset, sizeof text);
            h.Text(text);
        }
        at = part.offset + part.size;
    }
    h.Range(record, at, size);
}

constexpr RecordPart Skip(std::size_t offset, std::size_t size) { return {offset, size, false}; }
constexpr RecordPart Text(std::size_t offset) { return {offset, sizeof(StrRef), true}; }

// This machine's own bytes of a region record (see world_hash.h), and its texts.
void HashRegion(Hasher& h, const Region& r) {
    HashRecordExcept(
        h, &r, sizeof(Region),
        {
            Skip(offsetof(Region, partyNameVariant), sizeof r.partyNameVariant),
            Text(offsetof(Region, regionname)),
            Text(offsetof(Region, prefixname)),
            Skip(offsetof(Region, seatFlagsByte), 1),
            Skip(offsetof(Region, pendingState), sizeof(RegionState)),
            Skip(offsetof(Region, commandSerial), sizeof r.commandSerial),
            Skip(offsetof(Region, displayNameCache), sizeof r.displayNameCache),
            Skip(offsetof(Region, chosenEnemy), 1),
            Skip(offsetof(Region, warTarget), offsetof(Region, marketSalesToday) - offsetof(Region, warTarget)),
            Skip(offsetof(Region, pendingChangeCount),
                 offsetof(Region, yesterdayTreasury) - offsetof(Region, pendingChangeCount)),
            Text(offsetof(Region, altregionname)),
            Text(offsetof(Region, altregionname) + sizeof(StrRef)),
            Text(offsetof(Region, altregionname) + 2 * sizeof(StrRef)),
            Skip(offsetof(Region, objectiveEventId),
                 offsetof(Region, selectedItemKey) + sizeof r.selectedItemKey - offsetof(Region, objectiveEventId)),
            Skip(offsetof(Region, playerSlotIndex),
                 offsetof(Region, playerName) + sizeof r.playerName - offsetof(Region, playerSlotIndex)),
        });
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

// List links, the handle word, the hex chain link (chains follow from the units' positions and
// ids), move paths, the local marks, the queue locator and the combat context are this machine's
// own bookkeeping; the image key is written only when a game is saved.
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
    h.Value(u.Flags3() & ~kUnitFlags3Local);
    h.Range(&u, offsetof(Unit, group), offsetof(Unit, saveKey));
    h.Range(&u, offsetof(Unit, free388), offsetof(Unit, localMarks));
    h.Range(&u, offsetof(Unit, free395), offsetof(Unit, queueEntry));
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
    std::int32_t units = 0;
    for (const Unit* unit : world.units) {
        if (unit->IsPostedHere()) continue;
        HashUnit(h, *unit);
        ++units;
    }
    h.Value(units);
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
