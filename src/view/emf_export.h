// The page as an Enhanced Metafile: Save to EMF writes it to a file, and the clipboard's Copy
// takes the same bytes from memory.
//
// The view draws as a page straight into the metafile, in thousandths of an inch
// with y up and the page's top-left corner at (0, 0): every cell but the erased and hidden
// ones, nothing filled behind them, and the caption. The frame rectangle is the page scaled
// by 2.64 hundredths of a millimetre a unit (so about 4 % larger than the page), and the
// description names "Tarnwick" and "MAZE". A document without lattices gives a metafile of
// its header and end-of-file record only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/status.h"
#include "model/maze_document.h"
#include "view/maze_view.h"

namespace tarnwick {

inline constexpr double kEmfFrameScale = 2.64;
inline constexpr const char16_t* kEmfApplicationName = u"Tarnwick";
inline constexpr const char16_t* kEmfPictureName = u"MAZE";

// (0, 0, trunc(pageWidth * 2.64), trunc(pageHeight * 2.64)), hundredths of a millimetre;
// nullopt when that does not fit the record's 32-bit fields.
std::optional<Rect> EmfFrameRect(const MazeDocument& doc);

// Copy's metafile: the page recorded in memory with the view's last measurement (it does
// not measure again). Fails when the page cannot be framed.
Status RecordPageMetafile(MazeView& view, std::vector<uint8_t>& bytes);

// Save to EMF: measures the maze, records the page and writes the file through a temporary
// file renamed over path. On failure the status holds a one-line message and path is
// untouched.
Status ExportEmf(MazeView& view, const std::string& path);
// The same through a view of its own without a window (tarnwick-cli).
Status ExportEmf(const MazeDocument& doc, const std::string& path, PicturePen* pen = nullptr);

}  // namespace tarnwick
