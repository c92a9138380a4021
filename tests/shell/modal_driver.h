// Drives the modal dialogs that the code under test opens: each step waits for the next
// modal widget of its type and acts on it (types in a line, presses a button). The steps run
// inside the dialogs' own event loops; a driver that goes out of scope stops acting.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>

namespace tarnwick::test {

class ModalDriver {
  public:
    ModalDriver() {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }
    ~ModalDriver() { timer_.stop(); }
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    template <typename T>
    ModalDriver& Then(std::function<void(T*)> action) {
        steps_.push_back({[](QWidget* w) { return qobject_cast<T*>(w) != nullptr; },
                          [action](QWidget* w) { action(qobject_cast<T*>(w)); }});
        return *this;
    }

    // Records a message box's text and presses its first button.
    ModalDriver& ThenMessage(QString* text) {
        return Then<QMessageBox>([text](QMessageBox* box) {
            if (text) *text = box->text();
            box->buttons().first()->click();
        });
    }

    bool Done() const { return steps_.empty(); }

  private:
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == last_ || steps_.empty()) return;
        if (!modal->isVisible()) return;
        if (!steps_.front().matches(modal)) return;
        // Taken off first, and run from a timer of its own: the action may open a dialog of
        // its own, which this timer (never re-entered while it runs) drives from inside it.
        const Step step = steps_.front();
        steps_.pop_front();
        last_ = modal;
        QPointer<QWidget> target = modal;
        QTimer::singleShot(0, modal, [step, target] {
            if (target) step.act(target);
        });
    }

    struct Step {
        std::function<bool(QWidget*)> matches;
        std::function<void(QWidget*)> act;
    };

    QTimer timer_;
    std::deque<Step> steps_;
    QPointer<QWidget> last_;
};

// Answers a file dialog as a user does: its folder, the name typed, Enter.
inline void TypeFileName(QFileDialog* dialog, const QString& path) {
    const QFileInfo info(path);
    ASSERT_TRUE(info.dir().exists()) << path.toStdString();
    dialog->setDirectory(info.path());
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(info.fileName());
    QTest::keyClick(edit, Qt::Key_Return);
}

}  // namespace tarnwick::test
