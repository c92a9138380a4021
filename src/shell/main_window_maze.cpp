// The Maze Options menu and the setup pages opened from the File menu: the document's
// commands, and the three panel commands that the maze widget offers the panel first.
#include "shell/command_ids.h"
#include "shell/document_session.h"
#include "shell/main_window.h"
#include "shell/maze_widget.h"

namespace tarnwick {

void MainWindow::OnMazeSetup() {
    session_.RunSetupSheet(0);
}
void MainWindow::OnPageSetup() {
    session_.RunSetupSheet(2);
}
void MainWindow::OnPrintingPenWidth() {
    session_.RunSetupSheet(3);
}
void MainWindow::OnMakeMaze() {
    session_.MakeMaze();
}
void MainWindow::OnSolveMaze() {
    session_.SolveMaze();
}
void MainWindow::OnClearMaze() {
    session_.ClearMaze();
}

void MainWindow::OnShowMaskGallery() {
    maze_->OnCmdMsg(CommandId::ShowMaskGallery);
}
void MainWindow::OnShowTemplateGallery() {
    maze_->OnCmdMsg(CommandId::ShowTemplateGallery);
}
void MainWindow::OnCheckUpdates() {
    maze_->OnCmdMsg(CommandId::CheckUpdates);
}

}  // namespace tarnwick
