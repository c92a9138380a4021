// The style tables: every side of every lattice has its link, every link has its
// mirror, and the index answers exactly as a scan of the records would.
#include <gtest/gtest.h>

#include "model_test_support.h"

namespace tarnwick {
namespace {

// Labels a failed expectation with the style name and the key of the link, so that the failing
// record can be found in its table.
std::string Describe(const StyleInfo& s, const SideLink& r) {
    return std::string(s.name) + " (" + std::to_string(r.fromLattice) + ", " +
           std::to_string(r.fromSide) + ", parity " + std::to_string(r.parity) + ")";
}

// Walks the records in table order and returns the address of the first match, or nullptr when no
// record has that key. The address points into the table itself, which is what lets a later test
// compare it with the answer of Find.
const SideLink* Scan(const LinkTable& table, int lattice, int side, int parity) {
    for (const SideLink& r : table.Records())
        if (r.fromLattice == lattice && r.fromSide == side && r.parity == parity) return &r;
    return nullptr;
}

// For each link, the mirror is the record with the two ends swapped and both offsets negated.
// Parity takes no part in the count, so a link that applies to one parity still needs exactly one
// partner: 0 would mean a one-way link, 2 a duplicate.
TEST(StyleTables, EveryLinkHasItsMirror) {
    for (const StyleInfo& style : AllStyles()) {
        for (const SideLink& r : style.links->Records()) {
            int mirrors = 0;
            for (const SideLink& m : style.links->Records()) {
                if (m.fromLattice == r.toLattice && m.fromSide == r.toSide &&
                    m.toLattice == r.fromLattice && m.toSide == r.fromSide &&
                    m.dColumn == -r.dColumn && m.dRow == -r.dRow)
                    ++mirrors;
            }
            EXPECT_EQ(mirrors, 1) << Describe(style, r);
            // The side a link leads back through has a link of its own for every parity
            // the table uses there, and each of those leads back the same way.
            for (int p = 0; p <= 1; ++p) {
                const SideLink* back = Scan(*style.links, r.toLattice, r.toSide, p);
                // A side need not have a record for both parities. That each side has one for
                // parity 0 is checked in EverySideOfEveryLatticeHasALink.
                if (!back) continue;
                // Lattice and offsets are compared, but not the side arrived at. On the ring, side
                // 2 leads to side 4 with parity 0 and to side 5 with parity 1, so for a link from
                // side 4 the parity 1 record rightly arrives elsewhere.
                EXPECT_EQ(back->toLattice, r.fromLattice) << Describe(style, r);
                EXPECT_EQ(back->dColumn, -r.dColumn) << Describe(style, r);
                EXPECT_EQ(back->dRow, -r.dRow) << Describe(style, r);
            }
        }
    }
}

// Counts the keys that must exist: one parity 0 record for each side of each lattice, plus one
// more for the ring.
TEST(StyleTables, EverySideOfEveryLatticeHasALink) {
    for (const StyleInfo& style : AllStyles()) {
        const bool ring = style.kind == ShapeKind::Ring;
        size_t expected = 0;
        for (int k = 0; k < style.latticeCount; ++k) {
            const int sides = CellLattice(style.shapes[k]).sideCount;
            // Sides are numbered from 1, so the last one equals sideCount.
            for (int s = 1; s <= sides; ++s) {
                EXPECT_NE(Scan(*style.links, k, s, 0), nullptr)
                    << style.name << " " << k << "/" << s;
                ++expected;
            }
        }
        // Only the ring has a key with parity 1. Its side 2 has two records, one arriving at side
        // 5 and one at side 4, so the expected total grows by one.
        if (ring) {
            const SideLink* in = Scan(*style.links, 0, 2, 1);
            ASSERT_NE(in, nullptr) << "ring side 2, parity 1";
            EXPECT_EQ(in->toSide, 5);
            EXPECT_EQ(Scan(*style.links, 0, 2, 0)->toSide, 4);
            ++expected;
        }
        // Each expected key was looked up above. If the total also matches, no record can be left
        // over, neither under an unknown key nor as a second copy of a known one.
        EXPECT_EQ(style.links->Records().size(), expected)
            << style.name << ": no stray records, no duplicates";
        for (const SideLink& r : style.links->Records()) {
            EXPECT_LT(r.toLattice, style.latticeCount) << Describe(style, r);
            EXPECT_GE(r.toSide, 1) << Describe(style, r);
            EXPECT_LE(r.toSide, CellLattice(style.shapes[r.toLattice]).sideCount)
                << Describe(style, r);
        }
    }
}

// The ranges run past the valid keys at both ends, so misses are compared as well as hits. The
// comparison is between pointers: Find must return the very record the scan finds, not one with
// equal contents, and nullptr where the scan finds none.
TEST(StyleTables, IndexAnswersAsTheScan) {
    for (const StyleInfo& style : AllStyles())
        for (int lattice = -1; lattice <= kMaxStyleLattices + 1; ++lattice)
            for (int side = -1; side <= 18; ++side)
                for (int parity = -1; parity <= 2; ++parity)
                    EXPECT_EQ(style.links->Find(lattice, side, parity),
                              Scan(*style.links, lattice, side, parity))
                        << style.name << " " << lattice << "/" << side << "/" << parity;
}

// FindLink with the parity it works out itself, on every lattice of every style.
TEST(StyleTables, FindLinkReturnsTheScannedRecord) {
    for (const StyleInfo& style : AllStyles()) {
        test::DocFixture f;
        MazeDocument& doc = *f.doc;
        if (style.kind == ShapeKind::Ring)
            test::LayoutCircular(doc, {8, 8, 16, 16, 32});
        else
            test::Layout(doc, style.style, 4, 4);
        // Stops the test here on a mismatch, because the loops below index the document's lattices
        // and look up the style's links by the same number.
        ASSERT_EQ(doc.latticeCount, style.latticeCount);
        for (int lattice = 0; lattice < doc.latticeCount; ++lattice) {
            const CellLattice& l = *doc.lattices[lattice];
            for (int r = 0; r < l.rows; ++r) {
                for (int c = 0; c < l.columns; ++c) {
                    // Side 0 and the numbers above a lattice's side count are tried too, so the
                    // answer for a missing link is tested in each cell.
                    for (int side = 0; side <= 17; ++side) {
                        int parity = 0;
                        // Parity matters only on ring side 2, where the ringTable entry is larger
                        // than that of the row before. There even columns get 1 and odd ones 0: if
                        // the entry rises from 8 to 16, column 4 gives 1 and column 5 gives 0. The
                        // test for r > 0 must come first, since row 0 has no row before it.
                        if (style.kind == ShapeKind::Ring && side == 2 && r > 0 &&
                            (*doc.ringTable)[r] > (*doc.ringTable)[r - 1])
                            parity = 1 - c % 2;
                        const SideLink got = doc.FindLink(c, r, lattice, side);
                        const SideLink* want = Scan(*style.links, lattice, side, parity);
                        // FindLink returns a record by value and so cannot answer with a null
                        // pointer. A miss shows as fromLattice -1 with the other checked fields at
                        // zero.
                        if (!want) {
                            EXPECT_EQ(got.fromLattice, -1);
                            EXPECT_EQ(got.toSide, 0);
                            EXPECT_EQ(got.dColumn, 0);
                            continue;
                        }
                        EXPECT_EQ(got.fromLattice, want->fromLattice);
                        EXPECT_EQ(got.fromSide, want->fromSide);
                        EXPECT_EQ(got.parity, want->parity);
                        EXPECT_EQ(got.toLattice, want->toLattice);
                        EXPECT_EQ(got.toSide, want->toSide);
                        EXPECT_EQ(got.dColumn, want->dColumn);
                        EXPECT_EQ(got.dRow, want->dRow);
                    }
                }
            }
        }
        // One past the last lattice and -1 must both give the miss record, although side 1 exists
        // on each real lattice.
        EXPECT_EQ(doc.FindLink(0, 0, doc.latticeCount, 1).fromLattice, -1);
        EXPECT_EQ(doc.FindLink(0, 0, -1, 1).fromLattice, -1);
    }
}

// Pins the fixed properties of each style number. The extra value in a row is expected for columns
// and rows alike.
TEST(StyleTables, StyleNumbersAndNumbers) {
    struct Expect {
        int style, lattices, extra;
        ShapeKind kind;
        FitFormula formula;
    };
    const Expect expected[] = {
        {0, 1, 5, ShapeKind::Polygon, FitFormula::F1},
        {1, 4, 55, ShapeKind::Polygon, FitFormula::F3},
        {2, 4, 55, ShapeKind::Polygon, FitFormula::F3},
        {3, 2, 55, ShapeKind::Polygon, FitFormula::F2},
        {4, 5, 5, ShapeKind::Polygon, FitFormula::F3},
        {5, 4, 5, ShapeKind::Polygon, FitFormula::F3},
        {40, 1, 0, ShapeKind::Ring, FitFormula::None},
    };
    for (const Expect& e : expected) {
        const StyleInfo* s = FindStyle(e.style);
        // The pointer is used in the next lines, so a missing style has to end the test here.
        ASSERT_NE(s, nullptr) << e.style;
        EXPECT_EQ(s->latticeCount, e.lattices);
        EXPECT_EQ(s->extraColumns, e.extra);
        EXPECT_EQ(s->extraRows, e.extra);
        EXPECT_EQ(s->kind, e.kind);
        EXPECT_EQ(s->formula, e.formula);
    }
    // The bad numbers sit right beside the valid ones: 6 follows the run 0 to 5, and 39 and 41
    // enclose 40.
    for (int bad : {-1, 6, 7, 39, 41, 1000}) EXPECT_EQ(FindStyle(bad), nullptr) << bad;
}

}  // namespace
}  // namespace tarnwick
