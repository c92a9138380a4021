// The export folder and resolution and the mask options kept in the settings file: written
// values come back in the next run, and a hand-edited file with absurd values gives the
// defaults, each value on its own.
#include "shell/remembered_choices.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "shell/qsettings_store.h"

namespace tarnwick::test {
namespace {

struct SettingsFile {
    SettingsFile() { EXPECT_TRUE(dir.isValid()); }
    QString Path() const { return dir.filePath("Tarnwick.conf"); }
    void Write(const QByteArray& text) const {
        QFile f(Path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    QTemporaryDir dir;
};

TEST(RememberedChoices, WrittenValuesComeBackInTheNextRun) {
    SettingsFile file;
    const QString folder = file.dir.filePath("pictures, old and new");
    ASSERT_TRUE(QDir().mkpath(folder));
    MaskOptions options;
    options.invert = true;
    options.darkBelow = 40;
    options.brightAbove = 700;
    options.fit = MaskFit::KeepProportions;
    {
        QSettingsStore store(file.Path());
        WriteExportMemory(store, {folder, 300});
        WriteMaskOptions(store, options);
    }
    QSettingsStore next(file.Path());
    const ExportMemory memory = ReadExportMemory(next);
    EXPECT_EQ(memory.folder, folder);
    EXPECT_EQ(memory.dpi, 300);
    EXPECT_EQ(ReadMaskOptions(next), options);

    // The file a person would read and edit.
    QFile f(file.Path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    for (const char* line : {"[Export]", "Dpi=300", "[Mask]", "Invert=1", "DarkBelow=40",
                             "BrightAbove=700", "Fit=proportions"})
        EXPECT_TRUE(text.contains(line)) << line << "\n" << text.toStdString();
}

TEST(RememberedChoices, ANewInstallationHasTheDefaults) {
    SettingsFile file;
    QSettingsStore store(file.Path());
    const ExportMemory memory = ReadExportMemory(store);
    EXPECT_TRUE(memory.folder.isEmpty());
    EXPECT_EQ(memory.dpi, ExportMemory{}.dpi);
    EXPECT_EQ(ReadMaskOptions(store), MaskOptions{});
}

// Each row: the file's sections as a person might have left them, and what is read. A value
// that is absurd falls back alone; the other values of its section are kept.
TEST(RememberedChoices, AbsurdValuesFallBackToTheDefaults) {
    SettingsFile file;
    const QString folder = file.dir.path();
    const MaskOptions defaults;
    struct Case {
        const char* name;
        QByteArray text;
        QString folder;
        int dpi;
        MaskOptions mask;
    };
    const Case cases[] = {
        {"a relative folder, a dpi of nought", "[Export]\nFolder=pictures\nDpi=0\n", "", 150,
         defaults},
        {"a folder that is gone, a dpi too large",
         "[Export]\nFolder=" + (folder + "/gone").toUtf8() + "\nDpi=100000\n", "", 150, defaults},
        {"a file for a folder, a dpi that is no number",
         "[Export]\nFolder=" + file.Path().toUtf8() + "\nDpi=many\n", "", 150, defaults},
        {"a good folder, a negative dpi", "[Export]\nFolder=" + folder.toUtf8() + "\nDpi=-3\n",
         folder, 150, defaults},
        {"invert neither 0 nor 1, an unknown fit",
         "[Mask]\nInvert=7\nDarkBelow=60\nBrightAbove=650\nFit=sideways\n", "", 150,
         {false, 60, 650, MaskFit::Stretch}},
        {"a bound beyond 765", "[Mask]\nInvert=1\nDarkBelow=60\nBrightAbove=900\n", "", 150,
         {true, defaults.darkBelow, defaults.brightAbove, MaskFit::Stretch}},
        {"a negative bound", "[Mask]\nDarkBelow=-1\nFit=proportions\n", "", 150,
         {false, defaults.darkBelow, defaults.brightAbove, MaskFit::KeepProportions}},
        {"bounds that overlap", "[Mask]\nDarkBelow=600\nBrightAbove=100\n", "", 150, defaults},
        {"bounds that are no numbers", "[Mask]\nDarkBelow=dark\nBrightAbove=\n", "", 150,
         defaults},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        file.Write(c.text);
        QSettingsStore store(file.Path());
        const ExportMemory memory = ReadExportMemory(store);
        EXPECT_EQ(memory.folder, c.folder);
        EXPECT_EQ(memory.dpi, c.dpi);
        EXPECT_EQ(ReadMaskOptions(store), c.mask);
    }
}

}  // namespace
}  // namespace tarnwick::test
