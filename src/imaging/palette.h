// Palette: a logical palette of up to 256 colours, and the standard 256-colour table from
// which palettes are made for pictures that carry no colour table of their own.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "imaging/bmp_format.h"

namespace tarnwick {

struct PaletteEntry {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t flags = 0;

    friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

// A palette is either empty (no handle) or created with 1 to 256 entries.
class Palette {
  public:
    static constexpr int kMaxEntries = 256;

    // Replaces the contents. Fails, leaving the palette empty, for 0 or more than 256 entries.
    bool CreatePalette(std::span<const PaletteEntry> entries);
    void DeleteObject() { entries_.clear(); }

    bool HasHandle() const { return !entries_.empty(); }
    int GetEntryCount() const { return static_cast<int>(entries_.size()); }
    const std::vector<PaletteEntry>& Entries() const { return entries_; }

    // Index of the entry closest to the colour (squared RGB distance, lowest index on a tie);
    // -1 when empty.
    int GetNearestPaletteIndex(Rgb color) const;

  private:
    std::vector<PaletteEntry> entries_;
};

namespace detail {
constexpr std::array<PaletteEntry, 256> BuildStandardColors() {
    std::array<PaletteEntry, 256> t{};
    const std::uint8_t first[10][3] = {
        {0, 0, 0},     {0, 0, 128},   {0, 128, 0},     {0, 128, 128},   {128, 0, 0},
        {128, 0, 128}, {128, 128, 0}, {192, 192, 192}, {192, 220, 192}, {240, 202, 166}};
    int n = 0;
    for (const auto& c : first) t[n++] = {c[0], c[1], c[2], 0};
    const std::uint8_t levels[6] = {0, 44, 86, 135, 192, 255};
    for (std::uint8_t r : levels)
        for (std::uint8_t g : levels)
            for (std::uint8_t b : levels) {
                // These three already sit among the fixed entries at either end.
                bool fixed = (r == 0 && g == 0 && b == 0) || (r == 192 && g == 192 && b == 192) ||
                             (r == 255 && g == 255 && b == 0);
                if (!fixed) t[n++] = {r, g, b, 0};
            }
    const std::uint8_t greys[23] = {17,  24,  30,  37,  44,  52,  60,  68,  77,  86,  95, 105,
                                    114, 125, 146, 157, 168, 180, 204, 216, 229, 242, 255};
    for (std::uint8_t v : greys) t[n++] = {v, v, v, 0};
    const std::uint8_t last[10][3] = {
        {240, 251, 255}, {164, 160, 160}, {128, 128, 128}, {0, 0, 255},   {0, 255, 0},
        {0, 255, 255},   {255, 0, 0},     {255, 0, 255},   {255, 255, 0}, {255, 255, 255}};
    for (const auto& c : last) t[n++] = {c[0], c[1], c[2], 0};
    if (n != 256) throw "standard colour table must have 256 entries";
    return t;
}
}  // namespace detail

// Entry i is palette entry i of the standard palette: the 16 VGA colours at both ends, the
// 6x6x6 cube and a grey ramp between them.
inline constexpr std::array<PaletteEntry, 256> StandardColors = detail::BuildStandardColors();

// Fills the palette with 2, 16 or 256 standard colours: 1-2 wanted give 2 (black, white),
// 3-16 give 16 (entries 0-7 and 248-255), anything else 256 (all). Result of CreatePalette.
bool MakeStandardPalette(Palette& palette, int colors);

// The palette of pictures deeper than 8 bits, which have no colour table: all 256 standard
// colours. Result of CreatePalette.
bool MakeHalftonePalette(Palette& palette);

}  // namespace tarnwick
