// The steps of World::FinishLoad, shared by its files. Each step runs in the order finish_load.cpp
// gives; the comments say which part of the world each one settles.
#pragma once

#include <cstdint>

namespace vt {

class LoadFinishServices;
struct Region;
struct Unit;
struct UnitClass;
class World;

namespace finish_load {

struct Finish {
    World& world;
    LoadFinishServices& services;
    bool newGame;
    bool mapEditor;
    std::uint32_t uiMode;
};

// The record of a slot when it is live for the load: present with a type other than 0 (a defunct
// region counts).
Region* LiveRegion(World& world, int slot);
// The class record of a class id, or null for 0 and ids past the table.
const UnitClass* ClassRecord(const World& world, std::uint32_t classId);
// The slot of the record that region id `id` names (ids capped at 12,899); 0 without a record.
std::uint8_t SlotOfRegionId(const World& world, std::uint32_t id);

// Regions: world market defaults, slots and active set, defaults, anchors, the new-game set-up.
void FinishRegions(Finish& finish);
// Tech and design grants and the initial relations the data gave.
void ApplyGrantsAndRelations(Finish& finish);
// Hex owners (region ids to slots in a new game) and the day marks of the theatre areas.
void FinishHexes(Finish& finish);
// The main unit pass: classes, bad entries, references, placement, counters, statistics, hex chains;
// a new game's unit whose base is listed after it is placed once the walk has settled every base.
void SettleUnits(Finish& finish);
// A continued game's transports that carry nothing are destroyed.
void RemoveEmptyTransports(Finish& finish);
// A new game's regions: surrenders, relations from influence and sphere, budgets, day figures.
void StartRegionsOfNewGame(Finish& finish);
// A new game's hexes: colony complexes handed to the master, shore and neighbour marks.
void FinishHexesOfNewGame(Finish& finish);

}  // namespace finish_load
}  // namespace vt
