#include "imaging/loaded_bitmap.h"

#include <vector>

#include "imaging/bmp_reader.h"

namespace tarnwick {

bool LoadedBitmap::LoadFromFile(const std::string& path, std::string* error) {
    DeleteObject();
    DibSection section;
    std::string reason;
    if (!LoadBmpFile(path, section, reason)) {
        if (error) *error = reason;
        return false;
    }
    return AttachBitmap(std::move(section));
}

bool LoadedBitmap::LoadFromMemory(std::span<const std::uint8_t> bytes, std::string* error) {
    DeleteObject();
    DibSection section;
    std::string reason;
    if (!DecodeBmp(bytes, section, reason)) {
        if (error) *error = reason;
        return false;
    }
    return AttachBitmap(std::move(section));
}

void LoadedBitmap::DeleteObject() {
    palette_.DeleteObject();
    description_ = BitmapDescription{};
    section_ = DibSection{};
}

bool LoadedBitmap::AttachBitmap(DibSection&& section) {
    if (section.Empty()) return false;
    section_ = std::move(section);
    description_.type = 0;
    description_.width = section_.width;
    description_.height = section_.height;
    description_.widthBytes = static_cast<int>(section_.Stride());
    description_.planes = 1;
    description_.bitsPixel = section_.bitsPerPixel;
    description_.bits = section_.bits.data();
    palette_.DeleteObject();
    // A failed load always leaves the LoadedBitmap empty, never half attached.
    if (BuildPalette()) return true;
    DeleteObject();
    return false;
}

bool LoadedBitmap::BuildPalette() {
    const auto& table = section_.colorTable;
    if (table.empty()) return MakeHalftonePalette(palette_);
    std::vector<PaletteEntry> entries;
    entries.reserve(table.size());
    for (const RgbQuad& q : table) entries.push_back({q.red, q.green, q.blue, 0});
    return palette_.CreatePalette(entries);
}

}  // namespace tarnwick
