#include "view/hit_test.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "view/maze_view.h"

namespace tarnwick {

namespace {

// The drawing's own constant, so that the angle agrees with where the sectors are drawn.
constexpr double kPi = 3.1415926535898;

bool Exists(const MazeDocument& doc, const CellRef& cell) {
    const CellLattice* l = doc.Lattice(cell.lattice);
    return l && l->InBounds(cell.column, cell.row);
}

// Tests one candidate; on a hit the region goes to hit.
bool TestCandidate(MazeView& view, DeviceContext& dc, Point point, const CellRef& cell,
                   std::vector<CellRef>* examined, CellHit& hit) {
    if (!Exists(view.Document(), cell)) return false;
    if (examined) examined->push_back(cell);
    const int32_t kind = HitOutline(view, cell.column, cell.row, cell.lattice, dc);
    size_t count = 0;
    if (kind == static_cast<int32_t>(ShapeKind::Polygon))
        count = static_cast<size_t>(view.Document().lattices[cell.lattice]->sideCount) + 1;
    else if (kind == static_cast<int32_t>(ShapeKind::Ring))
        count = view.outlinePoints.size();
    count = std::min(count, view.outlinePoints.size());
    PolygonRegion region(std::span<const Point>(view.outlinePoints.data(), count));
    if (!region.Contains(point)) return false;
    hit = {true, cell, std::move(region)};
    return true;
}

CellHit HitRings(MazeView& view, DeviceContext& dc, Point point, Point p,
                 std::vector<CellRef>* examined) {
    const MazeDocument& doc = view.Document();
    CellHit hit;
    view.LayoutRings();
    if (!doc.ringTable || !(view.ringThickness > 0)) return hit;
    const std::vector<int32_t>& table = *doc.ringTable;

    const int64_t dx = int64_t{p.x} - view.ringCentre.x;
    const int64_t dy = int64_t{p.y} - view.ringCentre.y;
    double angle = -std::atan2(double(dy), double(dx)) / 2 / kPi * 360 + 90;
    if (angle < 0) angle += 360;
    // Wide: a 32-bit sum of squares wraps a little beyond 46 inches from the centre.
    const double d = std::sqrt(double(dx * dx + dy * dy));
    if (view.innerRadius > d || d > view.innerRadius + doc.rows * view.ringThickness) return hit;

    const int rows = std::min<int64_t>(doc.rows, static_cast<int64_t>(table.size()));
    const int first = static_cast<int>(std::trunc((d - view.innerRadius) / view.ringThickness));
    // Every point of a ring cell's region lies at least r cos(da / 4) from the centre (its
    // inner edge is two chords), less the rounding to pixels: rows that start farther out
    // than that cannot hold the point, and are passed over without building their region.
    const double slack = std::abs(dc.DeviceToLogical(Size{4, 4}).cx) + 4.0;
    for (int i = std::max(first, 0); i < rows; ++i) {
        if (table[i] <= 0) continue;
        const double r = i * view.ringThickness + view.innerRadius;
        const double quarter = std::min(360.0 / table[i] / 4, 90.0);
        if (r * std::cos(quarter / 360 * 2 * kPi) > d + slack) continue;
        const int column =
            std::clamp(static_cast<int>(std::trunc(table[i] * angle / 360)), 0, table[i] - 1);
        for (int k = 0; k < doc.latticeCount; ++k) {
            if (TestCandidate(view, dc, point, {column, i, k}, examined, hit)) return hit;
        }
    }
    // The column and ring are chosen from the pixel's corner, the region decides by its centre
    // and by outlines rounded to pixels: along every cell edge a pixel can fall just outside
    // the one candidate of its ring. The cells beside it on either side, and the ring inside,
    // are the only ones left that can hold it.
    for (int i = std::max(first - 1, 0); i <= std::min(first + 1, rows - 1); ++i) {
        if (table[i] <= 0) continue;
        const int column =
            std::clamp(static_cast<int>(std::trunc(table[i] * angle / 360)), 0, table[i] - 1);
        for (const int step : {-1, 0, 1}) {
            if (step == 0 && i >= first) continue;  // tested above
            const int c = (column + step + table[i]) % table[i];
            for (int k = 0; k < doc.latticeCount; ++k) {
                if (TestCandidate(view, dc, point, {c, i, k}, examined, hit)) return hit;
            }
        }
    }
    return hit;
}

CellHit HitPolygons(MazeView& view, DeviceContext& dc, Point point, Point p,
                    std::vector<CellRef>* examined) {
    const MazeDocument& doc = view.Document();
    CellHit hit;
    const int32_t sx = view.stepX, sy = view.stepY;
    if (sx == 0 || sy == 0) return hit;
    if (view.outlinePoints.size() < 16) view.outlinePoints.resize(16);
    // Truncating divisions: the quotient's cell and the one before it, in each direction.
    const int64_t qx = int64_t{p.x} / sx, qy = int64_t{p.y} / sy;
    const int c0 = static_cast<int>(std::max<int64_t>(0, qx - 1));
    const int c1 = static_cast<int>(std::min<int64_t>(doc.columns, qx + 1));
    const int r0 = static_cast<int>(std::max<int64_t>(0, qy - 1));
    const int r1 = static_cast<int>(std::min<int64_t>(doc.rows, qy + 1));
    for (int r = r0; r < r1; ++r) {
        for (int c = c0; c < c1; ++c) {
            for (int k = 0; k < doc.latticeCount; ++k) {
                if (TestCandidate(view, dc, point, {c, r, k}, examined, hit)) return hit;
            }
        }
    }
    // The window comes from the pixel's corner, the regions test its centre: a pixel just
    // before a cell edge in logical units can lie past it in pixels, in the next column or
    // row, which the window leaves out.
    const int c2 = static_cast<int>(std::min<int64_t>(doc.columns, qx + 2));
    const int r2 = static_cast<int>(std::min<int64_t>(doc.rows, qy + 2));
    for (int r = r0; r < r2; ++r) {
        for (int c = c0; c < c2; ++c) {
            if (r < r1 && c < c1) continue;  // tested above
            for (int k = 0; k < doc.latticeCount; ++k) {
                if (TestCandidate(view, dc, point, {c, r, k}, examined, hit)) return hit;
            }
        }
    }
    return hit;
}

}  // namespace

CellHit HitTestCell(MazeView& view, DeviceContext& dc, Point point,
                    std::vector<CellRef>* examined) {
    const MazeDocument& doc = view.Document();
    if (doc.latticeCount == 0) return {};
    const Point p = dc.DeviceToLogical(point);
    if (doc.IsCircular()) return HitRings(view, dc, point, p, examined);
    return HitPolygons(view, dc, point, p, examined);
}

int32_t HitOutline(MazeView& view, int column, int row, int lattice, DeviceContext& dc) {
    const MazeDocument& doc = view.Document();
    const CellLattice* l = doc.Lattice(lattice);
    if (!l) {
        view.outlinePoints.clear();
        return 0;
    }
    if (l->IsRing()) {
        view.LayoutRings();
        view.outlinePoints.clear();
        if (!doc.ringTable || row < 0 || static_cast<size_t>(row) >= doc.ringTable->size() ||
            (*doc.ringTable)[row] <= 0)
            return 0;
        const double da = 360.0 / (*doc.ringTable)[row];
        const double a0 = column * da;
        const double r = row * view.ringThickness + view.innerRadius;
        const double R = r + view.ringThickness;
        view.RingArc(dc, r, a0, a0 + da, RingPiece::ThreeBackward);
        view.RingRadial(dc, a0, r, R, RingPiece::Forward);
        view.RingArc(dc, R, a0, a0 + da, RingPiece::ThreeForward);
        view.RingRadial(dc, a0 + da, r, R, RingPiece::Backward);
        for (Point& q : view.outlinePoints) q = dc.LogicalToDevice(q);
        return l->shapeKind;
    }
    const int n = l->sideCount;
    if (n < 0 || static_cast<size_t>(n) >= l->shape.size()) {
        view.outlinePoints.clear();
        return 0;
    }
    if (view.outlinePoints.size() < static_cast<size_t>(n) + 1) view.outlinePoints.resize(n + 1);
    const int32_t originX = Clamp32(int64_t{column} * view.stepX);
    const int32_t originY = Clamp32(int64_t{row} * view.stepY);
    for (int v = 0; v <= n; ++v) {
        const auto q = l->VertexAt(v, view.stepX, view.stepY, originX, originY);
        view.outlinePoints[v] = dc.LogicalToDevice(Point{q.x, q.y});
    }
    return l->shapeKind;
}

void RedrawNeighbours(MazeView& view, DeviceContext& dc, int column, int row, int lattice) {
    const MazeDocument& doc = view.Document();
    const CellLattice* l = doc.Lattice(lattice);
    if (!l) return;
    const bool ring = l->IsRing();
    for (int s = 1; s <= l->sideCount; ++s) {
        const MazeDocument::Across across = doc.CellAcross(column, row, lattice, s);
        if (!across.inside) continue;
        const CellRef& n = across.cell;
        if (ring)
            view.DrawRingCell(&dc, n.column, n.row, n.lattice, CellDrawMode::Neighbour);
        else
            view.DrawPolygonCell(&dc, n.column, n.row, n.lattice, CellDrawMode::Neighbour);
    }
}

}  // namespace tarnwick
