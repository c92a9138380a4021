// index.lst, the list of the panel's local pages: one entry a line, fifteen fields separated
// by "|" (the last runs to the end of the line); a line starting with "#" is a comment.
// Field 6 is the page's code, field 12 its type (FILE, FTP or HTTP) and field 13 its location.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick {

struct IndexEntry {
    std::array<std::string, 15> fields;
    int number = 0;        // field 2 as a decimal integer, 0 when empty
    std::string code;      // field 6
    std::string type;      // field 12 in upper case
    std::string location;  // field 13, completed by the type
};

// Parses index.lst text and appends its entries to list (which is not emptied first).
// A local location becomes htmlFolder + location; FTP and HTTP ones get their scheme.
void ParseIndexList(std::string_view content, const std::string& htmlFolder,
                    std::vector<IndexEntry>& list);

enum class IndexLoadResult { Ok, CannotRead, TooFew };

// Reads htmlFolder + "index.lst" and appends its entries. TooFew when the list then holds
// fewer than 10 entries; CannotRead when the file cannot be opened or read.
IndexLoadResult LoadIndexFile(const std::string& htmlFolder, std::vector<IndexEntry>& list);

inline constexpr const char* kIndexCannotReadMessage =
    "ERROR 010: Tarnwick Installation Corrupted, please re-install.";
inline constexpr const char* kIndexTooFewMessage =
    "ERROR 011: Tarnwick Installation Corrupted, please re-install.";

// The entry the offline rotation shows next: the one after the last entry whose code is
// lastAd, or entry 0 when there is none or the match is the last. -1 for an empty list.
int NextRotationIndex(const std::vector<IndexEntry>& list, const std::string& lastAd);

}  // namespace tarnwick
