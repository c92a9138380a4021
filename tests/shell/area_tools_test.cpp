// The area tools in the window: brushes, rectangles (Shift for a square) and the keyboard's
// cell cursor, each click, drag or key one step to undo.
#include <gtest/gtest.h>

#include <QTest>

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
    MazeCell& Cell(int c, int r) { return session->Document().lattices[0]->CellAt(c, r); }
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

}  // namespace
}  // namespace tarnwick::test
