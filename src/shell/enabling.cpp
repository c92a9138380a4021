/*
 * Decides from a small snapshot of the document whether a command can be used. One function fills
 * the snapshot, the other tests a command id against it and changes nothing.
 */
#include "shell/enabling.h"

#include "model/maze_document.h"
#include "shell/command_ids.h"


namespace tarnwick {

EnablingState EnablingStateOf(const MazeDocument& doc) {
    // Filled by position; canUndo and canRedo stay false until the session's overload sets them.
    return {doc.latticeCount, doc.mazeMade != 0, doc.style == CellStyle::Circular};
}



bool CommandEnabled(int id, const EnablingState& s, bool hasHandler) {
    using namespace CommandId;
    if (!hasHandler) return false;
    const bool lattices = s.latticeCount > 0;
    switch (id) {
        case ResetCell:
        case Blacken:
        case Stop:
        case Start:
        case Whiten:
            return lattices && !s.mazeMade;
        case GrowFromSelector:
        case MakeMaze:
        case Copy:
        case ExportPicture:
        case ZoomIn:
        case ZoomOut:
        case ZoomActualSize:
        case ZoomFitPage:
            return lattices;
        case SolveMaze:
        case ClearMaze:
            return lattices && s.mazeMade;
        // Masks from files reach the rings too; the gallery's BMP masks keep to the polygons.
        case ApplyMask:
            return lattices && !s.mazeMade;
        case ShowMaskGallery:
            return lattices && !s.mazeMade && !s.circular;
        case Undo:
            return s.canUndo;
        case Redo:
            return s.canRedo;
        case Cut:
        case Paste:
            return false;
        default:
            // Commands not listed above need only a handler, so one that depends on the document
            // must get its own case.
            return true;
    }
}

}  // namespace tarnwick
