// The edit tools through the view's mouse handling: the effect of every tool with either
// button, clicked and dragged; drags that leave the window; the marks' used flags; whitening
// and its neighbours; Grow From Selector in styles with several lattices.
#include "view/edit_tools.h"

#include <set>
#include <gtest/gtest.h>

#include <optional>

#include "edit_test_support.h"

namespace tarnwick::test {
namespace {

constexpr int kUntouched = 0x08;  // a state word no tool writes

std::vector<Point> BoxOutline(int column, int row) {
    const int x = column * 500, y = row * -500;
    return {{x, y}, {x + 500, y}, {x + 500, y - 500}, {x, y - 500}};
}

// The recorded primitives that painted the Box cell (column, row) with its outline.
std::vector<RecordedOp> PaintsOf(const RecordingDC& dc, int column, int row) {
    std::vector<RecordedOp> out;
    for (const RecordedOp& op : dc.Ops())
        if (op.points == BoxOutline(column, row)) out.push_back(op);
    return out;
}

// Every tool, with each button, clicked on one cell and dragged onto another: the state word
// each cell ends with (nullopt: left as it was) and whether the modified flag is asked for.
TEST(EditTools, EveryToolWithEitherButtonClickedAndDragged) {
    struct Row {
        const char* name;
        EditTool tool;
        std::optional<int> left, right, leftDrag, rightDrag;
        bool leftModifies;
    };
    const std::optional<int> none;
    const Row rows[] = {
        {"reset", EditTool::ResetCell, 0, 0, 0, 0, true},
        {"blacken", EditTool::Blacken, 2, 0, 2, 0, true},
        {"whiten", EditTool::Whiten, 4, 0, 4, 0, true},
        {"start", EditTool::Start, 0x10, 0x50, none, 0, true},
        {"stop", EditTool::Stop, 0x20, 0x60, none, 0, true},
        {"grow", EditTool::GrowFromSelector, none, 0, none, 0, false},
        {"none", EditTool::None, none, 0, none, 0, false},
    };
    struct Style {
        const char* name;
        int style;
        CellRef a, b;
    };
    const Style styles[] = {
        {"box", CellStyle::Box, {3, 4, 0}, {4, 4, 0}},
        {"hex", CellStyle::Hex, {2, 3, 1}, {2, 3, 3}},
        {"circular", CellStyle::Circular, {1, 4, 0}, {2, 4, 0}},
    };
    for (const Style& s : styles) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(s.name) + " " + row.name);
            for (const bool leftButton : {true, false}) {
                EditView e(s.style == CellStyle::Circular
                               ? ViewDoc::Circular(12, 0.1, 7999, 10499)
                               : std::make_unique<ViewDoc>(s.style, 8, 8));
                e.view.LayoutRings();
                for (int k = 0; k < e.Doc().latticeCount; ++k)
                    for (MazeCell& cell : e.Doc().lattices[k]->cells) cell.state = kUntouched;
                e.tool = row.tool;

                const bool clicked =
                    leftButton ? OnLeftButtonDown(e.view, e.client, e.Centre(s.a), e.tool)
                               : OnRightButtonDown(e.view, e.client, e.Centre(s.a), e.tool);
                const std::optional<int> click = leftButton ? row.left : row.right;
                EXPECT_EQ(e.Cell(s.a.column, s.a.row, s.a.lattice).state,
                          click.value_or(kUntouched))
                    << (leftButton ? "left" : "right");
                EXPECT_EQ(clicked, leftButton ? row.leftModifies : true);
                EXPECT_EQ(e.view.dragState, leftButton ? DragState::Left : DragState::Right);

                EXPECT_TRUE(OnMouseMove(e.view, e.client, e.Centre(s.b), e.tool));
                const std::optional<int> drag = leftButton ? row.leftDrag : row.rightDrag;
                EXPECT_EQ(e.Cell(s.b.column, s.b.row, s.b.lattice).state, drag.value_or(kUntouched))
                    << (leftButton ? "left drag" : "right drag");

                const bool mark = row.tool == EditTool::Start || row.tool == EditTool::Stop;
                const int flag =
                    row.tool == EditTool::Start ? MarkFlag::StartUsed : MarkFlag::StopUsed;
                EXPECT_EQ((e.Doc().markFlags & flag) != 0, mark);
                OnButtonUp(e.view, e.client);
                EXPECT_EQ(e.view.dragState, DragState::None);
                EXPECT_EQ(e.client.Held(), 0);
            }
        }
    }
}

TEST(EditTools, LeftDragBlackensEveryCellAtOnceAndRightDragResetsThem) {
    EditView e;
    e.window.scroll = {40, 25};  // the clicks are in client pixels of the scrolled window
    e.tool = EditTool::Blacken;
    const std::vector<CellRef> five{{1, 2, 0}, {2, 2, 0}, {3, 2, 0}, {4, 2, 0}, {5, 2, 0}};
    auto centre = [&](const CellRef& c) { return e.Centre(c); };

    EXPECT_TRUE(OnLeftButtonDown(e.view, e.client, centre(five[0]), e.tool));
    for (size_t i = 0; i < five.size(); ++i) {
        if (i > 0) {
            EXPECT_TRUE(OnMouseMove(e.view, e.client, centre(five[i]), e.tool));
        }
        const CellRef& c = five[i];
        EXPECT_EQ(e.Cell(c.column, c.row).state, CellState::Blackened) << i;
        // Drawn on the window at once, black, before the pointer moves on.
        const auto paints = PaintsOf(e.client.dc, c.column, c.row);
        ASSERT_EQ(paints.size(), 1u) << i << "\n" << e.client.dc.Dump();
        EXPECT_EQ(paints[0].brush.color, kBlack);
        EXPECT_EQ(paints[0].viewportOrg, (Point{-40, -25}));
        if (i + 1 < five.size()) {
            EXPECT_EQ(e.Cell(five[i + 1].column, five[i + 1].row).state, 0) << i;
        }
    }
    // Moving inside one cell writes and draws it again.
    EXPECT_TRUE(OnMouseMove(e.view, e.client, {centre(five[4]).x + 3, centre(five[4]).y}, e.tool));
    EXPECT_EQ(PaintsOf(e.client.dc, 5, 2).size(), 2u);
    OnButtonUp(e.view, e.client);
    EXPECT_FALSE(OnMouseMove(e.view, e.client, centre({6, 2, 0}), e.tool));
    EXPECT_EQ(e.Cell(6, 2).state, 0);

    e.client.dc.Clear();
    EXPECT_TRUE(OnRightButtonDown(e.view, e.client, centre(five[4]), e.tool));
    for (int i = 3; i >= 0; --i)
        EXPECT_TRUE(OnMouseMove(e.view, e.client, centre(five[i]), e.tool));
    OnButtonUp(e.view, e.client);
    for (const CellRef& c : five) {
        EXPECT_EQ(e.Cell(c.column, c.row).state, 0);
        const auto paints = PaintsOf(e.client.dc, c.column, c.row);
        ASSERT_EQ(paints.size(), 1u);
        EXPECT_EQ(paints[0].brush.color, kWhite);
    }
    EXPECT_EQ(e.client.Held(), 0);
}

TEST(EditTools, DragLeavingTheWindowGoesOnUntilAButtonUpReachesTheView) {
    EditView e;
    e.tool = EditTool::Blacken;
    ASSERT_TRUE(OnLeftButtonDown(e.view, e.client, e.Centre({2, 2, 0}), e.tool));
    // Out of the window (and the page): nothing is hit, the drag still asks for the flag.
    EXPECT_TRUE(OnMouseMove(e.view, e.client, {-300, -200}, e.tool));
    EXPECT_TRUE(OnMouseMove(e.view, e.client, {5000, 4000}, e.tool));
    EXPECT_EQ(e.view.dragState, DragState::Left);
    // Back over the view, the tool is applied again.
    EXPECT_TRUE(OnMouseMove(e.view, e.client, e.Centre({7, 7, 0}), e.tool));
    EXPECT_EQ(e.Cell(7, 7).state, CellState::Blackened);
    // A right button-up ends a left drag too.
    OnButtonUp(e.view, e.client);
    EXPECT_FALSE(OnMouseMove(e.view, e.client, e.Centre({8, 7, 0}), e.tool));
    EXPECT_EQ(e.Cell(8, 7).state, 0);
}

TEST(EditTools, ClicksBesideTheMaze) {
    EditView e(CellStyle::Box, 4, 4);
    const Point beside = e.ClientPoint({4000, -4000});

    // The left button starts no drag on a miss.
    e.tool = EditTool::Blacken;
    EXPECT_FALSE(OnLeftButtonDown(e.view, e.client, beside, e.tool));
    EXPECT_EQ(e.view.dragState, DragState::None);
    EXPECT_FALSE(OnMouseMove(e.view, e.client, e.Centre({1, 1, 0}), e.tool));
    EXPECT_EQ(e.Cell(1, 1).state, 0);

    // START and STOP with the right button set their flag before the hit test: a miss sets it
    // too, and starts a (resetting) drag.
    for (const auto& [tool, flag] : {std::pair{EditTool::Start, MarkFlag::StartUsed},
                                     std::pair{EditTool::Stop, MarkFlag::StopUsed}}) {
        e.Doc().markFlags = 0;
        e.tool = tool;
        EXPECT_FALSE(OnRightButtonDown(e.view, e.client, beside, e.tool));
        EXPECT_EQ(e.Doc().markFlags, flag);
        EXPECT_EQ(e.view.dragState, DragState::Right);
        OnButtonUp(e.view, e.client);
    }
    // A left START beside the maze sets nothing.
    e.Doc().markFlags = 0;
    e.tool = EditTool::Start;
    EXPECT_FALSE(OnLeftButtonDown(e.view, e.client, beside, e.tool));
    EXPECT_EQ(e.Doc().markFlags, 0);
    for (const MazeCell& cell : e.Doc().lattices[0]->cells) EXPECT_EQ(cell.state, 0);
    EXPECT_EQ(e.client.Held(), 0);

    // Without a client context the right button still sets the flag and starts its drag.
    e.client.available = false;
    EXPECT_FALSE(OnRightButtonDown(e.view, e.client, e.Centre({1, 1, 0}), e.tool));
    EXPECT_EQ(e.Doc().markFlags, MarkFlag::StartUsed);
    EXPECT_EQ(e.view.dragState, DragState::Right);
    EXPECT_EQ(e.Cell(1, 1).state, 0);
}

TEST(EditTools, MarksReplaceTheWholeStateWord) {
    EditView e;
    e.Cell(3, 3).state = CellState::Blackened;
    e.tool = EditTool::Start;
    EXPECT_TRUE(OnLeftButtonDown(e.view, e.client, e.Centre({3, 3, 0}), e.tool));
    EXPECT_EQ(e.Cell(3, 3).state, CellState::Start);
    OnButtonUp(e.view, e.client);

    e.Cell(4, 3).state = CellState::Erased;
    EXPECT_TRUE(OnRightButtonDown(e.view, e.client, e.Centre({4, 3, 0}), e.tool));
    EXPECT_EQ(e.Cell(4, 3).state, 0x50);
    OnButtonUp(e.view, e.client);

    e.tool = EditTool::Stop;
    EXPECT_TRUE(OnRightButtonDown(e.view, e.client, e.Centre({3, 3, 0}), e.tool));
    EXPECT_EQ(e.Cell(3, 3).state, 0x60);
    EXPECT_EQ(e.Doc().markFlags, MarkFlag::StartUsed | MarkFlag::StopUsed);
    EXPECT_TRUE(e.view.RedrawPending());
}

TEST(EditTools, WhitenRedrawsTheNeighboursButNotAnErasedOne) {
    EditView e;
    e.Cell(4, 3).state = CellState::Erased;  // the neighbour across side 1
    e.tool = EditTool::Whiten;
    EXPECT_TRUE(OnLeftButtonDown(e.view, e.client, e.Centre({4, 4, 0}), e.tool));
    EXPECT_EQ(e.Cell(4, 4).state, CellState::Erased);

    const std::vector<RecordedOp>& ops = e.client.dc.Ops();
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops[0].kind, RecordedKind::FillRegion);  // the whitened cell first
    EXPECT_EQ(ops[0].points, BoxOutline(4, 4));
    for (const auto& [column, row] : {std::pair{5, 4}, std::pair{4, 5}, std::pair{3, 4}})
        EXPECT_EQ(PaintsOf(e.client.dc, column, row).size(), 1u) << column << "," << row;
    EXPECT_TRUE(PaintsOf(e.client.dc, 4, 3).empty()) << e.client.dc.Dump();
    EXPECT_EQ(ops.size(), 4u) << e.client.dc.Dump();

    // Dragging on whitens the next cell and redraws its neighbours again.
    e.client.dc.Clear();
    EXPECT_TRUE(OnMouseMove(e.view, e.client, e.Centre({5, 4, 0}), e.tool));
    EXPECT_EQ(e.Cell(5, 4).state, CellState::Erased);
    EXPECT_EQ(PaintsOf(e.client.dc, 6, 4).size(), 1u);
    EXPECT_TRUE(PaintsOf(e.client.dc, 4, 4).empty());  // erased now itself

    // Blackening redraws no neighbour.
    OnButtonUp(e.view, e.client);
    e.client.dc.Clear();
    e.tool = EditTool::Blacken;
    OnLeftButtonDown(e.view, e.client, e.Centre({7, 7, 0}), e.tool);
    EXPECT_EQ(e.client.dc.Ops().size(), 1u) << e.client.dc.Dump();
}

TEST(EditTools, WhitenInRingsRedrawsTheRingNeighbours) {
    EditView e(ViewDoc::Circular(12, 0.1, 7999, 10499));
    e.view.LayoutRings();
    e.tool = EditTool::Whiten;
    RecordingDC alone;
    e.view.OnPrepareDC(alone);
    e.Doc().SetCellState(3, 4, 0, CellState::Erased);
    e.view.DrawCell(&alone, 3, 4, 0, CellDrawMode::Changed);
    e.Doc().SetCellState(3, 4, 0, 0);

    EXPECT_TRUE(OnLeftButtonDown(e.view, e.client, e.Centre({3, 4, 0}), e.tool));
    EXPECT_EQ(e.Cell(3, 4).state, CellState::Erased);
    // The cell itself, then its four (or five) neighbours, each a filled closed sector.
    const size_t neighbours = e.client.dc.Ops().size() - alone.Ops().size();
    EXPECT_GE(neighbours, 4u) << e.client.dc.Dump();
    EXPECT_LE(neighbours, 5u) << e.client.dc.Dump();
}

// A document that records whether the client context is held while the growth runs.
class WatchingViews : public DocumentViews {
  public:
    explicit WatchingViews(RecordingClient& client) : client_(client) {}
    void UpdateAllViews() override {
        ++updates;
        if (client_.Held() != 0) ++updatesWhileHeld;
    }
    int updates = 0, updatesWhileHeld = 0;

  private:
    RecordingClient& client_;
};

TEST(EditTools, GrowFromSelectorGrowsFromTheClickedCellInItsLattice) {
    for (const int style : {CellStyle::Triangular, CellStyle::OctagonBox}) {
        SCOPED_TRACE(style);
        const CellRef clicked{3, 2, 1};
        // The reference: Make Maze from the same cell, set by hand.
        auto grownFrom = [&](const CellRef& start) {
            auto d = std::make_unique<ViewDoc>(style, 8, 6);
            d->doc->growColumn = start.column;
            d->doc->growRow = start.row;
            d->doc->currentLattice = start.lattice;
            d->doc->CreateMaze();
            return d;
        };
        auto reference = grownFrom(clicked);
        auto otherLattice = grownFrom({clicked.column, clicked.row, 0});

        EditView e(style, 8, 6);
        WatchingViews views(e.client);
        e.Doc().SetViews(&views);
        e.tool = EditTool::GrowFromSelector;
        EXPECT_FALSE(
            OnLeftButtonDown(e.view, e.client, e.Centre(clicked), e.tool));  // flag untouched
        EXPECT_EQ(e.Doc().mazeMade, 1);
        EXPECT_GT(views.updates, 0);
        EXPECT_EQ(views.updatesWhileHeld, 0);  // the growth runs with the context given back
        EXPECT_EQ(e.view.dragState, DragState::Left);

        bool sameAsReference = true, sameAsOther = true;
        for (int k = 0; k < e.Doc().latticeCount; ++k) {
            for (size_t i = 0; i < e.Doc().lattices[k]->cells.size(); ++i) {
                const MazeCell& c = e.Doc().lattices[k]->cells[i];
                const MazeCell& r = reference->doc->lattices[k]->cells[i];
                const MazeCell& o = otherLattice->doc->lattices[k]->cells[i];
                sameAsReference &= c.state == r.state && c.passages == r.passages;
                sameAsOther &= c.state == o.state && c.passages == o.passages;
            }
        }
        EXPECT_TRUE(sameAsReference);
        EXPECT_FALSE(sameAsOther);  // the lattice of the click matters

        // A drag with Grow From Selector does nothing more; its right button resets.
        const MazeCell before = e.Cell(5, 4, 0);
        EXPECT_TRUE(OnMouseMove(e.view, e.client, e.Centre({5, 4, 0}), e.tool));
        EXPECT_EQ(e.Cell(5, 4, 0).state, before.state);
        OnButtonUp(e.view, e.client);
        e.Cell(5, 4, 1).state = CellState::Blackened;
        EXPECT_TRUE(OnRightButtonDown(e.view, e.client, e.Centre({5, 4, 1}), e.tool));
        EXPECT_EQ(e.Cell(5, 4, 1).state, 0);
        e.Doc().SetViews(nullptr);
    }
}

TEST(EditTools, GrowFromSelectorGrowsRegionsOneAfterAnother) {
    EditView e(CellStyle::Box, 9, 3);
    // A blackened column splits the template into two regions.
    for (int r = 0; r < 3; ++r) e.Cell(4, r).state = CellState::Blackened;
    e.tool = EditTool::GrowFromSelector;
    OnLeftButtonDown(e.view, e.client, e.Centre({1, 1, 0}), e.tool);
    OnButtonUp(e.view, e.client);
    auto opened = [&](int from, int to) {
        int n = 0;
        for (int r = 0; r < 3; ++r)
            for (int c = from; c < to; ++c) n += e.Cell(c, r).passages != 0;
        return n;
    };
    EXPECT_EQ(opened(0, 4), 12);
    EXPECT_EQ(opened(5, 9), 0);
    OnLeftButtonDown(e.view, e.client, e.Centre({7, 2, 0}), e.tool);
    EXPECT_EQ(opened(5, 9), 12);
}

TEST(EditTools, EditCellWritesNothingOutsideTheLattice) {
    EditView e;
    RecordingDC dc;
    e.view.OnPrepareDC(dc);
    const uint64_t redraws = e.Doc().RedrawCount();
    EditCell(e.view, e.client, dc, {10, 0, 0}, CellState::Blackened);
    EditCell(e.view, e.client, dc, {0, 0, 1}, CellState::Blackened);
    EXPECT_TRUE(dc.Ops().empty());
    EXPECT_EQ(e.Doc().RedrawCount(), redraws);
}

}  // namespace
}  // namespace tarnwick::test

namespace tarnwick::test {
namespace {

std::set<std::pair<int, int>> Blackened(MazeDocument& doc, int lattice = 0) {
    std::set<std::pair<int, int>> out;
    const CellLattice& l = *doc.lattices[lattice];
    for (int r = 0; r < l.rows; ++r)
        for (int c = 0; c < l.columns; ++c)
            if (l.CellAt(c, r).state == CellState::Blackened) out.insert({c, r});
    return out;
}

std::set<std::pair<int, int>> Square(int c0, int r0, int c1, int r1) {
    std::set<std::pair<int, int>> out;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) out.insert({c, r});
    return out;
}

// A brush of 3 or 5 blackens the square around the cell, cut at the maze's edge; the other
// tools keep to their one cell.
TEST(AreaTools, BrushCoversTheSquareAroundTheCell) {
    struct Case {
        int brush;
        CellRef at;
        std::set<std::pair<int, int>> cells;
    };
    const Case cases[] = {
        {1, {4, 4, 0}, Square(4, 4, 4, 4)},
        {3, {4, 4, 0}, Square(3, 3, 5, 5)},
        {5, {4, 4, 0}, Square(2, 2, 6, 6)},
        {5, {0, 9, 0}, Square(0, 7, 2, 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.brush);
        EditView e;
        e.view.toolArea.brush = c.brush;
        EXPECT_TRUE(OnLeftButtonDown(e.view, e.client, e.Centre(c.at), EditTool::Blacken));
        OnButtonUp(e.view, e.client, false, EditTool::Blacken);
        EXPECT_EQ(Blackened(e.Doc()), c.cells);
    }
    EditView marks;
    marks.view.toolArea.brush = 5;
    OnLeftButtonDown(marks.view, marks.client, marks.Centre({4, 4, 0}), EditTool::Start);
    int starts = 0;
    for (const MazeCell& m : marks.Doc().lattices[0]->cells) starts += m.state == CellState::Start;
    EXPECT_EQ(starts, 1);
}

// In rectangle mode a drag writes nothing until its release, then every cell between its two
// ends; Shift makes the rectangle a square grown away from where it started; the right button
// resets a rectangle.
TEST(AreaTools, RectangleDragWritesOnRelease) {
    EditView e;
    e.view.toolArea.rectangle = true;
    const EditTool tool = EditTool::Blacken;
    OnLeftButtonDown(e.view, e.client, e.Centre({6, 2, 0}), tool);
    OnMouseMove(e.view, e.client, e.Centre({5, 3, 0}), tool);
    OnMouseMove(e.view, e.client, e.Centre({2, 4, 0}), tool);
    EXPECT_TRUE(Blackened(e.Doc()).empty());
    OnButtonUp(e.view, e.client, false, tool);
    EXPECT_EQ(Blackened(e.Doc()), Square(2, 2, 6, 4));
    EXPECT_FALSE(e.view.rectangleStart.has_value());

    EditView sq;
    sq.view.toolArea.rectangle = true;
    OnLeftButtonDown(sq.view, sq.client, sq.Centre({1, 1, 0}), tool);
    OnMouseMove(sq.view, sq.client, sq.Centre({4, 2, 0}), tool);
    OnButtonUp(sq.view, sq.client, true, tool);
    EXPECT_EQ(Blackened(sq.Doc()), Square(1, 1, 4, 4));

    OnRightButtonDown(sq.view, sq.client, sq.Centre({1, 1, 0}), tool);
    OnMouseMove(sq.view, sq.client, sq.Centre({2, 4, 0}), tool);
    OnButtonUp(sq.view, sq.client, false, tool);
    std::set<std::pair<int, int>> left = Square(1, 1, 4, 4);
    for (const auto& cell : Square(1, 1, 2, 4)) left.erase(cell);
    EXPECT_EQ(Blackened(sq.Doc()), left);
}

// Every lattice of a style takes the brush and the rectangle, and a ring brush stays on the
// rings under the cell.
TEST(AreaTools, AllLatticesAndRings) {
    EditView octagon(CellStyle::OctagonBox, 8, 8);
    const std::vector<CellRef> cells = RectangleCells(octagon.Doc(), {1, 1, 0}, {2, 3, 0}, false);
    std::set<int> lattices;
    for (const CellRef& c : cells) lattices.insert(c.lattice);
    EXPECT_EQ(lattices.size(), static_cast<size_t>(octagon.Doc().latticeCount));

    auto rings = ViewDoc::Circular(8, 0.2, 6000, 6000);
    MazeView view(*rings->doc);
    view.LayoutRings();
    const auto& table = *rings->doc->ringTable;
    const int middle = static_cast<int>(table.size()) / 2;
    const std::vector<CellRef> brush = BrushCells(*rings->doc, {0, middle, 0}, 3);
    EXPECT_EQ(brush.size(), 9u);
    for (const CellRef& c : brush) {
        EXPECT_LE(std::abs(c.row - middle), 1);
        EXPECT_LT(c.column, table[c.row]);
    }
}

}  // namespace
}  // namespace tarnwick::test
