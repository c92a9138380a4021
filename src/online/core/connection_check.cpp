/*
 * Decides whether the machine is online: interfaces and routes give a first answer, and a ping
 * then confirms a yes. CheckConnection receives both steps as callbacks and keeps the last ping
 * result and a call counter between calls. The free functions prepare the host list and work out
 * the system's answer.
 */
#include "online/core/connection_check.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

namespace tarnwick {

bool ConnectionCheck::CheckConnection() {
    bool result = systemAnswer_ && systemAnswer_();
    if (result) {
        // A failure at count 0 leaves the counter at 1, so the calls at 1 to 10 answer no without
        // pinging and the next one pings again. A failure at 7 skips only the calls at 8, 9 and
        // 10.
        if (lastPingResult == PingResult::Failed && pingCounter != 0) {
            result = false;
        } else {
            // Stops at the first host that answers; an empty list or an unset ping counts as a
            // failure.
            bool answered = std::any_of(hosts_.begin(), hosts_.end(),
                                        [&](const std::string& h) { return ping_ && ping_(h); });
            lastPingResult = answered ? PingResult::Answered : PingResult::Failed;
            result = answered;
        }
    }
    if (++pingCounter > 10) pingCounter = 0;
    connected = result;
    return result;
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

}  // namespace tarnwick
