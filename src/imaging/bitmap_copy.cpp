/*
 * Turns a top-down 32-bit picture into a bottom-up, padded bitmap at the requested depth and lays
 * that out as the bytes of a BMP file. CopyFromBitmap clears the object, checks the source,
 * converts into a local section and then sets the header, colour table and section together;
 * BuildPalette derives the palette from them last. BmpFileBytes does no checking of its own: it
 * relies on the sizes CopyFromBitmap has limited and on the header agreeing with the stored rows.
 */
#include "imaging/bitmap_copy.h"

#include <cstdlib>
#include <limits>
#include <unordered_map>

#include "base/file_io.h"

namespace tarnwick {
namespace {

// Low byte first, so the file is little-endian on any host. The casts drop everything above bit
// 15, which lets Put32 pass its upper half simply shifted down.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// The nearest-colour search is slow; rendered pictures repeat a handful of colours.
class IndexCache {
  public:
    // Keeps a reference, so the palette must outlive the cache. Its entries must not change
    // meanwhile, because stored indexes are not looked up again.
    explicit IndexCache(const Palette& palette) : palette_(palette) {}
    std::uint8_t operator()(Rgb c) {
        // One lookup serves both cases: the 0 is a placeholder, replaced only when the colour is
        // new.
        auto [it, inserted] = cache_.try_emplace(c, 0);
        if (inserted) it->second = static_cast<std::uint8_t>(palette_.GetNearestPaletteIndex(c));
        return it->second;
    }

  private:
    const Palette& palette_;
    std::unordered_map<Rgb, std::uint8_t> cache_;
};

}  // namespace

void BitmapCopy::Clear() {
    header_ = BitmapInfoHeader{};
    colorTable_.fill(RgbQuad{});
    colorTableSize_ = 0;
    palette_.DeleteObject();
    section_ = DibSection{};
}

bool BitmapCopy::CopyFromBitmap(const SourceBitmap& source) {
    Clear();
    const std::int64_t width = source.width;
    // Widened before abs because the lowest int has no positive counterpart in 32 bits. A negative
    // height does not flip the picture; rows are still read top-down.
    const std::int64_t height = std::abs(static_cast<std::int64_t>(source.height));
    const int bits = source.bitsPerPixel;
    if (!source.pixels || width < 1 || height < 1) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    const std::ptrdiff_t sourceStride = source.bytesPerLine ? source.bytesPerLine : width * 4;
    // Also rejects a negative row distance. The multiple of 4 is needed because each row is read
    // through a 32-bit pointer.
    if (sourceStride < width * 4 || sourceStride % 4 != 0) return false;

    const std::int64_t stride = RowBytes(width, bits);
    const std::int64_t tableSize = ColorTableEntries(bits, kBiRgb);
    // Leaves room for both headers and the largest table, 4294967295 - 14 - 40 - 1024 =
    // 4294966217, so that the file size field cannot wrap at any depth.
    const std::int64_t maxPixelBytes =
        std::numeric_limits<std::uint32_t>::max() - kFileHeaderBytes - kInfoHeaderBytes - 4 * 256;
    // Divides because stride * height could overflow even 64 bits at extreme sizes. Passing also
    // proves that the height fits an int, as a stride is at least 4.
    if (stride > maxPixelBytes / height) return false;

    DibSection section;
    section.width = static_cast<int>(width);
    section.height = static_cast<int>(height);
    section.bitsPerPixel = bits;
    // These masks must match the packing in the pixel loop below.
    if (bits == 16) section.redMask = 0x7C00, section.greenMask = 0x03E0, section.blueMask = 0x1F;
    if (bits == 32) section.redMask = 0xFF0000, section.greenMask = 0xFF00, section.blueMask = 0xFF;

    // Deep pictures have no table; shallow ones get the standard colours a screen of that
    // depth would report.
    Palette tablePalette;
    // The table is filled from the same palette that the nearest-colour search uses, in the same
    // order, so a pixel's index is also its table position.
    if (tableSize > 0) {
        MakeStandardPalette(tablePalette, static_cast<int>(tableSize));
        for (const PaletteEntry& e : tablePalette.Entries())
            section.colorTable.push_back({e.blue, e.green, e.red, 0});
    }
    IndexCache nearest(tablePalette);

    // The zeros matter: they fill the row padding, and the 4-bit and 1-bit cases only OR their
    // bits in.
    section.bits.assign(static_cast<std::size_t>(stride * height), 0);
    const auto* sourceBytes = reinterpret_cast<const std::uint8_t*>(source.pixels);
    for (std::int64_t y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(sourceBytes + y * sourceStride);
        // Flips the rows: with height 3, source row 0 lands in stored row 2.
        std::uint8_t* out = section.bits.data() + (height - 1 - y) * stride;
        for (std::int64_t x = 0; x < width; ++x) {
            const Rgb c = in[x] & 0x00FFFFFF;
            switch (bits) {
                case 32:
                    out[4 * x] = static_cast<std::uint8_t>(BlueOf(c));
                    out[4 * x + 1] = static_cast<std::uint8_t>(GreenOf(c));
                    out[4 * x + 2] = static_cast<std::uint8_t>(RedOf(c));
                    out[4 * x + 3] = 0;
                    break;
                case 24:
                    out[3 * x] = static_cast<std::uint8_t>(BlueOf(c));
                    out[3 * x + 1] = static_cast<std::uint8_t>(GreenOf(c));
                    out[3 * x + 2] = static_cast<std::uint8_t>(RedOf(c));
                    break;
                case 16: {
                    // Keeps the top five bits of each colour: 0xFF8040 gives 31, 16 and 8, packed
                    // as 0x7E08 and stored as 08 7E.
                    const std::uint32_t v =
                        ((RedOf(c) >> 3) << 10) | ((GreenOf(c) >> 3) << 5) | (BlueOf(c) >> 3);
                    out[2 * x] = static_cast<std::uint8_t>(v);
                    out[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
                    break;
                }
                case 8:
                    out[x] = nearest(c);
                    break;
                case 4:
                    // The left pixel takes the high half: indexes 3 and 10 make 0x3A.
                    out[x / 2] |= static_cast<std::uint8_t>(nearest(c) << (x % 2 ? 0 : 4));
                    break;
                case 1:
                    // The leftmost pixel is the top bit, so x = 10 goes to bit 5 of byte 1. The
                    // index must be 0 or 1, or it would spill into its neighbours.
                    out[x / 8] |= static_cast<std::uint8_t>(nearest(c) << (7 - x % 8));
                    break;
            }
        }
    }

    // Fields not set here stay 0 from Clear, including clrUsed, where 0 stands for the full table
    // of the depth.
    header_.size = kInfoHeaderBytes;
    header_.width = static_cast<std::int32_t>(width);
    header_.height = static_cast<std::int32_t>(height);
    header_.planes = 1;
    header_.bitCount = static_cast<std::uint16_t>(bits);
    header_.compression = kBiRgb;
    header_.sizeImage = static_cast<std::uint32_t>(stride * height);
    colorTableSize_ = static_cast<int>(tableSize);
    // Must come before the move below, which takes the section's table away.
    std::copy(section.colorTable.begin(), section.colorTable.end(), colorTable_.begin());
    section_ = std::move(section);
    BuildPalette();
    return true;
}

// Up to 8 bits the palette repeats the colour table, reordered from blue-first to red-first;
// deeper pictures get the 256-colour standard palette. Needs section_ and the table members
// already set.
bool BitmapCopy::BuildPalette() {
    palette_.DeleteObject();
    if (IsEmpty()) return false;
    if (colorTableSize_ == 0) return MakeStandardPalette(palette_, 256);
    std::vector<PaletteEntry> entries(static_cast<std::size_t>(colorTableSize_));
    for (int i = 0; i < colorTableSize_; ++i)
        entries[i] = {colorTable_[i].red, colorTable_[i].green, colorTable_[i].blue, 0};
    return palette_.CreatePalette(entries);
}

std::vector<std::uint8_t> BitmapCopy::BmpFileBytes() const {
    // 54 without a table, 1078 with 256 entries.
    const std::uint32_t offset = kFileHeaderBytes + kInfoHeaderBytes + 4 * colorTableSize_;
    std::vector<std::uint8_t> out;
    out.reserve(offset + header_.sizeImage);
    Put16(out, kBmpMagic);
    Put32(out, offset + header_.sizeImage);
    Put32(out, 0);  // both reserved words
    Put32(out, offset);
    Put32(out, header_.size);
    Put32(out, static_cast<std::uint32_t>(header_.width));
    Put32(out, static_cast<std::uint32_t>(header_.height));
    Put16(out, header_.planes);
    Put16(out, header_.bitCount);
    Put32(out, header_.compression);
    Put32(out, header_.sizeImage);
    Put32(out, static_cast<std::uint32_t>(header_.xPelsPerMeter));
    Put32(out, static_cast<std::uint32_t>(header_.yPelsPerMeter));
    Put32(out, header_.clrUsed);
    Put32(out, header_.clrImportant);
    for (const RgbQuad& q : GetColorTable()) {
        out.push_back(q.blue);
        out.push_back(q.green);
        out.push_back(q.red);
        out.push_back(q.reserved);
    }
    // Copied as stored, since the rows are already bottom-up and padded to 4 bytes.
    out.insert(out.end(), section_.bits.begin(), section_.bits.end());
    return out;
}

Status BitmapCopy::WriteBmpFile(const std::string& path) const {
    return WriteWholeFile(path, BmpFileBytes());
}

}  // namespace tarnwick
