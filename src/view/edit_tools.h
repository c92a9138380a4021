// The edit tools at work: the maze view's mouse handling as functions of the view and its
// document, so that a window only turns its mouse events into these calls.
//
// A tool writes a whole state word into the cell under the pointer and draws that cell on the
// window at once; the rest of the page catches up at the next full drawing, which the
// document's redrawNeeded asks for. The left button applies the window's tool, the right button
// resets cells with every tool but START and STOP, which it places hidden. A drag goes on
// until a button-up reaches the view, wherever the pointer went in between: the mouse is not
// captured, so a button released outside the window leaves the drag running.
#pragma once

#include "model/maze_cell.h"
#include "model/maze_document.h"
#include "view/device_context.h"
#include "view/edit_tool.h"

namespace tarnwick {

class MazeView;

// What the mouse handling asks of the window that shows the view.
class ToolWindow {
  public:
    virtual ~ToolWindow() = default;
    // A context whose device units are client pixels (from the client area's top-left
    // corner) and whose drawing shows on the window at once; nullptr when there is none.
    // Each acquire is followed by one release; the handlers prepare it themselves.
    virtual DeviceContext* AcquireClientDC() = 0;
    virtual void ReleaseClientDC(DeviceContext* dc) = 0;
    // The document's Make Maze command.
    virtual void MakeMaze(MazeDocument& doc) { doc.CreateMaze(); }
};

// The one way the tools change a cell: writes the state word (nothing outside the lattice),
// draws the cell on dc at once, and after whitening (the value Erased) redraws its
// neighbours, whose walls the fill painted over.
void EditCell(MazeView& view, DeviceContext& dc, const CellRef& cell, int value);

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
// Either button ends the drag, whichever started it.
void OnButtonUp(MazeView& view);

}  // namespace tarnwick
