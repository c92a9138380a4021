// Writes the BMP fuzzer's seed corpus into the folder given: small valid pictures of every
// depth, header form and compression the reader knows.
#include <cstdio>
#include <string>

#include "imaging/bmp_builder.h"

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// The folder must already exist, since fopen does not create it.
void Write(const std::string& folder, const std::string& name, const Bytes& bytes) {
    const std::string path = folder + "/" + name + ".bmp";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// The multipliers are odd, so no channel repeats a value within 256 entries and all colours
// differ. Entry 0 is all zero, and entry 7 starts with 259 % 256 = 3.
std::vector<Rgb> Table(int entries) {
    std::vector<Rgb> t;
    for (int i = 0; i < entries; ++i)
        t.push_back(MakeRgb(i * 37 % 256, i * 91 % 256, i * 13 % 256));
    return t;
}

// Every value is below modulo, so the caller picks it to fit the depth or the colour table. At x
// 4, y 2 the sum is 0x8082A, which modulo 256 leaves 0x2A.
std::vector<std::vector<std::uint32_t>> Pixels(int width, int height, std::uint32_t modulo) {
    std::vector<std::vector<std::uint32_t>> rows(height, std::vector<std::uint32_t>(width));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) rows[y][x] = (x * 7 + y * 3 + x * y * 0x10101u) % modulo;
    return rows;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string out = argv[1];
    const int w = 5, h = 3;
    for (int bits : {1, 4, 8}) {
        for (int header : {12, 40, 124}) {
            BmpFields f;
            f.headerSize = header, f.width = w, f.height = h, f.bits = bits;
            // A full table: 2, 16 or 256 entries, matching the modulo given to Pixels.
            f.table = Table(1 << bits);
            f.pixels = PackRows(bits, w, Pixels(w, h, 1u << bits));
            Write(out, "indexed" + std::to_string(bits) + "_h" + std::to_string(header),
                  BuildBmp(f));
        }
        BmpFields small;
        // A negative height marks rows stored top first. Only two colours are declared, so the
        // indices are kept to 0 and 1 even at 8 bits.
        small.width = w, small.height = -h, small.bits = bits, small.clrUsed = 2;
        small.table = Table(2);
        small.pixels = PackRows(bits, w, Pixels(w, h, 2), true);
        Write(out, "topdown_short_table" + std::to_string(bits), BuildBmp(small));
    }
    for (int bits : {16, 24, 32}) {
        BmpFields f;
        f.width = w, f.height = h, f.bits = bits;
        // At 32 bits the modulo leaves the top byte of each pixel zero.
        f.pixels = PackRows(bits, w, Pixels(w, h, bits == 16 ? 0x10000u : 0x1000000u));
        Write(out, "direct" + std::to_string(bits), BuildBmp(f));
        f.height = -h;
        // Pixels still gets the positive h, because it sizes a vector with it.
        f.pixels = PackRows(bits, w, Pixels(w, h, bits == 16 ? 0x10000u : 0x1000000u), true);
        Write(out, "direct_topdown" + std::to_string(bits), BuildBmp(f));
    }
    for (int header : {40, 56}) {
        BmpFields f;
        f.headerSize = header, f.width = w, f.height = h, f.bits = 16;
        // Five, six and five bits of colour. With the 40-byte header the masks follow it; the
        // 56-byte header contains them.
        f.compression = kBiBitfields, f.masks = {0xF800, 0x07E0, 0x001F};
        f.pixels = PackRows(16, w, Pixels(w, h, 0x10000u));
        Write(out, "bitfields16_h" + std::to_string(header), BuildBmp(f));
        // Ten bits a channel, so values stay below 0x40000000 and the two top bits, which no mask
        // covers, are zero.
        f.bits = 32, f.masks = {0x3FF00000, 0x000FFC00, 0x000003FF};
        f.pixels = PackRows(32, w, Pixels(w, h, 0x40000000u));
        Write(out, "bitfields32_h" + std::to_string(header), BuildBmp(f));
    }
    {
        BmpFields f;
        // The first row is a run of three and a literal of three, filling the width of 6; the
        // literal's odd length needs a pad byte.
        f.width = 6, f.height = 3, f.bits = 8, f.compression = kBiRle8, f.table = Table(256);
        // A run, a literal, end of line; a skip; end of bitmap.
        f.pixels = {3, 1, 0, 3, 9, 8, 7, 0, 0, 0, 6, 2, 0, 2, 1, 1, 2, 5, 0, 1};
        Write(out, "rle8", BuildBmp(f));
        // Size carries over from the 8-bit picture. A run byte now holds two indices used in turn,
        // so 4, 0x12 gives 1, 2, 1, 2.
        f.bits = 4, f.compression = kBiRle4, f.table = Table(16);
        f.pixels = {4, 0x12, 0, 2, 0x34, 0, 0, 6, 0x56, 0, 0, 0, 2, 0xAB, 0, 1};
        Write(out, "rle4", BuildBmp(f));
    }
    return 0;
}
