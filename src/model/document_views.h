// What the document asks of its views and of the application, so the model runs
// without any windowing system. With no views attached nothing is drawn and the
// animation never sleeps.
#pragma once

namespace tarnwick {

class MazeDocument;

class DocumentViews {
public:
    virtual ~DocumentViews() = default;
    virtual void UpdateAllViews() {}
    // Draws one cell the growth or the solver has just changed, on the first view.
    virtual void DrawChangedCell(int column, int row, int lattice) { (void)column, (void)row, (void)lattice; }
    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}
    // The animation's pause between two steps.
    virtual void AnimationPause(int milliseconds) { (void)milliseconds; }
    virtual void ActivateFirstView() {}
    // Runs the Maze Setup sheet on the given page; true when it ended with OK.
    virtual bool RunSetupSheet(MazeDocument& doc, int page) { (void)doc, (void)page; return false; }
};

}  // namespace tarnwick
