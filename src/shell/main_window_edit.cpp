// The edit toolbar's tools and the pane switching keys.
#include "shell/document_session.h"
#include "shell/main_window.h"
#include "shell/maze_widget.h"
#include "shell/panel_pane.h"

namespace tarnwick {

void MainWindow::OnEditUndo() {
    session_.Undo();
}
void MainWindow::OnEditRedo() {
    session_.Redo();
}

void MainWindow::OnToolResetCell() {
    SelectTool(EditTool::ResetCell);
}
void MainWindow::OnToolBlacken() {
    SelectTool(EditTool::Blacken);
}
void MainWindow::OnToolWhiten() {
    SelectTool(EditTool::Whiten);
}
void MainWindow::OnToolStart() {
    SelectTool(EditTool::Start);
}
void MainWindow::OnToolStop() {
    SelectTool(EditTool::Stop);
}
void MainWindow::OnToolGrowFromSelector() {
    SelectTool(EditTool::GrowFromSelector);
}

// Two panes: next and previous are the same step.
void MainWindow::OnNextPane() {
    SetActivePane(activePane_ == 0 ? 1 : 0);
}
void MainWindow::OnPreviousPane() {
    SetActivePane(activePane_ == 0 ? 1 : 0);
}

}  // namespace tarnwick
