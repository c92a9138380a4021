// Which commands are enabled, as a pure function of the document's state, so the rules are
// tested without any widget. The main window applies it when a menu opens and after every
// change of the document.
#pragma once

namespace tarnwick {

class MazeDocument;

struct EnablingState {
    int latticeCount = 0;
    bool mazeMade = false;
    bool circular = false;  // the style setting is CIRCULAR
};

EnablingState EnablingStateOf(const MazeDocument& doc);

// hasHandler: something carries the command out; commands nothing handles are disabled.
bool CommandEnabled(int id, const EnablingState& state, bool hasHandler = true);

}  // namespace tarnwick
