// The application's online services: the connectivity check and the download of an
// address to a temporary file. The vendor's server and the ping targets come from the
// section "Online" of the settings ("Server", "PingHosts"), which the program reads and
// never writes; with the defaults nothing resolves and the program is offline. Nothing here
// waits: answers come back through callbacks from the event loop.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/settings_store.h"
#include "online/core/connection_check.h"
#include "online/core/download_body.h"
#include "online/core/icmp_ping.h"
#include "online/web_fetcher.h"

namespace tarnwick {

inline constexpr const char* kDefaultServer = "http://www.tarnwick.example/";

// The longest the TCP connect of the connection check waits.
inline constexpr int kConnectTimeoutMs = 1500;

struct OnlineSettings {
    std::string server = kDefaultServer;
    std::string pingHosts;  // empty: the server's host name
    // Online/StallTimeoutMs, Online/TimeLimitMs, Online/ConnectTimeoutMs: the waits of a
    // download and of the connection check (tests make them short).
    int stallTimeoutMs = kDownloadStallTimeoutMs;
    int timeLimitMs = kDownloadTimeLimitMs;
    int connectTimeoutMs = kConnectTimeoutMs;

    static OnlineSettings Read(SettingsStore& settings);
    std::vector<std::string> PingTargets() const;
    // The server's port: the address's own, else 80 for http and 443 for https.
    int ServerPort() const;
};

// The web address the printed caption shows: the server's host (and port) in capitals.
std::string VendorCaption(const OnlineSettings& settings);
// The server's host and port, as the Help menu's and the About box's links use it.
std::string VendorHost(const OnlineSettings& settings);

class OnlineServices {
  public:
    explicit OnlineServices(OnlineSettings settings = {});
    ~OnlineServices();
    OnlineServices(const OnlineServices&) = delete;
    OnlineServices& operator=(const OnlineServices&) = delete;

    // The system's answer, confirmed by a probe (pings with time to live 30, 500 ms and 32
    // bytes, then a TCP connect to the server's port) that runs on a thread of its own.
    // done runs later from the event loop, with the answer, also kept in connected. Checks
    // asked while a probe runs share its answer.
    void CheckConnection(std::function<void(bool connected)> done);

    // Fetches url and writes its body to a new temporary file named from the first three
    // characters of prefix; done runs later with the file's path, which the caller deletes,
    // or a failure and its reason (a fetch that failed or was cancelled, an address that is
    // not http or https, a file that could not be written: that file is removed again).
    // While the machine is offline the no-connection question comes up: OK checks again,
    // Cancel ends the download. One download at a time.
    void DownloadToFile(const std::string& url, const std::string& prefix,
                        std::function<void(DownloadResult)> done);
    void CancelDownload();
    bool Downloading() const { return static_cast<bool>(download_); }

    const OnlineSettings& settings() const { return settings_; }
    ConnectionCheck& connection() { return *connection_; }
    bool connected = false;
    std::string downloadData;
    int downloadLength = -1;
    size_t maxDownloadBytes = kMaxDownloadBytes;
    int downloadStallTimeoutMs = kDownloadStallTimeoutMs;
    int downloadTimeLimitMs = kDownloadTimeLimitMs;

    // Stand-ins for tests and for the program: the no-connection question (a message box
    // with OK and Cancel by default; true to check again), the system's own answer, the ping
    // and the TCP fallback. The ping and the fallback run on the probe's thread.
    std::function<bool(const std::string&)> showNoConnection;
    void SetSystemAnswer(ConnectionCheck::SystemAnswer answer);
    void SetPing(ConnectionCheck::Ping ping);
    void SetFallback(ConnectionCheck::Fallback fallback);
    void UseIcmp(IcmpPinger::Sockets sockets);

  private:
    struct Download;
    void Rebuild();
    void CheckBeforeDownload(int id);
    void WriteDownload(int id, FetchResult fetched);
    void EndDownload(DownloadResult result);

    OnlineSettings settings_;
    std::shared_ptr<IcmpPinger> pinger_;
    ConnectionCheck::SystemAnswer systemAnswer_;
    ConnectionCheck::Ping ping_;
    ConnectionCheck::Fallback fallback_;
    bool fallbackSet_ = false;
    std::unique_ptr<ConnectionCheck> connection_;
    // Answers come back through it; going, it drops those still on their way.
    std::unique_ptr<QObject> context_;
    bool probing_ = false;
    std::vector<std::function<void(bool)>> waiting_;
    WebFetcher fetcher_;
    std::unique_ptr<Download> download_;
    int downloadId_ = 0;
};

inline constexpr const char* kNoConnectionMessage =
    "No Internet Connection while getting file; Tarnwick requires access to the internet, please "
    "connect and press OK to continue.  You may need to dial your ISP such as AOL, Erols, etc.";

// Creates a new empty file in the temporary folder, readable by its owner only, with a
// unique name made of the first three characters of prefix, six random characters and .TMP,
// as mkstemp does (no one else can create or swap it first). Empty on failure.
std::string CreateTemporaryFile(const std::string& prefix, int* fd);

}  // namespace tarnwick
