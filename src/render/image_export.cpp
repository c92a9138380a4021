#include "render/image_export.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <cmath>

#include "render/qpainter_dc.h"

namespace tarnwick {

namespace {

// QPdfWriter and PDF readers stop at 200 inches a side.
constexpr int64_t kMaxPdfSide = 200000;
constexpr int kPdfDpi = 1200;
constexpr int kSvgDpi = 1000;

bool Fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

// The page in thousandths of an inch, as pageWidth and pageHeight are one less than it.
bool PageSize(const MazeDocument& doc, int64_t& width, int64_t& height, std::string* error) {
    width = int64_t{doc.pageWidth} + 1;
    height = int64_t{doc.pageHeight} + 1;
    if (doc.pageWidth <= 0 || doc.pageHeight <= 0)
        return Fail(error, "the page size " + std::to_string(doc.pageWidth) + "x" +
                               std::to_string(doc.pageHeight) + " has no area");
    return true;
}

// The view's non-screen drawing: measured first, as the other exports do.
void DrawNonScreen(MazeView& view, DeviceContext& dc) {
    view.ComputeExtents(1);
    view.printOffset = {0, 0};
    view.onScreen = 0;
    view.OnPrepareDC(dc);
    view.OnDraw(dc);
}

// Writes to a temporary file that replaces path only when everything was written.
class OutputFile {
  public:
    explicit OutputFile(const std::string& path) : file_(QString::fromStdString(path)) {}
    bool Open(std::string* error) {
        if (file_.open(QIODevice::WriteOnly)) return true;
        return Fail(error, "cannot write " + file_.fileName().toStdString() + ": " +
                               file_.errorString().toStdString());
    }
    QIODevice* Device() { return &file_; }
    bool Commit(std::string* error) {
        if (file_.commit()) return true;
        return Fail(error, "cannot write " + file_.fileName().toStdString() + ": " +
                               file_.errorString().toStdString());
    }

  private:
    QSaveFile file_;
};

template <typename Draw>
bool WithHeadlessView(MazeDocument& doc, Draw&& draw) {
    MazeView view(doc);
    view.OnInitialUpdate();
    return draw(view);
}

}  // namespace

QImage RenderPageImage(MazeView& view, int dpi, std::string* error) {
    MazeDocument& doc = view.Document();
    if (dpi < 1 || dpi > kMaxExportDpi) {
        Fail(error, "the resolution must be 1 to " + std::to_string(kMaxExportDpi) + " dpi, not " +
                        std::to_string(dpi));
        return {};
    }
    int64_t width = 0, height = 0;
    if (!PageSize(doc, width, height, error)) return {};
    const int64_t w = RoundedDivide(width * dpi, 1000);
    const int64_t h = RoundedDivide(height * dpi, 1000);
    if (w < 1 || h < 1 || w * h > kMaxPngPixels) {
        Fail(error, "a picture of " + std::to_string(w) + "x" + std::to_string(h) +
                        " pixels is too large (at most " + std::to_string(kMaxPngPixels) +
                        " pixels); choose a lower resolution");
        return {};
    }
    QImage image(static_cast<int>(w), static_cast<int>(h), QImage::Format_RGB32);
    if (image.isNull()) {
        Fail(error, "out of memory for a picture of " + std::to_string(w) + "x" +
                        std::to_string(h) + " pixels");
        return {};
    }
    image.fill(Qt::white);
    const int dotsPerMetre = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    {
        QPainter painter(&image);
        QPainterDC dc(painter, dpi, dpi, QPainterDC::Printing::No);
        DrawNonScreen(view, dc);
    }
    return image;
}

bool ExportPng(MazeView& view, const std::string& path, int dpi, std::string* error) {
    const QImage image = RenderPageImage(view, dpi, error);
    if (image.isNull()) return false;
    OutputFile out(path);
    if (!out.Open(error)) return false;
    if (!image.save(out.Device(), "PNG")) return Fail(error, "cannot encode the PNG picture");
    return out.Commit(error);
}

bool ExportSvg(MazeView& view, const std::string& path, std::string* error) {
    int64_t width = 0, height = 0;
    if (!PageSize(view.Document(), width, height, error)) return false;
    if (width > INT32_MAX || height > INT32_MAX) return Fail(error, "the page is too large");
    OutputFile out(path);
    if (!out.Open(error)) return false;
    QSvgGenerator svg;
    svg.setOutputDevice(out.Device());
    svg.setResolution(kSvgDpi);
    svg.setSize(QSize(static_cast<int>(width), static_cast<int>(height)));
    svg.setViewBox(QRect(0, 0, static_cast<int>(width), static_cast<int>(height)));
    svg.setTitle(QStringLiteral("MAZE"));
    svg.setDescription(QStringLiteral("Tarnwick"));
    {
        QPainter painter;
        if (!painter.begin(&svg)) return Fail(error, "cannot start the SVG picture");
        QPainterDC dc(painter, kSvgDpi, kSvgDpi, QPainterDC::Printing::No);
        DrawNonScreen(view, dc);
        painter.end();
    }
    return out.Commit(error);
}

bool ExportPdf(MazeView& view, const std::string& path, std::string* error) {
    int64_t width = 0, height = 0;
    if (!PageSize(view.Document(), width, height, error)) return false;
    if (width > kMaxPdfSide || height > kMaxPdfSide)
        return Fail(error, "a PDF page is at most 200 inches a side");
    OutputFile out(path);
    if (!out.Open(error)) return false;
    QPdfWriter pdf(out.Device());
    pdf.setPageSize(QPageSize(QSizeF(width / 1000.0, height / 1000.0), QPageSize::Inch,
                              QStringLiteral("Maze page"), QPageSize::ExactMatch));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(kPdfDpi);
    pdf.setTitle(QStringLiteral("MAZE"));
    pdf.setCreator(QStringLiteral("Tarnwick"));
    {
        QPainter painter;
        if (!painter.begin(&pdf)) return Fail(error, "cannot start the PDF page");
        QPainterDC dc(painter, kPdfDpi, kPdfDpi, QPainterDC::Printing::Yes);
        view.ComputeExtents(1);
        view.OnPrint(dc);
        painter.end();
    }
    return out.Commit(error);
}

bool ExportPng(MazeDocument& doc, const std::string& path, int dpi, std::string* error) {
    return WithHeadlessView(doc, [&](MazeView& v) { return ExportPng(v, path, dpi, error); });
}

bool ExportSvg(MazeDocument& doc, const std::string& path, std::string* error) {
    return WithHeadlessView(doc, [&](MazeView& v) { return ExportSvg(v, path, error); });
}

bool ExportPdf(MazeDocument& doc, const std::string& path, std::string* error) {
    return WithHeadlessView(doc, [&](MazeView& v) { return ExportPdf(v, path, error); });
}

}  // namespace tarnwick
