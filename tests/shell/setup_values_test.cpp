// The sheet's values without widgets: inch conversions, field checks and their messages, the
// whole-sheet layout check, filling the values from a document and the change test.
#include <gtest/gtest.h>

#include "model/maze_document.h"
#include "model/run_state.h"
#include "model/settings_store.h"
#include "shell/setup_values.h"

namespace tarnwick {
namespace {

TEST(SetupConversionTest, PageInchesTruncateAsTheSheetAlwaysDid) {
    struct Case {
        float inches;
        int32_t page;
        int32_t margin;
    };
    // Each margin is the inches times 1000, cut to a whole number, and the page length is one
    // less. As a float 0.7 is slightly too small, giving 699 and 698, while 0.1 is slightly too
    // large, giving 100 and 99.
    const Case cases[] = {
        {8.5f, 8499, 8500},    {0.7f, 698, 699}, {8.0f, 7999, 8000},
        {10.5f, 10499, 10500}, {0.1f, 99, 100},  {0.0f, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inches);
        EXPECT_EQ(PageLengthFromInches(c.inches), c.page);
        EXPECT_EQ(MarginFromInches(c.inches), c.margin);
    }
    // Values beyond the 32-bit range stop at its ends. A plain cast of such a float to an integer
    // would be undefined in C++.
    EXPECT_EQ(PageLengthFromInches(1e30f), INT32_MAX);
    EXPECT_EQ(PageLengthFromInches(-1e30f), INT32_MIN);
}

TEST(SetupConversionTest, InchesShowWithAtMostSixDigits) {
    // The way back adds the one thousandth that a page length lacks, so 7999 reads as 8 and not
    // 7.999. Margins are divided as they are.
    EXPECT_EQ(FormatNumber(PageInches(7999)), "8");
    EXPECT_EQ(FormatNumber(PageInches(10499)), "10.5");
    EXPECT_EQ(FormatNumber(MarginInches(100)), "0.1");
    EXPECT_EQ(FormatNumber(MarginInches(0)), "0");
    EXPECT_EQ(FormatNumber(1.0f / 3), "0.333333");
    // Shown and taken back, the default page keeps its thousandths.
    EXPECT_EQ(PageLengthFromInches(FormatNumber(PageInches(7999)).toFloat()), 7999);
    // The second default length makes the round trip too: 10499 shows as 10.5 and returns as
    // 10499. Opening the sheet and pressing OK must not shrink the page.
    EXPECT_EQ(PageLengthFromInches(FormatNumber(PageInches(10499)).toFloat()), 10499);
}

TEST(SetupCheckTest, FieldsAndTheirMessages) {
    // One row for each text: value is compared only where ok is true, message only where it is
    // false.
    struct Case {
        const char* text;
        // A plain function pointer, so the table can mix ParseInteger with the two lambdas below.
        // They convert to it only as long as they capture nothing.
        Parsed<int32_t> (*parse)(const QString&);
        bool ok;
        int32_t value;
        const char* message;
    };
    const auto cells = [](const QString& t) { return ParseIntegerBetween(t, 0, kMaxCellCount); };
    const auto inner = [](const QString& t) {
        return ParseIntegerBetween(t, kMinInnerCells, kMaxInnerCells);
    };
    // The text is judged before the range: "ten" in a cell field gets the plain message and 100001
    // the one with the limits. 2147483648 is one more than 32 bits hold, so it fails as an integer
    // with the plain message too.
    const Case cases[] = {
        {"12", ParseInteger, true, 12, ""},
        {"  -7 ", ParseInteger, true, -7, ""},
        {"+3", ParseInteger, true, 3, ""},
        {"", ParseInteger, false, 0, "Please enter an integer."},
        {"1.5", ParseInteger, false, 0, "Please enter an integer."},
        {"12abc", ParseInteger, false, 0, "Please enter an integer."},
        {"0x10", ParseInteger, false, 0, "Please enter an integer."},
        {"2147483648", ParseInteger, false, 0, "Please enter an integer."},
        {"100000", cells, true, 100000, ""},
        {"0", cells, true, 0, ""},
        {"100001", cells, false, 0, "Please enter an integer between 0 and 100000."},
        {"-1", cells, false, 0, "Please enter an integer between 0 and 100000."},
        {"ten", cells, false, 0, "Please enter an integer."},
        {"0", inner, false, 0, "Please enter an integer between 1 and 10000."},
        {"10001", inner, false, 0, "Please enter an integer between 1 and 10000."},
        {"1", ParseScale, true, 1, ""},
        {"0", ParseScale, false, 0, "Please enter an integer greater than 0."},
        {"-400", ParseScale, false, 0, "Please enter an integer greater than 0."},
        {"x", ParseScale, false, 0, "Please enter an integer."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Parsed<int32_t> p = c.parse(QString::fromLatin1(c.text));
        // Has to stop the test on a mismatch, because the value is dereferenced below and exists
        // only after a successful parse.
        ASSERT_EQ(p.ok(), c.ok);
        if (c.ok)
            EXPECT_EQ(*p.value, c.value);
        else
            EXPECT_EQ(p.message, QString::fromLatin1(c.message));
    }
}

TEST(SetupCheckTest, NumbersAndTheSeed) {
    const auto percent = [](const char* t) {
        return ParseNumberBetween(QString::fromLatin1(t), kMinInnerPercent, kMaxInnerPercent);
    };
    // Both limits belong to the range. The results are compared exactly as floats, so the limits
    // and the parsed text must round to the same value.
    EXPECT_EQ(*percent("0.1").value, 0.1f);
    EXPECT_EQ(*percent("99.9").value, 99.9f);
    EXPECT_EQ(*percent("45.75").value, 45.75f);
    EXPECT_EQ(percent("0.05").message, "Please enter a number between 0.1 and 99.9.");
    EXPECT_EQ(percent("100").message, "Please enter a number between 0.1 and 99.9.");
    EXPECT_EQ(percent("four").message, "Please enter a number.");
    // Qt's own conversion accepts "nan" as a number, so it has to be turned away separately. 1e300
    // on the next line fits a double but not a float.
    EXPECT_EQ(percent("nan").message, "Please enter a number.");
    EXPECT_EQ(ParseNumber("1e300").message, "Please enter a number.");
    EXPECT_EQ(*ParseNumber(" 8.5 ").value, 8.5f);
    EXPECT_EQ(*ParseNumber("-2").value, -2.0f);

    EXPECT_EQ(*ParseUnsigned("4294967295").value, 4294967295u);
    EXPECT_EQ(*ParseUnsigned("0").value, 0u);
    // The sign itself is refused, so "-0" fails although its value would be 0. 4294967296 is one
    // more than the largest unsigned 32-bit value.
    for (const char* bad : {"-1", "4294967296", "", "12.0", "-0"})
        EXPECT_EQ(ParseUnsigned(QString::fromLatin1(bad)).message,
                  "Please enter a positive integer.")
            << bad;
}

// The default sheet values with the style named outright, as a fresh start for each layout case
// below.
SetupValues BoxValues() {
    SetupValues v;
    v.style = CellStyle::Box;
    return v;
}

TEST(SetupLayoutCheckTest, FitToPageKeepsEveryCellAtLeastOneThousandth) {
    SetupValues v = BoxValues();  // page 8 x 10.5 inches: x 7999, y 10499
    // The 250 is taken from the page height before the rows are fitted, so a page of 10499 leaves
    // 10249 thousandths for them. The width loses nothing.
    EXPECT_FALSE(CheckLayout(v, 250));
    v.cellsWide = 7998;  // 7999 / 7998.05 still truncates to 1
    EXPECT_FALSE(CheckLayout(v, 250));
    v.cellsWide = 7999;
    // One cell more and 7999 / 7999.05 falls below 1, which truncates to a cell width of 0.
    std::optional<SetupRefusal> r = CheckLayout(v, 250);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->field, SetupField::CellsWide);
    EXPECT_EQ(r->message, "Please enter an integer between 0 and 7998.");

    v.cellsWide = 10;
    v.cellsLong = 10249;  // 10499 - 250 = 10249 thousandths for the rows
    // The same rule for the height: 10249 rows plus their small extra no longer fit into 10249
    // thousandths, so the limit offered is one less.
    r = CheckLayout(v, 250);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->field, SetupField::CellsLong);
    EXPECT_EQ(r->message, "Please enter an integer between 0 and 10248.");

    v.style = CellStyle::Triangular;  // extras of 0.55 cells: 10248.55 still fits
    v.cellsLong = 10248;
    EXPECT_FALSE(CheckLayout(v, 250));
    v.cellsLong = 10249;
    // With the triangular extra this needs 10249.55 cells in 10249 thousandths. The limit in the
    // message is the same 10248 as for Box.
    r = CheckLayout(v, 250);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->message, "Please enter an integer between 0 and 10248.");

    v = BoxValues();
    v.pageWidth = 0.001f;  // x = 0: no count gives a cell
    // No count could be offered here, so the refusal names the page width instead of the cell
    // field.
    r = CheckLayout(v, 250);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->field, SetupField::PageWidth);
    EXPECT_EQ(r->message, "Please enter a larger page width.");
    v = BoxValues();
    // A quarter inch becomes 249 thousandths, less than the 250 taken off the height, so nothing
    // is left for rows.
    v.pageHeight = 0.25f;
    r = CheckLayout(v, 250);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->field, SetupField::PageHeight);
}

TEST(SetupLayoutCheckTest, ScaleAndCellLimit) {
    SetupValues v = BoxValues();
    v.fitToPage = 0;
    // Zero is refused like the negative scales, since the scale is the size of one cell when Fit
    // To Page is off.
    for (int32_t scale : {0, -1, -400}) {
        v.scale = scale;
        const std::optional<SetupRefusal> r = CheckLayout(v, 250);
        ASSERT_TRUE(r) << scale;
        EXPECT_EQ(r->field, SetupField::Scale);
        EXPECT_EQ(r->message, "Please enter an integer greater than 0.");
    }
    // Without Fit To Page the layout cuts the counts to the page first: 7999 x 10249 cells.
    v.scale = 1;
    v.cellsWide = 100000;
    v.cellsLong = 100000;
    // After the cut 7999 x 10249 makes 81,981,751 cells, which is under the limit of 134,217,728
    // although the counts asked for were far larger.
    EXPECT_FALSE(CheckLayout(v, 250));
    v.style = CellStyle::Hex;  // four lattices of them
    // Four times that number is about 328 million, so the same counts are now refused. The
    // complaint goes to Cells Wide, the field that receives the focus.
    std::optional<SetupRefusal> r = CheckLayout(v, 250);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->field, SetupField::CellsWide);
    EXPECT_EQ(r->message, "Please enter fewer cells: a maze holds at most 134217728 cells.");

    v = BoxValues();
    v.pageWidth = v.pageHeight = 100;
    // At 100 inches a cell still gets about 4 thousandths each way, so the size rule is met. The
    // 400 million cells in total are what cause the refusal, this time with Fit To Page on.
    v.cellsWide = v.cellsLong = 20000;
    EXPECT_TRUE(CheckLayout(v, 250));

    // CIRCULAR lays out rings from the page; its cell fields are not in use.
    v = BoxValues();
    v.style = CellStyle::Circular;
    v.cellsWide = 0;
    v.scale = 0;
    // A width of 0 and a scale of 0 would each be refused for a Box sheet; here the check lets
    // both pass.
    v.pageWidth = 0;
    EXPECT_FALSE(CheckLayout(v, 250));
}

struct FillFixture : testing::Test {
    FillFixture() {
        doc = std::make_unique<MazeDocument>(store, nullptr, [] { return 77; });
        run.firstDocument = false;
        doc->SetRunState(run);
    }
    // Comes before doc so that it outlives the document built on it.
    MemorySettingsStore store;
    RunState run;
    std::unique_ptr<MazeDocument> doc;
};

TEST_F(FillFixture, ValuesComeFromTheDocument) {
    doc->leftMargin = 700;
    doc->penWidth = 25;
    // The document keeps the seed as a signed number and the sheet shows the same bits unsigned,
    // so -1 appears as 4294967295.
    doc->seed = -1;
    // The last three arguments are the panel flag, the ring count and the ring percentage. They
    // reach the values unchanged here because the document has no circular lattice to read them
    // from.
    const SetupValues v = FillSetupValues(*doc, 1, 12, 30);
    EXPECT_EQ(v.cellsWide, 10);
    EXPECT_EQ(v.cellsLong, 10);
    EXPECT_EQ(v.pageWidth, 8.0f);
    EXPECT_EQ(v.pageHeight, 10.5f);
    EXPECT_EQ(v.leftMargin, 0.7f);
    EXPECT_EQ(v.topMargin, 0.1f);
    EXPECT_EQ(v.penWidth, 25);
    EXPECT_EQ(v.seed, 4294967295u);
    EXPECT_EQ(v.showPanel, 1);
    EXPECT_EQ(v.innerCells, 12);
    EXPECT_EQ(v.innerPercent, 30.0f);
}

TEST_F(FillFixture, FitToPageScaleIsTheSmallerCellSizeWhenUsable) {
    (void)doc->LayoutLattices();  // 795 x 1019
    // Fit To Page replaces the stored scale with the smaller cell side, here the width 795 rather
    // than the height 1019.
    EXPECT_EQ(FillSetupValues(*doc, 0, 10, 4).scale, 795);
    EXPECT_EQ(doc->scale, 400) << "filling the sheet reads the document";

    // From a reset to the next layout the sizes are unknown; counts beyond the page give 0.
    (void)doc->ResetDocument(true);
    // A size of -1 stands for unknown and must not be shown as a scale, so the document's own 400
    // is used.
    doc->cellWidth = doc->cellHeight = -1;
    EXPECT_EQ(FillSetupValues(*doc, 0, 10, 4).scale, 400);
    (void)doc->LayoutLattices();
    // 100000 columns on a page of 7999 thousandths leave a cell width of 0, which the sheet would
    // refuse as a scale. The stored 400 is shown here too.
    doc->columns = 100000;
    EXPECT_EQ(doc->CellWidth(), 0);
    EXPECT_EQ(FillSetupValues(*doc, 0, 10, 4).scale, 400);

    doc->columns = 10;
    // The sizes are usable again, but with Fit To Page off the stored scale is what counts.
    doc->fitToPage = 0;
    EXPECT_EQ(FillSetupValues(*doc, 0, 10, 4).scale, 400);
}

TEST_F(FillFixture, RingValuesOfALaidOutCircularDocument) {
    doc->style = CellStyle::Circular;
    EXPECT_EQ(FillSetupValues(*doc, 0, 12, 30).innerCells, 12);  // no lattices yet
    (void)doc->LayoutLattices();
    // Once laid out, the first lattice holds the ring values, and they win over the 12 and 30
    // passed in.
    doc->lattices[0]->ringCells = 9;
    doc->lattices[0]->innerRadiusFraction = 45.75f / 100.0f;
    const SetupValues v = FillSetupValues(*doc, 0, 12, 30);
    EXPECT_EQ(v.innerCells, 9);
    EXPECT_EQ(v.innerPercent, 45.75f);
    // The fraction times 100 has to give back exactly 45.75. A rounding difference would look like
    // a change and ask for a new layout on an untouched sheet.
    EXPECT_FALSE(NeedsNewLayout(*doc, v));
}

TEST_F(FillFixture, ChangeTest) {
    SetupValues v = FillSetupValues(*doc, 0, 10, 4);
    // The values equal the document's own, yet a layout is needed because there is nothing laid
    // out to keep.
    EXPECT_TRUE(NeedsNewLayout(*doc, v)) << "no lattices";
    (void)doc->LayoutLattices();
    v = FillSetupValues(*doc, 0, 10, 4);
    EXPECT_FALSE(NeedsNewLayout(*doc, v));
    // Changes a whole group of fields at once. None of them may count as a reason to lay out
    // again, so an OK after such edits does not cost the user the maze.
    SetupValues w = v;
    w.scale = 1;
    w.pageWidth = 3;
    w.leftMargin = 2;
    w.fitToPage = 0;
    w.penWidth = 0;
    w.seed = 5;
    w.erasedVisible = w.showPanel = 1;
    w.animate = 0;
    w.innerCells = 99;  // rings count only for CIRCULAR
    EXPECT_FALSE(NeedsNewLayout(*doc, w));
    // The plus sign turns each lambda into a plain function pointer. Without it the three would
    // have different types and could not share one list.
    for (auto change :
         {+[](SetupValues& s) { s.cellsWide = 11; }, +[](SetupValues& s) { s.cellsLong = 9; },
          +[](SetupValues& s) { s.style = CellStyle::Hex; }}) {
        // Starts from the unchanged values each time, so each change has to trigger the new layout
        // by itself.
        w = v;
        change(w);
        EXPECT_TRUE(NeedsNewLayout(*doc, w));
    }
    doc->style = CellStyle::Circular;
    (void)doc->LayoutLattices();
    v = FillSetupValues(*doc, 0, 10, 4);
    // Copied from the document after the circular layout, so the cell counts cannot be the
    // difference and only the ring values remain to be tested.
    v.cellsWide = doc->columns;
    v.cellsLong = doc->rows;
    EXPECT_FALSE(NeedsNewLayout(*doc, v));
    w = v;
    w.innerCells = 16;
    EXPECT_TRUE(NeedsNewLayout(*doc, w));
    // Puts the ring count back to 10 first, so the change from 4 to 5.5 percent has to be noticed
    // on its own.
    w = v;
    w.innerPercent = 5.5f;
    EXPECT_TRUE(NeedsNewLayout(*doc, w));
}

}  // namespace
}  // namespace tarnwick
