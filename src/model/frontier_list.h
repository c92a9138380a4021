// The growth's frontier: an unordered list of claimed cells. Removal copies the last
// element over the removed one. Beside the list each listed cell's position is kept,
// so finding a cell costs O(1) instead of a scan; the result is exactly the scan's.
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
        if (indexed_ && !linearOnly_) {
            const CellRef removed = items_[i];
            const CellRef last = items_.back();
            if (int32_t* s = Slot(last, lattices, false)) *s = static_cast<int32_t>(i);
            if (int32_t* s = Slot(removed, lattices, false)) *s = -1;
        }
        items_[i] = items_.back();
        items_.pop_back();
        if (items_.empty() && !indexed_) DropIndex();
    }
    void Clear();

    // Forces the plain linear search (the reference form, used by tests).
    void SetLinearSearch(bool on) { linearOnly_ = on; }

private:
    // The index entry of a cell inside its lattice, or nullptr; make builds the
    // lattice's index when it has none of the lattice's size.
    int32_t* Slot(const CellRef& ref, Lattices lattices, bool make) {
        if (ref.lattice < 0 || size_t(ref.lattice) >= lattices.size() || ref.lattice >= kMaxLattices)
            return nullptr;
        const CellLattice* lattice = lattices[ref.lattice].get();
        if (!lattice || !lattice->InBounds(ref.column, ref.row)) return nullptr;
        std::vector<int32_t>& w = where_[ref.lattice];
        if (w.size() != lattice->cells.size() && !(make && MakeIndex(ref.lattice, *lattice)))
            return nullptr;
        return &w[static_cast<size_t>(ref.row) * lattice->columns + ref.column];
    }
    bool MakeIndex(int lattice, const CellLattice& cells);
    bool RemoveLinear(const CellRef& ref, Lattices lattices);
    void DropIndex();

    std::vector<CellRef> items_;
    std::array<std::vector<int32_t>, kMaxLattices> where_;
    bool indexed_ = true;  // false after a duplicate or an out-of-lattice entry
    bool linearOnly_ = false;
};

}  // namespace tarnwick
