// The picture, print and help commands as the main window dispatches them: each reaches its
// unit with the window's document and view.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>

#include "model/document_file.h"
#include "session_access.h"
#include "shell/about_dialog.h"
#include "shell/bitmap_setup_dialog.h"
#include "shell/clickable_label.h"
#include "shell/command_ids.h"
#include "shell/document_session.h"
#include "shell/main_window.h"
#include "shell/mask_options_dialog.h"
#include "shell/maze_widget.h"
#include "shell/modal_driver.h"
#include "shell/picture_test_support.h"
#include "shell/print_job.h"
#include "shell/shell_test_support.h"
#include "shell/url_catcher.h"

namespace tarnwick::test {
namespace {

// Starts each test from a shown window with a laid-out document. Tests queue their dialog answers
// on the driver first and dispatch the command afterwards, because a modal dialog holds the
// dispatch until it is closed. Done() is then checked, so a dialog that was expected but did not
// come up fails the test.
class ExportCommands : public ShellFixture {
  protected:
    // The base SetUp has to run first, since the window shown here and the session behind Doc()
    // belong to ShellFixture.
    void SetUp() override {
        ShellFixture::SetUp();
        window->show();
        NewLaidOutDocument();
    }
    // Writes through this reference go straight into the document's data and bypass the session's
    // EditCell.
    MazeDocument& Doc() { return MutableDocument(*session); }
    TempFolder folder;
    ModalDriver driver;
};

TEST_F(ExportCommands, CopyPutsThePageOnTheClipboard) {
    // Emptied first, so a format left over from an earlier copy cannot satisfy the checks below.
    QGuiApplication::clipboard()->clear();
    window->Dispatch(CommandId::Copy);
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    for (const char* type : {"image/x-emf", "image/emf", "image/svg+xml", "image/png"})
        EXPECT_TRUE(mime->hasFormat(QString::fromLatin1(type))) << type;
}

// The command line's print request runs the Print command on the opened document: the
// print dialog, then the page in the PDF file chosen there, its hidden STOP left out.
TEST_F(ExportCommands, PrintThroughTheDialogIntoAPdfFile) {
    // 0x20 marks the visible STOP. 0x60 is the same bit with 0x40 added, which makes the second
    // cell the hidden one.
    Doc().lattices[0]->CellAt(0, 0).state = 0x20;
    Doc().lattices[0]->CellAt(1, 0).state = 0x60;
    // The states go through a file and back, so the command prints what was read from disk.
    ASSERT_TRUE(SaveDocument(Doc(), folder.Path("m.qlt").toStdString()).ok());
    ASSERT_TRUE(window->OpenDocument(folder.Path("m.qlt")));
    QPrinter& printer = window->Printing().Printer();
    // Format and file name are set on the window's own printer before the command, so accepting
    // the dialog writes a file and needs no real printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.Path("m.pdf"));
    driver.Then<QPrintDialog>([](QPrintDialog* dialog) { dialog->accept(); });
    window->OnFilePrint();
    EXPECT_TRUE(driver.Done());
    const QByteArray pdf = ReadAll(folder.Path("m.pdf"));
    EXPECT_EQ(PdfPageCount(pdf), 1);
    // The visible STOP's red, and no pale red of the hidden one.
    EXPECT_EQ(PdfFillColours(pdf), (QSet<QString>{"1 1 1", "0 0 0", "1 0 0"}));
}

TEST_F(ExportCommands, PrintPreviewShowsOnePage) {
    // -1 is no possible page count, so the check cannot pass unless the handler ran.
    int pages = -1;
    driver.Then<QPrintPreviewDialog>([&](QPrintPreviewDialog* preview) {
        // Read while the dialog is up, because the preview widget is its child. Rejecting it then
        // lets Dispatch return.
        pages = preview->findChild<QPrintPreviewWidget*>()->pageCount();
        preview->reject();
    });
    window->Dispatch(CommandId::PrintPreview);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(pages, 1);
}

TEST_F(ExportCommands, SaveToBmpUsesTheSettingsFile) {
    // Queued in the order the command asks: the picture's size first, the file name second.
    driver.Then<BitmapSetupDialog>([](BitmapSetupDialog* dialog) {
        dialog->WidthEdit()->setText("64");
        dialog->HeightEdit()->setText("48");
        dialog->accept();
    });
    driver.Then<QFileDialog>(
        [this](QFileDialog* dialog) { TypeFileName(dialog, folder.Path("m.bmp")); });
    window->Dispatch(CommandId::SaveBmp);
    EXPECT_TRUE(driver.Done());
    // The fallback of 0 differs from both typed sizes, so 64 and 48 must have been written by the
    // command.
    EXPECT_EQ(store->ReadInt("BMPsize", "x", 0), 64);
    EXPECT_EQ(store->ReadInt("BMPsize", "y", 0), 48);
    EXPECT_TRUE(QFile::exists(folder.Path("m.bmp")));
}

TEST_F(ExportCommands, ApplyMaskMarksTheDocumentModified) {
    WriteBmp(folder.Path("white.bmp"), {2, 2}, Qt::white);
    // Saving clears the modified flag, so the flag seen after the command comes from the mask
    // alone.
    ASSERT_TRUE(session->SaveTo(folder.Path("saved.qlt")).ok());
    driver.Then<QFileDialog>(
        [this](QFileDialog* dialog) { TypeFileName(dialog, folder.Path("white.bmp")); });
    driver.Then<MaskOptionsDialog>([](MaskOptionsDialog* dialog) { dialog->accept(); });
    window->Dispatch(CommandId::ApplyMask);
    EXPECT_TRUE(driver.Done());
    EXPECT_TRUE(session->IsModified());
    // The white picture puts every cell into state 4; the passages are not looked at.
    for (const auto& [state, passages] : Cells(Doc())) ASSERT_EQ(state, 4);

    // A file that is no picture: its message, and the document stays as it was.
    ASSERT_TRUE(session->SaveTo(folder.Path("saved.qlt")).ok());
    QFile bad(folder.Path("bad.bmp"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // Just the two signature bytes of a BMP, with no header behind them, so the file looks right
    // by name and start but cannot be decoded.
    bad.write("BM");
    bad.close();
    QString message;
    driver.Then<QFileDialog>(
        [this](QFileDialog* dialog) { TypeFileName(dialog, folder.Path("bad.bmp")); });
    // No options dialog is queued here: the load fails before any options are asked for.
    driver.ThenMessage(&message);
    window->Dispatch(CommandId::ApplyMask);
    EXPECT_TRUE(driver.Done());
    EXPECT_TRUE(message.startsWith("cannot load the mask")) << message.toStdString();
    EXPECT_FALSE(session->IsModified());
}

TEST_F(ExportCommands, HelpLinksAndTheAboutBox) {
    UrlCatcher catcher;
    window->Dispatch(CommandId::HomePage);
    window->Dispatch(CommandId::UserManual);
    window->Dispatch(CommandId::HearAbout);
    QStringList urls;
    for (const QUrl& url : catcher.opened) urls << url.toString();
    // Comparing lists checks the order of the links as well as their text.
    EXPECT_EQ(urls, (QStringList{"http://www.tarnwick.example/?VER=QX261",
                                 "http://www.tarnwick.example/redir.asp?LOC=manual&VER=QX26",
                                 "http://www.tarnwick.example/maze.ram?VER=QX261"}));

    bool shown = false;
    driver.Then<AboutDialog>([&](AboutDialog* box) {
        // Evaluated while the box is open; shown stays false if the box never appears, has another
        // title or has no picture.
        shown = box->windowTitle() == "About tarnwick" && !box->Picture()->pixmap().isNull();
        box->accept();
    });
    window->Dispatch(CommandId::About);
    EXPECT_TRUE(driver.Done());
    EXPECT_TRUE(shown);

    // The vendor's server setting moves every link and the address the box shows.
    store->WriteText("Online", "Server", "http://127.0.0.1:8123/");
    // Drops the links opened before the setting changed, so that only those built from the new
    // server are compared.
    catcher.opened.clear();
    window->Dispatch(CommandId::UserManual);
    QString address;
    driver.Then<AboutDialog>([&](AboutDialog* box) {
        address = box->AddressLine()->text();
        // A click on the picture opens the home page, which is the second link expected below.
        QTest::mouseClick(box->Picture(), Qt::LeftButton);
        box->accept();
    });
    window->Dispatch(CommandId::About);
    EXPECT_TRUE(driver.Done());
    // The box shows host and port only, without the scheme and the closing slash of the setting.
    EXPECT_EQ(address, QStringLiteral("127.0.0.1:8123"));
    urls.clear();
    for (const QUrl& url : catcher.opened) urls << url.toString();
    EXPECT_EQ(urls, (QStringList{"http://127.0.0.1:8123/redir.asp?LOC=manual&VER=QX26",
                                 "http://127.0.0.1:8123/?VER=QX261"}));
}

}  // namespace
}  // namespace tarnwick::test
