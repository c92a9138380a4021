/*
 * Records what a change does to a document and puts it back or forward again. Record clones the
 * lattices, runs the change and compares: lattices of the same shape are kept as the exclusive-or
 * of their old and new cell words, others are kept whole. Put serves both directions from that one
 * store, since flipping the same bits or swapping the same lattices twice returns to the start.
 * Undo and Redo must therefore alternate, each on the document as the other left it. Settings,
 * fields and the frontier are held as full copies from before and after.
 */
#include "edit/document_delta.h"

#include <bit>

namespace tarnwick {
namespace {

// A cell's two words as one: the state word low, the passage word high.
uint32_t Word(const MazeCell& cell) {
    // State 5 with passages 3 gives 0x00030005. The cast to uint16_t matters for a negative state:
    // -1 must become 0xFFFF, or its sign bits would fill the passage half.
    return uint32_t{static_cast<uint16_t>(cell.state)} | uint32_t{cell.passages} << 16;
}

// Its own inverse: a state going from 5 to 7 is stored as bits 2, and 5 ^ 2 = 7 while 7 ^ 2 = 5.
void Flip(MazeCell& cell, uint32_t bits) {
    cell.state = static_cast<int16_t>(static_cast<uint16_t>(cell.state) ^ (bits & 0xFFFFu));
    cell.passages = static_cast<uint16_t>(cell.passages ^ (bits >> 16));
}

// The shape is compared by the address of its data, so equal contents elsewhere count as
// different. That costs only memory, as the old lattices are then kept whole.
bool SameShape(const CellLattice* a, const CellLattice* b) {
    return a && b && a->columns == b->columns && a->rows == b->rows &&
           a->cells.size() == b->cells.size() && a->shape.data() == b->shape.data() &&
           a->links == b->links;
}

template <class T>
size_t VectorBytes(const std::vector<T>& v) {
    return v.capacity() * sizeof(T);
}

size_t FieldBytes(const MazeFields& f) {
    return (f.ringTable ? VectorBytes(*f.ringTable) : 0) + f.note.capacity();
}

std::vector<CellRef> FrontierOf(const MazeDocument& doc) { return doc.frontier.Items(); }

// Asks doc.InUse() of the document as it stands, so Put calls this after the lattices, settings
// and fields are back. Items are added in their stored order.
void PutFrontier(MazeDocument& doc, const std::vector<CellRef>& items) {
    doc.frontier.Clear();
    for (const CellRef& r : items) doc.frontier.Add(r, doc.InUse());
}

bool MarksDiffer(const MazeFields& a, const MazeFields& b) {
    return a.markFlags != b.markFlags || a.growColumn != b.growColumn || a.growRow != b.growRow ||
           a.currentLattice != b.currentLattice;
}

}  // namespace

// An undo may swap this copy in as the document's own lattice, so a member left out here would be
// lost by that undo.
std::unique_ptr<CellLattice> CloneLattice(const CellLattice& l) {
    auto c = std::make_unique<CellLattice>(l.shape);
    c->ringCells = l.ringCells;
    c->innerRadiusFraction = l.innerRadiusFraction;
    c->label = l.label;
    c->defaultState = l.defaultState;
    c->columns = l.columns;
    c->rows = l.rows;
    c->shapeKind = l.shapeKind;
    c->sideCount = l.sideCount;
    c->links = l.links;
    c->cells = l.cells;
    return c;
}

DocumentDelta DocumentDelta::Record(MazeDocument& doc, const std::function<void()>& change) {
    DocumentDelta d;
    // Assigning the document to a base-class member keeps only that part of it; the cells are
    // cloned separately below.
    d.settingsBefore_ = doc;
    d.fieldsBefore_ = doc;
    d.frontierBefore_ = FrontierOf(doc);
    std::array<LatticeSlot, kMaxLattices> before;
    const int32_t beforeCount = doc.latticeCount;
    for (int k = 0; k < beforeCount; ++k) before[k] = CloneLattice(*doc.lattices[k]);

    change();

    d.settingsAfter_ = doc;
    d.fieldsAfter_ = doc;
    d.frontierAfter_ = FrontierOf(doc);
    bool same = beforeCount == doc.latticeCount;
    for (int k = 0; same && k < beforeCount; ++k)
        same = SameShape(before[k].get(), doc.lattices[k].get());

    DocumentChange& ch = d.change_;
    if (!same) {
        d.swapped_ = true;
        // Only the old lattices are held. The new ones live in the document until an undo swaps
        // the two sets.
        d.held_ = std::move(before);
        d.heldCount_ = beforeCount;
        ch.layout = true;
    } else {
        d.lattices_.resize(static_cast<size_t>(beforeCount));
        size_t changedCells = 0;
        for (int k = 0; k < beforeCount; ++k) {
            const CellLattice& was = *before[k];
            const CellLattice& now = *doc.lattices[k];
            LatticeDelta& ld = d.lattices_[k];
            ld.before = {was.ringCells, was.innerRadiusFraction, was.defaultState,
                         was.sideCount, was.shapeKind,          was.label};
            ld.after = {now.ringCells, now.innerRadiusFraction, now.defaultState,
                        now.sideCount, now.shapeKind,          now.label};
            // A change of defaultState or label is stored too but does not by itself count as a
            // new layout.
            if (ld.before.ringCells != ld.after.ringCells ||
                ld.before.innerRadiusFraction != ld.after.innerRadiusFraction ||
                ld.before.sideCount != ld.after.sideCount ||
                ld.before.shapeKind != ld.after.shapeKind)
                ch.layout = true;
            const size_t n = now.cells.size();
            size_t changed = 0;
            for (size_t i = 0; i < n; ++i) changed += Word(was.cells[i]) != Word(now.cells[i]);
            changedCells += changed;
            // Bytes of each form: pairs of words, a bit per cell and a word per changed cell,
            // a word per cell.
            const size_t pairs = changed * sizeof(CellDifference);
            // With 6400 cells the bits take 800 bytes. Up to 200 changed cells the pairs are no
            // larger (200 * 8 = 800 + 200 * 4), from 201 the bitmap wins, and from 6200 the whole
            // array of 25600 bytes does.
            const size_t bitmap = (n + 63) / 64 * sizeof(uint64_t) + changed * sizeof(uint32_t);
            const size_t whole = n * sizeof(uint32_t);
            if (changed > 0 && whole <= bitmap && whole <= pairs) {
                ld.dense.resize(n);
                for (size_t i = 0; i < n; ++i)
                    ld.dense[i] = Word(was.cells[i]) ^ Word(now.cells[i]);
                ch.allCells = true;
            } else if (changed > 0 && bitmap < pairs) {
                ld.changed.assign((n + 63) / 64, 0);
                ld.dense.reserve(changed);
                for (size_t i = 0; i < n; ++i) {
                    const uint32_t bits = Word(was.cells[i]) ^ Word(now.cells[i]);
                    if (bits == 0) continue;
                    // Cell 130 sets bit 2 of word 2. dense receives one entry per set bit in
                    // rising cell order, which Put relies on.
                    ld.changed[i / 64] |= uint64_t{1} << (i % 64);
                    ld.dense.push_back(bits);
                }
                ch.allCells = true;
            } else if (changed > 0) {
                ld.sparse.reserve(changed);
                for (size_t i = 0; i < n; ++i) {
                    const uint32_t bits = Word(was.cells[i]) ^ Word(now.cells[i]);
                    if (bits == 0) continue;
                    ld.sparse.push_back({static_cast<uint32_t>(i), bits});
                }
            }
            // Each clone is freed once compared, so clones and differences do not all pile up in
            // memory.
            before[k].reset();
        }
        // A few cells are named; many are repainted as a whole.
        constexpr size_t kNamedCells = 4096;
        // The count runs over all lattices together, so several short lists can pass the limit.
        // The differences stay sparse; only the report to the views changes.
        if (!ch.allCells && changedCells > kNamedCells) ch.allCells = true;
    }
    // These two count for all cells even when no cell word differs.
    if (d.fieldsBefore_.templateMode != d.fieldsAfter_.templateMode ||
        d.fieldsBefore_.mazeMade != d.fieldsAfter_.mazeMade)
        ch.allCells = true;
    if (d.fieldsBefore_.ringTable != d.fieldsAfter_.ringTable) ch.layout = true;
    ch.marks = MarksDiffer(d.fieldsBefore_, d.fieldsAfter_);
    ch.settings = !(d.settingsBefore_ == d.settingsAfter_);
    // Comes last because it names cells only when neither layout nor allCells has been set.
    d.NameCells(doc);
    return d;
}

// The list is built anew from the sparse differences on each Put, so it may be dropped in between.
// Index 23 in a lattice of 10 columns is column 3, row 2. The bitmap and whole forms need no
// names, as they set allCells.
void DocumentDelta::NameCells(const MazeDocument& doc) {
    DocumentChange& ch = change_;
    ch.cells.clear();
    if (ch.layout || ch.allCells) return;
    for (size_t k = 0; k < lattices_.size() && k < size_t(doc.latticeCount); ++k) {
        const int columns = doc.lattices[k]->columns;
        if (columns <= 0) continue;
        for (const CellDifference& c : lattices_[k].sparse)
            ch.cells.push_back({static_cast<int32_t>(c.index % columns),
                                static_cast<int32_t>(c.index / columns), static_cast<int32_t>(k)});
    }
}

void DocumentDelta::Put(MazeDocument& doc, bool forward) {
    if (swapped_) {
        // Swaps every slot, the empty ones too, so lattices beyond the smaller count move along.
        // held_ then has the other version, which is why forward plays no part here.
        for (int k = 0; k < kMaxLattices; ++k) std::swap(doc.lattices[k], held_[k]);
        std::swap(doc.latticeCount, heldCount_);
    } else {
        for (size_t k = 0; k < lattices_.size() && k < size_t(doc.latticeCount); ++k) {
            CellLattice& l = *doc.lattices[k];
            const LatticeDelta& ld = lattices_[k];
            const LatticeValues& v = forward ? ld.after : ld.before;
            l.ringCells = v.ringCells;
            l.innerRadiusFraction = v.innerRadiusFraction;
            l.defaultState = v.defaultState;
            l.sideCount = v.sideCount;
            l.shapeKind = v.shapeKind;
            l.label = v.label;
            // The bitmap form fills both changed and dense, so it must be tested first; taken as
            // the whole form, its words would be flipped into the first cells of the lattice.
            if (!ld.changed.empty()) {
                // bits &= bits - 1 clears the lowest set bit: binary 1100 gives bit 2, then 1000
                // gives bit 3. next steps through dense in the order Record filled it.
                size_t next = 0;
                for (size_t w = 0; w < ld.changed.size(); ++w)
                    for (uint64_t bits = ld.changed[w]; bits != 0; bits &= bits - 1)
                        Flip(l.cells[w * 64 + std::countr_zero(bits)], ld.dense[next++]);
            } else if (!ld.dense.empty()) {
                for (size_t i = 0; i < ld.dense.size(); ++i) Flip(l.cells[i], ld.dense[i]);
            } else {
                for (const CellDifference& c : ld.sparse) Flip(l.cells[c.index], c.bits);
            }
        }
    }
    static_cast<MazeSettings&>(doc) = forward ? settingsAfter_ : settingsBefore_;
    // The panel's visibility is the user's preference, not the document's.
    const int32_t panelVisible = doc.panelVisible;
    // Replaces all the fields at once, which is why panelVisible is saved before and written back
    // after.
    static_cast<MazeFields&>(doc) = forward ? fieldsAfter_ : fieldsBefore_;
    doc.panelVisible = panelVisible;
    doc.RequestRedraw();
    PutFrontier(doc, forward ? frontierAfter_ : frontierBefore_);
    NameCells(doc);
}

void DocumentDelta::Undo(MazeDocument& doc) { Put(doc, false); }

void DocumentDelta::Redo(MazeDocument& doc) { Put(doc, true); }

size_t DocumentDelta::BytesHeld() const {
    size_t bytes = sizeof(*this) + settingsBefore_.installPath.capacity() +
                   settingsAfter_.installPath.capacity() + FieldBytes(fieldsBefore_) +
                   FieldBytes(fieldsAfter_) + VectorBytes(frontierBefore_) +
                   VectorBytes(frontierAfter_) + VectorBytes(lattices_) +
                   change_.cells.capacity() * sizeof(CellRef);
    for (const LatticeDelta& ld : lattices_)
        bytes += VectorBytes(ld.sparse) + VectorBytes(ld.dense) + VectorBytes(ld.changed);
    // For swapped lattices the figure can change with an undo or redo, because held_ then holds
    // the other set.
    for (int k = 0; k < heldCount_ && k < kMaxLattices; ++k)
        if (held_[k]) bytes += sizeof(CellLattice) + held_[k]->cells.size() * sizeof(MazeCell);
    return bytes;
}

}  // namespace tarnwick
