/*
 * Prints the maze page and, if wanted, a second page with the solution. PrintController keeps one
 * QPrinter for its whole life, so what the setup and print dialogs put into it carries over to
 * later prints and previews. Print and Preview both end in PrintPage, which holds one painter for
 * the job and draws each page through DrawPrintedPage. They also share solutionPage_: when it is
 * off they pass an empty SolvedScope, and PrintPage stops after the first page.
 */
#include "shell/print_job.h"

#include <QAction>
#include <QCheckBox>
#include <QPrintPreviewWidget>
#include <QVBoxLayout>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QScreen>
#include <QToolBar>

#include "model/maze_document.h"
#include "render/qpainter_dc.h"
#include "view/maze_view.h"

namespace tarnwick {

namespace {

// One page: the dialog and the preview offer pages 1 to 1 only.
void LimitToOnePage(QPrinter& printer) {
    // The printer outlives each dialog, so a range left from an earlier print is cleared here; to
    // Qt, 0 to 0 means that no range is set.
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(0, 0);
}

}  // namespace

namespace {

// The page as MazeView::OnPrint draws it on the printer's painter.
void DrawPrintedPage(MazeView& view, QPainter& painter, QPrinter& printer) {
    QPainterDC dc(painter, printer.resolution(), printer.resolution(), QPainterDC::Printing::Yes);
    view.ComputeExtents(ExtentSteps::WholePixels);
    view.OnPrint(dc);
}

}  // namespace

// One painter spans both pages, because ending it ends the print job. The final end() is checked
// too, since a job can still fail there after all drawing calls have returned.
Status PrintPage(MazeView& view, QPrinter& printer, const SolvedScope& solved) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        // The file name is empty when the job goes to a device instead of a file, and that chooses
        // the message.
        const std::string file = printer.outputFileName().toStdString();
        return Status::IOError(file.empty() ? "the printer could not be started"
                                            : "cannot write " + file);
    }
    // The painter's origin is the corner of the printable area, and the page starts there
    // before OnPrint moves it by the margins.
    DrawPrintedPage(view, painter, printer);
    const MazeDocument& doc = view.Document();
    // All three must hold. The tick in solutionPage_ can outlast the maze it was set for, so a
    // document without a made maze still gets one page here even when a callback is passed.
    if (solved && doc.mazeMade && doc.latticeCount > 0) {
        if (!printer.newPage()) {
            painter.end();
            return Status::IOError("the solution page could not be started");
        }
        // The drawing is passed as a callback so that solved can act before and after it; the page
        // must be started first.
        solved([&] { DrawPrintedPage(view, painter, printer); });
    }
    if (!painter.end()) return Status::IOError("the page could not be printed");
    return Status::OK();
}

PrintController::PrintController()
    : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    printer_->setDocName(QStringLiteral("MAZE"));
    printer_->setCreator(QStringLiteral("Tarnwick"));
}

PrintController::~PrintController() = default;

// False means either cancelled or failed. A failure has already been shown to the user here, so
// the caller need not report it again.
bool PrintController::Print(MazeView& view, QWidget* parent, const SolvedScope& solved) {
    LimitToOnePage(*printer_);
    QPrintDialog dialog(printer_.get(), parent);
    dialog.setMinMax(1, 1);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    // A tab of our own: the solution page, for a grown maze.
    auto* options = new QWidget;
    options->setWindowTitle(QObject::tr("Maze"));
    auto* solution = new QCheckBox(QString::fromLatin1(kSolutionPageText), options);
    solution->setObjectName(QStringLiteral("solutionPage"));
    solution->setEnabled(view.Document().mazeMade != 0);
    // Without a made maze the box is greyed out and unticked, whatever was remembered.
    solution->setChecked(solutionPage_ && solution->isEnabled());
    (new QVBoxLayout(options))->addWidget(solution);
    dialog.setOptionTabs({options});
    if (dialog.exec() != QDialog::Accepted) return false;
    solutionPage_ = solution->isChecked();
    const Status printed = PrintPage(view, *printer_, solutionPage_ ? solved : SolvedScope{});
    if (!printed.ok())
        QMessageBox::warning(parent, QStringLiteral("Tarnwick"),
                             QString::fromStdString(printed.message()));
    return printed.ok();
}

void PrintController::Preview(MazeView& view, QWidget* parent, const SolvedScope& solved) {
    LimitToOnePage(*printer_);
    QPrintPreviewDialog preview(printer_.get(), parent);
    preview.setWindowTitle(QStringLiteral("Print Preview - Tarnwick"));
    // Large enough to read the page: the main window's size, or most of the screen.
    const QWidget* window = parent ? parent->window() : nullptr;
    // A window 400 pixels wide or less is too small to copy, so the screen decides: 1920 by 1080
    // available gives 1536 by 864.
    if (window && window->width() > 400) {
        preview.resize(window->size());
    } else if (const QScreen* screen = preview.screen()) {
        preview.resize(screen->availableSize() * 0.8);
    }
    // Runs each time the preview needs its pages, not just once. Capturing the arguments by
    // reference works because exec() below blocks until the preview closes, and the connection
    // ends with the preview.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [this, &view, &solved](QPrinter* printer) {
                         // The preview shows what could be drawn; printing reports failures.
                         (void)PrintPage(view, *printer, solutionPage_ ? solved : SolvedScope{});
                     });
    // The preview's own bar has no way out but the title bar; a Close button ends it.
    if (auto* bar = preview.findChild<QToolBar*>()) {
        bar->addSeparator();
        if (view.Document().mazeMade) {
            auto* solution = new QCheckBox(QString::fromLatin1(kSolutionPageText), bar);
            solution->setObjectName(QStringLiteral("solutionPage"));
            // Set before the signal is connected, so the starting state does not trigger a redraw.
            solution->setChecked(solutionPage_);
            bar->addWidget(solution);
            QObject::connect(solution, &QCheckBox::toggled, &preview, [this, &preview](bool on) {
                // Stored before the update, because updatePreview() asks for the pages again and
                // the paint handler reads solutionPage_. The choice takes effect at once and stays
                // after the preview closes, while Print keeps it only when its dialog is accepted.
                solutionPage_ = on;
                if (auto* pages = preview.findChild<QPrintPreviewWidget*>()) pages->updatePreview();
            });
            bar->addSeparator();
        }
        QAction* close = bar->addAction(QObject::tr("Close"));
        close->setObjectName(QStringLiteral("closePreview"));
        close->setToolTip(QObject::tr("Close the preview"));
        QObject::connect(close, &QAction::triggered, &preview, &QDialog::reject);
    }
    preview.exec();
}

// The dialog works on the shared printer, so an accepted paper size or orientation applies to the
// next Print and Preview.
bool PrintController::PrintSetup(QWidget* parent) {
    QPageSetupDialog dialog(printer_.get(), parent);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace tarnwick
