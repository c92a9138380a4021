// A device context for vector files (SVG, PDF) that streams what it is given to a VectorSink
// instead of building the picture in memory, and makes the drawing smaller on the way:
//
// - walls drawn twice (once by each cell beside them) are written once, and walls that meet
//   end to end join into one stroke: collinear horizontal or vertical pieces into one
//   straight segment, slanted pieces (hex sides, ring arcs) into one polyline;
// - fills of axis-aligned rectangles of one colour that touch along a row join into one.
//
// With round caps and joins a polyline covers exactly what its pieces cover, so joining
// changes nothing on the page. Order does matter where a fill covers part of a stroke drawn
// before it; the rule kept here is that no stroke is written before a fill that came before
// it, and an unstroked fill (FillRegion) waits for every stroke before it to be written.
// A stroked polygon's fill may be written ahead of strokes that came before it: whatever of
// them reaches inside the polygon lies within its own outline's stroke, which follows.
//
// Memory stays bounded: pieces not touched for a while are written out, and the list of
// written walls that finds the doubles forgets the oldest ones.
#pragma once

#include <cstdint>
#include <deque>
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
    // An even-odd fill of a closed outline of three or more points.
    virtual void Fill(std::span<const Point> outline, Color color) = 0;
    // An open polyline with round caps and joins; one point is a dot.
    virtual void Stroke(std::span<const Point> points, const StrokeStyle& style) = 0;
    virtual void Text(std::string_view utf8, double x, double baseline, int emSize,
                      const std::string& family, int weight, bool italic, Color color) = 0;
};

class VectorDC final : public DeviceContext {
  public:
    // sink must outlive this object. Call Finish before reading the sink's result.
    VectorDC(VectorSink& sink, int32_t ppi, bool printing);
    ~VectorDC() override;

    void Polygon(std::span<const Point> points) override;
    void Polyline(std::span<const Point> points) override;
    void FillRegion(const PolygonRegion& region, const Brush& brush) override;
    void DrawText(std::string_view text, const Rect& rect, unsigned flags) override;
    void FillWhite(Point origin, Size size) override;
    bool CopyFrom(const DeviceContext&, Point, Size, Point) override { return false; }

    // How many pieces back a double or a continuation is looked for: about two rows of cells
    // is enough, and a small window keeps the look-ups in the cache. At least 4096.
    void SetWindow(uint64_t pieces);

    // Writes every piece still held.
    void Finish();

  private:
    struct Chain {
        // The chain is head reversed, then points: growing at either end stays cheap.
        std::vector<Point> head;
        std::vector<Point> points;
        Point Front() const { return head.empty() ? points.front() : head.back(); }
        uint64_t touched = 0;
        uint8_t kind = 0;  // 0 horizontal, 1 vertical, 2 slanted
        bool alive = false;
    };
    // What was put in during the last `window` puts (and perhaps the window before): two
    // open-addressed tables, the older one dropped whole when the newer one fills, so nothing
    // is ever erased and every look-up stays within a small table.
    class RecentTable {
      public:
        void Reset(uint64_t window);
        // The value put with key, or kNone.
        uint32_t Find(uint64_t a, uint64_t b) const;
        void Put(uint64_t a, uint64_t b, uint32_t value);
        static constexpr uint32_t kNone = UINT32_MAX;

      private:
        struct Slot {
            uint64_t a = 0, b = 0;
            uint32_t value = kNone;
        };
        uint32_t FindIn(const std::vector<Slot>& t, uint64_t a, uint64_t b, size_t h) const;
        std::vector<Slot> tables_[2];
        int current_ = 0;
        uint64_t count_ = 0, limit_ = 0;
        size_t mask_ = 0;
    };
    struct PendingRect {
        bool active = false;
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        Color color;
    };

    StrokeStyle CurrentStroke(bool& none) const;
    void MapPoints(std::span<const Point> points, bool closed);
    void AddSegment(Point a, Point b);
    bool Attach(Point at, Point to, uint8_t kind);
    void SetStyle(const StrokeStyle& style);
    void Barrier();  // writes every held stroke and fill
    void EmitChain(uint32_t index);
    void FlushRect();
    void AddFill(Color color);
    void Expire();

    VectorSink& sink_;
    std::vector<Point> points_;
    std::vector<Point> emitPoints_;
    StrokeStyle style_;
    bool haveStyle_ = false;
    PendingRect rect_;

    std::vector<Chain> chains_;
    std::vector<uint32_t> freeChains_;
    RecentTable ends_;  // (end point, kind) to chain; checked against the chain on use
    std::deque<std::pair<uint32_t, uint64_t>> touches_;
    RecentTable seen_;  // walls written lately
    uint64_t clock_ = 0;
    uint64_t window_ = 4096;
};

}  // namespace tarnwick
