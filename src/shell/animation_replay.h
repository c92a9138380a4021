// AnimationReplay: an animated Make Maze or Solve Maze, shown after the fact. The operation
// itself runs at once; while it runs, a Recording keeps the cells it changed, in order, and the
// pauses it asked for between them. The replay then shows those cells in that order from a
// timer of the event loop, with the document already final: no nested loop, no sleep, and the
// window stays live (it repaints, Escape finishes at once).
//
// Pace: the recorded pauses, unchanged for small mazes, shrunk so that a whole replay takes at
// most kMaxReplayMs; a tick then shows every cell that is due, several at once for big mazes.
//
// Use (any command that wants its changes replayed):
//     AnimationReplay::Recording rec;
//     ... rec.Add(column, row, lattice) for each changed cell, rec.Pause(ms) between steps ...
//     replay.Start(std::move(rec), QStringLiteral("Making the maze"));
// The drawer set by the view is called with the cells due, in order; when the replay ends
// (all shown, or Finish()) finished() is emitted and the view redraws the final document.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace tarnwick {

class AnimationReplay final : public QObject {
    Q_OBJECT

  public:
    static constexpr int kMaxReplayMs = 5000;
    static constexpr int kTickMs = 15;

    struct Cell {
        int32_t column = 0;
        int32_t row = 0;
        int32_t lattice = 0;
        bool operator==(const Cell&) const = default;
    };

    // The ordered changes of one operation.
    class Recording {
      public:
        // A cell just changed; the same cell twice in a row is kept once.
        void Add(int column, int row, int lattice);
        // The operation's pause after the cells added so far.
        void Pause(int milliseconds);
        const std::vector<Cell>& Cells() const { return cells_; }
        // The replay draws on a fresh page (a growth: the template's kept cells only) rather
        // than over the picture shown (a solve only adds walls to it).
        bool freshPage = false;
        // The time the pauses add up to.
        double NaturalMs() const { return naturalMs_; }
        bool Empty() const { return cells_.empty(); }

      private:
        friend class AnimationReplay;
        struct Mark {
            size_t cells;      // cells shown before this pause ends
            double endMs;      // the natural time at which it ends
        };
        std::vector<Cell> cells_;
        std::vector<Mark> marks_;
        double naturalMs_ = 0;
    };

    explicit AnimationReplay(QObject* parent = nullptr);

    // Shows cells (already in their final state); called from the timer and from Finish().
    using Drawer = std::function<void(std::span<const Cell> cells)>;
    void SetDrawer(Drawer drawer) { drawer_ = std::move(drawer); }

    // Plays recording; stage names it in progress(). An empty recording ends at once.
    void Start(Recording recording, QString stage);
    // Shows every cell not shown yet and ends; nothing when no replay runs.
    void Finish();
    bool Running() const { return running_; }
    const QString& Stage() const { return stage_; }
    int Percent() const;

    // The wall time a replay of a recording with these pauses takes.
    static double ReplayMs(double naturalMs);

  signals:
    // Before the first cell is shown.
    void started(bool freshPage);
    void progress(const QString& stage, int percent);
    void finished();

  private:
    void Tick();
    void ShowUpTo(size_t end);
    void End();

    Drawer drawer_;
    Recording recording_;
    QString stage_;
    QTimer timer_;
    QElapsedTimer clock_;
    double scale_ = 1;  // natural ms per wall ms
    size_t shown_ = 0;
    size_t mark_ = 0;
    bool running_ = false;
};

}  // namespace tarnwick
