/*
 * Holds the fixed list of the program's commands and gives two ways to read it: as a whole, in
 * order, or one row by its id. The array is constant and private to this source, so callers get
 * views into it and not copies. Handlers are pointers to MainWindow members, to be bound to a
 * window object when one is called; taking their addresses needs the full class, which is why its
 * header is included here. Nothing is set up at run time, so there is no order of calls to keep.
 */
#include "shell/command_table.h"

#include <algorithm>

#include "shell/command_ids.h"
#include "shell/main_window.h"

namespace tarnwick {

namespace {

using M = MainWindow;
using enum CommandMenu;
namespace C = CommandId;

// Each row fills CommandEntry by position, and a row that stops at the handler keeps checkable at
// false. Menu text and keys are separate strings, so a changed shortcut may need editing in both:
// Undo shows Ctrl+Z after the tab, while its keys hold Ctrl+Z and Alt+Backspace as two sequences.
// An empty string means there is no such text, as with the keys of Save As. A null handler, as
// with Cut and Paste, leaves the command disabled. Rows with None belong to no menu.
constexpr CommandEntry kCommands[] = {
    {C::FileNew, File, "&New\tCtrl+N", "Ctrl+N", "Create a new document", "New", &M::OnFileNew},
    {C::FileOpen, File, "&Open...\tCtrl+O", "Ctrl+O", "Open an existing document", "Open",
     &M::OnFileOpen},
    {C::FileSave, File, "&Save\tCtrl+S", "Ctrl+S", "Save the active document", "Save",
     &M::OnFileSave},
    {C::FileSaveAs, File, "Save &As...", "", "Save the active document with a new name", "Save As",
     &M::OnFileSaveAs},
    {C::ShowTemplateGallery, File, "Show Template Gallery", "", "Go to online Gallery of Templates",
     "", &M::OnShowTemplateGallery},
    {C::SaveBmp, File, "Save to BMP", "", "Save current image as a BMP file", "", &M::OnSaveBmp},
    {C::SaveEmf, File, "Save to EMF", "", "Save current image as a EMF file", "", &M::OnSaveEmf},
    {C::ExportPicture, File, "&Export...", "Ctrl+Shift+E",
     "Export the page as a PNG, SVG or PDF picture", "Export", &M::OnExportPicture},
    {C::PageSetup, File, "Page Setup", "", "Set the mazes page size & margins", "",
     &M::OnPageSetup},
    {C::Print, File, "&Print...\tCtrl+P", "Ctrl+P", "Print the active document", "Print",
     &M::OnFilePrint},
    {C::PrintPreview, File, "Print Pre&view", "", "Display full pages", "Print Preview",
     &M::OnFilePrintPreview},
    {C::PrintSetup, File, "P&rint Setup...", "", "Change the printer and printing options",
     "Print Setup", &M::OnFilePrintSetup},
    {C::Exit, File, "E&xit", "Ctrl+Q", "Quit the application; prompts to save documents", "Exit",
     &M::OnAppExit},

    {C::Undo, Edit, "&Undo\tCtrl+Z", "Ctrl+Z;Alt+Backspace", "Undo the last action", "Undo",
     &M::OnEditUndo},
    {C::Redo, Edit, "&Redo\tCtrl+Shift+Z", "Ctrl+Shift+Z;Ctrl+Y", "Redo the previously undone action",
     "Redo", &M::OnEditRedo},
    {C::Cut, Edit, "Cu&t\tCtrl+X", "Ctrl+X;Shift+Del",
     "Cut the selection and put it on the Clipboard", "Cut", nullptr},
    {C::Copy, Edit, "&Copy\tCtrl+C", "Ctrl+C;Ctrl+Ins",
     "Copy the selection and put it on the Clipboard", "Copy", &M::OnEditCopy},
    {C::Paste, Edit, "&Paste\tCtrl+V", "Ctrl+V;Shift+Ins", "Insert Clipboard contents", "Paste",
     nullptr},

    {C::MazeSetup, MazeOptions, "Maze Setup", "", "Configure Maze Type and Properties",
     "Setup Maze Size", &M::OnMazeSetup},
    {C::PrintingPenWidth, MazeOptions, "Set &Printing Pen Width", "",
     "Set the Pen Width while printing maze", "", &M::OnPrintingPenWidth},
    {C::ApplyMask, MazeOptions, "Apply BMP Mask", "Alt+A", "Apply Mask", "", &M::OnApplyMask},
    {C::ShowMaskGallery, MazeOptions, "Show Mask Gallery", "",
     "Go online to show updated Gallery of Masks", "", &M::OnShowMaskGallery},
    {C::MakeMaze, MazeOptions, "Make Maze", "", "Randomly select a starting point to grow the maze",
     "", &M::OnMakeMaze},
    {C::SolveMaze, MazeOptions, "Solve Maze", "", "Find the solution for the maze", "Solve Maze",
     &M::OnSolveMaze},
    {C::ClearMaze, MazeOptions, "Clear Maze", "", "Remove generated maze, revert back to template",
     "", &M::OnClearMaze},

    {C::ZoomIn, View, "Zoom &In", "Ctrl++;Ctrl+=", "Show the page larger", "Zoom In",
     &M::OnZoomIn},
    {C::ZoomOut, View, "Zoom &Out", "Ctrl+-", "Show the page smaller", "Zoom Out", &M::OnZoomOut},
    {C::ZoomActualSize, View, "&Actual Size", "Ctrl+0", "Show the page at its actual size",
     "Actual Size", &M::OnZoomActualSize},
    {C::ZoomFitPage, View, "&Fit Page", "", "Show the whole page in the window", "Fit Page",
     &M::OnZoomFitPage},
    {C::SystemToolbar, View, "System &Toolbar", "", "Show or hide the toolbar", "Toggle ToolBar",
     &M::OnViewSystemToolbar, true},
    {C::EditToolbar, View, "Edit Toolbar", "", "", "", &M::OnViewEditToolbar, true},
    {C::StatusBar, View, "&Status Bar", "", "Show or hide the status bar", "Toggle StatusBar",
     &M::OnViewStatusBar, true},

    {C::About, Help, "&About Tarnwick...", "",
     "Display program information, version number and copyright", "About", &M::OnAppAbout},
    {C::UserManual, Help, "Goto Tarnwick User Manual", "",
     "Opens the Tarnwick User Manual from the Tarnwick Web Site", "", &M::OnUserManual},
    {C::HomePage, Help, "Goto TARNWICK &HOME PAGE", "", "Go to WWW.TARNWICK.EXAMPLE", "",
     &M::OnHomePage},
    {C::CheckUpdates, Help, "Check For Program Updates", "", "Check for Program updates", "",
     &M::OnCheckUpdates},
    {C::HearAbout, Help, "Hear About Tarnwick", "", "Real Audio", "", &M::OnHearAbout},

    // The tools are on the edit toolbar only.
    {C::ResetCell, None, "Reset Cell", "Alt+R", "Reset cells to normal", "Reset Cell",
     &M::OnToolResetCell, true},
    {C::Blacken, None, "Blacken", "Alt+B", "Blacken a section", "Blacken", &M::OnToolBlacken, true},
    {C::Whiten, None, "Whiten (Clear)", "Alt+E", "Whiten a Space", "Whiten (Clear)",
     &M::OnToolWhiten, true},
    {C::Brush1, None, "1", "", "Reset Cell, Blacken and Whiten work on one cell",
     "One cell", &M::OnBrush1, true},
    {C::Brush3, None, "3", "", "Reset Cell, Blacken and Whiten work on 3 x 3 cells",
     "3 x 3 cells", &M::OnBrush3, true},
    {C::Brush5, None, "5", "", "Reset Cell, Blacken and Whiten work on 5 x 5 cells",
     "5 x 5 cells", &M::OnBrush5, true},
    {C::RectangleMode, None, "Rect", "",
     "Reset Cell, Blacken and Whiten fill the rectangle a drag spans (Shift: a square)",
     "Rectangle (Shift: square)", &M::OnRectangleMode, true},
    {C::Start, None, "START", "", "Set are START location  (Left Visable, Right Hidden)",
     "START (Left Visable, Right Hidden)", &M::OnToolStart, true},
    {C::Stop, None, "STOP", "", "Set a STOP Location  (Left Visable, Right Hidden)",
     "STOP  (Left Visable, Right Hidden)", &M::OnToolStop, true},
    {C::GrowFromSelector, None, "Grow From Selector", "Alt+S", "Grow Maze from \"HERE\"",
     "Grow From Selector", &M::OnToolGrowFromSelector, true},

    {C::NextPane, None, "Next Pane", "F6", "Switch to the next window pane", "", &M::OnNextPane},
    {C::PreviousPane, None, "Previous Pane", "Shift+F6", "Switch back to the previous window pane",
     "", &M::OnPreviousPane},
};

}  // namespace

// The order of the rows is part of the result, since the commands of a menu stand here in menu
// order. The span covers a static array, so it stays valid for the whole run, and its length
// follows the rows without a separate count.
std::span<const CommandEntry> CommandTable() {
    return kCommands;
}

// Goes through the rows from the top and stops at the first with this id. Ids must therefore be
// unique: a second row with the same id would not be found here, though CommandTable would still
// list it.
const CommandEntry* FindCommand(int id) {
    auto it = std::find_if(std::begin(kCommands), std::end(kCommands),
                           [id](const CommandEntry& c) { return c.id == id; });
    // An unknown id gives null, so a caller checks the result before reading it. A found row is
    // returned by its address in the static array: the caller does not own it, and the same id
    // gives the same pointer each time.
    return it == std::end(kCommands) ? nullptr : &*it;
}

}  // namespace tarnwick
