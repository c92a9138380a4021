// Maze growth: a frontier-driven random growth with corridors. A frontier cell is
// picked at random and joined to a random neighbour already in the maze; from it a
// corridor is carved by a random walk into frontier cells until it runs into a dead
// end. Every random draw happens in a fixed order, so a template and a seed always
// give the same maze.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "model/cell_grid.h"
#include "model/maze_document.h"
#include "model/maze_random.h"

namespace tarnwick {
namespace {

constexpr int kCorridorPauseMs = 7;
// The generator's state repeats after 2^32 draws, two draws per start try.
constexpr int64_t kStartTriesPerPeriod = int64_t{1} << 31;

// The sides of a cell as a bit mask: bit s - 1 for side s.
using SideMask = uint32_t;

// ExpandFrontier: claims the untouched cells around a cell and returns the sides that lead
// to a frontier cell.
SideMask Expand(MazeDocument& doc, const CellGrid& grid, int column, int row, int lattice) {
    SideMask sides = 0;
    FrontierList& list = doc.frontier;
    grid.ForEachAcross(column, row, lattice, [&](int s, MazeCell& cell, int c, int r, int l, int)
                                                 __attribute__((always_inline)) {
        if (cell.Claim()) list.AddPacked({c, r, l}, cell, doc.InUse());
        if (cell.state & CellState::Frontier) sides |= SideMask{1} << (s - 1);
    });
    return sides;
}

// MazeNeighbours: the sides that lead to a cell of the maze (one with an open side). Packed
// frontier cells carry their position where their passages would be.
SideMask Neighbours(const CellGrid& grid, bool packed, int column, int row, int lattice) {
    SideMask sides = 0;
    grid.ForEachAcross(column, row, lattice, [&](int s, const MazeCell& cell, int, int, int, int)
                                                 __attribute__((always_inline)) {
        if (cell.passages != 0 && !(packed && (cell.state & CellState::Frontier)))
            sides |= SideMask{1} << (s - 1);
    });
    return sides;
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

// ChooseSide: every candidate side with the same weight, the draw counting them in their
// numbering order; no candidate, no draw.
// Set bits of a byte; the plain build targets processors without a popcount instruction.
constexpr auto kBitCounts = [] {
    std::array<uint8_t, 256> n{};
    for (unsigned b = 0; b < 256; ++b) n[b] = static_cast<uint8_t>(std::popcount(b));
    return n;
}();
static_assert(kMaxSides <= 16, "a side mask is counted as two bytes");
// The side numbers of a byte's set bits in their order: the r-th candidate of a cell with at
// most eight sides in one look-up, where counting bits off would mispredict a branch a step.
constexpr auto kNthSide = [] {
    std::array<std::array<uint8_t, 8>, 256> t{};
    for (unsigned b = 0; b < 256; ++b)
        for (unsigned s = 0, n = 0; s < 8; ++s)
            if (b >> s & 1u) t[b][n++] = static_cast<uint8_t>(s + 1);
    return t;
}();

int Choose(MazeRandom& random, SideMask sides) {
    if (sides == 0) return 0;
    if (sides < 256) return kNthSide[sides][SmallRemainder(random.Draw(), kBitCounts[sides])];
    const int total = kBitCounts[sides & 0xFF] + kBitCounts[sides >> 8];
    for (int r = SmallRemainder(random.Draw(), total); r > 0; --r)
        sides &= sides - 1;
    return std::countr_zero(sides) + 1;
}

// The lattice-level OpenSide: a cell that leaves the frontier leaves its list.
[[gnu::always_inline]] inline void Open(MazeDocument& doc, MazeCell& cell, int side, const CellRef& ref) {
    if (doc.frontier.Packed() && (cell.state & CellState::Frontier)) doc.frontier.TakePacked(cell);
    if (cell.OpenSide(side)) doc.frontier.RemoveFast(ref, doc.InUse());
}

// Gives the listed cells their words back however the growth is left, unless handed on.
struct UnpackOnExit {
    FrontierList& list;
    bool handedOn = false;
    ~UnpackOnExit() {
        if (!handedOn) list.Unpack();
    }
};

}  // namespace

bool MazeDocument::CanStartAt(int column, int row, int lattice) const {
    const CellLattice* l = Lattice(lattice);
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
        RequestRedraw();
        UpdateAllViews();
        return;
    }
    if (frontier.Empty()) {
        random.Seed(static_cast<uint32_t>(seed));
        RequestRedraw();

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
        // Animation draws the cells as they change, so their words must stay their own.
        if ((animate && views) || !frontier.Pack(InUse())) frontier.Bind(InUse());
        UnpackOnExit unpack{frontier};
        const SideMask sides = Expand(*this, cells, growColumn, growRow, currentLattice);
        if (sides != 0) {
            const CellRef start{growColumn, growRow, currentLattice};
            const int side = Choose(random, sides);
            CellRef next;
            int toSide = 0;
            MazeCell* cell =
                cells.Across(start.column, start.row, start.lattice, side, next, toSide);
            Open(*this, cells.Cell(start.column, start.row, start.lattice), side, start);
            DrawIfAnimating(start.column, start.row, start.lattice);
            growColumn = next.column;
            growRow = next.row;
            entrySide = toSide;
            currentLattice = next.lattice;
            Open(*this, *cell, entrySide, next);
            Expand(*this, cells, growColumn, growRow, currentLattice);
            DrawIfAnimating(growColumn, growRow, currentLattice);
            if (views) frontier.Unpack();
            UpdateAllViews();
        }
        // The growth goes on with the list as it is.
        unpack.handedOn = true;
    }
    GrowMaze();
}

void MazeDocument::GrowMaze() {
    if (views) views->BeginWaitCursor();
    entrySide = 0;
    const CellGrid cells(*this);
    const bool drawing = animate && views;
    if (drawing || !frontier.Pack(InUse())) frontier.Bind(InUse());
    const UnpackOnExit unpack{frontier};
    // Turns in a row that found a frontier cell with no maze neighbour. Sound link
    // tables never do this; damaged data could, and must not hang the growth.
    size_t stuckTurns = 0;
    bool stuck = false;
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
        int side = Choose(random, Neighbours(cells, frontier.Packed(), f.column, f.row, f.lattice));
        if (side == 0) {
            if (++stuckTurns > 1000 + 100 * frontier.Size()) {
                stuck = true;
                break;
            }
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
        MazeCell* m = cells.Across(f.column, f.row, f.lattice, side, next, toSide);
        Open(*this, fc, side, f);
        if (drawing) views->DrawChangedCell(f.column, f.row, f.lattice);
        Open(*this, *m, toSide, next);
        SideMask sides = Expand(*this, cells, f.column, f.row, f.lattice);
        entrySide = side;

        while (sides != 0) {
            side = Choose(random, sides);
            const CellRef cur{growColumn, growRow, currentLattice};
            MazeCell* n = cells.Across(cur.column, cur.row, cur.lattice, side, next, toSide);
            Open(*this, cells.Cell(cur.column, cur.row, cur.lattice), side, cur);
            if (drawing) views->DrawChangedCell(cur.column, cur.row, cur.lattice);
            growColumn = next.column;
            growRow = next.row;
            entrySide = toSide;
            currentLattice = next.lattice;
            Open(*this, *n, entrySide, next);
            if (drawing) {
                views->DrawChangedCell(growColumn, growRow, currentLattice);
                views->AnimationPause(kCorridorPauseMs);
            }
            cells.PrefetchAround(growColumn, growRow, currentLattice);
            sides = Expand(*this, cells, growColumn, growRow, currentLattice);
        }
    }
    frontier.Unpack();
    // The cells no maze cell reaches go back to untouched: a file keeps no frontier, so a
    // frontier bit left behind would save a document that loads back different.
    if (stuck) {
        for (const CellRef& f : frontier.Items())
            if (CellLattice* l = Lattice(f.lattice); l && l->InBounds(f.column, f.row))
                l->CellAt(f.column, f.row).state &= ~CellState::Frontier;
        frontier.Clear();
    }
    // A finished growth needs no positions; the index is as large as the cells.
    if (frontier.Empty()) frontier.Clear();
    if (views) views->EndWaitCursor();
    UpdateAllViews();
}

}  // namespace tarnwick
