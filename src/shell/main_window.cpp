/*
 * Builds the main window from the command table and keeps its menus, bars, panes and check marks
 * in step with the document session. A triggered table action goes through Dispatch, which tests
 * that the command may run, calls its handler and then brings marks and enabling up to date.
 * Signals of the session lead to the same updates. An application-wide event filter drops input
 * made during a long operation, using the time spans that Dispatch and the session record. The two
 * panes share a splitter whose lower row is sized by SetPanelHeight.
 */
#include "shell/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>

#include "shell/command_ids.h"
#include "shell/command_table.h"
#include "shell/document_session.h"
#include "shell/enabling.h"
#include "shell/maze_widget.h"
#include "shell/panel_pane.h"
#include "shell/recent_files.h"

namespace tarnwick {

namespace {

// The splitter tells the window after its own resize handling, so the panel row is sized
// against the new heights.
class PaneSplitter final : public QSplitter {
  public:
    using QSplitter::QSplitter;
    // Empty until CreateClient sets it, which happens after both panes are in the splitter;
    // resizes before that have nothing to call.
    std::function<void()> onResized;

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QSplitter::resizeEvent(event);
        if (onResized) onResized();
    }
};

// Toolbar images, drawn for this program (resources/toolbar).
QIcon ToolbarIcon(int id) {
    using namespace CommandId;
    const char* name = nullptr;
    switch (id) {
        case FileNew:
            name = "new";
            break;
        case FileOpen:
            name = "open";
            break;
        case FileSave:
            name = "save";
            break;
        case Undo:
            name = "undo";
            break;
        case Redo:
            name = "redo";
            break;
        case Cut:
            name = "cut";
            break;
        case Copy:
            name = "copy";
            break;
        case Paste:
            name = "paste";
            break;
        case Print:
            name = "print";
            break;
        case About:
            name = "about";
            break;
        case ResetCell:
            name = "reset_cell";
            break;
        case Blacken:
            name = "blacken";
            break;
        case Whiten:
            name = "whiten";
            break;
        case Start:
            name = "start";
            break;
        case Stop:
            name = "stop";
            break;
        case GrowFromSelector:
            name = "grow";
            break;
        case SolveMaze:
            name = "solve";
            break;
        case MazeSetup:
            name = "setup";
            break;
        // The empty icon makes a tool bar button fall back to the action's text, as for Brush1.
        default:
            return {};
    }
    // For FileNew this gives ":/toolbar/new.svg", a path in the program's Qt resources.
    return QIcon(QStringLiteral(":/toolbar/%1.svg").arg(QLatin1String(name)));
}

// An EditTool value is also the id of its command, so a plain cast leads from a tool to its entry
// in actions_ and back.
constexpr EditTool kTools[] = {EditTool::Blacken,          EditTool::Whiten, EditTool::ResetCell,
                               EditTool::GrowFromSelector, EditTool::Start,  EditTool::Stop};

bool IsTool(int id) {
    for (EditTool t : kTools)
        if (static_cast<int>(t) == id) return true;
    return false;
}

}  // namespace

MainWindow::MainWindow(DocumentSession& session, RecentFiles* recent, QWidget* parent)
    : QMainWindow(parent), session_(session), recent_(recent) {
    session_.SetDialogParent(this);
    // The order matters: menus and bars take their actions from actions_, and the connections and
    // updates further down use the widgets these calls make.
    CreateActions();
    CreateMenus();
    CreateToolBars();
    CreateStatusBar();
    CreateClient();
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
    setWindowIcon(QIcon(QStringLiteral(":/tarnwick.svg")));
    setAcceptDrops(true);

    // The minimum size depends on whether the panel is visible, so it is worked out again here
    // along with the enabling.
    connect(&session_, &DocumentSession::changed, this, [this] {
        UpdateCommandUI();
        UpdateMinimumSize();
    });
    connect(&session_, &DocumentSession::documentChanged, this, [this] { UpdateCommandUI(); });
    connect(&session_, &DocumentSession::historyChanged, this, [this] { UpdateCommandUI(); });
    connect(&session_, &DocumentSession::initialUpdate, this, [this] {
        UpdateCommandUI();
        UpdateMinimumSize();
    });
    connect(&session_, &DocumentSession::titleChanged, this, &MainWindow::UpdateTitle);
    connect(&session_, &DocumentSession::modifiedChanged, this, &MainWindow::setWindowModified);
    connect(&session_, &DocumentSession::activateFirstView, this, [this] { SetActivePane(0); });
    connect(&session_.Replay(), &AnimationReplay::progress, this,
            [this](const QString& stage, int percent) {
                // Clearing the message brings back "Ready" through the connection made in
                // CreateStatusBar.
                if (percent >= 100)
                    statusBar()->clearMessage();
                else
                    statusBar()->showMessage(
                        tr("%1: %2% (Esc shows the result at once)").arg(stage).arg(percent));
            });
    // Installed on the application, not the window, so that keys and clicks meant for child
    // widgets and dialogs pass through eventFilter too.
    qApp->installEventFilter(this);
    UpdateTitle();
    UpdateCommandUI();
    UpdateMinimumSize();
    UpdateRecentMenu();

    InstallDefaultDialogs();
}

// The session outlives the window, so it must let go of the panel and the dialog parent here,
// before panel_ and the window itself are destroyed.
MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
    session_.SetPanel(nullptr);
    session_.SetDialogParent(nullptr);
}

void MainWindow::CreateActions() {
    for (const CommandEntry& entry : CommandTable()) {
        auto* action = new QAction(QString::fromUtf8(entry.menuText), this);
        const QString keys = QString::fromUtf8(entry.keys);
        QList<QKeySequence> shortcuts;
        // A semicolon separates alternative keys: "A;B" gives two shortcuts, and an empty text
        // gives none.
        for (const QString& k : keys.split(u';', Qt::SkipEmptyParts))
            shortcuts.append(QKeySequence(k));
        action->setShortcuts(shortcuts);
        action->setStatusTip(QString::fromUtf8(entry.prompt));
        // An empty tooltip is left unset, so Qt derives one from the menu text. The pointer is
        // dereferenced and must not be null, even for a command without a tooltip.
        if (*entry.tooltip) action->setToolTip(QString::fromUtf8(entry.tooltip));
        action->setIcon(ToolbarIcon(entry.id));
        action->setIconVisibleInMenu(false);
        action->setCheckable(entry.checkable);
        // Copied because the lambda runs long after the loop's entry reference is gone.
        const int id = entry.id;
        connect(action, &QAction::triggered, this, [this, id] { Dispatch(id); });
        actions_.insert(id, action);
        addAction(action);  // keys work whatever bar is hidden
    }
    // The platform's toggles show the bar's state, not the click.
    for (int id : {CommandId::SystemToolbar, CommandId::EditToolbar, CommandId::StatusBar})
        actions_[id]->setCheckable(true);
}

void MainWindow::CreateMenus() {
    using namespace CommandId;
    // Id 0 makes a separator. The other ids must be in the command table: operator[] of the hash
    // gives a null action for an unknown one.
    auto add = [this](QMenu* menu, std::initializer_list<int> ids) {
        for (int id : ids) {
            if (id == 0)
                menu->addSeparator();
            else
                menu->addAction(actions_[id]);
        }
    };
    fileMenu_ = menuBar()->addMenu(tr("&File"));
    add(fileMenu_, {FileNew, FileOpen, FileSave, FileSaveAs, 0, ShowTemplateGallery, 0, SaveBmp,
                    SaveEmf, ExportPicture, 0, PageSetup, Print, PrintPreview, PrintSetup, 0});
    recentPlaceholder_ = fileMenu_->addAction(tr("Recent File"));
    recentPlaceholder_->setEnabled(false);
    for (int i = 0; i < RecentFileCount; ++i) {
        auto* action = new QAction(this);
        action->setStatusTip(QStringLiteral("Open this document"));
        // These actions have no id in the table and do not pass through Dispatch, so the busy test
        // is made here. The captured i ties the action to its place in the list.
        connect(action, &QAction::triggered, this, [this, i] {
            if (!session_.IsBusy()) OnRecentFile(i);
        });
        recentActions_.append(action);
        fileMenu_->addAction(action);
    }
    add(fileMenu_, {0, Exit});

    // No menu letter: Alt+E is the Whiten tool's key, and a key goes before a menu's letter.
    QMenu* edit = menuBar()->addMenu(tr("Edit"));
    add(edit, {Undo, Redo, 0, Cut, Copy, Paste});
    QMenu* maze = menuBar()->addMenu(tr("&Maze Options"));
    add(maze, {MazeSetup, PrintingPenWidth, 0, ApplyMask, ShowMaskGallery, 0, MakeMaze, SolveMaze,
               ClearMaze});
    QMenu* view = menuBar()->addMenu(tr("&View"));
    add(view,
        {ZoomIn, ZoomOut, ZoomActualSize, ZoomFitPage, 0, SystemToolbar, EditToolbar, StatusBar});
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    add(help, {About, 0, UserManual, HomePage, CheckUpdates, HearAbout});

    for (QMenu* menu : {fileMenu_, edit, maze, view, help})
        connect(menu, &QMenu::aboutToShow, this, &MainWindow::UpdateCommandUI);
}

void MainWindow::CreateToolBars() {
    using namespace CommandId;
    auto build = [this](QToolBar* bar, std::initializer_list<int> ids) {
        for (int id : ids) {
            if (id == 0)
                bar->addSeparator();
            else
                bar->addAction(actions_[id]);
        }
        bar->setAllowedAreas(Qt::AllToolBarAreas);
        bar->setMovable(true);
        bar->setFloatable(true);
    };
    systemToolBar_ = new QToolBar(tr("System Toolbar"), this);
    // QMainWindow::saveState and restoreState recognise a bar by its object name, so the names
    // must be distinct and stay the same.
    systemToolBar_->setObjectName(QStringLiteral("systemToolBar"));
    systemToolBar_->setIconSize(QSize(16, 15));
    build(systemToolBar_,
          {FileNew, FileOpen, FileSave, 0, Undo, Redo, 0, Cut, Copy, Paste, 0, Print, About});
    addToolBar(Qt::TopToolBarArea, systemToolBar_);

    editToolBar_ = new QToolBar(tr("Edit Toolbar"), this);
    editToolBar_->setObjectName(QStringLiteral("editToolBar"));
    editToolBar_->setIconSize(QSize(40, 40));
    build(editToolBar_, {ResetCell, 0, Blacken, Whiten, 0, Brush1, Brush3, Brush5, RectangleMode, 0,
                         Start, Stop, 0, GrowFromSelector, SolveMaze, 0, MazeSetup});
    addToolBar(Qt::LeftToolBarArea, editToolBar_);

    // The check marks follow the bars, however they were hidden (also by closing a floating
    // bar).
    connect(systemToolBar_, &QToolBar::visibilityChanged, actions_[SystemToolbar],
            &QAction::setChecked);
    connect(editToolBar_, &QToolBar::visibilityChanged, actions_[EditToolbar],
            &QAction::setChecked);
    // The window has not been shown yet, so the marks are set by hand instead of waiting for
    // visibilityChanged.
    actions_[SystemToolbar]->setChecked(true);
    actions_[EditToolbar]->setChecked(true);
    // The brush the view starts with, shown from the start.
    actions_[Brush1]->setChecked(true);
}

void MainWindow::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    auto indicator = [bar](const QString& text) {
        auto* label = new QLabel(bar);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setAlignment(Qt::AlignCenter);
        // Room for the text is reserved up front, plus 12 pixels, so that the status bar does not
        // shift when the indicator is blanked and filled.
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(text) + 12);
        // The label starts blank; UpdateKeyIndicators reads its text back from this property when
        // the lock is on.
        label->setProperty("indicatorText", text);
        bar->addPermanentWidget(label);
        return label;
    };
    capsIndicator_ = indicator(QStringLiteral("CAPS"));
    numIndicator_ = indicator(QStringLiteral("NUM"));
    scrollIndicator_ = indicator(QStringLiteral("SCRL"));
    // The idle prompt whenever no command prompt is shown.
    connect(bar, &QStatusBar::messageChanged, this, [bar](const QString& message) {
        if (message.isEmpty()) bar->showMessage(QStringLiteral("Ready"));
    });
    bar->showMessage(QStringLiteral("Ready"));
    actions_[CommandId::StatusBar]->setChecked(true);
}

void MainWindow::UpdateKeyIndicators(quint32 nativeModifiers, int key) {
    // X11 state bits: Lock is Caps Lock, Mod2 is Num Lock; Scroll Lock has no bit of its own,
    // so its presses are counted.
    if (key == Qt::Key_ScrollLock) scrollLock_ = !scrollLock_;
    auto show = [](QLabel* label, bool on) {
        label->setText(on ? label->property("indicatorText").toString() : QString());
    };
    // The bits are tested separately: a state of 0x12 lights both CAPS and NUM, 0x10 just NUM. X11
    // reports the state from before the event, so the press of a lock key still carries the old
    // one; eventFilter therefore passes on releases too.
    show(capsIndicator_, (nativeModifiers & 0x2) != 0);
    show(numIndicator_, (nativeModifiers & 0x10) != 0);
    show(scrollIndicator_, scrollLock_);
}

void MainWindow::CreateClient() {
    // The local pointer keeps the concrete type, since onResized is not part of the QSplitter that
    // splitter_ points to.
    auto* splitter = new PaneSplitter(Qt::Vertical, this);
    splitter_ = splitter;
    splitter_->setChildrenCollapsible(true);
    splitter_->setHandleWidth(4);
    maze_ = new MazeWidget(session_, splitter_);
    maze_->setMinimumHeight(0);
    connect(maze_, &MazeWidget::zoomChanged, this,
            [this](int percent) { statusBar()->showMessage(tr("Zoom %1 %").arg(percent), 3000); });
    connect(maze_, &MazeWidget::growRefused, this,
            [this](const QString& why) { statusBar()->showMessage(why, 10000); });
    splitter_->addWidget(maze_);
    // The maze widget must exist by now, because the information pane sets the caption of its view
    // while it is being built. The window owns the pane; the maze widget and the session get plain
    // pointers.
    panel_ = MakePanelPane(session_, *this);
    splitter_->addWidget(panel_->Widget());
    maze_->SetPanel(panel_.get());
    session_.SetPanel(panel_.get());
    setCentralWidget(splitter_);
    // Negative arguments keep the stored heights, so a resize is absorbed by the maze row: with a
    // panel of 200, going from 600 to 700 in total moves the maze from 400 to 500.
    splitter->onResized = [this] { SetPanelHeight(-1, -1); };
    SetActivePane(0);
    splitterReady_ = true;
    SetPanelHeight(0, 0);
}

// Pane 0 is the maze widget; another value selects the panel. The keyboard focus moves along with
// it.
void MainWindow::SetActivePane(int pane) {
    activePane_ = pane;
    QWidget* w = pane == 0 ? static_cast<QWidget*>(maze_) : panel_->Widget();
    w->setFocus(Qt::OtherFocusReason);
}

void MainWindow::SetPanelHeight(int height, int minHeight) {
    // The pane gets a reference to the window while it is built and could call back here with
    // panel_ still null. Such calls are dropped until CreateClient has both rows in place.
    if (!splitterReady_) return;
    if (height >= 0) panelHeight = height;
    if (minHeight >= 0) panelMinHeight = minHeight;
    // The minimum wins over the height: a request for 100 with a minimum of 150 gives a row of
    // 150.
    if (panelMinHeight > panelHeight) panelHeight = panelMinHeight;

    const QList<int> sizes = splitter_->sizes();
    // A row of size 0 counts as -2 in the sum, so sizes of 600 and 0 give a total of 598.
    const int top = sizes.value(0) == 0 ? -2 : sizes.value(0);
    const int bottom = sizes.value(1) == 0 ? -2 : sizes.value(1);
    const int total = top + bottom;
    // With rows of 400 and 200 and a panel height of 150, the maze gets 450.
    int newTop = total - panelHeight;
    // The panel wants more than there is: with a total of 600 and a height of 700 the maze gets 0
    // and the panel 600. The cut height replaces the stored one, so enlarging the window later
    // does not bring back 700.
    if (newTop < 0) {
        newTop = 0;
        panelHeight = total;
        // Reached when both rows are 0: the total is then -4, which is no usable height.
        if (panelHeight < 0) panelHeight = 1;
    }
    maze_->setMinimumHeight(0);
    // A height cut above may now be below the minimum. With a total of 120 and a minimum of 150,
    // both end at 120.
    if (panelMinHeight > panelHeight) panelMinHeight = panelHeight;
    // Set before the sizes, because QSplitter holds a row to its widget's minimum and an old,
    // larger one would defeat a smaller height.
    panel_->Widget()->setMinimumHeight(panelMinHeight);
    splitter_->setSizes({newTop, panelHeight});
    // This runs on resizes too, so they also set the focus: to the panel when it has the whole
    // area, otherwise to the maze.
    SetActivePane(newTop == 0 ? 1 : 0);
}

void MainWindow::SelectTool(EditTool tool) {
    maze_->tool = tool;
    toolPressed_ = true;
    // No QActionGroup makes the tools exclusive, so the marks of the others are cleared by hand.
    for (EditTool t : kTools) actions_[static_cast<int>(t)]->setChecked(false);
    if (QAction* a = actions_.value(static_cast<int>(tool))) a->setChecked(true);
}

void MainWindow::Dispatch(int commandId) {
    const CommandEntry* entry = FindCommand(commandId);
    if (!entry || !entry->handler) return;
    // Checked again here, since the enabled state of an action may be older than the document's
    // state. A refused click has already flipped a checkable action, which SyncChecks undoes.
    if (session_.IsBusy() || !CommandEnabled(commandId, EnablingStateOf(session_))) {
        SyncChecks();
        return;
    }
    // The maze commands hold the event loop for a while: show the window without the menu
    // that was just closed over it first.
    if (commandId == CommandId::MakeMaze || commandId == CommandId::SolveMaze ||
        commandId == CommandId::ClearMaze) {
        if (isVisible()) repaint();
    }
    // Read before the handler runs: a dialog in it has its own event loop, and input there moves
    // lastInputAt_.
    const quint32 trigger = lastInputAt_;
    // The span of an earlier operation stays in the session, so a changed end is the sign that
    // this command did busy work of its own.
    const DocumentSession::Span before = session_.LastBusySpan();
    (this->*entry->handler)();
    const DocumentSession::Span ran = session_.LastBusySpan();
    if (ran.end != before.end && ran.end - ran.start >= kRefuseAfterMs) {
        // The stretch starts at the input that gave the command, not at the start of the work.
        // With the input at 4950 and work from 5000 to 5400, the stretch is 4950 to 5400; work of
        // 60 ms would leave the previous stretch in place.
        refuseFrom_ = trigger;
        refuseTo_ = static_cast<quint32>(ran.end);
    }
    SyncChecks();
    UpdateCommandUI();
}

// A click flips a checkable action by itself; the marks show the bars and the tool instead.
void MainWindow::SyncChecks() {
    using namespace CommandId;
    // isVisibleTo ignores whether the window itself is shown, so a hidden window does not clear
    // the marks. Setting a mark here runs no command, as Dispatch is connected to triggered, which
    // setChecked does not send.
    actions_[SystemToolbar]->setChecked(systemToolBar_->isVisibleTo(this));
    actions_[EditToolbar]->setChecked(editToolBar_->isVisibleTo(this));
    actions_[StatusBar]->setChecked(statusBar()->isVisibleTo(this));
    for (EditTool t : kTools) {
        QAction* a = actions_[static_cast<int>(t)];
        // A tool's mark needs three things: an enabled action, being the current tool, and
        // toolPressed_, which UpdateCommandUI clears when the tool is disabled.
        a->setChecked(a->isEnabled() && maze_->tool == t && toolPressed_);
    }
    const ToolArea& area = maze_->View().toolArea;
    // The three marks are derived from one number, so at most one is on: a brush of 3 gives off,
    // on, off.
    actions_[Brush1]->setChecked(area.brush == 1);
    actions_[Brush3]->setChecked(area.brush == 3);
    actions_[Brush5]->setChecked(area.brush == 5);
    actions_[RectangleMode]->setChecked(area.rectangle);
}

// The brush handlers store just the number and let SyncChecks work out the marks. Choosing the
// current brush again therefore keeps its mark, although the click had switched it off.
void MainWindow::OnBrush1() {
    maze_->View().toolArea.brush = 1;
    SyncChecks();
}

void MainWindow::OnBrush3() {
    maze_->View().toolArea.brush = 3;
    SyncChecks();
}

void MainWindow::OnBrush5() {
    maze_->View().toolArea.brush = 5;
    SyncChecks();
}

void MainWindow::OnRectangleMode() {
    // Independent of the brush number, which keeps its value while the rectangle is on.
    maze_->View().toolArea.rectangle = !maze_->View().toolArea.rectangle;
    SyncChecks();
}

void MainWindow::UpdateCommandUI() {
    const EnablingState state = EnablingStateOf(session_);
    for (const CommandEntry& entry : CommandTable()) {
        QAction* action = actions_.value(entry.id);
        const bool enabled = CommandEnabled(entry.id, state, entry.handler != nullptr);
        // A disabled tool button loses its pressed look; enabling does not bring it back.
        if (!enabled && IsTool(entry.id) && action->isEnabled()) {
            action->setChecked(false);
            // The maze widget keeps its tool; only the pressed flag falls, and it stays down until
            // SelectTool sets it again.
            if (maze_->tool == static_cast<EditTool>(entry.id)) toolPressed_ = false;
        }
        action->setEnabled(enabled);
    }
    // The step Undo and Redo would take, in the menu and the tooltips.
    QAction* undo = actions_.value(CommandId::Undo);
    QAction* redo = actions_.value(CommandId::Redo);
    // The first four characters are replaced to add the menu letter, so the session's text has to
    // begin with "Undo": "Undo X" becomes "&Undo X". The part after the tab appears in the menu's
    // shortcut column.
    undo->setText(session_.UndoText().replace(0, 4, QStringLiteral("&Undo")) +
                  QStringLiteral("\tCtrl+Z"));
    undo->setToolTip(session_.UndoText());
    redo->setText(session_.RedoText().replace(0, 4, QStringLiteral("&Redo")) +
                  QStringLiteral("\tCtrl+Shift+Z"));
    redo->setToolTip(session_.RedoText());
}

void MainWindow::UpdateMinimumSize() {
    // A size of 0 by 0 lifts the limit when the panel is not visible.
    setMinimumSize(session_.PanelVisible() ? QSize(600, 190) : QSize(0, 0));
}

// "[*]" is where the window shows its modified mark.
void MainWindow::UpdateTitle() {
    setWindowTitle(session_.Title() + QStringLiteral("[*] - Tarnwick"));
    setWindowModified(session_.IsModified());
}

// A click or key made while a document operation held the event loop reaches the window only
// after it: it is dropped, as every command is refused while one runs. For a command, "while"
// starts at the key or click that gave it (the window repaints before a long one starts). X
// input carries the server's time, which on a local display is the monotonic clock the session
// measures with.
bool MainWindow::ArrivedWhileBusy(QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            break;
        // A release is let through even when late, so that a widget which saw the press is not
        // left with its button down. Its time is kept because menus and buttons act on the
        // release.
        case QEvent::MouseButtonRelease:
            lastInputAt_ = static_cast<quint32>(static_cast<QInputEvent*>(event)->timestamp());
            return false;
        default:
            return false;
    }
    // On other platforms the event times cannot be assumed to share the session's clock, so no
    // input is refused there.
    static const bool xTimes = QGuiApplication::platformName() == QLatin1String("xcb");
    if (!xTimes) return false;
    const quint32 at = static_cast<quint32>(static_cast<QInputEvent*>(event)->timestamp());
    auto within = [at](quint32 from, quint32 to) {
        // Unsigned subtraction keeps this right when the 32-bit time wraps: from 4294967200 to 104
        // is 200 ms, and a time of 4 lies 100 ms in. The start is excluded, so the input that gave
        // the command is not refused itself; a time before the start turns into a huge difference
        // and fails.
        return at - from > 0 && at - from <= to - from;
    };
    const DocumentSession::Span busy = session_.LastBusySpan();
    // Two stretches count: the session's last operation, which need not have come from Dispatch,
    // and the longer one Dispatch recorded from the input onwards.
    const bool refused =
        (busy.end - busy.start >= kRefuseAfterMs &&
         within(static_cast<quint32>(busy.start), static_cast<quint32>(busy.end))) ||
        (refuseTo_ != refuseFrom_ && within(refuseFrom_, refuseTo_));
    // Refused input must not move this time, which the next command takes as the start of its
    // stretch.
    if (!refused && event->type() != QEvent::ShortcutOverride) lastInputAt_ = at;
    return refused;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Tested before the Escape key below, so that an Escape typed during a long operation does not
    // end the replay that follows it.
    if (ArrivedWhileBusy(event)) {
        event->accept();  // a shortcut's override taken: the shortcut does not fire
        return true;
    }
    if (event->type() == QEvent::KeyPress && session_.Replay().Running() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Escape is used up here, so it does not also reach a widget or close a dialog.
        session_.Replay().Finish();
        return true;
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        // One key event is offered to several receivers; count it once.
        if (watched->isWidgetType() && !key->isAutoRepeat() && key->timestamp() != lastKeyTime_) {
            lastKeyTime_ = key->timestamp();
            // A release passes 0 as the key, so one stroke of Scroll Lock is counted once while
            // the modifier bits are still read.
            UpdateKeyIndicators(key->nativeModifiers(),
                                event->type() == QEvent::KeyPress ? key->key() : 0);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A replay only shows what is done already: it ends at once, then the save question.
    session_.Replay().Finish();
    // The busy test comes first, so the save question is not asked during an operation. A false
    // from SaveModified, after Cancel or a failed save, keeps the window open.
    if (session_.IsBusy() || !SaveModified()) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace tarnwick
