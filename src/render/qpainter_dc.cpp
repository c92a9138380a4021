#include "render/qpainter_dc.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace tarnwick {

namespace {

QColor ToQColor(Color c) {
    return QColor(c.red, c.green, c.blue);
}

bool IsPaged(QPainter& painter) {
    return dynamic_cast<QPagedPaintDevice*>(painter.device()) != nullptr;
}

int32_t DeviceDpi(QPainter& painter, bool x) {
    QPaintDevice* device = painter.device();
    if (!device) return 96;
    return x ? device->logicalDpiX() : device->logicalDpiY();
}

QRect DeviceRect(Point a, Point b) {
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    return QRect(left, top, std::max(a.x, b.x) - left, std::max(a.y, b.y) - top);
}

Point Offset(Point p, Size s) {
    auto add = [](int32_t a, int32_t b) {
        return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
    };
    return {add(p.x, s.cx), add(p.y, s.cy)};
}

// The widest pen, in device pixels, drawn without the stroker.
constexpr int32_t kThinPenMax = 3;

bool IsCourierFace(const std::string& family) {
    QString f = QString::fromStdString(family).toLower();
    return f.startsWith(QLatin1String("courier"));
}

}  // namespace

QPainterDC::QPainterDC(QPainter& painter, int32_t ppiX, int32_t ppiY, Printing printing)
    : DeviceContext(
          ppiX > 0 ? ppiX : DeviceDpi(painter, true), ppiY > 0 ? ppiY : DeviceDpi(painter, false),
          printing == Printing::FromDevice ? IsPaged(painter) : printing == Printing::Yes),
      painter_(painter),
      brushKey_(CurrentBrush()),
      brush_(ToQColor(brushKey_.color)),
      brushPixel_(brush_.color().rgba()) {
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
}

QPainterDC::Stroke QPainterDC::PreparePen() {
    const Pen& pen = CurrentPen();
    if (pen.style == PenStyle::Null) return Stroke::None;
    // The width in pixels changes only with the pen or the mapping.
    const bool samePen = pen == penKey_;
    const int32_t width = samePen && MappingVersion() == penMapping_
                              ? penWidth_
                              : std::abs(LogicalToDevice(Size{pen.width, 0}).cx);
    penMapping_ = MappingVersion();
    if (width != penWidth_ || !samePen) {
        penKey_ = pen;
        penWidth_ = width;
        penColor_ = ToQColor(pen.color);
        penPixel_ = penColor_.rgba();
        penBrush_ = QBrush(penColor_);
        pen_ = QPen(penColor_);
        pen_.setCapStyle(Qt::RoundCap);
        pen_.setJoinStyle(Qt::RoundJoin);
        if (width <= 1) {
            pen_.setWidth(0);  // cosmetic: one device pixel whatever the device
            if (pen.style == PenStyle::Dot) pen_.setDashPattern({3, 3});
        } else {
            pen_.setWidth(width);  // wide dotted pens draw solid
        }
    }
    if (width <= 1) return Stroke::Cosmetic;
    return width <= kThinPenMax && (run_ ? run_->raster : RasterFastPath()) ? Stroke::Thin
                                                                           : Stroke::Wide;
}

void QPainterDC::PrepareBrush(const Brush& brush) {
    if (brush == brushKey_) return;
    brushKey_ = brush;
    brush_ = QBrush(ToQColor(brush.color));
    brushPixel_ = brush_.color().rgba();
}

void QPainterDC::BeginRun() {
    run_ = Run{FindDirect(), RasterFastPath()};
}

void QPainterDC::EndRun() {
    run_.reset();
}

// Rectangles and polygons land on the pixels the stroker would pick only on an aliased raster
// device with nothing between the painter's coordinates and the pixels.
bool QPainterDC::RasterFastPath() const {
    const QPaintEngine* engine = painter_.paintEngine();
    return engine && engine->type() == QPaintEngine::Raster &&
           !painter_.testRenderHint(QPainter::Antialiasing) &&
           painter_.deviceTransform().type() == QTransform::TxNone;
}

// QPen and QBrush compare by their shared data first, so an unchanged object costs no
// state change in the paint engine.
void QPainterDC::UsePen(const QPen& pen) {
    if (!(painter_.pen() == pen)) painter_.setPen(pen);
}

void QPainterDC::UseBrush(const QBrush& brush) {
    if (!(painter_.brush() == brush)) painter_.setBrush(brush);
}

void QPainterDC::ApplyBackground() {
    // Within a run only this context sets the painter's background.
    if (run_ && run_->background && run_->background->first == GetBackgroundMode() &&
        run_->background->second == BackgroundColor())
        return;
    if (run_) run_->background = {GetBackgroundMode(), BackgroundColor()};
    const Qt::BGMode mode =
        GetBackgroundMode() == BackgroundMode::Opaque ? Qt::OpaqueMode : Qt::TransparentMode;
    if (painter_.backgroundMode() != mode) painter_.setBackgroundMode(mode);
    const QColor colour = ToQColor(BackgroundColor());
    if (painter_.background().style() != Qt::SolidPattern ||
        painter_.background().color() != colour) {
        painter_.setBackground(QBrush(colour));
    }
}

void QPainterDC::MapPoints(std::span<const Point> points, bool closed) {
    points_.clear();
    for (const Point& p : points) {
        const Point d = LogicalToDevice(p);
        const QPoint q(d.x, d.y);
        if (points_.empty() || points_.back() != q) points_.push_back(q);
    }
    if (closed && points_.size() > 1 && points_.back() == points_.front()) points_.pop_back();
}

// The round cap or join of a 2 or 3 pixel pen at an integer point: the pixels whose centres
// lie within half the width, which are exactly the four around the point.
void QPainterDC::ThinSquare(QPoint p) {
    FillPixels(QRect(p.x() - 1, p.y() - 1, 2, 2), penPixel_);
}

// Beyond this the painter's own clipping and fixed-point arithmetic are left to decide.
constexpr int kDirectLimit = 1 << 24;

QPainterDC::Direct QPainterDC::FindDirect() const {
    QPaintDevice* device = painter_.device();
    if (!device || device->devType() != QInternal::Image || !RasterFastPath() ||
        painter_.hasClipping() || painter_.opacity() != 1.0 ||
        painter_.compositionMode() != QPainter::CompositionMode_SourceOver) {
        return {};
    }
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) return {};
    // bits() does not copy: an image being painted is never shared, and its pixels stay where
    // they are while the painter is active.
    return {image->bits(), image->bytesPerLine(), image->width(), image->height()};
}

void QPainterDC::FillPixels(const QRect& r, QRgb pixel) {
    const Direct d = DirectPixels();
    if (!d || std::abs(r.left()) > kDirectLimit || std::abs(r.top()) > kDirectLimit ||
        r.width() > kDirectLimit || r.height() > kDirectLimit || qAlpha(pixel) != 255) {
        painter_.fillRect(r, QColor::fromRgba(pixel));
        return;
    }
    // An opaque colour over plain pixels is just the colour: what the painter would write.
    const int left = std::max(r.left(), 0), top = std::max(r.top(), 0);
    const int right = std::min(r.left() + r.width(), d.width);
    const int bottom = std::min(r.top() + r.height(), d.height);
    if (left >= right || top >= bottom) return;
    for (int y = top; y < bottom; ++y) {
        auto* row = reinterpret_cast<QRgb*>(d.bits + y * d.stride);
        std::fill(row + left, row + right, pixel);
    }
}

bool QPainterDC::CosmeticRectangle(QRgb brushPixel) {
    if (points_.size() != 4 || penKey_.style != PenStyle::Solid) return false;
    const QPoint p0 = points_[0], p1 = points_[1], p2 = points_[2], p3 = points_[3];
    const bool upFirst =
        p0.x() == p1.x() && p1.y() == p2.y() && p2.x() == p3.x() && p3.y() == p0.y();
    const bool acrossFirst =
        p0.y() == p1.y() && p1.x() == p2.x() && p2.y() == p3.y() && p3.x() == p0.x();
    if (!upFirst && !acrossFirst) return false;
    for (const QPoint& p : {p0, p2})
        if (std::abs(p.x()) > kDirectLimit || std::abs(p.y()) > kDirectLimit) return false;
    if (!DirectPixels()) return false;
    const int left = std::min(p0.x(), p2.x()), right = std::max(p0.x(), p2.x());
    const int top = std::min(p0.y(), p2.y()), bottom = std::max(p0.y(), p2.y());
    // The outline covers its corners and edges, the fill what lies strictly inside them.
    FillPixels(QRect(QPoint(left, top), QPoint(right, bottom)), penPixel_);
    if (right - left >= 2 && bottom - top >= 2)
        FillPixels(QRect(QPoint(left + 1, top + 1), QPoint(right - 1, bottom - 1)), brushPixel);
    return true;
}

void QPainterDC::ThinLine(bool closed) {
    const int n = static_cast<int>(points_.size());
    if (n == 1) {
        ThinSquare(points_.front());
        return;
    }
    const int w = penWidth_;
    const int segments = closed && n > 2 ? n : n - 1;
    bool squareDone = false;  // the square at the current segment's start is already drawn
    for (int i = 0; i < segments; ++i) {
        const QPoint a = points_[i];
        const QPoint b = points_[(i + 1) % n];
        if (a.y() == b.y() || a.x() == b.x()) {
            // The body holds the pixels whose centres are within w / 2 of the line (the
            // far side's edge counts), rows from y - w / 2 to y + (w - 1) / 2; the end
            // squares stretch its first two rows (columns) by one pixel each way.
            const bool across = a.y() == b.y();
            const int lo = across ? std::min(a.x(), b.x()) : std::min(a.y(), b.y());
            const int hi = across ? std::max(a.x(), b.x()) : std::max(a.y(), b.y());
            const int at = across ? a.y() : a.x();
            auto fill = [&](int from, int to, int first, int last) {
                if (to < from || last < first) return;
                const QRect r = across ? QRect(from, first, to - from + 1, last - first + 1)
                                       : QRect(first, from, last - first + 1, to - from + 1);
                FillPixels(r, penPixel_);
            };
            fill(lo - 1, hi, at - 1, at);
            fill(lo, hi - 1, at - w / 2, at - 2);
            fill(lo, hi - 1, at + 1, at + (w - 1) / 2);
            squareDone = true;
            continue;
        }
        // A slanted body: the rectangle w wide around the segment, filled by Qt's own polygon
        // rasterizer as the stroker's outline is.
        const QPointF from(a), to(b);
        const QPointF d = to - from;
        const double scale = w / (2 * std::hypot(d.x(), d.y()));
        const QPointF normal(-d.y() * scale, d.x() * scale);
        const std::array<QPointF, 4> body{from + normal, to + normal, to - normal, from - normal};
        UsePen(noPen_);
        UseBrush(penBrush_);
        painter_.drawPolygon(body.data(), 4, Qt::WindingFill);
        if (!squareDone) ThinSquare(a);
        ThinSquare(b);
        squareDone = true;
    }
}

bool QPainterDC::CosmeticAxisLine() {
    if (points_.size() != 2 || penKey_.style != PenStyle::Solid) return false;
    const QPoint a = points_[0], b = points_[1];
    if (a.x() != b.x() && a.y() != b.y()) return false;
    // Both ends and what lies between (QRect::normalized would drop the ends of a reversed
    // rectangle).
    FillPixels(QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                     QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y()))),
               penPixel_);
    return true;
}

void QPainterDC::TakePoints(std::span<const Point> devicePoints, bool closed) {
    points_.clear();
    for (const Point& d : devicePoints) {
        const QPoint q(d.x, d.y);
        if (points_.empty() || points_.back() != q) points_.push_back(q);
    }
    if (closed && points_.size() > 1 && points_.back() == points_.front()) points_.pop_back();
}

void QPainterDC::Polygon(std::span<const Point> points) {
    if (points.size() < 2) return;
    MapPoints(points, true);
    PolygonOfPoints(points.size());
}

void QPainterDC::DevicePolygon(std::span<const Point> devicePoints) {
    if (devicePoints.size() < 2) return;
    TakePoints(devicePoints, true);
    PolygonOfPoints(devicePoints.size());
}

void QPainterDC::DeviceSegments(std::span<const Point> pairs) {
    if (pairs.size() < 2) return;
    const Direct d = PreparePen() == Stroke::Cosmetic && penKey_.style == PenStyle::Solid &&
                             qAlpha(penPixel_) == 255
                         ? DirectPixels()
                         : Direct{};
    const bool direct = bool(d);
    const QRgb pixel = penPixel_;
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
        const Point a = pairs[i], b = pairs[i + 1];
        const int left = std::min(a.x, b.x), right = std::max(a.x, b.x);
        const int top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
        if (direct && (left == right || top == bottom) && left >= 0 && top >= 0 &&
            right < d.width && bottom < d.height) {
            // Inside the image: the pixels FillPixels would write, without its checks.
            if (top == bottom) {
                auto* row = reinterpret_cast<QRgb*>(d.bits + top * d.stride);
                std::fill(row + left, row + right + 1, pixel);
            } else {
                for (int y = top; y <= bottom; ++y)
                    reinterpret_cast<QRgb*>(d.bits + y * d.stride)[left] = pixel;
            }
        } else if (direct && (a.x == b.x || a.y == b.y)) {
            // What Polygon draws for a one-pixel segment along an axis (or a dot).
            FillPixels(QRect(QPoint(std::min(a.x, b.x), std::min(a.y, b.y)),
                             QPoint(std::max(a.x, b.x), std::max(a.y, b.y))),
                       penPixel_);
        } else {
            DevicePolygon(pairs.subspan(i, 2));
        }
    }
}

// The outline in points_, from count points as given.
void QPainterDC::PolygonOfPoints(size_t count) {
    const Stroke stroke = PreparePen();
    const Brush& brush = CurrentBrush();
    const bool filled =
        brush.style != BrushStyle::Null && count >= 3 && points_.size() >= 3;
    if (filled) PrepareBrush(brush);
    const bool oneDot = points_.size() == 1;

    if (stroke == Stroke::Thin || stroke == Stroke::None) {
        // Fill, then the outline over it, as Qt would.
        if (filled) {
            UsePen(noPen_);
            UseBrush(brush_);
            painter_.drawPolygon(points_.data(), static_cast<int>(points_.size()), Qt::OddEvenFill);
        }
        if (stroke == Stroke::Thin) ThinLine(true);
        return;
    }
    if (stroke == Stroke::Cosmetic && !filled && CosmeticAxisLine()) return;
    if (stroke == Stroke::Cosmetic && filled && CosmeticRectangle(brushPixel_)) return;
    if (stroke == Stroke::Cosmetic && oneDot && penKey_.style == PenStyle::Solid && DirectPixels()) {
        FillPixels(QRect(points_.front(), QSize(1, 1)), penPixel_);
        return;
    }
    UsePen(pen_);
    ApplyBackground();
    UseBrush(filled ? brush_ : QBrush());
    if (oneDot) {
        // Qt strokes nothing for an outline whose points all coincide; the ring walls' start
        // dot is exactly that, so such an outline is drawn as one dot of the pen.
        painter_.drawPoint(points_.front());
    } else {
        painter_.drawPolygon(points_.data(), static_cast<int>(points_.size()), Qt::OddEvenFill);
    }
}

void QPainterDC::Polyline(std::span<const Point> points) {
    if (points.size() < 2) return;
    MapPoints(points, false);
    PolylineOfPoints();
}

void QPainterDC::DevicePolyline(std::span<const Point> devicePoints) {
    if (devicePoints.size() < 2) return;
    TakePoints(devicePoints, false);
    PolylineOfPoints();
}

void QPainterDC::PolylineOfPoints() {
    switch (PreparePen()) {
        case Stroke::None:
            return;
        case Stroke::Thin:
            ThinLine(false);
            return;
        case Stroke::Cosmetic:
            if (CosmeticAxisLine()) return;
            break;
        case Stroke::Wide:
            break;
    }
    UsePen(pen_);
    ApplyBackground();
    if (points_.size() == 1) {
        painter_.drawPoint(points_.front());
    } else {
        painter_.drawPolyline(points_.data(), static_cast<int>(points_.size()));
    }
}

void QPainterDC::FillRegion(const PolygonRegion& region, const Brush& brush) {
    if (region.Empty() || brush.style == BrushStyle::Null) return;
    MapPoints(region.Points(), true);
    if (points_.size() < 3) return;
    PrepareBrush(brush);
    UsePen(noPen_);
    UseBrush(brush_);
    painter_.drawPolygon(points_.data(), static_cast<int>(points_.size()), Qt::OddEvenFill);
}

QFont QPainterDC::ResolveFont(const Font& font, int32_t devicePixels) {
    QStringList families;
    if (!font.family.empty()) families << QString::fromStdString(font.family);
    if (IsCourierFace(font.family) || font.genericFamily == FontFamily::Modern) {
        families << QStringLiteral("Nimbus Mono PS") << QStringLiteral("Nimbus Mono L")
                 << QStringLiteral("Courier New") << QStringLiteral("Liberation Mono")
                 << QStringLiteral("Courier");
    }
    QFont q;
    if (!families.isEmpty()) q.setFamilies(families);
    switch (font.genericFamily) {
        case FontFamily::Modern:
            q.setStyleHint(QFont::TypeWriter);
            break;
        case FontFamily::Roman:
            q.setStyleHint(QFont::Serif);
            break;
        case FontFamily::Swiss:
            q.setStyleHint(QFont::SansSerif);
            break;
        case FontFamily::DontCare:
            if (IsCourierFace(font.family)) q.setStyleHint(QFont::TypeWriter);
            break;
    }
    q.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight, 1, 1000)));
    q.setItalic(font.italic);
    const int32_t pixels = std::max<int32_t>(1, std::abs(devicePixels));
    q.setPixelSize(pixels);
    if (devicePixels > 0) {
        // A positive height is the cell (ascent + descent); Qt sizes the em.
        const QFontMetricsF metrics(q);
        const double cell = metrics.ascent() + metrics.descent();
        if (cell > 0)
            q.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels * pixels / cell))));
    }
    return q;
}

void QPainterDC::DrawText(std::string_view text, const Rect& rect, unsigned flags) {
    const Font& font = CurrentFont();
    // Height 0 asks for a default size: a 12-point em.
    const int32_t pixels = font.height == 0 ? -std::max(1, PixelsPerInchY() / 6)
                                            : LogicalToDevice(Size{0, font.height}).cy;
    painter_.setFont(ResolveFont(font, pixels));
    painter_.setPen(ToQColor(TextColor()));  // not pen_: the next line drawing sets that again
    ApplyBackground();

    const QRect box = DeviceRect(LogicalToDevice(Point{rect.left, rect.top}),
                                 LogicalToDevice(Point{rect.right, rect.bottom}));
    int qtFlags = Qt::AlignTop | Qt::TextSingleLine;
    if (flags & TextFlag::Center) {
        qtFlags |= Qt::AlignHCenter;
    } else if (flags & TextFlag::Right) {
        qtFlags |= Qt::AlignRight;
    } else {
        qtFlags |= Qt::AlignLeft;
    }
    if (flags & TextFlag::NoClip) qtFlags |= Qt::TextDontClip;
    painter_.drawText(box, qtFlags,
                      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void QPainterDC::FillWhite(Point origin, Size size) {
    painter_.fillRect(DeviceRect(LogicalToDevice(origin), LogicalToDevice(Offset(origin, size))),
                      Qt::white);
}

bool QPainterDC::CopyFrom(const DeviceContext& source, Point destOrigin, Size size,
                          Point sourceOrigin) {
    const auto* from = dynamic_cast<const QPainterDC*>(&source);
    if (!from || !from->painter_.device() ||
        from->painter_.device()->devType() != QInternal::Image) {
        return false;
    }
    const QImage& image = *static_cast<const QImage*>(from->painter_.device());
    const QRect target =
        DeviceRect(LogicalToDevice(destOrigin), LogicalToDevice(Offset(destOrigin, size)));
    const Point start = from->LogicalToDevice(sourceOrigin);
    const QRect sourceRect(start.x, start.y, target.width(), target.height());
    if (painter_.device() == from->painter_.device()) {
        const QImage copy = image.copy(sourceRect);  // overlapping copy within one image
        painter_.drawImage(target.topLeft(), copy);
    } else {
        painter_.drawImage(target.topLeft(), image, sourceRect);
    }
    return true;
}

}  // namespace tarnwick
