// The recent-file list: the last four documents opened or saved, newest first, kept in the
// settings file's "Recent File List" group as File1 to File4.
#pragma once

#include <QSettings>
#include <QStringList>

namespace tarnwick {

class RecentFiles {
  public:
    static constexpr int kMaxEntries = 4;

    const QStringList& Entries() const { return entries_; }
    // Puts path first, dropping an older entry of the same file and the fifth.
    void Add(const QString& path);
    void Remove(const QString& path);

    void Load(QSettings& settings);
    void Save(QSettings& settings) const;
    // From now on every Add and Remove is written to settings at once, so a run that ends
    // without its exit still keeps the list; null stops that. settings must outlive the list.
    void WriteThrough(QSettings* settings) { writeThrough_ = settings; }

  private:
    void Written();

    QStringList entries_;
    QSettings* writeThrough_ = nullptr;
};

}  // namespace tarnwick
