// Apply BMP Mask: the open dialog, the mask laid over the template, and the messages for a
// file that is no picture.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QSpinBox>

#include "shell/mask_command.h"
#include "shell/mask_options_dialog.h"
#include "shell/modal_driver.h"
#include "shell/picture_test_support.h"
#include "view/view_test_support.h"

namespace tarnwick::test {
namespace {

std::vector<int> States(MazeDocument& doc) {
    std::vector<int> states;
    const CellLattice& l = *doc.lattices[0];
    for (int c = 0; c < doc.columns; ++c)
        for (int r = 0; r < doc.rows; ++r) states.push_back(l.CellAt(c, r).state);
    return states;
}

struct MaskFixture {
    MaskFixture() : view(*d.doc) { view.OnInitialUpdate(); }
    void Choose(const QString& path) {
        driver.Then<QFileDialog>([path](QFileDialog* dialog) {
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
            EXPECT_EQ(dialog->nameFilters(), MaskFileFilter().split(";;"));
            EXPECT_TRUE(dialog->nameFilters().contains("Bitmap Template file(*.bmp)"));
            TypeFileName(dialog, path);
        });
    }
    // Confirms the options dialog as it comes up, after setting it.
    void Confirm(std::function<void(MaskOptionsDialog*)> set = {}) {
        driver.Then<MaskOptionsDialog>([set](MaskOptionsDialog* dialog) {
            if (set) set(dialog);
            dialog->accept();
        });
    }
    ViewDoc d;
    MazeView view;
    TempFolder folder;
    ModalDriver driver;
};

TEST(ApplyPictureMask, ABlackPictureBlackensEveryCell) {
    MaskFixture f;
    f.d.Cell(3, 3).state = 0x10;
    WriteBmp(f.folder.Path("black.bmp"), {4, 4}, Qt::black);
    f.Choose(f.folder.Path("black.bmp"));
    f.Confirm();
    EXPECT_TRUE(ApplyPictureMask(f.view, nullptr));
    EXPECT_TRUE(f.driver.Done());
    for (int state : States(*f.d.doc)) ASSERT_EQ(state, 2);
}

TEST(ApplyPictureMask, AFileThatIsNoPictureIsReportedAndChangesNothing) {
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {{"empty.bmp", {}},
                          {"text.bmp", "this is no picture"},
                          {"cut.bmp", QByteArray("BM\x36\x00\x00\x00\x00\x00\x00\x00\x36", 11)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MaskFixture f;
        f.d.Cell(1, 2).state = 0x20;
        const std::vector<int> before = States(*f.d.doc);
        const QString path = f.folder.Path(c.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        QString message;
        f.Choose(path);
        f.driver.ThenMessage(&message);
        EXPECT_FALSE(ApplyPictureMask(f.view, nullptr));
        EXPECT_TRUE(f.driver.Done());
        EXPECT_TRUE(message.contains(QStringLiteral("cannot load the mask")))
            << message.toStdString();
        EXPECT_EQ(States(*f.d.doc), before);
    }
}

TEST(ApplyPictureMask, CancellingEitherDialogChangesNothing) {
    MaskFixture f;
    const std::vector<int> before = States(*f.d.doc);
    f.driver.Then<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(ApplyPictureMask(f.view, nullptr));
    EXPECT_TRUE(f.driver.Done());
    EXPECT_EQ(States(*f.d.doc), before);

    WriteBmp(f.folder.Path("black.bmp"), {4, 4}, Qt::black);
    f.Choose(f.folder.Path("black.bmp"));
    f.driver.Then<MaskOptionsDialog>([](MaskOptionsDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(ApplyPictureMask(f.view, nullptr));
    EXPECT_TRUE(f.driver.Done());
    EXPECT_EQ(States(*f.d.doc), before);
}

// The options dialog's values reach the mask and are offered again next time; bounds that
// overlap are refused and the dialog stays open.
TEST(ApplyPictureMask, OptionsDialogInvertsAndIsRemembered) {
    MaskFixture f;
    RememberedMaskOptions() = MaskOptions{};
    WriteBmp(f.folder.Path("black.bmp"), {4, 4}, Qt::black);
    QString refused;
    f.driver.Then<MaskOptionsDialog>([&](MaskOptionsDialog* dialog) {
        dialog->DarkSpin()->setValue(500);
        dialog->BrightSpin()->setValue(100);
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                refused = box->text();
                box->accept();
            }
        });
        dialog->accept();
        EXPECT_TRUE(dialog->isVisible());
        dialog->DarkSpin()->setValue(70);
        dialog->BrightSpin()->setValue(702);
        dialog->InvertCheck()->setChecked(true);
        dialog->accept();
    });
    EXPECT_TRUE(ApplyPictureMaskFile(f.view, f.folder.Path("black.bmp"), nullptr));
    EXPECT_TRUE(f.driver.Done());
    EXPECT_TRUE(refused.contains("dark bound")) << refused.toStdString();
    for (int state : States(*f.d.doc)) ASSERT_EQ(state, CellState::Erased);
    EXPECT_TRUE(RememberedMaskOptions().invert);

    bool offered = false;
    f.Confirm([&](MaskOptionsDialog* dialog) { offered = dialog->InvertCheck()->isChecked(); });
    EXPECT_TRUE(ApplyPictureMaskFile(f.view, f.folder.Path("black.bmp"), nullptr));
    EXPECT_TRUE(offered);
    RememberedMaskOptions() = MaskOptions{};
}

// A PNG with a transparent half on a CIRCULAR template: the opaque half blackens its rings.
TEST(ApplyPictureMask, PngOnCircularTemplate) {
    auto circular = ViewDoc::Circular(8, 0.2, 6000, 6000);
    MazeView view(*circular->doc);
    view.OnInitialUpdate();
    view.LayoutRings();
    TempFolder folder;
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x) image.setPixel(x, y, qRgb(0, 0, 0));
    ASSERT_TRUE(image.save(folder.Path("half.png")));
    ModalDriver driver;
    driver.Then<MaskOptionsDialog>([](MaskOptionsDialog* dialog) { dialog->accept(); });
    EXPECT_TRUE(ApplyPictureMaskFile(view, folder.Path("half.png"), nullptr));
    int black = 0, untouched = 0;
    for (const MazeCell& cell : circular->doc->lattices[0]->cells) {
        black += cell.state == CellState::Blackened;
        untouched += cell.state == 0;
    }
    EXPECT_GT(black, 10);
    EXPECT_GT(untouched, 10);
}

}  // namespace
}  // namespace tarnwick::test
