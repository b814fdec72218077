// The 16-bit lane column sums of mosaic_kernel.cpp, written once for any
// lane type Lanes (16 lanes for AVX2, 8 elsewhere). Included once per
// instruction set, inside a namespace that names Lanes; no include guard on
// purpose.

// The column sums of 16-bit pixels in 16-bit lanes: a widened channel is at
// most 255, so a band of up to 257 rows sums without overflow.
template <typename L>
inline void SumRows16Body(const std::uint16_t* first, std::ptrdiff_t pitch, int rows, int n,
                                                 const WideChannels& channels, const ColumnSums& columns) {
    using V = typename L::V;
    constexpr int N = L::kN;
    const WideChannels wc = channels;
    const ColumnSums cols = columns;
    const V ones = V{} == V{};
    for (int i = 0; i < n; i += N) {
        const int k = std::min(N, n - i);
        V lanesKept = ones;
        if (k < N)
            for (int l = k; l < N; ++l) lanesKept[l] = 0;
        V red{}, green{}, blue{}, count{};
        const std::uint16_t* at = first + i;
        const V key = V{} + static_cast<std::uint16_t>(wc.transmit);
        const V max0 = V{} + static_cast<std::uint16_t>(wc.max[0]), max1 = V{} + static_cast<std::uint16_t>(wc.max[1]),
                max2 = V{} + static_cast<std::uint16_t>(wc.max[2]);
        const V mul0 = V{} + wc.mul16[0], mul1 = V{} + wc.mul16[1], mul2 = V{} + wc.mul16[2];
        for (int j = 0; j < rows; ++j, at += pitch) {
            V p;
            if (k == N) {
                std::memcpy(&p, at, sizeof p);
            } else {
                std::uint16_t tmp[N] = {};
                std::memcpy(tmp, at, static_cast<std::size_t>(k) * 2);
                std::memcpy(&p, tmp, sizeof p);
            }
            V keep = lanesKept;
            if (wc.skip) keep &= ~reinterpret_cast<V>(p == key);
            red += L::MulHigh(((p >> wc.shift[0]) & max0) << wc.pre[0], mul0) & keep;
            green += L::MulHigh(((p >> wc.shift[1]) & max1) << wc.pre[1], mul1) & keep;
            blue += L::MulHigh(((p >> wc.shift[2]) & max2) << wc.pre[2], mul2) & keep;
            count += keep & std::uint16_t{1};
        }
        const V sums[4] = {red, green, blue, count};
        for (int c = 0; c < 4; ++c) {
            std::uint32_t wide[N];
            for (int l = 0; l < N; ++l) wide[l] = sums[c][l];
            if (k == N)
                std::memcpy(cols.sum[c] + i, wide, sizeof wide);
            else
                std::memcpy(cols.sum[c] + i, wide, static_cast<std::size_t>(k) * sizeof wide[0]);
        }
    }
}

[[gnu::flatten]] inline void SumRows16(const std::uint16_t* first, std::ptrdiff_t pitch, int rows, int n,
                                       const WideChannels& wc, const ColumnSums& cols) {
    SumRows16Body<Lanes>(first, pitch, rows, n, wc, cols);
}
