// Maze growth: the exact draws of a small example, determinism, regions cut off by
// blackened cells, the spanning tree on every style and the animation calls.
#include <gtest/gtest.h>

#include <random>

#include "model/document_file.h"
#include "model/maze_random.h"
#include "model_test_support.h"

namespace tarnwick {
namespace {

using test::DocFixture;
using test::Layout;
using test::RecordingViews;

// Lattice 0 is the default, enough for the Box and Circular checks; a style with several lattices
// needs k. The result refers to the document's own cell, not a copy.
const MazeCell& Cell(const MazeDocument& doc, int c, int r, int k = 0) {
    return doc.lattices[k]->CellAt(c, r);
}

// Lays out a style; rings get a hand-built table with doubling rings.
void LayoutStyle(MazeDocument& doc, int style, int columns, int rows) {
    // Rings ignore `columns` and `rows`: the table alone sets their size, so Circular is tested on
    // the same five rings whatever counts a caller passes.
    if (style == CellStyle::Circular)
        test::LayoutCircular(doc, {8, 8, 16, 16, 32});
    else
        Layout(doc, style, columns, rows);
}

// Blackens about one cell in `oneIn` of every lattice, the same cells for a seed.
void Speckle(MazeDocument& doc, unsigned seed, int oneIn) {
    // A generator of its own keeps this from using up draws of MazeRandom, and the standard fixes
    // mt19937's output, so a seed blackens the same cells on each platform. `oneIn` must not be 0,
    // since it is a divisor.
    std::mt19937 gen(seed);
    for (int k = 0; k < doc.latticeCount; ++k) {
        CellLattice& l = *doc.lattices[k];
        // The draw comes before the state test on purpose: each cell uses one number, even one
        // that is skipped. With the operands swapped, a cell already in use would shift the
        // pattern of those after it. The state test keeps the erased tail of short rings from
        // turning into blackened cells.
        for (int r = 0; r < l.rows; ++r)
            for (int c = 0; c < l.columns; ++c)
                if (gen() % oneIn == 0 && l.CellAt(c, r).state == 0)
                    doc.SetCellState(c, r, k, CellState::Blackened);
    }
}

TEST(Growth, SeedOneBoxTwoByOne) {
    DocFixture f;
    MazeDocument& doc = *f.doc;
    Layout(doc, CellStyle::Box, 2, 1);
    doc.seed = 1;
    const uint64_t redraws = doc.RedrawCount();
    doc.CreateMaze();
    EXPECT_EQ(Cell(doc, 1, 0).passages, 8) << "side 4 open";
    EXPECT_EQ(Cell(doc, 0, 0).passages, 2) << "side 2 open";
    EXPECT_EQ(Cell(doc, 0, 0).state, CellState::Start);
    EXPECT_EQ(Cell(doc, 1, 0).state, CellState::Stop);
    EXPECT_EQ(doc.mazeMade, 1);
    EXPECT_EQ(doc.templateMode, 0);
    EXPECT_GT(doc.RedrawCount(), redraws);
    EXPECT_TRUE(doc.frontier.Empty());
    // The growth ended on the cell its first step entered, (0, 0).
    EXPECT_EQ(doc.growColumn, 0);
    EXPECT_EQ(doc.growRow, 0);
    EXPECT_EQ(doc.currentLattice, 0);
    EXPECT_EQ(doc.entrySide, 0);
    // Exactly three draws (41, 18467, 6334): the next one is the fourth of the sequence.
    EXPECT_EQ(doc.random.Draw(), 26500);
}

TEST(Growth, GeneratorSequence) {
    MazeRandom random;
    random.Seed(1);
    for (int want : {41, 18467, 6334, 26500, 19169, 15724}) EXPECT_EQ(random.Draw(), want);
    random.Seed(0xFFFFFFFFu);
    const uint32_t next = 0xFFFFFFFFu * 214013u + 2531011u;
    EXPECT_EQ(random.Draw(), int((next >> 16) & 0x7FFF));
}

TEST(Growth, SameTemplateAndSeedGiveTheSameMaze) {
    for (const StyleInfo& style : AllStyles()) {
        for (int seed : {1, 12345, -7}) {
            std::vector<MazeCell> first;
            for (int run = 0; run < 2; ++run) {
                DocFixture f(run * 1000);  // construction seeds the generator differently
                MazeDocument& doc = *f.doc;
                LayoutStyle(doc, style.style, 9, 7);
                Speckle(doc, 3, 9);
                doc.seed = seed;
                doc.random.Seed(99 + run);
                doc.CreateMaze();
                if (run == 0)
                    first = test::Snapshot(doc);
                else
                    EXPECT_TRUE(test::SameCells(first, test::Snapshot(doc)))
                        << style.name << " seed " << seed;
            }
        }
    }
}

// Make Maze grows a spanning tree of the start's region, in every style.
TEST(Growth, EveryReachableCellJoinsOneTree) {
    for (const StyleInfo& style : AllStyles()) {
        for (unsigned seed = 1; seed <= 6; ++seed) {
            DocFixture f;
            MazeDocument& doc = *f.doc;
            LayoutStyle(doc, style.style, 12, 9);
            // Even seeds get blackened cells, which may cut the template into regions; there only
            // the tree check applies, as cells beyond the start's region stay closed. Odd seeds
            // keep the template whole and allow the full count below.
            if (seed % 2 == 0) Speckle(doc, seed, 12);
            doc.seed = static_cast<int>(seed * 7919);
            doc.CreateMaze();
            test::ExpectSpanningTree(doc,
                                     std::string(style.name) + " seed " + std::to_string(seed));
            if (seed % 2 == 1) {
                // Nothing blackened: every cell the lattices hold (rings: within their
                // counts) is in the maze.
                int64_t open = 0, possible = 0;
                for (int k = 0; k < doc.latticeCount; ++k)
                    for (const MazeCell& c : doc.lattices[k]->cells) {
                        // A cell of a tree with two or more cells has at least one open side, so
                        // non-zero `passages` means membership here. Blocked cells are left out of
                        // `possible`, which keeps the unused ends of short rings from counting as
                        // missed.
                        open += c.passages != 0;
                        possible += !test::Blocked(c);
                    }
                EXPECT_EQ(open, possible) << style.name;
            }
        }
    }
}

TEST(Growth, RingMazeStaysWithinRingCounts) {
    DocFixture f;
    MazeDocument& doc = *f.doc;
    test::LayoutCircular(doc, test::DoublingRings(3000));
    doc.seed = 5;
    doc.CreateMaze();
    test::ExpectSpanningTree(doc, "rings");
    const auto& rings = *doc.ringTable;
    for (int r = 0; r < doc.rows; ++r)
        for (int c = 0; c < doc.columns; ++c) {
            const MazeCell& cell = Cell(doc, c, r);
            // The lattice is a rectangle, but ring r uses only its first rings[r] columns. The
            // rest are erased and must stay closed, or the maze would run through cells that do
            // not exist on the ring.
            if (c >= rings[r]) {
                EXPECT_EQ(cell.passages, 0);
                // Only the low four bits are compared, so a mark held in a higher bit, such as
                // Stop at 0x20, cannot upset the test.
                EXPECT_EQ(cell.state & 0x0F, CellState::Erased);
            } else {
                EXPECT_NE(cell.passages, 0);
            }
        }
    EXPECT_NE(Cell(doc, 0, 0).state & CellState::Start, 0);
    EXPECT_NE(Cell(doc, doc.columns - 1, doc.rows - 1).state & CellState::Stop, 0);
}

// Plain Layout is used here instead of LayoutCircular, so no ring table is set up. CreateMaze must
// still finish and set `mazeMade`, and the solve and clear calls at the end only have to return.
TEST(Growth, CircularWithoutRingTableGrowsNothing) {
    DocFixture f;
    MazeDocument& doc = *f.doc;
    Layout(doc, CellStyle::Circular, 8, 3);
    doc.CreateMaze();
    EXPECT_EQ(doc.mazeMade, 1);
    for (const MazeCell& c : doc.lattices[0]->cells) EXPECT_EQ(c.passages, 0);
    doc.SolveMaze();
    doc.ClearMaze();
}

// A blackened row divides the template: Make Maze fills the start's part, Grow From
// Selector then fills the other one and leaves the first alone.
TEST(Growth, BlackenedWallThenGrowFromSelector) {
    for (int style : {CellStyle::Box, CellStyle::QuadTriangle}) {
        DocFixture f;
        MazeDocument& doc = *f.doc;
        Layout(doc, style, 8, 7);
        // The wall is blackened in every lattice of the style; a row left free in one of them
        // could still join the two parts.
        for (int k = 0; k < doc.latticeCount; ++k)
            for (int c = 0; c < 8; ++c) doc.SetCellState(c, 3, k, CellState::Blackened);
        doc.seed = 31;
        doc.growColumn = 2;
        doc.growRow = 1;
        doc.CreateMaze();
        // Counts over all lattices the cells with an open side in rows `from` up to but not
        // including `to`, and the cells there in total. For Box, rows 0 to 3 hold 3 * 8 = 24
        // cells.
        auto rowsOpen = [&](int from, int to) {
            int64_t open = 0, all = 0;
            for (int k = 0; k < doc.latticeCount; ++k)
                for (int r = from; r < to; ++r)
                    for (int c = 0; c < 8; ++c) {
                        open += Cell(doc, c, r, k).passages != 0;
                        ++all;
                    }
            return std::pair{open, all};
        };
        auto [topOpen, top] = rowsOpen(0, 3);
        EXPECT_EQ(topOpen, top);
        EXPECT_EQ(rowsOpen(3, 7).first, 0) << "the wall and what lies beyond stay untouched";
        test::ExpectSpanningTree(doc, "top part");

        // Make Maze again finds its current cell in the maze and grows nothing.
        const auto grown = test::Snapshot(doc);
        doc.CreateMaze();
        EXPECT_TRUE(test::SameCells(grown, test::Snapshot(doc)));

        // (5, 5) lies below the wall. The lattice is set as well, because the growth above left
        // all three fields on the cell where it ended.
        doc.growColumn = 5;
        doc.growRow = 5;
        doc.currentLattice = 0;
        doc.CreateMaze();
        auto [bottomOpen, bottom] = rowsOpen(4, 7);
        EXPECT_EQ(bottomOpen, bottom);
        EXPECT_EQ(rowsOpen(3, 4).first, 0);
        // The snapshot is flat: lattice by lattice, row by row, with 8 * 7 = 56 cells a lattice.
        // Cell (3, 2) of lattice 1 is at 56 + 16 + 3 = 75.
        for (int k = 0; k < doc.latticeCount; ++k)
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 8; ++c)
                    EXPECT_EQ(Cell(doc, c, r, k).passages,
                              grown[size_t(k) * 56 + size_t(r) * 8 + c].passages);
    }
}

// A start chosen by the user is not replaced by a random one when it is unusable: nothing grows,
// yet the document still counts as made and gets its START and STOP marks.
TEST(Growth, StartCellThatCannotStartGrowsNothing) {
    struct Case {
        const char* what;
        int16_t state;
        uint16_t passages;
    };
    const Case cases[] = {{"blackened", CellState::Blackened, 0},
                          {"erased", CellState::Erased, 0},
                          {"frontier", CellState::Frontier, 0},
                          {"in a maze", 0, 2}};
    for (const Case& c : cases) {
        DocFixture f;
        MazeDocument& doc = *f.doc;
        Layout(doc, CellStyle::Box, 4, 4);
        // Written straight into the cell, as the last case needs `passages` too. The frontier case
        // sets only the state, with no entry added to `doc.frontier`.
        doc.lattices[0]->CellAt(2, 2) = {c.state, c.passages};
        doc.growColumn = 2;
        doc.growRow = 2;
        doc.CreateMaze();
        EXPECT_EQ(doc.mazeMade, 1) << c.what;
        EXPECT_EQ(doc.templateMode, 0) << c.what;
        EXPECT_NE(Cell(doc, 0, 0).state & CellState::Start, 0) << c.what;
        EXPECT_NE(Cell(doc, 3, 3).state & CellState::Stop, 0) << c.what;
        int open = 0;
        for (const MazeCell& m : doc.lattices[0]->cells) open += m.passages != 0;
        // The single open cell allowed is the one the last case opened by hand.
        EXPECT_EQ(open, c.passages ? 1 : 0) << c.what;
    }
}

// Every cell of the start lattice blackened, random start: no start can be found.
TEST(Growth, NoCellCanStartGrowsNothingAndEnds) {
    for (int style : {CellStyle::Box, CellStyle::Hex}) {
        DocFixture f;
        MazeDocument& doc = *f.doc;
        Layout(doc, style, 6, 5);
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 6; ++c) doc.SetCellState(c, r, 0, CellState::Blackened);
        doc.seed = 77;
        doc.CreateMaze();
        EXPECT_EQ(doc.mazeMade, 1);
        EXPECT_EQ(doc.templateMode, 0);
        EXPECT_EQ(doc.growColumn, -1);
        EXPECT_EQ(doc.growRow, -1);
        EXPECT_EQ(Cell(doc, 0, 0).state, CellState::Blackened | CellState::Start);
        const int last = doc.latticeCount - 1;
        EXPECT_NE(Cell(doc, 5, 4, last).state & CellState::Stop, 0);
        for (int k = 0; k < doc.latticeCount; ++k)
            for (const MazeCell& m : doc.lattices[k]->cells) EXPECT_EQ(m.passages, 0);
        EXPECT_EQ(doc.random.State(), 77u) << "seeded, and no draws made";
    }
}

// A flag says that the mark is already placed by hand, so CreateMaze leaves out its own. Each flag
// is tested on its own effect: START at the first cell, STOP at the last cell of the last lattice.
TEST(Growth, MarksFollowTheFlags) {
    DocFixture f;
    MazeDocument& doc = *f.doc;
    Layout(doc, CellStyle::OctagonBox, 3, 3);
    doc.markFlags = MarkFlag::StartUsed;
    doc.CreateMaze();
    EXPECT_EQ(Cell(doc, 0, 0).state & CellState::Start, 0);
    EXPECT_NE(Cell(doc, 2, 2, 3).state & CellState::Stop, 0) << "STOP on the last lattice";
    EXPECT_EQ(Cell(doc, 2, 2, 0).state & CellState::Stop, 0);
    doc.ClearMaze();
    doc.markFlags = MarkFlag::StartUsed | MarkFlag::StopUsed;
    // Wipes the STOP the first growth set, so that a leftover cannot pass for a new mark.
    doc.SetCellState(2, 2, 3, 0);
    doc.CreateMaze();
    EXPECT_EQ(Cell(doc, 2, 2, 3).state & CellState::Stop, 0);
}

// A 3 x 3 Box whose cells are all blackened but the one in the middle.
void LayOutLoneCentreCell(MazeDocument& doc) {
    Layout(doc, CellStyle::Box, 3, 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (c != 1 || r != 1) doc.SetCellState(c, r, 0, CellState::Blackened);
}

TEST(Growth, OneFreeCellGivesAMazeOfOneCell) {
    DocFixture f;
    MazeDocument& doc = *f.doc;
    LayOutLoneCentreCell(doc);
    doc.growColumn = 1;
    doc.growRow = 1;
    doc.CreateMaze();
    for (const MazeCell& m : doc.lattices[0]->cells) EXPECT_EQ(m.passages, 0);
    EXPECT_TRUE(doc.frontier.Empty());
    EXPECT_EQ(doc.mazeMade, 1);
}

// Damaged link data can leave a frontier cell that no maze cell reaches. The growth gives
// such cells back untouched, so the document saves to bytes that load back to themselves.
TEST(Growth, StuckFrontierCellsAreGivenBack) {
    DocFixture f;
    MazeDocument& doc = *f.doc;
    LayOutLoneCentreCell(doc);
    ASSERT_TRUE(doc.ClaimFrontier(1, 1, 0));
    doc.CreateMaze();  // with a frontier, Make goes on growing it
    EXPECT_TRUE(doc.frontier.Empty());
    EXPECT_EQ(Cell(doc, 1, 1).state & CellState::Frontier, 0);
    EXPECT_TRUE(doc.CanStartAt(1, 1, 0)) << "the cell is untouched again";

    const std::vector<uint8_t> saved = SaveDocumentToBytes(doc);
    DocFixture g;
    ASSERT_TRUE(LoadDocumentFromBytes(*g.doc, saved).ok());
    EXPECT_EQ(SaveDocumentToBytes(*g.doc), saved);
}

TEST(Growth, ClearThenMakeGrowsANewMazeFromWhereTheLastEnded) {
    DocFixture f;
    MazeDocument& doc = *f.doc;
    Layout(doc, CellStyle::Hex, 8, 8);
    doc.seed = 4;
    doc.CreateMaze();
    const auto first = test::Snapshot(doc);
    // CreateMaze stores its last cell in these fields and ClearMaze keeps them, which makes it the
    // start of the next growth.
    const CellRef end{doc.growColumn, doc.growRow, doc.currentLattice};
    doc.ClearMaze();
    // The extra parentheses stop the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ((CellRef{doc.growColumn, doc.growRow, doc.currentLattice}), end);
    doc.CreateMaze();
    test::ExpectSpanningTree(doc, "second maze");
    EXPECT_FALSE(test::SameCells(first, test::Snapshot(doc)));
}

// The indexed frontier removal must grow exactly the mazes the plain search grows.
TEST(Growth, IndexedFrontierGrowsTheSameMazes) {
    for (const StyleInfo& style : AllStyles()) {
        for (unsigned seed = 0; seed < 25; ++seed) {
            std::vector<MazeCell> mazes[2];
            CellRef ends[2];
            // Index 0 holds the indexed run and index 1 the plain search; both build the same
            // template and seed from scratch.
            for (int linear = 0; linear < 2; ++linear) {
                DocFixture f;
                MazeDocument& doc = *f.doc;
                doc.frontier.SetLinearSearch(linear == 1);
                LayoutStyle(doc, style.style, 11 + seed % 4, 9);
                // Every third seed keeps the template whole; the others blacken about one cell in
                // 5 to 11, which varies how the frontier grows and shrinks.
                if (seed % 3) Speckle(doc, seed, 5 + seed % 7);
                // The unsigned product wraps and spreads small seeds over the whole int range,
                // negatives included: seed 1 becomes -1640531535.
                doc.seed = static_cast<int>(seed * 2654435761u);
                doc.CreateMaze();
                if (seed % 5 == 0) {  // a second region, grown after a Clear Maze too
                    doc.ClearMaze();
                    doc.CreateMaze();
                }
                mazes[linear] = test::Snapshot(doc);
                ends[linear] = {doc.growColumn, doc.growRow, doc.currentLattice};
            }
            EXPECT_TRUE(test::SameCells(mazes[0], mazes[1])) << style.name << " seed " << seed;
            // The end is compared as well, because the next growth would start from it.
            EXPECT_EQ(ends[0], ends[1]) << style.name << " seed " << seed;
        }
    }
}

// A corridor as long as the maze: nothing in growth or solving may recurse.
TEST(Growth, MillionCellCorridorNeedsNoRecursion) {
    DocFixture f;
    MazeDocument& doc = *f.doc;
    Layout(doc, CellStyle::Box, 1000000, 1);
    doc.growColumn = 0;
    doc.growRow = 0;
    doc.CreateMaze();
    EXPECT_EQ(Cell(doc, 0, 0).passages, 2);
    EXPECT_EQ(Cell(doc, 999999, 0).passages, 8);
    // Takes the STOP off the far end. Solving closes dead ends, and with no goal the whole
    // corridor is one, so the closing has to run through a million cells.
    doc.SetCellState(999999, 0, 0, 0);  // no STOP: solving closes all of it
    doc.SolveMaze();
    // ASSERT stops at the first bad cell, where EXPECT could report a million.
    for (const MazeCell& m : doc.lattices[0]->cells) ASSERT_EQ(m.passages, 0);
}

TEST(Animation, DrawsEveryChangeAndPausesPerCorridorStep) {
    // A strip grown from its left end: the first step, one join, then a corridor of
    // n - 3 steps.
    const int n = 12;
    DocFixture f;
    RecordingViews views;
    MazeDocument& doc = *f.doc;
    Layout(doc, CellStyle::Box, n, 1);
    doc.SetViews(&views);
    doc.animate = 1;
    doc.growColumn = 0;
    doc.growRow = 0;
    views.calls.clear();
    doc.CreateMaze();
    // With n = 12 the first step covers cells 0 and 1, the join adds cell 2, and the corridor
    // takes the other 9, one pause each. The draws then come to 2 + 1 + 18 = 21.
    EXPECT_EQ(views.Count("pause"), n - 3);
    EXPECT_EQ(views.Count("wait"), 1);
    EXPECT_EQ(views.Count("endwait"), 1);
    // Both cells of the first step and of every corridor step; the join draws its
    // frontier cell only.
    EXPECT_EQ(views.Count("draw"), 2 + 1 + 2 * (n - 3));
    // A pause must follow a draw directly, or the viewer would wait before seeing the step.
    for (size_t i = 0; i < views.calls.size(); ++i) {
        if (views.calls[i].what != "pause") continue;
        EXPECT_EQ(views.calls[i].a, 7);
        ASSERT_GT(i, 0u);
        EXPECT_EQ(views.calls[i - 1].what, "draw");
    }
    EXPECT_EQ(views.calls.back().what, "update");
}

// Drawing and pausing must not use the generator or alter the growth, so the three modes have to
// agree cell for cell.
TEST(Animation, SameMazeWithAndWithoutViews) {
    for (const StyleInfo& style : AllStyles()) {
        std::vector<MazeCell> mazes[3];
        int pauses[3] = {};
        for (int mode = 0; mode < 3; ++mode) {  // no views; views, animate; views, still
            DocFixture f;
            RecordingViews views;
            MazeDocument& doc = *f.doc;
            LayoutStyle(doc, style.style, 10, 8);
            Speckle(doc, 11, 8);
            if (mode > 0) doc.SetViews(&views);
            doc.animate = mode == 1;
            doc.seed = 2024;
            doc.CreateMaze();
            mazes[mode] = test::Snapshot(doc);
            pauses[mode] = views.Count("pause");
            if (mode == 2) {
                // Views are attached but `animate` is 0: the growth then draws no single cells.
                EXPECT_EQ(views.Count("draw"), 0) << style.name;
            }
        }
        EXPECT_TRUE(test::SameCells(mazes[0], mazes[1])) << style.name;
        EXPECT_TRUE(test::SameCells(mazes[0], mazes[2])) << style.name;
        EXPECT_GT(pauses[1], 0) << style.name;
        EXPECT_EQ(pauses[2], 0) << style.name;
    }
}

}  // namespace
}  // namespace tarnwick
