// EditTool: the current edit tool of the maze window. Its value is the command identifier of
// the tool's command; only the main window's SelectTool writes it, the mouse handling reads it.
#pragma once

#include <cstdint>
#include <optional>

namespace tarnwick {

enum class EditTool : int32_t {
    None = 0,
    ResetCell = 32773,
    Blacken = 32774,
    Stop = 32778,
    Start = 32779,
    Whiten = 32780,
    GrowFromSelector = 32782,
};

// Which button a drag was started with.
enum class DragState : int32_t { None = 0, Left = 1, Right = 2 };

// How far Reset Cell, Blacken and Whiten reach: a brush of 1, 3 or 5 cells across around the
// cell under the pointer, or, in rectangle mode, every cell of the rectangle a drag spans.
struct ToolArea {
    int brush = 1;
    bool rectangle = false;
};

// Whether the tool works on areas (Reset Cell, Blacken, Whiten).
bool IsAreaTool(EditTool tool);

// The whole state word a tool writes into the hit cell (a tool never combines bits with what
// the cell held); nullopt where the tool writes nothing. Grow From Selector's left click
// grows a maze instead of writing a value, so it has none here.
std::optional<int> LeftClickValue(EditTool tool);
std::optional<int> RightClickValue(EditTool tool);
std::optional<int> DragValue(EditTool tool, DragState drag);

}  // namespace tarnwick
