#include "engine/render/mosaic_kernel.h"

// First: it brings in the vector helpers.
#include "engine/render/lanes512.h"

#include <algorithm>
#include <cstring>

#include "engine/render/lanes.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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
        U32x8 red{}, green{}, blue{}, count{};
        const T* at = first + i;
        for (int j = 0; j < rows; ++j, at += pitch) {
            const U32x8 p = lanes::Load(at, k);
            U32x8 keep = lanesKept;
            if (wc.skip) keep &= ~reinterpret_cast<U32x8>(p == wc.transmit);
            red += ((((p >> wc.shift[0]) & wc.max[0]) * wc.mul[0]) >> wc.mulShift[0]) & keep;
            green += ((((p >> wc.shift[1]) & wc.max[1]) * wc.mul[1]) >> wc.mulShift[1]) & keep;
            blue += ((((p >> wc.shift[2]) & wc.max[2]) * wc.mul[2]) >> wc.mulShift[2]) & keep;
            count += keep & 1u;
        }
        lanes::Store32(cols.sum[0] + i, red);
        lanes::Store32(cols.sum[1] + i, green);
        lanes::Store32(cols.sum[2] + i, blue);
        lanes::Store32(cols.sum[3] + i, count);
    }
}

#if defined(__x86_64__)
// 16-bit lanes: 16 of them in a function built for AVX2, 8 elsewhere.
struct Lanes16Wide {
    typedef std::uint16_t V __attribute__((vector_size(32)));
    static constexpr int kN = 16;
    __attribute__((target("avx2"))) static inline V MulHigh(V a, V b) {
        return reinterpret_cast<V>(_mm256_mulhi_epu16(reinterpret_cast<__m256i>(a), reinterpret_cast<__m256i>(b)));
    }
};

struct Lanes16Narrow {
    typedef std::uint16_t V __attribute__((vector_size(16)));
    static constexpr int kN = 8;
    [[gnu::always_inline]] static inline V MulHigh(V a, V b) {
        return reinterpret_cast<V>(_mm_mulhi_epu16(reinterpret_cast<__m128i>(a), reinterpret_cast<__m128i>(b)));
    }
};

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

__attribute__((target("avx2"), flatten)) void SumRows16Avx2(const std::uint16_t* first, std::ptrdiff_t pitch, int rows, int n,
                                                   const WideChannels& wc, const ColumnSums& cols) {
    SumRows16Body<Lanes16Wide>(first, pitch, rows, n, wc, cols);
}

__attribute__((flatten)) void SumRows16Sse2(const std::uint16_t* first, std::ptrdiff_t pitch, int rows, int n, const WideChannels& wc,
                   const ColumnSums& cols) {
    SumRows16Body<Lanes16Narrow>(first, pitch, rows, n, wc, cols);
}

// Whether every channel of the 16-bit layout widens by a table of 64
// entries: at most 6 bits wide, at a shift inside the pixel.
bool TablesFit(const WideChannels& wc) {
    for (int c = 0; c < 3; ++c)
        if (wc.max[c] < 1 || wc.max[c] > 63 || wc.shift[c] < 0 || wc.shift[c] > 15) return false;
    return true;
}

// Entry i (the low 6 bits, or 5 without six) of the table lo:hi for each lane.
TESSALY_AVX512 inline __m512i Widen(__m512i lo, __m512i hi, __m512i i, bool six) {
    return six ? _mm512_permutex2var_epi16(lo, i, hi) : _mm512_permutexvar_epi16(i, lo);
}

// The column sums of 16-bit pixels by AVX-512, 32 columns at a time in
// 16-bit lanes (bands of up to 257 rows): each channel widened by a lane
// permute from a table of its 64 values, indexed by the pixel shifted down
// (the permute reads the index's low 6 bits).
TESSALY_AVX512 void SumRows16Wide(const std::uint16_t* first, std::ptrdiff_t pitch, int rows, int n,
                                  const WideChannels& wc, const ColumnSums& cols) {
    alignas(64) std::uint16_t table[3][64];
    for (int c = 0; c < 3; ++c)
        for (std::uint32_t i = 0; i < 64; ++i)
            table[c][i] = static_cast<std::uint16_t>(((i & wc.max[c]) * wc.mul[c]) >> wc.mulShift[c]);
    const __m512i redLo = _mm512_load_si512(table[0]), redHi = _mm512_load_si512(table[0] + 32);
    const __m512i greenLo = _mm512_load_si512(table[1]), greenHi = _mm512_load_si512(table[1] + 32);
    const __m512i blueLo = _mm512_load_si512(table[2]), blueHi = _mm512_load_si512(table[2] + 32);
    const __m128i shiftR = _mm_cvtsi32_si128(wc.shift[0]), shiftG = _mm_cvtsi32_si128(wc.shift[1]),
                  shiftB = _mm_cvtsi32_si128(wc.shift[2]);
    // Channels of up to 5 bits take the one-table permute.
    const bool sixR = wc.max[0] > 31, sixG = wc.max[1] > 31, sixB = wc.max[2] > 31;
    // A transmit value above 16 bits matches no pixel.
    const bool skip = wc.skip && wc.transmit <= 0xFFFF;
    const __m512i key = _mm512_set1_epi16(static_cast<short>(wc.transmit)), one = _mm512_set1_epi16(1);
    for (int i = 0; i < n; i += 32) {
        const int k = std::min(32, n - i);
        const __mmask32 lanes = k == 32 ? ~__mmask32{0} : static_cast<__mmask32>((1u << k) - 1);
        __m512i red = _mm512_setzero_si512(), green = red, blue = red, count = red;
        const std::uint16_t* at = first + i;
        for (int j = 0; j < rows; ++j, at += pitch) {
            const __m512i p = _mm512_maskz_loadu_epi16(lanes, at);
            const __mmask32 keep = skip ? _mm512_mask_cmpneq_epi16_mask(lanes, p, key) : lanes;
            red = _mm512_mask_add_epi16(red, keep, red, Widen(redLo, redHi, _mm512_srl_epi16(p, shiftR), sixR));
            green =
                _mm512_mask_add_epi16(green, keep, green, Widen(greenLo, greenHi, _mm512_srl_epi16(p, shiftG), sixG));
            blue = _mm512_mask_add_epi16(blue, keep, blue, Widen(blueLo, blueHi, _mm512_srl_epi16(p, shiftB), sixB));
            count = _mm512_mask_add_epi16(count, keep, count, one);
        }
        const __m512i sums[4] = {red, green, blue, count};
        for (int c = 0; c < 4; ++c) {
            std::uint32_t* out = cols.sum[c] + i;
            const __m512i lo = _mm512_cvtepu16_epi32(_mm512_castsi512_si256(sums[c]));
            _mm512_mask_storeu_epi32(out, static_cast<__mmask16>(lanes), lo);
            _mm512_mask_storeu_epi32(out + 16, static_cast<__mmask16>(lanes >> 16),
                                     _mm512_cvtepu16_epi32(_mm512_extracti64x4_epi64(sums[c], 1)));
        }
    }
}
#endif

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

void FindLanes16(WideChannels& wc) {
    wc.lanes16 = false;
    // A transmit value above 16 bits matches no 16-bit pixel.
    if (wc.skip && wc.transmit > 0xFFFF) return;
    for (int c = 0; c < 3; ++c) {
        const std::uint32_t max = wc.max[c];
        if (max < 1 || max > 255 || wc.shift[c] < 0 || wc.shift[c] > 15) return;
        bool found = false;
        // (v << pre) * mul >> 16 is v * mul >> (16 - pre); v << pre must fit 16 bits.
        for (int pre = 16 - (32 - __builtin_clz(max)); pre >= 0 && !found; --pre) {
            const int k = 16 - pre;
            const std::uint32_t mul = ((255u << k) + max - 1) / max;
            if (mul > 0xFFFF) break;
            bool exact = true;
            for (std::uint32_t v = 0; v <= max && exact; ++v) exact = ((v << pre) * mul) >> 16 == v * 255 / max;
            if (exact) {
                wc.pre[c] = pre, wc.mul16[c] = static_cast<std::uint16_t>(mul);
                found = true;
            }
        }
        if (!found) return;
    }
    wc.lanes16 = true;
}

void SumRows(const std::uint16_t* first, std::ptrdiff_t pitch, int rows, int n, const WideChannels& wc,
             const ColumnSums& cols) {
    const lanes512::Path path = lanes512::Widest();
#if defined(__x86_64__)
    if (path == lanes512::Path::Avx512 && rows <= 257 && TablesFit(wc)) {
        SumRows16Wide(first, pitch, rows, n, wc, cols);
        return;
    }
    if (wc.lanes16 && rows <= 257) {
        (path >= lanes512::Path::Avx2 ? SumRows16Avx2 : SumRows16Sse2)(first, pitch, rows, n, wc, cols);
        return;
    }
#endif
    (path >= lanes512::Path::Avx2 ? SumRowsAvx2<std::uint16_t> : SumRowsPlain<std::uint16_t>)(first, pitch, rows, n, wc,
                                                                                             cols);
}

void SumRows(const std::uint32_t* first, std::ptrdiff_t pitch, int rows, int n, const WideChannels& wc,
             const ColumnSums& cols) {
    (lanes512::Widest() >= lanes512::Path::Avx2 ? SumRowsAvx2<std::uint32_t> : SumRowsPlain<std::uint32_t>)(
        first, pitch, rows, n, wc, cols);
}

}  // namespace engine
