// Whether the machine is online: the system's own answer, confirmed by a probe: pinging the
// ping targets, and where ICMP is not permitted or nobody answers, a bounded TCP connect to
// the vendor's server. A failed confirmation is remembered, so the next calls answer no at
// once without probing, until the call counter (0 to 10) comes round to 0 again.
//
// A check has two halves so that the probe, which waits for answers, can run off the
// interface thread: BeginCheck (the system's answer and the memory, quick) and FinishCheck
// with the probe's answer. CheckConnection does both with the probe in between.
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
    // The TCP connect tried when no ping answered; null for none.
    using Fallback = std::function<bool()>;

    ConnectionCheck(std::vector<std::string> hosts, SystemAnswer systemAnswer, Ping ping,
                    Fallback fallback = {})
        : hosts_(std::move(hosts)),
          systemAnswer_(std::move(systemAnswer)),
          ping_(std::move(ping)),
          fallback_(std::move(fallback)) {}

    // The system's answer, confirmed by a probe when it is yes; also kept in connected.
    bool CheckConnection();

    enum class Step { AnswerNo, Probe };
    // The first half of a check: advances the call counter; AnswerNo has already set
    // connected to false, Probe asks for Probe() and then FinishCheck().
    Step BeginCheck();
    // The second half, with what the probe found.
    bool FinishCheck(bool answered);
    // The probe itself: the targets in order, then the fallback. It reads nothing of the
    // check's state, so it may run on another thread with copies of the functions.
    static bool Probe(const std::vector<std::string>& hosts, const Ping& ping,
                      const Fallback& fallback);

    bool connected = false;
    PingResult lastPingResult = PingResult::NotYetPinged;
    int pingCounter = 0;
    const std::vector<std::string>& hosts() const { return hosts_; }
    const Ping& ping() const { return ping_; }
    const Fallback& fallback() const { return fallback_; }

  private:
    std::vector<std::string> hosts_;
    SystemAnswer systemAnswer_;
    Ping ping_;
    Fallback fallback_;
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

// True when a TCP connection to host (IPv4 or a name) and port is accepted within timeoutMs.
// The connection is closed again at once; nothing is sent.
bool TcpConnects(const std::string& host, int port, int timeoutMs);

}  // namespace tarnwick
