// The help texts, made from the command table and each command's option table.
#include <string>

#include "cli/commands.h"
#include "cli/output_formats.h"

namespace tarnwick::cli {
namespace {

// The help texts are assembled from tables, so a new command or option shows up in them without
// any edit to the layout code. Commands holds the command table, FindCommand looks a name up in
// it, and CommandHelp asks the command found for its option table. Wrap does the line breaking for
// the table texts and closing notes, while the callers place the left column and tell it where the
// text begins.
constexpr size_t kWidth = 79;
constexpr size_t kHelpColumn = 26;

// text after indent, wrapped at words to kWidth; the first line starts at column `at`.
void Wrap(std::string& out, const std::string& text, size_t at, size_t indent) {
    // The caller has already written the first at columns. From column 70 an 8-letter word still
    // fits, as 70 + 1 + 8 is 79, while a 9-letter word moves to the next line. A word longer than
    // the line is not split, and empty text still gives its newline.
    size_t column = at;
    size_t i = 0;
    bool first = true;
    while (i < text.size()) {
        const size_t end = text.find(' ', i);
        const std::string word = text.substr(i, end == std::string::npos ? end : end - i);
        i = end == std::string::npos ? text.size() : end + 1;
        if (!first && column + 1 + word.size() > kWidth) {
            out += '\n' + std::string(indent, ' ');
            column = indent;
        } else if (!first) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        first = false;
    }
    out += '\n';
}

const char* const kExitStatus =
    "Exit status: 0 on success; 1 when an input cannot be read or is damaged, or an output "
    "cannot be written; 2 for a usage error.";

}  // namespace

const std::vector<CommandSpec>& Commands() {
    // The entries follow the member order of CommandSpec. A summary starts in lower case and has
    // no full stop, because CommandHelp adds both and ProgramHelp prints it as it stands. Notes
    // must be an empty string rather than null, since CommandHelp reads their first character.
    static const std::vector<CommandSpec> commands = {
        {"make", RunMake, MakeOptions, "[OPTION]... -o OUT",
         "grow a new maze from the settings of a fresh installation and write it",
         "CELLS is C,R for one cell or C1,R1,C2,R2 for a rectangle of cells, each followed by "
         ",L for lattice L (default 0). Columns, rows and lattices count from 0. START and STOP "
         "cannot share a cell."},
        {"solve", RunSolve, SolveOptions, "IN.qlt [OPTION]... -o OUT",
         "close the dead ends of a stored maze so that only the path stays open", ""},
        {"clear", RunClear, ClearOptions, "IN.qlt [OPTION]... -o OUT",
         "remove every passage of a stored maze, back to its template", ""},
        {"render", RunRender, RenderOptions, "IN.qlt [OPTION]... -o OUT",
         "draw a stored document as a picture (or save it again)", ""},
        {"info", RunInfo, InfoOptions, "IN.qlt",
         "describe a stored document as one JSON object on standard output", ""},
        {"book", RunBook, BookOptions, "[OPTION]... -o BOOK.pdf",
         "a PDF book of mazes, one to a page, with their solutions at the end",
         "Maze K of the book grows from the seed BASE + K - 1, so the same options give the same "
         "book; each maze fills its page below its title."},
    };
    return commands;
}

const CommandSpec* FindCommand(const std::string& name) {
    // The match is exact, including case. The pointer refers into the static table and stays valid
    // until the program ends.
    for (const CommandSpec& c : Commands())
        if (name == c.name) return &c;
    return nullptr;
}

std::string CommandHelp(const CommandSpec& command) {
    std::string out =
        "Usage: tarnwick-cli " + std::string(command.name) + " " + command.synopsis + "\n";
    std::string summary = command.summary;
    summary[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(summary[0])));
    Wrap(out, summary + ".", 0, 0);
    out += "\nOptions:\n";
    // A copy, so that the help row can be added without changing the command's own table. That row
    // is for display: main answers -h and --help before the command parses its arguments.
    std::vector<OptionSpec> rows = command.options();
    rows.push_back({"-h, --help", false, "", "show this help and exit"});
    for (const OptionSpec& o : rows) {
        std::string left = "  " + o.name + (o.value.empty() ? "" : " " + o.value);
        // At least two spaces must separate the option from its text. "  --cells CxR" has 13
        // characters and is padded to column 26; "  --hidden-start-mark C,R[,L]" has 29, so it
        // keeps a line to itself and its text starts on the next one.
        if (left.size() + 2 > kHelpColumn) {
            out += left + '\n' + std::string(kHelpColumn, ' ');
        } else {
            out += left + std::string(kHelpColumn - left.size(), ' ');
        }
        Wrap(out, o.help + (o.repeatable ? "; may be given many times" : ""), kHelpColumn,
             kHelpColumn);
    }
    out += '\n';
    if (*command.notes) {
        Wrap(out, command.notes, 0, 0);
        out += '\n';
    }
    Wrap(out,
         "Options take their value as --option VALUE or --option=VALUE; -- ends the options. "
         "Lengths are thousandths of an inch.",
         0, 0);
    Wrap(out, kExitStatus, 0, 0);
    return out;
}

std::string ProgramHelp() {
    std::string out =
        "Usage: tarnwick-cli COMMAND [OPTION]...\n"
        "Makes, solves, clears, draws and describes maze documents (.qlt) from the\n"
        "command line, and books of mazes.\n\nCommands:\n";
    for (const CommandSpec& c : Commands()) {
        std::string left = "  " + std::string(c.name);
        // Summaries start at column 12, so a command name may have at most 10 characters: with a
        // longer one the unsigned subtraction would wrap round to a huge count.
        out += left + std::string(12 - left.size(), ' ');
        Wrap(out, c.summary, 12, 12);
    }
    out += "  help CMD  show the help of one command\n\n";
    out += "  -h, --help  show this help and exit\n  --version   show the version and exit\n\n";
    Wrap(out,
         "Run 'tarnwick-cli help CMD' or 'tarnwick-cli CMD --help' for the options of a "
         "command.",
         0, 0);
    Wrap(out, kExitStatus, 0, 0);
    return out;
}

}  // namespace tarnwick::cli
