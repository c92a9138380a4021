// Masks: a picture laid over the template, stretched so that it covers the maze exactly (or,
// by choice, kept in its proportions and centred). Each cell is decided by the pixel under its
// centre: dark pixels blacken the cell, bright ones erase it, the rest (and transparent pixels)
// leave it alone. A decision replaces the cell's whole state word, START and STOP marks
// included. With the default options a BMP gives exactly the cells it always gave.
//
// On the CIRCULAR style the picture covers the square around the outer ring and each ring cell
// takes the colour at its centre.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "base/status.h"
#include "imaging/bmp_format.h"
#include "imaging/loaded_bitmap.h"
#include "view/mask_picture.h"
#include "view/maze_view.h"

namespace tarnwick {

// Brightness bounds, on red + green + blue (0 to 765).
inline constexpr int kMaskDarkBelow = 70;
inline constexpr int kMaskBrightAbove = 702;

inline constexpr const char* kMaskCircularRefusal = "A mask cannot be applied to a CIRCULAR maze.";

// The new state word for a cell under this pixel: CellState::Blackened below the dark
// bound, CellState::Erased above the bright one, nullopt (keep the cell) in between. The
// invalid colour (all bits set) counts as white.
std::optional<int> MaskStateFor(Rgb pixel);

// How the picture is laid over the maze.
enum class MaskFit {
    Stretch,          // covers the maze exactly, each axis on its own
    KeepProportions,  // as large as fits, centred; cells beyond the picture are left alone
};

struct MaskOptions {
    bool invert = false;  // dark pixels erase, bright ones blacken
    int darkBelow = kMaskDarkBelow;
    int brightAbove = kMaskBrightAbove;
    MaskFit fit = MaskFit::Stretch;

    // Both bounds within 0 to 765, and no brightness both dark and bright.
    Status Check() const;
    friend bool operator==(const MaskOptions&, const MaskOptions&) = default;
};

// MaskStateFor with the options' bounds and inversion.
std::optional<int> MaskStateFor(Rgb pixel, const MaskOptions& options);

// The pixel column (or row) of `extent` pixels sampled for a centre at `centre` when the
// centres span [low, high]: the centres at low sample 0, those at high sample extent - 1.
// With no span (one column, or one row) the middle of the picture is sampled.
int MaskPixelFor(int extent, double centre, double low, double high);

// Where the mask's decisions go: the command that applies a mask writes each decided cell's
// new state word (the view itself only reads its document).
using MaskWrite = std::function<void(const CellRef& cell, int state)>;

// Lays the loaded picture over the view's document: measures the cells with
// ComputeExtents(ExtentSteps::AsHeld), decides every cell and hands each decided one to write,
// in the order the cells are walked. Decides nothing, and says why, for a CIRCULAR document, a
// document without lattices or an empty picture.
Status ApplyMask(MazeView& view, const LoadedBitmap& picture, const MaskWrite& write);

// Any picture with options. The CIRCULAR style is masked too (the ring geometry is laid out
// when the view has none). Changes nothing, and says why, for options that do not check, a
// document without cells or an empty picture.
Status ApplyMask(MazeView& view, const MaskPicture& picture, const MaskOptions& options,
                 const MaskWrite& write);

// The size at which a picture without pixels of its own (SVG) is drawn for this document:
// two pixels a cell each way, within 16 to 4096 a side.
ImageSize MaskRenderSize(const MazeDocument& doc);

// Apply BMP Mask on a chosen file: refuses the CIRCULAR style before reading anything, then
// loads the file and applies it. A file that does not load changes no cell; the status says
// "cannot load the mask PATH: <reason>".
Status ApplyMaskFile(MazeView& view, const std::string& path, const MaskWrite& write);

// That message for a picture that did not load with status `loaded`.
std::string MaskLoadError(const std::string& path, const Status& loaded);

}  // namespace tarnwick
