// Test helpers that write BMP files byte by byte, so fixtures (good and damaged) live in the
// test code rather than in data files.
#pragma once

#ifdef TARNWICK_TEST_QT_READER
#include <QByteArray>
#include <QImage>
#endif
#include <cstdint>
#include <span>
#include <vector>

#include "imaging/bmp_format.h"

namespace tarnwick::test {

using Bytes = std::vector<std::uint8_t>;

// Writes the low byte first and drops everything above 16 bits.
inline void Put16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// Overwrites bytes that already exist, so at + 4 must not exceed the size of b; nothing is
// appended.
inline void Set32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void Set16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// The fields are written as given and not checked against each other. clrUsed, for example, isn't
// derived from the table's length, so a test can make the two disagree.
struct BmpFields {
    int headerSize = 40;  // 12 (core), 40, 52, 56, 108 or 124
    std::int32_t width = 0;
    std::int32_t height = 0;
    int bits = 24;
    std::uint32_t compression = kBiRgb;
    std::uint32_t clrUsed = 0;
    std::vector<Rgb> table;             // written as 4-byte entries, 3-byte for the core header
    std::vector<std::uint32_t> masks;   // written after a 40-byte header, inside larger ones
    std::uint32_t gapBeforePixels = 0;  // extra bytes between table and pixels
    bool zeroOffset = false;            // write bfOffBits as 0
    Bytes pixels;                       // exactly as stored in the file
};

// Appends the parts in file order and patches the fields that depend on later sizes at the end.
inline Bytes BuildBmp(const BmpFields& s) {
    Bytes b;
    const bool core = s.headerSize == 12;
    Put16(b, kBmpMagic);
    // The three zero words after the signature hold places for the file size at 2, the reserved
    // field at 6 and the pixel offset at 10.
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, static_cast<std::uint32_t>(s.headerSize));
    // The core header has 16-bit dimensions and no room for compression, clrUsed or masks, so
    // those settings have no effect with it.
    if (core) {
        Put16(b, static_cast<std::uint32_t>(s.width));
        Put16(b, static_cast<std::uint32_t>(s.height));
        Put16(b, 1);
        Put16(b, static_cast<std::uint32_t>(s.bits));
    } else {
        Put32(b, static_cast<std::uint32_t>(s.width));
        Put32(b, static_cast<std::uint32_t>(s.height));
        Put16(b, 1);
        Put16(b, static_cast<std::uint32_t>(s.bits));
        Put32(b, s.compression);
        // The image size may be 0 for uncompressed pixels, but run-length data has no length that
        // follows from the dimensions.
        Put32(b, s.compression == kBiRle8 || s.compression == kBiRle4
                     ? static_cast<std::uint32_t>(s.pixels.size())
                     : 0);
        Put32(b, 2835);
        Put32(b, 2835);
        Put32(b, s.clrUsed);
        Put32(b, 0);
        const std::size_t headerEnd = 14 + static_cast<std::size_t>(s.headerSize);
        // Fills the rest of a larger header with zeros. At 40 bytes the vector is already 54 long
        // and doesn't change.
        b.resize(headerEnd, 0);
        // The masks start right after the first 40 header bytes, at 14 + 40 = 54. They must fit
        // the header: one of 52 bytes has room for three, one of 56 for four.
        for (std::size_t i = 0; s.headerSize > 40 && i < s.masks.size(); ++i)
            Set32(b, 54 + 4 * i, s.masks[i]);
        if (s.headerSize >= 108) Set32(b, 14 + 56, 0x73524742);  // "sRGB" colour space
        if (s.headerSize == 40)
            for (std::uint32_t m : s.masks) Put32(b, m);
    }
    for (Rgb c : s.table) {
        b.push_back(static_cast<std::uint8_t>(BlueOf(c)));
        b.push_back(static_cast<std::uint8_t>(GreenOf(c)));
        b.push_back(static_cast<std::uint8_t>(RedOf(c)));
        if (!core) b.push_back(0);
    }
    // The filler isn't zero, so a reader that ignores the pixel offset would pick up visibly wrong
    // data.
    b.resize(b.size() + s.gapBeforePixels, 0xEE);
    // The offset must be taken before the pixels are appended and the file size after. With a
    // 40-byte header, two table entries and no gap it is 54 + 8 = 62.
    Set32(b, 10, s.zeroOffset ? 0 : static_cast<std::uint32_t>(b.size()));
    b.insert(b.end(), s.pixels.begin(), s.pixels.end());
    Set32(b, 2, static_cast<std::uint32_t>(b.size()));
    return b;
}

// Packs raw pixel values (colour indexes, 16-bit words, 0xRRGGBB for 24 bits, 32-bit words),
// given top-down, into padded file rows: bottom-up unless topDown.
inline Bytes PackRows(int bits, int width, const std::vector<std::vector<std::uint32_t>>& rows,
                      bool topDown = false) {
    // The stride includes the padding, which stays zero. Each row must hold at least width values.
    const std::size_t stride = static_cast<std::size_t>(RowBytes(width, bits));
    Bytes out(stride * rows.size(), 0);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Of three rows, the first given goes to 2 * stride in a bottom-up file and to 0 in a
        // top-down one.
        std::uint8_t* o = out.data() + (topDown ? r : rows.size() - 1 - r) * stride;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = rows[r][x];
            switch (bits) {
                case 1:
                    // The leftmost pixel takes the highest bit: x = 0 is bit 7 of byte 0, and x =
                    // 9 is bit 6 of byte 1. Or-ing works because out starts zeroed.
                    o[x / 8] |= static_cast<std::uint8_t>((v & 1) << (7 - x % 8));
                    break;
                case 4:
                    // An even x takes the high half of the byte and an odd x the low half.
                    o[x / 2] |= static_cast<std::uint8_t>((v & 0xF) << (x % 2 ? 0 : 4));
                    break;
                case 8:
                    o[x] = static_cast<std::uint8_t>(v);
                    break;
                case 16:
                    o[2 * x] = static_cast<std::uint8_t>(v),
                          o[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
                    break;
                case 24:
                    o[3 * x] = static_cast<std::uint8_t>(BlueOf(v));
                    o[3 * x + 1] = static_cast<std::uint8_t>(GreenOf(v));
                    o[3 * x + 2] = static_cast<std::uint8_t>(RedOf(v));
                    break;
                case 32:
                    for (int i = 0; i < 4; ++i)
                        o[4 * x + i] = static_cast<std::uint8_t>(v >> (8 * i));
                    break;
            }
        }
    }
    return out;
}

#ifdef TARNWICK_TEST_QT_READER
// Decodes with Qt's reader, an implementation independent of ours (builds with Qt only).
inline QImage QtDecode(std::span<const std::uint8_t> bytes) {
    // Naming the format keeps Qt from guessing it from the content. Data it can't decode gives a
    // null image.
    return QImage::fromData(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                       static_cast<qsizetype>(bytes.size())),
                            "BMP");
}

// Qt resolves colour indexes and 16-bit pixels to full colours here; alpha is dropped so that the
// result compares directly with an Rgb.
inline Rgb QtPixel(const QImage& image, int x, int y) {
    const QRgb c = image.pixel(x, y);
    return MakeRgb(qRed(c), qGreen(c), qBlue(c));
}
#endif

}  // namespace tarnwick::test
