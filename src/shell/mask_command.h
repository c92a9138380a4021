// Apply Mask: the user picks a picture (BMP, PNG, JPEG, GIF, WebP, TIFF, SVG), confirms the
// mask options, and it is laid over the template (see view/mask.h) as one command of the
// session, undone as one step. A file that does not load, or options that do not check, are
// reported and leave every cell as it was.
#pragma once

#include "view/mask.h"

class QString;
class QWidget;

namespace tarnwick {

class DocumentSession;

// The file dialog's filters: pictures of every readable type first, then BMP alone, then all.
QString MaskFileFilter();

// True when the mask was applied.
bool ApplyPictureMask(DocumentSession& session, QWidget* parent);

// The same for a chosen path, without the file dialog (a picture dropped on the window): asks
// for the options, reads the picture and applies it. The dialog offers the options last
// confirmed, kept in the document's settings store (shell/remembered_choices.h).
bool ApplyPictureMaskFile(DocumentSession& session, const QString& path, QWidget* parent);

// The gallery's mask import: a BMP applied as Apply BMP Mask applies it, without questions; a
// picture that does not load leaves the template as it was, without a message.
bool ImportGalleryMask(DocumentSession& session, const QString& path);

}  // namespace tarnwick
