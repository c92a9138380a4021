// The document guard: what a shell, view or online file can reach of the document, compiled as
// such a file would be. Not part of any program: tests/guard/CMakeLists.txt compiles it once
// with every read (which must compile) and once for each write case below (which must not).
// Each write is the read next to it turned into a store, so a write case fails for the one
// reason that it writes.
#include <cstdint>

#include "model/maze_document.h"
#include "shell/document_session.h"
#include "view/maze_view.h"

namespace tarnwick {

int64_t ReadWhatTheShellReads(const DocumentSession& session, const MazeView& view) {
    const MazeDocument& doc = session.Document();
    int64_t sum = doc.columns + doc.rows + doc.markFlags + doc.growColumn + doc.penWidth;
    sum += doc.lattices[0]->CellAt(0, 0).state + doc.Lattice(0)->cells[0].passages;
    sum += doc.CanStartAt(0, 0, 0) + doc.CellStepX() + (doc.ringTable ? 1 : 0);
    sum += view.Document().latticeCount + view.Document().mazeMade + int64_t(doc.RedrawCount());
    return sum;
}

#if defined(GUARD_WRITE)
void WriteFromTheShell(DocumentSession& session, MazeView& view) {
#if GUARD_WRITE == 1  // a setting through the session
    session.Document().columns = 3;
#elif GUARD_WRITE == 2  // a mark through the session
    session.Document().markFlags |= MarkFlag::StartUsed;
#elif GUARD_WRITE == 3  // a cell through the lattice array
    session.Document().lattices[0]->CellAt(0, 0).state = CellState::Blackened;
#elif GUARD_WRITE == 4  // a cell through the lattice look-up
    session.Document().Lattice(0)->cells[0].passages = 0;
#elif GUARD_WRITE == 5  // a model operation
    session.Document().CreateMaze();
#elif GUARD_WRITE == 6  // the view's document: the ring table
    view.Document().ringTable.reset();
#elif GUARD_WRITE == 7  // the view's document: the full-redraw request
    view.Document().RequestRedraw();
#endif
}
#endif

}  // namespace tarnwick
