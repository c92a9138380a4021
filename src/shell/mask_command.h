// Apply Mask: the user picks a picture (BMP, PNG, JPEG, GIF, WebP, TIFF, SVG), confirms the
// mask options, and it is laid over the template (see view/mask.h). A file that does not load,
// or options that do not check, are reported and leave every cell as it was.
#pragma once

#include "view/mask.h"

class QString;
class QWidget;

namespace tarnwick {

class MazeView;

// The file dialog's filters: pictures of every readable type first, then BMP alone, then all.
QString MaskFileFilter();

// True when the mask changed the template (the caller then marks the document modified; the
// view has been updated).
bool ApplyPictureMask(MazeView& view, QWidget* parent);

// The same for a chosen path, without the file dialog (a picture dropped on the window): asks
// for the options, reads the picture and applies it.
bool ApplyPictureMaskFile(MazeView& view, const QString& path, QWidget* parent);

// The options last confirmed in this run (today's rule until then).
MaskOptions& RememberedMaskOptions();

}  // namespace tarnwick
