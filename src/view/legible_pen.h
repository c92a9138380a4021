// The legible-pen rule: walls may cover at most a third of a cell's smallest step, or the maze
// fills in and reads as a solid block. Pure arithmetic, no device: the exports, tarnwick-cli
// and the window at any zoom ask the same question and get the same answer.
//
// Units: widths and steps are logical units (thousandths of an inch on every page drawing);
// pixelsPerUnit says how many device pixels (or dots, or a vector file's units) one logical
// unit covers on the device at hand, zoom included. A pen width of 0 is one device pixel, as
// for Pen.
#pragma once

#include <cstdint>

namespace tarnwick {

class MazeView;

// The largest share of a cell's smallest step a wall may cover.
inline constexpr double kLegibleWallShare = 1.0 / 3.0;

// The thinnest pen a vector picture is thinned to, in thousandths of an inch: a line a
// 1200 dpi printer still draws. Below it vector pictures get the reader's hairline (width 0).
inline constexpr int32_t kVectorMinimumPen = 1;

enum class PenVerdict {
    Legible,   // the requested pen fits; use it as it is
    Thinned,   // it did not fit and was not given: use the thinner width returned
    KeptWide,  // it did not fit but the user gave it: it is kept (warn)
    Illegible  // even the thinnest pen covers more than the share: the cells are too small
};

struct LegiblePen {
    int32_t width = 0;  // the width to draw with, logical units (0: one device pixel)
    PenVerdict verdict = PenVerdict::Legible;

    // The picture differs from what the requested pen alone would promise: one warning line.
    bool Warn() const { return verdict != PenVerdict::Legible; }
};

struct PenRequest {
    int32_t width = 0;   // the requested pen, logical units (0: one device pixel)
    bool given = false;  // the user chose it (a --pen), so it is never changed
};

// Chooses the pen for cells whose smallest step is smallestStep logical units (its sign is
// ignored), on a device of pixelsPerUnit device pixels a logical unit (> 0).
//
// When the requested pen's width on the device is at most kLegibleWallShare of the step, it is
// kept (Legible). Otherwise a given pen is kept (KeptWide); a pen not given becomes the widest
// whole number of logical units within the share (Thinned), and 0 (one device pixel) when no
// width of at least minimumWidth units fits. minimumWidth is the thinnest width the caller
// accepts above one device pixel; pass 1 for raster devices and kVectorMinimumPen for vector
// ones. When even one device pixel covers more than the share, the result is width 0 with
// Illegible for a pen not given (KeptWide for a given one). A step of 0 or less, or
// pixelsPerUnit of 0 or less, keeps the request as it is (Legible): nothing is drawn at
// such a size and there is nothing to thin.
LegiblePen ChooseLegiblePen(PenRequest request, double smallestStep, double pixelsPerUnit,
                            int32_t minimumWidth = 1);

// The cell's smallest step of the view's document in logical units: across the narrowest
// polygon cell (four times its area over its perimeter: the side of a square, the width
// across the flats of a hexagon), the ring thickness for CIRCULAR (rings are laid out so
// that their cells are about as wide as they are thick). Reads the view's steps or ring
// geometry as they are: call it after OnPrepareDC or ComputeExtents (or LayoutRings).
// 0 without lattices.
double SmallestCellStep(const MazeView& view);

// The same for a picture about to be drawn: lays out the rings when lattice 0 has ring cells
// and reads the document's steps into the view first.
double MeasureSmallestCellStep(MazeView& view);

// What a caller that has no view of its own (tarnwick-cli) tells a picture about its pen,
// and learns back.
struct PicturePen {
    bool keep = false;  // in: the user chose the document's pen; never thin it
    LegiblePen chosen;  // out: the pen the picture was drawn with
};

// For a picture about to be drawn from view at pixelsPerUnit device pixels a logical unit:
// lays out the rings when the document has ring cells, measures the steps, and sets
// view.wallPenWidth to the legible pen for the document's pen (kept as it is with
// view.keepWallPen). Returns the choice; EndPicturePen puts the view's own pen back.
LegiblePen BeginPicturePen(MazeView& view, double pixelsPerUnit,
                           int32_t minimumWidth = kVectorMinimumPen);
void EndPicturePen(MazeView& view);

}  // namespace tarnwick
