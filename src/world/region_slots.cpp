// Region slots: a scenario names its regions by id (up to 12,899 of them), but every game loop walks
// at most 255 slots. Ids merged into another region carry that region's id in their record; the
// chain of such ids ends at the record that carries its own id (the root), and only roots take
// slots, in increasing id order.
#include <cstdint>
#include <vector>

#include "platform/log.h"
#include "regions/region.h"
#include "world/world.h"

namespace vt {
namespace {

constexpr int kLastPlayingSlot = kRegionSlots - 1;  // slot 0 is the default region

// Resolves merge chains, remembering each id's root so that every chain is walked once. A chain
// that leads to an id without a record, or that loops, has no root: merged data from a file can
// say either, and neither may hang the load or hand a slot to a stranger.
class MergeRoots {
public:
    explicit MergeRoots(const World& world)
        : world_(world), state_(kRegionIdCount, kUnvisited), rootIndex_(kRegionIdCount, 0) {}

    // The table index of the root record of `id`, or 0 when its chain is broken.
    std::uint16_t RootIndexOf(int id) {
        path_.clear();
        std::uint16_t root = 0;
        int current = id;
        for (;;) {
            if (!IsRegionId(current)) break;
            if (state_[current] == kResolved) {
                root = rootIndex_[current];
                break;
            }
            if (state_[current] == kOnPath) break;  // a loop
            const std::uint16_t index = RecordIndexOf(current);
            if (index == 0) break;
            state_[current] = kOnPath;
            path_.push_back(current);
            const int next = world_.regionsByIndex[index]->regionId;
            if (next == current) {
                root = index;
                break;
            }
            current = next;
        }
        for (int onPath : path_) {
            state_[onPath] = kResolved;
            rootIndex_[onPath] = root;
        }
        return root;
    }

    // The table index an id's own entry names, or 0 when it names no record.
    std::uint16_t RecordIndexOf(int id) const {
        const std::uint16_t index = world_.gameSetup.regionIndexById[id];
        if (index == 0 || index >= kRegionTableSize || !world_.regionsByIndex[index]) return 0;
        return index;
    }

private:
    enum : std::uint8_t { kUnvisited, kOnPath, kResolved };

    static bool IsRegionId(int id) { return id > 0 && id < kRegionIdCount; }

    const World& world_;
    std::vector<std::uint8_t> state_;
    std::vector<std::uint16_t> rootIndex_;
    std::vector<int> path_;
};

bool CountsAsPlayable(const Region& region) {
    return (region.regionFlags & kRegionNonPlayable) == 0 && region.parentregion == 0;
}

}  // namespace

std::int32_t World::AssignRegionSlots() {
    regionsBySlot[0] = regionsByIndex[0];
    simulation.regionCount = 0;
    simulation.playableRegionCount = 0;

    MergeRoots roots(*this);
    bool reportedFull = false;
    for (int id = 1; id < kRegionIdCount; ++id) {
        if (!gameSetup.regionPresentById[id] || roots.RecordIndexOf(id) == 0) continue;
        const std::uint16_t rootIndex = roots.RootIndexOf(id);
        if (rootIndex == 0) {
            LogLine("region slots: the merge chain of region id %d reaches no region; no slot",
                    id);
            continue;
        }
        // Merged ids find their root's record from now on; a root's own entry already names it.
        gameSetup.regionIndexById[id] = rootIndex;

        Region& root = *regionsByIndex[rootIndex];
        if (root.slotIndex != 0) continue;
        if (simulation.regionCount >= kLastPlayingSlot) {
            if (!reportedFull) {
                LogLine("region slots: all %d slots are taken; region id %d and later ids take none",
                        kLastPlayingSlot, id);
                reportedFull = true;
            }
            continue;
        }
        const int slot = ++simulation.regionCount;
        root.slotIndex = static_cast<std::uint8_t>(slot);
        regionsBySlot[slot] = &root;
        if (CountsAsPlayable(root)) ++simulation.playableRegionCount;
    }

    simulation.localSlot = regionsBySlot[1] ? 1 : 0;
    return simulation.localSlot;
}

}  // namespace vt
