// .qlt: the document file, exactly as the desktop program saves it.
#include "cli/cli.h"
#include "cli/output_formats.h"
#include "model/document_file.h"

namespace tarnwick::cli {

void WriteQlt(MazeDocument& doc, const std::string& path, const OutputOptions&) {
    const Status status = SaveDocument(doc, path);
    if (!status.ok()) throw InputError(path, status.message());
}

}  // namespace tarnwick::cli
