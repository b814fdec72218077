#include "engine/render/mosaic_kernel.h"

#include <algorithm>

#include "engine/render/lanes.h"

// Vectors only pass between always-inlined helpers.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace engine {

namespace {

using lanes::U32x8;

template <typename T>
[[gnu::always_inline]] inline void AddRowBody(const T* row, int n, const WideChannels& channels, const ColumnSums& columns) {
    // Local copies: the sums' stores cannot change them.
    const WideChannels wc = channels;
    const ColumnSums cols = columns;
    for (int i = 0; i < n; i += 8) {
        const int k = std::min(8, n - i);
        const U32x8 p = lanes::Load(row + i, k);
        U32x8 keep = lanes::Splat(0xFFFFFFFFu);
        if (wc.skip) keep = ~reinterpret_cast<U32x8>(p == wc.transmit);
        if (k < 8)
            for (int l = k; l < 8; ++l) keep[l] = 0;
        for (int c = 0; c < 3; ++c) {
            const U32x8 v = ((((p >> wc.shift[c]) & wc.max[c]) * wc.mul[c]) >> wc.mulShift[c]) & keep;
            lanes::Store32(cols.sum[c] + i, lanes::Load32(cols.sum[c] + i) + v);
        }
        lanes::Store32(cols.sum[3] + i, lanes::Load32(cols.sum[3] + i) + (keep & 1u));
    }
}

template <typename T>
__attribute__((target("avx2"))) void AddRowAvx2(const T* row, int n, const WideChannels& wc, const ColumnSums& cols) {
    AddRowBody(row, n, wc, cols);
}

template <typename T>
void AddRowPlain(const T* row, int n, const WideChannels& wc, const ColumnSums& cols) {
    AddRowBody(row, n, wc, cols);
}

}  // namespace

void AddRow(const std::uint16_t* row, int n, const WideChannels& wc, const ColumnSums& cols) {
    static const auto fn = lanes::Wide() ? AddRowAvx2<std::uint16_t> : AddRowPlain<std::uint16_t>;
    fn(row, n, wc, cols);
}

void AddRow(const std::uint32_t* row, int n, const WideChannels& wc, const ColumnSums& cols) {
    static const auto fn = lanes::Wide() ? AddRowAvx2<std::uint32_t> : AddRowPlain<std::uint32_t>;
    fn(row, n, wc, cols);
}

}  // namespace engine
