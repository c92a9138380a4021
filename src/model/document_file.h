// Saving and loading a MazeDocument as a .qlt file.
//
// A load reads the whole file first and parses it into a fresh document; the open document
// takes the result over only when everything was read, so a damaged or unreadable file
// changes nothing. A save writes a temporary file beside the target and renames it over the
// target only once every byte is on disk, so a failed save keeps the previous file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tarnwick {

class MazeDocument;

// The outcome of a file operation: an empty error means success. The error is the text
// shown to the user.
struct FileStatus {
    std::string error;
    bool ok() const { return error.empty(); }
};

// The document's .qlt bytes. Sets the margins to 0 and 100, as every save does.
std::vector<uint8_t> SaveDocumentToBytes(MazeDocument& doc);

// Loads .qlt bytes into doc; on failure doc is unchanged and the status holds
// "Unexpected file format." (or "Out of memory.").
FileStatus LoadDocumentFromBytes(MazeDocument& doc, std::span<const uint8_t> data);

FileStatus LoadDocument(MazeDocument& doc, const std::string& path);
FileStatus SaveDocument(MazeDocument& doc, const std::string& path);

}  // namespace tarnwick
