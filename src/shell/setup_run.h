// The document's Maze Setup operation: fills the sheet from the document, runs it, and on OK
// takes its values into the document, the settings and the panel, throwing the maze away
// (after asking) only when the style, the counts or the ring values change.
//
// The sheet itself, the loss question and the panel are reached through SetupSheetHost, so
// the order of the steps and of the settings writes is tested without any widget. The operation
// reads the document and changes it only through the model's SetupStep.
#pragma once

#include <cstdint>

#include "model/maze_setup.h"
#include "shell/setup_values.h"

namespace tarnwick {

class MazeDocument;

inline constexpr const char* kLossQuestion =
    "Do you really wish to make these changes?  YOU WILL LOSE WHAT YOU WERE WORKING ON!";

class SetupSheetHost {
  public:
    virtual ~SetupSheetHost() = default;
    // Runs the modal sheet from startPage (0 Style, 1 Dimensions, 2 Page, 3 Advanced). values
    // holds what the pages open with and, on return, the members as the sheet left them, after
    // Cancel too. True when the sheet ended with OK.
    virtual bool RunSheet(SetupValues& values, int startPage) = 0;
    // The loss question; true when it was answered with OK.
    virtual bool ConfirmLoss() = 0;
    // The application's panel-visible flag.
    virtual int32_t PanelVisible() = 0;
    virtual void SetPanelVisible(int32_t visible) = 0;
    // Starts the panel's reload timer (timer 1) at 1 ms, so the panel applies the flag again.
    virtual void RestartPanelReloadTimer() = 0;
};

// The whole operation, step by step as the program has always done it, except that a scale
// the layout cannot use never replaces the document's scale. Writes the settings through the
// document's store and redraws through its views. True when the sheet ended with OK (whatever the
// loss question's answer). A layout the model refuses (counts from the settings beyond the
// lattice's cell limit) leaves the document without lattices, as the model's reset does.
bool RunSetupSheet(SetupStep doc, int startPage, SetupSheetHost& host);

}  // namespace tarnwick
