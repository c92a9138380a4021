/*
 * Moves numbers and texts to and from bytes, low byte first. Writes append to output_; reads take
 * from input_ at position_ and advance it. Reads pass Require first, so input that ends too soon
 * raises ArchiveError.
 */
#include "model/archive.h"

#include <bit>

namespace tarnwick {
namespace {

constexpr uint8_t kLongLength = 0xFF;
constexpr uint16_t kLongerLength = 0xFFFF;
// Reserved by the 16-bit form for a text of wide characters, which this format never holds.
constexpr uint16_t kWideTextMark = 0xFFFE;

}  // namespace

void Archive::WriteLittleEndian(uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) output_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint64_t Archive::ReadLittleEndian(int bytes) {
    Require(static_cast<uint64_t>(bytes));
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint64_t{input_[position_ + i]} << (8 * i);
    position_ += static_cast<size_t>(bytes);
    return v;
}

std::vector<std::span<const uint8_t>> Archive::Pieces() const {
    std::vector<std::span<const uint8_t>> pieces;
    const std::span<const uint8_t> own(output_);
    size_t from = 0;
    // With 10 own bytes and a block borrowed at 4, the pieces are own 0-3, the block, own 4-9.
    // Offsets must ascend, and the spans into output_ last only until it grows.
    for (const Borrowed& b : borrowed_) {
        if (b.at > from) pieces.push_back(own.subspan(from, b.at - from));
        pieces.push_back(b.bytes);
        from = b.at;
    }
    if (from < own.size()) pieces.push_back(own.subspan(from));
    return pieces;
}

void Archive::Require(uint64_t count) const {
    // Comparing with what remains, not adding to position_, keeps a huge count from wrapping
    // round.
    if (!loading_ || count > Remaining()) throw ArchiveError();
}

void Archive::WriteFloat64(double v) {
    WriteLittleEndian(std::bit_cast<uint64_t>(v), 8);
}

double Archive::ReadFloat64() {
    return std::bit_cast<double>(ReadLittleEndian(8));
}

void Archive::WriteText(const std::string& text) {
    const uint64_t length = text.size();
    // Lengths up to 254 take one byte; 255 is written FF FF 00. From 65534 on the 32-bit form is
    // used, since FFFE and FFFF are marks in the 16-bit one.
    if (length < kLongLength) {
        output_.push_back(static_cast<uint8_t>(length));
    } else if (length < kWideTextMark) {
        output_.push_back(kLongLength);
        WriteUInt16(static_cast<uint16_t>(length));
    } else if (length <= UINT32_MAX) {
        output_.push_back(kLongLength);
        WriteUInt16(kLongerLength);
        WriteUInt32(static_cast<uint32_t>(length));
    } else {
        throw ArchiveError();
    }
    output_.insert(output_.end(), text.begin(), text.end());
}

std::string Archive::ReadText() {
    uint64_t length = ReadLittleEndian(1);
    if (length == kLongLength) {
        length = ReadUInt16();
        if (length == kWideTextMark) throw ArchiveError();
        if (length == kLongerLength) length = ReadUInt32();
    }
    // Checked before the string is made, so a false length allocates nothing.
    Require(length);
    std::string text(reinterpret_cast<const char*>(input_.data() + position_),
                     static_cast<size_t>(length));
    position_ += static_cast<size_t>(length);
    return text;
}

}  // namespace tarnwick
