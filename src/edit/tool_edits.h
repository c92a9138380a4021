// The edit tools' changes applied straight to a document, for a window without a session (a
// view in a test, a benchmark or a tool): each write is the model's own operation, with no
// history and no undo. The desktop program routes the tools through its session instead.
#pragma once

#include "model/maze_document.h"
#include "view/edit_tools.h"

namespace tarnwick {

class DocumentToolEdits final : public ToolEdits {
  public:
    // doc must outlive this.
    explicit DocumentToolEdits(MazeDocument& doc) : doc_(doc) {}

    bool WriteCell(const CellRef& cell, int value) override {
        return doc_.SetCellState(cell.column, cell.row, cell.lattice, value) != 0;
    }
    void AddMarkFlags(int32_t flags) override { doc_.markFlags |= flags; }
    void GrowFrom(const CellRef& cell) override {
        doc_.growColumn = cell.column;
        doc_.growRow = cell.row;
        doc_.currentLattice = cell.lattice;
        doc_.CreateMaze();
    }

  private:
    MazeDocument& doc_;
};

}  // namespace tarnwick
