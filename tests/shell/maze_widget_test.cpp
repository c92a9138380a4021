#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "shell/command_ids.h"
#include "shell/maze_widget.h"
#include "shell_test_support.h"

namespace tarnwick::test {
namespace {

namespace C = CommandId;

using MazeWidgetTest = ShellFixture;

// Right after an open the scroll range is empty; the next resize gives it the page.
TEST_F(MazeWidgetTest, ScrollRangeAfterOpenAndResize) {
    NewLaidOutDocument();
    const QString path = Path("page.qlt");
    ASSERT_TRUE(session->SaveTo(path).ok());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(window->OpenDocument(path));
    MazeWidget& maze = window->Maze();
    EXPECT_EQ(maze.TotalSize(), (Size{0, 0}));
    EXPECT_EQ(maze.verticalScrollBar()->maximum(), 0);

    window->resize(900, 600);
    QTest::qWait(0);
    const MazeDocument& doc = session->Document();
    EXPECT_EQ(maze.TotalSize(), (Size{doc.pageWidth, doc.pageHeight}));
    const int pagePixels = (doc.pageHeight * 96 + 500) / 1000;
    EXPECT_EQ(maze.verticalScrollBar()->maximum(), pagePixels - maze.viewport()->height());
    EXPECT_EQ(maze.verticalScrollBar()->value(), 0);
}

}  // namespace
}  // namespace tarnwick::test
