// The BMP file format as this program reads and writes it: header records, colour values and
// the two sizing rules every reader and writer shares (colour-table length and row padding).
#pragma once

#include <cstdint>

namespace tarnwick {

// A colour as 0x00RRGGBB: red in bits 16-23, green in 8-15, blue in 0-7. This is also the
// little-endian memory form of a 32-bit BMP pixel (blue, green, red, unused) and of
// QImage::Format_RGB32, so rendered buffers pass through unchanged.
using Rgb = std::uint32_t;

// What a pixel read returns outside the picture or from an empty image: all 32 bits set, so its
// three colour bytes add up to 765 (brightest).
inline constexpr Rgb kInvalidColor = 0xFFFFFFFFu;

constexpr Rgb MakeRgb(int red, int green, int blue) {
    return (static_cast<Rgb>(red & 0xFF) << 16) | (static_cast<Rgb>(green & 0xFF) << 8) |
           static_cast<Rgb>(blue & 0xFF);
}
constexpr int RedOf(Rgb c) {
    return static_cast<int>((c >> 16) & 0xFF);
}
constexpr int GreenOf(Rgb c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int BlueOf(Rgb c) {
    return static_cast<int>(c & 0xFF);
}

// Compression codes of the info header.
inline constexpr std::uint32_t kBiRgb = 0;
inline constexpr std::uint32_t kBiRle8 = 1;
inline constexpr std::uint32_t kBiRle4 = 2;
inline constexpr std::uint32_t kBiBitfields = 3;

inline constexpr std::uint16_t kBmpMagic = 0x4D42;  // "BM" read as a little-endian word
inline constexpr int kFileHeaderBytes = 14;
inline constexpr int kInfoHeaderBytes = 40;

// One colour-table entry as stored in the file (blue first).
struct RgbQuad {
    std::uint8_t blue = 0;
    std::uint8_t green = 0;
    std::uint8_t red = 0;
    std::uint8_t reserved = 0;

    friend bool operator==(const RgbQuad&, const RgbQuad&) = default;
};

// The 40-byte info header, field for field.
struct BitmapInfoHeader {
    std::uint32_t size = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;  // positive: rows stored bottom-up
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t sizeImage = 0;
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::uint32_t clrUsed = 0;
    std::uint32_t clrImportant = 0;

    friend bool operator==(const BitmapInfoHeader&, const BitmapInfoHeader&) = default;
};

// Number of colour-table entries a picture of this depth carries: 2, 16 or 256 up to 8 bits;
// 3 (the bit-field masks) for 16, 24 and 32 bits with compression kBiBitfields; otherwise 0.
int ColorTableEntries(int bitsPerPixel, std::uint32_t compression);

// Bytes in one stored pixel row: width x bits rounded up to whole 32-bit words. 64-bit so that
// absurd header values cannot overflow; a negative width gives a meaningless (non-positive)
// result that callers must have rejected.
std::int64_t RowBytes(std::int64_t width, int bitsPerPixel);

}  // namespace tarnwick
