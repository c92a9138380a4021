/*
 * Looks for the index list under the executable's folder and up to three parents, nearest first.
 */
#include "online/install_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tarnwick {

std::string DefaultInstallPath() {
    QDir dir(QCoreApplication::applicationDirPath());
    // Worked out before the search, because cdUp moves dir away from the executable's folder.
    QString installed = QDir::cleanPath(dir.absoluteFilePath(QStringLiteral("../share/tarnwick")));
    for (int up = 0; up < 4; ++up) {
        QString candidate = dir.absoluteFilePath(QStringLiteral("share/tarnwick"));
        if (QFileInfo::exists(candidate + QStringLiteral("/html/index.lst")))
            return QDir::cleanPath(candidate).toStdString() + "/";
        if (!dir.cdUp()) break;
    }
    return installed.toStdString() + "/";
}

}  // namespace tarnwick
