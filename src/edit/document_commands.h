// The commands that change a document. Each runs the model's own operation once and keeps
// what it changed (a DocumentDelta) to undo and redo it; Redo puts the stored result back and
// never grows or solves again.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "edit/command.h"
#include "edit/document_delta.h"
#include "imaging/loaded_bitmap.h"
#include "view/mask.h"
#include "model/maze_cell.h"

namespace tarnwick {

// A command made of one model operation, recorded as a delta. The operation returns its
// status; on failure whatever it changed is put back and the command is not kept.
class RecordedCommand : public Command {
  public:
    using Operation = std::function<Status(MazeDocument&)>;
    RecordedCommand(std::string name, Operation operation)
        : name_(std::move(name)), operation_(std::move(operation)) {}

    std::string Name() const override { return name_; }
    Status Apply(MazeDocument& doc) override;
    Status ApplyUnrecorded(MazeDocument& doc) override;
    void Undo(MazeDocument& doc) override { delta_.Undo(doc); }
    void Redo(MazeDocument& doc) override { delta_.Redo(doc); }
    const DocumentChange& Change() const override { return delta_.Change(); }
    void ForgetChange() override { delta_.ForgetChange(); }
    size_t BytesHeld() const override { return sizeof(*this) + delta_.BytesHeld(); }

  private:
    std::string name_;
    Operation operation_;
    DocumentDelta delta_;
};

// Make Maze, Solve Maze and Clear Maze.
std::unique_ptr<Command> MakeMazeCommand();
std::unique_ptr<Command> SolveMazeCommand();
std::unique_ptr<Command> ClearMazeCommand();
// Grow From Selector: the growth starts at cell.
std::unique_ptr<Command> GrowFromCommand(const CellRef& cell);
// Apply BMP Mask with a loaded picture (and the gallery's mask import); refused, with the
// mask's own message, for a document it cannot lie over.
std::unique_ptr<Command> ApplyMaskCommand(std::shared_ptr<const LoadedBitmap> picture,
                                          std::string name = "Apply BMP Mask");
// Any picture with the mask options.
std::unique_ptr<Command> ApplyMaskCommand(std::shared_ptr<const MaskPicture> picture,
                                          const MaskOptions& options,
                                          std::string name = "Apply BMP Mask");
// Runs draw with doc solved as Solve Maze solves it, without its views, then puts the document
// back exactly: the printed solution page, which must not change the document.
void DrawSolved(MazeDocument& doc, const std::function<void()>& draw);

// The mask's decisions written into doc's cells, as Apply BMP Mask writes them.
MaskWrite MaskWriteTo(MazeDocument& doc);
// A small maze of a style grown on a page one inch square above the caption strip, for a
// picture of the style: Fit To Page, a pen of 20, CIRCULAR rings of 6 cells and 15 %, the
// generator seeded from seed. Fails when the layout does.
struct SampleMaze {
    int32_t style = 0;
    int32_t columns = 0;
    int32_t rows = 0;
    int32_t seed = 0;
};
Status GrowSampleMaze(MazeDocument& doc, const SampleMaze& sample);

// A command that replaces the whole document (New, Open, the template import): it cannot be
// undone and starts a new history; the rings of a CIRCULAR document are laid out with it.
std::unique_ptr<Command> ReplaceCommand(std::string name, RecordedCommand::Operation replace);

// A layout that the caller performs on the document (the Maze Setup sheet, a reset); the
// rings of a CIRCULAR document are laid out with it.
std::unique_ptr<Command> LayoutCommand(std::string name, RecordedCommand::Operation layout);

// A tool's cell edits: one click, or one drag however many cells it crosses. Add writes a
// cell at once (a drag shows as it goes), before and after Apply, which only takes the cells
// written so far as the command's change. A cell crossed twice is kept once, with its first
// word. Only the state words change, and the used flags of START and STOP.
class CellEditCommand final : public Command {
  public:
    explicit CellEditCommand(std::string name) : name_(std::move(name)) {}

    std::string Name() const override { return name_; }
    Status Apply(MazeDocument& doc) override;
    void Undo(MazeDocument& doc) override;
    void Redo(MazeDocument& doc) override;
    const DocumentChange& Change() const override { return change_; }
    void ForgetChange() override { std::vector<CellRef>().swap(change_.cells); }
    size_t BytesHeld() const override;

    // Writes value into the cell's state word now; false (and nothing kept) outside every
    // lattice. change_ then names just this cell.
    bool Add(MazeDocument& doc, const CellRef& cell, int value);
    // Sets START's or STOP's used flag now.
    void AddMarkFlags(MazeDocument& doc, int32_t flags);
    // The edit is over: the look-up of cells already written is dropped.
    void Close() {
        std::unordered_map<uint32_t, size_t>().swap(seen_);
        edits_.shrink_to_fit();
    }
    bool Empty() const { return edits_.empty() && marksBefore_ == marksAfter_; }

  private:
    struct Edit {
        uint32_t place;  // lattice in the top bits, the cell's index below
        int16_t before;
        int16_t after;
    };
    static constexpr int kLatticeShift = 28;

    void Put(MazeDocument& doc, bool forward);

    std::string name_;
    std::vector<Edit> edits_;
    std::unordered_map<uint32_t, size_t> seen_;
    int32_t marksBefore_ = 0;
    int32_t marksAfter_ = 0;
    bool marksKnown_ = false;
    DocumentChange change_;
};

// Lays out the rings of a CIRCULAR document from its page at the 96 dpi reference, as laying
// out and loading do; nothing for other styles or a document that has its ring table.
void PrepareRingTable(MazeDocument& doc);

}  // namespace tarnwick
