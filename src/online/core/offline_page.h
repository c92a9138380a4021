// The panel's own page for a server page it cannot show: the galleries and the update pages
// when the machine is offline or the server does not give the page. It says what is missing
// and how to set the server, and asks through its title for a pane of news height, so the
// maze stays in view.
#pragma once

#include <string>
#include <string_view>

namespace tarnwick {

struct OfflinePage {
    std::string what;           // the page that is missing, as the user knows it
    bool serverFailed = false;  // online, but the server did not give the page
    std::string reason;         // the failure as the browser or the fetch told it
    std::string server;         // the Online/Server setting
    std::string settingsFile;   // where that setting lives; empty when unknown
};

inline constexpr const char* kTemplateGalleryPage = "Template Gallery";
inline constexpr const char* kMaskGalleryPage = "Mask Gallery";
inline constexpr const char* kUpdatesPage = "program update page";
inline constexpr const char* kNewVersionPage = "new version page";

// The height the page's title asks for, in pixels.
inline constexpr int kOfflinePageHeight = 190;

// The page as HTML, every outside text escaped.
std::string OfflinePageHtml(const OfflinePage& page);

std::string EscapeHtml(std::string_view text);

// A browser's error name ("net::ERR_CONNECTION_REFUSED") in words; others as they are.
std::string LoadErrorInWords(const std::string& error);

}  // namespace tarnwick
