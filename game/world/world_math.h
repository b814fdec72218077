// Number helpers of the world simulation.
#pragma once

#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Truncation toward zero, held to the int32 range (NaN gives 0).
inline std::int32_t TruncInt(double v) {
#if defined(__SSE2__)
    // The processor's truncation gives INT32_MIN for NaN and for anything
    // outside the range; only that value needs a second look.
    const std::int32_t t = _mm_cvttsd_si32(_mm_set_sd(v));
    if (t != -2147483647 - 1) return t;
#endif
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<std::int32_t>(v);
}
