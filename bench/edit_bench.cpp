// Hit testing on large mazes: a 1000 x 1000 Box maze and a CIRCULAR maze of about a million
// cells, each filling the default page. Every iteration tests one point of a fixed spread over
// the page; "examined" is the mean number of candidate cells whose region was built, which
// must stay a handful whatever the maze's size.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench_maze.h"
#include "view/hit_test.h"

namespace tarnwick {
namespace {

struct Maze : BenchMaze {
    std::vector<Point> points;  // client pixels over the page
};

std::unique_ptr<Maze> Layout(int style, int columns, int rows, int ringCells, double fraction) {
    auto m = std::make_unique<Maze>();
    LayOutBenchMaze(*m, style, columns, rows, ringCells, fraction);
    const MazeDocument& doc = *m->doc;
    m->cells = BenchMazeCells(doc);
    // A fixed spread of points over the page, 96 dpi pixels.
    const int width = doc.pageWidth * 96 / 1000, height = doc.pageHeight * 96 / 1000;
    uint32_t seed = 12345;
    for (int i = 0; i < 4096; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const int x = static_cast<int>((seed >> 8) % static_cast<uint32_t>(width));
        seed = seed * 1664525u + 1013904223u;
        const int y = static_cast<int>((seed >> 8) % static_cast<uint32_t>(height));
        m->points.push_back({x, y});
    }
    return m;
}

void HitTests(benchmark::State& state, Maze& m) {
    MeasuringDC dc(96);
    m.view->OnPrepareDC(dc);
    std::vector<CellRef> examined;
    size_t i = 0, hits = 0, tested = 0, examinedTotal = 0;
    for (auto _ : state) {
        examined.clear();
        const CellHit hit = HitTestCell(*m.view, dc, m.points[i], &examined);
        benchmark::DoNotOptimize(hit.cell);
        hits += hit.hit;
        examinedTotal += examined.size();
        ++tested;
        i = (i + 1) % m.points.size();
    }
    state.counters["cells"] = static_cast<double>(m.cells);
    state.counters["examined"] = tested ? double(examinedTotal) / tested : 0;
    state.counters["hit%"] = tested ? 100.0 * hits / tested : 0;
}

void BM_HitTestBox1000x1000(benchmark::State& s) {
    static auto m = Layout(CellStyle::Box, 1000, 1000, 0, 0);
    HitTests(s, *m);
}

// 100 cells in ring 0 and a 2.4 % hole: rings about 6 thousandths deep, a million sectors.
void BM_HitTestCircularMillion(benchmark::State& s) {
    static auto m = Layout(CellStyle::Circular, 10, 10, 100, 0.024);
    HitTests(s, *m);
}

}  // namespace

BENCHMARK(BM_HitTestBox1000x1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HitTestCircularMillion)->Unit(benchmark::kMicrosecond);

}  // namespace tarnwick

BENCHMARK_MAIN();
