/*
 * Turns measured ring sizes into a table of cells per ring and fits lattice 0 to it. Cell counts
 * grow outwards by doubling. The document's rows, columns and table are written only once Resize
 * has succeeded.
 */
#include "edit/ring_table.h"

#include <cmath>
#include <vector>

#include "model/maze_document.h"

namespace tarnwick {
RingGeometry LayoutRings(MazeDocument& doc, Size pageExtent, int32_t captionHeight) {
    RingGeometry g = MeasureRings(doc, pageExtent, captionHeight);
    if (g.result == RingLayoutResult::TableKept || !(g.ringThickness > 0) ||
        !std::isfinite(g.ringThickness))
        return g;
    CellLattice* lattice = doc.Lattice(0);
    if (!lattice || !doc.IsCircular()) return g;

    const double ringCount = std::trunc((g.outerRadius - g.innerRadius) / g.ringThickness);
    // Set early so that the returns below report it.
    g.result = RingLayoutResult::TooLarge;
    if (!(ringCount >= 0) || ringCount > double(kMaxRingLatticeCells)) return g;
    const int32_t rows = static_cast<int32_t>(ringCount);

    std::vector<int32_t> table(static_cast<size_t>(rows));
    int64_t m = 1;
    int32_t columns = doc.columns;
    for (int32_t i = 0; i < rows; ++i) {
        const double a = (i * g.ringThickness + g.innerRadius) * kRingTwoPi * g.firstRingAngle /
                         360 / static_cast<double>(m);
        // Doubles once a cell's arc at the ring's inner edge reaches two thicknesses. With
        // thickness 10, inner radius 10 and a 60-degree angle, ring 0 gives about 10.5 and keeps m
        // at 1; ring 1 gives 20.9 and makes it 2.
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
