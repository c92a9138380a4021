/*
 * Loads a BMP into a local DibSection and hands it to AttachBitmap, which takes over the pixels,
 * fills in the description and has BuildPalette make the palette. Both loaders call DeleteObject
 * first, so the previous picture is gone even when the new one fails to load. The description
 * points into the section's pixel buffer, so the two must be replaced together.
 */
#include "imaging/loaded_bitmap.h"

#include <vector>

#include "imaging/bmp_reader.h"

namespace tarnwick {

Status LoadedBitmap::LoadFromFile(const std::string& path) {
    DeleteObject();
    DibSection section;
    if (Status loaded = LoadBmpFile(path, section); !loaded.ok()) return loaded;
    return AttachBitmap(std::move(section));
}

Status LoadedBitmap::LoadFromMemory(std::span<const std::uint8_t> bytes) {
    DeleteObject();
    DibSection section;
    if (Status decoded = DecodeBmp(bytes, section); !decoded.ok()) return decoded;
    return AttachBitmap(std::move(section));
}

void LoadedBitmap::DeleteObject() {
    palette_.DeleteObject();
    // Cleared before the section, so the description does not point at freed pixels.
    description_ = BitmapDescription{};
    section_ = DibSection{};
}

Status LoadedBitmap::AttachBitmap(DibSection&& section) {
    if (section.Empty()) return Status::Corruption("");
    section_ = std::move(section);
    description_.type = 0;
    description_.width = section_.width;
    description_.height = section_.height;
    description_.widthBytes = static_cast<int>(section_.Stride());
    description_.planes = 1;
    description_.bitsPixel = section_.bitsPerPixel;
    // Taken after the move, from the buffer section_ now owns; any later change to that vector's
    // storage needs this pointer set again.
    description_.bits = section_.bits.data();
    palette_.DeleteObject();
    // A failed load always leaves the LoadedBitmap empty, never half attached.
    if (BuildPalette()) return Status::OK();
    DeleteObject();
    return Status::Corruption("");
}

bool LoadedBitmap::BuildPalette() {
    const auto& table = section_.colorTable;
    // The test is on the table, not the depth, so a picture of 8 bits or fewer without a table
    // gets the halftone palette too.
    if (table.empty()) return MakeHalftonePalette(palette_);
    std::vector<PaletteEntry> entries;
    entries.reserve(table.size());
    for (const RgbQuad& q : table) entries.push_back({q.red, q.green, q.blue, 0});
    return palette_.CreatePalette(entries);
}

}  // namespace tarnwick
