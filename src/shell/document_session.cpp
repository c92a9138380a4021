/*
 * Runs the document's operations for the widgets and turns the document's calls back into signals.
 * Creating, loading, saving, growing, solving and clearing hold a Busy guard, so commands arriving
 * through a nested event loop can see IsBusy and be refused. NewDocument, Open and SaveTo drop the
 * guard before they update the path and emit their own signals.
 */
#include "shell/document_session.h"

#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QThread>

namespace tarnwick {

// Counts instead of setting a flag, so the session stays busy until the outermost of nested
// operations ends, whichever way its scope is left.
class DocumentSession::Busy {
  public:
    explicit Busy(DocumentSession& s) : s_(s) { ++s_.busy_; }
    ~Busy() { --s_.busy_; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

  private:
    DocumentSession& s_;
};

DocumentSession::DocumentSession(SettingsStore& settings, std::string startupDirectory,
                                 QObject* parent)
    : QObject(parent),
      doc_(std::make_unique<MazeDocument>(settings, this, MazeDocument::Clock{},
                                          std::move(startupDirectory))) {}

// The document is destroyed after this body, so it is detached from the session first. Wait cursor
// levels still open are then unwound, or the override cursor would outlast the session.
DocumentSession::~DocumentSession() {
    doc_->SetViews(nullptr);
    while (waitCursor_ > 0) EndWaitCursor();
}

QString DocumentSession::Title() const {
    return path_.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(path_).fileName();
}

void DocumentSession::SetModified(bool modified) {
    // Repeated calls with the same value emit nothing, so EditCell can call this for every cell.
    if (modified_ == modified) return;
    modified_ = modified;
    emit modifiedChanged(modified);
}

void DocumentSession::NewDocument() {
    {
        Busy busy(*this);
        doc_->OnNewDocument();
    }
    path_.clear();
    SetModified(false);
    emit titleChanged();
    emit initialUpdate();
}

Status DocumentSession::Open(const QString& path) {
    Status status;
    {
        Busy busy(*this);
        status = LoadDocument(*doc_, QFile::encodeName(path).toStdString());
    }
    if (!status.ok()) return status;
    // An absolute path stays right if the working directory changes later.
    path_ = QFileInfo(path).absoluteFilePath();
    SetModified(false);
    emit titleChanged();
    emit initialUpdate();
    return status;
}

Status DocumentSession::SaveTo(const QString& path) {
    Status status;
    {
        Busy busy(*this);
        status = SaveDocument(*doc_, QFile::encodeName(path).toStdString());
    }
    if (!status.ok()) return status;
    path_ = QFileInfo(path).absoluteFilePath();
    SetModified(false);
    emit titleChanged();
    return status;
}

void DocumentSession::MakeMaze() {
    Busy busy(*this);
    doc_->CreateMaze();
}

void DocumentSession::SolveMaze() {
    Busy busy(*this);
    doc_->SolveMaze();
}

void DocumentSession::ClearMaze() {
    Busy busy(*this);
    doc_->ClearMaze();
}

bool DocumentSession::RunSetupSheet(int page) {
    Busy busy(*this);
    // The signal goes out even when the sheet returns false, and while the session is still busy.
    const bool ok = doc_->RunSetupSheet(page);
    emit changed();
    return ok;
}

int DocumentSession::EditCell(int column, int row, int lattice, int value) {
    const int result = doc_->SetCellState(column, row, lattice, value);
    SetModified(true);
    return result;
}

void DocumentSession::SetPanelVisible(bool visible) {
    doc_->panelVisible = visible ? 1 : 0;
    emit changed();
}

void DocumentSession::UpdateAllViews() {
    emit changed();
}

void DocumentSession::DrawChangedCell(int column, int row, int lattice) {
    emit cellChanged(column, row, lattice);
}

void DocumentSession::BeginWaitCursor() {
    // Only the step from 0 to 1 sets the cursor and only the step from 1 to 0 restores it.
    if (waitCursor_++ == 0 && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void DocumentSession::EndWaitCursor() {
    // Without this test an unmatched End would leave -1, and the next Begin would set no cursor.
    if (waitCursor_ == 0) return;
    if (--waitCursor_ == 0 && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
}

// A plain sleep: the changed cell is already on the screen, and no queued event may run
// inside a growth.
void DocumentSession::AnimationPause(int milliseconds) {
    if (milliseconds > 0) QThread::msleep(static_cast<unsigned long>(milliseconds));
}

void DocumentSession::ActivateFirstView() {
    emit activateFirstView();
}

bool DocumentSession::RunSetupSheet(MazeDocument& doc, int page) {
    // An empty runner gives false.
    return runner_ && runner_(*this, doc, page);
}

}  // namespace tarnwick
