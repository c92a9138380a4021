// PNG, SVG and PDF pictures of the page, all drawn by the view as a page: no back
// buffer, no erased or hidden cells, nothing filled behind the cells (a PNG starts white).
//
// Each function either writes the whole file, or fails with a one-line message in its status
// and leaves no partial picture behind that it could have avoided. The document is not changed,
// except that a CIRCULAR document without a ring table gets one, as its first drawing would give
// it.
#pragma once

#include <QImage>
#include <string>

#include "base/status.h"
#include "model/maze_document.h"
#include "view/maze_view.h"

namespace tarnwick {

inline constexpr int kDefaultPngDpi = 150;
inline constexpr int kMaxExportDpi = 2400;
// PDF readers stop at 200 inches a side (thousandths of an inch).
inline constexpr int64_t kMaxPdfSide = 200000;
// Largest PNG made, in pixels.
inline constexpr int64_t kMaxPngPixels = int64_t{1} << 26;

// The highest resolution at which the page makes a PNG within kMaxPngPixels; 0 when none does.
int MaxDpiForPage(const MazeDocument& doc);

// The page, (pageWidth + 1) x (pageHeight + 1) thousandths of an inch, at dpi on white.
// A null image for a bad dpi or page, or a picture too large; *status (when given) says why.
QImage RenderPageImage(MazeView& view, int dpi, Status* status = nullptr);

Status ExportPng(MazeView& view, const std::string& path, int dpi);
// Vector: one unit of the drawing is a thousandth of an inch.
Status ExportSvg(MazeView& view, const std::string& path);
// One page of the document's page size with the page placed at the document's margins, as
// a printout places it.
Status ExportPdf(MazeView& view, const std::string& path);

// The same through a view of their own without a window (tarnwick-cli).
Status ExportPng(MazeDocument& doc, const std::string& path, int dpi);
Status ExportSvg(MazeDocument& doc, const std::string& path);
Status ExportPdf(MazeDocument& doc, const std::string& path);

}  // namespace tarnwick
