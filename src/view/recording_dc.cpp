/*
 * Turns each drawing call into a RecordedOp and appends it to ops_ in call order. Start snapshots
 * the context's current pen, brush, font and mapping, and the primitive then adds its own
 * arguments in logical units. Nothing is mapped, checked or dropped on the way, so an outline of a
 * single point is logged too, though QPainterDC would skip it. ToString and Dump turn the log into
 * text.
 */
#include "view/recording_dc.h"

#include <cstdio>

namespace tarnwick {

namespace {

std::string ColorText(Color c) {
    // Just room for '#', six hex digits and the closing zero: 255, 128, 0 becomes #ff8000.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.red, c.green, c.blue);
    return buf;
}

std::string PointText(Point p) {
    return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}

std::string PenText(const Pen& pen) {
    const char* style = pen.style == PenStyle::Solid ? "solid"
                        : pen.style == PenStyle::Dot ? "dot"
                                                     : "null";
    return std::string(style) + "/" + std::to_string(pen.width) + "/" + ColorText(pen.color);
}

std::string BrushText(const Brush& brush) {
    return brush.style == BrushStyle::Null ? "null" : ColorText(brush.color);
}

}  // namespace

// The text colour and the mapping are recorded but not printed, so two entries with equal lines
// can still differ; compare the fields to tell them apart.
std::string RecordedOp::ToString() const {
    std::string s;
    // Appends to s through the captured reference, so each case has to assign its keyword first.
    auto points_text = [&] {
        for (const Point& p : points) s += " " + PointText(p);
    };
    switch (kind) {
        case RecordedKind::Polygon:
            s = "polygon";
            points_text();
            s += " pen " + PenText(pen) + " brush " + BrushText(brush);
            break;
        case RecordedKind::Polyline:
            s = "polyline";
            points_text();
            s += " pen " + PenText(pen);
            break;
        case RecordedKind::FillRegion:
            s = "region";
            points_text();
            s += " brush " + BrushText(brush);
            break;
        case RecordedKind::Text:
            s = "text \"" + text + "\" rect " + PointText({rect.left, rect.top}) + "-" +
                PointText({rect.right, rect.bottom}) + " flags " + std::to_string(flags) +
                " font " + font.family + "/" + std::to_string(font.height);
            break;
        case RecordedKind::FillWhite:
            // at(0) throws on an entry without points; FillWhite and CopyFrom store exactly one,
            // the origin.
            s = "white " + PointText(points.at(0)) + " size " + PointText({size.cx, size.cy});
            break;
        case RecordedKind::Copy:
            s = "copy " + PointText(points.at(0)) + " size " + PointText({size.cx, size.cy}) +
                " from " + PointText(sourceOrigin);
            break;
    }
    return s;
}

// The state is copied by value, so later pen or mapping changes on the context leave earlier
// entries as they were.
RecordedOp RecordingDC::Start(RecordedKind kind) const {
    RecordedOp op;
    op.kind = kind;
    op.pen = CurrentPen();
    op.brush = CurrentBrush();
    op.font = CurrentFont();
    op.textColor = TextColor();
    op.mapMode = GetMapMode();
    op.windowOrg = WindowOrg();
    op.viewportOrg = ViewportOrg();
    return op;
}

void RecordingDC::Polygon(std::span<const Point> points) {
    RecordedOp op = Start(RecordedKind::Polygon);
    op.points.assign(points.begin(), points.end());
    ops_.push_back(std::move(op));
}

void RecordingDC::Polyline(std::span<const Point> points) {
    RecordedOp op = Start(RecordedKind::Polyline);
    op.points.assign(points.begin(), points.end());
    ops_.push_back(std::move(op));
}

void RecordingDC::FillRegion(const PolygonRegion& region, const Brush& brush) {
    RecordedOp op = Start(RecordedKind::FillRegion);
    op.points = region.Points();
    // Replaces the current brush that Start stored, since a region is filled with the brush it is
    // given.
    op.brush = brush;
    ops_.push_back(std::move(op));
}

void RecordingDC::DrawText(std::string_view text, const Rect& rect, unsigned flags) {
    RecordedOp op = Start(RecordedKind::Text);
    // Copied because the view may point at a buffer that is gone by the time the log is read.
    op.text = std::string(text);
    op.rect = rect;
    op.flags = flags;
    ops_.push_back(std::move(op));
}

void RecordingDC::FillWhite(Point origin, Size size) {
    RecordedOp op = Start(RecordedKind::FillWhite);
    op.points = {origin};
    op.size = size;
    ops_.push_back(std::move(op));
}

bool RecordingDC::CopyFrom(const DeviceContext&, Point destOrigin, Size size, Point sourceOrigin) {
    RecordedOp op = Start(RecordedKind::Copy);
    op.points = {destOrigin};
    op.size = size;
    op.sourceOrigin = sourceOrigin;
    ops_.push_back(std::move(op));
    return true;
}

std::string RecordingDC::Dump() const {
    std::string s;
    // Each entry ends with a newline, so an empty log gives an empty string.
    for (const RecordedOp& op : ops_) s += op.ToString() + "\n";
    return s;
}

}  // namespace tarnwick
