/*
 * Asks for a BMP file and lays it over the view's template; cancelling ends quietly with false,
 * while a failed status becomes a warning box.
 */
#include "shell/mask_command.h"

#include <QMessageBox>
#include <string>

#include "shell/file_dialogs.h"
#include "view/mask.h"
#include "view/maze_view.h"

namespace tarnwick {

bool ApplyBmpMask(MazeView& view, QWidget* parent) {
    // Tested before the dialog, so no file is asked for in vain.
    if (view.Document().IsCircular()) return false;
    const QString path =
        AskOpenFileName(parent, QString::fromLatin1(kBmpFilter), QStringLiteral("bmp"));
    if (path.isEmpty()) return false;
    return ApplyBmpMaskFile(view, path, parent);
}

bool ApplyBmpMaskFile(MazeView& view, const QString& path, QWidget* parent) {
    const Status status = ApplyMaskFile(view, path.toStdString());
    if (status.ok()) return true;
    QMessageBox::warning(parent, QStringLiteral("Tarnwick"),
                         QString::fromStdString(status.message()));
    return false;
}

}  // namespace tarnwick
