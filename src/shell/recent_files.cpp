/*
 * Keeps a short, newest-first list of document paths and mirrors it to the settings. Add and
 * Remove change the list in memory and then go through Written, which saves and syncs only while a
 * write-through store is set. Load replaces the list without writing anything back.
 */
#include "shell/recent_files.h"

#include <QFileInfo>

namespace tarnwick {

namespace {

const QString kGroup = QStringLiteral("Recent File List");

bool SameFile(const QString& a, const QString& b) {
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

}  // namespace

void RecentFiles::Add(const QString& path) {
    Remove(path);
    entries_.prepend(QFileInfo(path).absoluteFilePath());
    while (entries_.size() > kMaxEntries) entries_.removeLast();
    Written();
}

void RecentFiles::Remove(const QString& path) {
    entries_.removeIf([&](const QString& e) { return SameFile(e, path); });
    Written();
}

void RecentFiles::Written() {
    if (!writeThrough_) return;
    Save(*writeThrough_);
    writeThrough_->sync();
}

void RecentFiles::Load(QSettings& settings) {
    entries_.clear();
    settings.beginGroup(kGroup);
    for (int i = 1; i <= kMaxEntries; ++i) {
        const QString path = settings.value(QStringLiteral("File%1").arg(i)).toString();
        if (!path.isEmpty() && entries_.size() < kMaxEntries) entries_.append(path);
    }
    settings.endGroup();
}

void RecentFiles::Save(QSettings& settings) const {
    settings.beginGroup(kGroup);
    for (int i = 1; i <= kMaxEntries; ++i) {
        const QString key = QStringLiteral("File%1").arg(i);
        // A slot past the end of the list is removed, so a shortened list leaves no stale path:
        // with two entries, File3 and File4 go.
        if (i <= entries_.size())
            settings.setValue(key, entries_[i - 1]);
        else
            settings.remove(key);
    }
    settings.endGroup();
}

}  // namespace tarnwick
