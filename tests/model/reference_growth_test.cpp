// A plain transcription of Make Maze, written from the algorithm and built only on
// FindLink, NeighbourAcross and the cells, with a frontier searched linearly. The
// document's tuned growth must give exactly its mazes.
#include <gtest/gtest.h>

#include <random>

#include "model/maze_random.h"
#include "model_test_support.h"

namespace tarnwick {
namespace {

// Grows a maze in a document the slow, direct way and checks that the document's own CreateMaze
// leaves the same cells and the same end position. Prepare lays out two documents alike from one
// seed; one runs its own growth, the other is grown by ReferenceGrowth, and ExpectSameState
// compares them. The growth keeps its waiting cells twice, as Frontier bits in the cells and as a
// list, and Expand and Open change the two together. The order and number of random draws matter,
// because one draw more or fewer shifts all that follow.
class ReferenceGrowth {
public:
    explicit ReferenceGrowth(MazeDocument& doc) : d(doc) {}
    MazeRandom random;

    void CreateMaze() {
        d.templateMode = 0;
        // Set before the early returns, so a document in which nothing can grow still ends with
        // mazeMade at 1.
        d.mazeMade = 1;
        if (!(d.markFlags & MarkFlag::StartUsed) && Inside({0, 0, 0}))
            Cell({0, 0, 0}).state |= CellState::Start;
        const CellRef stop{d.columns - 1, d.rows - 1, d.latticeCount - 1};
        if (!(d.markFlags & MarkFlag::StopUsed) && Inside(stop)) Cell(stop).state |= CellState::Stop;
        if (d.IsCircular() && !d.ringTable) return;
        random.Seed(static_cast<uint32_t>(d.seed));
        // Both at -1 means no cell is chosen, so one is drawn. The scan first makes sure some cell
        // can start: on a full lattice the draw loop would never end, and zero columns or rows
        // would reach the modulo.
        if (d.growColumn == -1 && d.growRow == -1) {
            bool any = false;
            if (d.columns > 0 && d.rows > 0)
                for (int r = 0; r < d.rows; ++r)
                    for (int c = 0; c < d.columns; ++c) any = any || CanStart({c, r, d.currentLattice});
            if (!any) return;
            do {
                // Column is drawn before row, and both again after a refusal; swapping them would
                // give another start from the same seed.
                d.growColumn = random.Draw() % d.columns;
                d.growRow = random.Draw() % d.rows;
            } while (!CanStart(Current()));
        } else if (!CanStart(Current())) {
            return;
        }
        int cand[17] = {};
        // The first step is taken here because Grow joins waiting cells to a maze that must
        // already have passages. A start cell with no candidate side stays closed, and Grow then
        // finds an empty list.
        if (Expand(Current(), cand) != 0) {
            const CellRef s = Current();
            const int side = Choose(cand, s.lattice);
            const SideLink link = d.FindLink(s.column, s.row, s.lattice, side);
            Open(s, side);
            const Neighbour n = d.NeighbourAcross(side, s.column, s.row, s.lattice, link.dColumn,
                                                  link.dRow, link.toLattice);
            d.growColumn = n.column;
            d.growRow = n.row;
            d.entrySide = link.toSide;
            d.currentLattice = link.toLattice;
            Open(Current(), d.entrySide);
            // Only the marking matters here: Grow starts from the cells this adds to the frontier
            // and fills its own candidates.
            Expand(Current(), cand);
        }
        Grow();
    }

private:
    CellRef Current() const { return {d.growColumn, d.growRow, d.currentLattice}; }
    bool Inside(const CellRef& r) const {
        return r.lattice >= 0 && r.lattice < d.latticeCount &&
               d.lattices[r.lattice]->InBounds(r.column, r.row);
    }
    MazeCell& Cell(const CellRef& r) { return d.lattices[r.lattice]->CellAt(r.column, r.row); }
    bool CanStart(const CellRef& r) {
        return Inside(r) && Cell(r).passages == 0 && (Cell(r).state & 0x0F) == 0;
    }
    // A side without a link is refused before NeighbourAcross is asked. Callers may use the result
    // cell only on true, since it is also filled in when the cell lies outside its lattice.
    bool Across(const CellRef& from, int side, CellRef& to) {
        const SideLink link = d.FindLink(from.column, from.row, from.lattice, side);
        if (link.fromLattice < 0) return false;
        const Neighbour n = d.NeighbourAcross(side, from.column, from.row, from.lattice,
                                              link.dColumn, link.dRow, link.toLattice);
        to = {n.column, n.row, link.toLattice};
        return n.exists && Inside(to);
    }
    void Open(const CellRef& r, int side) {
        MazeCell& c = Cell(r);
        // Side 1 is bit 0 and side 16 is bit 15, so opening side 3 sets 0x0004.
        c.passages |= uint16_t(1u << (side - 1));
        if (c.state & CellState::Frontier) {
            c.state &= ~CellState::Frontier;
            for (size_t i = 0; i < frontier.size(); ++i)
                if (frontier[i] == r) {
                    // The last entry fills the gap: taking B out of A, B, C, D leaves A, D, C.
                    // Grow picks by index, so an erase that kept the order would send later draws
                    // to other cells.
                    frontier[i] = frontier.back();
                    frontier.pop_back();
                    break;
                }
        }
    }
    int Sides(int lattice) const { return d.lattices[lattice]->sideCount; }
    // Marks the free neighbours as waiting and sets cand to 1 for each side that leads to a
    // waiting cell, even one marked earlier. Entries past this lattice's sides keep older values,
    // so cand must be read with the same lattice.
    int Expand(const CellRef& r, int* cand) {
        int count = 0;
        for (int s = 1; s <= Sides(r.lattice); ++s) {
            cand[s] = 0;
            CellRef n;
            if (!Across(r, s, n)) continue;
            MazeCell& c = Cell(n);
            if (c.passages == 0 && (c.state & 0x0F) == 0) {
                c.state |= CellState::Frontier;
                frontier.push_back(n);
            }
            if (c.state & CellState::Frontier) cand[s] = 1, ++count;
        }
        return cand[0] = count;
    }
    // Looks the other way from Expand: a side counts when the cell across already has passages,
    // and nothing is marked. Across comes first in the test because Cell must not be asked for a
    // position outside the lattice.
    int Neighbours(const CellRef& r, int* cand) {
        int count = 0;
        for (int s = 1; s <= Sides(r.lattice); ++s) {
            CellRef n;
            cand[s] = Across(r, s, n) && Cell(n).passages != 0;
            count += cand[s];
        }
        return cand[0] = count;
    }
    // Picks evenly among the marked sides. With sides 2, 3 and 5 marked and a draw of 7, r is 1;
    // side 2 brings it to 0, side 3 to -1, so 3 is returned. No candidates means no draw, but a
    // single candidate still uses one.
    int Choose(const int* cand, int lattice) {
        int total = 0;
        for (int s = 1; s <= Sides(lattice); ++s) total += cand[s] != 0;
        if (total <= 0) return 0;
        int r = random.Draw() % total;
        for (int s = 1; s <= Sides(lattice); ++s)
            if (cand[s] != 0 && --r < 0) return s;
        return 0;
    }
    // Joins a randomly picked waiting cell to the maze through one side, then walks on from it
    // until no waiting neighbour is left. Adding cells by a single passage each is what keeps
    // loops out.
    void Grow() {
        d.entrySide = 0;
        int cand[17] = {};
        while (!frontier.empty()) {
            const size_t i = size_t(random.Draw()) % frontier.size();
            const CellRef f = frontier[i];
            d.currentLattice = f.lattice;
            d.growColumn = f.column;
            d.growRow = f.row;
            Neighbours(f, cand);
            int side = Choose(cand, f.lattice);
            if (side == 0) continue;
            // The bit and the list entry go before Open is called, which then skips its linear
            // search.
            Cell(f).state &= ~CellState::Frontier;
            frontier[i] = frontier.back();
            frontier.pop_back();
            SideLink link = d.FindLink(f.column, f.row, f.lattice, side);
            Open(f, side);
            const Neighbour m = d.NeighbourAcross(side, f.column, f.row, f.lattice, link.dColumn,
                                                  link.dRow, link.toLattice);
            Open({m.column, m.row, link.toLattice}, link.toSide);
            Expand(f, cand);
            // The cell was joined through its own side, so that side is the entry. Later in the
            // walk the entry is link.toSide, the far end of the link just crossed.
            d.entrySide = side;
            while (cand[0] > 0) {
                const CellRef cur = Current();
                side = Choose(cand, cur.lattice);
                if (side == 0) break;
                link = d.FindLink(cur.column, cur.row, cur.lattice, side);
                Open(cur, side);
                const Neighbour n = d.NeighbourAcross(side, cur.column, cur.row, cur.lattice,
                                                      link.dColumn, link.dRow, link.toLattice);
                d.growColumn = n.column;
                d.growRow = n.row;
                d.entrySide = link.toSide;
                d.currentLattice = link.toLattice;
                Open(Current(), d.entrySide);
                Expand(Current(), cand);
            }
        }
    }

    MazeDocument& d;
    // The order decides which cell a draw picks. The list starts empty, so a Frontier bit already
    // in the document has no entry; Open then clears the bit and finds nothing to remove.
    std::vector<CellRef> frontier;
};

void Prepare(MazeDocument& doc, int style, unsigned seed) {
    std::mt19937 gen(seed);
    if (style == CellStyle::Circular) {
        // Seed 0 asks for 200 cells and gets 224: two rings of 8, three of 16 and five of 32.
        test::LayoutCircular(doc, test::DoublingRings(200 + seed * 37));
    } else {
        test::Layout(doc, style, 5 + int(gen() % 14), 3 + int(gen() % 12));
    }
    // About one cell in 3 to 11 is blocked, except that every fourth seed blocks none. Cells whose
    // state is already set, such as those erased past a ring's end, are left alone.
    const int density = 3 + int(seed % 9);
    for (int k = 0; k < doc.latticeCount; ++k) {
        CellLattice& l = *doc.lattices[k];
        for (int r = 0; r < l.rows; ++r)
            for (int c = 0; c < l.columns; ++c)
                if (seed % 4 && gen() % density == 0 && l.CellAt(c, r).state == 0)
                    doc.SetCellState(c, r, k, gen() % 2 ? CellState::Blackened : CellState::Erased);
    }
    doc.seed = static_cast<int>(gen());
    if (seed % 5 == 1) {  // Grow From Selector on some cell
        // The cell is not checked here; CanStart decides whether the growth may begin on it.
        doc.currentLattice = int(gen() % doc.latticeCount);
        doc.growColumn = int(gen() % doc.columns);
        doc.growRow = int(gen() % doc.rows);
    }
}

// The end position is compared as well as the cells, because the next CreateMaze starts from it.
void ExpectSameState(const MazeDocument& a, const MazeDocument& b, const std::string& what) {
    EXPECT_TRUE(test::SameCells(test::Snapshot(a), test::Snapshot(b))) << what;
    EXPECT_EQ(a.growColumn, b.growColumn) << what;
    EXPECT_EQ(a.growRow, b.growRow) << what;
    EXPECT_EQ(a.currentLattice, b.currentLattice) << what;
    EXPECT_EQ(a.entrySide, b.entrySide) << what;
    EXPECT_EQ(a.mazeMade, b.mazeMade) << what;
}

TEST(ReferenceGrowth, MakeMazeGrowsTheReferenceMazes) {
    for (const StyleInfo& style : AllStyles()) {
        for (unsigned seed = 0; seed < 40; ++seed) {
            test::DocFixture tuned, plain;
            Prepare(*tuned.doc, style.style, seed);
            Prepare(*plain.doc, style.style, seed);
            const std::string what = std::string(style.name) + " seed " + std::to_string(seed);
            tuned.doc->CreateMaze();
            ReferenceGrowth ref(*plain.doc);
            ref.CreateMaze();
            ExpectSameState(*tuned.doc, *plain.doc, what);
            // Clear Maze, then Make Maze again from where the growth ended.
            tuned.doc->ClearMaze();
            plain.doc->ClearMaze();
            tuned.doc->CreateMaze();
            ReferenceGrowth again(*plain.doc);
            again.CreateMaze();
            ExpectSameState(*tuned.doc, *plain.doc, what + " after Clear Maze");
        }
    }
}

// Cells the growth cannot keep its positions in: state bits no tool writes (met halfway
// through, so the growth changes its bookkeeping mid-way) and frontier bits left in a file
// on cells no list holds. The mazes must not change.
TEST(ReferenceGrowth, OddStateWordsGrowTheReferenceMazes) {
    struct Odd {
        const char* what;
        int16_t bits;
    };
    // 0x8000 is too large for int16_t, and braces refuse a narrowing constant, hence the cast.
    const Odd odds[] = {{"state bit 0x100", 0x100},
                        {"state bit 0x8000", static_cast<int16_t>(0x8000)},
                        {"stray frontier bit", CellState::Frontier}};
    for (const Odd& odd : odds) {
        for (unsigned seed = 0; seed < 12; ++seed) {
            test::DocFixture tuned, plain;
            for (MazeDocument* doc : {tuned.doc.get(), plain.doc.get()}) {
                Prepare(*doc, seed % 2 ? CellStyle::Hex : CellStyle::Box, seed);
                CellLattice& l = *doc->lattices[0];
                // Seeded afresh for each document, so both get the odd bits on the same cells.
                // Hitting one cell twice does no harm.
                std::mt19937 gen(seed);
                for (int n = 0; n < 3; ++n) l.cells[gen() % l.cells.size()].state |= odd.bits;
            }
            const std::string what = std::string(odd.what) + " seed " + std::to_string(seed);
            tuned.doc->CreateMaze();
            ReferenceGrowth ref(*plain.doc);
            ref.CreateMaze();
            ExpectSameState(*tuned.doc, *plain.doc, what);
        }
    }
}

}  // namespace
}  // namespace tarnwick
