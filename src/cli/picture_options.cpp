/*
 * Reads the picture, pen, compression and mask options, refuses pages an output format cannot
 * draw, and warns when cells are too small for the drawing. The functions meet in OutputOptions:
 * dpiGiven decides who reports an excessive resolution and whether ChooseLegibleDpi may change it,
 * and dpiRaised shapes the text of WarnPicturePen. Options therefore have to be read before the
 * page check and the dpi choice, and the pen warning comes after both. Masks take a separate path,
 * from ReadMaskOptions to ApplyMaskOption.
 */
#include "cli/picture_options.h"

#include "cli/pictures.h"
#include "edit/document_commands.h"

#include <cstdio>

#include "render/bmp_export.h"
#include "render/image_export.h"
#include "render/mask_picture_reader.h"
#include "view/emf_export.h"
#include "view/mask.h"
#include "view/maze_view.h"

namespace tarnwick::cli {
namespace {

// A BMP reader's usual limit, and far above any screen.
constexpr int64_t kMaxBitmapSide = 65535;

}  // namespace

void ReadBitmapOptions(const ParsedArguments& a, const OutputTarget& out, OutputOptions& options) {
    const bool size = a.Has("--bmp-size"), screen = a.Has("--screen-size");
    if (!size && !screen) return;
    if (size && screen) throw UsageError("--bmp-size and --screen-size exclude each other");
    // Is reads through out.format, so the target must already have its format, as RequireOutput
    // leaves it.
    if (!out.Is(".bmp"))
        throw UsageError(std::string(size ? "--bmp-size" : "--screen-size") +
                         " applies only to .bmp output");
    if (screen) {
        options.bmpScreenSize = true;
        return;
    }
    // Each side is bounded by itself, so 65535x65535 passes here; the total number of pixels is
    // judged in PageRefusal, once there is a page. The bound also keeps the casts to int exact.
    const auto wh =
        ParseIntegerList("--bmp-size", *a.Value("--bmp-size"), 'x', 2, 2, 1, kMaxBitmapSide);
    options.bmpWidth = static_cast<int>(wh[0]);
    options.bmpHeight = static_cast<int>(wh[1]);
}

void ReadDpiOption(const ParsedArguments& a, const OutputTarget& out, OutputOptions& options) {
    const std::optional<std::string> v = a.Value("--dpi");
    if (!v) return;
    if (!out.Is(".png"))
        throw UsageError(std::string("--dpi applies only to .png output; a ") +
                         out.format->extension + " file has no resolution");
    options.dpi = static_cast<int>(ParseInteger("--dpi", *v, 1, kMaxExportDpi));
    // Set even for --dpi 150, which equals the default: a typed value is kept, while an untyped
    // 150 may be raised by ChooseLegibleDpi.
    options.dpiGiven = true;
}

namespace {

// Why the format cannot draw the page, or "" when it can.
std::string PageRefusal(MazeDocument& doc, const OutputTarget& out, const OutputOptions& options) {
    // Tested first and for each format that gets here, so the checks below can count on positive
    // sides.
    if (doc.pageWidth <= 0 || doc.pageHeight <= 0) return "has no area";
    // The limit is exclusive: a side equal to kMaxPdfSide is already refused.
    if (out.Is(".pdf") && (doc.pageWidth >= kMaxPdfSide || doc.pageHeight >= kMaxPdfSide))
        return "is larger than a PDF page can be (200 inches a side)";
    if ((out.Is(".svg") || out.Is(".svgz")) &&
        (doc.pageWidth == INT32_MAX || doc.pageHeight == INT32_MAX))
        return "is too large for an SVG picture";
    if (out.Is(".emf") && !EmfFrameRect(doc)) return "is too large for a metafile";
    if (out.Is(".png")) {
        const int most = MaxDpiForPage(doc);
        // Zero means that no resolution suits the page, so a typed --dpi cannot help either.
        if (most == 0) return "is too small or too large for a PNG picture";
        // Only an untyped dpi is refused here. If the page takes at most 100 dpi, the default 150
        // fails on this line, while a typed --dpi 150 passes and is reported by
        // CheckPageForOutput, which can blame the option instead of the page.
        if (options.dpi > most && !options.dpiGiven)
            return "is too large for a PNG picture at " + std::to_string(options.dpi) +
                   " dpi (at most " + std::to_string(most) + " dpi)";
    }
    // The pixel size is worked out from a view of the maze, so a document with no lattice skips
    // this test.
    if (out.Is(".bmp") && doc.latticeCount > 0) {
        MazeView view(doc);
        view.OnInitialUpdate();
        const Size pixels = BmpPixelSize(view, BitmapSetupFor(doc, options));
        // Widened to 64 bits before the multiplication: 65535 x 65535 is 4294836225, more than a
        // 32-bit int holds.
        const int64_t w = pixels.cx, h = pixels.cy;
        if (w < 1 || h < 1 || w * h > kMaxBmpPixels)
            return "makes a bitmap of " + std::to_string(w) + "x" + std::to_string(h) +
                   " pixels, more than a BMP picture can take (1 to " +
                   std::to_string(kMaxBmpPixels) + " pixels)";
    }
    return "";
}

}  // namespace

void CheckPageForOutput(MazeDocument& doc, const OutputTarget& out, const OutputOptions& options,
                        const std::string& input) {
    if (out.Is(".qlt")) return;
    const std::string page =
        "the page " + std::to_string(doc.pageWidth) + "x" + std::to_string(doc.pageHeight);
    if (const std::string refusal = PageRefusal(doc, out, options); !refusal.empty()) {
        // A page that came from a file is blamed on that file; otherwise the advice below names an
        // option the user can change.
        if (!input.empty()) throw InputError(input, page + " " + refusal);
        if (out.Is(".bmp") && (options.bmpWidth > 0 || options.bmpScreenSize))
            throw UsageError(page + " " + refusal + "; choose a smaller --bmp-size");
        throw UsageError(page + " " + refusal + "; choose another --page");
    }
    const int most = out.Is(".png") ? MaxDpiForPage(doc) : 0;
    // True only for a typed --dpi, since PageRefusal has already turned away an untyped one above
    // the limit. It is a usage error even when the page came from a file.
    if (out.Is(".png") && options.dpi > most)
        throw UsageError("--dpi " + std::to_string(options.dpi) +
                         " is more than this page takes: " + "at most " + std::to_string(most) +
                         " dpi (" + std::to_string(kMaxPngPixels) + " pixels)");
}

bool WarnSmallCells(MazeDocument& doc, const OutputTarget& out, const OutputOptions& options) {
    // Stays 0 for formats that are not judged by dots, which then return without a warning. A PDF
    // has no dpi option, so it is held against a fixed 1200.
    int dpi = 0;
    if (out.Is(".png")) dpi = options.dpi;
    if (out.Is(".pdf")) dpi = 1200;
    if (dpi == 0 || doc.latticeCount == 0) return false;
    MazeView view(doc);
    view.OnInitialUpdate();
    view.ComputeExtents(ExtentSteps::WholePixels);
    // Thousandths of an inch across one cell, the narrower way.
    double cell = std::min(std::abs(view.stepX), std::abs(view.stepY));
    // In a circular maze the ring thickness stands for the cell size, in place of the smaller
    // step.
    if (doc.IsCircular()) cell = view.ringThickness;
    // A cell of 5 thousandths at 150 dpi is 5 * 150 / 1000 = 0.75 pixel and warns; one of 7 gives
    // 1.05 and does not. A size of zero or less is passed over silently.
    if (cell <= 0 || cell * dpi / 1000 >= 1) return false;
    Warn("the cells come out smaller than a pixel at " + std::to_string(dpi) +
         " dpi; the picture will be mostly black. Choose a higher --dpi or a larger --page.");
    return true;
}

void ReadPenOption(const ParsedArguments& a, MazeDocument& doc, OutputOptions& options) {
    const std::optional<std::string> v = a.Value("--pen");
    if (!v) return;
    // The width goes into the document itself, while penGiven travels in options, from which
    // writers such as WriteBmp set PicturePen::keep.
    doc.penWidth = static_cast<int32_t>(ParseInteger("--pen", *v, 0, INT32_MAX));
    options.penGiven = true;
}

void ReadCompressOption(const ParsedArguments& a, const OutputTarget& out, OutputOptions& options) {
    const std::optional<std::string> v = a.Value("--compress");
    if (!v) return;
    if (!out.Is(".pdf") && !out.Is(".svgz"))
        throw UsageError("--compress applies only to .pdf and .svgz output");
    // The words are matched exactly, so "Fast" is refused. Without the option, the default in
    // OutputOptions stands.
    if (*v == "none")
        options.compression = Compression::None;
    else if (*v == "fast")
        options.compression = Compression::Fast;
    else if (*v == "best")
        options.compression = Compression::Best;
    else
        throw UsageError("--compress takes none, fast or best, not \"" + *v + "\"");
}

void ChooseLegibleDpi(MazeDocument& doc, const OutputTarget& out, OutputOptions& options) {
    if (!out.Is(".png") || options.dpiGiven || doc.latticeCount == 0) return;
    MazeView view(doc);
    view.OnInitialUpdate();
    // The search starts from the current dpi and is given the page's maximum as its cap, so
    // legibility cannot push a PNG past what CheckPageForOutput allows.
    const int dpi = LegibleDpi(view, options.dpi, MaxDpiForPage(doc));
    // An unchanged answer leaves dpiRaised false, so that WarnPicturePen does not speak of a
    // raised resolution.
    if (dpi == options.dpi) return;
    options.dpi = dpi;
    options.dpiRaised = true;
}

// The message pieces are built first and joined by verdict. doc.penWidth is quoted as the width
// asked for and pen.chosen.width as the one drawn. For a pen of 10 thinned to 0 at a raised 300
// dpi, the line ends "drawn one device pixel wide at 300 dpi (--pen and --dpi choose)".
void WarnPicturePen(const PicturePen& pen, const MazeDocument& doc, const OutputOptions& options) {
    const std::string at = options.dpiRaised ? " at " + std::to_string(options.dpi) + " dpi" : "";
    const std::string choose = options.dpiRaised ? "--pen and --dpi choose" : "--pen keeps a width";
    const std::string walls = "walls of " + std::to_string(doc.penWidth) +
                              " thousandths of an inch would fill the cells in; drawn ";
    switch (pen.chosen.verdict) {
        case PenVerdict::Legible:
            // A legible pen is worth a line only when the resolution was changed without being
            // asked for.
            if (options.dpiRaised)
                Warn("the cells are too small for " + std::to_string(kDefaultPngDpi) +
                     " dpi; the picture is drawn" + at + " (--dpi chooses)");
            return;
        case PenVerdict::Thinned:
            Warn(walls +
                 (pen.chosen.width == 0 ? std::string("one device pixel")
                                        : std::to_string(pen.chosen.width) + " thousandths") +
                 " wide" + at + " (" + choose + ")");
            return;
        case PenVerdict::KeptWide:
            Warn("the --pen of " + std::to_string(doc.penWidth) +
                 " thousandths of an inch covers more than a third of the cells; the maze may "
                 "look solid" +
                 at);
            return;
        case PenVerdict::Illegible:
            if (options.smallCellsWarned) return;
            Warn(
                "the cells are too small for even the thinnest wall; the picture will be mostly "
                "black. Choose a higher --dpi, a larger --page or fewer cells.");
            return;
    }
}

MaskOptions ReadMaskOptions(const ParsedArguments& a) {
    MaskOptions options;
    if (!a.Has("--mask")) {
        // Mask settings without a mask are an error instead of being ignored. The loop also meets
        // --mask itself, which is known to be absent here.
        for (const OptionSpec& option : kMaskOptionSpecs)
            if (a.Has(option.name)) throw UsageError(std::string(option.name) + " needs --mask");
        return options;
    }
    NeedPictures();  // masks are read through Qt
    options.invert = a.Has("--mask-invert");
    // 765 is 3 * 255, the R+G+B sum of a white pixel.
    if (auto v = a.Value("--mask-dark"))
        options.darkBelow = static_cast<int>(ParseInteger("--mask-dark", *v, 0, 765));
    if (auto v = a.Value("--mask-bright"))
        options.brightAbove = static_cast<int>(ParseInteger("--mask-bright", *v, 0, 765));
    if (auto v = a.Value("--mask-fit")) {
        if (*v == "stretch")
            options.fit = MaskFit::Stretch;
        else if (*v == "keep")
            options.fit = MaskFit::KeepProportions;
        else
            throw UsageError("--mask-fit takes stretch or keep, not \"" + *v + "\"");
    }
    // Checked after both bounds are read, because either may still be its default; the message
    // prints the two values in force.
    if (const Status checked = options.Check(); !checked.ok())
        throw UsageError(checked.message() + " (--mask-dark " + std::to_string(options.darkBelow) +
                         ", --mask-bright " + std::to_string(options.brightAbove) + ")");
    const std::string path = *a.Value("--mask");
    // The returned options do not get the path, so the caller hands it to ApplyMaskOption
    // separately.
    RequireReadable(path);
    return options;
}

void ApplyMaskOption(MazeDocument& doc, const std::string& path, const MaskOptions& options) {
    if (path.empty()) return;
    // Each step runs only if the one before succeeded, so the status thrown at the end is that of
    // the first failure.
    Status status = options.Check();
    // Owned here until it is moved into the shared pointer given to the command; it is empty after
    // that.
    std::unique_ptr<MaskPicture> picture;
    if (status.ok()) status = ReadMaskPicture(path, MaskRenderSize(doc), options.fit, &picture);
    // The window's Apply Mask command, so both lay a picture over a template alike.
    if (status.ok())
        status = ApplyMaskCommand(std::shared_ptr<const MaskPicture>(std::move(picture)), options)
                     ->ApplyUnrecorded(doc);  // nothing here is ever undone
    if (!status.ok()) throw InputError(path, status.message());
}

}  // namespace tarnwick::cli
