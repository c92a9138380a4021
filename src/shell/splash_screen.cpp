/*
 * Shows a picture in a frameless, topmost window centred on the primary screen and refuses to
 * close until Hide() unlocks it. close() runs closeEvent(), which reads closeAllowed_, so Hide()
 * must set that flag first. The mouse handlers share dragging_ and dragOffset_ to move the window
 * where the window system starts no move of its own.
 */
#include "shell/splash_screen.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <QWindow>

namespace tarnwick {

SplashScreen::SplashScreen(const QPixmap& picture)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      picture_(picture) {
    // Qt then skips clearing the background, so paintEvent() has to cover the window itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
    setFixedSize(picture_.isNull() ? QSize(0, 0) : picture_.size());
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void SplashScreen::Hide() {
    if (!running_) return;
    running_ = false;
    closeAllowed_ = true;
    close();
}

void SplashScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_);
}

void SplashScreen::closeEvent(QCloseEvent* event) {
    if (closeAllowed_)
        event->accept();
    else
        event->ignore();
}

// Dragged like a caption: the window manager moves it where it can, else we follow the mouse.
void SplashScreen::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (windowHandle() && windowHandle()->startSystemMove()) return;
    dragging_ = true;
    // A press at (510, 420) on a window at (400, 300) keeps (110, 120); moving to (530, 420) then
    // puts the window at (420, 300).
    dragOffset_ = event->globalPosition().toPoint() - pos();
}

void SplashScreen::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) move(event->globalPosition().toPoint() - dragOffset_);
}

void SplashScreen::mouseReleaseEvent(QMouseEvent*) {
    dragging_ = false;
}

QPixmap SplashPicture() {
    QSvgRenderer renderer(QStringLiteral(":/splash.svg"));
    if (!renderer.isValid()) return {};
    QPixmap pixmap(400, 400);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

}  // namespace tarnwick
