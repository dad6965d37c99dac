// A unit's combat context: its attack value against each target type and its defence value against
// each attack kind, worked out once from its ratings, class, terrain and hex and reused for every
// shot it fires or takes until something they depend on changes. The context belongs to its unit
// (Unit::combatContext, a record-heap handle); it lives only in memory, so game images store 0 and
// a loaded unit computes it afresh. It is valid while the unit's kUnitCombatContextValid bit is
// set: whatever changes the figures (ComputeCombatValues, an attack, a loss, a move) clears the bit.
//
// The attack kinds: 0 direct fire, 1 air attack, 2 bombardment, 3 assault (direct fire on army
// units on a protected hex).
#pragma once

#include <cstdint>

namespace vt {

struct Hex;
struct TerrainType;
struct Unit;
struct UnitClass;
class World;

inline constexpr std::int32_t kDirectFire = 0;
inline constexpr std::int32_t kAirAttack = 1;
inline constexpr std::int32_t kBombardment = 2;
inline constexpr std::int32_t kAssault = 3;

struct CombatContext {
    float attack[12];      // by the target's unit type (0..7 are used)
    float defence[4];      // by attack kind
    float assaultAttack;   // used by assault (kind 3)
    Hex* hex;              // the unit's hex when the context was worked out
    const TerrainType* terrain;
};

// The unit's context, worked out now when it is not valid (allocated on first use, zero-filled).
// Never null. Call on the simulation thread.
CombatContext& CurrentCombatContext(Unit& unit);
// The context a handle names (null for 0).
CombatContext* CombatContextOf(std::uint32_t handle);
// ReleaseCombatContext (units/unit.h) frees the block of a handle.

// The class's twelve consecutive combat values beginning with its attack values (the eight target
// types, the assault value, then the words that follow them in the class record).
std::uint16_t ClassCombatWord(const UnitClass& unitClass, int index);

// The ground's defence factor on `hex` (null: the terrain's alone) against attack kind k: the
// terrain's factor, raised to the defence of the hex's live complex while it is active and not
// carried (tripled against air attack for a sheltering one), doubled in snow or wet ground under
// the weather rule; a factor below 0.3 counts as 1. The map's ground defence overlay shows kind 0.
float GroundDefenceFactor(const World& world, const Hex* hex, const TerrainType* terrain, int k);

// An air unit in the air: it has attacked (order bit 0x8000), it is in motion, or it hovers and has
// not landed. An air unit that is not airborne stands on the ground and is a land target.
bool IsAirborne(const Unit& unit);
bool IsGroundedAircraft(const Unit& unit);

// Whether a hex is protected ground for an army unit: a sheltered hex, or (under the weather rule)
// one whose weather has both of its low bits.
bool IsProtectedHex(const World& world, const Hex& hex);

// A weapon range widened for the hex scale (ranges below 400, unless the rule norangemult is on):
// r x (s - 0.0025 x r x (s - 1)) + q, with s the simulation's hex size and q its quarter scale.
float WidenedWeaponRange(const World& world, float range);

// How far a unit of `unitClass` owned by `ownerSlot` reaches against target category 0..3: the
// class range, widened for the hex scale against aircraft, ships and submarines (against army
// units only for an area-fire weapon or a class that moves by air), then, for an area-fire weapon
// against army units and ships, scaled by the owner's range effect (122 or 126). A range of 0
// reaches nothing beyond the next hex.
float WeaponReach(const World& world, std::uint8_t ownerSlot, const UnitClass& unitClass, int category);
// The share of a full hit a weapon of widened reach `reach` carries over `distance` hexes (the
// distance, less one, counts as that many hex scales plus one): (n - need + 1) / n with
// n = trunc(reach) + 1, 0 out of reach; 1 on the own and the next hex.
float RangeFraction(const World& world, float reach, std::int32_t distance);

// The kind of attack `attacker` makes on `target`: an aircraft attacks from the air, or bombards
// with an area-fire weapon; a surface unit bombards with one, else fires directly, or assaults an
// army unit on protected ground. Nothing bombards a submarine or an aircraft in the air.
std::int32_t AttackKindAgainst(const World& world, const Unit& attacker, const Unit& target);
// The share of a full hit the attacker's weapon carries to the target at their distance: 1 from
// the same or the next hex up to the weapon's reach, falling linearly beyond, 0 out of range.
float WeaponRangeRatio(const World& world, const Unit& attacker, const Unit& target);

// The minutes a unit needs to reload after it fired: 35 / sqrt(first rating + 0.1) / sqrt(third
// rating + 0.1) / fourth root of (second rating + 1), less nine times the fourth rating, shortened
// by the class's reaction and scaled by `m`; at least 2, then times `slowdown` (a ground
// bombardment's 4) and doubled in bad weather under the weather rule; at most 250.
std::uint8_t ReloadMinutes(const World& world, const Unit& unit, const UnitClass& c, float m, float slowdown);
// The reload countdown a unit starts with where it is set down: none for a class without supplies
// or cargo to fire, an aircraft keeps its own, a ship waits two minutes more (at most 250), and an
// army unit half the reload of an attack.
std::uint8_t ReloadOnArrival(const World& world, const Unit& unit, const UnitClass& c);

// The hex distance between two packed hexes on the current map (the short way across the seam of
// a wrapping map).
std::int32_t HexDistanceBetween(const World& world, std::uint32_t from, std::uint32_t to);

}  // namespace vt
