/*
 * Reads an index of bar-separated lines into entries and picks the next entry in rotation.
 * LoadIndexFile reads the file and passes its text to ParseIndexList, which skips comment lines
 * and lines with too few fields. New entries are appended to the caller's list, which is not
 * cleared.
 */
#include "online/core/index_list.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

namespace tarnwick {
namespace {

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Reads a leading number: "12abc" gives 12 and text without one gives 0. 3000000000 is clamped to
// 2147483647, but a value too large even for long long fails to parse and gives 0.
int DecimalPrefix(const std::string& text) {
    std::istringstream in(text);
    long long value = 0;
    if (!(in >> value)) return 0;
    if (value > 2147483647LL) return 2147483647;
    if (value < -2147483647LL - 1) return -2147483647 - 1;
    return static_cast<int>(value);
}

bool ParseLine(std::string_view line, const std::string& htmlFolder, IndexEntry& entry) {
    for (int i = 0; i < 14; ++i) {
        size_t bar = line.find('|');
        if (bar == std::string_view::npos) return false;
        entry.fields[i] = std::string(line.substr(0, bar));
        line.remove_prefix(bar + 1);
    }
    // The last field takes the rest of the line, including any further bars.
    entry.fields[14] = std::string(line);
    entry.number = DecimalPrefix(entry.fields[1]);
    entry.code = entry.fields[5];
    entry.type = Upper(entry.fields[11]);
    const std::string& where = entry.fields[12];
    if (entry.type.empty() || entry.type == "FILE")
        entry.location = htmlFolder + where;
    else if (entry.type == "FTP")
        entry.location = "ftp://" + where;
    else if (entry.type == "HTTP")
        entry.location = "http://" + where;
    else
        entry.location = where;
    return true;
}

}  // namespace

void ParseIndexList(std::string_view content, const std::string& htmlFolder,
                    std::vector<IndexEntry>& list) {
    while (!content.empty()) {
        size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty() && line[0] == '#') continue;
        IndexEntry entry;
        if (ParseLine(line, htmlFolder, entry)) list.push_back(std::move(entry));
    }
}

IndexLoadResult LoadIndexFile(const std::string& htmlFolder, std::vector<IndexEntry>& list) {
    // The name is joined directly, so htmlFolder must end with a separator.
    std::ifstream in(htmlFolder + "index.lst", std::ios::binary);
    if (!in) return IndexLoadResult::CannotRead;
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return IndexLoadResult::CannotRead;
    ParseIndexList(content, htmlFolder, list);
    // Counts the whole list, including entries it held before the call.
    return list.size() < 10 ? IndexLoadResult::TooFew : IndexLoadResult::Ok;
}

// With codes A, B, C, a last code of B gives 2, while C wraps to 0 and an unknown code also gives
// 0. If a code occurs twice, the later entry counts.
int NextRotationIndex(const std::vector<IndexEntry>& list, const std::string& lastAd) {
    if (list.empty()) return -1;
    size_t next = 0;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].code == lastAd) next = i + 1;
    return next < list.size() ? static_cast<int>(next) : 0;
}

}  // namespace tarnwick
