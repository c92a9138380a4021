// The writer of the vector context: matches, joins and writes what the view drew, in device
// units, to a VectorSink. Rules:
// - a wall is written once: a double (as Doubles says) is dropped while its first drawing
//   is still held, and written again only when a fill has just gone over it;
// - walls meeting end to end join into one stroke (straight runs into one segment, slanted
//   pieces into one polyline), held for a window of new walls after they last grew, then
//   written in batches;
// - no stroke is written before a fill that came before it; an unstroked fill waits for
//   every stroke before it (a barrier); a new stroke style is a barrier too;
// - a white fill under its own outline is left out on a white page while nothing but white
//   lies beneath it, and rectangles of one colour along a row join into one fill;
// - polygons of one colour filled one after another that share a side (the side runs the
//   opposite way in each, as between cells of one lattice) join into one outline without it:
//   the grey of a solved maze's dead ends goes out as few large regions. Fills of one colour
//   do not overlap, so the union fills what the pieces filled.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "render/vector_doubles.h"

namespace tarnwick {

// The matching, joining and writing of what the context was given, in device units.
class VectorDC::Writer {
  public:
    explicit Writer(VectorSink& sink) : sink_(sink) { SetWindow(vector_detail::kMinWindow); }
    void SetWindow(uint64_t pieces);

    // pen: outlined with style; fill: filled with fillColor (given three points or more).
    // walls: what Doubles::Walls says of the sides, when outlined.
    void Polygon(std::span<const Point> points, bool pen, const StrokeStyle& style, bool fill,
                 Color fillColor, std::span<const uint32_t> walls);
    void Polyline(std::span<const Point> points, const StrokeStyle& style,
                  std::span<const uint32_t> walls);
    void FillRegion(std::span<const Point> points, Color color);
    void FillWhite(std::span<const Point> outline);
    void Text(std::string_view utf8, double x, double baseline, int emSize,
              const std::string& family, int weight, bool italic, Color color);
    void Finish() { Barrier(); }

  private:
    struct Chain {
        // The chain is head reversed, then points: growing at either end stays cheap.
        std::vector<Point> head;
        std::vector<Point> points;
        Point Front() const { return head.empty() ? points.front() : head.back(); }
        uint64_t touched = 0;     // clock_ when last grown
        uint64_t queued = 0;      // clock_ when last put in the queue
        uint32_t generation = 0;  // counts the chains this slot has held
        uint8_t kind = 0;         // 0 horizontal, 1 vertical: straight, two points; 2 polyline
        bool alive = false;
        // Whether the current front and back are in ends_.
        bool frontPut = false, backPut = false;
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

    // covered: the wall is a side of a polygon whose fill was just written; word: what
    // Doubles said of it.
    void AddSegment(Point a, Point b, bool covered, uint32_t word);
    uint32_t Join(Point a, Point b, uint8_t kind);
    bool Grow(uint32_t index, Point at, Point to, uint8_t kind);
    static Point NextToEnd(const Chain& c, bool back);
    void Touch(uint32_t index);
    void Demote();
    void SetStyle(const StrokeStyle& style);
    void Barrier();  // writes every held stroke and fill
    void EmitChain(uint32_t index);
    // Writes the fill waiting to be joined, rectangle or polygon.
    void FlushRect();
    void FlushPolygon();
    bool JoinPolygon(std::span<const Point> points);
    bool AddFill(std::span<const Point> points, Color color, bool outlined);
    bool Hidden(std::span<const Point> points, Color color) const;
    void MarkPainted(const Rect& bounds);
    void Expire();
    uint32_t SeenValue(uint32_t index) const;
    bool Held(uint32_t seen) const;

    VectorSink& sink_;
    std::vector<Point> emitPoints_;
    StrokeStyle style_;
    bool haveStyle_ = false;
    PendingRect rect_;
    struct PendingPolygon {
        bool active = false;
        Color color;
        // The outline, turned so that the polygon joined last ends it: the next one most
        // likely meets that one, and joins at the end.
        std::deque<Point> points;
        size_t lastCount = 0;
        std::vector<Point> flat;  // for the sink
    };
    PendingPolygon polygon_;

    std::vector<Chain> chains_;
    std::vector<uint32_t> freeChains_;
    vector_detail::RecentTable
        ends_;  // (end point, kind) to chain; checked against the chain on use
    // By a wall's serial (the low bits), the chain that holds it (as SeenValue), for as long
    // as Doubles may still find the wall.
    std::vector<uint32_t> holder_;
    uint32_t holderMask_ = 0;
    // Chains oldest first; a chain still growing goes to the back again.
    std::vector<QueuedChain> waiting_;
    size_t waitingHead_ = 0;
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
    // The tiles' bounds, in tiles.
    struct {
        int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
    } paintedBox_;
    bool paintedEverywhere_ = false;
};

}  // namespace tarnwick
