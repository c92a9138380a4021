// The four-byte maze cell and the small records shared by the whole model.
//
// Each cell is two 16-bit words: a state word of CellState bits and a passage word
// whose bit s - 1 is set when side s (sides count from 1) is open. The same four
// bytes are the cell's form in .qlt files, so the layout must never change.
#pragma once

#include <cstdint>

namespace tarnwick {

namespace CellState {
constexpr int16_t Frontier = 0x01;   // claimed by the growth, not yet joined
constexpr int16_t Blackened = 0x02;  // never part of a maze
constexpr int16_t Erased = 0x04;     // never part of a maze; also ring cells past a ring's count
constexpr int16_t Start = 0x10;
constexpr int16_t Stop = 0x20;
constexpr int16_t Hidden = 0x40;  // mark placed with the right button; not printed
// Any of these bits keeps the growth from claiming a cell.
constexpr int16_t Untouchable = 0x0F;
constexpr int16_t Marks = Start | Stop;
}  // namespace CellState

struct MazeCell {
    int16_t state = 0;
    uint16_t passages = 0;

    bool IsOpen(int side) const { return (passages >> (side - 1)) & 1u; }

    // Frontier claim: succeeds only on an untouched cell (no passage, none of 0x0F).
    bool Claim() {
        if (passages != 0 || (state & CellState::Untouchable) != 0) return false;
        state |= CellState::Frontier;
        return true;
    }

    // Opens side s; returns true when this took the cell off the frontier.
    bool OpenSide(int side) {
        passages |= static_cast<uint16_t>(1u << (side - 1));
        if (state & CellState::Frontier) {
            state &= ~CellState::Frontier;
            return true;
        }
        return false;
    }

    bool CloseSide(int side) {
        passages &= static_cast<uint16_t>(~(1u << (side - 1)));
        return false;
    }

    // Open sides, plus one when the cell has an open side and carries START or STOP.
    // lastSide follows the scan while the running count is 1, so when the plain
    // count ends at 1 it names the one open side.
    int CountOpenSides(int& lastSide) const {
        int count = 0;
        unsigned bits = passages;
        for (int i = 0; i < 16 && bits != 0; ++i, bits >>= 1) {
            if (bits & 1u) ++count;
            if (count == 1) lastSide = i + 1;
        }
        if (count > 0 && (state & CellState::Marks) != 0) ++count;
        return count;
    }
};
static_assert(sizeof(MazeCell) == 4, "a cell is four bytes in memory and in files");

struct CellRef {
    int32_t column = 0;
    int32_t row = 0;
    int32_t lattice = 0;
    friend bool operator==(const CellRef&, const CellRef&) = default;
};

// One vertex of a shape table; the closing record repeats vertex 0 with sideNumber 0.
struct ShapeVertex {
    double x;        // in horizontal cell steps
    double y;        // in vertical cell steps, down the page
    double bearing;  // compass direction the side starting here faces, degrees
    int32_t sideNumber;
};

// One record of a style's link table: which cell lies across a side.
struct SideLink {
    int32_t fromLattice;  // -1 ends the table, and marks "no cell across"
    int32_t fromSide;
    int32_t parity;
    int32_t toLattice;
    int32_t toSide;
    int32_t dColumn;
    int32_t dRow;
};

enum class ShapeKind : int32_t { Polygon = 1, Ring = 2 };

namespace CellStyle {
constexpr int Box = 0;
constexpr int Hex = 1;
constexpr int OctagonBox = 2;
constexpr int Triangular = 3;
constexpr int TrapezoidBox = 4;
constexpr int QuadTriangle = 5;
constexpr int Circular = 40;
}  // namespace CellStyle

}  // namespace tarnwick
