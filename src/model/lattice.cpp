#include "model/lattice.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include <sys/mman.h>

namespace tarnwick {

CellLattice::CellLattice(std::span<const ShapeVertex> shapeTable) : shape(shapeTable) {
    // If record 4 is the first to repeat record 0's point, sideCount is 4; without a repeat it
    // stays 0. The comparison is exact.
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

MazeCell* ZeroedCells(size_t count) {
    if (count == 0) return nullptr;
    if (count > SIZE_MAX / sizeof(MazeCell)) throw std::bad_alloc();
    // A large calloc maps fresh pages, which come zeroed and untouched.
    void* p = std::calloc(count, sizeof(MazeCell));
    if (!p) throw std::bad_alloc();
    AskForLargePages(p, count * sizeof(MazeCell));
    return static_cast<MazeCell*>(p);
}

}  // namespace

static_assert(std::is_trivially_copyable_v<MazeCell> && std::is_trivially_destructible_v<MazeCell>,
              "cells are copied as bytes and never destroyed one by one");

CellArray::CellArray(size_t count, MazeCell fill) : data_(ZeroedCells(count)), size_(count) {
    if (fill.state != 0 || fill.passages != 0) std::fill(begin(), end(), fill);
}

CellArray::CellArray(const CellArray& other) : data_(ZeroedCells(other.size_)), size_(other.size_) {
    if (size_ != 0) std::memcpy(data_, other.data_, size_ * sizeof(MazeCell));
}

CellArray& CellArray::operator=(const CellArray& other) {
    if (this != &other) CellArray(other).swap(*this);
    return *this;
}

bool CellLattice::Resize(int newColumns, int newRows) {
    if (newColumns < 0) newColumns = 0;
    if (newRows < 0) newRows = 0;
    if (newColumns == columns && newRows == rows && cells.size() == size_t(columns) * rows)
        return true;
    int64_t count = int64_t{newColumns} * newRows;
    if (count > kMaxCells) return false;
    // No frontier list holds a fresh cell, so a stored default (only a damaged file has one)
    // must not hand it the frontier bit: the cell would save as claimed and load back as not.
    const auto fill = static_cast<int16_t>(defaultState & ~int32_t{CellState::Frontier});
    CellArray(static_cast<size_t>(count), MazeCell{fill, 0}).swap(cells);
    columns = newColumns;
    rows = newRows;
    return true;
}

}  // namespace tarnwick
