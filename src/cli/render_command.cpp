// render: a saved document drawn into a picture (or saved again), with its rings laid out
// first as the first drawing would. --made draws it as a made maze (cells off the path
// shaded), as the program shows it after Make Maze.
#include "cli/cli.h"
#include "cli/commands.h"
#include "cli/output_formats.h"
#include "cli/picture_options.h"
#include "render/image_export.h"

namespace tarnwick::cli {
namespace {

}  // namespace

const std::vector<OptionSpec>& RenderOptions() {
    static const std::vector<OptionSpec> options = {
        kOutputOptionSpec,
        kFormatOptionSpec,
        kDpiOptionSpec,
        {"--made", false, "",
         "draw a stored maze as made, with the cells off its path shaded as after Make Maze "
         "(default: as the stored template)"},
        kBitmapOptionSpecs[0],
        kBitmapOptionSpecs[1],
        kPenOptionSpecs[0],
        kPenOptionSpecs[1],
    };
    return options;
}

int RunRender(const Arguments& args) {
    const ParsedArguments a = ParseArguments(args, RenderOptions());
    if (a.positional.size() != 1) throw UsageError("render needs exactly one input file");
    const OutputTarget out = RequireOutput("render", a.Value("-o"), a.Value("--format"));
    OutputOptions options;
    ReadDpiOption(a, out, options);
    ReadBitmapOptions(a, out, options);
    ReadCompressOption(a, out, options);

    Session session;
    MazeDocument& doc = *session.doc;
    LoadInput(doc, a.positional[0]);
    ReadPenOption(a, doc, options);
    PrepareRings(doc);
    CheckPageForOutput(doc, out, options, a.positional[0]);
    // A stored maze loads as a template; --made draws it as the maze it holds.
    if (a.Has("--made")) MarkAsMade(doc);
    ChooseLegibleDpi(doc, out, options);
    options.smallCellsWarned = WarnSmallCells(doc, out, options);
    session.Stage("writing the output");
    WriteOutput(doc, out, options);
    session.Done();
    return kSuccess;
}

}  // namespace tarnwick::cli
