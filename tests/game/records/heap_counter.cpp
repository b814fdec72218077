/*
 * Replaces the global operator new and delete so tests can measure heap use: each allocation
 * through them adds its usable block size to a running total, each release subtracts it, and a
 * peak follows the highest total. HeapBytes and HeapPeak read the counters; ResetHeapPeak starts a
 * new measurement from the current total.
 */
#include "heap_counter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> g_held{0};
std::atomic<std::size_t> g_peak{0};

void* Take(std::size_t n) {
    // A zero-byte request asks for one byte so malloc does not return null and trigger bad_alloc.
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    // Counts malloc_usable_size, not n, so the amount added equals what Give subtracts; fetch_add
    // returns the old total, hence the second addition.
    std::size_t now = g_held.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
    std::size_t peak = g_peak.load();
    // On failure compare_exchange_weak reloads peak, and the loop stops once the stored peak is at
    // least now.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
    return p;
}

void Give(void* p) {
    if (!p) return;
    g_held.fetch_sub(malloc_usable_size(p));
    std::free(p);
}

}  // namespace

namespace testing_support {

std::size_t HeapBytes() { return g_held.load(); }
std::size_t HeapPeak() { return g_peak.load(); }
void ResetHeapPeak() { g_peak.store(g_held.load()); }

}  // namespace testing_support

void* operator new(std::size_t n) { return Take(n); }
void* operator new[](std::size_t n) { return Take(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return Take(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return Take(n);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { Give(p); }
void operator delete[](void* p) noexcept { Give(p); }
// The size argument is ignored because Give takes the size from the block itself.
void operator delete(void* p, std::size_t) noexcept { Give(p); }
void operator delete[](void* p, std::size_t) noexcept { Give(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Give(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Give(p); }
