// Bitmap Setup: the pixel size of Save to BMP's picture, or the maze's own size on the
// screen. The fields take any integer, as the stored values do; a text that is not one is
// refused when OK is pressed and the dialog stays open.
#pragma once

#include <QDialog>

#include "render/bmp_export.h"

class QCheckBox;
class QLineEdit;

namespace tarnwick {

inline constexpr const char* kNotAnIntegerMessage = "Please enter an integer.";

class BitmapSetupDialog : public QDialog {
    Q_OBJECT
  public:
    // Shows setup's values.
    explicit BitmapSetupDialog(const BitmapSetup& setup, QWidget* parent = nullptr);

    // The values shown; meaningful after an accepted exec().
    BitmapSetup Values() const { return values_; }

    QCheckBox* ScreenSizeCheck() const { return screenSizeCheck_; }
    QLineEdit* WidthEdit() const { return widthEdit_; }
    QLineEdit* HeightEdit() const { return heightEdit_; }

  public slots:
    void accept() override;

  private:
    QCheckBox* screenSizeCheck_;
    QLineEdit* widthEdit_;
    QLineEdit* heightEdit_;
    BitmapSetup values_;
};

}  // namespace tarnwick
