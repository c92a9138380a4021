/*
 * Replaces the program's global operator new and delete, so allocations made through them pass
 * Allocate, which keeps the largest requested size in a shared atomic. Constructing a
 * LargestAllocation clears that maximum before switching tracking on, and destroying it switches
 * tracking off. The state is global, so other threads count too and trackers must not overlap.
 */
#include "imaging/allocation_tracker.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> tracking{false};
std::atomic<std::size_t> largest{0};

void* Allocate(std::size_t size) {
    if (tracking.load(std::memory_order_relaxed)) {
        std::size_t seen = largest.load(std::memory_order_relaxed);
        // A failed exchange reloads seen, so the loop ends once this size is stored or a size at
        // least as large is already there.
        while (size > seen && !largest.compare_exchange_weak(seen, size)) {
        }
    }
    // malloc(0) may return null, which would look like a failure here, so at least one byte is
    // requested.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace tarnwick::test {

LargestAllocation::LargestAllocation() {
    largest = 0;
    tracking = true;
}
LargestAllocation::~LargestAllocation() {
    tracking = false;
}
std::size_t LargestAllocation::Bytes() const {
    return largest.load();
}

}  // namespace tarnwick::test
