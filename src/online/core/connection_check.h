// Whether the machine is online: the system's own answer, confirmed by pinging the ping
// targets. A failed confirmation is remembered, so the next calls answer no at once
// without pinging, until the call counter (0 to 10) comes round to 0 again.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

enum class PingResult { NotYetPinged, Answered, Failed };

class ConnectionCheck {
  public:
    using SystemAnswer = std::function<bool()>;
    using Ping = std::function<bool(const std::string& host)>;

    ConnectionCheck(std::vector<std::string> hosts, SystemAnswer systemAnswer, Ping ping)
        : hosts_(std::move(hosts)),
          systemAnswer_(std::move(systemAnswer)),
          ping_(std::move(ping)) {}

    // The system's answer, confirmed by a ping when it is yes; also kept in connected.
    bool CheckConnection();

    bool connected = false;
    PingResult lastPingResult = PingResult::NotYetPinged;
    int pingCounter = 0;
    const std::vector<std::string>& hosts() const { return hosts_; }

  private:
    std::vector<std::string> hosts_;
    SystemAnswer systemAnswer_;
    Ping ping_;
};

// The ping targets of the Online/PingHosts setting: comma-separated, blanks trimmed, empty
// items dropped.
std::vector<std::string> SplitHostList(std::string_view setting);

// True when the routing table (the text of /proc/net/route) has a default route on an
// interface other than lo.
bool HasDefaultRoute(std::string_view procNetRoute);

// True for the loopback addresses and the name localhost.
bool IsLoopbackHost(const std::string& host);

// The system's own answer: some interface other than lo is up and holds the default route.
// Targets that are all loopback are reachable whatever the routes, so they count as yes.
bool SystemReportsConnection(const std::vector<std::string>& hosts);

}  // namespace tarnwick
