
#include <QApplication>
#include <cstdio>
#include <cstdlib>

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

}  // namespace

int main(int argc, char** argv) {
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
