// libFuzzer harness: hostile BMP bytes through LoadedBitmap loading, every pixel read back, and the
// picture applied as a mask onto a small Box template. A failed load must leave the LoadedBitmap
// empty.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "edit/document_commands.h"
#include "fuzz_check.h"
#include "fuzz_gui.h"
#include "imaging/loaded_bitmap.h"
#include "model/maze_document.h"
#include "model/settings_store.h"
#include "view/mask.h"
#include "view/maze_view.h"

using namespace tarnwick;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    (void)argc, (void)argv;
    StartOffscreenGui("bmp_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LoadedBitmap picture;
    if (!picture.LoadFromMemory({data, size}).ok()) {
        FuzzCheck(!picture.HasHandle() && picture.GetSize() == ImageSize{});
        return 0;
    }
    const ImageSize s = picture.GetSize();
    FuzzCheck(s.width > 0 && s.height > 0);
    uint32_t sum = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) sum += picture.GetPixel(x, y);
    FuzzCheck(picture.GetPixel(-1, 0) == kInvalidColor &&
          picture.GetPixel(s.width, 0) == kInvalidColor);
    (void)picture.GetPalette();

    MemorySettingsStore store;
    MazeDocument doc(store, nullptr, [] { return 1000; });
    doc.animate = 0;
    doc.style = CellStyle::Box;
    doc.columns = 5;
    doc.rows = 4;
    doc.fitToPage = 0;
    doc.scale = 500;
    (void)doc.LayoutLattices();
    MazeView view(doc);
    FuzzCheck(ApplyMask(view, picture, MaskWriteTo(doc)).ok());
    return static_cast<int>(sum & 0);
}
