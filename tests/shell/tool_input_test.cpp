// The edit tools on the real maze widget: QTest mouse events on its viewport, drags that
// leave the window, the scroll position, Grow From Selector, and the keys, buttons and
// prompts that choose the tools.
#include <QApplication>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <cmath>

#include "model/document_file.h"
#include "session_access.h"
#include "shell/command_ids.h"
#include "shell/maze_widget.h"
#include "shell_test_support.h"
#include "view/hit_test.h"

namespace tarnwick::test {
namespace {

namespace C = CommandId;

// Counts the paints of a widget, to see a tool's cell reach the screen during its event.
class PaintCounter : public QObject {
  public:
    // Returning false passes the event on, so the viewport still paints while it is being counted.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
    int paints = 0;
};

class ToolInputTest : public ShellFixture {
  protected:
    // A shown window with a laid-out template of the style, cells of about 50 pixels.
    void Show(int style, int columns = 10, int rows = 10) {
        store->WriteInt("size", "type", style);
        store->WriteInt("size", "cellx", columns);
        store->WriteInt("size", "celly", rows);
        NewLaidOutDocument();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        viewport()->installEventFilter(&counter);
    }
    MazeWidget& Maze() { return window->Maze(); }
    QWidget* viewport() { return Maze().viewport(); }
    MazeDocument& Doc() { return MutableDocument(*session); }
    MazeCell& Cell(const CellRef& c) { return Doc().lattices[c.lattice]->CellAt(c.column, c.row); }

    // The viewport pixel at the middle of a cell, under the current scroll position.
    QPoint Centre(const CellRef& cell) {
        MazeView& view = Maze().View();
        MeasuringDC dc(Maze().ScreenPixelsPerInch());
        view.OnPrepareDC(dc);
        const CellLattice& l = *Doc().lattices[cell.lattice];
        // Ring cells have no list of straight corners to average, so their middle is worked out
        // from angle and radius after LayoutRings has set the radii.
        if (l.IsRing()) {
            view.LayoutRings();
            // The angle of one cell depends on its ring: with 15 cells it is 24 degrees, so column
            // 4 has its middle at 4.5 * 24 = 108 degrees.
            const double da = 360.0 / (*Doc().ringTable)[cell.row];
            const double r = cell.row * view.ringThickness + view.innerRadius;
            const Point p = dc.LogicalToDevice(
                view.RingPoint((cell.column + 0.5) * da, r + view.ringThickness / 2));
            return {p.x, p.y};
        }
        // HitOutline leaves its result in the view's outlinePoints, overwriting what was there.
        // The mean of the first sideCount corners lies inside a convex cell, whatever its number
        // of sides.
        HitOutline(view, cell.column, cell.row, cell.lattice, dc);
        double x = 0, y = 0;
        for (int v = 0; v < l.sideCount; ++v) {
            x += view.outlinePoints[v].x;
            y += view.outlinePoints[v].y;
        }
        // Floor and not a plain cast, because a cell scrolled out at the top or left has negative
        // coordinates: -0.5 must become -1, where a cast would give 0.
        return {static_cast<int>(std::floor(x / l.sideCount)),
                static_cast<int>(std::floor(y / l.sideCount))};
    }
    // The back buffer's pixel under a viewport pixel.
    QColor Shown(QPoint at) {
        // The back buffer is indexed from the page's origin and not the window's, so the scroll
        // position is added: with a scroll of 100, viewport row 40 is buffer row 140.
        const Point scroll = Maze().ScrollPosition();
        return Maze().BackBuffer().pixelColor(at.x() + scroll.x, at.y() + scroll.y);
    }

    void Press(Qt::MouseButton b, QPoint at) { QTest::mousePress(viewport(), b, {}, at); }
    void Release(Qt::MouseButton b, QPoint at) { QTest::mouseRelease(viewport(), b, {}, at); }
    void Move(QPoint at) { QTest::mouseMove(viewport(), at); }

    PaintCounter counter;
};

// Follows one drag cell by cell and checks model, paint count and back buffer after each event,
// then undoes it with the right button while the Blacken tool is still chosen.
TEST_F(ToolInputTest, LeftDragBlackensFiveCellsAtOnceAndRightDragResetsThem) {
    Show(CellStyle::Box);
    window->SelectTool(EditTool::Blacken);
    const std::vector<CellRef> five{{2, 3, 0}, {3, 3, 0}, {4, 3, 0}, {5, 3, 0}, {6, 3, 0}};
    EXPECT_FALSE(session->IsModified());

    for (size_t i = 0; i < five.size(); ++i) {
        // Taken before the event, so the later comparison needs at least one paint caused by this
        // cell and not by an earlier one.
        const int paints = counter.paints;
        if (i == 0)
            Press(Qt::LeftButton, Centre(five[i]));
        else
            Move(Centre(five[i]));
        EXPECT_EQ(Cell(five[i]).state, CellState::Blackened) << i;
        EXPECT_GT(counter.paints, paints) << "cell " << i << " not on the screen at once";
        EXPECT_EQ(Shown(Centre(five[i])), QColor(Qt::black)) << i;
        EXPECT_TRUE(session->IsModified());
    }
    Release(Qt::LeftButton, Centre(five[4]));
    EXPECT_EQ(Maze().View().dragState, DragState::None);
    Move(Centre({7, 3, 0}));  // no drag any more
    EXPECT_EQ(Cell({7, 3, 0}).state, 0);

    Press(Qt::RightButton, Centre(five[4]));
    // The press has already reset cell 4 of the list, so the moves go back over 3, 2, 1 and 0 and
    // all five are covered.
    for (int i = 3; i >= 0; --i) Move(Centre(five[i]));
    Release(Qt::RightButton, Centre(five[0]));
    for (const CellRef& c : five) {
        EXPECT_EQ(Cell(c).state, 0);
        EXPECT_EQ(Shown(Centre(c)), QColor(Qt::white));
    }
}

TEST_F(ToolInputTest, MarksWithEitherButton) {
    Show(CellStyle::Box);
    window->SelectTool(EditTool::Start);
    QTest::mouseClick(viewport(), Qt::RightButton, {}, Centre({1, 1, 0}));
    // 0x50 is the START bit 0x10 together with 0x40, the hidden bit that the right button adds.
    EXPECT_EQ(Cell({1, 1, 0}).state, 0x50);
    EXPECT_EQ(Doc().markFlags, MarkFlag::StartUsed);
    EXPECT_EQ(Shown(Centre({1, 1, 0})), QColor(192, 255, 192));  // light green, window only

    // The cell is blackened directly in the model. The exact comparison after the click shows that
    // the mark replaces the old state and is not merely added to it.
    Cell({2, 2, 0}).state = CellState::Blackened;
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, Centre({2, 2, 0}));
    EXPECT_EQ(Cell({2, 2, 0}).state, CellState::Start);

    // STOP with the right button beside the page sets its flag and no cell.
    window->SelectTool(EditTool::Stop);
    // Every cell is copied before the click, so a STOP mark that landed on any cell of lattice 0
    // would show up in the comparison.
    const auto before = Cells(Doc());
    const int right = viewport()->width() - 2;
    QTest::mouseClick(viewport(), Qt::RightButton, {}, QPoint(right, 5));
    EXPECT_EQ(Doc().markFlags, MarkFlag::StartUsed | MarkFlag::StopUsed);
    EXPECT_EQ(Cells(Doc()), before);
}

TEST_F(ToolInputTest, WhitenRedrawsTheNeighboursButNotAnErasedOne) {
    Show(CellStyle::Box);
    window->SelectTool(EditTool::Whiten);
    // Cell (4, 4)'s fill covers its top and left edge pixels; the neighbours across them are
    // the cell above, erased, and the cell to the left, redrawn with its wall.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, Centre({4, 3, 0}));
    ASSERT_EQ(Cell({4, 3, 0}).state, CellState::Erased);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, Centre({4, 4, 0}));
    ASSERT_EQ(Cell({4, 4, 0}).state, CellState::Erased);

    // The two clicks above have a fixed order: the upper cell must already be erased when the
    // lower one is whitened, or it would be redrawn with its wall. The outline is then measured
    // again to find the edge pixels of cell (4, 4).
    MeasuringDC dc(Maze().ScreenPixelsPerInch());
    Maze().View().OnPrepareDC(dc);
    HitOutline(Maze().View(), 4, 4, 0, dc);
    const Point topLeft = Maze().View().outlinePoints[0];
    const Point bottomRight = Maze().View().outlinePoints[2];
    // The middle of an edge is used because walls of other cells meet at the corners and could
    // colour the pixel there.
    const int midX = (topLeft.x + bottomRight.x) / 2, midY = (topLeft.y + bottomRight.y) / 2;
    EXPECT_EQ(Shown({topLeft.x, midY}), QColor(Qt::black));  // the left neighbour's wall
    EXPECT_EQ(Shown({midX, topLeft.y}), QColor(Qt::white));  // nothing redrawn above
}

// A drag ends when its button is released, over the view or outside it, and a drag whose
// release never came (another window took it) ends with the first move without a button.
TEST_F(ToolInputTest, ADragEndsWhereverItsButtonIsReleased) {
    Show(CellStyle::Box);
    window->SelectTool(EditTool::Blacken);
    Press(Qt::LeftButton, Centre({1, 1, 0}));
    Move(QPoint(-20, 30));
    Release(Qt::LeftButton, QPoint(-20, 30));
    EXPECT_EQ(Maze().View().dragState, DragState::None);
    Move(Centre({2, 1, 0}));
    EXPECT_EQ(Cell({1, 1, 0}).state, CellState::Blackened);
    EXPECT_EQ(Cell({2, 1, 0}).state, 0) << "no painting after the release";

    Press(Qt::LeftButton, Centre({1, 3, 0}));
    ASSERT_EQ(Maze().View().dragState, DragState::Left);
    QMouseEvent lostRelease(QEvent::MouseMove, QPointF(Centre({2, 3, 0})),
                            QPointF(viewport()->mapToGlobal(Centre({2, 3, 0}))), Qt::NoButton,
                            Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport(), &lostRelease);
    EXPECT_EQ(Maze().View().dragState, DragState::None);
    EXPECT_EQ(Cell({2, 3, 0}).state, 0);
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, Centre({2, 3, 0}));  // QTest's own state
}

// Every style: a sample of cells clicked at their centre, before and after scrolling, blackens
// exactly the cell clicked.
TEST_F(ToolInputTest, EveryStyleHitsTheClickedCellAlsoAfterScrolling) {
    // All the styles go through one window, so each round lays out a new document and chooses the
    // tool again.
    const int styles[] = {CellStyle::Box,        CellStyle::Hex,          CellStyle::OctagonBox,
                          CellStyle::Triangular, CellStyle::TrapezoidBox, CellStyle::QuadTriangle,
                          CellStyle::Circular};
    for (const int style : styles) {
        SCOPED_TRACE(style);
        Show(style, 12, 12);
        window->SelectTool(EditTool::Blacken);
        MazeDocument& doc = Doc();
        Maze().View().LayoutRings();
        emit session->changed();  // a new document leaves the scroll range empty until then
        QScrollBar* vertical = Maze().verticalScrollBar();
        // A scroll bar clamps values above its maximum, so a shorter page could not be scrolled to
        // 100 and the second pass would test the wrong position.
        ASSERT_GT(vertical->maximum(), 100);  // the page is taller than the window
        for (const int scroll : {0, 100}) {
            vertical->setValue(scroll);
            ASSERT_EQ(Maze().ScrollPosition().y, scroll);
            std::vector<CellRef> sample;
            for (int r = 0; r < doc.rows; r += 3) {
                // In the ring style the number of columns changes from row to row, so it is read
                // from the ring table.
                const int columns = doc.ringTable ? (*doc.ringTable)[r] : doc.columns;
                // Odd rows start at column 1, which varies the columns tried. With 12 columns the
                // step is 3: row 0 gives 0, 3, 6, 9 and row 3 gives 1, 4, 7, 10. A ring of 30
                // cells has a step of 6.
                for (int c = r % 2; c < columns; c += std::max(3, columns / 5))
                    for (int k = 0; k < doc.latticeCount; ++k) sample.push_back({c, r, k});
            }
            for (const CellRef& cell : sample) {
                const QPoint at = Centre(cell);
                // The window shows just a part of the page, and a sample cell whose middle is
                // outside the viewport cannot be clicked.
                if (!viewport()->rect().contains(at)) continue;
                // Clears the bit in all lattices, so that the count below holds this click's work
                // alone. The other state bits are kept.
                for (int k = 0; k < doc.latticeCount; ++k)
                    for (MazeCell& m : doc.lattices[k]->cells) m.state &= ~CellState::Blackened;
                QTest::mouseClick(viewport(), Qt::LeftButton, {}, at);
                int blackened = 0;
                for (int k = 0; k < doc.latticeCount; ++k)
                    for (const MazeCell& m : doc.lattices[k]->cells)
                        blackened += (m.state & CellState::Blackened) != 0;
                // Two checks are needed: this one finds a click that missed its cell, and the
                // count finds one that blackened another cell as well.
                ASSERT_EQ(Cell(cell).state & CellState::Blackened, CellState::Blackened)
                    << cell.column << "," << cell.row << "," << cell.lattice << " scroll "
                    << scroll;
                ASSERT_EQ(blackened, 1);
            }
        }
        // The next style uses the same window and starts again from the top.
        vertical->setValue(0);
    }
}

TEST_F(ToolInputTest, GrowFromSelectorGrowsInTheClickedLattice) {
    for (const int style : {CellStyle::Triangular, CellStyle::OctagonBox}) {
        SCOPED_TRACE(style);
        Show(style, 8, 8);
        const CellRef clicked{3, 2, 1};
        const QString path = Path("before.qlt");
        ASSERT_TRUE(session->SaveTo(path).ok());
        auto grownFrom = [&](const CellRef& start) {
            auto reference = Doc().MakeFresh();
            EXPECT_TRUE(LoadDocument(*reference, path.toStdString()).ok());
            reference->SetViews(nullptr);
            reference->growColumn = start.column;
            reference->growRow = start.row;
            reference->currentLattice = start.lattice;
            reference->CreateMaze();
            return reference;
        };
        auto same = [&](const MazeDocument& other) {
            for (int k = 0; k < Doc().latticeCount; ++k)
                for (size_t i = 0; i < Doc().lattices[k]->cells.size(); ++i) {
                    const MazeCell& a = Doc().lattices[k]->cells[i];
                    const MazeCell& b = other.lattices[k]->cells[i];
                    if (a.state != b.state || a.passages != b.passages) return false;
                }
            return true;
        };
        window->SelectTool(EditTool::GrowFromSelector);
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, Centre(clicked));
        EXPECT_EQ(Doc().mazeMade, 1);
        EXPECT_TRUE(session->IsModified()) << "a grown maze is a change";
        EXPECT_EQ(session->UndoText(), "Undo Grow From Selector");
        EXPECT_TRUE(same(*grownFrom(clicked)));
        EXPECT_FALSE(same(*grownFrom({clicked.column, clicked.row, 0})));
    }
}

TEST_F(ToolInputTest, GrowFromSelectorSaysWhyNothingGrew) {
    // Nothing grows from a blackened cell or from one already in the maze; the page still
    // turns into a made maze, so the status bar says why.
    auto click = [&](const CellRef& cell) {
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, Centre(cell));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !session->IsBusy(); }, 10000));
        // Apart from the next click, so that the two are not a double click.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        return window->statusBar()->currentMessage();
    };
    Show(CellStyle::Box, 8, 8);
    Cell({2, 2, 0}).state = CellState::Blackened;
    window->SelectTool(EditTool::GrowFromSelector);
    EXPECT_TRUE(click({2, 2, 0}).contains("blackened cell"));

    ASSERT_TRUE(session->Undo());
    window->statusBar()->clearMessage();
    EXPECT_FALSE(click({3, 2, 0}).contains("Grow From Selector:"));
    EXPECT_NE(Cell({3, 2, 0}).passages, 0) << "a white cell grows the maze";
    EXPECT_TRUE(click({2, 3, 0}).contains("already in the maze"));
}

TEST_F(ToolInputTest, KeysAndButtonsChooseTheToolAndTheStatusBarShowsItsPrompt) {
    Show(CellStyle::Box);
    struct Key {
        Qt::Key key;
        EditTool tool;
    };
    for (const Key& k :
         {Key{Qt::Key_R, EditTool::ResetCell}, Key{Qt::Key_B, EditTool::Blacken},
          Key{Qt::Key_E, EditTool::Whiten}, Key{Qt::Key_S, EditTool::GrowFromSelector}}) {
        QTest::keyClick(&Maze(), k.key, Qt::AltModifier);
        EXPECT_EQ(Maze().tool, k.tool) << k.key;
        // The values of EditTool are also the command ids, so the tool can be cast to find its
        // action; the button loop below uses the same equality the other way round.
        EXPECT_TRUE(window->Action(static_cast<int>(k.tool))->isChecked());
    }

    struct Button {
        int id;
        const char* prompt;
    };
    const Button buttons[] = {
        {C::ResetCell, "Reset cells to normal"},
        {C::Blacken, "Blacken a section"},
        {C::Whiten, "Whiten a Space"},
        {C::Start, "Set are START location  (Left Visable, Right Hidden)"},
        {C::Stop, "Set a STOP Location  (Left Visable, Right Hidden)"},
        {C::GrowFromSelector, "Grow Maze from \"HERE\""},
    };
    QToolBar& bar = window->EditToolBar();
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.prompt);
        auto* button = qobject_cast<QToolButton*>(bar.widgetForAction(window->Action(b.id)));
        ASSERT_NE(button, nullptr);
        QTest::mouseMove(button);
        // The hover event is sent by hand, so the prompt does not depend on how the platform turns
        // a mouse move into hovering. The old position (-1, -1) lies outside the button, which
        // makes this an entry. The message is read before the click.
        QHoverEvent hover(QEvent::HoverEnter, QPointF(5, 5), QPointF(5, 5), QPointF(-1, -1));
        QApplication::sendEvent(button, &hover);
        EXPECT_EQ(window->statusBar()->currentMessage(), QString::fromUtf8(b.prompt));
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(static_cast<int>(Maze().tool), b.id);
    }
}

}  // namespace
}  // namespace tarnwick::test
