// The four pages of the Maze Setup sheet. Each page shows its part of the sheet's values
// (SetupValues, owned by the sheet) and takes the typed fields back with their checks:
//   Fill       members to controls, every time the page becomes active and where a page
//              rule asks for it;
//   Take       controls to members in the page's fixed order, stopping at the first field
//              that fails its check;
//   Activate   what the page does when it becomes the active page (Fill, then its rules).
// A page reports modified() where the sheet's Apply button is to be enabled.
#pragma once

#include <QWidget>
#include <optional>

#include "shell/setup_values.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace tarnwick {

// A field that failed its check: the control to put the focus on and the message to show.
struct FieldError {
    QWidget* field = nullptr;
    QString message;
};

class SetupPage : public QWidget {
    Q_OBJECT
  public:
    SetupPage(SetupValues& values, QWidget* parent) : QWidget(parent), values_(values) {}
    virtual void Fill() = 0;
    virtual std::optional<FieldError> Take() = 0;
    virtual void Activate() { Fill(); }
    // The control that holds a field the whole-sheet check refers to, or nullptr.
    virtual QWidget* FieldWidget(SetupField field) const {
        (void)field;
        return nullptr;
    }

  signals:
    void modified();
    // A check that failed outside Take (the Fit To Page rule): the sheet shows the message.
    void checkFailed(QWidget* field, const QString& message);

  protected:
    SetupValues& values_;
};

class StylePage final : public SetupPage {
    Q_OBJECT
  public:
    StylePage(SetupValues& values, QWidget* parent = nullptr);
    void Fill() override;
    std::optional<FieldError> Take() override { return std::nullopt; }
    void Activate() override;

    QRadioButton* StyleButton(int style) const;
    QLabel* Picture() const { return picture_; }

  private:
    void ShowPicture(int style);

    QButtonGroup* buttons_;
    QLabel* picture_;
    bool shown_ = false;
};

class DimensionsPage final : public SetupPage {
    Q_OBJECT
  public:
    DimensionsPage(SetupValues& values, QWidget* parent = nullptr);
    void Fill() override;
    std::optional<FieldError> Take() override;
    void Activate() override;
    QWidget* FieldWidget(SetupField field) const override;

    QGroupBox* dimensionsGroup;
    QGroupBox* circularGroup;
    QLabel* cellsWideLabel;
    QLabel* cellsLongLabel;
    QLabel* scaleLabel;
    QLabel* innerCellsLabel;
    QLabel* innerPercentLabel;
    QLineEdit* cellsWideEdit;
    QLineEdit* cellsLongEdit;
    QLineEdit* scaleEdit;
    QCheckBox* fitToPageCheck;
    QLineEdit* innerCellsEdit;
    QLineEdit* innerPercentEdit;
    QLabel* note;

  private:
    void ApplyStyleRule();
    void ApplyFitToPageRule();
};

class PageSizePage final : public SetupPage {
    Q_OBJECT
  public:
    PageSizePage(SetupValues& values, QWidget* parent = nullptr);
    void Fill() override;
    std::optional<FieldError> Take() override;
    QWidget* FieldWidget(SetupField field) const override;

    QLineEdit* widthEdit;
    QLineEdit* heightEdit;
    QLineEdit* leftEdit;
    QLineEdit* topEdit;
};

class AdvancedPage final : public SetupPage {
    Q_OBJECT
  public:
    AdvancedPage(SetupValues& values, QWidget* parent = nullptr);
    void Fill() override;
    std::optional<FieldError> Take() override;
    void Activate() override;

    QRadioButton* thinnestRadio;
    QRadioButton* hundredthRadio;
    QRadioButton* otherRadio;
    QLineEdit* penEdit;
    QCheckBox* erasedVisibleCheck;
    QCheckBox* showPanelCheck;
    QCheckBox* animateCheck;
    QLineEdit* seedEdit;

  private:
    void SelectPenButton(QRadioButton* button);
    void PresetPen(QRadioButton* button, int32_t width);
};

}  // namespace tarnwick
