// main() of the benches that drive the desktop window: the offscreen platform unless one is
// set, settings in a temporary folder, the panel's web engine set up as the program does.
#pragma once

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QApplication>
#include <QTemporaryDir>

#include "online/info_panel.h"

namespace tarnwick {

inline int RunWindowBenchmarks(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    // The panel's web engine refuses its sandbox as root.
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    RegisterPanelUrlSchemes();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace tarnwick
