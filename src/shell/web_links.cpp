/*
 * Joins host, fixed path and version tag into an address for each link and hands it to the
 * desktop.
 */
#include "shell/web_links.h"

#include <QDesktopServices>

namespace tarnwick {

QUrl WebLinkUrl(WebLink link, const QString& host) {
    QString tail;
    switch (link) {
        case WebLink::HomePage:
            tail = QStringLiteral("/?VER=") + QLatin1String(kVersionTag);
            break;
        case WebLink::UserManual:
            tail = QStringLiteral("/redir.asp?LOC=manual&VER=") + QLatin1String(kManualVersionTag);
            break;
        case WebLink::HearAbout:
            tail = QStringLiteral("/maze.ram?VER=") + QLatin1String(kVersionTag);
            break;
    }
    // StrictMode repairs nothing: a host that makes the text malformed gives an invalid QUrl
    // instead of a corrected one.
    return QUrl(QStringLiteral("http://") + host + tail, QUrl::StrictMode);
}

void OpenWebLink(WebLink link, const QString& host) {
    QDesktopServices::openUrl(WebLinkUrl(link, host));
}

}  // namespace tarnwick
