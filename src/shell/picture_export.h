// File > Export...: the page as a PNG, SVG or PDF picture, written by the same writers as
// tarnwick-cli from the document alone (never the window's zoom or scroll position), so the
// file is byte for byte what `tarnwick-cli render` writes for the saved document. The format
// follows the name's extension; a PNG asks for its resolution. A failure to write is shown and
// leaves no partial file; cancelling writes nothing.
#pragma once

#include <QString>

class QWidget;

namespace tarnwick {

class MazeDocument;
class Status;

inline constexpr const char* kExportFilter =
    "PNG picture (*.png);;SVG drawing (*.svg);;PDF document (*.pdf)";

// What Export remembers between uses, in the settings (shell/remembered_choices.h): the folder
// last written to, the PNG resolution.
struct ExportMemory {
    QString folder;
    int dpi = 150;
};

// Writes the document's page to path in the format of its extension (.png at dpi). The
// message of a failure is in the status.
Status ExportPageFile(const MazeDocument& doc, const QString& path, int dpi);

// The dialogs, then the file. True when written; the folder and resolution are then kept in
// the document's settings store for the next use, in this run or the next.
bool AskAndExportPicture(const MazeDocument& doc, QWidget* parent);

}  // namespace tarnwick
