// The active units' queue entries by map cell: every entry of the active queues of categories 0
// to 3 is listed in the cell of 8 x 8 hexes that holds the hex its entry names (UnitQueueEntry's
// hexX, hexY), so that a search over a few dozen hexes reads the entries near it instead of every
// queue. An entry is listed by its key, which sorts as a walk over the queues does: region slot,
// then queue, then index in the block.
//
// The queues keep it (unit_queue.cpp: an entry filled, its hex changed, the queues cleared); it is
// built from the queues whenever it is missing or was cleared, and lists an entry whether or not
// it still names a unit, so a freed entry drops out only when its place in the block is filled.
#pragma once

#include <cstdint>
#include <vector>

namespace vt {

class World;

class UnitCells {
public:
    static constexpr int kCellShift = 3;
    static constexpr int kCategories = 4;

    static std::uint32_t Key(int slot, int queue, std::uint32_t index) {
        return std::uint32_t(slot) << 22 | std::uint32_t(queue) << 19 | index;
    }
    static int SlotOfKey(std::uint32_t key) { return int(key >> 22); }
    static int QueueOfKey(std::uint32_t key) { return int((key >> 19) & 7u); }
    static std::uint32_t IndexOfKey(std::uint32_t key) { return key & ((1u << 19) - 1); }

    bool Ready() const { return ready_; }
    void Invalidate() { ready_ = false; }
    // Empties the cells and sizes them for a map of width x height hexes.
    void Reset(int width, int height);
    bool Fits(int width, int height) const { return ready_ && width == width_ && height == height_; }

    // An entry's key listed at, or taken from, hex (x, y); hexes off the map (and (0, 0), which
    // names no hex) list nothing.
    void Add(std::uint32_t key, int x, int y);
    void Remove(std::uint32_t key, int x, int y);

    // The keys listed in the cells that cover columns x0..x1 (taken round the map when `wraps`)
    // and rows y0..y1, sorted and each once, into `keys` (emptied first).
    void Collect(int x0, int x1, int y0, int y1, bool wraps, std::vector<std::uint32_t>& keys) const;

    // A buffer for the keys of one search, taken while the search runs (a search inside another's
    // visit walks the queues instead).
    std::vector<std::uint32_t> scratch;
    bool scratchInUse = false;

private:
    std::vector<std::uint32_t>* CellAt(int x, int y);

    bool ready_ = false;
    int width_ = 0;
    int height_ = 0;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<std::vector<std::uint32_t>> cells_;
};

// The World's cells, built from its active queues if they are missing, were cleared or the map
// changed size; null when the World has no map.
UnitCells* ReadyUnitCells(World& world);

}  // namespace vt
