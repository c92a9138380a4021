// The device context over a QPainter: window back buffer (QImage), printer and print preview
// (QPrinter), PDF (QPdfWriter), PNG (QImage) and SVG (QSvgGenerator).
//
// The painter's own coordinates are taken as device pixels: every point is mapped by
// DeviceContext's rounding rule before it reaches Qt, and drawing is aliased, so a QImage
// shows exactly the pixels the mapping names. Leave the painter's transform at identity.
#pragma once

#include <QFont>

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
    void ApplyPen();
    void ApplyBackground();

    QPainter& painter_;
};

}  // namespace tarnwick
