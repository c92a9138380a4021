// CellGrid: the document's lattices and link table resolved once for a long run of
// neighbour lookups (a growth, a solve). Polygon lattices become plain arrays of
// cells and per-side offsets; ring lattices keep the document's own lookup. A grid
// answers exactly what MazeDocument::CellAcross answers, and is valid only while the
// document's layout stays as it was when the grid was made.
#pragma once

#include <array>
#include <cstddef>

#include "model/maze_document.h"

namespace tarnwick {

class CellGrid {
  public:
    explicit CellGrid(MazeDocument& doc) : doc_(doc) {
        ring_ = doc.IsCircular();
        for (int k = 0; k < doc.latticeCount && k < kMaxLattices; ++k) {
            CellLattice* l = doc.lattices[k].get();
            if (!l) continue;
            lattices_[k] = {l->cells.data(), l->columns, l->rows,
                            std::min(l->sideCount, kMaxSides)};
            if (l->IsRing() || !l->links) ring_ = true;
        }
        if (ring_) return;
        for (int k = 0; k < doc.latticeCount && k < kMaxStyleLattices; ++k) {
            for (int s = 0; s <= kMaxSides; ++s) {
                const SideLink* link = doc.lattices[k]->links->Find(k, s, 0);
                if (link && doc.Lattice(link->toLattice))
                    hops_[k][s] = {link->toLattice, link->toSide, link->dColumn, link->dRow};
            }
        }
        fourSided_ = doc.latticeCount == 1 && lattices_[0].cells && lattices_[0].sides == 4;
        for (int s = 1; s <= 4 && fourSided_; ++s) {
            fourSided_ = hops_[0][s].toLattice == 0;
            fourOffsets_[s] = static_cast<ptrdiff_t>(hops_[0][s].dRow) * lattices_[0].columns +
                              hops_[0][s].dColumn;
        }
    }

    int Sides(int lattice) const { return lattices_[lattice].sides; }

    MazeCell& Cell(int column, int row, int lattice) const {
        const Lattice& l = lattices_[lattice];
        return l.cells[static_cast<size_t>(row) * l.columns + column];
    }

    // The cell across a side when it lies inside its lattice; its side facing back
    // goes to toSide.
    [[gnu::always_inline]] MazeCell* Across(int column, int row, int lattice, int side, CellRef& to,
                                            int& toSide) const {
        if (fourSided_ && lattice == 0 && side >= 1 && side <= 4) {
            const Hop& h = hops_[0][side];
            const Lattice& l = lattices_[0];
            const int c = column + h.dColumn, r = row + h.dRow;
            if (static_cast<unsigned>(c) >= static_cast<unsigned>(l.columns) ||
                static_cast<unsigned>(r) >= static_cast<unsigned>(l.rows))
                return nullptr;
            to = {c, r, 0};
            toSide = h.toSide;
            return &l.cells[static_cast<size_t>(r) * l.columns + c];
        }
        if (ring_) {
            const MazeDocument::Across a = doc_.CellAcross(column, row, lattice, side);
            if (!a.inside) return nullptr;
            to = a.cell;
            toSide = a.toSide;
            return &Cell(to.column, to.row, to.lattice);
        }
        if (lattice < 0 || lattice >= kMaxStyleLattices || side < 0 || side > kMaxSides)
            return nullptr;
        const Hop& h = hops_[lattice][side];
        if (h.toLattice < 0) return nullptr;
        const int c = column + h.dColumn, r = row + h.dRow;
        const Lattice& l = lattices_[h.toLattice];
        if (static_cast<unsigned>(c) >= static_cast<unsigned>(l.columns) ||
            static_cast<unsigned>(r) >= static_cast<unsigned>(l.rows))
            return nullptr;
        to = {c, r, h.toLattice};
        toSide = h.toSide;
        return &l.cells[static_cast<size_t>(r) * l.columns + c];
    }

    // Calls visit(side, cell, column, row, lattice, toSide) for every side from 1 to the
    // lattice's side count whose cell across lies inside its lattice: Across for all sides.
    template <class Visit>
    [[gnu::always_inline]] void ForEachAcross(int column, int row, int lattice,
                                              Visit&& visit) const {
        if (fourSided_ && lattice == 0) {
            ForEachAcrossFour(column, row, visit);
            return;
        }
        ForEachAcrossAny(column, row, lattice, visit);
    }

    // Asks the cache for the cells a corridor at (column, row) may reach in its next
    // two steps, so their rows arrive while the current step is worked out.
    void PrefetchAround(int column, int row, int lattice) const {
        if (ring_) return;
        const Lattice& l = lattices_[lattice];
        if (static_cast<unsigned>(column) >= static_cast<unsigned>(l.columns)) return;
        for (int r = row - 2; r <= row + 2; ++r)
            if (static_cast<unsigned>(r) < static_cast<unsigned>(l.rows))
                __builtin_prefetch(&l.cells[static_cast<size_t>(r) * l.columns + column], 1);
    }

  private:
    // One lattice of four sides that all lead into it (the Box style), the growth's common
    // case: the four sides unrolled, each cell found at a fixed offset from the cell's own.
    template <class Visit>
    [[gnu::always_inline]] void ForEachAcrossFour(int column, int row, Visit& visit) const {
        const Lattice& l = lattices_[0];
        MazeCell* const at = l.cells + (static_cast<ptrdiff_t>(row) * l.columns + column);
#pragma GCC unroll 4
        for (int s = 1; s <= 4; ++s) {
            const Hop& h = hops_[0][s];
            const int c = column + h.dColumn, r = row + h.dRow;
            if (static_cast<unsigned>(c) >= static_cast<unsigned>(l.columns) ||
                static_cast<unsigned>(r) >= static_cast<unsigned>(l.rows))
                continue;
            visit(s, at[fourOffsets_[s]], c, r, 0, h.toSide);
        }
    }

    template <class Visit>
    void ForEachAcrossAny(int column, int row, int lattice, Visit& visit) const {
        const int n = lattices_[lattice].sides;
        if (ring_ || lattice >= kMaxStyleLattices) {
            for (int s = 1; s <= n; ++s) {
                CellRef to;
                int toSide = 0;
                if (MazeCell* cell = Across(column, row, lattice, s, to, toSide))
                    visit(s, *cell, to.column, to.row, to.lattice, toSide);
            }
            return;
        }
        const auto& hops = hops_[lattice];
        for (int s = 1; s <= n; ++s) {
            const Hop& h = hops[s];
            if (h.toLattice < 0) continue;
            const int c = column + h.dColumn, r = row + h.dRow;
            const Lattice& l = lattices_[h.toLattice];
            if (static_cast<unsigned>(c) >= static_cast<unsigned>(l.columns) ||
                static_cast<unsigned>(r) >= static_cast<unsigned>(l.rows))
                continue;
            visit(s, l.cells[static_cast<size_t>(r) * l.columns + c], c, r, h.toLattice, h.toSide);
        }
    }

    struct Lattice {
        MazeCell* cells = nullptr;
        int columns = 0;
        int rows = 0;
        int sides = 0;
    };
    struct Hop {
        int toLattice = -1;
        int toSide = 0;
        int dColumn = 0;
        int dRow = 0;
    };

    const MazeDocument& doc_;
    bool ring_ = false;
    bool fourSided_ = false;
    std::array<ptrdiff_t, 5> fourOffsets_{};
    std::array<Lattice, kMaxLattices> lattices_{};
    std::array<std::array<Hop, kMaxSides + 1>, kMaxStyleLattices> hops_{};
};

}  // namespace tarnwick
