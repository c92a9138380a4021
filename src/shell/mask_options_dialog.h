// Mask options: invert, the two brightness bounds and how the picture fits the maze, asked
// before a picture is laid over the template. Spin boxes keep each bound within 0 to 765; bounds
// that overlap are refused when OK is pressed and the dialog stays open.
#pragma once

#include <QDialog>

#include "view/mask.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace tarnwick {

class MaskOptionsDialog : public QDialog {
    Q_OBJECT
  public:
    MaskOptionsDialog(const MaskOptions& options, const QString& pictureName,
                      QWidget* parent = nullptr);

    // The values shown; meaningful after an accepted exec().
    MaskOptions Values() const { return values_; }

    QCheckBox* InvertCheck() const { return invert_; }
    QSpinBox* DarkSpin() const { return dark_; }
    QSpinBox* BrightSpin() const { return bright_; }
    QComboBox* FitCombo() const { return fit_; }

  public slots:
    void accept() override;

  private:
    MaskOptions Shown() const;

    QCheckBox* invert_;
    QSpinBox* dark_;
    QSpinBox* bright_;
    QComboBox* fit_;
    MaskOptions values_;
};

}  // namespace tarnwick
