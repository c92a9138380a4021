// The Maze Options menu and the setup pages opened from the File menu: the document's
// commands, and the three panel commands that the maze widget offers the panel first.
#include <QStatusBar>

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
    ExplainIdleCommand(CommandId::MakeMaze);
}
void MainWindow::OnSolveMaze() {
    session_.SolveMaze();
    ExplainIdleCommand(CommandId::SolveMaze);
}

namespace {

struct CellCounts {
    int64_t cells = 0, blocked = 0, open = 0;
    bool startOpen = false, stopOpen = false, start = false, stop = false;
};

CellCounts Count(const MazeDocument& doc) {
    CellCounts n;
    for (int k = 0; k < doc.latticeCount; ++k) {
        const CellLattice* l = doc.Lattice(k);
        if (!l) continue;
        for (const MazeCell& cell : l->cells) {
            ++n.cells;
            if (cell.state & (CellState::Blackened | CellState::Erased)) ++n.blocked;
            if (cell.passages != 0) ++n.open;
            if (cell.state & CellState::Start) {
                n.start = true;
                n.startOpen = n.startOpen || cell.passages != 0;
            }
            if (cell.state & CellState::Stop) {
                n.stop = true;
                n.stopOpen = n.stopOpen || cell.passages != 0;
            }
        }
    }
    return n;
}

}  // namespace

// Make Maze and Solve Maze that could do nothing say why, where a user would otherwise see
// nothing happen.
void MainWindow::ExplainIdleCommand(int commandId) {
    const MazeDocument& doc = session_.Document();
    if (doc.latticeCount == 0) return;
    const CellCounts n = Count(doc);
    QString why;
    if (commandId == CommandId::MakeMaze && n.open == 0) {
        why = n.cells > 0 && n.blocked == n.cells
                  ? tr("Make Maze: nothing to grow, every cell is blackened")
                  : tr("Make Maze: nothing to grow from here, no free cell to start at");
    } else if (commandId == CommandId::SolveMaze &&
               (!n.start || !n.stop || !n.startOpen || !n.stopOpen)) {
        why = tr("Solve Maze: no path joins START and STOP");
    }
    if (!why.isEmpty()) statusBar()->showMessage(why, 10000);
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
