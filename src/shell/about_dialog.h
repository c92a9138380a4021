// The About box: the program's picture, its version and the vendor's web address. Every
// picture and text in it is a link to the vendor's home page; following one leaves the box
// open.
#pragma once

#include <QDialog>
#include <QPixmap>

#include "shell/web_links.h"
#include "view/maze_view.h"

namespace tarnwick {

class ClickableLabel;

inline constexpr const char* kAboutTitle = "About tarnwick";
inline constexpr auto kVersionTextFixed =
    version_text::Joined("Tarnwick Version ", version_text::kNumber.text);
inline constexpr const char* kVersionText = kVersionTextFixed.text;
inline constexpr const char* kAboutSecondLine = "Mazes to design, grow, solve and print";

class AboutDialog : public QDialog {
    Q_OBJECT
  public:
    // picture: the splash picture; a null pixmap leaves the picture's place empty. host: the
    // vendor's host the links go to; address: the web address shown, in capitals.
    explicit AboutDialog(const QPixmap& picture,
                         const QString& host = QString::fromLatin1(kVendorHost),
                         const QString& address = QString::fromLatin1(kCaptionText),
                         QWidget* parent = nullptr);

    // The four clickable parts, top to bottom: picture, version, second line, web address.
    ClickableLabel* Picture() const { return picture_; }
    ClickableLabel* VersionLine() const { return version_; }
    ClickableLabel* SecondLine() const { return second_; }
    ClickableLabel* AddressLine() const { return address_; }

  private:
    ClickableLabel* picture_;
    ClickableLabel* version_;
    ClickableLabel* second_;
    ClickableLabel* address_;
};

// Shows the box modally until OK (or Escape) closes it.
void ShowAboutBox(QWidget* parent, const QString& host = QString::fromLatin1(kVendorHost),
                  const QString& address = QString::fromLatin1(kCaptionText));

}  // namespace tarnwick
