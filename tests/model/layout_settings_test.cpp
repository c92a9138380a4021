// Layout of the styles, the cell steps, the settings and the new-document reset.
#include <gtest/gtest.h>

#include <climits>

#include "model/document_file.h"
#include "model_test_support.h"

namespace tarnwick {
namespace {

using test::DocFixture;
using test::RecordingViews;

using Reads = std::vector<std::pair<std::string, std::string>>;

// Builds the expected reads of the size section, in the order given, since the store's log is
// compared as a sequence.
Reads SizeReads(std::initializer_list<const char*> names) {
    Reads r;
    for (const char* n : names) r.emplace_back("size", n);
    return r;
}

// The store is empty, so each value here is the default, while the log shows which keys were asked
// for and in which order. A new setting or a changed order has to be entered here too.
TEST(Settings, ConstructionReadsEveryValueInOrderWithDefaults) {
    ProcessRunState().firstDocument = false;
    MemorySettingsStore store;
    MazeDocument doc(
        store, nullptr, [] { return 777; }, "/opt/tarnwick/");
    Reads expected{{"install", "path"}};
    for (auto& r : SizeReads({"cellx", "celly", "x", "y", "scale", "penwidth", "type", "DeleteEnds",
                              "ErasedVisible", "Fittopage", "animate"}))
        expected.push_back(r);
    for (const char* n : {"CENTER", "N", "NE", "E", "SE", "S", "SW", "W", "NW", "RELATIVE"})
        expected.emplace_back("PROB", n);
    EXPECT_EQ(store.reads, expected);

    EXPECT_EQ(doc.installPath, "/opt/tarnwick/");
    EXPECT_EQ(doc.columns, 10);
    EXPECT_EQ(doc.rows, 10);
    EXPECT_EQ(doc.pageWidth, 7999);
    EXPECT_EQ(doc.pageHeight, 10499);
    EXPECT_EQ(doc.scale, 400);
    EXPECT_EQ(doc.penWidth, 10);
    EXPECT_EQ(doc.style, CellStyle::Box);
    EXPECT_EQ(doc.deleteEnds, 0);
    EXPECT_EQ(doc.erasedVisible, 0);
    EXPECT_EQ(doc.fitToPage, 1);
    EXPECT_EQ(doc.animate, 1);
    // The weights stand in the order of the PROB keys above, with CENTER at index 0, N to NW at 1
    // to 8, and RELATIVE at 9.
    EXPECT_EQ(doc.growthWeights, (std::array<int32_t, 10>{0, 1, 1, 1, 1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(doc.seed, 777);
    // Construction reads settings but lays nothing out, so there are no lattices and no redraws
    // yet.
    EXPECT_EQ(doc.latticeCount, 0);
    EXPECT_FALSE(doc.ringTable.has_value());
    EXPECT_EQ(doc.growColumn, -1);
    EXPECT_EQ(doc.growRow, -1);
    EXPECT_EQ(doc.entrySide, -1);
    EXPECT_EQ(doc.templateMode, 1);
    EXPECT_EQ(doc.mazeMade, 0);
    EXPECT_EQ(doc.markFlags, 0);
    EXPECT_EQ(doc.RedrawCount(), 0u);
    EXPECT_EQ(doc.leftMargin, 0);
    EXPECT_EQ(doc.topMargin, 100);
    EXPECT_EQ(doc.captionReserve, 250);
    EXPECT_EQ(doc.stepMultiplierX, 1);
    EXPECT_EQ(doc.stepMultiplierY, 1);
}

// A stored value the table allows is used as read; one outside it is taken as the table says,
// by construction and by every reset alike.
TEST(Settings, StoredValuesAreTakenAsTheTableSays) {
    struct Case {
        const char* name;
        int stored;
        // A pointer to member lets one loop check different settings through doc.*c.member.
        int32_t MazeSettings::*member;
        int32_t expected;
    };
    const Case cases[] = {
        {"cellx", 25, &MazeSettings::columns, 25},
        {"cellx", -3, &MazeSettings::columns, 0},        // clamped
        {"celly", 250000, &MazeSettings::rows, 100000},  // clamped
        {"type", 3, &MazeSettings::style, 3},
        {"type", 40, &MazeSettings::style, 40},
        {"type", 7, &MazeSettings::style, CellStyle::Box},  // no style: the default
        {"type", -1, &MazeSettings::style, CellStyle::Box},
        {"penwidth", 25, &MazeSettings::penWidth, 25},
        {"penwidth", -5, &MazeSettings::penWidth, 0},  // clamped
        {"Fittopage", 0, &MazeSettings::fitToPage, 0},
        {"Fittopage", 7, &MazeSettings::fitToPage, 1},  // a switch: on
        {"animate", -1, &MazeSettings::animate, 1},
        {"x", -20, &MazeSettings::pageWidth, -20},  // kept: the layout copes
        {"scale", 0, &MazeSettings::scale, 0},      // kept: the layout copes
        {"DeleteEnds", -9, &MazeSettings::deleteEnds, -9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + std::to_string(c.stored));
        ProcessRunState().firstDocument = false;
        MemorySettingsStore store;
        // Written before the document is built, because the constructor is what reads it.
        store.WriteInt("size", c.name, c.stored);
        MazeDocument doc(store, nullptr, [] { return 1; });
        EXPECT_EQ(doc.*c.member, c.expected) << "at construction";
        // None of the rows expects 12345, so the check after the reset fails if the value is not
        // read again.
        doc.*c.member = 12345;
        // A layout may replace the counts by what fits the page. The run's first reset skips it,
        // so the value can be compared just as it was read.
        ProcessRunState().firstDocument = true;  // a reset that reads and lays nothing out
        (void)doc.ResetDocument(true);
        EXPECT_EQ(doc.*c.member, c.expected) << "at the reset";
    }
}

// Weights are taken without limits, negative ones included. NW is the ninth PROB key and so lands
// at index 8. The path given to the constructor serves only as the default, and a stored one wins.
TEST(Settings, StoredTextsAndWeightsAreUsedAsRead) {
    ProcessRunState().firstDocument = false;
    MemorySettingsStore store;
    store.WriteInt("size", "ErasedVisible", 1);
    store.WriteInt("PROB", "NW", 9);
    store.WriteInt("PROB", "CENTER", -4);
    store.WriteText("install", "path", "/srv/");
    MazeDocument doc(
        store, nullptr, [] { return 1; }, "/ignored/");
    EXPECT_EQ(doc.erasedVisible, 1);
    EXPECT_EQ(doc.growthWeights[8], 9);
    EXPECT_EQ(doc.growthWeights[0], -4);
    EXPECT_EQ(doc.installPath, "/srv/");
}

// A fresh document's first layout fits its cells with the steps of its own style, not with
// the extras of no style, so no lattice is made of cells that are drawn 0 wide.
TEST(Layout, FitToPageCountsAreCheckedWithTheStylesOwnSteps) {
    ProcessRunState().firstDocument = false;
    MemorySettingsStore store;
    store.WriteInt("size", "cellx", 7999);  // 7999 / 7999.05 truncates to 0
    MazeDocument doc(store, nullptr, [] { return 1; });
    ASSERT_TRUE(doc.LayoutLattices().ok());
    ASSERT_EQ(doc.latticeCount, 1);
    EXPECT_EQ(doc.lattices[0]->columns, 0);
    EXPECT_EQ(doc.lattices[0]->rows, 0);
}

// The reset reads its own list of keys, which differs from the constructor's: ErasedVisible and
// the PROB weights are missing from it, so their new stored values must not show up. The panel
// setting is read first.
TEST(Settings, ResetRereadsOnlyItsValuesInOrder) {
    ProcessRunState().firstDocument = false;
    MemorySettingsStore store;
    // Captured by reference below, so the clock can be moved on between construction and reset and
    // the new seed told from the old one.
    int now = 500;
    MazeDocument doc(store, nullptr, [&now] { return now; });
    store.WriteInt("size", "ErasedVisible", 1);
    store.WriteInt("PROB", "N", 5);
    store.WriteInt("size", "cellx", 4);
    store.WriteInt("Ads", "VISIBLE", 1);
    // Drops the constructor's reads, so that the log holds only those of the reset.
    store.reads.clear();
    now = 900;
    (void)doc.ResetDocument(true);
    Reads expected{{"Ads", "VISIBLE"}};
    for (auto& r : SizeReads({"animate", "cellx", "celly", "x", "y", "scale", "penwidth", "type",
                              "DeleteEnds", "Fittopage"}))
        expected.push_back(r);
    EXPECT_EQ(store.reads, expected);
    EXPECT_EQ(doc.erasedVisible, 0) << "not read again";
    EXPECT_EQ(doc.growthWeights[1], 1) << "not read again";
    EXPECT_EQ(doc.columns, 4);
    EXPECT_EQ(doc.panelVisible, 1);
    EXPECT_EQ(doc.seed, 900);
}

// Each field is first set to something other than its start value, because one that already held
// it would pass without being reset at all.
TEST(Settings, ResetReturnsToTheTemplateState) {
    DocFixture f(42);
    MazeDocument& doc = *f.doc;
    test::Layout(doc, CellStyle::Circular, 4, 4);
    doc.ringTable = std::vector<int32_t>{4, 4, 4, 4};
    doc.mazeMade = 1;
    doc.templateMode = 0;
    doc.markFlags = 0x30;
    doc.growColumn = 2;
    doc.growRow = 3;
    doc.entrySide = 2;
    doc.leftMargin = 7;
    doc.topMargin = 8;
    doc.CellStepX();
    // Leaves an entry behind, so that the empty frontier below proves that the reset cleared the
    // list.
    doc.AddFrontier(1, 1, 0);
    (void)doc.ResetDocument(true);
    EXPECT_FALSE(doc.ringTable.has_value());
    EXPECT_EQ(doc.mazeMade, 0);
    EXPECT_EQ(doc.templateMode, 1);
    EXPECT_EQ(doc.markFlags, 0);
    EXPECT_EQ(doc.growColumn, -1);
    EXPECT_EQ(doc.growRow, -1);
    EXPECT_EQ(doc.entrySide, -1);
    EXPECT_EQ(doc.leftMargin, 0);
    EXPECT_EQ(doc.topMargin, 100);
    EXPECT_GT(doc.RedrawCount(), 0u);
    EXPECT_TRUE(doc.frontier.Empty());
    EXPECT_EQ(doc.seed, 42);
    // The registry's settings are back (Box 10 x 10) and laid out.
    EXPECT_EQ(doc.style, CellStyle::Box);
    EXPECT_EQ(doc.latticeCount, 1);
    EXPECT_EQ(doc.lattices[0]->columns, 10);
}

// The run state decides what File New does. The first reset only clears the flag and shows no
// sheet and no lattices, and the following ones do both.
TEST(Settings, FirstResetOfTheRunSkipsSheetAndLayout) {
    MemorySettingsStore store;
    RecordingViews views;
    RunState run;
    MazeDocument doc(store, &views, [] { return 1; });
    // Gives the document its own flag, so the outcome does not depend on resets done by other
    // tests in the same process.
    doc.SetRunState(run);
    EXPECT_TRUE(doc.OnNewDocument().ok());
    EXPECT_FALSE(run.firstDocument);
    EXPECT_EQ(views.Count("sheet"), 0);
    EXPECT_EQ(doc.latticeCount, 0) << "the program starts with an empty page";
    // The value -1 marks a step that has not been computed. A layout would have replaced it, so
    // this also shows that none took place.
    EXPECT_EQ(doc.cellWidth, -1) << "no step computed yet";
    EXPECT_EQ(doc.cellHeight, -1);
    EXPECT_EQ(views.Count("activate"), 1);
    EXPECT_GE(views.Count("update"), 1);

    // Every later File New runs the sheet on its first page and lays out, OK or Cancel.
    views.calls.clear();
    EXPECT_TRUE(doc.OnNewDocument().ok());
    ASSERT_EQ(views.Count("sheet"), 1);
    for (const auto& c : views.calls)
        if (c.what == "sheet") {
            EXPECT_EQ(c.a, 0);
        }
    EXPECT_EQ(doc.latticeCount, 1);

    views.calls.clear();
    // Makes the sheet report OK, to show that the layout follows with that answer as well.
    views.sheetResult = true;
    (void)doc.OnNewDocument();
    EXPECT_EQ(views.Count("sheet"), 1);
    EXPECT_EQ(doc.latticeCount, 1);

    // Loading and confirmed changes reset without the sheet.
    views.calls.clear();
    (void)doc.ResetDocument(true);
    EXPECT_EQ(views.Count("sheet"), 0);
    EXPECT_EQ(doc.latticeCount, 1);
}

// The flag belongs to the run and not to the command: a reset made without the sheet uses it up
// too, so the next File New already shows the sheet.
TEST(Settings, FirstResetFromLoadingAlsoClearsTheFlag) {
    MemorySettingsStore store;
    RecordingViews views;
    RunState run;
    MazeDocument doc(store, &views, [] { return 1; });
    doc.SetRunState(run);
    (void)doc.ResetDocument(true);
    EXPECT_FALSE(run.firstDocument);
    EXPECT_EQ(doc.latticeCount, 0);
    (void)doc.OnNewDocument();
    EXPECT_EQ(views.Count("sheet"), 1);
}

// Two documents with separate run states each skip the layout once, and neither touches the
// other's flag or the process-wide one.
TEST(Settings, EachRunStateHasItsOwnFirstDocumentAndAResetStartsItAgain) {
    MemorySettingsStore store;
    RunState first, second;
    MazeDocument a(store, nullptr, [] { return 1; });
    MazeDocument b(store, nullptr, [] { return 1; });
    a.SetRunState(first);
    b.SetRunState(second);
    // Remembered instead of assumed, because other tests in this process set the shared flag to
    // either value.
    const bool processFirst = ProcessRunState().firstDocument;
    (void)a.ResetDocument(true);
    EXPECT_EQ(a.latticeCount, 0) << "the first reset of its run";
    EXPECT_TRUE(second.firstDocument);
    EXPECT_EQ(ProcessRunState().firstDocument, processFirst);
    (void)a.ResetDocument(true);
    EXPECT_EQ(a.latticeCount, 1);
    (void)b.ResetDocument(true);
    EXPECT_EQ(b.latticeCount, 0);

    // Brings back both flags, so the next reset counts as the first of a new run and again leaves
    // the document without lattices.
    first.Reset();
    EXPECT_TRUE(first.firstDocument);
    EXPECT_TRUE(first.firstViewResize);
    (void)a.ResetDocument(true);
    EXPECT_EQ(a.latticeCount, 0) << "a reset run state starts a new run";
}

// Loading resets the document, which uses up the first-document flag and would by itself leave no
// lattices. The one lattice found at the end therefore comes from the file.
TEST(Settings, AFileLoadedAsTheRunsFirstDocumentUsesTheDocumentsRunState) {
    MemorySettingsStore store;
    RunState run;
    MazeDocument source(store, nullptr, [] { return 1; });
    source.SetRunState(run);
    // Without this the source's reset would skip the layout, and the saved file would hold no
    // lattice to check for.
    run.firstDocument = false;
    (void)source.ResetDocument(true);
    const std::vector<uint8_t> bytes = SaveDocumentToBytes(source);

    RunState fresh;
    MazeDocument doc(store, nullptr, [] { return 1; });
    doc.SetRunState(fresh);
    const bool processFirst = ProcessRunState().firstDocument;
    ASSERT_TRUE(LoadDocumentFromBytes(doc, bytes).ok());
    EXPECT_FALSE(fresh.firstDocument) << "the load's reset is the run's first";
    EXPECT_EQ(ProcessRunState().firstDocument, processFirst);
    EXPECT_EQ(doc.latticeCount, 1);
    // Compared by address, since a copy with equal flags would no longer follow the run state that
    // the caller holds.
    EXPECT_EQ(&doc.Run(), &fresh) << "taking over keeps the document's own run state";
}

// Inputs and expected steps of one case. The y step is negative for a positive scale, while
// CellHeight gives the same size with the sign turned.
struct StepCase {
    int style;
    int fit, columns, rows, scale;
    int stepX, stepY;
};

class CellStepTest : public testing::TestWithParam<StepCase> {};

// The style's extras come from a layout, so one is made first. The counts are set after it,
// because the layout may change them and the step must be worked out from the case's own numbers.
TEST_P(CellStepTest, StepsFollowPageOrScale) {
    const StepCase& c = GetParam();
    DocFixture f;
    MazeDocument& doc = *f.doc;
    doc.style = c.style;
    doc.fitToPage = 1;
    (void)doc.LayoutLattices();  // takes the style's extras
    doc.fitToPage = c.fit;
    doc.columns = c.columns;
    doc.rows = c.rows;
    doc.scale = c.scale;
    EXPECT_EQ(doc.CellStepX(), c.stepX);
    EXPECT_EQ(doc.CellStepY(), c.stepY);
    EXPECT_EQ(doc.CellWidth(), c.stepX);
    EXPECT_EQ(doc.CellHeight(), -c.stepY);
}

// With fit to page, box steps are 7999 / 10.05 = 795 and (10499 - 250) / 10.05 = 1019, where 250
// is the caption reserve. The triangular style adds 0.55 instead, giving 758 and 971. A divisor of
// 0 or less gives step 0, and without the fit the scale is used as it is, sign included.
INSTANTIATE_TEST_SUITE_P(
    Steps, CellStepTest,
    testing::Values(StepCase{CellStyle::Box, 1, 10, 10, 400, 795, -1019},
                    StepCase{CellStyle::Triangular, 1, 10, 10, 400, 758, -971},
                    StepCase{CellStyle::Box, 0, 10, 10, 400, 400, -400},
                    StepCase{CellStyle::Hex, 0, 3, 90, 400, 400, -400},
                    StepCase{CellStyle::Circular, 1, 0, 0, 400, 0, 0},       // divisor 0
                    StepCase{CellStyle::Box, 1, -1, -1, 400, 0, 0},          // divisor < 0
                    StepCase{CellStyle::Box, 0, 10, 10, -400, -400, 400}));  // as read

// Counts asked for and counts expected once the page has limited them.
struct LayoutCase {
    int style;
    int columns, rows;
    int wantColumns, wantRows;
};

class PageFitTest : public testing::TestWithParam<LayoutCase> {};

// Without the fit, the scale fixes the cell size and the page limits the counts. The limited
// counts are written back to the document as well as to its lattices, so both must agree.
TEST_P(PageFitTest, CountsAreLimitedToThePage) {
    const LayoutCase& c = GetParam();
    DocFixture f;
    MazeDocument& doc = *f.doc;
    doc.style = c.style;
    doc.fitToPage = 0;
    doc.scale = 400;
    doc.columns = c.columns;
    doc.rows = c.rows;
    (void)doc.LayoutLattices();
    EXPECT_EQ(doc.columns, c.wantColumns);
    EXPECT_EQ(doc.rows, c.wantRows);
    ASSERT_EQ(doc.latticeCount, FindStyle(c.style)->latticeCount);
    for (int k = 0; k < doc.latticeCount; ++k) {
        EXPECT_EQ(doc.lattices[k]->columns, c.wantColumns);
        EXPECT_EQ(doc.lattices[k]->rows, c.wantRows);
        EXPECT_EQ(doc.lattices[k]->shapeKind, 1);
        EXPECT_EQ(doc.lattices[k]->links, FindStyle(c.style)->links);
    }
}

// On the default page 7999 / 400 gives 19 columns and 10249 / 400 gives 25 rows. A count of 0 asks
// for as many as fit, a larger one is cut to the limit, and a smaller one is kept, each direction
// on its own: 40 x 3 becomes 19 x 3.
INSTANTIATE_TEST_SUITE_P(Layout, PageFitTest,
                         testing::Values(LayoutCase{CellStyle::Box, 0, 0, 19, 25},
                                         LayoutCase{CellStyle::Box, 30, 30, 19, 25},
                                         LayoutCase{CellStyle::Box, 10, 10, 10, 10},
                                         LayoutCase{CellStyle::Hex, 0, 0, 19, 25},
                                         LayoutCase{CellStyle::Triangular, 0, 0, 19, 25},
                                         LayoutCase{CellStyle::OctagonBox, 40, 3, 19, 3},
                                         LayoutCase{CellStyle::QuadTriangle, 0, 100, 19, 25}));

// The three page-fit formulas differ by half a cell across (F2, F3) and down (F3).
TEST(Layout, PageFitFormulasKeepHalfACellFree) {
    struct Case {
        int style, pageWidth, pageHeight, columns, rows;
    };
    const Case cases[] = {
        {CellStyle::Box, 8199, 10699, 20, 26},
        {CellStyle::Triangular, 8199, 10699, 19, 26},
        {CellStyle::Hex, 8199, 10699, 19, 25},
        {CellStyle::TrapezoidBox, 8399, 10899, 20, 26},
        {CellStyle::Triangular, 8399, 10899, 20, 26},
        {CellStyle::Box, 399, 650, 0, 1},
    };
    for (const Case& c : cases) {
        DocFixture f;
        MazeDocument& doc = *f.doc;
        doc.style = c.style;
        doc.fitToPage = 0;
        doc.scale = 400;
        doc.columns = doc.rows = 0;
        doc.pageWidth = c.pageWidth;
        doc.pageHeight = c.pageHeight;
        (void)doc.LayoutLattices();
        EXPECT_EQ(doc.columns, c.columns) << c.style << " " << c.pageWidth;
        EXPECT_EQ(doc.rows, c.rows) << c.style << " " << c.pageHeight;
    }
}

// The extras are kept in hundredths of a cell, so 55 stands for the 0.55 added to the counts when
// the step is worked out.
TEST(Layout, TriangularKeepsItsCounts) {
    DocFixture f;
    test::Layout(*f.doc, CellStyle::Triangular, 6, 4);
    MazeDocument& doc = *f.doc;
    ASSERT_EQ(doc.latticeCount, 2);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(doc.lattices[k]->columns, 6);
        EXPECT_EQ(doc.lattices[k]->rows, 4);
        EXPECT_EQ(doc.lattices[k]->sideCount, 4);
    }
    EXPECT_EQ(doc.extraColumns, 55);
    EXPECT_EQ(doc.extraRows, 55);
}

// Rings are not cut to the page, so all 300 rows remain where a box would get 25. A layout also
// drops the old ring table and moves the current lattice back to 0, since a number from an earlier
// style may not exist any more.
TEST(Layout, CircularHasOneRingLatticeAndNoRingTable) {
    DocFixture f;
    MazeDocument& doc = *f.doc;
    doc.ringTable = std::vector<int32_t>{8, 16};
    doc.style = CellStyle::Circular;
    doc.fitToPage = 0;
    doc.columns = 7;
    doc.rows = 300;  // no page limit for rings
    doc.currentLattice = 3;
    (void)doc.LayoutLattices();
    EXPECT_FALSE(doc.ringTable.has_value());
    ASSERT_EQ(doc.latticeCount, 1);
    const CellLattice& l = *doc.lattices[0];
    EXPECT_EQ(l.sideCount, 5);
    EXPECT_EQ(l.shapeKind, 2);
    EXPECT_EQ(l.ringCells, 15);
    EXPECT_DOUBLE_EQ(l.innerRadiusFraction, 0.05);
    EXPECT_EQ(l.columns, 7);
    EXPECT_EQ(l.rows, 300);
    EXPECT_EQ(doc.extraColumns, 0);
    EXPECT_EQ(doc.currentLattice, 0);
}

// Going from four lattices to one must empty the slots that are no longer used, so no old lattice
// can be reached through them. The cells left in slot 0 must not carry passages from the maze
// either.
TEST(Layout, NewStyleDiscardsOldLatticesAndMaze) {
    DocFixture f;
    MazeDocument& doc = *f.doc;
    test::Layout(doc, CellStyle::Hex, 5, 5);
    doc.CreateMaze();
    ASSERT_EQ(doc.latticeCount, 4);
    doc.style = CellStyle::Box;
    (void)doc.LayoutLattices();
    ASSERT_EQ(doc.latticeCount, 1);
    for (int k = 1; k < kMaxLattices; ++k) EXPECT_EQ(doc.lattices[k], nullptr) << k;
    for (const MazeCell& c : doc.lattices[0]->cells) {
        EXPECT_EQ(c.passages, 0);
        EXPECT_EQ(c.state, 0);
    }
}

// A style outside the table, or a step that leaves no room for a cell, gives a
// document the maze commands cannot hurt.
TEST(Layout, BadInputGivesNoCellsAndNoCrash) {
    struct Case {
        const char* what;
        int style, fit, columns, rows, scale, pageWidth, pageHeight;
        bool lattices;
    };
    // INT_MIN has no positive counterpart in 32 bits, and a page height of INT_MIN less the
    // caption would wrap, so these rows need wider arithmetic. With 20000 columns the step is 7999
    // / 20000.05, cut to 0.
    const Case cases[] = {
        {"unknown style", 7, 1, 10, 10, 400, 7999, 10499, false},
        {"negative style", -1, 1, 10, 10, 400, 7999, 10499, false},
        {"scale 0", CellStyle::Box, 0, 10, 10, 0, 7999, 10499, true},
        {"negative scale", CellStyle::Hex, 0, 10, 10, -400, 7999, 10499, true},
        {"lowest scale", CellStyle::Hex, 0, 10, 10, INT_MIN, 7999, 10499, true},
        {"page too small", CellStyle::Box, 0, 10, 10, 400, 300, 10499, true},
        {"page below the caption", CellStyle::Box, 1, 10, 10, 400, 7999, 100, true},
        {"absurd page", CellStyle::OctagonBox, 0, 10, 10, 400, INT_MAX, INT_MIN, true},
        {"counts cancel extras", CellStyle::Triangular, 1, -1, -1, 400, 7999, 10499, true},
        {"zero counts", CellStyle::Box, 1, 0, 0, 400, 7999, 10499, true},
        {"page smaller than the counts", CellStyle::Box, 1, 20000, 20000, 400, 7999, 10499, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DocFixture f;
        MazeDocument& doc = *f.doc;
        doc.style = c.style;
        doc.fitToPage = c.fit;
        doc.columns = c.columns;
        doc.rows = c.rows;
        doc.scale = c.scale;
        doc.pageWidth = c.pageWidth;
        doc.pageHeight = c.pageHeight;
        (void)doc.LayoutLattices();
        EXPECT_EQ(doc.latticeCount > 0, c.lattices);
        for (int k = 0; k < doc.latticeCount; ++k) EXPECT_TRUE(doc.lattices[k]->cells.empty());
        // Nothing is compared for these calls. They only have to return without reading a cell
        // that does not exist.
        doc.CreateMaze();
        doc.SolveMaze();
        doc.ClearMaze();
        doc.CellStepX();
        doc.CellStepY();
        EXPECT_EQ(doc.SetCellState(0, 0, 0, 2), 0);
    }
}

// A layout that runs out of memory must end with no lattices at all, as a partly built set would
// have links leading to lattices that are missing.
TEST(Layout, RefusedCellArrayLeavesNoHalfLayout) {
    DocFixture f;
    MazeDocument& doc = *f.doc;
    doc.style = CellStyle::Hex;
    doc.fitToPage = 1;
    // The huge page keeps the step well above 0, about 21 000 units, so the counts pass the page
    // check and it is the array of 10^10 cells that gets refused.
    doc.pageWidth = doc.pageHeight = INT_MAX;
    doc.columns = doc.rows = 100000;
    const Status laid = doc.LayoutLattices();
    EXPECT_TRUE(laid.IsOutOfMemory());
    EXPECT_EQ(laid.message(), "Out of memory.");
    EXPECT_EQ(doc.latticeCount, 0);
    // Every slot is checked, not only those below latticeCount, so a lattice made before the
    // refusal cannot stay behind.
    for (const auto& l : doc.lattices) EXPECT_EQ(l, nullptr);
    doc.CreateMaze();
    doc.SolveMaze();
    doc.ClearMaze();
}

}  // namespace
}  // namespace tarnwick
