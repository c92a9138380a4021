// WebFetcher: reads the body of an HTTP address into memory over its own WebSession.
// The call is synchronous: it waits for the reply in a local event loop that takes no
// user input, so the rest of the program stays as it was while a transfer lasts.
#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "online/core/download_body.h"
#include "online/web_session.h"

namespace tarnwick {

class WebFetcher {
  public:
    WebFetcher() = default;
    WebFetcher(const WebFetcher&) = delete;
    WebFetcher& operator=(const WebFetcher&) = delete;
    ~WebFetcher() { CloseSession(); }

    bool OpenSession(const std::string& agent, QWidget* statusWindow);
    void CloseSession();

    // Fetches url's body into text, held with its terminating zero byte (an empty body
    // leaves text empty). The HTTP status is not looked at: an error page is a body like
    // any other. False when the address cannot be opened, the transfer fails, nothing
    // arrives for the stall time-out, or the body is larger than kMaxDownloadBytes. A
    // session once open keeps its first agent name.
    bool FetchUrl(const std::string& url, std::string& text, const std::string& agent,
                  QWidget* statusWindow);

    WebSession* session() { return session_.get(); }
    // The body bound; a larger body fails the fetch.
    size_t maxBytes = kMaxDownloadBytes;
    // Without a byte for this long a transfer is given up.
    int stallTimeoutMs = kDownloadStallTimeoutMs;

  private:
    std::unique_ptr<WebSession> session_;
};

}  // namespace tarnwick
