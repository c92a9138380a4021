// Hit testing: the candidate cells and their order, every style's cells found at their centre
// with and without scrolling, the CIRCULAR candidates, and the outlines the regions are made
// from.
#include "view/hit_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "edit_test_support.h"

namespace tarnwick::test {
namespace {

std::string Name(const CellRef& c) {
    return "(" + std::to_string(c.column) + "," + std::to_string(c.row) + "," +
           std::to_string(c.lattice) + ")";
}

std::string Names(const std::vector<CellRef>& cells) {
    std::string out;
    for (const CellRef& c : cells) out += Name(c) + " ";
    return out;
}

TEST(HitTest, WorkedExampleTestsTheTwoByTwoWindowRowsFirst) {
    EditView e;
    ASSERT_EQ(e.view.stepX, 500);
    ASSERT_EQ(e.view.stepY, -500);
    // At 96 dpi the pixel (120, 73) is the logical point (1250, -760): quotients 2 and 1.
    const Point client{120, 73};
    ASSERT_EQ(e.Prepared()->DeviceToLogical(client), (Point{1250, -760}));

    std::vector<CellRef> examined;
    const CellHit hit = e.Hit(client, &examined);
    ASSERT_TRUE(hit.hit);
    EXPECT_EQ(hit.cell, (CellRef{2, 1, 0}));
    EXPECT_EQ(examined, (std::vector<CellRef>{{1, 0, 0}, {2, 0, 0}, {1, 1, 0}, {2, 1, 0}}))
        << Names(examined);
    EXPECT_TRUE(hit.region.Contains(client));
}

TEST(HitTest, WindowIsClippedAtTheLatticeEdges) {
    EditView e(CellStyle::Box, 3, 2);
    std::vector<CellRef> examined;
    // Left of and above the first cell: only cell (0, 0) is in the window; on its miss the
    // cells after it, which a pixel's centre may reach, are tried too.
    const CellHit outside = e.Hit({-3, -3}, &examined);
    EXPECT_FALSE(outside.hit);
    EXPECT_EQ(examined, (std::vector<CellRef>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}))
        << Names(examined);
    EXPECT_TRUE(outside.region.Empty());

    // Beyond the last column and row nothing is a candidate.
    examined.clear();
    EXPECT_FALSE(e.Hit(e.ClientPoint({5000, -5000}), &examined).hit);
    EXPECT_TRUE(examined.empty()) << Names(examined);
}

TEST(HitTest, NothingToHitWithoutLatticesOrSteps) {
    EditView e;
    e.Doc().latticeCount = 0;
    EXPECT_FALSE(e.Hit({10, 10}).hit);

    EditView zero;
    std::vector<CellRef> examined;
    auto dc = zero.Prepared();
    zero.view.stepX = 0;  // a layout without room for a cell
    EXPECT_FALSE(HitTestCell(zero.view, *dc, {10, 10}, &examined).hit);
    EXPECT_TRUE(examined.empty());
}

// Every cell of every style, clicked at its centre, is the cell hit; then the same with the
// view scrolled, the click moved by the scroll. The examined candidates stay within the
// window (four cells per lattice, or a few rings) and keep the order rows, columns, lattices.
TEST(HitTest, EveryStyleFindsEachCellAtItsCentreAlsoAfterScrolling) {
    struct Case {
        const char* name;
        int style;
    };
    const Case cases[] = {
        {"box", CellStyle::Box},
        {"hex", CellStyle::Hex},
        {"octagon-box", CellStyle::OctagonBox},
        {"triangular", CellStyle::Triangular},
        {"trapezoid-box", CellStyle::TrapezoidBox},
        {"quad-triangle", CellStyle::QuadTriangle},
        {"circular", CellStyle::Circular},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ViewDoc> d = c.style == CellStyle::Circular
                                         ? ViewDoc::Circular(12, 0.1, 7999, 10499)
                                         : std::make_unique<ViewDoc>(c.style, 7, 6);
        EditView e(std::move(d));
        e.view.LayoutRings();
        MazeDocument& doc = e.Doc();
        std::vector<CellRef> cells;
        for (int r = 0; r < doc.rows; ++r) {
            const int columns = doc.ringTable ? (*doc.ringTable)[r] : doc.columns;
            for (int col = 0; col < columns; ++col)
                for (int k = 0; k < doc.latticeCount; ++k) cells.push_back({col, r, k});
        }
        ASSERT_GT(cells.size(), 40u);
        const size_t window = doc.ringTable ? 3 : 4 * static_cast<size_t>(doc.latticeCount);

        for (const Point scroll : {Point{0, 0}, Point{37, 61}}) {
            for (const CellRef& cell : cells) {
                e.window.scroll = {};
                const Point centre = e.Centre(cell);
                e.window.scroll = scroll;
                std::vector<CellRef> examined;
                const CellHit hit = e.Hit({centre.x - scroll.x, centre.y - scroll.y}, &examined);
                ASSERT_TRUE(hit.hit) << Name(cell) << " scroll " << scroll.x;
                ASSERT_EQ(hit.cell, cell) << "hit " << Name(hit.cell) << " scroll " << scroll.x;
                ASSERT_LE(examined.size(), window) << Names(examined);
                const auto key = [](const CellRef& a) {
                    return std::tuple(a.row, a.column, a.lattice);
                };
                ASSERT_TRUE(std::is_sorted(examined.begin(), examined.end(), [&](auto& a, auto& b) {
                    return key(a) < key(b);
                })) << Names(examined);
                ASSERT_EQ(examined.back(), cell);
            }
        }
    }
}

// Every pixel that some cell's region holds is a hit, whatever the scale: the window taken
// from the pixel's corner can leave out the cell its centre lies in, at a cell edge.
TEST(HitTest, EveryPixelOfTheCellsIsAHitAtAnyScale) {
    for (const int scale : {211, 97}) {
        for (const int style :
             {CellStyle::Box, CellStyle::Hex, CellStyle::OctagonBox, CellStyle::Triangular,
              CellStyle::TrapezoidBox, CellStyle::QuadTriangle}) {
            SCOPED_TRACE(std::to_string(style) + " at " + std::to_string(scale));
            EditView e(std::make_unique<ViewDoc>(style, 5, 5, scale));
            auto dc = e.Prepared();
            MazeDocument& doc = e.Doc();
            std::vector<PolygonRegion> regions;
            for (int k = 0; k < doc.latticeCount; ++k)
                for (int r = 0; r < doc.rows; ++r)
                    for (int c = 0; c < doc.columns; ++c) {
                        HitOutline(e.view, c, r, k, *dc);
                        regions.emplace_back(std::span<const Point>(
                            e.view.outlinePoints.data(), doc.lattices[k]->sideCount + 1));
                    }
            const int extent = 6 * scale * 96 / 1000 + 4;
            int pixels = 0;
            for (int y = -3; y < extent; ++y) {
                for (int x = -3; x < extent; ++x) {
                    const Point p{x, y};
                    if (std::none_of(regions.begin(), regions.end(),
                                     [&](const PolygonRegion& r) { return r.Contains(p); }))
                        continue;
                    ++pixels;
                    const CellHit hit = e.Hit(p);
                    ASSERT_TRUE(hit.hit) << x << "," << y;
                    ASSERT_TRUE(hit.region.Contains(p));
                }
            }
            EXPECT_GT(pixels, 5 * 5 * 20);
        }
    }
}

struct RingView {
    RingView() : e(ViewDoc::Circular(12, 0.1, 7999, 10499)) { e.view.LayoutRings(); }
    const std::vector<int32_t>& Table() { return *e.Doc().ringTable; }
    double Inner() const { return e.view.innerRadius; }
    double Thickness() const { return e.view.ringThickness; }
    // The client pixel at an angle (degrees clockwise from the top) and distance.
    Point At(double angle, double radius) { return e.ClientPoint(e.view.RingPoint(angle, radius)); }
    EditView e;
};

TEST(HitTest, CircularMissesInsideTheHoleAndBeyondTheLastRing) {
    RingView v;
    ASSERT_GT(v.Inner(), 100);
    std::vector<CellRef> examined;
    for (const Point p : {v.At(0, 0), v.At(45, v.Inner() * 0.8),
                          v.At(200, v.Inner() + v.e.Doc().rows * v.Thickness() + 30)}) {
        examined.clear();
        EXPECT_FALSE(v.e.Hit(p, &examined).hit) << p.x << "," << p.y;
        EXPECT_TRUE(examined.empty()) << Names(examined);
    }
    // Just inside the hole's edge and just inside the last ring there are cells.
    EXPECT_TRUE(v.e.Hit(v.At(45, v.Inner() + 15)).hit);
    EXPECT_EQ(v.e.Hit(v.At(45, v.Inner() + (v.e.Doc().rows - 0.5) * v.Thickness())).cell.row,
              v.e.Doc().rows - 1);
}

TEST(HitTest, CircularTestsOneColumnPerRingFromTheRingAtTheDistance) {
    RingView v;
    ASSERT_GT(v.e.Doc().rows, 6);
    const double middle5 = v.Inner() + 5.5 * v.Thickness();
    for (const double angle : {10.0, 95.0, 181.0, 350.0}) {
        SCOPED_TRACE(angle);
        std::vector<CellRef> examined;
        const CellHit hit = v.e.Hit(v.At(angle, middle5), &examined);
        const int expected = static_cast<int>(std::trunc(v.Table()[5] * angle / 360));
        ASSERT_FALSE(examined.empty());
        EXPECT_EQ(examined.front(), (CellRef{expected, 5, 0})) << Names(examined);
        EXPECT_TRUE(hit.hit);
        EXPECT_EQ(hit.cell, (CellRef{expected, 5, 0}));
    }
}

// Along the radial edges on the axes the pixel's corner (which picks the column) and its
// centre (which the region tests) lie on either side of the edge; such a pixel still belongs
// to the cell drawn under it. Every pixel of the four axes across the rings is a hit.
TEST(HitTest, CircularPixelsOnTheCellEdgesAreHit) {
    RingView v;
    auto dc = v.e.Prepared();
    const Point centre = dc->LogicalToDevice(v.e.view.ringCentre);
    const double inner = v.Inner() + 20;
    const double outer = v.Inner() + v.e.Doc().rows * v.Thickness() - 20;
    const int from = static_cast<int>(std::ceil(inner * 96 / 1000));
    const int to = static_cast<int>(outer * 96 / 1000);
    ASSERT_GT(to - from, 200);
    for (int i = from; i <= to; ++i) {
        for (const Point p : {Point{centre.x + i, centre.y}, Point{centre.x - i, centre.y},
                              Point{centre.x, centre.y + i}, Point{centre.x, centre.y - i}}) {
            const CellHit hit = v.e.Hit(p);
            ASSERT_TRUE(hit.hit) << p.x << "," << p.y;
            EXPECT_TRUE(hit.region.Contains(p));
        }
    }
}

TEST(HitTest, AngleIsClockwiseFromTheTop) {
    RingView v;
    const double middle = v.Inner() + 3.5 * v.Thickness();
    const int n = v.Table()[3];
    const double half = 180.0 / n;  // the middle of a cell
    // Straight right of the centre is a quarter turn, straight below half, left three quarters.
    EXPECT_EQ(v.e.Hit(v.At(90 + half, middle)).cell.column, n / 4);
    EXPECT_EQ(v.e.Hit(v.At(180 + half, middle)).cell.column, n / 2);
    EXPECT_EQ(v.e.Hit(v.At(270 + half, middle)).cell.column, 3 * n / 4);
    EXPECT_EQ(v.e.Hit(v.At(half, middle)).cell.column, 0);
    EXPECT_EQ(v.e.Hit(v.At(360 - half, middle)).cell.column, n - 1);
    ASSERT_EQ(n % 4, 0);
}

TEST(HitOutline, PolygonAndRingOutlinesInDevicePixels) {
    EditView e;
    e.window.scroll = {10, 20};
    auto dc = e.Prepared();
    EXPECT_EQ(HitOutline(e.view, 2, 1, 0, *dc), static_cast<int32_t>(ShapeKind::Polygon));
    // (1000, -500) to (1500, -1000) logical: 96 to 144 and 48 to 96 pixels, less the scroll.
    const std::vector<Point> box(e.view.outlinePoints.begin(), e.view.outlinePoints.begin() + 5);
    EXPECT_EQ(box, (std::vector<Point>{{86, 28}, {134, 28}, {134, 76}, {86, 76}, {86, 28}}));
    EXPECT_EQ(HitOutline(e.view, 0, 0, 3, *dc), 0);  // no such lattice

    RingView v;
    auto rdc = v.e.Prepared();
    EXPECT_EQ(HitOutline(v.e.view, 1, 2, 0, *rdc), static_cast<int32_t>(ShapeKind::Ring));
    ASSERT_EQ(v.e.view.outlinePoints.size(), 10u);
    const double da = 360.0 / v.Table()[2];
    const double r = v.Inner() + 2 * v.Thickness(), R = r + v.Thickness();
    auto device = [&](double a, double radius) {
        return rdc->LogicalToDevice(v.e.view.RingPoint(a, radius));
    };
    // Inner arc backwards, the first radial outward, the outer arc forwards, the second
    // radial inward.
    const std::vector<Point> expected{device(2 * da, r),   device(1.5 * da, r), device(da, r),
                                      device(da, r),       device(da, R),       device(da, R),
                                      device(1.5 * da, R), device(2 * da, R),   device(2 * da, R),
                                      device(2 * da, r)};
    EXPECT_EQ(v.e.view.outlinePoints, expected);
    EXPECT_EQ(HitOutline(v.e.view, 0, 999, 0, *rdc), 0);  // a ring the table does not hold
    EXPECT_TRUE(v.e.view.outlinePoints.empty());
}

}  // namespace
}  // namespace tarnwick::test
