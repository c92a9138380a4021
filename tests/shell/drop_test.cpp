// Files dropped on the window, as real drop events with file URLs: a maze document opens after
// the save question, a picture becomes a mask after the mask options (one undo step), anything
// else is refused with a message and changes nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include "model/document_file.h"
#include "shell/document_session.h"
#include "shell/main_window.h"
#include "shell/mask_options_dialog.h"
#include "shell/maze_widget.h"
#include "shell/modal_driver.h"
#include "shell_test_support.h"

namespace tarnwick::test {
namespace {

class DropTest : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        store->WriteInt("size", "type", CellStyle::Hex);
        store->WriteInt("size", "cellx", 12);
        store->WriteInt("size", "celly", 10);
        NewLaidOutDocument();
        window->show();
        window->showError = [this](const QString& text) { errors << text; };
    }
    // Drags path over the maze and drops it there; true when the window took the drag.
    bool Drop(const QString& path) {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path)});
        QWidget* target = window.get();
        const QPoint at = window->Maze().geometry().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }
    std::vector<int> States() {
        std::vector<int> out;
        const MazeDocument& doc = session->Document();
        for (int k = 0; k < doc.latticeCount; ++k)
            for (const MazeCell& c : doc.lattices[k]->cells) out.push_back(c.state);
        return out;
    }
    QStringList errors;
    ModalDriver driver;
};

TEST_F(DropTest, APictureOnAHexTemplateIsAMaskUndoneInOneStep) {
    QImage black(8, 8, QImage::Format_RGB32);
    black.fill(Qt::black);
    ASSERT_TRUE(black.save(Path("black.png")));
    const std::vector<int> before = States();
    driver.Then<MaskOptionsDialog>([](MaskOptionsDialog* dialog) { dialog->accept(); });
    EXPECT_TRUE(Drop(Path("black.png")));
    EXPECT_TRUE(driver.Done());
    for (int state : States()) ASSERT_EQ(state, CellState::Blackened);
    EXPECT_TRUE(session->IsModified());
    EXPECT_TRUE(session->Undo());
    EXPECT_EQ(States(), before);

    // Cancelling the options leaves the template alone.
    driver.Then<MaskOptionsDialog>([](MaskOptionsDialog* dialog) { dialog->reject(); });
    Drop(Path("black.png"));
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(States(), before);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(DropTest, AMazeDocumentOpensAfterTheSaveQuestion) {
    store->WriteInt("size", "type", CellStyle::Box);
    (void)session->NewDocument();
    ASSERT_TRUE(session->SaveTo(Path("box.qlt")).ok());
    store->WriteInt("size", "type", CellStyle::Hex);
    (void)session->NewDocument();
    session->MakeMaze();
    ASSERT_TRUE(session->IsModified());
    int asked = 0;
    window->askSaveChanges = [&](const QString&) { return ++asked, int(QMessageBox::Cancel); };
    Drop(Path("box.qlt"));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(session->Document().style, CellStyle::Hex);
    window->askSaveChanges = [&](const QString&) { return ++asked, int(QMessageBox::No); };
    EXPECT_TRUE(Drop(Path("box.qlt")));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(session->Document().style, CellStyle::Box);
    EXPECT_EQ(session->Path(), Path("box.qlt"));
}

// Refused with a message, the document as it was: a file that is neither, a picture on a grown
// maze, and a damaged picture; a drop of no local file is not taken at all.
TEST_F(DropTest, AnythingElseIsRefusedWithAMessage) {
    QFile text(Path("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a maze");
    text.close();
    const std::vector<int> before = States();
    Drop(Path("notes.txt"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("notes.txt")) << errors[0].toStdString();
    EXPECT_EQ(States(), before);

    QFile broken(Path("broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("\x89PNG\r\n\x1a\n broken");
    broken.close();
    QString message;
    driver.ThenMessage(&message);
    Drop(Path("broken.png"));
    EXPECT_TRUE(driver.Done());
    EXPECT_TRUE(message.contains("cannot load the mask")) << message.toStdString();
    EXPECT_EQ(States(), before);

    session->MakeMaze();
    const std::vector<int> grown = States();
    QImage white(4, 4, QImage::Format_RGB32);
    white.fill(Qt::white);
    ASSERT_TRUE(white.save(Path("white.png")));
    Drop(Path("white.png"));
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[1].contains("Clear Maze")) << errors[1].toStdString();
    EXPECT_EQ(States(), grown);

    QMimeData web;
    web.setUrls({QUrl("http://127.0.0.1/picture.png")});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &web, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_FALSE(enter.isAccepted());
}

}  // namespace
}  // namespace tarnwick::test
