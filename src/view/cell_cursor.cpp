/*
 * Moves the keyboard cursor by comparing the page positions of cell centres rather than cell
 * indexes, so one search serves square, slanted and ring lattices alike. A move first brings the
 * cursor onto a drawn cell, then gathers candidates around it, drops those without a centre or
 * outside the arrow's cone, and keeps the lowest score. The test for a drawn cell is the gate for
 * the rest: candidates are gathered unchecked and get no centre when they fail it. Ring cells also
 * depend on the view's ring layout, refreshed whenever a ring's cell count is asked for.
 */
#include "view/cell_cursor.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "view/maze_view.h"

namespace tarnwick {

namespace {

constexpr double kPi = 3.1415926535898;
// A cell off to the side costs this much per unit of sideways distance: below the 2 at which
// a hexagon's side neighbours tie with the hexagon two columns on, so a neighbour sharing a
// side wins over a farther cell straight ahead.
constexpr double kSideWeight = 1.2;
// How far off the arrow a centre may lie: perpendicular over forward distance.
constexpr double kCone = 1.5;

// LayoutRings runs before the test because the table and thickness are read after it. The result
// points into the document, so use it before anything changes the table.
const std::vector<int32_t>* RingTable(MazeView& view) {
    const MazeDocument& doc = view.Document();
    view.LayoutRings();
    if (!doc.ringTable || !(view.ringThickness > 0)) return nullptr;
    return &*doc.ringTable;
}

int RingCells(MazeView& view, int row) {
    const std::vector<int32_t>* table = RingTable(view);
    if (!table || row < 0 || row >= view.Document().rows || static_cast<size_t>(row) >= table->size())
        return 0;
    return std::max(0, (*table)[row]);
}

// Every drawn cell near the cursor's: two columns and rows either way in every lattice, or in
// rings the cells within three of the same angle in the two rings either way.
std::vector<CellRef> NearbyCells(MazeView& view, const CellRef& from, double angle) {
    const MazeDocument& doc = view.Document();
    std::vector<CellRef> cells;
    const CellLattice* own = doc.Lattice(from.lattice);
    if (own && own->IsRing()) {
        for (int r = from.row - 2; r <= from.row + 2; ++r) {
            const int n = RingCells(view, r);
            if (n <= 0) continue;
            // At angle 100 in a ring of 12 cells the middle is floor(3.33) = 3, whatever the cell
            // count of the ring the cursor comes from.
            const int middle = static_cast<int>(std::floor(angle / 360.0 * n));
            // The reach keeps the wrapped indexes distinct: 6 cells give 2 either way, five
            // different cells. With 12 cells, index -2 wraps to 10.
            const int reach = std::min(3, (n - 1) / 2);
            for (int i = middle - reach; i <= middle + reach; ++i)
                for (int k = 0; k < doc.latticeCount; ++k)
                    if (doc.Lattice(k) && doc.Lattice(k)->IsRing())
                        cells.push_back({((i % n) + n) % n, r, k});
        }
        return cells;
    }
    // Indexes may be negative or past the edge here; CursorCellCentre returns nothing for those.
    for (int r = from.row - 2; r <= from.row + 2; ++r)
        for (int c = from.column - 2; c <= from.column + 2; ++c)
            for (int k = 0; k < doc.latticeCount; ++k) cells.push_back({c, r, k});
    return cells;
}

// Degrees clockwise from the top of the page to the middle of the sector: column 1 of 8 gives 45 *
// 1.5 = 67.5.
double RingAngle(MazeView& view, const CellRef& cell) {
    const int n = RingCells(view, cell.row);
    return n > 0 ? 360.0 / n * (cell.column + 0.5) : 0;
}

}  // namespace

bool CursorCellDrawn(MazeView& view, const CellRef& cell) {
    const MazeDocument& doc = view.Document();
    const CellLattice* l = cell.lattice < doc.latticeCount ? doc.Lattice(cell.lattice) : nullptr;
    if (!l || !l->InBounds(cell.column, cell.row) || cell.row >= doc.rows) return false;
    if (l->IsRing()) return cell.column < RingCells(view, cell.row);
    return cell.column < doc.columns;
}

std::optional<PagePoint> CursorCellCentre(MazeView& view, const CellRef& cell) {
    if (!CursorCellDrawn(view, cell)) return std::nullopt;
    const MazeDocument& doc = view.Document();
    const CellLattice& l = *doc.Lattice(cell.lattice);
    if (l.IsRing()) {
        const double a = RingAngle(view, cell) / 180.0 * kPi;
        // With an inner radius of 500 and a thickness of 200, row 1 lies at 500 + 1.5 * 200 = 800.
        // The ring centre's y points up, hence the negation below.
        const double radius = view.innerRadius + (cell.row + 0.5) * view.ringThickness;
        return PagePoint{view.ringCentre.x + std::sin(a) * radius,
                         -(view.ringCentre.y + std::cos(a) * radius)};
    }
    const double sx = doc.CellStepX(), sy = doc.CellStepY();
    // The centroid of the outline's area: a vertex in the middle of a side (the triangles'
    // bases) must not pull the centre toward it.
    double x = 0, y = 0, area = 0;
    const int sides = l.sideCount;
    // Here area sums to twice the signed area, so dividing by 3 * area gives the centroid for
    // either winding. The triangle (0,0), (1,0), (0,1) sums to area 1 and x 1, giving x = 1/3.
    for (int v = 0; v < sides; ++v) {
        const ShapeVertex& a = l.shape[v];
        const ShapeVertex& b = l.shape[(v + 1) % sides];
        const double cross = a.x * b.y - b.x * a.y;
        area += cross;
        x += (a.x + b.x) * cross;
        y += (a.y + b.y) * cross;
    }
    // An outline without area has no centroid, and dividing by it would spoil every later
    // comparison.
    if (std::abs(area) < 1e-12) return std::nullopt;
    x /= 3 * area;
    y /= 3 * area;
    return PagePoint{sx * (cell.column + x), -sy * (cell.row + y)};
}

bool ClampCellCursor(MazeView& view, CellCursor& cursor) {
    if (CursorCellDrawn(view, cursor.cell)) return true;
    const MazeDocument& doc = view.Document();
    // The goal lines belong to the place the cursor is leaving, so they go even if no drawn cell
    // is found.
    cursor.goalX.reset();
    cursor.goalY.reset();
    auto nearest = [&](int k) {
        const CellLattice* l = doc.Lattice(k);
        if (!l || doc.rows <= 0) return false;
        CellRef c{0, std::clamp(cursor.cell.row, 0, std::min(doc.rows, l->rows) - 1), k};
        // The row is clamped first because a ring's column count depends on it. The cursor is
        // written only once the new cell proves drawn.
        const int columns = l->IsRing() ? RingCells(view, c.row) : std::min(doc.columns, l->columns);
        if (columns <= 0) return false;
        c.column = std::clamp(cursor.cell.column, 0, columns - 1);
        if (!CursorCellDrawn(view, c)) return false;
        cursor.cell = c;
        return true;
    };
    if (cursor.cell.lattice >= 0 && cursor.cell.lattice < doc.latticeCount &&
        nearest(cursor.cell.lattice))
        return true;
    for (int k = 0; k < doc.latticeCount; ++k)
        if (nearest(k)) return true;
    return false;
}

bool MoveCellCursor(MazeView& view, CellCursor& cursor, CursorMove move) {
    if (!ClampCellCursor(view, cursor)) return false;
    const std::optional<PagePoint> from = CursorCellCentre(view, cursor.cell);
    if (!from) return false;
    const bool across = move == CursorMove::Left || move == CursorMove::Right;
    const double dx = move == CursorMove::Right ? 1 : move == CursorMove::Left ? -1 : 0;
    const double dy = move == CursorMove::Down ? 1 : move == CursorMove::Up ? -1 : 0;
    if (across) {
        cursor.goalX.reset();
        // Set only when empty, so a run of moves along one axis keeps the line it started on, even
        // after a step that had to leave it.
        if (!cursor.goalY) cursor.goalY = from->y;
    } else {
        cursor.goalY.reset();
        if (!cursor.goalX) cursor.goalX = from->x;
    }
    // The clamp above succeeded, so the lattice exists.
    const bool ring = view.Document().Lattice(cursor.cell.lattice)->IsRing();
    const double angle = ring ? RingAngle(view, cursor.cell) : 0;

    // The lowest score wins, then the smallest distance from the goal line, then the larger side,
    // the page coordinate across the arrow.
    struct Best {
        CellRef cell;
        double score = 0, goal = 0, side = 0;
    };
    std::optional<Best> best;
    for (const CellRef& c : NearbyCells(view, cursor.cell, angle)) {
        if (c == cursor.cell) continue;
        const std::optional<PagePoint> p = CursorCellCentre(view, c);
        if (!p) continue;
        const double vx = p->x - from->x, vy = p->y - from->y;
        // Forward distance along the arrow; perp is the sideways distance. A centre 100 ahead and
        // 50 aside scores 100 + 1.2 * 50 = 160 and loses to one 150 straight ahead.
        const double along = vx * dx + vy * dy;
        const double perp = std::abs(vx * dy - vy * dx);
        if (!(along > 1e-6) || perp > kCone * along) continue;
        Best b{c, along + kSideWeight * perp,
               across ? std::abs(p->y - *cursor.goalY) : std::abs(p->x - *cursor.goalX),
               across ? p->y : p->x};
        if (!best) {
            best = b;
            continue;
        }
        // Mirror-image neighbours can differ in the last digits of their computed centres; without
        // the tolerance that noise would choose between them instead of the goal line.
        const double tie = 1e-6 * std::max(1.0, std::abs(best->score));
        if (b.score < best->score - tie) {
            best = b;
        } else if (b.score <= best->score + tie) {
            const double goalTie = 1e-6 * std::max(1.0, best->goal);
            if (b.goal < best->goal - goalTie ||
                (b.goal <= best->goal + goalTie && b.side > best->side))
                best = b;
        }
    }
    if (!best) return false;
    cursor.cell = best->cell;
    return true;
}

}  // namespace tarnwick
