// .bmp and .emf: the page as Save to BMP and Save to EMF write it.
#include "cli/cli.h"
#include "cli/output_formats.h"
#include "cli/picture_options.h"
#include "render/bmp_export.h"
#include "view/emf_export.h"

namespace tarnwick::cli {

// The size comes from the "BMPsize" settings (those of a fresh installation, 1024 x 768),
// changed by the options as a confirmed Bitmap Setup would change them.
BitmapSetup BitmapSetupFor(MazeDocument& doc, const OutputOptions& options) {
    BitmapSetup setup = ReadBitmapSetup(doc.settings);
    if (options.bmpScreenSize) setup.useScreenSize = 1;
    if (options.bmpWidth > 0 && options.bmpHeight > 0) {
        setup.useScreenSize = 0;
        setup.width = options.bmpWidth;
        setup.height = options.bmpHeight;
    }
    return setup;
}

void WriteBmp(MazeDocument& doc, const std::string& path, const OutputOptions& options) {
    const BitmapSetup setup = BitmapSetupFor(doc, options);
    WriteBitmapSetup(doc.settings, setup);
    EnsureGuiApplication();
    PicturePen pen;
    pen.keep = options.penGiven;
    const Status status = ExportBmp(doc, path, setup, &pen);
    if (!status.ok()) throw InputError(path, status.message());
    WarnPicturePen(pen, doc, options);
}

void WriteEmf(MazeDocument& doc, const std::string& path, const OutputOptions& options) {
    PicturePen pen;
    pen.keep = options.penGiven;
    const Status status = ExportEmf(doc, path, &pen);
    if (!status.ok()) throw InputError(path, status.message());
    WarnPicturePen(pen, doc, options);
}

}  // namespace tarnwick::cli
