/*
 * Compresses data with zlib, either a whole block at once or as a gzip stream passed on to another
 * device. GzipDevice sends its writes through Pump, which runs deflate and forwards the output;
 * close pumps once more to finish the stream. After the first failure failed_ stays set and
 * further writes are refused.
 */
#include "render/deflate.h"

#include <zlib.h>

#include <memory>

namespace tarnwick {

namespace {

int LevelOf(Compression c) {
    return c == Compression::Best ? Z_BEST_COMPRESSION : Z_BEST_SPEED;
}

constexpr size_t kOutChunk = size_t{1} << 16;

}  // namespace

std::string DeflateBlock(std::string_view data, Compression compression) {
    if (compression == Compression::None) return std::string(data);
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    const int result = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                                 reinterpret_cast<const Bytef*>(data.data()),
                                 static_cast<uLong>(data.size()), LevelOf(compression));
    // compressBound leaves room for anything; only memory can run out.
    if (result != Z_OK) return {};
    // compress2 has replaced the bound in size with the real length.
    out.resize(size);
    return out;
}

// None still makes a gzip stream, at level 0, which stores the bytes uncompressed. If zlib cannot
// start, the device is opened all the same and its writes return -1.
GzipDevice::GzipDevice(QIODevice& target, Compression compression)
    : target_(target), stream_(new z_stream{}) {
    // 15 window bits, +16 for the gzip wrapper; memory level 8 as zlib's default.
    if (deflateInit2(stream_, compression == Compression::None ? 0 : LevelOf(compression),
                     Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        delete stream_;
        stream_ = nullptr;
        failed_ = true;
    }
    open(QIODevice::WriteOnly);
}

GzipDevice::~GzipDevice() {
    // Called here because the base destructor can no longer reach this override.
    close();
}

void GzipDevice::close() {
    if (stream_) {
        if (!failed_) Pump(Z_FINISH);
        deflateEnd(stream_);
        delete stream_;
        stream_ = nullptr;
    }
    if (isOpen()) QIODevice::close();
}

bool GzipDevice::Pump(int flush) {
    char out[kOutChunk];
    for (;;) {
        stream_->next_out = reinterpret_cast<Bytef*>(out);
        stream_->avail_out = kOutChunk;
        const int result = deflate(stream_, flush);
        if (result == Z_STREAM_ERROR) return !(failed_ = true);
        const qint64 made = static_cast<qint64>(kOutChunk - stream_->avail_out);
        if (made > 0 && target_.write(out, made) != made) {
            setErrorString(target_.errorString());
            return !(failed_ = true);
        }
        // Without a flush, room left in out means that the input is used up; finishing goes on
        // until Z_STREAM_END.
        if (flush == Z_FINISH ? result == Z_STREAM_END : stream_->avail_out != 0) return true;
    }
}

qint64 GzipDevice::writeData(const char* data, qint64 bytes) {
    if (failed_ || !stream_) return -1;
    stream_->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    stream_->avail_in = static_cast<uInt>(bytes);
    if (!Pump(Z_NO_FLUSH)) return -1;
    return bytes;
}

}  // namespace tarnwick
