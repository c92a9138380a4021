// The pieces every tarnwick-cli command shares: exit codes, usage errors, the argument
// parser, and the document set-up of a command-line run.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/maze_document.h"
#include "model/settings_store.h"

namespace tarnwick::cli {

enum ExitCode : int { kSuccess = 0, kBadInput = 1, kUsage = 2 };

// A command line that does not follow the contract; main prints it and exits with kUsage.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// An input that cannot be used (damaged, unreadable) or an output that cannot be written;
// main prints it as "tarnwick-cli: FILE: message" and exits with kBadInput. The message is
// the program's own ("Unexpected file format.", "X was not found."); a leading "cannot
// write FILE: " loses its repeated FILE. An empty FILE: "tarnwick-cli: message".
class InputError : public std::runtime_error {
  public:
    InputError(const std::string& file, const std::string& message)
        : std::runtime_error(Shown(file, message)) {}

  private:
    static std::string Shown(const std::string& file, std::string message) {
        if (file.empty()) return "tarnwick-cli: " + message;
        const std::string named = " " + file + ": ";
        if (message.rfind("cannot ", 0) == 0)
            if (const size_t at = message.find(named); at != std::string::npos)
                message.replace(at, named.size(), ": ");
        return "tarnwick-cli: " + file + ": " + message;
    }
};

struct OptionSpec {
    std::string name;  // with its dashes: "--style", "-o"
    bool takesValue;
};

// Options by name (a flag maps to ""), and the positional arguments in order.
struct ParsedArguments {
    std::map<std::string, std::string> options;
    std::vector<std::string> positional;

    bool Has(const std::string& name) const { return options.count(name) != 0; }
    std::optional<std::string> Value(const std::string& name) const;
};

// Throws UsageError for an option not in specs, one given twice, or a value missing.
ParsedArguments ParseArguments(const std::vector<std::string>& args,
                               const std::vector<OptionSpec>& specs);

// Whole-string integer in [low, high], else UsageError naming the option.
int64_t ParseInteger(const std::string& option, const std::string& text, int64_t low, int64_t high);
// "AxB" (or "A,B[,C]" with separator ','), each part an integer in [low, high].
std::vector<int64_t> ParseIntegerList(const std::string& option, const std::string& text,
                                      char separator, size_t minParts, size_t maxParts, int64_t low,
                                      int64_t high);

// The settings of a fresh installation and one document on them, laid out on demand.
// A command-line run is never the program's start-up, so the first-document rule (the
// start-up reset lays nothing out) does not apply.
struct Session {
    Session();
    ~Session();
    MemorySettingsStore store;
    // Every command starts past the run's first document: its reset lays the maze out.
    RunState run{.firstDocument = false};
    std::unique_ptr<DocumentViews> progress;  // null unless stderr is a terminal
    std::unique_ptr<MazeDocument> doc;

    // Tells the progress display what the next long operation is.
    void Stage(const std::string& what);
    // The cells the next growth can reach, for its percentage.
    void ExpectCells(uint64_t cells);
    // Ends a drawing's progress line.
    void Done();

  private:
    const MazeDocument* docView_ = nullptr;
};

// Lays out the rings of a CIRCULAR document as the first drawing on a 96 dpi screen would;
// does nothing for other styles. Ring values that give no rings are reported on stderr for a
// loaded document, and are a usage error (asUsage) when they came from the command line.
void PrepareRings(MazeDocument& doc, bool asUsage = false);

// Cells that hold a maze or can grow one: neither erased nor beyond a ring's count.
uint64_t UsableCells(const MazeDocument& doc);

// Marks a loaded document as holding a made maze, as Make Maze does when it grows nothing,
// so that its pictures shade the cells off the path. Changes nothing that is saved.
void MarkAsMade(MazeDocument& doc);

// After a solve: a warning on stderr when no open path joins START and STOP.
void WarnUnjoinedMarks(const MazeDocument& doc);

// Throws InputError "X is a folder." when path names a folder.
void RefuseFolder(const std::string& path);

// Loads a .qlt file; throws InputError with the program's message (a folder says so).
void LoadInput(MazeDocument& doc, const std::string& path);

// The style names of the command line (any case), and their numbers.
std::optional<int> StyleFromName(const std::string& text);
const char* StyleName(int style);  // nullptr for a value outside the table

}  // namespace tarnwick::cli
