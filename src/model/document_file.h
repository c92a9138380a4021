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

#include "base/status.h"

namespace tarnwick {

class MazeDocument;

// The document's .qlt bytes. Sets the margins to 0 and 100, as every save does.
std::vector<uint8_t> SaveDocumentToBytes(MazeDocument& doc);

// Writes the document's .qlt bytes to path as WriteWholeFile writes a file (its status and
// errno), the cells straight from the lattices rather than through a copy of the whole file.
// Throws ArchiveError for a document the format cannot hold.
Status WriteDocumentFile(MazeDocument& doc, const std::string& path, int* errorNumber = nullptr);

// Loads .qlt bytes into doc; on failure doc is unchanged and the status is a Corruption
// with "Unexpected file format." (or OutOfMemory with "Out of memory.").
Status LoadDocumentFromBytes(MazeDocument& doc, std::span<const uint8_t> data);

// The status's message is the text shown to the user ("PATH was not found.", ...).
Status LoadDocument(MazeDocument& doc, const std::string& path);
Status SaveDocument(MazeDocument& doc, const std::string& path);

}  // namespace tarnwick
