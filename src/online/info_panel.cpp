#include "online/info_panel.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QMessageBox>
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

constexpr const char* kGallerySchemes[] = {"twtemplate", "twmask"};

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
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        std::string address = url.toString(QUrl::FullyEncoded).toStdString();
        if (!panel_.logic_->OnBeforeNavigate(address)) return true;
        // The question and the download wait in loops of their own; they run once the
        // browser has been told that this navigation is refused.
        QTimer::singleShot(0, &panel_,
                           [panel = &panel_, address] { panel->logic_->RunImport(address); });
        return false;
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                  const QString&) override {}

  private:
    InfoPanel& panel_;
};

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
    void Navigate(const std::string& url) override { p_.NavigateTo(url); }
    void SetWindowText(const std::string& text) override {
        p_.setWindowTitle(QString::fromStdString(text));
    }
    bool CheckConnection() override { return p_.services_.CheckConnection(); }
    void ShowMessage(const std::string& text) override { p_.showMessage(text); }
    bool AskYesNo(const std::string& question) override { return p_.askYesNo(question); }
    void FatalError(const std::string& message) override { p_.fatalError(message); }
    std::string ReadLastAd() override {
        return p_.settings_.ReadText("Ads", "LastAd", "NoLastCode");
    }
    void WriteLastAd(const std::string& code) override {
        p_.settings_.WriteText("Ads", "LastAd", code);
    }
    bool FetchLatestVersion(const std::string& url, std::string& text) override {
        return p_.fetcher_.FetchUrl(url, text, kAgentName, nullptr);
    }
    std::string DownloadToFile(const std::string& url, const std::string& prefix) override {
        return p_.services_.DownloadToFile(url, prefix);
    }
    void ImportMask(const std::string& path) override { p_.host_.ImportMask(path); }
    void ImportTemplate(const std::string& path) override { p_.host_.ImportTemplate(path); }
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
    logic_ =
        std::make_unique<PanelLogic>(*actions_, services.settings().server, std::move(htmlFolder));

    askYesNo = [this](const std::string& question) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Tarnwick"),
                        QString::fromStdString(question), QMessageBox::Yes | QMessageBox::No,
                        window());
        return box.exec() == QMessageBox::Yes;
    };
    showMessage = [this](const std::string& text) {
        QMessageBox::information(window(), QStringLiteral("Tarnwick"),
                                 QString::fromStdString(text));
    };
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
                break;
            case QWebEngineLoadingInfo::LoadSucceededStatus:
                if (!titleSeen_) logic_->OnTitleChange(this->page()->title().toStdString());
                [[fallthrough]];
            case QWebEngineLoadingInfo::LoadFailedStatus:
                logic_->OnDocumentComplete();
                emit pageCompleted();
                break;
            default:
                break;
        }
    });
}

InfoPanel::~InfoPanel() {
    for (QTimer& t : timers_) t.stop();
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
    page()->load(url);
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
