#include "view/ring_layout.h"

#include <cmath>
#include <vector>

#include "model/maze_document.h"

namespace tarnwick {
namespace {

// The circle constant as the ring formulas have always used it; full precision would move
// the ring boundaries of existing documents.
constexpr double kTwoPi = 6.2831853071796;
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
    if (g.firstRingCells <= 0 || !(fraction > 0 && fraction < 1) || g.outerRadius <= 0) return g;
    g.firstRingAngle = 360.0 / g.firstRingCells;
    g.ringThickness = kTwoPi * g.innerRadius / g.firstRingCells;
    if (!(g.ringThickness > 0) || !std::isfinite(g.ringThickness)) return g;

    if (doc.ringTable) g.result = RingLayoutResult::TableKept;
    return g;
}

RingGeometry LayoutRings(MazeDocument& doc, Size pageExtent, int32_t captionHeight) {
    RingGeometry g = MeasureRings(doc, pageExtent, captionHeight);
    if (g.result == RingLayoutResult::TableKept || !(g.ringThickness > 0) ||
        !std::isfinite(g.ringThickness))
        return g;
    CellLattice* lattice = doc.Lattice(0);
    if (!lattice || !doc.IsCircular()) return g;

    const double ringCount = std::trunc((g.outerRadius - g.innerRadius) / g.ringThickness);
    g.result = RingLayoutResult::TooLarge;
    if (!(ringCount >= 0) || ringCount > double(kMaxRingLatticeCells)) return g;
    const int32_t rows = static_cast<int32_t>(ringCount);

    std::vector<int32_t> table(static_cast<size_t>(rows));
    int64_t m = 1;
    int32_t columns = doc.columns;
    for (int32_t i = 0; i < rows; ++i) {
        const double a = (i * g.ringThickness + g.innerRadius) * kTwoPi * g.firstRingAngle / 360 /
                         static_cast<double>(m);
        if (!(2 * g.ringThickness > a)) m *= 2;
        const int64_t cellsInRing = m * g.firstRingCells;
        if (cellsInRing * rows > kMaxRingLatticeCells) return g;
        table[i] = static_cast<int32_t>(cellsInRing);
        columns = table[i];
    }

    if (!lattice->Resize(columns, rows)) return g;
    doc.rows = rows;
    doc.columns = columns;
    for (int32_t i = 0; i < rows; ++i)
        for (int32_t c = table[i]; c < columns; ++c)
            lattice->CellAt(c, i).state = CellState::Erased;
    doc.ringTable = std::move(table);
    g.result = RingLayoutResult::TableBuilt;
    return g;
}

}  // namespace tarnwick
