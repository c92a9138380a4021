// The picture options of tarnwick-cli: --mask FILE with its options for make, and the bitmap size
// of .bmp output, --bmp-size WxH or --screen-size.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/output_formats.h"
#include "view/mask.h"

namespace tarnwick::cli {

inline const std::vector<OptionSpec> kBitmapOptionSpecs = {
    {"--bmp-size", true, "WxH",
     ".bmp: the bitmap's size in pixels, 1 to 65535 a side, at most 67108864 pixels "
     "(default: 1024x768)"},
    {"--screen-size", false, "",
     ".bmp: the size the picture has on a 96 dpi screen, in place of --bmp-size"}};
inline const OptionSpec kDpiOptionSpec{
    "--dpi", true, "N",
    ".png: the resolution in dots per inch, 1 to 2400 (default: 150, or more, up to what the "
    "page takes, where the cells need it to stay legible)"};
inline const std::vector<OptionSpec> kMaskOptionSpecs = {
    {"--mask", true, "FILE",
     "lay a picture (BMP, PNG, JPEG, GIF, WebP, TIFF or SVG) over the template as Apply Mask "
     "does: cells under dark pixels are blackened, under light ones erased (default: none)"},
    {"--mask-invert", false, "", "with --mask: light pixels blacken and dark ones erase"},
    {"--mask-dark", true, "N",
     "with --mask: a cell whose brightness (R+G+B, 0 to 765) is below N is blackened "
     "(default: 70)"},
    {"--mask-bright", true, "N",
     "with --mask: a cell whose brightness is above N is erased (default: 702)"},
    {"--mask-fit", true, "stretch|keep",
     "with --mask: stretch the picture over the maze, or keep its proportions (default: "
     "stretch)"}};

// Reads --bmp-size and --screen-size into options. Throws UsageError when both are given,
// for a size outside 1 to 65535 a side, or when the output is not a .bmp file.
void ReadBitmapOptions(const ParsedArguments& a, const OutputTarget& out, OutputOptions& options);

// Reads --dpi; only a .png has a resolution. Throws UsageError otherwise or for a value
// outside 1 to the export's limit.
void ReadDpiOption(const ParsedArguments& a, const OutputTarget& out, OutputOptions& options);

// A page the output's format cannot draw (no area, beyond the format's limits, a PNG or BMP
// of more pixels than the writers make) is refused before any drawing: with input, the file
// the page came from, as InputError naming it and its page; without, as a usage error (the
// page came from the options). A --dpi the page cannot take is a usage error naming the
// highest it can. Nothing for a .qlt, which holds any page.
void CheckPageForOutput(MazeDocument& doc, const OutputTarget& out, const OutputOptions& options,
                        const std::string& input = "");

// On stderr when the cells of a picture come out smaller than a pixel or a dot; true when it
// warned.
bool WarnSmallCells(MazeDocument& doc, const OutputTarget& out, const OutputOptions& options);

inline const std::vector<OptionSpec> kPenOptionSpecs = {
    {"--pen", true, "N",
     "the wall width in thousandths of an inch, 0 for one device pixel, kept in every picture "
     "(default: 10, thinner where the cells are too small for it)"},
    {"--compress", true, "none|fast|best",
     ".pdf and .svgz: how hard to compress the file (default: fast)"}};

// --pen N for a loaded document (the .qlt stores no pen): the walls' width in thousandths of
// an inch, kept in every picture. Call after the load.
void ReadPenOption(const ParsedArguments& a, MazeDocument& doc, OutputOptions& options);

// --compress none|fast|best: only .pdf and .svgz are compressed.
void ReadCompressOption(const ParsedArguments& a, const OutputTarget& out, OutputOptions& options);

// A PNG without --dpi gets the resolution its cells need to stay legible, up to what the page
// takes (options.dpiRaised; WarnPicturePen says so).
void ChooseLegibleDpi(MazeDocument& doc, const OutputTarget& out, OutputOptions& options);

// One warning line when a picture's pen was thinned, or kept though too wide, or its
// resolution raised.
void WarnPicturePen(const PicturePen& pen, const MazeDocument& doc, const OutputOptions& options);

// Reads --mask-invert, --mask-dark N, --mask-bright N and --mask-fit stretch|keep (defaults:
// today's rule). Throws UsageError for them without --mask, or for bounds that do not check.
MaskOptions ReadMaskOptions(const ParsedArguments& a);

// Reads the picture of --mask (any format the window reads) and lays it over the laid-out
// template as Apply Mask does; nothing for an empty path. Throws InputError for a file that does
// not load as a picture.
void ApplyMaskOption(MazeDocument& doc, const std::string& path, const MaskOptions& options);

}  // namespace tarnwick::cli
