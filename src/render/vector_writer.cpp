#include "render/vector_writer.h"

#include <algorithm>
#include <bit>

namespace tarnwick {

using namespace vector_detail;

namespace {

constexpr uint32_t kNoChain = UINT32_MAX;
// A seen wall whose stroke is already written (a dot, or a chain too many to name).
constexpr uint32_t kWritten = UINT32_MAX - 1;
// Seen values name a chain by its slot and the low bits of the slot's generation.
constexpr int kSlotBits = 21;
constexpr uint32_t kMaxSlots = (uint32_t{1} << kSlotBits) - 2;
constexpr uint32_t kSlotMask = (uint32_t{1} << kSlotBits) - 1;
// Tiles of the page, in device units, that remember where anything but white was filled.
constexpr int kPaintTileBits = 9;
constexpr int64_t kMaxPaintTiles = 64;
// Points of a joined fill at the most: well within a reader's path, and cheap to splice.
constexpr size_t kMaxJoinedPoints = 4096;

uint8_t KindOf(Point a, Point b) {
    if (a.y == b.y) return 0;
    if (a.x == b.x) return 1;
    return 2;
}

}  // namespace

void VectorDC::Writer::SetWindow(uint64_t pieces) {
    window_ = std::clamp(pieces, kMinWindow, kMaxWindow);
    // Chain ends are put once a chain stops growing, a third as often as walls: half a
    // window of them still reaches back further than a chain is held.
    ends_.Reset(window_ / 2);
    // Doubles keeps a wall for two windows of new walls at the most.
    holder_.assign(std::bit_ceil(2 * window_ + 1), kWritten);
    holderMask_ = static_cast<uint32_t>(holder_.size() - 1);
}

void VectorDC::Writer::SetStyle(const StrokeStyle& style) {
    if (!anyStroke_) {
        strokeStyle_ = style;
        anyStroke_ = true;
    } else if (!(style == strokeStyle_)) {
        mixedStrokes_ = true;
    }
    if (haveStyle_ && style == style_) return;
    Barrier();
    style_ = style;
    haveStyle_ = true;
}

void VectorDC::Writer::FlushRect() {
    FlushPolygon();
    if (!rect_.active) return;
    rect_.active = false;
    const Point outline[4] = {{rect_.left, rect_.top},
                              {rect_.right, rect_.top},
                              {rect_.right, rect_.bottom},
                              {rect_.left, rect_.bottom}};
    sink_.Fill(outline, rect_.color);
}

void VectorDC::Writer::MarkPainted(const Rect& r) {
    if (paintedEverywhere_) return;
    const int64_t left = r.left >> kPaintTileBits, right = r.right >> kPaintTileBits;
    const int64_t top = r.top >> kPaintTileBits, bottom = r.bottom >> kPaintTileBits;
    if ((right - left + 1) * (bottom - top + 1) > kMaxPaintTiles) {
        paintedEverywhere_ = true;
        return;
    }
    for (int64_t x = left; x <= right; ++x) {
        for (int64_t y = top; y <= bottom; ++y) {
            const uint64_t tile = (static_cast<uint64_t>(x) << 32) ^ static_cast<uint32_t>(y);
            if (tile == lastPaintedTile_) continue;
            paintedTiles_.insert(tile);
            lastPaintedTile_ = tile;
            paintedBox_.left = std::min(paintedBox_.left, x);
            paintedBox_.right = std::max(paintedBox_.right, x);
            paintedBox_.top = std::min(paintedBox_.top, y);
            paintedBox_.bottom = std::max(paintedBox_.bottom, y);
        }
    }
}

// A white fill under its own outline shows nothing on a white page when nothing but white was
// filled where it lies, and every stroke so far had this outline's style: what of them
// reaches inside the outline lies within its own stroke, which follows, so the page looks
// the same without the fill. Text counts as paint anywhere.
bool VectorDC::Writer::Hidden(std::span<const Point> points, Color color) const {
    if (!(color == kWhite) || !sink_.WhitePage() || anyText_ || mixedStrokes_ ||
        paintedEverywhere_ || style_.dotted || !(style_ == strokeStyle_))
        return false;
    if (paintedTiles_.empty()) return true;
    const Rect r = BoundsOf(points);
    const int64_t left = r.left >> kPaintTileBits, right = r.right >> kPaintTileBits;
    const int64_t top = r.top >> kPaintTileBits, bottom = r.bottom >> kPaintTileBits;
    if ((right - left + 1) * (bottom - top + 1) > kMaxPaintTiles) return false;
    // Away from every painted tile (the usual case: a few marks, or shading behind the
    // drawing), no tile need be looked up.
    if (right < paintedBox_.left || left > paintedBox_.right || bottom < paintedBox_.top ||
        top > paintedBox_.bottom)
        return true;
    for (int64_t x = left; x <= right; ++x)
        for (int64_t y = top; y <= bottom; ++y)
            if (paintedTiles_.count((static_cast<uint64_t>(x) << 32) ^ static_cast<uint32_t>(y)))
                return false;
    return true;
}

// A fill of points: rectangles of one colour along a row wait to be joined. False when the
// fill is left out (outlined: the polygon's outline follows with the current style).
bool VectorDC::Writer::AddFill(std::span<const Point> points, Color color, bool outlined) {
    if (outlined && Hidden(points, color)) return false;
    if (!(color == kWhite)) {
        MarkPainted(BoundsOf(points));
    }
    const bool rectangle = points.size() == 4 && points[0].y == points[1].y &&
                           points[1].x == points[2].x && points[2].y == points[3].y &&
                           points[3].x == points[0].x;
    if (rectangle) {
        const int32_t left = std::min(points[0].x, points[1].x);
        const int32_t right = std::max(points[0].x, points[1].x);
        const int32_t top = std::min(points[0].y, points[2].y);
        const int32_t bottom = std::max(points[0].y, points[2].y);
        if (rect_.active && rect_.color == color && rect_.top == top && rect_.bottom == bottom &&
            rect_.right == left) {
            rect_.right = right;
            return true;
        }
        FlushRect();
        rect_ = {true, left, top, right, bottom, color};
        return true;
    }
    if (rect_.active) FlushRect();
    if (polygon_.active && polygon_.color == color && JoinPolygon(points)) return true;
    FlushPolygon();
    if (points.size() > kMaxJoinedPoints / 2) {
        sink_.Fill(points, color);
        return true;
    }
    polygon_.active = true;
    polygon_.color = color;
    polygon_.points.assign(points.begin(), points.end());
    polygon_.lastCount = points.size();
    return true;
}

void VectorDC::Writer::FlushPolygon() {
    if (!polygon_.active) return;
    polygon_.active = false;
    polygon_.flat.assign(polygon_.points.begin(), polygon_.points.end());
    sink_.Fill(polygon_.flat, polygon_.color);
}

// Joins q to the waiting outline p when a side of q runs backwards along a side of the
// polygon joined last: p is turned so that side closes it, then q's points from that side
// round to it are added. Back-and-forth steps left where more than one side was shared go.
bool VectorDC::Writer::JoinPolygon(std::span<const Point> q) {
    std::deque<Point>& p = polygon_.points;
    const size_t n = p.size(), m = q.size();
    if (m < 3 || n + m > kMaxJoinedPoints) return false;
    const Rect box = BoundsOf(q);
    const auto inBox = [&](Point a) {
        return a.x >= box.left && a.x <= box.right && a.y >= box.top && a.y <= box.bottom;
    };
    // The sides of the last polygon: from the point before its first to the closing side.
    const size_t first = n - std::min(n, polygon_.lastCount + 1);
    for (size_t k = first; k < n; ++k) {
        const size_t k1 = k + 1 == n ? 0 : k + 1;
        if (!inBox(p[k]) || !inBox(p[k1])) continue;
        for (size_t j = 0; j < m; ++j) {
            if (!(q[j] == p[k1]) || !(q[(j + 1) % m] == p[k])) continue;
            // Turn p so that p[k] is its last point and p[k1] its first.
            for (size_t r = n - 1 - k; r > 0; --r) {
                p.push_front(p.back());
                p.pop_back();
            }
            for (size_t i = 2; i < m; ++i) p.push_back(q[(j + i) % m]);
            // a, b, a at either junction: out and back along a second shared side. The first
            // junction follows the old last point, the second closes the outline.
            for (size_t a = n - 1;
                 p.size() > 3 && a >= 1 && a + 1 < p.size() && p[a - 1] == p[a + 1]; --a) {
                p.erase(p.begin() + static_cast<std::ptrdiff_t>(a),
                        p.begin() + static_cast<std::ptrdiff_t>(a + 2));
            }
            for (bool again = true; again && p.size() > 3;) {
                again = false;
                if (p[p.size() - 2] == p.front()) {
                    p.pop_back();
                    p.pop_back();
                    again = true;
                } else if (p.back() == p[1]) {
                    p.pop_front();
                    p.pop_front();
                    again = true;
                }
            }
            polygon_.lastCount = m - 2;
            return true;
        }
    }
    return false;
}

void VectorDC::Writer::EmitChain(uint32_t index) {
    Chain& c = chains_[index];
    if (!c.alive) return;
    FlushRect();
    if (c.head.empty()) {
        sink_.Stroke(c.points, style_);
    } else {
        emitPoints_.assign(c.head.rbegin(), c.head.rend());
        emitPoints_.insert(emitPoints_.end(), c.points.begin(), c.points.end());
        sink_.Stroke(emitPoints_, style_);
    }
    c.alive = false;
    c.points.clear();
    c.head.clear();
    freeChains_.push_back(index);
    if (last_ == index) last_ = kNoChain;
}

void VectorDC::Writer::Barrier() {
    FlushRect();
    for (size_t i = waitingHead_; i < waiting_.size(); ++i) {
        const QueuedChain q = waiting_[i];
        if (chains_[q.index].alive && chains_[q.index].generation == q.generation)
            EmitChain(q.index);
    }
    waiting_.clear();
    waitingHead_ = 0;
    last_ = kNoChain;
}

// Every quarter window, chains untouched for a window or more are written: every wall is held
// for a window after it came (long enough for the cell beside it in the next row to find it
// held), strokes leave in batches so that the fills between them share few elements, and
// none waits much longer. The queue holds chains in the order they were queued; one still
// growing when it reaches the front goes to the back, so the front is never younger than
// anything behind it.
void VectorDC::Writer::Expire() {
    if (clock_ < nextExpiry_) return;
    nextExpiry_ = clock_ + window_ / 4;
    while (waitingHead_ < waiting_.size()) {
        const QueuedChain q = waiting_[waitingHead_];
        Chain& c = chains_[q.index];
        if (!c.alive || c.generation != q.generation) {
            ++waitingHead_;
            continue;
        }
        if (clock_ - c.queued < window_) break;
        ++waitingHead_;
        if (clock_ - c.touched >= window_) {
            EmitChain(q.index);
        } else {
            c.queued = clock_;
            waiting_.push_back(q);
        }
    }
    if (waitingHead_ >= 4096 && waitingHead_ * 2 >= waiting_.size()) {
        waiting_.erase(waiting_.begin(),
                       waiting_.begin() + static_cast<std::ptrdiff_t>(waitingHead_));
        waitingHead_ = 0;
    }
}

// The chain grown last keeps its ends out of ends_ until another one grows: walls mostly
// continue the one just drawn.
void VectorDC::Writer::Demote() {
    if (last_ == kNoChain) return;
    Chain& c = chains_[last_];
    if (c.alive) {
        if (!c.frontPut) ends_.Put(Pack(c.Front()), c.kind, last_);
        if (!c.backPut) ends_.Put(Pack(c.points.back()), c.kind, last_);
        c.frontPut = c.backPut = true;
    }
    last_ = kNoChain;
}

void VectorDC::Writer::Touch(uint32_t index) {
    chains_[index].touched = ++clock_;
    if (last_ != index) {
        Demote();
        last_ = index;
    }
}

// The point next to the chain's back (or front) end; a chain has two points at least.
Point VectorDC::Writer::NextToEnd(const Chain& c, bool back) {
    if (back) return c.points.size() >= 2 ? c.points[c.points.size() - 2] : c.head.front();
    if (c.head.size() >= 2) return c.head[c.head.size() - 2];
    return c.head.empty() ? c.points[1] : c.points.front();
}

// Extends chain index at its end `at` by the wall of kind to `to`: a straight chain only along
// its line and outward, unless the wall is slanted, which turns the chain into a polyline. A
// polyline going straight on moves its end rather than growing.
bool VectorDC::Writer::Grow(uint32_t index, Point at, Point to, uint8_t kind) {
    Chain& c = chains_[index];
    const bool atBack = c.points.back() == at;
    if (c.kind < 2 && kind == c.kind) {
        // Straight chains keep two points: the far one and the end that moves outward.
        Point& moving = atBack ? c.points.back() : c.points.front();
        const Point& fixed = atBack ? c.points.front() : c.points.back();
        const bool outward = c.kind == 0 ? (to.x - at.x > 0) == (at.x - fixed.x > 0)
                                         : (to.y - at.y > 0) == (at.y - fixed.y > 0);
        if (!outward) return false;
        moving = to;
    } else {
        if (c.kind < 2) {
            c.kind = 2;  // its two points are a polyline already; its ends are put anew
            c.frontPut = c.backPut = false;
        }
        const Point before = NextToEnd(c, atBack);
        Point& end = atBack ? c.points.back() : c.head.empty() ? c.points.front() : c.head.back();
        if (Straight(before, at, to))
            end = to;
        else if (atBack)
            c.points.push_back(to);
        else
            c.head.push_back(to);
    }
    (atBack ? c.backPut : c.frontPut) = false;
    Touch(index);
    return true;
}

// The chain that wall a-b of kind now continues, or kNoChain: the chain grown last if it ends
// at a or b, else one found in ends_ by either end, of the wall's kind first; a straight wall
// goes on to polylines, a slanted one to straight chains as well.
uint32_t VectorDC::Writer::Join(Point a, Point b, uint8_t kind) {
    auto fits = [&](uint32_t index, uint8_t chainKind) {
        const Chain& c = chains_[index];
        return c.alive && c.kind == chainKind;
    };
    auto tryChain = [&](uint32_t index) {
        const Chain& c = chains_[index];
        if (c.points.back() == a || c.Front() == a) {
            if (Grow(index, a, b, kind)) return true;
        }
        return (c.points.back() == b || c.Front() == b) && Grow(index, b, a, kind);
    };
    if (last_ != kNoChain) {
        const Chain& c = chains_[last_];
        if (c.alive && (c.kind == kind || c.kind == 2 || kind == 2) && tryChain(last_))
            return last_;
    }
    static constexpr uint8_t kOrder[3][3] = {{0, 2, 0}, {1, 2, 1}, {2, 0, 1}};
    const int kinds = kind == 2 ? 3 : 2;
    for (int k = 0; k < kinds; ++k) {
        const uint8_t chainKind = kOrder[kind][k];
        for (const Point end : {a, b}) {
            const uint32_t index = ends_.Find(Pack(end), chainKind);
            // The table may name a chain that has moved on or been written: only a live end
            // counts.
            if (index == RecentTable::kNone || index == last_ || !fits(index, chainKind)) continue;
            const Chain& c = chains_[index];
            if (!(c.points.back() == end) && !(c.Front() == end)) continue;
            if (Grow(index, end, end == a ? b : a, kind)) return index;
        }
    }
    return kNoChain;
}

uint32_t VectorDC::Writer::SeenValue(uint32_t index) const {
    if (index >= kMaxSlots) return kWritten;
    return index | (chains_[index].generation << kSlotBits);
}

// Whether the wall seen with this value is still held, to be written after what comes now.
bool VectorDC::Writer::Held(uint32_t seen) const {
    if (seen == kWritten) return false;
    const uint32_t index = seen & kSlotMask;
    return index < chains_.size() && chains_[index].alive &&
           chains_[index].generation << kSlotBits == (seen & ~kSlotMask);
}

void VectorDC::Writer::AddSegment(Point a, Point b, bool covered, uint32_t word) {
    if (word != kLong && (word & kDouble)) {
        // A side of a polygon filled just now is written again if its stroke already left: the
        // fill went over it.
        if (!covered || Held(holder_[word & holderMask_])) return;
    }
    uint32_t* holder = word == kLong ? nullptr : &holder_[word & holderMask_];
    if (a == b) {
        FlushRect();
        const Point dot[1] = {a};
        sink_.Stroke(dot, style_);
        if (holder) *holder = kWritten;
        return;
    }
    const uint8_t kind = KindOf(a, b);
    uint32_t index = Join(a, b, kind);
    if (index == kNoChain) {
        if (!freeChains_.empty()) {
            index = freeChains_.back();
            freeChains_.pop_back();
        } else {
            index = static_cast<uint32_t>(chains_.size());
            chains_.emplace_back();
        }
        Chain& c = chains_[index];
        c.points.assign({a, b});
        c.kind = kind;
        c.alive = true;
        c.frontPut = c.backPut = false;
        ++c.generation;
        Touch(index);
        c.queued = clock_;
        waiting_.push_back({index, c.generation});
    }
    if (holder) *holder = SeenValue(index);
    Expire();
}

void VectorDC::Writer::Polygon(std::span<const Point> points, bool pen, const StrokeStyle& style,
                               bool fill, Color fillColor, std::span<const uint32_t> walls) {
    // A new pen writes what is held first; the fill must not go out before that.
    if (pen) SetStyle(style);
    bool filled = false;
    if (fill && points.size() >= 3) filled = AddFill(points, fillColor, pen);
    if (!pen) return;
    const size_t n = points.size();
    if (n == 1) {
        AddSegment(points[0], points[0], false, walls[0]);
        return;
    }
    const size_t edges = n == 2 ? 1 : n;
    for (size_t i = 0; i < edges; ++i)
        AddSegment(points[i], points[i + 1 == n ? 0 : i + 1], filled, walls[i]);
}

void VectorDC::Writer::Polyline(std::span<const Point> points, const StrokeStyle& style,
                                std::span<const uint32_t> walls) {
    SetStyle(style);
    if (points.size() == 1) {
        AddSegment(points[0], points[0], false, walls[0]);
        return;
    }
    for (size_t i = 0; i + 1 < points.size(); ++i)
        AddSegment(points[i], points[i + 1], false, walls[i]);
}

void VectorDC::Writer::FillRegion(std::span<const Point> points, Color color) {
    if (!(color == kWhite)) MarkPainted(BoundsOf(points));
    // Nothing draws this cell's outline again: strokes before it must lie under it.
    Barrier();
    sink_.Fill(points, color);
}

void VectorDC::Writer::FillWhite(std::span<const Point> outline) {
    Barrier();
    sink_.Fill(outline, kWhite);
}

void VectorDC::Writer::Text(std::string_view utf8, double x, double baseline, int emSize,
                            const std::string& family, int weight, bool italic, Color color) {
    anyText_ = true;
    Barrier();
    sink_.Text(utf8, x, baseline, emSize, family, weight, italic, color);
}

}  // namespace tarnwick
