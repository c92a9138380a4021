/*
 * Builds a modal box with a picture above three lines of text and makes each of the four a link.
 * The constructor creates the parts, stacks them over an OK button, then gives them the same
 * tooltip and click handler. A click goes to OpenWebLink and leaves the dialog's result alone, so
 * the exec call in ShowAboutBox keeps running after a link is followed.
 */
#include "shell/about_dialog.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/clickable_label.h"
#include "shell/splash_screen.h"
#include "shell/web_links.h"
#include "view/maze_view.h"

namespace tarnwick {

namespace {

constexpr int kPictureSide = 400;

ClickableLabel* CentredLine(const QString& text, QWidget* parent) {
    auto* label = new ClickableLabel(parent);
    label->setText(text);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

}  // namespace

AboutDialog::AboutDialog(const QPixmap& picture, const QString& host, const QString& address,
                         QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QString::fromLatin1(kAboutTitle));
    setModal(true);
    // A box of fixed size: no minimize or maximize buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    picture_ = new ClickableLabel(this);
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setFixedSize(kPictureSide, kPictureSide);
    // A picture of 800 by 600 becomes 400 by 300, centred in the square. A null one is skipped,
    // and the fixed size set above still holds its place in the layout.
    if (!picture.isNull())
        picture_->setPixmap(picture.scaled(kPictureSide, kPictureSide, Qt::KeepAspectRatio,
                                           Qt::SmoothTransformation));
    version_ = CentredLine(QString::fromLatin1(kVersionText), this);
    QFont bold = version_->font();
    bold.setBold(true);
    version_->setFont(bold);
    second_ = CentredLine(QString::fromLatin1(kAboutSecondLine), this);
    address_ = CentredLine(address, this);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picture_, 0, Qt::AlignHCenter);
    layout->addSpacing(6);
    layout->addWidget(version_);
    layout->addWidget(second_);
    layout->addWidget(address_);
    layout->addSpacing(6);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Needs all four parts created. The handler captures host by value because it runs after the
    // constructor has returned, when the reference may no longer be valid.
    for (ClickableLabel* part : {picture_, version_, second_, address_}) {
        part->setToolTip(WebLinkUrl(WebLink::HomePage, host).toString());
        connect(part, &ClickableLabel::clicked, this,
                [host] { OpenWebLink(WebLink::HomePage, host); });
    }
}

void ShowAboutBox(QWidget* parent, const QString& host, const QString& address) {
    AboutDialog box(SplashPicture(), host, address, parent);
    box.exec();
}

}  // namespace tarnwick
