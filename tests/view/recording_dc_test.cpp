/*
 * Draws a few primitives on a RecordingDC and checks the log it keeps in place of a picture. Each
 * logged operation carries the points together with the pen, brush, font, mapping mode and window
 * origin current when it was drawn, so state has to be set before the drawing call it should
 * affect. The log is read back through Ops() field by field and through Dump() as text, one line
 * per operation.
 */
#include <gtest/gtest.h>

#include <array>

#include "view/recording_dc.h"

namespace tarnwick {
namespace {

// A box cell with passages 5 drawn the way the cell drawing does: filled region, then only
// the closed sides as two-point walls.
TEST(RecordingDC, LogsPrimitivesWithTheirCurrentObjects) {
    RecordingDC dc;
    dc.SetMapMode(MapMode::HiEnglish);
    const std::array<Point, 5> outline{
        {{1000, -1500}, {1500, -1500}, {1500, -2000}, {1000, -2000}, {1000, -1500}}};
    // The fifth point repeats the first, so side n always runs from point n - 1 to point n and the
    // last side needs no wrap-around.
    const Pen wall{PenStyle::Solid, 10, kBlack};
    const Pen previousPen = dc.SelectPen(wall);
    const Brush fill{BrushStyle::Solid, {0, 255, 0}};
    const Brush previousBrush = dc.SelectBrush(fill);
    // The region takes only the four distinct corners, leaving out the closing point.
    dc.FillRegion(PolygonRegion(std::span(outline).first(4)), fill);
    // Passages 5 is binary 101, which leaves sides 1 and 3 open. Side 2 starts at index 1 and side
    // 4 at index 3.
    for (int side : {2, 4}) dc.Polyline(std::span(outline).subspan(side - 1, 2));
    dc.SelectBrush(previousBrush);
    dc.SelectPen(previousPen);
    dc.SelectFont({"Courier", 62, 400, false, FontFamily::Modern});
    dc.DrawText("CAPTION", {0, -10750, 7000, -11000}, TextFlag::Center | TextFlag::NoClip);
    dc.FillWhite({0, 0}, {8510, -11000});

    // One region, two walls, one text and one white fill; selecting objects and setting the map
    // mode log nothing.
    ASSERT_EQ(dc.Ops().size(), 5u) << dc.Dump();
    const RecordedOp& region = dc.Ops()[0];
    EXPECT_EQ(region.kind, RecordedKind::FillRegion);
    EXPECT_EQ(region.points,
              (std::vector<Point>{{1000, -1500}, {1500, -1500}, {1500, -2000}, {1000, -2000}}));
    EXPECT_EQ(region.brush, fill);
    EXPECT_EQ(region.mapMode, MapMode::HiEnglish);

    const RecordedOp& side2 = dc.Ops()[1];
    EXPECT_EQ(side2.kind, RecordedKind::Polyline);
    EXPECT_EQ(side2.points, (std::vector<Point>{{1500, -1500}, {1500, -2000}}));
    EXPECT_EQ(side2.pen, wall);
    EXPECT_EQ(dc.Ops()[2].points, (std::vector<Point>{{1000, -2000}, {1000, -1500}}));

    const RecordedOp& text = dc.Ops()[3];
    EXPECT_EQ(text.kind, RecordedKind::Text);
    EXPECT_EQ(text.text, "CAPTION");
    // 0x101 is the 257 that the dump below prints in decimal.
    EXPECT_EQ(text.flags, 0x101u);
    EXPECT_EQ(text.font.height, 62);
    EXPECT_EQ(text.pen, Pen{});  // restored

    EXPECT_EQ(dc.Dump(),
              "region (1000,-1500) (1500,-1500) (1500,-2000) (1000,-2000) brush #00ff00\n"
              "polyline (1500,-1500) (1500,-2000) pen solid/10/#000000\n"
              "polyline (1000,-2000) (1000,-1500) pen solid/10/#000000\n"
              "text \"CAPTION\" rect (0,-10750)-(7000,-11000) flags 257 font Courier/62\n"
              "white (0,0) size (8510,-11000)\n");
}

TEST(RecordingDC, RecordsTheMappingInForce) {
    RecordingDC dc(600, 600, true);
    EXPECT_TRUE(dc.IsPrinting());
    dc.SetMapMode(MapMode::HiEnglish);
    dc.SetWindowOrg({0, 100});
    const std::array<Point, 2> wall{{{0, 0}, {500, 0}}};
    dc.Polygon(wall);
    ASSERT_EQ(dc.Ops().size(), 1u);
    EXPECT_EQ(dc.Ops()[0].kind, RecordedKind::Polygon);
    EXPECT_EQ(dc.Ops()[0].windowOrg, (Point{0, 100}));
    dc.Clear();
    EXPECT_TRUE(dc.Ops().empty());
}

}  // namespace
}  // namespace tarnwick
