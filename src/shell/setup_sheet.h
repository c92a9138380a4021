// How the document's Maze Setup sheet is run. The document asks its views for the sheet
// (RunSetupSheet hook) inside a reset or a setup command; DocumentSession hands the request to
// a SetupSheetRunner. The default runner is DefaultSetupSheetRunner(); the sheet's own source
// file defines it. Until the sheet exists the placeholder answers Cancel.
#pragma once

#include <functional>

namespace tarnwick {

class DocumentSession;
class MazeDocument;

// Runs the sheet modally on page (0 style, 2 page, 3 advanced) for doc; true when it ended
// with OK. It runs inside a reset or a command: it may change the document's settings (and
// reset it through ResetDocument(true)) but must not replace the document.
using SetupSheetRunner = std::function<bool(DocumentSession& session, MazeDocument& doc, int page)>;

SetupSheetRunner DefaultSetupSheetRunner();

}  // namespace tarnwick
