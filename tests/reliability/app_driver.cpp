// The desktop program as main() starts it, driven through its own commands: each step is a
// menu command dispatched from the event loop, every modal dialog is answered as a user in a
// hurry would (OK, then Cancel if it stays open; No to a save question), and one line per
// step goes to stdout. Reliability tests run it under memory and time limits.
//
//   tarnwick_app_driver STEP,STEP,... [PROGRAM ARGUMENTS]
//   steps: new setup page pen make solve clear paint save:PATH
//          longrun:SECONDS  the panel's reload timer restarted every second, Make, Solve and
//                           Clear in turn every few seconds; memory, the event loop's latency
//                           between the steps and the panel's state on stdout each 10 s
#include <unistd.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "online/info_panel.h"
#include "shell/command_ids.h"
#include "shell/document_session.h"
#include "shell/main_window.h"
#include "shell/maze_widget.h"
#include "shell/panel_pane.h"
#include "shell/tarnwick_app.h"

using namespace tarnwick;

namespace {

void Say(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

QAbstractButton* ButtonOf(QDialogButtonBox* box, QDialogButtonBox::StandardButton which) {
    return box ? box->button(which) : nullptr;
}

// Answers the modal dialog on top, if any: message boxes with No or their default, file
// dialogs with Cancel, other dialogs with OK, then Cancel when OK did not close them.
class ModalAnswerer : public QObject {
  public:
    ModalAnswerer() {
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
        timer_.start();
    }

  private:
    // Answers are queued: a click runs the dialog's code, which may open the next modal
    // dialog, and this timer would not fire again while its own slot is still running.
    static void Later(QObject* target, std::function<void()> act) {
        QTimer::singleShot(0, target, std::move(act));
    }

    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            Say(QStringLiteral("message: %1").arg(box->text().simplified()));
            QAbstractButton* answer = box->button(QMessageBox::No);
            if (!answer) answer = box->defaultButton();
            if (!answer) answer = box->escapeButton();
            if (answer)
                Later(answer, [answer] { answer->click(); });
            else
                Later(box, [box] { box->reject(); });
            return;
        }
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            Say(QStringLiteral("file dialog: %1").arg(files->windowTitle()));
            Later(files, [files] { files->reject(); });
            return;
        }
        auto* dialog = qobject_cast<QDialog*>(modal);
        if (!dialog) return;
        if (dialog != last_) {
            last_ = dialog;
            Say(QStringLiteral("dialog: %1").arg(dialog->windowTitle()));
            auto* box = dialog->findChild<QDialogButtonBox*>();
            if (QAbstractButton* ok = ButtonOf(box, QDialogButtonBox::Ok)) {
                Later(ok, [ok] { ok->click(); });
                return;
            }
        }
        Say(QStringLiteral("dialog still open, cancelled"));
        Later(dialog, [dialog] { dialog->reject(); });
    }

    QTimer timer_;
    QPointer<QDialog> last_;
};

int NonWhitePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if ((image.pixel(x, y) & 0xffffff) != 0xffffff) ++count;
    return count;
}

long ResidentKb() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

// The long run: every third second the panel's reload timer is restarted (the page expands
// and shrinks in between); every fourth second one maze command runs, Make, Solve and Clear
// in turn. A 20 ms ticker measures how late the
// event loop serves it outside the commands (a command holds the loop by design).
void LongRun(TarnwickApp& app, int seconds) {
    MainWindow& window = *app.Window();
    QEventLoop loop;
    QElapsedTimer clock, sinceTick;
    clock.start();
    sinceTick.start();
    qint64 worstGap = 0, worstGapWindow = 0;
    long startKb = ResidentKb(), peakKb = startKb;
    int commands = 0, restarts = 0, second = 0;
    bool inCommand = false;
    QTimer ticker, each;
    int rowMin = INT_MAX, rowMax = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 gap = sinceTick.restart() - 20;
        if (!inCommand && gap > worstGapWindow) worstGapWindow = gap;
        const int row = window.Splitter().sizes().value(1);
        rowMin = std::min(rowMin, row);
        rowMax = std::max(rowMax, row);
    });
    QObject::connect(&each, &QTimer::timeout, [&] {
        ++second;
        if (PanelPane* panel = app.Session()->Panel(); panel && second % 3 == 0) {
            panel->RestartReloadTimer();
            ++restarts;
        }
        if (second % 4 == 0) {
            static const int order[] = {CommandId::MakeMaze, CommandId::SolveMaze,
                                        CommandId::ClearMaze};
            inCommand = true;
            window.Dispatch(order[commands++ % 3]);
            inCommand = false;
            sinceTick.restart();
        }
        peakKb = std::max(peakKb, ResidentKb());
        if (second % 10 == 0) {
            worstGap = std::max(worstGap, worstGapWindow);
            Say(QStringLiteral("t=%1 s (clock %2 s) rss=%3 kB worst-latency=%4 ms "
                               "panel-row=%5..%6 commands=%7")
                    .arg(second)
                    .arg(clock.elapsed() / 1000)
                    .arg(ResidentKb())
                    .arg(worstGapWindow)
                    .arg(rowMin)
                    .arg(rowMax)
                    .arg(commands));
            worstGapWindow = 0;
            rowMin = INT_MAX;
            rowMax = 0;
        }
        if (clock.elapsed() >= seconds * 1000LL) loop.quit();
    });
    ticker.start(20);
    each.start(1000);
    loop.exec();
    Say(QStringLiteral("long run: %1 s, rss start %2 kB end %3 kB peak %4 kB, worst latency "
                       "between commands %5 ms, %6 commands, %7 reload restarts")
            .arg(clock.elapsed() / 1000)
            .arg(startKb)
            .arg(ResidentKb())
            .arg(peakKb)
            .arg(std::max(worstGap, worstGapWindow))
            .arg(commands)
            .arg(restarts));
}

void RunStep(TarnwickApp& app, const QString& step) {
    MainWindow& window = *app.Window();
    DocumentSession& session = *app.Session();
    using namespace CommandId;
    const QHash<QString, int> commands = {
        {"new", FileNew},   {"setup", MazeSetup}, {"page", PageSetup}, {"pen", PrintingPenWidth},
        {"make", MakeMaze}, {"solve", SolveMaze}, {"clear", ClearMaze}};
    if (commands.contains(step)) {
        window.Dispatch(commands.value(step));
    } else if (step == QLatin1String("paint")) {
        const QImage shot = window.Maze().viewport()->grab().toImage();
        Say(QStringLiteral("painted %1x%2 dark=%3")
                .arg(shot.width())
                .arg(shot.height())
                .arg(NonWhitePixels(shot)));
    } else if (step.startsWith(QLatin1String("longrun:"))) {
        LongRun(app, step.mid(8).toInt());
    } else if (step.startsWith(QLatin1String("save:"))) {
        const QString path = step.mid(5);
        window.chooseSaveFile = [path](const QString&) { return path; };
        window.Dispatch(FileSaveAs);
    } else {
        Say(QStringLiteral("unknown step %1").arg(step));
        std::exit(3);
    }
    const MazeDocument& doc = session.Document();
    Say(QStringLiteral("step %1: lattices=%2 made=%3 modified=%4")
            .arg(step)
            .arg(doc.latticeCount)
            .arg(doc.mazeMade)
            .arg(session.IsModified()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s STEP,STEP,... [PROGRAM ARGUMENTS]\n", argv[0]);
        return 2;
    }
    const QStringList steps = QString::fromLocal8Bit(argv[1]).split(u',', Qt::SkipEmptyParts);
    TarnwickApp app;
    // Qt sees the program's own arguments, as main() gives them.
    std::vector<char*> args = {argv[0]};
    for (int i = 2; i < argc; ++i) args.push_back(argv[i]);
    int qtArgc = static_cast<int>(args.size());
    args.push_back(nullptr);
    // As main() does: the panel's web engine needs both before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    RegisterPanelUrlSchemes();
    QApplication qt(qtArgc, args.data());
    ModalAnswerer answerer;
    if (!app.InitInstance(qt.arguments().mid(1))) {
        Say(QStringLiteral("start-up ended"));
        return app.ExitInstance(0);
    }
    Say(QStringLiteral("started"));
    int next = 0;
    std::function<void()> step = [&] {
        if (next < steps.size()) {
            RunStep(app, steps[next++]);
            QTimer::singleShot(0, step);
            return;
        }
        Say(QStringLiteral("done"));
        app.Window()->close();
        // A refused close (busy, or Cancel on the question) would keep the loop alive.
        if (app.Window()->isVisible()) Say(QStringLiteral("close refused"));
        qt.quit();
    };
    QTimer::singleShot(0, step);
    return app.ExitInstance(qt.exec());
}
