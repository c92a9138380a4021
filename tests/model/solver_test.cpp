// Solving by dead-end filling, and Clear Maze.
#include <gtest/gtest.h>

#include <map>

#include "model_test_support.h"

namespace tarnwick {
namespace {

using test::At;
using test::DocFixture;
using test::Layout;
using test::RecordingViews;

// Opens the passage across a side on both of its cells.
void Join(MazeDocument& doc, int c, int r, int k, int side) {
    const auto across = doc.CellAcross(c, r, k, side);
    // ASSERT_TRUE returns from this helper only: a border side records a failure and opens
    // nothing, while the calling test runs on.
    ASSERT_TRUE(across.inside);
    // Side s is kept in bit s - 1, so side 2 is the value 2, side 3 is 4 and side 4 is 8. The |=
    // keeps the passages that earlier calls opened.
    doc.lattices[k]->CellAt(c, r).passages |= uint16_t(1u << (side - 1));
    // The neighbour knows the same passage under its own side number, toSide: opening side 2 of
    // (0,0) also sets side 4, the value 8, in (1,0).
    doc.lattices[across.cell.lattice]->CellAt(across.cell.column, across.cell.row).passages |=
        uint16_t(1u << (across.toSide - 1));
}

// Gives the raw bits, so a test can tell which sides stayed open and not merely how many.
uint16_t Passages(const MazeDocument& doc, int c, int r, int k = 0) {
    return doc.lattices[k]->CellAt(c, r).passages;
}

// Except where CreateMaze is called, the tests set the passages by hand, so the expected bits can
// be worked out on paper.
class BoxSolve : public testing::Test {
  protected:
    // Puts the document into the made-maze state by hand, since no CreateMaze has run; ClearMaze
    // leaves the reverse, mazeMade 0 and templateMode 1. The reference is to the fixture's own
    // document and ends with the test.
    MazeDocument& Box(int columns, int rows) {
        Layout(*f.doc, CellStyle::Box, columns, rows);
        f.doc->mazeMade = 1;
        f.doc->templateMode = 0;
        return *f.doc;
    }
    DocFixture f;
};

// In the corridor (0,0)-(1,0)-(2,0) the ends have one open side each but carry marks, and the
// middle has two open sides. None of them is a dead end, so the filling finds nowhere to begin.
TEST_F(BoxSolve, MarkedEndsAndJunctionsStay) {
    MazeDocument& doc = Box(3, 1);
    doc.SetCellState(0, 0, 0, CellState::Start);
    doc.SetCellState(2, 0, 0, CellState::Stop);
    Join(doc, 0, 0, 0, 2);
    Join(doc, 1, 0, 0, 2);
    const auto before = test::Snapshot(doc);
    doc.SolveMaze();
    EXPECT_TRUE(test::SameCells(before, test::Snapshot(doc)));
    EXPECT_EQ(doc.mazeMade, 1) << "a solved maze is still a maze";
}

// The path runs around three sides of the square. START and STOP are neighbours, yet the wall
// between them must stay: solving closes passages and opens none.
TEST_F(BoxSolve, PathAlreadyTheSolution) {
    MazeDocument& doc = Box(2, 2);
    doc.SetCellState(0, 0, 0, CellState::Start);
    doc.SetCellState(1, 0, 0, CellState::Stop);
    Join(doc, 0, 0, 0, 3);  // (0,0)-(0,1)
    Join(doc, 0, 1, 0, 2);  // (0,1)-(1,1)
    Join(doc, 1, 1, 0, 1);  // (1,1)-(1,0)
    const auto before = test::Snapshot(doc);
    doc.SolveMaze();
    EXPECT_TRUE(test::SameCells(before, test::Snapshot(doc)));
}

// Each marked cell has a one-cell dead end below it. Closing a passage clears its bit in both
// cells: (0,0) goes from 2 + 4 = 6 to 2, and (1,0) from 8 + 4 = 12 to 8.
TEST_F(BoxSolve, DeadEndsCloseBackToThePath) {
    MazeDocument& doc = Box(2, 2);
    doc.SetCellState(0, 0, 0, CellState::Start);
    doc.SetCellState(1, 0, 0, CellState::Stop);
    Join(doc, 0, 0, 0, 2);  // (0,0)-(1,0)
    Join(doc, 0, 0, 0, 3);  // (0,0)-(0,1)
    Join(doc, 1, 0, 0, 3);  // (1,0)-(1,1)
    doc.SolveMaze();
    EXPECT_EQ(Passages(doc, 0, 1), 0);
    EXPECT_EQ(Passages(doc, 1, 1), 0);
    EXPECT_EQ(Passages(doc, 0, 0), 2);
    EXPECT_EQ(Passages(doc, 1, 0), 8);
    EXPECT_EQ(doc.lattices[0]->CellAt(0, 0).state, CellState::Start);
    EXPECT_EQ(doc.lattices[0]->CellAt(1, 0).state, CellState::Stop);
}

TEST_F(BoxSolve, OnlyStopClosesEverythingEndingAtStop) {
    MazeDocument& doc = Box(3, 1);
    doc.SetCellState(2, 0, 0, CellState::Stop);
    Join(doc, 0, 0, 0, 2);
    Join(doc, 1, 0, 0, 2);
    RecordingViews views;
    doc.SetViews(&views);
    doc.animate = 1;
    doc.SolveMaze();
    for (int c = 0; c < 3; ++c) EXPECT_EQ(Passages(doc, c, 0), 0) << c;
    // The walk from (0, 0) closes (0,0)-(1,0), then (1,0)-(2,0) at STOP: one draw and
    // one 7 ms pause per closed passage.
    std::vector<std::pair<std::string, int>> seq;
    // Other recorded calls are left out, so the comparison fixes the order and number of draws and
    // pauses and nothing else.
    for (const auto& c : views.calls)
        if (c.what == "draw" || c.what == "pause") seq.emplace_back(c.what, c.a);
    const std::vector<std::pair<std::string, int>> want{
        {"draw", 0}, {"pause", 7}, {"draw", 1}, {"pause", 7}};
    EXPECT_EQ(seq, want);
    EXPECT_GT(doc.RedrawCount(), 0u);
}

// In the first solve (0,0) is the only marked cell with an open side, so its corridor closes. In
// the second (0,0) and (1,0) are both marked with one open side, and the passage between them
// stays.
TEST_F(BoxSolve, MarksDecideWhatIsAnEnd) {
    MazeDocument& doc = Box(4, 1);
    doc.SetCellState(0, 0, 0, CellState::Start | CellState::Hidden);
    doc.SetCellState(3, 0, 0, CellState::Start);  // marked, no open side: counts 0
    Join(doc, 0, 0, 0, 2);
    doc.SolveMaze();
    EXPECT_EQ(Passages(doc, 0, 0), 0) << "with no second mark the corridor goes";
    EXPECT_EQ(Passages(doc, 1, 0), 0);

    Join(doc, 0, 0, 0, 2);
    doc.SetCellState(1, 0, 0, CellState::Stop);
    doc.SolveMaze();
    EXPECT_EQ(Passages(doc, 0, 0), 2) << "a marked cell with one open side stays";
    EXPECT_EQ(Passages(doc, 1, 0), 8);
}

// A tree that still has a passage has a leaf, so without marks the filling goes on until nothing
// is open. The states are wiped after CreateMaze because it sets marks itself.
TEST_F(BoxSolve, NoMarksClosesEveryPassage) {
    MazeDocument& doc = Box(6, 6);
    doc.CreateMaze();
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c) doc.SetCellState(c, r, 0, 0);
    doc.SolveMaze();
    for (const MazeCell& m : doc.lattices[0]->cells) EXPECT_EQ(m.passages, 0);
}

// Damaged passage bits (a border side, a side the cell does not have, one end only)
// end the walk there instead of stepping off the lattice.
TEST_F(BoxSolve, DamagedPassagesEndTheWalk) {
    MazeDocument& doc = Box(3, 2);
    doc.lattices[0]->CellAt(0, 0).passages = 1;       // side 1: outside the lattice
    doc.lattices[0]->CellAt(2, 1).passages = 0x8000;  // side 16: no such side
    doc.lattices[0]->CellAt(1, 1).passages = 2;       // to (2, 1), which has no side back
    // With every bit set the cell has many open sides, so it is no dead end. The check below asks
    // only that something stays open, not which bits.
    doc.lattices[0]->CellAt(1, 0).passages = 0xFFFF;
    doc.SolveMaze();
    EXPECT_EQ(Passages(doc, 0, 0), 0);
    EXPECT_EQ(Passages(doc, 2, 1), 0);
    EXPECT_EQ(Passages(doc, 1, 1), 0);
    EXPECT_NE(Passages(doc, 1, 0), 0) << "many open sides: a junction";
}

// After solving, a grown maze keeps exactly the one path between START and STOP.
TEST(Solve, GrownMazeKeepsTheSinglePath) {
    for (const StyleInfo& style : AllStyles()) {
        for (int seed : {3, 99}) {
            DocFixture f;
            MazeDocument& doc = *f.doc;
            if (style.kind == ShapeKind::Ring)
                test::LayoutCircular(doc, {8, 8, 16, 16, 32, 32, 64});
            else
                Layout(doc, style.style, 9, 8);
            doc.seed = seed;
            doc.CreateMaze();
            // The path from START to STOP through the tree, by breadth-first search.
            const CellRef start{0, 0, 0};
            const CellRef stop{doc.columns - 1, doc.rows - 1, doc.latticeCount - 1};
            // The expected path is worked out to the last cell of the last lattice, so the test
            // first confirms that CreateMaze put STOP there.
            ASSERT_NE(At(doc, stop).state & CellState::Stop, 0);
            // Doubles as the set of visited cells. The start is entered as its own parent, so the
            // search does not come back to it.
            std::map<std::tuple<int, int, int>, CellRef> parent;
            auto key = [](const CellRef& r) { return std::tuple{r.column, r.row, r.lattice}; };
            std::vector<CellRef> todo{start};
            parent[key(start)] = start;
            // Counted by index, with cur copied, because push_back in the loop may move the
            // vector's storage.
            for (size_t i = 0; i < todo.size(); ++i) {
                const CellRef cur = todo[i];
                for (int s = 1; s <= doc.lattices[cur.lattice]->sideCount; ++s) {
                    if (!At(doc, cur).IsOpen(s)) continue;
                    const auto a = doc.CellAcross(cur.column, cur.row, cur.lattice, s);
                    if (parent.count(key(a.cell))) continue;
                    parent[key(a.cell)] = cur;
                    todo.push_back(a.cell);
                }
            }
            // Must hold before the walk back: operator[] on a missing key would insert a default
            // CellRef and the walk would follow it.
            ASSERT_TRUE(parent.count(key(stop))) << style.name;
            std::map<std::tuple<int, int, int>, int> onPath;  // cell -> open sides expected
            // Each step of the path adds one open side to both of its cells, so a path A-B-C gives
            // 1, 2, 1.
            for (CellRef cur = stop; !(cur == start); cur = parent[key(cur)]) {
                onPath[key(cur)] += 1;
                onPath[key(parent[key(cur)])] += 1;
            }
            doc.SolveMaze();
            for (int k = 0; k < doc.latticeCount; ++k) {
                const CellLattice& l = *doc.lattices[k];
                for (int r = 0; r < l.rows; ++r)
                    for (int c = 0; c < l.columns; ++c) {
                        int dummy = 0;
                        // Counted on a temporary cell made from the passages alone, so the marks
                        // in the lattice cannot affect the result.
                        const int open = MazeCell{0, l.CellAt(c, r).passages}.CountOpenSides(dummy);
                        auto it = onPath.find({c, r, k});
                        EXPECT_EQ(open, it == onPath.end() ? 0 : it->second)
                            << style.name << " seed " << seed << " cell " << c << "," << r << ","
                            << k;
                    }
            }
        }
    }
}

TEST(Solve, CircularWithoutRingTableChangesNothing) {
    DocFixture f;
    MazeDocument& doc = *f.doc;
    test::LayoutCircular(doc, {8, 8, 16});
    doc.CreateMaze();
    // Dropped only after CreateMaze, so there is a real maze whose cells can be seen to stay as
    // they were.
    doc.ringTable.reset();
    const auto before = test::Snapshot(doc);
    doc.SolveMaze();
    EXPECT_TRUE(test::SameCells(before, test::Snapshot(doc)));
}

TEST(Clear, KeepsTheTemplateAndItsMarks) {
    DocFixture f;
    MazeDocument& doc = *f.doc;
    Layout(doc, CellStyle::Triangular, 6, 5);
    doc.SetCellState(2, 2, 0, CellState::Blackened);
    doc.SetCellState(3, 1, 1, CellState::Start | CellState::Hidden);
    doc.SetCellState(4, 4, 0, CellState::Erased);
    doc.markFlags = MarkFlag::StartUsed;
    doc.CreateMaze();
    doc.lattices[1]->CellAt(5, 4).state |= CellState::Frontier;  // a stray frontier bit
    // The position is noted after CreateMaze, because clearing must leave it where the growing
    // ended and not reset it.
    const int gc = doc.growColumn, gr = doc.growRow, gl = doc.currentLattice;
    RecordingViews views;
    doc.SetViews(&views);
    const uint64_t redraws = doc.RedrawCount();
    doc.ClearMaze();
    EXPECT_EQ(doc.mazeMade, 0);
    EXPECT_EQ(doc.templateMode, 1);
    EXPECT_GT(doc.RedrawCount(), redraws);
    EXPECT_EQ(views.Count("update"), 1);
    EXPECT_EQ(doc.lattices[0]->CellAt(2, 2).state, CellState::Blackened);
    EXPECT_EQ(doc.lattices[1]->CellAt(3, 1).state, 0x50);
    EXPECT_EQ(doc.lattices[0]->CellAt(4, 4).state, CellState::Erased);
    // The stray bit was added beside STOP, so this shows that clearing removes the frontier bit
    // alone and keeps a mark the test did not set itself.
    EXPECT_EQ(doc.lattices[1]->CellAt(5, 4).state, CellState::Stop) << "frontier bit gone";
    for (int k = 0; k < 2; ++k)
        for (const MazeCell& m : doc.lattices[k]->cells) {
            EXPECT_EQ(m.passages, 0);
            EXPECT_EQ(m.state & CellState::Frontier, 0);
        }
    EXPECT_EQ(doc.growColumn, gc);
    EXPECT_EQ(doc.growRow, gr);
    EXPECT_EQ(doc.currentLattice, gl);
    EXPECT_EQ(doc.markFlags, MarkFlag::StartUsed);
}

}  // namespace
}  // namespace tarnwick
