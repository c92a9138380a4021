// EditTool: the current edit tool of the maze window. Its value is the command identifier of
// the tool's command; only the main window's SelectTool writes it, the mouse handling reads it.
#pragma once

#include <cstdint>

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

}  // namespace tarnwick
