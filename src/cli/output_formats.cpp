#include "cli/output_formats.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "cli/cli.h"

namespace tarnwick::cli {
namespace {

constexpr std::array kFormats = {
    OutputFormat{".qlt", WriteQlt},
    OutputFormat{".png", WritePng},
    OutputFormat{".svg", WriteSvg},
    OutputFormat{".pdf", WritePdf},
    OutputFormat{".bmp", WriteBmp},
    OutputFormat{".emf", WriteEmf},
};

}  // namespace

const OutputFormat* FindOutputFormat(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return nullptr;
    std::string extension = path.substr(dot);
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

}  // namespace tarnwick::cli
