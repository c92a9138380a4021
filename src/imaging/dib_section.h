// DibSection: a device-independent bitmap held in memory at its own depth, the form both
// image classes keep their pixels in. Rows are stored bottom-up, each padded to RowBytes,
// exactly as they go into a BMP file, so writing needs no conversion.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/bmp_format.h"

namespace tarnwick {

struct DibSection {
    int width = 0;         // > 0 once filled
    int height = 0;        // > 0 once filled; row 0 of `bits` is the bottom row
    int bitsPerPixel = 0;  // 1, 4, 8, 16, 24 or 32; RLE pictures are held expanded to 4 or 8
    // Channel masks for 16 and 32 bits (the defaults 5-5-5 and 8-8-8 when the file had none).
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
    std::vector<RgbQuad> colorTable;  // up to 2^bitsPerPixel entries, only for 8 bits or fewer
    std::vector<std::uint8_t> bits;   // RowBytes(width, bitsPerPixel) * height bytes

    bool Empty() const { return width <= 0 || height <= 0; }
    std::int64_t Stride() const { return RowBytes(width, bitsPerPixel); }

    // Colour of pixel (x, y), y counted from the top; kInvalidColor outside the picture. An
    // index past the end of the colour table reads as black. Channels narrower than 8 bits are
    // widened by repeating their bits (5-bit 31 gives 255).
    Rgb PixelAt(int x, int y) const;
};

}  // namespace tarnwick
