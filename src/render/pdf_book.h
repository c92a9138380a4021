// A PDF of many pages: pages of a size of their own, each with texts and pages of mazes placed
// and scaled on it, drawn by the same view and PDF painting as a one-page export. For books of
// mazes; the content of every page is written as it is drawn, so a book needs little memory.
#pragma once

#include <QIODevice>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"
#include "render/vector_export.h"
#include "view/maze_view.h"

namespace tarnwick {

class StreamBuffer;

// Lengths are thousandths of an inch from the page's top-left corner.
class PdfBook {
  public:
    // Each page's content is deflated as a whole at the level of compression.
    PdfBook(QIODevice& device, Compression compression);
    PdfBook(const PdfBook&) = delete;
    PdfBook& operator=(const PdfBook&) = delete;
    ~PdfBook();

    void BeginPage(int32_t width, int32_t height);
    // ASCII in the standard Courier face; size in points.
    void Text(std::string_view text, int32_t x, int32_t baseline, double size);
    // The view's printed page (its page size, no margins) with its top-left corner at (x, y),
    // scaled by scale.
    void Maze(MazeView& view, int32_t x, int32_t y, double scale);
    void EndPage();
    // Writes the page tree and the cross-reference table; the device's reason on failure.
    Status Finish();

  private:
    int64_t Object(int number);
    int NewObject();

    QIODevice& device_;
    Compression compression_;
    std::unique_ptr<StreamBuffer> out_;
    // The page's content, held until the page ends.
    std::string page_;
    std::unique_ptr<QIODevice> pageDevice_;
    std::unique_ptr<StreamBuffer> content_;
    int contentObject_ = 0;
    std::vector<int64_t> offsets_;  // by object number - 1; 0 until written
    std::vector<int> pages_;
};

// A book written to path (standard output for "-" when the program takes it so) all or
// nothing: write is called with the book and may add any pages.
Status WritePdfBook(const std::string& path, Compression compression,
                    const std::function<void(PdfBook&)>& write);

}  // namespace tarnwick
