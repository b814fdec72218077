#include "engine/render/mosaic_kernel.h"

#include <algorithm>

#include "engine/render/lanes.h"

// Vectors only pass between always-inlined helpers.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace engine {

namespace {

using lanes::U32x8;

template <typename T>
[[gnu::always_inline]] inline void SumRowsBody(const T* first, std::ptrdiff_t pitch, int rows, int n,
                                               const WideChannels& channels, const ColumnSums& columns) {
    // Local copies: the sums' stores cannot change them.
    const WideChannels wc = channels;
    const ColumnSums cols = columns;
    // Eight columns at a time, summed down the band in registers and stored
    // once (whole vectors: the sums have room for 8 past n).
    for (int i = 0; i < n; i += 8) {
        const int k = std::min(8, n - i);
        U32x8 lanesKept = lanes::Splat(0xFFFFFFFFu);
        if (k < 8)
            for (int l = k; l < 8; ++l) lanesKept[l] = 0;
        U32x8 sum[4] = {};
        const T* at = first + i;
        for (int j = 0; j < rows; ++j, at += pitch) {
            const U32x8 p = lanes::Load(at, k);
            U32x8 keep = lanesKept;
            if (wc.skip) keep &= ~reinterpret_cast<U32x8>(p == wc.transmit);
            for (int c = 0; c < 3; ++c) sum[c] += ((((p >> wc.shift[c]) & wc.max[c]) * wc.mul[c]) >> wc.mulShift[c]) & keep;
            sum[3] += keep & 1u;
        }
        for (int c = 0; c < 4; ++c) lanes::Store32(cols.sum[c] + i, sum[c]);
    }
}

template <typename T>
__attribute__((target("avx2"))) void SumRowsAvx2(const T* first, std::ptrdiff_t pitch, int rows, int n,
                                                 const WideChannels& wc, const ColumnSums& cols) {
    SumRowsBody(first, pitch, rows, n, wc, cols);
}

template <typename T>
void SumRowsPlain(const T* first, std::ptrdiff_t pitch, int rows, int n, const WideChannels& wc,
                  const ColumnSums& cols) {
    SumRowsBody(first, pitch, rows, n, wc, cols);
}

}  // namespace

void SumRows(const std::uint16_t* first, std::ptrdiff_t pitch, int rows, int n, const WideChannels& wc,
             const ColumnSums& cols) {
    static const auto fn = lanes::Wide() ? SumRowsAvx2<std::uint16_t> : SumRowsPlain<std::uint16_t>;
    fn(first, pitch, rows, n, wc, cols);
}

void SumRows(const std::uint32_t* first, std::ptrdiff_t pitch, int rows, int n, const WideChannels& wc,
             const ColumnSums& cols) {
    static const auto fn = lanes::Wide() ? SumRowsAvx2<std::uint32_t> : SumRowsPlain<std::uint32_t>;
    fn(first, pitch, rows, n, wc, cols);
}

}  // namespace engine
