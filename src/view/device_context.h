// The device context the drawing code draws through: a mapping from logical to device units,
// the current pen, brush and font, and a handful of primitives.
//
// The same drawing code targets the window's back buffer, paper, EMF, BMP, PNG, SVG and PDF,
// so the mapping lives here, in one place, and every back end receives its points already
// converted by it (or, for the EMF writer, records them as they are together with the mapping).
// That keeps all back ends in agreement to the pixel.
//
// Mapping, per axis: device = round((logical - windowOrg) * viewportExt / windowExt) + viewportOrg,
// rounded to nearest with halves away from zero. The map modes fix the extents:
//   MapMode::Text        window (1, 1), viewport (1, 1): one unit is one pixel, y down.
//   MapMode::HiEnglish   window (1000, 1000), viewport (ppiX, -ppiY): thousandths of an inch,
//                        y up.
//   MapMode::Anisotropic the extents set with SetWindowExt and SetViewportExt, each axis on
//                        its own; switching to it keeps the extents of the previous mode.
// Changing the map mode leaves both origins alone.
//
// Pens, brushes and fonts are values. Selecting one returns the previous one, so a caller
// restores state by selecting that back; the back ends own whatever native objects they need,
// and release them themselves.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int32_t cx = 0;
    int32_t cy = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// Edges as given; in a y-up map mode top is the larger y. Nothing normalises a Rect.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Smallest rectangle holding every point (left <= right, top <= bottom); all zero if empty.
Rect BoundsOf(std::span<const Point> points);

struct Color {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr Color kBlack{0, 0, 0};
inline constexpr Color kWhite{255, 255, 255};

enum class MapMode { Text, HiEnglish, Anisotropic };

enum class PenStyle { Solid, Dot, Null };

// width is in logical units, converted along x; 0 (or anything that converts to less than one
// pixel) draws one device pixel wide. A dotted pen wider than one device pixel draws solid.
struct Pen {
    PenStyle style = PenStyle::Solid;
    int32_t width = 0;
    Color color = kBlack;
    friend bool operator==(const Pen&, const Pen&) = default;
};

enum class BrushStyle { Solid, Null };

struct Brush {
    BrushStyle style = BrushStyle::Solid;
    Color color = kWhite;
    friend bool operator==(const Brush&, const Brush&) = default;
};

// Generic family, for when the named face is missing: Modern is fixed pitch (Courier-like).
enum class FontFamily { DontCare, Roman, Swiss, Modern };

// height is in logical units: positive is the cell height (ascent plus descent), negative the
// character (em) height, 0 a default size. weight is 100 to 900 (400 normal, 700 bold).
struct Font {
    std::string family;  // UTF-8 face name; empty means the back end's default face
    int32_t height = 0;
    int32_t weight = 400;
    bool italic = false;
    FontFamily genericFamily = FontFamily::DontCare;
    friend bool operator==(const Font&, const Font&) = default;
};

// DrawText flags. Text is one line, set from the rectangle's top edge.
namespace TextFlag {
inline constexpr unsigned Left = 0x0;
inline constexpr unsigned Center = 0x1;
inline constexpr unsigned Right = 0x2;
inline constexpr unsigned NoClip = 0x100;  // without it the text is clipped to the rectangle
}  // namespace TextFlag

enum class BackgroundMode { Transparent, Opaque };

// A polygon region: the area inside a closed outline under the even-odd (alternate) rule.
// Its points are in whatever units it was built from: device points for hit testing, logical
// points for FillRegion.
class PolygonRegion {
  public:
    PolygonRegion() = default;
    explicit PolygonRegion(std::span<const Point> outline)
        : points_(outline.begin(), outline.end()) {}

    // True when the unit square with top-left corner p has its centre inside the outline, the
    // rule by which a region covers pixels: so Contains agrees with what FillRegion paints.
    // A region of fewer than three points contains nothing.
    bool Contains(Point p) const;

    // Smallest rectangle holding every point (left <= right, top <= bottom); all zero if empty.
    Rect Bounds() const;

    const std::vector<Point>& Points() const { return points_; }
    bool Empty() const { return points_.size() < 3; }

  private:
    std::vector<Point> points_;
};

// round(numerator / denominator), halves away from zero; denominator must not be 0.
int64_t RoundedDivide(int64_t numerator, int64_t denominator);

// Page arithmetic held inside 32 bits: a damaged file can carry any page size.
inline int32_t Clamp32(int64_t v) {
    return static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v);
}

// RoundedDivide in 64 bits; |numerator| must stay below 2^63.
inline int64_t RoundedDivide64(int64_t numerator, int64_t denominator) {
    const bool negative = (numerator < 0) != (denominator < 0);
    const int64_t n = numerator < 0 ? -numerator : numerator;
    const int64_t d = denominator < 0 ? -denominator : denominator;
    int64_t q = n / d;
    if (n % d >= d - n % d) ++q;  // remainder at least half of d
    return negative ? -q : q;
}

// One axis of a mapping, from (fromOrg, fromExt) to (toExt, toOrg), as LogicalToDevice maps
// it. A 32-bit difference of coordinates (below 2^32) times a 32-bit extent (at most 2^31)
// stays below 2^63, so mapping never needs more than 64 bits.
inline int32_t MapAxis(int32_t value, int32_t fromOrg, int32_t fromExt, int32_t toExt,
                       int32_t toOrg) {
    const int64_t offset = int64_t{value} - fromOrg;
    // Equal extents (vector files at 1000 units an inch) need no division.
    if (toExt == fromExt) return Clamp32(offset + toOrg);
    if (toExt == -int64_t{fromExt}) return Clamp32(toOrg - offset);
    // Thousandths of an inch, the extent of every page: a divisor the compiler knows.
    if (fromExt == 1000) return Clamp32(RoundedDivide64(offset * toExt, 1000) + toOrg);
    return Clamp32(RoundedDivide64(offset * toExt, fromExt) + toOrg);
}

class DeviceContext {
  public:
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;
    virtual ~DeviceContext() = default;

    // The device's resolution; for HiEnglish the viewport extents. The screen counts as 96.
    int32_t PixelsPerInchX() const { return ppiX_; }
    int32_t PixelsPerInchY() const { return ppiY_; }

    // True for printers and print preview (and PDF pages, which stand for paper).
    bool IsPrinting() const { return printing_; }

    // Mapping. SetWindowExt and SetViewportExt apply only in MapMode::Anisotropic and return
    // false (changing nothing) otherwise, or for a zero component.
    void SetMapMode(MapMode mode);
    MapMode GetMapMode() const { return mapMode_; }
    bool SetWindowExt(Size ext);
    bool SetViewportExt(Size ext);
    Size WindowExt() const { return windowExt_; }
    Size ViewportExt() const { return viewportExt_; }
    void SetWindowOrg(Point org) {
        if (!(org == windowOrg_)) MappingChanged();
        windowOrg_ = org;
    }
    void SetViewportOrg(Point org) {
        if (!(org == viewportOrg_)) MappingChanged();
        viewportOrg_ = org;
    }
    Point WindowOrg() const { return windowOrg_; }      // logical units
    Point ViewportOrg() const { return viewportOrg_; }  // device units

    // Points go through the origins; sizes are scaled by |viewportExt| / |windowExt| and keep
    // their sign, so (8500, -11000) in HiEnglish at 96 dpi is (816, -1056) pixels.
    Point LogicalToDevice(Point p) const {
        return {x_.Map(p.x, true, *this), y_.Map(p.y, false, *this)};
    }
    Point DeviceToLogical(Point p) const;
    Size LogicalToDevice(Size s) const;
    Size DeviceToLogical(Size s) const;

    // Changes whenever the mapping does, so a back end can keep what it derived from it.
    uint64_t MappingVersion() const { return version_; }

    // One axis of the current mapping as a value: the same conversion as LogicalToDevice,
    // for a drawing that maps many points of its own without the memo.
    struct AxisMapping {
        int32_t fromOrg = 0, fromExt = 1, toExt = 1, toOrg = 0;
        int32_t operator()(int32_t value) const {
            return MapAxis(value, fromOrg, fromExt, toExt, toOrg);
        }
        friend bool operator==(const AxisMapping&, const AxisMapping&) = default;
    };
    AxisMapping LogicalToDeviceX() const {
        return {windowOrg_.x, windowExt_.cx, viewportExt_.cx, viewportOrg_.x};
    }
    AxisMapping LogicalToDeviceY() const {
        return {windowOrg_.y, windowExt_.cy, viewportExt_.cy, viewportOrg_.y};
    }
    AxisMapping DeviceToLogicalX() const {
        return {viewportOrg_.x, viewportExt_.cx, windowExt_.cx, windowOrg_.x};
    }
    AxisMapping DeviceToLogicalY() const {
        return {viewportOrg_.y, viewportExt_.cy, windowExt_.cy, windowOrg_.y};
    }

    // Current objects. Each Select returns the one it replaced. Defaults: black solid pen of
    // width 0, white solid brush, a font with no family and height 0.
    Pen SelectPen(const Pen& pen) {
        const Pen previous = pen_;
        pen_ = pen;
        return previous;
    }
    Brush SelectBrush(const Brush& brush) {
        const Brush previous = brush_;
        brush_ = brush;
        return previous;
    }
    Font SelectFont(const Font& font);
    const Pen& CurrentPen() const { return pen_; }
    const Brush& CurrentBrush() const { return brush_; }
    const Font& CurrentFont() const { return font_; }

    // Text colour (default black), background colour (default white) and background mode
    // (default opaque). The background fills behind text and the gaps of dotted pens.
    void SetTextColor(Color c) { textColor_ = c; }
    void SetBackgroundColor(Color c) { backgroundColor_ = c; }
    void SetBackgroundMode(BackgroundMode m) { backgroundMode_ = m; }
    Color TextColor() const { return textColor_; }
    Color BackgroundColor() const { return backgroundColor_; }
    BackgroundMode GetBackgroundMode() const { return backgroundMode_; }

    // Primitives; all coordinates logical.

    // Closed outline through points (the last joins the first), filled even-odd with the
    // current brush and outlined with the current pen. Two points draw just the segment
    // between them, both ends inked. Fewer than two points draw nothing.
    virtual void Polygon(std::span<const Point> points) = 0;

    // Open line through the points with the current pen; nothing is filled.
    virtual void Polyline(std::span<const Point> points) = 0;

    // Fills the region (its points taken as logical) even-odd with brush; no outline. The
    // current brush and pen are untouched.
    virtual void FillRegion(const PolygonRegion& region, const Brush& brush) = 0;

    // One line of UTF-8 text in the current font and text colour, from rect's top edge,
    // aligned per the TextFlag bits between rect's left and right.
    virtual void DrawText(std::string_view text, const Rect& rect, unsigned flags) = 0;

    // Paints white over the device rectangle spanned by the logical corners origin and
    // origin + size (right and bottom device edges excluded), whatever the pen and brush.
    virtual void FillWhite(Point origin, Size size) = 0;

    // Copies pixels unscaled: the device rectangle spanned by the logical corners destOrigin and
    // destOrigin + size gets as many pixels of source, starting at sourceOrigin (logical in
    // source's own mapping). The source must hold pixels of the same back end (a QPainter
    // context on an image); returns false and draws nothing when this back end or that source
    // cannot do it.
    virtual bool CopyFrom(const DeviceContext& source, Point destOrigin, Size size,
                          Point sourceOrigin) = 0;

    // A run of primitives: between BeginRun and EndRun nothing but this context draws on its
    // device or changes how it draws there (a painter's context: nothing else touches the
    // painter), so a back end may settle once what it would otherwise check for each primitive.
    // Runs do not nest; the defaults do nothing.
    virtual void BeginRun() {}
    virtual void EndRun() {}

    // Points already in device units, for a drawing that maps them itself: a back end that
    // takes them draws exactly what Polygon and Polyline draw for the logical points that map
    // to them. The defaults take none and draw nothing; ask TakesDevicePoints first.
    virtual bool TakesDevicePoints() const { return false; }
    virtual void DevicePolygon(std::span<const Point> devicePoints) { (void)devicePoints; }
    virtual void DevicePolyline(std::span<const Point> devicePoints) { (void)devicePoints; }
    // Two-point outlines (walls) in device units, each pair of points drawn as DevicePolygon
    // draws it, in order.
    virtual void DeviceSegments(std::span<const Point> pairs) {
        for (size_t i = 0; i + 1 < pairs.size(); i += 2) DevicePolygon(pairs.subspan(i, 2));
    }

  protected:
    DeviceContext(int32_t ppiX, int32_t ppiY, bool printing);

  private:
    // The logical to device conversion of one axis, with the coordinates met lately kept: a
    // drawing converts the same few over and over (a cell's walls are points of its outline,
    // neighbours share corners, a row shares its y), and each costs a 64-bit division.
    class AxisMemo {
      public:
        int32_t Map(int32_t value, bool x, const DeviceContext& dc) const {
            Entry& e = entries_[(static_cast<uint32_t>(value) * 0x9E3779B1u) >> (32 - kBits)];
            const uint64_t key = (dc.version_ << 32) | static_cast<uint32_t>(value);
            if (e.key != key) e = {key, dc.MapFresh(value, x)};
            return e.device;
        }

      private:
        static constexpr int kBits = 6;
        struct Entry {
            uint64_t key = 0;  // version (never 0) and logical value
            int32_t device = 0;
        };
        mutable std::array<Entry, size_t{1} << kBits> entries_{};
    };

    int32_t MapFresh(int32_t value, bool x) const;
    void MappingChanged();

    uint64_t version_ = 1;  // below 2^32: the memo keeps it in a key's upper half
    AxisMemo x_;
    AxisMemo y_;
    int32_t ppiX_;
    int32_t ppiY_;
    bool printing_;
    MapMode mapMode_ = MapMode::Text;
    Size windowExt_{1, 1};
    Size viewportExt_{1, 1};
    Point windowOrg_;
    Point viewportOrg_;
    Pen pen_;
    Brush brush_;
    Font font_;
    Color textColor_ = kBlack;
    Color backgroundColor_ = kWhite;
    BackgroundMode backgroundMode_ = BackgroundMode::Opaque;
};

// A context that stands for a screen's client area: it maps and converts at the given
// resolution and draws nothing. Measuring and unit conversion use it.
class MeasuringDC final : public DeviceContext {
  public:
    explicit MeasuringDC(int32_t ppi) : DeviceContext(ppi, ppi, false) {}
    void Polygon(std::span<const Point>) override {}
    void Polyline(std::span<const Point>) override {}
    void FillRegion(const PolygonRegion&, const Brush&) override {}
    void DrawText(std::string_view, const Rect&, unsigned) override {}
    void FillWhite(Point, Size) override {}
    bool CopyFrom(const DeviceContext&, Point, Size, Point) override { return false; }
};

}  // namespace tarnwick
