// The Maze Setup sheet "Tarnwick Settings": a modal dialog with the pages Style, Dimensions,
// Page and Advanced on tabs, and OK, Cancel and Apply.
//
// The sheet works on its own copy of the values. A page's fields are taken, with their
// checks, when the user leaves the page, presses Apply or presses OK; a failed check shows
// its message and keeps the user on the page with the focus on the field. OK also checks the
// values as a whole against the layout (SetupValues' CheckLayout). Values() is what the pages
// last took, also after Cancel.
#pragma once

#include <QDialog>
#include <functional>

#include "shell/setup_pages.h"
#include "shell/setup_run.h"

class QDialogButtonBox;
class QMessageBox;
class QPushButton;
class QTabWidget;

namespace tarnwick {

class DocumentSession;
class MazeDocument;

// How the document's sheet is run. The document asks its views for the sheet (RunSetupSheet
// hook) inside a reset or a setup command; DocumentSession hands the request to a
// SetupSheetRunner, which returns true when the sheet ended with OK. The runner only reads the
// document: request.run is the sheet's operation (RunSetupSheet of setup_run.h, which changes
// the document only through the model's SetupStep) that runs the sheet through the host it is
// given, page 0 style, 2 page or 3 advanced, and takes the values in. It runs inside a reset or a command and must not replace the document.
struct SetupSheetRequest {
    const MazeDocument& doc;
    int page = 0;
    std::function<bool(SetupSheetHost& host)> run;
};
using SetupSheetRunner =
    std::function<bool(DocumentSession& session, const SetupSheetRequest& request)>;

// The real sheet over the session's dialog parent, with the session's panel.
SetupSheetRunner DefaultSetupSheetRunner();

inline constexpr const char* kSetupSheetCaption = "Tarnwick Settings";
inline constexpr const char* kMessageCaption = "Tarnwick";

// A message box of the sheet: the exclamation icon, the caption "Tarnwick", OK (and Cancel
// when asked). The caller runs it.
QMessageBox* MakeSetupMessageBox(QWidget* parent, const QString& text, bool withCancel = false);

class SetupSheet : public QDialog {
    Q_OBJECT
  public:
    // captionReserve: the document's strip below the maze, for the whole-sheet check.
    SetupSheet(const SetupValues& values, int startPage, int32_t captionReserve = 250,
               QWidget* parent = nullptr);

    const SetupValues& Values() const { return values_; }
    QTabWidget* Tabs() const { return tabs_; }
    StylePage* Style() const { return style_; }
    DimensionsPage* Dimensions() const { return dimensions_; }
    PageSizePage* PageSize() const { return pageSize_; }
    AdvancedPage* Advanced() const { return advanced_; }
    QPushButton* OkButton() const;
    QPushButton* CancelButton() const;
    QPushButton* ApplyButton() const;

    // Shows a check's message; by default a modal box from MakeSetupMessageBox. Tests replace
    // it to read the messages without a nested event loop.
    std::function<void(QWidget* parent, const QString& message)> showMessage;

    // Takes the active page; true when its checks passed. Apply's action.
    bool Apply();
    void accept() override;

  private:
    SetupPage* Page(int index) const;
    void OnTabChanged(int index);
    void Refuse(QWidget* field, const QString& message);
    void FocusFirstField(QWidget* page);
    void SetModified();

    SetupValues values_;
    int32_t captionReserve_;
    QTabWidget* tabs_;
    StylePage* style_;
    DimensionsPage* dimensions_;
    PageSizePage* pageSize_;
    AdvancedPage* advanced_;
    QDialogButtonBox* buttons_;
    int shownPage_ = -1;
    bool switching_ = false;
};

// Runs the real sheet and the real loss question, modal over parent. The panel is reached
// through the three functions; left empty they use the document's panel-visible mirror.
class WidgetSetupSheetHost : public SetupSheetHost {
  public:
    WidgetSetupSheetHost(const MazeDocument& doc, QWidget* parent) : doc_(doc), parent_(parent) {}

    bool RunSheet(SetupValues& values, int startPage) override;
    bool ConfirmLoss() override;
    int32_t PanelVisible() override;
    void SetPanelVisible(int32_t visible) override;
    void RestartPanelReloadTimer() override;

    std::function<int32_t()> panelVisible;
    std::function<void(int32_t)> setPanelVisible;
    std::function<void()> restartPanelReloadTimer;

  private:
    const MazeDocument& doc_;
    QWidget* parent_;
};

}  // namespace tarnwick
