// .qlt: the document file, exactly as the desktop program saves it.
#include "base/file_io.h"
#include "cli/cli.h"
#include "cli/output_formats.h"
#include "model/document_file.h"

namespace tarnwick::cli {

// The desktop program's save, with the system's reason for a failure in place of its
// message boxes' texts.
void WriteQlt(MazeDocument& doc, const std::string& path, const OutputOptions&) {
    Status status;
    try {
        status = WriteDocumentFile(doc, path);
    } catch (const std::runtime_error& e) {  // a document the format cannot hold
        throw InputError(path, e.what());
    }
    if (!status.ok()) throw InputError(path, status.message());
}

}  // namespace tarnwick::cli
