// DocumentSession: the one open maze document of the desktop program with its path and
// modified flag. It is the document's views interface and fans the document's requests out to
// every view through signals: the maze widget, the panel, the title and the command enabling
// all listen. Widgets read the document and change it only through the session.
//
// Signals run synchronously, inside the model's growth, solve or reset: a slot draws or
// records, never calls back into the document and never processes queued events.
//
// With animation on, Make Maze and Solve Maze run at once and record the cells they change;
// the session's AnimationReplay then shows them on a timer. While it records or replays,
// Replaying() is true: the views keep the picture they have and draw only the cells the
// replay hands them, and every command is refused (IsBusy()). At its end changed() is
// emitted and the views draw the final document.
#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "model/document_file.h"
#include "model/document_views.h"
#include "model/maze_document.h"
#include "shell/animation_replay.h"
#include "shell/setup_sheet.h"

class QWidget;

namespace tarnwick {

class PanelPane;

class DocumentSession final : public QObject, public DocumentViews {
    Q_OBJECT

  public:
    // settings must outlive the session. The document is made here and reads its settings.
    explicit DocumentSession(SettingsStore& settings, std::string startupDirectory = {},
                             QObject* parent = nullptr);
    ~DocumentSession() override;

    MazeDocument& Document() { return *doc_; }
    const MazeDocument& Document() const { return *doc_; }

    // The file the document was opened from or last saved to; empty for a new document.
    const QString& Path() const { return path_; }
    // "Untitled" for a new document, otherwise the file name.
    QString Title() const;
    bool IsModified() const { return modified_; }
    void SetModified(bool modified);

    // File New: the document's new-document reset (with the Maze Setup sheet except on the
    // first reset of the run), then the views' initial update.
    void NewDocument();
    // On failure the document, the path and the modified flag are unchanged.
    Status Open(const QString& path);
    Status SaveTo(const QString& path);

    // The document's commands.
    void MakeMaze();
    void SolveMaze();
    void ClearMaze();
    bool RunSetupSheet(int page);
    // One cell edit of the tools: sets the state and the modified flag. Drawing is the
    // caller's.
    int EditCell(int column, int row, int lattice, int value);

    // True while a document operation runs (it may hold a nested event loop, the Maze Setup
    // sheet's) or an animation replays: commands that change the document are refused
    // meanwhile.
    bool IsBusy() const { return busy_ > 0 || replay_.Running(); }
    // An animated operation records, or its replay runs.
    bool Replaying() const { return recording_ != nullptr || replay_.Running(); }
    AnimationReplay& Replay() { return replay_; }

    // Mirror of the "Ads" "VISIBLE" setting, read by every reset; the sheet sets it.
    bool PanelVisible() const { return doc_->panelVisible != 0; }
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
    // The document changed as a whole: views update, enabling is evaluated again.
    void changed();
    // One cell changed during a growth or a solve; draw it at once.
    void cellChanged(int column, int row, int lattice);
    // A document was created or opened: the views' initial update.
    void initialUpdate();
    void titleChanged();
    void modifiedChanged(bool modified);
    void activateFirstView();

  private:
    class Busy;
    // Runs op; with animation on its changed cells are recorded and replayed as stage.
    void RunAnimated(const QString& stage, void (MazeDocument::*op)());

    std::unique_ptr<MazeDocument> doc_;
    QString path_;
    bool modified_ = false;
    int busy_ = 0;
    int waitCursor_ = 0;
    SetupSheetRunner runner_ = DefaultSetupSheetRunner();
    QWidget* dialogParent_ = nullptr;
    PanelPane* panel_ = nullptr;
    AnimationReplay replay_;
    AnimationReplay::Recording* recording_ = nullptr;
};

}  // namespace tarnwick
