/*
 * Builds the setup pages for style, dimensions, page size and advanced options, which edit the
 * SetupValues they are given by reference. Fill copies the values into the widgets and Take parses
 * the widgets back, stopping at the first field it rejects, so a page has to be filled before it
 * is taken. Activate readies a page for showing by filling it and applying its rules on which
 * controls are in use. The style page differs: it writes its value as soon as a button is clicked.
 * Changes are announced through the modified signal.
 */
#include "shell/setup_pages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QVBoxLayout>

#include "model/style_tables.h"
#include "shell/style_pictures.h"

namespace tarnwick {
namespace {

// A page of 316 x 178 dialog units at the usual dialog font.
constexpr QSize kPageSize{474, 290};

// One radio button of the style page. The style is both the value stored in SetupValues and the
// button's id in its group; text is the caption passed through tr, and name becomes the object
// name.
struct StyleButtonEntry {
    int style;
    const char* text;
    const char* name;
};

// The Style page's buttons, top to bottom.
constexpr StyleButtonEntry kStyleButtons[] = {
    {CellStyle::Box, "Box", "boxRadio"},
    {CellStyle::Triangular, "Triangular", "triangularRadio"},
    {CellStyle::OctagonBox, "Octagon-Box", "octagonBoxRadio"},
    {CellStyle::Hex, "Hex", "hexRadio"},
    {CellStyle::TrapezoidBox, "Trapezoid-Box", "trapezoidBoxRadio"},
    {CellStyle::QuadTriangle, "Quad-Triangle", "quadTriangleRadio"},
    {CellStyle::Circular, "CIRCULAR", "circularRadio"},
};

// Tells whether a style has a button here, so Activate can replace one that could not be shown as
// selected.
bool IsStyleOfPage(int style) {
    for (const StyleButtonEntry& e : kStyleButtons)
        if (e.style == style) return true;
    return false;
}

QLineEdit* MakeEdit(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaximumWidth(140);
    return edit;
}

// The buddy is passed in, so each edit has to be made before its label.
QLabel* MakeLabel(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// Shown and writable, or read-only and hidden, as the page's rules switch a field.
void SetFieldInUse(QLineEdit* edit, bool inUse) {
    edit->setReadOnly(!inUse);
    // Hiding also takes the field out of validation, because TakeField skips hidden fields.
    edit->setVisible(inUse);
}

// Takes a field unless it is hidden: a hidden field holds no value the user can correct,
// so its member keeps what it had.
template <typename T, typename Parse>
bool TakeField(const QWidget* page, QLineEdit* edit, T& member, Parse&& parse,
               std::optional<FieldError>& error) {
    // isVisibleTo asks whether the field would show if the page did, so a page that is itself
    // hidden can still be taken. With isVisible, every field of such a page would be skipped
    // without a check.
    if (!edit->isVisibleTo(page)) return true;
    auto p = parse(edit->text());
    if (!p.ok()) {
        error = FieldError{edit, p.message};
        return false;
    }
    // Reached only after a good parse, so a rejected text leaves the member at its last accepted
    // value.
    member = *p.value;
    return true;
}

}  // namespace

StylePage::StylePage(SetupValues& values, QWidget* parent) : SetupPage(values, parent) {
    setMinimumSize(kPageSize);
    auto* selection = new QGroupBox(tr("Template Selection"), this);
    selection->setObjectName(QStringLiteral("selectionGroup"));
    auto* selectionLayout = new QVBoxLayout(selection);
    buttons_ = new QButtonGroup(this);
    for (const StyleButtonEntry& e : kStyleButtons) {
        auto* button = new QRadioButton(tr(e.text), selection);
        button->setObjectName(QString::fromLatin1(e.name));
        // With the style as the id, idClicked delivers the style directly and button(style) finds
        // the button again.
        buttons_->addButton(button, e.style);
        selectionLayout->addWidget(button);
    }
    selectionLayout->addStretch();

    auto* example = new QGroupBox(tr("Template Example"), this);
    example->setObjectName(QStringLiteral("exampleGroup"));
    auto* exampleLayout = new QVBoxLayout(example);
    picture_ = new QLabel(example);
    picture_->setObjectName(QStringLiteral("picture"));
    picture_->setFixedSize(kStylePictureSize, kStylePictureSize);
    picture_->setFrameShape(QFrame::NoFrame);
    exampleLayout->addWidget(picture_, 0, Qt::AlignCenter);
    exampleLayout->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(selection, 1);
    layout->addWidget(example, 1);

    // idClicked follows a click, not setChecked, so Fill can select a button without writing the
    // value back or announcing a change.
    connect(buttons_, &QButtonGroup::idClicked, this, [this](int style) {
        values_.style = style;
        ShowPicture(style);
        emit modified();
    });
}

// Gives null for a style without a button, since qobject_cast passes a null pointer through.
QRadioButton* StylePage::StyleButton(int style) const {
    return qobject_cast<QRadioButton*>(buttons_->button(style));
}

void StylePage::ShowPicture(int style) {
    picture_->setPixmap(QPixmap::fromImage(StylePicture(style)));
}

void StylePage::Fill() {
    // A style without a button leaves the selection as it was. The group is exclusive, so checking
    // one button clears the previous one.
    if (QAbstractButton* b = buttons_->button(values_.style)) b->setChecked(true);
}

void StylePage::Activate() {
    // The setup runs on the first visit only; from then on the click handler keeps the value, the
    // button and the picture in step.
    if (!shown_) {
        shown_ = true;
        // This has to come before Fill: a style not offered here would otherwise leave no button
        // checked and ask for a picture of a style the page does not have.
        if (!IsStyleOfPage(values_.style)) values_.style = CellStyle::Box;
        Fill();
        ShowPicture(values_.style);
        emit modified();
    }
}

DimensionsPage::DimensionsPage(SetupValues& values, QWidget* parent) : SetupPage(values, parent) {
    setMinimumSize(kPageSize);
    dimensionsGroup = new QGroupBox(tr("Dimensions"), this);
    dimensionsGroup->setObjectName(QStringLiteral("dimensionsGroup"));
    cellsWideEdit = MakeEdit("cellsWideEdit", dimensionsGroup);
    cellsLongEdit = MakeEdit("cellsLongEdit", dimensionsGroup);
    scaleEdit = MakeEdit("scaleEdit", dimensionsGroup);
    cellsWideLabel = MakeLabel(tr("Cells Wide:"), cellsWideEdit, dimensionsGroup);
    cellsLongLabel = MakeLabel(tr("Cells Long:"), cellsLongEdit, dimensionsGroup);
    scaleLabel = MakeLabel(tr("SCALE:"), scaleEdit, dimensionsGroup);
    fitToPageCheck = new QCheckBox(tr("Fit To Page (ignores SCALE)"), dimensionsGroup);
    fitToPageCheck->setObjectName(QStringLiteral("fitToPageCheck"));
    auto* dims = new QGridLayout(dimensionsGroup);
    dims->addWidget(cellsWideLabel, 0, 0);
    dims->addWidget(cellsWideEdit, 0, 1);
    dims->addWidget(cellsLongLabel, 1, 0);
    dims->addWidget(cellsLongEdit, 1, 1);
    dims->addWidget(scaleLabel, 2, 0);
    dims->addWidget(scaleEdit, 2, 1);
    dims->addWidget(fitToPageCheck, 3, 0, 1, 2);
    // The empty row below the last control takes the spare height, which keeps the rows together
    // at the top.
    dims->setRowStretch(4, 1);

    circularGroup = new QGroupBox(tr("Circular"), this);
    circularGroup->setObjectName(QStringLiteral("circularGroup"));
    innerCellsEdit = MakeEdit("innerCellsEdit", circularGroup);
    innerPercentEdit = MakeEdit("innerPercentEdit", circularGroup);
    innerCellsLabel = MakeLabel(tr("Inner Radius Cells:"), innerCellsEdit, circularGroup);
    innerPercentLabel = MakeLabel(tr("% Inner Radius Size:"), innerPercentEdit, circularGroup);
    auto* circ = new QGridLayout(circularGroup);
    circ->addWidget(innerCellsLabel, 0, 0);
    circ->addWidget(innerCellsEdit, 0, 1);
    circ->addWidget(innerPercentLabel, 1, 0);
    circ->addWidget(innerPercentEdit, 1, 1);
    circ->setRowStretch(2, 1);

    note = new QLabel(tr("0's as dimensions will maximize the number of cells based upon the "
                         "scale. A larger scale makes the maze easier! NOT ALLOWED FOR FIT TO "
                         "PAGE."),
                      this);
    note->setObjectName(QStringLiteral("note"));
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    auto* left = new QVBoxLayout;
    left->addWidget(dimensionsGroup);
    left->addWidget(circularGroup);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 3);
    layout->addWidget(note, 2);

    // This listens to clicked rather than toggled because Fill sets the box before it sets the
    // edits. With toggled, that change would run Take in the middle of Fill, and the old texts
    // would overwrite the values about to be shown.
    connect(fitToPageCheck, &QCheckBox::clicked, this, [this] { ApplyFitToPageRule(); });
}

// Fields that are hidden at the moment are filled too, so they show the current value when a rule
// brings them back.
void DimensionsPage::Fill() {
    fitToPageCheck->setChecked(values_.fitToPage != 0);
    cellsLongEdit->setText(QString::number(values_.cellsLong));
    cellsWideEdit->setText(QString::number(values_.cellsWide));
    scaleEdit->setText(QString::number(values_.scale));
    innerCellsEdit->setText(QString::number(values_.innerCells));
    innerPercentEdit->setText(FormatNumber(values_.innerPercent));
}

// Returns the first field rejected, or nothing when all pass. It is not all or nothing: with a
// good length and a bad width, fitToPage and cellsLong are already stored, while cellsWide, scale
// and the inner radius values keep what they had.
std::optional<FieldError> DimensionsPage::Take() {
    std::optional<FieldError> error;
    values_.fitToPage = fitToPageCheck->isChecked() ? 1 : 0;
    const auto cells = [](const QString& t) { return ParseIntegerBetween(t, 0, kMaxCellCount); };
    const auto inner = [](const QString& t) {
        return ParseIntegerBetween(t, kMinInnerCells, kMaxInnerCells);
    };
    const auto percent = [](const QString& t) {
        return ParseNumberBetween(t, kMinInnerPercent, kMaxInnerPercent);
    };
    // The && chain is used for its early stop and its result is dropped; the outcome is in error.
    // A hidden field counts as passed, so for a circular style the chain runs through the three
    // hidden fields to the inner radius ones.
    TakeField(this, cellsLongEdit, values_.cellsLong, cells, error) &&
        TakeField(this, cellsWideEdit, values_.cellsWide, cells, error) &&
        TakeField(this, scaleEdit, values_.scale, ParseScale, error) &&
        TakeField(this, innerCellsEdit, values_.innerCells, inner, error) &&
        TakeField(this, innerPercentEdit, values_.innerPercent, percent, error);
    return error;
}

// The order matters. Fill comes first because the fit rule calls Take, which reads the widgets.
// The style rule comes next and shows the scale field for a style that is not circular; the fit
// rule then hides it again if fit to page is on. Circular styles skip the fit rule, which would
// bring the scale field back whenever fit to page is off.
void DimensionsPage::Activate() {
    Fill();
    ApplyStyleRule();
    if (values_.style < CellStyle::Circular) ApplyFitToPageRule();
}

void DimensionsPage::ApplyStyleRule() {
    // The comparison is by order, so a style numbered above Circular is treated as circular as
    // well.
    const bool circular = values_.style >= CellStyle::Circular;
    circularGroup->setEnabled(circular);
    innerCellsLabel->setEnabled(circular);
    innerPercentLabel->setEnabled(circular);
    SetFieldInUse(innerCellsEdit, circular);
    SetFieldInUse(innerPercentEdit, circular);
    dimensionsGroup->setEnabled(!circular);
    cellsWideLabel->setEnabled(!circular);
    cellsLongLabel->setEnabled(!circular);
    scaleLabel->setEnabled(!circular);
    SetFieldInUse(cellsWideEdit, !circular);
    SetFieldInUse(cellsLongEdit, !circular);
    SetFieldInUse(scaleEdit, !circular);
    fitToPageCheck->setVisible(!circular);
}

void DimensionsPage::ApplyFitToPageRule() {
    // Take stores fitToPage before it parses any field, so the rule below follows the box even
    // when a field is rejected. The scale is checked as it stood before this switch: ticking the
    // box still parses a visible scale, and clearing it leaves the hidden one unparsed until the
    // next Take.
    if (std::optional<FieldError> error = Take()) emit checkFailed(error->field, error->message);
    const bool fit = values_.fitToPage != 0;
    SetFieldInUse(scaleEdit, !fit);
    scaleLabel->setEnabled(!fit);
    emit modified();
    update();
}

// Gives null for a field not listed here, so the caller has to test the result before using it.
QWidget* DimensionsPage::FieldWidget(SetupField field) const {
    switch (field) {
        case SetupField::CellsWide:
            return cellsWideEdit;
        case SetupField::CellsLong:
            return cellsLongEdit;
        case SetupField::Scale:
            return scaleEdit;
        default:
            return nullptr;
    }
}

PageSizePage::PageSizePage(SetupValues& values, QWidget* parent) : SetupPage(values, parent) {
    setMinimumSize(kPageSize);
    auto* size = new QGroupBox(tr("Page Size (inches)"), this);
    size->setObjectName(QStringLiteral("pageSizeGroup"));
    widthEdit = MakeEdit("pageWidthEdit", size);
    heightEdit = MakeEdit("pageHeightEdit", size);
    auto* sizeLayout = new QGridLayout(size);
    sizeLayout->addWidget(MakeLabel(tr("Page Width:"), widthEdit, size), 0, 0);
    sizeLayout->addWidget(widthEdit, 0, 1);
    sizeLayout->addWidget(MakeLabel(tr("Page Height:"), heightEdit, size), 1, 0);
    sizeLayout->addWidget(heightEdit, 1, 1);
    // The empty third column takes the spare width, so the edits stay beside their labels.
    sizeLayout->setColumnStretch(2, 1);

    auto* margin = new QGroupBox(tr("Page Margin (inches)"), this);
    margin->setObjectName(QStringLiteral("pageMarginGroup"));
    leftEdit = MakeEdit("leftMarginEdit", margin);
    topEdit = MakeEdit("topMarginEdit", margin);
    auto* marginLayout = new QGridLayout(margin);
    marginLayout->addWidget(MakeLabel(tr("Left:"), leftEdit, margin), 0, 0);
    marginLayout->addWidget(leftEdit, 0, 1);
    marginLayout->addWidget(MakeLabel(tr("Top:"), topEdit, margin), 1, 0);
    marginLayout->addWidget(topEdit, 1, 1);
    marginLayout->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(size);
    layout->addWidget(margin);
    layout->addStretch();
}

void PageSizePage::Fill() {
    widthEdit->setText(FormatNumber(values_.pageWidth));
    heightEdit->setText(FormatNumber(values_.pageHeight));
    leftEdit->setText(FormatNumber(values_.leftMargin));
    topEdit->setText(FormatNumber(values_.topMargin));
}

// The fields are taken in the order width, height, left, top. A bad height therefore leaves the
// new width stored and both margins at their former values.
std::optional<FieldError> PageSizePage::Take() {
    std::optional<FieldError> error;
    TakeField(this, widthEdit, values_.pageWidth, ParseNumber, error) &&
        TakeField(this, heightEdit, values_.pageHeight, ParseNumber, error) &&
        TakeField(this, leftEdit, values_.leftMargin, ParseNumber, error) &&
        TakeField(this, topEdit, values_.topMargin, ParseNumber, error);
    return error;
}

// Only the two page sizes are mapped; the margin edits cannot be reached this way.
QWidget* PageSizePage::FieldWidget(SetupField field) const {
    switch (field) {
        case SetupField::PageWidth:
            return widthEdit;
        case SetupField::PageHeight:
            return heightEdit;
        default:
            return nullptr;
    }
}

AdvancedPage::AdvancedPage(SetupValues& values, QWidget* parent) : SetupPage(values, parent) {
    setMinimumSize(kPageSize);
    auto* pen = new QGroupBox(tr("Printing Pen Width"), this);
    pen->setObjectName(QStringLiteral("penGroup"));
    thinnestRadio = new QRadioButton(tr("Thinnest!"), pen);
    thinnestRadio->setObjectName(QStringLiteral("thinnestRadio"));
    hundredthRadio = new QRadioButton(tr("Set to 1/100\""), pen);
    hundredthRadio->setObjectName(QStringLiteral("hundredthRadio"));
    otherRadio = new QRadioButton(tr("Other in X/1000\""), pen);
    otherRadio->setObjectName(QStringLiteral("otherRadio"));
    // The page clears and sets the buttons itself, as the pen rules say.
    for (QRadioButton* b : {thinnestRadio, hundredthRadio, otherRadio}) b->setAutoExclusive(false);
    penEdit = MakeEdit("penEdit", pen);
    auto* penLayout = new QGridLayout(pen);
    penLayout->addWidget(thinnestRadio, 0, 0, 1, 3);
    penLayout->addWidget(hundredthRadio, 1, 0, 1, 3);
    penLayout->addWidget(otherRadio, 2, 0, 1, 3);
    penLayout->addWidget(MakeLabel(tr("X="), penEdit, pen), 3, 1);
    penLayout->addWidget(penEdit, 3, 2);
    penLayout->setColumnMinimumWidth(0, 16);
    penLayout->setColumnStretch(2, 1);

    erasedVisibleCheck = new QCheckBox(tr("Make Erased Cells Visible in Layout"), this);
    erasedVisibleCheck->setObjectName(QStringLiteral("erasedVisibleCheck"));
    showPanelCheck = new QCheckBox(tr("Show Updated Information Window"), this);
    showPanelCheck->setObjectName(QStringLiteral("showPanelCheck"));
    animateCheck = new QCheckBox(tr("Animate Maze Creation && Solving"), this);
    animateCheck->setObjectName(QStringLiteral("animateCheck"));
    seedEdit = MakeEdit("seedEdit", this);
    auto* seedLabel = MakeLabel(tr("Random Number Seed"), seedEdit, this);

    auto* checks = new QVBoxLayout;
    checks->addWidget(erasedVisibleCheck);
    checks->addWidget(showPanelCheck);
    checks->addWidget(animateCheck);
    checks->addSpacing(12);
    checks->addWidget(seedLabel);
    checks->addWidget(seedEdit);
    checks->addStretch();
    auto* layout = new QHBoxLayout(this);
    auto* penColumn = new QVBoxLayout;
    penColumn->addWidget(pen);
    penColumn->addStretch();
    layout->addLayout(penColumn, 1);
    layout->addLayout(checks, 1);

    connect(thinnestRadio, &QRadioButton::clicked, this, [this] { PresetPen(thinnestRadio, 0); });
    // The pen width counts thousandths of an inch, so 10 is 10/1000, or the 1/100 inch of the
    // caption.
    connect(hundredthRadio, &QRadioButton::clicked, this,
            [this] { PresetPen(hundredthRadio, 10); });
    // Sets no width of its own: it only unlocks the field, so the user starts from the current
    // number, for example 0 after the thinnest pen was chosen.
    connect(otherRadio, &QRadioButton::clicked, this, [this] {
        penEdit->setReadOnly(false);
        SelectPenButton(otherRadio);
        emit modified();
        Fill();
    });
}

// With auto-exclusion off, clicking a button that is already checked unchecks it. Setting all
// three here checks it again and clears the other two, so exactly one stays selected.
void AdvancedPage::SelectPenButton(QRadioButton* button) {
    for (QRadioButton* b : {thinnestRadio, hundredthRadio, otherRadio}) b->setChecked(b == button);
}

void AdvancedPage::PresetPen(QRadioButton* button, int32_t width) {
    SelectPenButton(button);
    values_.penWidth = width;
    // The field is locked but stays visible, so Take goes on reading the pen width from its text.
    penEdit->setReadOnly(true);
    emit modified();
    // Brings the text in line with the preset. If the field held 25 when the thinnest pen was
    // chosen, it would still say 25, and a later Take would put that width back in place of 0.
    Fill();
}

void AdvancedPage::Fill() {
    penEdit->setText(QString::number(values_.penWidth));
    erasedVisibleCheck->setChecked(values_.erasedVisible != 0);
    showPanelCheck->setChecked(values_.showPanel != 0);
    animateCheck->setChecked(values_.animate != 0);
    seedEdit->setText(QString::number(values_.seed));
}

std::optional<FieldError> AdvancedPage::Take() {
    std::optional<FieldError> error;
    const auto pen = [](const QString& t) {
        // The limits come from the pen width's row in the settings table, so a change of range
        // there reaches this page without an edit here.
        const SettingRow& row = RowOf(Setting::PenWidth);
        return ParseIntegerBetween(t, static_cast<int32_t>(row.min),
                                   static_cast<int32_t>(row.max));
    };
    // A rejected pen width returns before the check boxes are read, so none of the later values
    // change. A rejected seed comes after them, and by then the pen width and the three boxes are
    // stored.
    if (!TakeField(this, penEdit, values_.penWidth, pen, error)) return error;
    values_.erasedVisible = erasedVisibleCheck->isChecked() ? 1 : 0;
    values_.showPanel = showPanelCheck->isChecked() ? 1 : 0;
    values_.animate = animateCheck->isChecked() ? 1 : 0;
    TakeField(this, seedEdit, values_.seed, ParseUnsigned, error);
    return error;
}

void AdvancedPage::Activate() {
    Fill();
    // The choice of button is not stored but worked out from the width: 0 selects the thinnest, 10
    // the 1/100 inch, and anything else, such as 25, the free one. A width of 10 typed into the
    // free field therefore comes back as the 1/100 inch button on the next visit.
    SelectPenButton(values_.penWidth == 0    ? thinnestRadio
                    : values_.penWidth == 10 ? hundredthRadio
                                             : otherRadio);
    showPanelCheck->setVisible(true);
}

}  // namespace tarnwick
