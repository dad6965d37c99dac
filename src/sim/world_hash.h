// A hash of the world state every machine of a game shares: the clock and the generators, the
// map, the regions, the units, the world market, the trade items, the research projects and the
// queues of commands and scenario events. Two machines (or two runs) that computed the same world
// give the same hash.
// References are hashed by what they name: texts by their characters, units by their unit id.
//
// This is the one list of machine-local state: what one machine may hold or write while the
// others do not, and which the hash therefore leaves out. Code that adds such state names it here.
//  - Of the research lists: the projects' pending flag words, and the 0x180 projects whose
//    confirmed pass has not run (ResearchProject::IsPendingOnly).
//  - Not hashed at all: the inboxes and the pop-up queue (each machine keeps only its own regions'
//    news), the news marker grid, the news templates (lastRaisedDate, skipCount), the theatres and
//    their areas (the plan bits of their per-slot state bytes, and the counts of the daily unit
//    upkeep), the unit classes (their local counters), World::offers, every hotspot list with its
//    records and settings, the AI unit lists and the region event lists, and the Simulation fields
//    other than those HashSimulation names (selection, speed, stamps, image bookkeeping,
//    Simulation::lastNewsHex), and the local player's display values Simulation::lastCombatHex and
//    World::movingUnitsInView, and the runner's counts of what units did (World::unitActivity) and of
//    what each region's AI did (World::aiActivity), and the spare region events of the pool.
//  - Of the map: the pending link states.
//  - Of a region: its pending copy and change count, Region::partyNameVariant (R+28, drawn at game
//    start from the process generator), Region::seatFlagsByte (R+130, interface), the command serial,
//    the display name cache, the AI bytes that only the machine running the region writes
//    (chosenEnemy, warTarget, navalTarget, aiFlags and the AI block R+41944..42003; threatLevel,
//    R+41937, is written on every machine and hashed), Region::reservedActivationManpower (with the
//    change count, R+42976..42987), Region::objectiveEventId, Region::autoAcceptSet,
//    Region::selectedItemKey (interface), playerSlotIndex and playerName.
//  - Of the units: the records only this machine holds (Unit::IsPostedHere: made by the pending
//    pass of 0x110 and 0x113, and of 0x120's facilities), and of every unit its list links and
//    handle, its pending order and count, its hex chain link (chains follow from positions and
//    ids), its move paths, save key, local marks, queue locator and combat context, and the
//    Unit::unitFlags3 bits 0x1 (selected), 0x200 (activation previewed), 0x1000 and 0x2000 (the AI's).
#pragma once

#include <cstdint>
#include <string>

namespace vt {

class World;

std::uint64_t HashWorldState(const World& world);

// The hash as 16 lower-case hexadecimal digits.
std::string FormatWorldHash(std::uint64_t hash);

}  // namespace vt
