// The page as SVG and as PDF, written by writers of our own that stream the drawing to the
// file as the view draws it (through VectorDC), so a maze of millions of cells needs little
// memory.
//
// SVG: one unit a thousandth of an inch, the page as a white rectangle under the maze;
// gzipped as a whole when compressed (.svgz).
// PDF: one page of the page size, the maze at the document's margins as a printout places
// it, drawn at 1200 device units an inch (the printout's rounding), the caption in the
// standard Courier face every PDF reader carries. The page's content is an array of streams
// of about a megabyte each, cut between lines; compressed, each is Flate-encoded on a thread
// of its own while the drawing goes on.
//
// Each returns an error with the device's reason when a write fails; the caller owns the
// device and decides what a failure leaves behind.
#pragma once

#include <QIODevice>
#include <memory>
#include <string>

#include "base/status.h"
#include "view/maze_view.h"

namespace tarnwick {

inline constexpr int kSvgUnitsPerInch = 1000;
inline constexpr int kPdfUnitsPerInch = 1200;

enum class Compression { None, Fast, Best };

// About the new walls one row of cells draws, for VectorDC::SetWindow.
uint64_t VectorWindow(const MazeDocument& doc);

Status WriteSvgPage(MazeView& view, QIODevice& device, Compression gzip = Compression::None);
Status WritePdfPage(MazeView& view, QIODevice& device, Compression compression = Compression::Fast);

class StreamBuffer;
class VectorSink;
// The PDF page's painting on out, in device units of kPdfUnitsPerInch with y down, for writers
// of more pages than one (render/pdf_book.h); EndPdfPaths paints the path it holds open.
std::unique_ptr<VectorSink> MakePdfSink(StreamBuffer& out);
void EndPdfPaths(VectorSink& sink);

}  // namespace tarnwick
