// The process-wide random generator of the growth. Its sequence is fixed (a 32-bit
// linear congruential generator returning bits 16 to 30), so a template and a seed
// give the same maze on every machine.
#pragma once

#include <cstdint>

namespace tarnwick {

class MazeRandom {
public:
    static void Seed(uint32_t seed) { state_ = seed; }
    // 0 to 32767.
    static int Draw() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFF);
    }
    static uint32_t State() { return state_; }

private:
    static inline uint32_t state_ = 1;
};

}  // namespace tarnwick
