// RunState: what one run of the program remembers across its documents and views. The
// application owns one and hands it to its document; a test makes its own or resets it.
#pragma once

namespace tarnwick {

struct RunState {
    // The first reset of a run skips the Maze Setup sheet and the layout.
    bool firstDocument = true;
    // The first resize of a view clears the scroll sizes first.
    bool firstViewResize = true;

    void Reset() { *this = RunState{}; }
};

// The run state of documents not given one of their own: the program's, for a program that
// keeps a single one.
RunState& ProcessRunState();

}  // namespace tarnwick
