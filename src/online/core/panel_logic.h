// The information panel's behaviour without any browser or window: its page parameters,
// the three one-shot timers (1 reload, 2 expand, 3 shrink), the gallery states, the offline
// rotation through index.lst, the update check and the gallery imports. What it needs of
// the program and of the browser it asks through PanelActions, so every transition runs
// and is tested with a recording stand-in.
//
// The connection check, the version fetch and the downloads answer through callbacks, at
// once or later: nothing here waits. A later answer that a newer navigation (a gallery
// command, another reload) has overtaken is dropped.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "online/core/download_body.h"
#include "online/core/index_list.h"
#include "online/core/offline_page.h"
#include "online/core/page_title.h"

namespace tarnwick {

namespace PanelTimer {
constexpr int Reload = 1;
constexpr int Expand = 2;
constexpr int Shrink = 3;
}  // namespace PanelTimer

class PanelActions {
  public:
    virtual ~PanelActions() = default;
    virtual void StartTimer(int id, int milliseconds) = 0;
    virtual void StopTimer(int id) = 0;
    // The frame's one way to size the panel's row.
    virtual void SetPanelHeight(int height, int minHeight) = 0;
    virtual int PanelMinHeight() = 0;
    virtual bool PanelVisible() = 0;
    // The tallest pane a page's title may ask for, so that the maze stays in view.
    virtual int PageHeightLimit() = 0;
    // A navigation with the agent header.
    virtual void Navigate(const std::string& url) = 0;
    // Our own page in place of a server page that cannot be shown.
    virtual void ShowOfflinePage(const OfflinePage& page) = 0;
    virtual void SetWindowText(const std::string& text) = 0;
    // Whether the machine is online; done gets the answer, at once or later.
    virtual void CheckConnection(std::function<void(bool connected)> done) = 0;
    virtual void ShowMessage(const std::string& text) = 0;
    virtual bool AskYesNo(const std::string& question) = 0;
    // Ends the program at once, after the message (a broken installation).
    virtual void FatalError(const std::string& message) = 0;
    virtual std::string ReadLastAd() = 0;
    virtual void WriteLastAd(const std::string& code) = 0;
    // The version fetch on the panel's own fetcher; text is the body with its terminator.
    virtual void FetchLatestVersion(
        const std::string& url,
        std::function<void(bool fetched, const std::string& text)> done) = 0;
    // The download of an import: done gets the temporary file's path, or a failure when
    // it failed or was cancelled.
    virtual void DownloadToFile(const std::string& url, const std::string& prefix,
                                std::function<void(const DownloadResult& result)> done) = 0;
    // Apply a downloaded mask, open a downloaded template; false when nothing changed (the
    // file did not load, the user kept the document).
    virtual bool ImportMask(const std::string& path) = 0;
    virtual bool ImportTemplate(const std::string& path) = 0;
    virtual void RemoveFile(const std::string& path) = 0;
};

class PanelLogic {
  public:
    // serverBase is the Online/Server setting; htmlFolder ends with "/".
    PanelLogic(PanelActions& actions, std::string serverBase, std::string htmlFolder);

    void OnInitialUpdate();
    void OnTimer(int id);
    void OnTitleChange(const std::string& title);
    void OnSize(int height);
    void OnDocumentComplete();
    // A page of the server did not load (refused, silent, an error): a gallery or update
    // page gives way to our own page that says so, the news page to the local pages.
    void OnPageFailed(const std::string& reason);
    // The user gave up waiting for a gallery or update page: back to the news page.
    void CancelServerPage();
    // True when the navigation must be cancelled: every "tw" link is. The import itself is
    // done by RunImport, which the panel calls once the navigation has been refused.
    bool OnBeforeNavigate(const std::string& address);
    void RunImport(const std::string& address);
    // The gallery command with its query ("LOC=templates&VER=" or "LOC=MASKS&VER=").
    void ShowGallery(const std::string& query);
    // 1: the newer-version page, 0: the update check page.
    void ShowUpdatePage(int which);

    // Address of a page on the vendor's server.
    std::string ServerPage(const std::string& pathAndQuery) const;
    bool Importing() const { return importing_; }

    int galleryMode = 0;
    bool connected = false;
    bool updateOfferPending = true;
    PageParameters params;
    std::vector<IndexEntry> indexList;

  private:
    void RunVersionCheck(int navigation);
    void OpenServerPage(const std::string& what, const std::string& url);
    void ShowOffline(const std::string& what, bool serverFailed, const std::string& reason);
    void Reload();
    void ShowNextLocalPage();
    void StopAllTimers();
    int PageHeight(int requested);

    PanelActions& actions_;
    std::string serverBase_;
    std::string htmlFolder_;
    bool importing_ = false;
    // Counts navigations the panel starts, so that an answer arriving after a newer one
    // leaves that one alone.
    int navigation_ = 0;
    std::string galleryWhat_;
    bool ownPageShown_ = false;
};

inline constexpr const char* kTemplateGalleryQuery = "LOC=templates&VER=";
inline constexpr const char* kMaskGalleryQuery = "LOC=MASKS&VER=";

}  // namespace tarnwick
