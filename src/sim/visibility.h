// Fog of war. The local player sees the map through World::visibilityMap, one byte per hex (0 not
// at all, up to 255), and every region sees a unit when its slot is in the unit's
// Unit::spottedBy set. BuildLocalVisibilityMap rebuilds both from scratch: at game start under
// the rule fogofwar: and when the player switches fog on during a game. Between rebuilds the unit
// code and the minute hex pass keep them up to date with the same sight rules, given here.
#pragma once

#include <cstdint>

namespace vt {

struct Region;
struct Unit;
struct UnitClass;
struct SpottingRecord;
class World;

// How well a region sees a hex it owns, by the hex's visibility class (Hex::hexFlags bits 0..1).
inline constexpr std::uint8_t kOwnedHexSight[4] = {30, 60, 120, 240};
// What `viewer` sees of the hex at `index` of the visibility map (which must exist): the map's
// byte, raised to the owned-hex sight of the hex's class where the hex's owner shares its
// sightings with `viewer` (null: the byte alone).
std::int32_t SharedSightOfHex(const World& world, const Region* viewer, std::int64_t index);
// Sight of this much or less is too faint to lift the fog.
inline constexpr std::int32_t kFaintestSight = 10;

// The two sets of sight rules. The rebuild at launch and the refreshes of a running game (the daily
// refresh of each unit and the spotting of a unit that arrives on a hex) agree on nearly every
// formula; where they part, each keeps its own rule:
// - a moving aircraft at speed option 0 or 1: its reach is cut by the rebuild, kept whole in play;
// - what a watcher sees: strength x (reach - d) / reach at the rebuild, (reach - d) / reach x
//   strength in play (the last bit decides a spot at its threshold);
// - the watchers round a unit: the rebuild wraps their columns on every map, play only on a map
//   that wraps east-west.
enum class SightRules : std::uint8_t { kRebuild, kPlay };

// Rebuilds the local visibility map (allocated on first use, one byte per hex of the current map)
// and the spot timers of the units; under fogofwar: also every unit's spotted-by set. Call with the
// current World's map and units in place, under the game's floating-point mode.
void BuildLocalVisibilityMap();

// The largest spotting radius in hexes, from the largest range of the spotting table (stretched as
// every short range is unless norangemult:) and the map's hex scale; set in
// Simulation::maxSpotRadius whenever a game starts, since the watcher searches look that far.
std::int32_t ComputeMaxSpotRadius(const World& world);

// Whether the unit's sensors work now: an air unit on the ground sees nothing.
bool CanSpot(const Unit& unit, const UnitClass& unitClass);

// The reach in hexes of one of the unit's spotting rows: the row's scaled range in hexes, cut
// while the unit moves under orders that cost sight and, for a class whose sight follows its
// strength, by the strength it has left.
std::int32_t SpottingRadius(const World& world, const Unit& unit, const UnitClass& unitClass,
                            const SpottingRecord& row, SightRules rules);

// ---- Sight in a running game (the rules of play) ----
// Each works on the current World and leaves a unit without a class, or off the map, alone.
// Re-arms the countdown after which the unit looks round again: 720 minutes times its class
// kind's factor.
void RearmSpotTimer(Unit& unit);
// Paints the unit's sensors onto the local visibility map (raising bytes only) when the local
// player sees what the unit sees (its own unit, or one of a region sharing its sightings with it);
// nothing without a map.
void PaintUnitSightLocally(const Unit& unit);
// Decides anew which regions see the unit: the distant sight of every region, then the watchers
// within min(8, Simulation::maxSpotRadius) hexes. A changed set reaches the unit's queue entry.
void DecideWhoSeesUnit(Unit& unit);
// The unit's sensors spot the foreign units round it: each one its owner does not see yet and
// whose signature the sensor reaches is seen by that owner from now on (and its queue entry is
// told at once). Nothing under open sight (no fogofwar:).
void SpotUnitsAround(const Unit& unit);
// The unit's look round: who sees it (a facility keeps the set it has, all regions see it), then,
// unless it is an aircraft on the ground, whom it sees.
void LookRound(Unit& unit);

// ---- The services the rebuild calls ----
// The game runs with the defaults; a test derives from the interface, overrides what it wants to
// see and installs it for the life of a ScopedVisibilityServices.
class VisibilityServices {
public:
    virtual ~VisibilityServices() = default;
    // The unit queues keep a copy of each unit's spotted-by set in its entry for the unit routines
    // (CopySpottedByToQueueEntry). Called when a rebuild changed the set of a unit that has one.
    virtual void RefreshQueueEntry(Unit& unit);
};

VisibilityServices& TheVisibilityServices();

class ScopedVisibilityServices {
public:
    explicit ScopedVisibilityServices(VisibilityServices& services);
    ~ScopedVisibilityServices();
    ScopedVisibilityServices(const ScopedVisibilityServices&) = delete;
    ScopedVisibilityServices& operator=(const ScopedVisibilityServices&) = delete;

private:
    VisibilityServices* previous_;
};

// Copies Unit::spottedBy into the entry Unit::queueEntry names (units: the unit queues).
void CopySpottedByToQueueEntry(Unit& unit);

}  // namespace vt
