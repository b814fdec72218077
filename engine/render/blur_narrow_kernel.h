// The box blur for small windows: column and window sums in 16-bit lanes,
// sixteen pixels at a time, the window sums along a row by doubling widths.
// Where the processor runs AVX-512 the windows the 512-bit kernel takes go
// there (blur_wide_kernel.h).
#pragma once

#include <cstdint>

#include "engine/render/blur_kernel.h"

namespace engine {

// Whether the narrow kernel takes radii rx, ry: every window sum of a channel
// of at most 255 fits 16 bits and every count the exact quotient.
inline bool BlurNarrowFits(int rx, int ry) {
    return rx > 0 && ry > 0 && rx <= 64 && ry <= 64 && 4 * rx * ry <= 256;
}

void BlurRowsNarrow(const BlurJob<std::uint16_t>& job);
void BlurRowsNarrow(const BlurJob<std::uint32_t>& job);

}  // namespace engine
