// Command: one change of a document that can be taken back. The session (or tarnwick-cli)
// applies it once; the history then undoes and redoes it, in strict order: Undo always runs on
// the document as Apply or Redo left it, Redo on the document as Undo left it.
//
// A command that fails in Apply leaves the document as it was and is not kept.
#pragma once

#include <cstddef>
#include <string>

#include "base/status.h"
#include "edit/document_change.h"

namespace tarnwick {

class MazeDocument;

class Command {
  public:
    virtual ~Command() = default;
    Command() = default;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    // The command's name for the Edit menu ("Blacken", "Make Maze").
    virtual std::string Name() const = 0;
    [[nodiscard]] virtual Status Apply(MazeDocument& doc) = 0;
    // Apply for a caller that keeps no history (tarnwick-cli): nothing is kept to undo the
    // change, so the command must not be undone or redone afterwards, and a failure may leave
    // the document part-changed for the caller to drop. Spares a large document a copy of its
    // cells and a difference as large.
    [[nodiscard]] virtual Status ApplyUnrecorded(MazeDocument& doc) { return Apply(doc); }
    virtual void Undo(MazeDocument& doc) = 0;
    virtual void Redo(MazeDocument& doc) = 0;
    // What the last Apply, Undo or Redo changed.
    virtual const DocumentChange& Change() const = 0;
    // The change was seen: its list of cells need not be held any longer.
    virtual void ForgetChange() = 0;
    // Memory the command keeps to undo and redo itself, in bytes.
    virtual size_t BytesHeld() const = 0;
    // Open, New and the template import cannot be undone: they start a new history.
    virtual bool CanUndo() const { return true; }
};

}  // namespace tarnwick
