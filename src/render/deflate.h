// Deflate for the vector files: whole blocks in the zlib format (PDF's Flate content
// streams), and a gzip stream written through as it comes (.svgz).
//
// Levels: Compression::Fast is zlib's level 1, Best its level 9; None copies.
#pragma once

#include <QIODevice>
#include <string>
#include <string_view>

#include "render/vector_export.h"

typedef struct z_stream_s z_stream;

namespace tarnwick {

// data deflated in the zlib format at the level of compression (None: data as it is).
std::string DeflateBlock(std::string_view data, Compression compression);

// A write-only device that gzips what is written to it into target, which must outlive it.
// Close (or the destructor) ends the stream; a failed write of target shows as a failed
// write here, and errorString() is target's.
class GzipDevice final : public QIODevice {
  public:
    GzipDevice(QIODevice& target, Compression compression);
    ~GzipDevice() override;
    GzipDevice(const GzipDevice&) = delete;
    GzipDevice& operator=(const GzipDevice&) = delete;
    void close() override;
    // A write to target failed, or the stream could not be made or ended.
    bool Failed() const { return failed_; }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 bytes) override;

  private:
    bool Pump(int flush);
    QIODevice& target_;
    z_stream* stream_ = nullptr;
    bool failed_ = false;
};

}  // namespace tarnwick
