/*
 * Encodes an image as a PNG in two passes over its pixels. The first collects the distinct colours
 * and gives up the palette at the 257th; the second turns each row into palette indices or RGB
 * bytes and feeds them through one zlib stream. The chunks go out in the order PNG requires:
 * header, palette, resolution, data, end. A failure stops the work and returns false with the
 * earlier bytes already on the device, so the caller must discard them.
 */
#include "render/png_writer.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace tarnwick {

namespace {

// PNG stores integers with the highest byte first: 258 becomes 00 00 01 02.
void Put32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(v >> shift));
}

bool Chunk(QIODevice& device, const char* type, const std::string& data) {
    std::string chunk;
    Put32(chunk, static_cast<uint32_t>(data.size()));
    chunk.append(type, 4);
    chunk += data;
    // The checksum covers the type and the data but not the length, so it starts 4 bytes in.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(chunk.data() + 4),
                            static_cast<uInt>(chunk.size() - 4));
    Put32(chunk, static_cast<uint32_t>(crc));
    return device.write(chunk.data(), static_cast<qint64>(chunk.size())) ==
           static_cast<qint64>(chunk.size());
}

}  // namespace

bool WritePng(const QImage& source, QIODevice& device) {
    // Both accepted formats hold a pixel as one 32-bit value with red, green and blue in the low
    // 24 bits, which the loops below rely on.
    const QImage image =
        source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
            ? source
            : source.convertToFormat(QImage::Format_RGB32);
    const int width = image.width(), height = image.height();
    // Also catches a null source and a conversion that failed, as both have no width.
    if (width <= 0 || height <= 0) return false;

    // The palette, if the picture has few enough colours.
    std::unordered_map<uint32_t, uint8_t> index;
    std::vector<uint32_t> palette;
    bool indexed = true;
    uint32_t last = 0;
    bool haveLast = false;
    for (int y = 0; y < height && indexed; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            // The top byte is masked off, so pixels that differ only in alpha count as one colour.
            const uint32_t rgb = row[x] & 0xFFFFFFu;
            // Runs of one colour skip the hash lookup. haveLast is needed because last starts as
            // 0, which is black: a black first pixel would otherwise never enter the palette.
            if (haveLast && rgb == last) continue;
            last = rgb;
            haveLast = true;
            if (index.count(rgb)) continue;
            // Reached only for a new colour, so exactly 256 still fit and the indices stay within
            // 0 to 255.
            if (palette.size() == 256) {
                indexed = false;
                break;
            }
            index.emplace(rgb, static_cast<uint8_t>(palette.size()));
            palette.push_back(rgb);
        }
    }

    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    if (device.write(kSignature, 8) != 8) return false;
    std::string header;
    Put32(header, static_cast<uint32_t>(width));
    Put32(header, static_cast<uint32_t>(height));
    header += static_cast<char>(8);                // bit depth
    header += static_cast<char>(indexed ? 3 : 2);  // palette or RGB
    header += std::string(3, '\0');                // deflate, adaptive filters, no interlace
    if (!Chunk(device, "IHDR", header)) return false;
    if (indexed) {
        std::string colours;
        for (uint32_t c : palette) {
            colours += static_cast<char>(c >> 16);
            colours += static_cast<char>(c >> 8);
            colours += static_cast<char>(c);
        }
        if (!Chunk(device, "PLTE", colours)) return false;
    }
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0) {
        std::string phys;
        Put32(phys, static_cast<uint32_t>(image.dotsPerMeterX()));
        Put32(phys, static_cast<uint32_t>(image.dotsPerMeterY()));
        phys += static_cast<char>(1);  // metres
        if (!Chunk(device, "pHYs", phys)) return false;
    }

    z_stream z{};
    if (deflateInit(&z, 1) != Z_OK) return false;
    // Each row starts with a filter byte: 100 pixels take 101 bytes as indices and 301 as RGB.
    const size_t rowBytes = 1 + static_cast<size_t>(width) * (indexed ? 1 : 3);
    std::vector<uint8_t> row(rowBytes);
    std::string compressed(size_t{1} << 18, '\0');
    bool ok = true;
    // Runs deflate until it leaves room in the buffer, since a full buffer may mean more output is
    // waiting. Z_BUF_ERROR only says that there was nothing left to do, so it is not a failure.
    // zlib often holds a row back without output, and then no chunk is written.
    auto drain = [&](int flush) {
        do {
            z.next_out = reinterpret_cast<Bytef*>(compressed.data());
            z.avail_out = static_cast<uInt>(compressed.size());
            if (deflate(&z, flush) == Z_STREAM_ERROR) return false;
            const size_t produced = compressed.size() - z.avail_out;
            if (produced > 0 && !Chunk(device, "IDAT", compressed.substr(0, produced)))
                return false;
        } while (z.avail_out == 0);
        return true;
    };
    for (int y = 0; y < height && ok; ++y) {
        const auto* pixels = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        row[0] = 0;  // no filter
        uint8_t* out = row.data() + 1;
        if (indexed) {
            uint32_t previous = pixels[0] & 0xFFFFFFu;
            // The first pass has seen every pixel when indexed is still true, so at() always finds
            // the colour.
            uint8_t at = index.at(previous);
            for (int x = 0; x < width; ++x) {
                const uint32_t rgb = pixels[x] & 0xFFFFFFu;
                if (rgb != previous) {
                    previous = rgb;
                    at = index.at(rgb);
                }
                out[x] = at;
            }
        } else {
            for (int x = 0; x < width; ++x) {
                out[3 * x] = static_cast<uint8_t>(pixels[x] >> 16);
                out[3 * x + 1] = static_cast<uint8_t>(pixels[x] >> 8);
                out[3 * x + 2] = static_cast<uint8_t>(pixels[x]);
            }
        }
        z.next_in = row.data();
        z.avail_in = static_cast<uInt>(rowBytes);
        ok = drain(Z_NO_FLUSH);
    }
    ok = ok && drain(Z_FINISH);
    // Reached on failure too, because nothing returns between deflateInit and here; an early
    // return would leak zlib's state.
    deflateEnd(&z);
    return ok && Chunk(device, "IEND", {});
}

}  // namespace tarnwick
