// The settings store of the desktop program: an INI file under the user's config folder
// (organisation and application "Tarnwick"), one group per section.
#pragma once

#include <QSettings>

#include "model/settings_store.h"

namespace tarnwick {

class QSettingsStore final : public SettingsStore {
  public:
    // Uses ~/.config/Tarnwick/Tarnwick.conf (XDG_CONFIG_HOME respected).
    QSettingsStore();
    // A store on a file of the caller's choice, for tests and tools.
    explicit QSettingsStore(const QString& iniPath);

    // A value that is missing or not a number reads as the fallback.
    int ReadInt(const std::string& section, const std::string& name, int fallback) override;
    std::string ReadText(const std::string& section, const std::string& name,
                         const std::string& fallback) override;
    void WriteInt(const std::string& section, const std::string& name, int value) override;
    void WriteText(const std::string& section, const std::string& name,
                   const std::string& value) override;

    QSettings& Settings() { return settings_; }

  private:
    QSettings settings_;
};

}  // namespace tarnwick
