// DocumentDelta: what an operation on a document changed, kept so that it can be taken back
// and done again exactly: the settings members and plain fields before and after, and the
// cells as a difference rather than a copy.
//
// Cells are kept by lattice as the exclusive-or of their words before and after, in the
// smallest of three forms: a list of (place, difference) for the few changed cells of an edit;
// a bit per cell saying which changed and one word per changed cell (a growth over part of a
// lattice, the rings of a CIRCULAR one); or one word per cell when nearly all changed. So a
// delta holds about the changed cells' bytes, and never more than the lattice's own.
// An operation that made the lattices again (a layout, a load) keeps the other set of lattices
// whole and swaps them in.
//
// The growth's generator is one of the fields, so an undone Make Maze leaves the sequence as
// it was and a second Make Maze grows exactly what the first one grew.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "edit/document_change.h"
#include "model/maze_document.h"

namespace tarnwick {

class DocumentDelta {
  public:
    DocumentDelta() = default;
    DocumentDelta(DocumentDelta&&) = default;
    DocumentDelta& operator=(DocumentDelta&&) = default;

    // Runs change on doc and keeps what it changed. change must not replace the document's
    // settings store, views or clock.
    static DocumentDelta Record(MazeDocument& doc, const std::function<void()>& change);

    // Puts doc back as it was before the change; doc must be as the change (or Redo) left it.
    void Undo(MazeDocument& doc);
    // Makes the change again on doc as Undo left it.
    void Redo(MazeDocument& doc);

    // What the change touched, the same both ways.
    const DocumentChange& Change() const { return change_; }
    void ForgetChange() { std::vector<CellRef>().swap(change_.cells); }
    size_t BytesHeld() const;

  private:
    struct LatticeValues {
        int32_t ringCells = 0;
        double innerRadiusFraction = 0;
        int32_t defaultState = 0;
        int32_t sideCount = 0;
        int32_t shapeKind = 0;
        std::string label;
    };
    struct CellDifference {
        uint32_t index;
        uint32_t bits;  // exclusive-or of the cell's four bytes before and after
    };
    struct LatticeDelta {
        LatticeValues before, after;
        std::vector<CellDifference> sparse;
        std::vector<uint32_t> dense;  // one word per cell, or per changed cell with `changed`
        std::vector<uint64_t> changed;  // a bit per cell: which cells dense holds
    };

    void Put(MazeDocument& doc, bool forward);
    void NameCells(const MazeDocument& doc);

    MazeSettings settingsBefore_, settingsAfter_;
    MazeFields fieldsBefore_, fieldsAfter_;
    std::vector<CellRef> frontierBefore_, frontierAfter_;
    // Same lattices before and after: their differences.
    std::vector<LatticeDelta> lattices_;
    // Lattices made again: the set not in the document.
    bool swapped_ = false;
    std::array<LatticeSlot, kMaxLattices> held_;
    int32_t heldCount_ = 0;
    DocumentChange change_;
};

// A lattice with the same shape, links, values and cells.
std::unique_ptr<CellLattice> CloneLattice(const CellLattice& lattice);

}  // namespace tarnwick
