// The ring table of a CIRCULAR document: built from the page at the 96 dpi reference when the
// document is laid out or loaded, never by a drawing, so every screen gets the same rings.
#pragma once

#include <cstdint>

#include "view/ring_layout.h"

namespace tarnwick {

class MazeDocument;

// Computes the ring geometry as MeasureRings does. Only when the document has no ring table
// yet (and the result is TableBuilt) it also builds doc.ringTable, sets doc.rows to the ring
// count and doc.columns to the outermost ring's count, resizes lattice 0 to them and gives
// every cell past its ring's count the state word Erased. For NoRings and TooLarge the
// document is untouched.
RingGeometry LayoutRings(MazeDocument& doc, Size pageExtent, int32_t captionHeight);

}  // namespace tarnwick
