// Save to EMF and Save to BMP with their dialogs, and the Bitmap Setup dialog's values.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "imaging/loaded_bitmap.h"
#include "shell/bitmap_setup_dialog.h"
#include "shell/export_commands.h"
#include "shell/file_dialogs.h"
#include "shell/modal_driver.h"
#include "shell/picture_test_support.h"
#include "view/view_test_support.h"

namespace tarnwick::test {
namespace {

// Answers a file dialog with path, after checking its filter.
std::function<void(QFileDialog*)> ChooseFile(const QString& path, const char* filter) {
    // The step outlives this call, so the lambda holds its own copy of path. It copies just the
    // pointer for filter, which must therefore stay valid until the dialog opens; the string
    // literals passed by the tests do.
    return [path, filter](QFileDialog* dialog) {
        EXPECT_EQ(dialog->nameFilters(), (QStringList{QString::fromLatin1(filter), "All files (*)"}));
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        TypeFileName(dialog, path);
    };
}

// Clicking the real button sends the press through the dialog's own OK handling, so a refused
// value can keep the dialog open. Calling accept() from here could pass that check by.
void PressOk(QDialog* dialog) {
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}
void PressCancel(QDialog* dialog) {
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
}

// A file that is missing or cannot be decoded gives a default QSize, which is -1 x -1, so the
// caller's size comparison fails with a readable value.
QSize BmpSize(const QString& path) {
    LoadedBitmap bitmap;
    if (!bitmap.LoadFromFile(path.toStdString()).ok()) return {};
    const ImageSize size = bitmap.GetSize();
    return {size.width, size.height};
}

// Member order matters: view is built from the document in d, so d has to be declared first, and
// it is also destroyed after view.
struct ViewFixture {
    ViewFixture() : view(*d.doc) { view.OnInitialUpdate(); }
    ViewDoc d;
    MazeView view;
    MemorySettingsStore store;
    TempFolder folder;
    ModalDriver driver;
};

TEST(SaveToEmf, WritesTheChosenFileWithTheDefaultExtension) {
    ViewFixture f;
    // The answer is queued before the call because SaveToEmf runs its dialog modally and returns
    // only once that is closed. The name is given without a suffix, so finding maze.emf below
    // shows that the extension was added.
    f.driver.Then<QFileDialog>(ChooseFile(f.folder.Path("maze"), "Enhanced MetaFile(*.emf)"));
    EXPECT_TRUE(SaveToEmf(f.view, nullptr));
    EXPECT_TRUE(f.driver.Done());
    const QByteArray emf = ReadAll(f.folder.Path("maze.emf"));
    // The basic EMF header takes 88 bytes and carries its signature at offset 40, after the record
    // type, the size and two 16-byte rectangles (4 + 4 + 16 + 16). A shorter file ends the test
    // before those bytes are compared.
    ASSERT_GE(emf.size(), 88);
    EXPECT_EQ(emf.mid(40, 4), QByteArray(" EMF"));

    // Rejecting the dialog must return false and add nothing, so the folder still lists just the
    // file from the first export.
    f.driver.Then<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(SaveToEmf(f.view, nullptr));
    EXPECT_EQ(QDir(f.folder.dir.path()).entryList(QDir::Files), QStringList{"maze.emf"});
}

TEST(SaveToEmf, APageThatCannotBeRecordedIsReported) {
    ViewFixture f;
    f.d.doc->pageWidth = 2000000000;  // no 32-bit metafile frame holds it
    QString message;
    f.driver.Then<QFileDialog>(ChooseFile(f.folder.Path("big.emf"), "Enhanced MetaFile(*.emf)"));
    // Steps are answered in the order they are queued: the name is accepted first, and the failure
    // shows up as a message box afterwards.
    f.driver.ThenMessage(&message);
    EXPECT_FALSE(SaveToEmf(f.view, nullptr));
    EXPECT_TRUE(f.driver.Done());
    EXPECT_FALSE(message.isEmpty());
    EXPECT_FALSE(QFile::exists(f.folder.Path("big.emf")));
}

TEST(BitmapSetup, ShowsItsTextsAndTheStoredValues) {
    BitmapSetupDialog dialog(BitmapSetup{});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Bitmap Setup"));
    EXPECT_EQ(dialog.ScreenSizeCheck()->text(), QStringLiteral("Set to Screen Resolution"));
    EXPECT_FALSE(dialog.ScreenSizeCheck()->isChecked());
    EXPECT_EQ(dialog.WidthEdit()->text(), QStringLiteral("1024"));
    EXPECT_EQ(dialog.HeightEdit()->text(), QStringLiteral("768"));
    EXPECT_EQ(dialog.findChild<QGroupBox*>()->title(), QStringLiteral("Bitmap Dimensions"));
    QStringList labels;
    for (QLabel* label : dialog.findChildren<QLabel*>()) labels << label->text();
    EXPECT_TRUE(labels.contains("X=") && labels.contains("Y=")) << labels.join(',').toStdString();

    // The values are the check box flag, the width and the height. Neither -5 nor 40000 is clamped
    // or refused when the dialog is filled.
    BitmapSetupDialog stored(BitmapSetup{1, -5, 40000});
    EXPECT_TRUE(stored.ScreenSizeCheck()->isChecked());
    EXPECT_EQ(stored.WidthEdit()->text(), QStringLiteral("-5"));
    EXPECT_EQ(stored.HeightEdit()->text(), QStringLiteral("40000"));
    // Ticking the box leaves the fields as they are.
    stored.ScreenSizeCheck()->click();
    EXPECT_TRUE(stored.WidthEdit()->isEnabled());
}

TEST(BitmapSetup, RefusesATextThatIsNotAnInteger) {
    ModalDriver driver;
    QString message;
    BitmapSetup values;
    // This step spans two presses of OK. The first, with "12px", opens the message box, which the
    // next queued step closes while this lambda is still waiting inside PressOk; the second
    // succeeds because the blanks around 600 are tolerated.
    driver.Then<BitmapSetupDialog>([](BitmapSetupDialog* dialog) {
        dialog->HeightEdit()->setText(QStringLiteral("12px"));
        PressOk(dialog);  // the refusal's message box runs inside
        EXPECT_TRUE(dialog->isVisible());
        dialog->HeightEdit()->setText(QStringLiteral(" 600 "));
        dialog->WidthEdit()->setText(QStringLiteral("800"));
        PressOk(dialog);
    });
    driver.ThenMessage(&message);
    BitmapSetupDialog dialog(BitmapSetup{});
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(message, QStringLiteral("Please enter an integer."));
    EXPECT_EQ(dialog.Values(), (BitmapSetup{0, 800, 600}));
}

// With nothing stored, pressing OK on the untouched dialog yields 1024 x 768, and those values are
// written back to the store. The read with -1 as its fallback proves that the key itself exists,
// since a missing one would give -1 and not 1024.
TEST(SaveToBmp, FirstUseWritesTheDefaultSizeAndStoresIt) {
    ViewFixture f;
    f.driver.Then<BitmapSetupDialog>([](BitmapSetupDialog* dialog) { PressOk(dialog); });
    f.driver.Then<QFileDialog>(ChooseFile(f.folder.Path("maze"), "Bitmap Template file(*.bmp)"));
    EXPECT_TRUE(SaveToBmp(f.view, f.store, 96, nullptr));
    EXPECT_TRUE(f.driver.Done());
    EXPECT_EQ(BmpSize(f.folder.Path("maze.bmp")), QSize(1024, 768));
    EXPECT_EQ(ReadBitmapSetup(f.store), (BitmapSetup{0, 1024, 768}));
    EXPECT_EQ(f.store.ReadInt("BMPsize", "x", -1), 1024);
}

// Cancel in the setup dialog drops the typed width of 50 but does not end the command: the file
// dialog still follows, and the picture gets the stored 300 x 200.
TEST(SaveToBmp, CancelledSetupGoesOnWithTheStoredSize) {
    ViewFixture f;
    WriteBitmapSetup(f.store, {0, 300, 200});
    f.driver.Then<BitmapSetupDialog>([](BitmapSetupDialog* dialog) {
        dialog->WidthEdit()->setText(QStringLiteral("50"));
        PressCancel(dialog);
    });
    f.driver.Then<QFileDialog>(ChooseFile(f.folder.Path("a.bmp"), "Bitmap Template file(*.bmp)"));
    EXPECT_TRUE(SaveToBmp(f.view, f.store, 96, nullptr));
    EXPECT_EQ(BmpSize(f.folder.Path("a.bmp")), QSize(300, 200));
    EXPECT_EQ(ReadBitmapSetup(f.store), (BitmapSetup{0, 300, 200}));
}

// The ticked box overrides the stored dimensions without replacing them: the picture is 480 x 518
// (5 * 96, and 5.4 * 96 = 518.4 in whole pixels), while 1024 x 768 stays in the store for later.
TEST(SaveToBmp, ScreenSizeTakesTheMazesSizeAndCancelledFileKeepsTheValues) {
    ViewFixture f;
    f.driver.Then<BitmapSetupDialog>([](BitmapSetupDialog* dialog) {
        dialog->ScreenSizeCheck()->setChecked(true);
        PressOk(dialog);
    });
    f.driver.Then<QFileDialog>(ChooseFile(f.folder.Path("s.bmp"), "Bitmap Template file(*.bmp)"));
    EXPECT_TRUE(SaveToBmp(f.view, f.store, 96, nullptr));
    // 10 x 10 cells of half an inch, plus the caption strip and 150: 5 x 5.4 inches at 96 dpi.
    EXPECT_EQ(BmpSize(f.folder.Path("s.bmp")), QSize(480, 518));
    EXPECT_EQ(ReadBitmapSetup(f.store), (BitmapSetup{1, 1024, 768}));

    // The second run starts from the stored flag of 1 and clears it. The setup is stored before
    // the file dialog is answered, so the flag is 0 afterwards although rejecting that dialog
    // makes the command return false.
    f.driver.Then<BitmapSetupDialog>([](BitmapSetupDialog* dialog) {
        dialog->ScreenSizeCheck()->setChecked(false);
        PressOk(dialog);
    });
    f.driver.Then<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(SaveToBmp(f.view, f.store, 96, nullptr));
    EXPECT_TRUE(f.driver.Done());
    EXPECT_EQ(ReadBitmapSetup(f.store), (BitmapSetup{0, 1024, 768}));
}

// Zero is an integer, so the setup dialog accepts it and the file dialog still appears. The error
// comes after a name has been chosen, which is why the message is the third step, and no file may
// be left under that name.
TEST(SaveToBmp, ASizeWithoutAreaIsReported) {
    ViewFixture f;
    QString message;
    f.driver.Then<BitmapSetupDialog>([](BitmapSetupDialog* dialog) {
        dialog->WidthEdit()->setText(QStringLiteral("0"));
        PressOk(dialog);
    });
    f.driver.Then<QFileDialog>(ChooseFile(f.folder.Path("z.bmp"), "Bitmap Template file(*.bmp)"));
    f.driver.ThenMessage(&message);
    EXPECT_FALSE(SaveToBmp(f.view, f.store, 96, nullptr));
    EXPECT_TRUE(f.driver.Done());
    EXPECT_TRUE(message.contains(QStringLiteral("no area"))) << message.toStdString();
    EXPECT_FALSE(QFile::exists(f.folder.Path("z.bmp")));
}

}  // namespace
}  // namespace tarnwick::test
