// Archive: the byte stream of a .qlt document, in one direction at a time.
//
// A storing archive appends values to its own buffer; a loading archive reads them from a
// byte buffer it does not own, which must outlive it. Every value is little-endian whatever
// the host. Texts are 8-bit strings with a length prefix in one of three forms: one byte
// below 255; 0xFF then a uint16 up to 65533; 0xFF, 0xFFFF then a uint32.
//
// Reading past the end, or a text length the remaining bytes cannot hold, throws
// ArchiveError before anything is allocated for the value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/status.h"

namespace tarnwick {

// The one message a damaged or truncated document gives.
inline constexpr const char* kUnexpectedFileFormat = "Unexpected file format.";

// Thrown only while parsing; the load turns it into a Status at its boundary.
class ArchiveError : public std::runtime_error {
  public:
    ArchiveError() : std::runtime_error(kUnexpectedFileFormat) {}
    // A document whose counts its bytes could hold but the program cannot.
    static ArchiveError OutOfMemory() { return ArchiveError(kOutOfMemory, true); }

    bool outOfMemory = false;

  private:
    ArchiveError(const char* message, bool memory)
        : std::runtime_error(message), outOfMemory(memory) {}
};

class Archive {
  public:
    // A storing archive with an empty buffer.
    Archive() = default;
    // A loading archive over data.
    explicit Archive(std::span<const uint8_t> data) : loading_(true), input_(data) {}

    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool IsStoring() const { return !loading_; }
    bool IsLoading() const { return loading_; }

    void WriteInt16(int16_t v) { WriteLittleEndian(static_cast<uint16_t>(v), 2); }
    void WriteUInt16(uint16_t v) { WriteLittleEndian(v, 2); }
    void WriteInt32(int32_t v) { WriteLittleEndian(static_cast<uint32_t>(v), 4); }
    void WriteUInt32(uint32_t v) { WriteLittleEndian(v, 4); }
    void WriteFloat64(double v);
    // Throws ArchiveError for a text longer than the longest length form holds.
    void WriteText(const std::string& text);

    int16_t ReadInt16() { return static_cast<int16_t>(ReadLittleEndian(2)); }
    uint16_t ReadUInt16() { return static_cast<uint16_t>(ReadLittleEndian(2)); }
    int32_t ReadInt32() { return static_cast<int32_t>(ReadLittleEndian(4)); }
    uint32_t ReadUInt32() { return static_cast<uint32_t>(ReadLittleEndian(4)); }
    double ReadFloat64();
    std::string ReadText();

    // The next count bytes, read at once: for long runs of records, which the caller decodes
    // (little-endian) itself. Throws ArchiveError unless that many remain.
    std::span<const uint8_t> ReadBytes(size_t count) {
        Require(count);
        const std::span<const uint8_t> bytes = input_.subspan(position_, count);
        position_ += count;
        return bytes;
    }

    // Loading: bytes not read yet. Lets a reader check a count before it allocates.
    size_t Remaining() const { return input_.size() - position_; }
    // Throws ArchiveError unless at least count bytes remain.
    void Require(uint64_t count) const;

    // Storing: bytes already in little-endian order, appended as they are; after
    // BorrowLongRuns a long run is only noted, and must stay as it is until Pieces is written.
    void WriteBytes(std::span<const uint8_t> bytes) {
        if (borrowLongRuns_ && bytes.size() >= kLongRun) {
            borrowed_.push_back({output_.size(), bytes});
            return;
        }
        output_.insert(output_.end(), bytes.begin(), bytes.end());
    }
    // Storing: long runs (a large document's cells) are written from where they lie rather
    // than copied; Bytes then lacks them and Pieces gives the whole stream.
    void BorrowLongRuns() { borrowLongRuns_ = true; }
    // Storing: everything written so far, in order, as runs of the buffer and borrowed runs.
    std::vector<std::span<const uint8_t>> Pieces() const;
    // Storing: room for count more bytes, so a large document grows its buffer once.
    void Reserve(size_t count) { output_.reserve(output_.size() + count); }

    // Storing: everything written so far.
    const std::vector<uint8_t>& Bytes() const { return output_; }
    // Storing: everything written so far, handed over without a copy; the archive is empty after.
    std::vector<uint8_t> TakeBytes() { return std::move(output_); }

  private:
    void WriteLittleEndian(uint64_t v, int bytes);
    uint64_t ReadLittleEndian(int bytes);

    static constexpr size_t kLongRun = size_t{1} << 16;
    struct Borrowed {
        size_t at;  // where in output_ the run belongs
        std::span<const uint8_t> bytes;
    };

    bool loading_ = false;
    bool borrowLongRuns_ = false;
    std::vector<Borrowed> borrowed_;
    std::span<const uint8_t> input_;
    size_t position_ = 0;
    std::vector<uint8_t> output_;
};

}  // namespace tarnwick
