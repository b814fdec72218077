// Number helpers of the world simulation.
#pragma once

#include <cstdint>

// Truncation toward zero, held to the int32 range (NaN gives 0).
inline std::int32_t TruncInt(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<std::int32_t>(v);
}
