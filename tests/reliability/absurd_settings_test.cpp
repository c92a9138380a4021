// Settings files a user or another program may have edited, each given to the desktop
// program started headless: it starts, shows what it can, runs its commands and ends, within
// a memory and a time bound. tarnwick-cli, which reads no desktop setting, must not mind
// them either.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "reliability/bounded_run.h"

namespace tarnwick::reliability {
namespace {

namespace fs = std::filesystem;

// Each case is a settings text that is written to a fresh folder and given to real child processes
// through their environment. Cases supplies the texts, SetUp completes and stores them, Env points
// the programs at the folder, and RunBounded runs them within AppBounds. ExpectClean judges the
// exit and the error output, and the tests then look for the driver's progress lines in the
// standard output. The folder must exist before the text is completed, since "@DIR@" is replaced
// by its path.
struct AbsurdCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    // The settings file; "@DIR@" stands for the test's folder. The loopback server and ping
    // target are prepended unless the case sets the Online section itself.
    std::string ini;
    // Adds a second run that opens a small maze file, so the settings also meet a document that
    // did not come from them.
    bool withDocument = false;  // also start with a document on the command line
};

// GoogleTest finds this overload by the argument's type and prints the name in failure messages
// instead of the bytes of the struct.
void PrintTo(const AbsurdCase& c, std::ostream* os) {
    *os << c.name;
}

// The limits of a 32-bit int, kept as text to be joined into the settings. They still parse as
// int, but adding 1 to the first or negating the second overflows.
const std::string kMax = "2147483647", kMin = "-2147483648";

// A case with its own [Online] section must also name a loopback PingHosts, because SetUp then
// adds nothing. Some values are harmless alone and too large together: 70000 fits an int, but
// 70000 x 70000 is 4,900,000,000 and does not. GrowthWeights does the same to a sum, with seven
// weights at the maximum.
std::vector<AbsurdCase> Cases() {
    // NotIniAtAll passes its length, 32, because the text holds two zero bytes. Without it the
    // string would end at the first of them, after 23 bytes, and lose "garbage".
    return {
        {"Empty", ""},
        {"NotIniAtAll", std::string("\x01\x02[\xff\xfe=\n===\n[size\ncellx\n\0\0garbage", 32)},
        {"NegativeCounts", "[size]\ncellx=-5\ncelly=" + kMin + "\n", true},
        {"HugeCounts", "[size]\ncellx=" + kMax + "\ncelly=" + kMax + "\n", true},
        {"HugeCountsOneByOne", "[size]\ncellx=" + kMax + "\ncelly=1\n"},
        // The page holds 400 x 512 cells of this scale: the counts are cut to them. (A scale
        // of 1 gives 82 million cells, within the model's limit, and with animation on a
        // growth of hours: large, not absurd.)
        {"HugeCountsFixedScale",
         "[size]\ncellx=70000\ncelly=70000\nFittopage=0\nscale=20\nanimate=0\n"},
        {"HugeCountsBeyondTheCellLimit",
         "[size]\ncellx=70000\ncelly=70000\nFittopage=0\nscale=1\nx=" + kMax + "\ny=" + kMax +
             "\n"},
        {"BeyondIntCounts", "[size]\ncellx=99999999999999999999\ncelly=-99999999999999\n"},
        {"NegativePage", "[size]\nx=-8000\ny=-10500\n", true},
        {"ZeroPage", "[size]\nx=0\ny=0\n", true},
        {"HugePage", "[size]\nx=" + kMax + "\ny=" + kMax + "\n", true},
        {"MinPage", "[size]\nx=" + kMin + "\ny=" + kMin + "\ncellx=0\ncelly=0\n"},
        {"ZeroScaleFixed", "[size]\nscale=0\nFittopage=0\n", true},
        {"NegativeScaleFixed", "[size]\nscale=-400\nFittopage=0\n"},
        {"HugeScaleFixed", "[size]\nscale=" + kMax + "\nFittopage=0\n", true},
        {"NegativePen", "[size]\npenwidth=-10\n", true},
        {"HugePen", "[size]\npenwidth=" + kMax + "\n", true},
        {"WidePen", "[size]\npenwidth=100000\n"},
        {"StyleSeven", "[size]\ntype=7\n", true},
        {"StyleNegative", "[size]\ntype=-1\n"},
        {"StyleHuge", "[size]\ntype=" + kMax + "\n"},
        {"StyleNextToCircular", "[size]\ntype=41\n"},
        {"CircularAbsurdRings",
         "[size]\ntype=40\nCircularCells=-5\nCircularPercentRad=" + kMax + "\n", true},
        {"CircularHugeRings", "[size]\ntype=40\nCircularCells=" + kMax +
                                  "\nCircularPercentRad=-100\ncellx=0\ncelly=" + kMax + "\n"},
        {"CircularZeroCounts", "[size]\ntype=40\ncellx=0\ncelly=0\nCircularPercentRad=100\n"},
        {"TextForNumbers",
         "[size]\ncellx=ten\ncelly=1e3\nx=0x1000\ny=\nscale=\" \"\npenwidth=10px\ntype=Box\n"
         "animate=yes\nFittopage=maybe\n[BMPsize]\nx=wide\ny=tall\nSCREENSIZE=no\n"
         "[Ads]\nVISIBLE=sometimes\n"},
        {"GrowthWeights", "[PROB]\nCENTER=-1\nN=" + kMax + "\nNE=" + kMax + "\nE=" + kMax +
                              "\nSE=" + kMax + "\nS=" + kMin + "\nSW=" + kMax + "\nW=" + kMax +
                              "\nNW=" + kMax + "\nRELATIVE=5\n"},
        {"GrowthWeightsZero",
         "[PROB]\nCENTER=0\nN=0\nNE=0\nE=0\nSE=0\nS=0\nSW=0\nW=0\nNW=0\nRELATIVE=1\n"},
        {"Switches", "[size]\nanimate=" + kMax +
                         "\nFittopage=-1\nErasedVisible=-7\n"
                         "DeleteEnds=99\n"},
        {"BmpSizeNegative", "[BMPsize]\nSCREENSIZE=0\nx=-1\ny=0\n"},
        {"BmpSizeHuge", "[BMPsize]\nSCREENSIZE=0\nx=" + kMax + "\ny=" + kMax + "\n"},
        {"BmpSizeTenGigapixels", "[BMPsize]\nSCREENSIZE=-5\nx=100000\ny=100000\n"},
        {"PanelHuge", "[Ads]\nVISIBLE=" + kMax + "\nLastAd=" + kMax + "\n"},
        {"PanelNegative", "[Ads]\nVISIBLE=-1\nLastAd=\n"},
        {"PanelLongLastAd", "[Ads]\nVISIBLE=1\nLastAd=" + std::string(100000, 'x') + "\n"},
        {"InstallMissing", "[install]\npath=/nonexistent/tarnwick/\n[Ads]\nVISIBLE=1\n"},
        {"InstallIsAFile", "[install]\npath=@DIR@/a-file\n[Ads]\nVISIBLE=1\n"},
        {"InstallEmpty", "[install]\npath=\n[Ads]\nVISIBLE=1\n"},
        {"InstallLong", "[install]\npath=/" + std::string(20000, 'd') + "\n[Ads]\nVISIBLE=1\n"},
        {"ServerNotAUrl",
         "[Online]\nServer=not a url at all\nPingHosts=127.0.0.1\n"
         "[Ads]\nVISIBLE=1\n"},
        {"ServerNoHost", "[Online]\nServer=http://\nPingHosts=127.0.0.1\n[Ads]\nVISIBLE=1\n"},
        {"ServerBadPort",
         "[Online]\nServer=http://127.0.0.1:99999/\nPingHosts=127.0.0.1\n[Ads]\nVISIBLE=1\n"},
        {"ServerFileScheme",
         "[Online]\nServer=file:///etc/\nPingHosts=127.0.0.1\n[Ads]\nVISIBLE=1\n"},
        {"ServerEmpty", "[Online]\nServer=\nPingHosts=127.0.0.1, ,,127.0.0.1\n[Ads]\nVISIBLE=1\n"},
        {"RecentFiles", "[Recent%20File%20List]\nFile1=/nonexistent.qlt\nFile2=/\nFile3=" +
                            std::string(5000, 'r') + "\nFile4=@DIR@/a-file\n"},
        {"EverythingAtOnce",
         "[size]\ncellx=-1\ncelly=" + kMax + "\nx=-5\ny=" + kMax + "\nscale=0\npenwidth=" + kMin +
             "\ntype=13\nFittopage=0\nanimate=-1\n[PROB]\nN=" + kMin +
             "\n[BMPsize]\nx=0\ny=" + kMax +
             "\n[Ads]\nVISIBLE=5\nLastAd=\xff\xfe\n[install]\npath=@DIR@/a-file\n"
             "[Online]\nServer=::::\nPingHosts=127.0.0.1\n",
         true},
    };
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement that contains from is not
    // replaced again. In "path=@DIR@/a-file" the match is at 5; with a 6-character folder name the
    // search goes on at 11. from must not be empty, or the loop would never end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    // The stream is a temporary that closes at the end of this statement, so the bytes are written
    // out before a program is started to read them.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Under the sanitizers a debug build runs several times slower.
Bounds AppBounds() {
    Bounds b;
    b.seconds = 120;
    // Low enough to catch a size taken at its word: the 100000 x 100000 pixels of
    // BmpSizeTenGigapixels would need 40 GB at four bytes each.
    b.memoryMb = 3072;
    return b;
}

class AbsurdSettings : public ::testing::TestWithParam<AbsurdCase> {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/tarnwick-absurd-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        WriteFile(dir_ / "a-file", "not a folder\n");
        // The default section goes in front of the case's text. Behind NotIniAtAll, which ends
        // without a newline, its heading would run into the last line.
        std::string ini = Replace(GetParam().ini, "@DIR@", dir_.string());
        // Every case talks to loopback only: a closed port for the server, loopback pings.
        if (ini.find("[Online]") == std::string::npos)
            ini = "[Online]\nServer=http://127.0.0.1:9/\nPingHosts=127.0.0.1\n" + ini;
        // Must lie under the XDG_CONFIG_HOME that Env sets. If the two differed, the programs
        // would find no settings and the cases would pass without testing them.
        WriteFile(dir_ / "config/Tarnwick/Tarnwick.conf", ini);
    }
    void TearDown() override {
        std::error_code ignored;
        // The overload with an error code does not throw, so a failed clean-up does not fail the
        // test.
        fs::remove_all(dir_, ignored);
    }

    // Folders for settings, temporary and runtime files all lie in the test's own folder. tmp and
    // runtime are only named here; the test that starts the desktop program creates them first.
    std::vector<std::string> Env() const {
        return {"HOME=" + dir_.string(),
                "XDG_CONFIG_HOME=" + (dir_ / "config").string(),
                "QT_QPA_PLATFORM=offscreen",
                "TARNWICK_SPLASH_MS=0",
                "QTWEBENGINE_DISABLE_SANDBOX=1",
                "TMPDIR=" + (dir_ / "tmp").string(),
                "XDG_RUNTIME_DIR=" + (dir_ / "runtime").string()};
    }

    void ExpectClean(const BoundedRun& run, const std::string& what) {
        EXPECT_TRUE(run.exited && run.exitCode == 0)
            << what << ": " << Describe(run) << "\n--- stdout\n"
            << run.out << "\n--- stderr\n"
            << run.err;
        // The undefined behaviour sanitizer by default reports a "runtime error" and lets the
        // program go on to exit with 0, so the exit code alone would miss it.
        EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << what << "\n" << run.err;
        EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << what << "\n" << run.err;
    }

    fs::path dir_;
};

// The first paint shows the start-up document before new replaces it. The last make and paint come
// after page, pen and setup, so a maze is built once more with whatever those steps leave in
// effect.
const char* kSteps = "paint,new,paint,make,paint,solve,paint,clear,page,pen,setup,make,paint";

TEST_P(AbsurdSettings, ProgramStartsRunsItsCommandsAndEnds) {
    fs::create_directories(dir_ / "tmp");
    fs::create_directories(dir_ / "runtime");
    // A runtime folder is expected to be open to its owner alone, mode 0700; Qt warns about wider
    // permissions.
    fs::permissions(dir_ / "runtime", fs::perms::owner_all);
    const BoundedRun run =
        RunBounded({TARNWICK_APP_DRIVER, kSteps}, Env(), dir_.string(), AppBounds());
    ExpectClean(run, "new document");
    EXPECT_NE(run.out.find("started"), std::string::npos) << run.out;
    // The newlines on both sides match "done" only as a whole line, so the word inside another
    // line of output does not count.
    EXPECT_NE(run.out.find("\ndone\n"), std::string::npos) << run.out;
    // Nothing the program made in the temporary folder is left behind.
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));

    if (GetParam().withDocument) {
        // The document is made by the command line program under the same settings, and the fixed
        // seed gives the same maze for each case.
        const BoundedRun made =
            RunBounded({TARNWICK_CLI, "make", "--style", "hex", "--cells", "6x5", "--seed", "3",
                        "-o", (dir_ / "small.qlt").string()},
                       Env(), dir_.string(), AppBounds());
        ASSERT_TRUE(made.exited && made.exitCode == 0) << Describe(made) << made.err;
        const BoundedRun opened =
            RunBounded({TARNWICK_APP_DRIVER, "paint,solve,paint,clear,make,paint",
                        (dir_ / "small.qlt").string()},
                       Env(), dir_.string(), AppBounds());
        ExpectClean(opened, "document on the command line");
        // Four lattices show that the hex file was opened: the baseline test below sees only one
        // in a new document with default settings.
        EXPECT_NE(opened.out.find("step paint: lattices=4"), std::string::npos) << opened.out;
        EXPECT_NE(opened.out.find("\ndone\n"), std::string::npos) << opened.out;
    }
}

// Runs with the same environment, so the absurd file lies where a program that looked for it would
// find it.
TEST_P(AbsurdSettings, CliIgnoresThem) {
    const BoundedRun run = RunBounded(
        {TARNWICK_CLI, "make", "--cells", "4x3", "--solve", "-o", (dir_ / "out.qlt").string()},
        Env(), dir_.string(), AppBounds());
    ExpectClean(run, "tarnwick-cli make");
    // file_size throws if the file is missing, which GoogleTest reports as a failure, so this
    // checks both that the file exists and that it has content.
    EXPECT_GT(fs::file_size(dir_ / "out.qlt"), 0u);
}

// The settings the program saw on start-up, counted once for a baseline: with no settings
// file a new document shows a laid-out 10 x 10 template.
TEST(AbsurdSettingsBaseline, FreshInstallationShowsATemplate) {
    char pattern[] = "/tmp/tarnwick-absurd-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    // Only the loopback addresses and animate are set, so the cell counts, page, scale, pen and
    // style come from the program's defaults.
    WriteFile(dir / "config/Tarnwick/Tarnwick.conf",
              "[Online]\nServer=http://127.0.0.1:9/\nPingHosts=127.0.0.1\n[size]\nanimate=0\n");
    const BoundedRun run = RunBounded(
        {TARNWICK_APP_DRIVER, "new,paint,make,paint"},
        {"HOME=" + dir.string(), "XDG_CONFIG_HOME=" + (dir / "config").string(),
         "QT_QPA_PLATFORM=offscreen", "TARNWICK_SPLASH_MS=0", "QTWEBENGINE_DISABLE_SANDBOX=1"},
        dir.string(), AppBounds());
    // Removed before the checks, because a failing ASSERT returns at once and would leave the
    // folder behind.
    fs::remove_all(dir);
    ASSERT_TRUE(run.exited && run.exitCode == 0) << Describe(run) << run.out << run.err;
    EXPECT_NE(run.out.find("step new: lattices=1"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("step make: lattices=1 made=1"), std::string::npos) << run.out;
    // With the newline, only a zero that ends its line matches, and a single such line in the
    // whole run fails the test.
    EXPECT_EQ(run.out.find("dark=0\n"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Files, AbsurdSettings, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<AbsurdCase>& info) {
                             // Gives names such as Files/AbsurdSettings.CliIgnoresThem/ZeroPage,
                             // so one case can be chosen with a test filter.
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tarnwick::reliability
