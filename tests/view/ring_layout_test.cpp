// The ring layout of the CIRCULAR style: the geometry, the ring table it builds once, and
// ring values that must not divide by zero or allocate without bound.
#include "view/ring_layout.h"
#include "edit/ring_table.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "model/maze_document.h"

namespace tarnwick {
namespace {

// Checks how a page and the ring values of lattice 0 become ring geometry and a table of cells per
// ring. The fixture supplies a freshly reset circular document; a test may then change the ring
// values through Rings() before calling LayoutRings. A first successful call stores the table in
// the document and resizes the lattice to one row per ring and as many columns as the fullest ring
// has. Refused values must leave document and lattice as they were.
class RingLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wasFirst_ = ProcessRunState().firstDocument;
        ProcessRunState().firstDocument = false;
        store_.WriteInt("size", "type", CellStyle::Circular);
        doc_ = std::make_unique<MazeDocument>(store_, nullptr, [] { return 1; });
        (void)doc_->ResetDocument(true);
    }
    void TearDown() override { ProcessRunState().firstDocument = wasFirst_; }

    // Looked up afresh on each call, so it follows doc_ when SetUp replaces the document; a
    // reference kept across that would dangle.
    CellLattice& Rings() { return *doc_->lattices[0]; }

    // Declared before doc_, so the document is destroyed before the store it was constructed with.
    MemorySettingsStore store_;
    std::unique_ptr<MazeDocument> doc_;
    bool wasFirst_ = true;
};

TEST(RingPageExtentTest, ConvertsAtTheReferenceResolution) {
    EXPECT_EQ(RingPageExtent(8500, 11000), (Size{8510, -11000}));
    // 7999 thousandths are 767.9 pixels, so 768 + 1 pixels, 8010.4 thousandths.
    EXPECT_EQ(RingPageExtent(7999, 10499), (Size{8010, -10500}));
    // The width carries one extra pixel and the height does not, so a zero page still measures 1 /
    // 96 inch across, 10.4 thousandths cut to 10.
    EXPECT_EQ(RingPageExtent(0, 0), (Size{10, 0}));
}

TEST_F(RingLayoutTest, WorkedExample) {
    // All numbers below follow from these two defaults, so the test stops here if they change.
    ASSERT_EQ(Rings().ringCells, 15);
    ASSERT_EQ(Rings().innerRadiusFraction, 0.05);
    const RingGeometry g = LayoutRings(*doc_, {8510, -11000}, 250);
    EXPECT_EQ(g.result, RingLayoutResult::TableBuilt);
    // The disc fits the smaller of the width and the height less the caption: min(8510, 11000 -
    // 250) / 2 = 4255.
    EXPECT_EQ(g.ringCentre, (Point{4255, -4255}));
    EXPECT_EQ(g.outerRadius, 4212);
    EXPECT_DOUBLE_EQ(g.innerRadius, 210.6);
    EXPECT_EQ(g.firstRingCells, 15);
    EXPECT_EQ(g.firstRingAngle, 24.0);
    // The thickness equals the arc of one first-ring cell at the inner radius: 2 pi x 210.6 / 15.
    // The 4001.4 units left up to the outer radius hold 45 such rings.
    EXPECT_NEAR(g.ringThickness, 88.2159, 1e-4);

    ASSERT_TRUE(doc_->ringTable.has_value());
    const std::vector<int32_t>& table = *doc_->ringTable;
    ASSERT_EQ(table.size(), 45u);
    EXPECT_EQ(doc_->rows, 45);
    EXPECT_EQ(doc_->columns, 240);
    for (int i = 0; i < 45; ++i) {
        // The counts double where a cell's inner arc would reach twice the thickness, 176.4. With
        // 15 cells, ring 2 starts at radius 387.0 and has arcs of 162.1; ring 3 starts at 475.2
        // and would have 199.1, so it gets 30.
        const int expected = i < 3 ? 15 : i < 8 ? 30 : i < 17 ? 60 : i < 36 ? 120 : 240;
        EXPECT_EQ(table[i], expected) << "ring " << i;
    }
    ASSERT_EQ(Rings().columns, 240);
    ASSERT_EQ(Rings().rows, 45);
    for (int i = 0; i < 45; ++i) {
        for (int c = 0; c < 240; ++c) {
            // The lattice is rectangular, so shorter rings leave columns over: ring 0 uses columns
            // 0 to 14, and 15 to 239 must be Erased.
            const bool past = c >= table[i];
            ASSERT_EQ(Rings().CellAt(c, i).state, past ? CellState::Erased : 0)
                << "ring " << i << " column " << c;
        }
    }
}

TEST_F(RingLayoutTest, SecondCallChangesNothing) {
    LayoutRings(*doc_, {8510, -11000}, 250);
    // Column 3 of ring 2 is a cell in use, and a fresh build leaves its state 0, so a rebuild
    // would show in the comparison below.
    Rings().CellAt(3, 2).state = CellState::Blackened;
    Rings().CellAt(3, 2).passages = 5;
    const auto table = doc_->ringTable;
    const CellArray cells = Rings().cells;

    // Even a different page only moves the geometry once the table exists.
    const RingGeometry g = LayoutRings(*doc_, {4000, -11000}, 250);
    EXPECT_EQ(g.result, RingLayoutResult::TableKept);
    EXPECT_EQ(g.ringCentre, (Point{2000, -2000}));
    EXPECT_EQ(doc_->ringTable, table);
    EXPECT_EQ(doc_->rows, 45);
    EXPECT_EQ(doc_->columns, 240);
    ASSERT_EQ(Rings().cells.size(), cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(Rings().cells[i].state, cells[i].state);
        EXPECT_EQ(Rings().cells[i].passages, cells[i].passages);
    }
}

// Here the height limits the disc: (8250 - 250) / 2 = 4000, and the centre lies that far from the
// left edge instead of at mid-page.
TEST_F(RingLayoutTest, WidePagePutsTheDiscAtTheLeft) {
    const RingGeometry g = LayoutRings(*doc_, {20000, -8250}, 250);
    EXPECT_EQ(g.ringCentre, (Point{4000, -4000}));
}

// The values a fresh Maze Setup shows: 10 cells and 4 % through single precision.
TEST_F(RingLayoutTest, SetupDefaults) {
    Rings().ringCells = 10;
    // Single precision makes this slightly less than 0.04, so the test checks the table's shape,
    // not exact counts.
    Rings().innerRadiusFraction = double(4.0f / 100.0f);
    const RingGeometry g = LayoutRings(*doc_, RingPageExtent(7999, 10499), 250);
    ASSERT_EQ(g.result, RingLayoutResult::TableBuilt);
    const std::vector<int32_t>& table = *doc_->ringTable;
    EXPECT_EQ(doc_->rows, static_cast<int>(table.size()));
    EXPECT_EQ(table.front(), 10);
    for (size_t i = 1; i < table.size(); ++i)
        EXPECT_TRUE(table[i] == table[i - 1] || table[i] == 2 * table[i - 1]) << i;
    // Counts never fall from one ring to the next, so the outermost ring sets the column count.
    EXPECT_EQ(doc_->columns, table.back());
}

TEST_F(RingLayoutTest, AbsurdRingValuesLeaveTheDocumentAlone) {
    struct Case {
        const char* name;
        int32_t cells;
        double fraction;
        Size page;
        RingLayoutResult result;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NoRings covers values that give no usable radius or cell angle, TooLarge those whose table
    // would be huge. The hair-thin case has an inner radius of 4.212 and a thickness near 0.00265,
    // hence about 1.59 million rings of at least 10000 cells.
    const Case cases[] = {
        {"no cells", 0, 0.05, {8510, -11000}, RingLayoutResult::NoRings},
        {"negative cells", -15, 0.05, {8510, -11000}, RingLayoutResult::NoRings},
        {"zero fraction", 15, 0.0, {8510, -11000}, RingLayoutResult::NoRings},
        {"negative fraction", 15, -0.5, {8510, -11000}, RingLayoutResult::NoRings},
        {"whole radius", 15, 1.0, {8510, -11000}, RingLayoutResult::NoRings},
        {"not a number", 15, nan, {8510, -11000}, RingLayoutResult::NoRings},
        {"no page", 15, 0.05, {0, 0}, RingLayoutResult::NoRings},
        {"page under the caption", 15, 0.05, {8510, -100}, RingLayoutResult::NoRings},
        {"hair-thin rings", 10000, 0.001, {8510, -11000}, RingLayoutResult::TooLarge},
        {"tiny inner radius", 15, 1e-12, {8510, -11000}, RingLayoutResult::TooLarge},
        {"most cells an int holds",
         std::numeric_limits<int32_t>::max(),
         0.5,
         {8510, -11000},
         RingLayoutResult::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Rings().ringCells = c.cells;
        Rings().innerRadiusFraction = c.fraction;
        // Taken after the ring values are set, so the checks below see only what LayoutRings does.
        const int columns = doc_->columns, rows = doc_->rows;
        const size_t cellCount = Rings().cells.size();
        const RingGeometry g = LayoutRings(*doc_, c.page, 250);
        EXPECT_EQ(g.result, c.result);
        EXPECT_FALSE(g.HasRings());
        EXPECT_FALSE(doc_->ringTable.has_value());
        EXPECT_EQ(doc_->columns, columns);
        EXPECT_EQ(doc_->rows, rows);
        EXPECT_EQ(Rings().cells.size(), cellCount);
    }
}

// The inner radius is 4169.88, which leaves 42.12 units for rings about 1747 thick. That is a
// valid layout with zero rings, so the table exists but is empty, unlike the refused values, which
// leave no table.
TEST_F(RingLayoutTest, NoRoomForARingGivesAnEmptyTable) {
    Rings().innerRadiusFraction = 0.99;
    const RingGeometry g = LayoutRings(*doc_, {8510, -11000}, 250);
    EXPECT_EQ(g.result, RingLayoutResult::TableBuilt);
    ASSERT_TRUE(doc_->ringTable.has_value());
    EXPECT_TRUE(doc_->ringTable->empty());
    EXPECT_EQ(doc_->rows, 0);
    EXPECT_TRUE(Rings().cells.empty());
}

TEST_F(RingLayoutTest, OtherStylesAreNotRings) {
    // The reset picks the style up from the store, so the write has to come first.
    store_.WriteInt("size", "type", CellStyle::Box);
    (void)doc_->ResetDocument(true);
    const RingGeometry g = LayoutRings(*doc_, {8510, -11000}, 250);
    EXPECT_EQ(g.result, RingLayoutResult::NotRings);
    EXPECT_FALSE(doc_->ringTable.has_value());
    EXPECT_EQ(doc_->columns, 10);
}

}  // namespace
}  // namespace tarnwick
