/*
 * Runs the tabbed dialog and moves typed text into one values_ object that the four pages share by
 * reference. Activate fills the page being shown, Take reads it back on leaving, on Apply or on
 * OK, and the host copies the result out when the dialog ends. shownPage_ names the page whose
 * fields are still to be taken; it can briefly differ from the tab widget's own index while a
 * switch is being decided. The host at the end links the dialog to the document's operation and
 * the session's panel.
 */
#include "shell/setup_sheet.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "model/maze_document.h"
#include "shell/document_session.h"
#include "shell/panel_pane.h"

namespace tarnwick {

QMessageBox* MakeSetupMessageBox(QWidget* parent, const QString& text, bool withCancel) {
    // Callers here delete the box after exec(), so boxes do not pile up under a parent that lives
    // longer.
    auto* box = new QMessageBox(
        QMessageBox::Warning, QString::fromLatin1(kMessageCaption), text,
        withCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok, parent);
    box->setDefaultButton(QMessageBox::Ok);
    return box;
}

SetupSheet::SetupSheet(const SetupValues& values, int startPage, int32_t captionReserve,
                       QWidget* parent)
    : QDialog(parent), values_(values), captionReserve_(captionReserve) {
    setWindowTitle(tr(kSetupSheetCaption));
    setModal(true);
    showMessage = [](QWidget* parent, const QString& message) {
        QMessageBox* box = MakeSetupMessageBox(parent, message);
        box->exec();
        delete box;
    };
    tabs_ = new QTabWidget(this);
    style_ = new StylePage(values_);
    dimensions_ = new DimensionsPage(values_);
    pageSize_ = new PageSizePage(values_);
    advanced_ = new AdvancedPage(values_);
    // The order of the tabs must match startPage and PageOfField, which count Dimensions as 1 and
    // Page as 2.
    tabs_->addTab(style_, tr("Style"));
    tabs_->addTab(dimensions_, tr("Dimensions"));
    tabs_->addTab(pageSize_, tr("Page"));
    tabs_->addTab(advanced_, tr("Advanced"));
    buttons_ = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons_);

    OkButton()->setDefault(true);
    ApplyButton()->setEnabled(false);
    connect(buttons_, &QDialogButtonBox::accepted, this, &SetupSheet::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &SetupSheet::reject);
    connect(ApplyButton(), &QPushButton::clicked, this, [this] {
        if (Apply()) ApplyButton()->setEnabled(false);
    });
    for (int i = 0; i < tabs_->count(); ++i) {
        SetupPage* page = Page(i);
        connect(page, &SetupPage::modified, this, &SetupSheet::SetModified);
        connect(page, &SetupPage::checkFailed, this, &SetupSheet::Refuse);
    }

    // currentChanged is connected only after the start page is set up. Connected earlier, this
    // call would reach OnTabChanged with shownPage_ still -1, and Page(-1) is null. A startPage
    // out of range leaves the first tab active.
    if (startPage > 0 && startPage < tabs_->count()) tabs_->setCurrentIndex(startPage);
    shownPage_ = tabs_->currentIndex();
    Page(shownPage_)->Activate();
    FocusFirstField(Page(shownPage_));
    connect(tabs_, &QTabWidget::currentChanged, this, &SetupSheet::OnTabChanged);
}

QPushButton* SetupSheet::OkButton() const {
    return buttons_->button(QDialogButtonBox::Ok);
}
QPushButton* SetupSheet::CancelButton() const {
    return buttons_->button(QDialogButtonBox::Cancel);
}
QPushButton* SetupSheet::ApplyButton() const {
    return buttons_->button(QDialogButtonBox::Apply);
}

SetupPage* SetupSheet::Page(int index) const {
    return static_cast<SetupPage*>(tabs_->widget(index));
}

void SetupSheet::SetModified() {
    ApplyButton()->setEnabled(true);
}

void SetupSheet::Refuse(QWidget* field, const QString& message) {
    showMessage(this, message);
    if (!field) return;
    field->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
}

// The sheet opens with the focus in its page, so typing and Ctrl+Tab work from the start.
void SetupSheet::FocusFirstField(QWidget* page) {
    // The focus chain is a ring through the whole window, so the walk ends when it comes back to
    // the page. Visibility is asked relative to the page because the sheet itself is not on screen
    // yet during construction.
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (page->isAncestorOf(w) && w->isVisibleTo(page) && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// Leaving a page takes its fields first; a failed check takes the user back to it.
void SetupSheet::OnTabChanged(int index) {
    if (switching_ || index == shownPage_) return;
    switching_ = true;
    // The signal arrives after the tab has already changed, so the old page is brought back before
    // its fields are checked. Going from 1 to 3, the tabs return to 1, Take runs there, and only
    // success moves them on to 3. switching_ keeps these inner changes from entering this slot
    // again.
    tabs_->setCurrentIndex(shownPage_);
    switching_ = false;
    if (std::optional<FieldError> error = Page(shownPage_)->Take()) {
        Refuse(error->field, error->message);
        return;
    }
    switching_ = true;
    tabs_->setCurrentIndex(index);
    switching_ = false;
    shownPage_ = index;
    // Runs after the old page's Take, so the new page fills itself from values that include what
    // was just typed.
    Page(index)->Activate();
}

bool SetupSheet::Apply() {
    // Only the active page can hold text not yet taken, since the others were taken when they were
    // left. This updates values_ alone; the document does not change until the sheet has closed.
    if (std::optional<FieldError> error = Page(shownPage_)->Take()) {
        Refuse(error->field, error->message);
        return false;
    }
    return true;
}

void SetupSheet::accept() {
    if (!Apply()) return;
    if (std::optional<SetupRefusal> refusal = CheckLayout(values_, captionReserve_)) {
        const int page = PageOfField(refusal->field);
        // The switch runs OnTabChanged before it returns, which takes the shown page again and
        // advances shownPage_ on success. If that Take fails, its own message has been shown and
        // shownPage_ is unchanged, so the layout message is dropped.
        if (page != shownPage_) tabs_->setCurrentIndex(page);
        if (shownPage_ != page) return;  // the page switch was refused
        Refuse(Page(page)->FieldWidget(refusal->field), refusal->message);
        return;
    }
    QDialog::accept();
}

bool WidgetSetupSheetHost::RunSheet(SetupValues& values, int startPage) {
    SetupSheet sheet(values, startPage, doc_.captionReserve, parent_);
    const bool ok = sheet.exec() == QDialog::Accepted;
    values = sheet.Values();
    return ok;
}

bool WidgetSetupSheetHost::ConfirmLoss() {
    QMessageBox* box = MakeSetupMessageBox(parent_, QString::fromLatin1(kLossQuestion), true);
    const bool ok = box->exec() == QMessageBox::Ok;
    delete box;
    return ok;
}

int32_t WidgetSetupSheetHost::PanelVisible() {
    return panelVisible ? panelVisible() : doc_.panelVisible;
}

void WidgetSetupSheetHost::SetPanelVisible(int32_t visible) {
    if (setPanelVisible) setPanelVisible(visible);
}

void WidgetSetupSheetHost::RestartPanelReloadTimer() {
    if (restartPanelReloadTimer) restartPanelReloadTimer();
}

SetupSheetRunner DefaultSetupSheetRunner() {
    return [](DocumentSession& session, const SetupSheetRequest& request) {
        // The host lives only for this call, so its functions may hold the session by reference.
        // The panel is looked up when the timer is restarted, and a session without one skips the
        // step.
        WidgetSetupSheetHost host(request.doc, session.DialogParent());
        host.panelVisible = [&session] { return session.PanelVisible() ? 1 : 0; };
        host.setPanelVisible = [&session](int32_t visible) { session.SetPanelVisible(visible); };
        host.restartPanelReloadTimer = [&session] {
            if (PanelPane* panel = session.Panel()) panel->RestartReloadTimer();
        };
        return request.run(host);
    };
}

}  // namespace tarnwick
