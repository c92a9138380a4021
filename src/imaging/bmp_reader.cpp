/*
 * Decodes a BMP in stages, each relying on the checks of the one before. ReadHeader collects the
 * fields, CheckFormat refuses combinations that are not read, and DecodeInto finds the masks,
 * colour table and pixels and bounds their sizes before it allocates the picture. Plain rows are
 * then copied and compressed ones go through DecodeRle. A failing stage leaves its reason in a
 * shared string, which DecodeBmp turns into a status. The picture is built in a local section and
 * moved out only at the end.
 */
#include "imaging/bmp_reader.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "base/file_io.h"

namespace tarnwick {
namespace {

// This and the two readers below do not check bounds; the caller must have shown that the bytes at
// `at` onwards exist.
std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
    // Each byte is widened to unsigned first, since shifting a byte of 0x80 or more by 24 would
    // not fit a signed int.
    return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) |
           (std::uint32_t{b[at + 2]} << 16) | (std::uint32_t{b[at + 3]} << 24);
}
// Reads the same bits as signed, so FF FF FF FF is -1; a top-down height arrives this way.
std::int32_t I32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::int32_t>(U32(b, at));
}

// Sizes are held in 64 bits so that negating the height and multiplying by the depth cannot
// overflow. Fields a short header lacks keep their zeros, which read as uncompressed with a full
// colour table.
struct Header {
    std::uint32_t headerSize = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;  // negative: top-down
    int bitsPerPixel = 0;
    std::uint32_t compression = 0;
    std::uint32_t sizeImage = 0;
    std::uint32_t clrUsed = 0;
    bool core = false;
    bool os2 = false;       // the 64-byte OS/2 2.x header: its compression 3 is not bit fields
    bool hasMasks = false;  // masks read from the header itself
    std::uint32_t masks[3] = {0, 0, 0};
};

// Returns false so that a check can set its reason and leave in one statement.
bool Fail(std::string& error, const char* text) {
    error = text;
    return false;
}

bool ReadHeader(std::span<const std::uint8_t> file, Header& h, std::string& error) {
    // 18 bytes are the least that holds the header-size field at offset 14.
    if (file.size() < kFileHeaderBytes + 4) return Fail(error, "file too short for a BMP header");
    if (U16(file, 0) != kBmpMagic) return Fail(error, "not a BMP file");
    h.headerSize = U32(file, 14);
    const bool known = h.headerSize == 12 || h.headerSize == 40 || h.headerSize == 52 ||
                       h.headerSize == 56 || h.headerSize == 64 || h.headerSize == 108 ||
                       h.headerSize == 124;
    if (!known) return Fail(error, "unsupported BMP header size");
    // The size is one of the known small values by now, so the sum cannot wrap. Past this check
    // the fixed offsets read below lie inside the file.
    if (file.size() < kFileHeaderBytes + h.headerSize) return Fail(error, "truncated BMP header");
    // The 12-byte header has unsigned 16-bit sizes, so its pictures are never top-down, and no
    // compression or colour-count field.
    if (h.headerSize == 12) {
        h.core = true;
        h.width = U16(file, 18);
        h.height = U16(file, 20);
        h.bitsPerPixel = U16(file, 24);
        return true;
    }
    h.width = I32(file, 18);
    h.height = I32(file, 22);
    h.bitsPerPixel = U16(file, 28);
    h.compression = U32(file, 30);
    h.sizeImage = U32(file, 34);
    h.clrUsed = U32(file, 46);
    h.os2 = h.headerSize == 64;
    // The masks follow the first 40 header bytes, at 14 + 40 = 54, and end at 66, just where a
    // 52-byte header ends.
    if (h.headerSize >= 52 && !h.os2) {
        h.hasMasks = true;
        for (int i = 0; i < 3; ++i) h.masks[i] = U32(file, 54 + 4 * i);
    }
    return true;
}

bool CheckFormat(const Header& h, std::string& error) {
    // The lowest 32-bit height is refused because its magnitude, 2147483648, does not fit the int
    // that holds the final height.
    if (h.width <= 0 || h.height == 0 || h.height == std::numeric_limits<std::int32_t>::min())
        return Fail(error, "BMP has no pixels or a bad size");
    const int b = h.bitsPerPixel;
    if (h.core) {
        if (b != 1 && b != 4 && b != 8 && b != 24) return Fail(error, "unsupported BMP depth");
        return true;
    }
    if (b != 1 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32)
        return Fail(error, "unsupported BMP depth");
    // OS/2 2.x numbers Huffman 1D as 3 and RLE24 as 4; neither is read.
    if (h.os2 && (h.compression == 3 || h.compression == 4))
        return Fail(error, "unsupported BMP compression");
    switch (h.compression) {
        case kBiRgb:
            return true;
        case kBiRle8:
        case kBiRle4:
            // DecodeRle relies on this match: it takes the data's form from the compression but
            // the pixel size from the depth.
            if (b != (h.compression == kBiRle8 ? 8 : 4))
                return Fail(error, "RLE compression does not match the depth");
            if (h.height < 0) return Fail(error, "RLE pictures cannot be top-down");
            return true;
        case kBiBitfields:
            if (b != 16 && b != 32) return Fail(error, "bit-field masks need 16 or 32 bits");
            return true;
        default:
            return Fail(error, "unsupported BMP compression");
    }
}

// Writes one palette index at 8 or 4 bits. At 4 bits the even column is the high half, and the
// other half is kept, so a run may start or stop in the middle of a byte.
void SetIndex(std::uint8_t* row, int bitsPerPixel, std::int64_t x, std::uint8_t value) {
    if (bitsPerPixel == 8) {
        row[x] = value;
    } else if (x % 2 == 0) {
        row[x / 2] = static_cast<std::uint8_t>((row[x / 2] & 0x0F) | (value << 4));
    } else {
        row[x / 2] = static_cast<std::uint8_t>((row[x / 2] & 0xF0) | (value & 0x0F));
    }
}

// Expands RLE8 or RLE4 data into bottom-up rows of `out`, already sized and zeroed. Some
// writers run a row on into its padding (to a multiple of 4 bytes); what lies past the
// picture's width is dropped, as the usual readers drop it. A run past the padding, or past
// the last row, is damage.
bool DecodeRle(std::span<const std::uint8_t> data, bool rle4, DibSection& out, std::string& error) {
    const std::int64_t width = out.width, height = out.height, stride = out.Stride();
    // Width 5 at 4 bits has a 4-byte row, so rowPixels is 8: columns 5 to 7 are accepted and
    // dropped, column 8 is an error.
    const std::int64_t rowPixels = stride * 8 / out.bitsPerPixel;  // with the padding
    std::int64_t x = 0, y = 0;
    std::size_t p = 0;
    // Worked out anew at each use because y moves; valid only while y is below height.
    auto row = [&] { return out.bits.data() + y * stride; };
    for (;;) {
        if (p + 2 > data.size()) {
            // Some writers end after the last row's end-of-line without an end-of-bitmap.
            if (y >= height) return true;
            return Fail(error, "RLE data ends early");
        }
        const int count = data[p], value = data[p + 1];
        p += 2;
        if (count > 0) {
            if (y >= height || x + count > rowPixels)
                return Fail(error, "RLE run leaves the picture");
            // Writing stops at the width, yet x still advances by the whole count, so the range
            // check on the next run includes the padding.
            for (int i = 0; i < count && x + i < width; ++i) {
                std::uint8_t v = static_cast<std::uint8_t>(value);
                // The two halves alternate from the start of the run, whatever column it starts
                // in: count 5 with value 0x3A gives 3, 10, 3, 10, 3.
                if (rle4) v = (i % 2 == 0) ? static_cast<std::uint8_t>(value >> 4) : value & 0x0F;
                SetIndex(row(), out.bitsPerPixel, x + i, v);
            }
            x += count;
        } else if (value == 0) {  // end of line
            x = 0;
            // Clamped so that surplus end-of-line codes after the last row do no harm; a run that
            // follows them still fails.
            y = std::min(y + 1, height);
        } else if (value == 1) {  // end of bitmap
            // Pixels not reached keep index 0 from the zeroed buffer.
            return true;
        } else if (value == 2) {  // skip right and up
            if (p + 2 > data.size()) return Fail(error, "RLE data ends early");
            x += data[p];
            y += data[p + 1];
            p += 2;
            // Landing exactly on either limit is allowed, since nothing is written there; a later
            // run is checked again.
            if (x > rowPixels || y > height) return Fail(error, "RLE skip leaves the picture");
        } else {  // literal run of `value` pixels, padded to a 16-bit boundary
            // Counts 0 to 2 are the codes above, so a literal run has at least 3 pixels. Five RLE4
            // pixels take 3 bytes, padded to 4.
            const std::size_t bytes = rle4 ? (value + 1) / 2 : value;
            const std::size_t padded = (bytes + 1) & ~std::size_t{1};
            if (p + padded > data.size()) return Fail(error, "RLE data ends early");
            if (y >= height || x + value > rowPixels)
                return Fail(error, "RLE run leaves the picture");
            for (int i = 0; i < value && x + i < width; ++i) {
                std::uint8_t v =
                    rle4 ? static_cast<std::uint8_t>((i % 2 == 0) ? data[p + i / 2] >> 4
                                                                  : data[p + i / 2] & 0x0F)
                         : data[p + i];
                SetIndex(row(), out.bitsPerPixel, x + i, v);
            }
            x += value;
            p += padded;
        }
    }
}

}  // namespace

static bool DecodeInto(std::span<const std::uint8_t> file, DibSection& out, std::string& error) {
    // Empties `out` first, so `file` must not be a view of its storage.
    out = DibSection{};
    Header h;
    if (!ReadHeader(file, h, error) || !CheckFormat(h, error)) return false;

    const std::int64_t fileSize = static_cast<std::int64_t>(file.size());
    std::int64_t tableStart = kFileHeaderBytes + h.headerSize;
    std::uint32_t masks[3] = {h.masks[0], h.masks[1], h.masks[2]};
    // A bit-field picture whose pixels start right after the header has left its masks out:
    // the defaults apply, as the usual readers take them.
    const std::int64_t pixelOffset = U32(file, 10);
    // After a 40-byte header the masks would fill bytes 54 to 65, so a pixel offset of 54 leaves
    // no room for them. An offset of 0 says nothing about it, and the masks are then read from the
    // file.
    const bool masksLeftOut = h.compression == kBiBitfields && !h.hasMasks && pixelOffset != 0 &&
                              pixelOffset < tableStart + 12;
    if (masksLeftOut) {
        if (h.bitsPerPixel == 16) {
            masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
        } else {
            masks[0] = 0x00FF0000, masks[1] = 0x0000FF00, masks[2] = 0x000000FF;
        }
    } else if (h.compression == kBiBitfields && !h.hasMasks) {
        if (tableStart + 12 > fileSize) return Fail(error, "truncated bit-field masks");
        for (int i = 0; i < 3; ++i) masks[i] = U32(file, tableStart + 4 * i);
        // The colour table, if there is one, starts after the masks.
        tableStart += 12;
    } else if (h.compression != kBiBitfields) {
        // Without bit-field compression the depth's default masks replace whatever a longer header
        // carried.
        if (h.bitsPerPixel == 16) {
            masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
        } else if (h.bitsPerPixel == 32) {
            masks[0] = 0x00FF0000, masks[1] = 0x0000FF00, masks[2] = 0x000000FF;
        }
    }

    // The colour table: 2^bits entries unless the header says fewer; deeper pictures may carry
    // an optional table that only moves the default pixel offset.
    const int entryBytes = h.core ? 3 : 4;
    std::int64_t tableEntries = 0;
    std::int64_t declaredEntries = h.clrUsed;
    if (h.bitsPerPixel <= 8) {
        const std::int64_t full = std::int64_t{1} << h.bitsPerPixel;
        // A count of 0 means a full table, and the core header has no count at all.
        if (h.core || declaredEntries == 0) declaredEntries = full;
        // Surplus entries are not loaded but still count towards tableEnd: with 300 declared at 8
        // bits, 256 are read and the default pixel offset lies after all 300.
        tableEntries = std::min(declaredEntries, full);
        if (tableStart + tableEntries * entryBytes > fileSize)
            return Fail(error, "colour table runs past the end of the file");
    }
    const std::int64_t tableEnd = tableStart + declaredEntries * entryBytes;

    std::int64_t offset = U32(file, 10);
    // An offset of 0 means that the pixels follow the table directly.
    if (offset == 0) offset = tableEnd;
    if (offset < kFileHeaderBytes + h.headerSize)
        return Fail(error, "pixel offset inside the header");
    // At least one pixel byte is left after this, which also keeps the subspan below within the
    // file.
    if (offset >= fileSize) return Fail(error, "pixel offset past the end of the file");

    const bool rle = h.compression == kBiRle8 || h.compression == kBiRle4;
    const std::int64_t height = h.height < 0 ? -h.height : h.height;
    const std::int64_t stride = RowBytes(h.width, h.bitsPerPixel);
    const std::int64_t available = fileSize - offset;
    std::span<const std::uint8_t> pixels = file.subspan(static_cast<std::size_t>(offset));
    if (rle) {
        // The declared size can only shorten the data, cutting off trailing bytes; a larger value
        // is ignored.
        if (h.sizeImage != 0 && h.sizeImage < pixels.size()) pixels = pixels.first(h.sizeImage);
        // 1000 bytes of data allow 4194304 + 128000 = 4322304 pixels, so a picture 1000 rows high
        // may be at most 4322 wide.
        const std::int64_t budget = kRleFreePixels + 128 * static_cast<std::int64_t>(pixels.size());
        if (h.width > budget / height) return Fail(error, "RLE picture too large for its data");
    } else if (stride > available / height) {
        return Fail(error, "pixel data runs past the end of the file");
    }

    DibSection d;
    d.width = static_cast<int>(h.width);
    d.height = static_cast<int>(height);
    d.bitsPerPixel = h.bitsPerPixel;
    d.redMask = masks[0];
    d.greenMask = masks[1];
    d.blueMask = masks[2];
    d.colorTable.resize(static_cast<std::size_t>(tableEntries));
    for (std::int64_t i = 0; i < tableEntries; ++i) {
        const std::size_t at = static_cast<std::size_t>(tableStart + i * entryBytes);
        // Both entry forms begin blue, green, red; the fourth byte of the longer one is dropped.
        d.colorTable[i] = {file[at], file[at + 1], file[at + 2], 0};
    }
    const std::size_t total = static_cast<std::size_t>(stride * height);
    if (rle) {
        // DecodeRle needs the zeros, since skips and short lines leave pixels unwritten.
        d.bits.assign(total, 0);
        if (!DecodeRle(pixels, h.compression == kBiRle4, d, error)) return false;
    } else if (h.height > 0) {
        // The file's rows are already bottom-up with the same padding, so one copy does; bytes
        // after the last row are ignored.
        d.bits.assign(pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(total));
    } else {
        d.bits.resize(total);
        // Top-down rows are reversed: the first row in the file becomes the last one stored.
        for (std::int64_t r = 0; r < height; ++r)
            std::copy_n(pixels.begin() + r * stride, stride,
                        d.bits.begin() + (height - 1 - r) * stride);
    }
    out = std::move(d);
    return true;
}

Status DecodeBmp(std::span<const std::uint8_t> file, DibSection& out) {
    std::string error;
    if (!DecodeInto(file, out, error)) return Status::Corruption(error);
    return Status::OK();
}

Status LoadBmpFile(const std::string& path, DibSection& out) {
    // Cleared here too, because a failed read returns before DecodeBmp would do it.
    out = DibSection{};
    std::vector<std::uint8_t> data;
    if (Status read = ReadWholeFile(path, kMaxBmpFileBytes, data); !read.ok()) return read;
    return DecodeBmp(data, out);
}

}  // namespace tarnwick
