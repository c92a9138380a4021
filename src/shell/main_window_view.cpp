// The View menu: the two toolbars and the status bar.
#include <QStatusBar>
#include <QToolBar>

#include "shell/main_window.h"

namespace tarnwick {

void MainWindow::OnViewSystemToolbar() {
    systemToolBar_->setVisible(!systemToolBar_->isVisibleTo(this));
}

void MainWindow::OnViewEditToolbar() {
    editToolBar_->setVisible(!editToolBar_->isVisibleTo(this));
}

void MainWindow::OnViewStatusBar() {
    statusBar()->setVisible(!statusBar()->isVisibleTo(this));
}

}  // namespace tarnwick
