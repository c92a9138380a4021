#include "online/core/offline_page.h"

namespace tarnwick {

std::string EscapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string LoadErrorInWords(const std::string& error) {
    static const struct {
        const char* name;
        const char* words;
    } kWords[] = {
        {"ERR_CONNECTION_REFUSED", "the connection was refused"},
        {"ERR_CONNECTION_RESET", "the connection was reset"},
        {"ERR_CONNECTION_CLOSED", "the connection was closed"},
        {"ERR_CONNECTION_TIMED_OUT", "the connection timed out"},
        {"ERR_NAME_NOT_RESOLVED", "its name is not known"},
        {"ERR_ADDRESS_UNREACHABLE", "its address cannot be reached"},
        {"ERR_INTERNET_DISCONNECTED", "this computer is offline"},
        {"ERR_BLOCKED_BY_CLIENT", "its address names no machine (a reserved example name)"},
        {"ERR_EMPTY_RESPONSE", "it answered with nothing"},
    };
    for (const auto& w : kWords)
        if (error.find(w.name) != std::string::npos) return w.words;
    return error;
}

std::string OfflinePageHtml(const OfflinePage& page) {
    const std::string height = std::to_string(kOfflinePageHeight);
    // Five minutes, then the panel's own pages again; it never expands.
    const std::string title = "@1#5#" + height + "#" + height + "#36000#5#[]";
    const std::string what = EscapeHtml(page.what);
    const std::string server = EscapeHtml(page.server);
    std::string why;
    if (page.serverFailed) {
        why = "The server <code>" + server + "</code> did not send the " + what;
        if (!page.reason.empty()) why += ": " + EscapeHtml(LoadErrorInWords(page.reason));
        why += ".";
    } else {
        why = "Tarnwick cannot reach its server <code>" + server +
              "</code>: this computer is offline, or the server is not set.";
    }
    const std::string where = page.settingsFile.empty()
                                  ? std::string("the settings file")
                                  : "<code>" + EscapeHtml(page.settingsFile) + "</code>";
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
           "</title><style>"
           "body{margin:0;padding:10px 16px;font:13px/1.45 sans-serif;color:#23302b;"
           "background:#f6f3ea}"
           "h1{margin:0 0 4px;font-size:15px;color:#7a2e1f}p{margin:0 0 6px}"
           "code,pre{font:12px monospace;background:#fffdf7;border:1px solid #ddd5c2;"
           "padding:0 3px}pre{display:inline-block;margin:0;padding:3px 8px}"
           "</style></head><body><h1>The " +
           what + " is not available</h1><p>" + why +
           " The maze above is not affected.</p><p>To use the galleries and the update "
           "check, give the server in " +
           where +
           ":</p><pre>[Online]\nServer=http://host:port/\nPingHosts=host</pre>"
           "</body></html>";
}

}  // namespace tarnwick
