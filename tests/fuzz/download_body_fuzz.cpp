// libFuzzer harness: a download body of any bytes and length, read in pieces of the sizes the
// first byte picks, held as the fetch holds it, written to a file as the download does, then
// opened as a template and applied as a mask. A body that does not load changes neither the
// open document nor the template.
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "edit/document_commands.h"
#include "fuzz_check.h"
#include "fuzz_gui.h"
#include "imaging/loaded_bitmap.h"
#include "model/document_file.h"
#include "model/maze_document.h"
#include "model/settings_store.h"
#include "online/core/download_body.h"
#include "view/mask.h"
#include "view/maze_view.h"

using namespace tarnwick;

namespace {

std::string path;

void BoxTemplate(MazeDocument& doc) {
    doc.animate = 0;
    doc.style = CellStyle::Box;
    doc.columns = 6;
    doc.rows = 5;
    doc.fitToPage = 0;
    doc.scale = 400;
    FuzzCheck(doc.LayoutLattices().ok());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    (void)argc, (void)argv;
    StartOffscreenGui("download_body_fuzz");
    const char* tmp = std::getenv("TMPDIR");
    path = std::string(tmp && *tmp ? tmp : "/tmp") + "/download_body_fuzz." +
           std::to_string(::getpid()) + ".TMP";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t piece = data[0] % 16 == 0 ? kReadChunkBytes : data[0] % 16;
    const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string text;
    for (size_t at = 0; at < body.size(); at += piece)
        AppendReadBytes(text, body.substr(at, piece));
    FuzzCheck(text.size() == (body.empty() ? 0 : body.size() + 1));
    const std::string_view held = BodyOfText(text);
    FuzzCheck(held == body);

    // Written as the download writes it: plain writes, no sync (a sync per input measures
    // the disk, not the code).
    FILE* f = std::fopen(path.c_str(), "wb");
    FuzzCheck(f != nullptr);
    FuzzCheck(std::fwrite(held.data(), 1, held.size(), f) == held.size());
    FuzzCheck(std::fclose(f) == 0);

    MemorySettingsStore store;
    {
        MazeDocument doc(store, nullptr, [] { return 1000; });
        BoxTemplate(doc);
        const std::vector<uint8_t> before = SaveDocumentToBytes(doc);
        if (!LoadDocument(doc, path).ok()) FuzzCheck(SaveDocumentToBytes(doc) == before);
    }
    {
        MazeDocument doc(store, nullptr, [] { return 1000; });
        BoxTemplate(doc);
        MazeView view(doc);
        const std::vector<uint8_t> before = SaveDocumentToBytes(doc);
        if (!ApplyMaskFile(view, path, MaskWriteTo(doc)).ok())
            FuzzCheck(SaveDocumentToBytes(doc) == before);
    }
    ::unlink(path.c_str());
    return 0;
}
