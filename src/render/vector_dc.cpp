#include "render/vector_dc.h"

#include <QFontMetricsF>
#include <algorithm>
#include <bit>
#include <cstdlib>

#include "render/qpainter_dc.h"

namespace tarnwick {

namespace {

constexpr uint64_t kMinWindow = 4096, kMaxWindow = uint64_t{1} << 20;
constexpr uint32_t kNoChain = UINT32_MAX;
// A seen wall whose stroke is already written (a dot, or a chain too many to name).
constexpr uint32_t kWritten = UINT32_MAX - 1;
// Seen values name a chain by its slot and the low bits of the slot's generation.
constexpr int kSlotBits = 21;
constexpr uint32_t kMaxSlots = (uint32_t{1} << kSlotBits) - 2;
constexpr uint32_t kSlotMask = (uint32_t{1} << kSlotBits) - 1;
// Slots of one tile of the page lie side by side in the tables (16 of 16 bytes: four cache
// lines), so look-ups near each other on the page stay near each other in memory. Each new
// table takes tiles twice or half as large as the last while its probes were few or many:
// as large as they can be while keys of one tile still mostly fit its slots.
constexpr int kGroupBits = 4;
constexpr int kMaxTileShift = 20;
// Tiles of the page, in device units, that remember where anything but white was filled.
constexpr int kPaintTileBits = 9;
constexpr int64_t kMaxPaintTiles = 64;

uint8_t KindOf(Point a, Point b) {
    if (a.y == b.y) return 0;
    if (a.x == b.x) return 1;
    return 2;
}

uint64_t Pack(Point p) {
    return (uint64_t{static_cast<uint32_t>(p.x)} << 32) | static_cast<uint32_t>(p.y);
}

Point Unpack(uint64_t v) {
    return {static_cast<int32_t>(static_cast<uint32_t>(v >> 32)),
            static_cast<int32_t>(static_cast<uint32_t>(v))};
}

Rect BoundsOf(std::span<const Point> points) {
    Rect r{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const Point& p : points) {
        r.left = std::min(r.left, p.x);
        r.right = std::max(r.right, p.x);
        r.top = std::min(r.top, p.y);
        r.bottom = std::max(r.bottom, p.y);
    }
    return r;
}

uint64_t KeyHash(uint64_t point, uint32_t extra) {
    return (point ^ (uint64_t{extra} << 21)) * 0xD6E8FEB86659FD93ULL;
}

bool Before(Point a, Point b) {
    return a.x != b.x ? a.x < b.x : a.y < b.y;
}

// Logical to device points as DeviceContext::LogicalToDevice maps them, with the mapping read
// once for a whole outline and the usual divisor known to the compiler.
class Mapper {
  public:
    explicit Mapper(const DeviceContext& dc)
        : x_{dc.WindowOrg().x, dc.WindowExt().cx, dc.ViewportExt().cx, dc.ViewportOrg().x},
          y_{dc.WindowOrg().y, dc.WindowExt().cy, dc.ViewportExt().cy, dc.ViewportOrg().y} {}
    Point operator()(Point p) const { return {x_.Map(p.x), y_.Map(p.y)}; }

  private:
    struct Axis {
        int32_t fromOrg, fromExt, toExt, toOrg;
        int32_t Map(int32_t value) const {
            const int64_t offset = int64_t{value} - fromOrg;
            if (toExt == fromExt) return Clamp(offset + toOrg);
            if (toExt == -int64_t{fromExt}) return Clamp(toOrg - offset);
            // Thousandths of an inch: the divisor of every page.
            if (fromExt == 1000) return Clamp(Divide<1000>(offset * toExt) + toOrg);
            return Clamp(RoundedDivide(offset * toExt, fromExt) + toOrg);
        }
        template <int64_t D>
        static int64_t Divide(int64_t n) {  // rounded, halves away from zero
            const int64_t a = n < 0 ? -n : n;
            int64_t q = a / D;
            const int64_t r = a % D;
            if (r >= D - r) ++q;
            return n < 0 ? -q : q;
        }
        static int32_t Clamp(int64_t v) {
            return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
        }
    };
    Axis x_, y_;
};

}  // namespace

void VectorDC::RecentTable::Reset(uint64_t window) {
    size_t capacity = size_t{1} << (kGroupBits + 1);
    while (capacity < 2 * window) capacity *= 2;
    for (auto& t : tables_) {
        t.cells.assign(capacity, Slot{});
        t.bits.assign(capacity / 8, 0);
        t.shift = 0;
    }
    groupShift_ = 64 - (std::countr_zero(capacity) - kGroupBits);
    mask_ = capacity - 1;
    // The bits below those that place a key in its tile's group: a product's high bits
    // depend on every bit of the key.
    bitShift_ = 64 - std::countr_zero(capacity * 8);
    limit_ = window;
    count_ = 0;
}

size_t VectorDC::RecentTable::Start(const Table& t, uint64_t point, uint64_t hash) const {
    const Point a = Unpack(point);
    const uint64_t tile = (uint64_t{static_cast<uint32_t>(a.x >> t.shift)} << 32) |
                          static_cast<uint32_t>(a.y >> t.shift);
    const size_t group = static_cast<size_t>((tile * 0x9E3779B97F4A7C15ULL) >> groupShift_);
    return (group << kGroupBits) | static_cast<size_t>(hash >> (64 - kGroupBits));
}

uint32_t VectorDC::RecentTable::FindIn(const Table& t, uint64_t point, uint32_t extra,
                                       uint64_t hash) const {
    for (size_t i = Start(t, point, hash);; i = (i + 1) & mask_) {
        const Slot& s = t.cells[i];
        if (s.value == kNone) return kNone;
        if (s.point == point && s.extra == extra) return s.value;
    }
}

uint32_t VectorDC::RecentTable::Find(uint64_t point, uint32_t extra) const {
    const uint64_t hash = KeyHash(point, extra);
    const size_t bit = static_cast<size_t>((hash << kGroupBits) >> bitShift_);
    for (const Table* t : {&tables_[current_], &tables_[current_ ^ 1]}) {
        if (!(t->bits[bit / 64] >> (bit % 64) & 1)) continue;
        const uint32_t v = FindIn(*t, point, extra, hash);
        if (v != kNone) return v;
    }
    return kNone;
}

void VectorDC::RecentTable::Put(uint64_t point, uint32_t extra, uint32_t value) {
    if (count_ >= limit_) {
        current_ ^= 1;
        Table& fresh = tables_[current_];
        std::fill(fresh.cells.begin(), fresh.cells.end(), Slot{});
        std::fill(fresh.bits.begin(), fresh.bits.end(), 0);
        const Table& last = tables_[current_ ^ 1];
        if (probes_ < count_ / 8)
            fresh.shift = std::min(kMaxTileShift, last.shift + 1);
        else if (probes_ > count_ / 2)
            fresh.shift = std::max(0, last.shift - 1);
        else
            fresh.shift = last.shift;
        probes_ = 0;
        count_ = 0;
    }
    Table& t = tables_[current_];
    const uint64_t hash = KeyHash(point, extra);
    const size_t bit = static_cast<size_t>((hash << kGroupBits) >> bitShift_);
    t.bits[bit / 64] |= uint64_t{1} << (bit % 64);
    for (size_t i = Start(t, point, hash);; i = (i + 1) & mask_, ++probes_) {
        Slot& s = t.cells[i];
        if (s.value == kNone) {
            s = {point, extra, value};
            ++count_;
            break;
        }
        if (s.point == point && s.extra == extra) {
            s.value = value;
            break;
        }
    }
}

VectorDC::VectorDC(VectorSink& sink, int32_t ppi, bool printing)
    : DeviceContext(ppi, ppi, printing), sink_(sink) {
    SetWindow(kMinWindow);
}

void VectorDC::SetWindow(uint64_t pieces) {
    window_ = std::clamp(pieces, kMinWindow, kMaxWindow);
    ends_.Reset(window_);
    seen_.Reset(window_);
}

VectorDC::~VectorDC() = default;

StrokeStyle VectorDC::CurrentStroke(bool& none) const {
    const Pen& pen = CurrentPen();
    none = pen.style == PenStyle::Null;
    const int32_t width = std::abs(LogicalToDevice(Size{pen.width, 0}).cx);
    StrokeStyle s;
    s.color = pen.color;
    // A pen of one device pixel or less is the device's thinnest line; dotted only then.
    s.width = width <= 1 ? 0 : width;
    s.dotted = width <= 1 && pen.style == PenStyle::Dot;
    return s;
}

void VectorDC::MapPoints(std::span<const Point> points, bool closed) {
    const Mapper map(*this);
    points_.clear();
    for (const Point& p : points) {
        const Point d = map(p);
        if (points_.empty() || !(points_.back() == d)) points_.push_back(d);
    }
    if (closed && points_.size() > 1 && points_.back() == points_.front()) points_.pop_back();
    // Points in the middle of a straight run go: the same line, the same area, fewer walls.
    const size_t n = points_.size();
    if (n < 3) return;
    size_t kept = 1;
    for (size_t i = 1; i < n; ++i) {
        const bool last = i + 1 == n;
        if (!last && Straight(points_[kept - 1], points_[i], points_[i + 1])) continue;
        if (last && closed && Straight(points_[kept - 1], points_[i], points_[0])) continue;
        points_[kept++] = points_[i];
    }
    points_.resize(kept);
}

void VectorDC::SetStyle(const StrokeStyle& style) {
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

void VectorDC::FlushRect() {
    if (!rect_.active) return;
    rect_.active = false;
    const Point outline[4] = {{rect_.left, rect_.top},
                              {rect_.right, rect_.top},
                              {rect_.right, rect_.bottom},
                              {rect_.left, rect_.bottom}};
    sink_.Fill(outline, rect_.color);
}

void VectorDC::MarkPainted(const Rect& r) {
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
        }
    }
}

// A white fill under its own outline shows nothing on a white page when nothing but white was
// filled where it lies, and every stroke so far had this outline's style: what of them
// reaches inside the outline lies within its own stroke, which follows, so the page looks
// the same without the fill. Text counts as paint anywhere.
bool VectorDC::Hidden(Color color) const {
    if (!(color == kWhite) || !sink_.WhitePage() || anyText_ || mixedStrokes_ ||
        paintedEverywhere_ || style_.dotted || !(style_ == strokeStyle_))
        return false;
    if (paintedTiles_.empty()) return true;
    const Rect r = BoundsOf(points_);
    const int64_t left = r.left >> kPaintTileBits, right = r.right >> kPaintTileBits;
    const int64_t top = r.top >> kPaintTileBits, bottom = r.bottom >> kPaintTileBits;
    if ((right - left + 1) * (bottom - top + 1) > kMaxPaintTiles) return false;
    for (int64_t x = left; x <= right; ++x)
        for (int64_t y = top; y <= bottom; ++y)
            if (paintedTiles_.count((static_cast<uint64_t>(x) << 32) ^ static_cast<uint32_t>(y)))
                return false;
    return true;
}

// A fill of points_: rectangles of one colour along a row wait to be joined. False when the
// fill is left out (outlined: the polygon's outline follows with the current style).
bool VectorDC::AddFill(Color color, bool outlined) {
    if (outlined && Hidden(color)) return false;
    if (!(color == kWhite)) {
        MarkPainted(BoundsOf(points_));
    }
    const bool rectangle = points_.size() == 4 && points_[0].y == points_[1].y &&
                           points_[1].x == points_[2].x && points_[2].y == points_[3].y &&
                           points_[3].x == points_[0].x;
    if (rectangle) {
        const int32_t left = std::min(points_[0].x, points_[1].x);
        const int32_t right = std::max(points_[0].x, points_[1].x);
        const int32_t top = std::min(points_[0].y, points_[2].y);
        const int32_t bottom = std::max(points_[0].y, points_[2].y);
        if (rect_.active && rect_.color == color && rect_.top == top && rect_.bottom == bottom &&
            rect_.right == left) {
            rect_.right = right;
            return true;
        }
        FlushRect();
        rect_ = {true, left, top, right, bottom, color};
        return true;
    }
    FlushRect();
    sink_.Fill(points_, color);
    return true;
}

void VectorDC::EmitChain(uint32_t index) {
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

void VectorDC::Barrier() {
    FlushRect();
    for (size_t i = queueHead_; i < queue_.size(); ++i) {
        const QueuedChain q = queue_[i];
        if (chains_[q.index].alive && chains_[q.index].generation == q.generation)
            EmitChain(q.index);
    }
    queue_.clear();
    queueHead_ = 0;
    last_ = kNoChain;
}

// Every quarter window, chains untouched for a window or more are written: every wall is held
// for a window after it came (long enough for the cell beside it in the next row to find it
// held), strokes leave in batches so that the fills between them share few elements, and
// none waits much longer. The queue holds chains in the order they were queued; one still
// growing when it reaches the front goes to the back, so the front is never younger than
// anything behind it.
void VectorDC::Expire() {
    if (clock_ < nextExpiry_) return;
    nextExpiry_ = clock_ + window_ / 4;
    while (queueHead_ < queue_.size()) {
        const QueuedChain q = queue_[queueHead_];
        Chain& c = chains_[q.index];
        if (!c.alive || c.generation != q.generation) {
            ++queueHead_;
            continue;
        }
        if (clock_ - c.queued < window_) break;
        ++queueHead_;
        if (clock_ - c.touched >= window_) {
            EmitChain(q.index);
        } else {
            c.queued = clock_;
            queue_.push_back(q);
        }
    }
    if (queueHead_ >= 4096 && queueHead_ * 2 >= queue_.size()) {
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(queueHead_));
        queueHead_ = 0;
    }
}

// The chain grown last keeps its ends out of ends_ until another one grows: walls mostly
// continue the one just drawn.
void VectorDC::Demote() {
    if (last_ == kNoChain) return;
    Chain& c = chains_[last_];
    if (c.alive) {
        if (!c.frontPut) ends_.Put(Pack(c.Front()), c.kind, last_);
        if (!c.backPut) ends_.Put(Pack(c.points.back()), c.kind, last_);
        c.frontPut = c.backPut = true;
    }
    last_ = kNoChain;
}

void VectorDC::Touch(uint32_t index) {
    chains_[index].touched = ++clock_;
    if (last_ != index) {
        Demote();
        last_ = index;
    }
}

// The point next to the chain's back (or front) end; a chain has two points at least.
Point VectorDC::NextToEnd(const Chain& c, bool back) {
    if (back) return c.points.size() >= 2 ? c.points[c.points.size() - 2] : c.head.front();
    if (c.head.size() >= 2) return c.head[c.head.size() - 2];
    return c.head.empty() ? c.points[1] : c.points.front();
}

// Extends chain index at its end `at` by the wall of kind to `to`: a straight chain only along
// its line and outward, unless the wall is slanted, which turns the chain into a polyline. A
// polyline going straight on moves its end rather than growing.
bool VectorDC::Grow(uint32_t index, Point at, Point to, uint8_t kind) {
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
uint32_t VectorDC::Join(Point a, Point b, uint8_t kind) {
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

uint32_t VectorDC::SeenValue(uint32_t index) const {
    if (index >= kMaxSlots) return kWritten;
    return index | (chains_[index].generation << kSlotBits);
}

// Whether the wall seen with this value is still held, to be written after what comes now.
bool VectorDC::Held(uint32_t seen) const {
    if (seen == kWritten) return false;
    const uint32_t index = seen & kSlotMask;
    return index < chains_.size() && chains_[index].alive &&
           chains_[index].generation << kSlotBits == (seen & ~kSlotMask);
}

bool VectorDC::WallKey(Point a, Point b, uint64_t& first, uint32_t& offset) {
    const bool forward = Before(a, b) || a == b;
    const Point lo = forward ? a : b, hi = forward ? b : a;
    // b - a in 16 bits each (lo before hi: dx is never negative); longer walls, a few inches
    // at the least, are not looked up and may be written twice.
    const int64_t dx = int64_t{hi.x} - lo.x, dy = int64_t{hi.y} - lo.y;
    first = Pack(lo);
    offset = static_cast<uint32_t>(dx) << 16 | static_cast<uint16_t>(static_cast<int16_t>(dy));
    return dx <= UINT16_MAX && dy >= INT16_MIN && dy <= INT16_MAX;
}

void VectorDC::AddSegment(Point a, Point b, bool covered) {
    uint64_t first;
    uint32_t offset;
    const bool keyed = WallKey(a, b, first, offset);
    if (keyed) {
        const uint32_t seen = seen_.Find(first, offset);
        // A side of a polygon filled just now is written again if its stroke already left: the
        // fill went over it.
        if (seen != RecentTable::kNone && (!covered || Held(seen))) return;
    }
    if (a == b) {
        FlushRect();
        const Point dot[1] = {a};
        sink_.Stroke(dot, style_);
        if (keyed) seen_.Put(first, offset, kWritten);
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
        queue_.push_back({index, c.generation});
    }
    if (keyed) seen_.Put(first, offset, SeenValue(index));
    Expire();
}

void VectorDC::Polygon(std::span<const Point> points) {
    if (points.size() < 2) return;
    MapPoints(points, true);
    bool noPen = false;
    const StrokeStyle style = CurrentStroke(noPen);
    // A new pen writes what is held first; the fill must not go out before that.
    if (!noPen) SetStyle(style);
    const Brush& brush = CurrentBrush();
    bool filled = false;
    if (brush.style != BrushStyle::Null && points.size() >= 3 && points_.size() >= 3)
        filled = AddFill(brush.color, !noPen);
    if (noPen) return;
    const size_t n = points_.size();
    if (n == 1) {
        AddSegment(points_[0], points_[0], false);
        return;
    }
    const size_t edges = n == 2 ? 1 : n;
    for (size_t i = 0; i < edges; ++i) AddSegment(points_[i], points_[(i + 1) % n], filled);
}

void VectorDC::Polyline(std::span<const Point> points) {
    if (points.size() < 2) return;
    MapPoints(points, false);
    bool noPen = false;
    const StrokeStyle style = CurrentStroke(noPen);
    if (noPen) return;
    SetStyle(style);
    if (points_.size() == 1) {
        AddSegment(points_[0], points_[0], false);
        return;
    }
    for (size_t i = 0; i + 1 < points_.size(); ++i)
        AddSegment(points_[i], points_[i + 1], false);
}

void VectorDC::FillRegion(const PolygonRegion& region, const Brush& brush) {
    if (region.Empty() || brush.style == BrushStyle::Null) return;
    MapPoints(region.Points(), true);
    if (points_.size() < 3) return;
    if (!(brush.color == kWhite)) {
        MarkPainted(BoundsOf(points_));
    }
    // Nothing draws this cell's outline again: strokes before it must lie under it.
    Barrier();
    sink_.Fill(points_, brush.color);
}

void VectorDC::DrawText(std::string_view text, const Rect& rect, unsigned flags) {
    anyText_ = true;
    Barrier();
    const Font& font = CurrentFont();
    const int32_t pixels = font.height == 0 ? -std::max(1, PixelsPerInchY() / 6)
                                            : LogicalToDevice(Size{0, font.height}).cy;
    const QFont q = QPainterDC::ResolveFont(font, pixels);
    const QFontMetricsF metrics(q);
    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const Point a = LogicalToDevice(Point{rect.left, rect.top});
    const Point b = LogicalToDevice(Point{rect.right, rect.bottom});
    const double left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    const double top = std::min(a.y, b.y);
    const double advance = metrics.horizontalAdvance(s);
    double x = left;
    if (flags & TextFlag::Center)
        x = left + (right - left - advance) / 2;
    else if (flags & TextFlag::Right)
        x = right - advance;
    sink_.Text(text, x, top + metrics.ascent(), q.pixelSize(),
               font.family.empty() ? q.family().toStdString() : font.family, font.weight,
               font.italic, TextColor());
}

void VectorDC::FillWhite(Point origin, Size size) {
    const Point a = LogicalToDevice(origin);
    const Point b = LogicalToDevice(Point{static_cast<int32_t>(std::clamp<int64_t>(
                                              int64_t{origin.x} + size.cx, INT32_MIN, INT32_MAX)),
                                          static_cast<int32_t>(std::clamp<int64_t>(
                                              int64_t{origin.y} + size.cy, INT32_MIN, INT32_MAX))});
    Barrier();
    const Point outline[4] = {{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}};
    sink_.Fill(outline, kWhite);
}

void VectorDC::Finish() {
    Barrier();
}

}  // namespace tarnwick
