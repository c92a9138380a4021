/*
 * Turns a page size into the disc that circular mazes are drawn in. The page is first snapped to
 * whole reference pixels; centre, radii and ring thickness then follow from that extent and
 * lattice 0.
 */
#include "view/ring_layout.h"

#include <cmath>

#include "model/maze_document.h"

namespace tarnwick {
namespace {

constexpr int64_t kReferencePixelsPerInch = 96;
constexpr int64_t kLogicalPerInch = 1000;

}  // namespace

Size RingPageExtent(int32_t pageWidth, int32_t pageHeight) {
    const int64_t pixelsX =
        RoundedDivide(int64_t{pageWidth} * kReferencePixelsPerInch, kLogicalPerInch) + 1;
    const int64_t pixelsY =
        RoundedDivide(-int64_t{pageHeight} * kReferencePixelsPerInch, kLogicalPerInch);
    return {Clamp32(RoundedDivide(pixelsX * kLogicalPerInch, kReferencePixelsPerInch)),
            Clamp32(RoundedDivide(pixelsY * kLogicalPerInch, kReferencePixelsPerInch))};
}

RingGeometry MeasureRings(const MazeDocument& doc, Size pageExtent, int32_t captionHeight) {
    RingGeometry g;
    const CellLattice* lattice = doc.Lattice(0);
    if (!lattice || !doc.IsCircular()) return g;

    int64_t centreX = pageExtent.cx / 2;
    int64_t centreY = (int64_t{pageExtent.cy} + captionHeight) / 2;
    // The half extent that is smaller in size wins, so the centre lies at (r, -r). Extent (8510,
    // -11000) with caption 500 gives 4255 and -5250, hence centre (4255, -4255) and outer radius
    // 4212.
    if (centreX > -centreY)
        centreX = -centreY;
    else
        centreY = -centreX;
    g.ringCentre = {Clamp32(centreX), Clamp32(centreY)};
    g.outerRadius = static_cast<int32_t>(std::trunc(g.ringCentre.x * 0.99));
    g.firstRingCells = lattice->ringCells;
    g.innerRadius = g.outerRadius * lattice->innerRadiusFraction;

    g.result = RingLayoutResult::NoRings;
    const double fraction = lattice->innerRadiusFraction;
    // The range test is negated so that a NaN fraction is refused too. A caption taller than the
    // page makes the radius negative and also ends here.
    if (g.firstRingCells <= 0 || !(fraction > 0 && fraction < 1) || g.outerRadius <= 0) return g;
    g.firstRingAngle = 360.0 / g.firstRingCells;
    g.ringThickness = kRingTwoPi * g.innerRadius / g.firstRingCells;
    if (!(g.ringThickness > 0) || !std::isfinite(g.ringThickness)) return g;

    if (doc.ringTable) g.result = RingLayoutResult::TableKept;
    return g;
}

}  // namespace tarnwick
