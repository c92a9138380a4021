// The lower pane of the main window: the information panel, with the online services it
// uses, the window's sizing of its row and the document's imports.
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPointer>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>

#include "imaging/loaded_bitmap.h"
#include "model/document_file.h"
#include "online/info_panel.h"
#include "online/online_services.h"
#include "shell/command_ids.h"
#include "shell/document_session.h"
#include "shell/main_window.h"
#include "shell/mask_command.h"
#include "shell/maze_widget.h"
#include "shell/panel_pane.h"
#include "shell/resource_paths.h"
#include "view/mask.h"

namespace tarnwick {
namespace {

// The web view draws through GL: a GL child from the start gives the main window a GL surface
// when its native window is first made, so the view's first page never has it made again.
// A platform without GL (offscreen) gets none; there the view cannot switch it either.
void KeepGlSurface(QWidget* panel) {
    QOpenGLContext probe;
    if (!probe.create()) return;
    auto* gl = new QOpenGLWidget(panel);
    gl->setObjectName(QStringLiteral("glSurfaceKeeper"));
    gl->setAttribute(Qt::WA_TransparentForMouseEvents);
    gl->resize(0, 0);
    gl->hide();
}

class InfoPanelPane final : public PanelPane, public InfoPanelHost {
  public:
    InfoPanelPane(DocumentSession& session, MainWindow& window)
        : session_(session),
          window_(window),
          services_(OnlineSettings::Read(session.Document().settings)) {
        panel_ = new InfoPanel(*this, services_, session.Document().settings, HtmlFolder());
        KeepGlSurface(panel_);
        window.Maze().View().captionText = VendorCaption(services_.settings());
        QObject::connect(&session, &DocumentSession::initialUpdate, panel_,
                         [this] { panel_->OnInitialUpdate(); });
    }
    ~InfoPanelPane() override { delete panel_.data(); }

    QWidget* Widget() override { return panel_; }
    void RestartReloadTimer() override { panel_->StartReloadTimer(); }
    bool OnPanelCommand(int commandId) override {
        switch (commandId) {
            case CommandId::ShowMaskGallery:
                panel_->ShowMaskGallery();
                return true;
            case CommandId::ShowTemplateGallery:
                panel_->ShowTemplateGallery();
                return true;
            case CommandId::CheckUpdates:
                panel_->CheckForProgramUpdates();
                return true;
            default:
                return false;
        }
    }

    void SetPanelHeight(int height, int minHeight) override {
        window_.SetPanelHeight(height, minHeight);
    }
    int PanelMinHeight() override { return window_.panelMinHeight; }
    bool PanelVisible() override { return session_.PanelVisible(); }

    // The panel takes at most two thirds of the window when a page asks; the gallery's own
    // request for the whole area is the program's, not a page's.
    int PageHeightLimit() override {
        const QList<int> sizes = window_.Splitter().sizes();
        return (sizes.value(0) + sizes.value(1)) * 2 / 3;
    }

    // A downloaded template opens as File Open would open it, but untitled: its temporary
    // file is no place to save, and the file the user had open is left alone.
    bool ImportTemplate(const std::string& path) override {
        if (session_.IsBusy()) {
            ShowStatusText("The template was not opened: finish what is under way first.", 20000);
            return false;
        }
        if (!window_.SaveModified()) return false;
        const Status status = session_.ImportTemplate(QFile::decodeName(path.c_str()));
        if (!status.ok()) {
            QMessageBox::warning(session_.DialogParent(), QStringLiteral("Tarnwick"),
                                 QString::fromStdString(status.message()));
            return false;
        }
        return true;
    }

    // A picture that does not load leaves the template as it was, without a message.
    bool ImportMask(const std::string& path) override {
        if (session_.IsBusy()) {
            ShowStatusText("The mask was not applied: finish what is under way first.", 20000);
            return false;
        }
        return ImportGalleryMask(session_, QFile::decodeName(path.c_str()));
    }

    void ShowStatusText(const std::string& text, int timeoutMs) override {
        if (text.empty())
            window_.statusBar()->clearMessage();
        else
            window_.statusBar()->showMessage(QString::fromStdString(text), timeoutMs);
    }

    std::string SettingsFile() override {
        return QDir::toNativeSeparators(QSettings().fileName()).toStdString();
    }

  private:
    // A stale or mistyped install path in the settings falls back to the program's own
    // files, so that it cannot stop every start; the installation is broken only when
    // those have no page list either.
    std::string HtmlFolder() const {
        auto folder = [](std::string install) {
            if (!install.empty() && install.back() != '/') install += '/';
            return install + "html/";
        };
        const std::string configured = folder(session_.Document().installPath);
        if (!session_.Document().installPath.empty() &&
            QFileInfo(QString::fromStdString(configured + "index.lst")).isFile())
            return configured;
        return folder(ResourceDirectory().toStdString());
    }

    DocumentSession& session_;
    MainWindow& window_;
    OnlineServices services_;
    QPointer<InfoPanel> panel_;
};

// The web engine ends the whole process when it would run as root with its sandbox on; the
// program never turns the sandbox off itself, so root gets a plain pane and a working maze.
class PlainPanelPane final : public PanelPane {
  public:
    PlainPanelPane()
        : label_(new QLabel(QObject::tr("The information panel is not shown while Tarnwick runs "
                                        "as the root user."))) {
        label_->setAlignment(Qt::AlignCenter);
        label_->setWordWrap(true);
    }
    ~PlainPanelPane() override { delete label_.data(); }
    QWidget* Widget() override { return label_; }

  private:
    QPointer<QLabel> label_;
};

bool WebEngineCanStart() {
    return geteuid() != 0 || !qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX");
}

}  // namespace

std::unique_ptr<PanelPane> MakePanelPane(DocumentSession& session, MainWindow& window) {
    if (!WebEngineCanStart()) return std::make_unique<PlainPanelPane>();
    return std::make_unique<InfoPanelPane>(session, window);
}

}  // namespace tarnwick
