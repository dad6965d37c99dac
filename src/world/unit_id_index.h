// The unit lookup's index by id (World::FindUnitRecordById): for each id the unit a walk of the
// unit list from its tail would find, so that the AI's and the rules' lookups stop walking twenty
// thousand records. Included only by the lookups and by the code that puts units into the list.
#pragma once

#include <cstdint>
#include <unordered_map>

namespace vt {

class World;
struct Unit;

// Each entry holds a unit's handle, so an entry whose record has been freed or reused resolves to
// none. An entry is trusted only while its unit still stands in the list under the id and is not
// a record this machine alone holds; any other answer sends the lookup back to the walk, whose
// find is entered again. Every way into the list that the game takes (the creation's insertion by
// id, the load) enters its unit, which then stands behind every unit of its id.
class UnitIdIndex {
public:
    // Every unit of the list entered, the last of an id winning, as a walk from the tail finds it.
    explicit UnitIdIndex(const World& world);
    // The unit the walk would find for `id`, or null when the index cannot tell.
    Unit* Find(const World& world, std::uint32_t id) const;
    // `unit` stands in the list behind every unit of its id (posted records are passed by).
    void Enter(const Unit& unit);

private:
    std::unordered_map<std::uint32_t, std::uint32_t> handles_;  // unit id -> handle value
};

// The unit id index of the World, when made, takes `unit`, which has just entered the unit list
// behind every unit of its id (or become the first of its id that every machine shares).
void EnterListedUnit(World& world, const Unit& unit);

}  // namespace vt
