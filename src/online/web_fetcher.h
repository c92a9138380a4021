// WebFetcher: reads the body of an HTTP address into memory over its own WebSession.
// A fetch never waits: Fetch starts it and returns, and its callback runs later from the
// event loop (or at once for an address that cannot be fetched). One fetch at a time: a new
// one, or Cancel, ends the one under way with a failure.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "online/core/download_body.h"
#include "online/web_session.h"

namespace tarnwick {

// The longest a whole transfer may take, however steadily a server trickles.
inline constexpr int kDownloadTimeLimitMs = 60000;

struct FetchResult {
    bool ok = false;
    // The body with its terminating zero byte (an empty body: empty).
    std::string text;
    // Why it failed, for the user; empty when it did not.
    std::string error;
    bool cancelled = false;
};

class WebFetcher {
  public:
    using Done = std::function<void(FetchResult result)>;

    WebFetcher();
    WebFetcher(const WebFetcher&) = delete;
    WebFetcher& operator=(const WebFetcher&) = delete;
    // A fetch under way ends without its callback.
    ~WebFetcher();

    bool OpenSession(const std::string& agent, QWidget* statusWindow);
    void CloseSession();

    // Fetches url's body. The HTTP status is not looked at: an error page is a body like any
    // other. It fails when the address cannot be opened, the transfer fails, nothing
    // arrives for the stall time-out, the whole takes longer than the time limit, or the
    // body is larger than maxBytes. A session once open keeps its first agent name.
    void Fetch(const std::string& url, const std::string& agent, QWidget* statusWindow, Done done);
    // Ends the fetch under way: its callback runs with cancelled set.
    void Cancel();
    bool Busy() const { return static_cast<bool>(transfer_); }

    WebSession* session() { return session_.get(); }
    size_t maxBytes = kMaxDownloadBytes;
    int stallTimeoutMs = kDownloadStallTimeoutMs;
    int timeLimitMs = kDownloadTimeLimitMs;

  private:
    struct Transfer;
    void Finish(FetchResult result);

    std::unique_ptr<WebSession> session_;
    std::unique_ptr<Transfer> transfer_;
};

}  // namespace tarnwick
