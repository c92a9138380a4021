// The SVG writer: fills and strokes of one kind share one path element, written with
// relative coordinates (h, v, l) so a million-cell maze stays a few tens of megabytes.
#include <algorithm>
#include <cstdio>
#include <optional>

#include "render/deflate.h"

#include "render/stream_buffer.h"
#include "render/vector_dc.h"
#include "render/vector_export.h"

namespace tarnwick {

namespace {

// Points per path element: enough to keep the file small, well below what readers take in
// one path (some stop at 32767 points, XML parsers at megabytes in one attribute).
constexpr size_t kPointsPerElement = 16384;
// A longer stroke goes out in pieces that share their ends; with round caps and joins the
// pieces cover what the whole covers.
constexpr size_t kPointsPerStroke = 4096;

void Hex(StreamBuffer& out, Color c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red, c.green, c.blue);
    out << std::string_view(text, 7);
}

void Escaped(StreamBuffer& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '<':
                out << "&lt;";
                break;
            case '>':
                out << "&gt;";
                break;
            case '&':
                out << "&amp;";
                break;
            case '"':
                out << "&quot;";
                break;
            default:
                out << c;
        }
    }
}

class SvgSink final : public VectorSink {
  public:
    explicit SvgSink(StreamBuffer& out) : out_(out) {}

    void Fill(std::span<const Point> outline, Color color) override {
        if (!(open_ == Open::Fill && fill_ == color) ||
            points_ + outline.size() > kPointsPerElement) {
            Close();
            out_ << "<path fill=\"";
            Hex(out_, color);
            out_ << "\" d=\"";
            open_ = Open::Fill;
            fill_ = color;
        }
        Subpath(outline, true);
    }

    void Stroke(std::span<const Point> points, const StrokeStyle& style) override {
        while (points.size() > kPointsPerStroke) {
            Stroke(points.first(kPointsPerStroke), style);
            points = points.subspan(kPointsPerStroke - 1);
        }
        if (!(open_ == Open::Stroke && stroke_ == style) ||
            points_ + points.size() > kPointsPerElement) {
            Close();
            out_ << "<path fill=\"none\" stroke=\"";
            Hex(out_, style.color);
            // The thinnest line: one unit that stays one screen pixel at any zoom.
            if (style.width == 0)
                out_ << "\" stroke-width=\"1\" vector-effect=\"non-scaling-stroke";
            else
                out_ << "\" stroke-width=\"" << style.width;
            if (style.dotted) out_ << "\" stroke-dasharray=\"3,3";
            out_ << "\" stroke-linecap=\"round\" stroke-linejoin=\"round\" d=\"";
            open_ = Open::Stroke;
            stroke_ = style;
        }
        Subpath(points, false);
    }

    void Text(std::string_view utf8, double x, double baseline, int emSize,
              const std::string& family, int weight, bool italic, Color color) override {
        Close();
        out_ << "<text x=\"";
        out_.Number(x, 2);
        out_ << "\" y=\"";
        out_.Number(baseline, 2);
        out_ << "\" font-family=\"";
        Escaped(out_, family);
        out_ << "\" font-size=\"" << int64_t{emSize} << "\" font-weight=\"" << int64_t{weight}
             << "\" font-style=\"" << (italic ? "italic" : "normal") << "\" fill=\"";
        Hex(out_, color);
        out_ << "\" xml:space=\"preserve\">";
        Escaped(out_, utf8);
        out_ << "</text>\n";
    }

    bool WhitePage() const override { return true; }

    void Close() {
        if (open_ != Open::None) out_ << "\"/>\n";
        open_ = Open::None;
        points_ = 0;
    }

  private:
    enum class Open { None, Fill, Stroke };

    // Relative moves: h and v for straight ones, repeated l pairs without the letter (and
    // without the space before a '-'). Points in the middle of a straight run are left out.
    void Subpath(std::span<const Point> points, bool closed) {
        points_ += points.size();
        // 'l' or ' ', two numbers and a comma a point; the 'M', the 'z' or "h0".
        char* p = out_.Reserve(points.size() * (2 * StreamBuffer::kMaxDigits + 2) + 48);
        Point at = points[0];
        *p++ = 'M';
        p = StreamBuffer::Digits(p, at.x);
        *p++ = ',';
        p = StreamBuffer::Digits(p, at.y);
        char last = 0;
        const size_t n = points.size();
        for (size_t i = 1; i < n; ++i) {
            const Point q = points[i];
            if (i + 1 < n ? Straight(at, q, points[i + 1]) : closed && Straight(at, q, points[0]))
                continue;
            const int64_t dx = int64_t{q.x} - at.x, dy = int64_t{q.y} - at.y;
            if (dy == 0) {
                *p++ = 'h';
                p = StreamBuffer::Digits(p, dx);
                last = 'h';
            } else if (dx == 0) {
                *p++ = 'v';
                p = StreamBuffer::Digits(p, dy);
                last = 'v';
            } else {
                if (last != 'l')
                    *p++ = 'l';
                else if (dx >= 0)
                    *p++ = ' ';
                p = StreamBuffer::Digits(p, dx);
                *p++ = ',';
                p = StreamBuffer::Digits(p, dy);
                last = 'l';
            }
            at = q;
        }
        if (closed) {
            *p++ = 'z';
        } else if (n == 1) {
            *p++ = 'h';
            *p++ = '0';
        }
        out_.Commit(p);
    }

    StreamBuffer& out_;
    Open open_ = Open::None;
    Color fill_;
    StrokeStyle stroke_;
    size_t points_ = 0;  // in the open element
};

void DrawPageFrom(MazeView& view, DeviceContext& dc) {
    view.ComputeExtents(ExtentSteps::WholePixels);
    view.printOffset = {0, 0};
    view.OnPrepareDC(dc, DrawTarget::Page);
    view.OnDraw(dc, DrawTarget::Page);
}

}  // namespace

uint64_t VectorWindow(const MazeDocument& doc) {
    // The walls one row of cells adds, with a quarter to spare: a ring cell adds its outer
    // arc (10 pieces) and a radial side, a polygon cell about half its sides (the others are
    // doubles of its neighbours').
    uint64_t row = 0;
    if (doc.ringTable) {
        for (int n : *doc.ringTable) row = std::max<uint64_t>(row, static_cast<uint64_t>(n) * 11);
    } else {
        for (int k = 0; k < doc.latticeCount; ++k)
            row += static_cast<uint64_t>(std::max(0, doc.lattices[k]->columns)) *
                   static_cast<uint64_t>(std::max(0, doc.lattices[k]->sideCount));
    }
    return row + row / 4;
}

Status WriteSvgPage(MazeView& view, QIODevice& device, Compression gzip) {
    std::optional<GzipDevice> zipped;
    if (gzip != Compression::None) zipped.emplace(device, gzip);
    const MazeDocument& doc = view.Document();
    const int64_t width = int64_t{doc.pageWidth} + 1, height = int64_t{doc.pageHeight} + 1;
    StreamBuffer out(zipped ? static_cast<QIODevice&>(*zipped) : device);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<svg width=\"";
    out.Number(width * 0.0254, 4);
    out << "mm\" height=\"";
    out.Number(height * 0.0254, 4);
    out << "mm\" viewBox=\"0 0 " << width << ' ' << height
        << "\" xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\">\n"
           "<title>MAZE</title>\n<desc>Tarnwick</desc>\n"
           "<rect width=\""
        << width << "\" height=\"" << height << "\" fill=\"#ffffff\"/>\n";
    {
        SvgSink sink(out);
        // On the drawing's own thread: handing the records to threads of the context's own
        // costs more processor time than the matching it moves, and gains little on the clock.
        VectorDC dc(sink, kSvgUnitsPerInch, false, VectorDC::Threads::Drawing);
        dc.SetWindow(VectorWindow(doc));
        BeginPicturePen(view, double{kSvgUnitsPerInch} / 1000);
        DrawPageFrom(view, dc);
        EndPicturePen(view);
        dc.Finish();
        sink.Close();
    }
    out << "</svg>\n";
    out.Flush();
    if (zipped) zipped->close();
    if (out.ok() && !(zipped && zipped->Failed())) return Status::OK();
    return Status::IOError(device.errorString().toStdString());
}

}  // namespace tarnwick
