// Reading BMP files of every depth, compression and header kind, checked pixel by pixel
// against the colours the fixture was made with and against Qt's independent reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "imaging/bmp_builder.h"
#include "imaging/loaded_bitmap.h"

namespace tarnwick {
namespace {

using test::BmpFields;
using test::BuildBmp;
using test::Bytes;
using test::PackRows;
using Grid = std::vector<std::vector<Rgb>>;
using Raw = std::vector<std::vector<std::uint32_t>>;

// Each case pairs a BMP file built in memory with the colours it must decode to. Indexed, Direct
// and Rle fill in a BmpFields, build the file and return a ReadCase; Cases collects them and
// adjusts the palette size or the Qt settings where a case differs. One parameterised test then
// loads every file and compares size, pixels, out-of-range reads and palette size, and repeats the
// pixel check through Qt when that reader is compiled in. Grids are written top row first
// throughout, whatever the row order in the file.
constexpr Rgb K = 0x000000, W = 0xFFFFFF, R = 0xFF0000, G = 0x00FF00, B = 0x0000FF;
// Three different channel values each, so a swap of red and blue shows up, which black, white or
// grey would hide.
constexpr Rgb O = MakeRgb(12, 34, 56), P = MakeRgb(200, 100, 50);

// The builders return this by position in braces, so the order of the fields matters; the last two
// may be left out and then ask for an exact match with Qt.
struct ReadCase {
    std::string name;
    Bytes file;
    Grid expected;  // top-down
    // The table length for indexed pictures, 256 for deep ones, which get the halftone palette.
    int paletteEntries;
    bool qtAgrees = true;  // Qt reads this file and must see the same colours
    // Qt widens 5- and 6-bit channels by shifting, we by repeating the top bits (31 gives 255).
    int qtTolerance = 0;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

#ifdef TARNWICK_TEST_QT_READER
// The tolerance applies to each channel separately and is inclusive, so 0 demands equal colours.
bool Near(Rgb a, Rgb b, int tolerance) {
    return std::abs(RedOf(a) - RedOf(b)) <= tolerance &&
           std::abs(GreenOf(a) - GreenOf(b)) <= tolerance &&
           std::abs(BlueOf(a) - BlueOf(b)) <= tolerance;
}
#endif

// Turns indices into expected colours by the rule the reader is held to: an index past the end of
// the table is black. With three colours, index 5 gives K.
Grid Map(const Raw& raw, const std::vector<Rgb>& table) {
    Grid g;
    for (const auto& row : raw) {
        std::vector<Rgb> out;
        for (std::uint32_t v : row) out.push_back(v < table.size() ? table[v] : K);
        g.push_back(out);
    }
    return g;
}

// When clrUsed is 0 the table must have the full length for the depth, 2 entries at 1 bit or 256
// at 8 bits. A shorter table needs its length passed in clrUsed. The raw grid must have at least
// one row, since the width comes from the first.
ReadCase Indexed(std::string name, int bits, const Raw& raw, std::vector<Rgb> table,
                 bool topDown = false, std::uint32_t clrUsed = 0) {
    const int w = static_cast<int>(raw[0].size()), h = static_cast<int>(raw.size());
    BmpFields s;
    s.width = w;
    // The sign of the height and the order in which PackRows stores the rows must change together;
    // otherwise the picture would come out upside down.
    s.height = topDown ? -h : h;
    s.bits = bits;
    s.clrUsed = clrUsed;
    s.table = table;
    s.pixels = PackRows(bits, w, raw, topDown);
    return {std::move(name), BuildBmp(s), Map(raw, table), static_cast<int>(table.size())};
}

// The expected colours are given by hand, so this also serves 8-bit files with unusual headers. It
// assumes a palette of 256, and callers with a shorter colour table must correct paletteEntries
// afterwards.
ReadCase Direct(std::string name, BmpFields s, const Raw& raw, Grid expected,
                bool topDown = false) {
    const int w = static_cast<int>(raw[0].size()), h = static_cast<int>(raw.size());
    s.width = w;
    s.height = topDown ? -h : h;
    s.pixels = PackRows(s.bits, w, raw, topDown);
    return {std::move(name), BuildBmp(s), std::move(expected), 256};
}

BmpFields Fields(int bits, std::uint32_t compression = kBiRgb, int headerSize = 40,
                 std::vector<std::uint32_t> masks = {}) {
    BmpFields s;
    s.bits = bits;
    s.compression = compression;
    s.headerSize = headerSize;
    s.masks = std::move(masks);
    return s;
}

// The stream is stored as given, and the expected grid holds indices, top row first, although the
// stream starts at the bottom. The height stays positive because RLE pictures cannot be top-down.
ReadCase Rle(std::string name, int bits, int w, int h, Bytes data, std::vector<Rgb> table,
             const Raw& expected, bool qtAgrees = true) {
    BmpFields s;
    s.width = w;
    s.height = h;
    s.bits = bits;
    s.compression = bits == 8 ? kBiRle8 : kBiRle4;
    s.clrUsed = static_cast<std::uint32_t>(table.size());
    s.table = table;
    s.pixels = std::move(data);
    return {std::move(name), BuildBmp(s), Map(expected, table), static_cast<int>(table.size()),
            qtAgrees};
}

// Skipped RLE pixels are index 0 for us; Qt leaves them uninitialised.
constexpr bool kQtLeavesSkipsUnset = false;

std::vector<ReadCase> Cases() {
    std::vector<ReadCase> c;
    // Nine pixels at 1 bit spill into a second byte, so the last column tests the step across a
    // byte boundary and the unused bits after it.
    const Raw bits1 = {
        {0, 1, 1, 0, 1, 0, 0, 1, 1}, {1, 1, 1, 1, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 0, 0, 1}};
    c.push_back(Indexed("1 bit, 9 wide", 1, bits1, {O, P}));
    c.push_back(Indexed("1 bit top-down", 1, bits1, {O, P}, true));
    c.push_back(
        Indexed("4 bit, short table", 4, {{0, 1, 2, 1, 0}, {2, 2, 1, 0, 0}}, {R, G, B}, false, 3));
    ReadCase pastTable = Indexed("4 bit, index past the table reads black", 4,
                                 {{0, 5, 15}, {1, 2, 9}}, {R, G, B}, false, 3);
    pastTable.qtAgrees = false;
    c.push_back(pastTable);
    c.push_back(
        Indexed("8 bit, 4 colours", 8, {{0, 1, 2}, {3, 2, 1}, {1, 1, 0}}, {O, P, W, B}, false, 4));
    // Indices 128 and 255 would turn negative if pixel bytes were read as signed.
    std::vector<Rgb> full(256, K);
    full[0] = R, full[7] = G, full[128] = P, full[255] = W;
    c.push_back(Indexed("8 bit, full table", 8, {{0, 7}, {128, 255}}, full));
    c.push_back(Indexed("8 bit top-down", 8, {{0, 7, 255}, {128, 255, 0}}, full, true));

    // 0x4210 holds 16 in each 5-bit channel. Repeating the top bits gives 16 * 8 + 16 / 4 = 132.
    const Grid g16 = {{R, G, B}, {W, K, MakeRgb(132, 132, 132)}};
    c.push_back(Direct("16 bit 5-5-5 without masks", Fields(16),
                       {{0x7C00, 0x03E0, 0x001F}, {0x7FFF, 0, 0x4210}}, g16));
    // Full intensity is 31, which shifting alone widens to 248 instead of 255, a difference of 7.
    c.back().qtTolerance = 7;
    // Green has 6 bits here: 0x8410 holds 32 in it, which widens to 32 * 4 + 32 / 16 = 130, while
    // red and blue hold 16 and give 132.
    c.push_back(Direct("16 bit 5-6-5 masks after the header",
                       Fields(16, kBiBitfields, 40, {0xF800, 0x07E0, 0x001F}),
                       {{0xF800, 0x07E0, 0x001F}, {0xFFFF, 0, 0x8410}},
                       {{R, G, B}, {W, K, MakeRgb(132, 130, 132)}}));
    c.back().qtTolerance = 7;
    c.push_back(Direct("16 bit 5-5-5 masks in a 108-byte header top-down",
                       Fields(16, kBiBitfields, 108, {0x7C00, 0x03E0, 0x001F}),
                       {{0x7C00, 0x03E0, 0x001F}, {0x7FFF, 0, 0x4210}}, g16, true));
    c.back().qtTolerance = 7;
    c.push_back(
        Direct("24 bit, padded rows", Fields(24), {{R, G, O}, {P, W, K}}, {{R, G, O}, {P, W, K}}));
    c.push_back(Direct("24 bit top-down", Fields(24), {{R, G, O}, {P, W, K}},
                       {{R, G, O}, {P, W, K}}, true));
    // The top byte differs between pixels and must not leak into the colour, because GetPixel is
    // compared with the plain 24-bit value.
    c.push_back(Direct("32 bit, unused byte ignored", Fields(32),
                       {{0xFF000000 | O, P}, {0x12000000 | W, K}}, {{O, P}, {W, K}}));
    // Red sits in the low byte: 0x0038220C splits into 0x0C, 0x22, 0x38, which is 12, 34, 56, or
    // O.
    c.push_back(Direct("32 bit reversed masks in a 124-byte header",
                       Fields(32, kBiBitfields, 124, {0x000000FF, 0x0000FF00, 0x00FF0000}),
                       {{0x0038220C, 0x003264C8}, {0x000000FF, 0x00FF0000}}, {{O, P}, {R, B}}));
    c.push_back(Direct("32 bit masks with alpha in a 56-byte header",
                       Fields(32, kBiBitfields, 56, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}),
                       {{0xFF000000 | O, 0xFF000000 | P}}, {{O, P}}));
    c.back().qtAgrees = false;  // Qt reads no 52- or 56-byte headers
    c.push_back(Direct("32 bit masks in a 52-byte header top-down",
                       Fields(32, kBiBitfields, 52, {0xFF0000, 0xFF00, 0xFF}), {{O, P}, {G, W}},
                       {{O, P}, {G, W}}, true));
    c.back().qtAgrees = false;
    // Channels wider than 8 bits are reduced to their top 8: 1023 gives 255 and 512 gives 128.
    ReadCase wide = Direct("32 bit 10-10-10 masks",
                           Fields(32, kBiBitfields, 40, {0x3FF00000, 0x000FFC00, 0x3FF}),
                           {{(1023u << 20) | (512u << 10), 1023u}}, {{MakeRgb(255, 128, 0), B}});
    wide.qtAgrees = false;
    c.push_back(wide);

    {
        // A 12-byte header has no field for a colour count, so an 8-bit file must carry all 256
        // entries.
        BmpFields s = Fields(8, kBiRgb, 12);
        std::vector<Rgb> table(256, K);
        table[1] = O, table[2] = P, table[3] = W;
        s.table = table;
        c.push_back(Direct("core header, 8 bit", s, {{1, 2}, {3, 0}}, {{O, P}, {W, K}}));
        c.back().paletteEntries = 256;
        c.push_back(Direct("core header, 24 bit", Fields(24, kBiRgb, 12), {{O, P, R}, {W, K, G}},
                           {{O, P, R}, {W, K, G}}));
    }
    {
        BmpFields s = Fields(8);
        s.clrUsed = 2;
        s.table = {O, P};
        // With an offset of 0 the reader has to work out where the pixels start: 14 + 40 + 2 * 4 =
        // 62.
        s.zeroOffset = true;
        c.push_back(
            Direct("8 bit with pixel offset 0", s, {{0, 1, 1}, {1, 0, 0}}, {{O, P, P}, {P, O, O}}));
        c.back().paletteEntries = 2;
        // The same fields are used again, so the offset must be restored: with six bytes in
        // between, only the stored offset tells the reader that the pixels begin at 68, not 62.
        s.zeroOffset = false;
        s.gapBeforePixels = 6;
        c.push_back(
            Direct("8 bit with a gap before the pixels", s, {{0, 1}, {1, 1}}, {{O, P}, {P, P}}));
        c.back().paletteEntries = 2;
    }

    // Index 0 is black, so pixels an RLE stream skips are expected as K.
    const std::vector<Rgb> t4 = {K, R, G, B};
    // Bottom row first: a run, an odd literal (padded), end of line; a run, a skip, a run; a run
    // filling the top row, then end of bitmap.
    c.push_back(Rle("RLE8 runs, literal, skip", 8, 6, 3,
                    {3, 1, 0, 3, 2, 3, 1, 0, 0, 0, 2, 2, 0, 2, 2, 0, 2, 3, 0, 0, 6, 3, 0, 1}, t4,
                    {{3, 3, 3, 3, 3, 3}, {2, 2, 0, 0, 3, 3}, {1, 1, 1, 2, 3, 1}},
                    kQtLeavesSkipsUnset));
    c.push_back(Rle("RLE8 runs and literals", 8, 5, 2,
                    {0, 3, 1, 2, 3, 0, 2, 1, 0, 0, 5, 2, 0, 0, 0, 1}, t4,
                    {{2, 2, 2, 2, 2}, {1, 2, 3, 1, 1}}));
    // After two pixels the skip 1, 1 moves to column 3 of the row above, where one pixel of index
    // 2 is drawn. End of bitmap then leaves everything else at index 0.
    c.push_back(Rle("RLE8 skip up and early end", 8, 4, 3, {2, 1, 0, 2, 1, 1, 1, 2, 0, 1}, t4,
                    {{0, 0, 0, 0}, {0, 0, 0, 2}, {1, 1, 0, 0}}, kQtLeavesSkipsUnset));
    // The closing 0, 1 is absent, yet the last row has been ended, so the picture is complete.
    c.push_back(
        Rle("RLE8 without end of bitmap", 8, 2, 2, {2, 1, 0, 0, 2, 3, 0, 0}, t4, {{3, 3}, {1, 1}}));
    const std::vector<Rgb> t8 = {K, R, G, B, W, O, P, MakeRgb(1, 2, 3)};
    // A run of one takes the high nibble, so 1, 0x60 draws index 6. The literal of 7 nibbles fills
    // four bytes and needs no further padding.
    c.push_back(
        Rle("RLE4 runs and literals", 4, 8, 2,
            {5, 0x12, 0, 3, 0x34, 0x50, 0, 0, 0, 7, 0x12, 0x34, 0x56, 0x70, 1, 0x60, 0, 0, 0, 1},
            t8, {{1, 2, 3, 4, 5, 6, 7, 6}, {1, 2, 1, 2, 1, 3, 4, 5}}));
    c.push_back(Rle("RLE4 skip", 4, 5, 1, {0, 2, 3, 0, 2, 0x55, 0, 1}, t8, {{0, 0, 0, 5, 5}},
                    kQtLeavesSkipsUnset));
    return c;
}

class BmpReadTest : public ::testing::TestWithParam<ReadCase> {};

// The four reads just outside the edges must give kInvalidColor, which catches an off-by-one in
// the bounds as well as a negative coordinate used as an index.
TEST_P(BmpReadTest, PixelsMatchTheFixture) {
    const ReadCase& c = GetParam();
    LoadedBitmap dib;
    Status status;
    ASSERT_TRUE((status = dib.LoadFromMemory(c.file)).ok()) << status.message();
    const int w = static_cast<int>(c.expected[0].size()), h = static_cast<int>(c.expected.size());
    EXPECT_EQ(dib.GetSize(), (ImageSize{w, h}));
    EXPECT_EQ(dib.GetBitmap().width, w);
    EXPECT_EQ(dib.GetBitmap().height, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            EXPECT_EQ(dib.GetPixel(x, y), c.expected[y][x]) << "at " << x << "," << y;
    EXPECT_EQ(dib.GetPixel(-1, 0), kInvalidColor);
    EXPECT_EQ(dib.GetPixel(w, 0), kInvalidColor);
    EXPECT_EQ(dib.GetPixel(0, h), kInvalidColor);
    EXPECT_EQ(dib.GetPixel(0, -1), kInvalidColor);
    EXPECT_EQ(dib.GetPalette().GetEntryCount(), c.paletteEntries);

#ifdef TARNWICK_TEST_QT_READER
    // Leaves the test early, so any check meant for all cases has to come before this block.
    if (!c.qtAgrees) return;
    const QImage qt = test::QtDecode(c.file);
    ASSERT_FALSE(qt.isNull()) << "Qt cannot read the fixture";
    ASSERT_EQ(qt.width(), w);
    ASSERT_EQ(qt.height(), h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            EXPECT_PRED3(Near, test::QtPixel(qt, x, y), c.expected[y][x], c.qtTolerance)
                << "Qt at " << x << "," << y;
#endif
}

INSTANTIATE_TEST_SUITE_P(AllKinds, BmpReadTest, ::testing::ValuesIn(Cases()), [](const auto& info) {
    std::string n;
    for (char ch : info.param.name) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return n;
});

TEST(DibPalette, DeepPicturesGetTheHalftonePaletteShallowOnesTheirTable) {
    const ReadCase deep = Direct("24", Fields(24), {{R}}, {{R}});
    LoadedBitmap dib;
    ASSERT_TRUE(dib.LoadFromMemory(deep.file).ok());
    ASSERT_EQ(dib.GetPalette().GetEntryCount(), 256);
    EXPECT_EQ(dib.GetPalette().Entries()[9], StandardColors[9]);

    const ReadCase shallow = Indexed("8", 8, {{0, 1, 2}}, {O, P, W}, false, 3);
    // The same object is loaded a second time, so the 256 halftone entries must give way to the
    // three from the file.
    ASSERT_TRUE(dib.LoadFromMemory(shallow.file).ok());
    ASSERT_EQ(dib.GetPalette().GetEntryCount(), 3);
    EXPECT_EQ(dib.GetPalette().Entries()[1], (PaletteEntry{200, 100, 50, 0}));
}

}  // namespace
}  // namespace tarnwick
