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

#include "edit/document_delta.h"
#include "model/maze_document.h"
#include "render/qpainter_dc.h"
#include "view/maze_view.h"

namespace tarnwick {

namespace {

// One page: the dialog and the preview offer pages 1 to 1 only.
void LimitToOnePage(QPrinter& printer) {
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

// Solve Maze on the document for one drawing, without its views, taken back exactly when
// the drawing is over: the document's own settings place the solved page as they place the maze.
class SolvedForDrawing {
  public:
    explicit SolvedForDrawing(MazeDocument& doc)
        : doc_(doc), views_(doc.views), redraw_(doc.redrawNeeded) {
        doc_.SetViews(nullptr);
        delta_ = DocumentDelta::Record(doc_, [this] { doc_.SolveMaze(); });
    }
    ~SolvedForDrawing() {
        delta_.Undo(doc_);
        doc_.redrawNeeded = redraw_;
        doc_.SetViews(views_);
    }
    SolvedForDrawing(const SolvedForDrawing&) = delete;
    SolvedForDrawing& operator=(const SolvedForDrawing&) = delete;

  private:
    MazeDocument& doc_;
    DocumentViews* views_;
    decltype(MazeDocument::redrawNeeded) redraw_;
    DocumentDelta delta_;
};

}  // namespace

Status PrintPage(MazeView& view, QPrinter& printer, bool solution) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        const std::string file = printer.outputFileName().toStdString();
        return Status::IOError(file.empty() ? "the printer could not be started"
                                            : "cannot write " + file);
    }
    // The painter's origin is the corner of the printable area, and the page starts there
    // before OnPrint moves it by the margins.
    DrawPrintedPage(view, painter, printer);
    MazeDocument& doc = view.Document();
    if (solution && doc.mazeMade && doc.latticeCount > 0) {
        if (!printer.newPage()) {
            painter.end();
            return Status::IOError("the solution page could not be started");
        }
        const SolvedForDrawing solved(doc);
        DrawPrintedPage(view, painter, printer);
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

bool PrintController::Print(MazeView& view, QWidget* parent) {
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
    solution->setChecked(solutionPage_ && solution->isEnabled());
    (new QVBoxLayout(options))->addWidget(solution);
    dialog.setOptionTabs({options});
    if (dialog.exec() != QDialog::Accepted) return false;
    solutionPage_ = solution->isChecked();
    const Status printed = PrintPage(view, *printer_, solutionPage_);
    if (!printed.ok())
        QMessageBox::warning(parent, QStringLiteral("Tarnwick"),
                             QString::fromStdString(printed.message()));
    return printed.ok();
}

void PrintController::Preview(MazeView& view, QWidget* parent) {
    LimitToOnePage(*printer_);
    QPrintPreviewDialog preview(printer_.get(), parent);
    preview.setWindowTitle(QStringLiteral("Print Preview - Tarnwick"));
    // Large enough to read the page: the main window's size, or most of the screen.
    const QWidget* window = parent ? parent->window() : nullptr;
    if (window && window->width() > 400) {
        preview.resize(window->size());
    } else if (const QScreen* screen = preview.screen()) {
        preview.resize(screen->availableSize() * 0.8);
    }
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [this, &view](QPrinter* printer) {
                         // The preview shows what could be drawn; printing reports failures.
                         (void)PrintPage(view, *printer, solutionPage_);
                     });
    // The preview's own bar has no way out but the title bar; a Close button ends it.
    if (auto* bar = preview.findChild<QToolBar*>()) {
        bar->addSeparator();
        if (view.Document().mazeMade) {
            auto* solution = new QCheckBox(QString::fromLatin1(kSolutionPageText), bar);
            solution->setObjectName(QStringLiteral("solutionPage"));
            solution->setChecked(solutionPage_);
            bar->addWidget(solution);
            QObject::connect(solution, &QCheckBox::toggled, &preview, [this, &preview](bool on) {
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

bool PrintController::PrintSetup(QWidget* parent) {
    QPageSetupDialog dialog(printer_.get(), parent);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace tarnwick
