// The growth's frontier: an unordered list of claimed cells. Removal copies the last
// element over the removed one. Beside the list each listed cell's position is kept,
// so finding a cell costs O(1) instead of a scan; the result is exactly the scan's.
//
// Positions are kept in an index as large as the cells, or, while a growth runs unwatched,
// in the listed cells themselves (packed): a frontier cell has no passage and none of the
// state bits 0x02 to 0x08, and in a sound document none above 0x40, so those bits hold its
// position until it leaves the list. The growth then reads a position from a cell it has at
// hand rather than from a second array the size of the maze.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <memory>
#include <span>

#include "model/lattice.h"
#include "model/maze_cell.h"
#include "model/style_tables.h"

namespace tarnwick {

class FrontierList {
  public:
    // The document's lattices in use; they place the cells of the list.
    using Lattices = std::span<const std::unique_ptr<CellLattice>>;

    size_t Size() const { return items_.size(); }
    bool Empty() const { return items_.empty(); }
    const CellRef& operator[](size_t i) const { return items_[i]; }
    const std::vector<CellRef>& Items() const { return items_; }

    void Add(const CellRef& ref, Lattices lattices) {
        Unpack();
        trusted_ = false;
        // Index before appending: a fresh index must not count ref itself as an entry
        // it cannot find.
        if (indexed_ && !linearOnly_) {
            int32_t* slot = Slot(ref, lattices, true);
            if (!slot || *slot >= 0 || !indexed_)
                indexed_ = false;
            else
                *slot = static_cast<int32_t>(items_.size());
        }
        items_.push_back(ref);
    }
    // Removes the first element equal to ref; false when there is none.
    bool Remove(const CellRef& ref, Lattices lattices) {
        Unpack();
        if (indexed_ && !linearOnly_) {
            int32_t* slot = Slot(ref, lattices, false);
            if (!slot || *slot < 0) return false;
            RemoveAt(static_cast<size_t>(*slot), lattices);
            return true;
        }
        return RemoveLinear(ref, lattices);
    }
    // Removes element i by copying the last element into its place.
    void RemoveAt(size_t i, Lattices lattices) {
        Unpack();
        if (indexed_ && !linearOnly_) {
            const CellRef removed = items_[i];
            const CellRef last = items_.back();
            if (int32_t* s = Slot(last, lattices, false)) *s = static_cast<int32_t>(i);
            if (int32_t* s = Slot(removed, lattices, false)) *s = -1;
        }
        items_[i] = items_.back();
        items_.pop_back();
        if (items_.empty()) {
            trusted_ = true;
            if (!indexed_) DropIndex();
        }
    }
    void Clear();
    // A state word changed outside the growth: listed cells may have lost their
    // frontier bit, so the fast path checks for duplicates again.
    void Distrust() {
        Unpack();
        if (!items_.empty()) trusted_ = false;
    }

    // A growth's fast path. Bind readies the index of every lattice in use; until the
    // lattices change, the *Fast forms take cells that lie inside their lattices and
    // skip the lookups. They fall back to the general forms whenever the index is off.
    bool Bind(Lattices lattices);
    void AddFast(const CellRef& ref, Lattices lattices) {
        Unpack();
        if (bound_ && indexed_) {
            int32_t& slot = BoundSlot(ref);
            // A trusted list holds only cells the growth claimed, each carrying its
            // frontier bit; a cell just claimed had none, so it cannot be listed yet.
            if (trusted_ || slot < 0) {
                slot = static_cast<int32_t>(items_.size());
                items_.push_back(ref);
                return;
            }
            indexed_ = false;
            bound_ = false;
        }
        Add(ref, lattices);
    }
    bool RemoveFast(const CellRef& ref, Lattices lattices) {
        Unpack();
        if (bound_ && indexed_) {
            int32_t& slot = BoundSlot(ref);
            if (slot < 0) return false;
            const size_t i = static_cast<size_t>(slot);
            slot = -1;
            MoveLastInto(i);
            return true;
        }
        return Remove(ref, lattices);
    }
    // Removes element i, which the caller knows holds ref.
    void RemoveAtFast(size_t i, const CellRef& ref, Lattices lattices) {
        Unpack();
        if (bound_ && indexed_) {
            BoundSlot(ref) = -1;
            MoveLastInto(i);
            return;
        }
        RemoveAt(i, lattices);
    }

    // Packed positions (see above). Pack takes the cells over when every cell carrying the
    // frontier bit is listed and fit to hold its position, and returns whether it did; until
    // Unpack nobody but the growth may read the listed cells. Unpack gives them their words
    // back and binds the index again. Every other change of the list unpacks first.
    bool Pack(Lattices lattices);
    void Unpack() {
        if (packed_) UnpackCells();
    }
    bool Packed() const { return packed_; }
    // Appends a claimed cell (cell is ref's); a cell that cannot hold its position unpacks
    // the list and is added as AddFast adds it.
    void AddPacked(const CellRef& ref, MazeCell& cell, Lattices lattices) {
        const size_t position = items_.size();
        if (packed_ && position < kPackedPositions && (cell.state & ~kKeptState) == 0) {
            Encode(cell, position);
            items_.push_back(ref);
            return;
        }
        AddUnpacked(ref, lattices);
    }
    // Takes a listed cell off the list with its frontier bit, from its own position.
    void TakePacked(MazeCell& cell) { TakeAtPacked(Decode(cell), cell); }
    // Takes element i, whose cell is cell, off the list with its frontier bit.
    void TakeAtPacked(size_t i, MazeCell& cell) {
        cell.passages = 0;
        cell.state = static_cast<int16_t>(cell.state & kKeptState & ~CellState::Frontier);
        const CellRef last = items_.back();
        items_.pop_back();
        if (i < items_.size()) {
            items_[i] = last;
            Encode(PackedCell(last), i);
        }
        if (items_.empty()) trusted_ = true;
    }

    // Forces the plain linear search (the reference form, used by tests).
    void SetLinearSearch(bool on) {
        Unpack();
        linearOnly_ = on;
    }

  private:
    // State bits a listed cell keeps: the frontier bit and the marks.
    static constexpr int kKeptState =
        CellState::Frontier | CellState::Start | CellState::Stop | CellState::Hidden;
    // 16 passage bits, state bits 0x02 to 0x08 and 0x80 to 0x8000.
    static constexpr size_t kPackedPositions = size_t{1} << 28;

    static void Encode(MazeCell& cell, size_t position) {
        const unsigned high = static_cast<unsigned>(position >> 16);
        cell.passages = static_cast<uint16_t>(position);
        const unsigned state = (static_cast<unsigned>(cell.state) & kKeptState) |
                               ((high & 7u) << 1) | ((high >> 3) << 7);
        cell.state = static_cast<int16_t>(static_cast<uint16_t>(state));
    }
    static size_t Decode(const MazeCell& cell) {
        const unsigned state = static_cast<uint16_t>(cell.state);
        const size_t high = ((state >> 1) & 7u) | ((state >> 7) << 3);
        return (high << 16) | cell.passages;
    }
    MazeCell& PackedCell(const CellRef& ref) const {
        return boundCells_[ref.lattice]
                          [static_cast<size_t>(ref.row) * boundColumns_[ref.lattice] + ref.column];
    }
    void UnpackCells();
    [[gnu::noinline]] void AddUnpacked(const CellRef& ref, Lattices lattices) { AddFast(ref, lattices); }

    // The index entry of a cell inside its lattice, or nullptr; make builds the
    // lattice's index when it has none of the lattice's size.
    int32_t* Slot(const CellRef& ref, Lattices lattices, bool make) {
        if (ref.lattice < 0 || size_t(ref.lattice) >= lattices.size() ||
            ref.lattice >= kMaxLattices)
            return nullptr;
        const CellLattice* lattice = lattices[ref.lattice].get();
        if (!lattice || !lattice->InBounds(ref.column, ref.row)) return nullptr;
        std::vector<int32_t>& w = where_[ref.lattice];
        if (w.size() != lattice->cells.size() && !(make && MakeIndex(ref.lattice, *lattice)))
            return nullptr;
        return &w[static_cast<size_t>(ref.row) * lattice->columns + ref.column];
    }
    // Fills position i (already unindexed) with the last element.
    void MoveLastInto(size_t i) {
        const CellRef last = items_.back();
        items_.pop_back();
        if (i < items_.size()) {
            BoundSlot(last) = static_cast<int32_t>(i);
            items_[i] = last;
        }
        if (items_.empty()) trusted_ = true;
    }
    int32_t& BoundSlot(const CellRef& ref) {
        return boundIndex_[ref.lattice]
                          [static_cast<size_t>(ref.row) * boundColumns_[ref.lattice] + ref.column];
    }
    bool MakeIndex(int lattice, const CellLattice& cells);
    bool RemoveLinear(const CellRef& ref, Lattices lattices);
    void DropIndex();

    std::vector<CellRef> items_;
    std::array<std::vector<int32_t>, kMaxLattices> where_;
    bool indexed_ = true;  // false after a duplicate or an out-of-lattice entry
    bool linearOnly_ = false;
    bool bound_ = false;
    bool trusted_ = true;  // every entry came from AddFast since the list was last empty
    bool packed_ = false;
    std::array<int32_t*, kMaxLattices> boundIndex_{};
    std::array<size_t, kMaxLattices> boundColumns_{};
    std::array<MazeCell*, kMaxLattices> boundCells_{};
    std::array<size_t, kMaxLattices> boundSizes_{};
    size_t boundLattices_ = 0;
};

}  // namespace tarnwick
