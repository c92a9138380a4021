// As root with the web engine's sandbox on, the engine would end the process: the window gets a
// plain pane instead, and the maze commands go on working.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QLabel>

#include "shell/panel_pane.h"
#include "shell_test_support.h"

namespace tarnwick::test {
namespace {

class PlainPanelTest : public ShellFixture {
  protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "the engine starts with its sandbox for other users";
        saved = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        ShellFixture::SetUp();
    }
    void TearDown() override {
        if (geteuid() != 0) return;
        ShellFixture::TearDown();
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", saved);
    }
    QByteArray saved;
};

TEST_F(PlainPanelTest, RootWithTheSandboxOnGetsAPlainPaneAndAWorkingMaze) {
    EXPECT_NE(qobject_cast<QLabel*>(window->Panel().Widget()), nullptr);
    EXPECT_FALSE(window->Panel().OnPanelCommand(0));
    NewLaidOutDocument();
    session->MakeMaze();
    EXPECT_TRUE(session->Document().mazeMade);
}

}  // namespace
}  // namespace tarnwick::test
