/*
 * Records the page drawing in an enhanced metafile and delivers it as bytes or as a file. Both
 * routes fix the frame first and give up before drawing if it does not fit, then share one
 * recording routine.
 */
#include "view/emf_export.h"

#include <cmath>

#include "view/emf_writer.h"

namespace tarnwick {

namespace {

// The range is tested while the value is still a double, because converting one that does not fit
// is undefined. A length of 816 gives 2154.24, cut to 2154; 900000000 gives 2376000000, above
// INT32_MAX, so nullopt.
std::optional<int32_t> FrameEdge(int32_t length) {
    const double edge = std::trunc(length * kEmfFrameScale);
    if (edge < INT32_MIN || edge > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(edge);
}

// The recording itself, shared by Copy and Save to EMF.
void DrawInto(MazeView& view, EmfWriter& emf) {
    // Set in the view itself, so the offset stays zero after the recording.
    view.printOffset = {0, 0};
    emf.SetMapMode(MapMode::HiEnglish);
    // A metafile keeps thousandths of an inch: the vector rule.
    BeginPicturePen(view, 1.0);
    view.OnDraw(emf, DrawTarget::Page);
    EndPicturePen(view);
}

// Sets frame only on success.
Status FrameFor(const MazeDocument& doc, Rect& frame) {
    const std::optional<Rect> fits = EmfFrameRect(doc);
    if (!fits)
        return Status::InvalidArgument("the page " + std::to_string(doc.pageWidth) + "x" +
                                       std::to_string(doc.pageHeight) +
                                       " is too large for a metafile");
    frame = *fits;
    return Status::OK();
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

Status RecordPageMetafile(MazeView& view, std::vector<uint8_t>& bytes) {
    Rect frame;
    if (Status framed = FrameFor(view.Document(), frame); !framed.ok()) return framed;
    EmfWriter emf = MakeWriter(frame);
    DrawInto(view, emf);
    // Reached only after framing succeeded, so a failure leaves the caller's bytes as they were.
    bytes = emf.Bytes();
    return Status::OK();
}

Status ExportEmf(MazeView& view, const std::string& path) {
    view.ComputeExtents(ExtentSteps::WholePixels);
    Rect frame;
    if (Status framed = FrameFor(view.Document(), frame); !framed.ok()) return framed;
    EmfWriter emf = MakeWriter(frame);
    DrawInto(view, emf);
    return emf.SaveToFile(path);
}

Status ExportEmf(const MazeDocument& doc, const std::string& path, PicturePen* pen) {
    MazeView view(doc);
    view.OnInitialUpdate();
    if (pen) view.keepWallPen = pen->keep;
    Status status = ExportEmf(view, path);
    // Filled in even when the export failed, so check the status first.
    if (pen) pen->chosen = view.picturePen;
    return status;
}

}  // namespace tarnwick
