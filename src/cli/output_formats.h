// Output formats of tarnwick-cli, chosen by the output file's extension.
//
// Each format is one function in a file of its own (output_qlt.cpp, ...), listed in the
// table of output_formats.cpp. A format writes the document as it stands; it reports a
// failure by throwing InputError with the text to show.
#pragma once

#include <optional>
#include <string>

#include "cli/cli.h"
#include "model/maze_document.h"
#include "render/bmp_export.h"
#include "render/vector_export.h"

namespace tarnwick::cli {

// Options of the command line that only some formats read. Formats that need more (image
// sizes, resolution) add them here.
struct OutputOptions {
    int dpi = 150;  // .png
    bool dpiGiven = false;
    // .bmp: --bmp-size (0: the "BMPsize" settings) or --screen-size.
    int bmpWidth = 0;
    int bmpHeight = 0;
    bool bmpScreenSize = false;
    // The document's pen was chosen on the command line: pictures keep it even when it is
    // too wide for the cells.
    bool penGiven = false;
    // .pdf content streams and .svgz.
    Compression compression = Compression::Fast;
    // Set by the command: dpi was raised for legible cells; the cells were already said to be
    // too small (one warning line a picture).
    bool dpiRaised = false;
    bool smallCellsWarned = false;
};

using OutputWriter = void (*)(MazeDocument& doc, const std::string& path,
                              const OutputOptions& options);

struct OutputFormat {
    const char* extension;  // lower case, with the dot
    OutputWriter write;
    bool picture = false;  // drawn through Qt (pictures.h)
};

// The format for path's extension (case ignored), or nullptr.
const OutputFormat* FindOutputFormat(const std::string& path);

// The extensions of the table, for usage messages: ".qlt, ...".
std::string OutputExtensions();

// Throws UsageError when path has no known extension; call before any long work.
const OutputFormat& RequireOutputFormat(const std::string& path);

// The format named by --format: "png" or ".png", any case; nullptr when unknown.
const OutputFormat* FindFormatByName(const std::string& name);

// Where a command writes: -o OUT picks the format by its extension; -o - writes to standard
// output in the format that --format names.
struct OutputTarget {
    const OutputFormat* format = nullptr;
    std::string path;  // "-" for standard output
    bool ToStdout() const { return path == "-"; }
    bool Is(const char* extension) const { return std::string(format->extension) == extension; }
};

inline constexpr const char* kOutputOption = "-o";
inline constexpr const char* kFormatOption = "--format";

inline const OptionSpec kOutputOptionSpec{
    "-o", true, "OUT",
    "the file to write; its extension picks the format, one of " + OutputExtensions() +
        " (.qlt is the document, .pdf the printed page); - writes to standard output"};
inline const OptionSpec kFormatOptionSpec{
    "--format", true, "F", "with -o -: the format to write, one of " + OutputExtensions()};

// Reads -o and --format; throws UsageError when -o is missing, its format unknown, or
// --format is given with a file (whose extension already says it), and InputError (with the
// system's reason) for a file that cannot be written: a folder, a read-only file, a folder
// to write in that is missing or not writable. All before any work.
OutputTarget RequireOutput(const std::string& command, const std::optional<std::string>& out,
                           const std::optional<std::string>& format);

// Writes through the target's format; standard output is written as a stream, with no copy
// of the output anywhere else.
void WriteOutput(MazeDocument& doc, const OutputTarget& target, const OutputOptions& options);

void WriteQlt(MazeDocument& doc, const std::string& path, const OutputOptions& options);
void WritePng(MazeDocument& doc, const std::string& path, const OutputOptions& options);
void WriteSvg(MazeDocument& doc, const std::string& path, const OutputOptions& options);
void WritePdf(MazeDocument& doc, const std::string& path, const OutputOptions& options);
void WriteBmp(MazeDocument& doc, const std::string& path, const OutputOptions& options);
void WriteEmf(MazeDocument& doc, const std::string& path, const OutputOptions& options);

// The Bitmap Setup a .bmp is written with: the settings' values as the options change them.
BitmapSetup BitmapSetupFor(MazeDocument& doc, const OutputOptions& options);

// Throws InputError, with the system's reason, when path cannot be written.
void RequireWritable(const std::string& path);

// Fonts and painting need an application object; the command line has no display.
void EnsureGuiApplication();

}  // namespace tarnwick::cli
