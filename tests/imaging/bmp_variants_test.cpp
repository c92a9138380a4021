// BMP variants the usual tools write and the usual readers take: RLE rows run on into their
// padding, the 64-byte OS/2 2.x header, bit-field pictures that leave their masks out.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bmp_builder.h"
#include "imaging/loaded_bitmap.h"

namespace tarnwick {
namespace {

using namespace test;

constexpr Rgb kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kBlack = 0x000000;

Bytes Rle(int bits, std::int32_t width, std::int32_t height, Bytes data) {
    BmpFields s;
    s.width = width, s.height = height, s.bits = bits, s.clrUsed = 4;
    s.compression = bits == 8 ? kBiRle8 : kBiRle4;
    s.table = {kBlack, kRed, kGreen, kBlue};
    s.pixels = std::move(data);
    return BuildBmp(s);
}

struct Case {
    const char* name;
    Bytes file;
    std::vector<std::vector<Rgb>> rows;  // top-down; empty: the file is refused
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    // Width 5 at 8 bits pads rows to 8 pixels; a writer runs each row on to 8.
    cases.push_back({"RLE8 runs into the row padding",
                     Rle(8, 5, 2, {8, 1, 0, 0, 3, 2, 5, 3, 0, 0, 0, 1}),
                     {{kGreen, kGreen, kGreen, kBlue, kBlue}, {kRed, kRed, kRed, kRed, kRed}}});
    cases.push_back({"RLE8 literal into the row padding",
                     Rle(8, 5, 1, {0, 6, 1, 2, 3, 1, 2, 3, 0, 1}),
                     {{kRed, kGreen, kBlue, kRed, kGreen}}});
    // Width 3 at 4 bits pads rows to 8 pixels; an even run covers the odd width.
    cases.push_back(
        {"RLE4 run of 4 on a width of 3", Rle(4, 3, 1, {4, 0x12, 0, 1}), {{kRed, kGreen, kRed}}});
    cases.push_back({"RLE8 run past the padding", Rle(8, 5, 1, {9, 1, 0, 1}), {}});
    cases.push_back({"RLE8 run past the last row", Rle(8, 4, 1, {4, 1, 0, 0, 4, 1, 0, 1}), {}});

    BmpFields os2;
    os2.headerSize = 64, os2.width = 3, os2.height = 2, os2.bits = 8;
    os2.table = {kBlack, kRed, kGreen, kBlue};
    os2.clrUsed = 4;
    os2.pixels = PackRows(8, 3, {{1, 2, 3}, {3, 0, 1}});
    cases.push_back(
        {"OS/2 2.x header, 8 bits", BuildBmp(os2), {{kRed, kGreen, kBlue}, {kBlue, kBlack, kRed}}});
    BmpFields huffman = os2;
    huffman.compression = 3;  // Huffman 1D under this header, not bit fields
    cases.push_back({"OS/2 2.x header, Huffman", BuildBmp(huffman), {}});

    BmpFields f16;
    f16.width = 2, f16.height = 1, f16.bits = 16, f16.compression = kBiBitfields;
    f16.pixels = PackRows(16, 2, {{0x7C00, 0x001F}});  // 5-5-5 red, blue
    cases.push_back({"16-bit bit fields without masks", BuildBmp(f16), {{kRed, kBlue}}});
    BmpFields f32;
    f32.width = 2, f32.height = 1, f32.bits = 32, f32.compression = kBiBitfields;
    f32.pixels = PackRows(32, 2, {{0x00FF00, 0xFF0000}});
    cases.push_back({"32-bit bit fields without masks", BuildBmp(f32), {{kGreen, kRed}}});
    BmpFields withMasks = f16;
    withMasks.masks = {0xF800, 0x07E0, 0x001F};  // 5-6-5
    withMasks.pixels = PackRows(16, 2, {{0xF800, 0x07E0}});
    cases.push_back({"16-bit bit fields with 5-6-5 masks", BuildBmp(withMasks), {{kRed, kGreen}}});
    return cases;
}

TEST(BmpVariants, ReadAsTheUsualReadersReadThem) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        LoadedBitmap picture;
        const Status status = picture.LoadFromMemory(c.file);
        if (c.rows.empty()) {
            EXPECT_FALSE(status.ok());
            EXPECT_FALSE(status.message().empty());
            continue;
        }
        ASSERT_TRUE(status.ok()) << status.message();
        ASSERT_EQ(picture.GetSize().height, static_cast<int>(c.rows.size()));
        for (size_t y = 0; y < c.rows.size(); ++y) {
            ASSERT_EQ(picture.GetSize().width, static_cast<int>(c.rows[y].size()));
            for (size_t x = 0; x < c.rows[y].size(); ++x)
                EXPECT_EQ(picture.GetPixel(static_cast<int>(x), static_cast<int>(y)), c.rows[y][x])
                    << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace tarnwick
