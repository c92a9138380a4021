// The View menu: zoom, the two toolbars and the status bar.
#include <QStatusBar>
#include <QToolBar>

#include "shell/main_window.h"
#include "shell/maze_widget.h"

namespace tarnwick {

void MainWindow::OnViewSystemToolbar() {
    // isVisibleTo asks whether the bar would show if this window did, so the toggle turns the
    // right way even while the window itself is hidden.
    systemToolBar_->setVisible(!systemToolBar_->isVisibleTo(this));
}

void MainWindow::OnViewEditToolbar() {
    editToolBar_->setVisible(!editToolBar_->isVisibleTo(this));
}

void MainWindow::OnViewStatusBar() {
    statusBar()->setVisible(!statusBar()->isVisibleTo(this));
}

void MainWindow::OnZoomIn() {
    // A menu command has no pointer position to zoom about, so the middle of the viewport stays in
    // place instead.
    maze_->ZoomIn(maze_->ViewportCentre());
}

void MainWindow::OnZoomOut() {
    maze_->ZoomOut(maze_->ViewportCentre());
}

void MainWindow::OnZoomActualSize() {
    maze_->ZoomActualSize();
}

void MainWindow::OnZoomFitPage() {
    maze_->ZoomFitPage();
}

}  // namespace tarnwick
