// Maze growth: a frontier-driven random growth with corridors. A frontier cell is
// picked at random and joined to a random neighbour already in the maze; from it a
// corridor is carved by a random walk into frontier cells until it runs into a dead
// end. Every random draw happens in a fixed order, so a template and a seed always
// give the same maze.
#include <algorithm>

#include "model/document.h"
#include "model/maze_random.h"

namespace tarnwick {
namespace {

constexpr int kCorridorPauseMs = 7;
// The generator's state repeats after 2^32 draws, two draws per start try.
constexpr int64_t kStartTriesPerPeriod = int64_t{1} << 31;

}  // namespace

bool CGridloomDoc::CanStartAt(int column, int row, int lattice) const {
    CellLattice* l = Lattice(lattice);
    if (!l || !l->InBounds(column, row)) return false;
    const MazeCell& cell = l->CellAt(column, row);
    return cell.passages == 0 && (cell.state & CellState::Untouchable) == 0;
}

int CGridloomDoc::ExpandFrontier(int column, int row, int lattice, Candidates& candidates) {
    int count = 0;
    CellLattice* l = Lattice(lattice);
    const int n = l ? std::min<int>(l->sideCount, kMaxSides) : 0;
    for (int s = 1; s <= n; ++s) {
        candidates[s] = 0;
        const Across across = CellAcross(column, row, lattice, s);
        if (!across.inside) continue;
        ClaimFrontier(across.cell.column, across.cell.row, across.cell.lattice);
        const MazeCell& cell =
            lattices[across.cell.lattice]->CellAt(across.cell.column, across.cell.row);
        if (cell.state & CellState::Frontier) {
            candidates[s] = 1;
            ++count;
        }
    }
    candidates[0] = count;
    return count;
}

int CGridloomDoc::MazeNeighbours(int column, int row, int lattice, Candidates& candidates) {
    int count = 0;
    CellLattice* l = Lattice(lattice);
    const int n = l ? std::min<int>(l->sideCount, kMaxSides) : 0;
    for (int s = 1; s <= n; ++s) {
        candidates[s] = 0;
        const Across across = CellAcross(column, row, lattice, s);
        if (!across.inside) continue;
        const MazeCell& cell =
            lattices[across.cell.lattice]->CellAt(across.cell.column, across.cell.row);
        if (cell.passages != 0) {
            candidates[s] = 1;
            ++count;
        }
    }
    candidates[0] = count;
    return count;
}

int CGridloomDoc::ChooseSide(const Candidates& candidates, int lattice) {
    CellLattice* l = Lattice(lattice);
    const int n = l ? std::min<int>(l->sideCount, kMaxSides) : 0;
    int total = 0;
    for (int s = 1; s <= n; ++s)
        if (candidates[s] != 0) ++total;
    if (total <= 0) return 0;
    int r = MazeRandom::Draw() % total;
    for (int s = 1; s <= n; ++s) {
        if (candidates[s] != 0 && --r < 0) return s;
    }
    return 0;
}

void CGridloomDoc::CreateMaze() {
    templateMode = 0;
    mazeMade = 1;
    if (!(markFlags & MarkFlag::StartUsed)) {
        if (CellLattice* first = Lattice(0); first && first->InBounds(0, 0))
            first->CellAt(0, 0).state |= CellState::Start;
    }
    if (!(markFlags & MarkFlag::StopUsed)) {
        if (CellLattice* last = Lattice(latticeCount - 1);
            last && last->InBounds(columns - 1, rows - 1))
            last->CellAt(columns - 1, rows - 1).state |= CellState::Stop;
    }
    // Rings are walked through the ring table, which the first drawing builds.
    if (IsCircular() && !ringTable) {
        redrawNeeded = 1;
        UpdateAllViews();
        return;
    }
    if (frontier.Empty()) {
        MazeRandom::Seed(static_cast<uint32_t>(seed));
        redrawNeeded = 1;

        if (growColumn == -1 && growRow == -1) {
            // Draw only when some cell in the drawable range can start; otherwise the
            // search would never end.
            CellLattice* l = Lattice(currentLattice);
            bool any = false;
            if (l && columns > 0 && rows > 0) {
                const int maxC = std::min({columns, l->columns, 32768});
                const int maxR = std::min({rows, l->rows, 32768});
                for (int r = 0; r < maxR && !any; ++r)
                    for (int c = 0; c < maxC && !any; ++c) any = CanStartAt(c, r, currentLattice);
            }
            if (!any) {
                UpdateAllViews();
                return;
            }
            int64_t tries = 0;
            do {
                growColumn = MazeRandom::Draw() % columns;
                growRow = MazeRandom::Draw() % rows;
            } while (!CanStartAt(growColumn, growRow, currentLattice) &&
                     ++tries < kStartTriesPerPeriod);
            if (!CanStartAt(growColumn, growRow, currentLattice)) {
                UpdateAllViews();
                return;
            }
        } else if (!CanStartAt(growColumn, growRow, currentLattice)) {
            UpdateAllViews();
            return;
        }

        Candidates candidates{};
        const int count = ExpandFrontier(growColumn, growRow, currentLattice, candidates);
        if (count != 0) {
            const int sc = growColumn, sr = growRow, sl = currentLattice;
            const int side = ChooseSide(candidates, sl);
            const SideLink link = FindLink(sc, sr, sl, side);
            OpenSide(side, sc, sr, sl);
            DrawIfAnimating(sc, sr, sl);
            const Neighbour n =
                NeighbourAcross(side, sc, sr, sl, link.dColumn, link.dRow, link.toLattice);
            growColumn = n.column;
            growRow = n.row;
            entrySide = link.toSide;
            currentLattice = link.toLattice;
            OpenSide(entrySide, growColumn, growRow, currentLattice);
            ExpandFrontier(growColumn, growRow, currentLattice, candidates);
            DrawIfAnimating(growColumn, growRow, currentLattice);
            UpdateAllViews();
        }
    }
    GrowMaze();
}

void CGridloomDoc::GrowMaze() {
    if (views) views->BeginWaitCursor();
    entrySide = 0;
    Candidates candidates{};
    // Turns in a row that found a frontier cell with no maze neighbour. Sound link
    // tables never do this; damaged data could, and must not hang the growth.
    size_t stuckTurns = 0;
    while (!frontier.Empty() && latticeCount != 0) {
        const size_t i = static_cast<size_t>(MazeRandom::Draw()) % frontier.Size();
        const CellRef f = frontier[i];
        currentLattice = f.lattice;
        growColumn = f.column;
        growRow = f.row;
        MazeNeighbours(f.column, f.row, f.lattice, candidates);
        int side = ChooseSide(candidates, f.lattice);
        if (side == 0) {
            if (++stuckTurns > 1000 + 100 * frontier.Size()) break;
            continue;
        }
        stuckTurns = 0;
        lattices[f.lattice]->CellAt(f.column, f.row).state &= ~CellState::Frontier;
        frontier.RemoveAt(i, InUse());

        SideLink link = FindLink(f.column, f.row, f.lattice, side);
        OpenSide(side, f.column, f.row, f.lattice);
        DrawIfAnimating(f.column, f.row, f.lattice);
        const Neighbour m =
            NeighbourAcross(side, f.column, f.row, f.lattice, link.dColumn, link.dRow, link.toLattice);
        OpenSide(link.toSide, m.column, m.row, link.toLattice);
        ExpandFrontier(f.column, f.row, f.lattice, candidates);
        entrySide = side;

        while (candidates[0] > 0) {
            side = ChooseSide(candidates, currentLattice);
            if (side == 0) break;
            link = FindLink(growColumn, growRow, currentLattice, side);
            OpenSide(side, growColumn, growRow, currentLattice);
            DrawIfAnimating(growColumn, growRow, currentLattice);
            const Neighbour n = NeighbourAcross(side, growColumn, growRow, currentLattice,
                                                link.dColumn, link.dRow, link.toLattice);
            growColumn = n.column;
            growRow = n.row;
            entrySide = link.toSide;
            currentLattice = link.toLattice;
            OpenSide(entrySide, growColumn, growRow, currentLattice);
            if (animate && views) {
                views->DrawChangedCell(growColumn, growRow, currentLattice);
                views->AnimationPause(kCorridorPauseMs);
            }
            ExpandFrontier(growColumn, growRow, currentLattice, candidates);
        }
    }
    if (views) views->EndWaitCursor();
    UpdateAllViews();
}

}  // namespace tarnwick
