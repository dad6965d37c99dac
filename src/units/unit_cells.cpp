/*
 * Sorts unit queue entries into lists by map square and reads back the lists a box overlaps.
 * ReadyUnitCells builds the grid from the queues on demand; from then on Add and Remove must be
 * given the hex a key is listed under, since the coordinates alone pick the list. While the grid
 * is not ready, both do nothing and Collect finds nothing, as the next rebuild reads the queues
 * afresh.
 */
#include "units/unit_cells.h"

#include <algorithm>

#include "units/unit_queue.h"
#include "world/hex.h"
#include "world/simulation.h"
#include "world/world.h"

namespace vt {

void UnitCells::Reset(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    // Rounds up so that a part cell at the edge still gets a list: a width of 20 gives (20 + 7) >>
    // 3 = 3 columns.
    columns_ = (width_ + (1 << kCellShift) - 1) >> kCellShift;
    rows_ = (height_ + (1 << kCellShift) - 1) >> kCellShift;
    // The resize keeps the lists it already has, so their old keys must go first.
    for (std::vector<std::uint32_t>& cell : cells_) cell.clear();
    cells_.resize(std::size_t(columns_) * std::size_t(rows_));
    ready_ = true;
}

std::vector<std::uint32_t>* UnitCells::CellAt(int x, int y) {
    if ((x == 0 && y == 0) || width_ <= 0 || y < 0 || y >= height_) return nullptr;
    const int column = WrapHexColumn(x, width_);
    return &cells_[std::size_t(y >> kCellShift) * std::size_t(columns_) + std::size_t(column >> kCellShift)];
}

void UnitCells::Add(std::uint32_t key, int x, int y) {
    if (std::vector<std::uint32_t>* cell = ready_ ? CellAt(x, y) : nullptr) cell->push_back(key);
}

void UnitCells::Remove(std::uint32_t key, int x, int y) {
    std::vector<std::uint32_t>* cell = ready_ ? CellAt(x, y) : nullptr;
    if (!cell) return;
    // The last key fills the gap, so a cell keeps no order; Collect sorts for that reason.
    const auto at = std::find(cell->begin(), cell->end(), key);
    if (at == cell->end()) return;
    *at = cell->back();
    cell->pop_back();
}

void UnitCells::Collect(int x0, int x1, int y0, int y1, bool wraps, std::vector<std::uint32_t>& keys) const {
    keys.clear();
    if (!ready_ || columns_ == 0) return;
    y0 = std::max(y0, 0);
    y1 = std::min(y1, height_ - 1);
    if (y0 > y1) return;
    // The cell columns to read, each once: the whole width when the box wraps past itself.
    int c0 = 0;
    int c1 = columns_ - 1;
    bool split = false;
    int c2 = 0;
    int c3 = -1;
    if (!wraps) {
        c0 = std::max(x0, 0) >> kCellShift;
        c1 = std::min(x1, width_ - 1) >> kCellShift;
    } else if (x1 - x0 + 1 < width_) {
        const int w0 = WrapHexColumn(x0, width_);
        const int w1 = WrapHexColumn(x1, width_);
        if (w0 <= w1) {
            c0 = w0 >> kCellShift;
            c1 = w1 >> kCellShift;
        } else {  // the box crosses the seam: its east part from column 0, its west part to the edge
            c0 = 0;
            c1 = w1 >> kCellShift;
            c2 = w0 >> kCellShift;
            c3 = columns_ - 1;
            split = true;
            // On a map 20 wide, columns 18 to 36 wrap to 18 and 16, both in cell column 2. Reading
            // two parts would list its keys twice, so the full width is read once.
            if (c2 <= c1) {  // both parts share a cell column
                c1 = columns_ - 1;
                split = false;
            }
        }
    }
    for (int row = y0 >> kCellShift; row <= (y1 >> kCellShift); ++row) {
        const std::vector<std::uint32_t>* line = &cells_[std::size_t(row) * std::size_t(columns_)];
        for (int c = c0; c <= c1; ++c) keys.insert(keys.end(), line[c].begin(), line[c].end());
        if (split)
            for (int c = c2; c <= c3; ++c) keys.insert(keys.end(), line[c].begin(), line[c].end());
    }
    std::sort(keys.begin(), keys.end());
}

UnitCells* ReadyUnitCells(World& world) {
    const MapHeader& map = world.mapHeader;
    if (!world.hexes || map.width <= 0 || map.height <= 0) return nullptr;
    if (!world.unitCells) world.unitCells = new UnitCells;
    UnitCells& cells = *world.unitCells;
    // Fits also fails after Invalidate, which forces the refill below.
    if (cells.Fits(map.width, map.height)) return &cells;
    cells.Reset(map.width, map.height);
    for (int slot = 0; slot < kRegionSlots; ++slot) {
        for (int queue = 0; queue < UnitCells::kCategories; ++queue) {
            const UnitQueueEntry* block = world.activeUnitQueues[slot][queue];
            const std::uint32_t count = QueueBlockCount(block);
            for (std::uint32_t i = 1; i < count; ++i)
                cells.Add(UnitCells::Key(slot, queue, i), block[i].hexX, block[i].hexY);
        }
    }
    return &cells;
}

}  // namespace vt
