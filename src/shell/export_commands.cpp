/*
 * Takes each picture export from its dialogs to the written file: the chosen path and the view go
 * to the exporter, and Report shows a failure and turns the Status into the returned bool. An
 * empty path ends the command without a message, so false can mean either a cancel or a failure.
 */
#include "shell/export_commands.h"

#include <QMessageBox>
#include <string>

#include "render/bmp_export.h"
#include "shell/bitmap_setup_dialog.h"
#include "shell/file_dialogs.h"
#include "view/emf_export.h"
#include "view/maze_view.h"

namespace tarnwick {

namespace {

bool Report(QWidget* parent, const Status& status) {
    if (!status.ok())
        QMessageBox::warning(parent, QStringLiteral("Tarnwick"),
                             QString::fromStdString(status.message()));
    return status.ok();
}

}  // namespace

bool SaveToEmf(MazeView& view, QWidget* parent) {
    const QString path =
        AskSaveFileName(parent, QString::fromLatin1(kEmfFilter), QStringLiteral("emf"));
    if (path.isEmpty()) return false;
    return Report(parent, ExportEmf(view, path.toStdString()));
}

bool SaveToBmp(MazeView& view, SettingsStore& store, int32_t screenPpi, QWidget* parent) {
    BitmapSetup setup = ReadBitmapSetup(store);
    BitmapSetupDialog dialog(setup, parent);
    if (dialog.exec() == QDialog::Accepted) {
        setup = dialog.Values();
        // Stored before the name is asked for, so accepted values are kept even if the file dialog
        // is cancelled.
        WriteBitmapSetup(store, setup);
    }
    const QString path =
        AskSaveFileName(parent, QString::fromLatin1(kBmpFilter), QStringLiteral("bmp"));
    if (path.isEmpty()) return false;
    return Report(parent, ExportBmp(view, path.toStdString(), setup, screenPpi));
}

}  // namespace tarnwick
