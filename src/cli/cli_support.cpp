/*
 * Turns command-line text into checked values, sets up the document a command works on, and
 * reports progress and trouble on standard error. Bad arguments leave as UsageError, unusable
 * files and failed commands as InputError. A Session owns the settings, the document and, on a
 * terminal, a progress display that the document calls back while it works. Progress lines and
 * messages share one flag, progressLineOpen, so that a message does not run on from a half-written
 * line.
 */
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "base/file_io.h"
#include "cli/cli.h"
#include "edit/ring_table.h"
#include "model/document_file.h"
#include "view/maze_view.h"
#include "view/ring_layout.h"

namespace tarnwick::cli {
namespace {

struct StyleNameEntry {
    const char* name;
    int style;
};

// Names must be in lower case here, since StyleFromName lowers the user's text before comparing.
constexpr StyleNameEntry kStyleNames[] = {
    {"box", CellStyle::Box},
    {"hex", CellStyle::Hex},
    {"octagon-box", CellStyle::OctagonBox},
    {"triangular", CellStyle::Triangular},
    {"trapezoid-box", CellStyle::TrapezoidBox},
    {"quad-triangle", CellStyle::QuadTriangle},
    {"circular", CellStyle::Circular},
};

// A progress line is on the terminal without its end of line: a message starts below it.
bool progressLineOpen = false;

// Shows on a terminal what a long growth, solve or drawing is doing, redrawn at most five
// times a second. The model reports a changed cell only while animation is on, which is the
// fresh-installation default; a growth reports a cell more than once (frontier, then joined),
// so distinct cells are counted against those that can be reached.
class TerminalProgress : public DocumentViews {
  public:
    // Takes the address of the session's document pointer, because the display is made before the
    // document; until that pointer is set the callbacks find null and count nothing.
    explicit TerminalProgress(const MazeDocument* const* doc) : doc_(doc) {}
    // Ends the line of the stage before and starts this one at 0 %.
    void SetStage(const std::string& what) {
        // Closes the previous stage's line under its old name, so it must run before stage_
        // changes.
        Finish();
        stage_ = what;
        counted_ = 0;
        Show(true);
    }
    // Call it after SetStage, which clears the figure by way of Finish.
    void Expect(uint64_t cells) { expected_ = cells; }
    // Starts a count over the cells of all lattices, laid end to end. Lattices of 100 and 81 cells
    // get offsets 0 and 100, and seen_ holds 181 flags.
    void BeginWaitCursor() override {
        counted_ = 0;
        seen_.clear();
        offsets_.clear();
        if (const MazeDocument* d = *doc_) {
            uint64_t at = 0;
            for (int k = 0; k < d->latticeCount; ++k) {
                offsets_.push_back(at);
                at += d->lattices[k]->cells.size();
            }
            seen_.assign(at, false);
            // With no figure given, or one larger than the document, the percentage is taken of
            // all the cells.
            if (expected_ == 0 || expected_ > at) expected_ = at;
        }
    }
    void DrawChangedCell(int column, int row, int lattice) override {
        const MazeDocument* d = *doc_;
        // Rejects a lattice that had no offset when the count began, including any call made
        // before the first BeginWaitCursor.
        if (d && lattice >= 0 && static_cast<size_t>(lattice) < offsets_.size()) {
            const CellLattice& l = *d->lattices[lattice];
            if (l.InBounds(column, row)) {
                // With offset 100 and 9 columns, column 3 of row 2 is flag 100 + 18 + 3 = 121.
                const uint64_t i = offsets_[lattice] + uint64_t(row) * l.columns + column;
                // The size test covers a lattice that has grown since the flags were laid out; the
                // flag keeps a cell reported twice from counting twice.
                if (i < seen_.size() && !seen_[i]) {
                    seen_[i] = true;
                    ++counted_;
                }
            }
        }
        Show(false);
    }
    // Drawing: rows done of rows.
    void DrawingRows(int done, int rows) override {
        if (rows <= 0) return;
        // Replaces the count instead of adding to it; Session::Count reports pages this way too.
        counted_ = static_cast<uint64_t>(done);
        expected_ = static_cast<uint64_t>(rows);
        Show(false);
    }
    void Finish() {
        // The trailing blanks cover what is left of a longer line. Nothing is printed if the stage
        // never showed, so a second call is silent.
        if (shown_) std::fprintf(stderr, "\r%s: 100 %%, done          \n", stage_.c_str());
        shown_ = false;
        progressLineOpen = false;
        expected_ = 0;
    }

  private:
    void Show(bool force) {
        const auto now = std::chrono::steady_clock::now();
        // Calls inside the 200 ms are dropped, not queued; the next one after it shows the current
        // count. A new stage forces its first line.
        if (!force && now - last_ < std::chrono::milliseconds(200)) return;
        last_ = now;
        shown_ = true;
        // Not 100 until the end: cells walled off by blackened ones are never reached.
        const int percent =
            expected_ ? static_cast<int>(std::min<uint64_t>(99, counted_ * 100 / expected_)) : 0;
        // The carriage return without a line end makes each redraw overwrite the last: 50 cells of
        // 181 show as 27 %.
        std::fprintf(stderr, "\r%s: %d %%", stage_.c_str(), percent);
        std::fflush(stderr);
        progressLineOpen = true;
    }

    const MazeDocument* const* doc_;
    std::string stage_ = "working";
    uint64_t expected_ = 0, counted_ = 0;
    std::vector<bool> seen_;
    std::vector<uint64_t> offsets_;
    // Stays true when a message breaks the line, unlike progressLineOpen, so that Finish still
    // prints the closing line.
    bool shown_ = false;
    std::chrono::steady_clock::time_point last_;
};

}  // namespace

std::string ErrnoReason(int number) {
    return std::strerror(number);
}

// For file a.pdf, "cannot write a.pdf: disk full" becomes "tarnwick-cli: a.pdf: disk full". The
// prefix is compared using the shown name, so for "-" it must say "standard output".
std::string InputError::Shown(const std::string& file, std::string message) {
    const std::string shown = file == kStandardOutputName ? "standard output" : file;
    if (shown.empty()) return "tarnwick-cli: " + message;
    for (const char* verb : {"cannot write ", "cannot open ", "cannot read "})
        if (const std::string named = verb + shown + ": "; message.rfind(named, 0) == 0)
            message.erase(0, named.size());
    if (message == shown + " is not a regular file") message = "not a regular file";
    return "tarnwick-cli: " + shown + ": " + message;
}

void PrintMessage(const std::string& text) {
    // Moves below the progress line, which has no line end of its own yet.
    if (progressLineOpen) std::fputc('\n', stderr);
    progressLineOpen = false;
    std::fprintf(stderr, "tarnwick-cli: %s\n", text.c_str());
    std::fflush(stderr);
}

void Warn(const std::string& text) {
    PrintMessage("warning: " + text);
}

std::optional<std::string> ParsedArguments::Value(const std::string& name) const {
    auto it = options.find(name);
    // A flag that was given yields an empty string, not nullopt, because the parser stores one ""
    // for it.
    if (it == options.end() || it->second.empty()) return std::nullopt;
    return it->second.back();
}

std::vector<std::string> ParsedArguments::Values(const std::string& name) const {
    auto it = options.find(name);
    return it == options.end() ? std::vector<std::string>{} : it->second;
}

ParsedArguments ParseArguments(const std::vector<std::string>& args,
                               const std::vector<OptionSpec>& table) {
    ParsedArguments parsed;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A lone "-" is positional here, as is an empty argument.
        if (optionsEnded || a.size() < 2 || a[0] != '-') {
            parsed.positional.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        // Only names with two dashes are split at "=": "-o=x" is looked up whole and is unknown.
        const size_t equals = a.rfind("--", 0) == 0 ? a.find('=') : std::string::npos;
        const std::string name = a.substr(0, equals);
        const OptionSpec* known = nullptr;
        for (const OptionSpec& s : table)
            if (s.name == name) known = &s;
        if (!known) throw UsageError("unknown option " + name);
        // Must come before the next line, which creates the entry and would make every option look
        // already given.
        if (parsed.Has(name) && !known->repeatable) throw UsageError(name + " is given twice");
        std::vector<std::string>& values = parsed.options[name];
        if (!known->takesValue) {
            if (equals != std::string::npos) throw UsageError(name + " takes no value");
            values.emplace_back();
            continue;
        }
        if (equals != std::string::npos) {
            // "--opt=" is accepted with an empty value; judging it is left to the command.
            values.push_back(a.substr(equals + 1));
            continue;
        }
        if (i + 1 >= args.size()) throw UsageError(name + " needs a value");
        // The next argument is taken whatever it looks like, so "--seed -5" has the value "-5" and
        // "-o -" works. Advancing i keeps it from being parsed again.
        values.push_back(args[++i]);
    }
    return parsed;
}

int64_t ParseInteger(const std::string& option, const std::string& text, int64_t low,
                     int64_t high) {
    size_t used = 0;
    long long value = 0;
    try {
        value = std::stoll(text, &used, 10);
    } catch (const std::exception&) {
        // Text without digits and numbers too large for long long both end here, and get the same
        // error below.
        used = 0;
    }
    // A count short of the whole text means trailing characters: "12x" uses 2 of 3. std::stoll
    // skips a leading space and takes a plus sign, so those are refused by hand; empty text stops
    // at the first test, before text[0] is read.
    if (used == 0 || used != text.size() || text[0] == ' ' || text[0] == '+')
        throw UsageError(option + " needs an integer, not \"" + text + "\"");
    if (value < low || value > high)
        throw UsageError(option + " must be between " + std::to_string(low) + " and " +
                         std::to_string(high));
    return value;
}

std::vector<int64_t> ParseIntegerList(const std::string& option, const std::string& text,
                                      char separator, size_t minParts, size_t maxParts, int64_t low,
                                      int64_t high) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        // Empty parts are kept: "10x" gives "10" and "", has the right number of parts, and then
        // fails in ParseInteger.
        parts.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (parts.size() < minParts || parts.size() > maxParts)
        throw UsageError(option + " has the wrong form: \"" + text + "\"");
    std::vector<int64_t> values;
    for (const std::string& p : parts) values.push_back(ParseInteger(option, p, low, high));
    return values;
}

Session::Session(bool showProgress) {
    if (showProgress && ::isatty(STDERR_FILENO)) {
        auto terminal = std::make_unique<TerminalProgress>(&docView_);
        progress = std::move(terminal);
    }
    // The document is given a plain pointer to the display, so the display has to exist first and
    // outlive it.
    doc = std::make_unique<MazeDocument>(store, progress.get());
    doc->SetRunState(run);
    docView_ = doc.get();
}

// Members go in reverse order of declaration: the document first, then the display and the store
// it was built on.
Session::~Session() = default;

void Session::Stage(const std::string& what) {
    // Without a terminal progress is null, the cast gives null, and the call does nothing.
    if (auto* p = dynamic_cast<TerminalProgress*>(progress.get())) p->SetStage(what);
}

void Session::ExpectCells(uint64_t cells) {
    if (auto* p = dynamic_cast<TerminalProgress*>(progress.get())) p->Expect(cells);
}

void Session::Count(int done, int of) {
    if (progress) progress->DrawingRows(done, of);
}

void Session::Done() {
    if (auto* p = dynamic_cast<TerminalProgress*>(progress.get())) p->Finish();
}

void ApplyCommand(MazeDocument& doc, std::unique_ptr<Command> command) {
    // Nothing here is ever undone.
    if (const Status status = command->ApplyUnrecorded(doc); !status.ok())
        throw InputError("", status.message());
}

void PrepareRings(MazeDocument& doc, bool asUsage) {
    // A document without lattices has no rings to lay out, whatever its style.
    if (!doc.IsCircular() || doc.latticeCount == 0) return;
    const RingGeometry g =
        LayoutRings(doc, RingPageExtent(doc.pageWidth, doc.pageHeight), doc.captionReserve);
    // The usage errors are thrown before the warnings are reached, so a fault is reported one way
    // or the other, never both.
    if (asUsage && g.result == RingLayoutResult::NoRings)
        throw UsageError(
            "the ring values give no rings on this page; choose a smaller --ring-percent, "
            "fewer --ring-cells or a larger --page");
    if (asUsage && g.result == RingLayoutResult::TooLarge)
        throw UsageError(
            "the ring values give too many cells to lay out; choose fewer --ring-cells, a "
            "larger --ring-percent or a smaller --page");
    if (g.result == RingLayoutResult::NoRings)
        Warn("the ring values give no rings");
    else if (g.result == RingLayoutResult::TooLarge)
        Warn("the ring values give too many cells; no rings laid out");
}

uint64_t UsableCells(const MazeDocument& doc) {
    uint64_t usable = 0;
    for (int k = 0; k < doc.latticeCount; ++k)
        for (const MazeCell& cell : doc.lattices[k]->cells)
            usable += !(cell.state & CellState::Erased);
    // Without a ring table a circular document reports no usable cells, even if its lattices hold
    // some.
    if (doc.IsCircular() && !doc.ringTable) return 0;
    return usable;
}

void MarkAsMade(MazeDocument& doc) {
    doc.templateMode = 0;
    doc.mazeMade = 1;
}

void WarnUnjoinedMarks(const MazeDocument& doc) {
    // Dead-end filling leaves a mark with open sides only while a path leads from it to the
    // other mark; a mark cut off from the other ends with every side closed.
    int starts = 0, stops = 0;
    bool closed = false;
    for (int k = 0; k < doc.latticeCount; ++k) {
        for (const MazeCell& cell : doc.lattices[k]->cells) {
            // A mark on an erased cell does not count as a START or STOP.
            if (cell.state & CellState::Erased) continue;
            const bool start = cell.state & CellState::Start, stop = cell.state & CellState::Stop;
            starts += start;
            stops += stop;
            // A cell that is both START and STOP needs no path, so its closed sides are no sign of
            // a break.
            if ((start != stop) && cell.passages == 0) closed = true;
        }
    }
    // A missing mark gives the same warning as two that are cut off from each other.
    if (starts == 0 || stops == 0 || closed) Warn("no path joins START and STOP");
}

void RefuseFolder(const std::string& path) {
    std::error_code ignored;
    // The error_code form does not throw: a path that cannot be examined counts as no folder, and
    // opening it gives the reason.
    if (std::filesystem::is_directory(path, ignored)) throw InputError(path, ErrnoReason(EISDIR));
}

void RequireReadable(const std::string& path) {
    RefuseFolder(path);
    ReadOnlyFile file;
    int number = 0;
    // Folders were turned away above, so EISDIR from Open is worded as something else that is not
    // a regular file.
    if (const Status opened = file.Open(path, &number); !opened.ok())
        throw InputError(path, number == EISDIR ? "not a regular file" : ErrnoReason(number));
}

void LoadInput(MazeDocument& doc, const std::string& path) {
    // Comes first so that a missing or unreadable file gets the system's reason; what fails after
    // it gets LoadDocument's message.
    RequireReadable(path);
    const Status status = LoadDocument(doc, path);
    if (!status.ok()) throw InputError(path, status.message());
}

std::optional<int> StyleFromName(const std::string& text) {
    std::string lower = text;
    // std::tolower is undefined for negative values, which a plain char can hold, hence the cast
    // to unsigned char.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Numbers are compared as text, so a style's number with a leading zero does not match.
    for (const StyleNameEntry& e : kStyleNames)
        if (lower == e.name || lower == std::to_string(e.style)) return e.style;
    return std::nullopt;
}

// Check for null before making a std::string of the result.
const char* StyleName(int style) {
    for (const StyleNameEntry& e : kStyleNames)
        if (e.style == style) return e.name;
    return nullptr;
}

}  // namespace tarnwick::cli
