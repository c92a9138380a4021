/*
 * Shows a BitmapSetup in a check box and two text fields and, on OK, reads them back into values_.
 * The constructor fills the widgets and ties the buttons to accept and reject. accept parses into
 * a local copy first, so values_ changes only when both fields hold integers; Cancel leaves it as
 * it was given.
 */
#include "shell/bitmap_setup_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

namespace tarnwick {

BitmapSetupDialog::BitmapSetupDialog(const BitmapSetup& setup, QWidget* parent)
    : QDialog(parent), values_(setup) {
    setWindowTitle(QStringLiteral("Bitmap Setup"));

    screenSizeCheck_ = new QCheckBox(QStringLiteral("Set to Screen Resolution"), this);
    screenSizeCheck_->setChecked(setup.useScreenSize != 0);
    widthEdit_ = new QLineEdit(QString::number(setup.width), this);
    heightEdit_ = new QLineEdit(QString::number(setup.height), this);

    auto* group = new QGroupBox(QStringLiteral("Bitmap Dimensions"), this);
    auto* fields = new QFormLayout(group);
    fields->addRow(QStringLiteral("X="), widthEdit_);
    fields->addRow(QStringLiteral("Y="), heightEdit_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &BitmapSetupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(screenSizeCheck_);
    layout->addWidget(group);
    layout->addWidget(buttons);
}

void BitmapSetupDialog::accept() {
    // In the order of the fields, so the first one refused is the one to correct.
    BitmapSetup values;
    values.useScreenSize = screenSizeCheck_->isChecked() ? 1 : 0;
    // Both fields are parsed even when the box is ticked. A text of -5 passes, while 12.5, an
    // empty text or a number too large for an int leaves ok false.
    for (auto [edit, target] :
         {std::pair{widthEdit_, &values.width}, std::pair{heightEdit_, &values.height}}) {
        bool ok = false;
        const int value = edit->text().trimmed().toInt(&ok);
        if (!ok) {
            QMessageBox::warning(this, QStringLiteral("Tarnwick"),
                                 QString::fromLatin1(kNotAnIntegerMessage));
            edit->setFocus();
            edit->selectAll();
            return;
        }
        *target = value;
    }
    // Stored before QDialog::accept, which ends exec, so the caller finds the new values when exec
    // returns.
    values_ = values;
    QDialog::accept();
}

}  // namespace tarnwick
