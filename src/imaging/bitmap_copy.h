// BitmapCopy: a device-independent copy of a rendered picture, written out as a BMP file.
//
// The picture comes in as 32-bit pixels and is stored at the depth of the bitmap it stands for
// (the screen's depth, 32 on Linux): 32 and 24 bits as they are, 16 bits as 5-5-5, and 8, 4 or
// 1 bits as the nearest colour of the standard palette, which is then the colour table. The
// file has an uncompressed 40-byte header with zero resolution, a colour table only for 8 bits
// or fewer, and bottom-up rows.
//
// An empty BitmapCopy (new, cleared, or after a failed copy) has no pixels, an all-zero info
// header, a colour table of 0 entries and an empty palette; it still writes a valid 54-byte
// file. Not copyable.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/status.h"
#include "imaging/bmp_format.h"
#include "imaging/dib_section.h"
#include "imaging/palette.h"

namespace tarnwick {

// A rendered picture handed to BitmapCopy, standing in for a bitmap compatible with the screen.
// `pixels` holds rows top-down, left to right, one 0x??RRGGBB word per pixel (the top byte is
// ignored), so QImage::Format_RGB32 or ARGB32 bits can be passed as they are. Not owned.
struct SourceBitmap {
    int width = 0;
    int height = 0;         // its absolute value is used
    int bitsPerPixel = 32;  // depth of the bitmap: 1, 4, 8, 16, 24 or 32
    const std::uint32_t* pixels = nullptr;
    std::ptrdiff_t bytesPerLine = 0;  // distance between rows; 0 means width * 4
};

class BitmapCopy {
  public:
    static constexpr std::uint32_t kColorUsage = 0;  // plain RGB colour entries

    BitmapCopy() { Clear(); }
    BitmapCopy(const BitmapCopy&) = delete;
    BitmapCopy& operator=(const BitmapCopy&) = delete;
    ~BitmapCopy() { Clear(); }

    // Copies the picture. Fails (false, image left empty) for null pixels, a width below 1, a
    // height of 0, an unsupported depth, rows closer than width * 4 bytes, or a picture whose
    // pixel bytes do not fit a BMP file's 32-bit size fields.
    bool CopyFromBitmap(const SourceBitmap& source);

    // Writes header, colour table and rows to `path`: a new file is written beside it and then
    // renamed over it, so on failure nothing at `path` has changed and nothing is left behind.
    // An empty path fails.
    Status WriteBmpFile(const std::string& path) const;

    // The whole file WriteBmpFile writes.
    std::vector<std::uint8_t> BmpFileBytes() const;

    void Clear();

    bool IsEmpty() const { return section_.Empty(); }
    const BitmapInfoHeader& GetInfoHeader() const { return header_; }
    int GetColorTableSize() const { return colorTableSize_; }  // 0, 2, 16 or 256
    std::span<const RgbQuad> GetColorTable() const {
        return {colorTable_.data(), static_cast<std::size_t>(colorTableSize_)};
    }
    const Palette& GetPalette() const { return palette_; }
    // The stored pixels (bottom-up rows); PixelAt reads them back as colours.
    const DibSection& Section() const { return section_; }

  private:
    bool BuildPalette();

    BitmapInfoHeader header_;
    std::array<RgbQuad, 256> colorTable_{};
    int colorTableSize_ = 0;
    Palette palette_;
    DibSection section_;
};

}  // namespace tarnwick
