/*
 * Builds the mask options form and turns its widgets into a checked set of options. The
 * constructor fills the widgets from the options passed in, and OK reads them back, has them
 * checked and closes the dialog only if they pass. The accepted values are kept apart from the
 * widgets, so a cancelled dialog still holds the options it began with.
 */
#include "shell/mask_options_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tarnwick {

MaskOptionsDialog::MaskOptionsDialog(const MaskOptions& options, const QString& pictureName,
                                     QWidget* parent)
    : QDialog(parent), values_(options) {
    setWindowTitle(QStringLiteral("Apply Mask"));

    invert_ = new QCheckBox(QStringLiteral("&Invert: dark parts erase, bright parts blacken"), this);
    invert_->setChecked(options.invert);
    auto bound = [this](int value) {
        auto* spin = new QSpinBox(this);
        // The top of the range is 3 x 255, the brightness of pure white when red, green and blue
        // are added.
        spin->setRange(0, 765);
        spin->setValue(value);
        return spin;
    };
    dark_ = bound(options.darkBelow);
    bright_ = bound(options.brightAbove);
    fit_ = new QComboBox(this);
    fit_->addItem(QStringLiteral("Stretch over the whole maze"));
    fit_->addItem(QStringLiteral("Keep the picture's proportions, centred"));
    // The index stands for the order of the two items above: 0 is Stretch, 1 is KeepProportions.
    // Shown() reads it by the same rule, so reordering the items means changing both places and
    // the reset below.
    fit_->setCurrentIndex(options.fit == MaskFit::KeepProportions ? 1 : 0);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("&Dark below:"), dark_);
    fields->addRow(QStringLiteral("&Bright above:"), bright_);
    fields->addRow(QStringLiteral("&Fit:"), fit_);

    auto* note = new QLabel(
        QStringLiteral("Brightness is red + green + blue (0 to 765). Cells under dark pixels "
                       "are blackened, under bright ones erased; others and transparent parts "
                       "stay as they are."),
        this);
    note->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                                             QDialogButtonBox::RestoreDefaults,
                                         this);
    connect(buttons, &QDialogButtonBox::accepted, this, &MaskOptionsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this,
            [this] {
                // A default-constructed MaskOptions supplies the flag and the bounds, while the
                // fit goes back to the first item. Only the widgets change; the values count once
                // OK is pressed.
                const MaskOptions defaults;
                invert_->setChecked(defaults.invert);
                dark_->setValue(defaults.darkBelow);
                bright_->setValue(defaults.brightAbove);
                fit_->setCurrentIndex(0);
            });

    auto* layout = new QVBoxLayout(this);
    if (!pictureName.isEmpty()) layout->addWidget(new QLabel(pictureName, this));
    layout->addWidget(invert_);
    layout->addLayout(fields);
    layout->addWidget(note);
    layout->addWidget(buttons);
}

// Reads the widgets as they stand, unchecked; accept() decides whether the result is taken over.
MaskOptions MaskOptionsDialog::Shown() const {
    MaskOptions shown;
    shown.invert = invert_->isChecked();
    shown.darkBelow = dark_->value();
    shown.brightAbove = bright_->value();
    shown.fit = fit_->currentIndex() == 1 ? MaskFit::KeepProportions : MaskFit::Stretch;
    return shown;
}

// Overrides the plain accept so that bounds that clash keep the dialog open. Dark below 400 with
// bright above 300, for example, would claim a brightness of 350 for both sides.
void MaskOptionsDialog::accept() {
    const MaskOptions shown = Shown();
    if (const Status checked = shown.Check(); !checked.ok()) {
        QMessageBox::warning(this, QStringLiteral("Tarnwick"),
                             QString::fromStdString(checked.message()));
        dark_->setFocus();
        return;
    }
    // Stored before the base class ends exec(), so that Values() is right as soon as the caller
    // goes on.
    values_ = shown;
    QDialog::accept();
}

}  // namespace tarnwick
