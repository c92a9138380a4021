// Text written in large pieces to a QIODevice, counting the bytes (PDF needs the offsets).
// A failed write is remembered and every later write skipped; check ok() at the end.
#pragma once

#include <QIODevice>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace tarnwick {

class StreamBuffer {
  public:
    explicit StreamBuffer(QIODevice& device)
        : device_(device), data_(new char[kCapacity]), capacity_(kCapacity) {}
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;
    ~StreamBuffer() { Flush(); }

    StreamBuffer& operator<<(std::string_view text) {
        char* p = Reserve(text.size());
        std::memcpy(p, text.data(), text.size());
        Commit(p + text.size());
        return *this;
    }
    StreamBuffer& operator<<(char c) {
        char* p = Reserve(1);
        *p = c;
        Commit(p + 1);
        return *this;
    }
    StreamBuffer& operator<<(int64_t value) {
        char* p = Reserve(kMaxDigits);
        Commit(Digits(p, value));
        return *this;
    }
    StreamBuffer& operator<<(int32_t value) { return *this << int64_t{value}; }
    // Fixed point, at most `decimals` places, trailing zeros dropped.
    void Number(double value, int decimals);

    // Room for n bytes at the returned pointer; Commit takes the end of what was written.
    char* Reserve(size_t n) {
        if (used_ + n > capacity_) {
            Flush();
            if (n > capacity_) {
                data_.reset(new char[n]);
                capacity_ = n;
            }
        }
        return data_.get() + used_;
    }
    void Commit(char* end) {
        used_ = static_cast<size_t>(end - data_.get());
        if (used_ >= kChunk) Flush();
    }
    static constexpr size_t kMaxDigits = 20;  // an int64_t with its sign
    // Most numbers of a page are coordinates of a few digits: those go by pairs of digits
    // from a table, the rest through to_chars. The same text either way.
    static char* Digits(char* at, int64_t value) {
        if (value <= -10000 || value >= 10000) return std::to_chars(at, at + kMaxDigits, value).ptr;
        if (value < 0) {
            *at++ = '-';
            value = -value;
        }
        const auto v = static_cast<uint32_t>(value);
        if (v < 10) {
            *at = static_cast<char>('0' + v);
            return at + 1;
        }
        if (v < 100) {
            std::memcpy(at, kPairs + 2 * v, 2);
            return at + 2;
        }
        if (v < 1000) {
            *at = static_cast<char>('0' + v / 100);
            std::memcpy(at + 1, kPairs + 2 * (v % 100), 2);
            return at + 3;
        }
        std::memcpy(at, kPairs + 2 * (v / 100), 2);
        std::memcpy(at + 2, kPairs + 2 * (v % 100), 2);
        return at + 4;
    }

    int64_t Offset() const { return written_ + static_cast<int64_t>(used_); }
    void Flush() {
        if (used_ == 0) return;
        if (ok_ &&
            device_.write(data_.get(), static_cast<qint64>(used_)) != static_cast<qint64>(used_))
            ok_ = false;
        written_ += static_cast<int64_t>(used_);
        used_ = 0;
    }
    bool ok() const { return ok_; }

  private:
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    static constexpr size_t kChunk = size_t{1} << 16;
    static constexpr size_t kCapacity = kChunk + (size_t{1} << 12);
    QIODevice& device_;
    std::unique_ptr<char[]> data_;
    size_t capacity_;
    size_t used_ = 0;
    int64_t written_ = 0;
    bool ok_ = true;
};

inline void StreamBuffer::Number(double value, int decimals) {
    char digits[64];
    auto result =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    char* end = result.ptr;
    if (decimals > 0) {
        while (end > digits && end[-1] == '0') --end;
        if (end > digits && end[-1] == '.') --end;
    }
    std::string_view text(digits, static_cast<size_t>(end - digits));
    if (text == "-0") text = "0";
    *this << text;
}

}  // namespace tarnwick
