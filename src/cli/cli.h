// The pieces every tarnwick-cli command shares: exit codes, usage errors, the argument
// parser, and the document set-up of a command-line run.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "edit/document_commands.h"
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
// main prints it as "tarnwick-cli: FILE: reason" and exits with kBadInput. The reason is the
// system's (errno text, "not a regular file") or the program's ("Unexpected file format.");
// a writer's "cannot write FILE: " before it is dropped, so FILE is named once. An empty
// FILE: "tarnwick-cli: reason"; "-" is shown as standard output.
class InputError : public std::runtime_error {
  public:
    InputError(const std::string& file, const std::string& message)
        : std::runtime_error(Shown(file, message)) {}

  private:
    static std::string Shown(const std::string& file, std::string message);
};

// The system's text for an errno value, as InputError shows it.
std::string ErrnoReason(int number);

// One option of a command: its name, whether it takes a value, and its line in the help.
// A command's help is made from its table, so an option added to the table is documented.
struct OptionSpec {
    std::string name;  // with its dashes: "--style", "-o"
    bool takesValue;
    std::string value;  // the value's name in the help: "CxR"
    std::string help;   // what it does, with its default
    bool repeatable = false;
};

// Options by name (a flag maps to one ""), every value in the order given, and the
// positional arguments in order.
struct ParsedArguments {
    std::map<std::string, std::vector<std::string>> options;
    std::vector<std::string> positional;

    bool Has(const std::string& name) const { return options.count(name) != 0; }
    // The option's value (the last one of a repeatable option).
    std::optional<std::string> Value(const std::string& name) const;
    std::vector<std::string> Values(const std::string& name) const;
};

// "--opt value", "--opt=value" and "--" (all that follows is positional). Throws UsageError
// for an option not in the table, one given twice that is not repeatable, a value missing, or a
// value given to a flag.
ParsedArguments ParseArguments(const std::vector<std::string>& args,
                               const std::vector<OptionSpec>& table);

// Every message of the program goes to stderr through these: "tarnwick-cli: " before it, and
// on a terminal a line of its own after a progress line.
void PrintMessage(const std::string& text);
// "tarnwick-cli: warning: text".
void Warn(const std::string& text);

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
    // showProgress: on a terminal, show the long operations' progress.
    explicit Session(bool showProgress = true);
    ~Session();
    MemorySettingsStore store;
    // Every command starts past the run's first document: its reset lays the maze out.
    RunState run{.firstDocument = false};
    std::unique_ptr<DocumentViews> progress;  // null unless stderr is a terminal
    std::unique_ptr<MazeDocument> doc;

    // Tells the progress display what the next long operation is.
    void Stage(const std::string& what);
    // The cells the next growth can reach, for its percentage (counting them is a pass over
    // every cell: only worth it while progress shows).
    void ExpectCells(uint64_t cells);
    // The stage's progress as done of so many (pages, mazes).
    void Count(int done, int of);
    // Ends a drawing's progress line.
    void Done();

  private:
    const MazeDocument* docView_ = nullptr;
};

// Applies one of the commands the desktop program's session applies; a failure is an
// InputError with the command's message.
void ApplyCommand(MazeDocument& doc, std::unique_ptr<Command> command);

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

// Throws InputError "PATH: Is a directory" when path names a folder.
void RefuseFolder(const std::string& path);

// Throws InputError with the system's reason unless path is a regular file we can open.
void RequireReadable(const std::string& path);

// Loads a .qlt file; throws InputError with the system's reason for a file that cannot be
// read and the program's message for one that is not a document.
void LoadInput(MazeDocument& doc, const std::string& path);

// The style names of the command line (any case), and their numbers.
std::optional<int> StyleFromName(const std::string& text);
const char* StyleName(int style);  // nullptr for a value outside the table

}  // namespace tarnwick::cli
