// The growth's random generator. Its sequence is fixed (a 32-bit linear congruential
// generator returning bits 16 to 30), so a template and a seed give the same maze on every
// machine. Each document owns one: growing one document never moves another's sequence.
#pragma once

#include <cstdint>

namespace tarnwick {

class MazeRandom {
  public:
    void Seed(uint32_t seed) { state_ = seed; }
    // 0 to 32767.
    int Draw() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFF);
    }
    uint32_t State() const { return state_; }
    friend bool operator==(const MazeRandom&, const MazeRandom&) = default;

  private:
    uint32_t state_ = 1;
};

}  // namespace tarnwick
