// LoadedBitmap: a picture loaded from a BMP file, with a palette made from its colour table (or the
// halftone palette for pictures deeper than 8 bits, which have none). Masks read its pixels.
//
// A LoadedBitmap is empty until LoadFromFile succeeds: size (0, 0), no pixels, empty palette, and
// every pixel read gives kInvalidColor. It owns its pixels and cannot be copied.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/status.h"
#include "imaging/bmp_format.h"
#include "imaging/dib_section.h"
#include "imaging/palette.h"

namespace tarnwick {

struct ImageSize {
    int width = 0;
    int height = 0;

    friend bool operator==(const ImageSize&, const ImageSize&) = default;
};

// The description of a loaded bitmap; all zero while empty. `bits` points at the bottom row of
// RowBytes-padded rows and is valid while the LoadedBitmap holds the picture.
struct BitmapDescription {
    int type = 0;
    int width = 0;
    int height = 0;
    int widthBytes = 0;
    int planes = 0;
    int bitsPixel = 0;
    const std::uint8_t* bits = nullptr;
};

class LoadedBitmap {
  public:
    LoadedBitmap() = default;
    LoadedBitmap(const LoadedBitmap&) = delete;
    LoadedBitmap& operator=(const LoadedBitmap&) = delete;
    ~LoadedBitmap() { DeleteObject(); }

    // Loads a BMP file, replacing any previous picture. On failure leaves the LoadedBitmap
    // empty; the status holds a short reason (empty for a picture without a palette).
    Status LoadFromFile(const std::string& path);
    // The same from the bytes of a BMP file held in memory.
    Status LoadFromMemory(std::span<const std::uint8_t> bytes);

    // Width and height in pixels; (0, 0) while empty.
    ImageSize GetSize() const { return {description_.width, description_.height}; }

    // Colour of pixel (x, y), (0, 0) the top-left pixel, as 0x00RRGGBB; kInvalidColor outside
    // the picture or while empty.
    Rgb GetPixel(int x, int y) const { return section_.PixelAt(x, y); }

    bool HasHandle() const { return !section_.Empty(); }
    const BitmapDescription& GetBitmap() const { return description_; }
    const Palette& GetPalette() const { return palette_; }
    // The pixels at their own depth (RLE expanded), for callers that convert whole pictures.
    const DibSection& Section() const { return section_; }

    // Returns to the empty state.
    void DeleteObject();

  private:
    Status AttachBitmap(DibSection&& section);
    bool BuildPalette();

    BitmapDescription description_;
    Palette palette_;
    DibSection section_;
};

}  // namespace tarnwick
