// Save to BMP: the maze drawn by the view as a page into a bitmap of a chosen
// pixel size, and written as a 32-bit BMP through BitmapCopy.
//
// The picture's extent runs from the page's top-left corner to the right end of the cells,
// and down past the lowest cell by the caption strip and 150 more (thousandths of an inch).
// Each axis of that extent is stretched onto the bitmap on its own, so the maze keeps its
// proportions only when the bitmap has them, which the screen-size choice guarantees. The
// bitmap starts white; erased and hidden cells are left out.
//
// The bitmap stands for one compatible with the screen: 32 bits a pixel, as on a Linux
// screen, so the file has no colour table and its pixels start at offset 54.
#pragma once

#include <QImage>
#include <cstdint>
#include <string>

#include "base/status.h"
#include "model/maze_document.h"
#include "model/settings_store.h"
#include "view/maze_view.h"

namespace tarnwick {

// The Bitmap Setup values, kept in the "BMPsize" settings section.
struct BitmapSetup {
    int32_t useScreenSize = 0;  // "SCREENSIZE"
    int32_t width = 1024;       // "x", pixels
    int32_t height = 768;       // "y", pixels
    friend bool operator==(const BitmapSetup&, const BitmapSetup&) = default;
};

inline constexpr const char* kBitmapSetupSection = "BMPsize";
// Room between the caption strip and the picture's bottom edge, thousandths of an inch.
inline constexpr int32_t kBmpBottomRoom = 150;
// The screen a size comes from when the caller has none: 96 pixels per inch. Only its
// resolution matters; the bitmap is a memory bitmap, not bounded by the screen's size.
inline constexpr int32_t kReferenceScreenPpi = 96;
// Largest bitmap made: 256 MB of pixels.
inline constexpr int64_t kMaxBmpPixels = int64_t{1} << 26;

// Reads "SCREENSIZE", "x" and "y" in that order, with the defaults of BitmapSetup.
BitmapSetup ReadBitmapSetup(SettingsStore& store);
// What a confirmed Bitmap Setup writes: the three values.
void WriteBitmapSetup(SettingsStore& store, const BitmapSetup& setup);

// The picture's extent in logical units, (width, minus height), from the view's last
// measurement (ComputeExtents) and its captionHeight.
Size BmpPictureExtent(const MazeView& view);

// The bitmap's pixel size: the setup's, or with useScreenSize the extent's size on a screen
// of screenPpi. Measures the maze first (ComputeExtents(ExtentSteps::WholePixels)).
Size BmpPixelSize(MazeView& view, const BitmapSetup& setup,
                  int32_t screenPpi = kReferenceScreenPpi);

// The page stretched onto a white Format_RGB32 image of the setup's size. A null image when
// the size has no area or is larger than kMaxBmpPixels; *status (when given) says why.
QImage RenderBmpImage(MazeView& view, const BitmapSetup& setup,
                      int32_t screenPpi = kReferenceScreenPpi, Status* status = nullptr);

// Renders and writes the BMP file. On failure the status holds a one-line message (it does
// not repeat the path) and path is left as it was. The document
// is not changed, except that a CIRCULAR document without a ring table gets one, as its
// first drawing would give it.
Status ExportBmp(MazeView& view, const std::string& path, const BitmapSetup& setup,
                 int32_t screenPpi = kReferenceScreenPpi);
// The same through a view of its own without a window (tarnwick-cli).
Status ExportBmp(const MazeDocument& doc, const std::string& path, const BitmapSetup& setup,
                 PicturePen* pen = nullptr);

}  // namespace tarnwick
