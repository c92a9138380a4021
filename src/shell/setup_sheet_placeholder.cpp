#include "shell/setup_sheet.h"

namespace tarnwick {

// No sheet yet: every request ends as if Cancel had been pressed.
SetupSheetRunner DefaultSetupSheetRunner() {
    return [](DocumentSession&, MazeDocument&, int) { return false; };
}

}  // namespace tarnwick
