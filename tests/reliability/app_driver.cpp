// The desktop program as main() starts it, driven through its own commands: each step is a
// menu command dispatched from the event loop, every modal dialog is answered as a user in a
// hurry would (OK, then Cancel if it stays open; No to a save question), and one line per
// step goes to stdout. Reliability tests run it under memory and time limits.
//
//   tarnwick_app_driver STEP,STEP,... [PROGRAM ARGUMENTS]
//   steps: new setup page pen make solve clear paint save:PATH
//          longrun:SECONDS[:RELOAD]  the panel's reload timer restarted every RELOAD
//                           seconds (default 1, 0 never), Make, Solve and Clear in turn every
//                           fourth second; memory, the event loop's latency and the panel's
//                           pages and timers on stdout each 10 s, then the run's counts
#include <malloc.h>
#include <unistd.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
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
#include <QWebEngineView>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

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

long StatmKb(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

long ResidentKb() {
    return StatmKb(QStringLiteral("/proc/self/statm"));
}

// The resident memory by kind: "anon/file/shmem" kB.
QString ResidentKinds() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    QStringList kinds;
    for (const QByteArray& line : f.readAll().split('\n'))
        for (const char* name : {"RssAnon:", "RssFile:", "RssShmem:"})
            if (line.startsWith(name))
                kinds << QString::fromLatin1(line.mid(qstrlen(name)).trimmed().split(' ').value(0));
    return kinds.join(u'/');
}

// The web engine's pages run in processes of their own, children and grandchildren of
// this one: their memory, and how many there are.
std::pair<long, int> WebEngineProcessesKb() {
    QHash<long, long> parentOf;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numeric = false;
        const long pid = entry.toLong(&numeric);
        if (!numeric) continue;
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QByteArray stat = f.readAll();
        // pid (comm) state ppid ...: the name may hold spaces and parentheses.
        const QList<QByteArray> rest = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (rest.size() > 1) parentOf[pid] = rest[1].toLong();
    }
    long kb = 0;
    int count = 0;
    for (auto it = parentOf.cbegin(); it != parentOf.cend(); ++it) {
        long up = it.value();
        for (int depth = 0; depth < 8 && up > 1 && up != getpid(); ++depth) up = parentOf.value(up);
        if (up != getpid()) continue;
        kb += StatmKb(QStringLiteral("/proc/%1/statm").arg(it.key()));
        ++count;
    }
    return {kb, count};
}

// What the program holds from malloc, over every arena (the web engine's threads have
// arenas of their own).
long HeapInUseKb() {
    const struct mallinfo2 info = mallinfo2();
    return long((info.uordblks + info.hblkhd) / 1024);
}

struct Spread {
    std::vector<qint64> values;
    qint64 Quantile(double q) const {
        if (values.empty()) return 0;
        std::vector<qint64> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, size_t(q * double(sorted.size())))];
    }
    qint64 Max() const {
        return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
    }
    qint64 Min() const {
        return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
    }
    QString Text() const {
        return QStringLiteral("%1/%2/%3/%4")
            .arg(Min())
            .arg(Quantile(0.5))
            .arg(Quantile(0.99))
            .arg(Max());
    }
};

// What the panel did during one reload cycle, from one reload event to the next.
struct PanelCycle {
    int pages = 0, failedPages = 0, expansions = 0, fullExpansions = 0, shrinkSteps = 0;
    int lowestRow = INT_MAX;
};

// The long run: every second (every reloadEvery seconds) the panel's reload timer is
// restarted, as the Setup sheet's OK does (a page title can ask for whole minutes only);
// every fourth second one maze command runs, Make, Solve and Clear in turn. The panel's
// timers and pages are counted per reload cycle, so that a lost timer shows as a cycle
// that lacks a step; a 20 ms ticker measures how late the event loop serves it outside the
// commands (a command holds the loop by design).
void LongRun(TarnwickApp& app, int seconds, int reloadEvery) {
    MainWindow& window = *app.Window();
    auto* panel = qobject_cast<InfoPanel*>(app.Session()->Panel() ? app.Session()->Panel()->Widget()
                                                                  : nullptr);
    QEventLoop loop;
    QElapsedTimer clock, sinceTick;
    qint64 worstGapWindow = 0;
    const int warmUp = std::min(60, seconds / 2);
    int commands = 0, restarts = 0, second = 0;
    bool inCommand = false;
    // Latency in the second after a command (the window paints its result then) and in
    // the rest of the time.
    Spread gaps, gapsAfterCommand, commandMs[3];
    QElapsedTimer sinceCommand;
    QTimer ticker, each;
    int rowMin = INT_MAX, rowMax = 0;
    int reloadEvents = 0, expandEvents = 0, shrinkEvents = 0, pages = 0, failedPages = 0;
    std::vector<PanelCycle> cycles;
    PanelCycle cycle;
    // The run's own records take their room now, so that the heap figures are the program's.
    const size_t ticks = size_t(std::max(seconds, 0)) * 50 + 1000;
    gaps.values.reserve(ticks);
    gapsAfterCommand.values.reserve(ticks);
    cycles.reserve(size_t(std::max(seconds, 0)) * 2 + 100);
    for (Spread& s : commandMs) s.values.reserve(size_t(std::max(seconds, 0)) / 4 + 10);
    const long startKb = ResidentKb(), startHeapKb = HeapInUseKb();
    const long startWebKb = WebEngineProcessesKb().first;
    long peakKb = startKb, warmKb = -1, warmHeapKb = -1, warmWebKb = -1;
    const QString startKinds = ResidentKinds();
    QString warmKinds;
    clock.start();
    sinceTick.start();
    auto row = [&] { return window.Splitter().sizes().value(1); };
    if (panel) {
        QObject::connect(panel, &InfoPanel::timerHandled, &loop, [&](int id) {
            const int now = row();
            if (id == PanelTimer::Reload) {
                ++reloadEvents;
                cycles.push_back(cycle);
                cycle = PanelCycle();
            } else if (id == PanelTimer::Expand) {
                ++expandEvents;
                ++cycle.expansions;
                if (now == panel->logic().params.expandHeight) ++cycle.fullExpansions;
            } else if (id == PanelTimer::Shrink) {
                ++shrinkEvents;
                ++cycle.shrinkSteps;
                cycle.lowestRow = std::min(cycle.lowestRow, now);
            }
        });
        QObject::connect(panel, &QWebEngineView::loadFinished, &loop, [&](bool ok) {
            ++(ok ? pages : failedPages);
            ++(ok ? cycle.pages : cycle.failedPages);
        });
    }
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 gap = std::max<qint64>(0, sinceTick.restart() - 20);
        if (!inCommand) {
            const bool afterCommand = sinceCommand.isValid() && sinceCommand.elapsed() < 1000;
            (afterCommand ? gapsAfterCommand : gaps).values.push_back(gap);
            worstGapWindow = std::max(worstGapWindow, gap);
        }
        rowMin = std::min(rowMin, row());
        rowMax = std::max(rowMax, row());
    });
    QObject::connect(&each, &QTimer::timeout, [&] {
        ++second;
        // The last second starts nothing that the run would end before it is done.
        const bool ending = clock.elapsed() >= seconds * 1000LL;
        PanelPane* pane = app.Session()->Panel();
        if (!ending && pane && reloadEvery > 0 && second % reloadEvery == 0) {
            pane->RestartReloadTimer();
            ++restarts;
        }
        if (!ending && second % 4 == 0) {
            static const int order[] = {CommandId::MakeMaze, CommandId::SolveMaze,
                                        CommandId::ClearMaze};
            const int kind = commands++ % 3;
            inCommand = true;
            QElapsedTimer took;
            took.start();
            window.Dispatch(order[kind]);
            commandMs[kind].values.push_back(took.elapsed());
            inCommand = false;
            sinceTick.restart();
            sinceCommand.start();
        }
        peakKb = std::max(peakKb, ResidentKb());
        if (second == warmUp) {
            warmKb = ResidentKb();
            warmHeapKb = HeapInUseKb();
            warmWebKb = WebEngineProcessesKb().first;
            warmKinds = ResidentKinds();
        }
        if (second % 10 == 0) {
            const auto [webKb, webCount] = WebEngineProcessesKb();
            Say(QStringLiteral("t=%1 s (clock %2 s) rss=%3 kB heap=%4 kB web=%5 kB in %6 "
                               "worst-latency=%7 ms panel-row=%8..%9 commands=%10 pages=%11 "
                               "expand=%12 shrink-steps=%13")
                    .arg(second)
                    .arg(clock.elapsed() / 1000)
                    .arg(ResidentKb())
                    .arg(HeapInUseKb())
                    .arg(webKb)
                    .arg(webCount)
                    .arg(worstGapWindow)
                    .arg(rowMin)
                    .arg(rowMax)
                    .arg(commands)
                    .arg(pages)
                    .arg(expandEvents)
                    .arg(shrinkEvents));
            worstGapWindow = 0;
            rowMin = INT_MAX;
            rowMax = 0;
        }
        if (ending) loop.quit();
    });
    ticker.start(20);
    each.start(1000);
    loop.exec();
    cycles.push_back(cycle);

    // The first cycle is the page before the run's first reload; the last is cut short.
    Spread steps, lowest;
    int complete = 0, noPage = 0, noExpansion = 0, notFull = 0, noShrink = 0;
    const size_t last = cycles.size() - 1;
    for (size_t i = 1; i < last; ++i) {
        const PanelCycle& c = cycles[i];
        if (c.pages != 1) ++noPage;
        if (c.expansions != 1) ++noExpansion;
        if (c.fullExpansions != c.expansions) ++notFull;
        if (c.shrinkSteps == 0) ++noShrink;
        if (c.pages == 1 && c.expansions == 1 && c.fullExpansions == 1 && c.shrinkSteps > 0)
            ++complete;
        steps.values.push_back(c.shrinkSteps);
        if (c.lowestRow != INT_MAX) lowest.values.push_back(c.lowestRow);
    }
    const auto [endWebKb, endWebCount] = WebEngineProcessesKb();
    const CellLattice* maze = app.Session()->Document().Lattice(0);
    Say(QStringLiteral("long run: %1 s, maze %2 x %3, %4 commands (%5 Make/Solve/Clear cycles), "
                       "command ms min/median/p99/max: make %6, solve %7, clear %8")
            .arg(clock.elapsed() / 1000)
            .arg(maze ? maze->columns : 0)
            .arg(maze ? maze->rows : 0)
            .arg(commands)
            .arg(commands / 3)
            .arg(commandMs[0].Text(), commandMs[1].Text(), commandMs[2].Text()));
    Say(QStringLiteral("memory kB: program rss anon/file/shmem start %1, after warm-up %2, end %3")
            .arg(startKinds, warmKinds, ResidentKinds()));
    Say(QStringLiteral("memory kB: program rss start %1, after %2 s %3, end %4, peak %5; heap in "
                       "use start %6, after warm-up %7, end %8; web engine processes start %9, "
                       "after warm-up %10, end %11 (%12 processes)")
            .arg(startKb)
            .arg(warmUp)
            .arg(warmKb)
            .arg(ResidentKb())
            .arg(peakKb)
            .arg(startHeapKb)
            .arg(warmHeapKb)
            .arg(HeapInUseKb())
            .arg(startWebKb)
            .arg(warmWebKb)
            .arg(endWebKb)
            .arg(endWebCount));
    Say(QStringLiteral("panel: %1 reloads asked, %2 reload events, %3 pages loaded (%4 failed), "
                       "the first of each the start-up's; %5 expand events, %6 shrink steps")
            .arg(restarts)
            .arg(reloadEvents)
            .arg(pages)
            .arg(failedPages)
            .arg(expandEvents)
            .arg(shrinkEvents));
    Say(QStringLiteral("panel cycles: %1 whole of %2 (page, expansion to the full height, "
                       "shrinking); without one page %3, without one expansion %4, not at the "
                       "full height %5, without shrinking %6; shrink steps per cycle "
                       "min/median/p99/max %7; lowest row per cycle %8")
            .arg(complete)
            .arg(last > 1 ? last - 1 : 0)
            .arg(noPage)
            .arg(noExpansion)
            .arg(notFull)
            .arg(noShrink)
            .arg(steps.Text(), lowest.Text()));
    Say(QStringLiteral("event-loop latency, ms late of a 20 ms ticker, min/median/p99/max: "
                       "between the commands %1 (%2 ticks), in the second after one %3 (%4 ticks)")
            .arg(gaps.Text())
            .arg(gaps.values.size())
            .arg(gapsAfterCommand.Text())
            .arg(gapsAfterCommand.values.size()));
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
        const QStringList values = step.mid(8).split(u':');
        LongRun(app, values.value(0).toInt(), values.size() > 1 ? values[1].toInt() : 1);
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
