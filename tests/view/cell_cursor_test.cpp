// The keyboard's cell cursor: every cell of every style is reached by the arrows alone, each
// arrow goes to the neighbour that lies that way on the page, and a cursor left off the page
// by a new layout comes back onto it.
#include "view/cell_cursor.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <tuple>

#include "edit_test_support.h"

namespace tarnwick::test {
namespace {

std::string Name(const CellRef& c) {
    return "(" + std::to_string(c.column) + "," + std::to_string(c.row) + "," +
           std::to_string(c.lattice) + ")";
}

// A page of the style at a scale; or, with a page size, cells fitted to it, which stretches
// them as the page's shape asks.
std::unique_ptr<ViewDoc> StyleDoc(int style, int scale = 500, Size page = {}) {
    if (style == CellStyle::Circular) return ViewDoc::Circular(12, 0.1, 7999, 10499);
    auto d = std::make_unique<ViewDoc>(style, 6, 5, scale);
    if (page.cx > 0) {
        d->doc->fitToPage = 1;
        d->doc->pageWidth = page.cx;
        d->doc->pageHeight = page.cy;
        (void)d->doc->LayoutLattices();
    }
    return d;
}

constexpr CursorMove kMoves[] = {CursorMove::Left, CursorMove::Right, CursorMove::Up,
                                 CursorMove::Down};

TEST(CellCursor, ArrowsReachEveryDrawnCellOfEveryStyle) {
    struct Layout {
        int scale;
        Size page;
    };
    // Square steps, small ones, and cells stretched wide and tall by a fitted page.
    for (const Layout layout : {Layout{500, {}}, Layout{97, {}}, Layout{0, {16000, 3000}},
                                Layout{0, {3000, 16000}}}) {
        for (const StyleInfo& s : AllStyles()) {
            SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(layout.scale) + " " +
                         std::to_string(layout.page.cx));
            EditView e(StyleDoc(s.style, layout.scale ? layout.scale : 500, layout.page));
            e.view.LayoutRings();
            MazeDocument& doc = e.Doc();
            std::set<std::tuple<int, int, int>> all;
            for (int k = 0; k < doc.latticeCount; ++k)
                for (int r = 0; r < doc.rows; ++r) {
                    const int columns = doc.ringTable ? (*doc.ringTable)[r] : doc.columns;
                    for (int c = 0; c < columns; ++c) {
                        ASSERT_TRUE(CursorCellDrawn(e.view, {c, r, k})) << Name({c, r, k});
                        all.insert({c, r, k});
                    }
                }
            ASSERT_GT(all.size(), 25u);

            // Breadth first over single key presses, each starting without a goal line.
            std::set<std::tuple<int, int, int>> seen{{0, 0, 0}};
            std::deque<CellRef> todo{{0, 0, 0}};
            while (!todo.empty()) {
                const CellRef at = todo.front();
                todo.pop_front();
                for (const CursorMove m : kMoves) {
                    CellCursor cursor{at};
                    if (!MoveCellCursor(e.view, cursor, m)) continue;
                    ASSERT_TRUE(CursorCellDrawn(e.view, cursor.cell)) << Name(cursor.cell);
                    ASSERT_FALSE(cursor.cell == at);
                    if (seen.insert({cursor.cell.column, cursor.cell.row, cursor.cell.lattice})
                            .second)
                        todo.push_back(cursor.cell);
                }
            }
            EXPECT_EQ(seen, all);
        }
    }
}

// Each row: the style, the cell the cursor starts on, the keys pressed in turn and the cells
// they lead to.
TEST(CellCursor, EachArrowGoesToTheNeighbourThatWay) {
    using enum CursorMove;
    struct Case {
        const char* name;
        int style;
        CellRef start;
        std::vector<std::pair<CursorMove, CellRef>> steps;
    };
    const Case cases[] = {
        {"box", CellStyle::Box, {2, 2, 0}, {{Right, {3, 2, 0}}, {Up, {3, 1, 0}}, {Left, {2, 1, 0}},
                                            {Down, {2, 2, 0}}}},
        // Octagons and squares in a checkerboard: every arrow crosses a side.
        {"octagon-box octagon", CellStyle::OctagonBox, {2, 2, 0},
         {{Right, {2, 2, 1}}, {Right, {3, 2, 0}}, {Down, {3, 2, 2}}, {Down, {3, 3, 0}},
          {Left, {2, 3, 1}}, {Up, {2, 2, 3}}}},
        // The flat-topped hexagons: up and down straight, left and right in a zig-zag along
        // the line the cursor started on.
        {"hex", CellStyle::Hex, {2, 2, 0},
         {{Up, {2, 1, 2}}, {Down, {2, 2, 0}}, {Right, {2, 2, 1}}, {Right, {3, 2, 0}},
          {Right, {3, 2, 1}}, {Left, {3, 2, 0}}, {Left, {2, 2, 1}}}},
        // Triangles side by side along a row; up and down to the triangle straight above.
        {"triangular", CellStyle::Triangular, {2, 2, 0},
         {{Right, {2, 2, 1}}, {Right, {3, 2, 0}}, {Left, {2, 2, 1}}, {Up, {2, 1, 1}},
          {Down, {2, 2, 1}}}},
        {"trapezoid-box", CellStyle::TrapezoidBox, {2, 2, 2},
         {{Right, {2, 2, 1}}, {Right, {3, 2, 3}}, {Right, {3, 2, 2}}, {Up, {3, 2, 0}},
          {Up, {3, 1, 4}}, {Down, {3, 2, 0}}, {Down, {3, 2, 2}}}},
        // A square's four triangles: the middle pair across, the top and bottom pair up and
        // down.
        {"quad-triangle", CellStyle::QuadTriangle, {2, 2, 2},
         {{Right, {2, 2, 1}}, {Right, {3, 2, 2}}, {Left, {2, 2, 1}}, {Up, {2, 2, 0}},
          {Down, {2, 2, 3}}, {Down, {2, 3, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditView e(StyleDoc(c.style));
        CellCursor cursor{c.start};
        int n = 0;
        for (const auto& [move, expected] : c.steps) {
            ASSERT_TRUE(MoveCellCursor(e.view, cursor, move)) << "step " << n;
            ASSERT_EQ(cursor.cell, expected) << "step " << n << " gave " << Name(cursor.cell);
            ++n;
        }
    }
}

// At the top of the rings Left and Right go round the ring and Up goes outward; at the right
// side Up and Down go round it. Ring 0 is the innermost.
TEST(CellCursor, RingsFollowThePage) {
    EditView e(StyleDoc(CellStyle::Circular));
    e.view.LayoutRings();
    const std::vector<int32_t>& table = *e.Doc().ringTable;
    const int ring = 3, n = table[ring];
    ASSERT_GE(n, 8);
    CellCursor top{{0, ring, 0}};  // clockwise from straight up
    ASSERT_TRUE(MoveCellCursor(e.view, top, CursorMove::Right));
    EXPECT_EQ(top.cell, (CellRef{1, ring, 0}));
    ASSERT_TRUE(MoveCellCursor(e.view, top, CursorMove::Left));
    ASSERT_TRUE(MoveCellCursor(e.view, top, CursorMove::Left));
    EXPECT_EQ(top.cell, (CellRef{n - 1, ring, 0}));
    ASSERT_TRUE(MoveCellCursor(e.view, top, CursorMove::Up));
    EXPECT_EQ(top.cell.row, ring + 1);

    CellCursor right{{n / 4, ring, 0}};
    ASSERT_TRUE(MoveCellCursor(e.view, right, CursorMove::Down));
    EXPECT_EQ(right.cell, (CellRef{n / 4 + 1, ring, 0}));
    ASSERT_TRUE(MoveCellCursor(e.view, right, CursorMove::Right));
    EXPECT_EQ(right.cell.row, ring + 1);

    // Nothing lies outside the last ring.
    CellCursor last{{0, e.Doc().rows - 1, 0}};
    EXPECT_FALSE(MoveCellCursor(e.view, last, CursorMove::Up));
    EXPECT_EQ(last.cell, (CellRef{0, e.Doc().rows - 1, 0}));
}

TEST(CellCursor, StopsAtThePageEdgeAndComesBackAfterANewLayout) {
    EditView e(StyleDoc(CellStyle::OctagonBox));
    CellCursor corner{{0, 0, 0}};
    EXPECT_FALSE(MoveCellCursor(e.view, corner, CursorMove::Left));
    EXPECT_FALSE(MoveCellCursor(e.view, corner, CursorMove::Up));
    EXPECT_EQ(corner.cell, (CellRef{0, 0, 0}));

    // The last lattice's far corner, then the document becomes a small Box maze.
    CellCursor far{{5, 4, 3}};
    ASSERT_TRUE(CursorCellDrawn(e.view, far.cell));
    MazeDocument& doc = e.Doc();
    doc.style = CellStyle::Box;
    doc.columns = 3;
    doc.rows = 2;
    (void)doc.LayoutLattices();
    e.view.OnUpdate();
    EXPECT_FALSE(CursorCellDrawn(e.view, far.cell));
    ASSERT_TRUE(ClampCellCursor(e.view, far));
    EXPECT_EQ(far.cell, (CellRef{2, 1, 0}));
    ASSERT_TRUE(MoveCellCursor(e.view, far, CursorMove::Left));
    EXPECT_EQ(far.cell, (CellRef{1, 1, 0}));

    doc.latticeCount = 0;
    EXPECT_FALSE(ClampCellCursor(e.view, far));
    EXPECT_FALSE(MoveCellCursor(e.view, far, CursorMove::Right));
}

}  // namespace
}  // namespace tarnwick::test
