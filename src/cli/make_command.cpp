// make: a new maze from the settings of a fresh installation and the options, set as a
// confirmed Maze Setup sets them, grown and optionally solved.
#include <cmath>
#include <cstdio>
#include <ctime>

#include "cli/cli.h"
#include "cli/commands.h"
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

const std::vector<OptionSpec> kMakeOptions = {
    {"--style", true},      {"--cells", true},
    {"--page", true},       {"--scale", true},
    {"--fit", false},       {"--no-fit", false},
    {"--seed", true},       {"--start", true},
    {"--solve", false},
    {"--ring-cells", true}, {"--ring-percent", true},
    {"--pen", true},        {"-o", true},
    {"--format", true},     {"--dpi", true},
    {"--start-mark", true}, {"--hidden-start-mark", true},
    {"--stop-mark", true},  {"--hidden-stop-mark", true},
    {"--blacken", true},    {"--erase", true},
    kBitmapOptionSpecs[0],  kBitmapOptionSpecs[1],
    kMaskOptionSpecs[0],    kMaskOptionSpecs[1],
    kMaskOptionSpecs[2],    kMaskOptionSpecs[3],
    kMaskOptionSpecs[4],
};

// A cell, C,R[,L], or a rectangle of cells, C1,R1,C2,R2[,L], as the command line gives it.
struct CellSpan {
    std::string option, text;
    int64_t c1 = 0, r1 = 0, c2 = 0, r2 = 0, lattice = 0;
};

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

struct MarkOption {
    const char* visible;
    const char* hidden;
    int32_t state;
    int32_t usedFlag;
    const char* name;
};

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

}  // namespace

int RunMake(const Arguments& args) {
    const ParsedArguments a = ParseArguments(args, kMakeOptions);
    if (!a.positional.empty()) throw UsageError("make takes no file argument: " + a.positional[0]);
    const OutputTarget out = RequireOutput("make", a.Value("-o"), a.Value("--format"));
    if (a.Has("--fit") && a.Has("--no-fit"))
        throw UsageError("--fit and --no-fit exclude each other");
    OutputOptions options;
    ReadBitmapOptions(a, out, options);
    ReadDpiOption(a, out, options);
    std::vector<std::pair<CellSpan, int32_t>> edits;  // in the order the tools would apply
    for (const auto& [option, state] :
         {std::pair{"--blacken", CellState::Blackened}, std::pair{"--erase", CellState::Erased}})
        if (auto v = a.Value(option)) edits.emplace_back(ParseCellSpan(option, *v, true), state);
    struct Mark {
        CellSpan at;
        const MarkOption* kind;
        bool hidden;
    };
    std::vector<Mark> marks;
    for (const MarkOption& m : kMarkOptions) {
        if (a.Has(m.visible) && a.Has(m.hidden))
            throw UsageError(std::string(m.visible) + " and " + m.hidden + " exclude each other");
        for (const bool hidden : {false, true}) {
            const char* option = hidden ? m.hidden : m.visible;
            if (auto v = a.Value(option))
                marks.push_back({ParseCellSpan(option, *v, false), &m, hidden});
        }
    }

    Session session;
    MazeDocument& doc = *session.doc;
    MazeSettings s = doc;  // what a fresh installation shows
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
    const int ringCells = static_cast<int>(
        a.Has("--ring-cells")
            ? ParseInteger("--ring-cells", *a.Value("--ring-cells"), kMinRingCells, kMaxRingCells)
            : 10);
    const float ringPercent =
        a.Has("--ring-percent") ? ParseRingPercent(*a.Value("--ring-percent")) : 4.0f;
    const int32_t seed = static_cast<int32_t>(static_cast<uint32_t>(
        a.Has("--seed") ? ParseInteger("--seed", *a.Value("--seed"), 0, UINT32_MAX)
                        : static_cast<int64_t>(std::time(nullptr))));
    std::vector<int64_t> start;
    if (auto v = a.Value("--start"))
        start = ParseIntegerList("--start", *v, ',', 2, 3, 0, INT32_MAX);
    if (s.fitToPage && s.style != CellStyle::Circular && (s.columns == 0 || s.rows == 0))
        throw UsageError("--cells needs counts above 0 with Fit To Page");
    if (CellsAfterLayout(s) > kMaxMazeCells)
        throw UsageError("the maze would have more than " + std::to_string(kMaxMazeCells) +
                         " cells");
    const MaskOptions maskOptions = ReadMaskOptions(a);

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
    store.WriteInt("size", "CircularCells", ringCells);
    store.WriteInt("size", "CircularPercentRad", static_cast<int>(ringPercent));
    doc.ResetDocument(true);
    doc.seed = seed;
    doc.random.Seed(static_cast<uint32_t>(seed));
    if (const Status laid = doc.LayoutLattices(); !laid.ok()) throw InputError("", laid.message());
    if (CellLattice* first = doc.Lattice(0)) {
        first->ringCells = ringCells;
        first->innerRadiusFraction = ringPercent / 100.0f;
    }
    PrepareRings(doc, true);
    if (UsableCells(doc) == 0 && doc.IsCircular())
        throw UsageError(
            "the ring values give no rings on this page; choose a smaller --ring-percent, "
            "fewer --ring-cells or a larger --page");
    if (UsableCells(doc) == 0)
        throw UsageError("no cell fits on the page " + std::to_string(s.pageWidth) + "x" +
                         std::to_string(s.pageHeight) +
                         "; choose a larger --page or a smaller --scale");
    CheckDpiForPage(doc, out, options);

    // The tools first, as a user draws on the template; then the mask over them.
    for (const auto& [span, state] : edits) SetSpan(doc, span, state);
    for (const Mark& m : marks) {
        SetSpan(doc, m.at, m.kind->state | (m.hidden ? CellState::Hidden : 0));
        doc.markFlags |= m.kind->usedFlag;
    }
    ApplyMaskOption(doc, a, maskOptions);
    for (const Mark& m : marks) {
        const CellLattice& l = *doc.Lattice(static_cast<int>(m.at.lattice));
        if (!(l.CellAt(static_cast<int>(m.at.c1), static_cast<int>(m.at.r1)).state & m.kind->state))
            std::fprintf(stderr, "tarnwick-cli: warning: the mask covers the %s mark at %s\n",
                         m.kind->name, m.at.text.c_str());
    }

    if (!start.empty()) {
        const int64_t lattice = start.size() > 2 ? start[2] : 0;
        const CellLattice* l = doc.Lattice(static_cast<int>(lattice));
        if (!l || !l->InBounds(static_cast<int>(start[0]), static_cast<int>(start[1])))
            throw UsageError("--start " + *a.Value("--start") + " is not a cell of this maze");
        doc.growColumn = static_cast<int32_t>(start[0]);
        doc.growRow = static_cast<int32_t>(start[1]);
        doc.currentLattice = static_cast<int32_t>(lattice);
    }

    session.Stage("making the maze");
    session.ExpectCells(UsableCells(doc));
    doc.CreateMaze();
    if (a.Has("--solve")) {
        session.Stage("solving the maze");
        doc.SolveMaze();
        WarnUnjoinedMarks(doc);
    }
    WarnSmallCells(doc, out, options);
    session.Stage("writing the output");
    WriteOutput(doc, out, options);
    session.Done();
    return kSuccess;
}

}  // namespace tarnwick::cli
