// The look-up of doubles: each wall the view draws gets a word saying whether it was drawn
// before. Rules:
// - a wall is the side between two points in turn (a polygon's closing side too, a lone
//   point a dot); a double is the same two ends, in either order;
// - a new wall gets the next serial, a double the serial of its first drawing with kDouble
//   set; walls too long to key (kLong) count as new every time;
// - doubles are found for one to two windows of new walls, which must cover a row of cells.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "render/recent_table.h"
#include "render/vector_dc.h"

namespace tarnwick {

namespace vector_detail {

constexpr uint64_t kMinWindow = 4096, kMaxWindow = uint64_t{1} << 20;
// What the look-up of doubles says of each wall: kLong (not looked up: drawn as new), or the
// wall's serial, with kDouble set when it was drawn before under that serial.
constexpr uint32_t kLong = UINT32_MAX, kDouble = uint32_t{1} << 31;

}  // namespace vector_detail

// The look-up of walls drawn before: a serial for each new wall, that of its first drawing
// for a double. Polygon and polyline walls are the sides between their points in turn (a
// polygon's closing side too, a lone point a dot).
class VectorDC::Doubles {
  public:
    Doubles() { SetWindow(vector_detail::kMinWindow); }
    void SetWindow(uint64_t window) { seen_.Reset(window); }
    void Walls(std::span<const Point> points, bool closed, std::vector<uint32_t>& words);

  private:
    vector_detail::RecentTable
        seen_;  // (wall's first end, offset to its second) to the wall's serial
    uint32_t serial_ = 0;
};

}  // namespace tarnwick
