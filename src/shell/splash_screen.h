// SplashScreen: the borderless picture shown in the middle of the screen while the program
// starts. It lives on the main thread; TarnwickApp keeps it painted and draggable by running a
// local event loop through the start-up wait. It ignores close requests until Hide().
#pragma once

#include <QPixmap>
#include <QPoint>
#include <QWidget>

namespace tarnwick {

class SplashScreen final : public QWidget {
    Q_OBJECT

  public:
    // picture may be null: the window is then 0 x 0.
    explicit SplashScreen(const QPixmap& picture);

    // Closes the splash for good; a second call does nothing.
    void Hide();
    bool Running() const { return running_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QPixmap picture_;
    bool closeAllowed_ = false;
    bool running_ = true;
    bool dragging_ = false;
    QPoint dragOffset_;
};

// The 400 x 400 splash and About picture, drawn from resources/splash.svg.
QPixmap SplashPicture();

}  // namespace tarnwick
