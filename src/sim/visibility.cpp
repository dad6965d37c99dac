#include "sim/visibility.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/log.h"
#include "regions/region.h"
#include "units/combat_context.h"
#include "units/hex_chain.h"
#include "units/hex_unit_owners.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/data_tables.h"
#include "world/float_convert.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/lookups.h"
#include "world/spotting_range.h"
#include "world/world.h"

namespace vt {

namespace {

// Half days until the unit code looks again at what a unit sees, by class kind.
constexpr std::uint16_t kSpotTimerHalfDays[kUnitClassKinds] = {3, 1, 3, 3, 6, 6, 6, 1, 1, 2, 2,
                                                               2, 3, 1, 6, 3, 3, 2, 2, 1, 6, 1};
constexpr std::uint16_t kMinutesPerHalfDay = 720;

// Unit flags the sight rules read.
constexpr std::uint32_t kUnitSensorBoost = 0x40;     // every sensor reaches 60 further
constexpr std::uint32_t kUnitAirEngaged = 0x80000;   // flying an air-combat profile
constexpr std::int32_t kSensorBoost = 60;
// Bits of the confirmed order's word.
constexpr std::uint32_t kOrderAirborne = 0x8000;     // fired, flying or surfaced
constexpr std::uint32_t kOrderMoveUnderWay = 0x800000;

constexpr std::uint8_t kQueueLand = 0;
constexpr std::uint8_t kQueueAir = 1;
constexpr std::uint8_t kQueueSubmarine = 3;
constexpr std::uint8_t kMovesOnLand = 0;
constexpr std::uint8_t kMovesInAir = 1;
constexpr std::uint8_t kAirCategory = 1;
// Aircraft of this movement class spot while they are not down at their base.
// A class that is easily seen on enemy ground.
constexpr std::uint16_t kConspicuousOnEnemyGroundClass = 6001;

constexpr int kSignatureEffect = 124;  // techEffects entry that scales the owner's signatures
constexpr int kSightProgramme = 1;     // Region::programmeLevel entry of the sighting programme
constexpr float kLeastSightProgramme = 0.1f;
constexpr float kSightPerProgrammeLevel = 20.0f;

// Weather bits of Hex::weatherFlags.
constexpr std::uint8_t kWeatherPrecipitation = 0x1;
constexpr std::uint8_t kWeatherCloud = 0x2;

// Nobody but the owner reaches a signature of 256: what owned hexes give stays below it.
constexpr std::int32_t kSignatureAtFriendlyBase = 256;
constexpr std::int32_t kSignatureGrounded = 30;
constexpr std::int32_t kSignatureEngagedMost = 240;
constexpr std::int32_t kMostOwnedHexSight = 254;
constexpr std::int32_t kBrightestSight = 255;
// Nearby units are searched for watchers at most this many hexes away.
constexpr std::int32_t kWatcherSearchRadius = 8;
// High ground stretches sight by half; the radius of the watcher searches allows for it.
constexpr float kHighGroundStretch = 1.5f;

// ---- Units ----

bool InReserve(const Unit& unit) { return (unit.confirmedOrder.orderState & kOrderStateInactive) != 0; }
// The unit's class while it has one.
const UnitClass* ClassOf(const Unit& unit) { return unit.classId != 0 ? UnitClassOf(unit) : nullptr; }

// A unit that takes part in sight at all: live, of a class and not held back in reserve.
const UnitClass* ClassOfUnitInPlay(const Unit& unit) {
    if (IsDestroyed(unit) || InReserve(unit)) return nullptr;
    return ClassOf(unit);
}

std::int32_t SensorStrength(const Unit& unit, const SpottingRecord& row) {
    const std::uint32_t boost = (unit.unitFlags & kUnitSensorBoost) ? kSensorBoost : 0;
    return std::int32_t(std::uint32_t(row.strength) + boost);  // wraps as the game's i32 sum
}

// Calls `look(row)` for each row of the class's spotting pair until it returns true. A 0 ends the
// pair; an index past the table names no row.
template <class Look>
void ForEachSpottingRow(const World& world, const UnitClass& unitClass, Look look) {
    for (const std::uint16_t index : unitClass.sensors) {
        if (index == 0) return;
        if (index >= kSpottingRecords) continue;
        if (look(world.spottingRecords[index])) return;
    }
}

// ---- Regions (confirmed copies) ----

bool AtWarWith(const Region* region, int slot) { return region && region->confirmedState.atWarSet.Has(slot); }
bool AlliedWith(const Region* region, int slot) { return region && region->confirmedState.alliedSet.Has(slot); }

// ---- The rules of sight ----

// The points where the rebuild at launch and the refreshes in play part (see SightRules).
struct SightRuleSet {
    bool cutsSlowAircraft;      // a moving aircraft at speed option 0 or 1 sees less
    bool watcherStrengthFirst;  // strength x (reach - d) / reach, else (reach - d) / reach x strength
    bool watchersWrapEveryMap;  // the watcher search wraps its columns whatever the map
};
constexpr SightRuleSet kRuleSets[] = {
    {true, true, true},     // SightRules::kRebuild
    {false, false, false},  // SightRules::kPlay
};
const SightRuleSet& RulesOf(SightRules rules) { return kRuleSets[static_cast<int>(rules)]; }

struct SightContext {
    World& world;
    VisibilityServices& services;
    SightRules rules;
    HexMapShape map;
    Hex* hexes = nullptr;
    std::uint8_t* visibility = nullptr;  // null: no map to paint
    const Region* local = nullptr;
    bool weather = false;
    bool fogOfWar = false;
    std::int32_t watcherRadius = 0;

    SightContext(World& w, SightRules r) : world(w), services(TheVisibilityServices()), rules(r) {
        map = HexMapShape::Of(w.mapHeader);
        hexes = w.hexes;
        visibility = w.visibilityMap;
        local = w.localRegion;
        weather = (w.gameSetup.ruleFlags2 & GameSetup::RuleFlag2::weathersystem) != 0;
        fogOfWar = (w.gameSetup.ruleFlags & GameSetup::RuleFlag::fogofwar) != 0;
        watcherRadius = std::min(w.simulation.maxSpotRadius, kWatcherSearchRadius);
    }

    // The hex a unit stands on; null while it is not on the map (or there is no map).
    Hex* HexOf(const Unit& unit) const {
        if (!hexes || !unit.IsPlaced() || !map.Contains(unit.x, unit.y)) return nullptr;
        return &hexes[map.IndexOf(HexCoord(std::uint16_t(unit.x), std::uint16_t(unit.y)))];
    }
    std::uint8_t Weather(const Hex* hex) const { return weather && hex ? hex->weatherFlags : 0; }
};

// The reach of one row as a float: radius + 1, stretched on high ground for land units and cut by
// the weather. `landUnit` and `airUnit` are the caller's reading of what the unit is. (The factors
// are exact on whole reaches, so their order does not matter.)
float SightReach(std::int32_t radius, const Hex* hex, std::uint8_t weatherFlags, bool landUnit, bool airUnit) {
    float reach = float(std::int64_t(radius) + 1);
    if (landUnit && hex && hex->IsHighGround()) reach *= kHighGroundStretch;
    if (weatherFlags & kWeatherPrecipitation) reach *= 0.5f;
    if (airUnit && (weatherFlags & kWeatherCloud)) reach *= 0.5f;
    return reach;
}

// The reach of one of the unit's own rows (for painting and for spotting round it): high ground
// stretches the sight of an army unit, whatever its movement.
float OwnSightReach(const SightContext& ctx, const Unit& unit, const UnitClass& unitClass, const SpottingRecord& row,
                    const Hex* hex) {
    const std::int32_t radius = SpottingRadius(ctx.world, unit, unitClass, row, ctx.rules);
    return SightReach(radius, hex, ctx.Weather(hex), unit.queueIndex == kQueueLand, unit.movementType == kMovesInAir);
}

// Allocates the map for the current hex count on first use (or after the map changed size), else
// clears it. Returns null when it cannot be had.
std::uint8_t* PrepareVisibilityMap(World& world) {
    const std::int32_t count = world.HexCount();
    if (count <= 0) return nullptr;
    if (world.visibilityMap && world.simulation.visibilityMapSize == count) {
        std::memset(world.visibilityMap, 0, std::size_t(count));
        return world.visibilityMap;
    }
    std::free(world.visibilityMap);
    world.visibilityMap = static_cast<std::uint8_t*>(std::calloc(std::size_t(count), 1));
    world.simulation.visibilityMapSize = world.visibilityMap ? count : 0;
    if (!world.visibilityMap) LogLine("Visibility map not built: no memory for %d hexes\n", count);
    return world.visibilityMap;
}

void LightOwnedHexes(SightContext& ctx) {
    const int slot = ctx.local ? ctx.local->slotIndex : 0;
    if (!ctx.visibility || slot == 0) return;  // slot 0 stands for "nobody's" on the map
    const std::int32_t count = ctx.world.HexCount();
    for (std::int32_t i = 0; i < count; ++i)
        if (ctx.hexes[i].ownerSlot == slot) ctx.visibility[i] = kOwnedHexSight[ctx.hexes[i].VisibilityClass()];
}

// The columns a square of half-width `radius` around column `cx` covers, each once: wrapped round
// the seam on a wrapping map, cut at the edges on another.
struct ColumnSpan {
    std::int32_t first = 0;
    std::int32_t count = 0;
    bool wraps = false;
};

ColumnSpan ColumnsAround(const HexMapShape& map, std::int32_t cx, std::int32_t radius) {
    ColumnSpan span;
    if (map.wrapsEastWest) {
        span.wraps = true;
        if (std::int64_t(radius) * 2 + 1 >= map.width) {
            span.count = map.width;
        } else {
            span.first = cx - radius;
            span.count = 2 * radius + 1;
        }
        return span;
    }
    const std::int64_t first = std::max<std::int64_t>(0, std::int64_t(cx) - radius);
    const std::int64_t last = std::min<std::int64_t>(map.width - 1, std::int64_t(cx) + radius);
    span.first = std::int32_t(first);
    span.count = last >= first ? std::int32_t(last - first + 1) : 0;
    return span;
}

// Visits every hex of the map in the square of half-width `radius` round `at` once, columns in the
// outer loop, the hex (0, 0) left out: `visit(hex)`. However large the radius, the window is
// clipped to the map.
template <class Visit>
void ForEachHexInSquare(const HexMapShape& map, HexCoord at, std::int32_t radius, Visit visit) {
    if (radius < 0 || map.width <= 0 || map.height <= 0) return;
    const std::int32_t top = std::int32_t(std::max<std::int64_t>(0, std::int64_t(at.y) - radius));
    const std::int32_t bottom = std::int32_t(std::min<std::int64_t>(map.height - 1, std::int64_t(at.y) + radius));
    const ColumnSpan columns = ColumnsAround(map, at.x, radius);
    for (std::int32_t i = 0; i < columns.count; ++i) {
        const std::int32_t x = columns.wraps ? WrapHexColumn(columns.first + i, map.width) : columns.first + i;
        for (std::int32_t y = top; y <= bottom; ++y) {
            if (x == 0 && y == 0) continue;
            visit(HexCoord{std::uint16_t(x), std::uint16_t(y)});
        }
    }
}

// The marks of the `count` (1 to 64) hexes from index `start` on, the first in bit 0.
std::uint64_t MarkRun(const std::uint64_t* marks, std::int64_t start, std::int32_t count) {
    const std::int64_t word = start >> 6;
    const int shift = int(start & 63);
    std::uint64_t bits = __atomic_load_n(&marks[word], __ATOMIC_ACQUIRE) >> shift;
    if (shift != 0 && shift + count > 64) bits |= __atomic_load_n(&marks[word + 1], __ATOMIC_ACQUIRE) << (64 - shift);
    return count == 64 ? bits : bits & ((std::uint64_t(1) << count) - 1);
}

// Visits the hexes of ForEachHexInSquare whose unit chain is not empty, in the same order, reading
// the World's unit marks (a row of the square is a word or two of them) instead of every chain.
// Without marks, or for a square too large for a word, it walks every hex.
template <class Visit>
void ForEachHexWithUnitsInSquare(const World& world, const HexMapShape& map, HexCoord at, std::int32_t radius,
                                 Visit visit) {
    constexpr std::int32_t kMostRows = 64;
    if (radius < 0 || map.width <= 0 || map.height <= 0) return;
    const std::int32_t top = std::int32_t(std::max<std::int64_t>(0, std::int64_t(at.y) - radius));
    const std::int32_t bottom = std::int32_t(std::min<std::int64_t>(map.height - 1, std::int64_t(at.y) + radius));
    const std::int32_t rows = bottom - top + 1;
    const ColumnSpan columns = ColumnsAround(map, at.x, radius);
    const std::uint64_t* marks = world.hexUnitMarks;
    if (!marks || columns.count > 64 || rows > kMostRows || std::int64_t(map.width) * map.height > world.HexCount()) {
        ForEachHexInSquare(map, at, radius, visit);
        return;
    }
    if (columns.count <= 0 || rows <= 0) return;
    // The span's columns as at most two stretches of rising x: from `firstX` to the map's east
    // edge (or the span's end), then from column 0 on.
    const std::int32_t firstX = columns.wraps ? WrapHexColumn(columns.first, map.width) : columns.first;
    const std::int32_t firstStretch = std::min(columns.count, map.width - firstX);
    std::uint64_t rowMarks[kMostRows];
    std::uint64_t anyRow = 0;
    for (std::int32_t r = 0; r < rows; ++r) {
        const std::int64_t rowStart = std::int64_t(top + r) * map.width;
        std::uint64_t bits = MarkRun(marks, rowStart + firstX, firstStretch);
        if (firstStretch < columns.count) bits |= MarkRun(marks, rowStart, columns.count - firstStretch) << firstStretch;
        rowMarks[r] = bits;
        anyRow |= bits;
    }
    while (anyRow != 0) {
        const int i = __builtin_ctzll(anyRow);
        anyRow &= anyRow - 1;
        const std::int32_t x = i < firstStretch ? firstX + i : i - firstStretch;
        for (std::int32_t r = 0; r < rows; ++r) {
            if (!((rowMarks[r] >> i) & 1u)) continue;
            const std::int32_t y = top + r;
            if (x == 0 && y == 0) continue;
            visit(HexCoord{std::uint16_t(x), std::uint16_t(y)});
        }
    }
}

// Paints a sensor of reach `reach` (whole hexes) and strength `strength` round `at`.
void PaintSensor(SightContext& ctx, HexCoord at, std::int32_t reach, std::int32_t strength) {
    if (reach <= 0) return;  // no hex lies nearer than nothing
    const float fullReach = float(reach);
    const float power = float(strength);
    ForEachHexInSquare(ctx.map, at, reach, [&](HexCoord hex) {
        const std::int32_t d = HexDistance(ctx.map, at, hex);
        if (d >= reach) return;
        const std::int32_t v = TruncateToInt32(float(reach - d) / fullReach * power);
        if (v <= kFaintestSight) return;
        std::uint8_t& cell = ctx.visibility[ctx.map.IndexOf(hex)];
        cell = std::uint8_t(std::max<std::int32_t>(cell, std::min(v, kBrightestSight)));
    });
}

bool SeenByLocalPlayer(const SightContext& ctx, const Unit& unit) {
    return ctx.local && (unit.ownerSlot == ctx.local->slotIndex || ctx.local->SharedSightings().Has(unit.ownerSlot));
}

void PaintUnitSight(SightContext& ctx, const Unit& unit, const UnitClass& unitClass) {
    const Hex* hex = ctx.HexOf(unit);
    if (!ctx.visibility || !hex || !CanSpot(unit, unitClass)) return;
    const HexCoord at(std::uint16_t(unit.x), std::uint16_t(unit.y));
    ForEachSpottingRow(ctx.world, unitClass, [&](const SpottingRecord& row) {
        PaintSensor(ctx, at, TruncateToInt32(OwnSightReach(ctx, unit, unitClass, row, hex)), SensorStrength(unit, row));
        return false;
    });
}

void SetSpotTimer(Unit& unit) {
    const std::uint16_t halfDays = unit.classKind < kUnitClassKinds ? kSpotTimerHalfDays[unit.classKind] : 0;
    unit.spotTimer = std::uint16_t(halfDays * kMinutesPerHalfDay);
}

// ---- Spotted-by sets ----

// A live, active air base that can host aircraft stands on the hex.
bool HexHasActiveAirBase(const World& world, const Hex& hex) {
    for (const Unit* unit = FirstUnitOnHex(world, hex); unit; unit = NextUnitOnHex(*unit)) {
        if ((unit->unitFlags & (kUnitFacility | kUnitDestroyed | kUnitUnregistered)) != kUnitFacility) continue;
        if (InReserve(*unit)) continue;
        const UnitClass* unitClass = ClassOf(*unit);
        if (unitClass && (unitClass->classFlags & UnitClass::ClassFlag::airBaseOrCarrier) &&
            unitClass->aircraftCapacity != 0)
            return true;
    }
    return false;
}

std::int32_t BaseSignature(const World& world, const Unit& unit, const UnitClass& unitClass) {
    const float techFactor = world.techEffects[unit.ownerSlot][kSignatureEffect];
    const float fittings = std::min(10.0f * unit.equipment, 20.0f);
    return TruncateToInt32((unit.quality + 1.2f) * 0.5f * float(unitClass.signature) * techFactor + fittings);
}

// How hard the unit is to see: its base signature as what it is doing changes it.
std::int32_t Signature(const SightContext& ctx, const Unit& unit, const UnitClass& unitClass, const Hex* hex) {
    const std::int64_t s = BaseSignature(ctx.world, unit, unitClass);
    const std::uint32_t orderWord = unit.confirmedOrder.orderWord;
    const Region* owner = ctx.world.RegionAtSlot(unit.ownerSlot);
    if (unit.queueIndex == kQueueAir && !CanSpot(unit, unitClass)) {
        // On the ground: hidden at a base of its own side, otherwise a sitting target.
        const int hexOwner = hex ? hex->ownerSlot : -1;
        const bool friendlyGround = hex && (hexOwner == unit.ownerSlot || AlliedWith(owner, hexOwner) ||
                                            !AtWarWith(owner, hexOwner));
        return friendlyGround && HexHasActiveAirBase(ctx.world, *hex) ? kSignatureAtFriendlyBase
                                                                      : kSignatureGrounded;
    }
    if (unit.queueIndex == kQueueSubmarine) {
        if (orderWord & kOrderAirborne) return std::int32_t(s / 2);
        if (unit.unitFlags & kUnitInMotion) return std::int32_t(3 * s / 4);
        return std::int32_t(s);
    }
    if (orderWord & kOrderAirborne) return std::int32_t(s / 4);
    if (unitClass.category == kAirCategory && (unit.unitFlags & kUnitAirEngaged))
        return std::int32_t(std::min<std::int64_t>(3 * s / 2, kSignatureEngagedMost));
    if (unit.unitFlags & kUnitInMotion) return std::int32_t(s / 2);
    if (unit.classId == kConspicuousOnEnemyGroundClass && hex) {
        const int hexOwner = hex->ownerSlot;
        if (hexOwner != unit.ownerSlot && !AlliedWith(owner, hexOwner) && AtWarWith(owner, hexOwner))
            return std::int32_t(s / 2);
    }
    return std::int32_t(s);
}

// What a region's sighting programme lets it see anywhere.
std::int32_t ProgrammeSight(const Region& region) {
    const float level = region.programmeLevel[kSightProgramme];
    return level >= kLeastSightProgramme ? TruncateToInt32(kSightPerProgrammeLevel * level) : 0;
}

// Who sees the unit from afar: its owner always, every other region by its sighting programme and,
// on its own ground, by the hex's visibility class.
void SetDistantWatchers(const SightContext& ctx, Unit& unit, const Hex* hex, std::int32_t signature) {
    const std::int32_t last = std::min(ctx.world.simulation.regionCount, kRegionSlots - 1);
    for (std::int32_t r = 0; r <= last; ++r) {
        const Region* region = ctx.world.RegionAtSlot(r);
        if (!region || region->regionType == kRegionEmpty) {
            unit.spottedBy.Remove(r);
        } else if (r == unit.ownerSlot) {
            unit.spottedBy.Add(r);
        } else {
            std::int32_t sight = ProgrammeSight(*region);
            if (hex && hex->ownerSlot == r)
                sight = std::min(sight + std::int32_t(kOwnedHexSight[hex->VisibilityClass()]), kMostOwnedHexSight);
            unit.spottedBy.Set(r, sight >= signature);
        }
    }
}

// Whether `watcher`, on `watcherHex` at distance `d` from a unit of the given signature, sees it.
// A land watcher's sight stretches on high ground.
bool WatcherSees(const SightContext& ctx, const Unit& watcher, const UnitClass& watcherClass, const Hex& watcherHex,
                 std::int32_t d, std::int32_t signature) {
    const std::uint8_t weather = ctx.Weather(&watcherHex);
    const bool strengthFirst = RulesOf(ctx.rules).watcherStrengthFirst;
    bool seen = false;
    ForEachSpottingRow(ctx.world, watcherClass, [&](const SpottingRecord& row) {
        const std::int32_t radius = SpottingRadius(ctx.world, watcher, watcherClass, row, ctx.rules);
        const float reach = SightReach(radius, &watcherHex, weather, watcher.movementType == kMovesOnLand,
                                       watcher.movementType == kMovesInAir);
        if (!(float(d) < reach)) return false;
        const float strength = float(SensorStrength(watcher, row));
        const float left = reach - float(d);
        std::int32_t v = TruncateToInt32(strengthFirst ? strength * left / reach : left / reach * strength);
        if (weather & kWeatherCloud) v /= 2;
        seen = v >= signature;
        return seen;
    });
    return seen;
}

// Units of other regions near the unit may see it with their own sensors. A watcher is asked only
// when its region does not see the unit already (by itself or through a region whose sight it
// shares); its distance is worked out once per hex.
void AddNearbyWatchers(const SightContext& ctx, Unit& unit, std::int32_t signature) {
    if (!ctx.HexOf(unit) || ctx.watcherRadius < 0) return;
    const HexCoord to(std::uint16_t(unit.x), std::uint16_t(unit.y));
    HexMapShape searched = ctx.map;
    if (RulesOf(ctx.rules).watchersWrapEveryMap) searched.wrapsEastWest = true;
    ForEachHexWithUnitsInSquare(ctx.world, searched, to, ctx.watcherRadius, [&](HexCoord from) {
        const std::int64_t index = ctx.map.IndexOf(from);
        const Hex& hex = ctx.hexes[index];
        const Unit* first = FirstUnitOnHex(ctx.world, hex);
        if (!first) return;
        // A stack of one owner that has no region or sees the unit already adds no watcher: the
        // walk would pass over every unit of it.
        if (const std::int32_t sole = SoleUnitOwnerAtIndex(ctx.world.hexUnitOwners, index); sole >= 0) {
            const Region* region = ctx.world.RegionAtSlot(sole);
            if (!region || region->CanSeeUnit(unit)) return;
        }
        std::int32_t d = -1;
        for (const Unit* watcher = first; watcher; watcher = NextUnitOnHex(*watcher)) {
            const UnitClass* watcherClass = ClassOfUnitInPlay(*watcher);
            if (!watcherClass) continue;
            const Region* region = ctx.world.RegionAtSlot(watcher->ownerSlot);
            if (!region || region->CanSeeUnit(unit)) continue;  // a slot without a region sees nothing
            if (!CanSpot(*watcher, *watcherClass)) continue;
            if (d < 0) d = HexDistance(ctx.map, from, to);
            if (WatcherSees(ctx, *watcher, *watcherClass, hex, d, signature)) unit.spottedBy.Add(watcher->ownerSlot);
        }
    });
}

void UpdateSpottedBy(const SightContext& ctx, Unit& unit, const UnitClass& unitClass) {
    const Hex* hex = ctx.HexOf(unit);
    const std::int32_t signature = Signature(ctx, unit, unitClass, hex);
    const SlotSet before = unit.spottedBy;
    SetDistantWatchers(ctx, unit, hex, signature);
    AddNearbyWatchers(ctx, unit, signature);
    if (!(unit.spottedBy == before) && unit.queueEntry != 0) ctx.services.RefreshQueueEntry(unit);
}

// One sensor of a unit of `owner` standing at `at`, of reach `reach` and strength `strength`, looks
// at every hex nearer than its whole reach; what it sees there fades with the exact reach.
void SpotWithSensor(const SightContext& ctx, const Region& owner, HexCoord at, float reach, std::int32_t strength) {
    const std::int32_t whole = TruncateToInt32(reach);
    const float power = float(strength);
    ForEachHexWithUnitsInSquare(ctx.world, ctx.map, at, whole, [&](HexCoord where) {
        // The corners of the square lie beyond the sensor: their chains are not read.
        const std::int32_t d = HexDistance(ctx.map, at, where);
        if (d >= whole) return;
        const std::int64_t index = ctx.map.IndexOf(where);
        const Hex& hex = ctx.hexes[index];
        Unit* target = FirstUnitOnHex(ctx.world, hex);
        if (!target) return;
        // The owner's own stack, or one whose sight it shares, holds nothing it does not see.
        if (const std::int32_t sole = SoleUnitOwnerAtIndex(ctx.world.hexUnitOwners, index);
            sole == owner.slotIndex || (sole >= 0 && owner.SharedSightings().Has(sole)))
            return;
        const std::int32_t value = TruncateToInt32((reach - float(d)) / reach * power);
        for (; target; target = NextUnitOnHex(*target)) {
            if (target->unitFlags & kUnitFacility) continue;
            const UnitClass* targetClass = ClassOfUnitInPlay(*target);
            if (!targetClass || owner.CanSeeUnit(*target)) continue;
            if (value < Signature(ctx, *target, *targetClass, &hex)) continue;
            target->spottedBy.Add(owner.slotIndex);
            if (target->queueEntry != 0) ctx.services.RefreshQueueEntry(*target);
        }
    });
}

// The unit's sensors spot the foreign units round it (see SpotUnitsAround).
void SpotAround(const SightContext& ctx, const Unit& unit, const UnitClass& unitClass) {
    const Hex* hex = ctx.HexOf(unit);
    const Region* owner = ctx.world.RegionAtSlot(unit.ownerSlot);
    if (!ctx.fogOfWar || !hex || !owner) return;
    const HexCoord at(std::uint16_t(unit.x), std::uint16_t(unit.y));
    ForEachSpottingRow(ctx.world, unitClass, [&](const SpottingRecord& row) {
        SpotWithSensor(ctx, *owner, at, OwnSightReach(ctx, unit, unitClass, row, hex), SensorStrength(unit, row));
        return false;
    });
}

std::atomic<VisibilityServices*>& CurrentServicesSlot() {
    static std::atomic<VisibilityServices*> slot{nullptr};
    return slot;
}

VisibilityServices& DefaultServices() {
    static VisibilityServices* services = new VisibilityServices;  // used until the very end
    return *services;
}

}  // namespace

bool CanSpot(const Unit& unit, const UnitClass& unitClass) {
    if (unit.queueIndex != kQueueAir) return true;
    if (unit.confirmedOrder.orderWord & kOrderAirborne) return true;
    if (unit.unitFlags & kUnitInMotion) return true;
    return unitClass.group == kHoveringGroup && !(unit.unitFlags & kUnitLanded);
}

std::int32_t SpottingRadius(const World& world, const Unit& unit, const UnitClass& unitClass,
                            const SpottingRecord& row, SightRules rules) {
    const float range = ScaledSpottingRange(row.range, world.simulation, world.gameSetup.ruleFlags);
    const std::int32_t hexScale = world.mapHeader.hexScale;
    // Without a scale (no map loaded) a sensor covers its own hex and the ring round it.
    std::int32_t n = hexScale > 0 ? std::int32_t(std::uint32_t(TruncateToInt32(range / float(hexScale))) + 1u) : 1;
    const UnitOrder& order = unit.confirmedOrder;
    if (order.orderWord & kOrderMoveUnderWay) {
        const std::int64_t o = order.Option(0);
        const bool aircraft = unit.queueIndex == kQueueAir;
        if (aircraft && (o == 2 || o == 3)) {
            n = std::max(std::int32_t((6 - o) * n / 5), 1);
        } else if (!aircraft || RulesOf(rules).cutsSlowAircraft) {
            n = std::max(std::int32_t((9 - o) * n / 10), 1);
        }
    }
    if ((unitClass.classFlags & UnitClass::ClassFlag::wholeUnits) && unit.strength < 1.0f)
        n = std::max(TruncateToInt32(float(n) * unit.strength), 1);
    return n;
}

std::int32_t ComputeMaxSpotRadius(const World& world) {
    const Simulation& sim = world.simulation;
    float range = 0.0f;
    for (const SpottingRecord& row : world.spottingRecords) range = std::max(range, row.range);
    // The game start stretches the largest range with its own grouping of the factors.
    if (!(world.gameSetup.ruleFlags & GameSetup::RuleFlag::norangemult) && range < kLongestStretchedSpotRange) {
        const float h = sim.hexSize[1];
        range = range * (h - (h - 1.0f) * 0.005f * range) + sim.hexSize[2];
    }
    const std::int32_t scale = std::max(world.mapHeader.hexScale, 1);
    return TruncateToInt32(range * kHighGroundStretch / float(scale)) + 1;
}

void BuildLocalVisibilityMap() {
    World& world = TheWorld();
    if (world.HexCount() <= 0) return;
    SightContext ctx(world, SightRules::kRebuild);
    ctx.visibility = PrepareVisibilityMap(world);

    LightOwnedHexes(ctx);
    for (Unit* unit = world.units.Head(); unit; unit = IntrusiveList<Unit>::Next(unit)) {
        const UnitClass* unitClass = ClassOfUnitInPlay(*unit);
        if (!unitClass || IsCarried(*unit)) continue;
        SetSpotTimer(*unit);
        if (SeenByLocalPlayer(ctx, *unit)) PaintUnitSight(ctx, *unit, *unitClass);
        if (ctx.fogOfWar && !(unit->unitFlags & kUnitFacility)) UpdateSpottedBy(ctx, *unit, *unitClass);
    }
}

void RearmSpotTimer(Unit& unit) { SetSpotTimer(unit); }

void PaintUnitSightLocally(const Unit& unit) {
    SightContext ctx(TheWorld(), SightRules::kPlay);
    const UnitClass* unitClass = ClassOf(unit);
    if (unitClass && SeenByLocalPlayer(ctx, unit)) PaintUnitSight(ctx, unit, *unitClass);
}

void DecideWhoSeesUnit(Unit& unit) {
    const SightContext ctx(TheWorld(), SightRules::kPlay);
    if (const UnitClass* unitClass = ClassOf(unit)) UpdateSpottedBy(ctx, unit, *unitClass);
}

void SpotUnitsAround(const Unit& unit) {
    const SightContext ctx(TheWorld(), SightRules::kPlay);
    if (const UnitClass* unitClass = ClassOf(unit)) SpotAround(ctx, unit, *unitClass);
}

void LookRound(Unit& unit) {
    const SightContext ctx(TheWorld(), SightRules::kPlay);
    const UnitClass* unitClass = ClassOf(unit);
    if (!unitClass) return;
    if (!(unit.unitFlags & kUnitFacility)) UpdateSpottedBy(ctx, unit, *unitClass);
    if (!IsGroundedAircraft(unit)) SpotAround(ctx, unit, *unitClass);
}

// ---- Services ----

void VisibilityServices::RefreshQueueEntry(Unit& unit) { CopySpottedByToQueueEntry(unit); }

VisibilityServices& TheVisibilityServices() {
    VisibilityServices* services = CurrentServicesSlot().load(std::memory_order_acquire);
    return services ? *services : DefaultServices();
}

ScopedVisibilityServices::ScopedVisibilityServices(VisibilityServices& services)
    : previous_(CurrentServicesSlot().exchange(&services, std::memory_order_acq_rel)) {}

ScopedVisibilityServices::~ScopedVisibilityServices() {
    CurrentServicesSlot().store(previous_, std::memory_order_release);
}

std::int32_t SharedSightOfHex(const World& world, const Region* viewer, std::int64_t index) {
    std::int32_t sight = world.visibilityMap[index];
    const Hex& hex = world.hexes[index];
    if (viewer && viewer->SharedSightings().Has(hex.ownerSlot))
        sight = std::max<std::int32_t>(sight, kOwnedHexSight[hex.VisibilityClass()]);
    return sight;
}

}  // namespace vt
