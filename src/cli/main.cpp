// tarnwick-cli: makes, solves, clears and describes maze documents from the command line.
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <string_view>

#include "cli/cli.h"
#include "cli/commands.h"

namespace {

using tarnwick::cli::Arguments;

struct Command {
    const char* name;
    int (*run)(const Arguments&);
};

constexpr Command kCommands[] = {
    {"make", tarnwick::cli::RunMake},
    {"solve", tarnwick::cli::RunSolve},
    {"clear", tarnwick::cli::RunClear},
    {"info", tarnwick::cli::RunInfo},
    {"render", tarnwick::cli::RunRender},
};

constexpr const char* kUsage =
    "usage: tarnwick-cli make   [--style S] [--cells CxR] [--page WxH] [--scale N] [--fit | "
    "--no-fit]\n"
    "                           [--seed N] [--start C,R[,L]] [--mask FILE.bmp] [--solve]\n"
    "                           [--ring-cells N] [--ring-percent P] [--pen N]\n"
    "                           [--bmp-size WxH | --screen-size] -o OUT\n"
    "       tarnwick-cli solve  IN.qlt -o OUT\n"
    "       tarnwick-cli clear  IN.qlt -o OUT\n"
    "       tarnwick-cli render IN.qlt -o OUT [--bmp-size WxH | --screen-size] [--dpi N]\n"
    "       tarnwick-cli info   IN.qlt\n"
    "S: box, hex, octagon-box, triangular, trapezoid-box, quad-triangle, circular, or 0-5, 40.\n"
    "Lengths are thousandths of an inch.\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return tarnwick::cli::kUsage;
    }
    const std::string_view name = argv[1];
    if (name == "--help" || name == "-h") {
        std::fputs(kUsage, stdout);
        return tarnwick::cli::kSuccess;
    }
    const Arguments args(argv + 2, argv + argc);
    for (const Command& command : kCommands) {
        if (name != command.name) continue;
        try {
            return command.run(args);
        } catch (const tarnwick::cli::UsageError& e) {
            std::fprintf(stderr, "tarnwick-cli %s: %s\n%s", command.name, e.what(), kUsage);
            return tarnwick::cli::kUsage;
        } catch (const tarnwick::cli::InputError& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return tarnwick::cli::kBadInput;
        } catch (const std::bad_alloc&) {
            std::fputs("Out of memory.\n", stderr);
            return tarnwick::cli::kBadInput;
        }
    }
    std::fprintf(stderr, "tarnwick-cli: unknown command \"%s\"\n%s", argv[1], kUsage);
    return tarnwick::cli::kUsage;
}
