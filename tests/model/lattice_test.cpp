// Cells, lattices, the frontier list and the neighbour lookups of the document.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <random>

#include "model/frontier_list.h"
#include "model_test_support.h"

namespace tarnwick {
namespace {

using test::DocFixture;
using test::Layout;

// A claim succeeds when the passage word is 0 and none of the low four state bits is set. The
// marks above them do not stand in the way and survive: 0x60 becomes 0x61. A refused claim must
// leave the state as it was, which the after column checks for both outcomes.
TEST(MazeCell, ClaimOnlyUntouchedCells) {
    struct Case {
        int16_t state;
        uint16_t passages;
        bool claimed;
        int16_t after;
    };
    const Case cases[] = {
        {0x00, 0, true, 0x01},  {0x10, 0, true, 0x11},  {0x60, 0, true, 0x61},
        {0x02, 0, false, 0x02}, {0x04, 0, false, 0x04}, {0x01, 0, false, 0x01},
        {0x08, 0, false, 0x08}, {0x00, 4, false, 0x00},
    };
    for (const Case& c : cases) {
        MazeCell cell{c.state, c.passages};
        EXPECT_EQ(cell.Claim(), c.claimed) << "state " << c.state << " passages " << c.passages;
        EXPECT_EQ(cell.state, c.after);
    }
}

// Side n lives in bit n - 1 of the passage word, so side 3 gives 4 and side 16 gives 0x8000.
// OpenSide returns whether the cell was on the frontier and clears that bit, which is why the
// second call returns false although it opens a new side.
TEST(MazeCell, OpenAndCloseSides) {
    MazeCell cell{CellState::Frontier, 0};
    EXPECT_TRUE(cell.OpenSide(3));
    EXPECT_EQ(cell.state, 0);
    EXPECT_EQ(cell.passages, 4);
    EXPECT_FALSE(cell.OpenSide(16));
    EXPECT_EQ(cell.passages, 0x8004);
    EXPECT_FALSE(cell.CloseSide(3));
    EXPECT_EQ(cell.passages, 0x8000);
    EXPECT_FALSE(cell.CloseSide(16));
    EXPECT_EQ(cell.passages, 0);
}

// The count is the number of passage bits plus one when state bit 0x10 is set. So {0x0004, 0x10}
// counts 2, while 0x20 and 0x02 add nothing. The out parameter names the open side and is only
// compared in rows with a single passage bit.
TEST(MazeCell, CountOpenSides) {
    struct Case {
        uint16_t passages;
        int16_t state;
        int count;
        int lastSide;  // checked when the plain count is 1
    };
    const Case cases[] = {
        {0x0004, 0, 1, 3},     {0x0005, 0, 2, -1}, {0x0004, 0x10, 2, 3},
        {0x0000, 0x20, 0, -1}, {0x8000, 0, 1, 16}, {0x0001, 0x50, 2, 1},
        {0xFFFF, 0, 16, -1},   {0x0000, 0, 0, -1}, {0x0100, 0x02, 1, 9},
    };
    for (const Case& c : cases) {
        MazeCell cell{c.state, c.passages};
        // Starts at -1 so that a side number found afterwards must have been written by the call.
        int last = -1;
        EXPECT_EQ(cell.CountOpenSides(last), c.count) << std::hex << c.passages;
        if (c.lastSide > 0) {
            EXPECT_EQ(last, c.lastSide) << std::hex << c.passages;
        }
    }
}

// The shape data is there from construction, but bounds are judged by the counts, so even (0, 0)
// is outside until Resize has run. Both upper bounds are exclusive.
TEST(CellLattice, NewLatticeHasNoCellsUntilResized) {
    CellLattice l(FindStyle(CellStyle::Hex)->shapes[1]);
    EXPECT_EQ(l.columns, 0);
    EXPECT_EQ(l.rows, 0);
    EXPECT_TRUE(l.cells.empty());
    EXPECT_EQ(l.sideCount, 6);
    EXPECT_EQ(l.ringCells, 15);
    EXPECT_DOUBLE_EQ(l.innerRadiusFraction, 0.05);
    EXPECT_FALSE(l.InBounds(0, 0));
    l.Resize(3, 2);
    EXPECT_EQ(l.cells.size(), 6u);
    EXPECT_TRUE(l.InBounds(2, 1));
    EXPECT_FALSE(l.InBounds(3, 1));
    EXPECT_FALSE(l.InBounds(2, 2));
    EXPECT_FALSE(l.InBounds(-1, 0));
}

// Resize to the present size is a no-op for the cells, so a repeated layout can keep a maze.
// Another size throws the old cells away and fills new ones from defaultState.
TEST(CellLattice, ResizeKeepsCellsAtSameSizeAndRenewsOtherwise) {
    CellLattice l(FindStyle(CellStyle::Box)->shapes[0]);
    l.defaultState = CellState::Blackened;
    l.Resize(4, 3);
    for (const MazeCell& c : l.cells) EXPECT_EQ(c.state, CellState::Blackened);
    // This is the last of the 12 cells, at index 2 * 4 + 3 = 11, so a mix-up of rows and columns
    // in the storage would show up in the address check below.
    l.CellAt(3, 2) = {0x50, 0x0A};
    l.CellAt(0, 1) = {0, 1};
    EXPECT_EQ(&l.cells[2 * 4 + 3], &l.CellAt(3, 2)) << "row by row";

    l.Resize(4, 3);
    EXPECT_EQ(l.CellAt(3, 2).state, 0x50);
    EXPECT_EQ(l.CellAt(3, 2).passages, 0x0A);
    EXPECT_EQ(l.CellAt(0, 1).passages, 1);

    l.defaultState = 0;
    // Both shapes hold 12 cells, so comparing only the array's length would wrongly keep the old
    // contents.
    l.Resize(3, 4);  // same cell count, other shape: still fresh cells
    EXPECT_EQ(l.columns, 3);
    EXPECT_EQ(l.rows, 4);
    for (const MazeCell& c : l.cells) {
        EXPECT_EQ(c.state, 0);
        EXPECT_EQ(c.passages, 0);
    }
}

// Fresh cells take defaultState without the frontier bit: 0x3F gives 0x3E. A cell carrying the bit
// while no list names it would break the rule that the bit and the frontier list agree.
TEST(CellLattice, FreshCellsNeverStartOnTheFrontier) {
    CellLattice l(FindStyle(CellStyle::Box)->shapes[0]);
    l.defaultState = 0x3F;  // as a damaged file may store it
    ASSERT_TRUE(l.Resize(2, 2));
    for (const MazeCell& c : l.cells) EXPECT_EQ(c.state, 0x3E);
    EXPECT_EQ(l.defaultState, 0x3F) << "the stored value is kept for the next save";
}

// A negative count is taken as no cells at all. A product that is too large, here 2^40 cells, is
// refused with false before any member changes, so the lattice stays usable.
TEST(CellLattice, ResizeRejectsAbsurdCounts) {
    CellLattice l(FindStyle(CellStyle::Box)->shapes[0]);
    l.Resize(-5, 7);
    EXPECT_EQ(l.columns, 0);
    EXPECT_TRUE(l.cells.empty());
    EXPECT_FALSE(l.Resize(1 << 20, 1 << 20));
    EXPECT_EQ(l.columns, 0) << "a refused resize changes nothing";
}

// Rows follow the order of AllStyles, with one number for each lattice of the style. A style added
// to or moved in that table needs the same change here.
TEST(CellLattice, SideCountsOfEveryStyle) {
    const std::vector<std::vector<int>> expected = {
        {4}, {6, 6, 6, 6}, {8, 4, 4, 8}, {4, 4}, {4, 4, 4, 4, 4}, {3, 3, 3, 3}, {5}};
    ASSERT_EQ(AllStyles().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const StyleInfo& s = AllStyles()[i];
        ASSERT_EQ(s.latticeCount, static_cast<int>(expected[i].size())) << s.name;
        for (int k = 0; k < s.latticeCount; ++k)
            EXPECT_EQ(CellLattice(s.shapes[k]).sideCount, expected[i][k]) << s.name << " " << k;
    }
}

// The fraction is multiplied by the signed step and cut toward zero: 0.20711 * -400 is -82.844,
// which gives -82, where rounding down would give -83. The bearing comes through unchanged by the
// negative y step.
TEST(CellLattice, VertexAtTruncatesTowardZero) {
    const CellLattice oct(FindStyle(CellStyle::OctagonBox)->shapes[0]);
    // vertex 2 is (0.70711, 0.20711; 90)
    auto v = oct.VertexAt(2, 400, -400, 1000, -2000);
    EXPECT_EQ(v.x, 1000 + 282);  // 282.844
    EXPECT_EQ(v.y, -2000 - 82);  // -82.844 truncates to -82
    EXPECT_EQ(v.bearing, 90);
    // The index sideCount is valid too, one past the last side's start, so an outline can be drawn
    // to its end without wrapping the index.
    auto closing = oct.VertexAt(oct.sideCount, 400, -400, 0, 0);
    EXPECT_EQ(closing.x, 82);
    EXPECT_EQ(closing.y, 0);
}

// The x offset alone is 1.1875 * 2147483647, about 2.55e9, which no longer fits 32 bits. The
// result has to be worked out in a wider type and clamped to the limits instead of wrapping to the
// other sign.
TEST(CellLattice, VertexAtStaysWithinThirtyTwoBits) {
    const CellLattice hex(FindStyle(CellStyle::Hex)->shapes[3]);
    // vertex 2 is (1.1875, 1): both offsets push past the origin's range.
    auto v = hex.VertexAt(2, INT32_MAX, INT32_MIN, INT32_MAX - 5, INT32_MIN + 5);
    EXPECT_EQ(v.x, INT32_MAX);
    EXPECT_EQ(v.y, INT32_MIN);
}

// Removal fills the hole with the last entry instead of shifting, so the order changes: entries 0,
// 1, 2 become 2, 1. Random picks by position depend on this order, so it is part of the list's
// contract.
TEST(FrontierList, RemoveCopiesTheLastElementIn) {
    DocFixture f;
    Layout(*f.doc, CellStyle::Box, 5, 5);
    MazeDocument& doc = *f.doc;
    doc.AddFrontier(0, 0, 0);
    doc.AddFrontier(1, 0, 0);
    doc.AddFrontier(2, 0, 0);
    EXPECT_EQ(doc.RemoveFrontier(0, 0, 0), 1);
    ASSERT_EQ(doc.frontier.Size(), 2u);
    EXPECT_EQ(doc.frontier[0], (CellRef{2, 0, 0}));
    EXPECT_EQ(doc.frontier[1], (CellRef{1, 0, 0}));
    // Inside the lattice but never added: the return value 0 is the only sign, and the list stays
    // as it is.
    EXPECT_EQ(doc.RemoveFrontier(4, 4, 0), 0);
    EXPECT_EQ(doc.RemoveFrontier(9, 9, 0), 0) << "outside the lattice";
    EXPECT_EQ(doc.frontier.Size(), 2u);
}

// Claiming sets the cell's frontier bit and adds the list entry together, and opening a side
// undoes both. The arguments of OpenSide and CloseSide are side, column, row, lattice.
TEST(FrontierList, LatticeOpenSideLeavesTheFrontier) {
    DocFixture f;
    Layout(*f.doc, CellStyle::Box, 3, 3);
    MazeDocument& doc = *f.doc;
    EXPECT_TRUE(doc.ClaimFrontier(1, 1, 0));
    EXPECT_FALSE(doc.ClaimFrontier(1, 1, 0)) << "claimed once only";
    EXPECT_TRUE(doc.ClaimFrontier(2, 1, 0));
    // Column 3 is one past the last of the three columns, so nothing is claimed and the size below
    // stays 2.
    EXPECT_FALSE(doc.ClaimFrontier(3, 1, 0));
    ASSERT_EQ(doc.frontier.Size(), 2u);
    EXPECT_TRUE(doc.OpenSide(3, 1, 1, 0));
    EXPECT_EQ(doc.lattices[0]->CellAt(1, 1).state, 0);
    EXPECT_EQ(doc.lattices[0]->CellAt(1, 1).passages, 4);
    ASSERT_EQ(doc.frontier.Size(), 1u);
    EXPECT_EQ(doc.frontier[0], (CellRef{2, 1, 0}));
    // Side 1 does get opened here. The false only tells that the cell had already left the
    // frontier with the first opening.
    EXPECT_FALSE(doc.OpenSide(1, 1, 1, 0)) << "no longer a frontier cell";
    EXPECT_FALSE(doc.CloseSide(3, 2, 1, 0));
    EXPECT_EQ(doc.frontier.Size(), 1u) << "closing never touches the list";
}

// The indexed list must behave exactly as the plain scan, duplicates and
// out-of-lattice entries included.
TEST(FrontierList, IndexedFormMatchesLinearSearch) {
    DocFixture f;
    Layout(*f.doc, CellStyle::Hex, 6, 5);
    MazeDocument& doc = *f.doc;
    FrontierList::Lattices lattices{doc.lattices.data(), size_t(doc.latticeCount)};
    for (unsigned seed = 0; seed < 50; ++seed) {
        std::mt19937 gen(seed);
        FrontierList fast, slow;
        slow.SetLinearSearch(true);
        for (int step = 0; step < 400; ++step) {
            // The ranges go one beyond the 6 columns, 5 rows and 4 lattices on purpose. Seeds
            // divisible by 5 shift the columns to -1..5, and seeds divisible by 7 shift the
            // lattices to -1..3, so negative numbers are covered too. Braces evaluate the three
            // draws from left to right, which keeps the sequence fixed.
            const CellRef ref{int(gen() % 7) - (seed % 5 == 0), int(gen() % 6),
                              int(gen() % 5) - (seed % 7 == 0)};
            switch (gen() % 4) {
                case 0:
                case 1:
                    // Seeds divisible by 3 add on every such step and so grow long lists. The
                    // others add about half the time, which keeps their lists short and often near
                    // empty.
                    if (seed % 3 == 0 || gen() % 2) {
                        fast.Add(ref, lattices);
                        slow.Add(ref, lattices);
                    }
                    break;
                case 2:
                    // The return values must agree as well, since a missing entry has to be
                    // reported the same way by both forms.
                    ASSERT_EQ(fast.Remove(ref, lattices), slow.Remove(ref, lattices));
                    break;
                case 3:
                    // An empty list has no position to remove, and the modulo below would divide
                    // by zero.
                    if (!slow.Empty()) {
                        const size_t i = gen() % slow.Size();
                        fast.RemoveAt(i, lattices);
                        slow.RemoveAt(i, lattices);
                    }
                    break;
            }
            // Compared after every step and in order, so a wrong swap is caught where it happens
            // and not many steps later.
            ASSERT_EQ(fast.Items(), slow.Items()) << "seed " << seed << " step " << step;
        }
    }
}

// Positions kept in the cells themselves must give the plain list's order, past the 16 bits
// of the passage word too, and hand every word back unchanged.
TEST(FrontierList, PackedPositionsMatchThePlainList) {
    DocFixture f;
    Layout(*f.doc, CellStyle::Box, 400, 250);  // 100 000 cells: positions above 65535
    MazeDocument& doc = *f.doc;
    CellLattice& l = *doc.lattices[0];
    FrontierList::Lattices lattices{doc.lattices.data(), 1};
    std::mt19937 gen(7);
    // These values use only marks above the low four bits, so each cell can still be claimed, and
    // packing has marks that it must preserve.
    for (MazeCell& cell : l.cells) cell.state = std::array<int16_t, 4>{0, 0x10, 0x20, 0x50}[gen() % 4];
    // Copied before the claims, so the frontier bit has to be added back in the final comparison.
    const CellArray before = l.cells;

    FrontierList packed, plain;
    packed.Bind(lattices);
    plain.SetLinearSearch(true);
    for (int r = 0; r < l.rows; ++r)
        for (int c = 0; c < l.columns; ++c)
            if ((c * 7 + r) % 9 != 0) {  // a few cells stay out of the list
                // The cell is claimed before it is listed, because Pack accepts only a list that
                // agrees with the frontier bits of the cells.
                ASSERT_TRUE(l.CellAt(c, r).Claim());
                packed.AddFast({c, r, 0}, lattices);
                plain.Add({c, r, 0}, lattices);
            }
    // About one cell in nine is left out, which leaves some 88 900 entries. Without more than
    // 65536 of them the positions would fit 16 bits and the test would lose its point.
    ASSERT_GT(packed.Size(), 65536u);
    ASSERT_TRUE(packed.Pack(lattices));
    // The 60000 removals leave more than 28 000 entries, so the modulo below never meets an empty
    // list.
    for (int step = 0; step < 60000; ++step) {
        const size_t i = gen() % packed.Size();
        // Read before the removal, since afterwards position i holds the entry that was last.
        const CellRef ref = packed[i];
        MazeCell& cell = l.CellAt(ref.column, ref.row);
        // Odd steps remove by position and even steps by the cell, so both ways have to keep the
        // stored positions right after each swap.
        if (step % 2) {
            packed.TakeAtPacked(i, cell);
            plain.RemoveAt(i, lattices);
        } else {
            packed.TakePacked(cell);  // found from the cell alone
            ASSERT_TRUE(plain.Remove(ref, lattices));
        }
        ASSERT_EQ(cell.state & CellState::Frontier, 0);
        // Taken cells now carry the frontier bit without being listed, which lets one rule cover
        // all cells below. Pack would refuse the lattice in this condition, so a further Pack
        // cannot simply be added to the end of this test.
        cell.state |= CellState::Frontier;  // back as it was, for the comparison below
    }
    ASSERT_EQ(packed.Items(), plain.Items());
    packed.Unpack();
    for (size_t k = 0; k < l.cells.size(); ++k) {
        // Repeats the rule of the filling loop, with k % columns as the column and k / columns as
        // the row. For k = 405 that is column 5, row 1, and 5 * 7 + 1 = 36 is divisible by 9, so
        // this cell was never claimed.
        const int16_t claimed = (k % l.columns * 7 + k / l.columns) % 9 != 0 ? CellState::Frontier : 0;
        ASSERT_EQ(l.cells[k].state, before[k].state | claimed) << k;
        ASSERT_EQ(l.cells[k].passages, 0) << k;
    }
    // Unpacked, the list finds its cells through the index again.
    const CellRef last = packed[packed.Size() - 1];
    EXPECT_TRUE(packed.RemoveFast(last, lattices));
    EXPECT_TRUE(plain.Remove(last, lattices));
    EXPECT_EQ(packed.Items(), plain.Items());
}

// A packed entry names its cell by lattice and place in the lattice's array; read back, it must
// be the cell listed, in every lattice and for any column count (one column, a power of two,
// odd counts), after swaps and after cells added while packed.
TEST(FrontierList, PackedEntriesReadBackTheirCells) {
    const struct {
        int style, columns, rows;
    } cases[] = {{CellStyle::Box, 1, 300},
                 {CellStyle::Box, 64, 50},
                 {CellStyle::OctagonBox, 97, 41},
                 {CellStyle::QuadTriangle, 13, 29}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << ", " << c.columns << "x" << c.rows);
        DocFixture f;
        Layout(*f.doc, c.style, c.columns, c.rows);
        MazeDocument& doc = *f.doc;
        // Lattices of other sizes, as the list allows (a layout gives every lattice the same).
        for (int k = 1; k < doc.latticeCount; ++k)
            ASSERT_TRUE(doc.lattices[k]->Resize(c.columns + 5 * k, c.rows + k));
        FrontierList::Lattices lattices{doc.lattices.data(), static_cast<size_t>(doc.latticeCount)};
        FrontierList packed, plain;
        packed.Bind(lattices);
        plain.SetLinearSearch(true);
        // Seeded from the case, so each case replays the same sequence.
        std::mt19937 gen(static_cast<unsigned>(c.columns));
        std::vector<CellRef> later;  // left out now, added while packed
        for (int k = 0; k < doc.latticeCount; ++k) {
            CellLattice& l = *doc.lattices[k];
            for (int r = 0; r < l.rows; ++r)
                for (int col = 0; col < l.columns; ++col) {
                    if (gen() % 3 == 0) {
                        later.push_back({col, r, k});
                        continue;
                    }
                    ASSERT_TRUE(l.CellAt(col, r).Claim());
                    packed.AddFast({col, r, k}, lattices);
                    plain.Add({col, r, k}, lattices);
                }
        }
        ASSERT_TRUE(packed.Pack(lattices));
        for (size_t step = 0; step < 400; ++step) {
            // Every third step adds a cell that was held back, as long as there are any. The other
            // steps remove, so entries added while packed also get swapped and taken.
            if (step % 3 == 2 && !later.empty()) {
                const CellRef ref = later.back();
                later.pop_back();
                MazeCell& cell = doc.lattices[ref.lattice]->CellAt(ref.column, ref.row);
                // AddPacked is given a cell that is already claimed, the same order as with
                // AddFast.
                ASSERT_TRUE(cell.Claim());
                packed.AddPacked(ref, cell, lattices);
                plain.Add(ref, lattices);
                // Adding must not drop the list out of its packed form, or the following steps
                // would test the wrong one.
                ASSERT_TRUE(packed.Packed());
            } else if (packed.Size() > 0) {
                const size_t i = gen() % packed.Size();
                const CellRef ref = packed[i];
                ASSERT_EQ(ref, plain[i]) << "step " << step;
                packed.TakeAtPacked(i, doc.lattices[ref.lattice]->CellAt(ref.column, ref.row));
                plain.RemoveAt(i, lattices);
            }
        }
        EXPECT_EQ(packed.Items(), plain.Items());
        packed.Unpack();
        // Compared once packed and once unpacked, since the entries are converted back in between.
        EXPECT_EQ(packed.Items(), plain.Items());
        // The layout gave these cells no marks, so a listed cell must come back with exactly the
        // frontier bit and an empty passage word.
        for (const CellRef& ref : plain.Items()) {
            const MazeCell& cell = doc.lattices[ref.lattice]->CellAt(ref.column, ref.row);
            EXPECT_EQ(cell.state, CellState::Frontier);
            EXPECT_EQ(cell.passages, 0);
        }
    }
}

// Packing keeps positions in the cells' own words, so it must refuse when the frontier bit does
// not match the list or a state word holds a bit it does not know. Ordinary marks are no obstacle,
// as the second case shows.
TEST(FrontierList, PackRefusesCellsItCannotTellApart) {
    struct Case {
        const char* what;
        MazeCell stray;  // cell (3, 3), not listed
        MazeCell listed; // cell (1, 1) as claimed
        bool packs;
    };
    const Case cases[] = {
        {"sound template", {0, 0}, {CellState::Frontier, 0}, true},
        {"marks stay", {CellState::Stop, 0}, {CellState::Frontier | CellState::Start, 0}, true},
        {"frontier bit on an unlisted cell", {CellState::Frontier, 0}, {CellState::Frontier, 0}, false},
        {"frontier bit with passages", {CellState::Frontier, 3}, {CellState::Frontier, 0}, false},
        {"listed cell with an unknown state bit", {0, 0}, {CellState::Frontier | 0x100, 0}, false},
    };
    for (const Case& c : cases) {
        DocFixture f;
        Layout(*f.doc, CellStyle::Box, 5, 5);
        MazeDocument& doc = *f.doc;
        FrontierList::Lattices lattices{doc.lattices.data(), 1};
        // Both words are written directly instead of through Claim, as Claim could not produce the
        // mismatched cells wanted here.
        doc.lattices[0]->CellAt(3, 3) = c.stray;
        doc.lattices[0]->CellAt(1, 1) = c.listed;
        FrontierList list;
        list.Bind(lattices);
        list.AddFast({1, 1, 0}, lattices);
        EXPECT_EQ(list.Pack(lattices), c.packs) << c.what;
        // Called after a refused Pack as well, where it must change nothing. Either way the listed
        // cell has to end with the words it began with.
        list.Unpack();
        EXPECT_EQ(doc.lattices[0]->CellAt(1, 1).state, c.listed.state) << c.what;
        EXPECT_EQ(doc.lattices[0]->CellAt(1, 1).passages, c.listed.passages) << c.what;
    }
}

// The whole state word is replaced, frontier bit included, and the passages stay. The return value
// is 1 for a cell that exists and 0 otherwise, and only a real change may ask for a redraw.
TEST(Document, SetCellStateReplacesTheStateWordOnly) {
    DocFixture f;
    Layout(*f.doc, CellStyle::Box, 3, 2);
    MazeDocument& doc = *f.doc;
    doc.lattices[0]->CellAt(2, 1) = {CellState::Blackened | CellState::Frontier, 0x05};
    uint64_t redraws = doc.RedrawCount();
    EXPECT_EQ(doc.SetCellState(2, 1, 0, 0x50), 1);
    EXPECT_EQ(doc.lattices[0]->CellAt(2, 1).state, 0x50);
    EXPECT_EQ(doc.lattices[0]->CellAt(2, 1).passages, 0x05);
    EXPECT_GT(doc.RedrawCount(), redraws);

    // Taken anew, because the successful call above has already raised the count.
    redraws = doc.RedrawCount();
    const auto before = test::Snapshot(doc);
    EXPECT_EQ(doc.SetCellState(3, 1, 0, 2), 0);
    EXPECT_EQ(doc.SetCellState(0, -1, 0, 2), 0);
    EXPECT_EQ(doc.SetCellState(0, 0, 1, 2), 0) << "no second lattice";
    EXPECT_EQ(doc.SetCellState(0, 0, -1, 2), 0);
    EXPECT_TRUE(test::SameCells(before, test::Snapshot(doc)));
    EXPECT_EQ(doc.RedrawCount(), redraws);
}

// One neighbour lookup and its answer. The fields to and toSide count only when inside is true, so
// outside cases leave them at {} and 0.
struct AcrossCase {
    int style;
    CellRef from;
    int side;
    bool inside;
    CellRef to;
    // The neighbour's own side that faces back to the starting cell.
    int toSide;
};

class NeighbourAcrossTest : public testing::TestWithParam<AcrossCase> {};

// The lattices are 6 columns by 5 rows, so column 5 is the last one and side 2 of a box there
// leads outside.
TEST_P(NeighbourAcrossTest, FindsTheCellAcross) {
    const AcrossCase& c = GetParam();
    DocFixture f;
    Layout(*f.doc, c.style, 6, 5);
    const auto across = f.doc->CellAcross(c.from.column, c.from.row, c.from.lattice, c.side);
    EXPECT_EQ(across.inside, c.inside);
    if (c.inside) {
        EXPECT_EQ(across.cell, c.to);
        EXPECT_EQ(across.toSide, c.toSide);
    }
}

// A neighbour may lie in another lattice and another row at once: triangular (2, 1) in lattice 0
// leads through side 2 to (2, 2) in lattice 1. The seventh case goes the same way back. Box side 5
// checks a side number beyond the style's four.
INSTANTIATE_TEST_SUITE_P(
    Polygon, NeighbourAcrossTest,
    testing::Values(AcrossCase{CellStyle::Box, {3, 4, 0}, 2, true, {4, 4, 0}, 4},
                    AcrossCase{CellStyle::Box, {3, 0, 0}, 1, false, {}, 0},
                    AcrossCase{CellStyle::Box, {5, 2, 0}, 2, false, {}, 0},
                    AcrossCase{CellStyle::Box, {0, 2, 0}, 5, false, {}, 0},
                    AcrossCase{CellStyle::Triangular, {2, 1, 0}, 2, true, {2, 2, 1}, 1},
                    AcrossCase{CellStyle::Triangular, {2, 1, 0}, 3, true, {1, 2, 1}, 2},
                    AcrossCase{CellStyle::Triangular, {2, 2, 1}, 1, true, {2, 1, 0}, 2},
                    AcrossCase{CellStyle::OctagonBox, {0, 0, 0}, 3, true, {0, 0, 1}, 4},
                    AcrossCase{CellStyle::OctagonBox, {0, 0, 0}, 4, true, {0, 0, 3}, 8},
                    AcrossCase{CellStyle::OctagonBox, {0, 0, 0}, 8, false, {}, 0},
                    AcrossCase{CellStyle::OctagonBox, {1, 1, 3}, 4, true, {2, 2, 0}, 8},
                    AcrossCase{CellStyle::Hex, {2, 2, 0}, 6, true, {1, 1, 3}, 3},
                    AcrossCase{CellStyle::TrapezoidBox, {2, 2, 1}, 2, true, {3, 2, 3}, 4},
                    AcrossCase{CellStyle::QuadTriangle, {2, 2, 3}, 2, true, {2, 3, 0}, 1}));

// The ring cases with ringTable (8, 8, 16).
class RingNeighbourTest : public testing::Test {
  protected:
    void SetUp() override { test::LayoutCircular(*f.doc, {8, 8, 16}); }
    DocFixture f;
};

// Where the next ring has twice the cells, cell c touches two of them: side 4 leads to 2c + 1 and
// side 5 to 2c. For c = 5 these are 11 and 10, and both are entered through their side 2.
TEST_F(RingNeighbourTest, OutwardIntoADoubledRing) {
    MazeDocument& doc = *f.doc;
    auto four = doc.CellAcross(5, 1, 0, 4);
    auto five = doc.CellAcross(5, 1, 0, 5);
    ASSERT_TRUE(four.inside);
    ASSERT_TRUE(five.inside);
    EXPECT_EQ(four.cell, (CellRef{11, 2, 0}));
    EXPECT_EQ(four.toSide, 2);
    EXPECT_EQ(five.cell, (CellRef{10, 2, 0}));
    EXPECT_EQ(five.toSide, 2);
}

// Inward, the column is halved, so 10 and 11 both reach 5. The link's parity is 1 for the even
// column and 0 for the odd one, and it is added to side 4: column 10 returns through side 5,
// column 11 through side 4.
TEST_F(RingNeighbourTest, InwardParityPicksTheSideBack) {
    MazeDocument& doc = *f.doc;
    EXPECT_EQ(doc.FindLink(10, 2, 0, 2).parity, 1);
    EXPECT_EQ(doc.FindLink(11, 2, 0, 2).parity, 0);
    auto even = doc.CellAcross(10, 2, 0, 2);
    auto odd = doc.CellAcross(11, 2, 0, 2);
    ASSERT_TRUE(even.inside);
    ASSERT_TRUE(odd.inside);
    EXPECT_EQ(even.cell, (CellRef{5, 1, 0}));
    EXPECT_EQ(even.toSide, 5);
    EXPECT_EQ(odd.cell, (CellRef{5, 1, 0}));
    EXPECT_EQ(odd.toSide, 4);
    // Equal rings: parity 0 and straight across.
    EXPECT_EQ(doc.FindLink(4, 1, 0, 2).parity, 0);
    auto same = doc.CellAcross(4, 1, 0, 2);
    ASSERT_TRUE(same.inside);
    EXPECT_EQ(same.cell, (CellRef{4, 0, 0}));
    EXPECT_EQ(same.toSide, 4);
}

// Sides 1 and 3 go around the ring and wrap at its ends, so column 7 of 8 is followed by 0. Sides
// 2 and 4 go inward and outward and stop at the first and last ring. Side 5 exists only toward a
// ring with more cells.
TEST_F(RingNeighbourTest, RingsWrapAndEnd) {
    MazeDocument& doc = *f.doc;
    auto next = doc.CellAcross(7, 0, 0, 3);
    ASSERT_TRUE(next.inside);
    EXPECT_EQ(next.cell, (CellRef{0, 0, 0}));
    EXPECT_EQ(next.toSide, 1);
    auto previous = doc.CellAcross(0, 2, 0, 1);
    ASSERT_TRUE(previous.inside);
    EXPECT_EQ(previous.cell, (CellRef{15, 2, 0}));
    for (int c = 0; c < 8; ++c) EXPECT_FALSE(doc.CellAcross(c, 0, 0, 2).inside) << c;
    for (int c = 0; c < 16; ++c) EXPECT_FALSE(doc.CellAcross(c, 2, 0, 4).inside) << "outermost";
    EXPECT_FALSE(doc.CellAcross(3, 0, 0, 5).inside) << "ring 1 has no more cells than ring 0";
    auto out = doc.CellAcross(3, 0, 0, 4);
    ASSERT_TRUE(out.inside);
    EXPECT_EQ(out.cell, (CellRef{3, 1, 0}));
}

// Every ring neighbour relation is found from both ends.
TEST_F(RingNeighbourTest, EveryRingLinkLeadsBack) {
    MazeDocument& doc = *f.doc;
    // The longer table has equal and doubled rings in turn and two doublings in a row, which the
    // fixture's three rings do not offer.
    test::LayoutRingsByHand(doc, {8, 8, 16, 16, 32, 64});
    const auto& rings = *doc.ringTable;
    for (int r = 0; r < int(rings.size()); ++r) {
        for (int c = 0; c < rings[r]; ++c) {
            for (int s = 1; s <= 5; ++s) {
                const auto a = doc.CellAcross(c, r, 0, s);
                if (!a.inside) continue;
                EXPECT_LT(a.cell.column, rings[a.cell.row]);
                const auto back = doc.CellAcross(a.cell.column, a.cell.row, 0, a.toSide);
                ASSERT_TRUE(back.inside) << c << "," << r << " side " << s;
                EXPECT_EQ(back.cell, (CellRef{c, r, 0})) << c << "," << r << " side " << s;
                EXPECT_EQ(back.toSide, s);
            }
        }
    }
}

// A cell is looked up only if its own ring has a positive count. With {8, 0, -3} even the inward
// side of ring 1 finds nothing, although ring 0 is sound. Wrapping around a ring of 0 cells would
// otherwise divide by zero.
TEST_F(RingNeighbourTest, MissingOrBrokenRingTableFindsNothing) {
    MazeDocument& doc = *f.doc;
    doc.ringTable.reset();
    EXPECT_FALSE(doc.CellAcross(1, 1, 0, 3).inside);
    doc.ringTable = std::vector<int32_t>{8, 0, -3};
    for (int s = 1; s <= 5; ++s) {
        EXPECT_FALSE(doc.CellAcross(1, 1, 0, s).inside);
        EXPECT_FALSE(doc.CellAcross(1, 2, 0, s).inside);
    }
    // The lattice still has three rings, so both the cell's own ring and the ring it leads to must
    // be checked against the table's length.
    doc.ringTable = std::vector<int32_t>{8};  // shorter than the lattice
    EXPECT_FALSE(doc.CellAcross(1, 2, 0, 3).inside);
    EXPECT_FALSE(doc.CellAcross(1, 0, 0, 4).inside);
}

}  // namespace
}  // namespace tarnwick
