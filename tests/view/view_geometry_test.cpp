// View geometry and the screen path: back-buffer sizes, extents, line steps, when the back
// buffer is redrawn, the background tiles. The image back buffer is tested in tests/render.
#include <gtest/gtest.h>

#include "export_test_support.h"
#include "model/document_file.h"
#include "view/mask.h"
#include "view_test_support.h"

namespace tarnwick::test {
namespace {

TEST(ViewGeometry, OnUpdateSizesTheBackBufferAtTheScreenResolution) {
    struct Case {
        int ppi;
        Size pixels;
        Size extent;
    };
    const Case cases[] = {
        {96, {817, 1057}, {8510, -11000}},
        {120, {1021, 1321}, {8508, -11000}},
        {72, {613, 793}, {8514, -11000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ppi);
        ViewDoc d;
        d.doc->pageWidth = 8500;
        d.doc->pageHeight = 11000;
        RecordingWindow window(c.ppi);
        MazeView view(*d.doc, &window);
        view.OnUpdate();
        EXPECT_EQ(view.backBitmapPixels, c.pixels);
        EXPECT_EQ(view.pageExtent, c.extent);
        EXPECT_EQ(window.bufferPixels, c.pixels);
        EXPECT_EQ(view.BackDC(), window.back.get());
        EXPECT_EQ(window.total, (Size{8500, 11000}));
        EXPECT_EQ(window.line, (Size{500, 500}));
    }
}

TEST(ViewGeometry, OnUpdateWithoutLatticeClearsTheScrollSizesOnly) {
    ViewDoc d;
    d.doc->style = 99;  // no such style: no lattice
    (void)d.doc->LayoutLattices();
    RecordingWindow window;
    MazeView view(*d.doc, &window);
    view.OnUpdate();
    EXPECT_EQ(window.scrollSizeCalls, 1);
    EXPECT_EQ(window.total, (Size{}));
    EXPECT_FALSE(window.back);
}

// Page sizes a damaged file can carry: the screen and the paper path measure and draw them
// without leaving 32 bits (the sanitizer run catches any overflow).
TEST(ViewGeometry, AbsurdPagesAreDrawnWithoutOverflow) {
    const Size pages[] = {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, {-5, INT32_MIN + 100}};
    for (bool circular : {false, true}) {
        for (const Size& page : pages) {
            SCOPED_TRACE(std::to_string(page.cx) + " x " + std::to_string(page.cy) +
                         (circular ? " circular" : ""));
            auto d = circular ? ViewDoc::Circular(15, 0.05, 8500, 11000)
                              : std::make_unique<ViewDoc>(CellStyle::Box, 4, 4, 500);
            d->doc->pageWidth = page.cx;
            d->doc->pageHeight = page.cy;
            RecordingWindow window;
            MazeView view(*d->doc, &window);
            view.OnInitialUpdate();
            RecordingDC screen;
            view.OnDraw(screen);
            RecordingDC paper(600, 600, true);
            view.OnPrint(paper);
            EXPECT_EQ(OfKind(paper, RecordedKind::Text).size(), 1u);
        }
    }
}

// Minimised from a fuzzer hang: a damaged .qlt whose layout keeps 0 columns and 956301312
// rows (a 100-thousandths-wide page, Fit To Page). There is no cell, and the measuring,
// the drawing and a mask must not walk the rows to find that out.
TEST(ViewGeometry, CountOfZeroIsNotWalkedWhateverTheOtherCount) {
    std::vector<uint8_t> file(138, 0);  // a Box document record, then one lattice record
    auto put = [&file](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    put(45, 100);         // pageWidth
    put(49, 2);           // stepMultiplierX
    put(53, 956301312);   // rows
    put(57, 0x60000000);  // pageHeight
    put(61, 96);          // stepMultiplierY
    put(69, 2);           // two ring table entries, then the reserved ints and the lattice
    ViewDoc d;
    ASSERT_TRUE(LoadDocumentFromBytes(*d.doc, file).ok());
    ASSERT_EQ(d.doc->columns, 0);
    ASSERT_EQ(d.doc->rows, 956301312);
    ASSERT_EQ(d.doc->latticeCount, 1);

    RecordingWindow window;
    MazeView view(*d.doc, &window);
    view.OnInitialUpdate();
    view.OnUpdate();
    RecordingDC screen;
    view.OnDraw(screen);
    ASSERT_TRUE(window.back);
    EXPECT_TRUE(OfKind(*window.back, RecordedKind::Polygon).empty());
    RecordingDC paper(600, 600, true);
    view.OnPrint(paper);
    EXPECT_TRUE(OfKind(paper, RecordedKind::Polygon).empty());
    EXPECT_EQ(OfKind(paper, RecordedKind::Text).size(), 1u);

    LoadedBitmap picture;
    exporttest::LoadPicture(picture, exporttest::Filled(1, 1, 0xFF000000));
    EXPECT_TRUE(ApplyMask(view, picture, test::WritesOf(view)).ok());
}

TEST(ViewGeometry, ExtentsOfTheCellsAtWholeScreenPixels) {
    ViewDoc d(CellStyle::Box, 10, 10, 500);
    MazeView view(*d.doc);
    view.ComputeExtents(ExtentSteps::WholePixels);
    EXPECT_EQ(view.vertexMax, (Point{5000, 5000}));
    EXPECT_EQ(view.vertexMin, (Point{0, 0}));
    EXPECT_DOUBLE_EQ(view.centreMaxX, 4750);
    EXPECT_DOUBLE_EQ(view.centreMaxY, 4750);
    EXPECT_DOUBLE_EQ(view.centreMinX, 250);

    // 400 thousandths are 38.4 pixels: prepared, the step becomes 38 pixels, 396 thousandths;
    // unprepared, the step stays 400 units.
    ViewDoc e(CellStyle::Box, 10, 10, 400);
    MazeView v2(*e.doc);
    v2.ComputeExtents(ExtentSteps::WholePixels);
    EXPECT_EQ(v2.vertexMax, (Point{3960, 3960}));
    v2.ComputeExtents(ExtentSteps::AsHeld);
    EXPECT_EQ(v2.vertexMax, (Point{4000, 4000}));
}

TEST(ViewGeometry, CircularExtentsAreThePage) {
    auto d = ViewDoc::Circular(15, 0.05, 8500, 11000);
    MazeView view(*d->doc);
    view.centreMaxX = 12.5;
    view.ComputeExtents(ExtentSteps::WholePixels);
    EXPECT_EQ(view.vertexMax, (Point{8500, 11000}));
    EXPECT_EQ(view.vertexMin, (Point{0, 0}));
    EXPECT_DOUBLE_EQ(view.centreMaxX, 12.5);
}

TEST(ViewGeometry, LineStepIsTheStepInWholePixels) {
    ViewDoc d(CellStyle::Box, 10, 10, 500);
    RecordingWindow window;
    MazeView view(*d.doc, &window);
    view.OnInitialUpdate();
    EXPECT_EQ(view.captionHeight, 250);
    EXPECT_EQ(view.lineStep, (Size{480, -480}));  // 48 pixels of 10 thousandths
    EXPECT_EQ(window.total, (Size{d.doc->pageWidth, d.doc->pageHeight}));  // the page at once
    EXPECT_EQ(window.line, (Size{480, 480}));
}

TEST(ViewGeometry, OnlyTheRunsFirstResizeClearsTheScrollSizesFirst) {
    ViewDoc d(CellStyle::Box, 10, 10, 500);
    RunState run;
    d.doc->SetRunState(run);
    RecordingWindow window;
    MazeView view(*d.doc, &window);
    view.OnSize();
    EXPECT_EQ(window.scrollSizeCalls, 2) << "cleared, then set for the page";
    EXPECT_FALSE(run.firstViewResize);
    MazeView second(*d.doc, &window);
    window.scrollSizeCalls = 0;
    second.OnSize();
    EXPECT_EQ(window.scrollSizeCalls, 1) << "a later view of the run is not cleared first";
    run.Reset();
    window.scrollSizeCalls = 0;
    second.OnSize();
    EXPECT_EQ(window.scrollSizeCalls, 2);
}

TEST(ViewGeometry, OnlyTheWindowGetsTheScrollOffset) {
    class Scrolled : public RecordingWindow {
      public:
        Point ScrollPosition() const override { return {30, 40}; }
    } window;
    ViewDoc d;
    MazeView view(*d.doc, &window);
    view.OnUpdate();
    RecordingDC screen, printer(600, 600, true);
    view.OnPrepareDC(screen);
    view.OnPrepareDC(printer);
    view.OnPrepareDC(*window.back);
    EXPECT_EQ(screen.ViewportOrg(), (Point{-30, -40}));
    EXPECT_EQ(printer.ViewportOrg(), (Point{}));
    EXPECT_EQ(window.back->ViewportOrg(), (Point{}));
    EXPECT_EQ(screen.GetMapMode(), MapMode::HiEnglish);
    RecordingDC exportDC;
    view.OnPrepareDC(exportDC, DrawTarget::Page);
    EXPECT_EQ(exportDC.ViewportOrg(), (Point{}));
}

TEST(ScreenPath, CellsGoIntoTheBackBufferOnlyWhenSomethingChanged) {
    ViewDoc d;
    RecordingWindow window;
    MazeView view(*d.doc, &window);
    view.OnInitialUpdate();
    EXPECT_FALSE(view.RedrawPending());  // a fresh buffer is drawn all the same

    RecordingDC screen;
    view.OnDraw(screen);
    const RecordingDC& back = *window.back;
    ASSERT_FALSE(back.Ops().empty());
    EXPECT_EQ(back.Ops()[0].kind, RecordedKind::FillWhite);
    EXPECT_EQ(back.Ops()[0].size, view.pageExtent);
    EXPECT_EQ(OfKind(back, RecordedKind::Polygon).size(), 100u);
    EXPECT_EQ(OfKind(back, RecordedKind::Text).size(), 1u);
    ASSERT_EQ(screen.Ops().size(), 1u);
    EXPECT_EQ(screen.Ops()[0].kind, RecordedKind::Copy);
    EXPECT_EQ(screen.Ops()[0].size, view.pageExtent);

    // A plain repaint copies.
    const size_t drawn = back.Ops().size();
    view.OnDraw(screen);
    EXPECT_EQ(back.Ops().size(), drawn);
    EXPECT_EQ(screen.Ops().size(), 2u);

    // An export in between does not take the redraw away from the window.
    d.doc->SetCellState(1, 1, 0, CellState::Blackened);
    RecordingDC paper(600, 600, true);
    view.OnDraw(paper);
    EXPECT_TRUE(view.RedrawPending()) << "a drawing on paper leaves the window to catch up";
    EXPECT_EQ(back.Ops().size(), drawn);
    EXPECT_TRUE(OfKind(paper, RecordedKind::Copy).empty());
    view.OnDraw(screen);
    EXPECT_GT(back.Ops().size(), drawn);
    EXPECT_FALSE(view.RedrawPending());
}

TEST(Background, EmptyWindowIsTiledLikeBricks) {
    const auto at = MazeView::TilePositions({0, 0, 600, 400}, {281, 152});
    // Columns at 0, 281, 562, 843 (below 1.5 x 600); rows at 0, 152, 304.
    ASSERT_EQ(at.size(), 12u);
    EXPECT_EQ(at[0], (Point{-140, 0}));  // row 0: shifted by half a tile
    EXPECT_EQ(at[1], (Point{0, 152}));   // row 1: not
    EXPECT_EQ(at[2], (Point{-140, 304}));
    EXPECT_EQ(at[11], (Point{843 - 140, 304}));
    EXPECT_TRUE(MazeView::TilePositions({0, 0, 600, 400}, {0, 152}).empty());

    // Without a tile, or with cells to draw, the default erase runs.
    ViewDoc empty;
    empty.doc->style = 99;
    (void)empty.doc->LayoutLattices();
    RecordingWindow window;
    MazeView view(*empty.doc, &window);
    RecordingDC dc;
    EXPECT_FALSE(view.OnEraseBackground(dc, {0, 0, 600, 400}));
    ViewDoc withCells;
    MazeView other(*withCells.doc, &window);
    EXPECT_FALSE(other.OnEraseBackground(dc, {0, 0, 600, 400}));
    EXPECT_TRUE(dc.Ops().empty());
}

}  // namespace
}  // namespace tarnwick::test
