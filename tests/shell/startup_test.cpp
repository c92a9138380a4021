/*
 * Checks the splash screen by itself, then whole start-ups through InitInstance: with a saved
 * document, with a path where no file exists, and with no path. The start-up tests write the
 * loopback settings before they build the app and end with ExitInstance, given 0 after a good
 * start and 1 after a refused one. They share the user-scope settings, while their documents lie
 * in a temporary folder of each test.
 */
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include "session_access.h"
#include "shell/document_session.h"
#include "shell/main_window.h"
#include "shell/qsettings_store.h"
#include "shell/splash_screen.h"
#include "shell/tarnwick_app.h"
#include "shell_test_support.h"

namespace tarnwick::test {
namespace {

// The user-scope settings of the test run (a temporary folder): the panel stays on loopback.
void PanelOnLoopback() {
    QSettingsStore store;
    store.WriteText("Online", "Server", "http://127.0.0.1:9/");
    store.WriteText("Online", "PingHosts", "127.0.0.1");
    // QSettings may hold writes back for a while; the sync puts them in the file before the app
    // starts.
    store.Settings().sync();
}

TEST(SplashScreenTest, DeafToCloseUntilHidden) {
    SplashScreen splash(SplashPicture());
    EXPECT_EQ(splash.size(), QSize(400, 400));
    splash.show();
    // QWidget::close() returns false when the widget ignores the close event.
    EXPECT_FALSE(splash.close());
    EXPECT_TRUE(splash.isVisible());
    splash.Hide();
    EXPECT_FALSE(splash.isVisible());
    EXPECT_FALSE(splash.Running());
    splash.Hide();  // a second time does nothing
    EXPECT_FALSE(splash.isVisible());
}

// The whole start-up with the shortened splash wait: a document from the command line, the
// splash gone at the view's first initial update, the window maximized.
TEST(StartupTest, OpensTheDocumentOfTheCommandLine) {
    QTemporaryDir dir;
    const QString path = dir.filePath("start.qlt");
    {
        // A settings file and scope of its own: the maker is gone before the app opens the
        // document.
        QSettingsStore store(dir.filePath("make.conf"));
        RunState run{.firstDocument = false};
        DocumentSession maker(store);
        maker.SetRunState(run);
        // Answers the setup sheet with OK, so no dialog waits for a user.
        maker.SetSetupSheetRunner([](DocumentSession&, const SetupSheetRequest&) { return true; });
        (void)maker.NewDocument();
        ASSERT_TRUE(maker.SaveTo(path).ok());
    }
    PanelOnLoopback();
    TarnwickApp app;
    ASSERT_TRUE(app.InitInstance({path, "--splash-ms", "0"}));
    ASSERT_NE(app.Window(), nullptr);
    EXPECT_EQ(ShownTitle(*app.Window()), "start.qlt - Tarnwick");
    EXPECT_TRUE(app.Window()->windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(app.splashShowing);
    EXPECT_GT(app.Session()->Document().latticeCount, 0);
    EXPECT_EQ(app.mazeView, &app.Window()->Maze());
    app.Window()->close();
    app.ExitInstance(0);
}

TEST(StartupTest, MissingDocumentShowsTheErrorAndEnds) {
    QTemporaryDir dir;
    PanelOnLoopback();
    TarnwickApp app;
    QString shown;
    // Set up before InitInstance, since a modal box would hold that call until something closes
    // it. The text is copied first; a modal that is no QMessageBox leaves it empty and fails the
    // check below.
    OnNextModal([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) shown = box->text();
        modal->close();
    });
    EXPECT_FALSE(app.InitInstance({dir.filePath("none.qlt"), "--splash-ms=0"}));
    EXPECT_FALSE(shown.isEmpty());
    app.ExitInstance(1);
}

TEST(StartupTest, NoDocumentStartsUntitledAndEmpty) {
    PanelOnLoopback();
    TarnwickApp app;
    ASSERT_TRUE(app.InitInstance({"--splash-ms", "0"}));
    EXPECT_EQ(ShownTitle(*app.Window()), "Untitled - Tarnwick");
    EXPECT_EQ(app.Session()->Document().latticeCount, 0);
    app.Window()->close();
    app.ExitInstance(0);
}

}  // namespace
}  // namespace tarnwick::test
