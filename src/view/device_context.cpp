/*
 * Maps points and sizes between logical and device coordinates, and tests pixels against polygon
 * outlines. The map mode and the window and viewport extents set the scale; points also use the
 * origins, sizes do not. Setters that change an extent go through MappingChanged(), which keeps
 * remembered axis results from outliving the mapping they were computed for. Extents must never be
 * 0, because each one is a divisor in one of the two directions.
 */
#include "view/device_context.h"

#include <algorithm>
#include <cstdlib>

namespace tarnwick {

namespace {

using Wide = __int128;  // 32-bit coordinates times 32-bit extents never overflow it

// Rounds to nearest with halves away from zero: 7 / 2 gives 4 and -7 / 2 gives -4. The denominator
// must not be 0.
Wide RoundedDivideWide(Wide numerator, Wide denominator) {
    const bool negative = (numerator < 0) != (denominator < 0);
    const Wide n = numerator < 0 ? -numerator : numerator;
    const Wide d = denominator < 0 ? -denominator : denominator;
    Wide q = n / d;
    // For 7 / 2 the remainder 1 is compared with 2 - 1, so q goes from 3 to 4; for 4 / 3 it is 1
    // against 2 and q stays 1.
    if (n % d >= d - n % d) ++q;  // remainder at least half of d
    return negative ? -q : q;
}

int32_t ScaleAxis(int32_t value, int32_t fromExt, int32_t toExt) {
    // Extents count by magnitude, so a size keeps its sign on a flipped axis: at 96 ppi in
    // HiEnglish a height of 1000 gives 96, not -96. Widening before the negation keeps the
    // smallest 32-bit value from overflowing.
    const int64_t to = toExt < 0 ? -int64_t{toExt} : int64_t{toExt};
    const int64_t from = fromExt < 0 ? -int64_t{fromExt} : int64_t{fromExt};
    return Clamp32(RoundedDivide64(int64_t{value} * to, from));
}

// Edge-crossing test of one outline edge against a horizontal ray to the right of (px, py),
// all in doubled coordinates so the sample (a pixel centre) never lies on a vertex row.
bool CrossesRight(int64_t px, int64_t py, int64_t ax, int64_t ay, int64_t bx, int64_t by) {
    // Both ends on one side means no crossing. This also drops horizontal edges, so dy below is
    // never 0.
    if ((ay > py) == (by > py)) return false;
    // Intersection x = ax + (py - ay) * (bx - ax) / (by - ay); compare px < x without dividing.
    const Wide dy = by - ay;
    const Wide lhs = (px - ax) * dy;
    const Wide rhs = Wide{py - ay} * (bx - ax);
    // Multiplying by a negative dy turns the inequality round.
    return dy > 0 ? lhs < rhs : lhs > rhs;
}

}  // namespace

int64_t RoundedDivide(int64_t numerator, int64_t denominator) {
    return static_cast<int64_t>(RoundedDivideWide(numerator, denominator));
}

bool PolygonRegion::Contains(Point p) const {
    if (Empty()) return false;
    const int64_t px = 2 * static_cast<int64_t>(p.x) + 1;
    const int64_t py = 2 * static_cast<int64_t>(p.y) + 1;
    // Even-odd rule: each edge crossed to the right flips the answer, so an area the outline
    // covers twice is outside. For the square (0, 0) to (4, 4), pixel (1, 1) is sampled at 3 and
    // crosses only the edge at 8, so it is inside; pixel (4, 1) is sampled at 9, crosses none and
    // is outside.
    bool inside = false;
    const size_t n = points_.size();
    // j trails i and starts at the last point, which closes the outline.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        if (CrossesRight(px, py, 2 * int64_t{points_[j].x}, 2 * int64_t{points_[j].y},
                         2 * int64_t{points_[i].x}, 2 * int64_t{points_[i].y})) {
            inside = !inside;
        }
    }
    return inside;
}

Rect PolygonRegion::Bounds() const {
    return BoundsOf(points_);
}

Rect BoundsOf(std::span<const Point> points) {
    if (points.empty()) return {};
    // Starts from the first point, not from zeros, which would stretch the bounds to the origin. A
    // single point gives left equal to right.
    Rect r{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const Point& p : points) {
        r.left = std::min(r.left, p.x);
        r.right = std::max(r.right, p.x);
        r.top = std::min(r.top, p.y);
        r.bottom = std::max(r.bottom, p.y);
    }
    return r;
}

DeviceContext::DeviceContext(int32_t ppiX, int32_t ppiY, bool printing)
    : ppiX_(std::max(ppiX, 1)), ppiY_(std::max(ppiY, 1)), printing_(printing) {}

void DeviceContext::MappingChanged() {
    // Once in 2^32 changes the keys would repeat: start the memo again.
    if (++version_ == uint64_t{1} << 32) {
        x_ = AxisMemo();
        y_ = AxisMemo();
        version_ = 1;
    }
}

void DeviceContext::SetMapMode(MapMode mode) {
    // The old extents are kept for the comparison at the end, so choosing a mode that leaves them
    // as they are does not invalidate the memo.
    const Size window = windowExt_, viewport = viewportExt_;
    mapMode_ = mode;
    switch (mode) {
        case MapMode::Text:
            windowExt_ = {1, 1};
            viewportExt_ = {1, 1};
            break;
        case MapMode::HiEnglish:
            windowExt_ = {1000, 1000};
            // 1000 logical units make an inch, and the negative height lets logical y grow
            // upwards.
            viewportExt_ = {ppiX_, -ppiY_};
            break;
        case MapMode::Anisotropic:
            break;
    }
    if (!(window == windowExt_) || !(viewport == viewportExt_)) MappingChanged();
}

bool DeviceContext::SetWindowExt(Size ext) {
    // Extents can be set only after SetMapMode(Anisotropic), which itself keeps those of the
    // previous mode.
    if (mapMode_ != MapMode::Anisotropic || ext.cx == 0 || ext.cy == 0) return false;
    if (!(ext == windowExt_)) MappingChanged();
    windowExt_ = ext;
    return true;
}

bool DeviceContext::SetViewportExt(Size ext) {
    if (mapMode_ != MapMode::Anisotropic || ext.cx == 0 || ext.cy == 0) return false;
    if (!(ext == viewportExt_)) MappingChanged();
    viewportExt_ = ext;
    return true;
}

int32_t DeviceContext::MapFresh(int32_t value, bool x) const {
    return x ? MapAxis(value, windowOrg_.x, windowExt_.cx, viewportExt_.cx, viewportOrg_.x)
             : MapAxis(value, windowOrg_.y, windowExt_.cy, viewportExt_.cy, viewportOrg_.y);
}

Point DeviceContext::DeviceToLogical(Point p) const {
    // The same mapping with window and viewport exchanged. At 96 ppi in HiEnglish about ten
    // logical values share a pixel, so a trip to the device and back need not return the starting
    // value.
    return {MapAxis(p.x, viewportOrg_.x, viewportExt_.cx, windowExt_.cx, windowOrg_.x),
            MapAxis(p.y, viewportOrg_.y, viewportExt_.cy, windowExt_.cy, windowOrg_.y)};
}

Size DeviceContext::LogicalToDevice(Size s) const {
    return {ScaleAxis(s.cx, windowExt_.cx, viewportExt_.cx),
            ScaleAxis(s.cy, windowExt_.cy, viewportExt_.cy)};
}

Size DeviceContext::DeviceToLogical(Size s) const {
    return {ScaleAxis(s.cx, viewportExt_.cx, windowExt_.cx),
            ScaleAxis(s.cy, viewportExt_.cy, windowExt_.cy)};
}

// Returns the font that was selected before, so the caller can select it again when done.
Font DeviceContext::SelectFont(const Font& font) {
    Font previous = font_;
    font_ = font;
    return previous;
}

}  // namespace tarnwick
