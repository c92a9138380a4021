/*
 * Turns the answers given in one or two dialogs into one picture file. AskAndExportPicture starts
 * from the remembered folder and resolution, asks for a path and, for a PNG, the dots per inch,
 * and hands them to ExportPageFile, which picks the writer by the path's extension. The memory is
 * written back only after a successful write, so a cancelled or failed export leaves the earlier
 * choices standing.
 */
#include "shell/picture_export.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QSpinBox>
#include <algorithm>

#include "base/status.h"
#include "model/maze_document.h"
#include "render/image_export.h"
#include "shell/remembered_choices.h"

namespace tarnwick {

Status ExportPageFile(const MazeDocument& doc, const QString& path, int dpi) {
    const std::string file = path.toStdString();
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png")) return ExportPng(doc, file, dpi);
    if (suffix == QLatin1String("svg")) return ExportSvg(doc, file);
    if (suffix == QLatin1String("pdf")) return ExportPdf(doc, file);
    return Status::InvalidArgument("cannot export " + file +
                                   ": the name must end in .png, .svg or .pdf");
}

bool AskAndExportPicture(const MazeDocument& doc, QWidget* parent) {
    ExportMemory memory = ReadExportMemory(doc.settings);
    QFileDialog dialog(parent, QStringLiteral("Export"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QString::fromLatin1(kExportFilter));
    dialog.setDefaultSuffix(QStringLiteral("png"));
    if (!memory.folder.isEmpty()) dialog.setDirectory(memory.folder);
    // The name typed without an extension takes the chosen type's.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& f) {
        // Takes the three letters after "*.", so "SVG drawing (*.svg)" gives "svg"; the fixed
        // length suits three-letter extensions only.
        const int dot = f.indexOf(QLatin1String("*."));
        if (dot >= 0) dialog.setDefaultSuffix(f.mid(dot + 2, 3));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    const QString path = dialog.selectedFiles().first();

    int dpi = memory.dpi;
    if (QFileInfo(path).suffix().toLower() == QLatin1String("png")) {
        const int most = MaxDpiForPage(doc);
        if (most > 0) {
            QInputDialog ask(parent);
            ask.setWindowTitle(QStringLiteral("PNG Resolution"));
            ask.setLabelText(QStringLiteral("Dots per inch (1 to %1):").arg(most));
            ask.setInputMode(QInputDialog::IntInput);
            ask.setIntRange(1, most);
            ask.setIntStep(1);
            // This page may allow less than the last one did: a remembered 600 with a maximum of
            // 400 starts at 400.
            ask.setIntValue(std::clamp(memory.dpi, 1, most));
            // Wide enough that the window manager shows the whole title beside its buttons (the
            // dialog's layout takes its width from its fields).
            if (auto* field = ask.findChild<QSpinBox*>())
                field->setMinimumWidth(ask.fontMetrics().horizontalAdvance(ask.windowTitle()) + 200);
            if (ask.exec() != QDialog::Accepted) return false;
            dpi = ask.intValue();
        }
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Status written = ExportPageFile(doc, path, dpi);
    QApplication::restoreOverrideCursor();
    if (!written.ok()) {
        QMessageBox::warning(parent, QStringLiteral("Tarnwick"),
                             QString::fromStdString(written.message()));
        return false;
    }
    memory.folder = QFileInfo(path).absolutePath();
    // For SVG and PDF dpi still holds the remembered value, so those exports leave the PNG
    // resolution as it was.
    memory.dpi = dpi;
    WriteExportMemory(doc.settings, memory);
    return true;
}

}  // namespace tarnwick
