// One QApplication for the online test program, headless unless a platform was chosen, with
// the settings and the temporary folder of its own: nothing reaches the user's files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

#include "online/info_panel.h"

namespace {

class OnlineEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // The web engine's sandbox refuses to start as root, as CI runs; only tests turn it off.
        if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        home_ = std::make_unique<QTemporaryDir>();
        qputenv("HOME", home_->path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home_->path() + "/config").toUtf8());
        qputenv("TMPDIR", (home_->path()).toUtf8());
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        tarnwick::RegisterPanelUrlSchemes();
        app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override {
        app_.reset();
        home_.reset();
    }

  private:
    int argc_ = 1;
    char name_[16] = "online_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QTemporaryDir> home_;
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new OnlineEnvironment);

}  // namespace
