// The ring geometry of the CIRCULAR style, and the ring table it implies.
//
// The disc sits in the top-left square of the page above the caption strip. Ring 0 has
// ringCells cells, every ring is ringThickness deep, and a ring doubles its cell count
// whenever its cells would otherwise be at least twice as long as a ring is deep. The
// geometry is plain arithmetic on logical units (thousandths of an inch, y up); nothing here
// draws, so the view, the exports and tarnwick-cli all get the same rings.
#pragma once

#include <cstdint>

#include "view/device_context.h"

namespace tarnwick {

class MazeDocument;

enum class RingLayoutResult {
    NotRings,    // no lattice, or not the CIRCULAR style: nothing computed
    NoRings,     // ring values that give no rings (cells or fraction out of range, no room)
    TooLarge,    // geometry computed, but the ring table would hold absurdly many cells
    TableBuilt,  // the document had no ring table; it has one now
    TableKept,   // the document's ring table was left as it was
};

struct RingGeometry {
    Point ringCentre;
    int32_t outerRadius = 0;
    double innerRadius = 0;
    int32_t firstRingCells = 0;
    double firstRingAngle = 0;  // degrees of one innermost cell
    double ringThickness = 0;
    RingLayoutResult result = RingLayoutResult::NotRings;

    // The rings can be drawn and walked.
    bool HasRings() const {
        return result == RingLayoutResult::TableBuilt || result == RingLayoutResult::TableKept;
    }
};

// The circle constant as the ring formulas have always used it; full precision would move
// the ring boundaries of existing documents.
inline constexpr double kRingTwoPi = 6.2831853071796;

// The most cells the ring lattice may hold (its rectangle: outermost count by ring count).
inline constexpr int64_t kMaxRingLatticeCells = int64_t{1} << 24;

// The page as the ring layout sees it: (pageWidth, -pageHeight) converted to pixels at the
// 96 dpi reference, one pixel added to the width, converted back; each conversion rounds to
// nearest, halves away from zero. 8500 x 11000 gives (8510, -11000).
Size RingPageExtent(int32_t pageWidth, int32_t pageHeight);

// The ring geometry from pageExtent, captionHeight and lattice 0's ringCells and
// innerRadiusFraction, for the ring table that laying out or loading the document built
// (edit/ring_table.h builds it; drawing and hit testing never do). Without a table the
// result is NoRings.
RingGeometry MeasureRings(const MazeDocument& doc, Size pageExtent, int32_t captionHeight);

}  // namespace tarnwick
