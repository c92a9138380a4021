/*
 * Draws DeviceContext's primitives with a QPainter. Points go through LogicalToDevice first, so Qt
 * receives whole device pixels. The current pen, brush, font and colours live in the base class
 * and are pushed into the painter just before a primitive needs them, so a pen or brush left
 * behind by one call does not leak into the next. CopyFrom alone reads pixels back, from the
 * QImage under another QPainterDC.
 */
#include "view/qpainter_dc.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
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

// The corners may come in either order, since a map mode can turn the y axis over. Width and
// height are plain differences, so the right and bottom edges stay outside: (10,40) and (30,20)
// give left 10, top 20 and 20 by 20 pixels, covering columns 10 to 29.
QRect DeviceRect(Point a, Point b) {
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    return QRect(left, top, std::max(a.x, b.x) - left, std::max(a.y, b.y) - top);
}

// The sum is taken in 64 bits and clamped, so a far corner past the int32 range sticks at the
// limit instead of wrapping round to the opposite side.
Point Offset(Point p, Size s) {
    auto add = [](int32_t a, int32_t b) {
        return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
    };
    return {add(p.x, s.cx), add(p.y, s.cy)};
}

// Qt strokes nothing for an outline whose points all coincide; the ring walls' start dot is
// exactly that, so such an outline is drawn as one dot of the pen.
bool AllSame(const QPolygon& polygon) {
    return std::all_of(polygon.begin(), polygon.end(),
                       [&](const QPoint& p) { return p == polygon.front(); });
}

bool IsCourierFace(const std::string& family) {
    QString f = QString::fromStdString(family).toLower();
    return f.startsWith(QLatin1String("courier"));
}

}  // namespace

// The base class is built first, so its arguments read the painter parameter and not the painter_
// member, which is not bound yet.
QPainterDC::QPainterDC(QPainter& painter, int32_t ppiX, int32_t ppiY, Printing printing)
    : DeviceContext(
          ppiX > 0 ? ppiX : DeviceDpi(painter, true), ppiY > 0 ? ppiY : DeviceDpi(painter, false),
          printing == Printing::FromDevice ? IsPaged(painter) : printing == Printing::Yes),
      painter_(painter) {
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
}

void QPainterDC::ApplyPen() {
    const Pen& pen = CurrentPen();
    if (pen.style == PenStyle::Null) {
        painter_.setPen(Qt::NoPen);
        return;
    }
    const int32_t width = std::abs(LogicalToDevice(Size{pen.width, 0}).cx);
    QPen q(ToQColor(pen.color));
    q.setCapStyle(Qt::RoundCap);
    q.setJoinStyle(Qt::RoundJoin);
    if (width <= 1) {
        q.setWidth(0);  // cosmetic: one device pixel whatever the device
        if (pen.style == PenStyle::Dot) q.setDashPattern({3, 3});
    } else {
        q.setWidth(width);  // wide dotted pens draw solid
    }
    painter_.setPen(q);
}

void QPainterDC::ApplyBackground() {
    // In opaque mode Qt also paints the background colour into the gaps of dashed lines and behind
    // text.
    painter_.setBackgroundMode(GetBackgroundMode() == BackgroundMode::Opaque ? Qt::OpaqueMode
                                                                             : Qt::TransparentMode);
    painter_.setBackground(QBrush(ToQColor(BackgroundColor())));
}

void QPainterDC::Polygon(std::span<const Point> points) {
    if (points.size() < 2) return;
    QPolygon polygon;
    polygon.reserve(static_cast<int>(points.size()));
    for (const Point& p : points) {
        const Point d = LogicalToDevice(p);
        polygon << QPoint(d.x, d.y);
    }
    ApplyPen();
    ApplyBackground();
    const Brush& brush = CurrentBrush();
    // Two points enclose no area, so they get the outline alone.
    if (brush.style == BrushStyle::Null || points.size() < 3) {
        painter_.setBrush(Qt::NoBrush);
    } else {
        painter_.setBrush(ToQColor(brush.color));
    }
    if (AllSame(polygon)) {
        painter_.drawPoint(polygon.front());
    } else {
        painter_.drawPolygon(polygon, Qt::OddEvenFill);
    }
}

void QPainterDC::Polyline(std::span<const Point> points) {
    if (points.size() < 2) return;
    QPolygon line;
    line.reserve(static_cast<int>(points.size()));
    for (const Point& p : points) {
        const Point d = LogicalToDevice(p);
        line << QPoint(d.x, d.y);
    }
    ApplyPen();
    ApplyBackground();
    if (AllSame(line)) {
        painter_.drawPoint(line.front());
    } else {
        painter_.drawPolyline(line);
    }
}

void QPainterDC::FillRegion(const PolygonRegion& region, const Brush& brush) {
    if (region.Empty() || brush.style == BrushStyle::Null) return;
    QPolygon polygon;
    for (const Point& p : region.Points()) {
        const Point d = LogicalToDevice(p);
        polygon << QPoint(d.x, d.y);
    }
    // A region has no outline, so the current pen is left out; the next outline sets its own again
    // through ApplyPen.
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(ToQColor(brush.color));
    painter_.drawPolygon(polygon, Qt::OddEvenFill);
}

// The requested face leads the family list, and the style hint steers Qt when none of the names is
// installed. The size comes last because a cell height has to be measured on the otherwise
// finished font.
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
        // Ascent plus descent grows roughly in step with the em, so one proportional correction is
        // enough: for 20 pixels wanted and a cell measured at 24, the em becomes 20 * 20 / 24,
        // rounded to 17.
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
    // The sign of pixels tells ResolveFont which height is meant. The default at 96 dpi is -16, an
    // em of 16 pixels.
    painter_.setFont(ResolveFont(font, pixels));
    painter_.setPen(ToQColor(TextColor()));
    ApplyBackground();

    const QRect box = DeviceRect(LogicalToDevice(Point{rect.left, rect.top}),
                                 LogicalToDevice(Point{rect.right, rect.bottom}));
    // Text sits on one line at the top of the box; Center wins when Right is set as well.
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
    // Both corners are mapped rather than the size, so two fills that share a logical edge also
    // share the device edge, with no gap or overlap from rounding.
    painter_.fillRect(DeviceRect(LogicalToDevice(origin), LogicalToDevice(Offset(origin, size))),
                      Qt::white);
}

bool QPainterDC::CopyFrom(const DeviceContext& source, Point destOrigin, Size size,
                          Point sourceOrigin) {
    const auto* from = dynamic_cast<const QPainterDC*>(&source);
    // The devType test is what makes the static_cast below valid. A source that is not painting on
    // a QImage gets false, with nothing drawn.
    if (!from || !from->painter_.device() ||
        from->painter_.device()->devType() != QInternal::Image) {
        return false;
    }
    const QImage& image = *static_cast<const QImage*>(from->painter_.device());
    const QRect target =
        DeviceRect(LogicalToDevice(destOrigin), LogicalToDevice(Offset(destOrigin, size)));
    const Point start = from->LogicalToDevice(sourceOrigin);
    // The source rectangle takes its size in pixels from the target, so pixels are copied one to
    // one even when the two contexts map logical units differently.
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
