/*
 * Checks how arguments become a CommandLine, how QSettingsStore maps a section and name to a key
 * in an INI file, and how RecentFiles orders, trims and persists its list. The settings tests
 * write through one object and read back through another on the same path, so they pin the key
 * names as well as the values. Files live in a temporary folder made for each test, except for the
 * store built without a path, which uses the configuration folder.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "shell/qsettings_store.h"
#include "shell/recent_files.h"
#include "shell/tarnwick_app.h"

namespace tarnwick::test {
namespace {

TEST(CommandLineTest, OptionsAndDocument) {
    struct Case {
        QStringList args;
        QString file;
        bool print;
        int wait;
        bool error;
    };
    // A wait of -1 means that no splash time was given, which keeps it apart from an explicit 0.
    const Case cases[] = {
        {{}, "", false, -1, false},
        {{"maze.qlt"}, "maze.qlt", false, -1, false},
        {{"/p", "maze.qlt"}, "maze.qlt", true, -1, false},
        {{"--print", "a b.qlt", "--splash-ms", "0"}, "a b.qlt", true, 0, false},
        {{"--splash-ms=250", "x.qlt"}, "x.qlt", false, 250, false},
        {{"--print"}, "", false, -1, true},
        {{"--splash-ms", "soon"}, "", false, -1, true},
        {{"--bogus"}, "", false, -1, true},
        {{"a.qlt", "b.qlt"}, "a.qlt", false, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CommandLine line = ParseCommandLine(c.args);
        EXPECT_EQ(!line.error.isEmpty(), c.error);
        // A failed parse is checked only for having an error, so the other columns of those rows
        // are not compared.
        if (c.error) continue;
        EXPECT_EQ(line.file, c.file);
        EXPECT_EQ(line.print, c.print);
        EXPECT_EQ(line.splashWaitMs, c.wait);
        if (c.wait >= 0) {
            EXPECT_EQ(TarnwickApp::SplashWait(line), c.wait);
        }
    }
}

TEST(QSettingsStoreTest, SectionsAsGroupsAndFallbacks) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Tarnwick.conf");
    {
        // The inner scope destroys this store before the file is opened again through QSettings.
        QSettingsStore store(path);
        store.WriteInt("size", "cellx", 25);
        store.WriteText("install", "path", "/opt/maze");
        EXPECT_EQ(store.ReadInt("size", "cellx", 10), 25);
        EXPECT_EQ(store.ReadInt("size", "celly", 10), 10);
    }
    QSettings raw(path, QSettings::IniFormat);
    EXPECT_EQ(raw.value("size/cellx").toInt(), 25);
    raw.setValue("PROB/N", "lots");
    // Writes the non-numeric value out before the next store opens the same path.
    raw.sync();
    QSettingsStore again(path);
    EXPECT_EQ(again.ReadText("install", "path", ""), "/opt/maze");
    EXPECT_EQ(again.ReadInt("PROB", "N", 1), 1);  // not a number: the default
}

// The test program points XDG_CONFIG_HOME at a temporary folder.
TEST(QSettingsStoreTest, TheUsersStoreIsTarnwickConfInTheConfigFolder) {
    const QString expected = qEnvironmentVariable("XDG_CONFIG_HOME") + "/Tarnwick/Tarnwick.conf";
    {
        QSettingsStore store;
        store.WriteInt("size", "cellx", 31);
    }
    EXPECT_EQ(QSettings(expected, QSettings::IniFormat).value("size/cellx").toInt(), 31);
    // The file lies outside any QTemporaryDir, so it is removed by hand to keep cellx 31 from
    // later tests.
    QFile::remove(expected);
}

TEST(RecentFilesTest, KeepsFourNewestFirstWithoutRepeats) {
    QTemporaryDir dir;
    RecentFiles recent;
    // After e the list is e, d, c, b, with a pushed out; adding c again moves it to the front,
    // giving c, e, d, b.
    for (const char* name : {"a.qlt", "b.qlt", "c.qlt", "d.qlt", "e.qlt", "c.qlt"})
        recent.Add(dir.filePath(name));
    ASSERT_EQ(recent.Entries().size(), 4);
    EXPECT_EQ(recent.Entries()[0], dir.filePath("c.qlt"));
    EXPECT_EQ(recent.Entries()[1], dir.filePath("e.qlt"));
    EXPECT_EQ(recent.Entries()[3], dir.filePath("b.qlt"));

    QSettings settings(dir.filePath("t.conf"), QSettings::IniFormat);
    recent.Save(settings);
    RecentFiles loaded;
    loaded.Load(settings);
    EXPECT_EQ(loaded.Entries(), recent.Entries());
    EXPECT_EQ(settings.value("Recent File List/File1").toString(), dir.filePath("c.qlt"));
}

// A run that never reaches its exit (killed, crashed) still keeps what it opened and saved.
TEST(RecentFilesTest, WriteThroughKeepsEveryChangeOnDisk) {
    QTemporaryDir dir;
    const QString conf = dir.filePath("t.conf");
    QSettings settings(conf, QSettings::IniFormat);
    RecentFiles recent;
    // settings is declared before recent and so outlives the list that was given its address.
    recent.WriteThrough(&settings);
    recent.Add(dir.filePath("a.qlt"));
    recent.Add(dir.filePath("b.qlt"));
    EXPECT_EQ(QSettings(conf, QSettings::IniFormat).value("Recent File List/File1").toString(),
              dir.filePath("b.qlt"));
    recent.Remove(dir.filePath("b.qlt"));
    QSettings reread(conf, QSettings::IniFormat);
    EXPECT_EQ(reread.value("Recent File List/File1").toString(), dir.filePath("a.qlt"));
    // With b removed, a moves up from File2 to File1, and the old File2 key must go too or a would
    // be listed twice.
    EXPECT_FALSE(reread.contains("Recent File List/File2"));
}

}  // namespace
}  // namespace tarnwick::test
