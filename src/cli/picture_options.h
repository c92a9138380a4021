// The picture options of tarnwick-cli: --mask FILE with its options for make, and the bitmap size of .bmp
// output, --bmp-size WxH or --screen-size.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/output_formats.h"
#include "view/mask.h"

namespace tarnwick::cli {

inline const std::vector<OptionSpec> kBitmapOptionSpecs = {{"--bmp-size", true},
                                                           {"--screen-size", false}};
inline const std::vector<OptionSpec> kMaskOptionSpecs = {
    {"--mask", true}, {"--mask-invert", false}, {"--mask-dark", true},
    {"--mask-bright", true}, {"--mask-fit", true}};

// Reads --bmp-size and --screen-size into options. Throws UsageError when both are given,
// for a size outside 1 to 65535 a side, or when the output is not a .bmp file.
void ReadBitmapOptions(const ParsedArguments& a, const OutputTarget& out, OutputOptions& options);

// Reads --dpi; only a .png has a resolution. Throws UsageError otherwise or for a value
// outside 1 to the export's limit.
void ReadDpiOption(const ParsedArguments& a, const OutputTarget& out, OutputOptions& options);

// The highest resolution at which the page makes a PNG within the export's pixel limit; 0
// when none does.
int MaxDpiForPage(const MazeDocument& doc);

// A --dpi the page cannot take is a usage error naming the highest it can.
void CheckDpiForPage(const MazeDocument& doc, const OutputTarget& out,
                     const OutputOptions& options);

// On stderr when the cells of a picture come out smaller than a pixel or a dot.
void WarnSmallCells(MazeDocument& doc, const OutputTarget& out, const OutputOptions& options);

// Reads --mask-invert, --mask-dark N, --mask-bright N and --mask-fit stretch|keep (defaults:
// today's rule). Throws UsageError for them without --mask, or for bounds that do not check.
MaskOptions ReadMaskOptions(const ParsedArguments& a);

// Reads the picture of --mask (any format the window reads) and lays it over the laid-out
// template as Apply Mask does; nothing without --mask. Throws InputError for a file that does
// not load as a picture.
void ApplyMaskOption(MazeDocument& doc, const ParsedArguments& a, const MaskOptions& options);

}  // namespace tarnwick::cli
