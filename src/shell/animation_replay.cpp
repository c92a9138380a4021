/*
 * Turns a recorded list of cells and pauses into timed calls to the drawer. Add and Pause build
 * cells_ and marks_, and Start takes them over and runs the timer. Each Tick converts wall time to
 * natural time, moves mark_ past the pauses that are over and lets ShowUpTo draw what became due.
 * A replay ends through End, which clears the recording.
 */
#include "shell/animation_replay.h"

#include <algorithm>

namespace tarnwick {

void AnimationReplay::Recording::Add(int column, int row, int lattice) {
    const Cell cell{column, row, lattice};
    if (!cells_.empty() && cells_.back() == cell) return;
    cells_.push_back(cell);
}

void AnimationReplay::Recording::Pause(int milliseconds) {
    if (milliseconds <= 0) return;
    naturalMs_ += milliseconds;
    // Pauses with no cell between them extend one mark: Add, Pause(10), Pause(20) leaves the
    // single mark {1, 30}.
    if (!marks_.empty() && marks_.back().cells == cells_.size())
        marks_.back().endMs = naturalMs_;
    else
        marks_.push_back({cells_.size(), naturalMs_});
}

AnimationReplay::AnimationReplay(QObject* parent) : QObject(parent) {
    timer_.setInterval(kTickMs);
    connect(&timer_, &QTimer::timeout, this, &AnimationReplay::Tick);
}

double AnimationReplay::ReplayMs(double naturalMs) {
    return std::min<double>(naturalMs, kMaxReplayMs);
}

void AnimationReplay::Start(Recording recording, QString stage) {
    // The old replay's finished() goes out, still under its own stage, before anything of the new
    // one is set.
    if (running_) Finish();
    recording_ = std::move(recording);
    // Cells without any pause between them still take a moment each, a millisecond.
    if (recording_.marks_.empty() && !recording_.cells_.empty()) {
        for (size_t i = 1; i <= recording_.cells_.size(); ++i)
            recording_.marks_.push_back({i, static_cast<double>(i)});
        recording_.naturalMs_ = static_cast<double>(recording_.cells_.size());
    }
    stage_ = std::move(stage);
    shown_ = 0;
    mark_ = 0;
    running_ = true;
    const double wall = ReplayMs(recording_.naturalMs_);
    // With 20000 ms recorded, wall is 5000 and the scale 4, so 100 ms on the clock count as 400.
    scale_ = wall > 0 ? recording_.naturalMs_ / wall : 1;
    emit started(recording_.freshPage);
    emit progress(stage_, 0);
    if (recording_.cells_.empty()) {
        End();
        return;
    }
    clock_.start();
    timer_.start();
}

int AnimationReplay::Percent() const {
    const size_t total = recording_.cells_.size();
    return total == 0 ? 100 : static_cast<int>(shown_ * 100 / total);
}

void AnimationReplay::Tick() {
    if (!running_) return;
    const double now = clock_.nsecsElapsed() / 1e6 * scale_;
    const auto& marks = recording_.marks_;
    // Cells before a pause are due once the pauses before them are over.
    while (mark_ < marks.size() && marks[mark_].endMs <= now) ++mark_;
    // With marks {3, 100} and {5, 250}, three cells are due at 50 ms and five at 120 ms.
    const size_t due = mark_ < marks.size() ? marks[mark_].cells : recording_.cells_.size();
    const int before = Percent();
    ShowUpTo(due);
    // A pause recorded after the last cell is not waited out.
    if (shown_ >= recording_.cells_.size()) {
        End();
        return;
    }
    if (Percent() != before) emit progress(stage_, Percent());
}

void AnimationReplay::ShowUpTo(size_t end) {
    end = std::min(end, recording_.cells_.size());
    if (end <= shown_) return;
    if (drawer_)
        drawer_(std::span<const Cell>(recording_.cells_.data() + shown_, end - shown_));
    shown_ = end;
}

void AnimationReplay::Finish() {
    if (!running_) return;
    // The view redraws the whole final document at the end: the rest need not be drawn.
    shown_ = recording_.cells_.size();
    End();
}

void AnimationReplay::End() {
    timer_.stop();
    // Cleared before the signals, so a slot that calls Finish() does nothing.
    running_ = false;
    recording_ = Recording{};
    emit progress(stage_, 100);
    emit finished();
}

}  // namespace tarnwick
