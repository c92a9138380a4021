// render: a saved document drawn into a picture (or saved again), with its rings laid out
// first as the first drawing would.
#include "cli/cli.h"
#include "cli/commands.h"
#include "cli/output_formats.h"
#include "cli/picture_options.h"
#include "render/image_export.h"

namespace tarnwick::cli {
namespace {

const std::vector<OptionSpec> kRenderOptions = {
    {"-o", true}, {"--dpi", true}, kBitmapOptionSpecs[0], kBitmapOptionSpecs[1]};

}  // namespace

int RunRender(const Arguments& args) {
    const ParsedArguments a = ParseArguments(args, kRenderOptions);
    if (a.positional.size() != 1) throw UsageError("render needs exactly one input file");
    const std::optional<std::string> out = a.Value("-o");
    if (!out) throw UsageError("render needs -o OUT");
    const OutputFormat& format = RequireOutputFormat(*out);
    OutputOptions options;
    if (auto v = a.Value("--dpi"))
        options.dpi = static_cast<int>(ParseInteger("--dpi", *v, 1, kMaxExportDpi));
    ReadBitmapOptions(a, *out, options);

    Session session;
    MazeDocument& doc = *session.doc;
    LoadInput(doc, a.positional[0]);
    PrepareRings(doc);
    session.Stage("drawing the maze");
    format.write(doc, *out, options);
    return kSuccess;
}

}  // namespace tarnwick::cli
