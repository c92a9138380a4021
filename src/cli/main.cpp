// tarnwick-cli: makes, solves, clears and describes maze documents from the command line.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <string_view>

#include "base/file_io.h"
#include "cli/cli.h"
#include "cli/commands.h"

namespace {

using tarnwick::cli::Arguments;

struct Command {
    const char* name;
    int (*run)(const Arguments&);
    const char* usage;  // the lines after "usage: tarnwick-cli "
};

constexpr Command kCommands[] = {
    {"make", tarnwick::cli::RunMake,
     "make   [--style S] [--cells CxR] [--page WxH] [--scale N] [--fit | --no-fit]\n"
     "              [--seed N] [--start C,R[,L]] [--solve]\n"
     "              [--mask FILE [--mask-invert] [--mask-dark N] [--mask-bright N]\n"
     "                           [--mask-fit stretch|keep]]\n"
     "              [--ring-cells N] [--ring-percent P] [--pen N]\n"
     "              [--start-mark C,R[,L] | --hidden-start-mark C,R[,L]]\n"
     "              [--stop-mark C,R[,L] | --hidden-stop-mark C,R[,L]]\n"
     "              [--blacken CELLS] [--erase CELLS]\n"
     "              [--bmp-size WxH | --screen-size] [--dpi N] -o OUT [--format F]\n"},
    {"solve", tarnwick::cli::RunSolve, "solve  IN.qlt -o OUT [--format F]\n"},
    {"clear", tarnwick::cli::RunClear, "clear  IN.qlt -o OUT [--format F]\n"},
    {"info", tarnwick::cli::RunInfo, "info   IN.qlt\n"},
    {"render", tarnwick::cli::RunRender,
     "render IN.qlt -o OUT [--format F] [--made] [--bmp-size WxH | --screen-size] [--dpi N]\n"},
};

constexpr const char* kNotes =
    "S: box, hex, octagon-box, triangular, trapezoid-box, quad-triangle, circular (any case),\n"
    "   or 0-5, 40.\n"
    "CELLS: C,R or C1,R1,C2,R2 (a rectangle of cells), each followed by ,L for lattice L.\n"
    "OUT: .qlt, .png, .svg, .pdf, .bmp or .emf; - writes to standard output in --format F.\n"
    "FILE: a BMP, PNG, JPEG, GIF, WebP, TIFF or SVG picture; below brightness (R+G+B) N of\n"
    "   --mask-dark (default 70) a cell is blackened, above --mask-bright (702) erased.\n"
    "Lengths are thousandths of an inch.\n";

void PrintUsage(std::FILE* to, const Command* only) {
    bool first = true;
    for (const Command& c : kCommands) {
        if (only && &c != only) continue;
        std::fprintf(to, "%s tarnwick-cli %s", first ? "usage:" : "      ", c.usage);
        first = false;
    }
    std::fputs(kNotes, to);
}

bool AsksForHelp(const Arguments& args) {
    for (const std::string& a : args)
        if (a == "-h" || a == "--help") return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    tarnwick::TakeDashAsStandardOutput(true);
    tarnwick::RemoveTemporaryFilesOnSignals();
    if (argc < 2) {
        PrintUsage(stderr, nullptr);
        return tarnwick::cli::kUsage;
    }
    const std::string_view name = argv[1];
    if (name == "--help" || name == "-h") {
        PrintUsage(stdout, nullptr);
        return tarnwick::cli::kSuccess;
    }
    if (name == "--version") {
        std::printf("tarnwick-cli %s\n", TARNWICK_VERSION);
        return tarnwick::cli::kSuccess;
    }
    const Arguments args(argv + 2, argv + argc);
    for (const Command& command : kCommands) {
        if (name != command.name) continue;
        if (AsksForHelp(args)) {
            PrintUsage(stdout, &command);
            return tarnwick::cli::kSuccess;
        }
        try {
            return command.run(args);
        } catch (const tarnwick::cli::UsageError& e) {
            std::fprintf(stderr, "tarnwick-cli %s: %s\n", command.name, e.what());
            PrintUsage(stderr, &command);
            return tarnwick::cli::kUsage;
        } catch (const tarnwick::cli::InputError& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return tarnwick::cli::kBadInput;
        } catch (const std::bad_alloc&) {
            std::fputs("tarnwick-cli: Out of memory.\n", stderr);
            return tarnwick::cli::kBadInput;
        }
    }
    std::fprintf(stderr, "tarnwick-cli: unknown command \"%s\"\n", argv[1]);
    PrintUsage(stderr, nullptr);
    return tarnwick::cli::kUsage;
}
