/*
 * Moves index_ through one list of applied commands: the command before it is undone next, the one
 * at it redone next. Undo and Redo return pointers to commands the history still owns. clean_
 * counts the same positions, so whatever cuts the list must adjust both.
 */
#include "edit/history.h"

namespace tarnwick {

void History::Push(std::unique_ptr<Command> command) {
    if (!command->CanUndo()) {
        Clear();
        return;
    }
    commands_.resize(index_);
    // A clean state beyond index_ went with the redo commands; one equal to it is still reached by
    // undoing the new command.
    if (clean_ && *clean_ > index_) clean_.reset();
    commands_.push_back(std::move(command));
    index_ = commands_.size();
    Trim();
}

std::string History::UndoName() const { return CanUndo() ? commands_[index_ - 1]->Name() : ""; }

std::string History::RedoName() const { return CanRedo() ? commands_[index_]->Name() : ""; }

Command* History::Undo(MazeDocument& doc) {
    if (!CanUndo()) return nullptr;
    Command* c = commands_[--index_].get();
    c->Undo(doc);
    return c;
}

Command* History::Redo(MazeDocument& doc) {
    if (!CanRedo()) return nullptr;
    Command* c = commands_[index_++].get();
    c->Redo(doc);
    return c;
}

Command* History::Newest() const {
    return CanUndo() && index_ == commands_.size() ? commands_.back().get() : nullptr;
}

void History::Clear() {
    commands_.clear();
    index_ = 0;
    clean_ = 0;
}

size_t History::BytesHeld() const {
    size_t bytes = 0;
    for (const auto& c : commands_) bytes += c->BytesHeld();
    return bytes;
}

void History::SetByteLimit(size_t limit) {
    byteLimit_ = limit;
    Trim();
}

void History::Trim() {
    size_t bytes = BytesHeld();
    size_t drop = 0;
    // Oldest first; the command just done or undone stays.
    while (bytes > byteLimit_ && commands_.size() - drop > 1 && drop < index_) {
        bytes -= commands_[drop]->BytesHeld();
        ++drop;
    }
    if (drop == 0) return;
    // With three 100-byte commands all done and a 150-byte limit, two go and index_ falls to 1; a
    // clean_ of 2 becomes 0, a clean_ of 1 is lost.
    commands_.erase(commands_.begin(), commands_.begin() + static_cast<std::ptrdiff_t>(drop));
    index_ -= drop;
    if (clean_) {
        if (*clean_ < drop)
            clean_.reset();
        else
            *clean_ -= drop;
    }
}

}  // namespace tarnwick
