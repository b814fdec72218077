// Row pitch of the grids stored row by row (stage layers, the world map).
#pragma once

#include <bit>
#include <cstdint>

// The smallest power of two not below n, and its exponent: 1 gives (1, 0),
// 20 gives (32, 5), 33 gives (64, 6). Widths below 1 give (1, 0).
inline void CalcPitch(int n, int& pitch, int& shift) {
    shift = n <= 1 ? 0 : std::bit_width(static_cast<std::uint32_t>(n - 1));
    pitch = 1 << shift;
}
