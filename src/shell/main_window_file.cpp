// The File menu: new, open, save, save as, the recent files and exit, with the question to
// save a modified document first.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>

#include "shell/command_ids.h"
#include "shell/document_session.h"
#include "shell/file_dialogs.h"
#include "shell/main_window.h"
#include "shell/recent_files.h"

namespace tarnwick {

namespace {

// Shared by the Open and the Save As dialogs, so both offer the same file types.
const QString kFilter = WithAllFiles(QStringLiteral("Tarnwick Templates (*.qlt)"));

// A suggested name without a folder goes into the folder used last.
QString InLastFolder(const QString& suggested) {
    // An absolute suggestion, or no folder remembered yet, leaves the name as it is. With
    // /home/mazes as the last folder, "First.qlt" becomes /home/mazes/First.qlt.
    if (LastFileFolder().isEmpty() || QFileInfo(suggested).isAbsolute()) return suggested;
    return QDir(LastFileFolder()).filePath(suggested);
}

// A message box over the main window's middle; before the window is on the screen (an error
// of the start-up's open), over the middle of the screen it will fill.
int CenteredBox(QWidget* window, QMessageBox::Icon icon, const QString& text,
                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton preferred) {
    QMessageBox box(icon, QStringLiteral("Tarnwick"), text, buttons, window);
    box.setDefaultButton(preferred);
    // With the window hidden, the box is placed by hand, on the window's own screen if it has one,
    // otherwise on the primary screen. With no screen at all Qt's placement stands.
    if (!window->isVisible()) {
        const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            // The box has not been shown yet, so its size has to be worked out before it can be
            // centred.
            box.adjustSize();
            QRect frame(QPoint(0, 0), box.sizeHint());
            frame.moveCenter(screen->availableGeometry().center());
            box.move(frame.topLeft());
        }
    }
    return box.exec();
}

}  // namespace

// Fills the hooks through which this unit asks and reports. SaveModified, DoSave and the open
// handlers call them without testing them, so they have to be set before any of those run. The two
// choosers answer a cancelled dialog with an empty string, which callers take as "do nothing".
void MainWindow::InstallDefaultDialogs() {
    chooseOpenFile = [this] {
        return QFileDialog::getOpenFileName(this, tr("Open"), LastFileFolder(), kFilter);
    };
    chooseSaveFile = [this](const QString& suggested) {
        QFileDialog dialog(this, tr("Save As"), InLastFolder(suggested), kFilter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // A name typed without an extension gets .qlt, the suffix DropFile looks for in a maze
        // document.
        dialog.setDefaultSuffix(QStringLiteral("qlt"));
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                   ? dialog.selectedFiles().first()
                   : QString();
    };
    askSaveChanges = [this](const QString& text) {
        return CenteredBox(this, QMessageBox::Warning, text,
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                           QMessageBox::Yes);
    };
    showError = [this](const QString& text) {
        CenteredBox(this, QMessageBox::Warning, text, QMessageBox::Ok, QMessageBox::Ok);
    };
}

// True means the caller may go on and replace or close the document: it was unmodified, was saved,
// or the user gave the changes up. A cancelled question, a cancelled file dialog or a failed save
// gives false, and the caller must then leave the document alone.
bool MainWindow::SaveModified() {
    if (!session_.IsModified()) return true;
    const QString name =
        session_.Path().isEmpty() ? session_.Title() : QDir::toNativeSeparators(session_.Path());
    switch (askSaveChanges(tr("Save changes to %1?").arg(name))) {
        case QMessageBox::Yes:
            // A document without a path has never been given a file, so Yes leads to the Save As
            // dialog first; cancelling that counts as cancelling the whole action.
            if (session_.Path().isEmpty()) {
                const QString path = chooseSaveFile(session_.Title() + QStringLiteral(".qlt"));
                return !path.isEmpty() && DoSave(path);
            }
            return DoSave(session_.Path());
        case QMessageBox::No:
            return true;
        default:
            return false;
    }
}

// A document without lattices would be written as a file that no one can open again.
bool MainWindow::RefuseEmptySave() {
    // The result is the reverse of a success flag: true means the save was refused and the user
    // has been told.
    if (session_.Document().latticeCount > 0) return false;
    showError(tr("There is no maze to save yet. Lay out a maze first: File New, or Maze Setup "
                 "on the Maze Options menu."));
    return true;
}

bool MainWindow::DoSave(const QString& path) {
    // OnFileSave and OnFileSaveAs have tested this already, before any file dialog; the test here
    // is for SaveModified, which comes straight to DoSave.
    if (RefuseEmptySave()) return false;
    const Status status = session_.SaveTo(path);
    if (!status.ok()) {
        showError(QString::fromStdString(status.message()));
        return false;
    }
    // The recent list and the last folder change only after a successful write, so a failed save
    // leaves no entry behind.
    AddRecent(path);
    RememberFileFolder(path);
    return true;
}

bool MainWindow::OpenDocument(const QString& path) {
    // The question comes before the session opens anything, as the changes belong to the document
    // about to be replaced.
    if (!SaveModified()) return false;
    const Status status = session_.Open(path);
    if (!status.ok()) {
        showError(QString::fromStdString(status.message()));
        return false;
    }
    AddRecent(path);
    RememberFileFolder(path);
    return true;
}

void MainWindow::AddRecent(const QString& path) {
    if (!recent_) return;
    recent_->Add(path);
    UpdateRecentMenu();
}

void MainWindow::UpdateRecentMenu() {
    // Entries are matched by position to a fixed set of actions made beforehand. Actions beyond
    // the entries are hidden, entries beyond the actions are not shown, and the placeholder stands
    // in for an empty list.
    const QStringList entries = recent_ ? recent_->Entries() : QStringList();
    recentPlaceholder_->setVisible(entries.isEmpty());
    for (int i = 0; i < recentActions_.size(); ++i) {
        QAction* action = recentActions_[i];
        if (i >= entries.size()) {
            action->setVisible(false);
            continue;
        }
        QString shown = QDir::toNativeSeparators(entries[i]);
        // A path of 41 characters or more is cut to three dots, a separator and the file name; one
        // of exactly 40 stays whole.
        if (shown.size() > 40)
            shown = QStringLiteral("...") + QDir::separator() + QFileInfo(entries[i]).fileName();
        // Qt takes a single ampersand in a menu text as a shortcut mark, so "R&D.qlt" must become
        // "R&&D.qlt" to read correctly. This is done before the number is put in front, whose own
        // ampersand is meant as a mark.
        shown.replace(u'&', QStringLiteral("&&"));
        action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
        action->setVisible(true);
    }
}

void MainWindow::OnFileNew() {
    if (!SaveModified()) return;
    if (const Status status = session_.NewDocument(); !status.ok())
        QMessageBox::warning(this, QStringLiteral("Tarnwick"),
                             QString::fromStdString(status.message()));
}

void MainWindow::OnFileOpen() {
    const QString path = chooseOpenFile();
    if (!path.isEmpty()) OpenDocument(path);
}

void MainWindow::OnFileSave() {
    if (RefuseEmptySave()) return;
    if (session_.Path().isEmpty())
        OnFileSaveAs();
    else
        DoSave(session_.Path());
}

void MainWindow::OnFileSaveAs() {
    if (RefuseEmptySave()) return;
    const QString suggested =
        session_.Path().isEmpty() ? session_.Title() + QStringLiteral(".qlt") : session_.Path();
    // A document that has a path is suggested with its full path, which InLastFolder leaves alone;
    // only an untitled name goes to the last folder.
    const QString path = chooseSaveFile(suggested);
    if (!path.isEmpty()) DoSave(path);
}

void MainWindow::OnRecentFile(int index) {
    if (!recent_ || index < 0 || index >= recent_->Entries().size()) return;
    // The path is copied before SaveModified, because saving there adds to the recent list and the
    // index could then mean another file.
    const QString path = recent_->Entries()[index];
    if (!SaveModified()) return;
    const Status status = session_.Open(path);
    if (!status.ok()) {
        showError(QString::fromStdString(status.message()));
        // An entry that does not open is dropped from the list, so the menu stops offering it.
        recent_->Remove(path);
        UpdateRecentMenu();
        return;
    }
    AddRecent(path);
}

void MainWindow::OnAppExit() {
    // Closing goes through the window's close event, which can still refuse.
    close();
}

}  // namespace tarnwick
