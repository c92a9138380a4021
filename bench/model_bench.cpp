// Make Maze and Solve Maze on large templates, in nanoseconds per cell. The cost per
// cell should stay flat as the maze grows; HugeBox is the 4000 x 4000 run used for
// the peak-memory figure (run it alone: --benchmark_filter=HugeBox).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "model/maze_document.h"
#include "model/settings_store.h"

namespace {

using namespace tarnwick;

struct Template {
    MemorySettingsStore store;
    std::unique_ptr<MazeDocument> doc;
    int64_t cells = 0;  // cells a maze can use
};

// Rings doubling from 8 cells outward, each count kept for about count / 5 rings.
std::vector<int32_t> DoublingRings(int64_t cells) {
    std::vector<int32_t> rings;
    int64_t total = 0;
    for (int count = 8; total < cells; count *= 2)
        for (int i = 0; i < std::max(2, count / 5) && total < cells; ++i) {
            rings.push_back(count);
            total += count;
        }
    return rings;
}

std::unique_ptr<Template> MakeTemplate(int style, int columns, int rows) {
    ProcessRunState().firstDocument = false;
    auto t = std::make_unique<Template>();
    t->doc = std::make_unique<MazeDocument>(t->store, nullptr, [] { return 1; });
    MazeDocument& doc = *t->doc;
    doc.animate = 0;
    doc.style = style;
    doc.fitToPage = 1;
    doc.pageWidth = doc.pageHeight = 1 << 24;
    doc.columns = columns;
    doc.rows = style == CellStyle::Circular ? 1 : rows;
    (void)doc.LayoutLattices();
    if (style == CellStyle::Circular) {
        // What the first drawing's ring layout would leave.
        const std::vector<int32_t> rings = DoublingRings(int64_t{columns} * rows);
        const int outer = rings.back();
        doc.ringTable = rings;
        doc.columns = outer;
        doc.rows = static_cast<int>(rings.size());
        doc.lattices[0]->Resize(outer, doc.rows);
        for (int r = 0; r < doc.rows; ++r) {
            t->cells += rings[r];
            for (int c = rings[r]; c < outer; ++c) doc.SetCellState(c, r, 0, CellState::Erased);
        }
    } else {
        for (int k = 0; k < doc.latticeCount; ++k)
            t->cells += int64_t(doc.lattices[k]->cells.size());
    }
    return t;
}

// per_cell is the time per cell (Google Benchmark prints it as e.g. "250ns").
void SetPerCell(benchmark::State& state, int64_t cells) {
    state.counters["cells"] = static_cast<double>(cells);
    state.counters["per_cell"] = benchmark::Counter(
        static_cast<double>(cells),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_MakeMaze(benchmark::State& state, int style) {
    const int columns = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1));
    int64_t cells = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto t = MakeTemplate(style, columns, rows);
        cells = t->cells;
        t->doc->seed = 12345;
        state.ResumeTiming();
        t->doc->CreateMaze();
        state.PauseTiming();
        t.reset();
        state.ResumeTiming();
    }
    SetPerCell(state, cells);
}

void BM_SolveMaze(benchmark::State& state, int style) {
    const int columns = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1));
    auto t = MakeTemplate(style, columns, rows);
    t->doc->seed = 12345;
    t->doc->CreateMaze();
    std::vector<CellArray> grown;
    for (int k = 0; k < t->doc->latticeCount; ++k) grown.push_back(t->doc->lattices[k]->cells);
    for (auto _ : state) {
        state.PauseTiming();
        for (int k = 0; k < t->doc->latticeCount; ++k) t->doc->lattices[k]->cells = grown[k];
        state.ResumeTiming();
        t->doc->SolveMaze();
    }
    SetPerCell(state, t->cells);
}

// Make Maze followed by Solve Maze, the figure with the one-second goal.
void BM_MakeAndSolve(benchmark::State& state, int style) {
    const int columns = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1));
    int64_t cells = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto t = MakeTemplate(style, columns, rows);
        cells = t->cells;
        t->doc->seed = 12345;
        state.ResumeTiming();
        t->doc->CreateMaze();
        t->doc->SolveMaze();
        state.PauseTiming();
        t.reset();
        state.ResumeTiming();
    }
    SetPerCell(state, cells);
}

void Sizes(benchmark::internal::Benchmark* b, std::initializer_list<std::pair<int, int>> sizes) {
    for (auto [c, r] : sizes) b->Args({c, r});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

BENCHMARK_CAPTURE(BM_MakeMaze, Box, CellStyle::Box)->Apply([](auto* b) {
    Sizes(b, {{1000, 1000}, {2000, 2000}});
});
BENCHMARK_CAPTURE(BM_MakeMaze, Hex, CellStyle::Hex)->Apply([](auto* b) { Sizes(b, {{500, 500}}); });
BENCHMARK_CAPTURE(BM_MakeMaze, OctagonBox, CellStyle::OctagonBox)->Apply([](auto* b) {
    Sizes(b, {{500, 500}});
});
// About a million cells on doubling rings.
BENCHMARK_CAPTURE(BM_MakeMaze, Circular, CellStyle::Circular)->Apply([](auto* b) {
    Sizes(b, {{1000, 1000}});
});

BENCHMARK_CAPTURE(BM_SolveMaze, Box, CellStyle::Box)->Apply([](auto* b) {
    Sizes(b, {{1000, 1000}, {2000, 2000}});
});
BENCHMARK_CAPTURE(BM_SolveMaze, Hex, CellStyle::Hex)->Apply([](auto* b) {
    Sizes(b, {{500, 500}});
});
BENCHMARK_CAPTURE(BM_SolveMaze, OctagonBox, CellStyle::OctagonBox)->Apply([](auto* b) {
    Sizes(b, {{500, 500}});
});
BENCHMARK_CAPTURE(BM_SolveMaze, Circular, CellStyle::Circular)->Apply([](auto* b) {
    Sizes(b, {{1000, 1000}});
});

BENCHMARK_CAPTURE(BM_MakeAndSolve, Box, CellStyle::Box)->Apply([](auto* b) {
    Sizes(b, {{2000, 2000}});
});
// 16 million cells, once: no recursion anywhere, and the peak-memory run.
BENCHMARK_CAPTURE(BM_MakeAndSolve, HugeBox, CellStyle::Box)->Apply([](auto* b) {
    Sizes(b, {{4000, 4000}});
    b->Iterations(1);
});

BENCHMARK_MAIN();
