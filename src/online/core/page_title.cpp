/*
 * Turns a page title into panel parameters in one left-to-right pass: ApplyPageTitle moves a
 * cursor that ReadInt advances past each number, then scales, saturates and stores the value at
 * once. A title that breaks off midway therefore keeps the fields already stored. The bracketed
 * text is searched for separately in the whole title, so it is found wherever the numbers stopped.
 */
#include "online/core/page_title.h"

#include <cctype>
#include <cstdint>
#include <limits>

namespace tarnwick {
namespace {

int Saturate(int64_t value) {
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// Reads one integer as "%d" does: leading white space, an optional sign, at least one digit.
bool ReadInt(std::string_view text, size_t& pos, int64_t& value) {
    size_t p = pos;
    while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) ++p;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
    size_t digits = p;
    int64_t v = 0;
    while (p < text.size() && text[p] >= '0' && text[p] <= '9') {
        // Past 2^40 further digits are consumed but no longer added, so v stays near 1.1e13 at
        // most and even times 60000 fits in 64 bits; Saturate then cuts it to the int limit.
        if (v < (int64_t{1} << 40)) v = v * 10 + (text[p] - '0');
        ++p;
    }
    if (p == digits) return false;
    value = negative ? -v : v;
    pos = p;
    return true;
}

}  // namespace

std::string BracketText(std::string_view title) {
    size_t open = title.find('[');
    size_t close = title.find(']');
    if (open == std::string_view::npos || close == std::string_view::npos || close <= open + 1)
        return {};
    return std::string(title.substr(open + 1, close - open - 1));
}

bool ApplyPageTitle(std::string_view title, PageParameters& params) {
    if (title.empty() || title[0] != '@') return false;
    int* targets[] = {&params.pageMode,     &params.reloadPeriod, &params.titleHeight,
                      &params.expandHeight, &params.expandDelay,  &params.shrinkDelay};
    const int64_t factors[] = {1, 60000, 1, 1, 1000, 1000};
    size_t pos = 1;
    for (int i = 0; i < 6; ++i) {
        if (i > 0) {
            // White space may precede a number but not the separator: "@1 #30" sets pageMode and
            // stops here.
            if (pos >= title.size() || title[pos] != '#') break;
            ++pos;
        }
        int64_t value = 0;
        if (!ReadInt(title, pos, value)) break;
        *targets[i] = Saturate(value * factors[i]);
        // A page that asks for 0 or less would have the panel poll the server without pause.
        if (i == 1 && params.reloadPeriod < kShortestReloadMs)
            params.reloadPeriod = kShortestReloadMs;
    }
    // Replaces the old text even when the title has no brackets, which empties it.
    params.messageText = BracketText(title);
    return true;
}

}  // namespace tarnwick
