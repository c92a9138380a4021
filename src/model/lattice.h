// CellLattice: one rectangular array of same-shaped cells.
//
// Cells are kept flat, row by row: cell (c, r) is element r * columns + c. The shape
// and link tables are static style data the lattice points at but does not own.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "model/maze_cell.h"
#include "model/style_tables.h"

namespace tarnwick {

class Archive;

// The cells of a lattice: an array whose size is set when it is made. It is made zeroed from
// storage the system hands over zeroed, so a large lattice of plain cells costs no pass of
// writes before its growth (64 MB at 16 M cells); arrays of several MB ask for 2 MB pages
// before their cells are first written. Throws std::bad_alloc when there is no room.
class CellArray {
  public:
    CellArray() = default;
    explicit CellArray(size_t count, MazeCell fill = {});
    CellArray(const CellArray& other);
    CellArray& operator=(const CellArray& other);
    CellArray(CellArray&& other) noexcept { swap(other); }
    CellArray& operator=(CellArray&& other) noexcept {
        CellArray(std::move(other)).swap(*this);
        return *this;
    }
    ~CellArray() { std::free(data_); }

    void swap(CellArray& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    MazeCell* data() { return data_; }
    const MazeCell* data() const { return data_; }
    MazeCell& operator[](size_t i) { return data_[i]; }
    const MazeCell& operator[](size_t i) const { return data_[i]; }
    MazeCell* begin() { return data_; }
    MazeCell* end() { return data_ + size_; }
    const MazeCell* begin() const { return data_; }
    const MazeCell* end() const { return data_ + size_; }

  private:
    MazeCell* data_ = nullptr;
    size_t size_ = 0;
};

class CellLattice {
  public:
    // sideCount is counted from the shape: the index of the first record after
    // record 0 that returns to record 0's point.
    explicit CellLattice(std::span<const ShapeVertex> shape);

    CellLattice(const CellLattice&) = delete;
    CellLattice& operator=(const CellLattice&) = delete;

    // Same counts: nothing changes. Otherwise a fresh array of cells with passage word 0
    // and state defaultState (less the frontier bit). Negative counts are taken as 0. False, and the lattice as it
    // was, when the array would be larger than kMaxCells.
    bool Resize(int columns, int rows);

    bool InBounds(int column, int row) const {
        return column >= 0 && row >= 0 && column < columns && row < rows;
    }
    // The caller makes sure of InBounds first.
    MazeCell& CellAt(int column, int row) {
        return cells[static_cast<size_t>(row) * columns + column];
    }
    const MazeCell& CellAt(int column, int row) const {
        return cells[static_cast<size_t>(row) * columns + column];
    }

    void SetShapeKind(ShapeKind kind) { shapeKind = static_cast<int32_t>(kind); }
    bool IsRing() const { return shapeKind == static_cast<int32_t>(ShapeKind::Ring); }

    struct Vertex {
        int32_t x;
        int32_t y;
        double bearing;
    };
    // origin + (trunc(stepX * x[v]), trunc(stepY * y[v])); v may be sideCount (closing record).
    Vertex VertexAt(int v, int stepX, int stepY, int originX, int originY) const {
        const Offset d = VertexOffset(v, stepX, stepY);
        return {Place(originX, d.x), Place(originY, d.y), shape[v].bearing};
    }
    // The part of VertexAt that is the same for every cell of the lattice, so that a walk over
    // many cells takes it once per vertex: (trunc(stepX * x[v]), trunc(stepY * y[v])).
    struct Offset {
        double x;
        double y;
    };
    Offset VertexOffset(int v, int stepX, int stepY) const {
        return {std::trunc(stepX * shape[v].x), std::trunc(stepY * shape[v].y)};
    }
    // origin + offset, an offset of VertexOffset, held within 32 bits: absurd pages and steps
    // must not overflow.
    static int32_t Place(int32_t origin, double offset) {
        const double sum = static_cast<double>(origin) + offset;
        return static_cast<int32_t>(std::clamp(sum, double(INT32_MIN), double(INT32_MAX)));
    }

    // The lattice record of a .qlt file; version is 1.0 when writing.
    void Serialize(Archive& ar, double version);

    static constexpr int64_t kMaxCells = int64_t{1} << 27;

    int32_t ringCells = 15;
    double innerRadiusFraction = 0.05;
    std::string label;
    std::span<const ShapeVertex> shape;
    int32_t defaultState = 0;
    int32_t columns = 0;
    int32_t rows = 0;
    int32_t shapeKind = 0;
    int32_t sideCount = 0;
    const LinkTable* links = nullptr;
    CellArray cells;
};

// The document's hold on one lattice: an owning pointer that passes its holder's constness on,
// so that a const document's lattices and cells are const too.
class LatticeSlot {
  public:
    LatticeSlot() = default;
    LatticeSlot(std::nullptr_t) {}
    LatticeSlot(std::unique_ptr<CellLattice> p) : p_(std::move(p)) {}

    CellLattice* get() { return p_.get(); }
    const CellLattice* get() const { return p_.get(); }
    CellLattice* operator->() { return p_.get(); }
    const CellLattice* operator->() const { return p_.get(); }
    CellLattice& operator*() { return *p_; }
    const CellLattice& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() { p_.reset(); }
    friend bool operator==(const LatticeSlot& a, std::nullptr_t) { return a.p_ == nullptr; }

  private:
    std::unique_ptr<CellLattice> p_;
};

}  // namespace tarnwick
