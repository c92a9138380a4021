// The growth's frontier: an unordered list of claimed cells. Removal copies the last
// element over the removed one. Beside the list each listed cell's position is kept,
// so finding a cell costs O(1) instead of a scan; the result is exactly the scan's.
//
// Positions are kept in an index as large as the cells, or, while a growth runs unwatched,
// in the listed cells themselves (packed): a frontier cell has no passage and none of the
// state bits 0x02 to 0x08, and in a sound document none above 0x40, so those bits hold its
// position until it leaves the list. The growth then reads a position from a cell it has at
// hand rather than from a second array the size of the maze. A packed list also keeps each
// entry in four bytes (its lattice and its place in the lattice's array) rather than a
// twelve-byte CellRef, so the entries the growth's swaps touch are a third as many lines.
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
    using Lattices = std::span<LatticeSlot>;

    size_t Size() const { return packed_ ? entries_.size() : items_.size(); }
    bool Empty() const { return Size() == 0; }
    CellRef operator[](size_t i) const { return packed_ ? RefOf(entries_[i]) : items_[i]; }
    // The list in its order.
    std::vector<CellRef> Items() const;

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
    [[gnu::always_inline]] void AddPacked(const CellRef& ref, MazeCell& cell, Lattices lattices) {
        const size_t position = entries_.size();
        if (packed_ && position < kPackedPositions && (cell.state & ~kKeptState) == 0) {
            Encode(cell, position);
            entries_.push_back(static_cast<uint32_t>(ref.lattice) << kLatticeShift |
                               static_cast<uint32_t>(&cell - boundCells_[ref.lattice]));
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
        const uint32_t last = entries_.back();
        entries_.pop_back();
        if (i < entries_.size()) {
            entries_[i] = last;
            Encode(CellOf(last), i);
        }
        if (entries_.empty()) trusted_ = true;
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
    // A packed entry: the lattice above the cell's place in its array, which is below
    // CellLattice::kMaxCells.
    static constexpr unsigned kLatticeShift = 27;
    static constexpr uint32_t kPlaceMask = (uint32_t{1} << kLatticeShift) - 1;
    static_assert(CellLattice::kMaxCells <= (int64_t{1} << kLatticeShift) &&
                      kMaxLattices <= (1 << (32 - kLatticeShift)),
                  "a packed entry holds any cell's lattice and place");

    // n / d for n below 2^27 and d from 1 to 2^27, by a multiplication with 2^64 / d rounded
    // up: exact while n * d < 2^64, and far cheaper than a division.
    struct Divider {
        uint64_t reciprocal = 0;  // 0 for d = 1
        uint32_t Quotient(uint32_t n) const {
            if (reciprocal == 0) return n;
            return static_cast<uint32_t>((static_cast<unsigned __int128>(n) * reciprocal) >> 64);
        }
        static Divider For(size_t d) { return {d <= 1 ? 0 : UINT64_MAX / d + 1}; }
    };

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
    MazeCell& CellOf(uint32_t entry) const {
        return boundCells_[entry >> kLatticeShift][entry & kPlaceMask];
    }
    CellRef RefOf(uint32_t entry) const {
        const unsigned lattice = entry >> kLatticeShift;
        const uint32_t place = entry & kPlaceMask;
        const uint32_t row = boundRows_[lattice].Quotient(place);
        return {static_cast<int32_t>(place - row * static_cast<uint32_t>(boundColumns_[lattice])),
                static_cast<int32_t>(row), static_cast<int32_t>(lattice)};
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

    std::vector<CellRef> items_;    // the list while not packed
    std::vector<uint32_t> entries_;  // the list while packed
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
    std::array<Divider, kMaxLattices> boundRows_{};
    size_t boundLattices_ = 0;
};

}  // namespace tarnwick
