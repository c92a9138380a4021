// The device context over a QPainter: window back buffer (QImage), printer and print preview
// (QPrinter), PDF (QPdfWriter), PNG (QImage) and SVG (QSvgGenerator).
//
// The painter's own coordinates are taken as device pixels: every point is mapped by
// DeviceContext's rounding rule before it reaches Qt, and drawing is aliased, so a QImage
// shows exactly the pixels the mapping names. Leave the painter's transform at identity.
//
// On a raster device, pens two or three pixels wide skip Qt's stroker (slow for round caps):
// at that size a round cap or join covers just the 2 x 2 pixels around its point, so a line
// is its body (a filled rectangle or quadrilateral) plus those squares, the same pixels the
// stroker paints.
#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPen>
#include <QPolygon>

#include "view/device_context.h"

class QPainter;

namespace tarnwick {

class QPainterDC final : public DeviceContext {
  public:
    enum class Printing { FromDevice, Yes, No };

    // painter must be active and outlive this object; its pen, brush, font, background and
    // render hints are changed while drawing. ppiX / ppiY of 0 take the device's logical dpi.
    // Printing::FromDevice counts paged devices (QPrinter, QPdfWriter) as printing.
    explicit QPainterDC(QPainter& painter, int32_t ppiX = 0, int32_t ppiY = 0,
                        Printing printing = Printing::FromDevice);

    void Polygon(std::span<const Point> points) override;
    void Polyline(std::span<const Point> points) override;
    void FillRegion(const PolygonRegion& region, const Brush& brush) override;
    void DrawText(std::string_view text, const Rect& rect, unsigned flags) override;
    void FillWhite(Point origin, Size size) override;
    // source must be a QPainterDC painting on a QImage.
    bool CopyFrom(const DeviceContext& source, Point destOrigin, Size size,
                  Point sourceOrigin) override;

    QPainter& Painter() const { return painter_; }

    // The QFont drawn for font at an em or cell height of devicePixels (the sign as in
    // Font::height). A "Courier" face, or a fixed-pitch request, falls back to the installed
    // Courier-compatible faces (Nimbus Mono PS and the like) before any other.
    static QFont ResolveFont(const Font& font, int32_t devicePixels);

  private:
    enum class Stroke { None, Cosmetic, Thin, Wide };

    // Brings the cached QPen up to date with the current pen and the mapping and says how
    // lines are drawn; sets nothing on the painter.
    Stroke PreparePen();
    bool RasterFastPath() const;
    void UsePen(const QPen& pen);
    void UseBrush(const QBrush& brush);
    void ApplyBackground();
    // Maps points into points_, dropping repeats of the point before (and, when closed, a
    // last point equal to the first): they add nothing to a fill or a round-joined line.
    void MapPoints(std::span<const Point> points, bool closed);
    // A thin (2 or 3 pixel) round-capped line through points_, closed back to the start or
    // not.
    void ThinLine(bool closed);
    void ThinSquare(QPoint p);
    // A solid one-pixel segment along an axis in points_, filled as a rectangle; false (and
    // nothing drawn) for anything else.
    bool CosmeticAxisLine();
    // A closed axis-aligned rectangle in points_ with a solid one-pixel outline: the outline's
    // pixels in the pen colour and the inside in brush, as the fill and stroke would paint
    // them; false (and nothing drawn) for anything else or when the pixels cannot be written.
    bool CosmeticRectangle(const QBrush& brush);
    // The pixels of r in colour: written straight into the image where nothing lies between the
    // painter and its pixels, else through the painter.
    void FillPixels(const QRect& r, const QColor& colour);
    // The image to write pixels into, or nullptr when the painter must draw.
    QImage* DirectImage() const;

    QPainter& painter_;
    QPolygon points_;
    Pen penKey_;
    int32_t penWidth_ = -1;  // device pixels of penKey_; -1 before the first pen
    QPen pen_;
    QColor penColor_;
    QBrush penBrush_;  // the pen's colour, for thin line bodies
    Brush brushKey_;
    QBrush brush_;
    QPen noPen_{Qt::NoPen};
};

}  // namespace tarnwick
