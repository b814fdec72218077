/*
 * A per-thread linear congruential step that returns bits 16 to 30; from state 1, the first
 * NextRandom gives 41, and GetRandom(5, 2) then gives 2 + 41 % 4 = 3.
 */
#include "engine/core/random.h"

#include <cstdint>

namespace {
thread_local std::uint32_t t_state = 1;
}

void SeedRandom(unsigned seed) { t_state = seed; }

int NextRandom() {
    t_state = t_state * 214013u + 2531011u;
    return static_cast<int>((t_state >> 16) & 0x7FFF);
}

int GetRandom(int a, int b) {
    int lo = a < b ? a : b;
    int hi = a < b ? b : a;
    // Widened so that the span of the full int range does not overflow.
    long long span = static_cast<long long>(hi) - lo + 1;
    return static_cast<int>(lo + NextRandom() % span);
}
