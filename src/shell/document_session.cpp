/*
 * Carries out changes to one maze document and turns their results into history steps, a modified
 * flag and signals. Commands pass through Run, which refuses them while busy, closes an open cell
 * edit, applies the command with the model's own updates silenced, then stores and announces it;
 * Undo and Redo take the similar path of Step. Cell edits go around Run: their command is pushed
 * at the first cell and grows in place until EndCellEdit. The model calls back through the
 * DocumentViews methods, which emit signals or, during an animated command, fill a recording for
 * the replay.
 */
#include "shell/document_session.h"

#include "edit/document_commands.h"
#include "model/maze_setup.h"
#include "model/settings_schema.h"
#include "shell/enabling.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

namespace tarnwick {

namespace {

// Milliseconds of the monotonic clock, which the X server stamps input events with too.
qint64 MonotonicMs() {
    QElapsedTimer clock;
    clock.start();
    return clock.msecsSinceReference();
}

constexpr int kDefaultHistoryMegabytes = 256;

}  // namespace

// Marks an operation as running for the length of a scope. Only the outermost one sets the span:
// with an outer scope from 1000 to 1500 and an inner one from 1200 to 1300, lastBusy_ becomes 1000
// to 1500.
class DocumentSession::Busy {
  public:
    explicit Busy(DocumentSession& s) : s_(s) {
        if (s_.busy_++ == 0) s_.busySince_ = MonotonicMs();
    }
    ~Busy() {
        if (--s_.busy_ == 0) s_.lastBusy_ = {s_.busySince_, MonotonicMs()};
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

  private:
    DocumentSession& s_;
};

DocumentSession::DocumentSession(SettingsStore& settings, std::string startupDirectory,
                                 QObject* parent)
    : QObject(parent),
      doc_(std::make_unique<MazeDocument>(settings, this, MazeDocument::Clock{},
                                          std::move(startupDirectory))) {
    const int32_t megabytes = ReadSetting(settings, Setting::UndoMegabytes);
    // Shifting by 20 turns megabytes into bytes: 256 becomes 268435456. The cast comes first, so
    // the shift is done in size_t and not in 32 bits.
    history_.SetByteLimit(static_cast<size_t>(megabytes) << 20);
    // The replay's end shows the final document as a whole.
    connect(&replay_, &AnimationReplay::finished, this, [this] { emit changed(); });
}

DocumentSession::~DocumentSession() {
    // The document holds a pointer to this session as its views, so it is detached before the
    // members go. The loop then gives back a wait cursor still held.
    doc_->SetViews(nullptr);
    while (waitCursor_ > 0) EndWaitCursor();
}

QString DocumentSession::Title() const {
    return path_.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(path_).fileName();
}

void DocumentSession::SetModified(bool modified) {
    // Without this check each command would emit modifiedChanged, even when the flag stays as it
    // is.
    if (modified_ == modified) return;
    modified_ = modified;
    emit modifiedChanged(modified);
}

EnablingState EnablingStateOf(const DocumentSession& session) {
    EnablingState s = EnablingStateOf(session.Document());
    s.canUndo = session.CanUndo();
    s.canRedo = session.CanRedo();
    return s;
}

QString DocumentSession::UndoText() const {
    return CanUndo() ? QStringLiteral("Undo ") + QString::fromStdString(history_.UndoName())
                     : QStringLiteral("Undo");
}

QString DocumentSession::RedoText() const {
    return CanRedo() ? QStringLiteral("Redo ") + QString::fromStdString(history_.RedoName())
                     : QStringLiteral("Redo");
}

void DocumentSession::Changed(const DocumentChange& change) {
    SetModified(!history_.IsClean());
    emit historyChanged();
    emit documentChanged(change);
}

Status DocumentSession::Apply(std::unique_ptr<Command> command) {
    return Run(std::move(command), true);
}

// The order matters: refuse, close the drag, apply, take the change, store, announce. A failed
// command returns before the history is touched.
Status DocumentSession::Run(std::unique_ptr<Command> command, bool announce,
                            const QString& stage, bool freshPage) {
    if (IsBusy()) return Status::InvalidArgument("Another command is still running.");
    // An open drag is already in the history, so it must be closed before another command is
    // pushed after it.
    EndCellEdit();
    Status status;
    AnimationReplay::Recording recording;
    const bool animated = !stage.isEmpty() && doc_->animate;
    // While this pointer is set, DrawChangedCell and AnimationPause write to the local recording.
    // It is cleared below before the recording is moved away.
    if (animated) recording_ = &recording;
    {
        // This scope ends before the signals below go out, so their slots find the session idle
        // unless a replay has started.
        Busy busy(*this);
        ++quiet_;
        status = command->Apply(*doc_);
        --quiet_;
    }
    recording_ = nullptr;
    if (animated && status.ok()) {
        recording.freshPage = freshPage;
        // The views must not draw the final document yet; the replay's finished signal emits
        // changed() instead.
        announce = false;
        replay_.Start(std::move(recording), stage);
    }
    if (!status.ok()) return status;
    // Copied now, because ForgetChange drops it and the command itself may move into the history.
    const DocumentChange change = command->Change();
    command->ForgetChange();
    const bool replaces = !command->CanUndo();
    // A new or loaded document's reset read the panel's setting again.
    if (replaces) panelVisible_ = doc_->panelVisible != 0;
    // A replacement is kept even with an empty change, since it starts the new history; any other
    // command without a change is dropped here.
    if (replaces || !change.Empty()) history_.Push(std::move(command));
    SetModified(!history_.IsClean());
    emit historyChanged();
    if (announce) emit documentChanged(change);
    return status;
}

bool DocumentSession::Undo() {
    return Step(false);
}

bool DocumentSession::Redo() {
    return Step(true);
}

bool DocumentSession::Step(bool forward) {
    if (IsBusy()) return false;
    // Ends a drag still going on, so Undo takes back its cells so far as one step and openEdit_ no
    // longer points to it.
    EndCellEdit();
    Command* c = nullptr;
    {
        Busy busy(*this);
        ++quiet_;
        c = forward ? history_.Redo(*doc_) : history_.Undo(*doc_);
        --quiet_;
    }
    if (!c) return false;
    const DocumentChange change = c->Change();
    c->ForgetChange();
    Changed(change);
    return true;
}

Status DocumentSession::NewDocument() {
    // A layout refused for its size still makes the new (empty) document: the reset is done.
    Status laid;
    const Status status = Run(ReplaceCommand("New",
                                             [&laid](MazeDocument& doc) {
                                                 // The layout's status goes out through laid while
                                                 // the command reports OK. Run would otherwise treat
                                                 // a refused layout as a failed command and skip the
                                                 // history and the signals.
                                                 laid = doc.OnNewDocument();
                                                 return Status::OK();
                                             }),
                              false);
    if (!status.ok()) return status;
    path_.clear();
    emit titleChanged();
    emit initialUpdate();
    return laid;
}

Status DocumentSession::Load(const QString& path) {
    const std::string file = QFile::encodeName(path).toStdString();
    return Run(ReplaceCommand("Open",
                              [file](MazeDocument& doc) {
                                  const Status loaded = LoadDocument(doc, file);
                                  if (loaded.ok()) doc.TakeGrownMazeAsMade();
                                  return loaded;
                              }),
               false);
}

Status DocumentSession::Open(const QString& path) {
    Status status = Load(path);
    if (!status.ok()) return status;
    // Made absolute so that the path still names the same file if the working directory changes.
    path_ = QFileInfo(path).absoluteFilePath();
    emit titleChanged();
    emit initialUpdate();
    return status;
}

Status DocumentSession::ImportTemplate(const QString& path) {
    Status status = Load(path);
    if (!status.ok()) return status;
    path_.clear();
    // Nothing on disk holds this document yet: closing it asks.
    history_.MarkUnreachable();
    SetModified(true);
    emit titleChanged();
    emit initialUpdate();
    return status;
}

Status DocumentSession::SaveTo(const QString& path) {
    // What is saved is a state of the history: a drag goes on as a new step.
    EndCellEdit();
    Status status;
    {
        Busy busy(*this);
        status = SaveDocument(*doc_, QFile::encodeName(path).toStdString());
    }
    if (!status.ok()) return status;
    path_ = QFileInfo(path).absoluteFilePath();
    // Marks the saved state as the clean one, so an Undo or Redo that comes back to it clears the
    // modified flag. A failed save returns earlier and leaves path and flag alone.
    history_.MarkClean();
    SetModified(false);
    emit titleChanged();
    return status;
}

void DocumentSession::MakeMaze() {
    (void)Run(MakeMazeCommand(), true, QStringLiteral("Making the maze"), true);
}

Status DocumentSession::GrowFrom(const CellRef& cell) {
    return Run(GrowFromCommand(cell), true, QStringLiteral("Making the maze"), true);
}

void DocumentSession::SolveMaze() {
    (void)Run(SolveMazeCommand(), true, QStringLiteral("Solving the maze"));
}

void DocumentSession::ClearMaze() {
    (void)Apply(ClearMazeCommand());
}

bool DocumentSession::RunSetupSheet(int page) {
    static const char* const kNames[] = {"Maze Setup", "Maze Setup", "Page Setup",
                                         "Set Printing Pen Width"};
    // Pages 0 to 3 have a name; a page outside, such as 7, falls back to "Maze Setup".
    const char* name = page >= 0 && page < 4 ? kNames[page] : kNames[0];
    bool ok = false;
    // The sheet opens on a drawn Fit To Page document's cell size as its scale, which the
    // document keeps whatever the sheet's end: no edit of the user's, so not part of the step.
    if (!IsBusy()) SetupStep(*doc_).KeepScale(CurrentSetup(*doc_, 0, 0, 0).scale);
    // The command reports OK even when the sheet returns false, and ok carries the sheet's answer.
    // The result is true only if the command was not refused and the sheet agreed.
    const Status status = Apply(LayoutCommand(name, [this, page, &ok](MazeDocument& doc) {
        ok = doc.RunSetupSheet(page);
        return Status::OK();
    }));
    // The sheet may have changed the panel's visibility alone.
    emit changed();
    return status.ok() && ok;
}

void DocumentSession::DrawSolved(const std::function<void()>& draw) {
    if (IsBusy()) return;
    EndCellEdit();
    Busy busy(*this);
    ++quiet_;
    tarnwick::DrawSolved(*doc_, draw);
    --quiet_;
}

// Stores only the name. The command is made by the first edit that takes effect, so a click
// outside the lattices leaves no step.
void DocumentSession::BeginCellEdit(const std::string& name) {
    EndCellEdit();
    openEditName_ = name;
}

bool DocumentSession::EditCell(const CellRef& cell, int value) {
    if (IsBusy()) return false;
    if (!openEdit_) {
        auto edit = std::make_unique<CellEditCommand>(openEditName_.empty() ? "Edit Cell"
                                                                            : openEditName_);
        if (!edit->Add(*doc_, cell, value)) return false;
        // The history owns the command after Push; this raw pointer lets later cells join it. A
        // drag over three cells is one Push and three Adds.
        openEdit_ = edit.get();
        (void)edit->Apply(*doc_);
        edit->ForgetChange();
        history_.Push(std::move(edit));
    } else {
        if (!openEdit_->Add(*doc_, cell, value)) return false;
        openEdit_->ForgetChange();
        // The command grew after it was pushed, so the byte limit is applied again.
        history_.Trim();
    }
    SetModified(!history_.IsClean());
    return true;
}

void DocumentSession::AddMarkFlags(int32_t flags) {
    if (IsBusy()) return;
    // Flags already set make no step: with markFlags 5, adding 4 gives 5 and returns, while adding
    // 2 gives 7 and goes on.
    if ((doc_->markFlags | flags) == doc_->markFlags) return;
    if (!openEdit_) {
        auto edit = std::make_unique<CellEditCommand>(openEditName_.empty() ? "Edit Cell"
                                                                            : openEditName_);
        edit->AddMarkFlags(*doc_, flags);
        openEdit_ = edit.get();
        (void)edit->Apply(*doc_);
        history_.Push(std::move(edit));
    } else {
        openEdit_->AddMarkFlags(*doc_, flags);
    }
    SetModified(!history_.IsClean());
}

void DocumentSession::EndCellEdit() {
    if (openEdit_) {
        openEdit_->Close();
        history_.Trim();
        openEdit_ = nullptr;
        emit historyChanged();
    }
    // Cleared even when no edit was open, so the name cannot pass to a later one.
    openEditName_.clear();
}

void DocumentSession::SetPanelVisible(bool visible) {
    panelVisible_ = visible;
    emit changed();
}

void DocumentSession::UpdateAllViews() {
    // quiet_ holds back only this whole update; cellChanged still goes out during a command that
    // is not recorded.
    if (quiet_ == 0) emit changed();
}

void DocumentSession::DrawChangedCell(int column, int row, int lattice) {
    if (recording_)
        recording_->Add(column, row, lattice);
    else
        emit cellChanged(column, row, lattice);
}

void DocumentSession::BeginWaitCursor() {
    // Calls nest, and only the first sets the cursor. The cast gives null without a GUI
    // application, where no cursor can be set.
    if (waitCursor_++ == 0 && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void DocumentSession::EndWaitCursor() {
    // An unmatched call is ignored, so the count cannot go below zero.
    if (waitCursor_ == 0) return;
    if (--waitCursor_ == 0 && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
}

// Never a wait: the pause is kept for the replay's pace.
void DocumentSession::AnimationPause(int milliseconds) {
    if (recording_) recording_->Pause(milliseconds);
}

void DocumentSession::ActivateFirstView() {
    emit activateFirstView();
}

bool DocumentSession::RunSetupSheet(MazeDocument& doc, int page) {
    const SetupSheetRequest request{doc, page, [&doc, page](SetupSheetHost& host) {
                                        return tarnwick::RunSetupSheet(doc, page, host);
                                    }};
    // Without a runner the answer is false. The request refers to doc and does not own it, so it
    // must not outlive the document.
    return runner_ && runner_(*this, request);
}

}  // namespace tarnwick
