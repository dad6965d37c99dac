// The long-range search of a unit that fires from where it stands: a facility every few minutes,
// and a missile waiting in its launcher or carrier. It looks over the active units of the regions
// its side is at war with and of those that lately intruded on its region, as far as its weapons
// reach in each category, and values each: a unit alone by what the weapons do to it against its
// defence, a unit that would be bombarded by the sum over its hex; both divided by the square of
// the distance plus one. The best becomes the unit's held target. The search itself never fires.
#pragma once

#include <cstdint>

#include "units/auxiliary/side_relations.h"
#include "world/containers.h"

namespace vt {

struct Hex;
struct Region;
struct Unit;
class World;

struct LongRangeSearch {
    Unit* searcher = nullptr;
    const Region* owner = nullptr;       // the searcher's region
    HexCoord origin;                     // where distances are measured from
    const Hex* relationHex = nullptr;    // whose owner and master fight on the searcher's side
    HostilityOrigin hostility;           // the relation values of that hex (HostilityOriginAt)
    std::int32_t reach[4] = {};          // hexes searched by target category; 0 not searched
    bool missile = false;                // a missile searches a category that reaches one hex
};

// The search of `searcher` with the weapon reaches `ranges` (map units by category, as
// Unit::EffectiveRange gives them): a missile reaches one hex more than its flight range, at most
// 9, in every category its class reaches at all, and searches from its carrier's position; any
// other unit reaches its range in whole hexes plus one. Its relation hex is its home hex for an
// air unit with one on the map, else its carrier's hex for a carried missile, else the hex its
// combat context was worked out on (made current here), else its own.
LongRangeSearch LongRangeSearchOf(World& world, Unit& searcher, const Region& owner, const float ranges[4]);

// The unit the search values most, null when nothing scored above 0. Equal scores go to the unit
// met first (regions upward, categories 0 to 3, queue entries in order); on one hex, to the lower
// unit id. Writes combat contexts only.
Unit* FindLongRangeTarget(World& world, const LongRangeSearch& search);

// Minutes between two searches: (base - reactionWeight x reaction) x (2 - condition) x (2 - the
// owner's alert level), worked in that order and truncated, never fewer than 12. A quicker class,
// a readier crew and a region on alert search more often.
std::int32_t SearchInterval(float base, float reactionWeight, std::uint8_t reaction, float condition, float alertLevel);

// When a unit's search is due and what may hold it back; the facility and the carried missile
// differ only here.
struct SearchTiming {
    std::int32_t interval = 0;     // due when the unit's scanMinutes is above it (or at its cap)
    bool dueNow = false;           // due whatever the counter says
    std::uint32_t optionBits = 0;  // the order options that may forbid the search (own hex only)
};

struct SearchResult {
    enum Outcome : std::uint8_t { kNotDue, kHeldBack, kSearched };
    Outcome outcome = kNotDue;
    Unit* best = nullptr;  // what the search found, null when nothing
};

// The search of `searcher` when its timing makes it due: the counter starts again at 0, then,
// unless the options forbid it, the search with the weapon reaches `ranges` (as LongRangeSearchOf
// takes them), and the unit keeps what it found as its held target (HoldSearchedTarget: a search
// that found nothing drops a target that no order gave).
SearchResult SearchWhenDue(World& world, Unit& searcher, const Region& owner, const float ranges[4],
                           const SearchTiming& timing);

}  // namespace vt
