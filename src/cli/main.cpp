// tarnwick-cli: makes, solves, clears, draws and describes maze documents from the command
// line.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "base/file_io.h"
#include "cli/cli.h"
#include "cli/commands.h"
#include "cli/pictures.h"

namespace {

using namespace tarnwick::cli;

// Control goes from main, which picks the command by its name, to Run, which answers a request for
// help or calls the command and turns its exceptions into messages and exit codes. Successful
// output passes through FlushStandardOutput last, so a failed write changes the exit code.
bool AsksForHelp(const Arguments& args) {
    for (const std::string& a : args) {
        if (a == "--") return false;
        if (a == "-h" || a == "--help") return true;
    }
    return false;
}

int UsageFailure(const std::string& message, const std::string& command) {
    PrintMessage(message);
    // A known command gives "Try 'tarnwick-cli make --help'."; an empty name gives the hint for
    // the whole program.
    std::fprintf(stderr, "Try 'tarnwick-cli %s--help'.\n",
                 command.empty() ? "" : (command + " ").c_str());
    return kUsage;
}

// What was written to standard output reached it, or the run fails: a full disk or a closed
// pipe must not pass for success.
int FlushStandardOutput(int code) {
    // The flush reports an error in the last buffered bytes, and ferror one from an earlier write.
    // Both are needed.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return code;
    const int number = errno ? errno : EIO;
    PrintMessage("standard output: " + std::string(std::strerror(number)));
    return kBadInput;
}

int Print(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    return FlushStandardOutput(kSuccess);
}

int Run(const CommandSpec& command, const Arguments& args) {
    // Help comes before parsing, so "solve --help" works without an input file.
    if (AsksForHelp(args)) return Print(CommandHelp(command));
    try {
        return FlushStandardOutput(command.run(args));
    } catch (const UsageError& e) {
        return UsageFailure(e.what(), command.name);
    } catch (const InputError& e) {
        // Already "tarnwick-cli: FILE: reason".
        PrintMessage(std::string(e.what()).substr(std::strlen("tarnwick-cli: ")));
        return kBadInput;
    } catch (const std::bad_alloc&) {
        PrintMessage("Out of memory.");
        return kBadInput;
    }
}

}  // namespace

int main(int argc, char** argv) {
    KeepArgumentsForPictures(argc, argv);
    tarnwick::TakeDashAsStandardOutput(true);
    tarnwick::RemoveTemporaryFilesOnSignals();
    if (argc < 2)
        return UsageFailure("a command is needed: make, solve, clear, render, info or book", "");
    const std::string name = argv[1];
    // Safe to form because argc is at least 2 here; with exactly 2 the list is empty.
    const Arguments args(argv + 2, argv + argc);
    if (name == "--help" || name == "-h") return Print(ProgramHelp());
    if (name == "--version") return Print("tarnwick-cli " TARNWICK_VERSION "\n");
    if (name == "help") {
        if (args.empty()) return Print(ProgramHelp());
        const CommandSpec* command = args.size() == 1 ? FindCommand(args[0]) : nullptr;
        if (!command) return UsageFailure("help takes one command name, such as make", "");
        return Print(CommandHelp(*command));
    }
    if (const CommandSpec* command = FindCommand(name)) return Run(*command, args);
    return UsageFailure("unknown command \"" + name + "\"", "");
}
