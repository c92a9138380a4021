// Solving by dead-end filling, and clearing back to the template.
#include <algorithm>

#include "model/document.h"

namespace tarnwick {
namespace {
constexpr int kSolvePauseMs = 7;
}

void CGridloomDoc::SolveMaze() {
    if (views) views->BeginWaitCursor();
    // Ring neighbours come from the ring table; without it there is nothing to walk.
    const bool walkable = !(IsCircular() && !ringTable);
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
                    int side = 0;
                    int k2 = CountOpenSides(c, r, k, side);
                    int cc = c, cr = r, cl = k;
                    while (k2 == 1) {
                        changed = true;
                        CloseSide(side, cc, cr, cl);
                        if (animate && views) {
                            views->DrawChangedCell(cc, cr, cl);
                            views->AnimationPause(kSolvePauseMs);
                        }
                        const Across across = CellAcross(cc, cr, cl, side);
                        if (!across.inside) break;
                        cc = across.cell.column;
                        cr = across.cell.row;
                        cl = across.cell.lattice;
                        CloseSide(across.toSide, cc, cr, cl);
                        k2 = CountOpenSides(cc, cr, cl, side);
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
