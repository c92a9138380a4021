// An animated Make Maze in the desktop window, under the offscreen platform, from the command
// to the replay's end with the final maze drawn: the time a user watches it grow. Box mazes of
// 10 x 10, 100 x 100 and 1000 x 1000 cells; the whole replay is meant to stay near five
// seconds however big the maze.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <memory>

#include "model/document_file.h"
#include "shell/command_ids.h"
#include "shell/document_session.h"
#include "shell/main_window.h"
#include "shell/maze_widget.h"
#include "shell/qsettings_store.h"
#include "window_bench_main.h"

namespace tarnwick {
namespace {

void BM_AnimatedMakeMazeToTheEnd(benchmark::State& state) {
    const int cells = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    RunState run{.firstDocument = false};
    QSettingsStore store(dir.filePath("Tarnwick.conf"));
    store.WriteInt("size", "animate", 1);
    store.WriteInt("size", "cellx", cells);
    store.WriteInt("size", "celly", cells);
    store.WriteText("Online", "Server", "http://127.0.0.1:9/");
    store.WriteText("Online", "PingHosts", "127.0.0.1");
    DocumentSession session(store);
    session.SetRunState(run);
    session.SetSetupSheetRunner([](DocumentSession&, const SetupSheetRequest&) { return true; });
    (void)session.NewDocument();
    MainWindow window(session);
    window.resize(1600, 1000);
    window.show();
    QCoreApplication::processEvents();
    const QString layout = dir.filePath("layout.qlt");
    if (!session.SaveTo(layout).ok()) state.SkipWithError("save");
    double replayMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!session.Open(layout).ok()) state.SkipWithError("load");
        window.Maze().viewport()->repaint();
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        window.Dispatch(CommandId::MakeMaze);
        while (session.Replaying()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        window.Maze().viewport()->repaint();
        replayMs = static_cast<double>(clock.elapsed());
    }
    state.counters["wall_ms"] = replayMs;
}
BENCHMARK(BM_AnimatedMakeMazeToTheEnd)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace tarnwick

int main(int argc, char** argv) {
    return tarnwick::RunWindowBenchmarks(argc, argv);
}
