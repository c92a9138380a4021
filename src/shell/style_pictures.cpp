#include "shell/style_pictures.h"

#include <map>

#include "edit/document_commands.h"
#include "model/maze_document.h"
#include "model/run_state.h"
#include "render/image_export.h"
#include "view/maze_view.h"

namespace tarnwick {
namespace {

struct PictureMaze {
    int style;
    int columns;
    int rows;
};

// Counts that show each style's shapes at a size where the walls stay apart.
constexpr PictureMaze kPictureMazes[] = {
    {CellStyle::Box, 7, 7},        {CellStyle::Hex, 4, 4},          {CellStyle::OctagonBox, 4, 4},
    {CellStyle::Triangular, 5, 5}, {CellStyle::TrapezoidBox, 4, 4}, {CellStyle::QuadTriangle, 4, 4},
    {CellStyle::Circular, 0, 0},
};

// One inch drawn at 100 dpi is the picture; the caption strip below it is cut off.
constexpr int kPictureDpi = 100;
constexpr int32_t kPictureSeed = 26;

QImage MakePicture(const PictureMaze& m) {
    MemorySettingsStore store;
    RunState run;  // the program's first-document flag is none of this document's business
    MazeDocument doc(store, nullptr, [] { return kPictureSeed; });
    doc.SetRunState(run);
    if (!GrowSampleMaze(doc, {m.style, m.columns, m.rows, kPictureSeed}).ok()) return {};
    MazeView view(doc);
    view.OnInitialUpdate();
    const QImage page = RenderPageImage(view, kPictureDpi, nullptr);
    if (page.isNull()) return {};
    return page.copy(0, 0, kStylePictureSize, kStylePictureSize);
}

}  // namespace

QImage StylePicture(int style) {
    static std::map<int, QImage> made;
    const PictureMaze* wanted = &kPictureMazes[0];
    for (const PictureMaze& m : kPictureMazes)
        if (m.style == style) wanted = &m;
    auto it = made.find(wanted->style);
    if (it != made.end()) return it->second;
    QImage picture = MakePicture(*wanted);
    made.emplace(wanted->style, picture);
    return picture;
}

}  // namespace tarnwick
