/*
 * Reads and writes settings as section/name keys in an INI-format QSettings. Reads tell a missing
 * key from a present one, and ReadInt also falls back when the text does not parse as a number.
 */
#include "shell/qsettings_store.h"

#include <QStandardPaths>

namespace tarnwick {

namespace {

QString Key(const std::string& section, const std::string& name) {
    return QString::fromStdString(section) + u'/' + QString::fromStdString(name);
}

}  // namespace

// QSettings' own user-scope INI file would be Tarnwick.ini; the settings file is Tarnwick.conf.
QSettingsStore::QSettingsStore()
    : settings_(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                    QStringLiteral("/Tarnwick/Tarnwick.conf"),
                QSettings::IniFormat) {}

QSettingsStore::QSettingsStore(const QString& iniPath) : settings_(iniPath, QSettings::IniFormat) {}

int QSettingsStore::ReadInt(const std::string& section, const std::string& name, int fallback) {
    const QVariant v = settings_.value(Key(section, name));
    if (!v.isValid()) return fallback;
    bool ok = false;
    // INI values come back from disk as text, so the number is parsed from a string: " 12 " gives
    // 12, while "12.5" or "abc" gives the fallback.
    const int value = v.toString().trimmed().toInt(&ok);
    return ok ? value : fallback;
}

std::string QSettingsStore::ReadText(const std::string& section, const std::string& name,
                                     const std::string& fallback) {
    const QVariant v = settings_.value(Key(section, name));
    // An empty string that is present is returned as it is, not replaced by the fallback.
    return v.isValid() ? v.toString().toStdString() : fallback;
}

void QSettingsStore::WriteInt(const std::string& section, const std::string& name, int value) {
    settings_.setValue(Key(section, name), value);
}

void QSettingsStore::WriteText(const std::string& section, const std::string& name,
                               const std::string& value) {
    settings_.setValue(Key(section, name), QString::fromStdString(value));
}

}  // namespace tarnwick
