#include "shell/resource_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tarnwick {

namespace {

// True when the running program is the one in the build tree, which alone may use the source
// tree's files: an installed program that did would run with data it was not installed with.
bool RunsFromTheBuildTree() {
#ifdef TARNWICK_BUILD_TREE
    if (!QCoreApplication::instance()) return false;
    const QString build = QDir(QStringLiteral(TARNWICK_BUILD_TREE)).canonicalPath();
    const QString app = QDir(QCoreApplication::applicationDirPath()).canonicalPath();
    return !build.isEmpty() && (app == build || app.startsWith(build + QLatin1Char('/')));
#else
    return false;
#endif
}

QStringList Candidates() {
    QStringList candidates;
    const QString fromEnv = qEnvironmentVariable("TARNWICK_RESOURCES");
    if (!fromEnv.isEmpty()) candidates << fromEnv;
    if (QCoreApplication::instance()) {
        const QString app = QCoreApplication::applicationDirPath();
        candidates << QDir::cleanPath(app + QStringLiteral("/../share/tarnwick"));
    }
#ifdef TARNWICK_SOURCE_RESOURCES
    if (RunsFromTheBuildTree()) candidates << QStringLiteral(TARNWICK_SOURCE_RESOURCES);
#endif
    return candidates;
}

}  // namespace

QString MissingResourcesMessage() {
    return QStringLiteral(
               "tarnwick: the program's data files (html/index.lst and the local pages) are "
               "missing; looked in %1. Install them, or set TARNWICK_RESOURCES to their folder.")
        .arg(Candidates().join(QStringLiteral(", ")));
}

QString ResourceDirectory() {
    const QStringList candidates = Candidates();
    for (const QString& c : candidates) {
        const QFileInfo info(c);
        if (info.isDir() && QFileInfo(c + QStringLiteral("/tarnwick.svg")).exists())
            return QDir(c).canonicalPath();
    }
    return {};
}

}  // namespace tarnwick
