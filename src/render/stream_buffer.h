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
    static char* Digits(char* at, int64_t value) {
        return std::to_chars(at, at + kMaxDigits, value).ptr;
    }

    int64_t Offset() const { return written_ + static_cast<int64_t>(used_); }
    void Flush() {
        if (used_ == 0) return;
        if (ok_ && device_.write(data_.get(), static_cast<qint64>(used_)) !=
                       static_cast<qint64>(used_))
            ok_ = false;
        written_ += static_cast<int64_t>(used_);
        used_ = 0;
    }
    bool ok() const { return ok_; }

  private:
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
