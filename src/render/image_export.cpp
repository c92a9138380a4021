/*
 * Turns a maze page into a PNG, SVG or PDF file. The overloads that take a document build a
 * temporary view and forward to the overloads that take a view, which check the page size before
 * they open the output file and write it only through that file's device. A PNG is drawn
 * completely in memory before its file is opened, while SVG and PDF hand the open device to the
 * vector writers. Returning before Commit leaves the old file in place, so Commit has to stay the
 * last step.
 */
#include "render/image_export.h"

#include <QFile>
#include <QPainter>
#include <cmath>
#include <optional>
#include <string_view>

#include "render/output_file.h"
#include "render/png_writer.h"
#include "render/qpainter_dc.h"
#include "render/vector_export.h"

namespace tarnwick {

namespace {

Status Fail(Status* status, std::string_view message) {
    Status failed = Status::InvalidArgument(message);
    if (status) *status = failed;
    return failed;
}

// The page in thousandths of an inch, as pageWidth and pageHeight are one less than it.
Status PageSize(const MazeDocument& doc, int64_t& width, int64_t& height) {
    width = int64_t{doc.pageWidth} + 1;
    height = int64_t{doc.pageHeight} + 1;
    // A stored side of 0 is refused although it would come to a width of 1. MaxDpiForPage makes
    // the same test, so the two have to change together.
    if (doc.pageWidth <= 0 || doc.pageHeight <= 0)
        return Status::InvalidArgument("the page size " + std::to_string(doc.pageWidth) + "x" +
                                       std::to_string(doc.pageHeight) + " has no area");
    return Status::OK();
}

// The view's page drawing: measured first, as the other exports do.
void DrawPage(MazeView& view, DeviceContext& dc) {
    view.ComputeExtents(ExtentSteps::WholePixels);
    view.printOffset = {0, 0};
    view.OnPrepareDC(dc, DrawTarget::Page);
    view.OnDraw(dc, DrawTarget::Page);
}

// Runs draw on a view that lives only for this call. The keep wish goes in before the drawing and
// the pen used comes out after it, also when draw failed, which is why the status waits in a
// variable.
template <typename Draw>
Status WithHeadlessView(const MazeDocument& doc, PicturePen* pen, Draw&& draw) {
    MazeView view(doc);
    view.OnInitialUpdate();
    if (pen) view.keepWallPen = pen->keep;
    Status status = draw(view);
    if (pen) pen->chosen = view.picturePen;
    return status;
}

}  // namespace

// Finds the resolution by bisection, with the same rounding and limits as RenderPageImage so that
// the answer is one it accepts. A page of 8500 x 11000 thousandths gives 847: at 848 it would be
// 7208 x 9328 = 67236224 pixels, over the limit of 67108864.
int MaxDpiForPage(const MazeDocument& doc) {
    const int64_t width = int64_t{doc.pageWidth} + 1, height = int64_t{doc.pageHeight} + 1;
    if (doc.pageWidth <= 0 || doc.pageHeight <= 0) return 0;
    // Since mid is at least 1, 0 is never tried itself; it is what remains when no tried
    // resolution fits.
    int low = 0, high = kMaxExportDpi;  // the answer lies in [low, high]
    while (low < high) {
        // Rounded up so that the range shrinks at each step. With low 5 and high 6 it tries 6;
        // rounding down would try 5 again and loop for ever when 5 fits.
        const int mid = (low + high + 1) / 2;
        const int64_t w = RoundedDivide(width * mid, 1000), h = RoundedDivide(height * mid, 1000);
        if (w >= 1 && h >= 1 && w * h <= kMaxPngPixels)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

QImage RenderPageImage(MazeView& view, int dpi, Status* status) {
    const MazeDocument& doc = view.Document();
    if (dpi < 1 || dpi > kMaxExportDpi) {
        (void)Fail(status, "the resolution must be 1 to " + std::to_string(kMaxExportDpi) + " dpi, not " +
                         std::to_string(dpi));
        return {};
    }
    int64_t width = 0, height = 0;
    if (Status page = PageSize(doc, width, height); !page.ok()) {
        if (status) *status = std::move(page);
        return {};
    }
    // A page of 8500 x 11000 thousandths at 150 dpi becomes 1275 x 1650 pixels.
    const int64_t w = RoundedDivide(width * dpi, 1000);
    const int64_t h = RoundedDivide(height * dpi, 1000);
    if (w < 1 || h < 1) {
        (void)Fail(status, "the page " + std::to_string(doc.pageWidth) + "x" +
                         std::to_string(doc.pageHeight) + " is too small for a picture at " +
                         std::to_string(dpi) + " dpi");
        return {};
    }
    if (w * h > kMaxPngPixels) {
        (void)Fail(status, "a picture of " + std::to_string(w) + "x" + std::to_string(h) +
                         " pixels is too large (at most " + std::to_string(kMaxPngPixels) +
                         " pixels); choose a lower resolution");
        return {};
    }
    QImage image(static_cast<int>(w), static_cast<int>(h), QImage::Format_RGB32);
    // QImage reports a failed allocation by being null, not by throwing, so this has to come
    // before the first drawing.
    if (image.isNull()) {
        if (status)
            *status = Status::OutOfMemory("out of memory for a picture of " + std::to_string(w) +
                                          "x" + std::to_string(h) + " pixels");
        return {};
    }
    image.fill(Qt::white);
    // An inch is 0.0254 metres, so 150 dpi is 5905.5 dots per metre, stored as 5906.
    const int dotsPerMetre = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    {
        // The block ends the context first and its painter second, both before the image is
        // returned; a painter must not outlive the image it paints on.
        QPainter painter(&image);
        QPainterDC dc(painter, dpi, dpi, QPainterDC::Printing::No);
        // The first number is pixels per thousandth of an inch, 0.15 at 150 dpi. The pen is chosen
        // before the page is drawn and ended after it.
        BeginPicturePen(view, dpi / 1000.0, 1);
        DrawPage(view, dc);
        EndPicturePen(view);
    }
    if (status) *status = Status::OK();
    return image;
}

Status ExportPng(MazeView& view, const std::string& path, int dpi) {
    Status rendered;
    const QImage image = RenderPageImage(view, dpi, &rendered);
    // Rendering comes before Open, so a bad resolution or page never touches the output path. A
    // null image means that rendered holds the reason.
    if (image.isNull()) return rendered;
    OutputFile out(path);
    if (Status opened = out.Open(); !opened.ok()) return opened;
    // Not committed on failure: the file is discarded and the old one kept.
    if (!WritePng(image, *out.Device()))
        return Status::IOError("cannot write " + path + ": the PNG picture could not be written");
    return out.Commit();
}

Status ExportSvg(MazeView& view, const std::string& path, Compression compression) {
    int64_t width = 0, height = 0;
    if (Status page = PageSize(view.Document(), width, height); !page.ok()) return page;
    // A stored side of INT32_MAX becomes one more than 32 bits hold, so it is refused here.
    if (width > INT32_MAX || height > INT32_MAX)
        return Status::InvalidArgument("the page is too large");
    OutputFile out(path);
    if (Status opened = out.Open(); !opened.ok()) return opened;
    // Only the file's writes can fail; the file remembers the failure and its commit says it.
    const bool zipped = path.size() >= 5 &&
                        QString::fromStdString(path.substr(path.size() - 5)).toLower() == ".svgz";
    // The level asked for counts only for a zipped name; for any other path it is ignored without
    // an error.
    const Status written =
        WriteSvgPage(view, *out.Device(), zipped ? compression : Compression::None);
    (void)written;
    return out.Commit();
}

Status ExportPdf(MazeView& view, const std::string& path, Compression compression) {
    int64_t width = 0, height = 0;
    if (Status page = PageSize(view.Document(), width, height); !page.ok()) return page;
    // The limit applies to the real size, so the largest stored side that passes is 199999.
    if (width > kMaxPdfSide || height > kMaxPdfSide)
        return Status::InvalidArgument("a PDF page is at most 200 inches a side");
    OutputFile out(path);
    if (Status opened = out.Open(); !opened.ok()) return opened;
    // Only the file's writes can fail; the file remembers the failure and its commit says it.
    const Status written = WritePdfPage(view, *out.Device(), compression);
    (void)written;
    return out.Commit();
}

Status ExportPng(const MazeDocument& doc, const std::string& path, int dpi, PicturePen* pen) {
    // The MazeView argument selects the other overload, so this does not call itself.
    return WithHeadlessView(doc, pen, [&](MazeView& v) { return ExportPng(v, path, dpi); });
}

Status ExportSvg(const MazeDocument& doc, const std::string& path, PicturePen* pen,
                 Compression compression) {
    return WithHeadlessView(doc, pen, [&](MazeView& v) { return ExportSvg(v, path, compression); });
}

Status ExportPdf(const MazeDocument& doc, const std::string& path, PicturePen* pen,
                 Compression compression) {
    return WithHeadlessView(doc, pen, [&](MazeView& v) { return ExportPdf(v, path, compression); });
}

// Divides the pixels wanted per cell by the smallest step: a step of 10 thousandths needs 3 * 1000
// / 10 = 300 dpi. With dpi 150 and mostDpi 200 the result is 200.
int LegibleDpi(MazeView& view, int dpi, int mostDpi) {
    const double step = MeasureSmallestCellStep(view);
    // Written as a negation so that a NaN step also returns dpi, as zero does.
    if (!(step > 0)) return dpi;
    const double wanted = std::ceil(kLegibleCellPixels * 1000 / step);
    if (wanted <= dpi) return dpi;
    // The result never falls below dpi, even when mostDpi is lower. The minimum is taken as a
    // double, so a huge wanted value from a tiny step is cut down before the cast to int.
    return static_cast<int>(std::min<double>(std::max(dpi, mostDpi), wanted));
}

}  // namespace tarnwick
