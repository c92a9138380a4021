#include "render/recent_table.h"

#include <algorithm>
#include <bit>

namespace tarnwick::vector_detail {

namespace {

// Slots of one tile of the page lie side by side in the tables (32 of 16 bytes: eight cache
// lines), so look-ups near each other on the page stay near each other in memory. Each new
// table takes tiles twice or half as large as the last while its probes were few or many:
// as large as they can be while keys of one tile still mostly fit its slots.
constexpr int kGroupBits = 5;
constexpr int kMaxTileShift = 20;

uint64_t KeyHash(uint64_t point, uint32_t extra) {
    return (point ^ (uint64_t{extra} << 21)) * 0xD6E8FEB86659FD93ULL;
}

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

size_t RecentTable::Start(const Table& t, uint64_t point, uint64_t hash) const {
    const Point a = Unpack(point);
    const uint64_t tile = (uint64_t{static_cast<uint32_t>(a.x >> t.shift)} << 32) |
                          static_cast<uint32_t>(a.y >> t.shift);
    const uint64_t mixed = tile * 0x9E3779B97F4A7C15ULL;
    const size_t group =
        static_cast<size_t>((static_cast<unsigned __int128>(mixed) * groups_) >> 64);
    return (group << kGroupBits) | static_cast<size_t>(hash >> (64 - kGroupBits));
}

uint32_t RecentTable::FindIn(const Table& t, uint64_t point, uint32_t extra, uint64_t hash) const {
    for (size_t i = Start(t, point, hash);; i = Next(i)) {
        const Slot& s = t.cells[i];
        if (s.value == kNone) return kNone;
        if (s.point == point && s.extra == extra) return s.value;
    }
}

uint32_t RecentTable::Find(uint64_t point, uint32_t extra) const {
    return FindHashed(point, extra, KeyHash(point, extra));
}

uint32_t RecentTable::FindHashed(uint64_t point, uint32_t extra, uint64_t hash) const {
    // A key put fewer than limit_ puts ago is still in one of the tables, under that value:
    // a table is dropped only after limit_ new keys went into the one that followed it.
    const Recent& r = recent_[hash >> (64 - kRecentBits)];
    if (r.point == point && r.extra == extra && r.at != 0 && puts_ - r.at < limit_) return r.value;
    const size_t bit = static_cast<size_t>((hash << kGroupBits) >> bitShift_);
    for (const Table* t : {&tables_[current_], &tables_[current_ ^ 1]}) {
        if (!(t->bits[bit / 64] >> (bit % 64) & 1)) continue;
        const uint32_t v = FindIn(*t, point, extra, hash);
        if (v != kNone) return v;
    }
    return kNone;
}

uint32_t RecentTable::FindOrPut(uint64_t point, uint32_t extra, uint32_t value) {
    const uint64_t hash = KeyHash(point, extra);
    const uint32_t found = FindHashed(point, extra, hash);
    if (found == kNone) PutHashed(point, extra, value, hash);
    return found;
}

void RecentTable::Put(uint64_t point, uint32_t extra, uint32_t value) {
    PutHashed(point, extra, value, KeyHash(point, extra));
}

void RecentTable::PutHashed(uint64_t point, uint32_t extra, uint32_t value, uint64_t hash) {
    recent_[hash >> (64 - kRecentBits)] = {point, extra, value, ++puts_};
    if (count_ >= limit_) {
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
    Table& t = tables_[current_];
    const size_t bit = static_cast<size_t>((hash << kGroupBits) >> bitShift_);
    t.bits[bit / 64] |= uint64_t{1} << (bit % 64);
    for (size_t i = Start(t, point, hash);; i = Next(i), ++probes_) {
        Slot& s = t.cells[i];
        if (s.value == kNone) {
            s = {point, extra, value};
            ++count_;
            break;
        }
        if (s.point == point && s.extra == extra) {
            s.value = value;
            break;
        }
    }
}

}  // namespace tarnwick::vector_detail
