// PNG, SVG and PDF pictures of the page, all drawn by the view in its non-screen mode: no back
// buffer, no erased or hidden cells, nothing filled behind the cells (a PNG starts white).
//
// Each function either writes the whole file and returns true, or returns false with a
// one-line message in *error (when error is not null) and leaves no partial picture behind
// that it could have avoided. The document is not changed, except that a CIRCULAR document
// without a ring table gets one, as its first drawing would give it.
#pragma once

#include <QImage>
#include <string>

#include "model/maze_document.h"
#include "view/maze_view.h"

namespace tarnwick {

inline constexpr int kDefaultPngDpi = 150;
inline constexpr int kMaxExportDpi = 2400;
// Largest PNG made, in pixels.
inline constexpr int64_t kMaxPngPixels = int64_t{1} << 26;

// The page, (pageWidth + 1) x (pageHeight + 1) thousandths of an inch, at dpi on white.
// Returns a null image with *error set for a bad dpi or page, or a picture too large.
QImage RenderPageImage(MazeView& view, int dpi, std::string* error);

bool ExportPng(MazeView& view, const std::string& path, int dpi, std::string* error);
// Vector: one unit of the drawing is a thousandth of an inch.
bool ExportSvg(MazeView& view, const std::string& path, std::string* error);
// One page of the document's page size with the page placed at the document's margins, as
// a printout places it.
bool ExportPdf(MazeView& view, const std::string& path, std::string* error);

// The same through a view of their own without a window (tarnwick-cli).
bool ExportPng(MazeDocument& doc, const std::string& path, int dpi, std::string* error);
bool ExportSvg(MazeDocument& doc, const std::string& path, std::string* error);
bool ExportPdf(MazeDocument& doc, const std::string& path, std::string* error);

}  // namespace tarnwick
