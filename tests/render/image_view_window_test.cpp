// The image window's back buffer and logo tile, drawn through the view.
#include "render/image_view_window.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>

#include "render/qpainter_dc.h"
#include "view/view_test_support.h"

namespace tarnwick::test {
namespace {

TEST(ViewGeometry, ImageWindowMakesTheBackBuffer) {
    ViewDoc d;
    d.doc->pageWidth = 8500;
    d.doc->pageHeight = 11000;
    ImageViewWindow window;
    MazeView view(*d.doc, &window);
    view.OnUpdate();
    EXPECT_EQ(window.BackBuffer().size(), QSize(817, 1057));

    // An absurd page gets no buffer rather than a huge allocation.
    d.doc->pageWidth = 2000000;
    d.doc->pageHeight = 2000000;
    view.OnUpdate();
    EXPECT_EQ(view.BackDC(), nullptr);
    EXPECT_TRUE(window.BackBuffer().isNull());
    RecordingDC screen;
    view.OnDraw(screen);  // nothing to draw on, and no crash
}

TEST(ScreenPath, AnimationDrawsChangedCellsIntoTheBackBuffer) {
    ViewDoc d;
    ImageViewWindow window;
    MazeView view(*d.doc, &window);
    ViewDocumentViews views(view, &window);
    d.doc->SetViews(&views);
    view.OnInitialUpdate();
    RecordingDC screen;
    view.OnDraw(screen);

    d.Cell(3, 2).state = CellState::Blackened;
    views.DrawChangedCell(3, 2, 0);
    // Cell (3, 2) spans 1500..2000 across and 1000..1500 down: 144..192, 96..144 pixels.
    EXPECT_EQ(window.BackBuffer().pixelColor(168, 120), QColor(0, 0, 0));
    EXPECT_EQ(window.BackBuffer().pixelColor(120, 120), QColor(255, 255, 255));
    EXPECT_EQ(window.BackBuffer().pixelColor(48 * 3, 120), QColor(0, 0, 0));  // a wall

    // A grown maze animates cell by cell without crashing on a window-less context.
    RecordingWindow recording;
    MazeView quiet(*d.doc, &recording);
    ViewDocumentViews quietViews(quiet, &recording);
    d.doc->SetViews(&quietViews);
    d.doc->animate = 1;
    quiet.OnInitialUpdate();
    d.doc->CreateMaze();
    EXPECT_GT(recording.borrowed, 0);
    EXPECT_EQ(recording.borrowed, recording.released);
    d.doc->SetViews(nullptr);
}

// An erased cell shows as blank page, closed on every side by its neighbours' walls: its fill
// must not cover the walls drawn before it (to its left and above), or the window shows
// openings the maze does not have. Paper and files leave erased cells out altogether.
TEST(ScreenPath, AnErasedCellKeepsItsNeighboursWalls) {
    for (const bool grown : {false, true}) {
        SCOPED_TRACE(grown ? "grown" : "template");
        ViewDoc d;
        for (int r = 2; r <= 3; ++r)
            for (int c = 3; c <= 4; ++c) d.Cell(c, r).state = CellState::Erased;
        if (grown) d.doc->CreateMaze();
        ImageViewWindow window;
        MazeView view(*d.doc, &window);
        view.OnInitialUpdate();
        RecordingDC screen;
        view.OnDraw(screen);
        // Cells are 48 pixels: the block spans 144..240 across and 96..192 down.
        const QImage& back = window.BackBuffer();
        EXPECT_EQ(back.pixelColor(168, 120), QColor(255, 255, 255)) << "inside";
        EXPECT_EQ(back.pixelColor(144, 120), QColor(0, 0, 0)) << "the wall on its left";
        EXPECT_EQ(back.pixelColor(168, 96), QColor(0, 0, 0)) << "the wall above it";
        EXPECT_EQ(back.pixelColor(240, 120), QColor(0, 0, 0)) << "the wall on its right";
        EXPECT_EQ(back.pixelColor(168, 192), QColor(0, 0, 0)) << "the wall below it";
    }
}

// The screen maps walls and ring outlines itself and hands the back buffer device pixels; a
// page maps every point through its context. Where both draw the same cells (none erased or
// hidden) they give the same pixels: plain and filled cells, marks, thin and wide pens.
TEST(ScreenPath, BackBufferMatchesThePageMappedPointByPoint) {
    struct Case {
        const char* name;
        int style, columns, rows, scale;
        bool grow;
        int32_t ppi, pen;
    };
    const Case cases[] = {
        {"box made", CellStyle::Box, 40, 30, 210, true, 96, 0},
        {"box template", CellStyle::Box, 12, 9, 330, false, 120, 0},
        {"box made, wide pen", CellStyle::Box, 20, 20, 300, true, 144, 25},
        {"hex made", CellStyle::Hex, 25, 25, 250, true, 96, 0},
        {"octagon-box made", CellStyle::OctagonBox, 15, 15, 400, true, 120, 10},
        {"circular made", CellStyle::Circular, 12, 0, 0, true, 96, 0},
        {"circular template", CellStyle::Circular, 9, 0, 0, false, 120, 0},
        {"circular made, thin pen", CellStyle::Circular, 10, 0, 0, true, 192, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ViewDoc> d =
            c.style == CellStyle::Circular
                ? ViewDoc::Circular(c.columns, 0.05, 4000, 4500)
                : std::make_unique<ViewDoc>(c.style, c.columns, c.rows, c.scale);
        MazeDocument& doc = *d->doc;
        doc.penWidth = c.pen;
        if (c.grow) doc.CreateMaze();
        d->Cell(1, 1).state |= CellState::Blackened;
        d->Cell(2, 1).state |= CellState::Start;
        d->Cell(3, 2).state |= CellState::Stop;
        d->Cell(0, 3).state |= CellState::Frontier;

        ImageViewWindow window(c.ppi);
        MazeView view(doc, &window);
        view.OnInitialUpdate();
        RecordingDC screen;
        view.OnDraw(screen);
        const QImage back = window.BackBuffer();
        ASSERT_FALSE(back.isNull());

        QImage page(back.size(), QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        QPainterDC dc(painter, c.ppi, c.ppi, QPainterDC::Printing::No);
        view.OnPrepareDC(dc, DrawTarget::Page);
        view.OnDraw(dc, DrawTarget::Page);
        painter.end();
        EXPECT_EQ(back, page);
    }
}

TEST(Background, EmptyImageWindowIsTiledWithTheLogo) {
    ViewDoc d;
    d.doc->style = 99;
    (void)d.doc->LayoutLattices();
    ImageViewWindow window;
    MazeView view(*d.doc, &window);
    QImage client(600, 400, QImage::Format_RGB32);
    client.fill(Qt::black);
    {
        QPainter painter(&client);
        QPainterDC dc(painter, 96, 96, QPainterDC::Printing::No);
        EXPECT_TRUE(view.OnEraseBackground(dc, {0, 0, 600, 400}));
    }
    const QImage logo = MakeLogoTile();
    EXPECT_EQ(logo.size(), QSize(281, 152));
    EXPECT_EQ(client.pixel(0, 0), logo.pixel(140, 0));
    EXPECT_EQ(client.pixel(10, 160), logo.pixel(10, 8));

    ViewDoc withCells;
    MazeView other(*withCells.doc, &window);
    RecordingDC dc;
    EXPECT_FALSE(other.OnEraseBackground(dc, {0, 0, 600, 400}));
}

}  // namespace
}  // namespace tarnwick::test
