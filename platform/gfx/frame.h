// One finished frame as a window shows it: 32-bit pixels 0x00RRGGBB, or a
// 16-bit frame's pixels as they were drawn (the window converts them when
// it paints).
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

struct Frame {
    int width = 0;
    int height = 0;
    // 0x00RRGGBB, rows top to bottom; empty for a 16-bit frame.
    std::vector<std::uint32_t> pixels;
    // A 16-bit frame: 5-6-5, or x-5-5-5 when green5, rows top to bottom.
    std::vector<std::uint16_t> pixels16;
    bool green5 = false;

    bool Is16() const { return !pixels16.empty(); }
    // The pixel as 0x00RRGGBB either way.
    std::uint32_t At(int x, int y) const {
        const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
        if (!Is16()) return pixels[i];
        const std::uint32_t p = pixels16[i];
        const auto five = [](std::uint32_t c) { return (c << 3) | (c >> 2); };
        if (green5) return five(p >> 10 & 31) << 16 | five(p >> 5 & 31) << 8 | five(p & 31);
        return five(p >> 11 & 31) << 16 | ((p >> 5 & 63) << 2 | (p >> 9 & 3)) << 8 | five(p & 31);
    }
};

}  // namespace platform
