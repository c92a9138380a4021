// Apply BMP Mask: the user picks a BMP file and it is laid over the template (see
// view/mask.h). A file that does not load, or a document the mask cannot apply to, is
// reported and leaves every cell as it was.
#pragma once

class QString;
class QWidget;

namespace tarnwick {

class MazeView;

// Does nothing for the CIRCULAR style. True when the mask changed the template (the caller
// then marks the document modified; the view has been updated).
bool ApplyBmpMask(MazeView& view, QWidget* parent);

// The same for a chosen path, without the file dialog (also the gallery's import).
bool ApplyBmpMaskFile(MazeView& view, const QString& path, QWidget* parent);

}  // namespace tarnwick
