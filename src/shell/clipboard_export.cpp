/*
 * Draws one page as EMF, SVG and PNG and offers them together on the clipboard, so that a pasting
 * program can take a format it knows. PageMimeData finishes all three before it creates the
 * QMimeData, so a failure in one yields null and a reason, not a partial set. CopyPageToClipboard
 * returns that reason or hands the data to the clipboard.
 */
#include "shell/clipboard_export.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <string>
#include <vector>

#include "render/image_export.h"
#include "render/vector_export.h"
#include "view/emf_export.h"
#include "view/maze_view.h"

namespace tarnwick {

std::unique_ptr<QMimeData> PageMimeData(MazeView& view, Status* status) {
    Status why;
    // Reads why at the time of the call, so each step must set it before returning through here. A
    // null status drops the reason.
    auto fail = [&]() -> std::unique_ptr<QMimeData> {
        if (status) *status = why;
        return nullptr;
    };
    // The metafile first: it takes the last measurement, which the other two renew.
    std::vector<uint8_t> emf;
    if (why = RecordPageMetafile(view, emf); !why.ok()) return fail();
    QByteArray svg;
    QBuffer svgBuffer(&svg);
    svgBuffer.open(QIODevice::WriteOnly);
    if (why = WriteSvgPage(view, svgBuffer); !why.ok()) return fail();
    const QImage png = RenderPageImage(view, kCopyPngDpi, &why);
    if (!why.ok()) return fail();
    QByteArray pngBytes;
    QBuffer buffer(&pngBytes);
    buffer.open(QIODevice::WriteOnly);
    if (!png.save(&buffer, "PNG")) {
        why = Status::IOError("cannot encode the PNG picture");
        return fail();
    }
    if (status) *status = Status::OK();

    auto mime = std::make_unique<QMimeData>();
    const QByteArray emfBytes(reinterpret_cast<const char*>(emf.data()),
                              static_cast<qsizetype>(emf.size()));
    for (const char* type : kEmfMimeTypes) mime->setData(QString::fromLatin1(type), emfBytes);
    mime->setData(QString::fromLatin1(kSvgMimeType), svg);
    mime->setData(QString::fromLatin1(kPngMimeType), pngBytes);
    // Qt programs take the picture itself.
    mime->setImageData(png);
    return mime;
}

Status CopyPageToClipboard(MazeView& view) {
    Status status;
    std::unique_ptr<QMimeData> mime = PageMimeData(view, &status);
    if (!mime) return status;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return Status::IOError("there is no clipboard");
    // The clipboard takes ownership, hence release; on the returns above, the unique_ptr frees
    // whatever was built.
    clipboard->setMimeData(mime.release());
    return Status::OK();
}

}  // namespace tarnwick
