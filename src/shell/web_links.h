// The Help menu's and the About box's links to the vendor's web pages. Each link is handed to
// the desktop (QDesktopServices::openUrl), which opens it in the user's browser or player;
// the program downloads nothing here, and says nothing when the desktop cannot open it.
#pragma once

#include <QString>
#include <QUrl>

#include "online/core/links.h"

namespace tarnwick {

// Every link carries kVersionTag (the user manual kManualVersionTag), so the server can tell
// which version asks.
// The vendor's host when the settings name none: the caption's web address in lower case.
inline constexpr const char* kVendorHost = "www.tarnwick.example";

enum class WebLink {
    HomePage,    // "Goto TARNWICK HOME PAGE" and every clickable part of the About box
    UserManual,  // "Goto Tarnwick User Manual"
    HearAbout,   // "Hear About Tarnwick": a streaming-audio playlist
};

// http://host followed by the link's path, query and version tag.
QUrl WebLinkUrl(WebLink link, const QString& host = QString::fromLatin1(kVendorHost));

// Opens the link with the desktop's handler for it. The result is not examined.
void OpenWebLink(WebLink link, const QString& host = QString::fromLatin1(kVendorHost));

}  // namespace tarnwick
