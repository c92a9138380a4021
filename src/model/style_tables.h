// The seven cell styles as data: shape tables per lattice, one link table per style,
// and the numbers the layout needs. Nothing here is code per style.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "model/maze_cell.h"

namespace tarnwick {

constexpr int kMaxLattices = 9;        // size of the document's lattice array
constexpr int kMaxStyleLattices = 5;   // the most lattices any style uses
constexpr int kMaxSides = 16;          // passage word width

enum class FitFormula { None, F1, F2, F3 };

// A style's link table together with an index from (lattice, side, parity) to the
// first matching record, so a lookup costs O(1) and returns what a scan would.
class LinkTable {
public:
    constexpr LinkTable(std::span<const SideLink> records) : records_(records), index_{} {
        for (auto& byLattice : index_)
            for (auto& bySide : byLattice) bySide = {-1, -1};
        for (size_t i = 0; i < records.size(); ++i) {
            const SideLink& r = records[i];
            if (r.fromLattice < 0) break;
            if (r.fromLattice >= kMaxStyleLattices || r.fromSide < 0 || r.fromSide > kMaxSides ||
                r.parity < 0 || r.parity > 1)
                continue;
            int16_t& slot = index_[r.fromLattice][r.fromSide][r.parity];
            if (slot < 0) slot = static_cast<int16_t>(i);
        }
    }

    // The first record for (lattice, side, parity), or nullptr.
    constexpr const SideLink* Find(int lattice, int side, int parity) const {
        if (lattice < 0 || lattice >= kMaxStyleLattices || side < 0 || side > kMaxSides ||
            parity < 0 || parity > 1)
            return nullptr;
        int16_t i = index_[lattice][side][parity];
        return i < 0 ? nullptr : &records_[i];
    }

    // The records up to (not including) the -1 terminator.
    constexpr std::span<const SideLink> Records() const {
        size_t n = 0;
        while (n < records_.size() && records_[n].fromLattice >= 0) ++n;
        return records_.first(n);
    }

private:
    std::span<const SideLink> records_;
    std::array<std::array<std::array<int16_t, 2>, kMaxSides + 1>, kMaxStyleLattices> index_;
};

struct StyleInfo {
    int style;
    const char* name;  // label on the Style page
    int latticeCount;
    int extraColumns;  // hundredths of a cell
    int extraRows;
    ShapeKind kind;
    FitFormula formula;
    std::array<std::span<const ShapeVertex>, kMaxStyleLattices> shapes;
    const LinkTable* links;
};

// The style's data, or nullptr for a value outside the table.
const StyleInfo* FindStyle(int style);

// Every style, in the order of the Style page.
std::span<const StyleInfo> AllStyles();

// The page-fit rule with Fit To Page off: how many columns and rows of cells with steps
// stepX > 0 and stepY < 0 fit a page of pageWidth by pageHeight above the caption reserve, by
// the style's formula. The layout and the Maze Setup sheet both count with it. In 64 bits, so
// absurd pages cannot overflow; a page too small gives 0.
struct CellsOnPage {
    int64_t columns = 0;
    int64_t rows = 0;
};
CellsOnPage FitCellsOnPage(FitFormula formula, int64_t stepX, int64_t stepY, int64_t pageWidth,
                           int64_t pageHeight, int64_t captionReserve);

// The page-fit rule with Fit To Page on: the length of a cell when count cells and the style's
// extraHundredths of a cell share length, trunc(length / (count + extra / 100)). 0 when the
// division gives no length that fits 32 bits (count and extras together not above 0). The
// document's cell steps and the Maze Setup check both use it.
int32_t FitCellLength(double length, int64_t count, int32_t extraHundredths);

}  // namespace tarnwick
