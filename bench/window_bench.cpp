// The desktop window on a 1000 x 1000 Box document, under the offscreen platform: opening the
// saved template and drawing the window's first full back buffer, and Make Maze with the
// animation off up to the repaint that shows the maze; and the first drawing of a CIRCULAR
// document of about a million ring cells, a template and a made maze, opened from its file.
// A user waits for each of these.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>
#include <QTemporaryDir>
#include <memory>

#include "edit/document_commands.h"
#include "model/document_file.h"
#include "model/maze_document.h"
#include "shell/document_session.h"
#include "shell/main_window.h"
#include "shell/maze_widget.h"
#include "shell/qsettings_store.h"
#include "window_bench_main.h"

namespace tarnwick {
namespace {

struct Window {
    QTemporaryDir dir;
    RunState run{.firstDocument = false};
    std::unique_ptr<QSettingsStore> store;
    std::unique_ptr<DocumentSession> session;
    std::unique_ptr<MainWindow> window;
    QString path;

    explicit Window(int style = CellStyle::Box, bool grown = false) {
        store = std::make_unique<QSettingsStore>(dir.filePath("Tarnwick.conf"));
        store->WriteInt("size", "animate", 0);
        store->WriteInt("size", "cellx", 1000);
        store->WriteInt("size", "celly", 1000);
        store->WriteInt("size", "type", style);
        // The panel stays on loopback.
        store->WriteText("Online", "Server", "http://127.0.0.1:9/");
        store->WriteText("Online", "PingHosts", "127.0.0.1");
        session = std::make_unique<DocumentSession>(*store);
        session->SetRunState(run);
        session->SetSetupSheetRunner(
            [](DocumentSession&, const SetupSheetRequest&) { return true; });
        (void)session->NewDocument();
        window = std::make_unique<MainWindow>(*session);
        window->resize(1600, 1000);
        window->show();
        QCoreApplication::processEvents();
        if (style == CellStyle::Circular) {
            // As tarnwick-cli --ring-cells 170 --ring-percent 4 lays them out: about a million
            // ring cells, in a template or with the maze grown on them.
            (void)session->Apply(LayoutCommand("Rings", [](MazeDocument& doc) {
                doc.lattices[0]->ringCells = 170;
                doc.lattices[0]->innerRadiusFraction = 0.04f;
                return Status::OK();
            }));
            Repaint();
        }
        path = dir.filePath("maze.qlt");
        if (!session->SaveTo(path).ok()) std::abort();
        if (grown) {
            // Open lays the saved ring values out; the maze grows on them.
            if (!window->OpenDocument(path)) std::abort();
            session->MakeMaze();
            Repaint();
            if (!session->SaveTo(path).ok()) std::abort();
        }
    }
    void Repaint() { window->Maze().viewport()->repaint(); }
};

// Never destroyed: widgets must not outlive the application, which main() ends first.
Window& Shared() {
    static Window& w = *new Window;
    return w;
}

Window& Circular() {
    static Window& w = *new Window(CellStyle::Circular);
    return w;
}

Window& CircularMaze() {
    static Window& w = *new Window(CellStyle::Circular, true);
    return w;
}

void BM_OpenBox1000AndFirstBackBuffer(benchmark::State& state) {
    Window& w = Shared();
    for (auto _ : state) {
        if (!w.window->OpenDocument(w.path)) state.SkipWithError("open failed");
        w.Repaint();
    }
    state.counters["cells"] = 1e6;
}
BENCHMARK(BM_OpenBox1000AndFirstBackBuffer)->Unit(benchmark::kMillisecond)->UseRealTime();

// The share of the two above that is the page drawn into the back buffer.
void BM_FullBackBufferDraw(benchmark::State& state) {
    Window& w = Shared();
    for (auto _ : state) {
        w.window->Maze().View().InvalidateBackBuffer();
        w.Repaint();
    }
}
BENCHMARK(BM_FullBackBufferDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MakeMazeBox1000ToRepaint(benchmark::State& state) {
    Window& w = Shared();
    for (auto _ : state) {
        state.PauseTiming();
        w.session->ClearMaze();
        w.Repaint();
        state.ResumeTiming();
        w.session->MakeMaze();
        w.Repaint();
    }
    if (!w.session->Document().mazeMade) state.SkipWithError("no maze");
}
BENCHMARK(BM_MakeMazeBox1000ToRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();

// The share of Make Maze that is the page drawn into the back buffer: the made maze drawn again.
void BM_FullBackBufferDrawMadeMaze(benchmark::State& state) {
    Window& w = Shared();
    if (!w.session->Document().mazeMade) {
        w.session->MakeMaze();
        w.Repaint();
    }
    for (auto _ : state) {
        w.window->Maze().View().InvalidateBackBuffer();
        w.Repaint();
    }
}
BENCHMARK(BM_FullBackBufferDrawMadeMaze)->Unit(benchmark::kMillisecond)->UseRealTime();

// The template's cells are filled outlines, the maze's only walls.
void BM_OpenCircularMillionAndFirstBackBuffer(benchmark::State& state, bool grown) {
    Window& w = grown ? CircularMaze() : Circular();
    for (auto _ : state) {
        if (!w.window->OpenDocument(w.path)) state.SkipWithError("open failed");
        w.Repaint();
    }
    const MazeDocument& doc = w.session->Document();
    int64_t cells = 0, open = 0;
    if (const auto& rings = doc.ringTable) {
        for (int r = 0; r < static_cast<int>(rings->size()); ++r) {
            cells += (*rings)[r];
            for (int c = 0; c < (*rings)[r] && c < doc.lattices[0]->columns; ++c)
                open += doc.lattices[0]->CellAt(c, r).passages != 0;
        }
    }
    state.counters["cells"] = static_cast<double>(cells);
    state.counters["open"] = static_cast<double>(open);
}
BENCHMARK_CAPTURE(BM_OpenCircularMillionAndFirstBackBuffer, Template, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_OpenCircularMillionAndFirstBackBuffer, Maze, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Zoom on the made 1000 x 1000 maze: one scroll step (a page down or back up) and one zoom
// step (in or back out about the middle) from the zoom of the argument in per cent, each up to
// the repainted viewport. Zoomed, the window draws only the cells in view.
MazeWidget& ZoomedMaze(int percent) {
    Window& w = Shared();
    if (!w.session->Document().mazeMade) w.session->MakeMaze();
    MazeWidget& maze = w.window->Maze();
    maze.SetZoomPpi(static_cast<int32_t>(maze.ActualPpi() * percent / 100), {0, 0});
    maze.viewport()->repaint();
    return maze;
}

void BM_ZoomedScrollStep(benchmark::State& state) {
    MazeWidget& maze = ZoomedMaze(static_cast<int>(state.range(0)));
    QScrollBar* bar = maze.verticalScrollBar();
    bar->setValue(bar->maximum() / 3);
    int direction = 1;
    for (auto _ : state) {
        bar->setValue(bar->value() + direction * bar->pageStep());
        maze.viewport()->repaint();
        direction = -direction;
    }
    maze.ZoomActualSize();
}
BENCHMARK(BM_ZoomedScrollStep)->ArgName("zoom%")->Arg(25)->Arg(100)->Arg(400)->Arg(1600)->Arg(6400)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ZoomStep(benchmark::State& state) {
    MazeWidget& maze = ZoomedMaze(static_cast<int>(state.range(0)));
    bool in = true;
    for (auto _ : state) {
        if (in)
            maze.ZoomIn(maze.ViewportCentre());
        else
            maze.ZoomOut(maze.ViewportCentre());
        maze.viewport()->repaint();
        in = !in;
    }
    maze.ZoomActualSize();
}
BENCHMARK(BM_ZoomStep)->ArgName("zoom%")->Arg(25)->Arg(100)->Arg(400)->Arg(1600)->Arg(4800)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tarnwick

int main(int argc, char** argv) {
    return tarnwick::RunWindowBenchmarks(argc, argv);
}
