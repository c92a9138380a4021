// The file dialogs of the picture commands: the filter, the default extension added to a
// name typed without one, and the question before an existing file is overwritten.
#pragma once

#include <QString>

class QWidget;

namespace tarnwick {

inline constexpr const char* kEmfFilter = "Enhanced MetaFile(*.emf)";
inline constexpr const char* kBmpFilter = "Bitmap Template file(*.bmp)";

// The chosen path, or an empty text when the user cancelled. No initial name. The dialog
// starts in the folder used last and offers "All files" besides filter.
QString AskSaveFileName(QWidget* parent, const QString& filter, const QString& defaultSuffix);
QString AskOpenFileName(QWidget* parent, const QString& filter, const QString& defaultSuffix);

// The folder of the file last chosen in any of the program's file dialogs during this run;
// empty before the first.
QString LastFileFolder();
// Remembers the folder of path (a file chosen, opened or saved).
void RememberFileFolder(const QString& path);
// filter with the "All files" choice after it, unless it has it already.
QString WithAllFiles(const QString& filter);

}  // namespace tarnwick
