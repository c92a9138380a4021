/*
 * Decides whether the machine is online and saves web addresses to temporary files. The settings
 * supply the ping targets, from which Rebuild makes the ConnectionCheck, using a replacement
 * answer or ping where one was set. DownloadToFile waits for that check to succeed, fetches the
 * body into downloadData, then writes it to a file it has created. The result of the latest check
 * and the latest download stay in the object's public members.
 */
#include "online/online_services.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QMessageBox>
#include <cctype>
#include <cerrno>
#include <vector>

#include "online/core/download_body.h"
#include "online/core/links.h"
#include "online/web_fetcher.h"

namespace tarnwick {

OnlineSettings OnlineSettings::Read(SettingsStore& settings) {
    OnlineSettings s;
    s.server = settings.ReadText("Online", "Server", kDefaultServer);
    s.pingHosts = settings.ReadText("Online", "PingHosts", "");
    return s;
}

std::vector<std::string> OnlineSettings::PingTargets() const {
    std::vector<std::string> hosts = SplitHostList(pingHosts);
    if (hosts.empty()) {
        std::string host = UrlHost(server);
        if (!host.empty()) hosts.push_back(host);
    }
    return hosts;
}

std::string VendorHost(const OnlineSettings& settings) {
    std::string_view url = settings.server;
    size_t scheme = url.find("://");
    if (scheme == std::string_view::npos || UrlHost(settings.server).empty())
        return UrlHost(kDefaultServer);
    std::string_view rest = url.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    size_t at = rest.rfind('@');
    if (at != std::string_view::npos) rest.remove_prefix(at + 1);
    std::string host(rest);
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return host;
}

std::string VendorCaption(const OnlineSettings& settings) {
    std::string caption = VendorHost(settings);
    for (char& c : caption) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return caption;
}

OnlineServices::OnlineServices(OnlineSettings settings)
    : settings_(std::move(settings)), pinger_(std::make_unique<IcmpPinger>()) {
    showNoConnection = [](const std::string& text) {
        QMessageBox::warning(nullptr, QStringLiteral("Tarnwick"), QString::fromStdString(text));
    };
    Rebuild();
}

// Replaces the ConnectionCheck, so a reference obtained earlier from connection() is no longer
// valid after SetSystemAnswer or SetPing.
void OnlineServices::Rebuild() {
    std::vector<std::string> hosts = settings_.PingTargets();
    ConnectionCheck::SystemAnswer system =
        systemAnswer_ ? systemAnswer_ : [hosts] { return SystemReportsConnection(hosts); };
    // Reads pinger_ when the ping runs, not when the lambda is made, which is why UseIcmp can swap
    // the pinger without a Rebuild.
    ConnectionCheck::Ping ping = ping_ ? ping_ : [this](const std::string& host) {
        return pinger_->PingHost(host, nullptr, 30, 500, 32);
    };
    connection_ = std::make_unique<ConnectionCheck>(hosts, system, ping);
}

void OnlineServices::SetSystemAnswer(ConnectionCheck::SystemAnswer answer) {
    systemAnswer_ = std::move(answer);
    Rebuild();
}

void OnlineServices::SetPing(ConnectionCheck::Ping ping) {
    ping_ = std::move(ping);
    Rebuild();
}

void OnlineServices::UseIcmp(IcmpPinger::Sockets sockets) {
    pinger_ = std::make_unique<IcmpPinger>(sockets);
}

bool OnlineServices::CheckConnection() {
    connected = connection_->CheckConnection();
    return connected;
}

std::string CreateTemporaryFile(const std::string& prefix, int* fd) {
    std::string folder = QDir::tempPath().toStdString();
    if (folder.empty() || folder.back() != '/') folder += '/';
    std::string name = folder + prefix.substr(0, 3) + "XXXXXX.TMP";
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    // The 4 is the length of ".TMP", which mkstemps must leave alone while it fills in the X's
    // before it. With the prefix "mapping" the template ends in "mapXXXXXX.TMP". The caller owns
    // the open descriptor and must close it.
    int handle = mkstemps(buffer.data(), 4);
    if (handle < 0) return {};
    // Keeps programs started by this one from inheriting the open file.
    fcntl(handle, F_SETFD, FD_CLOEXEC);
    *fd = handle;
    return std::string(buffer.data());
}

std::string OnlineServices::DownloadToFile(const std::string& url, const std::string& prefix) {
    WebFetcher fetcher;
    fetcher.maxBytes = maxDownloadBytes;
    fetcher.stallTimeoutMs = downloadStallTimeoutMs;
    downloadData.clear();
    downloadLength = -1;
    while (!CheckConnection()) showNoConnection(kNoConnectionMessage);

    std::string canonical = CanonicalizeUrl(url);
    if (canonical.empty() || !IsFetchableAddress(canonical)) return kFailedDownload;
    if (!fetcher.FetchUrl(canonical, downloadData, kAgentName, nullptr)) {
        downloadData.clear();
        return kFailedDownload;
    }
    int fd = -1;
    std::string path = CreateTemporaryFile(prefix, &fd);
    if (path.empty()) return kFailedDownload;
    downloadData = std::string(BodyOfText(downloadData));
    // Counts the bytes that go into the file, after BodyOfText; it stays -1 when the fetch failed
    // or no file could be created.
    downloadLength = static_cast<int>(downloadData.size());

    const char* at = downloadData.data();
    size_t left = downloadData.size();
    bool written = true;
    // One write may take only part of the data, so the loop goes on from where it stopped; a call
    // interrupted by a signal is simply repeated.
    while (left > 0) {
        ssize_t n = write(fd, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            written = false;
            break;
        }
        at += n;
        left -= size_t(n);
    }
    // Some file systems report a failed write only at close, so its result counts too.
    if (close(fd) != 0) written = false;
    if (!written) {
        unlink(path.c_str());
        return kFailedDownload;
    }
    return path;
}

}  // namespace tarnwick
