// File > Export...: PNG, SVG and PDF from the window, byte for byte what tarnwick-cli writes
// for the saved document, whatever the window shows.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QInputDialog>
#include <QProcess>

#include "model/document_file.h"
#include "session_access.h"
#include "shell/command_ids.h"
#include "shell/document_session.h"
#include "shell/main_window.h"
#include "shell/modal_driver.h"
#include "shell/picture_test_support.h"
#include "shell/qsettings_store.h"
#include "shell/shell_test_support.h"

namespace tarnwick::test {
namespace {

// Drives the window's export command through its dialogs and holds the results against the command
// line's files and the settings store. The fixture shows a window with a laid out document. Export
// queues an answer for each dialog it expects on the modal driver and then dispatches the command:
// the order matters, because the dialogs run inside that call and the queued steps are what closes
// them. ExpectSameAsCommandLine saves the session's document, exports it in three formats and has
// CliRender draw the saved file with matching options.
class PictureExport : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        window->show();
        NewLaidOutDocument();
    }
    // Export... into path; a PNG is asked its resolution, given dpi.
    void Export(const QString& path, int dpi = 0, QString* startFolder = nullptr) {
        driver.Then<QFileDialog>([path, startFolder](QFileDialog* dialog) {
            // Read before TypeFileName, which moves the dialog to the folder of path; afterwards
            // the folder it opened in would be lost.
            if (startFolder) *startFolder = dialog->directory().absolutePath();
            TypeFileName(dialog, path);
        });
        // A step is queued just for a PNG. With dpi 0 it would wait for a dialog that SVG and PDF
        // do not open, and the check of Done() below would fail.
        if (dpi > 0)
            driver.Then<QInputDialog>([dpi](QInputDialog* dialog) {
                dialog->setIntValue(dpi);
                dialog->accept();
            });
        window->Dispatch(CommandId::ExportPicture);
        EXPECT_TRUE(driver.Done());
    }
    QByteArray CliRender(const QString& qlt, const QString& out, QStringList more = {}) {
        QProcess cli;
        cli.start(QStringLiteral(TARNWICK_CLI),
                  QStringList{"render", qlt, "-o", out} + more);
        EXPECT_TRUE(cli.waitForFinished(60000));
        EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
        return ReadAll(out);
    }
    void ExpectSameAsCommandLine(const std::string& name, const QStringList& made);
    TempFolder folder;
    ModalDriver driver;
};

// A template with marks, then the solved maze (which the command line draws from its file
// with --made, as the window shows it).
TEST_F(PictureExport, EachFormatIsTheCommandLinesFileAndTheFolderIsRemembered) {
    MutableDocument(*session).lattices[0]->CellAt(1, 1).state = CellState::Blackened;
    MutableDocument(*session).lattices[0]->CellAt(2, 1).state = CellState::Erased;
    ExpectSameAsCommandLine("template", {});
    window->Dispatch(CommandId::MakeMaze);
    window->Dispatch(CommandId::SolveMaze);
    ExpectSameAsCommandLine("solved", {"--made"});
}

void PictureExport::ExpectSameAsCommandLine(const std::string& name, const QStringList& made) {
    const QString qlt = folder.Path((name + ".qlt").c_str());
    // Saved before the exports, so the command line reads the same cells that the window draws
    // from.
    ASSERT_TRUE(SaveDocument(MutableDocument(*session), qlt.toStdString()).ok());
    // TypeFileName asserts that the target's folder exists, so it is made before the first export.
    QDir(folder.dir.path()).mkpath(QString::fromStdString(name));
    struct Case {
        const char* name;
        int dpi;
        QStringList cliOptions;
    };
    const Case cases[] = {{"m.png", 96, {"--dpi", "96"}}, {"m.svg", 0, {}}, {"m.pdf", 0, {}}};
    // Overwritten by each export; after the loop it holds the folder in which the last dialog
    // opened.
    QString startFolder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.Path((name + "/" + c.name).c_str());
        Export(path, c.dpi, &startFolder);
        const QByteArray exported = ReadAll(path);
        // ReadAll returns nothing for a file it can't open, so without this check two absent files
        // would compare as equal.
        ASSERT_FALSE(exported.isEmpty());
        const QString cliPath = folder.Path((name + "-cli-" + c.name).c_str());
        EXPECT_TRUE(exported == CliRender(qlt, cliPath, c.cliOptions + made));
    }
    // The second and third dialogs opened where the first wrote.
    EXPECT_EQ(startFolder, QFileInfo(folder.Path((name + "/m.png").c_str())).absolutePath());
}

// The folder and the PNG resolution are kept in the settings file: the next run's dialogs
// start from them.
TEST_F(PictureExport, TheFolderAndResolutionAreKeptForTheNextRun) {
    ASSERT_TRUE(QDir(folder.dir.path()).mkpath("kept"));
    Export(folder.Path("kept/first.png"), 72);
    // Written out now, because the second store reads the file itself and not the first store's
    // memory.
    store->Settings().sync();
    QSettingsStore next(store->Settings().fileName());
    EXPECT_EQ(next.ReadText("Export", "Folder", ""),
              QFileInfo(folder.Path("kept")).absoluteFilePath().toStdString());
    // The fallback 0 differs from the 72 given above, so a key that was never written fails here.
    EXPECT_EQ(next.ReadInt("Export", "Dpi", 0), 72);

    QString startFolder;
    int offered = 0;
    driver.Then<QFileDialog>([&](QFileDialog* dialog) {
        startFolder = dialog->directory().absolutePath();
        TypeFileName(dialog, folder.Path("kept/second.png"));
    });
    driver.Then<QInputDialog>([&](QInputDialog* dialog) {
        offered = dialog->intValue();
        // The file name was already accepted, so cancelling the resolution must still leave no
        // second.png behind.
        dialog->reject();
    });
    window->Dispatch(CommandId::ExportPicture);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(startFolder, QFileInfo(folder.Path("kept")).absoluteFilePath());
    EXPECT_EQ(offered, 72);
    EXPECT_FALSE(QFile::exists(folder.Path("kept/second.png")));
}

TEST_F(PictureExport, ANameWithoutAPictureExtensionIsRefused) {
    QString message;
    driver.Then<QFileDialog>(
        [this](QFileDialog* dialog) { TypeFileName(dialog, folder.Path("m.gif")); });
    // The file dialog takes m.gif; the refusal comes afterwards, as a message box that this step
    // records and closes.
    driver.ThenMessage(&message);
    window->Dispatch(CommandId::ExportPicture);
    EXPECT_TRUE(driver.Done());
    EXPECT_TRUE(message.contains(".png, .svg or .pdf")) << message.toStdString();
    EXPECT_FALSE(QFile::exists(folder.Path("m.gif")));
}

}  // namespace
}  // namespace tarnwick::test
