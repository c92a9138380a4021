// Printing, print preview, the clipboard, the EMF and BMP exports, masks, the About box and
// the web links. Each handler is the entry point of its own unit.
#include "online/online_services.h"
#include "shell/about_dialog.h"
#include "shell/clipboard_export.h"
#include "shell/document_session.h"
#include "shell/export_commands.h"
#include "shell/main_window.h"
#include "shell/mask_command.h"
#include "shell/picture_export.h"
#include "shell/maze_widget.h"
#include "shell/print_job.h"
#include "shell/web_links.h"

namespace tarnwick {

namespace {

// The vendor's server is a setting, read at each use as the panel reads it.
QString LinkHost(DocumentSession& session) {
    return QString::fromStdString(VendorHost(OnlineSettings::Read(session.Document().settings)));
}

}  // namespace

SolvedScope MainWindow::SolvedForPrinting() {
    return [this](const std::function<void()>& draw) { session_.DrawSolved(draw); };
}

PrintController& MainWindow::Printing() {
    if (!printing_) printing_ = std::make_shared<PrintController>();
    return *printing_;
}

void MainWindow::OnFilePrint() {
    Printing().Print(maze_->View(), this, SolvedForPrinting());
}

void MainWindow::OnFilePrintPreview() {
    Printing().Preview(maze_->View(), this, SolvedForPrinting());
}

void MainWindow::OnFilePrintSetup() {
    Printing().PrintSetup(this);
}

void MainWindow::OnEditCopy() {
    const Status copied = CopyPageToClipboard(maze_->View());
    if (!copied.ok() && showError) showError(QString::fromStdString(copied.message()));
}

void MainWindow::OnSaveEmf() {
    SaveToEmf(maze_->View(), this);
}

void MainWindow::OnSaveBmp() {
    SaveToBmp(maze_->View(), session_.Document().settings, maze_->ActualPpi(), this);
}

void MainWindow::OnExportPicture() {
    AskAndExportPicture(session_.Document(), this);
}

void MainWindow::OnApplyMask() {
    ApplyPictureMask(session_, this);
}

bool MainWindow::ApplyMaskFrom(const QString& path) {
    return ApplyPictureMaskFile(session_, path, this);
}

void MainWindow::OnAppAbout() {
    const OnlineSettings online = OnlineSettings::Read(session_.Document().settings);
    ShowAboutBox(this, QString::fromStdString(VendorHost(online)),
                 QString::fromStdString(VendorCaption(online)));
}

void MainWindow::OnHomePage() {
    OpenWebLink(WebLink::HomePage, LinkHost(session_));
}

void MainWindow::OnUserManual() {
    OpenWebLink(WebLink::UserManual, LinkHost(session_));
}

void MainWindow::OnHearAbout() {
    OpenWebLink(WebLink::HearAbout, LinkHost(session_));
}

}  // namespace tarnwick
