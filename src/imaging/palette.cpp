/*
 * Fills palettes and matches colours against them. The two Make functions pick entries from
 * StandardColors and pass them to CreatePalette, the one place here that checks the count and
 * stores the entries.
 */
#include "imaging/palette.h"

namespace tarnwick {

bool Palette::CreatePalette(std::span<const PaletteEntry> entries) {
    entries_.clear();
    if (entries.empty() || entries.size() > kMaxEntries) return false;
    entries_.assign(entries.begin(), entries.end());
    return true;
}

int Palette::GetNearestPaletteIndex(Rgb color) const {
    int best = -1;
    long bestDistance = 0;
    for (int i = 0; i < GetEntryCount(); ++i) {
        const PaletteEntry& e = entries_[i];
        long dr = e.red - RedOf(color), dg = e.green - GreenOf(color), db = e.blue - BlueOf(color);
        long d = dr * dr + dg * dg + db * db;
        // The negative `best` lets the first entry in whatever its distance; the strict comparison
        // then keeps the lowest index on a tie.
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

bool MakeStandardPalette(Palette& palette, int colors) {
    palette.DeleteObject();
    int count = 256;
    // A count of 0, a negative one or one above 16 falls through to 256.
    if (colors == 1 || colors == 2)
        count = 2;
    else if (colors >= 3 && colors <= 16)
        count = 16;
    std::vector<PaletteEntry> entries;
    entries.reserve(count);
    if (count == 2) {
        entries = {StandardColors[0], StandardColors[255]};
    } else if (count == 16) {
        // Eight entries from each end make 16. This leaves out the additional fixed colours at 8,
        // 9, 246 and 247, which sit next to the cube and the greys.
        entries.assign(StandardColors.begin(), StandardColors.begin() + 8);
        entries.insert(entries.end(), StandardColors.begin() + 248, StandardColors.end());
    } else {
        entries.assign(StandardColors.begin(), StandardColors.end());
    }
    return palette.CreatePalette(entries);
}

bool MakeHalftonePalette(Palette& palette) {
    palette.DeleteObject();
    return palette.CreatePalette(StandardColors);
}

}  // namespace tarnwick
