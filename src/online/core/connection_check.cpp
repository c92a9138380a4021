#include "online/core/connection_check.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>

#include "online/core/icmp_ping.h"

namespace tarnwick {

bool ConnectionCheck::CheckConnection() {
    if (BeginCheck() == Step::AnswerNo) return false;
    return FinishCheck(Probe(hosts_, ping_, fallback_));
}

ConnectionCheck::Step ConnectionCheck::BeginCheck() {
    bool system = systemAnswer_ && systemAnswer_();
    bool remembered = lastPingResult == PingResult::Failed && pingCounter != 0;
    if (++pingCounter > 10) pingCounter = 0;
    if (system && !remembered) return Step::Probe;
    connected = false;
    return Step::AnswerNo;
}

bool ConnectionCheck::FinishCheck(bool answered) {
    lastPingResult = answered ? PingResult::Answered : PingResult::Failed;
    connected = answered;
    return answered;
}

bool ConnectionCheck::Probe(const std::vector<std::string>& hosts, const Ping& ping,
                            const Fallback& fallback) {
    for (const std::string& h : hosts)
        if (ping && ping(h)) return true;
    return fallback && fallback();
}

std::vector<std::string> SplitHostList(std::string_view setting) {
    std::vector<std::string> hosts;
    while (true) {
        size_t comma = setting.find(',');
        // Without a comma, npos makes substr take the whole rest.
        std::string_view item = setting.substr(0, comma);
        while (!item.empty() && std::isspace(static_cast<unsigned char>(item.front())))
            item.remove_prefix(1);
        while (!item.empty() && std::isspace(static_cast<unsigned char>(item.back())))
            item.remove_suffix(1);
        if (!item.empty()) hosts.emplace_back(item);
        if (comma == std::string_view::npos) break;
        setting.remove_prefix(comma + 1);
    }
    return hosts;
}

bool HasDefaultRoute(std::string_view procNetRoute) {
    std::istringstream in{std::string(procNetRoute)};
    std::string line;
    std::getline(in, line);  // the column names
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string iface, destination, gateway, flags, refcnt, use, metric, mask;
        if (!(fields >> iface >> destination >> gateway >> flags >> refcnt >> use >> metric >>
              mask))
            continue;
        // The flags are hexadecimal text: 0003 has the up bit 0x1 set.
        unsigned long flagBits = std::strtoul(flags.c_str(), nullptr, 16);
        bool up = flagBits & 0x1;
        if (iface != "lo" && up && destination == "00000000" && mask == "00000000") return true;
    }
    return false;
}

bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "::1") return true;
    in_addr a{};
    return inet_pton(AF_INET, host.c_str(), &a) == 1 && (ntohl(a.s_addr) >> 24) == 127;
}

bool SystemReportsConnection(const std::vector<std::string>& hosts) {
    // all_of is true for an empty list, so without the first test no targets would count as all
    // loopback.
    if (!hosts.empty() && std::all_of(hosts.begin(), hosts.end(), IsLoopbackHost)) return true;
    bool interfaceUp = false;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) == 0) {
        for (ifaddrs* i = list; i; i = i->ifa_next)
            if ((i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING) &&
                !(i->ifa_flags & IFF_LOOPBACK))
                interfaceUp = true;
        freeifaddrs(list);
    }
    if (!interfaceUp) return false;
    std::ifstream route("/proc/net/route");
    std::string text((std::istreambuf_iterator<char>(route)), std::istreambuf_iterator<char>());
    return HasDefaultRoute(text);
}

bool TcpConnects(const std::string& host, int port, int timeoutMs) {
    if (port <= 0 || port > 65535) return false;
    auto start = std::chrono::steady_clock::now();
    uint32_t address = 0;
    if (!ResolveIpv4(host, timeoutMs, &address)) return false;
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<uint16_t>(port));
    target.sin_addr.s_addr = address;
    bool ok = false;
    if (connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0) {
        ok = true;
    } else if (errno == EINPROGRESS) {
        auto left = std::chrono::milliseconds(std::max(0, timeoutMs)) -
                    std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start);
        pollfd p{fd, POLLOUT, 0};
        int waitMs = static_cast<int>(std::max<int64_t>(0, left.count()));
        if (poll(&p, 1, waitMs) == 1) {
            int error = 0;
            socklen_t length = sizeof error;
            ok = getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
    }
    close(fd);
    return ok;
}

}  // namespace tarnwick
