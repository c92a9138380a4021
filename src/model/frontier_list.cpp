#include "model/frontier_list.h"

#include <new>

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
    Unpack();
    bound_ = false;
    if (!indexed_ || linearOnly_) return false;
    for (size_t k = 0; k < lattices.size() && k < where_.size(); ++k) {
        const CellLattice* l = lattices[k].get();
        if (!l) return false;
        if (where_[k].size() != l->cells.size()) MakeIndex(static_cast<int>(k), *l);
        boundIndex_[k] = where_[k].data();
        boundColumns_[k] = static_cast<size_t>(l->columns);
    }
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

std::vector<CellRef> FrontierList::Items() const {
    if (!packed_) return items_;
    std::vector<CellRef> items;
    items.reserve(entries_.size());
    for (const uint32_t e : entries_) items.push_back(RefOf(e));
    return items;
}

bool FrontierList::Pack(Lattices lattices) {
    if (packed_) return true;
    if (linearOnly_ || !trusted_ || !indexed_ || lattices.size() > size_t(kMaxLattices)) return false;
    if (items_.size() > kPackedPositions) return false;
    // Every cell with the frontier bit must be one of the list's: the growth tells a listed
    // cell from a maze cell by that bit alone.
    size_t marked = 0;
    for (size_t k = 0; k < lattices.size(); ++k) {
        CellLattice* l = lattices[k].get();
        if (!l || l->cells.size() > size_t{kPlaceMask} + 1) return false;
        for (const MazeCell& cell : l->cells) marked += cell.state & CellState::Frontier;
        boundCells_[k] = l->cells.data();
        boundColumns_[k] = static_cast<size_t>(l->columns);
        boundSizes_[k] = l->cells.size();
        boundRows_[k] = Divider::For(boundColumns_[k]);
    }
    if (marked != items_.size()) return false;
    for (const CellRef& r : items_) {
        // A trusted list holds only cells inside their lattices, each once.
        const MazeCell& cell = PackedCell(r);
        if (cell.passages != 0 || (cell.state & ~kKeptState) != 0) return false;
    }
    try {
        entries_.reserve(items_.size());
    } catch (const std::bad_alloc&) {
        return false;
    }
    boundLattices_ = lattices.size();
    for (size_t i = 0; i < items_.size(); ++i) {
        const CellRef& r = items_[i];
        Encode(PackedCell(r), i);
        entries_.push_back(static_cast<uint32_t>(r.lattice) << kLatticeShift |
                           static_cast<uint32_t>(&PackedCell(r) - boundCells_[r.lattice]));
    }
    std::vector<CellRef>().swap(items_);
    for (auto& w : where_) std::vector<int32_t>().swap(w);
    bound_ = false;
    packed_ = true;
    return true;
}

void FrontierList::UnpackCells() {
    for (const uint32_t e : entries_) {
        MazeCell& cell = CellOf(e);
        cell.passages = 0;
        cell.state = static_cast<int16_t>(cell.state & kKeptState);
    }
    try {
        items_.reserve(entries_.size());
    } catch (const std::bad_alloc&) {
        // With no room for the list's plain form the growth cannot go on: its frontier cells
        // go back to untouched, which leaves a sound document that is not grown to its end.
        for (const uint32_t e : entries_) CellOf(e).state &= ~CellState::Frontier;
        std::vector<uint32_t>().swap(entries_);
        packed_ = false;
        trusted_ = true;
        DropIndex();
        return;
    }
    for (const uint32_t e : entries_) items_.push_back(RefOf(e));
    std::vector<uint32_t>().swap(entries_);
    packed_ = false;
    if (items_.empty()) return;
    // The positions go back into an index, so the list stays O(1) after a fall-back.
    try {
        for (size_t k = 0; k < boundLattices_; ++k) {
            where_[k].assign(boundSizes_[k], -1);
            boundIndex_[k] = where_[k].data();
        }
        for (size_t i = 0; i < items_.size(); ++i)
            BoundSlot(items_[i]) = static_cast<int32_t>(i);
        bound_ = true;
    } catch (const std::bad_alloc&) {
        for (auto& w : where_) std::vector<int32_t>().swap(w);
        indexed_ = false;
        bound_ = false;
    }
}

void FrontierList::Clear() {
    // No growth runs while a document clears its frontier; its cells may be gone already.
    packed_ = false;
    std::vector<uint32_t>().swap(entries_);
    // A large growth's list would otherwise keep its room through the save that follows.
    std::vector<CellRef>().swap(items_);
    trusted_ = true;
    DropIndex();
}

}  // namespace tarnwick
