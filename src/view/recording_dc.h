// A device context that draws nothing and logs every primitive, for tests of the drawing code.
//
// Each entry keeps the primitive's logical coordinates as passed, with the pen, brush, font
// and mapping that were current when it was drawn, so a test can assert exactly what the
// drawing code asked for ("polygon (1000,-1500)..., then walls 2 and 4 only").
#pragma once

#include <string>
#include <vector>

#include "view/device_context.h"

namespace tarnwick {

enum class RecordedKind { Polygon, Polyline, FillRegion, Text, FillWhite, Copy };

struct RecordedOp {
    RecordedKind kind = RecordedKind::Polygon;
    std::vector<Point> points;  // Polygon, Polyline, FillRegion; FillWhite and Copy: the origin
    Size size;                  // FillWhite, Copy
    Point sourceOrigin;         // Copy
    Rect rect;                  // Text
    std::string text;           // Text
    unsigned flags = 0;         // Text
    Pen pen;                    // current pen
    Brush brush;                // current brush; for FillRegion the brush passed
    Font font;                  // current font
    Color textColor;
    MapMode mapMode = MapMode::Text;
    Point windowOrg;
    Point viewportOrg;

    // One line, e.g. "polygon (0,0) (500,0) pen solid/0/#000000 brush #ffffff".
    std::string ToString() const;
};

class RecordingDC final : public DeviceContext {
  public:
    explicit RecordingDC(int32_t ppiX = 96, int32_t ppiY = 96, bool printing = false)
        : DeviceContext(ppiX, ppiY, printing) {}

    void Polygon(std::span<const Point> points) override;
    void Polyline(std::span<const Point> points) override;
    void FillRegion(const PolygonRegion& region, const Brush& brush) override;
    void DrawText(std::string_view text, const Rect& rect, unsigned flags) override;
    void FillWhite(Point origin, Size size) override;
    // Logged and reported as done, whatever the source.
    bool CopyFrom(const DeviceContext& source, Point destOrigin, Size size,
                  Point sourceOrigin) override;

    const std::vector<RecordedOp>& Ops() const { return ops_; }
    void Clear() { ops_.clear(); }
    // Every entry's ToString, one a line.
    std::string Dump() const;

  private:
    RecordedOp Start(RecordedKind kind) const;

    std::vector<RecordedOp> ops_;
};

}  // namespace tarnwick
