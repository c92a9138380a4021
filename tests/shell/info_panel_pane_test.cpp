// The information panel in the main window, against a local server: the panel commands of
// the menus reach it, a gallery takes the window, and its links open a template or apply a
// mask to the document of the window.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QStatusBar>
#include <QTcpServer>
#include <QTest>
#include <QWebEnginePage>

#include "model/document_file.h"
#include "online/info_panel.h"
#include "online/local_http_server.h"
#include "online/panel_clicks.h"
#include "shell/command_ids.h"
#include "shell/maze_widget.h"
#include "shell/panel_pane.h"
#include "shell_test_support.h"
#include "view/maze_view.h"

namespace tarnwick::test {
namespace {

// Title and body go in as they are, without escaping, so a caller can pass markup in the body. The
// news page test also relies on the title arriving unchanged, since it carries that page's
// settings there.
QByteArray Page(const QByteArray& title, const QByteArray& body) {
    return "<!DOCTYPE html><html><head><title>" + title + "</title></head><body>" + body +
           "</body></html>";
}

// A hex template of 6 x 5 cells, as a gallery would offer it.
QByteArray HexTemplate() {
    // The document is built from a store of its own, so its style and size come from these three
    // values and not from the fixture's settings. The gallery test later looks for the same Hex
    // style and 6 columns.
    MemorySettingsStore store;
    store.WriteInt("size", "type", CellStyle::Hex);
    store.WriteInt("size", "cellx", 6);
    store.WriteInt("size", "celly", 5);
    MazeDocument doc(store);
    EXPECT_TRUE(doc.LayoutLattices().ok());
    std::vector<uint8_t> bytes = SaveDocumentToBytes(doc);
    // The constructor with a length copies the data, so the result outlives the local vector, and
    // zero bytes inside the file do not cut it short.
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// A 24-bit picture, all black: every cell under it is blackened.
QByteArray BlackPicture() {
    // BMP rows are padded to a multiple of 4 bytes. 8 pixels of 3 bytes make 24, which needs no
    // padding; a width of 6 would give 18 and need 2 more bytes in each row.
    const int w = 8, h = 8, row = w * 3;
    QByteArray bmp;
    // BMP numbers are little-endian, so the lowest byte goes first: 54 is appended as 36 00 00 00
    // in hex.
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) bmp.append(char(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        bmp.append(char(v));
        bmp.append(char(v >> 8));
    };
    bmp.append("BM");
    // The file size is the 54 bytes of headers (14 and 40) plus 24 * 8 = 192 bytes of pixels, 246
    // in all. The second 54 below is the offset at which the pixels start.
    put32(54 + row * h);
    put32(0);
    put32(54);
    put32(40);
    put32(w);
    put32(h);
    put16(1);
    put16(24);
    put32(0);
    put32(row * h);
    put32(2835);
    put32(2835);
    put32(0);
    put32(0);
    bmp.append(QByteArray(row * h, '\0'));
    return bmp;
}

class InfoPanelPaneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        store = std::make_unique<QSettingsStore>(dir.filePath("Tarnwick.conf"));
        store->WriteInt("size", "animate", 0);
        store->WriteInt("Ads", "VISIBLE", 1);
        store->WriteText("Online", "Server", server.Base());
        store->WriteText("Online", "PingHosts", "127.0.0.1");
        ProcessRunState().firstDocument = false;
        session = std::make_unique<DocumentSession>(*store);
        session->SetSetupSheetRunner(
            [](DocumentSession&, const SetupSheetRequest&) { return true; });
        window = std::make_unique<MainWindow>(*session);
        window->resize(1000, 700);
        window->show();
        panel = dynamic_cast<InfoPanel*>(window->Panel().Widget());
        ASSERT_NE(panel, nullptr);
        completed = std::make_unique<QSignalSpy>(panel, &InfoPanel::pageCompleted);
        QByteArray host = QByteArray::fromStdString(server.Base()).mid(7);
        server.Route(
            "/redir.asp?LOC=templates&VER=QX261",
            Page("Templates", "<a id='t' href='twtemplate://" + host + "hex.qlt'>hex</a>"));
        server.Route("/redir.asp?LOC=MASKS&VER=QX261",
                     Page("Masks", "<a id='m' href='twmask://" + host + "black.bmp'>black</a>"));
        server.Route("/redir.asp?LOC=CHECKUPDATE&VER=QX261", Page("Updates", "up to date"));
        server.Route("/hex.qlt", HexTemplate());
        server.Route("/black.bmp", BlackPicture());
    }
    void TearDown() override {
        completed.reset();
        window.reset();
        session.reset();
    }
    void AnswerNextQuestion(QMessageBox::StandardButton button) {
        OnNextModal([this, button](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            questions.push_back(box->text().toStdString());
            box->button(button)->click();
        });
    }
    void Click(const char* id) { ASSERT_TRUE(ClickElement(panel, id)) << id; }
    bool PageShown(const QString& part) {
        return QTest::qWaitFor(
            [&] { return completed->count() > 0 && panel->url().toString().contains(part); },
            20000);
    }

    // Declared first and so destroyed last, after the members that may still talk to it.
    LocalHttpServer server;
    QTemporaryDir dir;
    std::unique_ptr<QSettingsStore> store;
    std::unique_ptr<DocumentSession> session;
    std::unique_ptr<MainWindow> window;
    InfoPanel* panel = nullptr;
    std::unique_ptr<QSignalSpy> completed;
    std::vector<std::string> questions;
};

TEST_F(InfoPanelPaneTest, TheCaptionShowsTheServersHost) {
    EXPECT_EQ(window->Maze().View().captionText, "127.0.0.1:" + std::to_string(server.Port()));
}

TEST_F(InfoPanelPaneTest, TheMenuCommandsReachThePanel) {
    (void)session->NewDocument();  // the mask gallery needs a template
    window->Dispatch(CommandId::CheckUpdates);
    ASSERT_TRUE(PageShown("LOC=CHECKUPDATE"));
    // The page takes the whole client area in one size change of the window's: it stays
    // until the user resizes the panel.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Splitter().sizes().value(0) == 0; }, 5000));
    QTest::qWait(200);
    EXPECT_EQ(panel->logic().galleryMode, 1);
    EXPECT_EQ(panel->logic().params.reloadPeriod, -2);
    ASSERT_TRUE(window->Action(CommandId::ShowMaskGallery)->isEnabled());
    window->Dispatch(CommandId::ShowMaskGallery);
    ASSERT_TRUE(PageShown("LOC=MASKS"));
    window->Dispatch(CommandId::ShowTemplateGallery);
    ASSERT_TRUE(PageShown("LOC=templates"));
    // A gallery takes the whole client area.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Splitter().sizes().value(0) == 0; }, 5000));
    for (const auto& r : server.requests)
        EXPECT_EQ(r.headers.value("user-agent"), "TARNWICK-QX261");
}

// What a user sees of the news page: it expands, shrinks away, and does both again after
// every reload of the same page.
TEST_F(InfoPanelPaneTest, TheNewsPageExpandsAndShrinksAwayAfterEveryLoad) {
    server.Route("/redir.asp?LOC=latestversion&VER=QX261", "QX261");
    // At once 400 pixels high, shrinking after one second.
    server.Route("/redir.asp?LOC=info", Page("@1#30#120#400#0#1", "news"));
    (void)session->NewDocument();
    auto row = [&] { return window->Splitter().sizes().value(1); };
    for (int load = 1; load <= 2; ++load) {
        SCOPED_TRACE(load);
        ASSERT_TRUE(QTest::qWaitFor([&] { return row() == 400; }, 20000)) << row();
        ASSERT_TRUE(QTest::qWaitFor([&] { return row() == 0; }, 20000))
            << "the shrink stopped at " << row();
        EXPECT_EQ(server.CountOf("/redir.asp?LOC=info"), load);
        window->Panel().RestartReloadTimer();  // as the Setup sheet's OK does
    }
}

// A template imported over a saved, changed file: the save question comes first, Cancel
// keeps everything, and once the user lets the changes go the template opens untitled, so
// Save asks for a name and the user's file stays as it was on disk. The maze is in view.
TEST_F(InfoPanelPaneTest, AGalleryTemplateOpensUntitledAndLeavesTheSavedFileAlone) {
    (void)session->NewDocument();
    const QString mine = dir.filePath("mymaze.qlt");
    ASSERT_TRUE(session->SaveTo(mine).ok());
    QFile saved(mine);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray onDisk = saved.readAll();
    saved.close();
    session->BeginCellEdit("Blacken");
    session->EditCell(CellRef{0, 0, 0}, CellState::Blackened);
    session->EndCellEdit();
    ASSERT_TRUE(session->IsModified());
    std::vector<QString> saveQuestions;
    int answer = QMessageBox::Cancel;
    window->askSaveChanges = [&](const QString& text) {
        saveQuestions.push_back(text);
        return answer;
    };
    window->chooseSaveFile = [](const QString&) { return QString(); };

    window->Dispatch(CommandId::ShowTemplateGallery);
    ASSERT_TRUE(PageShown("LOC=templates"));
    AnswerNextQuestion(QMessageBox::Yes);
    Click("t");
    ASSERT_TRUE(QTest::qWaitFor([&] { return saveQuestions.size() == 1; }, 20000));
    EXPECT_EQ(session->Document().style, CellStyle::Box);
    EXPECT_EQ(session->Path(), QFileInfo(mine).absoluteFilePath());
    EXPECT_TRUE(session->IsModified());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->logic().Importing(); }, 20000));
    EXPECT_EQ(panel->logic().galleryMode, 1);  // cancelled: the gallery stays

    answer = QMessageBox::No;
    AnswerNextQuestion(QMessageBox::Yes);
    Click("t");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return session->Document().style == CellStyle::Hex; }, 20000));
    EXPECT_EQ(questions, std::vector<std::string>(2, "Use TEMPLATE as current maze?"));
    EXPECT_EQ(saveQuestions.size(), 2u);
    EXPECT_EQ(session->Document().columns, 6);
    EXPECT_TRUE(session->Path().isEmpty());
    EXPECT_EQ(session->Title(), "Untitled");
    EXPECT_TRUE(session->IsModified());  // nothing on disk holds it yet: closing asks
    // The panel goes back to its news height: the imported maze is in view.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Splitter().sizes().value(0) > 300; }, 20000));
    EXPECT_EQ(panel->logic().galleryMode, 0);

    std::vector<QString> asked;
    window->chooseSaveFile = [&](const QString& suggested) {
        asked.push_back(suggested);
        return QString();
    };
    window->Dispatch(CommandId::FileSave);
    EXPECT_EQ(asked, std::vector<QString>{"Untitled.qlt"});
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), onDisk);
}

TEST_F(InfoPanelPaneTest, AGalleryMaskBlackensTheTemplateAndNoLeavesItAlone) {
    (void)session->NewDocument();
    auto before = Cells(session->Document());
    window->Dispatch(CommandId::ShowMaskGallery);
    ASSERT_TRUE(PageShown("LOC=MASKS"));
    AnswerNextQuestion(QMessageBox::No);
    Click("m");
    ASSERT_TRUE(QTest::qWaitFor([&] { return questions.size() == 1; }, 20000));
    EXPECT_EQ(Cells(session->Document()), before);
    EXPECT_EQ(server.CountOf("/black.bmp"), 0);

    AnswerNextQuestion(QMessageBox::Yes);
    Click("m");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Cells(session->Document()) != before; }, 20000));
    EXPECT_EQ(questions.back(), "Apply MASK to current maze?");
    for (const MazeCell& c : session->Document().lattices[0]->cells)
        EXPECT_EQ(c.state, CellState::Blackened);
    EXPECT_TRUE(session->IsModified());
}

// A server that accepts and never answers holds nothing: a new document returns at once,
// the window goes on painting and answering while the version check waits, the status bar
// says what it waits for, and the check gives up after its stall time-out with a message.
TEST(InfoPanelPaneSilentServer, NothingWaitsForTheServer) {
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    QTemporaryDir dir;
    QSettingsStore store(dir.filePath("Tarnwick.conf"));
    store.WriteInt("Ads", "VISIBLE", 1);
    store.WriteText("Online", "Server",
                    "http://127.0.0.1:" + std::to_string(silent.serverPort()) + "/");
    store.WriteText("Online", "PingHosts", "127.0.0.1");
    store.WriteInt("Online", "StallTimeoutMs", 1500);
    DocumentSession session(store);
    session.SetSetupSheetRunner([](DocumentSession&, const SetupSheetRequest&) { return true; });
    MainWindow window(session);
    window.resize(900, 600);
    window.show();
    QElapsedTimer clock;
    clock.start();
    (void)session.NewDocument();
    EXPECT_LT(clock.elapsed(), 1000);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return window.statusBar()->currentMessage() ==
                   "Checking for a newer version of Tarnwick...";
        },
        5000));
    // The window's own timers keep their pace meanwhile.
    qint64 longestGap = 0, last = clock.elapsed();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, clock.elapsed() - last);
        last = clock.elapsed();
    });
    tick.start(20);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window.statusBar()->currentMessage().startsWith("The check for a newer"); },
        10000));
    EXPECT_LT(longestGap, 500);
    EXPECT_TRUE(window.statusBar()->currentMessage().contains("sent nothing"))
        << window.statusBar()->currentMessage().toStdString();
}

}  // namespace
}  // namespace tarnwick::test
