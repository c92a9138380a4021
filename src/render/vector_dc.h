// A device context for vector files (SVG, PDF) that streams what it is given to a VectorSink
// instead of building the picture in memory, and makes the drawing smaller on the way:
//
// - points in the middle of a straight run are dropped;
// - walls drawn twice (once by each cell beside them) are written once, and walls that meet
//   end to end join into one stroke: collinear horizontal or vertical pieces into one
//   straight segment, slanted pieces (hex sides, ring arcs) into one polyline, which takes
//   horizontal and vertical pieces too;
// - fills of axis-aligned rectangles of one colour that touch along a row join into one;
// - on a white page, a white fill under its own outline is left out while nothing but white
//   lies beneath it (see Hidden).
//
// With round caps and joins a polyline covers exactly what its pieces cover, so joining
// changes nothing on the page. Order does matter where a fill covers part of a stroke drawn
// before it; the rule kept here is that no stroke is written before a fill that came before
// it, and an unstroked fill (FillRegion) waits for every stroke before it to be written.
// A stroked polygon's fill may be written ahead of strokes that came before it: whatever of
// them reaches inside the polygon lies within its own outline's stroke, which follows. When
// a side of that outline was written before the fill (its stroke left early), the side is
// written again, so the fill never eats into it.
//
// Memory stays bounded: pieces not touched for a while are written out, and the tables that
// find the doubles and the continuations forget the oldest entries. The tables are small
// enough to stay in the processor's cache, which is most of the speed.
//
// The parts, each with its rules in its header: recent_table.h (the look-up tables),
// vector_doubles.h (which walls were drawn before), vector_writer.h (joining, fills and the
// order of what is written), block_pipe.h and vector_queue.h (the context's own threads).
// This file's context maps the view's points to device units and hands them on.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "view/device_context.h"

namespace tarnwick {

struct StrokeStyle {
    Color color = kBlack;
    int32_t width = 1;  // device units; 0 draws the thinnest line the reader can
    bool dotted = false;
    friend bool operator==(const StrokeStyle&, const StrokeStyle&) = default;
};

// Where the drawing goes, in device units (y down). Text is placed by the context: left end
// of the baseline, em size.
class VectorSink {
  public:
    virtual ~VectorSink() = default;
    // A fill of a closed outline of three or more points.
    virtual void Fill(std::span<const Point> outline, Color color) = 0;
    // An open polyline with round caps and joins; one point is a dot.
    virtual void Stroke(std::span<const Point> points, const StrokeStyle& style) = 0;
    virtual void Text(std::string_view utf8, double x, double baseline, int emSize,
                      const std::string& family, int weight, bool italic, Color color) = 0;
    // True when the sink paints the whole page white before the drawing, so that white
    // filled over nothing but white may be left out.
    virtual bool WhitePage() const { return false; }
};

// b in the middle of a straight run from a on to c: a path through a and c alone draws the
// same line and bounds the same area.
inline bool Straight(Point a, Point b, Point c) {
    const int64_t ux = int64_t{b.x} - a.x, uy = int64_t{b.y} - a.y;
    const int64_t vx = int64_t{c.x} - b.x, vy = int64_t{c.y} - b.y;
    // Each difference within [-2^30, 2^30), told by one comparison: products and their sums
    // stay in 64 bits.
    constexpr int64_t kSmall = int64_t{1} << 30;
    const uint64_t spread = static_cast<uint64_t>(ux + kSmall) |
                            static_cast<uint64_t>(uy + kSmall) |
                            static_cast<uint64_t>(vx + kSmall) | static_cast<uint64_t>(vy + kSmall);
    if (spread < static_cast<uint64_t>(2 * kSmall))
        return ux * vy == uy * vx && ux * vx + uy * vy > 0;
    using Wide = __int128;
    return Wide{ux} * vy == Wide{uy} * vx && Wide{ux} * vx + Wide{uy} * vy > 0;
}

class VectorDC final : public DeviceContext {
  public:
    // Where the walls are matched and the sink called: on the drawing's own thread, or on
    // threads of the context's own while the view goes on drawing (one looks up the doubles,
    // one joins the walls, one makes the sink's calls, alone until Finish returns). The sink
    // sees the same calls either way.
    enum class Threads { Drawing, Own };

    // sink must outlive this object. Call Finish before reading the sink's result.
    VectorDC(VectorSink& sink, int32_t ppi, bool printing, Threads threads = Threads::Drawing);
    ~VectorDC() override;

    void Polygon(std::span<const Point> points) override;
    void Polyline(std::span<const Point> points) override;
    void FillRegion(const PolygonRegion& region, const Brush& brush) override;
    void DrawText(std::string_view text, const Rect& rect, unsigned flags) override;
    void FillWhite(Point origin, Size size) override;
    bool CopyFrom(const DeviceContext&, Point, Size, Point) override { return false; }

    // How many new walls back a double or a continuation is looked for, and how long a wall is
    // held before it is written: a little over a row of cells is enough, and a small window
    // keeps the look-ups in the cache. At least 4096. Before the drawing.
    void SetWindow(uint64_t pieces);

    // Writes every piece still held.
    void Finish();

  private:
    class Doubles;
    class Writer;
    class Queue;

    StrokeStyle CurrentStroke(bool& none) const;
    void MapPoints(std::span<const Point> points, bool closed);
    template <typename Map>
    void MapPointsWith(std::span<const Point> points, bool closed, const Map& map);

    std::unique_ptr<Writer> writer_;    // with Threads::Drawing
    std::unique_ptr<Doubles> doubles_;  // with Threads::Drawing
    std::unique_ptr<Queue> queue_;      // with Threads::Own
    std::vector<Point> points_;
    std::vector<uint32_t> walls_;
    // Coordinates mapped lately, by axis: the mapping's version in the key's upper half
    // (never 0), the logical coordinate in its lower.
    struct MappedCoordinate {
        uint64_t key = 0;
        int32_t device = 0;
    };
    static constexpr int kMemoBits = 11;
    static size_t MemoSlot(int32_t value) {
        return (static_cast<uint32_t>(value) * 0x9E3779B1u) >> (32 - kMemoBits);
    }
    std::vector<MappedCoordinate> mappedX_ = std::vector<MappedCoordinate>(size_t{1} << kMemoBits);
    std::vector<MappedCoordinate> mappedY_ = std::vector<MappedCoordinate>(size_t{1} << kMemoBits);
    // The device width of the last pen width mapped, and what it was mapped with.
    struct MappedWidth {
        int32_t penWidth = 0, windowExt = 0, viewportExt = 0;
        int32_t width = -1;  // none yet
    };
    mutable MappedWidth strokeFrom_;
};

}  // namespace tarnwick
