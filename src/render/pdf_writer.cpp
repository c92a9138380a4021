// The PDF writer: one page whose content stream is written as the view draws. Device units
// are 1/1200 inch with y down; the page's matrix turns them into points with y up. Paths of
// one kind share one painting operator; the caption uses the standard Courier face, which
// needs no embedded font.
#include <cmath>
#include <cstdio>
#include <vector>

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

}  // namespace

Status WritePdfPage(MazeView& view, QIODevice& device) {
    const MazeDocument& doc = view.Document();
    // A thousandth of an inch is 0.072 points, so a page 8500 wide becomes 612 points.
    const double width = (int64_t{doc.pageWidth} + 1) * 0.072;
    const double height = (int64_t{doc.pageHeight} + 1) * 0.072;
    StreamBuffer out(device);
    std::vector<int64_t> offsets;
    // Numbers the objects in the order of the calls: catalog 1, page tree 2, page 3, font 4,
    // content 5, its length 6, information 7. The references in the text are fixed, so adding or
    // moving an object means changing them too. The offset is taken before the header line because
    // the cross-reference table points there.
    auto object = [&] {
        offsets.push_back(out.Offset());
        out << static_cast<int64_t>(offsets.size()) << " 0 obj\n";
    };
    // The comment line of bytes above 127 tells other programs to treat the file as binary.
    out << "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    object();
    out << "<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    object();
    out << "<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n";
    object();
    out << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
    out.Number(width, 3);
    out << ' ';
    out.Number(height, 3);
    // Stroke adjustment, as printouts have had it: thin walls keep to whole device pixels.
    out << "] /Resources << /Font << /F1 4 0 R >> /ExtGState << /GS1 << /SA true >> >> >> "
           "/Contents 5 0 R >>\nendobj\n";
    object();
    out << "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>\n"
           "endobj\n";
    object();
    // The content goes out as it is drawn, so its length is not known yet; object 6 supplies it
    // afterwards.
    out << "<< /Length 6 0 R >>\nstream\n";
    const int64_t streamStart = out.Offset();
    // 72 points over 1200 units is 0.06. The negative y scale with the page height as offset puts
    // y = 0 at the top edge.
    out << "/GS1 gs 0.06 0 0 -0.06 0 ";
    out.Number(height, 3);
    out << " cm\n";
    {
        PdfSink sink(out);
        // The page is white paper under the drawing, in any reader and over any background,
        // so white filled over white need not be written.
        const int32_t right = static_cast<int32_t>(std::ceil(width / 0.06));
        const int32_t bottom = static_cast<int32_t>(std::ceil(height / 0.06));
        const Point page[4] = {{0, 0}, {right, 0}, {right, bottom}, {0, bottom}};
        sink.Fill(page, kWhite);
        VectorDC dc(sink, kPdfUnitsPerInch, true, VectorDC::Threads::Own);
        dc.SetWindow(VectorWindow(doc));
        view.ComputeExtents(ExtentSteps::WholePixels);
        view.OnPrint(dc);
        // Finish comes before Paint, so that whatever the context still passes on is in the path
        // that Paint closes. Without Paint the last path would never show.
        dc.Finish();
        sink.Paint();
    }
    // Taken before "endstream" is written, so that only the content is counted.
    const int64_t streamLength = out.Offset() - streamStart;
    out << "endstream\nendobj\n";
    object();
    out << streamLength << "\nendobj\n";
    object();
    out << "<< /Title (MAZE) /Creator (Tarnwick) >>\nendobj\n";
    const int64_t xref = out.Offset();
    out << "xref\n0 " << static_cast<int64_t>(offsets.size() + 1) << "\n0000000000 65535 f \n";
    for (int64_t at : offsets) {
        char line[24];
        // Readers find an entry by its position, so each must be exactly 20 bytes, including the
        // space before the newline. The first object, at offset 15, gives "0000000015 00000 n".
        std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(at));
        out << std::string_view(line, 20);
    }
    out << "trailer\n<< /Size " << static_cast<int64_t>(offsets.size() + 1)
        << " /Root 1 0 R /Info 7 0 R >>\nstartxref\n"
        << xref << "\n%%EOF\n";
    // Flushed before the check, since a failure in writing the last buffered bytes would otherwise
    // go unnoticed.
    out.Flush();
    if (out.ok()) return Status::OK();
    return Status::IOError(device.errorString().toStdString());
}

}  // namespace tarnwick
