/*
 * Registers and unregisters the same two schemes, so QDesktopServices keeps no dead catcher; Open
 * is called by name and must stay a slot.
 */
#include "shell/url_catcher.h"

#include <QDesktopServices>

namespace tarnwick::test {

UrlCatcher::UrlCatcher() {
    for (const char* scheme : {"http", "https"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
}

UrlCatcher::~UrlCatcher() {
    for (const char* scheme : {"http", "https"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

}  // namespace tarnwick::test
