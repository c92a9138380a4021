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

// The Maze Setup sheet's limits.
constexpr int64_t kMaxCellCount = 100000;
constexpr int kMinRingCells = 1, kMaxRingCells = 10000;
constexpr float kMinRingPercent = 0.1f, kMaxRingPercent = 99.9f;
// Most cells of one maze, over all lattices: 128 MB of cells.
constexpr int64_t kMaxMazeCells = int64_t{1} << 25;

// Most mazes of one series.
constexpr int64_t kMaxSeries = 100000;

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
    CellLattice* l = doc.Lattice(static_cast<int>(s.lattice));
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

constexpr MarkOption kMarkOptions[] = {
    {"--start-mark", "--hidden-start-mark", CellState::Start, MarkFlag::StartUsed, "START"},
    {"--stop-mark", "--hidden-stop-mark", CellState::Stop, MarkFlag::StopUsed, "STOP"},
};

float ParseRingPercent(const std::string& text) {
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value))
        throw UsageError("--ring-percent needs a number, not \"" + text + "\"");
    if (value < kMinRingPercent || value > kMaxRingPercent)
        throw UsageError("--ring-percent must be between 0.1 and 99.9");
    return value;
}

// An upper bound of the cells the layout will make, so absurd sizes fail before allocating.
int64_t CellsAfterLayout(const MazeSettings& s) {
    const StyleInfo* info = FindStyle(s.style);
    if (!info || info->kind != ShapeKind::Polygon) return 0;
    int64_t columns = s.columns, rows = s.rows;
    if (!s.fitToPage) {
        const int64_t maxColumns = s.pageWidth / s.scale + 1;
        const int64_t maxRows = s.pageHeight / s.scale + 1;
        if (columns == 0 || columns > maxColumns) columns = maxColumns;
        if (rows == 0 || rows > maxRows) rows = maxRows;
    }
    return columns * rows * info->latticeCount;
}

// OUT of a series with its %d (%05d, ...) made the number k; "%%" is a percent sign. A usage
// error unless the pattern holds exactly one number.
std::string SeriesPath(const std::string& pattern, int64_t k) {
    std::string path;
    int numbers = 0;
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
        while (j < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[j])) &&
               width < 100)
            width = width * 10 + static_cast<size_t>(pattern[j++] - '0');
        if (j >= pattern.size() || pattern[j] != 'd' || width >= 100)
            throw UsageError("-o " + pattern + ": only %d, %0Nd and %% may follow a %");
        std::string number = std::to_string(k);
        if (number.size() < width) number.insert(0, width - number.size(), zeros ? '0' : ' ');
        path += number;
        ++numbers;
        i = j;
    }
    if (numbers != 1)
        throw UsageError("-o " + pattern + " needs one %d (such as maze-%03d.png) with --count");
    return path;
}

}  // namespace

void BuildMaze(Session& session, const MakePlan& plan, int32_t seed, const OutputTarget* out,
               bool showSeed) {
    MazeDocument& doc = *session.doc;
    const MazeSettings& s = plan.settings;

    // As a confirmed Maze Setup: the values go into the settings, the document is reset and
    // laid out from them, then lattice 0 takes the ring values.
    SettingsStore& store = session.store;
    store.WriteInt("size", "Fittopage", s.fitToPage);
    store.WriteInt("size", "animate", s.animate);
    store.WriteInt("size", "penwidth", s.penWidth);
    store.WriteInt("size", "ErasedVisible", s.erasedVisible);
    store.WriteInt("size", "cellx", s.columns);
    store.WriteInt("size", "celly", s.rows);
    store.WriteInt("size", "x", s.pageWidth);
    store.WriteInt("size", "y", s.pageHeight);
    store.WriteInt("size", "scale", s.scale);
    store.WriteInt("size", "type", s.style);
    store.WriteInt("size", "CircularCells", plan.ringCells);
    store.WriteInt("size", "CircularPercentRad", static_cast<int>(plan.ringPercent));
    (void)doc.ResetDocument(true);
    doc.seed = seed;
    doc.random.Seed(static_cast<uint32_t>(seed));
    if (const Status laid = doc.LayoutLattices(); !laid.ok()) throw InputError("", laid.message());
    if (CellLattice* first = doc.Lattice(0)) {
        first->ringCells = plan.ringCells;
        first->innerRadiusFraction = plan.ringPercent / 100.0f;
    }
    PrepareRings(doc, true);
    const bool noCells = UsableCells(doc) == 0;
    if (noCells && doc.IsCircular())
        throw UsageError(
            "the ring values give no rings on this page; choose a smaller --ring-percent, "
            "fewer --ring-cells or a larger --page");
    if (noCells)
        throw UsageError("no cell fits on the page " + std::to_string(s.pageWidth) + "x" +
                         std::to_string(s.pageHeight) +
                         "; choose a larger --page or a smaller --scale");
    if (out) CheckPageForOutput(doc, *out, plan.options);

    // The tools first, as a user draws on the template; then the mask over them.
    for (const auto& [span, state] : plan.edits) SetSpan(doc, span, state);
    for (const Mark& m : plan.marks) {
        SetSpan(doc, m.at, m.kind->state | (m.hidden ? CellState::Hidden : 0));
        doc.markFlags |= m.kind->usedFlag;
    }
    ApplyMaskOption(doc, plan.maskPath, plan.maskOptions);
    if (!plan.maskPath.empty()) {
        for (const Mark& m : plan.marks) {
            const CellLattice& l = *doc.Lattice(static_cast<int>(m.at.lattice));
            if (!(l.CellAt(static_cast<int>(m.at.c1), static_cast<int>(m.at.r1)).state &
                  m.kind->state))
                Warn(std::string("the mask covers the ") + m.kind->name + " mark at " + m.at.text);
        }
    }

    if (!plan.start.empty()) {
        const int64_t lattice = plan.start.size() > 2 ? plan.start[2] : 0;
        const CellLattice* l = doc.Lattice(static_cast<int>(lattice));
        if (!l || !l->InBounds(static_cast<int>(plan.start[0]), static_cast<int>(plan.start[1])))
            throw UsageError("--start " + plan.startText + " is not a cell of this maze");
        doc.growColumn = static_cast<int32_t>(plan.start[0]);
        doc.growRow = static_cast<int32_t>(plan.start[1]);
        doc.currentLattice = static_cast<int32_t>(lattice);
    }

    if (showSeed) PrintMessage("seed " + std::to_string(static_cast<uint32_t>(seed)));
    session.Stage("making the maze");
    if (session.progress) session.ExpectCells(UsableCells(doc));
    ApplyCommand(doc, MakeMazeCommand());
    if (plan.solve) {
        session.Stage("solving the maze");
        ApplyCommand(doc, SolveMazeCommand());
        WarnUnjoinedMarks(doc);
    }
}

namespace {

// One maze of the plan with the seed, written to out.
void MakeOne(const MakePlan& plan, int32_t seed, const OutputTarget& out, bool showSeed) {
    Session session;
    BuildMaze(session, plan, seed, &out, showSeed);
    MazeDocument& doc = *session.doc;
    OutputOptions options = plan.options;
    ChooseLegibleDpi(doc, out, options);
    options.smallCellsWarned = WarnSmallCells(doc, out, options);
    session.Stage("writing the output");
    WriteOutput(doc, out, options);
    session.Done();
}

}  // namespace

void ReadMazeSettings(const ParsedArguments& a, MakePlan& plan) {
    MazeSettings& s = plan.settings;  // what a fresh installation shows
    if (auto v = a.Value("--style")) {
        const std::optional<int> style = StyleFromName(*v);
        if (!style) throw UsageError("unknown style \"" + *v + "\"");
        s.style = *style;
    }
    if (auto v = a.Value("--cells")) {
        const auto counts = ParseIntegerList("--cells", *v, 'x', 2, 2, 0, kMaxCellCount);
        s.columns = static_cast<int32_t>(counts[0]);
        s.rows = static_cast<int32_t>(counts[1]);
    }
    if (auto v = a.Value("--page")) {
        const auto page = ParseIntegerList("--page", *v, 'x', 2, 2, 1, INT32_MAX / 2);
        s.pageWidth = static_cast<int32_t>(page[0]);
        s.pageHeight = static_cast<int32_t>(page[1]);
    }
    if (auto v = a.Value("--scale"))
        s.scale = static_cast<int32_t>(ParseInteger("--scale", *v, 1, INT32_MAX / 2));
    if (a.Has("--fit")) s.fitToPage = 1;
    if (a.Has("--no-fit")) s.fitToPage = 0;
    if (auto v = a.Value("--pen"))
        s.penWidth = static_cast<int32_t>(ParseInteger("--pen", *v, 0, INT32_MAX));
    if (auto v = a.Value("--ring-cells"))
        plan.ringCells =
            static_cast<int>(ParseInteger("--ring-cells", *v, kMinRingCells, kMaxRingCells));
    if (auto v = a.Value("--ring-percent")) plan.ringPercent = ParseRingPercent(*v);
    if (s.fitToPage && s.style != CellStyle::Circular && (s.columns == 0 || s.rows == 0))
        throw UsageError("--cells needs counts above 0 with Fit To Page");
    if (CellsAfterLayout(s) > kMaxMazeCells)
        throw UsageError("the maze would have more than " + std::to_string(kMaxMazeCells) +
                         " cells");
}

const std::vector<OptionSpec>& MakeOptions() {
    static const std::vector<OptionSpec> options = {
        {"--style", true, "S",
         "the cell style: box, hex, octagon-box, triangular, trapezoid-box, quad-triangle or "
         "circular, in any case, or its number 0 to 5 or 40 (default: box)"},
        {"--cells", true, "CxR",
         "columns and rows of cells, 0 to 100000 each (default: 10x10); with --no-fit a count "
         "of 0 fills the page"},
        {"--page", true, "WxH",
         "the page, each side less one, in thousandths of an inch (default: 7999x10499, "
         "8 x 10.5 inches)"},
        {"--scale", true, "N",
         "with --no-fit, the cell size in thousandths of an inch (default: 400)"},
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
         "circular: the cells of the innermost ring, 1 to 10000 (default: 10)"},
        {"--ring-percent", true, "P",
         "circular: the inner radius in percent of the page, 0.1 to 99.9 (default: 4)"},
        {"--pen", true, "N",
         "the wall width in thousandths of an inch, 0 for one device pixel, kept in every "
         "picture (default: 10, thinner where the cells are too small for it)"},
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

int RunMake(const Arguments& args) {
    const ParsedArguments a = ParseArguments(args, MakeOptions());
    if (!a.positional.empty()) throw UsageError("make takes no file argument: " + a.positional[0]);
    const bool series = a.Has("--count");
    const int64_t count = series ? ParseInteger("--count", *a.Value("--count"), 1, kMaxSeries) : 1;
    std::optional<std::string> outPath = a.Value("-o");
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
    for (const auto& [option, state] :
         {std::pair{"--blacken", CellState::Blackened}, std::pair{"--erase", CellState::Erased}})
        for (const std::string& v : a.Values(option))
            plan.edits.emplace_back(ParseCellSpan(option, v, true), state);
    for (const MarkOption& m : kMarkOptions) {
        if (a.Has(m.visible) && a.Has(m.hidden))
            throw UsageError(std::string(m.visible) + " and " + m.hidden + " exclude each other");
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
    const bool seedGiven = a.Has("--seed");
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

    for (int64_t k = 1; k <= count; ++k) {
        const OutputTarget out =
            k == 1 ? firstOut : RequireOutput("make", SeriesPath(*a.Value("-o"), k), std::nullopt);
        MakeOne(plan, static_cast<int32_t>(seed + static_cast<uint32_t>(k - 1)), out,
                !seedGiven && k == 1);
    }
    return kSuccess;
}

}  // namespace tarnwick::cli
