// Fixtures for the mask, BMP and EMF export tests: a laid-out document on an in-memory
// store, small pictures written as 32-bit BMP files, and a scratch folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "imaging/bitmap_copy.h"
#include "imaging/loaded_bitmap.h"
#include "model/maze_document.h"
#include "model/settings_store.h"
#include "view_test_support.h"

namespace tarnwick::exporttest {

namespace fs = std::filesystem;

// A document laid out at a fixed step of `scale` (Fit To Page off), nothing grown.
struct LaidOutDoc : test::ViewDoc {
    using ViewDoc::ViewDoc;
    // Every state word, lattice by lattice.
    std::vector<int> States() const {
        std::vector<int> out;
        for (int k = 0; k < doc->latticeCount; ++k)
            for (const MazeCell& c : doc->lattices[k]->cells) out.push_back(c.state);
        return out;
    }
};

// A picture of 0xAARRGGBB pixels, rows top-down.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    void SetPixel(int x, int y, uint32_t colour) {
        pixels[static_cast<size_t>(y) * width + x] = colour;
    }
};

constexpr uint32_t Rgb32(int red, int green, int blue) {
    return 0xFF000000u | uint32_t(red) << 16 | uint32_t(green) << 8 | uint32_t(blue);
}

// The 32-bit BMP file of the picture, as Save to BMP writes one.
inline std::vector<uint8_t> BmpBytes(const Picture& image) {
    BitmapCopy copy;
    SourceBitmap source;
    source.width = image.width;
    source.height = image.height;
    source.pixels = image.pixels.data();
    EXPECT_TRUE(copy.CopyFromBitmap(source));
    return copy.BmpFileBytes();
}

inline Picture Filled(int width, int height, uint32_t colour) {
    return {width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, colour)};
}

// Loads image into picture through a BMP file in memory.
inline void LoadPicture(LoadedBitmap& picture, const Picture& image) {
    const std::vector<uint8_t> bytes = BmpBytes(image);
    Status status;
    ASSERT_TRUE((status = picture.LoadFromMemory(bytes)).ok()) << status.message();
}

inline std::vector<uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t{b.at(at)} | uint32_t{b.at(at + 1)} << 8 | uint32_t{b.at(at + 2)} << 16 |
           uint32_t{b.at(at + 3)} << 24;
}

// A fresh folder under the temporary directory, removed again by the destructor.
class ScratchDir {
  public:
    explicit ScratchDir(const std::string& name)
        : path_(fs::temp_directory_path() / (name + "_" + std::to_string(getpid()))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchDir() { fs::remove_all(path_); }
    const fs::path& Path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }
    // The names in the folder, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(path_)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    fs::path path_;
};

}  // namespace tarnwick::exporttest
