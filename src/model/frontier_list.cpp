#include "model/frontier_list.h"


namespace tarnwick {

int32_t* FrontierList::Slot(const CellRef& ref, Lattices lattices,
                            bool make) {
    if (ref.lattice < 0 || size_t(ref.lattice) >= lattices.size() || ref.lattice >= kMaxLattices)
        return nullptr;
    CellLattice* lattice = lattices[ref.lattice].get();
    if (!lattice || !lattice->InBounds(ref.column, ref.row)) return nullptr;
    std::vector<int32_t>& w = where_[ref.lattice];
    if (w.size() != lattice->cells.size()) {
        if (!make) return nullptr;
        // Entries of this lattice listed under another size cannot be found any more.
        for (const CellRef& r : items_)
            if (r.lattice == ref.lattice) indexed_ = false;
        w.assign(lattice->cells.size(), -1);
    }
    return &w[static_cast<size_t>(ref.row) * lattice->columns + ref.column];
}

void FrontierList::Add(const CellRef& ref, Lattices lattices) {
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

void FrontierList::RemoveAt(size_t i, Lattices lattices) {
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

bool FrontierList::Remove(const CellRef& ref, Lattices lattices) {
    if (indexed_ && !linearOnly_) {
        int32_t* slot = Slot(ref, lattices, false);
        if (!slot || *slot < 0) return false;
        RemoveAt(static_cast<size_t>(*slot), lattices);
        return true;
    }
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
