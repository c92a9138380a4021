// Copy: the page on the clipboard. The enhanced metafile is the picture's own form (under
// both names programs look for); SVG and PNG copies of the same page are added so that it
// pastes into the usual Linux programs too. Every form is drawn by the view in its non-screen
// mode, as printed: no erased or hidden cells, and the caption.
#pragma once

#include <memory>

#include "base/status.h"

class QMimeData;

namespace tarnwick {

class MazeView;

inline constexpr const char* kEmfMimeTypes[] = {"image/x-emf", "image/emf"};
inline constexpr const char* kSvgMimeType = "image/svg+xml";
inline constexpr const char* kPngMimeType = "image/png";
// Resolution of the PNG copy.
inline constexpr int kCopyPngDpi = 150;

// The page in every clipboard form, or nullptr when it cannot be drawn (*status, when given,
// says why). The metafile uses the view's last measurement, as Copy does; the SVG and PNG
// measure again.
std::unique_ptr<QMimeData> PageMimeData(MazeView& view, Status* status = nullptr);

// Puts PageMimeData on the system clipboard. On failure nothing was put there and the
// clipboard keeps what it had.
Status CopyPageToClipboard(MazeView& view);

}  // namespace tarnwick
