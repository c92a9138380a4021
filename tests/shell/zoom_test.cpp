// Zoom: the window's page at any size, drawn from the cells in view, with the tools hitting the
// cell under the pointer; paper, Copy and the exports never see it.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>

#include "shell/command_ids.h"
#include "shell/document_session.h"
#include "shell/main_window.h"
#include "shell/maze_widget.h"
#include "shell_test_support.h"

namespace tarnwick::test {
namespace {

namespace C = CommandId;

class ZoomTest : public ShellFixture {
  protected:
    void Show(int columns, int rows) {
        store->WriteInt("size", "cellx", columns);
        store->WriteInt("size", "celly", rows);
        NewLaidOutDocument();
        window->resize(1000, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QTest::qWait(0);
    }
    MazeWidget& Maze() { return window->Maze(); }
    QImage Shown() { return Maze().viewport()->grab().toImage(); }
    static int Dark(const QImage& image) {
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 64;
        return dark;
    }
};

// The View menu's steps, the keys' anchor in the middle, and back to the actual size.
TEST_F(ZoomTest, StepsFromAFractionOfAPixelToManyAndBack) {
    Show(40, 40);
    MazeWidget& maze = Maze();
    EXPECT_EQ(maze.ZoomPercent(), 100);
    window->Dispatch(C::ZoomIn);
    EXPECT_EQ(maze.ZoomPercent(), 150);
    window->Dispatch(C::ZoomIn);
    EXPECT_EQ(maze.ZoomPercent(), 200);
    window->Dispatch(C::ZoomActualSize);
    EXPECT_EQ(maze.ZoomPercent(), 100);
    for (int i = 0; i < 40; ++i) window->Dispatch(C::ZoomOut);
    EXPECT_EQ(maze.ZoomPpi(), static_cast<int>(std::lround(maze.ActualPpi() / 32.0)));
    for (int i = 0; i < 40; ++i) window->Dispatch(C::ZoomIn);
    EXPECT_EQ(maze.ZoomPercent(), 6400);
    window->Dispatch(C::ZoomFitPage);
    const MazeDocument& doc = session->Document();
    const QSize client = maze.viewport()->size();
    EXPECT_LE((doc.pageHeight + 1) * maze.ZoomPpi() / 1000, client.height());
    EXPECT_LE((doc.pageWidth + 1) * maze.ZoomPpi() / 1000, client.width());
    EXPECT_EQ(maze.verticalScrollBar()->maximum(), 0);
}

// Zoomed in, the window shows the cells in view and follows a scroll; the scroll range is the
// zoomed page's.
TEST_F(ZoomTest, ZoomedViewDrawsTheCellsInViewAndFollowsScrolling) {
    Show(200, 200);
    MazeWidget& maze = Maze();
    maze.SetZoomPpi(maze.ActualPpi() * 4, {0, 0});
    QTest::qWait(0);
    const MazeDocument& doc = session->Document();
    const int pagePixels = static_cast<int>((int64_t{doc.pageHeight} * maze.ZoomPpi() + 500) / 1000);
    EXPECT_EQ(maze.verticalScrollBar()->maximum(), pagePixels - maze.viewport()->height());
    const QImage top = Shown();
    EXPECT_GT(Dark(top), top.width() * 4) << "walls in view";
    // Far down the page: walls there too, and not the same picture as at the top.
    maze.verticalScrollBar()->setValue(maze.verticalScrollBar()->maximum() / 2 + 3);
    QTest::qWait(0);
    const QImage middle = Shown();
    EXPECT_GT(Dark(middle), middle.width() * 4);
    EXPECT_NE(middle, top);
}

// At 400 %, scrolled, a click in the middle of a cell blackens that cell and no other.
TEST_F(ZoomTest, ToolsHitTheCellUnderThePointerAtAnyZoom) {
    Show(300, 300);
    MazeWidget& maze = Maze();
    window->Dispatch(C::Blacken);
    struct Case {
        int percent, column, row;
    };
    for (const Case& c : {Case{400, 150, 120}, Case{50, 10, 280}, Case{1600, 200, 201}}) {
        SCOPED_TRACE(c.percent);
        maze.SetZoomPpi(maze.ActualPpi() * c.percent / 100, {0, 0});
        // Scroll the cell into the middle of the view.
        const QRect first = maze.CellRect(c.column, c.row, 0);
        maze.horizontalScrollBar()->setValue(maze.horizontalScrollBar()->value() + first.center().x() -
                                             maze.viewport()->width() / 2);
        maze.verticalScrollBar()->setValue(maze.verticalScrollBar()->value() + first.center().y() -
                                           maze.viewport()->height() / 2);
        QTest::qWait(0);
        const QRect cell = maze.CellRect(c.column, c.row, 0);
        ASSERT_TRUE(maze.viewport()->rect().contains(cell.center()));
        std::vector<int> before;
        for (const MazeCell& m : session->Document().lattices[0]->cells) before.push_back(m.state);
        QTest::mouseClick(maze.viewport(), Qt::LeftButton, {}, cell.center());
        const CellLattice& l = *session->Document().lattices[0];
        EXPECT_EQ(l.CellAt(c.column, c.row).state, CellState::Blackened);
        int changed = 0;
        for (size_t i = 0; i < before.size(); ++i) changed += l.cells[i].state != before[i];
        EXPECT_EQ(changed, 1);
        // And the view shows it: the cell's middle is black.
        QTest::qWait(0);
        if (c.percent >= 400) {
            EXPECT_LT(qGray(Shown().pixel(cell.center())), 64);
        }
    }
}

// Copy draws the page as paper does, whatever the zoom.
TEST_F(ZoomTest, CopyIgnoresTheZoom) {
    Show(30, 30);
    auto copied = [&] {
        window->Dispatch(C::Copy);
        return QGuiApplication::clipboard()->mimeData()->data("image/png");
    };
    const QByteArray actual = copied();
    ASSERT_FALSE(actual.isEmpty());
    Maze().SetZoomPpi(Maze().ActualPpi() * 3, {10, 10});
    QTest::qWait(0);
    EXPECT_EQ(copied(), actual);
    Maze().SetZoomPpi(Maze().ActualPpi() / 4, {10, 10});
    QTest::qWait(0);
    EXPECT_EQ(copied(), actual);
}

// A wide printing pen on small cells: at every zoom, the actual size included, the window
// draws walls of at most about a third of a cell, so the cells read as cells; and a cell
// drawn again after Copy (which draws the page with the page's own pen on the same view)
// gets the window's walls back, not the page's.
TEST_F(ZoomTest, WallsStayLegibleAtEveryZoomIncludingTheActualSize) {
    store->WriteInt("size", "penwidth", 80);
    store->WriteInt("size", "Fittopage", 0);
    store->WriteInt("size", "scale", 100);
    Show(40, 40);
    MazeWidget& maze = Maze();
    ASSERT_EQ(session->Document().penWidth, 80);
    // Inside the cells, clear of the page's edge and the tool bar.
    const auto inkShare = [&] {
        const QImage shot = Shown().copy(20, 20, 200, 200);
        return double(Dark(shot)) / (shot.width() * shot.height());
    };
    // Walls of a third of a cell on both of its sides in a square grid cover 1 - (2/3)^2 of
    // it, a few pixels' rounding more; the page's own pen (8 of 10 pixels) nearly all.
    for (const int percent : {100, 200, 400}) {
        SCOPED_TRACE(percent);
        maze.SetZoomPpi(maze.ActualPpi() * percent / 100, {0, 0});
        QTest::qWait(0);
        EXPECT_LT(inkShare(), 0.7);
        EXPECT_GT(inkShare(), 0.2);
    }
    window->Dispatch(C::Blacken);
    for (const int percent : {100, 200}) {
        SCOPED_TRACE(percent);
        maze.SetZoomPpi(maze.ActualPpi() * percent / 100, {0, 0});
        QTest::qWait(0);
        const QImage before = Shown();
        window->Dispatch(C::Copy);
        QTest::mouseClick(maze.viewport(), Qt::LeftButton, {}, maze.CellRect(5, 5, 0).center());
        ASSERT_EQ(session->Document().lattices[0]->CellAt(5, 5).state, CellState::Blackened);
        ASSERT_TRUE(session->Undo());
        QTest::qWait(0);
        EXPECT_EQ(Shown(), before);
    }
}

// A poster page, 90 inches square, is more pixels at the actual size than a back buffer of the
// whole page may hold: the window draws the cells in view instead, at the start and wherever it
// is scrolled, rather than a blank page.
TEST_F(ZoomTest, APageTooLargeForABackBufferStillShowsItsCells) {
    store->WriteInt("size", "x", 90000);
    store->WriteInt("size", "y", 90000);
    Show(100, 100);
    MazeWidget& maze = Maze();
    ASSERT_EQ(maze.ZoomPercent(), 100);
    ASSERT_TRUE(maze.BackBufferIsClient());
    EXPECT_GT(Dark(Shown()), 1000);
    for (const double at : {0.5, 1.0}) {
        SCOPED_TRACE(at);
        maze.horizontalScrollBar()->setValue(int(maze.horizontalScrollBar()->maximum() * at * 0.9));
        maze.verticalScrollBar()->setValue(int(maze.verticalScrollBar()->maximum() * at * 0.9));
        QTest::qWait(0);
        EXPECT_GT(Dark(Shown()), 1000);
    }
    // A click still lands on the cell under the pointer.
    window->Dispatch(C::Blacken);
    int column = -1, row = -1;
    for (int r = 0; r < 100 && column < 0; ++r)
        for (int c = 0; c < 100 && column < 0; ++c)
            if (maze.viewport()->rect().contains(maze.CellRect(c, r, 0).center()))
                column = c, row = r;
    ASSERT_GT(column, 50);
    QTest::mouseClick(maze.viewport(), Qt::LeftButton, {}, maze.CellRect(column, row, 0).center());
    EXPECT_EQ(session->Document().lattices[0]->CellAt(column, row).state, CellState::Blackened);

    // A page that fits keeps its buffer of the whole page.
    store->WriteInt("size", "x", 8000);
    store->WriteInt("size", "y", 10000);
    NewLaidOutDocument();
    EXPECT_FALSE(maze.BackBufferIsClient());
}

}  // namespace
}  // namespace tarnwick::test
