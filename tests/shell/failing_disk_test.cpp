// Saving onto a disk that fails part way: the file system full (a file size limit), the
// folder removed, the folder made read-only. The previous file stays as it was, the error
// is shown, the document stays modified so that it can be saved elsewhere, and closing
// still asks. Root ignores permission bits, so there the read-only folder is an immutable
// one.
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

#include "shell/command_ids.h"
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

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class FailingDiskTest : public ShellFixture, public ::testing::WithParamInterface<Failure> {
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

TEST_P(FailingDiskTest, SaveKeepsThePreviousFileAndTheModifiedDocument) {
    NewLaidOutDocument();
    const QString path = folder + "/maze.qlt";
    window->chooseSaveFile = [path](const QString&) { return path; };
    session->EditCell(0, 0, 0, 2);
    window->Dispatch(C::FileSaveAs);
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    ASSERT_FALSE(session->IsModified());
    const QByteArray before = ReadAll(path);
    ASSERT_FALSE(before.isEmpty());

    // A maze and an edit later, Save onto the failing disk.
    window->Dispatch(C::MakeMaze);
    session->EditCell(1, 0, 0, 2);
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

}  // namespace
}  // namespace tarnwick::test
