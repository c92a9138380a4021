/*
 * Runs a modal Qt file dialog for opening or saving and hands back the chosen path. Both public
 * entry points share one helper, which starts in the remembered folder and, on acceptance,
 * remembers the folder of the new choice. That folder is one process-wide value, kept in memory
 * and not saved.
 */
#include "shell/file_dialogs.h"

#include <QFileDialog>
#include <QFileInfo>

namespace tarnwick {

namespace {

// Returned by reference so that RememberFileFolder can assign to it.
QString& LastFolder() {
    static QString folder;
    return folder;
}

QString Ask(QWidget* parent, const QString& filter, const QString& defaultSuffix,
            QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                                                       : QFileDialog::ExistingFile);
    dialog.setNameFilter(WithAllFiles(filter));
    dialog.setDefaultSuffix(defaultSuffix);
    if (!LastFileFolder().isEmpty()) dialog.setDirectory(LastFileFolder());
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return {};
    RememberFileFolder(files.first());
    return files.first();
}

}  // namespace

QString LastFileFolder() {
    return LastFolder();
}

void RememberFileFolder(const QString& path) {
    if (!path.isEmpty()) LastFolder() = QFileInfo(path).absolutePath();
}

QString WithAllFiles(const QString& filter) {
    const QString all = QStringLiteral("All files (*)");
    // Whole entries are compared, so kBmpFilter becomes "Bitmap Template file(*.bmp);;All files
    // (*)", and passing that result in again leaves it unchanged.
    return filter.split(QStringLiteral(";;")).contains(all) ? filter
                                                            : filter + QStringLiteral(";;") + all;
}

QString AskSaveFileName(QWidget* parent, const QString& filter, const QString& defaultSuffix) {
    return Ask(parent, filter, defaultSuffix, QFileDialog::AcceptSave);
}

QString AskOpenFileName(QWidget* parent, const QString& filter, const QString& defaultSuffix) {
    return Ask(parent, filter, defaultSuffix, QFileDialog::AcceptOpen);
}

}  // namespace tarnwick
