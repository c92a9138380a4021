// The exports of a solved million-cell maze, Box (1000 x 1000), Hex (500 x 500) and CIRCULAR
// (32 cells in ring 0, a 1 % hole: about 1.03 million sectors), each written to a file in
// the temporary folder: SVG and PDF through the streaming writers, EMF, and a 3000 x 3000
// pixel PNG (a 10 x 10 inch page at 300 dpi). bench/export-times.sh measures the same as
// whole processes of tarnwick-cli, with their peak memory.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <functional>
#include <memory>

#include "bench_maze.h"
#include "render/image_export.h"
#include "view/emf_export.h"

namespace tarnwick {
namespace {

using Maze = BenchMaze;

// Lays out the maze, then makes it, then solves it; the steps depend on each other in that order.
// A page of 0 keeps the default page size. The cells field stays 0, since the exports report file
// size and not a rate per cell.
std::unique_ptr<Maze> Grow(int style, int columns, int rows, int ringCells, double fraction,
                           int page) {
    auto m = std::make_unique<Maze>();
    LayOutBenchMaze(*m, style, columns, rows, ringCells, fraction, page);
    m->doc->CreateMaze();
    m->doc->SolveMaze();
    return m;
}

// The maze is built on the first call and kept until the process ends. A filtered run therefore
// builds only the mazes it uses, and the library's repeated calls of one benchmark share the same
// maze.
Maze& Box() {
    static auto m = Grow(CellStyle::Box, 1000, 1000, 0, 0, 0);
    return *m;
}
Maze& Hex() {
    static auto m = Grow(CellStyle::Hex, 500, 500, 0, 0, 0);
    return *m;
}
Maze& Circular() {
    static auto m = Grow(CellStyle::Circular, 10, 10, 32, 0.01, 0);
    return *m;
}
// The page is set while laying out, so this needs a maze of its own beside Box(). 9999 thousandths
// of an inch at 300 dpi is 2999.7 pixels a side before rounding.
Maze& BoxSquare() {
    static auto m = Grow(CellStyle::Box, 1000, 1000, 0, 0, 9999);
    return *m;
}

// Times write alone: the caller has already built the maze when it passes it in. Iterations all
// write to the same path, so one file at most is left to measure and remove.
void Export(benchmark::State& state, Maze& m, const char* extension,
            const std::function<Status(MazeView&, const std::string&)>& write) {
    const std::string path =
        QDir::temp().filePath(QStringLiteral("tarnwick_export_bench") + extension).toStdString();
    for (auto _ : state) {
        const Status status = write(*m.view, path);
        if (!status.ok()) state.SkipWithError(status.message().c_str());
    }
    // Read after the timed loop and before the file is removed; a megabyte here is 1e6 bytes.
    state.counters["MB"] =
        static_cast<double>(QFileInfo(QString::fromStdString(path)).size()) / 1e6;
    std::remove(path.c_str());
}

Status Svg(MazeView& v, const std::string& p) {
    return ExportSvg(v, p);
}
Status Pdf(MazeView& v, const std::string& p) {
    return ExportPdf(v, p);
}
Status Emf(MazeView& v, const std::string& p) {
    return ExportEmf(v, p);
}
// Fixes the resolution so that the call fits the two-argument signature Export takes.
Status Png300(MazeView& v, const std::string& p) {
    return ExportPng(v, p, 300);
}

void BM_SvgBox(benchmark::State& s) {
    Export(s, Box(), ".svg", Svg);
}
void BM_SvgHex(benchmark::State& s) {
    Export(s, Hex(), ".svg", Svg);
}
void BM_SvgCircular(benchmark::State& s) {
    Export(s, Circular(), ".svg", Svg);
}
void BM_PdfBox(benchmark::State& s) {
    Export(s, Box(), ".pdf", Pdf);
}
void BM_PdfHex(benchmark::State& s) {
    Export(s, Hex(), ".pdf", Pdf);
}
void BM_PdfCircular(benchmark::State& s) {
    Export(s, Circular(), ".pdf", Pdf);
}
void BM_EmfBox(benchmark::State& s) {
    Export(s, Box(), ".emf", Emf);
}
void BM_EmfHex(benchmark::State& s) {
    Export(s, Hex(), ".emf", Emf);
}
void BM_EmfCircular(benchmark::State& s) {
    Export(s, Circular(), ".emf", Emf);
}
void BM_Png3000Box(benchmark::State& s) {
    Export(s, BoxSquare(), ".png", Png300);
}

BENCHMARK(BM_SvgBox)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SvgHex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SvgCircular)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfBox)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfHex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfCircular)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmfBox)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmfHex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmfCircular)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Png3000Box)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarnwick

int main(int argc, char** argv) {
    // Must precede the application object, which picks its platform plugin when constructed. This
    // replaces any value already in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Built before the benchmark library reads the arguments, so Qt takes its own options out of
    // argv first.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
