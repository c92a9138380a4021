// A label that reports a left click, for pictures and texts that act as links.
#pragma once

#include <QLabel>

namespace tarnwick {

class ClickableLabel : public QLabel {
    Q_OBJECT
  public:
    explicit ClickableLabel(QWidget* parent = nullptr);

  signals:
    void clicked();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace tarnwick
