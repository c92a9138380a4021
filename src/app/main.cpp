
#include <QApplication>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "online/info_panel.h"
#include "shell/tarnwick_app.h"

namespace {

bool HasDisplay() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

constexpr const char* kHelp =
    "Usage: tarnwick [FILE.qlt]\n"
    "       tarnwick /p FILE.qlt | --print FILE.qlt\n"
    "Designs, grows, solves and prints mazes. FILE.qlt opens that document; /p or --print\n"
    "prints it and quits.\n"
    "\n"
    "  --splash-ms N  how long the splash screen shows, in milliseconds\n"
    "  -h, --help     show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "The command-line tool tarnwick-cli makes, solves and draws mazes without a window.\n";

// --help and --version are answered before anything of the window starts; a write that fails
// (a full disk, a closed pipe) is a failure.
int Answer(const char* text) {
    std::fputs(text, stdout);
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::fprintf(stderr, "tarnwick: standard output: %s\n", std::strerror(errno));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) break;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return Answer(kHelp);
        if (std::strcmp(argv[i], "--version") == 0)
            return Answer("tarnwick " TARNWICK_VERSION "\n");
    }
    tarnwick::TarnwickApp app;
    if (!HasDisplay()) {
        std::fprintf(stderr,
                     "tarnwick: no display; run it under a virtual screen (xvfb-run scripts/run) "
                     "or use tarnwick-cli\n");
        return 1;
    }
    // The panel's web engine shares its GL contexts and must know the gallery link schemes
    // before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    tarnwick::RegisterPanelUrlSchemes();
    QApplication qt(argc, argv);
    return app.Run(qt);
}
