// Apply BMP Mask: the open dialog, the mask laid over the template, and the messages for a
// file that is no picture.
#include <gtest/gtest.h>

#include <QFileDialog>

#include "shell/mask_command.h"
#include "shell/modal_driver.h"
#include "shell/picture_test_support.h"
#include "view/view_test_support.h"

namespace tarnwick::test {
namespace {

// Lists the states of the first lattice column by column, so cell (c, r) is at index c * rows + r:
// with 10 rows, cell (1, 2) is at 12.
std::vector<int> States(MazeDocument& doc) {
    std::vector<int> states;
    const CellLattice& l = *doc.lattices[0];
    for (int c = 0; c < doc.columns; ++c)
        for (int r = 0; r < doc.rows; ++r) states.push_back(l.CellAt(c, r).state);
    return states;
}

// A document, a view on it and a driver for the dialogs. d is declared before view, since the view
// is built on its document and must be destroyed before it.
struct MaskFixture {
    MaskFixture() : view(*d.doc) { view.OnInitialUpdate(); }
    // Queues the answer to the open dialog and returns at once, so it is called before
    // ApplyBmpMask, whose modal dialog then runs the step.
    void Choose(const QString& path) {
        driver.Then<QFileDialog>([path](QFileDialog* dialog) {
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
            EXPECT_EQ(dialog->nameFilters(), QStringList{"Bitmap Template file(*.bmp)"});
            TypeFileName(dialog, path);
        });
    }
    ViewDoc d;
    MazeView view;
    TempFolder folder;
    ModalDriver driver;
};

TEST(ApplyBmpMask, ABlackPictureBlackensEveryCell) {
    MaskFixture f;
    // Gives one cell a state of its own first, which shows that an earlier state gives way to 2 as
    // well.
    f.d.Cell(3, 3).state = 0x10;
    WriteBmp(f.folder.Path("black.bmp"), {4, 4}, Qt::black);
    f.Choose(f.folder.Path("black.bmp"));
    EXPECT_TRUE(ApplyBmpMask(f.view, nullptr));
    EXPECT_TRUE(f.driver.Done());
    for (int state : States(*f.d.doc)) ASSERT_EQ(state, 2);
}

TEST(ApplyBmpMask, AFileThatIsNoPictureIsReportedAndChangesNothing) {
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The cut file passes its length of 11, because its zero bytes would otherwise end the string
    // after three. It stops inside the 14-byte BMP file header.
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
        // Queued second: the driver looks at the front step alone, so the message is taken after
        // the file dialog.
        f.driver.ThenMessage(&message);
        EXPECT_FALSE(ApplyBmpMask(f.view, nullptr));
        EXPECT_TRUE(f.driver.Done());
        EXPECT_TRUE(message.contains(QStringLiteral("cannot load the mask")))
            << message.toStdString();
        EXPECT_EQ(States(*f.d.doc), before);
    }
}

TEST(ApplyBmpMask, CancelAndTheCircularStyleDoNothing) {
    MaskFixture f;
    const std::vector<int> before = States(*f.d.doc);
    f.driver.Then<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(ApplyBmpMask(f.view, nullptr));
    EXPECT_TRUE(f.driver.Done());
    EXPECT_EQ(States(*f.d.doc), before);

    // No dialog at all for a CIRCULAR document: a driver step would stay unused.
    auto circular = ViewDoc::Circular(10, 0.04, 8000, 8000);
    MazeView view(*circular->doc);
    view.OnInitialUpdate();
    ModalDriver untouched;
    bool asked = false;
    // The step rejects a dialog that does open, so a failure shows in asked and does not block the
    // test.
    untouched.Then<QFileDialog>([&](QFileDialog* dialog) {
        asked = true;
        dialog->reject();
    });
    EXPECT_FALSE(ApplyBmpMask(view, nullptr));
    EXPECT_FALSE(asked);
}

}  // namespace
}  // namespace tarnwick::test
