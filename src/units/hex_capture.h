// What a hex's change of hands reads besides Hex::Capture itself: the defender rules that keep a hex from being taken by the spread of
// a capture (and, with their clauses chosen, decide whether a sortie meets opposition).
#pragma once

#include <cstdint>

#include "regions/relation_class.h"

namespace vt {

struct Hex;
struct Region;
struct Unit;
class World;

// The clauses of the defender rules that a caller may leave out.
struct DefenderClauses {
    bool ableToFight = true;  // only units able to fight count
    bool trespass = true;     // a friend's unit that trespasses on the capturer's policy counts
};

// The war tests of rule D1: a unit of region `ownerSlot` standing on the hex at `unitHex` is hostile
// to region `attacker` taking the hex at `targetHex` (indexes into the World's hexes); with
// `trespasser`, that unit, the trespass clause too.
bool IsHostileAt(const World& world, std::uint8_t ownerSlot, std::int32_t unitHex, std::uint8_t attacker,
                 std::int32_t targetHex, const Unit* trespasser);
// Rule D1: `unit` on the hex at `unitHex` is a hostile defender against region `attacker` taking
// the hex at `targetHex` (indexes into the World's hexes).
bool IsHostileDefender(const World& world, const Unit& unit, std::int32_t unitHex, std::uint8_t attacker,
                       std::int32_t targetHex, DefenderClauses clauses = {});
// Rule D2: `unit` on the hex at `unitHex` (a neighbour of the hex at `targetHex`) defends that hex
// for its owner.
bool IsOwnerDefender(const World& world, const Unit& unit, std::int32_t unitHex, std::int32_t targetHex,
                     DefenderClauses clauses = {});
// The hex at `targetHex` is defended against `attacker`: a D1 unit on it or a neighbour, or a D2
// unit on a neighbour. Only hexes with units of some branch are walked.
bool IsHexDefended(const World& world, std::int32_t targetHex, std::uint8_t attacker, DefenderClauses clauses = {});

}  // namespace vt
