// Helpers shared by the model tests: documents laid out by hand, a recording view,
// ring templates and a checker that a grown maze is a spanning tree of its region.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <queue>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "model/maze_document.h"
#include "model/settings_store.h"

namespace tarnwick::test {

// Records every call the document makes of its views, in order.
class RecordingViews : public DocumentViews {
  public:
    struct Call {
        std::string what;  // "update", "draw", "pause", "wait", "endwait", "activate", "sheet"
        int a = 0, b = 0, c = 0;
    };
    void UpdateAllViews() override { calls.push_back({"update"}); }
    void DrawChangedCell(int column, int row, int lattice) override {
        calls.push_back({"draw", column, row, lattice});
    }
    void BeginWaitCursor() override { calls.push_back({"wait"}); }
    void EndWaitCursor() override { calls.push_back({"endwait"}); }
    void AnimationPause(int ms) override { calls.push_back({"pause", ms}); }
    void ActivateFirstView() override { calls.push_back({"activate"}); }
    bool RunSetupSheet(MazeDocument&, int page) override {
        calls.push_back({"sheet", page});
        return sheetResult;
    }
    int Count(const std::string& what) const {
        int n = 0;
        for (const Call& c : calls) n += c.what == what;
        return n;
    }
    std::vector<Call> calls;
    bool sheetResult = false;
};

// A document on an in-memory store, with a fixed clock so seeds are known.
struct DocFixture {
    explicit DocFixture(int32_t now = 1000) {
        ProcessRunState().firstDocument = false;
        doc = std::make_unique<MazeDocument>(store, nullptr, [now] { return now; });
        doc->animate = 0;
    }
    MemorySettingsStore store;
    std::unique_ptr<MazeDocument> doc;
};

// Lays out a style with the counts as given (Fit To Page keeps the counts).
inline void Layout(MazeDocument& doc, int style, int columns, int rows) {
    doc.style = style;
    doc.columns = columns;
    doc.rows = rows;
    doc.fitToPage = 1;
    doc.pageWidth = 1 << 24;  // room for a step of at least 1 on huge mazes
    doc.pageHeight = 1 << 24;
    (void)doc.LayoutLattices();
}

// What the view's ring layout would leave: a ring table, lattice 0 sized to the
// outermost ring and the ring count, every cell past its ring's count erased.
inline void LayoutRingsByHand(MazeDocument& doc, const std::vector<int32_t>& rings) {
    int outer = 0;
    for (int n : rings) outer = std::max(outer, n);
    doc.ringTable = rings;
    doc.columns = outer;
    doc.rows = static_cast<int>(rings.size());
    doc.lattices[0]->Resize(outer, doc.rows);
    for (int r = 0; r < doc.rows; ++r)
        for (int c = rings[r]; c < outer; ++c) doc.SetCellState(c, r, 0, CellState::Erased);
}

inline void LayoutCircular(MazeDocument& doc, const std::vector<int32_t>& rings) {
    Layout(doc, CellStyle::Circular, 1, 1);
    LayoutRingsByHand(doc, rings);
}

// Rings doubling from 8 cells outward, about `cells` cells in all.
inline std::vector<int32_t> DoublingRings(int64_t cells) {
    std::vector<int32_t> rings;
    int64_t total = 0;
    int count = 8;
    while (total < cells) {
        // Stay at a count for about count / 5 rings, so sectors stay roughly square.
        const int depth = std::max(2, count / 5);
        for (int i = 0; i < depth && total < cells; ++i) {
            rings.push_back(count);
            total += count;
        }
        count *= 2;
    }
    return rings;
}

inline std::vector<MazeCell> Snapshot(const MazeDocument& doc) {
    std::vector<MazeCell> all;
    for (int k = 0; k < doc.latticeCount; ++k)
        all.insert(all.end(), doc.lattices[k]->cells.begin(), doc.lattices[k]->cells.end());
    return all;
}

inline bool SameCells(const std::vector<MazeCell>& a, const std::vector<MazeCell>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].state != b[i].state || a[i].passages != b[i].passages) return false;
    return true;
}

inline bool Blocked(const MazeCell& c) {
    return (c.state & (CellState::Blackened | CellState::Erased)) != 0;
}

inline const MazeCell& At(const MazeDocument& doc, const CellRef& r) {
    return doc.lattices[r.lattice]->CellAt(r.column, r.row);
}

struct TreeReport {
    int64_t mazeCells = 0;    // cells with an open side
    int64_t passages = 0;     // open sides counted once per pair
    int64_t connected = 0;    // maze cells reached from the first one through passages
    int64_t regionCells = 0;  // non-blocked cells reachable from the first maze cell
    bool oneSided = false;    // a passage open on one side only, or leading nowhere
    bool blockedInMaze = false;
    bool frontierLeft = false;
};

// Checks the maze found in the document: passages must pair up, the cells with
// passages must form one tree, and that tree must cover the whole region of
// non-blackened, non-erased cells around it.
inline TreeReport CheckTree(const MazeDocument& doc) {
    TreeReport rep;
    auto index = [&](const CellRef& r) {
        int64_t base = 0;
        for (int k = 0; k < r.lattice; ++k) base += int64_t(doc.lattices[k]->cells.size());
        return base + int64_t(r.row) * doc.lattices[r.lattice]->columns + r.column;
    };
    std::vector<int64_t> bases(doc.latticeCount + 1, 0);
    for (int k = 0; k < doc.latticeCount; ++k)
        bases[k + 1] = bases[k] + int64_t(doc.lattices[k]->cells.size());
    CellRef first{-1, -1, -1};
    int64_t openBits = 0;
    for (int k = 0; k < doc.latticeCount; ++k) {
        const CellLattice& l = *doc.lattices[k];
        for (int r = 0; r < l.rows; ++r) {
            for (int c = 0; c < l.columns; ++c) {
                const MazeCell& cell = l.CellAt(c, r);
                if (cell.state & CellState::Frontier) rep.frontierLeft = true;
                if (cell.passages == 0) continue;
                ++rep.mazeCells;
                if (Blocked(cell)) rep.blockedInMaze = true;
                if (first.lattice < 0) first = {c, r, k};
                for (int s = 1; s <= 16; ++s) {
                    if (!cell.IsOpen(s)) continue;
                    ++openBits;
                    const auto across = doc.CellAcross(c, r, k, s);
                    if (!across.inside || !At(doc, across.cell).IsOpen(across.toSide))
                        rep.oneSided = true;
                }
            }
        }
    }
    rep.passages = openBits / 2;
    if (first.lattice < 0) return rep;
    // Passage connectivity, then the region through non-blocked cells.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<uint8_t> seen(static_cast<size_t>(bases.back()), 0);
        std::queue<CellRef> todo;
        todo.push(first);
        seen[index(first)] = 1;
        int64_t n = 0;
        while (!todo.empty()) {
            const CellRef cur = todo.front();
            todo.pop();
            ++n;
            const CellLattice& l = *doc.lattices[cur.lattice];
            for (int s = 1; s <= l.sideCount; ++s) {
                if (pass == 0 && !At(doc, cur).IsOpen(s)) continue;
                const auto across = doc.CellAcross(cur.column, cur.row, cur.lattice, s);
                if (!across.inside) continue;
                if (pass == 1 && Blocked(At(doc, across.cell))) continue;
                const int64_t i = index(across.cell);
                if (seen[i]) continue;
                seen[i] = 1;
                todo.push(across.cell);
            }
        }
        (pass == 0 ? rep.connected : rep.regionCells) = n;
    }
    return rep;
}

inline void ExpectSpanningTree(const MazeDocument& doc, const std::string& what) {
    const TreeReport rep = CheckTree(doc);
    SCOPED_TRACE(what);
    EXPECT_GT(rep.mazeCells, 1);
    EXPECT_FALSE(rep.oneSided);
    EXPECT_FALSE(rep.blockedInMaze);
    EXPECT_FALSE(rep.frontierLeft);
    EXPECT_EQ(rep.passages, rep.mazeCells - 1) << "a tree has one passage fewer than cells";
    EXPECT_EQ(rep.connected, rep.mazeCells) << "every maze cell joined";
    EXPECT_EQ(rep.regionCells, rep.mazeCells) << "every reachable open cell in the maze";
    EXPECT_TRUE(doc.frontier.Empty());
}

}  // namespace tarnwick::test
