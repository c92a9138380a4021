// Zoom and scroll on a 1000 x 1000 Box page in the desktop window (offscreen): each step is
// timed from the change to the repainted viewport, at zooms from a fraction of a pixel per cell
// to many pixels per cell. The zoomed view draws only the cells in view.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QApplication>
#include <QScrollBar>
#include <QTemporaryDir>
#include <memory>

#include "model/maze_document.h"
#include "online/info_panel.h"
#include "shell/document_session.h"
#include "shell/main_window.h"
#include "shell/maze_widget.h"
#include "shell/qsettings_store.h"

namespace tarnwick {
namespace {

struct Window {
    QTemporaryDir dir;
    RunState run{.firstDocument = false};
    std::unique_ptr<QSettingsStore> store;
    std::unique_ptr<DocumentSession> session;
    std::unique_ptr<MainWindow> window;

    Window() {
        store = std::make_unique<QSettingsStore>(dir.filePath("Tarnwick.conf"));
        store->WriteInt("size", "animate", 0);
        store->WriteInt("size", "cellx", 1000);
        store->WriteInt("size", "celly", 1000);
        store->WriteInt("size", "type", CellStyle::Box);
        store->WriteText("Online", "Server", "http://127.0.0.1:9/");
        store->WriteText("Online", "PingHosts", "127.0.0.1");
        session = std::make_unique<DocumentSession>(*store);
        session->Document().SetRunState(run);
        session->SetSetupSheetRunner([](DocumentSession&, MazeDocument&, int) { return true; });
        session->NewDocument();
        session->MakeMaze();
        window = std::make_unique<MainWindow>(*session);
        window->resize(1600, 1000);
        window->show();
        QCoreApplication::processEvents();
    }
    MazeWidget& Maze() { return window->Maze(); }
};

Window& Shared() {
    static Window w;
    return w;
}

// One scroll step (a page down, then back up) at the zoom in per cent of the argument.
void BM_ScrollStep(benchmark::State& state) {
    MazeWidget& maze = Shared().Maze();
    maze.SetZoomPpi(static_cast<int32_t>(maze.ActualPpi() * state.range(0) / 100), {0, 0});
    maze.viewport()->repaint();
    QScrollBar* bar = maze.verticalScrollBar();
    bar->setValue(bar->maximum() / 3);
    int direction = 1;
    for (auto _ : state) {
        bar->setValue(bar->value() + direction * bar->pageStep());
        maze.viewport()->repaint();
        direction = -direction;
    }
    state.counters["zoom%"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ScrollStep)->Arg(25)->Arg(100)->Arg(400)->Arg(1600)->Arg(6400)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// One zoom step in and back out about the middle of the view, from the zoom of the argument.
void BM_ZoomStep(benchmark::State& state) {
    MazeWidget& maze = Shared().Maze();
    maze.SetZoomPpi(static_cast<int32_t>(maze.ActualPpi() * state.range(0) / 100), {0, 0});
    maze.viewport()->repaint();
    bool in = true;
    for (auto _ : state) {
        if (in)
            maze.ZoomIn(maze.ViewportCentre());
        else
            maze.ZoomOut(maze.ViewportCentre());
        maze.viewport()->repaint();
        in = !in;
    }
    state.counters["zoom%"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ZoomStep)->Arg(25)->Arg(100)->Arg(400)->Arg(1600)->Arg(4800)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tarnwick

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    // The panel's web engine refuses its sandbox as root.
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    tarnwick::RegisterPanelUrlSchemes();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
