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
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <unordered_set>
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
    constexpr int64_t kSmall = int64_t{1} << 30;  // products and their sums stay in 64 bits
    if (std::max({std::abs(ux), std::abs(uy), std::abs(vx), std::abs(vy)}) < kSmall)
        return ux * vy == uy * vx && ux * vx + uy * vy > 0;
    using Wide = __int128;
    return Wide{ux} * vy == Wide{uy} * vx && Wide{ux} * vx + Wide{uy} * vy > 0;
}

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

    // How many new walls back a double or a continuation is looked for, and how long a wall is
    // held before it is written: a little over a row of cells is enough, and a small window
    // keeps the look-ups in the cache. At least 4096.
    void SetWindow(uint64_t pieces);

    // Writes every piece still held.
    void Finish();

  private:
    struct Chain {
        // The chain is head reversed, then points: growing at either end stays cheap.
        std::vector<Point> head;
        std::vector<Point> points;
        Point Front() const { return head.empty() ? points.front() : head.back(); }
        uint64_t touched = 0;  // clock_ when last grown
        uint64_t queued = 0;   // clock_ when last put in the queue
        uint32_t generation = 0;  // counts the chains this slot has held
        uint8_t kind = 0;      // 0 horizontal, 1 vertical: straight, two points; 2 polyline
        bool alive = false;
        // Whether the current front and back are in ends_.
        bool frontPut = false, backPut = false;
    };
    // What was put in during the last `window` puts (and perhaps the window before), by a key
    // of a point (packed x and y) and 32 bits more: two open-addressed tables, the older one
    // dropped whole when the newer one fills, so nothing is ever erased and every look-up
    // stays within a small table.
    class RecentTable {
      public:
        void Reset(uint64_t window);
        // The value put with (point, extra), or kNone.
        uint32_t Find(uint64_t point, uint32_t extra) const;
        void Put(uint64_t point, uint32_t extra, uint32_t value);
        static constexpr uint32_t kNone = UINT32_MAX;

      private:
        struct Slot {
            uint64_t point = 0;
            uint32_t extra = 0;
            uint32_t value = kNone;
        };
        struct Table {
            std::vector<Slot> cells;
            // One bit a key, eight bits a slot: most keys not in the table are told by a bit
            // that stays in the cache, without a probe into the slots.
            std::vector<uint64_t> bits;
            int shift = 0;
        };
        size_t Start(const Table& t, uint64_t point, uint64_t hash) const;
        uint32_t FindIn(const Table& t, uint64_t point, uint32_t extra, uint64_t hash) const;
        Table tables_[2];
        int current_ = 0;
        uint64_t count_ = 0, limit_ = 0;
        size_t mask_ = 0;
        int bitShift_ = 60;
        int groupShift_ = 60;
        // Probes past the first, in the current table.
        uint64_t probes_ = 0;
    };
    struct PendingRect {
        bool active = false;
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        Color color;
    };
    struct QueuedChain {
        uint32_t index;
        uint32_t generation;
    };

    StrokeStyle CurrentStroke(bool& none) const;
    void MapPoints(std::span<const Point> points, bool closed);
    // covered: the wall is a side of a polygon whose fill was just written.
    void AddSegment(Point a, Point b, bool covered);
    // A wall's key in seen_: its first end and the offset to the other; false for walls too
    // long for the offset.
    static bool WallKey(Point a, Point b, uint64_t& first, uint32_t& offset);
    uint32_t Join(Point a, Point b, uint8_t kind);
    bool Grow(uint32_t index, Point at, Point to, uint8_t kind);
    static Point NextToEnd(const Chain& c, bool back);
    void Touch(uint32_t index);
    void Demote();
    void SetStyle(const StrokeStyle& style);
    void Barrier();  // writes every held stroke and fill
    void EmitChain(uint32_t index);
    void FlushRect();
    bool AddFill(Color color, bool outlined);
    bool Hidden(Color color) const;
    void MarkPainted(const Rect& bounds);
    void Expire();
    uint32_t SeenValue(uint32_t index) const;
    bool Held(uint32_t seen) const;

    VectorSink& sink_;
    std::vector<Point> points_;
    std::vector<Point> emitPoints_;
    StrokeStyle style_;
    bool haveStyle_ = false;
    PendingRect rect_;

    std::vector<Chain> chains_;
    std::vector<uint32_t> freeChains_;
    RecentTable ends_;  // (end point, kind) to chain; checked against the chain on use
    RecentTable seen_;  // (wall's first end, offset to its second) to the chain holding it
    // Chains oldest first; a chain still growing goes to the back again.
    std::vector<QueuedChain> queue_;
    size_t queueHead_ = 0;
    // The chain grown last: its ends go into ends_ only when another chain is grown.
    uint32_t last_ = UINT32_MAX;
    uint64_t clock_ = 0, nextExpiry_ = 0;
    uint64_t window_ = 4096;

    // What may lie under a white fill: the one stroke style used so far, and the tiles of
    // the page where anything but white was filled.
    StrokeStyle strokeStyle_;
    bool anyStroke_ = false, mixedStrokes_ = false, anyText_ = false;
    std::unordered_set<uint64_t> paintedTiles_;
    uint64_t lastPaintedTile_ = UINT64_MAX;
    bool paintedEverywhere_ = false;
};

}  // namespace tarnwick
