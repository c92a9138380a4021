// The edit tools at work: the maze view's mouse handling as functions of the view and its
// document, so that a window only turns its mouse events into these calls. The handlers only
// read the document; every change goes through the window (ToolWindow), which hands it on.
//
// A tool writes a whole state word into the cell under the pointer and draws that cell on the
// window at once; the rest of the page catches up at the next full drawing. The left button applies
// the window's tool, the right button resets cells with every tool but START and STOP, which it
// places hidden. A drag goes on until a button-up reaches the view, wherever the pointer went in
// between: the mouse is not captured, so a button released outside the window leaves the drag
// running.
#pragma once

#include <vector>

#include "model/maze_cell.h"
#include "model/maze_document.h"
#include "view/device_context.h"
#include "view/edit_tool.h"

namespace tarnwick {

class MazeView;

// Where the tools' changes of the document go, for a window that has no session of its own.
class ToolEdits {
  public:
    virtual ~ToolEdits() = default;
    virtual bool WriteCell(const CellRef& cell, int value) = 0;
    virtual void AddMarkFlags(int32_t flags) = 0;
    virtual void EndEdit() {}
    virtual void GrowFrom(const CellRef& cell) = 0;
};

// What the mouse handling asks of the window that shows the view.
class ToolWindow {
  public:
    virtual ~ToolWindow() = default;
    // A context whose device units are client pixels (from the client area's top-left
    // corner) and whose drawing shows on the window at once; nullptr when there is none.
    // Each acquire is followed by one release; the handlers prepare it themselves.
    virtual DeviceContext* AcquireClientDC() = 0;
    virtual void ReleaseClientDC(DeviceContext* dc) = 0;
    // The one way the tools change the document: a window of the program routes these to its
    // session's commands, so that a click or a whole drag is one step to undo; a window
    // without a session hands them to the ToolEdits it was given (edit/tool_edits.h). Without
    // either, nothing is written.
    // Writes a cell's whole state word; false outside every lattice.
    virtual bool WriteCell(const CellRef& cell, int value) {
        return edits_ && edits_->WriteCell(cell, value);
    }
    // START and STOP have been placed by hand: their used flags.
    virtual void AddMarkFlags(int32_t flags) {
        if (edits_) edits_->AddMarkFlags(flags);
    }
    // A button went up: the click or drag is over.
    virtual void EndEdit() {
        if (edits_) edits_->EndEdit();
    }
    // Grow From Selector: a Make Maze that starts at cell.
    virtual void GrowFrom(const CellRef& cell) {
        if (edits_) edits_->GrowFrom(cell);
    }
    void SetToolEdits(ToolEdits* edits) { edits_ = edits; }

  private:
    ToolEdits* edits_ = nullptr;
};

// The one way the tools change a cell: writes the state word through the window (nothing
// outside the lattice), draws the cell on dc at once, and after whitening (the value Erased)
// redraws its neighbours, whose walls the fill painted over.
void EditCell(MazeView& view, ToolWindow& window, DeviceContext& dc, const CellRef& cell,
              int value);
// Draws cells that changed (an undo, a redo) on dc with their neighbours.
void RedrawCells(MazeView& view, DeviceContext& dc, const std::vector<CellRef>& cells);

// The handlers take the pointer in client pixels. Each returns true when the caller must set
// the document's modified flag: after a cell was written by a click, and after every move of
// a drag, whether or not it met a cell. Grow From Selector's Make Maze leaves the flag alone.

// A hit starts a left drag and applies the tool; Grow From Selector makes the hit cell the
// growth's start (column, row and lattice) and runs Make Maze, after the client context is
// given back (the growth draws on the window itself and may rebuild its back buffer).
bool OnLeftButtonDown(MazeView& view, ToolWindow& window, Point point, EditTool tool);
// Starts a right drag, hit or miss. START and STOP set their used flag in markFlags before
// the hit test, so a right click beside the maze still sets it.
bool OnRightButtonDown(MazeView& view, ToolWindow& window, Point point, EditTool tool);
// Only while a drag runs; a left drag applies Reset Cell, Blacken and Whiten again, a right
// drag resets.
bool OnMouseMove(MazeView& view, ToolWindow& window, Point point, EditTool tool);
// Either button ends the drag, whichever started it. A rectangle drag writes its rectangle
// now, a square one when square is set (Shift held).
void OnButtonUp(MazeView& view, ToolWindow& window, bool square = false,
                EditTool tool = EditTool::None);

// The cells a brush of size (1, 3, 5) covers around cell: a square of columns and rows in
// every lattice; on rings, the rings around and the cells of each under the same angles.
std::vector<CellRef> BrushCells(const MazeDocument& doc, const CellRef& cell, int size);
// The cells of the rectangle of columns and rows from a to b in every lattice; square: its
// shorter side grown to the longer, away from a.
std::vector<CellRef> RectangleCells(const MazeDocument& doc, const CellRef& a, const CellRef& b,
                                    bool square);

// The keyboard's Space: the left button's work on cell (no pointer), the drag ended at once.
void ActivateCell(MazeView& view, ToolWindow& window, const CellRef& cell, EditTool tool);

}  // namespace tarnwick
