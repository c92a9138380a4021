#include "cli/picture_options.h"

#include "view/mask.h"
#include "view/maze_view.h"

namespace tarnwick::cli {
namespace {

// A BMP reader's usual limit, and far above any screen.
constexpr int64_t kMaxBitmapSide = 65535;

}  // namespace

void ReadBitmapOptions(const ParsedArguments& a, const std::string& out, OutputOptions& options) {
    const bool size = a.Has("--bmp-size"), screen = a.Has("--screen-size");
    if (!size && !screen) return;
    if (size && screen) throw UsageError("--bmp-size and --screen-size exclude each other");
    const OutputFormat* format = FindOutputFormat(out);
    if (!format || std::string(format->extension) != ".bmp")
        throw UsageError(std::string(size ? "--bmp-size" : "--screen-size") +
                         " applies only to .bmp output");
    if (screen) {
        options.bmpScreenSize = true;
        return;
    }
    const auto wh =
        ParseIntegerList("--bmp-size", *a.Value("--bmp-size"), 'x', 2, 2, 1, kMaxBitmapSide);
    options.bmpWidth = static_cast<int>(wh[0]);
    options.bmpHeight = static_cast<int>(wh[1]);
}

std::unique_ptr<LoadedBitmap> LoadMaskOption(const ParsedArguments& a, int style) {
    const std::optional<std::string> path = a.Value("--mask");
    if (!path) return nullptr;
    if (style == CellStyle::Circular) throw UsageError(kMaskCircularRefusal);
    auto mask = std::make_unique<LoadedBitmap>();
    if (const Status loaded = mask->LoadFromFile(*path); !loaded.ok())
        throw InputError(MaskLoadError(*path, loaded));
    return mask;
}

void ApplyMaskOption(MazeDocument& doc, const LoadedBitmap* mask) {
    if (!mask) return;
    MazeView view(doc);
    const Status status = ApplyMask(view, *mask);
    if (!status.ok()) throw InputError(status.message());
}

}  // namespace tarnwick::cli
