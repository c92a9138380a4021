// A main window on a session with its own settings file, and the means to answer the modal
// dialogs it opens.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include "session_access.h"
#include "shell/document_session.h"
#include "shell/main_window.h"
#include "shell/qsettings_store.h"
#include "shell/recent_files.h"

namespace tarnwick::test {

// The title as the window manager shows it: the "[*]" placeholder becomes "*" while the
// window is marked modified and goes otherwise.
inline QString ShownTitle(const QWidget& window) {
    QString title = window.windowTitle();
    return title.replace(QStringLiteral("[*]"),
                         window.isWindowModified() ? QStringLiteral("*") : QString());
}

class ShellFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        store = std::make_unique<QSettingsStore>(dir.filePath("Tarnwick.conf"));
        store->WriteInt("size", "animate", 0);
        session = std::make_unique<DocumentSession>(*store);
        session->SetRunState(run);
        session->SetSetupSheetRunner([this](DocumentSession&, const SetupSheetRequest& request) {
            sheetPages.push_back(request.page);
            return sheetAnswer;
        });
        window = std::make_unique<MainWindow>(*session, &recent);
        window->resize(1000, 700);
    }
    void TearDown() override {
        window.reset();
        session.reset();
    }

    // A laid-out template of the settings' style (File New answered with OK).
    void NewLaidOutDocument() {
        (void)session->NewDocument();
        ASSERT_GT(session->Document().latticeCount, 0);
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir dir;
    RunState run{.firstDocument = false};
    std::unique_ptr<QSettingsStore> store;
    std::unique_ptr<DocumentSession> session;
    RecentFiles recent;
    std::unique_ptr<MainWindow> window;
    std::vector<int> sheetPages;
    bool sheetAnswer = true;
};

// The state and passage words of every cell of lattice 0.
inline std::vector<std::pair<int, int>> Cells(const MazeDocument& doc) {
    std::vector<std::pair<int, int>> out;
    if (doc.latticeCount == 0) return out;
    for (const MazeCell& c : doc.lattices[0]->cells) out.emplace_back(c.state, c.passages);
    return out;
}

// Runs act on the next modal dialog once it is shown (for dialogs the code under test opens
// itself); polls through the event loop, never sleeps.
inline void OnNextModal(std::function<void(QWidget*)> act) {
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act, poll] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            act(modal);
            *poll = nullptr;
            return;
        }
        QTimer::singleShot(0, *poll);
    };
    QTimer::singleShot(0, *poll);
}

}  // namespace tarnwick::test
