// The file dialogs of the picture commands: the filter, the default extension added to a
// name typed without one, and the question before an existing file is overwritten.
#pragma once

#include <QString>

class QWidget;

namespace tarnwick {

inline constexpr const char* kEmfFilter = "Enhanced MetaFile(*.emf)";
inline constexpr const char* kBmpFilter = "Bitmap Template file(*.bmp)";

// The chosen path, or an empty text when the user cancelled. No initial name.
QString AskSaveFileName(QWidget* parent, const QString& filter, const QString& defaultSuffix);
QString AskOpenFileName(QWidget* parent, const QString& filter, const QString& defaultSuffix);

}  // namespace tarnwick
