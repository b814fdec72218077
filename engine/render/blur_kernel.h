// Row kernels of the box blur on plain arrays: channel sums per column kept
// planar, a padded prefix along the row, eight pixels at a time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// The pixel form of one blur call (16 or 32 bits, not the fullscreen back
// buffer layout).
struct BlurFormat {
    bool d3d = false, skip = false, tint = false;
    std::uint32_t transmit = 0;
    int rShift = 16, gShift = 8, bShift = 0;
    std::uint32_t rMax = 255, gMax = 255, bMax = 255;
    std::uint32_t alphaBit = 0;  // 16 bits under Direct3D
    std::uint32_t tintR = 0, tintG = 0, tintB = 0;
};

// The rectangle's origin in both surfaces, their pitches in pixels, the
// columns and rows that may be read [readFirst, readLast) and written
// [writeFirst, writeLast), and the radii.
template <typename T>
struct BlurJob {
    const T* src;
    T* dst;
    std::ptrdiff_t sp, dp;
    int colReadFirst, colReadLast, colWriteFirst, colWriteLast;
    int rowReadFirst, rowReadLast, rowWriteFirst, rowWriteLast;
    int rx, ry;
    BlurFormat fmt;
};

// Whether the kernel computes exactly for windows of up to maxWindow pixels.
inline bool BlurKernelFits(long long maxWindow) { return maxWindow <= 65000; }

void BlurRows(const BlurJob<std::uint16_t>& job);
void BlurRows(const BlurJob<std::uint32_t>& job);

}  // namespace engine
