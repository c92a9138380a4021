/*
 * Decides what the information panel shows and how high it is, driven by timer, title, size and
 * page-load events. A cycle starts with the Reload timer, whose connection check leads to a server
 * page or a local one; the title sets params, and OnDocumentComplete sizes the panel and starts
 * the timers for the next round. Gallery and update pages interrupt this cycle with galleryMode 1.
 * Starting a navigation raises navigation_, and callbacks that hold an older number stop without
 * touching the page.
 */
#include "online/core/panel_logic.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "online/core/links.h"
#include "online/core/version_check.h"

namespace tarnwick {
namespace {

constexpr int kGalleryPeriod = 1200000;  // 20 minutes
constexpr int kShrinkStep = 50;

}  // namespace

// Callbacks handed to actions capture this object, so actions must outlive it and must not answer
// after it is gone.
PanelLogic::PanelLogic(PanelActions& actions, std::string serverBase, std::string htmlFolder)
    : actions_(actions), serverBase_(std::move(serverBase)), htmlFolder_(std::move(htmlFolder)) {}

std::string PanelLogic::ServerPage(const std::string& pathAndQuery) const {
    return ServerUrl(serverBase_, pathAndQuery);
}

void PanelLogic::StopAllTimers() {
    actions_.StopTimer(PanelTimer::Reload);
    actions_.StopTimer(PanelTimer::Expand);
    actions_.StopTimer(PanelTimer::Shrink);
}

void PanelLogic::OnInitialUpdate() {
    galleryMode = 0;
    IndexLoadResult loaded = LoadIndexFile(htmlFolder_, indexList);
    if (loaded == IndexLoadResult::CannotRead) {
        actions_.FatalError(kIndexCannotReadMessage);
        return;
    }
    if (loaded == IndexLoadResult::TooFew) {
        actions_.FatalError(kIndexTooFewMessage);
        return;
    }
    const int navigation = ++navigation_;
    actions_.CheckConnection([this, navigation](bool online) {
        // Stored before the overtaken check: the answer about the connection holds even when the
        // navigation that asked no longer counts.
        connected = online;
        if (navigation != navigation_) return;
        if (online)
            RunVersionCheck(navigation);
        else
            actions_.StartTimer(PanelTimer::Reload, 1);
    });
}

void PanelLogic::RunVersionCheck(int navigation) {
    actions_.FetchLatestVersion(
        ServerPage(std::string("redir.asp?LOC=latestversion&VER=") + kVersionTag),
        [this, navigation](bool fetched, const std::string& text) {
            if (navigation != navigation_) return;
            if (!fetched || !IsNewerVersion(text)) {
                actions_.StartTimer(PanelTimer::Reload, 1);
                return;
            }
            // Cleared before the page opens, so the offer is made once unless a caller sets the
            // flag again.
            if (updateOfferPending) {
                updateOfferPending = false;
                ShowUpdatePage(1);
            }
        });
}

void PanelLogic::ShowUpdatePage(int which) {
    const char* query =
        which == 1 ? "redir.asp?LOC=latestdownload&VER=" : "redir.asp?LOC=CHECKUPDATE&VER=";
    OpenServerPage(which == 1 ? kNewVersionPage : kUpdatesPage,
                   ServerPage(std::string(query) + kVersionTag));
}

void PanelLogic::ShowGallery(const std::string& query) {
    OpenServerPage(query == kMaskGalleryQuery ? kMaskGalleryPage : kTemplateGalleryPage,
                   ServerPage("redir.asp?" + query + kVersionTag));
}

void PanelLogic::OpenServerPage(const std::string& what, const std::string& url) {
    const int navigation = ++navigation_;
    // A Reload timer firing during the check would raise navigation_ and so drop this request.
    StopAllTimers();
    actions_.CheckConnection([this, navigation, what, url](bool online) {
        connected = online;
        if (navigation != navigation_) return;
        if (!online) {
            ShowOffline(what, false, {});
            return;
        }
        // Set before Navigate, because InfoPanel::NavigateTo reads galleryMode to decide whether
        // to show a wait that Escape can cancel.
        galleryMode = 1;
        galleryWhat_ = what;
        ownPageShown_ = false;
        actions_.Navigate(url);
    });
}

void PanelLogic::ShowOffline(const std::string& what, bool serverFailed,
                             const std::string& reason) {
    ++navigation_;
    galleryMode = 0;
    StopAllTimers();
    // Must precede the page: OnDocumentComplete consumes the flag and, for a hidden panel, sizes
    // it only when the flag is set.
    ownPageShown_ = true;
    actions_.ShowOfflinePage(OfflinePage{what, serverFailed, reason, serverBase_});
}

void PanelLogic::OnPageFailed(const std::string& reason) {
    if (galleryMode == 1) {
        ShowOffline(galleryWhat_, true, reason);
        return;
    }
    ++navigation_;
    ShowNextLocalPage();
}

void PanelLogic::CancelServerPage() {
    ++navigation_;
    galleryMode = 0;
    // A one-millisecond timer rather than a direct call sends the return through OnTimer, with its
    // connection check, after the caller has finished.
    actions_.StartTimer(PanelTimer::Reload, 1);
}

void PanelLogic::OnTimer(int id) {
    actions_.StopTimer(id);
    if (id == PanelTimer::Reload) {
        const int navigation = ++navigation_;
        actions_.CheckConnection([this, navigation](bool online) {
            connected = online;
            if (navigation == navigation_) Reload();
        });
        return;
    }
    actions_.CheckConnection([this](bool online) { connected = online; });
    switch (id) {
        case PanelTimer::Expand:
            // The limited height is written back because the Shrink steps count down from it.
            params.expandHeight = PageHeight(params.expandHeight);
            actions_.SetPanelHeight(params.expandHeight, params.expandHeight);
            actions_.StartTimer(PanelTimer::Shrink, params.shrinkDelay);
            break;
        case PanelTimer::Shrink:
            // In 64 bits: a page title may set any height up to the limit of int.
            params.expandHeight = static_cast<int>(int64_t{params.expandHeight} * 9 / 10);
            actions_.SetPanelHeight(params.expandHeight, 0);
            // Integer division makes the height reach 0: 400 goes to 360, then 324, and at the end
            // 2, 1, 0. The timer starts after SetPanelHeight because OnSize, which may run inside
            // that call, stops Shrink when the minimum is 0.
            if (params.expandHeight > 0) actions_.StartTimer(PanelTimer::Shrink, kShrinkStep);
            break;
        default:
            break;
    }
}

void PanelLogic::Reload() {
    if (!actions_.PanelVisible()) {
        actions_.SetPanelHeight(1, 0);
        StopAllTimers();
    } else if (connected) {
        ownPageShown_ = false;
        actions_.Navigate(ServerPage("redir.asp?LOC=info"));
        actions_.StopTimer(PanelTimer::Expand);
        actions_.StopTimer(PanelTimer::Shrink);
    } else {
        ShowNextLocalPage();
    }
}

void PanelLogic::ShowNextLocalPage() {
    ownPageShown_ = false;
    int next = NextRotationIndex(indexList, actions_.ReadLastAd());
    if (next >= 0) {
        actions_.Navigate(indexList[next].location);
        actions_.WriteLastAd(indexList[next].code);
    }
    actions_.StopTimer(PanelTimer::Expand);
    actions_.StopTimer(PanelTimer::Shrink);
}

int PanelLogic::PageHeight(int requested) {
    // std::clamp needs its lower bound not above the upper, so a negative limit counts as 0. With
    // a limit of 300, 400 gives 300 and -5 gives 0.
    return std::clamp(requested, 0, std::max(0, actions_.PageHeightLimit()));
}

void PanelLogic::OnTitleChange(const std::string& title) {
    if (title.empty() || title[0] != '@') return;
    actions_.SetWindowText(title);
    ApplyPageTitle(title, params);
}

void PanelLogic::OnSize(int height) {
    // reloadPeriod doubles as a gallery marker here. OnDocumentComplete sets -1 just before it
    // enlarges the panel, the first size change after that turns it into -2, and the next one goes
    // back to the news page. Testing -2 before the change from -1 keeps one event from taking both
    // steps. Titles cannot produce these values, since ApplyPageTitle raises the period to at
    // least kShortestReloadMs.
    if (params.reloadPeriod == -2) {
        galleryMode = 0;
        actions_.StartTimer(PanelTimer::Reload, 1);
    }
    if (params.reloadPeriod == -1) params.reloadPeriod = -2;
    int minimum = actions_.PanelVisible() ? actions_.PanelMinHeight() : 0;
    if (height < minimum) {
        actions_.SetPanelHeight(minimum, minimum);
    } else if (minimum == 0) {
        // With no minimum in force the new height becomes the one later steps start from, and a
        // running shrink ends.
        actions_.StopTimer(PanelTimer::Shrink);
        params.expandHeight = height;
    }
}

void PanelLogic::OnDocumentComplete() {
    // The user asked for the page our own stands in for: it shows even in a hidden panel.
    const bool ownPage = std::exchange(ownPageShown_, false);
    if (params.pageMode == 2) actions_.ShowMessage(params.messageText);
    if (galleryMode == 1) {
        // Must precede SetPanelHeight, which can call OnSize before it returns.
        params.reloadPeriod = -1;
        actions_.StartTimer(PanelTimer::Reload, kGalleryPeriod);
        actions_.StartTimer(PanelTimer::Expand, kGalleryPeriod);
        actions_.SetPanelHeight(10000, 1);
    } else if (actions_.PanelVisible() || ownPage) {
        actions_.StartTimer(PanelTimer::Reload, params.reloadPeriod);
        actions_.StartTimer(PanelTimer::Expand, params.expandDelay);
        const int height = PageHeight(params.titleHeight);
        actions_.SetPanelHeight(height, height);
    }
}

bool PanelLogic::OnBeforeNavigate(const std::string& address) {
    return ParseTwLink(address).isTw;
}

void PanelLogic::RunImport(const std::string& address) {
    TwLink link = ParseTwLink(address);
    if (!link.IsImport() || importing_) return;
    // The question's modal loop delivers events, and the download goes on while the window
    // answers: a second link followed meanwhile is cancelled and dropped.
    importing_ = true;
    const bool mask = link.kind == "MASK";
    std::string question = mask ? "Apply " + link.kind + " to current maze?"
                                : "Use " + link.kind + " as current maze?";
    if (!actions_.AskYesNo(question)) {
        importing_ = false;
        return;
    }
    actions_.DownloadToFile(link.downloadAddress, link.kind, [this, mask](const DownloadResult& result) {
        // Cleared first, so that every outcome below leaves the next import possible.
        importing_ = false;
        // A failed download leaves the gallery where it is; the status bar says why.
        if (!result.status.ok()) return;
        const std::string& path = result.path;
        const bool imported = mask ? actions_.ImportMask(path) : actions_.ImportTemplate(path);
        // Runs before the check, so the temporary file goes whether or not the import took effect.
        actions_.RemoveFile(path);
        if (!imported) return;
        // The imported maze stays in view: back to the news page at its own height.
        galleryMode = 0;
        const int height = PageHeight(params.titleHeight);
        actions_.SetPanelHeight(height, height);
        actions_.StartTimer(PanelTimer::Reload, 1);
    });
}

}  // namespace tarnwick
