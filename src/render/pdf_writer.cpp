// The PDF writer: one page whose content stream is written as the view draws. Device units
// are 1/1200 inch with y down; the page's matrix turns them into points with y up. Paths of
// one kind share one painting operator; the caption uses the standard Courier face, which
// needs no embedded font.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <future>
#include <thread>
#include <memory>
#include <vector>

#include "render/deflate.h"
#include "render/stream_buffer.h"
#include "render/vector_dc.h"
#include "render/vector_export.h"

namespace tarnwick {

namespace {

// A run of shapes in one style is split after this many subpaths, so that no single path grows
// without limit.
constexpr int kSubpathsPerPaint = 20000;

// Writes a colour as PDF components from 0 to 1, so 128 becomes 0.502. The operator chooses the
// target: "rg" sets the fill colour and "RG" the stroke colour.
void Colour(StreamBuffer& out, Color c, const char* op) {
    out.Number(c.red / 255.0, 4);
    out << ' ';
    out.Number(c.green / 255.0, 4);
    out << ' ';
    out.Number(c.blue / 255.0, 4);
    out << ' ' << op << '\n';
}

// Gathers consecutive shapes of one style into one path and writes the painting operator only when
// something else follows. PDF allows no colour or line style change inside a path, so each change
// calls Paint first. After the last shape the caller must call Paint as well.
class PdfSink final : public VectorSink {
  public:
    explicit PdfSink(StreamBuffer& out) : out_(out) {}

    void Fill(std::span<const Point> outline, Color color) override {
        if (open_ != Open::Fill || subpaths_ >= kSubpathsPerPaint) Paint();
        // haveFill_ makes the first fill write its colour even if it equals the initial value of
        // fill_. Painting again here is harmless, as nothing is written when no path is open.
        if (!haveFill_ || !(fill_ == color)) {
            Paint();
            Colour(out_, color, "rg");
            fill_ = color;
            haveFill_ = true;
        }
        open_ = Open::Fill;
        Subpath(outline, true);
    }

    void Stroke(std::span<const Point> points, const StrokeStyle& style) override {
        if (open_ != Open::Stroke || subpaths_ >= kSubpathsPerPaint) Paint();
        if (!haveStroke_ || !(stroke_ == style)) {
            Paint();
            Colour(out_, style.color, "RG");
            // The width is in device units, so 12 is a hundredth of an inch. Caps and joins are
            // round, which Subpath needs for its dots.
            out_ << int64_t{style.width} << " w 1 J 1 j "
                 << (style.dotted ? "[3 3] 0 d\n" : "[] 0 d\n");
            stroke_ = style;
            haveStroke_ = true;
        }
        open_ = Open::Stroke;
        Subpath(points, false);
    }

    void Text(std::string_view utf8, double x, double baseline, int emSize, const std::string&, int,
              bool, Color color) override {
        // A text object may not begin inside an open path, and painting now also keeps the drawing
        // order.
        Paint();
        Colour(out_, color, "rg");
        // The text has replaced the fill colour in the file, so the next Fill must write its own
        // even if it equals fill_.
        haveFill_ = false;
        // The page's matrix turns y downwards, which would put the letters upside down; the -1
        // turns them back.
        out_ << "BT /F1 " << int64_t{emSize} << " Tf 1 0 0 -1 ";
        out_.Number(x, 3);
        out_ << ' ';
        out_.Number(baseline, 3);
        out_ << " Tm (";
        // WinAnsi covers ASCII; anything else shows as '?'.
        for (size_t i = 0; i < utf8.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(utf8[i]);
            if (c >= 0x80) {
                // Only the lead byte of a multi-byte character gives a '?', and its continuation
                // bytes are skipped. The two bytes C3 A9 therefore show as one '?'.
                if ((c & 0xC0) != 0x80) out_ << '?';
                continue;
            }
            // Parentheses delimit a PDF string and the backslash escapes, so all three need a
            // backslash in front.
            if (c == '(' || c == ')' || c == '\\') out_ << '\\';
            out_ << (c < 0x20 ? '?' : static_cast<char>(c));
        }
        out_ << ") Tj ET\n";
    }

    bool WhitePage() const override { return true; }

    void Paint() {
        if (open_ == Open::Fill) out_ << "f\n";
        if (open_ == Open::Stroke) out_ << "S\n";
        open_ = Open::None;
        subpaths_ = 0;
    }

  private:
    enum class Open { None, Fill, Stroke };

    // Points in the middle of a straight run are left out.
    void Subpath(std::span<const Point> points, bool closed) {
        ++subpaths_;
        // Two numbers, a space and " l\n" a point; the closing "h\n" or the dot's line.
        char* p = out_.Reserve(points.size() * (2 * StreamBuffer::kMaxDigits + 4) + 48);
        auto put = [&p](Point q, char op) {
            p = StreamBuffer::Digits(p, q.x);
            *p++ = ' ';
            p = StreamBuffer::Digits(p, q.y);
            *p++ = ' ';
            *p++ = op;
            *p++ = '\n';
        };
        // The span must hold at least one point.
        Point at = points[0];
        put(at, 'm');
        const size_t n = points.size();
        for (size_t i = 1; i < n; ++i) {
            const Point q = points[i];
            // The test starts from the last point written, not the last one seen, so a run of any
            // length shrinks to its ends: of (0,0), (5,0), (10,0), (10,10) the second is dropped.
            // The last point of an open path is always kept; that of a closed one is tested
            // against the first.
            if (i + 1 < n ? Straight(at, q, points[i + 1]) : closed && Straight(at, q, points[0]))
                continue;
            put(q, 'l');
            at = q;
        }
        if (closed) {
            *p++ = 'h';
            *p++ = '\n';
        } else if (n == 1) {
            // A lone move paints nothing, whereas a line of no length with round caps paints a
            // dot.
            put(at, 'l');
        }
        out_.Commit(p);
    }

    StreamBuffer& out_;
    Open open_ = Open::None;
    Color fill_;
    bool haveFill_ = false;
    StrokeStyle stroke_;
    bool haveStroke_ = false;
    int subpaths_ = 0;
};

// The page's content as it is written: cut between lines into streams of about a megabyte,
// each deflated on a thread of its own (a few at a time, so memory stays bounded) and
// written to the file as its own object in order.
class ContentStreams final : public QIODevice {
  public:
    // Each stream object goes to file; its object number and offset are recorded by object().
    template <typename NewObject>
    ContentStreams(StreamBuffer& file, Compression compression, NewObject object)
        : file_(file), compression_(compression), object_(std::move(object)) {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        inFlight_ = compression == Compression::None ? 0 : std::min(cores, 4u);
        open(QIODevice::WriteOnly);
    }
    ~ContentStreams() override { Finish(); }

    // Writes what is left; the object numbers of every stream, in order.
    const std::vector<int64_t>& Finish() {
        if (!pending_.empty()) Cut(pending_.size());
        while (!waiting_.empty()) WriteFront();
        return numbers_;
    }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 bytes) override {
        pending_.append(data, static_cast<size_t>(bytes));
        if (pending_.size() >= kStreamBytes) {
            const size_t line = pending_.rfind('\n');
            if (line != std::string::npos) Cut(line + 1);
        }
        return bytes;
    }

  private:
    static constexpr size_t kStreamBytes = size_t{1} << 20;

    void Cut(size_t bytes) {
        std::string block = pending_.substr(0, bytes);
        pending_.erase(0, bytes);
        if (inFlight_ == 0) {
            Write(block);
            return;
        }
        const Compression c = compression_;
        try {
            waiting_.push_back(std::async(
                std::launch::async, [c, b = std::move(block)] { return DeflateBlock(b, c); }));
        } catch (const std::system_error&) {
            // No thread to be had: this one does it.
            std::promise<std::string> done;
            done.set_value(DeflateBlock(block, c));
            waiting_.push_back(done.get_future());
        }
        while (waiting_.size() > inFlight_) WriteFront();
    }
    void WriteFront() {
        std::string data = waiting_.front().get();
        waiting_.pop_front();
        Write(data);
    }
    void Write(const std::string& data) {
        numbers_.push_back(object_());
        file_ << "<< /Length " << static_cast<int64_t>(data.size())
              << (compression_ == Compression::None ? "" : " /Filter /FlateDecode")
              << " >>\nstream\n";
        file_ << std::string_view(data);
        file_ << "\nendstream\nendobj\n";
    }

    StreamBuffer& file_;
    Compression compression_;
    std::function<int64_t()> object_;
    size_t inFlight_ = 0;
    std::string pending_;
    std::deque<std::future<std::string>> waiting_;
    std::vector<int64_t> numbers_;
};

}  // namespace

std::unique_ptr<VectorSink> MakePdfSink(StreamBuffer& out) {
    return std::make_unique<PdfSink>(out);
}

void EndPdfPaths(VectorSink& sink) {
    static_cast<PdfSink&>(sink).Paint();
}

Status WritePdfPage(MazeView& view, QIODevice& device, Compression compression) {
    const MazeDocument& doc = view.Document();
    const double width = (int64_t{doc.pageWidth} + 1) * 0.072;
    const double height = (int64_t{doc.pageHeight} + 1) * 0.072;
    StreamBuffer file(device);
    // Object offsets by number; the page's content array (object 4) is written last, when the
    // streams it names are known.
    std::vector<int64_t> offsets(6, 0);
    auto object = [&](int64_t number) {
        offsets[static_cast<size_t>(number - 1)] = file.Offset();
        file << number << " 0 obj\n";
    };
    file << "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    object(1);
    file << "<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    object(2);
    file << "<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n";
    object(3);
    file << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
    file.Number(width, 3);
    file << ' ';
    file.Number(height, 3);
    // Stroke adjustment, as printouts have had it: thin walls keep to whole device pixels.
    file << "] /Resources << /Font << /F1 5 0 R >> /ExtGState << /GS1 << /SA true >> >> >> "
            "/Contents 4 0 R >>\nendobj\n";
    object(5);
    file << "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>\n"
            "endobj\n";
    object(6);
    file << "<< /Title (MAZE) /Creator (Tarnwick) >>\nendobj\n";
    ContentStreams streams(file, compression, [&] {
        offsets.push_back(file.Offset());
        const auto number = static_cast<int64_t>(offsets.size());
        file << number << " 0 obj\n";
        return number;
    });
    {
        StreamBuffer out(streams);
        out << "/GS1 gs 0.06 0 0 -0.06 0 ";
        out.Number(height, 3);
        out << " cm\n";
        PdfSink sink(out);
        // The page is white paper under the drawing, in any reader and over any background,
        // so white filled over white need not be written.
        const int32_t right = static_cast<int32_t>(std::ceil(width / 0.06));
        const int32_t bottom = static_cast<int32_t>(std::ceil(height / 0.06));
        const Point page[4] = {{0, 0}, {right, 0}, {right, bottom}, {0, bottom}};
        sink.Fill(page, kWhite);
        // On the drawing's own thread: handing the records to threads of the context's own
        // costs more processor time than the matching it moves, and gains little on the clock.
        VectorDC dc(sink, kPdfUnitsPerInch, true, VectorDC::Threads::Drawing);
        dc.SetWindow(VectorWindow(doc));
        view.ComputeExtents(ExtentSteps::WholePixels);
        BeginPicturePen(view, double{kPdfUnitsPerInch} / 1000);
        view.OnPrint(dc);
        EndPicturePen(view);
        dc.Finish();
        sink.Paint();
        out.Flush();
    }
    const std::vector<int64_t> numbers = streams.Finish();
    object(4);
    file << "[";
    for (size_t i = 0; i < numbers.size(); ++i) file << (i ? " " : "") << numbers[i] << " 0 R";
    file << "]\nendobj\n";
    const int64_t xref = file.Offset();
    file << "xref\n0 " << static_cast<int64_t>(offsets.size() + 1) << "\n0000000000 65535 f \n";
    for (int64_t at : offsets) {
        char line[24];
        std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(at));
        file << std::string_view(line, 20);
    }
    file << "trailer\n<< /Size " << static_cast<int64_t>(offsets.size() + 1)
         << " /Root 1 0 R /Info 6 0 R >>\nstartxref\n"
         << xref << "\n%%EOF\n";
    file.Flush();
    if (file.ok()) return Status::OK();
    return Status::IOError(device.errorString().toStdString());
}

}  // namespace tarnwick
