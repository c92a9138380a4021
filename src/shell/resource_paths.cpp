/*
 * Returns the first candidate folder that holds tarnwick.svg, trying the environment variable,
 * then the path relative to the program, then the compiled-in one.
 */
#include "shell/resource_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tarnwick {

QString ResourceDirectory() {
    QStringList candidates;
    const QString fromEnv = qEnvironmentVariable("TARNWICK_RESOURCES");
    if (!fromEnv.isEmpty()) candidates << fromEnv;
    if (QCoreApplication::instance()) {
        const QString app = QCoreApplication::applicationDirPath();
        candidates << app + QStringLiteral("/../share/tarnwick");
    }
#ifdef TARNWICK_SOURCE_RESOURCES
    candidates << QStringLiteral(TARNWICK_SOURCE_RESOURCES);
#endif
    for (const QString& c : candidates) {
        const QFileInfo info(c);
        // The marker file rejects a folder that merely exists, so a wrong override falls through
        // to the next candidate.
        if (info.isDir() && QFileInfo(c + QStringLiteral("/tarnwick.svg")).exists())
            return QDir(c).canonicalPath();
    }
    return {};
}

}  // namespace tarnwick
