// .png, .svg and .pdf: pictures of the page, drawn by the view as for paper.
#include <QGuiApplication>
#include <cstdio>
#include <memory>

#include "cli/cli.h"
#include "cli/output_formats.h"
#include "render/image_export.h"

namespace tarnwick::cli {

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
    std::string error;
    if (!run(error)) throw InputError("cannot write " + path + ": " + error);
}

}  // namespace

void WritePng(MazeDocument& doc, const std::string& path, const OutputOptions& options) {
    Write(path, [&](std::string& e) { return ExportPng(doc, path, options.dpi, &e); });
}

void WriteSvg(MazeDocument& doc, const std::string& path, const OutputOptions&) {
    Write(path, [&](std::string& e) { return ExportSvg(doc, path, &e); });
}

void WritePdf(MazeDocument& doc, const std::string& path, const OutputOptions&) {
    Write(path, [&](std::string& e) { return ExportPdf(doc, path, &e); });
}

}  // namespace tarnwick::cli
