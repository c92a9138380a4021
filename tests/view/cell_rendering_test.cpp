// Cell rendering through the recording context: outlines, walls, fill colours, pens, marks,
// erased cells, ring cells and the caption.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "view_test_support.h"

namespace tarnwick::test {
namespace {

// The pens that the recorded walls are compared with: the normal wall of width 10, and the grey
// dotted one for the walls of a hidden mark on the window.
constexpr Pen kWall10{PenStyle::Solid, 10, kBlack};
constexpr Pen kDotted{PenStyle::Dot, 0, {192, 192, 192}};

// A view whose wall pen has been made by a full drawing, with dc cleared and prepared.
struct Drawn {
    // The full drawing goes to the page target, so the context is prepared a second time for the
    // default target that DrawCell uses in the tests. The view works on the document of d, which
    // must outlive it; a cell changed after this constructor is seen by the next DrawCell.
    explicit Drawn(ViewDoc& d) : view(*d.doc) {
        view.OnPrepareDC(dc, DrawTarget::Page);
        view.OnDraw(dc, DrawTarget::Page);
        dc.Clear();
        view.OnPrepareDC(dc);
    }
    MazeView view;
    RecordingDC dc;
};

// Lets a list of points stand inside a test macro: the parentheses of the call protect its commas,
// which bare braces would not.
std::vector<Point> Pts(std::initializer_list<Point> p) {
    return p;
}

TEST(CellRendering, BoxCellOutlineAndOnlyTheClosedSides) {
    ViewDoc d;  // steps 500 and -500
    Drawn t(d);
    // Bit n - 1 of passages opens side n, so 5, binary 101, opens sides 1 and 3. The cell's first
    // corner is (2 * 500, 3 * -500) = (1000, -1500); y becomes more negative down the page.
    d.Cell(2, 3).passages = 5;  // sides 1 and 3 open
    t.view.DrawCell(&t.dc, 2, 3, 0, CellDrawMode::Full);

    // The view keeps the first corner again as a fifth point, so side 4 can be taken as points 4
    // and 5 like any other side.
    const std::vector<Point> outline(t.view.outlinePoints.begin(),
                                     t.view.outlinePoints.begin() + 5);
    EXPECT_EQ(outline,
              Pts({{1000, -1500}, {1500, -1500}, {1500, -2000}, {1000, -2000}, {1000, -1500}}));
    ASSERT_EQ(t.dc.Ops().size(), 2u) << t.dc.Dump();
    EXPECT_EQ(t.dc.Ops()[0].points, Pts({{1500, -1500}, {1500, -2000}}));  // side 2
    EXPECT_EQ(t.dc.Ops()[1].points, Pts({{1000, -2000}, {1000, -1500}}));  // side 4
    for (const RecordedOp& op : t.dc.Ops()) {
        EXPECT_EQ(op.kind, RecordedKind::Polygon);
        EXPECT_EQ(op.pen, kWall10);
    }

    // Closed, the same cell is one filled and outlined polygon and no separate walls.
    t.dc.Clear();
    d.Cell(2, 3).passages = 0;
    t.view.DrawCell(&t.dc, 2, 3, 0, CellDrawMode::Full);
    // An all-closed cell takes a different path from an open one: a single polygon carries both
    // fill and walls, and its recorded points do not repeat the first corner.
    ASSERT_EQ(t.dc.Ops().size(), 1u) << t.dc.Dump();
    EXPECT_EQ(t.dc.Ops()[0].points,
              Pts({{1000, -1500}, {1500, -1500}, {1500, -2000}, {1000, -2000}}));
    EXPECT_EQ(t.dc.Ops()[0].pen, kWall10);
    EXPECT_EQ(t.dc.Ops()[0].brush.color, kWhite);
}

// The brush a cell is painted with, or nullopt when it is not painted.
std::optional<Color> PaintedWith(const RecordingDC& dc) {
    for (const RecordedOp& op : dc.Ops()) {
        if (op.kind == RecordedKind::FillRegion) return op.brush.color;
        // A wall is recorded as a polygon of two points, so a polygon counts as a fill only when
        // it has more.
        if (op.kind == RecordedKind::Polygon && op.points.size() > 2) return op.brush.color;
    }
    return std::nullopt;
}

TEST(CellRendering, FillColourIsTheFirstRuleThatApplies) {
    struct Case {
        const char* rule;
        // The rows combine these bits: 0x01 frontier, 0x02 blackened, 0x04 erased, 0x10 START,
        // 0x20 STOP and 0x40 hidden. So 0x13 is a blackened frontier cell with START, and 0x30 has
        // both marks.
        int state;
        int passages;
        // 0 stands for a made maze and 1 for a template. In a made maze a START cell is grey while
        // its passages are 0, and green once a side is open.
        int templateMode;
        int erasedVisible;
        Color expected;
    };
    const Case cases[] = {
        {"blackened beats frontier, marks and the made maze", 0x13, 0, 0, 1, {0, 0, 0}},
        {"frontier beats a visible erased cell", 0x05, 0, 1, 1, {0, 0, 48}},
        {"visible erased beats the made maze and marks", 0x14, 0, 0, 1, {208, 208, 64}},
        {"closed cell of a made maze is grey, even with START", 0x10, 0, 0, 0, {160, 160, 160}},
        {"START", 0x10, 0, 1, 0, {0, 255, 0}},
        {"START in the maze", 0x10, 2, 0, 0, {0, 255, 0}},
        {"START beats STOP", 0x30, 0, 1, 0, {0, 255, 0}},
        {"hidden START", 0x50, 0, 1, 0, {192, 255, 192}},
        {"STOP", 0x20, 0, 1, 0, {255, 0, 0}},
        {"hidden STOP", 0x60, 0, 1, 0, {255, 192, 192}},
        {"erased, not visible, in a made maze is white", 0x04, 0, 0, 0, {255, 255, 255}},
        {"any other cell", 0x00, 0, 1, 0, {255, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        ViewDoc d;
        d.doc->templateMode = c.templateMode;
        d.doc->erasedVisible = c.erasedVisible;
        Drawn t(d);
        d.Cell(4, 4) = {static_cast<int16_t>(c.state), static_cast<uint16_t>(c.passages)};
        // The rule is checked twice: as FillColor returns it, and as DrawCell really paints it.
        EXPECT_EQ(t.view.FillColor(d.Cell(4, 4)), c.expected);
        t.view.DrawCell(&t.dc, 4, 4, 0, CellDrawMode::Full);
        EXPECT_EQ(PaintedWith(t.dc), c.expected) << t.dc.Dump();
    }
}

TEST(CellRendering, OpenCellWithoutStateIsNotFilled) {
    ViewDoc d;
    Drawn t(d);
    // 3 is binary 11: sides 1 and 2 are open, and the two operations expected below are the walls
    // that remain.
    d.Cell(1, 1).passages = 3;
    t.view.DrawCell(&t.dc, 1, 1, 0, CellDrawMode::Changed);
    EXPECT_FALSE(PaintedWith(t.dc).has_value()) << t.dc.Dump();
    EXPECT_EQ(t.dc.Ops().size(), 2u);  // sides 3 and 4
}

TEST(CellRendering, HiddenStartOnTheWindowHasDottedWallsAndIsGoneElsewhere) {
    ViewDoc d;
    Drawn t(d);
    d.Cell(2, 3).state = 0x50;
    t.view.DrawCell(&t.dc, 2, 3, 0, CellDrawMode::Full);
    const auto& ops = t.dc.Ops();
    // One filled polygon with the ordinary wall pen comes first, then the four sides again in the
    // dotted pen. The order matters, since the dotted lines have to lie on top.
    ASSERT_EQ(ops.size(), 5u) << t.dc.Dump();
    EXPECT_EQ(ops[0].brush.color, (Color{192, 255, 192}));
    EXPECT_EQ(ops[0].pen, kWall10);
    for (int s = 1; s <= 4; ++s) {
        EXPECT_EQ(ops[s].points.size(), 2u);
        EXPECT_EQ(ops[s].pen, kDotted);
    }

    // Paper and exports: the whole page is drawn, but nothing of the hidden cell.
    for (bool printing : {false, true}) {
        // Both kinds of context are drawn with the page target: the target alone hides the cell,
        // whether or not the context is a printer's.
        RecordingDC paper(600, 600, printing);
        t.view.OnPrepareDC(paper, DrawTarget::Page);
        t.view.OnDraw(paper, DrawTarget::Page);
        for (const RecordedOp& op : paper.Ops()) {
            EXPECT_NE(op.brush.color, (Color{192, 255, 192}));
            EXPECT_NE(op.pen.style, PenStyle::Dot);
            EXPECT_NE(op.points, Pts({{1000, -1500}, {1500, -1500}, {1500, -2000}, {1000, -2000}}));
        }
        // The document has 100 cells, all closed, so each one but the hidden cell gives exactly
        // one polygon.
        EXPECT_EQ(OfKind(paper, RecordedKind::Polygon).size(), 99u);  // the other cells
    }

    // A printing context never gets the dotted pen, even drawn as the screen.
    RecordingDC printer(600, 600, true);
    t.view.OnPrepareDC(printer);
    t.view.DrawCell(&printer, 2, 3, 0, CellDrawMode::Full);
    for (const RecordedOp& op : printer.Ops()) EXPECT_NE(op.pen.style, PenStyle::Dot);
}

TEST(CellRendering, ErasedCell) {
    const std::vector<Point> outline{{1000, -1500}, {1500, -1500}, {1500, -2000}, {1000, -2000}};
    {
        SCOPED_TRACE("erasedVisible off: painted white, no walls");
        ViewDoc d;
        Drawn t(d);
        d.Cell(2, 3).state = CellState::Erased;
        t.view.DrawCell(&t.dc, 2, 3, 0, CellDrawMode::Full);
        ASSERT_EQ(t.dc.Ops().size(), 1u) << t.dc.Dump();
        // A region fill has no pen, so nothing is outlined here, unlike the polygon of an ordinary
        // closed cell.
        EXPECT_EQ(t.dc.Ops()[0].kind, RecordedKind::FillRegion);
        EXPECT_EQ(t.dc.Ops()[0].brush.color, kWhite);
        EXPECT_EQ(t.dc.Ops()[0].points, outline);
    }
    {
        SCOPED_TRACE("erasedVisible on");
        ViewDoc d;
        d.doc->erasedVisible = 1;
        Drawn t(d);
        d.Cell(2, 3).state = CellState::Erased;
        t.view.DrawCell(&t.dc, 2, 3, 0, CellDrawMode::Full);
        ASSERT_EQ(t.dc.Ops().size(), 1u) << t.dc.Dump();
        EXPECT_EQ(t.dc.Ops()[0].kind, RecordedKind::FillRegion);
        EXPECT_EQ(t.dc.Ops()[0].brush.color, (Color{208, 208, 64}));

        // Repainted after a change, it is outlined with the erase pen.
        t.dc.Clear();
        // The mode decides the shape: Full fills the region alone, while Changed adds an outline.
        // Its white pen has the width of the wall pen and so covers walls drawn there before.
        t.view.DrawCell(&t.dc, 2, 3, 0, CellDrawMode::Changed);
        ASSERT_EQ(t.dc.Ops().size(), 1u) << t.dc.Dump();
        EXPECT_EQ(t.dc.Ops()[0].kind, RecordedKind::Polygon);
        EXPECT_EQ(t.dc.Ops()[0].pen, (Pen{PenStyle::Solid, 10, kWhite}));
        EXPECT_EQ(t.dc.Ops()[0].brush.color, (Color{208, 208, 64}));

        // As a neighbour of a whitened cell it is skipped.
        t.dc.Clear();
        t.view.DrawCell(&t.dc, 2, 3, 0, CellDrawMode::Neighbour);
        EXPECT_TRUE(t.dc.Ops().empty());

        // Never on paper.
        t.view.DrawCell(&t.dc, 2, 3, 0, CellDrawMode::Full, DrawTarget::Page);
        EXPECT_TRUE(t.dc.Ops().empty());
    }
}

// The ring geometry of the page 8500 x 11000 with 15 first-ring cells and 5 %: ring 2 has
// 15 cells and ring 3 has 30.
struct RingFixture {
    // No initial update or full drawing runs here, so the caption height and the wall pen are set
    // by hand and LayoutRings is called directly. The document is declared before the view because
    // the view is built on it and must be destroyed first.
    RingFixture() : d(ViewDoc::Circular(15, 0.05, 8500, 11000)), view(*d->doc) {
        view.captionHeight = 250;
        view.LayoutRings();
        view.wallPen = kWall10;
        view.OnPrepareDC(dc);
    }
    std::unique_ptr<ViewDoc> d;
    MazeView view;
    RecordingDC dc;
};

TEST(RingRendering, CellWithMoreCellsOutsideHasFiveSides) {
    RingFixture f;
    const auto& table = *f.d->doc->ringTable;
    ASSERT_EQ(table[1], 15);
    ASSERT_EQ(table[2], 15);
    ASSERT_EQ(table[3], 30);

    // 360 / 15 cells = 24 degrees each, so column 4 runs from 96 to 120 degrees.
    const double da = 24, a0 = 4 * da;
    // Ring 1 has as many cells as ring 2 outside it, so its outer edge is one wall. Ring 2 borders
    // on 30 cells, so its outer edge splits at 108 degrees into sides 4 and 5, one for each outer
    // neighbour.
    for (int row : {1, 2}) {
        SCOPED_TRACE(row);
        f.dc.Clear();
        f.d->Cell(4, row).passages = 1;  // side 1 open, 2 to 5 closed
        f.view.DrawCell(&f.dc, 4, row, 0, CellDrawMode::Full);
        // The inner and outer radius of the ring: each row adds one thickness to the radius of the
        // inner hole.
        const double r = row * f.view.ringThickness + f.view.innerRadius;
        const double R = r + f.view.ringThickness;
        const auto lines = OfKind(f.dc, RecordedKind::Polyline);
        const auto dots = OfKind(f.dc, RecordedKind::Polygon);
        const size_t sides = row == 2 ? 4 : 3;  // walls drawn: 2, 3, 4 (and 5)
        ASSERT_EQ(lines.size(), sides) << f.dc.Dump();
        EXPECT_EQ(dots.size(), sides);                                // one start dot per wall
        EXPECT_EQ(lines[0].points.front(), f.view.RingPoint(a0, r));  // inner edge
        EXPECT_EQ(lines[0].points.back(), f.view.RingPoint(a0 + da, r));
        EXPECT_EQ(lines[0].points.size(), 12u);
        EXPECT_EQ(lines[1].points, Pts({f.view.RingPoint(a0 + da, r),  // side 3
                                        f.view.RingPoint(a0 + da, R)}));
        if (row == 2) {
            EXPECT_EQ(lines[2].points.front(), f.view.RingPoint(a0 + da / 2, R));  // side 4
            EXPECT_EQ(lines[2].points.back(), f.view.RingPoint(a0 + da, R));
            EXPECT_EQ(lines[3].points.front(), f.view.RingPoint(a0, R));  // side 5
            EXPECT_EQ(lines[3].points.back(), f.view.RingPoint(a0 + da / 2, R));
        } else {
            EXPECT_EQ(lines[2].points.front(), f.view.RingPoint(a0, R));
            EXPECT_EQ(lines[2].points.back(), f.view.RingPoint(a0 + da, R));
        }
    }
}

TEST(RingRendering, OutlineAndPointModes) {
    RingFixture f;
    f.view.DrawCell(&f.dc, 3, 0, 0, CellDrawMode::Full);  // closed: one outlined polygon
    ASSERT_EQ(f.dc.Ops().size(), 1u) << f.dc.Dump();
    const auto& outline = f.dc.Ops()[0].points;
    // Inner arc 11 points, radial 2, outer arc 11 and radial 2 make 26. Each piece adds both of
    // its ends, so the corners where two pieces meet appear twice, as points 10 and 11 do.
    ASSERT_EQ(outline.size(), 26u);
    const double r = f.view.innerRadius, R = r + f.view.ringThickness;
    EXPECT_EQ(outline[0], f.view.RingPoint(96, r));  // inner arc backwards
    EXPECT_EQ(outline[10], f.view.RingPoint(72, r));
    EXPECT_EQ(outline[11], f.view.RingPoint(72, r));  // radial out at a0
    EXPECT_EQ(outline[12], f.view.RingPoint(72, R));
    EXPECT_EQ(outline[23], f.view.RingPoint(96, R));
    EXPECT_EQ(outline[25], f.view.RingPoint(96, r));  // back in at a0 + da

    // Pieces that are not drawn are appended to outlinePoints, so the points of the cell above
    // have to go first.
    f.view.outlinePoints.clear();
    // The three-point form gives start, middle and end. Angle 0 points along +y and 90 along +x,
    // so the middle at radius 1000 is 1000 * sin 45 = 707 on both axes. Backward gives the same
    // points in reverse.
    f.view.RingArc(f.dc, 1000, 0, 90, RingPiece::ThreeForward);
    f.view.RingArc(f.dc, 1000, 0, 90, RingPiece::ThreeBackward);
    f.view.RingRadial(f.dc, 90, 100, 200, RingPiece::Backward);
    f.view.RingRadial(f.dc, 90, 100, 200, RingPiece::ThreeForward);  // a radial has no middle
    const Point c = f.view.ringCentre;
    const Point east = f.view.RingPoint(90, 1000);
    EXPECT_EQ(east.y, c.y);
    EXPECT_EQ(f.view.outlinePoints, Pts({{c.x, c.y + 1000},
                                         {c.x + 707, c.y + 707},
                                         east,
                                         east,
                                         {c.x + 707, c.y + 707},
                                         {c.x, c.y + 1000},
                                         f.view.RingPoint(90, 200),
                                         f.view.RingPoint(90, 100)}));
}

TEST(RingRendering, StartDotMarksTheFirstPointOfEveryWall) {
    RingFixture f;
    RecordingDC screen(96, 96);
    f.view.OnPrepareDC(screen);
    f.view.RingRadial(screen, 90, 100, 200, RingPiece::Draw);
    ASSERT_EQ(screen.Ops().size(), 2u);
    // One pixel is about 10.4 thousandths at 96 dpi; the dot spans a quarter of it.
    const Point p = f.view.RingPoint(90, 100);
    const Point pd = screen.LogicalToDevice(p);
    // Going to device units and back snaps the point to the logical position of its pixel; the dot
    // starts there and not at the exact point p.
    const Point back = screen.DeviceToLogical(pd);
    const Point next = screen.DeviceToLogical(Point{pd.x + 1, pd.y});
    EXPECT_EQ(screen.Ops()[0].points, Pts({back, {next.x / 4 + back.x * 3 / 4, next.y}}));
    EXPECT_EQ(screen.Ops()[1].points, Pts({p, f.view.RingPoint(90, 200)}));

    // A disc on a page of a billion thousandths puts walls where three times x leaves 32
    // bits; the dot still lies between the point and the next pixel.
    f.view.ringCentre = {900000000, -900000000};
    screen.Clear();
    f.view.RingRadial(screen, 90, 0, 10, RingPiece::Draw);
    ASSERT_EQ(screen.Ops().size(), 2u);
    const Point far = screen.Ops()[0].points[1];
    EXPECT_EQ(screen.Ops()[0].points[0].x, 900000000);
    // With integer division this is 225000002 + 675000000 = 900000002, which lies between the
    // point at 900000000 and the next pixel at 900000010.
    EXPECT_EQ(far.x, 900000010 / 4 + 675000000);
}

TEST(Caption, CourierOfAQuarterOfTheStripAtTheFootOfThePage) {
    ViewDoc d;
    MazeView view(*d.doc);
    view.OnInitialUpdate();
    RecordingDC dc(600, 600, true);
    // The extents are computed before the context is prepared and drawn; the caption's place and
    // width come from them.
    view.ComputeExtents(ExtentSteps::WholePixels);
    view.OnPrepareDC(dc);
    view.OnDraw(dc);
    const auto texts = OfKind(dc, RecordedKind::Text);
    ASSERT_EQ(texts.size(), 1u);
    const RecordedOp& t = texts[0];
    EXPECT_EQ(t.text, kCaptionText);
    EXPECT_EQ(t.font.family, "Courier");
    // A quarter of the 250 high strip is 62.5, cut to 62.
    EXPECT_EQ(t.font.height, 62);
    EXPECT_EQ(t.font.weight, 400);
    EXPECT_EQ(t.font.genericFamily, FontFamily::Modern);
    EXPECT_EQ(t.flags, 0x101u);
    // The strip's lower edge is the foot of the page and its top is 250 above it; y is negative
    // down the page. The width is 10 columns of 500.
    EXPECT_EQ(t.rect, (Rect{0, 250 - d.doc->pageHeight, 5000, -d.doc->pageHeight}));
}

}  // namespace
}  // namespace tarnwick::test
