/*
 * Holds the slower paths of the frontier list: building, binding and dropping the position index
 * of each lattice, and the scan that stands in when the index is off.
 */
#include "model/frontier_list.h"

namespace tarnwick {

bool FrontierList::MakeIndex(int lattice, const CellLattice& cells) {
    // Entries of this lattice listed under another size cannot be found any more.
    for (const CellRef& r : items_)
        if (r.lattice == lattice) indexed_ = false;
    // -1 means not listed. The assignment may move the storage, so pointers taken by Bind are void
    // until it runs again.
    where_[lattice].assign(cells.cells.size(), -1);
    bound_ = false;
    return true;
}

bool FrontierList::Bind(Lattices lattices) {
    bound_ = false;
    if (!indexed_ || linearOnly_) return false;
    for (size_t k = 0; k < lattices.size() && k < where_.size(); ++k) {
        const CellLattice* l = lattices[k].get();
        if (!l) return false;
        if (where_[k].size() != l->cells.size()) MakeIndex(static_cast<int>(k), *l);
        boundIndex_[k] = where_[k].data();
        boundColumns_[k] = static_cast<size_t>(l->columns);
    }
    // MakeIndex may just have switched the index off, so indexed_ decides once more.
    bound_ = indexed_;
    return bound_;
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

// Called only with an empty list, so the emptied index counts as complete again.
void FrontierList::DropIndex() {
    for (auto& w : where_) std::vector<int32_t>().swap(w);
    indexed_ = true;
    bound_ = false;
}

void FrontierList::Clear() {
    items_.clear();
    trusted_ = true;
    DropIndex();
}

}  // namespace tarnwick
