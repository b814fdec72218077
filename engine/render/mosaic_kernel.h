// The band kernel of the DirectDraw mosaic: each pixel's channels widened to
// 0..255 and added to per-column sums, eight or sixteen columns at a time
// down the band (16-bit pixels with AVX-512: 32, each channel widened by a
// lane permute from a table of its values).
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// How a pixel's channels are read and widened: ((p >> shift) & max) * mul >> mulShift.
struct WideChannels {
    int shift[3];
    std::uint32_t max[3], mul[3], mulShift[3];
    bool skip;  // pixels of the transmit value are left out of the sums
    std::uint32_t transmit;
    // 16-bit pixels in 16-bit lanes where lanes16 is set: the widened channel
    // is the high half of ((p >> shift) & max) << pre times mul16.
    bool lanes16 = false;
    int pre[3] = {};
    std::uint16_t mul16[3] = {};
};

// Sets the 16-bit lane multipliers of wc (16-bit pixels) where every channel
// has one that is exact.
void FindLanes16(WideChannels& wc);

// Column sums of red, green, blue and the count of pixels taken, n columns each.
struct ColumnSums {
    std::uint32_t* sum[4];
};

// The column sums of rows rows of n pixels (row k at first + k * pitch), rows > 0.
void SumRows(const std::uint16_t* first, std::ptrdiff_t pitch, int rows, int n, const WideChannels& wc,
             const ColumnSums& cols);
void SumRows(const std::uint32_t* first, std::ptrdiff_t pitch, int rows, int n, const WideChannels& wc,
             const ColumnSums& cols);

}  // namespace engine
