// tarnwick-cli's side of the hand-over (pictures.h): it finds tarnwick-cli-pictures and runs
// it in its own place. The drawing functions the shared command code names are defined here
// as hand-overs too, so this program links without the drawing; each command hands over
// before it could reach one.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/output_formats.h"
#include "cli/pictures.h"
#include "render/bmp_export.h"
#include "render/image_export.h"
#include "render/mask_picture_reader.h"
#include "render/pdf_book.h"

namespace tarnwick::cli {
namespace {

std::vector<char*> arguments;

// The folder of this program, from the system rather than from argv[0].
std::string ProgramFolder() {
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    const std::string self(path, static_cast<size_t>(n));
    const size_t slash = self.find_last_of('/');
    return slash == std::string::npos ? "." : self.substr(0, slash);
}

// Beside this program in a build; in the installed folder for helper programs otherwise.
std::string PicturesProgram() {
    const std::string folder = ProgramFolder();
    const std::string besides = folder + "/tarnwick-cli-pictures";
    if (::access(besides.c_str(), X_OK) == 0) return besides;
    return folder + "/" TARNWICK_PICTURES_FROM_BIN "/tarnwick-cli-pictures";
}

}  // namespace

void KeepArgumentsForPictures(int argc, char** argv) {
    arguments.assign(argv, argv + argc);
    arguments.push_back(nullptr);
}

void NeedPictures() {
    const std::string program = PicturesProgram();
    std::fflush(nullptr);
    if (!arguments.empty()) ::execv(program.c_str(), arguments.data());
    throw InputError(program, ErrnoReason(arguments.empty() ? ENOEXEC : errno));
}

void EnsureGuiApplication() { NeedPictures(); }

void WritePng(MazeDocument&, const std::string&, const OutputOptions&) { NeedPictures(); }
void WriteSvg(MazeDocument&, const std::string&, const OutputOptions&) { NeedPictures(); }
void WritePdf(MazeDocument&, const std::string&, const OutputOptions&) { NeedPictures(); }

}  // namespace tarnwick::cli

namespace tarnwick {
namespace {

[[noreturn]] void Elsewhere() {
    cli::NeedPictures();
    throw cli::InputError("tarnwick-cli-pictures", "not run");
}

}  // namespace

BitmapSetup ReadBitmapSetup(SettingsStore&) { Elsewhere(); }
void WriteBitmapSetup(SettingsStore&, const BitmapSetup&) { Elsewhere(); }
Size BmpPixelSize(MazeView&, const BitmapSetup&, int32_t) { Elsewhere(); }
Status ExportBmp(const MazeDocument&, const std::string&, const BitmapSetup&, PicturePen*) {
    Elsewhere();
}
int MaxDpiForPage(const MazeDocument&) { Elsewhere(); }
int LegibleDpi(MazeView&, int, int) { Elsewhere(); }
Status ExportPng(const MazeDocument&, const std::string&, int, PicturePen*) { Elsewhere(); }
Status ExportSvg(const MazeDocument&, const std::string&, PicturePen*, Compression) { Elsewhere(); }
Status ExportPdf(const MazeDocument&, const std::string&, PicturePen*, Compression) { Elsewhere(); }
Status ReadMaskPicture(const std::string&, ImageSize, MaskFit, std::unique_ptr<MaskPicture>*) {
    Elsewhere();
}
void PdfBook::BeginPage(int32_t, int32_t) { Elsewhere(); }
void PdfBook::Text(std::string_view, int32_t, int32_t, double) { Elsewhere(); }
void PdfBook::Maze(MazeView&, int32_t, int32_t, double) { Elsewhere(); }
void PdfBook::EndPage() { Elsewhere(); }
Status WritePdfBook(const std::string&, Compression, const std::function<void(PdfBook&)>&) {
    Elsewhere();
}

}  // namespace tarnwick
