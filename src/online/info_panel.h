// InfoPanel: the lower pane of the main window, a web view that shows the vendor's news
// page, or the local pages of the html folder in turn while the machine is offline, and on
// command the template and mask galleries. Pages size and time the pane through their
// titles; a gallery's twtemplate: and twmask: links open a template or apply a mask.
//
// The behaviour lives in PanelLogic; this class carries it out with a Qt WebEngine page of
// its own profile (off the record: nothing of the pages is kept on disk), three one-shot
// timers and message boxes. Every request the page makes carries the agent header, and no
// request goes to a reserved example name.
//
// Pages are outside input: only a user's click on a link starts an import or opens the
// user's browser, a page's scripts raise no dialogs, its texts show as plain text. Network
// waits the user started show a busy cursor and a status text, and Escape cancels them.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>
#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "model/settings_store.h"
#include "online/core/panel_logic.h"
#include "online/web_fetcher.h"

class QWebEngineLoadingInfo;
class QWebEngineProfile;

namespace tarnwick {

class OnlineServices;

// Makes the gallery's link schemes known to the web engine, so that following such a link
// reaches the panel (unknown schemes are refused before it hears of them). Call it once
// before the QApplication is made.
void RegisterPanelUrlSchemes();

// What the panel asks of the window that holds it.
class InfoPanelHost {
  public:
    virtual ~InfoPanelHost() = default;
    virtual void SetPanelHeight(int height, int minHeight) = 0;
    virtual int PanelMinHeight() = 0;
    virtual bool PanelVisible() = 0;
    // The tallest pane a page may ask for; the rest stays the maze's.
    virtual int PageHeightLimit() = 0;
    // Opens the template file as a new untitled document (after the question to save a
    // modified one), or applies the mask file to the current one. False when nothing
    // changed: the file did not load, or the user kept the document.
    virtual bool ImportTemplate(const std::string& path) = 0;
    virtual bool ImportMask(const std::string& path) = 0;
    // A text for the status bar, shown for timeoutMs (0: until the next one; "" for the
    // idle prompt).
    virtual void ShowStatusText(const std::string& text, int timeoutMs) = 0;
    // Where the program's settings live, for our own offline page.
    virtual std::string SettingsFile() { return {}; }
};

class InfoPanel : public QWebEngineView {
    Q_OBJECT
  public:
    InfoPanel(InfoPanelHost& host, OnlineServices& services, SettingsStore& settings,
              std::string htmlFolder, QWidget* parent = nullptr);
    ~InfoPanel() override;

    // The view's initial update: after the panel is made and after every new or opened
    // document. Loads index.lst, checks the connection and runs the update check.
    void OnInitialUpdate();
    void ShowTemplateGallery();
    void ShowMaskGallery();
    void CheckForProgramUpdates();
    // The Maze Setup sheet's OK: apply the visibility setting again.
    void StartReloadTimer() { StartTimer(PanelTimer::Reload, 1); }

    PanelLogic& logic() { return *logic_; }
    bool TimerActive(int id) const { return timers_[id - 1].isActive(); }
    int TimerInterval(int id) const { return timers_[id - 1].interval(); }
    // Fires a timer now, as its period ending would.
    void FireTimer(int id);

    // The message boxes and the user's browser, replaceable in tests.
    std::function<bool(const std::string&)> askYesNo;
    std::function<void(const std::string&)> showMessage;
    std::function<void(const std::string&)> fatalError;
    std::function<void(const QUrl&)> openExternal;

    // Network waits the user sees; Escape cancels every one.
    int WaitCount() const { return static_cast<int>(waits_.size()); }
    void CancelWaits();

  signals:
    void pageCompleted();
    // After one of the three timers' events is handled (long runs count them).
    void timerHandled(int id);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    QSize minimumSizeHint() const override { return QSize(0, 0); }
    QSize sizeHint() const override { return QSize(400, 100); }

  private:
    class Actions;
    class Page;
    friend class Actions;
    friend class Page;

    class LinkCatcher;
    friend class LinkCatcher;
    struct Wait {
        std::string text;
        std::function<void()> cancel;
    };

    void StartTimer(int id, int milliseconds);
    void NavigateTo(const std::string& address);
    void DeliverSizeChange();
    // A link the user clicked (or a script made, then refused): an import, an outside
    // address for the user's browser, or a page for the panel (true).
    bool OnLink(const QUrl& url, bool clicked, bool mainFrame, bool newWindow);
    // True, once for each, for the user's recent clicks and keys in the page.
    bool TakeUserGesture();
    bool IsOutsideLink(const QUrl& url) const;
    void OnLoadEnded(bool succeeded, const QWebEngineLoadingInfo* info);
    int BeginWait(const std::string& text, std::function<void()> cancel);
    void EndWait(int id, const std::string& failure);

    InfoPanelHost& host_;
    OnlineServices& services_;
    SettingsStore& settings_;
    WebFetcher fetcher_;
    std::unique_ptr<Actions> actions_;
    std::unique_ptr<PanelLogic> logic_;
    QWebEngineProfile* profile_ = nullptr;
    std::array<QTimer, 3> timers_;
    bool sizeChangeQueued_ = false;
    bool handlingSizeChange_ = false;
    bool titleSeen_ = false;
    std::map<int, Wait> waits_;
    int nextWait_ = 0;
    int pageWait_ = 0;
    QTimer pageWatchdog_;
    bool watchdogFired_ = false;
    // The user's clicks and keys in the page not yet taken by a navigation: each allows one.
    QElapsedTimer inputClock_;
    std::deque<qint64> gestures_;
};

}  // namespace tarnwick
