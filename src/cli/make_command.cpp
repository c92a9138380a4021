// make: a new maze from the settings of a fresh installation and the options, set as a
// confirmed Maze Setup sets them, grown and optionally solved.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "cli/cli.h"
#include "cli/commands.h"
#include "cli/maze_plan.h"
#include "cli/output_formats.h"
#include "cli/picture_options.h"
#include "model/maze_random.h"

namespace tarnwick::cli {
namespace {

// Most cells of one maze, over all lattices: 128 MB of cells.
constexpr int64_t kMaxMazeCells = int64_t{1} << 25;

// An option's range: that of its setting in the settings table.
int64_t Low(Setting key) {
    return RowOf(key).min;
}
int64_t High(Setting key) {
    return RowOf(key).max;
}

// The help shows the same table rows that the parser checks against, so a changed limit reaches
// both.
std::string Range(Setting key) {
    return std::to_string(Low(key)) + " to " + std::to_string(High(key));
}
std::string Default(Setting key) {
    return std::to_string(DefaultOf(key));
}

// A bound as the sheet shows it: at most 6 significant digits.
std::string Shown(float value) {
    char text[32];
    // A whole or short value loses its trailing zeros: 8.5 is shown as 8.5, not 8.500000.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// Most mazes of one series.
constexpr int64_t kMaxSeries = 100000;

// The number of values decides their meaning: two are a cell, three a cell and its lattice, four a
// rectangle, five a rectangle and its lattice. "3,1,0,4,2" reads as corners 3,1 and 0,4 in lattice
// 2, and the swap below makes it columns 0 to 3 and rows 1 to 4. Whether those cells exist is
// tested later by SpanLattice, as no maze has been laid out yet.
CellSpan ParseCellSpan(const std::string& option, const std::string& text, bool rectangle) {
    const auto v = ParseIntegerList(option, text, ',', 2, rectangle ? 5 : 3, 0, INT32_MAX);
    CellSpan s{option, text};
    s.c1 = s.c2 = v[0];
    s.r1 = s.r2 = v[1];
    if (v.size() == 3) s.lattice = v[2];
    if (v.size() >= 4) {
        s.c2 = v[2];
        s.r2 = v[3];
        if (v.size() == 5) s.lattice = v[4];
    }
    if (s.c1 > s.c2) std::swap(s.c1, s.c2);
    if (s.r1 > s.r2) std::swap(s.r1, s.r2);
    return s;
}

// The cells of span that the laid-out document has; a usage error naming the option when a
// corner is not a cell of this maze.
CellLattice& SpanLattice(MazeDocument& doc, const CellSpan& s) {
    // The casts to int lose nothing, because ParseCellSpan refuses values above INT32_MAX.
    CellLattice* l = doc.Lattice(static_cast<int>(s.lattice));
    // The lattice and the bounds are tested before CellAt reads the cell. An erased cell is
    // refused in ring lattices alone, where the erased state also fills the places past a ring's
    // count; in other lattices it is an ordinary target.
    auto inside = [&](int64_t c, int64_t r) {
        return l && l->InBounds(static_cast<int>(c), static_cast<int>(r)) &&
               !(l->CellAt(static_cast<int>(c), static_cast<int>(r)).state & CellState::Erased &&
                 l->IsRing());
    };
    if (!inside(s.c1, s.r1) || !inside(s.c2, s.r2))
        throw UsageError(s.option + " " + s.text + " is not a cell of this maze");
    return *l;
}

// What the edit tools write: the whole state word, and the used flag of a mark.
void SetSpan(MazeDocument& doc, const CellSpan& s, int32_t state) {
    // Both corners are checked before the first write, so a bad span changes nothing. In a ring
    // lattice the rows between valid corners can still be shorter, which is why the loop tests
    // each cell again.
    CellLattice& l = SpanLattice(doc, s);
    for (int64_t r = s.r1; r <= s.r2; ++r)
        for (int64_t c = s.c1; c <= s.c2; ++c) {
            if (l.IsRing() &&
                (l.CellAt(static_cast<int>(c), static_cast<int>(r)).state & CellState::Erased))
                continue;  // past its ring's count: not a cell
            doc.SetCellState(static_cast<int>(c), static_cast<int>(r), static_cast<int>(s.lattice),
                             state);
        }
}

// START comes before STOP, and RunMake keeps this order in plan.marks. The marks there point into
// this table, so it must have static lifetime.
constexpr MarkOption kMarkOptions[] = {
    {"--start-mark", "--hidden-start-mark", CellState::Start, MarkFlag::StartUsed, "START"},
    {"--stop-mark", "--hidden-stop-mark", CellState::Stop, MarkFlag::StopUsed, "STOP"},
};

float ParseRingPercent(const std::string& text) {
    char* end = nullptr;
    // strtof stops at the first character it cannot use, so "12x" fails the test of end. It also
    // accepts "nan" and "inf" and turns "1e99" into infinity, which isfinite refuses; a NaN would
    // otherwise slip through both range comparisons below.
    const float value = std::strtof(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value))
        throw UsageError("--ring-percent needs a number, not \"" + text + "\"");
    if (value < kMinRingPercent || value > kMaxRingPercent)
        throw UsageError("--ring-percent must be between " + Shown(kMinRingPercent) + " and " +
                         Shown(kMaxRingPercent));
    return value;
}

// OUT of a series with its %d (%05d, ...) made the number k; "%%" is a percent sign. A usage
// error unless the pattern holds exactly one number.
std::string SeriesPath(const std::string& pattern, int64_t k) {
    std::string path;
    int numbers = 0;
    // With k = 7, "maze-%03d.png" gives maze-007.png, and "%3d" pads with spaces instead. The
    // width is a minimum: k = 1000 is written in full as 1000. A lone % at the end is an error.
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            path += pattern[i];
            continue;
        }
        size_t j = i + 1;
        if (j < pattern.size() && pattern[j] == '%') {
            path += '%';
            i = j;
            continue;
        }
        const bool zeros = j < pattern.size() && pattern[j] == '0';
        if (zeros) ++j;
        size_t width = 0;
        // The bound keeps width from overflowing on a long run of digits: it is below 100 before
        // each step, so it reaches 999 at most and is then refused.
        while (j < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[j])) &&
               width < 100)
            width = width * 10 + static_cast<size_t>(pattern[j++] - '0');
        if (j >= pattern.size() || pattern[j] != 'd' || width >= 100)
            throw UsageError("-o " + pattern + ": only %d, %0Nd and %% may follow a %");
        std::string number = std::to_string(k);
        if (number.size() < width) number.insert(0, width - number.size(), zeros ? '0' : ' ');
        path += number;
        ++numbers;
        // Leaves i on the d, and the loop's own step moves past it.
        i = j;
    }
    if (numbers != 1)
        throw UsageError("-o " + pattern + " needs one %d (such as maze-%03d.png) with --count");
    return path;
}

}  // namespace

// Needs a session with a fresh document. Leaves the grown, and if asked solved, maze in it and
// writes no output; that is up to the caller. With a null out the page check is skipped.
void BuildMaze(Session& session, const MakePlan& plan, int32_t seed, const OutputTarget* out,
               bool showSeed) {
    MazeDocument& doc = *session.doc;
    const SetupChoice& s = plan.setup;

    // As a confirmed Maze Setup with these choices; the fresh document has no maze to lose.
    SetupChoice choice = s;
    // The seed travels as a signed 32-bit number and is turned back here with the same bits, so
    // the full range of --seed survives.
    choice.seed = static_cast<uint32_t>(seed);
    const SetupResult taken = ApplySetup(doc, choice, {});
    if (!taken.layout.ok()) throw InputError("", taken.layout.message());
    // The ring values must be in the document before PrepareRings lays the rings out from them.
    GiveRingValues(doc, choice.ringCells, choice.ringPercent);
    PrepareRings(doc, true);
    // Tested before any edit, so zero means that the layout itself gave no cell and not that the
    // user erased them all. The circular case comes first because other options cure it.
    const bool noCells = UsableCells(doc) == 0;
    if (noCells && doc.IsCircular())
        throw UsageError(
            "the ring values give no rings on this page; choose a smaller --ring-percent, "
            "fewer --ring-cells or a larger --page");
    if (noCells)
        throw UsageError("no cell fits on the page " + std::to_string(s.pageWidth) + "x" +
                         std::to_string(s.pageHeight) +
                         "; choose a larger --page or a smaller --scale");
    // Done before the edits and the growth, so a page that the output cannot take is refused
    // early.
    if (out) CheckPageForOutput(doc, *out, plan.options);

    // The tools first, as a user draws on the template; then the mask over them.
    for (const auto& [span, state] : plan.edits) SetSpan(doc, span, state);
    // Marks follow the edits, so a mark placed inside a blackened rectangle replaces the state of
    // its one cell. The hidden bit is added to the START or STOP bit, not used in its place.
    for (const Mark& m : plan.marks) {
        SetSpan(doc, m.at, m.kind->state | (m.hidden ? CellState::Hidden : 0));
        doc.markFlags |= m.kind->usedFlag;
    }
    ApplyMaskOption(doc, plan.maskPath, plan.maskOptions);
    // The mask runs after the marks and can overwrite them. That is a warning and not an error, so
    // the maze is still made. Looking at c1,r1 is enough as a mark spans one cell, and the lattice
    // exists because SetSpan has already checked it.
    if (!plan.maskPath.empty()) {
        for (const Mark& m : plan.marks) {
            const CellLattice& l = *doc.Lattice(static_cast<int>(m.at.lattice));
            if (!(l.CellAt(static_cast<int>(m.at.c1), static_cast<int>(m.at.r1)).state &
                  m.kind->state))
                Warn(std::string("the mask covers the ") + m.kind->name + " mark at " + m.at.text);
        }
    }

    // Without --start the document keeps its own growth cell. Two values mean lattice 0, a third
    // names the lattice. This has to be settled before the growth command below.
    if (!plan.start.empty()) {
        const int64_t lattice = plan.start.size() > 2 ? plan.start[2] : 0;
        const CellLattice* l = doc.Lattice(static_cast<int>(lattice));
        if (!l || !l->InBounds(static_cast<int>(plan.start[0]), static_cast<int>(plan.start[1])))
            throw UsageError("--start " + plan.startText + " is not a cell of this maze");
        doc.growColumn = static_cast<int32_t>(plan.start[0]);
        doc.growRow = static_cast<int32_t>(plan.start[1]);
        doc.currentLattice = static_cast<int32_t>(lattice);
    }

    // Shown after the checks above, so a refused request prints its error without a seed line.
    if (showSeed) PrintMessage("seed " + std::to_string(static_cast<uint32_t>(seed)));
    session.Stage("making the maze");
    // Counted anew, because the edits and the mask may have changed the number since the check
    // above. The count is skipped when no progress is shown.
    if (session.progress) session.ExpectCells(UsableCells(doc));
    ApplyCommand(doc, MakeMazeCommand());
    // Solving works on the passages just grown, so it has to follow MakeMazeCommand.
    if (plan.solve) {
        session.Stage("solving the maze");
        ApplyCommand(doc, SolveMazeCommand());
        WarnUnjoinedMarks(doc);
    }
}

namespace {

// One maze of the plan with the seed, written to out.
void MakeOne(const MakePlan& plan, int32_t seed, const OutputTarget& out, bool showSeed) {
    // Every maze of a series gets its own session, so no cells, marks or flags carry over from the
    // one before.
    Session session;
    BuildMaze(session, plan, seed, &out, showSeed);
    MazeDocument& doc = *session.doc;
    // A copy, since the resolution and the warning flag are set per maze while the plan is shared
    // by the whole series.
    OutputOptions options = plan.options;
    ChooseLegibleDpi(doc, out, options);
    options.smallCellsWarned = WarnSmallCells(doc, out, options);
    session.Stage("writing the output");
    WriteOutput(doc, out, options);
    session.Done();
}

}  // namespace

// Overwrites the settings that were given and leaves the others at their defaults. Each value is
// checked against its own range here; rules that join several settings are left to
// CheckMazeSettings, which therefore has to run afterwards.
void ReadMazeSettings(const ParsedArguments& a, MakePlan& plan) {
    SetupChoice& s = plan.setup;  // what a fresh installation shows
    if (auto v = a.Value("--style")) {
        const std::optional<int> style = StyleFromName(*v);
        if (!style) throw UsageError("unknown style \"" + *v + "\"");
        s.style = *style;
    }
    if (auto v = a.Value("--cells")) {
        // Both counts are parsed against the column range, which is right for rows only while the
        // two maxima agree. The build stops if they part.
        static_assert(RowOf(Setting::CellX).max == RowOf(Setting::CellY).max);
        const auto counts =
            ParseIntegerList("--cells", *v, 'x', 2, 2, Low(Setting::CellX), High(Setting::CellX));
        s.columns = static_cast<int32_t>(counts[0]);
        s.rows = static_cast<int32_t>(counts[1]);
    }
    if (auto v = a.Value("--page")) {
        const auto page =
            ParseIntegerList("--page", *v, 'x', 2, 2, Low(Setting::PageX), High(Setting::PageX));
        s.pageWidth = static_cast<int32_t>(page[0]);
        s.pageHeight = static_cast<int32_t>(page[1]);
    }
    if (auto v = a.Value("--scale"))
        s.scale = static_cast<int32_t>(
            ParseInteger("--scale", *v, Low(Setting::Scale), High(Setting::Scale)));
    // Were both flags present, the second test would win; RunMake refuses that pair before it
    // calls this.
    if (a.Has("--fit")) s.fitToPage = 1;
    if (a.Has("--no-fit")) s.fitToPage = 0;
    if (auto v = a.Value("--pen"))
        s.penWidth = static_cast<int32_t>(
            ParseInteger("--pen", *v, Low(Setting::PenWidth), High(Setting::PenWidth)));
    if (auto v = a.Value("--ring-cells"))
        s.ringCells = static_cast<int32_t>(ParseInteger(
            "--ring-cells", *v, Low(Setting::CircularCells), High(Setting::CircularCells)));
    if (auto v = a.Value("--ring-percent")) s.ringPercent = ParseRingPercent(*v);
}

void CheckMazeSettings(const MakePlan& plan) {
    const SetupChoice& s = plan.setup;
    // A count of 0 means "fill the page", which makes sense only when the cell size is fixed by
    // --no-fit. Circular mazes are exempt, as their cells come from the ring values.
    if (s.fitToPage && s.style != CellStyle::Circular && (s.columns == 0 || s.rows == 0))
        throw UsageError("--cells needs counts above 0 with Fit To Page");
    // Works from the settings alone, before a document is laid out, so an oversized request is
    // refused without building its cells. The limit shown is 33554432.
    if (CellsAfterLayout(s, MazeFields{}.captionReserve) > kMaxMazeCells)
        throw UsageError("the maze would have more than " + std::to_string(kMaxMazeCells) +
                         " cells");
}

// RunMake parses with this table and the help prints it, so an option must be listed here to be
// known to both. The page default is stored as each side less one: a stored 8499 would be shown as
// 8.5 inches. The pen option is spelled out here with its own text, so just the second of the
// shared pen entries is added.
const std::vector<OptionSpec>& MakeOptions() {
    static const std::vector<OptionSpec> options = {
        {"--style", true, "S",
         "the cell style: box, hex, octagon-box, triangular, trapezoid-box, quad-triangle or "
         "circular, in any case, or its number 0 to 5 or 40 (default: box)"},
        {"--cells", true, "CxR",
         "columns and rows of cells, " + Range(Setting::CellX) +
             " each (default: " + Default(Setting::CellX) + "x" + Default(Setting::CellY) +
             "); with --no-fit a count of 0 fills the page"},
        {"--page", true, "WxH",
         "the page, each side less one, in thousandths of an inch (default: " +
             Default(Setting::PageX) + "x" + Default(Setting::PageY) + ", " +
             Shown((DefaultOf(Setting::PageX) + 1) / 1000.0f) + " x " +
             Shown((DefaultOf(Setting::PageY) + 1) / 1000.0f) + " inches)"},
        {"--scale", true, "N",
         "with --no-fit, the cell size in thousandths of an inch (default: " +
             Default(Setting::Scale) + ")"},
        {"--fit", false, "", "fit the cells to the page (the default)"},
        {"--no-fit", false, "", "size the cells by --scale rather than by the page"},
        {"--seed", true, "N",
         "the growth's seed, 0 to 4294967295: the same seed gives the same maze (default: the "
         "time, shown on standard error)"},
        {"--start", true, "C,R[,L]", "grow from this cell (default: a random cell)"},
        kMaskOptionSpecs[0],
        kMaskOptionSpecs[1],
        kMaskOptionSpecs[2],
        kMaskOptionSpecs[3],
        kMaskOptionSpecs[4],
        {"--solve", false, "",
         "solve the maze once grown: every dead end is closed, only the path stays open"},
        {"--ring-cells", true, "N",
         "circular: the cells of the innermost ring, " + Range(Setting::CircularCells) +
             " (default: " + Default(Setting::CircularCells) + ")"},
        {"--ring-percent", true, "P",
         "circular: the inner radius in percent of the page, " + Shown(kMinRingPercent) + " to " +
             Shown(kMaxRingPercent) + " (default: " + Default(Setting::CircularPercentRad) + ")"},
        {"--pen", true, "N",
         "the wall width in thousandths of an inch, 0 for one device pixel, kept in every "
         "picture (default: " +
             Default(Setting::PenWidth) + ", thinner where the cells are too small for it)"},
        {"--start-mark", true, "C,R[,L]",
         "put the START mark on this cell (default: where the style puts it)"},
        {"--hidden-start-mark", true, "C,R[,L]",
         "put a hidden START mark, which pictures leave out, on this cell"},
        {"--stop-mark", true, "C,R[,L]",
         "put the STOP mark on this cell (default: where the style puts it)"},
        {"--hidden-stop-mark", true, "C,R[,L]",
         "put a hidden STOP mark, which pictures leave out, on this cell"},
        {"--blacken", true, "CELLS", "blacken cells of the template before growing", true},
        {"--erase", true, "CELLS", "erase cells of the template before growing", true},
        {"--count", true, "N",
         "make a series of N mazes, 1 to 100000, with the seeds S, S+1, ... from --seed S; "
         "OUT holds a %d for the number 1 to N, such as maze-%03d.png (default: one maze)"},
        kOutputOptionSpec,
        kFormatOptionSpec,
        kDpiOptionSpec,
        kPenOptionSpecs[1],
        kBitmapOptionSpecs[0],
        kBitmapOptionSpecs[1],
    };
    return options;
}

// Reads and checks the options first and grows mazes afterwards, so a usage error found here
// leaves no file of a series behind. What depends on the laid-out maze, such as a cell outside it,
// is found later by BuildMaze.
int RunMake(const Arguments& args) {
    const ParsedArguments a = ParseArguments(args, MakeOptions());
    if (!a.positional.empty()) throw UsageError("make takes no file argument: " + a.positional[0]);
    const bool series = a.Has("--count");
    const int64_t count = series ? ParseInteger("--count", *a.Value("--count"), 1, kMaxSeries) : 1;
    std::optional<std::string> outPath = a.Value("-o");
    // Making path 1 now tests the pattern, and it gives RequireOutput a real file name in place of
    // one with %d. Standard output is refused because a series needs a name for each maze.
    if (series && outPath) {
        if (*outPath == "-") throw UsageError("--count writes files: -o needs a name with %d");
        outPath = SeriesPath(*outPath, 1);
    }
    const OutputTarget firstOut = RequireOutput("make", outPath, a.Value("--format"));
    if (a.Has("--fit") && a.Has("--no-fit"))
        throw UsageError("--fit and --no-fit exclude each other");
    MakePlan plan;
    ReadBitmapOptions(a, firstOut, plan.options);
    ReadDpiOption(a, firstOut, plan.options);
    ReadCompressOption(a, firstOut, plan.options);
    plan.options.penGiven = a.Has("--pen");
    // All blackened spans are stored ahead of the erased ones, whatever their order on the command
    // line. Where the two overlap, the cell ends up erased.
    for (const auto& [option, state] :
         {std::pair{"--blacken", CellState::Blackened}, std::pair{"--erase", CellState::Erased}})
        for (const std::string& v : a.Values(option))
            plan.edits.emplace_back(ParseCellSpan(option, v, true), state);
    for (const MarkOption& m : kMarkOptions) {
        if (a.Has(m.visible) && a.Has(m.hidden))
            throw UsageError(std::string(m.visible) + " and " + m.hidden + " exclude each other");
        // The visible and the hidden form exclude each other, so each kind adds at most one mark
        // and plan.marks holds two at most, START first. The test below relies on that.
        for (const bool hidden : {false, true}) {
            const char* option = hidden ? m.hidden : m.visible;
            if (auto v = a.Value(option))
                plan.marks.push_back({ParseCellSpan(option, *v, false), &m, hidden});
        }
    }
    // The second mark would take the first one's cell: the maze would have one mark.
    if (plan.marks.size() == 2 && plan.marks[0].at.c1 == plan.marks[1].at.c1 &&
        plan.marks[0].at.r1 == plan.marks[1].at.r1 &&
        plan.marks[0].at.lattice == plan.marks[1].at.lattice)
        throw UsageError("START and STOP cannot share the cell " + plan.marks[1].at.text);

    ReadMazeSettings(a, plan);
    CheckMazeSettings(plan);
    const bool seedGiven = a.Has("--seed");
    // Without --seed the current time is cut to its low 32 bits, the same range that the option
    // accepts.
    const uint32_t seed =
        static_cast<uint32_t>(seedGiven ? ParseInteger("--seed", *a.Value("--seed"), 0, UINT32_MAX)
                                        : static_cast<int64_t>(std::time(nullptr)));
    if (auto v = a.Value("--start")) {
        plan.start = ParseIntegerList("--start", *v, ',', 2, 3, 0, INT32_MAX);
        plan.startText = *v;
    }
    plan.maskOptions = ReadMaskOptions(a);
    plan.maskPath = a.Value("--mask").value_or("");
    plan.solve = a.Has("--solve");

    // The first target was already worked out for the option checks and is used again; each later
    // one gets its own number from the original pattern.
    for (int64_t k = 1; k <= count; ++k) {
        const OutputTarget out =
            k == 1 ? firstOut : RequireOutput("make", SeriesPath(*a.Value("-o"), k), std::nullopt);
        // The addition is unsigned and wraps: after seed 4294967295 the next maze uses 0. A seed
        // taken from the time is shown once, for the first maze, as maze k has that seed plus k -
        // 1.
        MakeOne(plan, static_cast<int32_t>(seed + static_cast<uint32_t>(k - 1)), out,
                !seedGiven && k == 1);
    }
    return kSuccess;
}

}  // namespace tarnwick::cli
