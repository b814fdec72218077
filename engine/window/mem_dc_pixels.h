// Raw pixels of the image layer's images: an index for 8 bits, blue, green
// and red bytes for 24 and 32 bits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/window/mem_dc.h"

// The 24/32-bit transparent colour (blue in byte 0).
extern std::uint32_t TransparentColourValue;

inline BYTE* PixelPtr(BYTE* base, int stride, int bitsPerPixel, int x, int y) {
    return base + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * (bitsPerPixel / 8);
}

// An index, or blue | green << 8 | red << 16.
inline std::uint32_t GetRaw(const BYTE* base, int stride, int bitsPerPixel, int x, int y) {
    const BYTE* p = PixelPtr(const_cast<BYTE*>(base), stride, bitsPerPixel, x, y);
    if (bitsPerPixel == 8) return p[0];
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16);
}

inline void SetRaw(BYTE* base, int stride, int bitsPerPixel, int x, int y, std::uint32_t v) {
    BYTE* p = PixelPtr(base, stride, bitsPerPixel, x, y);
    p[0] = static_cast<BYTE>(v);
    if (bitsPerPixel == 8) return;
    p[1] = static_cast<BYTE>(v >> 8);
    p[2] = static_cast<BYTE>(v >> 16);
    if (bitsPerPixel == 32) p[3] = 0;
}
