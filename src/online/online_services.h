// The application's online services: the connectivity check and the download of an
// address to a temporary file. The vendor's server and the ping targets come from the
// section "Online" of the settings ("Server", "PingHosts"), which the program reads and
// never writes; with the defaults nothing resolves and the program is offline.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "model/settings_store.h"
#include "online/core/connection_check.h"
#include "online/core/download_body.h"
#include "online/core/icmp_ping.h"

namespace tarnwick {

inline constexpr const char* kDefaultServer = "http://www.tarnwick.example/";

struct OnlineSettings {
    std::string server = kDefaultServer;
    std::string pingHosts;  // empty: the server's host name

    static OnlineSettings Read(SettingsStore& settings);
    std::vector<std::string> PingTargets() const;
};

// The web address the printed caption shows: the server's host (and port) in capitals.
std::string VendorCaption(const OnlineSettings& settings);
// The server's host and port, as the Help menu's and the About box's links use it.
std::string VendorHost(const OnlineSettings& settings);

class OnlineServices {
  public:
    // With no settings store the defaults apply.
    explicit OnlineServices(OnlineSettings settings = {});
    OnlineServices(const OnlineServices&) = delete;
    OnlineServices& operator=(const OnlineServices&) = delete;

    // The system's answer, confirmed by pinging the targets (time to live 30, 500 ms,
    // 32 bytes); kept in connected.
    bool CheckConnection();

    // Fetches url and writes its body to a new temporary file named from the first three
    // characters of prefix. While the machine is offline it shows the no-connection message
    // and checks again, until it is online. Returns the file's path, which the caller
    // deletes, or "TEMP" when nothing was written (a fetch that failed, an address that is
    // not http or https, a file that could not be written: that file is removed again).
    std::string DownloadToFile(const std::string& url, const std::string& prefix);

    const OnlineSettings& settings() const { return settings_; }
    ConnectionCheck& connection() { return *connection_; }
    bool connected = false;
    std::string downloadData;
    int downloadLength = -1;
    size_t maxDownloadBytes = kMaxDownloadBytes;
    int downloadStallTimeoutMs = kDownloadStallTimeoutMs;

    // Stand-ins for tests and for the program: the no-connection message (a message box
    // by default), the system's own answer and the ping.
    std::function<void(const std::string&)> showNoConnection;
    void SetSystemAnswer(ConnectionCheck::SystemAnswer answer);
    void SetPing(ConnectionCheck::Ping ping);
    IcmpPinger& pinger() { return *pinger_; }
    void UseIcmp(IcmpPinger::Sockets sockets);

  private:
    void Rebuild();

    OnlineSettings settings_;
    std::unique_ptr<IcmpPinger> pinger_;
    ConnectionCheck::SystemAnswer systemAnswer_;
    ConnectionCheck::Ping ping_;
    std::unique_ptr<ConnectionCheck> connection_;
};

inline constexpr const char* kNoConnectionMessage =
    "No Internet Connection while getting file; Tarnwick requires access to the internet, please "
    "connect and press OK to continue.  You may need to dial your ISP such as AOL, Erols, etc.";

// Creates a new empty file in the temporary folder, readable by its owner only, with a
// unique name made of the first three characters of prefix, six random characters and .TMP,
// as mkstemp does (no one else can create or swap it first). Empty on failure.
std::string CreateTemporaryFile(const std::string& prefix, int* fd);

}  // namespace tarnwick
