#include "render/recent_table.h"

#include <algorithm>
#include <bit>

namespace tarnwick::vector_detail {

namespace {

// Slots of one tile of the page lie side by side in the tables (kGroupBits: 32 of 16 bytes, eight
// cache lines), so look-ups near each other on the page stay near each other in memory. Each new
// table takes tiles twice or half as large as the last while its probes were few or many:
// as large as they can be while keys of one tile still mostly fit its slots.
constexpr int kMaxTileShift = 20;

}  // namespace

void RecentTable::Reset(uint64_t window) {
    // Two slots a key at the most: short probes, and no more memory than that.
    groups_ = std::max<size_t>(2, (2 * window + (size_t{1} << kGroupBits) - 1) >> kGroupBits);
    capacity_ = groups_ << kGroupBits;
    const size_t bits = std::bit_ceil(capacity_ * 8);
    for (auto& t : tables_) {
        t.cells.assign(capacity_, Slot{});
        t.bits.assign(bits / 64, 0);
        t.shift = 0;
    }
    // The bits below those that place a key in its tile's group: a product's high bits
    // depend on every bit of the key.
    bitShift_ = 64 - std::countr_zero(bits);
    limit_ = window;
    count_ = 0;
    std::fill(recent_.begin(), recent_.end(), Recent{});
    puts_ = 0;
}

void RecentTable::Turn() {
    current_ ^= 1;
    Table& fresh = tables_[current_];
    std::fill(fresh.cells.begin(), fresh.cells.end(), Slot{});
    std::fill(fresh.bits.begin(), fresh.bits.end(), 0);
    const Table& last = tables_[current_ ^ 1];
    if (probes_ < count_ / 4)
        fresh.shift = std::min(kMaxTileShift, last.shift + 1);
    else if (probes_ > count_)
        fresh.shift = std::max(0, last.shift - 1);
    else
        fresh.shift = last.shift;
    probes_ = 0;
    count_ = 0;
}

}  // namespace tarnwick::vector_detail
