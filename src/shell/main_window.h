// MainWindow: the program's single main window. Menus, the system and edit toolbars, the
// status bar and a splitter with the maze widget on top and the information panel below.
// It owns the choice of the edit tool, the enabling of the commands and the height of the
// panel row. The command handlers are split by menu: main_window_file.cpp, _edit, _maze,
// _view; printing, the clipboard, the exports, masks, About and the web links are in
// main_window_export.cpp.
#pragma once

#include <QHash>
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>

#include "shell/picture_export.h"
#include "shell/print_job.h"
#include "view/edit_tool.h"

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QToolBar;

namespace tarnwick {

class DocumentSession;
class MazeWidget;
class PanelPane;
class PrintController;
class RecentFiles;
struct CommandEntry;

class MainWindow final : public QMainWindow {
    Q_OBJECT

  public:
    // recent may be null (no recent-file list). Both must outlive the window.
    explicit MainWindow(DocumentSession& session, RecentFiles* recent = nullptr,
                        QWidget* parent = nullptr);
    ~MainWindow() override;

    DocumentSession& Session() { return session_; }
    MazeWidget& Maze() { return *maze_; }
    PanelPane& Panel() { return *panel_; }
    QSplitter& Splitter() { return *splitter_; }
    QToolBar& SystemToolBar() { return *systemToolBar_; }
    QToolBar& EditToolBar() { return *editToolBar_; }
    // The action of a command of the table; null for an unknown id.
    QAction* Action(int commandId) const { return actions_.value(commandId); }

    // Runs a command as its menu item or button would; refused while the session is busy.
    void Dispatch(int commandId);
    // Enables every command from the document's state (also when a menu opens).
    void UpdateCommandUI();

    void SelectTool(EditTool tool);
    // The panel's way to size its row; negative arguments keep the stored value.
    void SetPanelHeight(int height, int minHeight);
    int panelHeight = 0;
    int panelMinHeight = 0;
    // 0: the maze widget is the active pane, 1: the panel.
    int ActivePane() const { return activePane_; }

    // The printer kept between prints, with its dialogs.
    PrintController& Printing();
    // The printed solution page: the session solves the document for the drawing.
    SolvedScope SolvedForPrinting();

    // Asks to save a modified document; false when the user cancelled (or the save failed).
    bool SaveModified();
    // Opens a document, asking first to save the current one; errors are shown.
    bool OpenDocument(const QString& path);
    // A file dropped on the window: a .qlt opens, a picture becomes a mask, anything else is
    // refused through showError. True when the document changed.
    bool DropFile(const QString& path);
    // Apply Mask with a chosen picture: its options, then the mask as one undo step.
    bool ApplyMaskFrom(const QString& path);
    void UpdateTitle();

    // Dialog hooks, replaceable by tests: the file to open or save ("" for Cancel), and the
    // answer to the save question (a QMessageBox::StandardButton).
    std::function<QString()> chooseOpenFile;
    std::function<QString(const QString& suggested)> chooseSaveFile;
    std::function<int(const QString& text)> askSaveChanges;
    // Shows an error of a file operation; replaceable by tests.
    std::function<void(const QString& text)> showError;
    // Puts the real file dialogs and message boxes back.
    void InstallDefaultDialogs();

    // Command handlers, named by the command table.
    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
    void OnRecentFile(int index);
    void OnAppExit();
    void OnShowTemplateGallery();
    void OnSaveBmp();
    void OnSaveEmf();
    void OnExportPicture();
    void OnBrush1();
    void OnBrush3();
    void OnBrush5();
    void OnRectangleMode();
    void OnZoomIn();
    void OnZoomOut();
    void OnZoomActualSize();
    void OnZoomFitPage();
    void OnPageSetup();
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnFilePrintSetup();
    void OnEditUndo();
    void OnEditRedo();
    void OnEditCopy();
    void OnMazeSetup();
    void OnPrintingPenWidth();
    void OnApplyMask();
    void OnShowMaskGallery();
    void OnMakeMaze();
    void OnSolveMaze();
    void OnClearMaze();
    void OnViewSystemToolbar();
    void OnViewEditToolbar();
    void OnViewStatusBar();
    void OnAppAbout();
    void OnUserManual();
    void OnHomePage();
    void OnCheckUpdates();
    void OnHearAbout();
    void OnToolResetCell();
    void OnToolBlacken();
    void OnToolWhiten();
    void OnToolStart();
    void OnToolStop();
    void OnToolGrowFromSelector();
    void OnNextPane();
    void OnPreviousPane();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBars();
    void CreateStatusBar();
    void CreateClient();
    void UpdateRecentMenu();
    void UpdateMinimumSize();
    void SetActivePane(int pane);
    void AddRecent(const QString& path);
    bool DoSave(const QString& path);
    // Shows why and returns true when the document has nothing a file could keep.
    bool RefuseEmptySave();
    void UpdateKeyIndicators(quint32 nativeModifiers, int key);
    void SyncChecks();
    void ExplainIdleCommand(int commandId);
    // Operations shorter than this hold no input long enough to refuse it.
    static constexpr qint64 kRefuseAfterMs = 100;
    bool ArrivedWhileBusy(QEvent* event);

    DocumentSession& session_;
    RecentFiles* recent_;
    QHash<int, QAction*> actions_;
    QList<QAction*> recentActions_;
    QAction* recentPlaceholder_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QToolBar* systemToolBar_ = nullptr;
    QToolBar* editToolBar_ = nullptr;
    QLabel* capsIndicator_ = nullptr;
    QLabel* numIndicator_ = nullptr;
    QLabel* scrollIndicator_ = nullptr;
    bool scrollLock_ = false;
    ulong lastKeyTime_ = 0;
    bool toolPressed_ = false;  // the current tool's button shows pressed
    QSplitter* splitter_ = nullptr;
    MazeWidget* maze_ = nullptr;
    std::unique_ptr<PanelPane> panel_;
    std::shared_ptr<PrintController> printing_;  // made on first use
    bool splitterReady_ = false;
    int activePane_ = 0;
    // X times: the last key or click let through, and the stretch of a long command from the
    // input that gave it to its end.
    quint32 lastInputAt_ = 0;
    quint32 refuseFrom_ = 0;
    quint32 refuseTo_ = 0;
};

}  // namespace tarnwick
