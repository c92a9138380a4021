// Drawing a full page into a picture: a 1000 x 1000 Box maze and a CIRCULAR maze of about a
// million cells, grown once, drawn by the view as a page into a 150 dpi image (and
// once more with the PNG encoding). The "cells" counter and items/s give the rate; the time
// per million cells is 1e6 / items_per_second. The thin-pen and view-only runs split the
// painter's stroking from the view's own work.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <memory>

#include "bench_maze.h"
#include "render/image_export.h"

namespace tarnwick {
namespace {

using Maze = BenchMaze;

std::unique_ptr<Maze> Grow(int style, int columns, int rows, int ringCells, double fraction) {
    auto m = std::make_unique<Maze>();
    LayOutBenchMaze(*m, style, columns, rows, ringCells, fraction);
    m->doc->CreateMaze();
    m->cells = BenchMazeCells(*m->doc);
    return m;
}

Maze& BoxMaze() {
    static auto m = Grow(CellStyle::Box, 1000, 1000, 0, 0);
    return *m;
}

// 100 cells in ring 0 and a 2.4 % hole give rings about 6 thousandths deep on the default
// page: about a million sectors.
Maze& CircularMaze() {
    static auto m = Grow(CellStyle::Circular, 10, 10, 100, 0.024);
    return *m;
}

void DrawPage(benchmark::State& state, Maze& m) {
    Status status;
    for (auto _ : state) {
        QImage image = RenderPageImage(*m.view, kDefaultPngDpi, &status);
        if (image.isNull()) state.SkipWithError(status.message().c_str());
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["cells"] = static_cast<double>(m.cells);
    state.SetItemsProcessed(state.iterations() * m.cells);
}

// The same page with the thinnest pen, one device pixel: the painter's fast line path.
void DrawPageThinPen(benchmark::State& state, Maze& m) {
    const int32_t pen = m.doc->penWidth;
    m.doc->penWidth = 0;
    DrawPage(state, m);
    m.doc->penWidth = pen;
}

// The view's own work per cell, with a context that draws nothing.
class NullDC final : public DeviceContext {
  public:
    NullDC() : DeviceContext(150, 150, false) {}
    void Polygon(std::span<const Point> p) override { points += p.size(); }
    void Polyline(std::span<const Point> p) override { points += p.size(); }
    void FillRegion(const PolygonRegion& r, const Brush&) override { points += r.Points().size(); }
    void DrawText(std::string_view, const Rect&, unsigned) override {}
    void FillWhite(Point, Size) override {}
    bool CopyFrom(const DeviceContext&, Point, Size, Point) override { return false; }
    size_t points = 0;
};

void DrawViewOnly(benchmark::State& state, Maze& m) {
    for (auto _ : state) {
        NullDC dc;
        m.view->ComputeExtents(ExtentSteps::WholePixels);
        m.view->OnPrepareDC(dc, DrawTarget::Page);
        m.view->OnDraw(dc, DrawTarget::Page);
        benchmark::DoNotOptimize(dc.points);
    }
    state.counters["cells"] = static_cast<double>(m.cells);
    state.SetItemsProcessed(state.iterations() * m.cells);
}

void WritePng(benchmark::State& state, Maze& m) {
    const std::string path = QDir::temp().filePath("tarnwick_render_bench.png").toStdString();
    Status status;
    for (auto _ : state)
        if (!(status = ExportPng(*m.view, path, kDefaultPngDpi)).ok())
            state.SkipWithError(status.message().c_str());
    std::remove(path.c_str());
    state.counters["cells"] = static_cast<double>(m.cells);
    state.SetItemsProcessed(state.iterations() * m.cells);
}

void BM_DrawBoxPage(benchmark::State& s) {
    DrawPage(s, BoxMaze());
}
void BM_DrawCircularPage(benchmark::State& s) {
    DrawPage(s, CircularMaze());
}
void BM_DrawBoxPageThinPen(benchmark::State& s) {
    DrawPageThinPen(s, BoxMaze());
}
void BM_DrawCircularPageThinPen(benchmark::State& s) {
    DrawPageThinPen(s, CircularMaze());
}
void BM_ViewOnlyBox(benchmark::State& s) {
    DrawViewOnly(s, BoxMaze());
}
void BM_ViewOnlyCircular(benchmark::State& s) {
    DrawViewOnly(s, CircularMaze());
}
void BM_PngBoxPage(benchmark::State& s) {
    WritePng(s, BoxMaze());
}
void BM_PngCircularPage(benchmark::State& s) {
    WritePng(s, CircularMaze());
}

BENCHMARK(BM_DrawBoxPage)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DrawCircularPage)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DrawBoxPageThinPen)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DrawCircularPageThinPen)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ViewOnlyBox)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ViewOnlyCircular)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PngBoxPage)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PngCircularPage)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace tarnwick

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char name[] = "render_bench";
    char* qtArgv[] = {name, nullptr};
    QGuiApplication app(qtArgc, qtArgv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
