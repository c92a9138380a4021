/*
 * Supplies a plain ToolInput that uses neither the widget nor the session.
 */
#include "shell/tool_input.h"

namespace tarnwick {

std::unique_ptr<ToolInput> MakeToolInput(MazeWidget&, DocumentSession&) {
    return std::make_unique<ToolInput>();
}

}  // namespace tarnwick
