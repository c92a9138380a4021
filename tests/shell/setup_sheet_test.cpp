// The real Maze Setup sheet on the offscreen platform: its pages and controls, the page
// rules, the checks with their messages and the focus, and the whole operation run through
// the widgets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "model/maze_document.h"
#include "model/maze_random.h"
#include "model/run_state.h"
#include "model/settings_store.h"
#include "shell/setup_sheet.h"
#include "shell/style_pictures.h"

namespace tarnwick {
namespace {

// A sheet whose messages are recorded instead of shown in a nested loop.
struct Sheet {
    explicit Sheet(const SetupValues& v = {}, int page = 0) : sheet(v, page) {
        // Set before show(), so a message raised by the first display is recorded too and no modal
        // box can block the test.
        sheet.showMessage = [this](QWidget*, const QString& m) { messages.push_back(m); };
        sheet.show();
    }
    // Sends the text as key presses, so it passes through the field's own input handling; a
    // read-only field would not take it as it would a setText().
    void Type(QLineEdit* edit, const QString& text) {
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    // Switches tabs as a click on the tab bar does.
    void ClickTab(int index) {
        QTabBar* bar = sheet.Tabs()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    // Gives a null string when nothing was reported, so a comparison with an expected message
    // fails cleanly instead of reading the back of an empty vector.
    QString LastMessage() const { return messages.empty() ? QString() : messages.back(); }

    SetupSheet sheet;
    std::vector<QString> messages;
};

// Asks whether the widget would show if its window did. A tab widget hides the pages that are not
// current, so a field on another tab counts as not shown; switch to its tab before asking.
bool Shown(const QWidget* w) {
    return w->isVisibleTo(w->window());
}

// A click on the button's indicator: a radio button or check box wider than its text takes
// clicks only on the indicator and the text.
void Click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

TEST(SetupSheetTest, CaptionPagesAndButtons) {
    for (int page : {0, 2, 3}) {
        Sheet s({}, page);
        EXPECT_EQ(s.sheet.windowTitle(), "Tarnwick Settings");
        QTabWidget* tabs = s.sheet.Tabs();
        ASSERT_EQ(tabs->count(), 4);
        EXPECT_EQ(tabs->tabText(0), "Style");
        EXPECT_EQ(tabs->tabText(1), "Dimensions");
        EXPECT_EQ(tabs->tabText(2), "Page");
        EXPECT_EQ(tabs->tabText(3), "Advanced");
        EXPECT_EQ(tabs->currentIndex(), page);
        // Tests here and in the session run close the sheet by pressing Enter, which reaches OK
        // only because it is the default button.
        EXPECT_TRUE(s.sheet.OkButton()->isDefault());
        EXPECT_TRUE(s.sheet.CancelButton());
        EXPECT_TRUE(s.sheet.ApplyButton());
    }
}

TEST(SetupSheetTest, MessageBoxesHaveTheExclamationAndTheProgramsCaption) {
    // The box has no parent, so the unique_ptr is its only owner; the reset below deletes this one
    // before the second is examined.
    std::unique_ptr<QMessageBox> box(MakeSetupMessageBox(nullptr, "Please enter an integer."));
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->windowTitle(), "Tarnwick");
    EXPECT_EQ(box->text(), "Please enter an integer.");
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    // The third argument adds Cancel beside OK and turns the notice into a question.
    box.reset(MakeSetupMessageBox(nullptr, kLossQuestion, true));
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box->text(),
              "Do you really wish to make these changes?  YOU WILL LOSE WHAT YOU WERE WORKING ON!");
}

TEST(SetupSheetTest, StylePageButtonsAndPictures) {
    Sheet s;
    StylePage* page = s.sheet.Style();
    // Pairs of style value and caption in the order the buttons stand on the page, which is not
    // the order of the values: Triangular comes second but has the value 3, and CIRCULAR jumps to
    // 40.
    const std::pair<int, const char*> buttons[] = {
        {0, "Box"},           {3, "Triangular"},    {2, "Octagon-Box"}, {1, "Hex"},
        {4, "Trapezoid-Box"}, {5, "Quad-Triangle"}, {40, "CIRCULAR"},
    };
    const auto radios = page->findChildren<QRadioButton*>();
    // Must stop the test on a mismatch, because the loop below indexes radios up to 6.
    ASSERT_EQ(radios.size(), 7);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(radios[i]->text(), buttons[i].second);
        EXPECT_EQ(page->StyleButton(buttons[i].first), radios[i]);
    }
    EXPECT_TRUE(page->StyleButton(0)->isChecked());
    EXPECT_TRUE(s.sheet.ApplyButton()->isEnabled()) << "the first display marks the page";
    EXPECT_EQ(page->findChild<QGroupBox*>("selectionGroup")->title(), "Template Selection");
    EXPECT_EQ(page->findChild<QGroupBox*>("exampleGroup")->title(), "Template Example");

    // The value and the picture both follow the click at once, without Apply or a change of tab.
    Click(page->StyleButton(40));
    EXPECT_EQ(s.sheet.Values().style, 40);
    EXPECT_EQ(page->Picture()->pixmap().toImage(), StylePicture(40));
    Click(page->StyleButton(1));
    EXPECT_EQ(s.sheet.Values().style, 1);
    EXPECT_EQ(page->Picture()->pixmap().toImage(), StylePicture(1));

    SetupValues odd;
    // No button has the value 7. The sheet falls back to Box both in the value it reports and in
    // the button it checks, so the two cannot disagree.
    odd.style = 7;
    Sheet t(odd);
    EXPECT_EQ(t.sheet.Values().style, 0);
    EXPECT_TRUE(t.sheet.Style()->StyleButton(0)->isChecked());
}

TEST(SetupSheetTest, PicturesAreSmallMazesOfEachStyle) {
    std::vector<QImage> pictures;
    for (int style : {0, 1, 2, 3, 4, 5, 40}) {
        const QImage p = StylePicture(style);
        ASSERT_EQ(p.size(), QSize(100, 100)) << style;
        // Counts the pixels darker than mid grey among the 10,000 of the picture. More than 300
        // means walls were drawn; fewer than 7,000 means the picture is not simply filled.
        int dark = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) dark += qGray(p.pixel(x, y)) < 128;
        EXPECT_GT(dark, 300) << "walls drawn for style " << style;
        EXPECT_LT(dark, 7000) << "passages open in style " << style;
        // Compares with the pictures gathered so far, so by the end of the loop each pair of
        // styles has been compared once.
        for (const QImage& other : pictures) EXPECT_NE(p, other) << style;
        pictures.push_back(p);
    }
    // A style without a picture of its own gets the one of style 0, the same fallback the sheet
    // uses for an odd style.
    EXPECT_EQ(StylePicture(99), StylePicture(0));
}

TEST(SetupSheetTest, DimensionsPageShowsTheFieldsOfTheChosenStyle) {
    Sheet s;
    DimensionsPage* d = s.sheet.Dimensions();
    // The style is chosen while the Dimensions page is hidden, so that page has to pick up the new
    // choice when its tab is opened.
    Click(s.sheet.Style()->StyleButton(40));
    s.ClickTab(1);
    ASSERT_EQ(s.sheet.Tabs()->currentIndex(), 1);
    EXPECT_TRUE(Shown(d->innerCellsEdit));
    EXPECT_TRUE(Shown(d->innerPercentEdit));
    EXPECT_TRUE(d->circularGroup->isEnabled());
    EXPECT_FALSE(Shown(d->cellsWideEdit));
    EXPECT_FALSE(Shown(d->cellsLongEdit));
    EXPECT_FALSE(Shown(d->scaleEdit));
    EXPECT_FALSE(Shown(d->fitToPageCheck));
    // The fields that do not apply are hidden, while their group and labels stay in place
    // disabled. That is why edits are tested with Shown() and the groups with isEnabled().
    EXPECT_FALSE(d->dimensionsGroup->isEnabled());
    EXPECT_FALSE(d->cellsWideLabel->isEnabled());
    EXPECT_TRUE(d->cellsWideEdit->isReadOnly());
    EXPECT_EQ(d->innerCellsEdit->text(), "10");
    EXPECT_EQ(d->innerPercentEdit->text(), "4");
    // Leaving the Style page and opening this one must not raise a complaint about fields the
    // style does not use.
    EXPECT_TRUE(s.messages.empty());

    // Going back to Box has to undo each change made for CIRCULAR, so the same widgets are looked
    // at in the opposite state.
    s.ClickTab(0);
    Click(s.sheet.Style()->StyleButton(0));
    s.ClickTab(1);
    EXPECT_FALSE(Shown(d->innerCellsEdit));
    EXPECT_FALSE(d->circularGroup->isEnabled());
    EXPECT_TRUE(Shown(d->cellsWideEdit));
    EXPECT_TRUE(Shown(d->fitToPageCheck));
    EXPECT_TRUE(d->fitToPageCheck->isChecked());
    EXPECT_FALSE(Shown(d->scaleEdit)) << "Fit To Page hides SCALE";
    EXPECT_FALSE(d->scaleLabel->isEnabled());
    EXPECT_EQ(d->cellsWideLabel->text(), "Cells Wide:");
    EXPECT_EQ(d->fitToPageCheck->text(), "Fit To Page (ignores SCALE)");
    EXPECT_TRUE(d->note->text().startsWith("0's as dimensions will maximize"));

    // Unticks the box, which was on by default. SCALE returns and can be edited, and the value is
    // taken at the click: fitToPage is 0 without Apply.
    Click(d->fitToPageCheck);
    EXPECT_TRUE(Shown(d->scaleEdit));
    EXPECT_FALSE(d->scaleEdit->isReadOnly());
    EXPECT_TRUE(d->scaleLabel->isEnabled());
    EXPECT_EQ(s.sheet.Values().fitToPage, 0);
}

TEST(SetupSheetTest, FailedCheckKeepsThePageAndFocusesTheField) {
    Sheet s({}, 1);
    DimensionsPage* d = s.sheet.Dimensions();
    // The page takes its fields in a fixed order: fit to page, cells long, cells wide, ...
    s.Type(d->cellsWideEdit, "999999");
    // Both fields are now bad. The two messages differ, so the one that appears shows which field
    // was checked first: "ten" is no integer, while 999999 is one beyond the range.
    s.Type(d->cellsLongEdit, "ten");
    s.ClickTab(2);
    // The click on the Page tab is refused, and the sheet stays where the bad field can be
    // corrected.
    EXPECT_EQ(s.sheet.Tabs()->currentIndex(), 1);
    EXPECT_EQ(s.LastMessage(), "Please enter an integer.");
    EXPECT_EQ(s.sheet.focusWidget(), d->cellsLongEdit);
    // With the first field repaired, the check gets as far as Cells Wide, where 999999 is still
    // waiting and exceeds 100000.
    s.Type(d->cellsLongEdit, "12");
    s.sheet.accept();
    EXPECT_EQ(s.LastMessage(), "Please enter an integer between 0 and 100000.");
    EXPECT_EQ(s.sheet.focusWidget(), d->cellsWideEdit);
    EXPECT_FALSE(s.sheet.isHidden() && s.sheet.result() == QDialog::Accepted);
    EXPECT_TRUE(s.sheet.isVisible());
    // With 11 and 12 in place the same tab click goes through, and leaving the page is what stores
    // both counts.
    s.Type(d->cellsWideEdit, "11");
    s.ClickTab(2);
    EXPECT_EQ(s.sheet.Tabs()->currentIndex(), 2);
    EXPECT_EQ(s.sheet.Values().cellsWide, 11);
    EXPECT_EQ(s.sheet.Values().cellsLong, 12);
}

TEST(SetupSheetTest, RingFieldChecks) {
    SetupValues v;
    // Starting with CIRCULAR makes the ring fields the ones in use, so no click on the Style page
    // is needed.
    v.style = 40;
    Sheet s(v, 1);
    DimensionsPage* d = s.sheet.Dimensions();
    s.Type(d->innerCellsEdit, "0");
    s.sheet.accept();
    EXPECT_EQ(s.LastMessage(), "Please enter an integer between 1 and 10000.");
    EXPECT_EQ(s.sheet.focusWidget(), d->innerCellsEdit);
    s.Type(d->innerCellsEdit, "16");
    s.Type(d->innerPercentEdit, "100");
    // Apply runs the same checks as OK. The ring count of 16 is valid now, so the percentage is
    // the next to fail; 100 lies just above the limit of 99.9.
    s.sheet.Apply();
    EXPECT_EQ(s.LastMessage(), "Please enter a number between 0.1 and 99.9.");
    EXPECT_EQ(s.sheet.focusWidget(), d->innerPercentEdit);
    // 45.75 has an exact binary form, so the comparison as a float below needs no tolerance.
    s.Type(d->innerPercentEdit, "45.75");
    // Emptied so that the check after accept() sees only what this last attempt reports.
    s.messages.clear();
    s.sheet.accept();
    EXPECT_TRUE(s.messages.empty());
    EXPECT_EQ(s.sheet.result(), QDialog::Accepted);
    EXPECT_EQ(s.sheet.Values().innerCells, 16);
    EXPECT_EQ(s.sheet.Values().innerPercent, 45.75f);
}

TEST(SetupSheetTest, RefusedScaleAndCellsTooSmallForThePage) {
    SetupValues v;
    // With Fit To Page off, SCALE is visible and is therefore checked.
    v.fitToPage = 0;
    Sheet s(v, 1);
    DimensionsPage* d = s.sheet.Dimensions();
    s.Type(d->scaleEdit, "0");
    s.sheet.accept();
    EXPECT_EQ(s.LastMessage(), "Please enter an integer greater than 0.");
    EXPECT_EQ(s.sheet.focusWidget(), d->scaleEdit);

    // With Fit To Page the counts must leave every cell a thousandth of an inch.
    s.Type(d->scaleEdit, "400");
    Click(d->fitToPageCheck);
    s.Type(d->cellsWideEdit, "9000");
    // Leaving the page works, because 9000 is within the field's own range of 0 to 100000. Whether
    // the cells fit the paper is checked only when the whole sheet is accepted.
    s.ClickTab(3);
    ASSERT_EQ(s.sheet.Tabs()->currentIndex(), 3);
    s.messages.clear();
    s.sheet.accept();
    // The page is 7999 thousandths wide, so 9000 cells would each get less than one. The largest
    // count that still leaves a thousandth is 7998.
    EXPECT_EQ(s.LastMessage(), "Please enter an integer between 0 and 7998.");
    // The refusal comes while the Advanced page is open, so the sheet has to go back to the page
    // of the offending field before it can set the focus there.
    EXPECT_EQ(s.sheet.Tabs()->currentIndex(), 1);
    EXPECT_EQ(s.sheet.focusWidget(), d->cellsWideEdit);
    EXPECT_NE(s.sheet.result(), QDialog::Accepted);

    // A hidden SCALE is not taken, so a bad value left in it cannot trap the user.
    s.Type(d->cellsWideEdit, "10");
    // This click turns Fit To Page off, so that SCALE is shown and can take the bad text. The
    // second click turns it on again with that text still in the field.
    Click(d->fitToPageCheck);
    s.Type(d->scaleEdit, "abc");
    s.messages.clear();
    Click(d->fitToPageCheck);
    EXPECT_EQ(s.LastMessage(), "Please enter an integer.") << "the rule reports and goes on";
    EXPECT_FALSE(Shown(d->scaleEdit));
    s.messages.clear();
    s.sheet.accept();
    EXPECT_TRUE(s.messages.empty());
    EXPECT_EQ(s.sheet.result(), QDialog::Accepted);
    // The text "abc" never reached the values, so the scale is still the 400 taken earlier.
    EXPECT_EQ(s.sheet.Values().scale, 400);
}

TEST(SetupSheetTest, PagePageShowsInchesAndTakesThemBack) {
    Sheet s({}, 2);
    PageSizePage* p = s.sheet.PageSize();
    // The page shows inches, though the document keeps thousandths: the stored width 7999 reads as
    // 8 and the top margin 100 as 0.1.
    EXPECT_EQ(p->widthEdit->text(), "8");
    EXPECT_EQ(p->heightEdit->text(), "10.5");
    EXPECT_EQ(p->leftEdit->text(), "0");
    EXPECT_EQ(p->topEdit->text(), "0.1");
    s.Type(p->leftEdit, "margin");
    s.sheet.accept();
    EXPECT_EQ(s.LastMessage(), "Please enter a number.");
    EXPECT_EQ(s.sheet.focusWidget(), p->leftEdit);
    s.Type(p->widthEdit, "8.5");
    s.Type(p->leftEdit, "0.7");
    // Enter is pressed in the edit field itself and must still reach the default button and close
    // the sheet.
    QTest::keyClick(p->leftEdit, Qt::Key_Return);
    EXPECT_EQ(s.sheet.result(), QDialog::Accepted);
    // Taken back, 8.5 inches gives 8499, since a page length is one less than its thousandths. The
    // margin has no such step, but 0.7 as a float lies slightly below 0.7 and truncates to 699.
    EXPECT_EQ(PageLengthFromInches(s.sheet.Values().pageWidth), 8499);
    EXPECT_EQ(MarginFromInches(s.sheet.Values().leftMargin), 699);
}

TEST(SetupSheetTest, AdvancedPagePenButtonsFillX) {
    SetupValues v;
    // A width of 25 is neither the 0 of Thinnest nor the 10 of 1/100 inch, so Other has to be the
    // checked button.
    v.penWidth = 25;
    // This seed is above the largest signed 32-bit integer, so it shows correctly only if it is
    // treated as unsigned all the way.
    v.seed = 4000000000u;
    Sheet s(v, 3);
    AdvancedPage* a = s.sheet.Advanced();
    EXPECT_TRUE(a->otherRadio->isChecked());
    EXPECT_FALSE(a->thinnestRadio->isChecked());
    EXPECT_EQ(a->penEdit->text(), "25");
    EXPECT_EQ(a->seedEdit->text(), "4000000000");
    EXPECT_EQ(a->thinnestRadio->text(), "Thinnest!");
    EXPECT_EQ(a->hundredthRadio->text(), "Set to 1/100\"");
    EXPECT_EQ(a->otherRadio->text(), "Other in X/1000\"");
    // Qt reads a single ampersand in a caption as a shortcut mark; the doubled one displays as
    // one, and text() returns it doubled.
    EXPECT_EQ(a->animateCheck->text(), "Animate Maze Creation && Solving");
    EXPECT_TRUE(Shown(a->showPanelCheck));
    EXPECT_EQ(a->findChild<QGroupBox*>("penGroup")->title(), "Printing Pen Width");

    // Typed but not yet taken, so the click on a pen button loses it: the page is refilled and
    // shows the old seed again.
    s.Type(a->seedEdit, "77");
    Click(a->thinnestRadio);
    EXPECT_EQ(a->penEdit->text(), "0");
    EXPECT_TRUE(a->penEdit->isReadOnly());
    EXPECT_EQ(a->seedEdit->text(), "4000000000") << "the page is filled again from its members";
    EXPECT_FALSE(a->otherRadio->isChecked());
    Click(a->hundredthRadio);
    EXPECT_EQ(a->penEdit->text(), "10");
    EXPECT_TRUE(a->hundredthRadio->isChecked());
    EXPECT_FALSE(a->thinnestRadio->isChecked());
    Click(a->otherRadio);
    // Other only unlocks the field. It keeps the 10 the previous button put there as a starting
    // value.
    EXPECT_FALSE(a->penEdit->isReadOnly());
    EXPECT_EQ(a->penEdit->text(), "10");
    // A pen below 0 is no width the table allows; the stored value would read back as 0.
    s.Type(a->penEdit, "-3");
    s.sheet.accept();
    EXPECT_EQ(s.LastMessage(), "Please enter an integer between 0 and 2147483647.");
    EXPECT_EQ(s.sheet.focusWidget(), a->penEdit);
    // A valid pen lets the check move on to the seed, which is the next failure under test.
    s.Type(a->penEdit, "33");

    s.Type(a->seedEdit, "-1");
    s.sheet.accept();
    EXPECT_EQ(s.LastMessage(), "Please enter a positive integer.");
    EXPECT_EQ(s.sheet.focusWidget(), a->seedEdit);
    // The largest unsigned 32-bit value, the upper end of what the seed field takes.
    s.Type(a->seedEdit, "4294967295");
    s.sheet.accept();
    EXPECT_EQ(s.sheet.result(), QDialog::Accepted);
    EXPECT_EQ(s.sheet.Values().penWidth, 33);
    EXPECT_EQ(s.sheet.Values().seed, 4294967295u);
}

TEST(SetupSheetTest, OpensWithTheFocusInItsPageAndCtrlTabGoesOnInTheNext) {
    Sheet s({}, 1);
    s.sheet.activateWindow();
    // The application has a focus widget only while one of its windows is active. Without this
    // wait the next check could find none; the tests that ask the sheet's own focusWidget() do not
    // need it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s.sheet));
    EXPECT_EQ(QApplication::focusWidget(), s.sheet.Dimensions()->cellsWideEdit);
    // The key goes to the edit field, which has no use for it, and so travels up to the tab
    // widget, which turns to the next page.
    QTest::keyClick(s.sheet.Dimensions()->cellsWideEdit, Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(s.sheet.Tabs()->currentIndex(), 2);
    EXPECT_EQ(s.sheet.focusWidget(), s.sheet.PageSize()->widthEdit);
}

TEST(SetupSheetTest, CancelKeepsWhatThePagesLastTook) {
    Sheet s({}, 1);
    DimensionsPage* d = s.sheet.Dimensions();
    s.Type(d->cellsWideEdit, "20");
    // Leaving the page takes the 20 into the values. The 30 typed after coming back is never
    // taken, since neither a tab change nor Apply nor OK follows it.
    s.ClickTab(2);
    s.ClickTab(1);
    s.Type(d->cellsWideEdit, "30");
    QTest::mouseClick(s.sheet.CancelButton(), Qt::LeftButton);
    EXPECT_EQ(s.sheet.result(), QDialog::Rejected);
    // Cancel drops only what is still in the fields; it does not restore the values the sheet was
    // opened with.
    EXPECT_EQ(s.sheet.Values().cellsWide, 20);
}

TEST(SetupSheetTest, ApplyTakesThePageAndDisablesItself) {
    Sheet s({}, 3);
    // Opened on this page, the sheet starts with nothing to apply, unlike the Style page, whose
    // first display enables the button.
    EXPECT_FALSE(s.sheet.ApplyButton()->isEnabled());
    Click(s.sheet.Advanced()->thinnestRadio);
    ASSERT_TRUE(s.sheet.ApplyButton()->isEnabled());
    QTest::mouseClick(s.sheet.ApplyButton(), Qt::LeftButton);
    EXPECT_FALSE(s.sheet.ApplyButton()->isEnabled());
    EXPECT_EQ(s.sheet.Values().penWidth, 0);
    // Apply stores the values like OK but leaves the sheet open.
    EXPECT_TRUE(s.sheet.isVisible());
}

// The operation through the real widgets: the sheet and the loss question are modal, so the
// test acts on them once their loops run.
struct WidgetRunTest : testing::Test {
    WidgetRunTest() {
        doc = std::make_unique<MazeDocument>(store, nullptr, [] { return 5; });
        run.firstDocument = false;
        doc->SetRunState(run);
        doc->animate = 0;
    }
    // Acts on the next modal widget of type T once its event loop runs.
    template <typename T>
    static void WhenModal(std::function<void(T*)> act) {
        // An interval of zero fires on each turn of whichever event loop is running, including the
        // nested one of a modal dialog. The timer therefore polls until a widget of type T is on
        // top, and it must be started before the call that opens the dialog.
        auto* timer = new QTimer;
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, [timer, act] {
            if (T* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
                // Stopped before act runs, because act may open another modal loop in which the
                // timer would fire again. It is inside its own signal here, so it is deleted later
                // rather than at once.
                timer->stop();
                timer->deleteLater();
                act(w);
            }
        });
        timer->start();
    }
    // Declared before doc, which is built on it, so the store is destroyed after the document.
    MemorySettingsStore store;
    RunState run;
    std::unique_ptr<MazeDocument> doc;
};

TEST_F(WidgetRunTest, EnterOnTheSheetLaysOutAndWritesTheSizeSettings) {
    WhenModal<SetupSheet>([](SetupSheet* sheet) {
        EXPECT_EQ(sheet->Tabs()->currentIndex(), 0);
        QTest::keyClick(sheet, Qt::Key_Return);
    });
    WidgetSetupSheetHost host(*doc, nullptr);
    // Does not return until the sheet has closed, so the results can be read straight after it.
    RunSetupSheet(*doc, 0, host);
    // Box needs a single lattice, where Hex in the session test has four.
    EXPECT_EQ(doc->latticeCount, 1);
    EXPECT_EQ(store.ReadInt("size", "cellx", -1), 10);
    EXPECT_EQ(store.ReadInt("size", "type", -1), 0);
    // The default width of 8 inches is stored as 7999 thousandths.
    EXPECT_EQ(store.ReadInt("size", "x", -1), 7999);
}

TEST_F(WidgetRunTest, LossQuestionCancelKeepsTheMaze) {
    (void)doc->LayoutLattices();
    // A finished maze is what gives the user something to lose; the changed cell count below then
    // brings up the question.
    doc->CreateMaze();
    WhenModal<SetupSheet>([](SetupSheet* sheet) {
        sheet->Tabs()->setCurrentIndex(1);
        sheet->Dimensions()->cellsWideEdit->setText("14");
        // Armed from inside the first action, before OK is clicked, because that click opens the
        // question and waits for its answer.
        WhenModal<QMessageBox>([](QMessageBox* question) {
            EXPECT_EQ(question->text(), kLossQuestion);
            EXPECT_EQ(question->icon(), QMessageBox::Warning);
            question->button(QMessageBox::Cancel)->click();
        });
        sheet->OkButton()->click();
    });
    WidgetSetupSheetHost host(*doc, nullptr);
    RunSetupSheet(*doc, 0, host);
    EXPECT_EQ(doc->mazeMade, 1);
    // The 14 typed in the sheet did not reach the document, which keeps its 10 columns and its
    // maze.
    EXPECT_EQ(doc->columns, 10);
    // The fallback comes back, so the settings were not written either.
    EXPECT_EQ(store.ReadInt("size", "cellx", -1), -1);
}

}  // namespace
}  // namespace tarnwick
