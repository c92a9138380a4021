// .png, .svg and .pdf: pictures of the page, drawn by the view as for paper.
#include <QGuiApplication>
#include <cstdio>
#include <memory>

#include "cli/cli.h"
#include "cli/output_formats.h"
#include "cli/picture_options.h"
#include "render/image_export.h"

namespace tarnwick::cli {

// The three writers draw through Qt and share one pattern: set up a picture pen, run the export
// inside Write, then let WarnPicturePen report on the pen. Write makes sure a QGuiApplication
// exists and turns a failed export into an InputError, so the pen warning comes after successful
// exports alone. The application is made on first use, with static arguments because Qt keeps
// referring to them, and draws offscreen unless QT_QPA_PLATFORM says otherwise.
void EnsureGuiApplication() {
    if (QGuiApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tarnwick-cli";
    static char* argv[] = {name, nullptr};
    // Without a session there is no runtime folder; Qt's note about it is noise here.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context,
                              const QString& message) {
        if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths:"))) return;
        std::fputs(qFormatLogMessage(type, context, message).toLocal8Bit().append('\n').constData(),
                   stderr);
    });
    static QGuiApplication app(argc, argv);
}

namespace {

template <typename Export>
void Write(const std::string& path, Export&& run) {
    EnsureGuiApplication();
    const Status status = run();
    if (!status.ok()) throw InputError(path, status.message());
}

}  // namespace

void WritePng(MazeDocument& doc, const std::string& path, const OutputOptions& options) {
    // The export gets this pen by address and WarnPicturePen reads it afterwards. keep tells the
    // export that the user chose the width.
    PicturePen pen;
    pen.keep = options.penGiven;
    Write(path, [&] { return ExportPng(doc, path, options.dpi, &pen); });
    WarnPicturePen(pen, doc, options);
}

void WriteSvg(MazeDocument& doc, const std::string& path, const OutputOptions& options) {
    PicturePen pen;
    pen.keep = options.penGiven;
    // SVG and PDF take the compression setting, whereas PNG takes the resolution.
    Write(path, [&] { return ExportSvg(doc, path, &pen, options.compression); });
    WarnPicturePen(pen, doc, options);
}

void WritePdf(MazeDocument& doc, const std::string& path, const OutputOptions& options) {
    PicturePen pen;
    pen.keep = options.penGiven;
    Write(path, [&] { return ExportPdf(doc, path, &pen, options.compression); });
    WarnPicturePen(pen, doc, options);
}

}  // namespace tarnwick::cli
