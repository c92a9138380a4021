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
#include "render/vector_export.h"
#include "view/legible_pen.h"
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
// Vector: one unit of the drawing is a thousandth of an inch. A path ending in ".svgz" (any
// case) is gzipped at the level of compression; others are plain.
Status ExportSvg(MazeView& view, const std::string& path,
                 Compression compression = Compression::Fast);
// One page of the document's page size with the page placed at the document's margins, as
// a printout places it; its content streams Flate-compressed unless Compression::None.
Status ExportPdf(MazeView& view, const std::string& path,
                 Compression compression = Compression::Fast);

// Each picture draws its walls with the legible pen for its resolution (legible_pen.h):
// a pen too wide for the cells is thinned unless view.keepWallPen; view.picturePen says
// what was used.

// The same through a view of their own without a window (tarnwick-cli); pen, when given,
// says whether to keep the document's pen and receives the one used.
Status ExportPng(const MazeDocument& doc, const std::string& path, int dpi,
                 PicturePen* pen = nullptr);
Status ExportSvg(const MazeDocument& doc, const std::string& path, PicturePen* pen = nullptr,
                 Compression compression = Compression::Fast);
Status ExportPdf(const MazeDocument& doc, const std::string& path, PicturePen* pen = nullptr,
                 Compression compression = Compression::Fast);

// Pixels across a cell's smallest step below which a raster maze cannot be legible: a wall
// of one pixel and a passage of two.
inline constexpr int kLegibleCellPixels = 3;

// The resolution a PNG of the view needs for kLegibleCellPixels a cell: dpi when that is
// enough, otherwise higher, up to mostDpi (the most the page takes).
int LegibleDpi(MazeView& view, int dpi, int mostDpi);

}  // namespace tarnwick
