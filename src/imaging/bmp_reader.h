// The BMP loader: turns the bytes of a BMP file into a DibSection, or says why it cannot.
//
// Reads what real programs write: 1, 4, 8, 16, 24 and 32 bits per pixel; uncompressed, RLE8,
// RLE4 and bit-field masks (16-bit 5-6-5 and 5-5-5, 32-bit); bottom-up and top-down rows;
// info headers of 40, 52, 56, 108 and 124 bytes and the old 12-byte core header.
//
// Damaged or hostile input fails with an error text and never allocates more than the file
// justifies: uncompressed pixels must lie inside the file, and an RLE picture may expand to at
// most kRleFreePixels plus 128 pixels per byte of compressed data (the best a run can do is
// 255 pixels in 2 bytes). Runs or skips that leave the row or the picture are errors.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/status.h"
#include "imaging/dib_section.h"

namespace tarnwick {

inline constexpr std::int64_t kRleFreePixels = std::int64_t{1} << 22;
// Files larger than this are refused before anything is read.
inline constexpr std::int64_t kMaxBmpFileBytes = std::int64_t{1} << 30;

// On success fills `out` (bottom-up rows, RLE expanded, colour table capped at the depth's
// 2^bits entries). On failure a Corruption status with a short reason; `out` is left empty.
Status DecodeBmp(std::span<const std::uint8_t> file, DibSection& out);

// Reads the file at `path` (regular files only, at most kMaxBmpFileBytes) and decodes it.
// A file that cannot be read gives ReadWholeFile's status.
Status LoadBmpFile(const std::string& path, DibSection& out);

}  // namespace tarnwick
