// History: the undo history of one document, bounded by the bytes its commands hold.
//
// Commands are kept oldest first; the ones past the current index are the redo list, which
// a new command drops. When the commands hold more than the bound, the oldest are dropped
// (the newest is always kept, however large). The clean index is where the document matches
// its file: undoing or redoing back to it makes the document unmodified again; a clean state
// dropped from the history can no longer be reached.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "edit/command.h"

namespace tarnwick {

class MazeDocument;

class History {
  public:
    static constexpr size_t kDefaultByteLimit = size_t{256} << 20;

    explicit History(size_t byteLimit = kDefaultByteLimit) : byteLimit_(byteLimit) {}
    History(const History&) = delete;
    History& operator=(const History&) = delete;

    // Takes a command that was just applied. A command that cannot be undone empties the
    // history and makes the new state the clean one.
    void Push(std::unique_ptr<Command> command);

    bool CanUndo() const { return index_ > 0; }
    bool CanRedo() const { return index_ < commands_.size(); }
    // The names for the menu; empty when there is nothing to undo or redo.
    std::string UndoName() const;
    std::string RedoName() const;
    // The command undone or redone, for its change; nullptr when there was none.
    Command* Undo(MazeDocument& doc);
    Command* Redo(MazeDocument& doc);
    // The newest command when nothing was undone since (the open edit of a drag).
    Command* Newest() const;

    // The document now matches its file.
    void MarkClean() { clean_ = index_; }
    // No state of the history matches a file (a document imported, never saved).
    void MarkUnreachable() { clean_.reset(); }
    bool IsClean() const { return clean_ && *clean_ == index_; }
    void Clear();

    size_t BytesHeld() const;
    size_t Count() const { return commands_.size(); }
    void SetByteLimit(size_t limit);
    // A command grew (an open drag): the bound is checked again.
    void Trim();

  private:
    std::vector<std::unique_ptr<Command>> commands_;
    size_t index_ = 0;
    std::optional<size_t> clean_ = 0;
    size_t byteLimit_;
};

}  // namespace tarnwick
