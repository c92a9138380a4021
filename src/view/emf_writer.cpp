/*
 * Turns drawing calls into metafile records held in memory. Before a primitive is written, the
 * Sync functions compare the context's state with the emf-prefixed copies of what the records have
 * already set, and append a record only where they differ. Coordinates are recorded in logical
 * units as given; only the bounds are converted to device pixels. Each record appended to records_
 * must be matched by one step of recordCount_, since Bytes puts that count into the header when it
 * wraps the header and end-of-file records around them.
 */
#include "view/emf_writer.h"

#include "base/file_io.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace tarnwick {

namespace {

// Record types.
constexpr uint32_t kEmrHeader = 1;
constexpr uint32_t kEmrPolygon = 3;
constexpr uint32_t kEmrPolyline = 4;
constexpr uint32_t kEmrSetWindowExtEx = 9;
constexpr uint32_t kEmrSetWindowOrgEx = 10;
constexpr uint32_t kEmrSetViewportExtEx = 11;
constexpr uint32_t kEmrSetViewportOrgEx = 12;
constexpr uint32_t kEmrEof = 14;
constexpr uint32_t kEmrSetMapMode = 17;
constexpr uint32_t kEmrSetBkMode = 18;
constexpr uint32_t kEmrSetPolyFillMode = 19;
constexpr uint32_t kEmrSetTextAlign = 22;
constexpr uint32_t kEmrSetTextColor = 24;
constexpr uint32_t kEmrSetBkColor = 25;
constexpr uint32_t kEmrSelectObject = 37;
constexpr uint32_t kEmrCreatePen = 38;
constexpr uint32_t kEmrCreateBrushIndirect = 39;
constexpr uint32_t kEmrDeleteObject = 40;
constexpr uint32_t kEmrBitBlt = 76;
constexpr uint32_t kEmrExtCreateFontIndirectW = 82;
constexpr uint32_t kEmrExtTextOutW = 84;
constexpr uint32_t kEmrPolygon16 = 86;
constexpr uint32_t kEmrPolyline16 = 87;

constexpr uint32_t kHeaderSize = 108;        // with both header extensions
constexpr uint32_t kSignature = 0x464D4520;  // " EMF"

// The top bit marks an object the player already has, as opposed to an index into the metafile's
// own handle table. Such objects are selected without a create record and never deleted.
constexpr uint32_t kStock = 0x80000000;
constexpr uint32_t kWhiteBrush = kStock | 0;
constexpr uint32_t kBlackBrush = kStock | 4;
constexpr uint32_t kNullBrush = kStock | 5;
constexpr uint32_t kWhitePen = kStock | 6;
constexpr uint32_t kBlackPen = kStock | 7;
constexpr uint32_t kNullPen = kStock | 8;

constexpr uint32_t kPsSolid = 0;
constexpr uint32_t kPsDot = 2;
constexpr uint32_t kPsNull = 5;
constexpr uint32_t kBsSolid = 0;
constexpr uint32_t kBsNull = 1;
constexpr uint32_t kAlternate = 1;
constexpr uint32_t kTransparent = 1;
constexpr uint32_t kOpaque = 2;
constexpr uint32_t kTaLeft = 0;
constexpr uint32_t kTaRight = 2;
constexpr uint32_t kTaCenter = 6;
constexpr uint32_t kEtoClipped = 4;
constexpr uint32_t kWhiteness = 0x00FF0062;
constexpr uint32_t kGmCompatible = 1;

// Red goes into the lowest byte: (255, 128, 0) becomes 0x000080FF.
uint32_t ColorRef(Color c) {
    return uint32_t{c.red} | (uint32_t{c.green} << 8) | (uint32_t{c.blue} << 16);
}

uint32_t MapModeCode(MapMode mode) {
    switch (mode) {
        case MapMode::Text:
            return 1;
        case MapMode::HiEnglish:
            return 5;
        case MapMode::Anisotropic:
            return 8;
    }
    return 1;
}

// Malformed input never fails: a bad byte becomes U+FFFD and decoding resumes at the very next
// byte, so one damaged sequence cannot swallow the valid text after it.
std::u16string ToUtf16(std::string_view s) {
    std::u16string out;
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            len = 2;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4;
        }
        if (len > 1) {
            // A sequence cut off by the end of the string: its lead byte alone is replaced, and
            // the bytes left are looked at one by one.
            if (i + len > s.size()) {
                len = 1;
            } else {
                // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for lengths 2, 3 and
                // 4. For C3 A9 that is 3, and (3 << 6) | 0x29 gives U+00E9.
                uint32_t v = b & (0x7F >> len);
                bool ok = true;
                for (size_t k = 1; k < len; ++k) {
                    const auto c = static_cast<unsigned char>(s[i + k]);
                    if ((c & 0xC0) != 0x80) ok = false;
                    v = (v << 6) | (c & 0x3F);
                }
                // Smallest code point that needs each length, indexed by len. It rejects overlong
                // forms: C0 80 decodes to 0, which is below 0x80. Surrogate values and anything
                // above U+10FFFF are refused as well.
                static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
                if (ok && v >= kMin[len] && v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF)) {
                    cp = v;
                } else {
                    len = 1;
                }
            }
        }
        i += len;
        // Beyond 16 bits a surrogate pair is needed: U+1F600 leaves 0xF600, which splits into D83D
        // and DE00. Such a character counts as two units wherever the length of the result is
        // used.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

bool FitsInt16(std::span<const Point> points) {
    return std::all_of(points.begin(), points.end(), [](const Point& p) {
        return p.x >= INT16_MIN && p.x <= INT16_MAX && p.y >= INT16_MIN && p.y <= INT16_MAX;
    });
}

// Adds in 64 bits and saturates, so a margin or size at the edge of the 32-bit range cannot wrap
// round to the other side.
int32_t AddClamped(int32_t a, int64_t b) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
}

// Advance of one character for the intercharacter spacing array, which the format requires.
// Fixed-pitch faces advance 0.6 em; a positive height is a cell, about 1.13 em in Courier.
int32_t EstimatedAdvance(const Font& font) {
    // Height 0 is estimated as an em of 166 units. A cell height of 100 in a Modern font gives an
    // em of 88.28 and an advance of 53; a height of -100 is the em itself and gives 60.
    const double height = font.height == 0 ? 166.0 : std::abs(static_cast<double>(font.height));
    const double em = font.height > 0 ? height * 2048.0 / 2320.0 : height;
    const bool fixed = font.genericFamily == FontFamily::Modern ||
                       font.family.starts_with("Courier") || font.family.starts_with("courier");
    return std::max(1, static_cast<int>(std::lround(em * (fixed ? 0.6 : 0.5))));
}

}  // namespace

// Appends one record to a byte vector; the size field is filled in when it goes out of scope,
// after padding the record to a multiple of four bytes.
class EmfWriter::RecordBuilder {
  public:
    // start_ is an index, not a pointer, because the vector may reallocate as it grows. The size
    // is measured from here to the vector's end, so one builder must be gone before the next
    // starts on the same vector; hence the inner blocks around the builders below.
    RecordBuilder(std::vector<uint8_t>& out, uint32_t type) : out_(out), start_(out.size()) {
        U32(type);
        U32(0);
    }
    ~RecordBuilder() {
        while ((out_.size() - start_) % 4 != 0) out_.push_back(0);
        Patch32(start_ + 4, static_cast<uint32_t>(out_.size() - start_));
    }
    RecordBuilder(const RecordBuilder&) = delete;
    RecordBuilder& operator=(const RecordBuilder&) = delete;

    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    // Keeps the low 16 bits. Coordinates come here only after FitsInt16 has passed them; UTF-16
    // units of 0x8000 and above arrive as negative numbers and leave with the same bits.
    void I16(int32_t v) {
        const auto u = static_cast<uint16_t>(static_cast<int16_t>(v));
        out_.push_back(static_cast<uint8_t>(u));
        out_.push_back(static_cast<uint8_t>(u >> 8));
    }
    void U8(uint8_t v) { out_.push_back(v); }
    void F32(float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        U32(u);
    }
    void RectL(const Rect& r) {
        I32(r.left);
        I32(r.top);
        I32(r.right);
        I32(r.bottom);
    }
    void Zeros(size_t n) { out_.insert(out_.end(), n, 0); }
    // Offset from the start of the record to what is appended next.
    uint32_t Offset() const { return static_cast<uint32_t>(out_.size() - start_); }
    // The position counts from the start of the whole vector, whereas Offset counts from the start
    // of the record. Callers therefore note records_.size() for the place to patch and store
    // Offset() there.
    void Patch32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) out_[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    size_t Start() const { return start_; }

  private:
    std::vector<uint8_t>& out_;
    size_t start_;
};

// Each name ends with a zero and one more zero closes the pair, so names of 8 and 4 characters
// make 15 units.
std::u16string EmfDescription(std::u16string_view application, std::u16string_view picture) {
    std::u16string d(application);
    d.push_back(u'\0');
    d.append(picture);
    d.push_back(u'\0');
    d.push_back(u'\0');
    return d;
}

EmfWriter::EmfWriter(const Rect& frame, std::u16string description)
    : DeviceContext(kReferencePpi, kReferencePpi, false),
      frame_(frame),
      description_(std::move(description)) {}

// Takes the lowest free slot from 1 up and grows the table only when all are in use. The
// high-water mark is one more than the largest index added, since the header states the table's
// size and not the number of objects alive at the end.
uint32_t EmfWriter::AllocateHandle() {
    for (uint32_t i = 1; i < handleUsed_.size(); ++i) {
        if (!handleUsed_[i]) {
            handleUsed_[i] = true;
            return i;
        }
    }
    handleUsed_.push_back(true);
    const auto handle = static_cast<uint32_t>(handleUsed_.size() - 1);
    handleHighWater_ = std::max(handleHighWater_, handle + 1);
    return handle;
}

// Handle 0 stands for "nothing created", which is what the callers keep while a stock object is
// selected, so it writes no record. Callers select the replacement first, so that the object
// deleted here is no longer the selected one.
void EmfWriter::ReleaseHandle(uint32_t handle) {
    if (handle == 0 || handle >= handleUsed_.size()) return;
    {
        RecordBuilder r(records_, kEmrDeleteObject);
        r.U32(handle);
    }
    ++recordCount_;
    handleUsed_[handle] = false;
}

// A rectangle with crossed edges counts as empty and is ignored; otherwise the empty default (0,
// 0, -1, -1) would pull the picture's bounds towards the origin.
void EmfWriter::AddBounds(Rect r) {
    if (r.left > r.right || r.top > r.bottom) return;
    if (!bounds_) {
        bounds_ = r;
        return;
    }
    bounds_->left = std::min(bounds_->left, r.left);
    bounds_->top = std::min(bounds_->top, r.top);
    bounds_->right = std::max(bounds_->right, r.right);
    bounds_->bottom = std::max(bounds_->bottom, r.bottom);
}

// Minimum and maximum are taken after conversion, because a y-up mapping turns the order of the y
// values round. The points may therefore come in any order.
Rect EmfWriter::DeviceBounds(std::span<const Point> points, int32_t margin) const {
    if (points.empty()) return {0, 0, -1, -1};
    const Point first = LogicalToDevice(points[0]);
    Rect r{first.x, first.y, first.x, first.y};
    for (const Point& p : points) {
        const Point d = LogicalToDevice(p);
        r.left = std::min(r.left, d.x);
        r.right = std::max(r.right, d.x);
        r.top = std::min(r.top, d.y);
        r.bottom = std::max(r.bottom, d.y);
    }
    return {AddClamped(r.left, -margin), AddClamped(r.top, -margin), AddClamped(r.right, margin),
            AddClamped(r.bottom, margin)};
}

void EmfWriter::SyncMapping() {
    auto write_pair = [this](uint32_t type, int32_t a, int32_t b) {
        RecordBuilder r(records_, type);
        r.I32(a);
        r.I32(b);
        ++recordCount_;
    };
    const MapMode mode = GetMapMode();
    if (mode != emfMapMode_) {
        {
            RecordBuilder r(records_, kEmrSetMapMode);
            r.U32(MapModeCode(mode));
        }
        ++recordCount_;
        emfMapMode_ = mode;
        // Forgetting both extents makes the block below write them again after a switch to
        // Anisotropic, whatever was recorded before the switch.
        emfWindowExt_.reset();
        emfViewportExt_.reset();
    }
    // The other modes fix their extents themselves, so only this one records them. The origins
    // further down are compared in every mode.
    if (mode == MapMode::Anisotropic) {
        if (emfWindowExt_ != WindowExt()) {
            write_pair(kEmrSetWindowExtEx, WindowExt().cx, WindowExt().cy);
            emfWindowExt_ = WindowExt();
        }
        if (emfViewportExt_ != ViewportExt()) {
            write_pair(kEmrSetViewportExtEx, ViewportExt().cx, ViewportExt().cy);
            emfViewportExt_ = ViewportExt();
        }
    }
    if (emfWindowOrg_ != WindowOrg()) {
        write_pair(kEmrSetWindowOrgEx, WindowOrg().x, WindowOrg().y);
        emfWindowOrg_ = WindowOrg();
    }
    if (emfViewportOrg_ != ViewportOrg()) {
        write_pair(kEmrSetViewportOrgEx, ViewportOrg().x, ViewportOrg().y);
        emfViewportOrg_ = ViewportOrg();
    }
}

// Creates or picks the new pen, selects it, and only then deletes the old one. Solid pens of width
// 0 in black or white, and the null pen, need no handle of their own.
void EmfWriter::SyncPen(const Pen& pen) {
    if (pen == emfPen_) return;
    uint32_t select;
    uint32_t created = 0;
    if (pen.style == PenStyle::Null) {
        select = kNullPen;
    } else if (pen.style == PenStyle::Solid && pen.width == 0 && pen.color == kBlack) {
        select = kBlackPen;
    } else if (pen.style == PenStyle::Solid && pen.width == 0 && pen.color == kWhite) {
        select = kWhitePen;
    } else {
        created = AllocateHandle();
        select = created;
        // The width recorded stays logical; the device width only decides the style. In HiEnglish
        // at 100 pixels an inch a dotted pen of width 10 is one pixel and stays dotted, while one
        // of width 20 is two pixels and is written solid.
        const int32_t deviceWidth = std::abs(LogicalToDevice(Size{pen.width, 0}).cx);
        const uint32_t style = pen.style == PenStyle::Dot && deviceWidth <= 1 ? kPsDot : kPsSolid;
        RecordBuilder r(records_, kEmrCreatePen);
        r.U32(created);
        r.U32(style);
        r.I32(pen.width);
        r.I32(0);
        r.U32(ColorRef(pen.color));
        ++recordCount_;
    }
    {
        RecordBuilder r(records_, kEmrSelectObject);
        r.U32(select);
    }
    ++recordCount_;
    ReleaseHandle(penHandle_);
    penHandle_ = created;
    emfPen_ = pen;
}

void EmfWriter::SyncBrush(const Brush& brush) {
    if (brush == emfBrush_) return;
    uint32_t select;
    uint32_t created = 0;
    if (brush.style == BrushStyle::Null) {
        select = kNullBrush;
    } else if (brush.color == kWhite) {
        select = kWhiteBrush;
    } else if (brush.color == kBlack) {
        select = kBlackBrush;
    } else {
        created = AllocateHandle();
        select = created;
        RecordBuilder r(records_, kEmrCreateBrushIndirect);
        r.U32(created);
        r.U32(kBsSolid);
        r.U32(ColorRef(brush.color));
        r.U32(0);
        ++recordCount_;
    }
    {
        RecordBuilder r(records_, kEmrSelectObject);
        r.U32(select);
    }
    ++recordCount_;
    ReleaseHandle(brushHandle_);
    brushHandle_ = created;
    emfBrush_ = brush;
}

// No stock font is used, so every change of font creates an object. The previous one is deleted
// after the new one is selected, as for pens and brushes.
void EmfWriter::SyncFont(const Font& font) {
    if (emfFont_ == font) return;
    const uint32_t created = AllocateHandle();
    {
        RecordBuilder r(records_, kEmrExtCreateFontIndirectW);
        r.U32(created);
        // LogFont
        r.I32(font.height);
        r.I32(0);  // width
        r.I32(0);  // escapement
        r.I32(0);  // orientation
        r.I32(font.weight);
        r.U8(font.italic ? 1 : 0);
        r.U8(0);  // underline
        r.U8(0);  // strike out
        r.U8(0);  // character set
        r.U8(0);  // output precision
        r.U8(0);  // clip precision
        r.U8(0);  // quality
        // The family sits in the upper four bits; the pitch bits below stay 0, the default pitch.
        uint8_t pitchAndFamily = 0;
        switch (font.genericFamily) {
            case FontFamily::DontCare:
                pitchAndFamily = 0x00;
                break;
            case FontFamily::Roman:
                pitchAndFamily = 0x10;
                break;
            case FontFamily::Swiss:
                pitchAndFamily = 0x20;
                break;
            case FontFamily::Modern:
                pitchAndFamily = 0x30;
                break;
        }
        r.U8(pitchAndFamily);
        std::u16string face = ToUtf16(font.family);
        // Cuts a longer name to 31 units and fills a shorter one with zeros, so the field has a
        // fixed length.
        face.resize(31);  // 32 characters with the terminating zero
        for (char16_t c : face) r.I16(static_cast<int16_t>(c));
        // This zero completes the LogFont at 92 bytes: five 4-byte fields, eight single bytes and
        // 32 two-byte characters. The fill that follows brings the whole structure to 320.
        r.I16(0);
        // The rest of the panose form (full name, style, version and the like) left empty.
        r.Zeros(320 - 92);
    }
    ++recordCount_;
    {
        RecordBuilder r(records_, kEmrSelectObject);
        r.U32(created);
    }
    ++recordCount_;
    ReleaseHandle(fontHandle_);
    fontHandle_ = created;
    emfFont_ = font;
}

void EmfWriter::SyncBackground() {
    if (emfBackgroundMode_ != GetBackgroundMode()) {
        {
            RecordBuilder r(records_, kEmrSetBkMode);
            r.U32(GetBackgroundMode() == BackgroundMode::Opaque ? kOpaque : kTransparent);
        }
        ++recordCount_;
        emfBackgroundMode_ = GetBackgroundMode();
    }
    // A colour set while the mode is transparent is not recorded yet; the comparison catches it at
    // the next opaque use.
    if (GetBackgroundMode() == BackgroundMode::Opaque && emfBackgroundColor_ != BackgroundColor()) {
        {
            RecordBuilder r(records_, kEmrSetBkColor);
            r.U32(ColorRef(BackgroundColor()));
        }
        ++recordCount_;
        emfBackgroundColor_ = BackgroundColor();
    }
}

void EmfWriter::SyncFillMode() {
    if (fillModeWritten_) return;
    {
        RecordBuilder r(records_, kEmrSetPolyFillMode);
        r.U32(kAlternate);
    }
    ++recordCount_;
    fillModeWritten_ = true;
}

void EmfWriter::WritePoly(uint32_t type32, uint32_t type16, std::span<const Point> points) {
    // Reads the recorded pen and not the current one, because FillRegion draws with a null pen the
    // context knows nothing about. The pen must therefore be synced before this is called.
    const Pen& pen = emfPen_;
    const int32_t halfWidth =
        pen.style == PenStyle::Null ? 0 : std::abs(LogicalToDevice(Size{pen.width, 0}).cx) / 2;
    const Rect bounds = DeviceBounds(points, halfWidth);
    // One point outside the 16-bit range switches the whole record to the wide form, at 8 bytes a
    // point in place of 4.
    const bool small = FitsInt16(points);
    {
        RecordBuilder r(records_, small ? type16 : type32);
        r.RectL(bounds);
        r.U32(static_cast<uint32_t>(points.size()));
        for (const Point& p : points) {
            if (small) {
                r.I16(p.x);
                r.I16(p.y);
            } else {
                r.I32(p.x);
                r.I32(p.y);
            }
        }
    }
    ++recordCount_;
    AddBounds(bounds);
}

void EmfWriter::Polygon(std::span<const Point> points) {
    if (points.size() < 2) return;
    SyncMapping();
    SyncPen(CurrentPen());
    SyncBrush(CurrentBrush());
    SyncFillMode();
    // Only the gaps of a dotted pen show the background, so other pens leave its records out.
    if (CurrentPen().style == PenStyle::Dot) SyncBackground();
    WritePoly(kEmrPolygon, kEmrPolygon16, points);
}

void EmfWriter::Polyline(std::span<const Point> points) {
    if (points.size() < 2) return;
    SyncMapping();
    SyncPen(CurrentPen());
    if (CurrentPen().style == PenStyle::Dot) SyncBackground();
    WritePoly(kEmrPolyline, kEmrPolyline16, points);
}

void EmfWriter::FillRegion(const PolygonRegion& region, const Brush& brush) {
    if (region.Empty() || brush.style == BrushStyle::Null) return;
    SyncMapping();
    // Goes to the recorded state directly, without SelectPen, so CurrentPen stays as the caller
    // left it. The next outline finds the two different and selects the caller's pen again.
    SyncPen(Pen{PenStyle::Null, 0, kBlack});
    SyncBrush(brush);
    SyncFillMode();
    WritePoly(kEmrPolygon, kEmrPolygon16, region.Points());
}

void EmfWriter::DrawText(std::string_view text, const Rect& rect, unsigned flags) {
    SyncMapping();
    SyncFont(CurrentFont());
    if (emfTextColor_ != TextColor()) {
        {
            RecordBuilder r(records_, kEmrSetTextColor);
            r.U32(ColorRef(TextColor()));
        }
        ++recordCount_;
        emfTextColor_ = TextColor();
    }
    SyncBackground();

    // The alignment decides which point of the text the reference names: its left end, its middle
    // or its right end. Center wins if both bits are set.
    uint32_t align = kTaLeft;
    Point reference{rect.left, rect.top};
    if (flags & TextFlag::Center) {
        align = kTaCenter;
        reference.x = static_cast<int32_t>((int64_t{rect.left} + rect.right) / 2);
    } else if (flags & TextFlag::Right) {
        align = kTaRight;
        reference.x = rect.right;
    }
    if (emfTextAlign_ != align) {
        {
            RecordBuilder r(records_, kEmrSetTextAlign);
            r.U32(align);
        }
        ++recordCount_;
        emfTextAlign_ = align;
    }

    const std::u16string chars = ToUtf16(text);
    const int32_t advance = EstimatedAdvance(CurrentFont());
    // The advance applies to each UTF-16 unit, so five units at 53 give a width of 265. This width
    // only feeds the bounds; placing the text is left to the player.
    const int64_t width = int64_t{advance} * static_cast<int64_t>(chars.size());
    const int32_t height = CurrentFont().height == 0 ? 166 : std::abs(CurrentFont().height);

    // Where the text lands in reference-device pixels, as near as the estimate allows.
    int64_t left = reference.x;
    if (align == kTaCenter) left -= width / 2;
    if (align == kTaRight) left -= width;
    // The signs of the two extents tell which way y runs. In HiEnglish the viewport's is negative,
    // so the text's lower edge is at reference.y minus the height.
    const bool yDown = int64_t{ViewportExt().cy} * WindowExt().cy > 0;
    const int32_t down = yDown ? height : -height;
    const Point corners[] = {
        {static_cast<int32_t>(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX)), reference.y},
        {static_cast<int32_t>(std::clamp<int64_t>(left + width, INT32_MIN, INT32_MAX)),
         AddClamped(reference.y, down)}};
    const Rect bounds = DeviceBounds(corners, 0);

    {
        RecordBuilder r(records_, kEmrExtTextOutW);
        r.RectL(bounds);
        r.U32(kGmCompatible);
        // Hundredths of a millimetre per reference pixel.
        const float scale = 2540.0f / kReferencePpi;
        r.F32(scale);
        r.F32(scale);
        r.I32(reference.x);
        r.I32(reference.y);
        r.U32(static_cast<uint32_t>(chars.size()));
        const size_t offStringAt = records_.size();
        r.U32(0);
        r.U32((flags & TextFlag::NoClip) ? 0 : kEtoClipped);
        r.RectL(rect);
        const size_t offDxAt = records_.size();
        r.U32(0);
        // The fixed part ends here, at offset 76, where the string starts. Five characters end at
        // 86, are padded to 88, and the spacing array begins there with one entry for each unit.
        r.Patch32(offStringAt, r.Offset());
        for (char16_t c : chars) r.I16(static_cast<int16_t>(c));
        while (r.Offset() % 4 != 0) r.U8(0);
        r.Patch32(offDxAt, r.Offset());
        for (size_t i = 0; i < chars.size(); ++i) r.I32(advance);
    }
    ++recordCount_;
    AddBounds(bounds);
}

void EmfWriter::FillWhite(Point origin, Size size) {
    SyncMapping();
    const Point corners[] = {origin,
                             {AddClamped(origin.x, size.cx), AddClamped(origin.y, size.cy)}};
    // Corners that map to 10 and 20 cover pixels 10 to 19. The max below keeps a fill whose
    // corners meet in one pixel from giving crossed edges.
    Rect bounds = DeviceBounds(corners, 0);
    // The far edges are excluded from the fill.
    bounds.right = std::max(bounds.left, bounds.right - 1);
    bounds.bottom = std::max(bounds.top, bounds.bottom - 1);
    {
        RecordBuilder r(records_, kEmrBitBlt);
        r.RectL(bounds);
        r.I32(origin.x);
        r.I32(origin.y);
        r.I32(size.cx);
        r.I32(size.cy);
        // This raster operation uses neither source nor brush, so no brush is synced and the
        // source fields that follow are neutral.
        r.U32(kWhiteness);
        r.I32(0);  // source x, y
        r.I32(0);
        r.F32(1.0f);  // source transform: identity
        r.F32(0.0f);
        r.F32(0.0f);
        r.F32(1.0f);
        r.F32(0.0f);
        r.F32(0.0f);
        r.U32(0);     // source background colour
        r.U32(0);     // source colour usage
        r.Zeros(16);  // no source bitmap
    }
    ++recordCount_;
    // A fill with a zero side is still recorded but does not widen the picture's bounds.
    if (size.cx != 0 && size.cy != 0) AddBounds(bounds);
}

bool EmfWriter::CopyFrom(const DeviceContext&, Point, Size, Point) {
    return false;
}

// Builds a fresh copy and changes nothing in the writer, so it can be called again, also after
// more drawing.
std::vector<uint8_t> EmfWriter::Bytes() const {
    std::vector<uint8_t> out;
    {
        RecordBuilder r(out, kEmrHeader);
        r.RectL(bounds_.value_or(Rect{0, 0, -1, -1}));
        r.RectL(frame_);
        r.U32(kSignature);
        r.U32(0x00010000);  // version
        r.U32(0);           // bytes, patched below
        r.U32(0);           // records, patched below
        out.push_back(static_cast<uint8_t>(handleHighWater_));
        out.push_back(static_cast<uint8_t>(handleHighWater_ >> 8));
        out.push_back(0);  // reserved
        out.push_back(0);
        r.U32(static_cast<uint32_t>(description_.size()));
        // The description follows the fixed header fields directly and belongs to the same record,
        // so it is counted in the header's size and padded with it.
        r.U32(description_.empty() ? 0 : kHeaderSize);
        r.U32(0);  // palette entries
        r.I32(kReferencePixels.cx);
        r.I32(kReferencePixels.cy);
        r.I32(kReferenceMillimetres.cx);
        r.I32(kReferenceMillimetres.cy);
        r.U32(0);  // pixel format size
        r.U32(0);  // pixel format offset
        r.U32(0);  // no OpenGL records
        r.I32(kReferenceMillimetres.cx * 1000);
        r.I32(kReferenceMillimetres.cy * 1000);
        for (char16_t c : description_) r.I16(static_cast<int16_t>(c));
    }
    out.insert(out.end(), records_.begin(), records_.end());
    {
        RecordBuilder r(out, kEmrEof);
        r.U32(0);   // palette entries
        r.U32(16);  // palette offset
        r.U32(20);  // this record's size, repeated
    }
    // The two extra records are the header and the end-of-file record, which recordCount_ leaves
    // out.
    const uint32_t records = recordCount_ + 2;
    const auto bytes = static_cast<uint32_t>(out.size());
    // The totals are known only now. The header is first in out, so its byte count sits at offset
    // 48 and its record count at 52; a new header field before them would move both.
    for (int i = 0; i < 4; ++i) {
        out[48 + i] = static_cast<uint8_t>(bytes >> (8 * i));
        out[52 + i] = static_cast<uint8_t>(records >> (8 * i));
    }
    return out;
}

Status EmfWriter::SaveToFile(const std::filesystem::path& path) const {
    return WriteWholeFile(path.string(), Bytes());
}

}  // namespace tarnwick
