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
#include <QPoint>
#include <QRgb>
#include <optional>
#include <utility>
#include <vector>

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
    // Whether pixels can be written straight into the image is decided once for the run.
    void BeginRun() override;
    void EndRun() override;
    // Device points draw exactly as the logical points mapped to them would.
    bool TakesDevicePoints() const override { return true; }
    void DevicePolygon(std::span<const Point> devicePoints) override;
    void DevicePolyline(std::span<const Point> devicePoints) override;
    void DeviceSegments(std::span<const Point> pairs) override;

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
    // The Qt brush and fill pixel of brush, made again only when it changes.
    void PrepareBrush(const Brush& brush);
    bool RasterFastPath() const;
    void UsePen(const QPen& pen);
    void UseBrush(const QBrush& brush);
    void ApplyBackground();
    // Maps points into points_, dropping repeats of the point before (and, when closed, a
    // last point equal to the first): they add nothing to a fill or a round-joined line.
    void MapPoints(std::span<const Point> points, bool closed);
    // MapPoints for points already in device units.
    void TakePoints(std::span<const Point> devicePoints, bool closed);
    // Polygon and Polyline of the points in points_; count is how many the caller gave.
    void PolygonOfPoints(size_t count);
    void PolylineOfPoints();
    // A thin (2 or 3 pixel) round-capped line through points_, closed back to the start or
    // not.
    void ThinLine(bool closed);
    void ThinSquare(QPoint p);
    // A solid one-pixel segment along an axis in points_, filled as a rectangle; false (and
    // nothing drawn) for anything else.
    bool CosmeticAxisLine();
    // A closed axis-aligned rectangle in points_ with a solid one-pixel outline: the outline's
    // pixels in the pen colour and the inside in the brush's, as the fill and stroke would
    // paint them; false (and nothing drawn) for anything else or when the pixels cannot be
    // written.
    bool CosmeticRectangle(QRgb brushPixel);
    // The pixels of r in an opaque colour: written straight into the image where nothing lies
    // between the painter and its pixels, else through the painter.
    void FillPixels(const QRect& r, QRgb pixel);

    // The rows of the image to write pixels into; none (false) when the painter must draw.
    struct Direct {
        uchar* bits = nullptr;
        qsizetype stride = 0;
        int width = 0;
        int height = 0;
        explicit operator bool() const { return bits != nullptr; }
    };
    Direct FindDirect() const;
    Direct DirectPixels() const { return run_ ? run_->direct : FindDirect(); }

    // What a run decided at its start.
    struct Run {
        Direct direct;
        bool raster = false;  // RasterFastPath()
        // The background last set on the painter in the run.
        std::optional<std::pair<BackgroundMode, Color>> background;
    };

    QPainter& painter_;
    std::vector<QPoint> points_;
    Pen penKey_;
    int32_t penWidth_ = -1;  // device pixels of penKey_; -1 before the first pen
    uint64_t penMapping_ = 0;  // the MappingVersion penWidth_ was measured at
    QPen pen_;
    QColor penColor_;
    QRgb penPixel_ = 0;
    QBrush penBrush_;  // the pen's colour, for thin line bodies
    Brush brushKey_;
    QBrush brush_;
    QRgb brushPixel_;
    QPen noPen_{Qt::NoPen};
    std::optional<Run> run_;
};

}  // namespace tarnwick
