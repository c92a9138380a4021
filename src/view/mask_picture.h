// MaskPicture: what a mask needs of a picture, whatever its file format: its size and the
// colour of a pixel, or nothing where the picture is see-through. The BMP reader backs it here;
// the Qt layer backs it for the other formats (render/mask_picture_reader.h), so the view stays
// without Qt.
#pragma once

#include <optional>

#include "imaging/bmp_format.h"
#include "imaging/loaded_bitmap.h"

namespace tarnwick {

class MaskPicture {
  public:
    virtual ~MaskPicture() = default;
    // Width and height in pixels.
    virtual ImageSize Size() const = 0;
    // Colour of pixel (x, y), (0, 0) the top-left pixel, as 0x00RRGGBB; kInvalidColor outside
    // the picture; nullopt where the pixel is transparent (its cell is left alone).
    virtual std::optional<Rgb> PixelAt(int x, int y) const = 0;
};

// A loaded BMP as a mask picture; BMPs have no transparency. The bitmap must outlive it.
class BitmapMaskPicture final : public MaskPicture {
  public:
    explicit BitmapMaskPicture(const LoadedBitmap& bitmap) : bitmap_(bitmap) {}
    ImageSize Size() const override { return bitmap_.GetSize(); }
    std::optional<Rgb> PixelAt(int x, int y) const override { return bitmap_.GetPixel(x, y); }
    const LoadedBitmap& Bitmap() const { return bitmap_; }

  private:
    const LoadedBitmap& bitmap_;
};

}  // namespace tarnwick
