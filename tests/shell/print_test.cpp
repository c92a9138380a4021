// Printing: one page at the margins with hidden and erased cells left out, through the print
// dialog into a PDF file, in print preview, and from the command line's print request.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <cstdlib>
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
    explicit ShownView(MazeDocument& doc)
        : view(doc, &window),
          solved([&doc](const std::function<void()>& draw) { DrawSolved(doc, draw); }) {
        view.OnInitialUpdate();
        view.OnUpdate();
        QImage screen(10, 10, QImage::Format_RGB32);
        QPainter painter(&screen);
        QPainterDC dc(painter, 96, 96);
        view.OnDraw(dc);
    }
    ImageViewWindow window;
    MazeView view;
    SolvedScope solved;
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
    EXPECT_TRUE(printing.Print(shown.view, nullptr, shown.solved));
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
    EXPECT_TRUE(printing.Print(shown.view, nullptr, shown.solved));
    EXPECT_EQ(PdfPageCount(ReadAll(path)), 1);

    QFile::remove(path);
    driver.Then<QPrintDialog>([](QPrintDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(printing.Print(shown.view, nullptr, shown.solved));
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
    printing.Preview(shown.view, nullptr, shown.solved);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(shown.window.BackBuffer(), before);
}

// Page `page` of a PDF at 30 dpi, through pdftoppm; a null image without it.
QImage PdfPageImage(const QString& pdf, int page) {
    const QString stem = pdf + "-" + QString::number(page);
    const QString command = QStringLiteral("pdftoppm -r 30 -png -singlefile -f %1 -l %1 '%2' '%3'")
                                .arg(page)
                                .arg(pdf, stem);
    if (std::system(command.toLocal8Bit().constData()) != 0) return {};
    return QImage(stem + ".png");
}

int GreyPixels(const QImage& image) {
    int grey = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            grey += qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) > 140 && qRed(p) < 180;
        }
    return grey;
}

// A grown maze prints its solution on a second page when asked, drawn as Solve Maze shows it
// (the cells off the path grey), and the document stays as it was; a template has no such page.
TEST(Printing, TheSolutionOnASecondPage) {
    ViewDoc d(CellStyle::Box, 12, 12);
    d.doc->CreateMaze();
    ShownView shown(*d.doc);
    const std::vector<uint8_t> before = SaveDocumentToBytes(*d.doc);
    TempFolder folder;
    struct Case {
        const char* name;
        bool solution;
        int pages;
        bool grey;
    };
    for (const Case& c : {Case{"maze", false, 1, false}, Case{"solved", true, 2, true}}) {
        SCOPED_TRACE(c.name);
        QPrinter printer(QPrinter::HighResolution);
        const QString path = folder.Path(c.name) + ".pdf";
        PrintToPdf(printer, path);
        ASSERT_TRUE(PrintPage(shown.view, printer, c.solution ? shown.solved : SolvedScope{}).ok());
        const QByteArray pdf = ReadAll(path);
        EXPECT_EQ(PdfPageCount(pdf), c.pages);
        // The second page is the first with the cells off the path filled grey.
        const QImage first = PdfPageImage(path, 1), last = PdfPageImage(path, c.pages);
        ASSERT_FALSE(last.isNull());
        EXPECT_EQ(GreyPixels(last) > 100, c.grey);
        EXPECT_EQ(GreyPixels(first), 0);
        EXPECT_EQ(SaveDocumentToBytes(*d.doc), before);
    }

    ViewDoc plain(CellStyle::Box, 6, 6);
    ShownView template_(*plain.doc);
    QPrinter printer(QPrinter::HighResolution);
    PrintToPdf(printer, folder.Path("template.pdf"));
    ASSERT_TRUE(PrintPage(template_.view, printer, template_.solved).ok());
    EXPECT_EQ(PdfPageCount(ReadAll(folder.Path("template.pdf"))), 1);
}

// The print dialog's own tab offers the page for a grown maze and not for a template.
TEST(Printing, TheDialogOffersTheSolutionPageForAGrownMaze) {
    for (const bool grown : {false, true}) {
        SCOPED_TRACE(grown);
        ViewDoc d(CellStyle::Box, 8, 8);
        if (grown) d.doc->CreateMaze();
        ShownView shown(*d.doc);
        PrintController controller;
        TempFolder folder;
        PrintToPdf(controller.Printer(), folder.Path("p.pdf"));
        ModalDriver driver;
        bool enabled = !grown;
        driver.Then<QPrintDialog>([&](QPrintDialog* dialog) {
            auto* box = dialog->findChild<QCheckBox*>("solutionPage");
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text(), QString::fromLatin1(kSolutionPageText));
            enabled = box->isEnabled();
            box->setChecked(true);
            dialog->accept();
        });
        controller.Print(shown.view, nullptr, shown.solved);
        EXPECT_TRUE(driver.Done());
        EXPECT_EQ(enabled, grown);
        EXPECT_EQ(PdfPageCount(ReadAll(folder.Path("p.pdf"))), grown ? 2 : 1);

        // The preview's bar has the same choice, and shows the pages it asks for.
        int pages = -1;
        bool offered = false;
        driver.Then<QPrintPreviewDialog>([&](QPrintPreviewDialog* preview) {
            auto* box = preview->findChild<QCheckBox*>("solutionPage");
            offered = box != nullptr;
            if (box) box->setChecked(false);
            pages = preview->findChild<QPrintPreviewWidget*>()->pageCount();
            preview->reject();
        });
        controller.Preview(shown.view, nullptr, shown.solved);
        EXPECT_TRUE(driver.Done());
        EXPECT_EQ(offered, grown);
        EXPECT_EQ(pages, 1);
    }
}

}  // namespace
}  // namespace tarnwick::test
