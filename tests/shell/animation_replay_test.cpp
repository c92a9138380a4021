#include <QKeyEvent>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

#include "edit/document_commands.h"
#include "model/document_file.h"
#include "session_access.h"
#include "shell/animation_replay.h"
#include "shell/command_ids.h"
#include "shell/maze_widget.h"
#include "shell_test_support.h"

namespace tarnwick::test {
namespace {

namespace C = CommandId;
using Cell = AnimationReplay::Cell;

// Waits for the replay to end by itself; false when it does not within timeoutMs.
bool WaitForEnd(AnimationReplay& replay, int timeoutMs) {
    return QTest::qWaitFor([&] { return !replay.Running(); }, timeoutMs);
}

TEST(AnimationReplayTest, RecordingKeepsTheOrderDropsRepeatsAndAddsUpPauses) {
    AnimationReplay::Recording rec;
    rec.Add(1, 2, 0);
    rec.Add(1, 2, 0);  // the corridor's next cell is the following step's current one
    rec.Add(3, 4, 1);
    rec.Pause(10);
    rec.Pause(0);
    rec.Add(1, 2, 0);
    rec.Pause(7);
    EXPECT_EQ(rec.Cells(), (std::vector<Cell>{{1, 2, 0}, {3, 4, 1}, {1, 2, 0}}));
    EXPECT_EQ(rec.NaturalMs(), 17);
}

TEST(AnimationReplayTest, AWholeReplayIsCappedAtFiveSeconds) {
    struct Case {
        double natural, wall;
    } cases[] = {{0, 0}, {850, 850}, {5000, 5000}, {85000, 5000}, {7.2e6, 5000}};
    for (const Case& c : cases) EXPECT_EQ(AnimationReplay::ReplayMs(c.natural), c.wall);
}

// Every cell is drawn once, in the recorded order, over several ticks; Finish ends at once.
TEST(AnimationReplayTest, DrawsEveryCellInOrderAndFinishEndsAtOnce) {
    for (bool finishEarly : {false, true}) {
        SCOPED_TRACE(finishEarly ? "finished early" : "played to the end");
        AnimationReplay replay;
        std::vector<Cell> drawn;
        int calls = 0;
        replay.SetDrawer([&](std::span<const Cell> cells) {
            ++calls;
            drawn.insert(drawn.end(), cells.begin(), cells.end());
        });
        AnimationReplay::Recording rec;
        std::vector<Cell> expected;
        for (int i = 0; i < 40; ++i) {
            rec.Add(i, i % 3, 0);
            expected.push_back({i, i % 3, 0});
            rec.Pause(10);  // 400 ms in all
        }
        QSignalSpy finished(&replay, &AnimationReplay::finished);
        QSignalSpy progress(&replay, &AnimationReplay::progress);
        replay.Start(std::move(rec), QStringLiteral("Making the maze"));
        EXPECT_TRUE(replay.Running());
        if (finishEarly) {
            QTest::qWait(60);
            replay.Finish();
            EXPECT_FALSE(replay.Running());
            EXPECT_LT(drawn.size(), expected.size());  // the view redraws the rest itself
            EXPECT_EQ(drawn, std::vector<Cell>(expected.begin(), expected.begin() + drawn.size()));
        } else {
            ASSERT_TRUE(WaitForEnd(replay, 5000));
            EXPECT_EQ(drawn, expected);
            EXPECT_GT(calls, 3) << "shown over time, not at once";
        }
        EXPECT_EQ(finished.count(), 1);
        ASSERT_GE(progress.count(), 2);
        EXPECT_EQ(progress.last().at(1).toInt(), 100);
        EXPECT_EQ(progress.first().at(0).toString(), "Making the maze");
    }
}

class AnimatedMakeTest : public ShellFixture {
  protected:
    void LayOut(int style, int columns, int rows) {
        store->WriteInt("size", "type", style);
        store->WriteInt("size", "cellx", columns);
        store->WriteInt("size", "celly", rows);
        store->WriteInt("size", "animate", 1);
        NewLaidOutDocument();
    }
};

// The animated growth is the growth: the document is final the moment Make Maze returns and
// its bytes are those of a growth without animation, in every style.
TEST_F(AnimatedMakeTest, SavedBytesAreThoseOfAGrowthWithoutAnimation) {
    const int styles[] = {CellStyle::Box,          CellStyle::Hex,          CellStyle::OctagonBox,
                          CellStyle::Triangular,   CellStyle::TrapezoidBox, CellStyle::QuadTriangle,
                          CellStyle::Circular};
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    for (int style : styles) {
        SCOPED_TRACE(style);
        LayOut(style, 9, 7);
        MazeDocument& doc = MutableDocument(*session);
        const std::vector<uint8_t> layout = SaveDocumentToBytes(doc);
        auto grown = [&](int animate) {
            EXPECT_TRUE(LoadDocumentFromBytes(doc, layout).ok());
            PrepareRingTable(doc);  // as Open lays the rings out
            doc.animate = animate;
            window->Dispatch(C::MakeMaze);
            EXPECT_EQ(doc.mazeMade, 1);
            EXPECT_EQ(session->Replay().Running(), animate != 0);
            return SaveDocumentToBytes(doc);
        };
        const std::vector<uint8_t> plain = grown(0);
        EXPECT_EQ(grown(1), plain) << "final before the replay";
        session->Replay().Finish();
        EXPECT_EQ(SaveDocumentToBytes(doc), plain);
    }
}

// While it replays the window is live: the status shows the stage, every command is refused,
// the picture is the template's plus the replayed cells, Escape ends it and the final maze is
// drawn.
TEST_F(AnimatedMakeTest, ReplayRefusesCommandsShowsProgressAndEndsOnEscape) {
    store->WriteInt("size", "y", 4000);
    LayOut(CellStyle::Box, 30, 30);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    session->EditCell({3, 2, 0}, CellState::Blackened);
    session->UpdateAllViews();
    QTest::qWait(0);
    MazeWidget& maze = window->Maze();
    maze.viewport()->repaint();
    const QImage before = maze.BackBuffer().copy();
    const QPoint blackened = maze.CellRect(3, 2, 0).center();
    ASSERT_EQ(before.pixel(blackened) & 0xffffff, 0u);
    ASSERT_FALSE(before.isNull());

    window->Dispatch(C::MakeMaze);
    AnimationReplay& replay = session->Replay();
    ASSERT_TRUE(replay.Running());
    EXPECT_EQ(session->Document().mazeMade, 1);
    QTest::qWait(100);
    EXPECT_TRUE(window->statusBar()->currentMessage().startsWith("Making the maze: "))
        << window->statusBar()->currentMessage().toStdString();
    EXPECT_NE(maze.BackBuffer(), before) << "some cells are replayed";
    EXPECT_EQ(maze.BackBuffer().pixel(blackened) & 0xffffff, 0u) << "the template stays in sight";

    const size_t sheets = sheetPages.size();
    for (int id : {C::FileNew, C::ClearMaze, C::MakeMaze, C::MazeSetup, C::Undo})
        window->Dispatch(id);
    EXPECT_FALSE(session->Undo()) << "no undo under a replay";
    EXPECT_EQ(sheetPages.size(), sheets);
    EXPECT_EQ(session->Document().mazeMade, 1) << "Clear Maze and Undo were refused";
    EXPECT_TRUE(replay.Running());

    QTest::keyClick(&maze, Qt::Key_Escape);
    EXPECT_FALSE(replay.Running());
    EXPECT_FALSE(session->IsBusy());
    EXPECT_EQ(window->statusBar()->currentMessage(), "Ready");
    maze.viewport()->repaint();
    const QImage ended = maze.BackBuffer().copy();
    session->UpdateAllViews();  // a drawing of the final document from scratch
    maze.viewport()->repaint();
    EXPECT_EQ(maze.BackBuffer(), ended) << "the end draws the final maze, not a partial replay";

    window->Dispatch(C::ClearMaze);
    EXPECT_EQ(session->Document().mazeMade, 0) << "commands work again";
}

// The close button during a replay ends it, then asks about the document as always.
TEST_F(AnimatedMakeTest, CloseDuringAReplayEndsItThenAsks) {
    LayOut(CellStyle::Hex, 30, 30);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    session->EditCell({5, 5, 0}, CellState::Blackened);
    window->Dispatch(C::MakeMaze);
    ASSERT_TRUE(session->Replay().Running());
    int asked = 0;
    window->askSaveChanges = [&](const QString&) {
        ++asked;
        return static_cast<int>(QMessageBox::Cancel);
    };
    EXPECT_FALSE(window->close());
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(session->Replay().Running());
}

}  // namespace
}  // namespace tarnwick::test
