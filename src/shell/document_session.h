// DocumentSession: the one open maze document of the desktop program with its path, its undo
// history and its modified flag. Every change of the document is a command (src/edit) handed to
// Apply: the session refuses it while another runs, applies it, keeps it in the history, sets
// the modified flag from the history's clean index and emits one documentChanged saying what
// changed, so a view repaints only that. Widgets read the document and change it only through
// the session. It is also the document's views interface: the cells a growth or solve draws
// reach the views through cellChanged.
//
// Signals run synchronously, inside the model's growth, solve or reset: a slot draws or
// records, never calls back into the document and never processes queued events.
//
// With animation on, Make Maze, Grow From Selector and Solve Maze run at once and record the
// cells they change, in order; the session's AnimationReplay then shows them on a timer. While
// it records or replays, Replaying() is true: the views keep the picture they have and draw
// only the cells the replay hands them, and every command, Undo and Redo are refused
// (IsBusy()). At its end changed() is emitted and the views draw the final document.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "edit/command.h"
#include "edit/document_change.h"
#include "edit/history.h"
#include "model/document_file.h"
#include "model/document_views.h"
#include "model/maze_document.h"
#include "shell/animation_replay.h"
#include "shell/setup_sheet.h"

class QWidget;

namespace tarnwick {

class CellEditCommand;
class PanelPane;
namespace test {
struct SessionAccess;
}

class DocumentSession final : public QObject, public DocumentViews {
    Q_OBJECT

  public:
    // settings must outlive the session. The document is made here and reads its settings.
    explicit DocumentSession(SettingsStore& settings, std::string startupDirectory = {},
                             QObject* parent = nullptr);
    ~DocumentSession() override;

    // Everything outside the session reads the document; it changes only through Apply.
    const MazeDocument& Document() const { return *doc_; }

    // The run the document belongs to (its first-document flag); must outlive the session.
    void SetRunState(RunState& run) { doc_->SetRunState(run); }

    // Runs draw with the document solved as Solve Maze solves it and puts it back exactly after,
    // without a step in the history or a change to announce: the printed solution page. Not
    // while another command runs.
    void DrawSolved(const std::function<void()>& draw);

    // The file the document was opened from or last saved to; empty for a new document.
    const QString& Path() const { return path_; }
    // "Untitled" for a new document, otherwise the file name.
    QString Title() const;
    bool IsModified() const { return modified_; }

    // Applies a command that changes the document: refused while another runs (the Maze Setup
    // sheet's loop, a growth's replay). A command that fails changes nothing and is dropped;
    // one that changed nothing is not kept. Open, New and the template import start a new
    // history.
    Status Apply(std::unique_ptr<Command> command);
    // Undo and Redo of the history; refused while busy. False when there was nothing.
    bool Undo();
    bool Redo();
    bool CanUndo() const { return history_.CanUndo(); }
    bool CanRedo() const { return history_.CanRedo(); }
    // "Undo Blacken", "Redo Make Maze"; "Undo" and "Redo" when there is none.
    QString UndoText() const;
    QString RedoText() const;
    const History& UndoHistory() const { return history_; }
    // The bound of the history in bytes (the "size" "UndoMegabytes" setting by default).
    void SetHistoryLimit(size_t bytes) { history_.SetByteLimit(bytes); }

    // File New: the document's new-document reset (with the Maze Setup sheet except on the
    // first reset of the run), then the views' initial update. The status is the layout's
    // (too many cells leave the new document without lattices).
    Status NewDocument();
    // On failure the document, the path, the history and the modified flag are unchanged and
    // nothing is emitted.
    Status Open(const QString& path);
    // The gallery's template: opened as a new untitled document, to be saved where the user
    // chooses. On failure nothing changes.
    Status ImportTemplate(const QString& path);
    Status SaveTo(const QString& path);

    // The document's commands.
    void MakeMaze();
    void SolveMaze();
    // Grow From Selector: a Make Maze from cell.
    Status GrowFrom(const CellRef& cell);
    void ClearMaze();
    bool RunSetupSheet(int page);

    // The tools' cell edits: a click or a drag is one command, begun with the tool's name
    // and ended when the button goes up. EditCell writes one cell's state word at once (the
    // tool draws it); false outside every lattice.
    void BeginCellEdit(const std::string& name);
    bool EditCell(const CellRef& cell, int value);
    void AddMarkFlags(int32_t flags);
    void EndCellEdit();

    // True while a document operation runs (it may hold a nested event loop, the Maze Setup
    // sheet's) or an animation replays: commands that change the document are refused
    // meanwhile.
    bool IsBusy() const { return busy_ > 0 || replay_.Running(); }
    // An animated operation records, or its replay runs.
    bool Replaying() const { return recording_ != nullptr || replay_.Running(); }
    AnimationReplay& Replay() { return replay_; }
    // When the last document operation ran, in milliseconds of the monotonic clock (the
    // clock of QElapsedTimer::msecsSinceReference()).
    struct Span {
        qint64 start = 0, end = 0;
    };
    Span LastBusySpan() const { return lastBusy_; }

    // Mirror of the "Ads" "VISIBLE" setting, read again by New, Open and the template import;
    // the sheet sets it. The user's preference: an Undo leaves it.
    bool PanelVisible() const { return panelVisible_; }
    void SetPanelVisible(bool visible);

    void SetSetupSheetRunner(SetupSheetRunner runner) { runner_ = std::move(runner); }
    // The window dialogs of the session are modal to; may be null.
    QWidget* DialogParent() const { return dialogParent_; }
    void SetDialogParent(QWidget* parent) { dialogParent_ = parent; }
    // The information panel, once it exists (the Maze Setup sheet restarts its timer).
    PanelPane* Panel() const { return panel_; }
    void SetPanel(PanelPane* panel) { panel_ = panel; }

    // DocumentViews
    void UpdateAllViews() override;
    void DrawChangedCell(int column, int row, int lattice) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void AnimationPause(int milliseconds) override;
    void ActivateFirstView() override;
    bool RunSetupSheet(MazeDocument& doc, int page) override;

  signals:
    // What one command, undo or redo changed: views repaint that, enabling is evaluated again.
    void documentChanged(const tarnwick::DocumentChange& change);
    // The document changed as a whole outside a command (the panel's visibility).
    void changed();
    // One cell changed during a growth or a solve; draw it at once.
    void cellChanged(int column, int row, int lattice);
    // A document was created or opened, or a template imported: the views' initial update,
    // the one change such a replacement emits.
    void initialUpdate();
    void titleChanged();
    void modifiedChanged(bool modified);
    // What Undo and Redo would do changed (their names, their enabling).
    void historyChanged();
    void activateFirstView();

  private:
    // Tests set their cases up on the document itself.
    friend struct test::SessionAccess;
    class Busy;
    void SetModified(bool modified);
    // After a command, an undo or a redo: the modified flag and the views.
    void Changed(const DocumentChange& change);
    // Undo (forward false) or Redo.
    bool Step(bool forward);
    // Open and the template import: a load that replaces the document and its history.
    Status Load(const QString& path);
    // Apply; announce false for New and the loads, whose one change is initialUpdate. With a
    // stage and animation on, the cells the command changes are recorded and replayed as that
    // stage (on a fresh page for a growth), and the replay's end is the change.
    Status Run(std::unique_ptr<Command> command, bool announce, const QString& stage = {},
               bool freshPage = false);

    std::unique_ptr<MazeDocument> doc_;
    QString path_;
    History history_;
    CellEditCommand* openEdit_ = nullptr;
    std::string openEditName_;
    bool modified_ = false;
    bool panelVisible_ = false;
    int busy_ = 0;
    // The model's own updates while a command runs: the session emits one change after it.
    int quiet_ = 0;
    int waitCursor_ = 0;
    SetupSheetRunner runner_ = DefaultSetupSheetRunner();
    QWidget* dialogParent_ = nullptr;
    PanelPane* panel_ = nullptr;
    AnimationReplay replay_;
    qint64 busySince_ = 0;
    Span lastBusy_;
    AnimationReplay::Recording* recording_ = nullptr;
};

}  // namespace tarnwick
