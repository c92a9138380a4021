// Solving by dead-end filling, and clearing back to the template.
#include <algorithm>

#include "model/cell_grid.h"
#include "model/maze_document.h"

namespace tarnwick {
namespace {
constexpr int kSolvePauseMs = 7;
}

void MazeDocument::SolveMaze() {
    if (views) views->BeginWaitCursor();
    // Ring neighbours come from the ring table; without it there is nothing to walk.
    const bool walkable = !(IsCircular() && !ringTable);
    const CellGrid grid(*this);
    const bool drawing = animate && views;
    // Follows the dead end at a cell back, closing it, until a junction or a mark.
    auto fill = [&](MazeCell* cell, CellRef cur) {
        int side = 0;
        int open = cell->CountOpenSides(side);
        bool closed = false;
        while (open == 1) {
            closed = true;
            cell->CloseSide(side);
            if (drawing) {
                views->DrawChangedCell(cur.column, cur.row, cur.lattice);
                views->AnimationPause(kSolvePauseMs);
            }
            int toSide = 0;
            cell = grid.Across(cur.column, cur.row, cur.lattice, side, cur, toSide);
            if (!cell) break;
            grid.PrefetchAround(cur.column, cur.row, cur.lattice);
            cell->CloseSide(toSide);
            open = cell->CountOpenSides(side);
        }
        return closed;
    };
    bool changed = walkable;
    while (changed) {
        changed = false;
        for (int k = 0; k < latticeCount; ++k) {
            CellLattice* l = lattices[k].get();
            const int maxC = std::min(columns, l->columns);
            const int maxR = std::min(rows, l->rows);
            if (maxC <= 0 || maxR <= 0) continue;
            if (drawing) {
                // On screen the walks show in their order: lattice, column, row.
                for (int c = 0; c < maxC; ++c)
                    for (int r = 0; r < maxR; ++r) {
                        MazeCell* cell = &l->CellAt(c, r);
                        if (cell->passages != 0 && fill(cell, {c, r, k})) changed = true;
                    }
            } else {
                // Dead-end filling ends in the same maze whatever order the walks take,
                // so unseen it sweeps in memory order.
                for (int r = 0; r < maxR; ++r) {
                    MazeCell* row = &l->CellAt(0, r);
                    for (int c = 0; c < maxC; ++c)
                        if (row[c].passages != 0 && fill(&row[c], {c, r, k})) changed = true;
                }
            }
        }
    }
    RequestRedraw();
    if (views) views->EndWaitCursor();
    UpdateAllViews();
}

void MazeDocument::ClearMaze() {
    templateMode = 1;
    mazeMade = false;
    frontier.Distrust();
    for (int k = 0; k < latticeCount; ++k) {
        for (MazeCell& cell : lattices[k]->cells) {
            cell.passages = 0;
            cell.state &= ~CellState::Frontier;
        }
    }
    RequestRedraw();
    UpdateAllViews();
}

}  // namespace tarnwick
