#include "render/vector_dc.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cstdlib>

#include "render/qpainter_dc.h"

namespace tarnwick {

namespace {

constexpr uint64_t kMinWindow = 4096, kMaxWindow = uint64_t{1} << 20;

uint8_t KindOf(Point a, Point b) {
    if (a.y == b.y) return 0;
    if (a.x == b.x) return 1;
    return 2;
}

uint64_t Mix(uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

uint64_t Pack(Point p) {
    return (uint64_t{static_cast<uint32_t>(p.x)} << 32) | static_cast<uint32_t>(p.y);
}

bool Before(Point a, Point b) {
    return a.x != b.x ? a.x < b.x : a.y < b.y;
}

}  // namespace

void VectorDC::RecentTable::Reset(uint64_t window) {
    size_t capacity = 16;
    while (capacity < 2 * window) capacity *= 2;
    for (auto& t : tables_) t.assign(capacity, Slot{});
    mask_ = capacity - 1;
    limit_ = window;
    count_ = 0;
}

uint32_t VectorDC::RecentTable::FindIn(const std::vector<Slot>& t, uint64_t a, uint64_t b,
                                       size_t h) const {
    for (size_t i = h & mask_;; i = (i + 1) & mask_) {
        const Slot& s = t[i];
        if (s.value == kNone) return kNone;
        if (s.a == a && s.b == b) return s.value;
    }
}

uint32_t VectorDC::RecentTable::Find(uint64_t a, uint64_t b) const {
    const size_t h = Mix(a + Mix(b));
    const uint32_t v = FindIn(tables_[current_], a, b, h);
    return v != kNone ? v : FindIn(tables_[current_ ^ 1], a, b, h);
}

void VectorDC::RecentTable::Put(uint64_t a, uint64_t b, uint32_t value) {
    if (count_ >= limit_) {
        current_ ^= 1;
        std::fill(tables_[current_].begin(), tables_[current_].end(), Slot{});
        count_ = 0;
    }
    std::vector<Slot>& t = tables_[current_];
    for (size_t i = Mix(a + Mix(b)) & mask_;; i = (i + 1) & mask_) {
        Slot& s = t[i];
        if (s.value == kNone) {
            s = {a, b, value};
            ++count_;
            return;
        }
        if (s.a == a && s.b == b) {
            s.value = value;
            return;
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
    points_.clear();
    for (const Point& p : points) {
        const Point d = LogicalToDevice(p);
        if (points_.empty() || !(points_.back() == d)) points_.push_back(d);
    }
    if (closed && points_.size() > 1 && points_.back() == points_.front()) points_.pop_back();
}

void VectorDC::SetStyle(const StrokeStyle& style) {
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

// A fill of points_: rectangles of one colour along a row wait to be joined.
void VectorDC::AddFill(Color color) {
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
            return;
        }
        FlushRect();
        rect_ = {true, left, top, right, bottom, color};
        return;
    }
    FlushRect();
    sink_.Fill(points_, color);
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
}

void VectorDC::Barrier() {
    FlushRect();
    for (const auto& [index, touched] : touches_)
        if (chains_[index].alive && chains_[index].touched == touched) EmitChain(index);
    touches_.clear();
}

// Chains untouched for a window are written, with those untouched for half of one, so that
// strokes leave in batches and the fills between them share few elements.
void VectorDC::Expire() {
    bool batch = false;
    while (!touches_.empty()) {
        const auto [index, touched] = touches_.front();
        const Chain& c = chains_[index];
        const bool stale = !c.alive || c.touched != touched;
        if (!stale) {
            const uint64_t age = clock_ - touched;
            if (age >= window_) batch = true;
            if (!batch || age < window_ / 2) break;
        }
        touches_.pop_front();
        if (!stale) EmitChain(index);
    }
}

// Extends a chain of kind that ends at `at` to `to`; a straight chain only along its line.
bool VectorDC::Attach(Point at, Point to, uint8_t kind) {
    const uint32_t index = ends_.Find(Pack(at), kind);
    if (index == RecentTable::kNone) return false;
    Chain& c = chains_[index];
    // The table may name a chain that has moved on or been written: only a live end counts.
    if (!c.alive || c.kind != kind) return false;
    const bool atBack = c.points.back() == at;
    if (!atBack && !(c.Front() == at)) return false;
    if (kind < 2) {
        // Straight chains keep two points: the far one and the end that moves outward.
        Point& moving = atBack ? c.points.back() : c.points.front();
        const Point& fixed = atBack ? c.points.front() : c.points.back();
        const bool outward = kind == 0 ? (to.x - at.x > 0) == (at.x - fixed.x > 0)
                                       : (to.y - at.y > 0) == (at.y - fixed.y > 0);
        if (!outward) return false;
        moving = to;
    } else {
        if (atBack)
            c.points.push_back(to);
        else
            c.head.push_back(to);
    }
    ends_.Put(Pack(to), kind, index);
    c.touched = ++clock_;
    touches_.emplace_back(index, c.touched);
    return true;
}

void VectorDC::AddSegment(Point a, Point b) {
    const uint64_t first = Pack(Before(a, b) ? a : b), second = Pack(Before(a, b) ? b : a);
    if (seen_.Find(first, second) != RecentTable::kNone) return;
    seen_.Put(first, second, 0);
    if (a == b) {
        FlushRect();
        const Point dot[1] = {a};
        sink_.Stroke(dot, style_);
        return;
    }
    const uint8_t kind = KindOf(a, b);
    if (!Attach(a, b, kind) && !Attach(b, a, kind)) {
        uint32_t index;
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
        c.touched = ++clock_;
        ends_.Put(Pack(a), kind, index);
        ends_.Put(Pack(b), kind, index);
        touches_.emplace_back(index, c.touched);
    }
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
    if (brush.style != BrushStyle::Null && points.size() >= 3 && points_.size() >= 3)
        AddFill(brush.color);
    if (noPen) return;
    const size_t n = points_.size();
    if (n == 1) {
        AddSegment(points_[0], points_[0]);
        return;
    }
    const size_t edges = n == 2 ? 1 : n;
    for (size_t i = 0; i < edges; ++i) AddSegment(points_[i], points_[(i + 1) % n]);
}

void VectorDC::Polyline(std::span<const Point> points) {
    if (points.size() < 2) return;
    MapPoints(points, false);
    bool noPen = false;
    const StrokeStyle style = CurrentStroke(noPen);
    if (noPen) return;
    SetStyle(style);
    if (points_.size() == 1) {
        AddSegment(points_[0], points_[0]);
        return;
    }
    for (size_t i = 0; i + 1 < points_.size(); ++i) AddSegment(points_[i], points_[i + 1]);
}

void VectorDC::FillRegion(const PolygonRegion& region, const Brush& brush) {
    if (region.Empty() || brush.style == BrushStyle::Null) return;
    MapPoints(region.Points(), true);
    if (points_.size() < 3) return;
    // Nothing draws this cell's outline again: strokes before it must lie under it.
    Barrier();
    sink_.Fill(points_, brush.color);
}

void VectorDC::DrawText(std::string_view text, const Rect& rect, unsigned flags) {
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
