// Maze growth: a frontier-driven random growth with corridors. A frontier cell is
// picked at random and joined to a random neighbour already in the maze; from it a
// corridor is carved by a random walk into frontier cells until it runs into a dead
// end. Every random draw happens in a fixed order, so a template and a seed always
// give the same maze.
#include <algorithm>
#include <array>
#include <cstdint>

#include "model/cell_grid.h"
#include "model/maze_document.h"
#include "model/maze_random.h"

namespace tarnwick {
namespace {

constexpr int kCorridorPauseMs = 7;
// The generator's state repeats after 2^32 draws, two draws per start try.
constexpr int64_t kStartTriesPerPeriod = int64_t{1} << 31;

// The growth's lookup: the lattices and links resolved once.
// Every cell it hands out lies inside its lattice, so the frontier's fast path applies.
struct GridLookup {
    const CellGrid& grid;
    int Sides(int lattice) const { return grid.Sides(lattice); }
    MazeCell* Across(int column, int row, int lattice, int side, CellRef& to, int& toSide) const {
        return grid.Across(column, row, lattice, side, to, toSide);
    }
    bool Packed(const MazeDocument& d) const { return d.frontier.Packed(); }
    void AddFrontier(MazeDocument& d, const CellRef& r, MazeCell& cell) const {
        d.frontier.AddPacked(r, cell, d.InUse());
    }
    void RemoveFrontier(MazeDocument& d, const CellRef& r) const {
        d.frontier.RemoveFast(r, d.InUse());
    }
};

// Claims the untouched cells around a cell; candidates marks the sides that lead to a
// frontier cell. Runs on a CellGrid, which answers as the document does.
template <class Lookup>
int Expand(MazeDocument& doc, const Lookup& look, int column, int row, int lattice,
           MazeDocument::Candidates& candidates) {
    int count = 0;
    const int n = look.Sides(lattice);
    for (int s = 1; s <= n; ++s) {
        candidates[s] = 0;
        CellRef to;
        int toSide;
        MazeCell* cell = look.Across(column, row, lattice, s, to, toSide);
        if (!cell) continue;
        if (cell->Claim()) look.AddFrontier(doc, to, *cell);
        if (cell->state & CellState::Frontier) {
            candidates[s] = 1;
            ++count;
        }
    }
    candidates[0] = count;
    return count;
}

// packed: listed cells carry their position where their passages would be.
template <class Lookup>
int Neighbours(const Lookup& look, bool packed, int column, int row, int lattice,
               MazeDocument::Candidates& candidates) {
    int count = 0;
    const int n = look.Sides(lattice);
    for (int s = 1; s <= n; ++s) {
        CellRef to;
        int toSide;
        const MazeCell* cell = look.Across(column, row, lattice, s, to, toSide);
        candidates[s] =
            cell && cell->passages != 0 && !(packed && (cell->state & CellState::Frontier));
        count += candidates[s];
    }
    candidates[0] = count;
    return count;
}

// draw % d for a draw below 2^15 and d from 1 to kMaxSides, by multiplying with a
// rounded-up reciprocal: exact in that range, and far cheaper than a division.
constexpr auto kReciprocals = [] {
    std::array<uint64_t, kMaxSides + 1> m{};
    for (uint64_t d = 1; d <= kMaxSides; ++d) m[d] = (uint64_t{1} << 32) / d + 1;
    return m;
}();
inline int SmallRemainder(int draw, int d) {
    const uint64_t q = (static_cast<uint64_t>(draw) * kReciprocals[d]) >> 32;
    return draw - static_cast<int>(q) * d;
}

int Choose(MazeRandom& random, const MazeDocument::Candidates& candidates, int n) {
    int total = 0;
    for (int s = 1; s <= n; ++s)
        if (candidates[s] != 0) ++total;
    if (total <= 0) return 0;
    int r = SmallRemainder(random.Draw(), total);
    for (int s = 1; s <= n; ++s) {
        if (candidates[s] != 0 && --r < 0) return s;
    }
    return 0;
}

// The lattice-level OpenSide: a cell that leaves the frontier leaves its list.
template <class Lookup>
void Open(MazeDocument& doc, const Lookup& look, MazeCell& cell, int side, const CellRef& ref) {
    if (look.Packed(doc) && (cell.state & CellState::Frontier)) doc.frontier.TakePacked(cell);
    if (cell.OpenSide(side)) look.RemoveFrontier(doc, ref);
}

// Gives the listed cells their words back however the growth is left.
struct UnpackOnExit {
    FrontierList& list;
    ~UnpackOnExit() { list.Unpack(); }
};

}  // namespace

bool MazeDocument::CanStartAt(int column, int row, int lattice) const {
    CellLattice* l = Lattice(lattice);
    if (!l || !l->InBounds(column, row)) return false;
    const MazeCell& cell = l->CellAt(column, row);
    return cell.passages == 0 && (cell.state & CellState::Untouchable) == 0;
}

void MazeDocument::CreateMaze() {
    templateMode = 0;
    mazeMade = true;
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
        redrawNeeded = true;
        UpdateAllViews();
        return;
    }
    if (frontier.Empty()) {
        random.Seed(static_cast<uint32_t>(seed));
        redrawNeeded = true;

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
                growColumn = random.Draw() % columns;
                growRow = random.Draw() % rows;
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

        const CellGrid cells(*this);
        const GridLookup grid{cells};
        // Animation draws the cells as they change, so their words must stay their own.
        if ((animate && views) || !frontier.Pack(InUse())) frontier.Bind(InUse());
        const UnpackOnExit unpack{frontier};
        Candidates candidates{};
        const int count = Expand(*this, grid, growColumn, growRow, currentLattice, candidates);
        if (count != 0) {
            const CellRef start{growColumn, growRow, currentLattice};
            const int side = Choose(random, candidates, grid.Sides(start.lattice));
            CellRef next;
            int toSide = 0;
            MazeCell* cell =
                grid.Across(start.column, start.row, start.lattice, side, next, toSide);
            Open(*this, grid, cells.Cell(start.column, start.row, start.lattice), side, start);
            DrawIfAnimating(start.column, start.row, start.lattice);
            growColumn = next.column;
            growRow = next.row;
            entrySide = toSide;
            currentLattice = next.lattice;
            Open(*this, grid, *cell, entrySide, next);
            Expand(*this, grid, growColumn, growRow, currentLattice, candidates);
            DrawIfAnimating(growColumn, growRow, currentLattice);
            if (views) frontier.Unpack();
            UpdateAllViews();
        }
    }
    GrowMaze();
}

void MazeDocument::GrowMaze() {
    if (views) views->BeginWaitCursor();
    entrySide = 0;
    const CellGrid cells(*this);
    const GridLookup grid{cells};
    const bool drawing = animate && views;
    if (drawing || !frontier.Pack(InUse())) frontier.Bind(InUse());
    const UnpackOnExit unpack{frontier};
    Candidates candidates{};
    // Turns in a row that found a frontier cell with no maze neighbour. Sound link
    // tables never do this; damaged data could, and must not hang the growth.
    size_t stuckTurns = 0;
    while (!frontier.Empty() && latticeCount != 0) {
        // A 32-bit remainder where the length allows: the same value, far cheaper.
        const unsigned draw = static_cast<unsigned>(random.Draw());
        const size_t i = frontier.Size() <= UINT32_MAX
                             ? draw % static_cast<uint32_t>(frontier.Size())
                             : draw % frontier.Size();
        const CellRef f = frontier[i];
        currentLattice = f.lattice;
        growColumn = f.column;
        growRow = f.row;
        Neighbours(grid, frontier.Packed(), f.column, f.row, f.lattice, candidates);
        int side = Choose(random, candidates, grid.Sides(f.lattice));
        if (side == 0) {
            if (++stuckTurns > 1000 + 100 * frontier.Size()) break;
            continue;
        }
        stuckTurns = 0;
        MazeCell& fc = cells.Cell(f.column, f.row, f.lattice);
        if (frontier.Packed()) {
            frontier.TakeAtPacked(i, fc);
        } else {
            fc.state &= ~CellState::Frontier;
            frontier.RemoveAtFast(i, f, InUse());
        }

        CellRef next;
        int toSide = 0;
        MazeCell* m = grid.Across(f.column, f.row, f.lattice, side, next, toSide);
        Open(*this, grid, fc, side, f);
        if (drawing) views->DrawChangedCell(f.column, f.row, f.lattice);
        Open(*this, grid, *m, toSide, next);
        Expand(*this, grid, f.column, f.row, f.lattice, candidates);
        entrySide = side;

        while (candidates[0] > 0) {
            side = Choose(random, candidates, grid.Sides(currentLattice));
            if (side == 0) break;
            const CellRef cur{growColumn, growRow, currentLattice};
            MazeCell* n = grid.Across(cur.column, cur.row, cur.lattice, side, next, toSide);
            Open(*this, grid, cells.Cell(cur.column, cur.row, cur.lattice), side, cur);
            if (drawing) views->DrawChangedCell(cur.column, cur.row, cur.lattice);
            growColumn = next.column;
            growRow = next.row;
            entrySide = toSide;
            currentLattice = next.lattice;
            Open(*this, grid, *n, entrySide, next);
            if (drawing) {
                views->DrawChangedCell(growColumn, growRow, currentLattice);
                views->AnimationPause(kCorridorPauseMs);
            }
            cells.PrefetchAround(growColumn, growRow, currentLattice);
            Expand(*this, grid, growColumn, growRow, currentLattice, candidates);
        }
    }
    frontier.Unpack();
    // A finished growth needs no positions; the index is as large as the cells.
    if (frontier.Empty()) frontier.Clear();
    if (views) views->EndWaitCursor();
    UpdateAllViews();
}

}  // namespace tarnwick
