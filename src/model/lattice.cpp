#include "model/lattice.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include <sys/mman.h>

namespace tarnwick {

CellLattice::CellLattice(std::span<const ShapeVertex> shapeTable) : shape(shapeTable) {
    for (size_t i = 1; i < shape.size(); ++i) {
        if (shape[i].x == shape[0].x && shape[i].y == shape[0].y) {
            sideCount = static_cast<int32_t>(i);
            break;
        }
    }
}

namespace {

// A growth or a solve visits a large lattice's cells all over: in 2 MB pages the processor
// finds where they are without walking the page tables for every other cell. Asked before
// the cells are first written, so the pages are made large from the start.
void AskForLargePages(void* data, size_t bytes) {
    constexpr uintptr_t kLarge = uintptr_t{2} << 20;
    if (bytes < 2 * kLarge) return;
    const uintptr_t from = (reinterpret_cast<uintptr_t>(data) + kLarge - 1) & ~(kLarge - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kLarge - 1);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

}  // namespace

bool CellLattice::Resize(int newColumns, int newRows) {
    if (newColumns < 0) newColumns = 0;
    if (newRows < 0) newRows = 0;
    if (newColumns == columns && newRows == rows && cells.size() == size_t(columns) * rows)
        return true;
    int64_t count = int64_t{newColumns} * newRows;
    if (count > kMaxCells) return false;
    std::vector<MazeCell> fresh;
    fresh.reserve(static_cast<size_t>(count));
    AskForLargePages(fresh.data(), static_cast<size_t>(count) * sizeof(MazeCell));
    // No frontier list holds a fresh cell, so a stored default (only a damaged file has one)
    // must not hand it the frontier bit: the cell would save as claimed and load back as not.
    const auto fill = static_cast<int16_t>(defaultState & ~int32_t{CellState::Frontier});
    fresh.resize(static_cast<size_t>(count), MazeCell{fill, 0});
    cells.swap(fresh);
    columns = newColumns;
    rows = newRows;
    return true;
}

}  // namespace tarnwick
