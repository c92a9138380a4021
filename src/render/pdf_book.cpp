/*
 * Writes a PDF object by object while its pages are being drawn, holding only the current page's
 * content, the byte offset of each object and the list of page numbers. The constructor writes the
 * header, catalog and font; then each page runs from BeginPage through Text and Maze to EndPage,
 * and Finish comes last, once. Text and Maze write to the page's content stream, which exists only
 * between BeginPage and EndPage. WritePdfBook wraps this order around an output file that is
 * committed at the end.
 */
#include "render/pdf_book.h"

#include <QBuffer>
#include <cmath>
#include <cstdio>

#include "render/deflate.h"
#include "render/output_file.h"
#include "render/stream_buffer.h"
#include "render/vector_dc.h"
#include "render/vector_export.h"

namespace tarnwick {
namespace {

// These numbers also stand as literal text in the objects written below, such as "2 0 R" for the
// page tree and "3 0 R" for the font, so both have to change together.
constexpr int kCatalog = 1, kPages = 2, kFont = 3;
constexpr double kDevicePerThousandth = kPdfUnitsPerInch / 1000.0;
// 72 points to the inch over 1000, so a width of 8500 is 612 points.
constexpr double kPointsPerThousandth = 0.072;

}  // namespace

PdfBook::PdfBook(QIODevice& device, Compression compression)
    : device_(device), compression_(compression), out_(std::make_unique<StreamBuffer>(device)) {
    // Reserves the three fixed numbers, so the first page becomes object 4 and its content object
    // 5.
    offsets_.assign(kFont, 0);
    *out_ << "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    Object(kCatalog);
    *out_ << "<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    Object(kFont);
    *out_ << "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>\n"
             "endobj\n";
}

PdfBook::~PdfBook() = default;

// Records where the object starts, so it has to be called right before the object's body is
// written. The number must be a fixed one or come from NewObject.
int64_t PdfBook::Object(int number) {
    const int64_t at = out_->Offset();
    offsets_[static_cast<size_t>(number - 1)] = at;
    *out_ << int64_t{number} << " 0 obj\n";
    return at;
}

// Only reserves a number; the offset stays 0 until Object is called with it. This lets a page name
// its content before that is written.
int PdfBook::NewObject() {
    offsets_.push_back(0);
    return static_cast<int>(offsets_.size());
}

namespace {

// What a page draws, gathered in a string.
class StringDevice final : public QIODevice {
  public:
    explicit StringDevice(std::string& text) : text_(text) { open(QIODevice::WriteOnly); }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 bytes) override {
        text_.append(data, static_cast<size_t>(bytes));
        return bytes;
    }

  private:
    std::string& text_;
};

}  // namespace

// Writes the page object at once, pointing to a content object that EndPage writes later, when its
// length is known.
void PdfBook::BeginPage(int32_t width, int32_t height) {
    const int page = NewObject();
    contentObject_ = NewObject();
    pages_.push_back(page);
    Object(page);
    *out_ << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
    out_->Number(width * kPointsPerThousandth, 3);
    *out_ << ' ';
    out_->Number(height * kPointsPerThousandth, 3);
    *out_ << "] /Resources << /Font << /F1 3 0 R >> /ExtGState << /GS1 << /SA true >> >> >> "
             "/Contents "
          << int64_t{contentObject_} << " 0 R >>\nendobj\n";
    page_.clear();
    pageDevice_ = std::make_unique<StringDevice>(page_);
    content_ = std::make_unique<StreamBuffer>(*pageDevice_);
    // Device units of the one-page export, y down from the top-left corner.
    *content_ << "/GS1 gs 0.06 0 0 -0.06 0 ";
    // The matrix turns the y axis over. On a page 11000 high the shift is 792 points, so y = 0 is
    // the top edge and y = 13200 units, at 0.06 points each, the bottom.
    content_->Number(height * kPointsPerThousandth, 3);
    *content_ << " cm\n";
    // White paper under the drawing, over any reader's background.
    const std::unique_ptr<VectorSink> sink = MakePdfSink(*content_);
    // Rounded up so that the white reaches the page's edge: 8501 thousandths are 10201.2 units at
    // 1200 an inch, and the paper is 10202 wide.
    const int32_t right = static_cast<int32_t>(std::ceil(width * kDevicePerThousandth));
    const int32_t bottom = static_cast<int32_t>(std::ceil(height * kDevicePerThousandth));
    const Point paper[4] = {{0, 0}, {right, 0}, {right, bottom}, {0, bottom}};
    sink->Fill(paper, kWhite);
    EndPdfPaths(*sink);
}

// The size is turned from points into whole drawing units: 10 points at 1200 units an inch are
// 166.7, rounded to 167.
void PdfBook::Text(std::string_view text, int32_t x, int32_t baseline, double size) {
    const std::unique_ptr<VectorSink> sink = MakePdfSink(*content_);
    sink->Text(text, x * kDevicePerThousandth, baseline * kDevicePerThousandth,
               static_cast<int>(std::lround(size / 72.0 * kPdfUnitsPerInch)), "Courier", 400, false,
               kBlack);
    EndPdfPaths(*sink);
}

// Draws the view inside a q and Q pair, so that the scale and shift end with this maze and do not
// move what is drawn next on the page.
void PdfBook::Maze(MazeView& view, int32_t x, int32_t y, double scale) {
    const MazeDocument& doc = view.Document();
    StreamBuffer& out = *content_;
    out << "q ";
    // More decimals than the position gets, because an error in the scale grows with distance:
    // 0.0005 over 10000 units would be 5 units.
    out.Number(scale, 6);
    out << " 0 0 ";
    out.Number(scale, 6);
    out << ' ';
    out.Number(x * kDevicePerThousandth, 3);
    out << ' ';
    out.Number(y * kDevicePerThousandth, 3);
    out << " cm\n";
    {
        // The sink lives in a block of its own, so that all it writes comes before the closing Q.
        const std::unique_ptr<VectorSink> sink = MakePdfSink(out);
        VectorDC dc(*sink, kPdfUnitsPerInch, true);
        dc.SetWindow(VectorWindow(doc));
        view.ComputeExtents(ExtentSteps::WholePixels);
        view.OnPrint(dc, PrintMargins::None);
        dc.Finish();
        EndPdfPaths(*sink);
    }
    out << "Q\n";
}

void PdfBook::EndPage() {
    // Flushed first, as page_ is read below and has to hold everything drawn. The buffer then goes
    // before the device it writes to.
    content_->Flush();
    content_.reset();
    pageDevice_.reset();
    // The length written below counts the bytes after compression, not those of page_.
    const std::string stream = DeflateBlock(page_, compression_);
    Object(contentObject_);
    *out_ << "<< /Length " << static_cast<int64_t>(stream.size())
          << (compression_ == Compression::None ? "" : " /Filter /FlateDecode") << " >>\nstream\n"
          << stream << "\nendstream\nendobj\n";
    page_.clear();
}

// The page tree comes last because it lists all the pages, in the order they were begun. No object
// may be added after the table is written.
Status PdfBook::Finish() {
    Object(kPages);
    *out_ << "<< /Type /Pages /Kids [";
    for (size_t i = 0; i < pages_.size(); ++i)
        *out_ << (i ? " " : "") << int64_t{pages_[i]} << " 0 R";
    *out_ << "] /Count " << static_cast<int64_t>(pages_.size()) << " >>\nendobj\n";
    const int info = NewObject();
    Object(info);
    *out_ << "<< /Title (MAZES) /Creator (Tarnwick) >>\nendobj\n";
    // Taken before the table itself is written, since startxref has to point at its first byte.
    const int64_t xref = out_->Offset();
    *out_ << "xref\n0 " << static_cast<int64_t>(offsets_.size() + 1) << "\n0000000000 65535 f \n";
    // The entries follow the object numbers from 1, as offsets_ is indexed by number - 1. Entry 0
    // is the free one written above, hence the + 1 in both counts.
    for (int64_t at : offsets_) {
        char line[24];
        // The format requires entries of exactly 20 bytes: offset 1234 gives "0000001234 00000 n"
        // plus a space and a newline.
        std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(at));
        *out_ << std::string_view(line, 20);
    }
    *out_ << "trailer\n<< /Size " << static_cast<int64_t>(offsets_.size() + 1)
          << " /Root 1 0 R /Info " << int64_t{info} << " 0 R >>\nstartxref\n"
          << xref << "\n%%EOF\n";
    out_->Flush();
    if (out_->ok()) return Status::OK();
    return Status::IOError(device_.errorString().toStdString());
}

Status WritePdfBook(const std::string& path, Compression compression,
                    const std::function<void(PdfBook&)>& write) {
    OutputFile out(path);
    if (Status opened = out.Open(); !opened.ok()) return opened;
    {
        // The book refers to the file's device, so the block ends it before the commit. The
        // callback has to end each page it begins, for Finish does not do so.
        PdfBook book(*out.Device(), compression);
        write(book);
        // A failed write is remembered by the file, whose commit says it.
        (void)book.Finish();
    }
    return out.Commit();
}

}  // namespace tarnwick
