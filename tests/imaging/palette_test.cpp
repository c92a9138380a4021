// The standard colour table, the palettes made from it, and the two BMP sizing rules.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "imaging/bmp_format.h"
#include "imaging/palette.h"

namespace tarnwick {
namespace {

// Pins down the 256-entry standard colour table, the palettes cut from it and two sizing functions
// for BMP data, using expected values written out by hand. The table is checked at chosen entries
// and then across its colour cube; MakeStandardPalette is checked for both length and content.
// This helper shortens the expected entries and sets their flags to 0.
PaletteEntry E(int r, int g, int b) {
    return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
            static_cast<std::uint8_t>(b), 0};
}

TEST(StandardColors, FixedEntriesSitWhereTheTableSaysTheyDo) {
    const std::vector<std::pair<int, PaletteEntry>> fixed = {
        {0, E(0, 0, 0)},         {1, E(0, 0, 128)},       {7, E(192, 192, 192)},
        {8, E(192, 220, 192)},   {9, E(240, 202, 166)},   {10, E(0, 0, 44)},
        {221, E(255, 255, 192)}, {222, E(255, 255, 255)}, {223, E(17, 17, 17)},
        {236, E(125, 125, 125)}, {245, E(255, 255, 255)}, {246, E(240, 251, 255)},
        {247, E(164, 160, 160)}, {248, E(128, 128, 128)}, {249, E(0, 0, 255)},
        {254, E(255, 255, 0)},   {255, E(255, 255, 255)}};
    for (const auto& [i, e] : fixed) EXPECT_EQ(StandardColors[i], e) << "entry " << i;
}

// Six levels in three channels make 216 combinations; without the three listed at the end, 213
// remain, exactly the entries 10 to 222. Those three are found outside the cube, at entries 0, 7
// and 254.
TEST(StandardColors, TheCubeHoldsEveryLevelCombinationButThreeInOrder) {
    const std::set<int> levels = {0, 44, 86, 135, 192, 255};
    std::set<std::tuple<int, int, int>> seen;
    for (int i = 10; i <= 222; ++i) {
        const PaletteEntry& e = StandardColors[i];
        ASSERT_TRUE(levels.count(e.red) && levels.count(e.green) && levels.count(e.blue)) << i;
        EXPECT_TRUE(seen.insert({e.red, e.green, e.blue}).second) << "repeated at " << i;
        // Entry 9 is not part of the cube, so the comparison starts at 11. Comparing red, then
        // green, then blue means blue changes fastest.
        if (i > 10) {
            const PaletteEntry& p = StandardColors[i - 1];
            EXPECT_LT(std::tie(p.red, p.green, p.blue), std::tie(e.red, e.green, e.blue)) << i;
        }
    }
    EXPECT_EQ(seen.size(), 213u);
    for (auto missing : {std::tuple{0, 0, 0}, std::tuple{192, 192, 192}, std::tuple{255, 255, 0}})
        EXPECT_FALSE(seen.count(missing));
}

// Zero, negative and too large counts all give the full 256 instead of failing.
TEST(MakeStandardPalette, RoundsTheWantedCountUpTo2_16Or256) {
    const std::vector<std::pair<int, int>> cases = {
        {1, 2}, {2, 2}, {3, 16}, {16, 16}, {17, 256}, {256, 256}, {0, 256}, {-5, 256}, {257, 256}};
    for (auto [wanted, made] : cases) {
        Palette p;
        ASSERT_TRUE(MakeStandardPalette(p, wanted)) << wanted;
        EXPECT_EQ(p.GetEntryCount(), made) << wanted;
    }
    Palette two, sixteen;
    MakeStandardPalette(two, 1);
    EXPECT_EQ(two.Entries(), (std::vector{E(0, 0, 0), E(255, 255, 255)}));
    // Nine rounds up to 16, made of the first eight and last eight standard colours, so entry 8 of
    // the palette is entry 248 of the table.
    MakeStandardPalette(sixteen, 9);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(sixteen.Entries()[i], StandardColors[i]);
        EXPECT_EQ(sixteen.Entries()[8 + i], StandardColors[248 + i]);
    }
}

TEST(Palette, RefusesEmptyAndOversizedTables) {
    Palette p;
    // Starts with a valid palette so that the refused call is seen to drop it, not merely to
    // create nothing.
    MakeStandardPalette(p, 2);
    EXPECT_FALSE(p.CreatePalette({}));
    EXPECT_FALSE(p.HasHandle());
    std::vector<PaletteEntry> tooMany(257);
    EXPECT_FALSE(p.CreatePalette(tooMany));
    EXPECT_FALSE(p.HasHandle());
}

// With compression 3 the three entries are the channel masks, which take the place of colours. An
// unsupported depth gives 0 even then, as 64 bits shows.
TEST(BmpSizing, ColorTableEntriesByDepthAndCompression) {
    const std::vector<std::tuple<int, std::uint32_t, int>> cases = {
        {1, 0, 2},  {4, 0, 16}, {8, 0, 256}, {16, 0, 0}, {24, 0, 0}, {32, 0, 0}, {16, 3, 3},
        {24, 3, 3}, {32, 3, 3}, {8, 1, 256}, {4, 2, 16}, {0, 0, 0},  {2, 0, 0},  {64, 3, 0}};
    for (auto [bits, compression, entries] : cases)
        EXPECT_EQ(ColorTableEntries(bits, compression), entries) << bits << "/" << compression;
}

// Rows round up to 32 bits: 5 pixels at 24 bits are 120 bits, which become 128, or 16 bytes.
TEST(BmpSizing, RowBytesPadsToWholeWords) {
    const std::vector<std::tuple<int, int, int>> cases = {
        {1, 1, 4}, {32, 1, 4}, {33, 1, 8}, {3, 24, 12},      {5, 24, 16}, {1, 4, 4},
        {9, 4, 8}, {3, 16, 8}, {1, 32, 4}, {1024, 32, 4096}, {0, 8, 0}};
    for (auto [width, bits, bytes] : cases)
        EXPECT_EQ(RowBytes(width, bits), bytes) << width << "@" << bits;
    // The result, 8,589,934,588, does not fit in 32 bits, so the calculation must be done in 64.
    EXPECT_EQ(RowBytes(0x7FFFFFFF, 32), std::int64_t{0x7FFFFFFF} * 4);
}

}  // namespace
}  // namespace tarnwick
