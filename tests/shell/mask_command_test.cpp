// Apply BMP Mask: the open dialog, the mask laid over the template, and the messages for a
// file that is no picture.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QComboBox>
#include <QCheckBox>
#include <QSpinBox>

#include "edit/document_commands.h"
#include "session_access.h"
#include "shell/document_session.h"
#include "shell/mask_command.h"
#include "shell/mask_options_dialog.h"
#include "shell/modal_driver.h"
#include "shell/picture_test_support.h"
#include "view/view_test_support.h"

namespace tarnwick::test {
namespace {

// Copies the state of each cell in the first lattice, column by column. As the values are copies,
// a list taken before a command can be compared with one taken after it.
std::vector<int> States(MazeDocument& doc) {
    std::vector<int> states;
    const CellLattice& l = *doc.lattices[0];
    for (int c = 0; c < doc.columns; ++c)
        for (int r = 0; r < doc.rows; ++r) states.push_back(l.CellAt(c, r).state);
    return states;
}

// A session whose document is laid out as ViewDoc lays out its own.
struct MaskFixture {
    MaskFixture() {
        // The flag belongs to the whole process, so each fixture sets it and no test depends on
        // which one ran before.
        ProcessRunState().firstDocument = false;
        MazeDocument& doc = MutableDocument(session);
        doc.animate = 0;
        // Size, fit and scale must be set before LayoutLattices, which builds the lattice from
        // them: 10 by 10 cells here.
        doc.columns = 10;
        doc.rows = 10;
        doc.fitToPage = 0;
        doc.scale = 500;
        (void)doc.LayoutLattices();
    }
    // Looks the cell up afresh on each call, so no reference is held across a command or an undo
    // that may replace the lattice.
    MazeCell& Cell(int column, int row) {
        return MutableDocument(session).lattices[0]->CellAt(column, row);
    }
    // Queues the answer to the open dialog, so it must be called before the command. The path is
    // captured by value because the handler runs later, when the argument may be gone.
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
        // Without a set function the dialog is accepted with the values it came up with.
        driver.Then<MaskOptionsDialog>([set](MaskOptionsDialog* dialog) {
            if (set) set(dialog);
            dialog->accept();
        });
    }
    // Declared before the session, which is built on it and must be destroyed before it.
    MemorySettingsStore store;
    DocumentSession session{store};
    TempFolder folder;
    ModalDriver driver;
};

TEST(ApplyPictureMask, ABlackPictureBlackensEveryCell) {
    MaskFixture f;
    // A START in the template shows that the mask overwrites markers too, and gives undo something
    // to bring back.
    f.Cell(3, 3).state = 0x10;
    // The picture has 4 by 4 pixels for 10 by 10 cells, so it has to be spread over the template
    // to reach them all.
    WriteBmp(f.folder.Path("black.bmp"), {4, 4}, Qt::black);
    f.Choose(f.folder.Path("black.bmp"));
    f.Confirm();
    EXPECT_TRUE(ApplyPictureMask(f.session, nullptr));
    EXPECT_TRUE(f.driver.Done());
    for (int state : States(MutableDocument(f.session))) ASSERT_EQ(state, 2);

    // One step to undo, back to the template with its START.
    EXPECT_EQ(f.session.UndoText(), "Undo Apply BMP Mask");
    EXPECT_TRUE(f.session.IsModified());
    EXPECT_TRUE(f.session.Undo());
    EXPECT_EQ(f.Cell(3, 3).state, 0x10);
    EXPECT_EQ(f.Cell(0, 0).state, 0);
    // The START was written directly into the cell and not through a command, so undoing the mask
    // returns to the unmodified state.
    EXPECT_FALSE(f.session.IsModified());
    EXPECT_TRUE(f.session.Redo());
    for (int state : States(MutableDocument(f.session))) ASSERT_EQ(state, 2);
}

TEST(ApplyPictureMask, AFileThatIsNoPictureIsReportedAndChangesNothing) {
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // No bytes at all, plain text, and a BMP that ends after 11 bytes, inside its 14-byte file
    // header. The length is given because the literal contains zero bytes and would otherwise be
    // cut at the first one.
    const Case cases[] = {{"empty.bmp", {}},
                          {"text.bmp", "this is no picture"},
                          {"cut.bmp", QByteArray("BM\x36\x00\x00\x00\x00\x00\x00\x00\x36", 11)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture per case, so no document or queued dialog carries over.
        MaskFixture f;
        // One marked cell keeps the comparison from being between two blank templates.
        f.Cell(1, 2).state = 0x20;
        const std::vector<int> before = States(MutableDocument(f.session));
        const QString path = f.folder.Path(c.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        QString message;
        f.Choose(path);
        f.driver.ThenMessage(&message);
        EXPECT_FALSE(ApplyPictureMask(f.session, nullptr));
        EXPECT_TRUE(f.driver.Done());
        EXPECT_TRUE(message.contains(QStringLiteral("cannot load the mask")))
            << message.toStdString();
        EXPECT_EQ(States(MutableDocument(f.session)), before);
    }
}

TEST(ApplyPictureMask, CancellingEitherDialogChangesNothing) {
    MaskFixture f;
    const std::vector<int> before = States(MutableDocument(f.session));
    // Only the file dialog is queued: cancelling it must end the command before any options are
    // asked for.
    f.driver.Then<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(ApplyPictureMask(f.session, nullptr));
    EXPECT_TRUE(f.driver.Done());
    EXPECT_EQ(States(MutableDocument(f.session)), before);

    WriteBmp(f.folder.Path("black.bmp"), {4, 4}, Qt::black);
    f.Choose(f.folder.Path("black.bmp"));
    // This time a good picture is chosen, and the command is given up at the second dialog.
    f.driver.Then<MaskOptionsDialog>([](MaskOptionsDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(ApplyPictureMask(f.session, nullptr));
    EXPECT_TRUE(f.driver.Done());
    EXPECT_EQ(States(MutableDocument(f.session)), before);
}

// The options dialog's values reach the mask and are kept in the settings, so the dialog
// offers them again, in this run and the next; bounds that overlap are refused and the dialog
// stays open.
TEST(ApplyPictureMask, OptionsDialogInvertsAndIsRemembered) {
    MaskFixture f;
    WriteBmp(f.folder.Path("black.bmp"), {4, 4}, Qt::black);
    QString refused;
    f.driver.Then<MaskOptionsDialog>([&](MaskOptionsDialog* dialog) {
        // A dark bound of 500 above a bright bound of 100 would make a level of 300 both dark and
        // bright.
        dialog->DarkSpin()->setValue(500);
        dialog->BrightSpin()->setValue(100);
        // Queued before accept(), which does not return while the message box is up. The box runs
        // its own event loop, and there the timer fires and closes it.
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                refused = box->text();
                box->accept();
            }
        });
        dialog->accept();
        // Still open after the refusal, so the bounds can be put right and the dialog accepted a
        // second time.
        EXPECT_TRUE(dialog->isVisible());
        dialog->DarkSpin()->setValue(70);
        dialog->BrightSpin()->setValue(702);
        dialog->InvertCheck()->setChecked(true);
        // Entry 1 is the one stored as "proportions" below.
        dialog->FitCombo()->setCurrentIndex(1);
        dialog->accept();
    });
    // The path is passed in, so there is no file dialog and only the options are queued.
    EXPECT_TRUE(ApplyPictureMaskFile(f.session, f.folder.Path("black.bmp"), nullptr));
    EXPECT_TRUE(f.driver.Done());
    EXPECT_TRUE(refused.contains("dark bound")) << refused.toStdString();
    // The picture is black, but inverting makes it erase the cells and not blacken them.
    for (int state : States(MutableDocument(f.session))) ASSERT_EQ(state, CellState::Erased);
    // The fallback values differ from those expected, so each setting must really have been
    // written.
    EXPECT_EQ(f.store.ReadInt("Mask", "Invert", 0), 1);
    EXPECT_EQ(f.store.ReadInt("Mask", "DarkBelow", 0), 70);
    EXPECT_EQ(f.store.ReadInt("Mask", "BrightAbove", 0), 702);
    EXPECT_EQ(f.store.ReadText("Mask", "Fit", ""), "proportions");

    // The next run: another session on the same settings.
    DocumentSession next{f.store};
    MazeDocument& doc = MutableDocument(next);
    doc.animate = 0;
    doc.fitToPage = 0;
    (void)doc.LayoutLattices();
    bool inverted = false;
    int dark = 0, bright = 0, fit = 0;
    f.driver.Then<MaskOptionsDialog>([&](MaskOptionsDialog* dialog) {
        inverted = dialog->InvertCheck()->isChecked();
        dark = dialog->DarkSpin()->value();
        bright = dialog->BrightSpin()->value();
        fit = dialog->FitCombo()->currentIndex();
        // The values are read before the dialog is rejected. The rejection then makes the call
        // return false.
        dialog->reject();
    });
    EXPECT_FALSE(ApplyPictureMaskFile(next, f.folder.Path("black.bmp"), nullptr));
    EXPECT_TRUE(f.driver.Done());
    EXPECT_TRUE(inverted);
    EXPECT_EQ(dark, 70);
    EXPECT_EQ(bright, 702);
    EXPECT_EQ(fit, 1);
}

// A PNG with a transparent half on a CIRCULAR template: the opaque half blackens its rings.
TEST(ApplyPictureMask, PngOnCircularTemplate) {
    MaskFixture f;
    MazeDocument& doc = MutableDocument(f.session);
    doc.style = CellStyle::Circular;
    doc.fitToPage = 1;
    doc.pageWidth = doc.pageHeight = 6000;
    // The layout creates the lattice, so the ring values can be set only after it. The ring table
    // is prepared last, once they are in place.
    ASSERT_TRUE(doc.LayoutLattices().ok());
    doc.lattices[0]->ringCells = 8;
    doc.lattices[0]->innerRadiusFraction = 0.2;
    PrepareRingTable(doc);
    TempFolder& folder = f.folder;
    // A format with alpha is needed to keep the transparent half.
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The left 4 of 8 columns become opaque black, as qRgb gives full alpha; the right half stays
    // transparent.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x) image.setPixel(x, y, qRgb(0, 0, 0));
    ASSERT_TRUE(image.save(folder.Path("half.png")));
    f.driver.Then<MaskOptionsDialog>([](MaskOptionsDialog* dialog) { dialog->accept(); });
    EXPECT_TRUE(ApplyPictureMaskFile(f.session, folder.Path("half.png"), nullptr));
    int black = 0, untouched = 0;
    // Transparent pixels leave a cell at 0 and black ones blacken it. Rings cross the picture's
    // middle, so the test asks for more than 10 cells of each kind and not for exact halves.
    for (const MazeCell& cell : doc.lattices[0]->cells) {
        black += cell.state == CellState::Blackened;
        untouched += cell.state == 0;
    }
    EXPECT_GT(black, 10);
    EXPECT_GT(untouched, 10);
}

}  // namespace
}  // namespace tarnwick::test
