// The target rules that every search of a hostile unit shares: the ring search around a unit, the
// engagement at its contact hex, the wide-area search, the automatic missions and the searches of
// facilities and carried missiles. Each rule is written here once.
#pragma once

#include <cstdint>

namespace vt {

struct CombatContext;
struct Hex;
struct Unit;
class World;

// A unit on a hex that a search or a survey of the hex takes into account at all: not a facility,
// not covert, not destroyed, of a class, and active.
bool IsTargetCandidate(const Unit& unit);

// Open water without a live complex: there anyone's units may be bombarded and approached.
// The combat rule, which reads the hex's complex and so lives with the units; the map's test of a
// hex whose neighbours are all water is IsOpenWaterHex (world/hex_terrain.h), and the minute hex
// pass's sea levels also need no port or carrying link (MinuteHexPass::IsOpenWater).
bool IsOpenWater(const World& world, const Hex& hex);

// A value divided by a defence value. A defence value that is not above 0 (0, negative or not a
// number) gives 0: a search candidate with it scores 0 and is never chosen (nor a tie), and in a
// sum of such quotients it adds nothing while its unit still counts. Every machine of a network
// game treats it alike.
inline float AttackQuotient(float value, float defence) { return defence > 0.0f ? value / defence : 0.0f; }

// What a shot of attack kind `kind` at the target type `column` is worth: the attacker's attack
// value (its assault value for an assault) over the target's defence against the kind, by the
// zero-defence rule of AttackQuotient. 0 for a column outside the attack values.
float ShotScore(const CombatContext& attacker, const CombatContext& target, std::int32_t kind, std::int32_t column);

// The column of the attacker's attack values that a shot at `target` uses: the target's class's
// unit type, except 0 for an aircraft on the ground, 3 for type 4 or 5 engaged in the air
// (kUnitAirEngaged) and 4 for type 5 that is dogfighting (kUnitDogfighting without
// kUnitAirEngaged).
std::int32_t TargetAttackColumn(const Unit& target);

// Whether `target` is only a minor target for an attacker of movement type `attackerMovementType`:
// of the attacker's movement type, neither an aircraft nor a submarine, and harmless (a class that
// never stands fast, short of supplies for one attack, no attack value against types 0 and 1, or
// kUnitNeverExempt). Every other target with a score is a threat.
bool IsMinorTarget(const Unit& target, std::uint8_t attackerMovementType);

// The best threat and the best minor target of a search: a candidate replaces the best of its
// group when its score is greater, or equal with a smaller unit id. Scores of 0 or less never
// take part. The threat wins when there is one.
struct TargetRanking {
    Unit* bestThreat = nullptr;
    float threatScore = 0.0f;
    Unit* bestMinor = nullptr;
    float minorScore = 0.0f;

    void Offer(Unit& candidate, float score, bool minor);
    Unit* Chosen() const { return bestThreat ? bestThreat : bestMinor; }
};

// The hexes a search reaches with a weapon reach of `reach` map units: one more than the whole hexes
// it covers (a reach beyond any map counts as 1e9 hexes); 0 for no reach or no hex scale.
std::int32_t SearchReachInHexes(float reach, std::int32_t hexScale);

// The divisor of a search score at hex distance d: d x d + 1, formed as an integer.
float SearchDistanceDivisor(std::int32_t d);

// Whether the attacker's confirmed order engages targets of the target's category.
bool EngagesCategoryOf(const Unit& attacker, const Unit& target);

// The attacker's value against `target` for attack kind `kind`: its attack value for the target's
// column (the assault value for kind 3) over the target's defence against the kind (AttackQuotient),
// doubled for the target the attacker holds. Both combat contexts are made current, the target's
// first.
float AttackValueAgainst(Unit& attacker, Unit& target, std::int32_t kind);

// What a unit keeps of a long-range search: the best target becomes its held target (the confirmed
// order's parameter and mission target hex) unless it holds it already; a search that found none
// drops a held target or a mission target hex (Disengage) unless the target was given by an order
// (mission behaviour bits 8 to 15, or 17). True when a new target was taken.
bool HoldSearchedTarget(Unit& unit, Unit* best);

// An aircraft at rest on the ship it calls home (kUnitHomeIsCarrier and kUnitLanded, its home
// unit standing on its hex): the searches over the air queues pass it over.
bool RestsOnItsCarrier(const Unit& unit);

}  // namespace vt
