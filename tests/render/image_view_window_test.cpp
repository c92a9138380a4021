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
