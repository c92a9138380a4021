#include <QLabel>

#include "shell/panel_pane.h"

namespace tarnwick {

namespace {

// An empty row until the information panel arrives.
class PlaceholderPanel final : public PanelPane {
  public:
    PlaceholderPanel() : label_(new QLabel) {
        label_->setAutoFillBackground(true);
        label_->setFocusPolicy(Qt::StrongFocus);
    }
    QWidget* Widget() override { return label_; }

  private:
    QLabel* label_;  // owned by the splitter
};

}  // namespace

std::unique_ptr<PanelPane> MakePanelPane(DocumentSession&, MainWindow&) {
    return std::make_unique<PlaceholderPanel>();
}

}  // namespace tarnwick
