// Printing: one page at the margins with hidden and erased cells left out, through the print
// dialog into a PDF file, in print preview, and from the command line's print request.
#include <gtest/gtest.h>

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include "model/document_file.h"
#include "render/image_view_window.h"
#include "shell/modal_driver.h"
#include "shell/picture_test_support.h"
#include "shell/print_job.h"
#include "view/view_test_support.h"

namespace tarnwick::test {
namespace {

void PrintToPdf(QPrinter& printer, const QString& path) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
}

// A view on its own window, drawn once, as on the screen.
struct ShownView {
    explicit ShownView(MazeDocument& doc) : view(doc, &window) {
        view.OnInitialUpdate();
        view.OnUpdate();
        QImage screen(10, 10, QImage::Format_RGB32);
        QPainter painter(&screen);
        QPainterDC dc(painter, 96, 96);
        view.OnDraw(dc);
    }
    ImageViewWindow window;
    MazeView view;
};

// Cell (2, 3) of the page as state: a visible STOP prints red, a hidden one (set with the
// right button) prints nothing at all, an erased cell neither.
TEST(Printing, HiddenAndErasedCellsDoNotPrint) {
    struct Case {
        const char* name;
        int state;
        bool red;
    };
    const Case cases[] = {
        {"stop", 0x20, true}, {"hidden-stop", 0x60, false}, {"erased", 0x04, false}};
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewDoc d;
        d.Cell(2, 3).state = static_cast<int16_t>(c.state);
        ShownView shown(*d.doc);
        QPrinter printer(QPrinter::HighResolution);
        const QString path = folder.Path(c.name) + ".pdf";
        PrintToPdf(printer, path);
        const Status printed = PrintPage(shown.view, printer);
        ASSERT_TRUE(printed.ok()) << printed.ToString();
        const QByteArray pdf = ReadAll(path);
        EXPECT_EQ(PdfPageCount(pdf), 1);
        QSet<QString> expected{QStringLiteral("1 1 1"), QStringLiteral("0 0 0")};
        if (c.red) expected << QStringLiteral("1 0 0");
        EXPECT_EQ(PdfFillColours(pdf), expected);
    }
}

TEST(Printing, LeavesTheWindowAsItWas) {
    ViewDoc d;
    d.doc->leftMargin = 300;
    d.doc->topMargin = 200;
    ShownView shown(*d.doc);
    const QImage before = shown.window.BackBuffer().copy();
    TempFolder folder;
    QPrinter printer;
    PrintToPdf(printer, folder.Path("a.pdf"));
    ASSERT_TRUE(PrintPage(shown.view, printer).ok());
    EXPECT_EQ(shown.view.printOffset.x, 0);
    EXPECT_EQ(shown.view.printOffset.y, 0);
    EXPECT_EQ(shown.window.BackBuffer(), before);
    EXPECT_EQ(d.doc->leftMargin, 300);
}

TEST(Printing, AnUnwritableFileIsReported) {
    ViewDoc d;
    ShownView shown(*d.doc);
    TempFolder folder;
    QPrinter printer;
    PrintToPdf(printer, folder.Path("missing/dir/a.pdf"));
    const Status printed = PrintPage(shown.view, printer);
    EXPECT_NE(printed.message().find("missing/dir/a.pdf"), std::string::npos) << printed.ToString();
}

// The print dialog offers one page; its OK prints into the PDF file it shows, its Cancel
// prints nothing.
TEST(Printing, ThroughThePrintDialogIntoAPdfFile) {
    ViewDoc d;
    d.Cell(0, 0).state = 0x60;
    ShownView shown(*d.doc);
    TempFolder folder;
    PrintController printing;
    const QString path = folder.Path("dialog.pdf");
    PrintToPdf(printing.Printer(), path);

    ModalDriver driver;
    int minPage = 0, maxPage = 0;
    driver.Then<QPrintDialog>([&](QPrintDialog* dialog) {
        minPage = dialog->minPage();
        maxPage = dialog->maxPage();
        dialog->accept();
    });
    EXPECT_TRUE(printing.Print(shown.view, nullptr));
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(minPage, 1);
    EXPECT_EQ(maxPage, 1);
    const QByteArray pdf = ReadAll(path);
    EXPECT_EQ(PdfPageCount(pdf), 1);
    EXPECT_EQ(PdfFillColours(pdf),
              (QSet<QString>{QStringLiteral("1 1 1"), QStringLiteral("0 0 0")}));

    // Whatever range is asked for, the one page prints.
    printing.Printer().setPrintRange(QPrinter::PageRange);
    printing.Printer().setFromTo(2, 3);
    QFile::remove(path);
    driver.Then<QPrintDialog>([](QPrintDialog* dialog) { dialog->accept(); });
    EXPECT_TRUE(printing.Print(shown.view, nullptr));
    EXPECT_EQ(PdfPageCount(ReadAll(path)), 1);

    QFile::remove(path);
    driver.Then<QPrintDialog>([](QPrintDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(printing.Print(shown.view, nullptr));
    EXPECT_TRUE(driver.Done());
    EXPECT_FALSE(QFile::exists(path));
}

// The preview shows the printed page and ends on its Close button.
TEST(Printing, PreviewShowsThePrintedPageAndCloses) {
    ViewDoc d;
    ShownView shown(*d.doc);
    const QImage before = shown.window.BackBuffer().copy();
    PrintController printing;
    ModalDriver driver;
    int pages = -1;
    driver.Then<QPrintPreviewDialog>([&](QPrintPreviewDialog* preview) {
        auto* widget = preview->findChild<QPrintPreviewWidget*>();
        ASSERT_NE(widget, nullptr);
        pages = widget->pageCount();
        auto* close = preview->findChild<QAction*>("closePreview");
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->text(), "Close");
        close->trigger();  // the way out the preview offers
    });
    printing.Preview(shown.view, nullptr);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(shown.window.BackBuffer(), before);
}

}  // namespace
}  // namespace tarnwick::test
