// Which row kernels the lens, mosaic and rotation take: plain code, AVX2 or
// AVX-512 (F, BW, VL, DQ), the widest the processor runs unless a test
// narrows the choice.
#pragma once

#include <atomic>

#if defined(__x86_64__)
// The compiler's AVX-512 helpers start some results from an undefined
// register, which its flow analysis takes for a read of an unset value.
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#pragma GCC diagnostic pop
#endif

#include "engine/render/lanes.h"

// Functions built for the AVX-512 kernels.
#define TESSALY_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512dq")))

namespace engine::lanes512 {

#if defined(__x86_64__)
// v in every 16-bit lane.
TESSALY_AVX512 inline __m512i Splat16(int v) { return _mm512_set1_epi16(static_cast<short>(v)); }
TESSALY_AVX512 inline __m256i Splat16x16(int v) { return _mm256_set1_epi16(static_cast<short>(v)); }
#endif

enum class Path { Plain = 0, Avx2 = 1, Avx512 = 2 };

// Whether the processor runs the AVX-512 kernels, checked once.
inline bool Supported() {
#if defined(__x86_64__)
    static const bool ok = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                           __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq");
    return ok;
#else
    return false;
#endif
}

inline std::atomic<int>& PathLimit() {
    static std::atomic<int> limit{static_cast<int>(Path::Avx512)};
    return limit;
}

// The widest path the processor has, as far as the limit allows.
inline Path Widest() {
    const int cpu = Supported() && lanes::Wide() ? 2 : lanes::Wide() ? 1 : 0;
    const int limit = PathLimit().load(std::memory_order_relaxed);
    return static_cast<Path>(cpu < limit ? cpu : limit);
}

// Narrows (or widens back) the kernels taken; returns the previous limit.
inline Path LimitPath(Path most) { return static_cast<Path>(PathLimit().exchange(static_cast<int>(most))); }

}  // namespace engine::lanes512
