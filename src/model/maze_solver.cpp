// Solving by dead-end filling, and clearing back to the template.
#include <algorithm>

#include "model/cell_grid.h"
#include "model/document.h"

namespace tarnwick {
namespace {
constexpr int kSolvePauseMs = 7;
}

void CGridloomDoc::SolveMaze() {
    if (views) views->BeginWaitCursor();
    // Ring neighbours come from the ring table; without it there is nothing to walk.
    const bool walkable = !(IsCircular() && !ringTable);
    const CellGrid grid(*this);
    const bool drawing = animate && views;
    bool changed = walkable;
    while (changed) {
        changed = false;
        for (int k = 0; k < latticeCount; ++k) {
            CellLattice* l = lattices[k].get();
            const int maxC = std::min(columns, l->columns);
            const int maxR = std::min(rows, l->rows);
            for (int c = 0; c < maxC; ++c) {
                for (int r = 0; r < maxR; ++r) {
                    // Follow the dead end back, closing it, until a junction or a mark.
                    MazeCell* cell = &l->CellAt(c, r);
                    if (cell->passages == 0) continue;
                    int side = 0;
                    int open = cell->CountOpenSides(side);
                    CellRef cur{c, r, k};
                    while (open == 1) {
                        changed = true;
                        cell->CloseSide(side);
                        if (drawing) {
                            views->DrawChangedCell(cur.column, cur.row, cur.lattice);
                            views->AnimationPause(kSolvePauseMs);
                        }
                        int toSide = 0;
                        cell = grid.Across(cur.column, cur.row, cur.lattice, side, cur, toSide);
                        if (!cell) break;
                        cell->CloseSide(toSide);
                        open = cell->CountOpenSides(side);
                    }
                }
            }
        }
    }
    redrawNeeded = 1;
    if (views) views->EndWaitCursor();
    UpdateAllViews();
}

void CGridloomDoc::ClearMaze() {
    templateMode = 1;
    mazeMade = 0;
    for (int k = 0; k < latticeCount; ++k) {
        for (MazeCell& cell : lattices[k]->cells) {
            cell.passages = 0;
            cell.state &= ~CellState::Frontier;
        }
    }
    redrawNeeded = 1;
    UpdateAllViews();
}

}  // namespace tarnwick
