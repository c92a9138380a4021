#include <gtest/gtest.h>

#include <algorithm>

#include "view/legible_pen.h"
#include "view_test_support.h"

namespace tarnwick {
namespace {

TEST(LegiblePen, ThinsOnlyWhatCoversMoreThanAThirdOfTheStep) {
    struct Case {
        const char* name;
        PenRequest request;
        double step, pixelsPerUnit;
        LegiblePen expected;
    };
    const Case cases[] = {
        // The default 10-thousandths pen on the default half-inch cells, paper and screen.
        {"default cells, 1200 dpi", {10, false}, 500, 1.2, {10, PenVerdict::Legible}},
        {"default cells, 96 dpi", {10, false}, 500, 0.096, {10, PenVerdict::Legible}},
        // Exactly a third is kept, one unit more is not.
        {"pen of a third", {10, false}, 30, 1, {10, PenVerdict::Legible}},
        {"pen just over a third", {11, false}, 30, 1, {10, PenVerdict::Thinned}},
        // 1000 cells across a letter page: 7 thousandths a cell.
        {"tiny cells, vector", {10, false}, 7, 1, {2, PenVerdict::Thinned}},
        {"tiny cells, 1200 dpi", {10, false}, 7, 1.2, {2, PenVerdict::Thinned}},
        {"tiny cells, given pen", {10, true}, 7, 1, {10, PenVerdict::KeptWide}},
        // A pen under one device pixel still draws one pixel, and that pixel must fit.
        {"pixel fits, width within it", {10, false}, 20, 0.15, {6, PenVerdict::Thinned}},
        {"one pixel is too much", {10, false}, 7, 0.15, {0, PenVerdict::Illegible}},
        {"hairline on too small cells", {0, false}, 7, 0.15, {0, PenVerdict::Illegible}},
        {"given hairline on too small cells", {0, true}, 7, 0.15, {0, PenVerdict::KeptWide}},
        {"hairline fits", {0, false}, 30, 0.1, {0, PenVerdict::Legible}},
        // Under a whole unit but over one pixel: the device pixel.
        {"third under one unit", {10, false}, 2.5, 2.0, {0, PenVerdict::Thinned}},
        // Zoomed in the window: the same pen becomes legible again.
        {"tiny cells zoomed 8x", {10, false}, 7, 0.096 * 8, {2, PenVerdict::Thinned}},
        {"small cells zoomed 40x", {2, false}, 7, 0.096 * 40, {2, PenVerdict::Legible}},
        // The sign of a step (y up) does not matter.
        {"negative step", {10, false}, -7, 1, {2, PenVerdict::Thinned}},
        // Nothing to measure: keep the request.
        {"no step", {10, false}, 0, 1, {10, PenVerdict::Legible}},
        {"no resolution", {10, false}, 7, 0, {10, PenVerdict::Legible}},
    };
    for (const Case& c : cases) {
        const LegiblePen pen = ChooseLegiblePen(c.request, c.step, c.pixelsPerUnit);
        EXPECT_EQ(pen.width, c.expected.width) << c.name;
        EXPECT_EQ(pen.verdict, c.expected.verdict) << c.name;
        EXPECT_EQ(pen.Warn(), c.expected.verdict != PenVerdict::Legible) << c.name;
    }
}

// Whatever it returns, a pen not given covers at most the share of the step, or is the
// single device pixel when that is all there is.
TEST(LegiblePen, ThinnedPenAlwaysFitsTheShare) {
    for (double ppu : {0.096, 0.15, 0.3, 1.0, 1.2, 4.0}) {
        for (int step = 1; step <= 200; ++step) {
            for (int32_t width : {0, 1, 5, 10, 50, 400}) {
                const LegiblePen pen = ChooseLegiblePen({width, false}, step, ppu);
                const double pixels = std::max(1.0, pen.width * ppu);
                if (pen.verdict == PenVerdict::Illegible) {
                    EXPECT_EQ(pen.width, 0);
                    EXPECT_GT(1.0, step * ppu / 3 * (1 + 1e-9)) << step << " " << ppu;
                } else {
                    EXPECT_LE(pixels, step * ppu / 3 * (1 + 1e-6)) << step << " " << ppu;
                    EXPECT_LE(pen.width, width);
                }
            }
        }
    }
}

TEST(LegiblePen, SmallestStepOfEachKindOfCell) {
    test::ViewDoc box(CellStyle::Box, 10, 10, 500);
    MazeView boxView(*box.doc);
    RecordingDC dc;
    boxView.OnPrepareDC(dc, DrawTarget::Page);
    EXPECT_EQ(SmallestCellStep(boxView), 500);

    test::ViewDoc hex(CellStyle::Hex, 10, 10, 500);
    MazeView hexView(*hex.doc);
    hexView.OnPrepareDC(dc, DrawTarget::Page);
    // Four lattices interleave: a cell is narrower than either step.
    EXPECT_GT(SmallestCellStep(hexView), 0);
    EXPECT_LT(SmallestCellStep(hexView),
              std::min(std::abs(hexView.stepX), std::abs(hexView.stepY)));

    test::ViewDoc tri(CellStyle::Triangular, 10, 10, 500);
    MazeView triView(*tri.doc);
    triView.OnPrepareDC(dc, DrawTarget::Page);
    EXPECT_GT(SmallestCellStep(triView), 0);
    EXPECT_LT(SmallestCellStep(triView),
              std::min(std::abs(triView.stepX), std::abs(triView.stepY)));

    auto ring = test::ViewDoc::Circular(10, 0.04, 8500, 11000);
    MazeView ringView(*ring->doc);
    ringView.LayoutRings();
    EXPECT_DOUBLE_EQ(SmallestCellStep(ringView), ringView.ringThickness);
    EXPECT_GT(SmallestCellStep(ringView), 0);
}

// The view draws its walls and the erase outline with the chosen width, and leaves the
// document's setting alone.
TEST(LegiblePen, ViewDrawsWithTheChosenWidth) {
    test::ViewDoc d(CellStyle::Box, 3, 3, 500);
    d.Cell(1, 1).passages = 5;
    MazeView view(*d.doc);
    view.wallPenWidth = 2;
    RecordingDC dc;
    view.OnPrepareDC(dc, DrawTarget::Page);
    view.OnDraw(dc, DrawTarget::Page);
    int walls = 0;
    for (const RecordedOp& op : dc.Ops()) {
        if (op.kind != RecordedKind::Polygon) continue;
        EXPECT_EQ(op.pen.width, 2);
        ++walls;
    }
    EXPECT_GT(walls, 0);
    EXPECT_EQ(d.doc->penWidth, 10);
    view.wallPenWidth.reset();
    EXPECT_EQ(view.WallPenWidth(), 10);
}

// On screen the walls keep to the rule at the actual size too: a pen of 80 on cells of 100
// draws 33 wide, while the printed page keeps its 80. A cell drawn for the window after a
// print takes the window's walls again, not the print's; so do ring cells.
TEST(LegiblePen, WindowKeepsItsWallsAtTheActualSizeAndAfterAPrint) {
    for (const bool rings : {false, true}) {
        SCOPED_TRACE(rings ? "rings" : "boxes");
        std::unique_ptr<test::ViewDoc> d = rings
                                               ? test::ViewDoc::Circular(12, 0.1, 2500, 3000)
                                               : std::make_unique<test::ViewDoc>(CellStyle::Box, 6, 6, 100);
        d->doc->penWidth = 80;
        test::RecordingWindow window;
        MazeView view(*d->doc, &window);
        view.OnInitialUpdate();
        view.OnUpdate();
        RecordingDC screen;
        view.OnDraw(screen);
        const auto widths = [](const RecordingDC& dc) {
            std::vector<int32_t> seen;
            for (const RecordedOp& op : dc.Ops())
                if ((op.kind == RecordedKind::Polygon || op.kind == RecordedKind::Polyline) &&
                    op.pen.color == kBlack && std::find(seen.begin(), seen.end(), op.pen.width) == seen.end())
                    seen.push_back(op.pen.width);
            return seen;
        };
        ASSERT_TRUE(window.back);
        const std::vector<int32_t> onScreen = widths(*window.back);
        ASSERT_EQ(onScreen.size(), 1u);
        const int32_t legible = onScreen[0];
        EXPECT_LT(legible, 80);
        EXPECT_GE(legible * 3, static_cast<int32_t>(SmallestCellStep(view)) - 3);

        RecordingDC paper(600, 600, /*printing=*/true);
        view.OnPrint(paper);
        EXPECT_EQ(widths(paper), std::vector<int32_t>{80});

        window.back->Clear();
        view.DrawCell(nullptr, 2, 2, 0, CellDrawMode::Changed);
        EXPECT_EQ(widths(*window.back), std::vector<int32_t>{legible});
    }
}

}  // namespace
}  // namespace tarnwick
