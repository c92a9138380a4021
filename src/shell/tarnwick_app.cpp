#include "shell/tarnwick_app.h"

#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "shell/document_session.h"
#include "shell/main_window.h"
#include "shell/maze_widget.h"
#include "shell/qsettings_store.h"
#include "shell/resource_paths.h"
#include "shell/splash_screen.h"

namespace tarnwick {

namespace {

// A window whose native window is made again comes back with its default placement;
// maximize it again. A window that was closed or hidden meanwhile stays so: its native window
// goes when it closes, and showing it again would undo the close.
class KeepMaximized final : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WinIdChange) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isHidden()) return false;
            QTimer::singleShot(0, w, [w] {
                if (w->isVisible() &&
                    !(w->windowState() & (Qt::WindowMinimized | Qt::WindowFullScreen)))
                    w->showMaximized();
            });
        }
        return false;
    }
};

// Accepts 0 and above; "-5", "abc" and an empty text fail and leave *ms untouched.
bool ParseWait(const QString& text, int* ms) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 0) return false;
    *ms = value;
    return true;
}

}  // namespace

// Stops at the first error and returns what was read so far, so callers must look at error before
// using the other members.
CommandLine ParseCommandLine(const QStringList& arguments) {
    CommandLine line;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("/p") || a == QLatin1String("--print")) {
            if (i + 1 >= arguments.size()) {
                line.error = QStringLiteral("%1 needs a document to print").arg(a);
                return line;
            }
            line.print = true;
            // ++i steps over the document, which would otherwise be read again as a second file.
            line.file = arguments[++i];
        } else if (a == QLatin1String("--splash-ms")) {
            if (i + 1 >= arguments.size() || !ParseWait(arguments[i + 1], &line.splashWaitMs)) {
                line.error = QStringLiteral("--splash-ms needs a number of milliseconds");
                return line;
            }
            ++i;
        } else if (a.startsWith(QLatin1String("--splash-ms="))) {
            // 12 is the length of "--splash-ms=", so "--splash-ms=250" leaves "250".
            if (!ParseWait(a.mid(12), &line.splashWaitMs)) {
                line.error = QStringLiteral("--splash-ms needs a number of milliseconds");
                return line;
            }
        } else if (a.startsWith(u'-') && a.size() > 1) {
            // A lone "-" does not get here: it is taken as a file name, as is an absolute path,
            // since "/p" is the one slash option.
            line.error = QStringLiteral("unknown option %1").arg(a);
            return line;
        } else if (line.file.isEmpty()) {
            line.file = a;
        } else {
            line.error = QStringLiteral("only one document can be opened");
            return line;
        }
    }
    return line;
}

TarnwickApp::TarnwickApp() {
    std::vector<char> buffer(260);
    if (getcwd(buffer.data(), buffer.size()))
        startupDirectory = buffer.data();
    else
        std::fprintf(stderr, "_getcwd error: %s\n", std::strerror(errno));
}

TarnwickApp::~TarnwickApp() {
    window_.reset();
    session_.reset();
}

int TarnwickApp::SplashWait(const CommandLine& line) {
    // Zero is a real choice, no wait; a negative value means the option was not given, as
    // ParseWait() refuses negative numbers.
    if (line.splashWaitMs >= 0) return line.splashWaitMs;
    int ms = 0;
    if (ParseWait(qEnvironmentVariable("TARNWICK_SPLASH_MS"), &ms)) return ms;
    return kSplashWaitMs;
}

void TarnwickApp::HideSplash() {
    if (!splashShowing) return;
    if (splash_) splash_->Hide();
    splashShowing = false;
}

bool TarnwickApp::InitInstance(const QStringList& arguments) {
    QCoreApplication::setOrganizationName(QStringLiteral("Tarnwick"));
    QCoreApplication::setApplicationName(QStringLiteral("Tarnwick"));
    const CommandLine line = ParseCommandLine(arguments);
    if (!line.error.isEmpty()) {
        std::fprintf(stderr, "tarnwick: %s\nusage: tarnwick [FILE.qlt] [/p FILE | --print FILE]\n",
                     qPrintable(line.error));
        exitStatus_ = 2;
        return false;
    }
    store_ = std::make_unique<QSettingsStore>();

    splash_ = std::make_unique<SplashScreen>(SplashPicture());
    splash_->show();
    splashShowing = true;
    // The wait of the start-up; the local loop keeps the splash painted and draggable.
    {
        QEventLoop wait;
        QTimer::singleShot(SplashWait(line), &wait, &QEventLoop::quit);
        wait.exec();
    }

    recent_.Load(store_->Settings());
    recent_.WriteThrough(&store_->Settings());
    // The install path's default is where the program's own files are, wherever it is started.
    std::string installDefault = ResourceDirectory().toStdString();
    if (!installDefault.empty())
        installDefault += '/';
    else
        std::fprintf(stderr, "%s\n", MissingResourcesMessage().toLocal8Bit().constData());
    session_ = std::make_unique<DocumentSession>(*store_, installDefault);
    session_->SetRunState(run_);
    window_ = std::make_unique<MainWindow>(*session_, &recent_);
    mazeView = &window_->Maze();
    panelWindow = &window_->Panel();
    QObject::connect(mazeView, &MazeWidget::firstInitialUpdate, [this] { HideSplash(); });

    // An error of the start-up's open is not left behind the splash.
    window_->showError = [this, shown = window_->showError](const QString& text) {
        HideSplash();
        shown(text);
    };
    if (line.file.isEmpty()) {
        // The run's first document lays nothing out: nothing to refuse.
        (void)session_->NewDocument();
    } else if (!window_->OpenDocument(line.file)) {
        exitStatus_ = 1;
        return false;
    }
    if (line.print) {
        window_->OnFilePrint();
        exitStatus_ = 0;
        return false;
    }

    // Maximized whatever the start asked for; the state is set before the window is mapped
    // too, as some window managers drop a maximize that arrives while the window appears.
    window_->setWindowState(window_->windowState() | Qt::WindowMaximized);
    window_->installEventFilter(new KeepMaximized(window_.get()));
    window_->show();
    window_->showMaximized();
    window_->repaint();
    return true;
}

int TarnwickApp::ExitInstance(int exitCode) {
    if (store_) {
        recent_.WriteThrough(nullptr);
        recent_.Save(store_->Settings());
        store_->Settings().sync();
    }
    // Widgets go while the QApplication that main() made after this object still exists.
    window_.reset();
    session_.reset();
    splash_.reset();
    mazeView = nullptr;
    panelWindow = nullptr;
    return exitCode;
}

int TarnwickApp::Run(QApplication& qt) {
    // mid(1) drops the program's own name, which would otherwise be taken as the document.
    if (!InitInstance(qt.arguments().mid(1))) return ExitInstance(exitStatus_);
    return ExitInstance(qt.exec());
}

}  // namespace tarnwick
