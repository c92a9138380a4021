// The picture commands of the File menu, with their dialogs: Save to EMF and Save to BMP.
// A failure to write is shown to the user; cancelling a dialog writes nothing.
#pragma once

#include <cstdint>

class QWidget;

namespace tarnwick {

class MazeView;
class SettingsStore;

// Asks for a file name and writes the page as an enhanced metafile. True when written.
bool SaveToEmf(MazeView& view, QWidget* parent);

// Bitmap Setup (values read from and, on OK, written to store), then the file name, then the
// BMP. Cancelling Bitmap Setup goes on with the stored size. screenPpi: the window's screen,
// for "Set to Screen Resolution". True when written.
bool SaveToBmp(MazeView& view, SettingsStore& store, int32_t screenPpi, QWidget* parent);

}  // namespace tarnwick
