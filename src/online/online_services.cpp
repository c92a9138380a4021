/*
 * Decides whether the machine is online and, building on that answer, fetches an address into a
 * temporary file. The settings supply hosts, port and waits, which Rebuild turns into the
 * functions of a ConnectionCheck. Its probe blocks a detached thread, while the answer and the
 * callers' callbacks are handled back on the event loop through context_. A download goes from
 * DownloadToFile through CheckBeforeDownload and WriteDownload to EndDownload. Because it can be
 * cancelled between these steps, late callbacks compare their id with downloadId_ and give up when
 * it differs.
 */
#include "online/online_services.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFuture>
#include <QFutureWatcher>
#include <QMessageBox>
#include <QPromise>
#include <QTimer>
#include <cctype>
#include <cerrno>
#include <thread>
#include <vector>

#include "online/core/download_body.h"
#include "online/core/links.h"

namespace tarnwick {

OnlineSettings OnlineSettings::Read(SettingsStore& settings) {
    OnlineSettings s;
    s.server = settings.ReadText("Online", "Server", kDefaultServer);
    s.pingHosts = settings.ReadText("Online", "PingHosts", "");
    // Absurd values fall back to the defaults rather than to waits of nothing or forever.
    auto wait = [&](const char* name, int fallback) {
        const int ms = settings.ReadInt("Online", name, fallback);
        // Both bounds are accepted: 100 and 600000 stay as they are, while 99, 0 or a negative
        // number gives the fallback.
        return ms >= 100 && ms <= 600000 ? ms : fallback;
    };
    s.stallTimeoutMs = wait("StallTimeoutMs", kDownloadStallTimeoutMs);
    s.timeLimitMs = wait("TimeLimitMs", kDownloadTimeLimitMs);
    s.connectTimeoutMs = wait("ConnectTimeoutMs", kConnectTimeoutMs);
    return s;
}

int OnlineSettings::ServerPort() const {
    std::string_view url = server;
    const size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) return 0;
    std::string name(url.substr(0, scheme));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string_view rest = url.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (size_t at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
    // The colons inside a bracketed IPv6 address would otherwise be taken for the one before the
    // port.
    if (size_t bracket = rest.rfind(']'); bracket != std::string_view::npos)
        rest.remove_prefix(bracket + 1);
    if (size_t colon = rest.rfind(':'); colon != std::string_view::npos) {
        int port = 0;
        for (char c : rest.substr(colon + 1)) {
            // Testing port before the multiplication keeps it at 655359 or less, so a long row of
            // digits cannot overflow the int.
            if (c < '0' || c > '9' || port > 65535) return 0;
            port = port * 10 + (c - '0');
        }
        return port > 0 && port <= 65535 ? port : 0;
    }
    return name == "https" ? 443 : name == "http" ? 80 : 0;
}

std::vector<std::string> OnlineSettings::PingTargets() const {
    std::vector<std::string> hosts = SplitHostList(pingHosts);
    // The server's own host stands in only when the list names no host; the result is still empty
    // if the server has none either.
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

// Exists from DownloadToFile to EndDownload, so a non-null download_ is what marks a download as
// under way.
struct OnlineServices::Download {
    std::string url, prefix;
    std::function<void(DownloadResult)> done;
};

OnlineServices::OnlineServices(OnlineSettings settings)
    : settings_(std::move(settings)),
      pinger_(std::make_shared<IcmpPinger>()),
      context_(std::make_unique<QObject>()) {
    downloadStallTimeoutMs = settings_.stallTimeoutMs;
    downloadTimeLimitMs = settings_.timeLimitMs;
    showNoConnection = [](const std::string& text) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Tarnwick"),
                        QString::fromStdString(text), QMessageBox::Ok | QMessageBox::Cancel);
        box.setTextFormat(Qt::PlainText);
        return box.exec() == QMessageBox::Ok;
    };
    Rebuild();
}

OnlineServices::~OnlineServices() {
    // Cancelling reports through done, which may reach into a caller that is itself being torn
    // down, so the callback is dropped first.
    if (download_) download_->done = nullptr;
    CancelDownload();
}

// Makes a new ConnectionCheck from the settings and the replacements set so far, so every setter
// has to end with it. A probe already running keeps its own copies of the functions, and the new
// object gets its answer in FinishCheck.
void OnlineServices::Rebuild() {
    std::vector<std::string> hosts = settings_.PingTargets();
    ConnectionCheck::SystemAnswer system =
        systemAnswer_ ? systemAnswer_ : [hosts] { return SystemReportsConnection(hosts); };
    // The probe's thread holds its own share of the pinger, which may outlive this object.
    ConnectionCheck::Ping ping = ping_ ? ping_ : [pinger = pinger_](const std::string& host) {
        return pinger->PingHost(host, nullptr, 30, 500, 32);
    };
    ConnectionCheck::Fallback fallback = fallback_;
    // The flag, unlike a test for an empty function, lets SetFallback({}) switch the TCP attempt
    // off; an empty ping or system answer brings the default back.
    if (!fallbackSet_) {
        fallback = [host = UrlHost(settings_.server), port = settings_.ServerPort(),
                    timeout = settings_.connectTimeoutMs] {
            return !host.empty() && TcpConnects(host, port, timeout);
        };
    }
    connection_ = std::make_unique<ConnectionCheck>(hosts, system, ping, fallback);
}

void OnlineServices::SetSystemAnswer(ConnectionCheck::SystemAnswer answer) {
    systemAnswer_ = std::move(answer);
    Rebuild();
}

void OnlineServices::SetPing(ConnectionCheck::Ping ping) {
    ping_ = std::move(ping);
    Rebuild();
}

void OnlineServices::SetFallback(ConnectionCheck::Fallback fallback) {
    fallback_ = std::move(fallback);
    fallbackSet_ = true;
    Rebuild();
}

void OnlineServices::UseIcmp(IcmpPinger::Sockets sockets) {
    pinger_ = std::make_shared<IcmpPinger>(sockets);
    Rebuild();
}

void OnlineServices::CheckConnection(std::function<void(bool)> done) {
    if (connection_->BeginCheck() == ConnectionCheck::Step::AnswerNo) {
        connected = false;
        // Posted rather than called, so that done runs after this function has returned on this
        // path too.
        QTimer::singleShot(0, context_.get(), [done = std::move(done)] { done(false); });
        return;
    }
    waiting_.push_back(std::move(done));
    // The callback is already queued, so the running probe will answer it along with the others.
    if (probing_) return;
    probing_ = true;
    QPromise<bool> promise;
    QFuture<bool> answer = promise.future();
    promise.start();
    std::thread([promise = std::move(promise), hosts = connection_->hosts(),
                 ping = connection_->ping(), fallback = connection_->fallback()]() mutable {
        promise.addResult(ConnectionCheck::Probe(hosts, ping, fallback));
        promise.finish();
    }).detach();
    // A watcher, not a continuation: if the program ends while the probe runs, the watcher
    // goes with context_ and the probe's answer reaches no one.
    auto* watcher = new QFutureWatcher<bool>(context_.get());
    QObject::connect(watcher, &QFutureWatcher<bool>::finished, context_.get(), [this, watcher] {
        const bool answered = watcher->result();
        watcher->deleteLater();
        probing_ = false;
        connected = connection_->FinishCheck(answered);
        // The list is moved out and probing_ cleared before the calls, because a callback may ask
        // for another check, which then starts a fresh probe and joins a new list.
        std::vector<std::function<void(bool)>> done = std::move(waiting_);
        waiting_.clear();
        for (auto& d : done) d(connected);
    });
    // Set after the connection is made, so that a probe which has already finished still delivers
    // its signal.
    watcher->setFuture(answer);
}

// On success the caller owns the open descriptor and must close it; on failure *fd is left
// untouched. With the folder "/tmp" and the prefix "abcd" the template is "/tmp/abcXXXXXX.TMP".
std::string CreateTemporaryFile(const std::string& prefix, int* fd) {
    std::string folder = QDir::tempPath().toStdString();
    if (folder.empty() || folder.back() != '/') folder += '/';
    std::string name = folder + prefix.substr(0, 3) + "XXXXXX.TMP";
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    // mkstemps overwrites the X's in place, hence the writable, terminated buffer; 4 is the length
    // of ".TMP", which it leaves alone.
    int handle = mkstemps(buffer.data(), 4);
    if (handle < 0) return {};
    // Keeps programs started by this process from inheriting the open file.
    fcntl(handle, F_SETFD, FD_CLOEXEC);
    *fd = handle;
    return std::string(buffer.data());
}

void OnlineServices::DownloadToFile(const std::string& url, const std::string& prefix,
                                    std::function<void(DownloadResult)> done) {
    if (download_) {
        // This refusal calls done before returning, and leaves the running download and its data
        // as they are.
        done(DownloadResult::Failed(Status::InvalidArgument("Another download is under way")));
        return;
    }
    download_ = std::make_unique<Download>(Download{url, prefix, std::move(done)});
    // Swapping with an empty string releases the memory of the previous download, which clear()
    // would normally keep.
    std::string().swap(downloadData);
    downloadLength = -1;
    CheckBeforeDownload(++downloadId_);
}

void OnlineServices::CheckBeforeDownload(int id) {
    CheckConnection([this, id](bool online) {
        if (!download_ || id != downloadId_) return;
        if (!online) {
            if (showNoConnection(kNoConnectionMessage)) {
                // The question's message box runs an event loop of its own, so the download may
                // have been cancelled, or another begun, while it was open.
                if (download_ && id == downloadId_) CheckBeforeDownload(id);
                return;
            }
            if (download_ && id == downloadId_)
                EndDownload(DownloadResult::Failed(Status::IOError("There is no connection"), true));
            return;
        }
        std::string canonical = CanonicalizeUrl(download_->url);
        if (canonical.empty() || !IsFetchableAddress(canonical)) {
            EndDownload(DownloadResult::Failed(Status::InvalidArgument("The address cannot be downloaded")));
            return;
        }
        // The limits are copied for each fetch, so changes to the public members count from the
        // next fetch on.
        fetcher_.maxBytes = maxDownloadBytes;
        fetcher_.stallTimeoutMs = downloadStallTimeoutMs;
        fetcher_.timeLimitMs = downloadTimeLimitMs;
        fetcher_.Fetch(canonical, kAgentName, nullptr,
                       [this, id](FetchResult fetched) { WriteDownload(id, std::move(fetched)); });
    });
}

void OnlineServices::WriteDownload(int id, FetchResult fetched) {
    if (!download_ || id != downloadId_) return;
    if (!fetched.ok) {
        EndDownload(DownloadResult::Failed(Status::IOError(fetched.error), fetched.cancelled));
        return;
    }
    int fd = -1;
    std::string path = CreateTemporaryFile(download_->prefix, &fd);
    if (path.empty()) {
        EndDownload(DownloadResult::Failed(Status::IOError("No temporary file could be made")));
        return;
    }
    // The body is copied before the fetched text is released, so that the two don't stay in memory
    // together during the write. An empty body skips the loop and still succeeds with an empty
    // file.
    downloadData = std::string(BodyOfText(fetched.text));
    std::string().swap(fetched.text);
    downloadLength = static_cast<int>(downloadData.size());

    const char* at = downloadData.data();
    size_t left = downloadData.size();
    bool written = true;
    while (left > 0) {
        // write may take only part: of 10000 bytes, a first call that takes 4096 leaves 5904 for
        // the next round. An interrupted call is repeated, and a result of 0 counts as failure, so
        // the loop cannot spin forever.
        ssize_t n = write(fd, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            written = false;
            break;
        }
        at += n;
        left -= size_t(n);
    }
    // Some file systems report a failed write only on close, so its result counts as well.
    if (close(fd) != 0) written = false;
    if (!written) {
        unlink(path.c_str());
        EndDownload(
            DownloadResult::Failed(Status::IOError("The temporary file could not be written")));
        return;
    }
    EndDownload(DownloadResult::Written(path));
}

void OnlineServices::CancelDownload() {
    if (!download_) return;
    if (fetcher_.Busy()) {
        fetcher_.Cancel();  // ends the download through its callback
        return;
    }
    // No fetch is running yet, as during the connection check, so nothing else would report the
    // end; the check's later answer finds the download gone.
    EndDownload(DownloadResult::Failed(Status::IOError("Cancelled"), true));
}

void OnlineServices::EndDownload(DownloadResult result) {
    // Taking download_ out first makes Downloading() false by the time done runs, so the callback
    // can start the next download. After a success downloadData and downloadLength stay readable
    // until then.
    std::unique_ptr<Download> download = std::move(download_);
    // A failed download holds nothing: its memory goes back at once.
    if (!result.status.ok()) {
        std::string().swap(downloadData);
        downloadLength = -1;
    }
    if (download && download->done) download->done(std::move(result));
}

}  // namespace tarnwick
