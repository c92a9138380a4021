// One QApplication for the whole shell suite, headless, with the settings in a folder of its
// own: no test reads or writes the user's settings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>

#include "online/info_panel.h"

int main(int argc, char** argv) {
    QTemporaryDir home;
    if (!home.isValid()) return 1;
    const QByteArray path = home.path().toLocal8Bit();
    setenv("HOME", path.constData(), 1);
    setenv("XDG_CONFIG_HOME", (path + "/config").constData(), 1);
    setenv("TARNWICK_SPLASH_MS", "0", 1);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The main window's panel is a web engine view: its sandbox refuses to start as root, as
    // CI runs, so only the tests turn it off there.
    if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    tarnwick::RegisterPanelUrlSchemes();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
