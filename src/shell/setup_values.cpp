#include "shell/setup_values.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/maze_document.h"

namespace tarnwick {
namespace {

int32_t TruncateToInt32(double value) {
    if (std::isnan(value)) return 0;
    const double t = std::trunc(value);
    return static_cast<int32_t>(std::clamp(t, double(std::numeric_limits<int32_t>::min()),
                                           double(std::numeric_limits<int32_t>::max())));
}

QString Trimmed(const QString& text) {
    return text.trimmed();
}

// An optional sign and at least one decimal digit, nothing else.
bool IsSignedDigits(const QString& t) {
    qsizetype i = t.startsWith(u'-') || t.startsWith(u'+') ? 1 : 0;
    if (i == t.size()) return false;
    for (; i < t.size(); ++i)
        if (t[i] < u'0' || t[i] > u'9') return false;
    return true;
}

// The fit-to-page cell length of the model: trunc(length / (count + extra / 100)).
double FitCellLength(double length, int64_t count, int32_t extraHundredths) {
    const double divisor = count + extraHundredths / 100.0;
    if (!(divisor > 0)) return 0;
    return std::trunc(length / divisor);
}

// The most cells (0 to kMaxCellCount) that keep a fit-to-page cell at least one thousandth
// long, or -1 when not even 0 cells do.
int32_t MostCellsThatFit(double length, int32_t extraHundredths) {
    if (FitCellLength(length, 0, extraHundredths) < 1) return -1;
    int32_t low = 0, high = kMaxCellCount;
    while (low < high) {
        const int32_t mid = low + (high - low + 1) / 2;
        if (FitCellLength(length, mid, extraHundredths) >= 1)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

// The counts the layout keeps with Fit To Page off: as many as fit when 0 or too many.
int64_t CountAfterLayout(int64_t wanted, int64_t most) {
    most = std::max<int64_t>(most, 0);
    return wanted == 0 || wanted > most ? most : wanted;
}

}  // namespace

float PageInches(int32_t pageLength) {
    return static_cast<float>(int64_t{pageLength} + 1) / 1000;
}

float MarginInches(int32_t margin) {
    return static_cast<float>(margin) / 1000;
}

int32_t PageLengthFromInches(float inches) {
    return TruncateToInt32(static_cast<double>(inches) * 1000 - 1);
}

int32_t MarginFromInches(float inches) {
    return TruncateToInt32(static_cast<double>(inches) * 1000);
}

QString FormatNumber(float value) {
    return QString::number(static_cast<double>(value), 'g', 6);
}

namespace SetupMessage {
QString IntegerBetween(int64_t low, int64_t high) {
    return QStringLiteral("Please enter an integer between %1 and %2.").arg(low).arg(high);
}
QString TooManyCells() {
    return QStringLiteral("Please enter fewer cells: a maze holds at most %1 cells.")
        .arg(CellLattice::kMaxCells);
}
QString NumberBetween(float low, float high) {
    return QStringLiteral("Please enter a number between %1 and %2.")
        .arg(FormatNumber(low), FormatNumber(high));
}
}  // namespace SetupMessage

Parsed<int32_t> ParseInteger(const QString& text) {
    const QString t = Trimmed(text);
    if (!IsSignedDigits(t)) return {std::nullopt, SetupMessage::kInteger};
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok, 10);
    if (!ok || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return {std::nullopt, SetupMessage::kInteger};
    return {static_cast<int32_t>(v), {}};
}

Parsed<int32_t> ParseIntegerBetween(const QString& text, int32_t low, int32_t high) {
    Parsed<int32_t> p = ParseInteger(text);
    if (p.ok() && (*p.value < low || *p.value > high))
        return {std::nullopt, SetupMessage::IntegerBetween(low, high)};
    return p;
}

Parsed<float> ParseNumber(const QString& text) {
    const QString t = Trimmed(text);
    bool ok = false;
    const double v = t.toDouble(&ok);
    // inf and nan are words, not numbers a user types; a value beyond float is none either.
    if (!ok || !std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
        return {std::nullopt, SetupMessage::kNumber};
    return {static_cast<float>(v), {}};
}

Parsed<float> ParseNumberBetween(const QString& text, float low, float high) {
    Parsed<float> p = ParseNumber(text);
    if (p.ok() && (*p.value < low || *p.value > high))
        return {std::nullopt, SetupMessage::NumberBetween(low, high)};
    return p;
}

Parsed<uint32_t> ParseUnsigned(const QString& text) {
    const QString t = Trimmed(text);
    bool ok = false;
    const qulonglong v = IsSignedDigits(t) && !t.startsWith(u'-') ? t.toULongLong(&ok, 10) : 0;
    if (!ok || v > std::numeric_limits<uint32_t>::max())
        return {std::nullopt, SetupMessage::kPositiveInteger};
    return {static_cast<uint32_t>(v), {}};
}

Parsed<int32_t> ParseScale(const QString& text) {
    Parsed<int32_t> p = ParseInteger(text);
    if (p.ok() && *p.value <= 0) return {std::nullopt, SetupMessage::kScaleAboveZero};
    return p;
}

int PageOfField(SetupField field) {
    switch (field) {
        case SetupField::CellsWide:
        case SetupField::CellsLong:
        case SetupField::Scale:
            return 1;
        case SetupField::PageWidth:
        case SetupField::PageHeight:
            return 2;
    }
    return 0;
}

std::optional<SetupRefusal> CheckLayout(const SetupValues& v, int32_t captionReserve) {
    const StyleInfo* info = FindStyle(v.style);
    if (!info || info->kind != ShapeKind::Polygon) return std::nullopt;
    const double width = PageLengthFromInches(v.pageWidth);
    const double height = double(PageLengthFromInches(v.pageHeight)) - captionReserve;
    int64_t columns = v.cellsWide, rows = v.cellsLong;
    if (v.fitToPage) {
        const int32_t mostWide = MostCellsThatFit(width, info->extraColumns);
        if (mostWide < 0)
            return SetupRefusal{SetupField::PageWidth, SetupMessage::kLargerPageWidth};
        if (v.cellsWide > mostWide)
            return SetupRefusal{SetupField::CellsWide, SetupMessage::IntegerBetween(0, mostWide)};
        const int32_t mostLong = MostCellsThatFit(height, info->extraRows);
        if (mostLong < 0)
            return SetupRefusal{SetupField::PageHeight, SetupMessage::kLargerPageHeight};
        if (v.cellsLong > mostLong)
            return SetupRefusal{SetupField::CellsLong, SetupMessage::IntegerBetween(0, mostLong)};
    } else {
        if (v.scale <= 0) return SetupRefusal{SetupField::Scale, SetupMessage::kScaleAboveZero};
        // As the layout counts what fits the page with this scale.
        const CellsOnPage fit =
            FitCellsOnPage(info->formula, v.scale, -int64_t{v.scale},
                           PageLengthFromInches(v.pageWidth), PageLengthFromInches(v.pageHeight),
                           captionReserve);
        columns = CountAfterLayout(columns, fit.columns);
        rows = CountAfterLayout(rows, fit.rows);
    }
    if (columns * rows * info->latticeCount > CellLattice::kMaxCells)
        return SetupRefusal{SetupField::CellsWide, SetupMessage::TooManyCells()};
    return std::nullopt;
}

SetupValues FillSetupValues(MazeDocument& doc, int32_t panelVisible, int32_t storedRingCells,
                            int32_t storedRingPercent) {
    SetupValues v;
    v.cellsLong = doc.rows;
    v.cellsWide = doc.columns;
    const CellLattice* first = doc.Lattice(0);
    if (first && doc.style == CellStyle::Circular) {
        v.innerCells = first->ringCells;
        v.innerPercent = static_cast<float>(first->innerRadiusFraction * 100);
    } else {
        v.innerCells = storedRingCells;
        v.innerPercent = static_cast<float>(storedRingPercent);
    }
    v.fitToPage = doc.fitToPage;
    // The cell sizes are -1 right after a reset and 0 when the counts outgrow the page: such
    // a size would become a scale that no layout can use, so the scale is then kept.
    if (doc.fitToPage) {
        const int32_t smaller = std::min(doc.cellWidth, doc.cellHeight);
        if (smaller > 0) doc.scale = smaller;
    }
    v.scale = doc.scale;
    v.pageHeight = PageInches(doc.pageHeight);
    v.pageWidth = PageInches(doc.pageWidth);
    v.leftMargin = MarginInches(doc.leftMargin);
    v.topMargin = MarginInches(doc.topMargin);
    v.seed = static_cast<uint32_t>(doc.seed);
    v.erasedVisible = doc.erasedVisible;
    v.penWidth = doc.penWidth;
    v.showPanel = panelVisible;
    v.animate = doc.animate;
    v.style = doc.style;
    return v;
}

bool NeedsNewLayout(const MazeDocument& doc, const SetupValues& v) {
    const CellLattice* first = doc.Lattice(0);
    bool ringsChanged = false;
    if (v.style == CellStyle::Circular && first)
        ringsChanged = v.innerCells != first->ringCells ||
                       v.innerPercent != static_cast<float>(first->innerRadiusFraction * 100);
    return v.style != doc.style || !first || v.cellsWide != doc.columns ||
           v.cellsLong != doc.rows || ringsChanged;
}

void CopySetupValues(const SetupValues& v, MazeDocument& doc) {
    doc.fitToPage = v.fitToPage;
    doc.seed = static_cast<int32_t>(v.seed);
    doc.animate = v.animate;
    doc.penWidth = v.penWidth;
    doc.erasedVisible = v.erasedVisible;
    doc.scale = v.scale;
    doc.rows = v.cellsLong;
    doc.columns = v.cellsWide;
    doc.pageHeight = PageLengthFromInches(v.pageHeight);
    doc.pageWidth = PageLengthFromInches(v.pageWidth);
    doc.leftMargin = MarginFromInches(v.leftMargin);
    doc.topMargin = MarginFromInches(v.topMargin);
    doc.style = v.style;
}

}  // namespace tarnwick
