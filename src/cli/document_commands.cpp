// solve, clear and info: commands on a saved document.
//
// A loaded maze is in the template state (its passages are kept, the maze-made state is
// not stored), so solve marks it as made and runs the dead-end filling on the stored
// passages directly rather than Make Maze first: Make Maze would grow an unfinished
// template, which is make's job.
// CIRCULAR documents get their rings laid out first, as the first drawing would.
#include <cstdio>
#include <string>

#include "cli/cli.h"
#include "cli/commands.h"
#include "cli/output_formats.h"
#include "cli/picture_options.h"

namespace tarnwick::cli {
namespace {

// Solve and clear share one path: ParseInOut splits the arguments into an input file, an output
// target and the options, then RunOnLoadedDocument loads the document, hands it to a small
// function that changes it, and writes the result. Info takes a shorter path without an output
// target: it loads the document, counts its cells and prints one JSON object on standard output.
// Failures leave as exceptions, so a command that returns has succeeded. Each run makes its own
// Session and reaches the document through it, so the session must outlive every use of the
// document.
struct InOut {
    std::string in;
    OutputTarget out;
    ParsedArguments options;
};

// Exactly one positional argument is accepted, so a forgotten input and a second file both end as
// usage errors before anything is loaded.
InOut ParseInOut(const char* command, const Arguments& args,
                 const std::vector<OptionSpec>& options) {
    ParsedArguments a = ParseArguments(args, options);
    if (a.positional.size() != 1)
        throw UsageError(std::string(command) + " needs exactly one input file");
    OutputTarget out = RequireOutput(command, a.Value("-o"), a.Value("--format"));
    // Braced members are initialised left to right, so the input name is copied out of a before a
    // is moved from. With options ahead of in, the name would be read from a moved-from vector.
    return {a.positional[0], out, std::move(a)};
}

void AppendJsonString(std::string& json, const std::string& text) {
    json += '"';
    // The bytes must be read as unsigned: as a negative signed char, 0xE9 would pass c < 0x20 by
    // its sign and be formatted as ffffffe9.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            json += '\\';
            json += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            // Notes are 8-bit text of unknown encoding: keep every byte, as a code point.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            json += escaped;
        } else {
            json += static_cast<char>(c);
        }
    }
    json += '"';
}

// Loads IN, lays out its rings, runs the command on it and writes OUT.
template <class Command>
int RunOnLoadedDocument(const char* name, const Arguments& args,
                        const std::vector<OptionSpec>& options, Command command) {
    // Options that need no document are read before the load, so an error in them costs no file
    // access. The pen option takes the document and has to wait for LoadInput.
    const InOut io = ParseInOut(name, args, options);
    OutputOptions output;
    ReadDpiOption(io.options, io.out, output);
    ReadCompressOption(io.options, io.out, output);
    Session session;
    MazeDocument& doc = *session.doc;
    LoadInput(doc, io.in);
    ReadPenOption(io.options, doc, output);
    PrepareRings(doc);
    CheckPageForOutput(doc, io.out, output, io.in);
    // The page check above runs before this step, so a page it refuses costs no solving. The
    // resolution is chosen after it, from the document as the command left it.
    command(session, doc, io);
    ChooseLegibleDpi(doc, io.out, output);
    // The result travels with the output options, so that WriteOutput knows whether the small
    // cells were already reported.
    output.smallCellsWarned = WarnSmallCells(doc, io.out, output);
    session.Stage("writing the output");
    WriteOutput(doc, io.out, output);
    session.Done();
    return kSuccess;
}

}  // namespace

const std::vector<OptionSpec>& SolveOptions() {
    // Built on the first call and kept until the program ends, so the reference handed out stays
    // valid.
    static const std::vector<OptionSpec> options = {kOutputOptionSpec, kFormatOptionSpec,
                                                    kDpiOptionSpec, kPenOptionSpecs[0],
                                                    kPenOptionSpecs[1]};
    return options;
}

const std::vector<OptionSpec>& ClearOptions() {
    static const std::vector<OptionSpec> options = {kOutputOptionSpec, kFormatOptionSpec,
                                                    kDpiOptionSpec, kPenOptionSpecs[0],
                                                    kPenOptionSpecs[1]};
    return options;
}

const std::vector<OptionSpec>& InfoOptions() {
    static const std::vector<OptionSpec> options;
    return options;
}

int RunSolve(const Arguments& args) {
    return RunOnLoadedDocument(
        "solve", args, SolveOptions(), [](Session& session, MazeDocument& doc, const InOut& io) {
            // An empty maze gets a warning, not an error: the run goes on and still writes its
            // output.
            if (!doc.HasPassages()) Warn(io.in + " holds no maze; nothing to solve");
            // As Make Maze on a loaded maze that grows nothing: the pictures shade what the
            // solve closes. Nothing of it is saved.
            MarkAsMade(doc);
            session.Stage("solving the maze");
            ApplyCommand(doc, SolveMazeCommand());
            WarnUnjoinedMarks(doc);
        });
}

int RunClear(const Arguments& args) {
    return RunOnLoadedDocument("clear", args, ClearOptions(),
                               [](Session&, MazeDocument& doc, const InOut&) {
                                   ApplyCommand(doc, ClearMazeCommand());
                               });
}

int RunInfo(const Arguments& args) {
    const ParsedArguments a = ParseArguments(args, InfoOptions());
    if (a.positional.size() != 1) throw UsageError("info needs exactly one input file");
    Session session;
    MazeDocument& doc = *session.doc;
    LoadInput(doc, a.positional[0]);
    PrepareRings(doc);

    // The counts overlap, as one cell can be open and carry several state bits: an open cell with
    // a hidden START mark adds one each to total, open, start and hidden. Their sum therefore need
    // not equal total, which also includes the erased cells.
    uint64_t total = 0, open = 0, blackened = 0, erased = 0, start = 0, stop = 0, hidden = 0;
    std::string lattices = "[";
    for (int k = 0; k < doc.latticeCount; ++k) {
        const CellLattice& l = *doc.lattices[k];
        for (const MazeCell& cell : l.cells) {
            ++total;
            open += cell.passages != 0;
            blackened += (cell.state & CellState::Blackened) != 0;
            erased += (cell.state & CellState::Erased) != 0;
            start += (cell.state & CellState::Start) != 0;
            stop += (cell.state & CellState::Stop) != 0;
            hidden += (cell.state & CellState::Hidden) != 0;
        }
        lattices += (k ? ", " : "") + std::string("{\"columns\": ") + std::to_string(l.columns) +
                    ", \"rows\": " + std::to_string(l.rows) +
                    ", \"sideCount\": " + std::to_string(l.sideCount) +
                    ", \"shapeKind\": " + std::to_string(l.shapeKind) + "}";
    }
    lattices += "]";

    std::string json = "{";
    // Adds one member to the object; a size above 1 means that something follows the opening brace
    // and a comma is due. The value goes in unchanged, so callers must pass finished JSON: a
    // number, null, a list, or text already quoted by AppendJsonString.
    auto field = [&json](const char* name, const std::string& value) {
        if (json.size() > 1) json += ", ";
        json += '"';
        json += name;
        json += "\": ";
        json += value;
    };
    auto number = [&](const char* name, int64_t v) { field(name, std::to_string(v)); };
    number("style", doc.style);
    const char* name = StyleName(doc.style);
    std::string quoted;
    if (name) AppendJsonString(quoted, name);
    field("styleName", name ? quoted : "null");
    number("columns", doc.columns);
    number("rows", doc.rows);
    number("lattices", doc.latticeCount);
    // Shown unsigned, as --seed of make takes it: a stored -1 appears as 4294967295.
    number("seed", static_cast<uint32_t>(doc.seed));
    number("growColumn", doc.growColumn);
    number("growRow", doc.growRow);
    number("currentLattice", doc.currentLattice);
    number("markFlags", doc.markFlags);
    number("pageWidth", doc.pageWidth);
    number("pageHeight", doc.pageHeight);
    number("scale", doc.scale);
    if (doc.ringTable) {
        std::string rings = "[";
        for (size_t i = 0; i < doc.ringTable->size(); ++i)
            rings += (i ? ", " : "") + std::to_string((*doc.ringTable)[i]);
        field("ringTable", rings + "]");
    } else {
        field("ringTable", "null");
    }
    // These two keys are left out unless lattice 0 is a ring, whereas ringTable is present in
    // every object and is null when there is none.
    if (CellLattice* first = doc.Lattice(0); first && first->IsRing()) {
        number("ringCells", first->ringCells);
        char fraction[32];
        // Seventeen significant digits are enough to read a double back exactly.
        std::snprintf(fraction, sizeof fraction, "%.17g", first->innerRadiusFraction);
        field("innerRadiusFraction", fraction);
    }
    std::string note;
    AppendJsonString(note, doc.note);
    field("note", note);
    field("latticeSizes", lattices);
    field("cells", "{\"total\": " + std::to_string(total) + ", \"open\": " + std::to_string(open) +
                       ", \"blackened\": " + std::to_string(blackened) + ", \"erased\": " +
                       std::to_string(erased) + ", \"start\": " + std::to_string(start) +
                       ", \"stop\": " + std::to_string(stop) +
                       ", \"hidden\": " + std::to_string(hidden) + "}");
    json += "}\n";
    // The object is printed in one go once it is complete, so an exception on the way leaves no
    // partial JSON on standard output.
    std::fputs(json.c_str(), stdout);
    return kSuccess;
}

}  // namespace tarnwick::cli
