/*
 * Builds the commands that change a document and carries them out. The factories hand a model
 * operation to a command object; RecordedCommand runs it inside DocumentDelta::Record, so undo and
 * redo work from the stored difference. Replacing a whole document bypasses the delta, and a
 * tool's cell edits keep their own list of words, since they are written while the tool is still
 * moving. DrawSolved and GrowSampleMaze work on a document directly, outside the history.
 */
#include "edit/document_commands.h"

#include "edit/ring_table.h"
#include "model/maze_document.h"
#include "view/mask.h"
#include "view/maze_view.h"
#include "view/ring_layout.h"

namespace tarnwick {

// The status leaves the recorded call through the reference capture. A failed operation still
// yields a delta; undoing it puts back whatever was written, and the emptied delta then reports no
// change. Apply can run only once, because the operation is dropped after it.
Status RecordedCommand::Apply(MazeDocument& doc) {
    Status status;
    delta_ = DocumentDelta::Record(doc, [&] { status = operation_(doc); });
    // Redo puts the stored result back; what the operation held (a picture) can go.
    operation_ = nullptr;
    if (!status.ok()) {
        delta_.Undo(doc);
        delta_ = {};
    }
    return status;
}

// delta_ stays as constructed here, so an Undo afterwards would write its blank settings and
// fields over the document.
Status RecordedCommand::ApplyUnrecorded(MazeDocument& doc) {
    const Status status = operation_(doc);
    operation_ = nullptr;
    return status;
}

void PrepareRingTable(MazeDocument& doc) {
    // The count is tested before lattices[0] is read below. A table already there ends the call,
    // so calling again costs nothing.
    if (!doc.IsCircular() || doc.latticeCount == 0 || doc.ringTable) return;
    if (!doc.lattices[0]->IsRing()) return;
    (void)LayoutRings(doc, RingPageExtent(doc.pageWidth, doc.pageHeight), doc.captionReserve);
}

std::unique_ptr<Command> MakeMazeCommand() {
    return std::make_unique<RecordedCommand>("Make Maze", [](MazeDocument& doc) {
        doc.CreateMaze();
        return Status::OK();
    });
}

std::unique_ptr<Command> SolveMazeCommand() {
    return std::make_unique<RecordedCommand>("Solve Maze", [](MazeDocument& doc) {
        doc.SolveMaze();
        return Status::OK();
    });
}

std::unique_ptr<Command> ClearMazeCommand() {
    return std::make_unique<RecordedCommand>("Clear Maze", [](MazeDocument& doc) {
        doc.ClearMaze();
        return Status::OK();
    });
}

std::unique_ptr<Command> GrowFromCommand(const CellRef& cell) {
    // cell is captured by value, as the command runs after the caller's reference may be gone. The
    // start is set inside the operation so that the delta holds it: undo also returns the former
    // start.
    return std::make_unique<RecordedCommand>("Grow From Selector", [cell](MazeDocument& doc) {
        doc.growColumn = cell.column;
        doc.growRow = cell.row;
        doc.currentLattice = cell.lattice;
        doc.CreateMaze();
        return Status::OK();
    });
}

// The work sits in a constructor and destructor so that the document is put back even when draw
// throws. draw must leave the cells as solved, because the undo flips bits and finds the old words
// only from the state that Record left.
void DrawSolved(MazeDocument& doc, const std::function<void()>& draw) {
    class Solved {
      public:
        explicit Solved(MazeDocument& d) : doc_(d), views_(d.views) {
            // views_ was read in the initializer list, before this detaches the views; the solve
            // then has none to notify.
            doc_.SetViews(nullptr);
            delta_ = DocumentDelta::Record(doc_, [this] { doc_.SolveMaze(); });
        }
        ~Solved() {
            // The undo comes before the views return, so they never see the solved state or the
            // redraw the undo asks for.
            delta_.Undo(doc_);
            doc_.SetViews(views_);
        }
        Solved(const Solved&) = delete;
        Solved& operator=(const Solved&) = delete;

      private:
        MazeDocument& doc_;
        DocumentViews* views_;
        DocumentDelta delta_;
    };
    const Solved solved(doc);
    draw();
}

namespace {

// A failed operation is returned as it is, with nothing put back, so the operation itself must
// leave the document whole when it fails. The change is the same for each replacement and is
// therefore set once, in the constructor.
class WholeDocumentCommand final : public Command {
  public:
    WholeDocumentCommand(std::string name, RecordedCommand::Operation operation)
        : name_(std::move(name)), operation_(std::move(operation)) {
        change_.layout = change_.settings = change_.marks = true;
    }
    std::string Name() const override { return name_; }
    Status Apply(MazeDocument& doc) override {
        Status status = operation_(doc);
        if (status.ok()) PrepareRingTable(doc);
        return status;
    }
    void Undo(MazeDocument&) override {}
    void Redo(MazeDocument&) override {}
    const DocumentChange& Change() const override { return change_; }
    void ForgetChange() override {}
    size_t BytesHeld() const override { return sizeof(*this); }
    bool CanUndo() const override { return false; }

  private:
    std::string name_;
    RecordedCommand::Operation operation_;
    DocumentChange change_;
};

}  // namespace

// Writes straight into doc, and a failed layout returns with the new settings already in place, so
// doc should be one the caller can drop.
Status GrowSampleMaze(MazeDocument& doc, const SampleMaze& m) {
    doc.style = m.style;
    doc.columns = m.columns;
    doc.rows = m.rows;
    doc.fitToPage = 1;
    doc.animate = 0;
    doc.penWidth = 20;
    doc.pageWidth = 999;
    doc.pageHeight = 999 + doc.captionReserve;
    if (Status laid = doc.LayoutLattices(); !laid.ok()) return laid;
    if (doc.IsCircular()) {
        // These values go in after LayoutLattices, which may still replace the lattice, and before
        // LayoutRings, which needs them. LayoutRings is called directly because PrepareRingTable
        // would stop at a table that already exists.
        if (CellLattice* first = doc.Lattice(0)) {
            first->ringCells = 6;
            first->innerRadiusFraction = 0.15;
        }
        LayoutRings(doc, RingPageExtent(doc.pageWidth, doc.pageHeight), doc.captionReserve);
    }
    // Seeded right before the growth, so that nothing drawn earlier can shift the sequence. A
    // negative seed wraps: -1 becomes 4294967295.
    doc.random.Seed(static_cast<uint32_t>(m.seed));
    doc.CreateMaze();
    return Status::OK();
}

std::unique_ptr<Command> ReplaceCommand(std::string name, RecordedCommand::Operation replace) {
    return std::make_unique<WholeDocumentCommand>(std::move(name), std::move(replace));
}

// The returned function holds a reference to doc and must not outlive it.
MaskWrite MaskWriteTo(MazeDocument& doc) {
    return [&doc](const CellRef& c, int state) {
        doc.SetCellState(c.column, c.row, c.lattice, state);
    };
}

std::unique_ptr<Command> ApplyMaskCommand(std::shared_ptr<const LoadedBitmap> picture,
                                          std::string name) {
    return std::make_unique<RecordedCommand>(std::move(name), [picture](MazeDocument& doc) {
        MazeView view(doc);
        const Status status = ApplyMask(view, *picture, MaskWriteTo(doc));
        // Views are told only of a mask that was applied; RecordedCommand::Apply puts a refused
        // one back. A document without views is passed over.
        if (status.ok() && doc.views) doc.views->UpdateAllViews();
        return status;
    });
}

std::unique_ptr<Command> ApplyMaskCommand(std::shared_ptr<const MaskPicture> picture,
                                          const MaskOptions& options, std::string name) {
    return std::make_unique<RecordedCommand>(
        std::move(name), [picture, options](MazeDocument& doc) {
            MazeView view(doc);
            const Status status = ApplyMask(view, *picture, options, MaskWriteTo(doc));
            if (status.ok() && doc.views) doc.views->UpdateAllViews();
            return status;
        });
}

std::unique_ptr<Command> LayoutCommand(std::string name, RecordedCommand::Operation layout) {
    return std::make_unique<RecordedCommand>(
        std::move(name), [layout = std::move(layout)](MazeDocument& doc) {
            Status status = layout(doc);
            // Done inside the recorded operation, so the ring table belongs to the delta and Redo
            // brings it back without a new layout.
            PrepareRingTable(doc);
            return status;
        });
}

bool CellEditCommand::Add(MazeDocument& doc, const CellRef& cell, int value) {
    CellLattice* l = doc.Lattice(cell.lattice);
    if (!l || !l->InBounds(cell.column, cell.row)) return false;
    // Packs lattice and cell into one key. In lattice 2 with 10 columns, column 4 of row 3 has
    // index 34 and place (2 << 28) + 34; Put gets back 34 % 10 = 4 and 34 / 10 = 3. The index must
    // stay below 2^28 or it would run into the lattice bits.
    const uint32_t place = static_cast<uint32_t>(cell.lattice) << kLatticeShift |
                           static_cast<uint32_t>(int64_t{cell.row} * l->columns + cell.column);
    const int16_t before = l->CellAt(cell.column, cell.row).state;
    doc.SetCellState(cell.column, cell.row, cell.lattice, value);
    // Read back rather than taken from value, so the edit keeps the word the cell really holds.
    const int16_t after = l->CellAt(cell.column, cell.row).state;
    // A second crossing moves only the after word: a cell going 5, 7, 9 is kept as 5 and 9, and
    // undo returns to 5.
    if (auto it = seen_.find(place); it != seen_.end()) {
        edits_[it->second].after = after;
    } else {
        seen_.emplace(place, edits_.size());
        edits_.push_back({place, before, after});
    }
    change_ = {};
    change_.cells.push_back(cell);
    return true;
}

void CellEditCommand::AddMarkFlags(MazeDocument& doc, int32_t flags) {
    // Only the first call takes the old flags; a later one would read flags this command has
    // already set.
    if (!marksKnown_) {
        marksBefore_ = doc.markFlags;
        marksKnown_ = true;
    }
    doc.markFlags |= flags;
    marksAfter_ = doc.markFlags;
}

Status CellEditCommand::Apply(MazeDocument& doc) {
    // With no flag set by the tool, the present flags serve as both before and after, so Put
    // writes them back instead of clearing them to 0.
    if (!marksKnown_) marksBefore_ = marksAfter_ = doc.markFlags;
    marksKnown_ = true;
    change_ = {};
    change_.cells.reserve(edits_.size());
    for (const Edit& e : edits_) {
        const int lattice = static_cast<int>(e.place >> kLatticeShift);
        const CellLattice* l = doc.Lattice(lattice);
        const uint32_t index = e.place & ((1u << kLatticeShift) - 1);
        if (l) change_.cells.push_back({static_cast<int32_t>(index % l->columns),
                                        static_cast<int32_t>(index / l->columns), lattice});
    }
    change_.marks = marksBefore_ != marksAfter_;
    return Status::OK();
}

// Runs through the edits in the same order both ways. That is right only because seen_ keeps one
// edit per cell, so Add must not be called after Close has dropped seen_.
void CellEditCommand::Put(MazeDocument& doc, bool forward) {
    change_ = {};
    change_.cells.reserve(edits_.size());
    for (const Edit& e : edits_) {
        const int lattice = static_cast<int>(e.place >> kLatticeShift);
        CellLattice* l = doc.Lattice(lattice);
        const uint32_t index = e.place & ((1u << kLatticeShift) - 1);
        if (!l || l->columns <= 0) continue;
        const int column = static_cast<int>(index % l->columns);
        const int row = static_cast<int>(index / l->columns);
        doc.SetCellState(column, row, lattice, forward ? e.after : e.before);
        change_.cells.push_back({column, row, lattice});
    }
    doc.markFlags = forward ? marksAfter_ : marksBefore_;
    change_.marks = marksBefore_ != marksAfter_;
}

void CellEditCommand::Undo(MazeDocument& doc) { Put(doc, false); }

void CellEditCommand::Redo(MazeDocument& doc) { Put(doc, true); }

// An estimate: each look-up entry is counted as its key, its value and two pointers. Close lowers
// the figure by emptying the look-up.
size_t CellEditCommand::BytesHeld() const {
    return sizeof(*this) + name_.capacity() + edits_.capacity() * sizeof(Edit) +
           change_.cells.capacity() * sizeof(CellRef) +
           seen_.bucket_count() * sizeof(void*) +
           seen_.size() * (sizeof(uint32_t) + sizeof(size_t) + 2 * sizeof(void*));
}

}  // namespace tarnwick
