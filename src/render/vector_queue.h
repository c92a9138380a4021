// The vector context's own threads: what the view draws is looked up for doubles on one,
// matched and joined on the next, and the sink's calls made on a third, each fed through a
// BlockPipe. Rules:
// - each thread owns what it works on (the Doubles, the Writer, the sink); only the blocks
//   pass between them, so the sink sees exactly the calls it would see on one thread;
// - Close waits for the threads in drawing order, then writes what the writer still holds.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "render/block_pipe.h"
#include "render/vector_writer.h"

namespace tarnwick {

namespace vector_detail {

// A sink that makes another one's calls on a thread of its own: the text of the file is made
// and written while the walls go on being matched.
class SinkPipe final : public VectorSink {
  public:
    explicit SinkPipe(VectorSink& sink)
        : sink_(sink), white_(sink.WhitePage()), pipe_([this](const auto& b) { Play(b); }) {}

    void Fill(std::span<const Point> outline, Color color) override {
        pipe_.Block().push_back(kFill);
        pipe_.Block().push_back(ColourWord(color));
        pipe_.PutPoints(outline);
        pipe_.Next();
    }
    void Stroke(std::span<const Point> points, const StrokeStyle& style) override {
        pipe_.Block().push_back(kStroke | uint32_t{style.dotted} << 8);
        pipe_.PutStroke(style);
        pipe_.PutPoints(points);
        pipe_.Next();
    }
    void Text(std::string_view utf8, double x, double baseline, int emSize,
              const std::string& family, int weight, bool italic, Color color) override {
        pipe_.Block().push_back(kText | uint32_t{italic} << 8);
        pipe_.Block().push_back(ColourWord(color));
        pipe_.Block().push_back(static_cast<uint32_t>(emSize));
        pipe_.Block().push_back(static_cast<uint32_t>(weight));
        pipe_.PutReal(x);
        pipe_.PutReal(baseline);
        pipe_.PutText(utf8);
        pipe_.PutText(family);
        pipe_.Next();
    }
    bool WhitePage() const override { return white_; }
    void Close() { pipe_.Close(); }

  private:
    enum Op : uint32_t { kFill, kStroke, kText };

    void Play(const std::vector<uint32_t>& words) {
        Reader r{words};
        while (r.More()) {
            const uint32_t head = r.Word();
            switch (head & 0xFF) {
                case kFill: {
                    const Color c = r.Colour();
                    sink_.Fill(r.Points(points_), c);
                    break;
                }
                case kStroke: {
                    const StrokeStyle s = r.Stroke(head >> 8 & 1);
                    sink_.Stroke(r.Points(points_), s);
                    break;
                }
                case kText:
                    r.PlayText(head, sink_);
                    break;
            }
        }
    }

    VectorSink& sink_;
    const bool white_;
    std::vector<Point> points_;
    BlockPipe pipe_;  // last: its thread stops before the rest goes
};

}  // namespace vector_detail

// What the drawing hands the threads, in device units: the doubles are looked up on one, the
// walls matched and joined on the next, and the sink called on a third.
class VectorDC::Queue {
  public:
    enum Op : uint32_t { kPolygon, kPolyline, kFillRegion, kFillWhite, kText };

    explicit Queue(VectorSink& sink)
        : sink_(sink),
          writer_(sink_),
          toWriter_([this](const auto& b) { PlayWriter(b); }),
          toDoubles_([this](const auto& b) { PlayDoubles(b); }) {}

    Writer& writer() { return writer_; }
    Doubles& doubles() { return doubles_; }
    vector_detail::BlockPipe& pipe() { return toDoubles_; }
    // Waits for the threads in turn; then writes what the writer still holds.
    void Close() {
        toDoubles_.Close();
        toWriter_.Close();
        writer_.Finish();
        sink_.Close();
    }

  private:
    // The record as it came, with what Doubles says of its walls after it.
    void PlayDoubles(const std::vector<uint32_t>& words) {
        vector_detail::Reader r{words};
        while (r.More()) {
            const size_t start = r.at;
            const uint32_t head = r.Word();
            bool walls = false, closed = false;
            switch (head & 0xFF) {
                case kPolygon:
                    r.at += 3;
                    walls = head >> 8 & 1;
                    closed = true;
                    break;
                case kPolyline:
                    r.at += 2;
                    walls = true;
                    break;
                case kFillRegion:
                    r.at += 1;
                    break;
                case kFillWhite:
                    break;
                case kText:
                    r.at += 7;
                    r.Text();
                    r.Text();
                    break;
            }
            std::span<const Point> points;
            if ((head & 0xFF) != kText) points = r.Points(lookupPoints_);
            auto& out = toWriter_.Block();
            out.insert(out.end(), words.begin() + static_cast<std::ptrdiff_t>(start),
                       words.begin() + static_cast<std::ptrdiff_t>(r.at));
            if (walls) {
                doubles_.Walls(points, closed, walls_);
                out.push_back(static_cast<uint32_t>(walls_.size()));
                out.insert(out.end(), walls_.begin(), walls_.end());
            }
            toWriter_.Next();
        }
    }

    void PlayWriter(const std::vector<uint32_t>& words) {
        vector_detail::Reader r{words};
        auto walls = [&] {
            const uint32_t n = r.Word();
            const std::span<const uint32_t> w(words.data() + r.at, n);
            r.at += n;
            return w;
        };
        while (r.More()) {
            const uint32_t head = r.Word();
            switch (head & 0xFF) {
                case kPolygon: {
                    const StrokeStyle s = r.Stroke(head >> 10 & 1);
                    const Color fill = r.Colour();
                    const bool pen = head >> 8 & 1;
                    const std::span<const Point> points = r.Points(points_);
                    writer_.Polygon(points, pen, s, head >> 9 & 1, fill,
                                    pen ? walls() : std::span<const uint32_t>());
                    break;
                }
                case kPolyline: {
                    const StrokeStyle s = r.Stroke(head >> 10 & 1);
                    const std::span<const Point> points = r.Points(points_);
                    writer_.Polyline(points, s, walls());
                    break;
                }
                case kFillRegion: {
                    const Color c = r.Colour();
                    writer_.FillRegion(r.Points(points_), c);
                    break;
                }
                case kFillWhite:
                    writer_.FillWhite(r.Points(points_));
                    break;
                case kText:
                    r.PlayText(head, writer_);
                    break;
            }
        }
    }

    vector_detail::SinkPipe sink_;
    Writer writer_;
    Doubles doubles_;
    std::vector<Point> points_;  // the writer's thread's
    std::vector<Point> lookupPoints_;
    std::vector<uint32_t> walls_;  // the doubles' thread's
    // Last: their threads stop before the rest goes, the doubles' first.
    vector_detail::BlockPipe toWriter_;
    vector_detail::BlockPipe toDoubles_;
};

}  // namespace tarnwick
