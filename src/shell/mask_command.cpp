/*
 * Lays a picture over the maze template as one session command. The interactive route picks a
 * file, reads it, asks for the options and applies the mask, reporting a failure at each step; a
 * dropped file joins that route after the file dialog. The gallery route loads a bitmap and
 * applies it without a question or a message. Both end in the session's Apply, so no cell is
 * touched before the picture has been read.
 */
#include "shell/mask_command.h"

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <memory>
#include <string>

#include "edit/document_commands.h"
#include "render/mask_picture_reader.h"
#include "shell/document_session.h"
#include "shell/file_dialogs.h"
#include "shell/mask_options_dialog.h"
#include "shell/remembered_choices.h"

namespace tarnwick {

namespace {

// Hands back whether the status was ok, so that a step can be run, reported and tested in one
// condition.
bool Report(QWidget* parent, const Status& status) {
    if (status.ok()) return true;
    QMessageBox::warning(parent, QStringLiteral("Tarnwick"),
                         QString::fromStdString(status.message()));
    return false;
}

}  // namespace

QString MaskFileFilter() {
    return QStringLiteral("Pictures (%1);;%2;;All files (*)")
        .arg(QString::fromStdString(MaskPicturePatterns()), QString::fromLatin1(kBmpFilter));
}

bool ApplyPictureMask(DocumentSession& session, QWidget* parent) {
    const QString path = AskOpenFileName(parent, MaskFileFilter(), QStringLiteral("bmp"));
    if (path.isEmpty()) return false;
    return ApplyPictureMaskFile(session, path, parent);
}

bool ImportGalleryMask(DocumentSession& session, const QString& path) {
    auto picture = std::make_shared<LoadedBitmap>();
    // The load status becomes a plain false here, which keeps this route silent.
    if (!picture->LoadFromFile(QFile::encodeName(path).toStdString()).ok()) return false;
    return session.Apply(ApplyMaskCommand(std::move(picture))).ok();
}

bool ApplyPictureMaskFile(DocumentSession& session, const QString& path, QWidget* parent) {
    const MazeDocument& doc = session.Document();
    const std::string file = path.toStdString();
    // Read first, so a file that is no picture is reported before any question.
    std::unique_ptr<MaskPicture> picture;
    // The fit is not known before the dialog, so this first reading uses Stretch; it is also the
    // picture applied if the user keeps that fit.
    if (!Report(parent, ReadMaskPicture(file, MaskRenderSize(doc), MaskFit::Stretch,
                                        &picture)))
        return false;
    MaskOptionsDialog dialog(ReadMaskOptions(doc.settings), QFileInfo(path).fileName(), parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    const MaskOptions options = dialog.Values();
    // The confirmed options are stored before the mask is applied, so the next dialog offers them
    // even if a later step fails.
    WriteMaskOptions(doc.settings, options);
    // A drawing without pixels of its own is drawn again in its own proportions.
    if (options.fit == MaskFit::KeepProportions &&
        !Report(parent, ReadMaskPicture(file, MaskRenderSize(doc), options.fit,
                                        &picture)))
        return false;
    // Ownership of the picture moves into a shared pointer held by the command; the local pointer
    // is empty afterwards.
    return Report(parent, session.Apply(ApplyMaskCommand(
                              std::shared_ptr<const MaskPicture>(std::move(picture)), options)));
}

}  // namespace tarnwick
