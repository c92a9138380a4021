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
        const uint64_t redraws = d.doc->RedrawCount();

        MazeView view(*d.doc);
        LoadedBitmap picture;
        LoadPicture(picture, Filled(1, 1, Rgb32(t.red, t.green, t.blue)));
        ASSERT_TRUE(ApplyMask(view, picture, test::WritesOf(view)).ok());
        const std::vector<int> after = d.States();
        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(after[i], t.state ? *t.state : before[i]) << "cell " << i;
        EXPECT_EQ(d.doc->RedrawCount() > redraws, t.state.has_value());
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
    ASSERT_TRUE(ApplyMask(view, picture, test::WritesOf(view)).ok());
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
    ASSERT_TRUE(ApplyMask(view, picture, test::WritesOf(view)).ok());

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
    ASSERT_TRUE(ApplyMask(view, picture, test::WritesOf(view)).ok());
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
        ASSERT_TRUE(ApplyMask(view, picture, test::WritesOf(view)).ok());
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
    ASSERT_TRUE(ApplyMask(view, picture, test::WritesOf(view)).ok());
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
    auto picture = std::make_shared<LoadedBitmap>();
    LoadPicture(*picture, Filled(2, 2, kBlackPixel));
    ASSERT_TRUE(ApplyMaskCommand(picture)->Apply(*d.doc).ok());
    EXPECT_EQ(views.updates, 1);
    d.doc->SetViews(nullptr);
}

// Refusals change nothing: the CIRCULAR style, an empty picture, a file that does not load.
TEST(Mask, RefusalsChangeNoCell) {
    LaidOutDoc circular(CellStyle::Box, 4, 4);
    circular.doc->style = CellStyle::Circular;
    circular.doc->fitToPage = 1;
    (void)circular.doc->LayoutLattices();
    circular.doc->lattices[0]->ringCells = 10;
    circular.doc->lattices[0]->innerRadiusFraction = 0.04;
    {
        MazeView view(*circular.doc);
        view.LayoutRings();
        const std::vector<int> before = circular.States();
        LoadedBitmap picture;
        LoadPicture(picture, Filled(1, 1, kBlackPixel));
        Status status;
        EXPECT_FALSE((status = ApplyMask(view, picture, test::WritesOf(view))).ok());
        EXPECT_EQ(status.message(), kMaskCircularRefusal);
        EXPECT_EQ(circular.States(), before);
        status = Status();
        EXPECT_FALSE(
            (status = ApplyMaskFile(view, "/nonexistent/mask.bmp", test::WritesOf(view))).ok());
        EXPECT_EQ(status.message(), kMaskCircularRefusal);
    }

    exporttest::ScratchDir dir("mask_refusal_test");
    LaidOutDoc d(CellStyle::Box, 4, 4);
    d.doc->SetCellState(1, 1, 0, CellState::Start);
    const std::vector<int> before = d.States();
    MazeView view(*d.doc);
    Status status;

    LoadedBitmap empty;
    EXPECT_FALSE((status = ApplyMask(view, empty, test::WritesOf(view))).ok());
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
        EXPECT_FALSE((status = ApplyMaskFile(view, path, test::WritesOf(view))).ok());
        EXPECT_NE(status.message().find(path), std::string::npos) << status.message();
        EXPECT_EQ(d.States(), before);
    }

    // The same file whole is applied.
    const std::vector<uint8_t> whole = exporttest::BmpBytes(Filled(40, 40, kBlackPixel));
    const std::string good = (dir / "good.bmp").string();
    std::ofstream(good, std::ios::binary)
        .write(reinterpret_cast<const char*>(whole.data()),
               static_cast<std::streamsize>(whole.size()));
    EXPECT_TRUE((status = ApplyMaskFile(view, good, test::WritesOf(view))).ok())
        << status.message();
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
    ASSERT_TRUE(ApplyMask(view, picture, test::WritesOf(view)).ok());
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
    (void)d.doc->LayoutLattices();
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
    EXPECT_FALSE((status = ApplyMask(view, picture, test::WritesOf(view))).ok());
    EXPECT_FALSE(status.message().empty());
    EXPECT_EQ(views.updates, 0);
    d.doc->SetViews(nullptr);
}

}  // namespace
}  // namespace tarnwick

namespace tarnwick {
namespace {

using exporttest::LaidOutDoc;

// A picture held as 0xAARRGGBB pixels; alpha 0 is see-through.
class ArgbPicture final : public MaskPicture {
  public:
    ArgbPicture(int width, int height, uint32_t fill)
        : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {}
    void Set(int x, int y, uint32_t argb) { pixels_[static_cast<size_t>(y) * width_ + x] = argb; }
    ImageSize Size() const override { return {width_, height_}; }
    std::optional<Rgb> PixelAt(int x, int y) const override {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return kInvalidColor;
        const uint32_t p = pixels_[static_cast<size_t>(y) * width_ + x];
        if ((p >> 24) == 0) return std::nullopt;
        return p & 0xFFFFFF;
    }

  private:
    int width_, height_;
    std::vector<uint32_t> pixels_;
};

constexpr int B = CellState::Blackened, E = CellState::Erased;

TEST(MaskOptions, BoundsAndInversionDecideEachBrightness) {
    struct Case {
        const char* name;
        MaskOptions options;
        int brightness;  // of a grey pixel, split over the three channels
        std::optional<int> state;
    };
    auto opts = [](bool invert, int dark, int bright) {
        MaskOptions o;
        o.invert = invert;
        o.darkBelow = dark;
        o.brightAbove = bright;
        return o;
    };
    const Case cases[] = {
        {"default dark", {}, 69, B},
        {"default middle", {}, 70, std::nullopt},
        {"default bright", {}, 703, E},
        {"inverted dark erases", opts(true, 70, 702), 0, E},
        {"inverted bright blackens", opts(true, 70, 702), 765, B},
        {"inverted middle stays", opts(true, 70, 702), 384, std::nullopt},
        {"raised dark bound", opts(false, 400, 702), 399, B},
        {"lowered bright bound", opts(false, 70, 300), 301, E},
        {"no dark at 0", opts(false, 0, 765), 0, std::nullopt},
        {"no bright at 765", opts(false, 0, 765), 765, std::nullopt},
        {"touching bounds", opts(false, 384, 383), 384, E},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.options.Check().ok());
        const int v = c.brightness;
        const Rgb pixel = MakeRgb(v / 3 + (v % 3 > 0), v / 3 + (v % 3 > 1), v / 3);
        EXPECT_EQ(MaskStateFor(pixel, c.options), c.state);
    }
    for (auto [dark, bright] : {std::pair{-1, 702}, {70, 766}, {400, 300}, {766, 765}}) {
        SCOPED_TRACE(std::to_string(dark) + " " + std::to_string(bright));
        LaidOutDoc d(CellStyle::Box, 3, 3);
        const std::vector<int> before = d.States();
        MazeView view(*d.doc);
        EXPECT_FALSE(ApplyMask(view, ArgbPicture(1, 1, 0xFF000000), opts(false, dark, bright),
                               test::WritesOf(view))
                         .ok());
        EXPECT_EQ(d.States(), before);
    }
}

// A picture through the interface gives what the BMP path gives, cell for cell, and leaves
// the cells under its transparent pixels alone.
TEST(MaskOptions, TransparentPixelsKeepTheirCells) {
    LaidOutDoc d(CellStyle::Box, 4, 2);
    d.doc->SetCellState(0, 0, 0, CellState::Start);
    d.doc->SetCellState(3, 1, 0, CellState::Stop);
    // Over four columns the centres sample pixel columns 0, 0, 2 and 3.
    ArgbPicture picture(4, 2, 0xFF000000);
    picture.Set(0, 0, 0x00000000);
    picture.Set(3, 1, 0x00FFFFFF);
    picture.Set(2, 1, 0xFFFFFFFF);
    MazeView view(*d.doc);
    ASSERT_TRUE(ApplyMask(view, picture, MaskOptions{}, test::WritesOf(view)).ok());
    const CellLattice& l = *d.doc->lattices[0];
    EXPECT_EQ(l.CellAt(0, 0).state, CellState::Start);
    EXPECT_EQ(l.CellAt(1, 0).state, 0);
    EXPECT_EQ(l.CellAt(3, 1).state, CellState::Stop);
    EXPECT_EQ(l.CellAt(2, 1).state, E);
    EXPECT_EQ(l.CellAt(2, 0).state, B);
    EXPECT_EQ(l.CellAt(1, 1).state, B);
}

// A square picture over a maze three times as wide as high: kept in proportion it covers the
// middle third, centred, and the cells beside it stay; stretched it covers everything.
TEST(MaskOptions, KeepProportionsCentresThePictureAndLeavesTheRest) {
    for (const MaskFit fit : {MaskFit::Stretch, MaskFit::KeepProportions}) {
        SCOPED_TRACE(fit == MaskFit::Stretch ? "stretch" : "keep");
        LaidOutDoc d(CellStyle::Box, 9, 3);
        MaskOptions options;
        options.fit = fit;
        MazeView view(*d.doc);
        ASSERT_TRUE(
            ApplyMask(view, ArgbPicture(6, 6, 0xFF000000), options, test::WritesOf(view)).ok());
        for (int c = 0; c < 9; ++c)
            for (int r = 0; r < 3; ++r) {
                const bool covered = fit == MaskFit::Stretch || (c >= 3 && c < 6);
                EXPECT_EQ(d.doc->lattices[0]->CellAt(c, r).state, covered ? B : 0)
                    << c << "," << r;
            }
    }
}

// Every ring cell takes the colour at its centre: a picture black on its left half and white
// on its right splits the rings down the middle (angles run clockwise from the top).
TEST(MaskOptions, RingCellsTakeTheColourAtTheirCentre) {
    auto d = test::ViewDoc::Circular(8, 0.2, 6000, 6000);
    MazeView view(*d->doc);
    view.LayoutRings();
    ASSERT_TRUE(d->doc->ringTable.has_value());
    ArgbPicture picture(10, 10, 0xFFFFFFFF);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 5; ++x) picture.Set(x, y, 0xFF000000);
    ASSERT_TRUE(ApplyMask(view, picture, MaskOptions{}, test::WritesOf(view)).ok());
    const auto& table = *d->doc->ringTable;
    int checked = 0;
    for (size_t r = 0; r < table.size() && static_cast<int>(r) < d->doc->rows; ++r) {
        const double da = 360.0 / table[r];
        for (int c = 0; c < table[r]; ++c) {
            const double angle = (c + 0.5) * da;
            if (std::abs(angle - 180) < 1e-9 || angle < 1e-9) continue;  // on the split
            const int want = angle > 180 ? B : E;
            EXPECT_EQ(d->doc->lattices[0]->CellAt(c, static_cast<int>(r)).state, want)
                << "ring " << r << " cell " << c;
            ++checked;
        }
    }
    EXPECT_GT(checked, 20);

    // A picture kept in proportion that is twice as wide as high leaves the top and bottom
    // of the circle as they were.
    auto tall = test::ViewDoc::Circular(8, 0.2, 6000, 6000);
    MazeView tallView(*tall->doc);
    tallView.LayoutRings();
    MaskOptions keep;
    keep.fit = MaskFit::KeepProportions;
    ASSERT_TRUE(
        ApplyMask(tallView, ArgbPicture(20, 10, 0xFF000000), keep, test::WritesOf(tallView)).ok());
    const auto& rings = *tall->doc->ringTable;
    const int outer = static_cast<int>(std::min<size_t>(rings.size(), tall->doc->rows)) - 1;
    ASSERT_GT(outer, 1);
    EXPECT_EQ(tall->doc->lattices[0]->CellAt(0, outer).state, 0);  // straight up
    EXPECT_EQ(tall->doc->lattices[0]->CellAt(0, 0).state, B);      // near the centre
}

TEST(MaskOptions, SvgDrawingSizeFollowsTheCells) {
    LaidOutDoc wide(CellStyle::Box, 20, 3);
    ASSERT_GE(wide.doc->columns, 8);
    EXPECT_EQ(MaskRenderSize(*wide.doc), (ImageSize{2 * wide.doc->columns, 16}));
    LaidOutDoc huge(CellStyle::Box, 4, 4);
    huge.doc->columns = 100000;
    EXPECT_EQ(MaskRenderSize(*huge.doc).width, 4096);
}

}  // namespace
}  // namespace tarnwick
