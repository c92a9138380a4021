// The area tools in the window: brushes, rectangles (Shift for a square) and the keyboard's
// cell cursor, each click, drag or key one step to undo.
#include <gtest/gtest.h>

#include <QTest>
#include <QScrollBar>

#include "session_access.h"
#include "shell/command_ids.h"
#include "shell/document_session.h"
#include "shell/main_window.h"
#include "shell/maze_widget.h"
#include "shell_test_support.h"

namespace tarnwick::test {
namespace {

namespace C = CommandId;

class AreaToolsTest : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        store->WriteInt("size", "cellx", 20);
        store->WriteInt("size", "celly", 20);
        NewLaidOutDocument();
        window->resize(1000, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->Dispatch(C::Blacken);
    }
    QPoint Centre(int c, int r) { return window->Maze().CellRect(c, r, 0).center(); }
    int BlackCount() {
        int n = 0;
        for (const MazeCell& m : session->Document().lattices[0]->cells)
            n += m.state == CellState::Blackened;
        return n;
    }
    MazeCell& Cell(int c, int r) { return MutableDocument(*session).lattices[0]->CellAt(c, r); }
};

TEST_F(AreaToolsTest, ABrushDragIsOneUndoStep) {
    window->Dispatch(C::Brush3);
    QWidget* viewport = window->Maze().viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, Centre(5, 5));
    QTest::mouseMove(viewport, Centre(8, 5));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, Centre(8, 5));
    EXPECT_EQ(Cell(4, 4).state, CellState::Blackened);
    EXPECT_EQ(Cell(9, 6).state, CellState::Blackened);
    EXPECT_GE(BlackCount(), 18);
    EXPECT_TRUE(session->Undo());
    EXPECT_EQ(BlackCount(), 0);
    EXPECT_FALSE(session->CanUndo());
}

TEST_F(AreaToolsTest, AShiftRectangleIsASquareUndoneAtOnce) {
    window->Dispatch(C::RectangleMode);
    QWidget* viewport = window->Maze().viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, Centre(2, 3));
    QTest::mouseMove(viewport, Centre(6, 4));
    EXPECT_EQ(BlackCount(), 0);  // nothing until the release
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::ShiftModifier, Centre(6, 4));
    EXPECT_EQ(BlackCount(), 25);
    EXPECT_EQ(Cell(6, 7).state, CellState::Blackened);
    EXPECT_TRUE(session->Undo());
    EXPECT_EQ(BlackCount(), 0);
}

TEST_F(AreaToolsTest, ArrowsMoveTheCursorAndSpaceAppliesTheTool) {
    MazeWidget& maze = window->Maze();
    maze.setFocus();
    QTest::keyClick(&maze, Qt::Key_Right);  // shows the cursor where it is
    EXPECT_TRUE(maze.CursorShown());
    QTest::keyClick(&maze, Qt::Key_Right);
    QTest::keyClick(&maze, Qt::Key_Down);
    QTest::keyClick(&maze, Qt::Key_Down);
    QTest::keyClick(&maze, Qt::Key_Up);
    EXPECT_EQ(maze.CursorCell().column, 1);
    EXPECT_EQ(maze.CursorCell().row, 1);
    QTest::keyClick(&maze, Qt::Key_Space);
    EXPECT_EQ(Cell(1, 1).state, CellState::Blackened);
    EXPECT_EQ(BlackCount(), 1);
    for (int i = 0; i < 30; ++i) QTest::keyClick(&maze, Qt::Key_Left);
    EXPECT_EQ(maze.CursorCell().column, 0);
    EXPECT_TRUE(session->Undo());
    EXPECT_EQ(BlackCount(), 0);
}

// Space with Grow From Selector grows the maze, one step to undo.
TEST_F(AreaToolsTest, SpaceGrowsFromTheCursorCell) {
    window->Dispatch(C::GrowFromSelector);
    MazeWidget& maze = window->Maze();
    maze.setFocus();
    QTest::keyClick(&maze, Qt::Key_Down);
    QTest::keyClick(&maze, Qt::Key_Down);
    QTest::keyClick(&maze, Qt::Key_Right);
    QTest::keyClick(&maze, Qt::Key_Space);
    const MazeDocument& doc = session->Document();
    EXPECT_TRUE(doc.mazeMade);
    EXPECT_TRUE(session->Undo());
    EXPECT_FALSE(session->Document().mazeMade);
    EXPECT_FALSE(session->CanUndo());
}

// The cursor on a style of several lattices: it walks onto the squares between the
// octagons and Space blackens the square, not an octagon of lattice 0.
class OctagonCursorTest : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        store->WriteInt("size", "type", CellStyle::OctagonBox);
        store->WriteInt("size", "cellx", 8);
        store->WriteInt("size", "celly", 6);
        NewLaidOutDocument();
        ASSERT_EQ(session->Document().latticeCount, 4);
        window->resize(900, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->Dispatch(C::Blacken);
    }
};

TEST_F(OctagonCursorTest, TheCursorReachesEveryLattice) {
    MazeWidget& maze = window->Maze();
    maze.setFocus();
    QTest::keyClick(&maze, Qt::Key_Right);  // shows it on the first octagon
    QTest::keyClick(&maze, Qt::Key_Right);
    EXPECT_EQ(maze.CursorCell(), (CellRef{0, 0, 1}));
    QTest::keyClick(&maze, Qt::Key_Down);
    EXPECT_EQ(maze.CursorCell(), (CellRef{0, 0, 3}));
    QTest::keyClick(&maze, Qt::Key_Left);
    EXPECT_EQ(maze.CursorCell(), (CellRef{0, 0, 2}));
    QTest::keyClick(&maze, Qt::Key_Space);
    const MazeDocument& doc = session->Document();
    EXPECT_EQ(doc.lattices[2]->CellAt(0, 0).state, CellState::Blackened);
    EXPECT_NE(doc.lattices[0]->CellAt(0, 0).state, CellState::Blackened);
}

// The cursor shows at the smallest zoom, where a cell is a fraction of a pixel, and at a
// large one the arrows scroll it into view; its blue is on screen where it is said to be.
TEST_F(AreaToolsTest, TheCursorShowsAtEveryZoomAndScrollsIntoView) {
    MazeWidget& maze = window->Maze();
    maze.setFocus();
    const auto blueInside = [&](const QRect& rect) {
        const QImage shot = maze.viewport()->grab().toImage();
        int blue = 0;
        for (int y = std::max(0, rect.top()); y <= std::min(shot.height() - 1, rect.bottom()); ++y)
            for (int x = std::max(0, rect.left()); x <= std::min(shot.width() - 1, rect.right());
                 ++x)
                blue += shot.pixelColor(x, y) == QColor(0, 120, 215);
        return blue;
    };
    for (const int ppi : {MazeWidget::kMinZoomPpi, maze.ActualPpi(), maze.ActualPpi() * 8,
                          MazeWidget::kMaxZoomPpi}) {
        SCOPED_TRACE(ppi);
        maze.SetZoomPpi(ppi, {0, 0});
        QTest::keyClick(&maze, Qt::Key_Down);
        for (int i = 0; i < 15; ++i) QTest::keyClick(&maze, Qt::Key_Right);
        for (int i = 0; i < 12; ++i) QTest::keyClick(&maze, Qt::Key_Down);
        const QRect cursor = maze.CursorRect();
        EXPECT_GE(cursor.width(), MazeWidget::kMinCursorPixels);
        EXPECT_GE(cursor.height(), MazeWidget::kMinCursorPixels);
        // In view; a cell larger than the view covers it.
        const QRect view = maze.viewport()->rect();
        EXPECT_TRUE(view.contains(cursor) || cursor.contains(view))
            << cursor.x() << "," << cursor.y() << " " << cursor.width() << "x" << cursor.height()
            << " in " << view.width() << "x" << view.height();
        EXPECT_GT(blueInside(cursor.intersected(view)), 8);
        // Back to the first cell for the next zoom.
        for (int i = 0; i < 30; ++i) QTest::keyClick(&maze, Qt::Key_Left);
        for (int i = 0; i < 30; ++i) QTest::keyClick(&maze, Qt::Key_Up);
    }
    EXPECT_GT(maze.verticalScrollBar()->maximum(), 0);  // the large zoom did need to scroll
}

}  // namespace
}  // namespace tarnwick::test
