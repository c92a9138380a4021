// The lower pane of the main window's splitter: a second view of the document, the
// information panel. MainWindow makes it through MakePanelPane(), which the panel's own source
// file defines; until the real panel exists a plain placeholder stands in.
#pragma once

#include <memory>

class QWidget;

namespace tarnwick {

class DocumentSession;
class MainWindow;

class PanelPane {
  public:
    virtual ~PanelPane() = default;
    // The widget placed in the splitter's lower row; owned by the splitter once placed.
    virtual QWidget* Widget() = 0;
    // Restarts the reload timer (timer 1), so the panel applies the visibility setting again;
    // every OK of the Maze Setup sheet calls it.
    virtual void RestartReloadTimer() {}
    // Show Mask Gallery, Show Template Gallery and Check For Program Updates are offered to
    // the panel first; true when it carried the command out.
    virtual bool OnPanelCommand(int commandId) {
        (void)commandId;
        return false;
    }
};

// The panel sizes its row through window.SetPanelHeight(). The pane lives as long as window.
std::unique_ptr<PanelPane> MakePanelPane(DocumentSession& session, MainWindow& window);

}  // namespace tarnwick
