#pragma once

#include <cstdint>
#include <random>

#include "platform/gfx/pixels.h"

namespace platform::gfx::testing {

// Random pixels; 32-bit alpha texels are mostly transparent or opaque, as
// sprites have them, and a few in between unless partialAlpha is false.
inline void FillRandom(PixelBuffer& b, std::mt19937& rng, bool partialAlpha = true) {
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            std::uint32_t v = rng();
            if (b.Format() == D3DFMT_A8R8G8B8) {
                const std::uint32_t pick = rng() % 8;
                const std::uint32_t a = pick < 3 ? 0 : pick < 7 || !partialAlpha ? 255 : rng() % 256;
                v = a << 24 | (v & 0xFFFFFF);
            }
            b.Set(x, y, b.Bpp() == 2 ? v & 0xFFFF : v);
        }
}

}  // namespace platform::gfx::testing
