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

// The vertical range reaches the page's foot as soon as a document is shown, by File New or by
// Open over another document, before any resize; and after a resize too.
TEST_F(MazeWidgetTest, ScrollRangeReachesThePageFootAtOnce) {
    store->WriteInt("size", "y", 22000);  // a page far taller than the window
    NewLaidOutDocument();
    const QString path = Path("page.qlt");
    ASSERT_TRUE(session->SaveTo(path).ok());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    MazeWidget& maze = window->Maze();
    auto expectPageRange = [&](const char* when) {
        SCOPED_TRACE(when);
        QTest::qWait(0);
        const MazeDocument& doc = session->Document();
        EXPECT_EQ(maze.TotalSize(), (Size{doc.pageWidth, doc.pageHeight}));
        const int pagePixels = (doc.pageHeight * 96 + 500) / 1000;
        EXPECT_GT(pagePixels, maze.viewport()->height());
        EXPECT_EQ(maze.verticalScrollBar()->maximum(), pagePixels - maze.viewport()->height());
    };
    (void)session->NewDocument();
    expectPageRange("after File New");
    ASSERT_TRUE(window->OpenDocument(path));
    expectPageRange("after Open over a document");
    EXPECT_EQ(maze.verticalScrollBar()->value(), 0);
    window->resize(900, 600);
    expectPageRange("after a resize");
}

}  // namespace
}  // namespace tarnwick::test
