/*
 * Turns button presses, pointer moves and the keyboard's activation into state words written to
 * cells. A press hit-tests the pointer and either applies the tool at once or, in rectangle mode,
 * only notes a corner; moves repeat the stroke or shift the other corner, and the release writes
 * the rectangle. What links these events is kept in the view: dragState, rectangleStart and
 * rectangleEnd, which the release clears before it ends the edit. Edits go through the window's
 * WriteCell, and a cell it refuses is not drawn as changed.
 */
#include "view/edit_tools.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "view/edit_tool.h"
#include "view/hit_test.h"
#include "view/maze_view.h"

namespace tarnwick {

namespace {

// The right button's values. A write replaces the whole word, so the mark and its Hidden bit must
// travel together in one value.
constexpr int kHiddenStart = CellState::Start | CellState::Hidden;
constexpr int kHiddenStop = CellState::Stop | CellState::Hidden;

// Gives the client context back on every path.
class ClientDC {
  public:
    explicit ClientDC(ToolWindow& window) : window_(window), dc_(window.AcquireClientDC()) {}
    ~ClientDC() { Release(); }
    ClientDC(const ClientDC&) = delete;
    ClientDC& operator=(const ClientDC&) = delete;
    DeviceContext* get() const { return dc_; }
    // Clearing dc_ makes a second call harmless: a handler can release early and the destructor
    // then does nothing.
    void Release() {
        if (dc_) window_.ReleaseClientDC(dc_);
        dc_ = nullptr;
    }

  private:
    ToolWindow& window_;
    DeviceContext* dc_;
};

// A lattice index that yields no lattice counts as outside, so callers need no check of their own.
bool InLattice(const MazeDocument& doc, const CellRef& c) {
    const CellLattice* l = doc.Lattice(c.lattice);
    return l && l->InBounds(c.column, c.row);
}

// The ring table's cells in ring r, 0 without one.
int RingCells(const MazeDocument& doc, int r) {
    if (!doc.ringTable || r < 0 || static_cast<size_t>(r) >= doc.ringTable->size()) return 0;
    return (*doc.ringTable)[r];
}

// Writes value into cells and draws them, then the neighbours a whitening painted over.
void EditCells(MazeView& view, ToolWindow& window, DeviceContext& dc,
               const std::vector<CellRef>& cells, int value) {
    // Two passes: were neighbours redrawn cell by cell, the fill of a later cell in the list could
    // cover walls just restored.
    for (const CellRef& c : cells)
        if (window.WriteCell(c, value))
            view.DrawCell(&dc, c.column, c.row, c.lattice, CellDrawMode::Changed);
    if (value == CellState::Erased)
        for (const CellRef& c : cells) RedrawNeighbours(view, dc, c.column, c.row, c.lattice);
}

// A tool's stroke on a hit cell: the brush for the area tools, the cell alone otherwise.
void Stroke(MazeView& view, ToolWindow& window, DeviceContext& dc, const CellRef& cell,
            int value, EditTool tool) {
    // A brush of 1 changes the hit cell in its own lattice only, while a wider brush on a lattice
    // without rings reaches into every lattice.
    if (IsAreaTool(tool) && view.toolArea.brush > 1)
        EditCells(view, window, dc, BrushCells(view.Document(), cell, view.toolArea.brush), value);
    else
        EditCell(view, window, dc, cell, value);
}

// The rectangle setting has no effect on START, STOP or Grow From Selector, which still act on the
// press.
bool RectangleMode(const MazeView& view, EditTool tool) {
    return view.toolArea.rectangle && IsAreaTool(tool);
}

}  // namespace

bool IsAreaTool(EditTool tool) {
    return tool == EditTool::ResetCell || tool == EditTool::Blacken || tool == EditTool::Whiten;
}

std::vector<CellRef> BrushCells(const MazeDocument& doc, const CellRef& cell, int size) {
    std::vector<CellRef> cells;
    if (!InLattice(doc, cell)) return cells;
    // Integer halving gives the cells on each side: 1 gives 0, 3 gives 1, 5 gives 2. Sizes beyond
    // 5 act as 5, and an even size acts as the next odd one.
    const int reach = std::clamp(size, 1, 5) / 2;
    const CellLattice& first = *doc.lattices[0];
    if (first.IsRing()) {
        const int here = RingCells(doc, cell.row);
        // Without a cell count for this ring no angle can be worked out, and the division below
        // would be by zero, so the brush shrinks to the cell itself.
        if (here <= 0) return {cell};
        // Rings may hold different numbers of cells, so the cell's middle is carried over as an
        // angle, not as a column. Column 2 of 8 has its middle at 2.5 / 8 = 0.3125; in a ring of
        // 16 that falls in column 5, in a ring of 4 in column 1.
        const double middle = (cell.column + 0.5) / here;  // a share of the turn
        for (int r = cell.row - reach; r <= cell.row + reach; ++r) {
            const int count = RingCells(doc, r);
            if (count <= 0 || r >= doc.rows) continue;
            const int centre = static_cast<int>(std::floor(middle * count));
            for (int d = -reach; d <= reach && d < count - reach + 1; ++d) {
                // The second modulo brings negative columns back round the ring: centre 0 with d =
                // -1 in a ring of 8 gives column 7.
                const CellRef c{((centre + d) % count + count) % count, r, cell.lattice};
                if (InLattice(doc, c)) cells.push_back(c);
            }
        }
        return cells;
    }
    // The square may hang over the edge; InLattice drops what lies outside, lattice by lattice.
    for (int k = 0; k < doc.latticeCount; ++k)
        for (int r = cell.row - reach; r <= cell.row + reach; ++r)
            for (int c = cell.column - reach; c <= cell.column + reach; ++c)
                if (InLattice(doc, {c, r, k})) cells.push_back({c, r, k});
    return cells;
}

std::vector<CellRef> RectangleCells(const MazeDocument& doc, const CellRef& a, const CellRef& b,
                                    bool square) {
    int c2 = b.column, r2 = b.row;
    if (square) {
        // From a = (2, 3) to b = (5, 1) the spans are 3 and 2, so side is 3 and the far corner
        // moves to (5, 0). An equal column or row grows towards higher numbers.
        const int side = std::max(std::abs(c2 - a.column), std::abs(r2 - a.row));
        c2 = a.column + (c2 < a.column ? -side : side);
        r2 = a.row + (r2 < a.row ? -side : side);
    }
    const int c0 = std::min(a.column, c2), c1 = std::max(a.column, c2);
    const int r0 = std::min(a.row, r2), r1 = std::max(a.row, r2);
    std::vector<CellRef> cells;
    const bool rings = doc.latticeCount > 0 && doc.lattices[0]->IsRing();
    for (int k = 0; k < doc.latticeCount; ++k)
        for (int r = std::max(0, r0); r <= r1 && r < doc.rows; ++r)
            for (int c = std::max(0, c0); c <= c1; ++c) {
                // On rings the row's own cell count is the limit, so columns are compared as plain
                // numbers here, not as angles. Columns only rise, so the first one too large ends
                // the row.
                if (rings ? c >= RingCells(doc, r) : c >= doc.columns) break;
                if (InLattice(doc, {c, r, k})) cells.push_back({c, r, k});
            }
    return cells;
}

// A result of 0 is a real write that clears the word; only nullopt means that nothing is written.
std::optional<int> LeftClickValue(EditTool tool) {
    switch (tool) {
        case EditTool::ResetCell:
            return 0;
        case EditTool::Blacken:
            return CellState::Blackened;
        case EditTool::Whiten:
            return CellState::Erased;
        case EditTool::Start:
            return CellState::Start;
        case EditTool::Stop:
            return CellState::Stop;
        case EditTool::GrowFromSelector:
        case EditTool::None:
            break;
    }
    return std::nullopt;
}

std::optional<int> RightClickValue(EditTool tool) {
    if (tool == EditTool::Start) return kHiddenStart;
    if (tool == EditTool::Stop) return kHiddenStop;
    return 0;
}

// A left drag repeats area tools only, so START and STOP stay where the press put them. A right
// drag gives 0 whatever the tool, even where the right click gave a hidden mark.
std::optional<int> DragValue(EditTool tool, DragState drag) {
    if (drag == DragState::Right) return 0;
    if (drag != DragState::Left) return std::nullopt;
    switch (tool) {
        case EditTool::ResetCell:
        case EditTool::Blacken:
        case EditTool::Whiten:
            return LeftClickValue(tool);
        default:
            return std::nullopt;
    }
}

void EditCell(MazeView& view, ToolWindow& window, DeviceContext& dc, const CellRef& cell,
              int value) {
    if (!window.WriteCell(cell, value)) return;
    view.DrawCell(&dc, cell.column, cell.row, cell.lattice, CellDrawMode::Changed);
    if (value == CellState::Erased) RedrawNeighbours(view, dc, cell.column, cell.row, cell.lattice);
}

void RedrawCells(MazeView& view, DeviceContext& dc, const std::vector<CellRef>& cells) {
    for (const CellRef& c : cells) view.DrawCell(&dc, c.column, c.row, c.lattice, CellDrawMode::Changed);
    // A whitened cell's fill covered its neighbours' walls, and an undone one left a gap.
    for (const CellRef& c : cells) RedrawNeighbours(view, dc, c.column, c.row, c.lattice);
}

bool OnLeftButtonDown(MazeView& view, ToolWindow& window, Point point, EditTool tool) {
    ClientDC dc(window);
    if (!dc.get()) return false;
    view.OnPrepareDC(*dc.get());
    const CellHit hit = HitTestCell(view, *dc.get(), point);
    if (!hit.hit) return false;

    // Set only after a hit, so a left press beside the maze starts no drag and later moves are
    // ignored.
    view.dragState = DragState::Left;
    if (tool == EditTool::Start) window.AddMarkFlags(MarkFlag::StartUsed);
    if (tool == EditTool::Stop) window.AddMarkFlags(MarkFlag::StopUsed);
    if (tool == EditTool::GrowFromSelector) {
        dc.Release();
        window.GrowFrom(hit.cell);
        return false;
    }
    if (RectangleMode(view, tool)) {
        // Both corners start on the hit cell, so a release without a move still covers that column
        // and row.
        view.rectangleStart = view.rectangleEnd = hit.cell;
        return false;
    }
    const std::optional<int> value = LeftClickValue(tool);
    if (!value) return false;
    Stroke(view, window, *dc.get(), hit.cell, *value, tool);
    return true;
}

bool OnRightButtonDown(MazeView& view, ToolWindow& window, Point point, EditTool tool) {
    const int value = RightClickValue(tool).value_or(0);
    if (tool == EditTool::Start) window.AddMarkFlags(MarkFlag::StartUsed);
    if (tool == EditTool::Stop) window.AddMarkFlags(MarkFlag::StopUsed);

    ClientDC dc(window);
    // Set before the context and the hit are checked, so a drag begun beside the maze works once
    // the pointer enters it.
    view.dragState = DragState::Right;
    if (!dc.get()) return false;
    view.OnPrepareDC(*dc.get());
    const CellHit hit = HitTestCell(view, *dc.get(), point);
    if (!hit.hit) return false;
    if (RectangleMode(view, tool)) {
        view.rectangleStart = view.rectangleEnd = hit.cell;
        return false;
    }
    Stroke(view, window, *dc.get(), hit.cell, value, tool);
    return true;
}

bool OnMouseMove(MazeView& view, ToolWindow& window, Point point, EditTool tool) {
    if (view.dragState == DragState::None) return false;
    ClientDC dc(window);
    const std::optional<int> value = DragValue(tool, view.dragState);
    if (dc.get()) {
        view.OnPrepareDC(*dc.get());
        if (view.rectangleStart) {
            const CellHit hit = HitTestCell(view, *dc.get(), point);
            // A miss keeps the last corner that was hit; nothing is written until the release.
            if (hit.hit) view.rectangleEnd = hit.cell;
        } else if (value) {
            const CellHit hit = HitTestCell(view, *dc.get(), point);
            if (hit.hit) Stroke(view, window, *dc.get(), hit.cell, *value, tool);
        }
    }
    return true;
}

void OnButtonUp(MazeView& view, ToolWindow& window, bool square, EditTool tool) {
    if (view.rectangleStart && view.rectangleEnd) {
        // The value depends on dragState, so it must be read before the reset below.
        const std::optional<int> value = DragValue(tool, view.dragState);
        ClientDC dc(window);
        if (value && dc.get()) {
            view.OnPrepareDC(*dc.get());
            EditCells(view, window, *dc.get(),
                      RectangleCells(view.Document(), *view.rectangleStart, *view.rectangleEnd,
                                     square),
                      *value);
        }
    }
    // Cleared even when nothing was written, or the next drag's moves would go on stretching the
    // old rectangle.
    view.rectangleStart.reset();
    view.rectangleEnd.reset();
    view.dragState = DragState::None;
    // Comes after the rectangle's write, so those cells belong to the edit being ended.
    window.EndEdit();
}

void ActivateCell(MazeView& view, ToolWindow& window, const CellRef& cell, EditTool tool) {
    const MazeDocument& doc = view.Document();
    if (!InLattice(doc, cell)) return;
    if (tool == EditTool::Start) window.AddMarkFlags(MarkFlag::StartUsed);
    if (tool == EditTool::Stop) window.AddMarkFlags(MarkFlag::StopUsed);
    if (tool == EditTool::GrowFromSelector) {
        window.GrowFrom(cell);
        return;
    }
    // Rectangle mode is not consulted here: an area tool applies its brush straight away. The
    // context is given back before EndEdit.
    if (const std::optional<int> value = LeftClickValue(tool)) {
        ClientDC dc(window);
        if (dc.get()) {
            view.OnPrepareDC(*dc.get());
            Stroke(view, window, *dc.get(), cell, *value, tool);
        }
    }
    window.EndEdit();
}

}  // namespace tarnwick
