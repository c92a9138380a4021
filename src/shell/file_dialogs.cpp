/*
 * Shows a modal file dialog and returns one path; the save and open functions differ only in the
 * accept mode they pass to Ask.
 */
#include "shell/file_dialogs.h"

#include <QFileDialog>

namespace tarnwick {

namespace {

QString Ask(QWidget* parent, const QString& filter, const QString& defaultSuffix,
            QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    // Saving must accept a name that does not exist yet, while opening needs an existing file.
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                                                       : QFileDialog::ExistingFile);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList files = dialog.selectedFiles();
    // first() needs a non-empty list, so an empty one gives the same result as a cancel.
    return files.isEmpty() ? QString() : files.first();
}

}  // namespace

QString AskSaveFileName(QWidget* parent, const QString& filter, const QString& defaultSuffix) {
    return Ask(parent, filter, defaultSuffix, QFileDialog::AcceptSave);
}

QString AskOpenFileName(QWidget* parent, const QString& filter, const QString& defaultSuffix) {
    return Ask(parent, filter, defaultSuffix, QFileDialog::AcceptOpen);
}

}  // namespace tarnwick
