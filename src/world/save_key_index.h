// Unit references of a game image name units by save key until the load resolves them. One index
// serves the reader's check of the carried-unit chains and the load's resolution, so both see the
// same unit behind every key.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "units/unit.h"
#include "world/containers.h"

namespace vt {

// The first unit from the head of the unit list for each save key.
class SaveKeyIndex {
public:
    explicit SaveKeyIndex(const IntrusiveList<Unit>& units) {
        for (Unit* unit : units)
            if (unit->saveKey != 0) first_.try_emplace(unit->saveKey, unit);
    }
    // The unit a stored reference names; none when no unit has the key or that unit is destroyed.
    Unit* Resolve(std::uint32_t key) const {
        const auto it = first_.find(key);
        return it == first_.end() || IsDestroyed(*it->second) ? nullptr : it->second;
    }
    Unit* Resolve(UnitHandle reference) const { return reference.IsNone() ? nullptr : Resolve(reference.value()); }
    // The unit leaves the list: its key passes to the next unit in list order that has it.
    void Forget(const IntrusiveList<Unit>& units, const Unit& removed) {
        const auto it = first_.find(removed.saveKey);
        if (it == first_.end() || it->second != &removed) return;
        first_.erase(it);
        for (Unit* unit : units)
            if (unit->saveKey == removed.saveKey) {
                first_.emplace(unit->saveKey, unit);
                return;
            }
    }

private:
    std::unordered_map<std::uint32_t, Unit*> first_;
};

// What is wrong with the carried-unit chains of units whose references still hold save keys, or
// "" when every chain is sound: each chain ends, and each unit in a transport's chain names that
// transport as its carrier (so no unit stands in two chains, nor twice in one). Every walk of a
// chain trusts this; a loop would make each walk run to its step bound and count its units over
// and over.
std::string CarriedChainProblem(const IntrusiveList<Unit>& units, const SaveKeyIndex& keys);

}  // namespace vt
