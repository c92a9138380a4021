#include "online/info_panel.h"

#include <QApplication>
#include <QChildEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QResizeEvent>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <algorithm>
#include <cstdlib>

#include "online/core/icmp_ping.h"
#include "online/core/links.h"
#include "online/core/offline_page.h"
#include "online/online_services.h"

namespace tarnwick {
namespace {

// Puts the agent header on every request of the panel's pages and refuses the reserved
// example names, which name no machine, so that the default settings send nothing.
class AgentInterceptor : public QWebEngineUrlRequestInterceptor {
  public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        if (IsReservedHostName(info.requestUrl().host().toStdString())) {
            info.block(true);
            return;
        }
        info.setHttpHeader("User-Agent", kAgentName);
    }
};

// The gallery schemes are never loaded: the panel refuses their navigations, and a request
// that comes another way (an image, a frame) is denied here.
class RefusingSchemeHandler : public QWebEngineUrlSchemeHandler {
  public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
    }
};

// The gallery's schemes, and mailto: so that a mail link reaches the panel, which hands it
// to the user's mail program, instead of being dropped as unknown.
constexpr const char* kGallerySchemes[] = {"twtemplate", "twmask", "mailto"};

// A navigation this soon after the user's click or key counts as theirs.
constexpr qint64 kGestureWindowMs = 2000;
constexpr int kFailureShownMs = 20000;

}  // namespace

void RegisterPanelUrlSchemes() {
    for (const char* name : kGallerySchemes) {
        if (QWebEngineUrlScheme::schemeByName(name).name() == name) continue;
        QWebEngineUrlScheme scheme(name);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        QWebEngineUrlScheme::registerScheme(scheme);
    }
}

class InfoPanel::Page : public QWebEnginePage {
  public:
    Page(QWebEngineProfile* profile, InfoPanel& panel)
        : QWebEnginePage(profile, &panel), panel_(panel) {}

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool mainFrame) override {
        return panel_.OnLink(url, type == NavigationTypeLinkClicked, mainFrame, false);
    }
    // A link that asks for a new window is caught by a page of its own.
    QWebEnginePage* createWindow(WebWindowType) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                  const QString&) override {}
    // A page's alerts, questions and prompts would look like the program's own.
    void javaScriptAlert(const QUrl&, const QString&) override {}
    bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override {
        return false;
    }

  private:
    InfoPanel& panel_;
};

// Stands in for the new window a link asks for: its first navigation names the link, which
// goes to the panel's rules, and the page goes again.
class InfoPanel::LinkCatcher : public QWebEnginePage {
  public:
    LinkCatcher(QWebEngineProfile* profile, InfoPanel& panel)
        : QWebEnginePage(profile, &panel), panel_(panel) {}

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        if (!done_) {
            done_ = true;
            panel_.OnLink(url, true, true, true);
            deleteLater();
        }
        return false;
    }

  private:
    InfoPanel& panel_;
    bool done_ = false;
};

QWebEnginePage* InfoPanel::Page::createWindow(WebWindowType) {
    return new LinkCatcher(profile(), panel_);
}

class InfoPanel::Actions : public PanelActions {
  public:
    explicit Actions(InfoPanel& panel) : p_(panel) {}
    void StartTimer(int id, int milliseconds) override { p_.StartTimer(id, milliseconds); }
    void StopTimer(int id) override {
        if (id >= 1 && id <= 3) p_.timers_[id - 1].stop();
    }
    // The window sizes the pane before it returns, and the panel handles that size change
    // before its caller goes on: a shrink step restarts its timer only after the change
    // has stopped it.
    void SetPanelHeight(int height, int minHeight) override {
        p_.host_.SetPanelHeight(height, minHeight);
        p_.DeliverSizeChange();
    }
    int PanelMinHeight() override { return p_.host_.PanelMinHeight(); }
    bool PanelVisible() override { return p_.host_.PanelVisible(); }
    int PageHeightLimit() override { return p_.host_.PageHeightLimit(); }
    void Navigate(const std::string& url) override { p_.NavigateTo(url); }
    void ShowOfflinePage(const OfflinePage& page) override {
        OfflinePage shown = page;
        shown.settingsFile = p_.host_.SettingsFile();
        p_.pageWatchdog_.stop();
        p_.page()->setHtml(QString::fromStdString(OfflinePageHtml(shown)));
    }
    void SetWindowText(const std::string& text) override {
        p_.setWindowTitle(QString::fromStdString(text));
    }
    // Answers come through the panel, so none reaches it once it is gone.
    void CheckConnection(std::function<void(bool)> done) override {
        p_.services_.CheckConnection([panel = QPointer<InfoPanel>(&p_), done](bool online) {
            if (panel) done(online);
        });
    }
    void ShowMessage(const std::string& text) override { p_.showMessage(text); }
    bool AskYesNo(const std::string& question) override { return p_.askYesNo(question); }
    void FatalError(const std::string& message) override { p_.fatalError(message); }
    std::string ReadLastAd() override {
        return p_.settings_.ReadText("Ads", "LastAd", "NoLastCode");
    }
    void WriteLastAd(const std::string& code) override {
        p_.settings_.WriteText("Ads", "LastAd", code);
    }
    void FetchLatestVersion(const std::string& url,
                            std::function<void(bool, const std::string&)> done) override {
        WebFetcher& fetcher = p_.fetcher_;
        const int wait = p_.BeginWait("Checking for a newer version of Tarnwick...",
                                      [&fetcher] { fetcher.Cancel(); });
        fetcher.stallTimeoutMs = p_.services_.settings().stallTimeoutMs;
        fetcher.timeLimitMs = p_.services_.settings().timeLimitMs;
        // The fetcher is the panel's own: its callback never outlives the panel.
        fetcher.Fetch(url, kAgentName, nullptr, [this, wait, done](FetchResult result) {
            p_.EndWait(wait, result.ok || result.cancelled
                                 ? std::string()
                                 : "The check for a newer version failed: " + result.error);
            done(result.ok, result.text);
        });
    }
    void DownloadToFile(const std::string& url, const std::string& prefix,
                        std::function<void(const DownloadResult&)> done) override {
        const std::string what = prefix == "MASK" ? "mask" : "template";
        OnlineServices& services = p_.services_;
        const int wait = p_.BeginWait("Downloading the " + what + " from the gallery...",
                                      [&services] { services.CancelDownload(); });
        services.DownloadToFile(
            url, prefix,
            [panel = QPointer<InfoPanel>(&p_), wait, what, done](DownloadResult result) {
                if (!panel) {
                    if (result.status.ok())
                        QFile::remove(QString::fromStdString(result.path));
                    return;
                }
                std::string failure;
                if (result.cancelled)
                    failure = "The " + what + " download was cancelled.";
                else if (!result.status.ok())
                    failure = "The " + what + " could not be downloaded: " + result.status.message();
                panel->EndWait(wait, failure);
                done(result);
            });
    }
    bool ImportMask(const std::string& path) override { return p_.host_.ImportMask(path); }
    bool ImportTemplate(const std::string& path) override { return p_.host_.ImportTemplate(path); }
    void RemoveFile(const std::string& path) override {
        QFile::remove(QString::fromStdString(path));
    }

  private:
    InfoPanel& p_;
};

InfoPanel::InfoPanel(InfoPanelHost& host, OnlineServices& services, SettingsStore& settings,
                     std::string htmlFolder, QWidget* parent)
    : QWebEngineView(parent), host_(host), services_(services), settings_(settings) {
    actions_ = std::make_unique<Actions>(*this);
    inputClock_.start();
    logic_ =
        std::make_unique<PanelLogic>(*actions_, services.settings().server, std::move(htmlFolder));

    askYesNo = [this](const std::string& question) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Tarnwick"),
                        QString::fromStdString(question), QMessageBox::Yes | QMessageBox::No,
                        window());
        box.setTextFormat(Qt::PlainText);
        return box.exec() == QMessageBox::Yes;
    };
    // A page's text: never read as markup, so it can bring no links or pictures of its own.
    showMessage = [this](const std::string& text) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Tarnwick"),
                        QString::fromStdString(text), QMessageBox::Ok, window());
        box.setTextFormat(Qt::PlainText);
        box.exec();
    };
    openExternal = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    fatalError = [this](const std::string& message) {
        QMessageBox::critical(window(), QStringLiteral("Tarnwick"),
                              QString::fromStdString(message));
        std::_Exit(EXIT_FAILURE);
    };

    profile_ = new QWebEngineProfile(this);
    profile_->setHttpUserAgent(kAgentName);
    profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile_->setUrlRequestInterceptor(new AgentInterceptor(profile_));
    auto* refuse = new RefusingSchemeHandler(profile_);
    for (const char* name : kGallerySchemes) profile_->installUrlSchemeHandler(name, refuse);
    auto* page = new Page(profile_, *this);
    QWebEngineSettings* s = page->settings();
    s->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::ShowScrollBars, true);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    setPage(page);
    setAcceptDrops(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setMinimumSize(0, 0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);

    for (int i = 0; i < 3; ++i) {
        timers_[i].setSingleShot(true);
        connect(&timers_[i], &QTimer::timeout, this, [this, i] {
            logic_->OnTimer(i + 1);
            emit timerHandled(i + 1);
        });
    }
    connect(page, &QWebEnginePage::titleChanged, this, [this](const QString& title) {
        titleSeen_ = true;
        logic_->OnTitleChange(title.toStdString());
    });
    // Every page sets the parameters of its title, also when it has the title of the page
    // before it (a reload of the news page), which the engine does not report as a change.
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        switch (info.status()) {
            case QWebEngineLoadingInfo::LoadStartedStatus:
                titleSeen_ = false;
                watchdogFired_ = false;
                if (info.url().scheme().startsWith(QLatin1String("http")))
                    pageWatchdog_.start(services_.settings().stallTimeoutMs);
                break;
            case QWebEngineLoadingInfo::LoadSucceededStatus:
                OnLoadEnded(true, &info);
                break;
            case QWebEngineLoadingInfo::LoadFailedStatus:
                OnLoadEnded(false, &info);
                break;
            default:
                break;
        }
    });
    // A server that accepts and then says nothing would leave the page loading for minutes.
    pageWatchdog_.setSingleShot(true);
    connect(page, &QWebEnginePage::loadProgress, this, [this] {
        if (pageWatchdog_.isActive()) pageWatchdog_.start();
    });
    connect(&pageWatchdog_, &QTimer::timeout, this, [this] {
        watchdogFired_ = true;
        this->page()->triggerAction(QWebEnginePage::Stop);
        OnLoadEnded(false, nullptr);
    });
}

void InfoPanel::OnLoadEnded(bool succeeded, const QWebEngineLoadingInfo* info) {
    pageWatchdog_.stop();
    if (pageWait_) {
        EndWait(pageWait_, {});
        pageWait_ = 0;
    }
    if (succeeded) {
        if (!titleSeen_) logic_->OnTitleChange(page()->title().toStdString());
        logic_->OnDocumentComplete();
        emit pageCompleted();
        return;
    }
    if (info && (watchdogFired_ || info->errorCode() == -3 ||
                 info->errorDomain() == QWebEngineLoadingInfo::NoErrorDomain))
        return;  // stopped by us, or overtaken by another navigation
    const QUrl url = info ? info->url() : page()->requestedUrl();
    if (url.scheme().startsWith(QLatin1String("http"))) {
        const std::string reason =
            info ? info->errorString().left(200).toStdString()
                 : "it sent nothing for " +
                       std::to_string(services_.settings().stallTimeoutMs / 1000) + " s";
        logic_->OnPageFailed(reason);
    } else {
        logic_->OnDocumentComplete();
    }
    emit pageCompleted();
}

InfoPanel::~InfoPanel() {
    for (QTimer& t : timers_) t.stop();
    pageWatchdog_.stop();
    for (auto& [id, wait] : waits_) wait.cancel = nullptr;
    if (!waits_.empty()) {
        waits_.clear();
        QGuiApplication::restoreOverrideCursor();
        qApp->removeEventFilter(this);
    }
    // The page belongs to the profile's lifetime: it goes first.
    delete page();
}

void InfoPanel::StartTimer(int id, int milliseconds) {
    if (id < 1 || id > 3) return;
    timers_[id - 1].start(std::max(0, milliseconds));
}

void InfoPanel::FireTimer(int id) {
    if (id < 1 || id > 3) return;
    timers_[id - 1].stop();
    logic_->OnTimer(id);
    emit timerHandled(id);
}

void InfoPanel::NavigateTo(const std::string& address) {
    QString text = QString::fromStdString(address);
    QUrl url = text.contains(QStringLiteral("://")) ? QUrl(text) : QUrl::fromLocalFile(text);
    if (pageWait_) EndWait(pageWait_, {});
    pageWait_ = 0;
    // A page the user asked for: the wait shows and Escape gives it up.
    if (logic_->galleryMode == 1)
        pageWait_ = BeginWait("Loading the page from the server...", [this] {
            pageWait_ = 0;
            pageWatchdog_.stop();
            watchdogFired_ = true;
            page()->triggerAction(QWebEnginePage::Stop);
            logic_->CancelServerPage();
        });
    page()->load(url);
}

bool InfoPanel::TakeUserGesture() {
    const qint64 now = inputClock_.elapsed();
    while (!gestures_.empty() && now - gestures_.front() > kGestureWindowMs) gestures_.pop_front();
    if (gestures_.empty()) return false;
    gestures_.pop_front();
    return true;
}

bool InfoPanel::IsOutsideLink(const QUrl& url) const {
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto")) return true;
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return false;
    const QUrl server(QString::fromStdString(services_.settings().server));
    const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
    return url.host().compare(server.host(), Qt::CaseInsensitive) != 0 ||
           url.port(defaultPort) !=
               server.port(server.scheme().toLower() == QLatin1String("https") ? 443 : 80);
}

bool InfoPanel::OnLink(const QUrl& url, bool clicked, bool mainFrame, bool newWindow) {
    const std::string address = url.toString(QUrl::FullyEncoded).toStdString();
    if (logic_->OnBeforeNavigate(address)) {
        // Only the user's own click asks the question; a script or a frame asks nothing.
        if (clicked && mainFrame && TakeUserGesture())
            // The question and the download run once the browser has been told that this
            // navigation is refused.
            QTimer::singleShot(0, this, [this, address] { logic_->RunImport(address); });
        return false;
    }
    if (!mainFrame) return true;
    if (newWindow || (clicked && IsOutsideLink(url))) {
        const QString scheme = url.scheme().toLower();
        const bool openable = scheme == QLatin1String("mailto") ||
                              scheme == QLatin1String("http") || scheme == QLatin1String("https");
        if (openable && TakeUserGesture()) openExternal(url);
        return false;
    }
    return true;
}

int InfoPanel::BeginWait(const std::string& text, std::function<void()> cancel) {
    if (waits_.empty()) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
        qApp->installEventFilter(this);
    }
    const int id = ++nextWait_;
    waits_[id] = Wait{text, std::move(cancel)};
    host_.ShowStatusText(text, 0);
    return id;
}

void InfoPanel::EndWait(int id, const std::string& failure) {
    if (waits_.erase(id) == 0) return;
    if (waits_.empty()) {
        QGuiApplication::restoreOverrideCursor();
        qApp->removeEventFilter(this);
    }
    if (!failure.empty())
        host_.ShowStatusText(failure, kFailureShownMs);
    else
        host_.ShowStatusText(waits_.empty() ? std::string() : waits_.rbegin()->second.text, 0);
}

void InfoPanel::CancelWaits() {
    std::vector<std::function<void()>> cancels;
    for (auto& [id, wait] : waits_)
        if (wait.cancel) cancels.push_back(wait.cancel);
    for (auto& cancel : cancels) cancel();
}

void InfoPanel::childEvent(QChildEvent* event) {
    QWebEngineView::childEvent(event);
    if (event->added() && event->child()->isWidgetType()) event->child()->installEventFilter(this);
}

bool InfoPanel::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress && !waits_.empty() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        !QApplication::activeModalWidget() && !QApplication::activePopupWidget()) {
        CancelWaits();
        return true;
    }
    // The user's own clicks and keys in the page: the only ones that may start an import.
    // The event's type is checked first: a child being destroyed still sends events here, and
    // only a live widget may be asked what it is.
    bool gesture = type == QEvent::MouseButtonRelease;
    if (type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        gesture = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    }
    if (gesture && event->spontaneous() && watched != this && watched->isWidgetType() &&
        isAncestorOf(static_cast<QWidget*>(watched)))
        gestures_.push_back(inputClock_.elapsed());
    return QWebEngineView::eventFilter(watched, event);
}

void InfoPanel::OnInitialUpdate() {
    logic_->OnInitialUpdate();
}
void InfoPanel::ShowTemplateGallery() {
    logic_->ShowGallery(kTemplateGalleryQuery);
}
void InfoPanel::ShowMaskGallery() {
    logic_->ShowGallery(kMaskGalleryQuery);
}
void InfoPanel::CheckForProgramUpdates() {
    logic_->ShowUpdatePage(0);
}

// The window may resize the pane in several steps for one request (its minimum first, then
// its row); the panel takes the steps of one sizing, or of one turn of the event loop when
// the user or the window resizes it, as the one size change they make.
void InfoPanel::resizeEvent(QResizeEvent* event) {
    QWebEngineView::resizeEvent(event);
    if (sizeChangeQueued_) return;
    sizeChangeQueued_ = true;
    QTimer::singleShot(0, this, [this] { DeliverSizeChange(); });
}

void InfoPanel::DeliverSizeChange() {
    // A size change made while one is handled waits for its own turn.
    if (!sizeChangeQueued_ || handlingSizeChange_) return;
    sizeChangeQueued_ = false;
    handlingSizeChange_ = true;
    logic_->OnSize(height());
    handlingSizeChange_ = false;
    update();
}

void InfoPanel::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
}

}  // namespace tarnwick
