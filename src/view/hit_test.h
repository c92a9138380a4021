// Hit testing: which cell of the maze lies under a point of the window, found by the same
// polygon regions (in the context's device pixels) that decide which pixels a fill paints, so
// a click lands on the cell that shows under the pointer.
//
// Only the cells that can contain the point are examined, never the whole lattice: for the
// polygon styles a window of two columns by two rows around the point, in every lattice; for
// the CIRCULAR style one column per ring, from the ring at the point's distance outward. The
// window is chosen from the pixel's corner but a region holds a pixel by its centre, so when
// the window misses, the cells beside it that the centre can reach are tried last (the next
// column and row; in rings the columns on either side and the ring inside): a pixel on a cell
// edge belongs to the cell drawn under it.
#pragma once

#include <cstdint>
#include <vector>

#include "model/maze_cell.h"
#include "view/device_context.h"

namespace tarnwick {

class MazeView;

struct CellHit {
    bool hit = false;
    CellRef cell;
    // The hit cell's outline region in device pixels of the context; empty on a miss.
    PolygonRegion region;
};

// The cell that contains point (client pixels, the device units of dc). dc is a client-area
// context prepared with the view's OnPrepareDC. Candidates are tested rows first, then
// columns, then lattices, each ascending, and the first whose region contains the point wins.
// Cells outside their lattice are never candidates. examined, when given, receives every
// candidate whose region was tested, in order.
CellHit HitTestCell(MazeView& view, DeviceContext& dc, Point point,
                    std::vector<CellRef>* examined = nullptr);

// Fills view.outlinePoints with the cell's outline in device units of dc: the sideCount + 1
// vertices of a polygon cell (the last closing it), or the ten points of a ring cell (each
// arc by its start, middle and end). Returns the lattice's shape kind; 0 and an empty
// outline for a lattice that does not exist or a ring cell the ring table does not hold.
int32_t HitOutline(MazeView& view, int column, int row, int lattice, DeviceContext& dc);

// Redraws, on dc, the cells across each side of a cell in the neighbour drawing mode, so
// they get back the walls that the cell's fill painted over. Erased neighbours stay as they
// are.
void RedrawNeighbours(MazeView& view, DeviceContext& dc, int column, int row, int lattice);

}  // namespace tarnwick
