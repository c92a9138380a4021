#include "shell/document_session.h"

#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

namespace tarnwick {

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
                                          std::move(startupDirectory))) {
    // The replay's end shows the final document as a whole.
    connect(&replay_, &AnimationReplay::finished, this, [this] { emit changed(); });
}

DocumentSession::~DocumentSession() {
    doc_->SetViews(nullptr);
    while (waitCursor_ > 0) EndWaitCursor();
}

QString DocumentSession::Title() const {
    return path_.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(path_).fileName();
}

void DocumentSession::SetModified(bool modified) {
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
    RunAnimated(QStringLiteral("Making the maze"), &MazeDocument::CreateMaze);
}

void DocumentSession::SolveMaze() {
    RunAnimated(QStringLiteral("Solving the maze"), &MazeDocument::SolveMaze);
}

void DocumentSession::RunAnimated(const QString& stage, void (MazeDocument::*op)()) {
    if (IsBusy()) return;
    if (!doc_->animate) {
        Busy busy(*this);
        (doc_.get()->*op)();
        return;
    }
    AnimationReplay::Recording recording;
    recording_ = &recording;
    {
        Busy busy(*this);
        (doc_.get()->*op)();
    }
    recording_ = nullptr;
    recording.freshPage = op == &MazeDocument::CreateMaze;
    replay_.Start(std::move(recording), stage);
}

void DocumentSession::ClearMaze() {
    Busy busy(*this);
    doc_->ClearMaze();
}

bool DocumentSession::RunSetupSheet(int page) {
    Busy busy(*this);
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
    if (recording_)
        recording_->Add(column, row, lattice);
    else
        emit cellChanged(column, row, lattice);
}

void DocumentSession::BeginWaitCursor() {
    if (waitCursor_++ == 0 && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void DocumentSession::EndWaitCursor() {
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
    return runner_ && runner_(*this, doc, page);
}

}  // namespace tarnwick
