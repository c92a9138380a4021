// Text written in large pieces to a QIODevice, counting the bytes (PDF needs the offsets).
// A failed write is remembered and every later write skipped; check ok() at the end.
#pragma once

#include <QIODevice>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarnwick {

class StreamBuffer {
  public:
    explicit StreamBuffer(QIODevice& device) : device_(device) { buffer_.reserve(kChunk + 256); }
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;
    ~StreamBuffer() { Flush(); }

    StreamBuffer& operator<<(std::string_view text) {
        buffer_.append(text);
        if (buffer_.size() >= kChunk) Flush();
        return *this;
    }
    StreamBuffer& operator<<(char c) {
        buffer_.push_back(c);
        return *this;
    }
    StreamBuffer& operator<<(int64_t value) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        return *this << std::string_view(digits, static_cast<size_t>(end - digits));
    }
    StreamBuffer& operator<<(int32_t value) { return *this << int64_t{value}; }
    // Fixed point, at most `decimals` places, trailing zeros dropped.
    void Number(double value, int decimals);

    int64_t Offset() const { return written_ + static_cast<int64_t>(buffer_.size()); }
    void Flush() {
        if (buffer_.empty()) return;
        if (ok_ && device_.write(buffer_.data(), static_cast<qint64>(buffer_.size())) !=
                       static_cast<qint64>(buffer_.size()))
            ok_ = false;
        written_ += static_cast<int64_t>(buffer_.size());
        buffer_.clear();
    }
    bool ok() const { return ok_; }

  private:
    static constexpr size_t kChunk = size_t{1} << 20;
    QIODevice& device_;
    std::string buffer_;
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
