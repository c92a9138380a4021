// TarnwickApp: the application object. Start-up (splash, settings, document, main window,
// command line), shutdown, and the members several parts of the program share.
#pragma once

#include <QStringList>
#include <memory>
#include <string>

#include "model/run_state.h"
#include "shell/recent_files.h"

class QApplication;

namespace tarnwick {

class DocumentSession;
class MainWindow;
class MazeWidget;
class PanelPane;
class QSettingsStore;
class SplashScreen;

// What the command line asks for.
struct CommandLine {
    QString file;           // a document to open; empty for a new one
    bool print = false;     // print file through the print dialog, then end
    int splashWaitMs = -1;  // -1: the default wait (or TARNWICK_SPLASH_MS)
    QString error;          // not empty: the command line is wrong
};

// "FILE.qlt", "/p FILE", "--print FILE", "--splash-ms N".
CommandLine ParseCommandLine(const QStringList& arguments);

class TarnwickApp {
  public:
    static constexpr int kSplashWaitMs = 5000;

    // Reads the current directory into startupDirectory.
    TarnwickApp();
    ~TarnwickApp();
    TarnwickApp(const TarnwickApp&) = delete;
    TarnwickApp& operator=(const TarnwickApp&) = delete;

    // Start-up, the event loop, shutdown; returns the exit status.
    int Run(QApplication& qt);
    // false: start-up failed or the command line printed and ended.
    bool InitInstance(const QStringList& arguments);
    int ExitInstance(int exitCode);

    // The wait the splash is shown for: the option, else TARNWICK_SPLASH_MS, else 5000 ms.
    static int SplashWait(const CommandLine& line);

    MainWindow* Window() const { return window_.get(); }
    DocumentSession* Session() const { return session_.get(); }
    void HideSplash();

    bool splashShowing = false;
    MazeWidget* mazeView = nullptr;
    PanelPane* panelWindow = nullptr;
    std::string startupDirectory;

  private:
    RunState run_;
    std::unique_ptr<QSettingsStore> store_;
    std::unique_ptr<SplashScreen> splash_;
    std::unique_ptr<DocumentSession> session_;
    std::unique_ptr<MainWindow> window_;
    RecentFiles recent_;
    int exitStatus_ = 0;
};

}  // namespace tarnwick
