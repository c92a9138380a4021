// Saving and exporting onto a disk that fails part way: the file system full (a file size
// limit), the folder removed, the folder made read-only. The previous file stays as it was,
// the error is shown, the document stays modified so that it can be saved elsewhere, and
// closing still asks. Root ignores permission bits, so there the read-only folder is an
// immutable one.
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <functional>
#include <ostream>
#include <tuple>

#include "render/bmp_export.h"
#include "shell/bitmap_setup_dialog.h"
#include "shell/command_ids.h"
#include "shell/modal_driver.h"
#include "shell/picture_test_support.h"
#include "shell_test_support.h"

namespace tarnwick::test {
namespace {

namespace C = CommandId;

enum class Failure { DiskFull, FolderRemoved, FolderReadOnly };

std::string Name(Failure f) {
    switch (f) {
        case Failure::DiskFull:
            return "DiskFull";
        case Failure::FolderRemoved:
            return "FolderRemoved";
        case Failure::FolderReadOnly:
            return "FolderReadOnly";
    }
    return "?";
}
void PrintTo(Failure f, std::ostream* os) {
    *os << Name(f);
}

bool SetImmutable(const QString& folder, bool on) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// Makes writes into folder fail while it lives; an empty skipReason after Arm() means it
// took hold.
class FailingDisk {
  public:
    FailingDisk(Failure failure, QString folder) : failure_(failure), folder_(std::move(folder)) {}
    ~FailingDisk() { Disarm(); }

    void Arm() {
        switch (failure_) {
            case Failure::DiskFull: {
                // The size limit is the process's, so writes fail with EFBIG past 64 bytes;
                // without the signal ignored the kernel would end the test.
                ::signal(SIGXFSZ, SIG_IGN);
                ::getrlimit(RLIMIT_FSIZE, &saved_);
                const struct rlimit small = {64, saved_.rlim_max};
                armed_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
                if (!armed_) skipReason = "cannot lower the file size limit";
                break;
            }
            case Failure::FolderRemoved:
                armed_ = QDir(folder_).removeRecursively();
                if (!armed_) skipReason = "cannot remove the folder";
                break;
            case Failure::FolderReadOnly:
                if (::geteuid() != 0) {
                    armed_ = ::chmod(QFile::encodeName(folder_).constData(), 0555) == 0;
                } else {
                    armed_ = SetImmutable(folder_, true);
                    if (!armed_)
                        skipReason =
                            "running as root, and this file system or container refuses the "
                            "immutable flag, so no folder is read-only to this process";
                }
                break;
        }
    }
    void Disarm() {
        if (!armed_) return;
        armed_ = false;
        if (failure_ == Failure::DiskFull) ::setrlimit(RLIMIT_FSIZE, &saved_);
        if (failure_ == Failure::FolderReadOnly) {
            if (::geteuid() != 0)
                ::chmod(QFile::encodeName(folder_).constData(), 0755);
            else
                SetImmutable(folder_, false);
        }
    }

    std::string skipReason;

  private:
    Failure failure_;
    QString folder_;
    bool armed_ = false;
    struct rlimit saved_ {};
};

class FailingDiskFixture : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        folder = Path("sub");
        ASSERT_TRUE(QDir().mkpath(folder));
        window->showError = [this](const QString& text) { errors << text; };
        window->askSaveChanges = [this](const QString& text) {
            questions << text;
            return static_cast<int>(QMessageBox::Cancel);
        };
    }
    void TearDown() override {
        disk.reset();
        ShellFixture::TearDown();
    }

    // The files in the folder, temporary ones included.
    QStringList Entries() const {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QString folder;
    QStringList errors, questions;
    std::unique_ptr<FailingDisk> disk;
};

class FailingDiskTest : public FailingDiskFixture, public ::testing::WithParamInterface<Failure> {};

TEST_P(FailingDiskTest, SaveKeepsThePreviousFileAndTheModifiedDocument) {
    NewLaidOutDocument();
    const QString path = folder + "/maze.qlt";
    window->chooseSaveFile = [path](const QString&) { return path; };
    session->EditCell({0, 0, 0}, 2);
    window->Dispatch(C::FileSaveAs);
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    ASSERT_FALSE(session->IsModified());
    const QByteArray before = ReadAll(path);
    ASSERT_FALSE(before.isEmpty());

    // A maze and an edit later, Save onto the failing disk.
    window->Dispatch(C::MakeMaze);
    session->EditCell({1, 0, 0}, 2);
    ASSERT_TRUE(session->IsModified());
    disk = std::make_unique<FailingDisk>(GetParam(), folder);
    disk->Arm();
    if (!disk->skipReason.empty()) GTEST_SKIP() << disk->skipReason;
    window->Dispatch(C::FileSave);
    disk->Disarm();

    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("maze.qlt")) << errors[0].toStdString();
    EXPECT_TRUE(session->IsModified());
    EXPECT_EQ(session->Path(), QFileInfo(path).absoluteFilePath());
    if (GetParam() == Failure::FolderRemoved) {
        EXPECT_FALSE(QFileInfo::exists(folder));
    } else {
        EXPECT_EQ(ReadAll(path), before);
        EXPECT_EQ(Entries(), QStringList{"maze.qlt"});  // no temporary file left
    }

    // Closing still asks; Cancel keeps the window and the document.
    window->show();
    EXPECT_FALSE(window->close());
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(session->IsModified());

    // Saving elsewhere works and ends the question.
    const QString elsewhere = Path("elsewhere.qlt");
    window->chooseSaveFile = [elsewhere](const QString&) { return elsewhere; };
    window->Dispatch(C::FileSaveAs);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_FALSE(session->IsModified());
    EXPECT_NE(ReadAll(elsewhere), before);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(questions.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Disks, FailingDiskTest,
                         ::testing::Values(Failure::DiskFull, Failure::FolderRemoved,
                                           Failure::FolderReadOnly),
                         [](const ::testing::TestParamInfo<Failure>& info) {
                             return Name(info.param);
                         });

// The picture commands write through the same all-or-nothing file as Save; a failed export
// leaves the document's modified flag as it was (an export neither saves nor dirties it).
struct ExportCase {
    const char* name;
    int command;
    const char* fileName;
};

void PrintTo(const ExportCase& c, std::ostream* os) {
    *os << c.name;
}

const ExportCase kExports[] = {
    {"SaveToEmf", C::SaveEmf, "maze.emf"},
    {"SaveToBmp", C::SaveBmp, "maze.bmp"},
};

class FailingDiskExportTest
    : public FailingDiskFixture,
      public ::testing::WithParamInterface<std::tuple<ExportCase, Failure>> {
  protected:
    void SetUp() override {
        FailingDiskFixture::SetUp();
        WriteBitmapSetup(*store, {0, 200, 150});  // small, for speed
    }
    const ExportCase& Export() const { return std::get<0>(GetParam()); }

    // Runs the export command as a user does: OK to Bitmap Setup for a BMP, the name typed
    // into the file dialog, Yes to replacing an existing file. chosen runs once the dialog
    // has taken the name, before anything is written. Returns the text of the message box
    // shown afterwards, or an empty text when there was none.
    QString RunExport(const QString& path, const std::function<void()>& chosen = {}) {
        const bool exists = QFileInfo::exists(path);
        ModalDriver driver;
        if (Export().command == C::SaveBmp)
            driver.Then<BitmapSetupDialog>([](BitmapSetupDialog* dialog) {
                dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            });
        driver.Then<QFileDialog>([path, chosen](QFileDialog* dialog) {
            if (chosen)
                QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                                 [chosen](const QString&) { chosen(); });
            TypeFileName(dialog, path);
        });
        QString question, message;
        if (exists)
            driver.Then<QMessageBox>([&question](QMessageBox* box) {
                question = box->text();
                box->button(QMessageBox::Yes)->click();
            });
        driver.ThenMessage(&message);  // a step left over when nothing is reported
        window->Dispatch(Export().command);
        if (exists) {
            EXPECT_TRUE(question.contains(QFileInfo(path).fileName())) << question.toStdString();
        }
        return message;
    }
};

TEST_P(FailingDiskExportTest, KeepsThePreviousFileAndTheModifiedDocument) {
    const Failure failure = std::get<1>(GetParam());
    NewLaidOutDocument();
    const QString saved = Path("maze.qlt");
    window->chooseSaveFile = [saved](const QString&) { return saved; };
    window->Dispatch(C::FileSaveAs);
    ASSERT_FALSE(session->IsModified());

    const QString path = folder + "/" + Export().fileName;
    ASSERT_EQ(RunExport(path), QString());
    const QByteArray before = ReadAll(path);
    ASSERT_FALSE(before.isEmpty());
    EXPECT_FALSE(session->IsModified());

    // A maze and an edit later, the same export onto the failing disk, armed once the file
    // dialog has its answer.
    window->Dispatch(C::MakeMaze);
    session->EditCell({1, 0, 0}, 2);
    ASSERT_TRUE(session->IsModified());
    disk = std::make_unique<FailingDisk>(failure, folder);
    const QString message = RunExport(path, [this] { disk->Arm(); });
    disk->Disarm();
    if (!disk->skipReason.empty()) GTEST_SKIP() << disk->skipReason;

    EXPECT_TRUE(message.contains(QFileInfo(path).absoluteFilePath())) << message.toStdString();
    EXPECT_TRUE(session->IsModified());
    if (failure == Failure::FolderRemoved) {
        EXPECT_FALSE(QFileInfo::exists(folder));
    } else {
        EXPECT_EQ(ReadAll(path), before);
        EXPECT_EQ(Entries(), QStringList{Export().fileName});  // no temporary file left
    }

    // Closing still asks; Cancel keeps the window and the document.
    window->show();
    EXPECT_FALSE(window->close());
    EXPECT_EQ(questions.size(), 1);
    EXPECT_TRUE(session->IsModified());

    // The export to a working folder writes the new page and leaves the document modified.
    const QString elsewhere = Path(Export().fileName);
    EXPECT_EQ(RunExport(elsewhere), QString());
    const QByteArray written = ReadAll(elsewhere);
    EXPECT_FALSE(written.isEmpty());
    EXPECT_NE(written, before);
    EXPECT_TRUE(session->IsModified());
    EXPECT_FALSE(window->close());
    EXPECT_EQ(questions.size(), 2);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Disks, FailingDiskExportTest,
                         ::testing::Combine(::testing::ValuesIn(kExports),
                                            ::testing::Values(Failure::DiskFull,
                                                              Failure::FolderRemoved,
                                                              Failure::FolderReadOnly)),
                         [](const ::testing::TestParamInfo<std::tuple<ExportCase, Failure>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    Name(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace tarnwick::test
