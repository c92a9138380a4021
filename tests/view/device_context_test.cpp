#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "view/device_context.h"
#include "view/recording_dc.h"

namespace tarnwick {
namespace {

TEST(RoundedDivide, HalvesGoAwayFromZero) {
    struct Case {
        int64_t n, d, expected;
    };
    const Case cases[] = {
        {5, 10, 1},  {-5, 10, -1},        {5, -10, -1},       {-5, -10, 1},
        {4, 10, 0},  {-4, 10, 0},         {15, 10, 2},        {-15, 10, -2},
        {14, 10, 1}, {816000, 1000, 816}, {817000, 96, 8510}, {0, 7, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundedDivide(c.n, c.d), c.expected) << c.n << " / " << c.d;
    }
}

// Thousandths of an inch at 96 dpi, the screen's reference.
TEST(DeviceContextMapping, HiEnglishAt96Dpi) {
    RecordingDC dc(96, 96);
    dc.SetMapMode(MapMode::HiEnglish);
    EXPECT_EQ(dc.WindowExt(), (Size{1000, 1000}));
    EXPECT_EQ(dc.ViewportExt(), (Size{96, -96}));

    struct PointCase {
        Point logical, device;
    };
    const PointCase points[] = {
        {{8500, 0}, {816, 0}},      {{0, -11000}, {0, 1056}},     {{8500, -11000}, {816, 1056}},
        {{1000, -1500}, {96, 144}}, {{-1000, 1500}, {-96, -144}}, {{5, -5}, {0, 0}},  // 0.48 pixels
        {{-6, 6}, {-1, -1}},  // 0.576 pixels
        {{125, -125}, {12, 12}},
    };
    for (const PointCase& c : points) {
        EXPECT_EQ(dc.LogicalToDevice(c.logical), c.device) << c.logical.x << "," << c.logical.y;
    }
    // 817 pixels are 8510.4 thousandths; 1057 down is -11010.4.
    EXPECT_EQ(dc.DeviceToLogical(Point{817, 1057}), (Point{8510, -11010}));
    EXPECT_EQ(dc.DeviceToLogical(Point{-817, -1057}), (Point{-8510, 11010}));

    // Sizes keep their sign: the back buffer's page extent and the cell step.
    struct SizeCase {
        Size logical, device;
    };
    const SizeCase sizes[] = {
        {{8500, -11000}, {816, -1056}},
        {{8500, 11000}, {816, 1056}},
        {{500, 500}, {48, 48}},
        {{10, 0}, {1, 0}},  // a pen of 10 is 0.96 pixels
        {{-5, 5}, {0, 0}},
    };
    for (const SizeCase& c : sizes) {
        EXPECT_EQ(dc.LogicalToDevice(c.logical), c.device) << c.logical.cx << "," << c.logical.cy;
    }
    EXPECT_EQ(dc.DeviceToLogical(Size{817, -1056}), (Size{8510, -11000}));
    EXPECT_EQ(dc.DeviceToLogical(Size{1, 1}), (Size{10, 10}));  // 10.4
}

// At 100 dpi a thousandth-inch pair lands exactly on half pixels.
TEST(DeviceContextMapping, ExactHalvesRoundAwayFromZero) {
    RecordingDC dc(100, 100);
    dc.SetMapMode(MapMode::HiEnglish);
    EXPECT_EQ(dc.LogicalToDevice(Point{5, 5}), (Point{1, -1}));
    EXPECT_EQ(dc.LogicalToDevice(Point{-5, -5}), (Point{-1, 1}));
    EXPECT_EQ(dc.LogicalToDevice(Point{15, -25}), (Point{2, 3}));
    EXPECT_EQ(dc.LogicalToDevice(Size{5, -5}), (Size{1, -1}));
    EXPECT_EQ(dc.LogicalToDevice(Size{-15, 25}), (Size{-2, 3}));
}

TEST(DeviceContextMapping, OriginsShiftPointsButNotSizes) {
    RecordingDC dc(96, 96);
    dc.SetMapMode(MapMode::HiEnglish);
    // The print path moves the window origin by (-left, +top) margins of (0, 100).
    dc.SetWindowOrg({0, 100});
    EXPECT_EQ(dc.LogicalToDevice(Point{0, 0}), (Point{0, 10}));  // 9.6 pixels down
    // The window's scroll offset goes into the viewport origin.
    dc.SetViewportOrg({-40, -300});
    EXPECT_EQ(dc.LogicalToDevice(Point{1000, -1500}), (Point{56, -146}));
    EXPECT_EQ(dc.DeviceToLogical(Point{56, -146}), (Point{1000, -1504}));
    EXPECT_EQ(dc.LogicalToDevice(Size{1000, -1500}), (Size{96, -144}));
    // Changing the map mode leaves the origins.
    dc.SetMapMode(MapMode::Text);
    EXPECT_EQ(dc.WindowOrg(), (Point{0, 100}));
    EXPECT_EQ(dc.LogicalToDevice(Point{10, 110}), (Point{-30, -290}));
}

TEST(DeviceContextMapping, TextModeIsOnePixelPerUnitYDown) {
    RecordingDC dc(144, 72);
    EXPECT_EQ(dc.GetMapMode(), MapMode::Text);
    EXPECT_EQ(dc.LogicalToDevice(Point{17, -3}), (Point{17, -3}));
    EXPECT_EQ(dc.DeviceToLogical(Size{-4, 9}), (Size{-4, 9}));
    EXPECT_EQ(dc.PixelsPerInchX(), 144);
    EXPECT_EQ(dc.PixelsPerInchY(), 72);
    // Extents are fixed outside the anisotropic mode.
    EXPECT_FALSE(dc.SetWindowExt({5, 5}));
    EXPECT_FALSE(dc.SetViewportExt({5, 5}));
    EXPECT_EQ(dc.WindowExt(), (Size{1, 1}));
}

// The BMP export's mapping: the picture's logical extent stretched onto the bitmap.
TEST(DeviceContextMapping, AnisotropicStretchesEachAxisOnItsOwn) {
    RecordingDC dc(96, 96);
    dc.SetMapMode(MapMode::HiEnglish);
    dc.SetMapMode(MapMode::Anisotropic);
    // Switching keeps the previous mode's extents.
    EXPECT_EQ(dc.WindowExt(), (Size{1000, 1000}));
    EXPECT_EQ(dc.ViewportExt(), (Size{96, -96}));
    ASSERT_TRUE(dc.SetWindowExt({8500, -11400}));
    ASSERT_TRUE(dc.SetViewportExt({1024, 768}));
    EXPECT_FALSE(dc.SetWindowExt({0, 7}));
    EXPECT_EQ(dc.WindowExt(), (Size{8500, -11400}));

    EXPECT_EQ(dc.LogicalToDevice(Point{0, 0}), (Point{0, 0}));
    EXPECT_EQ(dc.LogicalToDevice(Point{8500, -11400}), (Point{1024, 768}));
    EXPECT_EQ(dc.LogicalToDevice(Point{4250, -5700}), (Point{512, 384}));
    EXPECT_EQ(dc.LogicalToDevice(Point{1000, -1500}), (Point{120, 101}));  // 120.47, 101.05
    EXPECT_EQ(dc.DeviceToLogical(Point{1024, 768}), (Point{8500, -11400}));
    EXPECT_EQ(dc.LogicalToDevice(Size{8500, -11400}), (Size{1024, -768}));
    EXPECT_EQ(dc.LogicalToDevice(Size{10, 0}), (Size{1, 0}));  // pens scale with the picture
}

// A context keeps the conversions it made lately; after every change of the mapping the same
// points must convert as a context that only ever had the new mapping converts them.
TEST(DeviceContextMapping, PointsConvertByTheMappingInForceAfterEachChange) {
    using Change = void (*)(DeviceContext&);
    const Change changes[] = {
        [](DeviceContext& dc) { dc.SetMapMode(MapMode::HiEnglish); },
        [](DeviceContext& dc) { dc.SetViewportOrg({-40, -300}); },
        [](DeviceContext& dc) { dc.SetWindowOrg({0, 100}); },
        [](DeviceContext& dc) { dc.SetViewportOrg({0, 0}); },
        [](DeviceContext& dc) { dc.SetMapMode(MapMode::Anisotropic); },
        [](DeviceContext& dc) { dc.SetWindowExt({8500, -11400}); },
        [](DeviceContext& dc) { dc.SetViewportExt({1024, 768}); },
        [](DeviceContext& dc) { dc.SetWindowExt({8500, -11401}); },
        [](DeviceContext& dc) { dc.SetMapMode(MapMode::Text); },
        [](DeviceContext& dc) { dc.SetWindowOrg({3, -7}); },
    };
    // More points than the context keeps, some of them many times over.
    std::vector<Point> points;
    for (int i = 0; i < 300; ++i) points.push_back({i * 37 - 5000, 4000 - i * 53});
    for (int i = 0; i < 300; ++i) points.push_back(points[i % 7]);

    RecordingDC kept(96, 96);
    for (size_t n = 0; n < std::size(changes); ++n) {
        changes[n](kept);
        RecordingDC fresh(96, 96);
        for (size_t i = 0; i <= n; ++i) changes[i](fresh);
        for (const Point& p : points) {
            ASSERT_EQ(kept.LogicalToDevice(p), fresh.LogicalToDevice(p))
                << "after change " << n << " at " << p.x << "," << p.y;
        }
    }
}

TEST(DeviceContextMapping, ExtremeValuesSaturateInsteadOfWrapping) {
    RecordingDC dc(96, 96);
    dc.SetMapMode(MapMode::Anisotropic);
    ASSERT_TRUE(dc.SetWindowExt({1, 1}));
    ASSERT_TRUE(dc.SetViewportExt({INT32_MAX, INT32_MIN}));
    EXPECT_EQ(dc.LogicalToDevice(Point{INT32_MAX, INT32_MAX}), (Point{INT32_MAX, INT32_MIN}));
    EXPECT_EQ(dc.LogicalToDevice(Size{INT32_MIN, 2}), (Size{INT32_MIN, INT32_MAX}));
}

TEST(DeviceContextObjects, SelectReturnsThePreviousObject) {
    RecordingDC dc;
    EXPECT_EQ(dc.CurrentPen(), (Pen{PenStyle::Solid, 0, kBlack}));
    EXPECT_EQ(dc.CurrentBrush(), (Brush{BrushStyle::Solid, kWhite}));
    const Pen wall{PenStyle::Solid, 10, kBlack};
    const Pen old = dc.SelectPen(wall);
    EXPECT_EQ(old, (Pen{}));
    EXPECT_EQ(dc.SelectPen(old), wall);
    const Brush red{BrushStyle::Solid, {255, 0, 0}};
    EXPECT_EQ(dc.SelectBrush(red), Brush{});
    EXPECT_EQ(dc.CurrentBrush(), red);
    const Font caption{"Courier", 62, 400, false, FontFamily::Modern};
    EXPECT_EQ(dc.SelectFont(caption), Font{});
    EXPECT_EQ(dc.CurrentFont(), caption);
}

TEST(PolygonRegion, ContainsPixelsWhoseCentresAreInside) {
    const std::array<Point, 4> square{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}};
    const PolygonRegion region(square);
    struct Case {
        Point p;
        bool inside;
    };
    const Case cases[] = {
        {{0, 0}, true},   {{9, 9}, true},   {{5, 5}, true},   {{10, 5}, false},
        {{5, 10}, false}, {{-1, 5}, false}, {{5, -1}, false}, {{10, 10}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(region.Contains(c.p), c.inside) << c.p.x << "," << c.p.y;
    }
    EXPECT_EQ(region.Bounds(), (Rect{0, 0, 10, 10}));
}

TEST(PolygonRegion, UsesTheEvenOddRule) {
    // A five-pointed star drawn in one stroke: its centre pentagon is crossed twice.
    const std::array<Point, 5> star{{{50, 0}, {80, 95}, {0, 35}, {100, 35}, {20, 95}}};
    const PolygonRegion region(star);
    EXPECT_FALSE(region.Contains({50, 50}));  // centre
    EXPECT_TRUE(region.Contains({50, 10}));   // top tip
    EXPECT_TRUE(region.Contains({5, 36}));    // left tip
    EXPECT_FALSE(region.Contains({0, 0}));
}

TEST(PolygonRegion, DegenerateOutlinesContainNothing) {
    const std::array<Point, 2> line{{{0, 0}, {10, 10}}};
    EXPECT_TRUE(PolygonRegion(line).Empty());
    EXPECT_FALSE(PolygonRegion(line).Contains({5, 5}));
    EXPECT_FALSE(PolygonRegion().Contains({0, 0}));
    EXPECT_EQ(PolygonRegion().Bounds(), Rect{});
    // Coordinates far apart do not overflow the crossing test.
    const std::array<Point, 3> huge{
        {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MIN}, {0, INT32_MAX}}};
    EXPECT_TRUE(PolygonRegion(huge).Contains({0, 0}));
    EXPECT_FALSE(PolygonRegion(huge).Contains({INT32_MAX - 1, INT32_MAX - 1}));
}

}  // namespace
}  // namespace tarnwick
