/*
 * Turns a pixel position into a colour at each supported depth. PixelAt finds the stored row, then
 * either reads a table index (1, 4 or 8 bits) that is looked up after the switch, or builds the
 * colour straight from the pixel's bytes. ExpandChannel serves the 16- and 32-bit cases.
 */
#include "imaging/dib_section.h"

#include <bit>

namespace tarnwick {
namespace {

int ExpandChannel(std::uint32_t value, std::uint32_t mask) {
    // countr_zero(0) is 32, and shifting a 32-bit value by 32 is undefined, so an absent channel
    // leaves here.
    if (mask == 0) return 0;
    int shift = std::countr_zero(mask);
    std::uint32_t v = (value & mask) >> shift;
    int width = std::bit_width(mask >> shift);
    if (width >= 8) return static_cast<int>(v >> (width - 8));
    std::uint32_t result = v << (8 - width);
    // Each pass doubles the filled bits: 5-bit 16 becomes 128, then 128 | (128 >> 5) = 132; a
    // 1-bit 1 goes 128, 192, 240, 255.
    for (int filled = width; filled < 8; filled *= 2) result |= result >> filled;
    return static_cast<int>(result & 0xFF);
}

}  // namespace

Rgb DibSection::PixelAt(int x, int y) const {
    if (Empty() || x < 0 || y < 0 || x >= width || y >= height) return kInvalidColor;
    const std::uint8_t* row = bits.data() + static_cast<std::int64_t>(height - 1 - y) * Stride();
    std::uint32_t index = 0;
    switch (bitsPerPixel) {
        case 1:
            // The leftmost pixel is the top bit: x = 10 reads byte 1, shifted right by 5.
            index = (row[x / 8] >> (7 - x % 8)) & 1;
            break;
        case 4:
            index = (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF;
            break;
        case 8:
            index = row[x];
            break;
        case 16:
        case 32: {
            const std::uint8_t* p = row + static_cast<std::int64_t>(x) * (bitsPerPixel / 8);
            std::uint32_t v = p[0] | (p[1] << 8);
            // Widened to unsigned first, since p[3] << 24 as an int could reach the sign bit.
            if (bitsPerPixel == 32) v |= (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
            return MakeRgb(ExpandChannel(v, redMask), ExpandChannel(v, greenMask),
                           ExpandChannel(v, blueMask));
        }
        case 24: {
            const std::uint8_t* p = row + static_cast<std::int64_t>(x) * 3;
            return MakeRgb(p[2], p[1], p[0]);
        }
        default:
            return kInvalidColor;
    }
    if (index >= colorTable.size()) return MakeRgb(0, 0, 0);
    const RgbQuad& q = colorTable[index];
    return MakeRgb(q.red, q.green, q.blue);
}

}  // namespace tarnwick
