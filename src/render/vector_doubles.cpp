#include "render/vector_doubles.h"

namespace tarnwick {

using namespace vector_detail;

namespace {

bool Before(Point a, Point b) {
    return a.x != b.x ? a.x < b.x : a.y < b.y;
}

// A wall's key: its first end and the offset to the other; false for walls too long for the
// offset.
bool WallKey(Point a, Point b, uint64_t& first, uint32_t& offset) {
    const bool forward = Before(a, b) || a == b;
    const Point lo = forward ? a : b, hi = forward ? b : a;
    // b - a in 16 bits each (lo before hi: dx is never negative); longer walls, a few inches
    // at the least, are not looked up and may be written twice.
    const int64_t dx = int64_t{hi.x} - lo.x, dy = int64_t{hi.y} - lo.y;
    first = Pack(lo);
    offset = static_cast<uint32_t>(dx) << 16 | static_cast<uint16_t>(static_cast<int16_t>(dy));
    return dx <= UINT16_MAX && dy >= INT16_MIN && dy <= INT16_MAX;
}

}  // namespace

void VectorDC::Doubles::Walls(std::span<const Point> points, bool closed,
                              std::vector<uint32_t>& words) {
    const size_t n = points.size();
    const size_t walls = n <= 2 ? 1 : closed ? n : n - 1;
    words.resize(walls);
    uint32_t* word = words.data();
    for (size_t i = 0; i < walls; ++i) {
        const Point a = points[i], b = points[i + 1 >= n ? 0 : i + 1];
        uint64_t first;
        uint32_t offset;
        if (!WallKey(a, b, first, offset)) {
            word[i] = kLong;
            continue;
        }
        const uint32_t seen = seen_.FindOrPut(first, offset, serial_ & ~kDouble);
        word[i] = seen != RecentTable::kNone ? seen | kDouble : serial_++ & ~kDouble;
    }
}

}  // namespace tarnwick
