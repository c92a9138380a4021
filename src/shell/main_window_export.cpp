// Printing, print preview, the clipboard, the EMF and BMP exports, masks, the About box and
// the web links. Each handler is the entry point of its own unit.
#include "shell/main_window.h"

namespace tarnwick {

void MainWindow::OnFilePrint() {}
void MainWindow::OnFilePrintPreview() {}
void MainWindow::OnFilePrintSetup() {}
void MainWindow::OnEditCopy() {}
void MainWindow::OnSaveEmf() {}
void MainWindow::OnSaveBmp() {}
void MainWindow::OnApplyMask() {}
void MainWindow::OnAppAbout() {}
void MainWindow::OnHomePage() {}
void MainWindow::OnUserManual() {}
void MainWindow::OnHearAbout() {}

}  // namespace tarnwick
