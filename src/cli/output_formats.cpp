/*
 * Turns the output arguments into a writer function and later runs that writer. One table serves
 * the lookup by path, the lookup by format name and the list shown in error texts. A command calls
 * RequireOutput early, which refuses bad choices with UsageError, and hands the resulting target
 * to WriteOutput when the document is ready. Writers work on paths, so standard output is served
 * by way of a temporary file.
 */
#include "cli/output_formats.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "cli/cli.h"

namespace tarnwick::cli {
namespace {

// A new row is enough to make a format selectable and listed. Its extension must be lower case,
// because both lookups lower only the text they are given.
constexpr std::array kFormats = {
    OutputFormat{".qlt", WriteQlt}, OutputFormat{".png", WritePng}, OutputFormat{".svg", WriteSvg},
    OutputFormat{".pdf", WritePdf}, OutputFormat{".bmp", WriteBmp}, OutputFormat{".emf", WriteEmf},
};

}  // namespace

const OutputFormat* FindOutputFormat(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: in "out.d/maze" the dot is at 3 and the
    // slash at 5, so there is no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return nullptr;
    std::string extension = path.substr(dot);
    // tolower is defined only for unsigned char values and EOF, so a plain negative char must not
    // reach it.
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
        throw UsageError("cannot write " + path + ": the output's extension must be one of " +
                         OutputExtensions());
    return *format;
}

const OutputFormat* FindFormatByName(const std::string& name) {
    // "PNG" becomes ".PNG" and then ".png". An empty name stays empty and matches no row.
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
    if (target.ToStdout()) {
        if (!format) throw UsageError("-o - needs --format, one of " + OutputExtensions());
        target.format = FindFormatByName(*format);
        if (!target.format)
            throw UsageError("unknown --format \"" + *format + "\": use one of " +
                             OutputExtensions());
        return target;
    }
    if (format) throw UsageError("--format applies only to -o -; the extension of OUT says it");
    target.format = &RequireOutputFormat(target.path);
    RefuseFolder(target.path);
    return target;
}

namespace {

// Removes the temporary file however the write ends.
struct TemporaryFile {
    // Empty means there is nothing to remove.
    std::string path;
    ~TemporaryFile() {
        if (!path.empty()) ::unlink(path.c_str());
    }
};

}  // namespace

void WriteOutput(MazeDocument& doc, const OutputTarget& target, const OutputOptions& options) {
    if (!target.ToStdout()) {
        target.format->write(doc, target.path, options);
        return;
    }
    const char* dir = std::getenv("TMPDIR");
    std::string name =
        std::string(dir && *dir ? dir : "/tmp") + "/tarnwick-cli-XXXXXX" + target.format->extension;
    // mkstemps needs the length of the ending to find the X's before it, 4 for ".png", and
    // replaces them in name itself.
    const int suffix = static_cast<int>(std::string(target.format->extension).size());
    const int fd = ::mkstemps(name.data(), suffix);
    if (fd < 0) throw InputError("standard output", "cannot make a temporary file");
    ::close(fd);
    // Created only once the file exists, so its destructor also cleans up when the writer below
    // throws.
    TemporaryFile temporary{name};
    target.format->write(doc, name, options);
    std::FILE* in = std::fopen(name.c_str(), "rb");
    if (!in) throw InputError(name, "cannot read back the temporary file");
    char buffer[1 << 16];
    bool ok = true;
    // After a short write ok stays false and nothing more is written, though the reading goes on
    // to the end.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
        ok = ok && std::fwrite(buffer, 1, n, stdout) == n;
    std::fclose(in);
    // Flushing brings out errors on bytes still held in the buffer, which fwrite had already
    // accepted.
    if (!ok || std::fflush(stdout) != 0) throw InputError("standard output", "cannot write");
}

}  // namespace tarnwick::cli
