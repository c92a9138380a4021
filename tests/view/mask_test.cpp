#include "view/mask.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <utility>

#include "export_test_support.h"
#include "model/document_file.h"

namespace tarnwick {
namespace {

using exporttest::Filled;
using exporttest::LaidOutDoc;
using exporttest::LoadPicture;

using exporttest::Picture;
using exporttest::Rgb32;

constexpr uint32_t kGrey = 0xFF808080;  // brightness 384: leaves cells alone
constexpr uint32_t kBlackPixel = 0xFF000000;
constexpr uint32_t kWhitePixel = 0xFFFFFFFF;

struct ThresholdCase {
    const char* name;
    int red, green, blue;
    std::optional<int> state;
};

// A 1 x 1 picture decides every cell by its one pixel, and the decision replaces the whole
// state word: marks, blackening and erasure alike.
TEST(Mask, OnePixelPictureDecidesEveryCellByBrightness) {
    const ThresholdCase cases[] = {
        {"black", 0, 0, 0, CellState::Blackened},    {"s = 69", 23, 23, 23, CellState::Blackened},
        {"s = 70", 24, 23, 23, std::nullopt},        {"mid grey", 128, 128, 128, std::nullopt},
        {"s = 702", 234, 234, 234, std::nullopt},    {"s = 703", 235, 234, 234, CellState::Erased},
        {"white", 255, 255, 255, CellState::Erased},
    };
    for (const ThresholdCase& t : cases) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(MaskStateFor(MakeRgb(t.red, t.green, t.blue)), t.state);

        LaidOutDoc d(CellStyle::Box, 4, 3);
        d.doc->SetCellState(0, 0, 0, CellState::Start);
        d.doc->SetCellState(3, 2, 0, CellState::Stop | CellState::Hidden);
        d.doc->SetCellState(1, 1, 0, CellState::Erased);
        d.doc->SetCellState(2, 1, 0, CellState::Blackened);
        const std::vector<int> before = d.States();
        d.doc->redrawNeeded = 0;

        MazeView view(*d.doc);
        LoadedBitmap picture;
        LoadPicture(picture, Filled(1, 1, Rgb32(t.red, t.green, t.blue)));
        ASSERT_TRUE(ApplyMask(view, picture).ok());
        const std::vector<int> after = d.States();
        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(after[i], t.state ? *t.state : before[i]) << "cell " << i;
        EXPECT_EQ(d.doc->redrawNeeded, t.state ? 1 : 0);
    }
}

TEST(Mask, PixelOutsideThePictureCountsAsWhite) {
    EXPECT_EQ(MaskStateFor(kInvalidColor), CellState::Erased);
}

// A black-and-white picture of the maze's proportions: the dark half blackens, the bright
// half erases.
TEST(Mask, HalfBlackHalfWhitePictureSplitsTheMaze) {
    LaidOutDoc d(CellStyle::Box, 10, 6);
    Picture image = Filled(20, 12, kWhitePixel);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 10; ++x) image.SetPixel(x, y, kBlackPixel);
    LoadedBitmap picture;
    LoadPicture(picture, image);
    MazeView view(*d.doc);
    ASSERT_TRUE(ApplyMask(view, picture).ok());
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 10; ++c)
            EXPECT_EQ(d.Cell(c, r).state, c < 5 ? CellState::Blackened : CellState::Erased)
                << c << "," << r;
}

// Each axis is stretched on its own. Over 8 x 4 cells an 8 x 8 picture is sampled at columns
// 0 0 1 2 4 5 6 7 and rows 0 2 4 7: the leftmost centre takes column 0, the rightmost 7.
TEST(Mask, SquarePictureOverWideMazeIsStretchedPerAxis) {
    LaidOutDoc d(CellStyle::Box, 8, 4);
    Picture image = Filled(8, 8, kGrey);
    image.SetPixel(0, 0, kBlackPixel);                              // cells (0, 0) and (1, 0)
    image.SetPixel(1, 2, kBlackPixel);                              // cell (2, 1)
    image.SetPixel(7, 7, kBlackPixel);                              // cell (7, 3)
    image.SetPixel(4, 4, kWhitePixel);                              // cell (4, 2)
    for (int y = 0; y < 8; ++y) image.SetPixel(3, y, kWhitePixel);  // sampled by no cell
    image.SetPixel(5, 1, kBlackPixel);                              // row 1 is sampled by no cell
    LoadedBitmap picture;
    LoadPicture(picture, image);
    MazeView view(*d.doc);
    ASSERT_TRUE(ApplyMask(view, picture).ok());

    const std::set<std::pair<int, int>> black{{0, 0}, {1, 0}, {2, 1}, {7, 3}};
    const std::set<std::pair<int, int>> erased{{4, 2}};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 8; ++c) {
            const int expected = black.count({c, r})    ? CellState::Blackened
                                 : erased.count({c, r}) ? CellState::Erased
                                                        : 0;
            EXPECT_EQ(d.Cell(c, r).state, expected) << c << "," << r;
        }
    }
}

// The pixel is W x (c - min) / span - 0.5, truncated, with the product taken before the
// division: where it is exactly k + 0.5, dividing first falls short and samples k - 1.
TEST(Mask, SampledPixelMultipliesBeforeDividing) {
    struct Case {
        int extent;
        double centre, low, high;
        int pixel;
    };
    const Case cases[] = {
        {45, 7 * 723.0, 0, 10 * 723.0, 31},
        {11, 15, 0, 22, 7},
        {42, 17, 0, 28, 25},
        {45, 0, 0, 10, 0},
        {45, 10, 0, 10, 44},
        {1, 3, 0, 10, 0},
    };
    for (const Case& t : cases)
        EXPECT_EQ(MaskPixelFor(t.extent, t.centre + 361.5, t.low + 361.5, t.high + 361.5), t.pixel)
            << t.extent << " " << t.centre << "/" << t.high;

    // Eleven columns over 45 pixels: column 7 takes pixel 31 (31.5 - 0.5), no other does.
    LaidOutDoc d(CellStyle::Box, 11, 2);
    Picture image = Filled(45, 1, kGrey);
    image.SetPixel(31, 0, kBlackPixel);
    LoadedBitmap picture;
    LoadPicture(picture, image);
    MazeView view(*d.doc);
    ASSERT_TRUE(ApplyMask(view, picture).ok());
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 11; ++c)
            EXPECT_EQ(d.Cell(c, r).state, c == 7 ? CellState::Blackened : 0) << c << "," << r;
}

// One row or one column has no span on that axis: the middle of the picture is sampled.
TEST(Mask, SingleRowOrColumnSamplesTheMiddleOfThePicture) {
    struct Case {
        const char* name;
        int columns, rows;
        int width, height;
        Point black;  // the one pixel a cell of the maze should take
    };
    const Case cases[] = {
        {"one row, 3 rows of pixels", 5, 1, 5, 3, {0, 1}},
        {"one row, 4 rows of pixels", 5, 1, 5, 4, {0, 1}},
        {"one column", 1, 4, 3, 4, {1, 0}},
        {"one cell", 1, 1, 5, 5, {2, 2}},
        {"one cell, one pixel", 1, 1, 1, 1, {0, 0}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        LaidOutDoc d(CellStyle::Box, t.columns, t.rows);
        // The picture is white except for the middle line (or middle pixel) through black.
        Picture image = Filled(t.width, t.height, kWhitePixel);
        for (int y = 0; y < t.height; ++y) {
            for (int x = 0; x < t.width; ++x) {
                const bool onRow = y == t.black.y, onColumn = x == t.black.x;
                const bool black = t.rows == 1 && t.columns == 1 ? onRow && onColumn
                                   : t.rows == 1                 ? onRow
                                                                 : onColumn;
                if (black) image.SetPixel(x, y, kBlackPixel);
            }
        }
        LoadedBitmap picture;
        LoadPicture(picture, image);
        MazeView view(*d.doc);
        ASSERT_TRUE(ApplyMask(view, picture).ok());
        for (int r = 0; r < t.rows; ++r)
            for (int c = 0; c < t.columns; ++c)
                EXPECT_EQ(d.Cell(c, r).state, CellState::Blackened) << c << "," << r;
    }
}

// A style of two lattices: every cell of each lattice is sampled.
TEST(Mask, EveryLatticeIsSampled) {
    LaidOutDoc d(CellStyle::OctagonBox, 6, 4);
    ASSERT_GT(d.doc->latticeCount, 1);
    LoadedBitmap picture;
    LoadPicture(picture, Filled(3, 3, kBlackPixel));
    MazeView view(*d.doc);
    ASSERT_TRUE(ApplyMask(view, picture).ok());
    for (int k = 0; k < d.doc->latticeCount; ++k)
        for (const MazeCell& cell : d.doc->lattices[k]->cells)
            EXPECT_EQ(cell.state, CellState::Blackened) << "lattice " << k;
}

class CountingViews : public DocumentViews {
  public:
    void UpdateAllViews() override { ++updates; }
    int updates = 0;
};

TEST(Mask, UpdatesTheViewsAfterApplying) {
    LaidOutDoc d(CellStyle::Box, 3, 3);
    CountingViews views;
    d.doc->SetViews(&views);
    LoadedBitmap picture;
    LoadPicture(picture, Filled(2, 2, kBlackPixel));
    MazeView view(*d.doc);
    ASSERT_TRUE(ApplyMask(view, picture).ok());
    EXPECT_EQ(views.updates, 1);
    d.doc->SetViews(nullptr);
}

// Refusals change nothing: the CIRCULAR style, an empty picture, a file that does not load.
TEST(Mask, RefusalsChangeNoCell) {
    LaidOutDoc circular(CellStyle::Box, 4, 4);
    circular.doc->style = CellStyle::Circular;
    circular.doc->fitToPage = 1;
    circular.doc->LayoutLattices();
    circular.doc->lattices[0]->ringCells = 10;
    circular.doc->lattices[0]->innerRadiusFraction = 0.04;
    {
        MazeView view(*circular.doc);
        view.LayoutRings();
        const std::vector<int> before = circular.States();
        LoadedBitmap picture;
        LoadPicture(picture, Filled(1, 1, kBlackPixel));
        Status status;
        EXPECT_FALSE((status = ApplyMask(view, picture)).ok());
        EXPECT_EQ(status.message(), kMaskCircularRefusal);
        EXPECT_EQ(circular.States(), before);
        status = Status();
        EXPECT_FALSE((status = ApplyMaskFile(view, "/nonexistent/mask.bmp")).ok());
        EXPECT_EQ(status.message(), kMaskCircularRefusal);
    }

    exporttest::ScratchDir dir("mask_refusal_test");
    LaidOutDoc d(CellStyle::Box, 4, 4);
    d.doc->SetCellState(1, 1, 0, CellState::Start);
    const std::vector<int> before = d.States();
    MazeView view(*d.doc);
    Status status;

    LoadedBitmap empty;
    EXPECT_FALSE((status = ApplyMask(view, empty)).ok());
    EXPECT_FALSE(status.message().empty());

    // A black picture cut short inside its rows.
    std::vector<uint8_t> bytes = exporttest::BmpBytes(Filled(40, 40, kBlackPixel));
    bytes.resize(bytes.size() / 2);
    const std::string truncated = (dir / "truncated.bmp").string();
    std::ofstream(truncated, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    for (const std::string& path : {truncated, (dir / "missing.bmp").string()}) {
        SCOPED_TRACE(path);
        status = Status();
        EXPECT_FALSE((status = ApplyMaskFile(view, path)).ok());
        EXPECT_NE(status.message().find(path), std::string::npos) << status.message();
        EXPECT_EQ(d.States(), before);
    }

    // The same file whole is applied.
    const std::vector<uint8_t> whole = exporttest::BmpBytes(Filled(40, 40, kBlackPixel));
    const std::string good = (dir / "good.bmp").string();
    std::ofstream(good, std::ios::binary)
        .write(reinterpret_cast<const char*>(whole.data()),
               static_cast<std::streamsize>(whole.size()));
    EXPECT_TRUE((status = ApplyMaskFile(view, good)).ok()) << status.message();
    EXPECT_EQ(d.Cell(1, 1).state, CellState::Blackened);
}

// Steps near the 32-bit limit (a damaged file's multipliers) put far cells past it: their
// centres are clamped as the view measures them, so a black picture still blackens them all.
TEST(Mask, CellsPastThe32BitRangeAreSampledAsMeasured) {
    LaidOutDoc d(CellStyle::Box, 4, 3);
    d.doc->stepMultiplierX = 2000000;  // steps of 10^9: columns 3 and rows 2 overflow
    d.doc->stepMultiplierY = 2000000;
    LoadedBitmap picture;
    LoadPicture(picture, Filled(2, 2, kBlackPixel));
    MazeView view(*d.doc);
    ASSERT_TRUE(ApplyMask(view, picture).ok());
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(d.Cell(c, r).state, CellState::Blackened) << c << "," << r;
}

// A document with a style outside the table has no lattices yet keeps its own counts, here
// 2^30 x 2^30: the mask must refuse it rather than walk every position. (Such a file no
// longer loads; the document is set up by hand.)
TEST(Mask, DocumentWithoutLatticesIsRefusedWhateverItsCounts) {
    // Minimised from a fuzzer hang: version 1.0, style 99, empty note, then markFlags,
    // latticeCount, scale, growColumn, leftMargin, growRow, topMargin, columns, pageWidth,
    // stepMultiplierX, rows, pageHeight, stepMultiplierY, seed, no ring table, 3 reserved.
    const std::vector<uint8_t> file = {
        0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 99,   0,    0, 0, 0,  //
        0, 0, 0, 0, 0, 0, 0,    0,    0x90, 1,    0, 0, 0, 0,    0,    0,    0, 0,
        0, 0, 0, 0, 0, 0, 100,  0,    0,    0,    0, 0, 0, 0x40, 0x3F, 0x1F, 0, 0,
        1, 0, 0, 0, 0, 0, 0,    0x40, 0x03, 0x29, 0, 0, 1, 0,    0,    0,    0, 0,
        0, 0, 0, 0, 0, 0, 0,    0,    0,    0,    0, 0, 0, 0,    0,    0,    0, 0};
    test::ViewDoc d;
    ASSERT_EQ(LoadDocumentFromBytes(*d.doc, file).message(), "Unexpected file format.");
    d.doc->style = 99;
    d.doc->LayoutLattices();
    d.doc->columns = 1 << 30;
    d.doc->rows = 1 << 30;
    ASSERT_EQ(d.doc->latticeCount, 0);
    ASSERT_EQ(d.doc->columns, 1 << 30);
    ASSERT_EQ(d.doc->rows, 1 << 30);

    CountingViews views;
    d.doc->SetViews(&views);
    MazeView view(*d.doc);
    LoadedBitmap picture;
    LoadPicture(picture, Filled(2, 2, kBlackPixel));
    Status status;
    EXPECT_FALSE((status = ApplyMask(view, picture)).ok());
    EXPECT_FALSE(status.message().empty());
    EXPECT_EQ(views.updates, 0);
    d.doc->SetViews(nullptr);
}

}  // namespace
}  // namespace tarnwick
