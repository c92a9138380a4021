// .bmp and .emf: the page as Save to BMP and Save to EMF write it.
#include "cli/cli.h"
#include "cli/output_formats.h"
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
    const Status status = ExportBmp(doc, path, setup);
    if (!status.ok()) throw InputError(path, status.message());
}

void WriteEmf(MazeDocument& doc, const std::string& path, const OutputOptions&) {
    const Status status = ExportEmf(doc, path);
    if (!status.ok()) throw InputError(path, status.message());
}

}  // namespace tarnwick::cli
