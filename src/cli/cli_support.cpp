#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>

#include "cli/cli.h"
#include "model/document_file.h"
#include "view/ring_layout.h"

namespace tarnwick::cli {
namespace {

struct StyleNameEntry {
    const char* name;
    int style;
};

constexpr StyleNameEntry kStyleNames[] = {
    {"box", CellStyle::Box},
    {"hex", CellStyle::Hex},
    {"octagon-box", CellStyle::OctagonBox},
    {"triangular", CellStyle::Triangular},
    {"trapezoid-box", CellStyle::TrapezoidBox},
    {"quad-triangle", CellStyle::QuadTriangle},
    {"circular", CellStyle::Circular},
};

// Shows on a terminal what a long growth or solve is doing: a count of changed cells,
// redrawn at most five times a second. The model reports a changed cell only while
// animation is on, which is the fresh-installation default.
class TerminalProgress : public DocumentViews {
  public:
    void SetStage(const std::string& what) { stage_ = what; }
    void BeginWaitCursor() override {
        changed_ = 0;
        shown_ = false;
        last_ = std::chrono::steady_clock::now();
    }
    void DrawChangedCell(int, int, int) override {
        ++changed_;
        const auto now = std::chrono::steady_clock::now();
        if (now - last_ < std::chrono::milliseconds(200)) return;
        last_ = now;
        shown_ = true;
        std::fprintf(stderr, "\r%s: %llu cells", stage_.c_str(),
                     static_cast<unsigned long long>(changed_));
        std::fflush(stderr);
    }
    void EndWaitCursor() override {
        if (shown_)
            std::fprintf(stderr, "\r%s: %llu cells, done\n", stage_.c_str(),
                         static_cast<unsigned long long>(changed_));
        shown_ = false;
    }

  private:
    std::string stage_ = "working";
    uint64_t changed_ = 0;
    bool shown_ = false;
    std::chrono::steady_clock::time_point last_;
};

}  // namespace

std::optional<std::string> ParsedArguments::Value(const std::string& name) const {
    auto it = options.find(name);
    if (it == options.end()) return std::nullopt;
    return it->second;
}

ParsedArguments ParseArguments(const std::vector<std::string>& args,
                               const std::vector<OptionSpec>& specs) {
    ParsedArguments parsed;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.size() < 2 || a[0] != '-') {
            parsed.positional.push_back(a);
            continue;
        }
        const OptionSpec* known = nullptr;
        for (const OptionSpec& s : specs)
            if (s.name == a) known = &s;
        if (!known) throw UsageError("unknown option " + a);
        if (!known->takesValue) {
            parsed.options[a] = "";
            continue;
        }
        if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
        parsed.options[a] = args[++i];
    }
    return parsed;
}

int64_t ParseInteger(const std::string& option, const std::string& text, int64_t low,
                     int64_t high) {
    size_t used = 0;
    long long value = 0;
    try {
        value = std::stoll(text, &used, 10);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != text.size() || text[0] == ' ' || text[0] == '+')
        throw UsageError(option + " needs an integer, not \"" + text + "\"");
    if (value < low || value > high)
        throw UsageError(option + " must be between " + std::to_string(low) + " and " +
                         std::to_string(high));
    return value;
}

std::vector<int64_t> ParseIntegerList(const std::string& option, const std::string& text,
                                      char separator, size_t minParts, size_t maxParts, int64_t low,
                                      int64_t high) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (parts.size() < minParts || parts.size() > maxParts)
        throw UsageError(option + " has the wrong form: \"" + text + "\"");
    std::vector<int64_t> values;
    for (const std::string& p : parts) values.push_back(ParseInteger(option, p, low, high));
    return values;
}

Session::Session() {
    if (::isatty(STDERR_FILENO)) progress = std::make_unique<TerminalProgress>();
    doc = std::make_unique<MazeDocument>(store, progress.get());
    doc->SetRunState(run);
}

Session::~Session() = default;

void Session::Stage(const std::string& what) {
    if (auto* p = dynamic_cast<TerminalProgress*>(progress.get())) p->SetStage(what);
}

void PrepareRings(MazeDocument& doc) {
    if (!doc.IsCircular() || doc.latticeCount == 0) return;
    const RingGeometry g =
        LayoutRings(doc, RingPageExtent(doc.pageWidth, doc.pageHeight), doc.captionReserve);
    if (g.result == RingLayoutResult::NoRings)
        std::fputs("tarnwick-cli: the ring values give no rings\n", stderr);
    else if (g.result == RingLayoutResult::TooLarge)
        std::fputs("tarnwick-cli: the ring values give too many cells; no rings laid out\n",
                   stderr);
}

void LoadInput(MazeDocument& doc, const std::string& path) {
    const Status status = LoadDocument(doc, path);
    if (!status.ok()) throw InputError(status.message());
}

std::optional<int> StyleFromName(const std::string& text) {
    for (const StyleNameEntry& e : kStyleNames)
        if (text == e.name || text == std::to_string(e.style)) return e.style;
    return std::nullopt;
}

const char* StyleName(int style) {
    for (const StyleNameEntry& e : kStyleNames)
        if (e.style == style) return e.name;
    return nullptr;
}

}  // namespace tarnwick::cli
