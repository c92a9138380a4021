/*
 * Counts a shape's sides and sizes the cell array, discarding the old cells when the counts
 * change.
 */
#include "model/lattice.h"

#include <algorithm>
#include <climits>
#include <cmath>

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

bool CellLattice::Resize(int newColumns, int newRows) {
    if (newColumns < 0) newColumns = 0;
    if (newRows < 0) newRows = 0;
    if (newColumns == columns && newRows == rows && cells.size() == size_t(columns) * rows)
        return true;
    int64_t count = int64_t{newColumns} * newRows;
    if (count > kMaxCells) return false;
    // Filled before any member changes, so an allocation that throws leaves the lattice intact.
    std::vector<MazeCell> fresh(static_cast<size_t>(count),
                                MazeCell{static_cast<int16_t>(defaultState), 0});
    cells.swap(fresh);
    columns = newColumns;
    rows = newRows;
    return true;
}

}  // namespace tarnwick
