// The picture options of tarnwick-cli: --mask FILE.bmp for make, and the bitmap size of .bmp
// output, --bmp-size WxH or --screen-size.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/output_formats.h"
#include "imaging/loaded_bitmap.h"

namespace tarnwick::cli {

inline const std::vector<OptionSpec> kBitmapOptionSpecs = {{"--bmp-size", true},
                                                           {"--screen-size", false}};

// Reads --bmp-size and --screen-size into options. Throws UsageError when both are given,
// for a size outside 1 to 65535 a side, or when the output is not a .bmp file.
void ReadBitmapOptions(const ParsedArguments& a, const std::string& out, OutputOptions& options);

// Loads the picture of --mask, or returns null without it. Throws UsageError for the
// CIRCULAR style, InputError for a file that does not load as a BMP picture.
std::unique_ptr<LoadedBitmap> LoadMaskOption(const ParsedArguments& a, int style);

// Lays the mask over the laid-out template as Apply BMP Mask does; nothing without a mask.
void ApplyMaskOption(MazeDocument& doc, const LoadedBitmap* mask);

}  // namespace tarnwick::cli
