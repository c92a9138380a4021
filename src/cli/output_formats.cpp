/*
 * Turns the -o and --format arguments into an OutputTarget and hands the finished document to the
 * writer that target names. Both lookups and the usage messages go through one table, so a format
 * added there is known to all of them at once. RequireOutput comes first: it leaves a non-null
 * format behind, and WriteOutput follows that pointer. A wrong command line throws UsageError, an
 * unwritable path InputError.
 */
#include "cli/output_formats.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "base/file_io.h"
#include "cli/cli.h"
#include "cli/pictures.h"

namespace tarnwick::cli {
namespace {

// Must stay constexpr: the option specs in output_formats.h call OutputExtensions while globals
// are being initialised, possibly before dynamic initialisation of this file would have run.
// Entries are compared with lowered text, so an upper case one would never match.
constexpr std::array kFormats = {
    OutputFormat{".qlt", WriteQlt},        OutputFormat{".png", WritePng, true},
    OutputFormat{".svg", WriteSvg, true},  OutputFormat{".svgz", WriteSvg, true},
    OutputFormat{".pdf", WritePdf, true},  OutputFormat{".bmp", WriteBmp, true},
    OutputFormat{".emf", WriteEmf},
};

}  // namespace

const OutputFormat* FindOutputFormat(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: in out.d/maze the dot is at 3 and the slash
    // at 5, so there is no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return nullptr;
    std::string extension = path.substr(dot);
    // std::tolower is undefined for negative values other than EOF, hence the unsigned char
    // parameter.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const OutputFormat& f : kFormats)
        if (extension == f.extension) return &f;
    return nullptr;
}

std::string OutputExtensions() {
    std::string list;
    for (const OutputFormat& f : kFormats)
        list += (list.empty() ? "" : ", ") + std::string(f.extension);
    return list;
}

const OutputFormat& RequireOutputFormat(const std::string& path) {
    const OutputFormat* format = FindOutputFormat(path);
    if (!format)
        throw UsageError("-o " + path + ": the extension must be one of " + OutputExtensions());
    return *format;
}

const OutputFormat* FindFormatByName(const std::string& name) {
    // PNG becomes .PNG and then .png; an empty name stays empty and matches no entry.
    std::string extension = name.empty() || name[0] == '.' ? name : "." + name;
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const OutputFormat& f : kFormats)
        if (extension == f.extension) return &f;
    return nullptr;
}

OutputTarget RequireOutput(const std::string& command, const std::optional<std::string>& out,
                           const std::optional<std::string>& format) {
    if (!out) throw UsageError(command + " needs -o OUT");
    OutputTarget target;
    target.path = *out;
    // This branch returns before RequireWritable, since "-" names no file to test.
    if (target.ToStdout()) {
        if (!format) throw UsageError("-o - needs --format, one of " + OutputExtensions());
        target.format = FindFormatByName(*format);
        if (!target.format)
            throw UsageError("unknown --format \"" + *format + "\": use one of " +
                             OutputExtensions());
        if (target.format->picture) NeedPictures();
        return target;
    }
    if (format) throw UsageError("--format applies only to -o -; the extension of OUT says it");
    target.format = &RequireOutputFormat(target.path);
    if (target.format->picture) NeedPictures();
    RequireWritable(target.path);
    return target;
}

void RequireWritable(const std::string& path) {
    int number = 0;
    if (!AtomicFile::Check(path, &number).ok()) throw InputError(path, ErrnoReason(number));
}

void WriteOutput(MazeDocument& doc, const OutputTarget& target, const OutputOptions& options) {
    // "-" reaches the writers as standard output (main asks for that), streamed as it is made.
    target.format->write(doc, target.path, options);
}

}  // namespace tarnwick::cli
