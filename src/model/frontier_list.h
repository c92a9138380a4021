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

    void Add(const CellRef& ref, Lattices lattices);
    // Removes the first element equal to ref; false when there is none.
    bool Remove(const CellRef& ref, Lattices lattices);
    // Removes element i by copying the last element into its place.
    void RemoveAt(size_t i, Lattices lattices);
    void Clear();

    // Forces the plain linear search (the reference form, used by tests).
    void SetLinearSearch(bool on) { linearOnly_ = on; }

private:
    int32_t* Slot(const CellRef& ref, Lattices lattices, bool make);
    void DropIndex();

    std::vector<CellRef> items_;
    std::array<std::vector<int32_t>, kMaxLattices> where_;
    bool indexed_ = true;  // false after a duplicate or an out-of-lattice entry
    bool linearOnly_ = false;
};

}  // namespace tarnwick
