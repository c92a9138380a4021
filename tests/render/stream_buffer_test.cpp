// The vector writers' numbers: every integer comes out as to_chars writes it, whether it
// takes the short way for a few digits or not.
#include <charconv>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "render/stream_buffer.h"

namespace tarnwick {
namespace {

TEST(StreamBuffer, DigitsAreThoseOfToChars) {
    auto digits = [](int64_t v) {
        char text[StreamBuffer::kMaxDigits];
        return std::string(text, StreamBuffer::Digits(text, v));
    };
    auto reference = [](int64_t v) {
        char text[StreamBuffer::kMaxDigits];
        return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
    };
    for (int64_t v = -10010; v <= 10010; ++v) ASSERT_EQ(digits(v), reference(v)) << v;
    for (const int64_t v : {int64_t{INT32_MIN}, int64_t{INT32_MAX}, INT64_MIN, INT64_MAX,
                            int64_t{-100000}, int64_t{123456789}})
        EXPECT_EQ(digits(v), reference(v)) << v;
}

}  // namespace
}  // namespace tarnwick
