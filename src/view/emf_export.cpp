#include "view/emf_export.h"

#include <cmath>

#include "view/emf_writer.h"

namespace tarnwick {

namespace {

bool Fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

std::optional<int32_t> FrameEdge(int32_t length) {
    const double edge = std::trunc(length * kEmfFrameScale);
    if (edge < INT32_MIN || edge > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(edge);
}

// The recording itself, shared by Copy and Save to EMF.
void DrawInto(MazeView& view, EmfWriter& emf) {
    view.printOffset = {0, 0};
    emf.SetMapMode(MapMode::HiEnglish);
    view.onScreen = 0;
    view.OnDraw(emf);
    view.onScreen = 1;
}

std::optional<Rect> FrameOrFail(const MazeDocument& doc, std::string* error) {
    const std::optional<Rect> frame = EmfFrameRect(doc);
    if (!frame)
        Fail(error, "the page " + std::to_string(doc.pageWidth) + "x" +
                        std::to_string(doc.pageHeight) + " is too large for a metafile");
    return frame;
}

EmfWriter MakeWriter(const Rect& frame) {
    return EmfWriter(frame, EmfDescription(kEmfApplicationName, kEmfPictureName));
}

}  // namespace

std::optional<Rect> EmfFrameRect(const MazeDocument& doc) {
    const auto right = FrameEdge(doc.pageWidth);
    const auto bottom = FrameEdge(doc.pageHeight);
    if (!right || !bottom) return std::nullopt;
    return Rect{0, 0, *right, *bottom};
}

bool RecordPageMetafile(MazeView& view, std::vector<uint8_t>& bytes, std::string* error) {
    const std::optional<Rect> frame = FrameOrFail(view.Document(), error);
    if (!frame) return false;
    EmfWriter emf = MakeWriter(*frame);
    DrawInto(view, emf);
    bytes = emf.Bytes();
    return true;
}

bool ExportEmf(MazeView& view, const std::string& path, std::string* error) {
    view.onScreen = 0;
    view.ComputeExtents(1);
    view.onScreen = 1;
    const std::optional<Rect> frame = FrameOrFail(view.Document(), error);
    if (!frame) return false;
    EmfWriter emf = MakeWriter(*frame);
    DrawInto(view, emf);
    return emf.SaveToFile(path, error);
}

bool ExportEmf(MazeDocument& doc, const std::string& path, std::string* error) {
    MazeView view(doc);
    view.OnInitialUpdate();
    return ExportEmf(view, path, error);
}

}  // namespace tarnwick
