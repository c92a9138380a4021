// DocumentChange: what one command (or its undo or redo) changed, so that a view repaints only
// that: some cells, the whole layout, the marks, the settings.
#pragma once

#include <vector>

#include "model/maze_cell.h"

namespace tarnwick {

struct DocumentChange {
    // The lattices were made again (counts, style, a load): everything is new.
    bool layout = false;
    // Every cell may have changed (a growth, a solve, a clear, a mask over the whole maze).
    bool allCells = false;
    // Cells changed one by one; empty when allCells or layout says more.
    std::vector<CellRef> cells;
    // START, STOP, their used flags, the growth's start.
    bool marks = false;
    // The document's settings members (counts, page, style, pen, ...).
    bool settings = false;

    bool Empty() const { return !layout && !allCells && cells.empty() && !marks && !settings; }
    // Only some cells changed: a view may draw just those.
    bool OnlyCells() const { return !layout && !allCells && !settings; }
};

}  // namespace tarnwick
