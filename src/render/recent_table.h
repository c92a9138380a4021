// The look-up tables of the vector context: what was put in during the last few thousand
// puts, by a point and 32 bits more. Rules:
// - nothing is ever erased: two tables take turns, the older dropped whole when the newer
//   fills, so a look-up reaches back between one and two windows of puts;
// - keys near each other on the page lie near each other in memory (tiles of the page share
//   a group of slots), and a bit filter answers most misses without touching the slots, so
//   the tables stay in the processor's cache;
// - a value found may be stale: callers check it against what it names;
// - the last put of a few hundred keys is kept apart as well, where the cache holds it for
//   sure: most keys are looked up again a few puts after they went in. It answers only while
//   its key is certainly still in the tables, so it changes no answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "view/device_context.h"

namespace tarnwick::vector_detail {

inline uint64_t Pack(Point p) {
    return (uint64_t{static_cast<uint32_t>(p.x)} << 32) | static_cast<uint32_t>(p.y);
}

inline Point Unpack(uint64_t v) {
    return {static_cast<int32_t>(static_cast<uint32_t>(v >> 32)),
            static_cast<int32_t>(static_cast<uint32_t>(v))};
}

// What was put in during the last `window` puts (and perhaps the window before), by a key
// of a point (packed x and y) and 32 bits more: two open-addressed tables, the older one
// dropped whole when the newer one fills, so nothing is ever erased and every look-up
// stays within a small table.
class RecentTable {
  public:
    void Reset(uint64_t window);
    // The value put with (point, extra), or kNone.
    uint32_t Find(uint64_t point, uint32_t extra) const;
    void Put(uint64_t point, uint32_t extra, uint32_t value);
    // Find, and when that gives kNone, Put: one hashing for both.
    uint32_t FindOrPut(uint64_t point, uint32_t extra, uint32_t value);
    static constexpr uint32_t kNone = UINT32_MAX;

  private:
    struct Slot {
        uint64_t point = 0;
        uint32_t extra = 0;
        uint32_t value = kNone;
    };
    struct Table {
        std::vector<Slot> cells;
        // One bit a key, eight bits a slot: most keys not in the table are told by a bit
        // that stays in the cache, without a probe into the slots.
        std::vector<uint64_t> bits;
        int shift = 0;
    };
    // A key's last put, by the top bits of its hash; at counts puts (0: never).
    struct Recent {
        uint64_t point = 0;
        uint32_t extra = 0;
        uint32_t value = kNone;
        uint64_t at = 0;
    };
    static constexpr int kRecentBits = 8;

    static constexpr int kGroupBits = 5;
    static uint64_t KeyHash(uint64_t point, uint32_t extra) {
        return (point ^ (uint64_t{extra} << 21)) * 0xD6E8FEB86659FD93ULL;
    }
    uint32_t FindHashed(uint64_t point, uint32_t extra, uint64_t hash) const;
    void PutHashed(uint64_t point, uint32_t extra, uint32_t value, uint64_t hash);
    void Turn();  // the newer table is full: the older one is emptied and takes its place
    size_t Start(const Table& t, uint64_t point, uint64_t hash) const;
    uint32_t FindIn(const Table& t, uint64_t point, uint32_t extra, uint64_t hash) const;
    size_t Next(size_t i) const { return i + 1 == capacity_ ? 0 : i + 1; }
    Table tables_[2];
    int current_ = 0;
    uint64_t count_ = 0, limit_ = 0;
    size_t capacity_ = 0, groups_ = 0;
    int bitShift_ = 60;
    // Probes past the first, in the current table.
    uint64_t probes_ = 0;
    std::vector<Recent> recent_ = std::vector<Recent>(size_t{1} << kRecentBits);
    uint64_t puts_ = 0;
};

// The look-ups run for every wall drawn: here, to be inlined.

inline size_t RecentTable::Start(const Table& t, uint64_t point, uint64_t hash) const {
    const Point a = Unpack(point);
    const uint64_t tile = (uint64_t{static_cast<uint32_t>(a.x >> t.shift)} << 32) |
                          static_cast<uint32_t>(a.y >> t.shift);
    const uint64_t mixed = tile * 0x9E3779B97F4A7C15ULL;
    const size_t group =
        static_cast<size_t>((static_cast<unsigned __int128>(mixed) * groups_) >> 64);
    return (group << kGroupBits) | static_cast<size_t>(hash >> (64 - kGroupBits));
}

inline uint32_t RecentTable::FindIn(const Table& t, uint64_t point, uint32_t extra,
                                    uint64_t hash) const {
    const Slot* cells = t.cells.data();
    for (size_t i = Start(t, point, hash);; i = Next(i)) {
        const Slot& s = cells[i];
        if (s.value == kNone) return kNone;
        if (s.point == point && s.extra == extra) return s.value;
    }
}

inline uint32_t RecentTable::FindHashed(uint64_t point, uint32_t extra, uint64_t hash) const {
    // A key put fewer than limit_ puts ago is still in one of the tables, under that value:
    // a table is dropped only after limit_ new keys went into the one that followed it.
    const Recent& r = recent_[hash >> (64 - kRecentBits)];
    if (r.point == point && r.extra == extra && r.at != 0 && puts_ - r.at < limit_) return r.value;
    const size_t bit = static_cast<size_t>((hash << kGroupBits) >> bitShift_);
    const uint64_t mask = uint64_t{1} << (bit % 64);
    const Table& newer = tables_[current_];
    if (newer.bits[bit / 64] & mask) {
        const uint32_t v = FindIn(newer, point, extra, hash);
        if (v != kNone) return v;
    }
    const Table& older = tables_[current_ ^ 1];
    if (older.bits[bit / 64] & mask) return FindIn(older, point, extra, hash);
    return kNone;
}

inline void RecentTable::PutHashed(uint64_t point, uint32_t extra, uint32_t value, uint64_t hash) {
    recent_[hash >> (64 - kRecentBits)] = {point, extra, value, ++puts_};
    if (count_ >= limit_) Turn();
    Table& t = tables_[current_];
    const size_t bit = static_cast<size_t>((hash << kGroupBits) >> bitShift_);
    t.bits[bit / 64] |= uint64_t{1} << (bit % 64);
    Slot* cells = t.cells.data();
    for (size_t i = Start(t, point, hash);; i = Next(i), ++probes_) {
        Slot& s = cells[i];
        if (s.value == kNone) {
            s = {point, extra, value};
            ++count_;
            return;
        }
        if (s.point == point && s.extra == extra) {
            s.value = value;
            return;
        }
    }
}

inline uint32_t RecentTable::Find(uint64_t point, uint32_t extra) const {
    return FindHashed(point, extra, KeyHash(point, extra));
}

inline void RecentTable::Put(uint64_t point, uint32_t extra, uint32_t value) {
    PutHashed(point, extra, value, KeyHash(point, extra));
}

inline uint32_t RecentTable::FindOrPut(uint64_t point, uint32_t extra, uint32_t value) {
    const uint64_t hash = KeyHash(point, extra);
    const uint32_t found = FindHashed(point, extra, hash);
    if (found == kNone) PutHashed(point, extra, value, hash);
    return found;
}

}  // namespace tarnwick::vector_detail
