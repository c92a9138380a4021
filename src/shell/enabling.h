// Which commands are enabled, as a pure function of the document's state, so the rules are
// tested without any widget. The main window applies it when a menu opens and after every
// change of the document.
#pragma once

namespace tarnwick {

class DocumentSession;
class MazeDocument;

struct EnablingState {
    int latticeCount = 0;
    bool mazeMade = false;
    bool circular = false;  // the style setting is CIRCULAR
    bool canUndo = false;
    bool canRedo = false;
};

EnablingState EnablingStateOf(const MazeDocument& doc);
// The document's state with the session's history.
EnablingState EnablingStateOf(const DocumentSession& session);

// hasHandler: something carries the command out; commands nothing handles are disabled.
bool CommandEnabled(int id, const EnablingState& state, bool hasHandler = true);

}  // namespace tarnwick
