#include "model/frontier_list.h"


namespace tarnwick {

bool FrontierList::MakeIndex(int lattice, const CellLattice& cells) {
    // Entries of this lattice listed under another size cannot be found any more.
    for (const CellRef& r : items_)
        if (r.lattice == lattice) indexed_ = false;
    where_[lattice].assign(cells.cells.size(), -1);
    return true;
}

bool FrontierList::RemoveLinear(const CellRef& ref, Lattices lattices) {
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i] == ref) {
            RemoveAt(i, lattices);
            return true;
        }
    }
    return false;
}

void FrontierList::DropIndex() {
    for (auto& w : where_) std::vector<int32_t>().swap(w);
    indexed_ = true;
}

void FrontierList::Clear() {
    items_.clear();
    DropIndex();
}

}  // namespace tarnwick
