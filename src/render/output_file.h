// A file the picture writers write through a QIODevice: an AtomicFile, so a picture follows the
// one rule of every written file (read-only files refused, links written through, devices and
// standard output streamed, all or nothing for regular files).
#pragma once

#include <QIODevice>
#include <optional>
#include <string>

#include "base/file_io.h"

namespace tarnwick {

class AtomicDevice final : public QIODevice {
  public:
    explicit AtomicDevice(AtomicFile& file) : file_(file) { open(QIODevice::WriteOnly); }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 bytes) override {
        return file_.Write(data, static_cast<std::size_t>(bytes)) ? bytes : -1;
    }

  private:
    AtomicFile& file_;
};

// Not committed, the file is discarded and the old one kept.
class OutputFile {
  public:
    explicit OutputFile(const std::string& path) : path_(path) {}
    Status Open() {
        Status opened = file_.Open(path_);
        if (opened.ok()) device_.emplace(file_);
        return opened;
    }
    QIODevice* Device() { return &*device_; }
    Status Commit() { return file_.Commit(); }

  private:
    std::string path_;
    AtomicFile file_;
    std::optional<AtomicDevice> device_;
};

}  // namespace tarnwick
