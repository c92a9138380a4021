// Files dropped on the window: a maze document opens (after the save question), a picture is
// laid over the template as a mask (after the mask options, as Apply Mask asks), anything else
// is refused with a message.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>

#include "shell/command_ids.h"
#include "shell/document_session.h"
#include "shell/enabling.h"
#include "shell/main_window.h"
#include "shell/mask_command.h"
#include "shell/maze_widget.h"

namespace tarnwick {

namespace {

bool IsMaskPicture(const QString& path) {
    static const QStringList suffixes = {"bmp", "png",  "jpg", "jpeg", "gif",
                                         "webp", "tif", "tiff", "svg", "svgz"};
    return suffixes.contains(QFileInfo(path).suffix().toLower()) ||
           !QImageReader::imageFormat(path).isEmpty();
}

// The local files among the urls; a drop from elsewhere (a web page) has none.
QStringList LocalFiles(const QList<QUrl>& urls) {
    QStringList files;
    for (const QUrl& url : urls)
        if (url.isLocalFile()) files << url.toLocalFile();
    return files;
}

}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!LocalFiles(event->mimeData()->urls()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (!LocalFiles(event->mimeData()->urls()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QStringList files = LocalFiles(event->mimeData()->urls());
    if (files.isEmpty()) return;
    event->acceptProposedAction();
    DropFile(files.first());
}

bool MainWindow::DropFile(const QString& path) {
    if (session_.IsBusy()) return false;
    const QString name = QFileInfo(path).fileName();
    if (QFileInfo(path).suffix().compare(QLatin1String("qlt"), Qt::CaseInsensitive) == 0)
        return OpenDocument(path);
    if (!IsMaskPicture(path)) {
        if (showError)
            showError(tr("%1 is neither a maze document (.qlt) nor a picture to lay over the "
                         "template as a mask.")
                          .arg(name));
        return false;
    }
    if (!CommandEnabled(CommandId::ApplyMask, EnablingStateOf(session_.Document()))) {
        if (showError)
            showError(tr("%1 can only be laid over a template: lay out a maze (Maze Setup) or "
                         "clear the grown maze (Clear Maze) first.")
                          .arg(name));
        return false;
    }
    return ApplyMaskFrom(path);
}

}  // namespace tarnwick
