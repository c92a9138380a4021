/*
 * Derives BMP table lengths and row strides by pure calculation, without checking its arguments.
 */
#include "imaging/bmp_format.h"

namespace tarnwick {

int ColorTableEntries(int bitsPerPixel, std::uint32_t compression) {
    switch (bitsPerPixel) {
        case 1:
            return 2;
        case 4:
            return 16;
        case 8:
            return 256;
        case 16:
        case 24:
        case 32:
            return compression == kBiBitfields ? 3 : 0;
        default:
            return 0;
    }
}

std::int64_t RowBytes(std::int64_t width, int bitsPerPixel) {
    // Width 5 at 24 bits: 120 + 31 = 151, masked to 128, gives 16 bytes.
    return ((width * bitsPerPixel + 31) & ~std::int64_t{31}) / 8;
}

}  // namespace tarnwick
