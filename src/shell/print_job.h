// Printing: the maze on one page at its true size, placed at the document's margins, drawn by
// the view in its non-screen mode (no back buffer, no erased or hidden cells). Print, print
// preview and the command line's print request (the Print command) all go through here, and
// every print shows the print dialog first. Printing to a PDF file is the dialog's "Print to
// File".
//
// The caption stays in its strip at the foot of the page, where the screen shows it: the
// print origin already carries the margins, so it is not moved by them a second time.
#pragma once

#include <QPrinter>
#include <QString>
#include <functional>
#include <memory>

#include "base/status.h"

class QWidget;

namespace tarnwick {

class MazeView;

// The option of the print dialog and the preview, for a grown maze.
inline constexpr const char* kSolutionPageText = "the solution on a second page";

// Runs draw with the view's document solved as Solve Maze solves it, then puts the document back
// exactly: DocumentSession::DrawSolved, or edit's DrawSolved for a document of one's own.
using SolvedScope = std::function<void(const std::function<void()>& draw)>;

// Draws the page on printer as its one page, whatever page range was chosen; with solved and a
// grown maze, the solved maze follows on a second page (the document is not changed). The
// view's window and back buffer are left as they were. Fails with a message when the printer
// cannot start (for instance an output file that cannot be written).
Status PrintPage(MazeView& view, QPrinter& printer, const SolvedScope& solved = {});

// The printer the program keeps between prints (the printer, paper and file chosen last),
// with the print dialog, print preview and print setup around it.
class PrintController {
  public:
    PrintController();
    ~PrintController();
    PrintController(const PrintController&) = delete;
    PrintController& operator=(const PrintController&) = delete;

    QPrinter& Printer() { return *printer_; }

    // The print dialog, offering pages 1 to 1; on OK the page is printed. Shows the failure
    // when printing fails. True when a page was printed.
    // solved draws the solution page when it was asked for.
    bool Print(MazeView& view, QWidget* parent, const SolvedScope& solved);
    // The print preview window on the same printer, showing exactly the printed page.
    void Preview(MazeView& view, QWidget* parent, const SolvedScope& solved);
    // The page setup dialog of the printer ("Print Setup...").
    bool PrintSetup(QWidget* parent);

    // Whether the last print or preview asked for the solution page.
    bool SolutionPage() const { return solutionPage_; }

  private:
    std::unique_ptr<QPrinter> printer_;
    bool solutionPage_ = false;
};

}  // namespace tarnwick
