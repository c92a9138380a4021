#include "render/vector_dc.h"

#include <QFontMetricsF>
#include <algorithm>
#include <bit>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <unordered_set>

#include "render/qpainter_dc.h"

namespace tarnwick {

namespace {

constexpr uint64_t kMinWindow = 4096, kMaxWindow = uint64_t{1} << 20;
constexpr uint32_t kNoChain = UINT32_MAX;
// A seen wall whose stroke is already written (a dot, or a chain too many to name).
constexpr uint32_t kWritten = UINT32_MAX - 1;
// What the look-up of doubles says of each wall: kLong (not looked up: drawn as new), or the
// wall's serial, with kDouble set when it was drawn before under that serial.
constexpr uint32_t kLong = UINT32_MAX, kDouble = uint32_t{1} << 31;
// Seen values name a chain by its slot and the low bits of the slot's generation.
constexpr int kSlotBits = 21;
constexpr uint32_t kMaxSlots = (uint32_t{1} << kSlotBits) - 2;
constexpr uint32_t kSlotMask = (uint32_t{1} << kSlotBits) - 1;
// Slots of one tile of the page lie side by side in the tables (32 of 16 bytes: eight cache
// lines), so look-ups near each other on the page stay near each other in memory. Each new
// table takes tiles twice or half as large as the last while its probes were few or many:
// as large as they can be while keys of one tile still mostly fit its slots.
constexpr int kGroupBits = 5;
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

uint64_t KeyHash(uint64_t point, uint32_t extra) {
    return (point ^ (uint64_t{extra} << 21)) * 0xD6E8FEB86659FD93ULL;
}

bool Before(Point a, Point b) {
    return a.x != b.x ? a.x < b.x : a.y < b.y;
}

// Logical to device points as DeviceContext::LogicalToDevice maps them, with the mapping read
// once for a whole outline.
class Mapper {
  public:
    explicit Mapper(const DeviceContext& dc)
        : x_{dc.WindowOrg().x, dc.WindowExt().cx, dc.ViewportExt().cx, dc.ViewportOrg().x},
          y_{dc.WindowOrg().y, dc.WindowExt().cy, dc.ViewportExt().cy, dc.ViewportOrg().y} {}
    Point operator()(Point p) const { return {x_.Map(p.x), y_.Map(p.y)}; }

  private:
    struct Axis {
        int32_t fromOrg, fromExt, toExt, toOrg;
        int32_t Map(int32_t value) const { return MapAxis(value, fromOrg, fromExt, toExt, toOrg); }
    };
    Axis x_, y_;
};

// What was put in during the last `window` puts (and perhaps the window before), by a key
// of a point (packed x and y) and 32 bits more: two open-addressed tables, the older one
// dropped whole when the newer one fills, so nothing is ever erased and every look-up
// stays within a small table.
class RecentTable {
  public:
    void Reset(uint64_t window);
    // The value put with (point, extra), or kNone.
    uint32_t Find(uint64_t point, uint32_t extra) const;
    void Put(uint64_t point, uint32_t extra, uint32_t value);
    static constexpr uint32_t kNone = UINT32_MAX;

  private:
    struct Slot {
        uint64_t point = 0;
        uint32_t extra = 0;
        uint32_t value = kNone;
    };
    struct Table {
        std::vector<Slot> cells;
        // One bit a key, eight bits a slot: most keys not in the table are told by a bit
        // that stays in the cache, without a probe into the slots.
        std::vector<uint64_t> bits;
        int shift = 0;
    };
    size_t Start(const Table& t, uint64_t point, uint64_t hash) const;
    uint32_t FindIn(const Table& t, uint64_t point, uint32_t extra, uint64_t hash) const;
    size_t Next(size_t i) const { return i + 1 == capacity_ ? 0 : i + 1; }
    Table tables_[2];
    int current_ = 0;
    uint64_t count_ = 0, limit_ = 0;
    size_t capacity_ = 0, groups_ = 0;
    int bitShift_ = 60;
    // Probes past the first, in the current table.
    uint64_t probes_ = 0;
};

}  // namespace

// The look-up of walls drawn before: a serial for each new wall, that of its first drawing
// for a double. Polygon and polyline walls are the sides between their points in turn (a
// polygon's closing side too, a lone point a dot).
class VectorDC::Doubles {
  public:
    Doubles() { SetWindow(kMinWindow); }
    void SetWindow(uint64_t window) { seen_.Reset(window); }
    void Walls(std::span<const Point> points, bool closed, std::vector<uint32_t>& words);

  private:
    RecentTable seen_;  // (wall's first end, offset to its second) to the wall's serial
    uint32_t serial_ = 0;
};

// The matching, joining and writing of what the context was given, in device units.
class VectorDC::Writer {
  public:
    explicit Writer(VectorSink& sink) : sink_(sink) { SetWindow(kMinWindow); }
    void SetWindow(uint64_t pieces);

    // pen: outlined with style; fill: filled with fillColor (given three points or more).
    // walls: what Doubles::Walls says of the sides, when outlined.
    void Polygon(std::span<const Point> points, bool pen, const StrokeStyle& style, bool fill,
                 Color fillColor, std::span<const uint32_t> walls);
    void Polyline(std::span<const Point> points, const StrokeStyle& style,
                  std::span<const uint32_t> walls);
    void FillRegion(std::span<const Point> points, Color color);
    void FillWhite(std::span<const Point> outline);
    void Text(std::string_view utf8, double x, double baseline, int emSize,
              const std::string& family, int weight, bool italic, Color color);
    void Finish() { Barrier(); }

  private:
    struct Chain {
        // The chain is head reversed, then points: growing at either end stays cheap.
        std::vector<Point> head;
        std::vector<Point> points;
        Point Front() const { return head.empty() ? points.front() : head.back(); }
        uint64_t touched = 0;  // clock_ when last grown
        uint64_t queued = 0;   // clock_ when last put in the queue
        uint32_t generation = 0;  // counts the chains this slot has held
        uint8_t kind = 0;      // 0 horizontal, 1 vertical: straight, two points; 2 polyline
        bool alive = false;
        // Whether the current front and back are in ends_.
        bool frontPut = false, backPut = false;
    };
    struct PendingRect {
        bool active = false;
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        Color color;
    };
    struct QueuedChain {
        uint32_t index;
        uint32_t generation;
    };

    // covered: the wall is a side of a polygon whose fill was just written; word: what
    // Doubles said of it.
    void AddSegment(Point a, Point b, bool covered, uint32_t word);
    uint32_t Join(Point a, Point b, uint8_t kind);
    bool Grow(uint32_t index, Point at, Point to, uint8_t kind);
    static Point NextToEnd(const Chain& c, bool back);
    void Touch(uint32_t index);
    void Demote();
    void SetStyle(const StrokeStyle& style);
    void Barrier();  // writes every held stroke and fill
    void EmitChain(uint32_t index);
    void FlushRect();
    bool AddFill(std::span<const Point> points, Color color, bool outlined);
    bool Hidden(std::span<const Point> points, Color color) const;
    void MarkPainted(const Rect& bounds);
    void Expire();
    uint32_t SeenValue(uint32_t index) const;
    bool Held(uint32_t seen) const;

    VectorSink& sink_;
    std::vector<Point> emitPoints_;
    StrokeStyle style_;
    bool haveStyle_ = false;
    PendingRect rect_;

    std::vector<Chain> chains_;
    std::vector<uint32_t> freeChains_;
    RecentTable ends_;  // (end point, kind) to chain; checked against the chain on use
    // By a wall's serial (the low bits), the chain that holds it (as SeenValue), for as long
    // as Doubles may still find the wall.
    std::vector<uint32_t> holder_;
    uint32_t holderMask_ = 0;
    // Chains oldest first; a chain still growing goes to the back again.
    std::vector<QueuedChain> waiting_;
    size_t waitingHead_ = 0;
    // The chain grown last: its ends go into ends_ only when another chain is grown.
    uint32_t last_ = UINT32_MAX;
    uint64_t clock_ = 0, nextExpiry_ = 0;
    uint64_t window_ = 4096;

    // What may lie under a white fill: the one stroke style used so far, and the tiles of
    // the page where anything but white was filled.
    StrokeStyle strokeStyle_;
    bool anyStroke_ = false, mixedStrokes_ = false, anyText_ = false;
    std::unordered_set<uint64_t> paintedTiles_;
    uint64_t lastPaintedTile_ = UINT64_MAX;
    bool paintedEverywhere_ = false;
};

void RecentTable::Reset(uint64_t window) {
    // Two slots a key at the most: short probes, and no more memory than that.
    groups_ = std::max<size_t>(2, (2 * window + (size_t{1} << kGroupBits) - 1) >> kGroupBits);
    capacity_ = groups_ << kGroupBits;
    const size_t bits = std::bit_ceil(capacity_ * 8);
    for (auto& t : tables_) {
        t.cells.assign(capacity_, Slot{});
        t.bits.assign(bits / 64, 0);
        t.shift = 0;
    }
    // The bits below those that place a key in its tile's group: a product's high bits
    // depend on every bit of the key.
    bitShift_ = 64 - std::countr_zero(bits);
    limit_ = window;
    count_ = 0;
}

size_t RecentTable::Start(const Table& t, uint64_t point, uint64_t hash) const {
    const Point a = Unpack(point);
    const uint64_t tile = (uint64_t{static_cast<uint32_t>(a.x >> t.shift)} << 32) |
                          static_cast<uint32_t>(a.y >> t.shift);
    const uint64_t mixed = tile * 0x9E3779B97F4A7C15ULL;
    const size_t group = static_cast<size_t>((static_cast<unsigned __int128>(mixed) * groups_) >> 64);
    return (group << kGroupBits) | static_cast<size_t>(hash >> (64 - kGroupBits));
}

uint32_t RecentTable::FindIn(const Table& t, uint64_t point, uint32_t extra,
                                       uint64_t hash) const {
    for (size_t i = Start(t, point, hash);; i = Next(i)) {
        const Slot& s = t.cells[i];
        if (s.value == kNone) return kNone;
        if (s.point == point && s.extra == extra) return s.value;
    }
}

uint32_t RecentTable::Find(uint64_t point, uint32_t extra) const {
    const uint64_t hash = KeyHash(point, extra);
    const size_t bit = static_cast<size_t>((hash << kGroupBits) >> bitShift_);
    for (const Table* t : {&tables_[current_], &tables_[current_ ^ 1]}) {
        if (!(t->bits[bit / 64] >> (bit % 64) & 1)) continue;
        const uint32_t v = FindIn(*t, point, extra, hash);
        if (v != kNone) return v;
    }
    return kNone;
}

void RecentTable::Put(uint64_t point, uint32_t extra, uint32_t value) {
    if (count_ >= limit_) {
        current_ ^= 1;
        Table& fresh = tables_[current_];
        std::fill(fresh.cells.begin(), fresh.cells.end(), Slot{});
        std::fill(fresh.bits.begin(), fresh.bits.end(), 0);
        const Table& last = tables_[current_ ^ 1];
        if (probes_ < count_ / 4)
            fresh.shift = std::min(kMaxTileShift, last.shift + 1);
        else if (probes_ > count_)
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
    for (size_t i = Start(t, point, hash);; i = Next(i), ++probes_) {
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

void VectorDC::Writer::SetWindow(uint64_t pieces) {
    window_ = std::clamp(pieces, kMinWindow, kMaxWindow);
    // Chain ends are put once a chain stops growing, a third as often as walls: half a
    // window of them still reaches back further than a chain is held.
    ends_.Reset(window_ / 2);
    // Doubles keeps a wall for two windows of new walls at the most.
    holder_.assign(std::bit_ceil(2 * window_ + 1), kWritten);
    holderMask_ = static_cast<uint32_t>(holder_.size() - 1);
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
    FlushRect();
    sink_.Fill(points, color);
    return true;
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
        waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(waitingHead_));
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

namespace {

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
    words.clear();
    const size_t n = points.size();
    const size_t walls = n <= 2 ? 1 : closed ? n : n - 1;
    for (size_t i = 0; i < walls; ++i) {
        const Point a = points[i], b = points[n == 1 ? 0 : (i + 1) % n];
        uint64_t first;
        uint32_t offset;
        if (!WallKey(a, b, first, offset)) {
            words.push_back(kLong);
            continue;
        }
        const uint32_t seen = seen_.Find(first, offset);
        if (seen != RecentTable::kNone) {
            words.push_back(seen | kDouble);
            continue;
        }
        const uint32_t serial = serial_++ & ~kDouble;
        seen_.Put(first, offset, serial);
        words.push_back(serial);
    }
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
        AddSegment(points[i], points[(i + 1) % n], filled, walls[i]);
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

namespace {

uint32_t ColourWord(Color c) {
    return uint32_t{c.red} << 16 | uint32_t{c.green} << 8 | c.blue;
}

// Records of 32-bit words handed to a thread of their own in blocks, a few blocks in flight
// at most, so the side that writes them runs ahead by a bounded amount. The thread plays
// each block with the function given; what it throws comes back from Close.
class BlockPipe {
  public:
    using Play = std::function<void(const std::vector<uint32_t>&)>;
    explicit BlockPipe(Play play) : play_(std::move(play)) {
        for (auto& b : blocks_) b.reserve(kBlockWords + kSlack);
        for (size_t i = 1; i < kBlocks; ++i) free_.push_back(&blocks_[i]);
        block_ = &blocks_[0];
        thread_ = std::thread([this] { Run(); });
    }
    ~BlockPipe() {
        try {
            Close();
        } catch (...) {
        }
    }

    std::vector<uint32_t>& Block() { return *block_; }
    void PutPoints(std::span<const Point> points) {
        block_->push_back(static_cast<uint32_t>(points.size()));
        for (const Point& p : points) {
            block_->push_back(static_cast<uint32_t>(p.x));
            block_->push_back(static_cast<uint32_t>(p.y));
        }
    }
    // A stroke's colour and width; its dotted bit goes in the record's head.
    void PutStroke(const StrokeStyle& style) {
        block_->push_back(ColourWord(style.color));
        block_->push_back(static_cast<uint32_t>(style.width));
    }
    void PutReal(double v) {
        const uint64_t bits = std::bit_cast<uint64_t>(v);
        block_->push_back(static_cast<uint32_t>(bits >> 32));
        block_->push_back(static_cast<uint32_t>(bits));
    }
    void PutText(std::string_view t) {
        block_->push_back(static_cast<uint32_t>(t.size()));
        const size_t at = block_->size();
        block_->resize(at + (t.size() + 3) / 4, 0);
        std::memcpy(block_->data() + at, t.data(), t.size());
    }
    // After each record: a full block goes to the thread.
    void Next() {
        if (block_->size() < kBlockWords) return;
        std::unique_lock lock(mutex_);
        full_.push_back(block_);
        wake_.notify_all();
        room_.wait(lock, [this] { return !free_.empty(); });
        block_ = free_.back();
        free_.pop_back();
    }
    // Hands over what is left and waits for the thread to play it.
    void Close() {
        if (!thread_.joinable()) return;
        {
            std::lock_guard lock(mutex_);
            full_.push_back(block_);
            closing_ = true;
            wake_.notify_all();
        }
        thread_.join();
        if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    }

  private:
    static constexpr size_t kBlocks = 4, kBlockWords = size_t{1} << 15, kSlack = 1024;

    void Run() {
        for (;;) {
            std::vector<uint32_t>* block;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return !full_.empty() || closing_; });
                if (full_.empty()) return;
                block = full_.front();
                full_.pop_front();
            }
            if (!failure_) {
                try {
                    play_(*block);
                } catch (...) {
                    failure_ = std::current_exception();
                }
            }
            block->clear();
            std::lock_guard lock(mutex_);
            free_.push_back(block);
            room_.notify_all();
        }
    }

    Play play_;
    std::vector<uint32_t> blocks_[kBlocks];
    std::vector<uint32_t>* block_ = nullptr;  // the one being filled
    std::deque<std::vector<uint32_t>*> full_;
    std::vector<std::vector<uint32_t>*> free_;
    std::mutex mutex_;
    std::condition_variable wake_, room_;
    bool closing_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
};

// Reads back what a BlockPipe's records hold.
struct Reader {
    const std::vector<uint32_t>& words;
    size_t at = 0;
    bool More() const { return at < words.size(); }
    uint32_t Word() { return words[at++]; }
    Color Colour() {
        const uint32_t w = Word();
        return {static_cast<uint8_t>(w >> 16), static_cast<uint8_t>(w >> 8),
                static_cast<uint8_t>(w)};
    }
    std::span<const Point> Points(std::vector<Point>& into) {
        const uint32_t n = Word();
        into.resize(n);
        for (uint32_t i = 0; i < n; ++i, at += 2)
            into[i] = {static_cast<int32_t>(words[at]), static_cast<int32_t>(words[at + 1])};
        return into;
    }
    StrokeStyle Stroke(bool dotted) {
        StrokeStyle s;
        s.color = Colour();
        s.width = static_cast<int32_t>(Word());
        s.dotted = dotted;
        return s;
    }
    double Real() {
        const uint64_t bits = uint64_t{words[at]} << 32 | words[at + 1];
        at += 2;
        return std::bit_cast<double>(bits);
    }
    std::string Text() {
        const uint32_t n = Word();
        std::string t(reinterpret_cast<const char*>(&words[at]), n);
        at += (n + 3) / 4;
        return t;
    }
    // A text record after its head word, made as the same call on target.
    template <typename Target>
    void PlayText(uint32_t head, Target& target) {
        const Color c = Colour();
        const int emSize = static_cast<int32_t>(Word());
        const int weight = static_cast<int32_t>(Word());
        const double x = Real(), baseline = Real();
        const std::string utf8 = Text(), family = Text();
        target.Text(utf8, x, baseline, emSize, family, weight, head >> 8 & 1, c);
    }
};

// A sink that makes another one's calls on a thread of its own: the text of the file is made
// and written while the walls go on being matched.
class SinkPipe final : public VectorSink {
  public:
    explicit SinkPipe(VectorSink& sink)
        : sink_(sink), white_(sink.WhitePage()), pipe_([this](const auto& b) { Play(b); }) {}

    void Fill(std::span<const Point> outline, Color color) override {
        pipe_.Block().push_back(kFill);
        pipe_.Block().push_back(ColourWord(color));
        pipe_.PutPoints(outline);
        pipe_.Next();
    }
    void Stroke(std::span<const Point> points, const StrokeStyle& style) override {
        pipe_.Block().push_back(kStroke | uint32_t{style.dotted} << 8);
        pipe_.PutStroke(style);
        pipe_.PutPoints(points);
        pipe_.Next();
    }
    void Text(std::string_view utf8, double x, double baseline, int emSize,
              const std::string& family, int weight, bool italic, Color color) override {
        pipe_.Block().push_back(kText | uint32_t{italic} << 8);
        pipe_.Block().push_back(ColourWord(color));
        pipe_.Block().push_back(static_cast<uint32_t>(emSize));
        pipe_.Block().push_back(static_cast<uint32_t>(weight));
        pipe_.PutReal(x);
        pipe_.PutReal(baseline);
        pipe_.PutText(utf8);
        pipe_.PutText(family);
        pipe_.Next();
    }
    bool WhitePage() const override { return white_; }
    void Close() { pipe_.Close(); }

  private:
    enum Op : uint32_t { kFill, kStroke, kText };

    void Play(const std::vector<uint32_t>& words) {
        Reader r{words};
        while (r.More()) {
            const uint32_t head = r.Word();
            switch (head & 0xFF) {
                case kFill: {
                    const Color c = r.Colour();
                    sink_.Fill(r.Points(points_), c);
                    break;
                }
                case kStroke: {
                    const StrokeStyle s = r.Stroke(head >> 8 & 1);
                    sink_.Stroke(r.Points(points_), s);
                    break;
                }
                case kText:
                    r.PlayText(head, sink_);
                    break;
            }
        }
    }

    VectorSink& sink_;
    const bool white_;
    std::vector<Point> points_;
    BlockPipe pipe_;  // last: its thread stops before the rest goes
};

}  // namespace

// What the drawing hands the threads, in device units: the doubles are looked up on one, the
// walls matched and joined on the next, and the sink called on a third.
class VectorDC::Queue {
  public:
    enum Op : uint32_t { kPolygon, kPolyline, kFillRegion, kFillWhite, kText };

    explicit Queue(VectorSink& sink)
        : sink_(sink),
          writer_(sink_),
          toWriter_([this](const auto& b) { PlayWriter(b); }),
          toDoubles_([this](const auto& b) { PlayDoubles(b); }) {}

    Writer& writer() { return writer_; }
    Doubles& doubles() { return doubles_; }
    BlockPipe& pipe() { return toDoubles_; }
    // Waits for the threads in turn; then writes what the writer still holds.
    void Close() {
        toDoubles_.Close();
        toWriter_.Close();
        writer_.Finish();
        sink_.Close();
    }

  private:
    // The record as it came, with what Doubles says of its walls after it.
    void PlayDoubles(const std::vector<uint32_t>& words) {
        Reader r{words};
        while (r.More()) {
            const size_t start = r.at;
            const uint32_t head = r.Word();
            bool walls = false, closed = false;
            switch (head & 0xFF) {
                case kPolygon:
                    r.at += 3;
                    walls = head >> 8 & 1;
                    closed = true;
                    break;
                case kPolyline:
                    r.at += 2;
                    walls = true;
                    break;
                case kFillRegion:
                    r.at += 1;
                    break;
                case kFillWhite:
                    break;
                case kText:
                    r.at += 7;
                    r.Text();
                    r.Text();
                    break;
            }
            std::span<const Point> points;
            if ((head & 0xFF) != kText) points = r.Points(lookupPoints_);
            auto& out = toWriter_.Block();
            out.insert(out.end(), words.begin() + static_cast<std::ptrdiff_t>(start),
                       words.begin() + static_cast<std::ptrdiff_t>(r.at));
            if (walls) {
                doubles_.Walls(points, closed, walls_);
                out.push_back(static_cast<uint32_t>(walls_.size()));
                out.insert(out.end(), walls_.begin(), walls_.end());
            }
            toWriter_.Next();
        }
    }

    void PlayWriter(const std::vector<uint32_t>& words) {
        Reader r{words};
        auto walls = [&] {
            const uint32_t n = r.Word();
            const std::span<const uint32_t> w(words.data() + r.at, n);
            r.at += n;
            return w;
        };
        while (r.More()) {
            const uint32_t head = r.Word();
            switch (head & 0xFF) {
                case kPolygon: {
                    const StrokeStyle s = r.Stroke(head >> 10 & 1);
                    const Color fill = r.Colour();
                    const bool pen = head >> 8 & 1;
                    const std::span<const Point> points = r.Points(points_);
                    writer_.Polygon(points, pen, s, head >> 9 & 1, fill,
                                    pen ? walls() : std::span<const uint32_t>());
                    break;
                }
                case kPolyline: {
                    const StrokeStyle s = r.Stroke(head >> 10 & 1);
                    const std::span<const Point> points = r.Points(points_);
                    writer_.Polyline(points, s, walls());
                    break;
                }
                case kFillRegion: {
                    const Color c = r.Colour();
                    writer_.FillRegion(r.Points(points_), c);
                    break;
                }
                case kFillWhite:
                    writer_.FillWhite(r.Points(points_));
                    break;
                case kText:
                    r.PlayText(head, writer_);
                    break;
            }
        }
    }

    SinkPipe sink_;
    Writer writer_;
    Doubles doubles_;
    std::vector<Point> points_;      // the writer's thread's
    std::vector<Point> lookupPoints_;
    std::vector<uint32_t> walls_;    // the doubles' thread's
    // Last: their threads stop before the rest goes, the doubles' first.
    BlockPipe toWriter_;
    BlockPipe toDoubles_;
};

VectorDC::VectorDC(VectorSink& sink, int32_t ppi, bool printing, Threads threads)
    : DeviceContext(ppi, ppi, printing) {
    if (threads == Threads::Own) {
        // Without threads to be had, the drawing's own does the work.
        try {
            queue_ = std::make_unique<Queue>(sink);
            return;
        } catch (const std::system_error&) {
        }
    }
    writer_ = std::make_unique<Writer>(sink);
    doubles_ = std::make_unique<Doubles>();
}

// The threads stop before the rest goes; what they threw is lost here.
VectorDC::~VectorDC() {
    if (queue_) {
        try {
            queue_->Close();
        } catch (...) {
        }
    }
}

void VectorDC::SetWindow(uint64_t pieces) {
    const uint64_t window = std::clamp(pieces, kMinWindow, kMaxWindow);
    (queue_ ? queue_->writer() : *writer_).SetWindow(window);
    (queue_ ? queue_->doubles() : *doubles_).SetWindow(window);
}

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

void VectorDC::Polygon(std::span<const Point> points) {
    if (points.size() < 2) return;
    MapPoints(points, true);
    bool noPen = false;
    const StrokeStyle style = CurrentStroke(noPen);
    const Brush& brush = CurrentBrush();
    const bool fill = brush.style != BrushStyle::Null && points.size() >= 3;
    if (!queue_) {
        if (!noPen) doubles_->Walls(points_, true, walls_);
        return writer_->Polygon(points_, !noPen, style, fill, brush.color, walls_);
    }
    BlockPipe& pipe = queue_->pipe();
    auto& b = pipe.Block();
    b.push_back(Queue::kPolygon | uint32_t{!noPen} << 8 | uint32_t{fill} << 9 |
                uint32_t{style.dotted} << 10);
    pipe.PutStroke(style);
    b.push_back(ColourWord(brush.color));
    pipe.PutPoints(points_);
    pipe.Next();
}

void VectorDC::Polyline(std::span<const Point> points) {
    if (points.size() < 2) return;
    MapPoints(points, false);
    bool noPen = false;
    const StrokeStyle style = CurrentStroke(noPen);
    if (noPen) return;
    if (!queue_) {
        doubles_->Walls(points_, false, walls_);
        return writer_->Polyline(points_, style, walls_);
    }
    BlockPipe& pipe = queue_->pipe();
    auto& b = pipe.Block();
    b.push_back(Queue::kPolyline | uint32_t{style.dotted} << 10);
    pipe.PutStroke(style);
    pipe.PutPoints(points_);
    pipe.Next();
}

void VectorDC::FillRegion(const PolygonRegion& region, const Brush& brush) {
    if (region.Empty() || brush.style == BrushStyle::Null) return;
    MapPoints(region.Points(), true);
    if (points_.size() < 3) return;
    if (!queue_) return writer_->FillRegion(points_, brush.color);
    BlockPipe& pipe = queue_->pipe();
    pipe.Block().push_back(Queue::kFillRegion);
    pipe.Block().push_back(ColourWord(brush.color));
    pipe.PutPoints(points_);
    pipe.Next();
}

void VectorDC::DrawText(std::string_view text, const Rect& rect, unsigned flags) {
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
    const double baseline = top + metrics.ascent();
    const std::string family = font.family.empty() ? q.family().toStdString() : font.family;
    if (!queue_)
        return writer_->Text(text, x, baseline, q.pixelSize(), family, font.weight, font.italic,
                             TextColor());
    BlockPipe& pipe = queue_->pipe();
    auto& w = pipe.Block();
    w.push_back(Queue::kText | uint32_t{font.italic} << 8);
    w.push_back(ColourWord(TextColor()));
    w.push_back(static_cast<uint32_t>(q.pixelSize()));
    w.push_back(static_cast<uint32_t>(font.weight));
    pipe.PutReal(x);
    pipe.PutReal(baseline);
    pipe.PutText(text);
    pipe.PutText(family);
    pipe.Next();
}

void VectorDC::FillWhite(Point origin, Size size) {
    const Point a = LogicalToDevice(origin);
    const Point b = LogicalToDevice(Point{static_cast<int32_t>(std::clamp<int64_t>(
                                              int64_t{origin.x} + size.cx, INT32_MIN, INT32_MAX)),
                                          static_cast<int32_t>(std::clamp<int64_t>(
                                              int64_t{origin.y} + size.cy, INT32_MIN, INT32_MAX))});
    const Point outline[4] = {{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}};
    if (!queue_) return writer_->FillWhite(outline);
    queue_->pipe().Block().push_back(Queue::kFillWhite);
    queue_->pipe().PutPoints(outline);
    queue_->pipe().Next();
}

void VectorDC::Finish() {
    if (queue_) {
        queue_->Close();
        queue_.reset();
    } else {
        writer_->Finish();
    }
}

}  // namespace tarnwick
