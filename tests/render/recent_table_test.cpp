// The vector context's look-up table answers as its rule says, whatever it keeps on the side
// to answer fast: what was put during the last one to two windows of new keys, the older
// window dropped whole when the newer one fills.
#include <cstdint>
#include <map>
#include <random>
#include <utility>

#include <gtest/gtest.h>

#include "render/recent_table.h"

namespace tarnwick::vector_detail {
namespace {

// The rule itself, in two maps.
class Reference {
  public:
    explicit Reference(uint64_t window) : window_(window) {}
    uint32_t Find(uint64_t point, uint32_t extra) const {
        for (const auto* m : {&newer_, &older_}) {
            const auto at = m->find({point, extra});
            if (at != m->end()) return at->second;
        }
        return RecentTable::kNone;
    }
    void Put(uint64_t point, uint32_t extra, uint32_t value) {
        if (newer_.size() >= window_) {
            older_ = std::move(newer_);
            newer_.clear();
        }
        newer_[{point, extra}] = value;
    }

  private:
    uint64_t window_;
    std::map<std::pair<uint64_t, uint32_t>, uint32_t> newer_, older_;
};

// Keys drawn from a band that moves across the page, as walls come, so that many are put
// again or looked up again soon after, some long after, and some after they were dropped.
TEST(RecentTable, AnswersAsTheRuleSays) {
    for (const uint64_t window : {uint64_t{4096}, uint64_t{5000}}) {
        SCOPED_TRACE(window);
        RecentTable table;
        table.Reset(window);
        Reference reference(window);
        std::mt19937 random(7);
        uint32_t value = 0;
        for (int step = 0; step < 200000; ++step) {
            const int32_t band = step / 8;
            const int32_t x = band + static_cast<int32_t>(random() % 64) - 32;
            const int32_t y = static_cast<int32_t>(random() % (step % 3 == 0 ? 4000 : 40));
            const uint64_t point = Pack({x * 7, y * 5});
            const uint32_t extra = random() % 3;
            switch (random() % 3) {
                case 0:
                    ASSERT_EQ(table.Find(point, extra), reference.Find(point, extra)) << step;
                    break;
                case 1:
                    table.Put(point, extra, ++value);
                    reference.Put(point, extra, value);
                    break;
                default: {
                    const uint32_t expected = reference.Find(point, extra);
                    ++value;
                    if (expected == RecentTable::kNone) reference.Put(point, extra, value);
                    ASSERT_EQ(table.FindOrPut(point, extra, value), expected) << step;
                }
            }
        }
    }
}

}  // namespace
}  // namespace tarnwick::vector_detail
