// Fixtures for the mask, BMP and EMF export tests: a laid-out document on an in-memory
// store, pictures made with QImage, and a scratch folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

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

// The BMP file Qt writes for image.
inline std::vector<uint8_t> BmpBytes(const QImage& image) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "BMP"));
    return {data.begin(), data.end()};
}

inline QImage Filled(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Loads image into picture through a BMP file in memory.
inline void LoadPicture(LoadedBitmap& picture, const QImage& image) {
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
