/*
 * Turns text into numbers, numbers into text, and sheet values into the model's choices and back.
 * Parsing trims the text, checks its form, converts it in a wide type and narrows it only once it
 * fits, so a failure carries a message instead of a wrapped value. Questions about the maze itself
 * go to the model: ChoiceOf converts the sheet's values, the model decides, and its refusal is
 * turned into a message and a field.
 */
#include "shell/setup_values.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/maze_document.h"

namespace tarnwick {
namespace {

int32_t TruncateToInt32(double value) {
    // Casting NaN or an out-of-range double to an integer is undefined, so NaN becomes 0 and the
    // rest is clamped before the cast. Both 32-bit limits are exact in a double; 3e9 ends as
    // 2147483647.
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
    // The index skips one sign, so an empty text and a lone "-" both stop at the size test.
    qsizetype i = t.startsWith(u'-') || t.startsWith(u'+') ? 1 : 0;
    if (i == t.size()) return false;
    for (; i < t.size(); ++i)
        if (t[i] < u'0' || t[i] > u'9') return false;
    return true;
}

}  // namespace

float PageInches(int32_t pageLength) {
    // Widened to 64 bits first, because adding 1 to the largest int32_t would overflow.
    return static_cast<float>(int64_t{pageLength} + 1) / 1000;
}

float MarginInches(int32_t margin) {
    return static_cast<float>(margin) / 1000;
}

int32_t PageLengthFromInches(float inches) {
    // As a float 0.7 is about 0.69999999, so the product is 699.99999, and less 1 it truncates to
    // 698. Rounding here would change stored page sizes.
    return TruncateToInt32(static_cast<double>(inches) * 1000 - 1);
}

int32_t MarginFromInches(float inches) {
    return TruncateToInt32(static_cast<double>(inches) * 1000);
}

QString FormatNumber(float value) {
    // Six digits hide the float's error, so 0.699999988 shows as 0.7. Large values switch to an
    // exponent, such as 1.23457e+06, which ParseNumber can read back.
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
    // The form is tested before the conversion, so only a sign and digits reach toLongLong. Digits
    // beyond 64 bits clear ok, while 2147483648 converts and then fails the 32-bit range test.
    if (!IsSignedDigits(t)) return {std::nullopt, SetupMessage::kInteger};
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok, 10);
    if (!ok || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return {std::nullopt, SetupMessage::kInteger};
    return {static_cast<int32_t>(v), {}};
}

Parsed<int32_t> ParseIntegerBetween(const QString& text, int32_t low, int32_t high) {
    Parsed<int32_t> p = ParseInteger(text);
    // Both bounds are allowed. Text that is no integer keeps ParseInteger's message; only a real
    // number out of range is told the bounds.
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
    // Any minus sign is refused, even in "-0", while "+5" gives 5. When the conversion is skipped
    // ok stays false, so the 0 is never taken as a value.
    const qulonglong v = IsSignedDigits(t) && !t.startsWith(u'-') ? t.toULongLong(&ok, 10) : 0;
    if (!ok || v > std::numeric_limits<uint32_t>::max())
        return {std::nullopt, SetupMessage::kPositiveInteger};
    return {static_cast<uint32_t>(v), {}};
}

Parsed<int32_t> ParseScale(const QString& text) {
    Parsed<int32_t> p = ParseInteger(text);
    static_assert(RowOf(Setting::Scale).min == 1, "the message says: greater than 0");
    if (p.ok() && *p.value < RowOf(Setting::Scale).min)
        return {std::nullopt, SetupMessage::kScaleAboveZero};
    return p;
}

int PageOfField(SetupField field) {
    // The numbers are tab positions in SetupSheet and must change with the order of its tabs. A
    // field without a case gives page 0.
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
    // The SetupChoice argument selects the model's overload; passing v itself would call this
    // function again.
    const std::optional<LayoutRefusal> r = CheckLayout(ChoiceOf(v), captionReserve);
    if (!r) return std::nullopt;
    QString message;
    switch (r->problem) {
        case SetupProblem::LargerPageWidth:
            message = SetupMessage::kLargerPageWidth;
            break;
        case SetupProblem::LargerPageHeight:
            message = SetupMessage::kLargerPageHeight;
            break;
        case SetupProblem::FewerCells:
            message = SetupMessage::IntegerBetween(0, r->most);
            break;
        case SetupProblem::ScaleAboveZero:
            message = SetupMessage::kScaleAboveZero;
            break;
        case SetupProblem::TooManyCells:
            message = SetupMessage::TooManyCells();
            break;
    }
    return SetupRefusal{r->field, message};
}

SetupChoice ChoiceOf(const SetupValues& v) {
    SetupChoice c;
    c.style = v.style;
    c.columns = v.cellsWide;
    c.rows = v.cellsLong;
    c.scale = v.scale;
    c.fitToPage = v.fitToPage;
    c.pageWidth = PageLengthFromInches(v.pageWidth);
    c.pageHeight = PageLengthFromInches(v.pageHeight);
    c.leftMargin = MarginFromInches(v.leftMargin);
    c.topMargin = MarginFromInches(v.topMargin);
    c.penWidth = v.penWidth;
    c.erasedVisible = v.erasedVisible;
    c.showPanel = v.showPanel;
    c.animate = v.animate;
    c.seed = v.seed;
    c.ringCells = v.innerCells;
    c.ringPercent = v.innerPercent;
    return c;
}

SetupValues ValuesOf(const SetupChoice& c) {
    SetupValues v;
    v.style = c.style;
    v.cellsWide = c.columns;
    v.cellsLong = c.rows;
    v.scale = c.scale;
    v.fitToPage = c.fitToPage;
    v.innerCells = c.ringCells;
    v.innerPercent = c.ringPercent;
    v.pageWidth = PageInches(c.pageWidth);
    v.pageHeight = PageInches(c.pageHeight);
    v.leftMargin = MarginInches(c.leftMargin);
    v.topMargin = MarginInches(c.topMargin);
    v.penWidth = c.penWidth;
    v.erasedVisible = c.erasedVisible;
    v.showPanel = c.showPanel;
    v.animate = c.animate;
    v.seed = c.seed;
    return v;
}

SetupValues FillSetupValues(const MazeDocument& doc, int32_t panelVisible, int32_t storedRingCells,
                            int32_t storedRingPercent) {
    return ValuesOf(CurrentSetup(doc, panelVisible, storedRingCells, storedRingPercent));
}

bool NeedsNewLayout(const MazeDocument& doc, const SetupValues& v) {
    // The comparison sees the converted choice, the same form in which the values are later
    // applied.
    return NeedsNewLayout(doc, ChoiceOf(v));
}

}  // namespace tarnwick
