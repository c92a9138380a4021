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

namespace tarnwick::test {
namespace {

// Counts the paints of a widget and keeps their rectangles.
class PaintRecorder : public QObject {
  public:
    std::vector<QRect> rects;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            rects.push_back(static_cast<QPaintEvent*>(event)->rect());
        return false;
    }
};

// With animation on, every cell the growth changes is on the screen before the growth goes on:
// the widget paints the cell's rectangle synchronously.
TEST_F(MazeWidgetTest, AnimatedGrowthPaintsEachCellAtOnce) {
    store->WriteInt("size", "animate", 1);
    store->WriteInt("size", "cellx", 4);
    store->WriteInt("size", "celly", 4);
    NewLaidOutDocument();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    MazeWidget& maze = window->Maze();
    QTest::qWait(0);

    PaintRecorder recorder;
    maze.viewport()->installEventFilter(&recorder);
    int cells = 0, shown = 0, missed = 0;
    QObject::connect(
        session.get(), &DocumentSession::cellChanged, &recorder, [&](int c, int r, int k) {
            ++cells;
            const QRect cell = maze.CellRect(c, r, k).intersected(maze.viewport()->rect());
            if (cell.isEmpty()) return;  // off the screen: nothing to show
            ++shown;
            if (recorder.rects.empty() || !recorder.rects.back().intersects(cell)) ++missed;
            recorder.rects.clear();
        });
    window->Dispatch(C::MakeMaze);
    EXPECT_GE(cells, 16);
    EXPECT_GE(shown, 8);
    EXPECT_EQ(missed, 0);
}

}  // namespace
}  // namespace tarnwick::test
