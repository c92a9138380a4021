// The keyboard's cell cursor: which cell an arrow key moves it to.
//
// The cursor moves over every drawn cell of every lattice, the way the page looks: an arrow
// goes to the nearest cell whose centre lies that way on the page, within a cone of about 56
// degrees either side of the arrow, a cell straight ahead winning over a nearer one off to the
// side. Cells that score the same (a hexagon's two neighbours up-right and down-right) are
// settled by the cursor's goal line, the row (for Left and Right) or column (for Up and Down)
// the moves along that axis started from, so that repeated presses keep to one line of
// cells; then by the lower or rightmost one. Centres are page positions: polygon cells by the
// centroid of their outlines, ring cells by the middle of their sector.
#pragma once

#include <optional>

#include "model/maze_cell.h"

namespace tarnwick {

class MazeView;

enum class CursorMove { Left, Right, Up, Down };

struct CellCursor {
    CellRef cell{0, 0, 0};
    // Where repeated moves along one axis started; reset by a move along the other.
    std::optional<double> goalX = {}, goalY = {};
};

// Whether the view draws the cell: a cell of an existing lattice within the document's
// columns and rows (for rings, within its ring's count).
bool CursorCellDrawn(MazeView& view, const CellRef& cell);

// The cell's centre in page units (thousandths of an inch), x to the right, y downward.
// Empty for a cell the view does not draw or a ring without its geometry.
struct PagePoint {
    double x = 0, y = 0;
};
std::optional<PagePoint> CursorCellCentre(MazeView& view, const CellRef& cell);

// Moves cursor one cell. A cursor on a cell that is not drawn (after a change of layout)
// comes back to the nearest drawn cell of its lattice first, or to the first drawn cell.
// Returns false, leaving the cell as it is, when nothing lies that way.
bool MoveCellCursor(MazeView& view, CellCursor& cursor, CursorMove move);

// The cursor's cell brought back onto the page: itself when drawn, else the nearest drawn
// cell of its lattice or the first drawn cell of the document. False when nothing is drawn.
bool ClampCellCursor(MazeView& view, CellCursor& cursor);

}  // namespace tarnwick
