// Records of 32-bit words passed from one thread to the next in blocks. Rules:
// - one side fills a block and hands it over when full; a fixed number of blocks exists, so
//   the filling side waits when the playing side is that far behind: memory stays bounded;
// - the playing thread plays blocks in the order they were handed over, and nothing else
//   touches a block in between (the hand-over is under the pipe's lock);
// - what the play throws stops the playing and comes back from Close, which waits for the
//   thread; after Close the pipe takes nothing more.
#pragma once

#include <bit>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "render/vector_dc.h"

namespace tarnwick::vector_detail {

inline uint32_t ColourWord(Color c) {
    return uint32_t{c.red} << 16 | uint32_t{c.green} << 8 | c.blue;
}

// Records of 32-bit words handed to a thread of their own in blocks, a few blocks in flight
// at most, so the side that writes them runs ahead by a bounded amount. The thread plays
// each block with the function given; what it throws comes back from Close.
class BlockPipe {
  public:
    using Play = std::function<void(const std::vector<uint32_t>&)>;
    explicit BlockPipe(Play play) : play_(std::move(play)) {
        for (auto& b : blocks_) b.reserve(kBlockWords + kSlack);
        for (size_t i = 1; i < kBlocks; ++i) free_.push_back(&blocks_[i]);
        block_ = &blocks_[0];
        thread_ = std::thread([this] { Run(); });
    }
    ~BlockPipe() {
        try {
            Close();
        } catch (...) {
        }
    }

    std::vector<uint32_t>& Block() { return *block_; }
    void PutPoints(std::span<const Point> points) {
        block_->push_back(static_cast<uint32_t>(points.size()));
        for (const Point& p : points) {
            block_->push_back(static_cast<uint32_t>(p.x));
            block_->push_back(static_cast<uint32_t>(p.y));
        }
    }
    // A stroke's colour and width; its dotted bit goes in the record's head.
    void PutStroke(const StrokeStyle& style) {
        block_->push_back(ColourWord(style.color));
        block_->push_back(static_cast<uint32_t>(style.width));
    }
    void PutReal(double v) {
        const uint64_t bits = std::bit_cast<uint64_t>(v);
        block_->push_back(static_cast<uint32_t>(bits >> 32));
        block_->push_back(static_cast<uint32_t>(bits));
    }
    void PutText(std::string_view t) {
        block_->push_back(static_cast<uint32_t>(t.size()));
        const size_t at = block_->size();
        block_->resize(at + (t.size() + 3) / 4, 0);
        std::memcpy(block_->data() + at, t.data(), t.size());
    }
    // After each record: a full block goes to the thread.
    void Next() {
        if (block_->size() < kBlockWords) return;
        std::unique_lock lock(mutex_);
        full_.push_back(block_);
        wake_.notify_all();
        room_.wait(lock, [this] { return !free_.empty(); });
        block_ = free_.back();
        free_.pop_back();
    }
    // Hands over what is left and waits for the thread to play it.
    void Close() {
        if (!thread_.joinable()) return;
        {
            std::lock_guard lock(mutex_);
            full_.push_back(block_);
            closing_ = true;
            wake_.notify_all();
        }
        thread_.join();
        if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    }

  private:
    static constexpr size_t kBlocks = 4, kBlockWords = size_t{1} << 15, kSlack = 1024;

    void Run() {
        for (;;) {
            std::vector<uint32_t>* block;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return !full_.empty() || closing_; });
                if (full_.empty()) return;
                block = full_.front();
                full_.pop_front();
            }
            if (!failure_) {
                try {
                    play_(*block);
                } catch (...) {
                    failure_ = std::current_exception();
                }
            }
            block->clear();
            std::lock_guard lock(mutex_);
            free_.push_back(block);
            room_.notify_all();
        }
    }

    Play play_;
    std::vector<uint32_t> blocks_[kBlocks];
    std::vector<uint32_t>* block_ = nullptr;  // the one being filled
    std::deque<std::vector<uint32_t>*> full_;
    std::vector<std::vector<uint32_t>*> free_;
    std::mutex mutex_;
    std::condition_variable wake_, room_;
    bool closing_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
};

// Reads back what a BlockPipe's records hold.
struct Reader {
    const std::vector<uint32_t>& words;
    size_t at = 0;
    bool More() const { return at < words.size(); }
    uint32_t Word() { return words[at++]; }
    Color Colour() {
        const uint32_t w = Word();
        return {static_cast<uint8_t>(w >> 16), static_cast<uint8_t>(w >> 8),
                static_cast<uint8_t>(w)};
    }
    std::span<const Point> Points(std::vector<Point>& into) {
        const uint32_t n = Word();
        into.resize(n);
        for (uint32_t i = 0; i < n; ++i, at += 2)
            into[i] = {static_cast<int32_t>(words[at]), static_cast<int32_t>(words[at + 1])};
        return into;
    }
    StrokeStyle Stroke(bool dotted) {
        StrokeStyle s;
        s.color = Colour();
        s.width = static_cast<int32_t>(Word());
        s.dotted = dotted;
        return s;
    }
    double Real() {
        const uint64_t bits = uint64_t{words[at]} << 32 | words[at + 1];
        at += 2;
        return std::bit_cast<double>(bits);
    }
    std::string Text() {
        const uint32_t n = Word();
        std::string t(reinterpret_cast<const char*>(&words[at]), n);
        at += (n + 3) / 4;
        return t;
    }
    // A text record after its head word, made as the same call on target.
    template <typename Target>
    void PlayText(uint32_t head, Target& target) {
        const Color c = Colour();
        const int emSize = static_cast<int32_t>(Word());
        const int weight = static_cast<int32_t>(Word());
        const double x = Real(), baseline = Real();
        const std::string utf8 = Text(), family = Text();
        target.Text(utf8, x, baseline, emSize, family, weight, head >> 8 & 1, c);
    }
};

}  // namespace tarnwick::vector_detail
