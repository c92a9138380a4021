/*
 * Turns drawing calls in logical units into device-unit outlines, strokes and texts for a
 * VectorSink. Polygon, Polyline and FillRegion map into the shared points_, which the next such
 * call overwrites. The constructor picks one of two paths for the object's life: calls go straight
 * to doubles_ and writer_ on the drawing's thread, or are packed as records of words into queue_'s
 * pipe. Finish comes after the last call: it resets queue_, and since writer_ is null on that
 * path, nothing may be drawn afterwards.
 */
#include "render/vector_dc.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "render/qpainter_dc.h"
#include "render/vector_queue.h"

namespace tarnwick {

using namespace vector_detail;

namespace {

// Logical to device points as DeviceContext::LogicalToDevice maps them, with the mapping read
// once for a whole outline.
class Mapper {
  public:
    explicit Mapper(const DeviceContext& dc)
        : x_{dc.WindowOrg().x, dc.WindowExt().cx, dc.ViewportExt().cx, dc.ViewportOrg().x},
          y_{dc.WindowOrg().y, dc.WindowExt().cy, dc.ViewportExt().cy, dc.ViewportOrg().y} {}
    Point operator()(Point p) const { return {x_.Map(p.x), y_.Map(p.y)}; }
    int32_t X(int32_t x) const { return x_.Map(x); }
    int32_t Y(int32_t y) const { return y_.Map(y); }
    // Extents equal or opposite on both axes (vector files at 1000 units an inch): a point
    // maps by a sign and an offset, as MapAxis maps it then.
    bool Unscaled() const { return x_.Unscaled() && y_.Unscaled(); }
    Point Unscaled(Point p) const { return {x_.Unscaled(p.x), y_.Unscaled(p.y)}; }

  private:
    // One axis of the mapping. With opposite extents the device value is toOrg - (value -
    // fromOrg), so both origins fold into one shift: fromOrg 100 and toOrg 0 give shift 100, and
    // 30 maps to 70. The sums are 64-bit and clamped at the end. flip only says the extents
    // differ, so Unscaled(value) holds only when Unscaled() is true.
    struct Axis {
        Axis(int32_t fromOrg, int32_t fromExt, int32_t toExt, int32_t toOrg)
            : fromOrg(fromOrg),
              fromExt(fromExt),
              toExt(toExt),
              toOrg(toOrg),
              flip(toExt != fromExt),
              shift(flip ? int64_t{toOrg} + fromOrg : int64_t{toOrg} - fromOrg) {}
        int32_t fromOrg, fromExt, toExt, toOrg;
        bool flip;
        int64_t shift;
        int32_t Map(int32_t value) const { return MapAxis(value, fromOrg, fromExt, toExt, toOrg); }
        // Widened before the minus, since negating INT32_MIN does not fit 32 bits.
        bool Unscaled() const { return toExt == fromExt || toExt == -int64_t{fromExt}; }
        int32_t Unscaled(int32_t value) const {
            return Clamp32(flip ? shift - value : shift + value);
        }
    };
    Axis x_, y_;
};

}  // namespace

// Maps and thins in one buffer: both passes write at or behind the place they read, so no second
// array is needed.
template <typename Map>
void VectorDC::MapPointsWith(std::span<const Point> points, bool closed, const Map& map) {
    points_.resize(points.size());
    Point* out = points_.data();
    size_t n = 0;
    for (const Point& p : points) {
        const Point d = map(p);
        // Compared after mapping, because different logical points can land on the same device
        // point.
        if (n != 0 && out[n - 1] == d) continue;
        out[n++] = d;
    }
    // One step is enough: neighbours already differ, so the point before the last cannot equal the
    // first as well.
    if (closed && n > 1 && out[n - 1] == out[0]) --n;
    // Points in the middle of a straight run go: the same line, the same area, fewer walls.
    if (n >= 3) {
        size_t kept = 1;
        for (size_t i = 1; i + 1 < n; ++i) {
            // Measured from the last point kept, not the last one read: of (0,0), (5,0), (10,0),
            // (10,10) the second goes and the corner at (10,0) stays.
            if (Straight(out[kept - 1], out[i], out[i + 1])) continue;
            out[kept++] = out[i];
        }
        // An open line keeps its end whatever its direction. A closed one also tests its last
        // point against the start; the start itself is never tested and stays even in the middle
        // of a side.
        if (!(closed && Straight(out[kept - 1], out[n - 1], out[0]))) out[kept++] = out[n - 1];
        n = kept;
    }
    points_.resize(n);
}

void VectorDC::MapPoints(std::span<const Point> points, bool closed) {
    const Mapper map(*this);
    if (map.Unscaled()) {
        MapPointsWith(points, closed, [&map](Point p) { return map.Unscaled(p); });
        return;
    }
    // Scaled (PDF): each coordinate costs a division, and a page meets the same few over and
    // over (a column's x, a row's y), so the last mapping of each is kept.
    const uint64_t version = MappingVersion() << 32;
    // The key holds the mapping version above and the coordinate's 32 bits below, so a changed
    // mapping makes old entries miss without clearing them. The cast to unsigned keeps a negative
    // coordinate's sign bits out of the version half. Coordinates that share a slot just replace
    // each other.
    MapPointsWith(points, closed, [&](Point p) {
        MappedCoordinate& x = mappedX_[MemoSlot(p.x)];
        const uint64_t xKey = version | static_cast<uint32_t>(p.x);
        if (x.key != xKey) x = {xKey, map.X(p.x)};
        MappedCoordinate& y = mappedY_[MemoSlot(p.y)];
        const uint64_t yKey = version | static_cast<uint32_t>(p.y);
        if (y.key != yKey) y = {yKey, map.Y(p.y)};
        return Point{x.device, y.device};
    });
}

VectorDC::VectorDC(VectorSink& sink, int32_t ppi, bool printing, Threads threads)
    : DeviceContext(ppi, ppi, printing) {
    if (threads == Threads::Own) {
        // Without threads to be had, the drawing's own does the work.
        try {
            // If this throws, queue_ stays null and control falls through to the writer made
            // below; the other methods choose their path by testing queue_.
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
            // An exception leaving a destructor would end the program. Finish makes the same call
            // without a catch, so a caller who wants the error calls Finish first.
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

// The style is filled in even when none is set, so Polygon can pass it on for a shape that is only
// filled.
StrokeStyle VectorDC::CurrentStroke(bool& none) const {
    const Pen& pen = CurrentPen();
    none = pen.style == PenStyle::Null;
    // The width is mapped again only when the pen's width or the extents change: a call a
    // wall otherwise.
    if (strokeFrom_.width < 0 || pen.width != strokeFrom_.penWidth ||
        WindowExt().cx != strokeFrom_.windowExt || ViewportExt().cx != strokeFrom_.viewportExt) {
        // Mapped as a size, so origins play no part; abs because a mirrored x axis gives a
        // negative width.
        strokeFrom_ = {pen.width, WindowExt().cx, ViewportExt().cx,
                       std::abs(LogicalToDevice(Size{pen.width, 0}).cx)};
    }
    const int32_t width = strokeFrom_.width;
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
    // Counts the caller's points, not the mapped ones: points_ may hold fewer than three here with
    // fill true.
    const bool fill = brush.style != BrushStyle::Null && points.size() >= 3;
    if (!queue_) {
        // Has to run before the writer reads walls_. Without a pen walls_ keeps an earlier
        // outline's contents, and !noPen tells the writer there is no stroke.
        if (!noPen) doubles_->Walls(points_, true, walls_);
        return writer_->Polygon(points_, !noPen, style, fill, brush.color, walls_);
    }
    BlockPipe& pipe = queue_->pipe();
    auto& b = pipe.Block();
    // Flags sit above the record kind: pen in bit 8, fill in bit 9, dots in bit 10, so a solid
    // outline with a fill adds 0x300. The words after it have a fixed order that the reading side
    // must match.
    b.push_back(Queue::kPolygon | uint32_t{!noPen} << 8 | uint32_t{fill} << 9 |
                uint32_t{style.dotted} << 10);
    pipe.PutStroke(style);
    b.push_back(ColourWord(brush.color));
    pipe.PutPoints(points_);
    pipe.Next();
}

void VectorDC::Polyline(std::span<const Point> points) {
    if (points.size() < 2) return;
    // A line whose points all map to one place goes on as a single point and is not dropped.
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
    // Tested after mapping, unlike Polygon: a region that shrinks to a point or a line draws
    // nothing.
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
    // A height of 0 takes a sixth of an inch: -166 at 1000 pixels an inch. The max keeps it from
    // becoming 0 at tiny resolutions.
    const int32_t pixels = font.height == 0 ? -std::max(1, PixelsPerInchY() / 6)
                                            : LogicalToDevice(Size{0, font.height}).cy;
    const QFont q = QPainterDC::ResolveFont(font, pixels);
    const QFontMetricsF metrics(q);
    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const Point a = LogicalToDevice(Point{rect.left, rect.top});
    const Point b = LogicalToDevice(Point{rect.right, rect.bottom});
    // Sorted, since a mirrored axis swaps the rectangle's mapped corners.
    const double left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    const double top = std::min(a.y, b.y);
    const double advance = metrics.horizontalAdvance(s);
    double x = left;
    // Left 100, right 500 and an advance of 300 give x = 150. Text wider than the rectangle
    // overhangs both sides equally. Center wins when both flags are set.
    if (flags & TextFlag::Center)
        x = left + (right - left - advance) / 2;
    else if (flags & TextFlag::Right)
        x = right - advance;
    const double baseline = top + metrics.ascent();
    // The family asked for goes out even if q was resolved to another face; q's own name serves
    // only when none was given.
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
    // Added in 64 bits and clamped, so an origin near INT32_MAX stops at the limit and does not
    // wrap round.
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
        // Spares the destructor a second Close. If Close throws, this is not reached, and the
        // destructor closes again and swallows what comes.
        queue_.reset();
    } else {
        writer_->Finish();
    }
}

}  // namespace tarnwick
