// InfoPanel: the lower pane of the main window, a web view that shows the vendor's news
// page, or the local pages of the html folder in turn while the machine is offline, and on
// command the template and mask galleries. Pages size and time the pane through their
// titles; a gallery's twtemplate: and twmask: links open a template or apply a mask.
//
// The behaviour lives in PanelLogic; this class carries it out with a Qt WebEngine page of
// its own profile (off the record: nothing of the pages is kept on disk), three one-shot
// timers and message boxes. Every request the page makes carries the agent header, and no
// request goes to a reserved example name.
#pragma once

#include <QTimer>
#include <QWebEngineView>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "model/settings_store.h"
#include "online/core/panel_logic.h"
#include "online/web_fetcher.h"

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
    // Opens the template file as the current document, or applies the mask file to it.
    // A file that does not load leaves the document as it was.
    virtual void ImportTemplate(const std::string& path) = 0;
    virtual void ImportMask(const std::string& path) = 0;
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

    // The message boxes, replaceable in tests.
    std::function<bool(const std::string&)> askYesNo;
    std::function<void(const std::string&)> showMessage;
    std::function<void(const std::string&)> fatalError;

  signals:
    void pageCompleted();
    // After one of the three timers' events is handled (long runs count them).
    void timerHandled(int id);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    QSize minimumSizeHint() const override { return QSize(0, 0); }
    QSize sizeHint() const override { return QSize(400, 100); }

  private:
    class Actions;
    class Page;
    friend class Actions;
    friend class Page;

    void StartTimer(int id, int milliseconds);
    void NavigateTo(const std::string& address);
    void DeliverSizeChange();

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
};

}  // namespace tarnwick
