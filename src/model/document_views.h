// What the document asks of its views and of the application, so the model runs without any
// windowing system. With no views attached nothing is drawn and the animation never sleeps.
//
// The contract of every callback:
// - It may run inside a growth, a solve or a reset, while the document holds views of its
//   own arrays (the frontier list, the lattices being walked). So it never calls back into
//   the document to change it (no command, no load, no layout, no cell edit) and never
//   processes queued events: a window records the changed cell (or repaints it at once), and
//   the pause is only recorded, never waited.
// - Reading the document is allowed: the cell just changed, the page, the counts.
// - RunSetupSheet is the one exception: it runs the Maze Setup sheet's modal loop, the only
//   nested event loop inside a document operation. While it runs, commands and imports that
//   would change the document are refused or queued by the application, never run inside it.
//
// One document has one DocumentViews; a document shown in several views is given an
// application object that fans out itself.
#pragma once

namespace tarnwick {

class MazeDocument;

class DocumentViews {
  public:
    virtual ~DocumentViews() = default;
    // The document changed as a whole (a reset, a layout, a load, a mask).
    virtual void UpdateAllViews() {}
    // One cell the growth or the solver has just changed, to be drawn at once.
    virtual void DrawChangedCell(int column, int row, int lattice) {
        (void)column, (void)row, (void)lattice;
    }
    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}
    // The animation's pause between two steps.
    virtual void AnimationPause(int milliseconds) { (void)milliseconds; }
    virtual void ActivateFirstView() {}
    // A drawing for paper or a file has drawn done of its rows.
    virtual void DrawingRows(int done, int rows) { (void)done, (void)rows; }
    // Runs the Maze Setup sheet on the given page; true when it ended with OK.
    virtual bool RunSetupSheet(MazeDocument& doc, int page) {
        (void)doc, (void)page;
        return false;
    }
};

}  // namespace tarnwick
